#include "core/storage/web_sync.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "core/storage/cellar_store.h"
#include "core/storage/transaction_log.h"
#include "core/storage/web_commands.h"
#include "core/storage/web_protocol.h"
#include "core/storage/web_queue.h"
#include "core/storage/web_state.h"
#include "core/storage/web_worker.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kEndOfSection = "EOF";
// More changed lines than this go by another method.
constexpr size_t kMaxChangedLines = 30;
// Appended text of this many characters or more goes by another method.
constexpr size_t kMaxAppendChars = 500000;
// Files larger than this go in parts of at least this many characters.
constexpr long long kLargeFileBytes = 1000000;
constexpr size_t kPartChars = 1000000;
// Line counts from this on count as 0, as the line counters of the store do.
constexpr int kLineCountLimit = 120000;
// The autosave waits this long while a transfer runs.
constexpr int kTransferAutosaveHoldSeconds = 300;
// Call id of the immediate upload on the store's save-or-sort trace.
constexpr int kImmediateUploadCallId = 6003;
constexpr std::string_view kChecksumFailed = "Internet communication error - please retry";

std::string fileNameOf(const std::string &path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension of the file name from its last "." on; blank without one.
std::string extensionOf(const std::string &path) {
  const std::string name = fileNameOf(path);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::filesystem::path fsPath(const std::string &path) { return std::filesystem::path(path); }

bool fileExists(const std::string &path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(fsPath(path), error);
}

void removeFile(const std::string &path) {
  std::error_code error;
  if (!path.empty()) std::filesystem::remove(fsPath(path), error);
}

// The first file was written after the second; a missing second counts as older.
bool isNewer(const std::string &file, const std::string &than) {
  std::error_code error;
  const auto fileTime = std::filesystem::last_write_time(fsPath(file), error);
  if (error) return false;
  const auto thanTime = std::filesystem::last_write_time(fsPath(than), error);
  return error || fileTime > thanTime;
}

std::string status(const std::string &reply) { return TResponse(reply).sStatus(); }
bool isOk(const std::string &reply) { return status(reply) == kWebStatusOk; }

// A CSV field as the stamp and the changed-lines payload write it: quoted when
// it holds a comma or a quote, and nothing else changed (a path's "/n" stays).
std::string quotedField(std::string_view field) {
  if (field.find_first_of(",\"") == std::string_view::npos) return std::string(field);
  std::string out = "\"";
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::vector<std::string> splitQuoted(std::string_view line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(std::move(field));
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(std::move(field));
  return fields;
}

// Stamps are read and rewritten by the worker and the window thread.
std::mutex &stampMutex() {
  static std::mutex m;
  return m;
}

std::string readText(const std::string &path) {
  std::string text;
  ReadWholeFile(path, text);
  return text;
}

bool writeFile(const std::string &path, std::string_view data) {
  std::string error;
  if (AtomicWriteFile(path, data, &error)) return true;
  LogLine("Web: cannot write " + path + ": " + error);
  return false;
}

std::string joinedLines(const TTextLines &lines, size_t from) {
  std::string text;
  for (size_t i = from; i < lines.size(); ++i) {
    text += lines[i];
    text += kCrLf;
  }
  return text;
}

int countSameLines(const TTextLines &file, const TTextLines &mirror) {
  int same = 0;
  const size_t end = std::min(file.size(), mirror.size());
  for (size_t i = 0; i < end; ++i) {
    if (file[i] != mirror[i] || file[i] == kEndOfSection || mirror[i] == kEndOfSection) break;
    ++same;
  }
  return same;
}

// The autosave waits while a transfer runs; the countdown lives on the window
// thread.
void holdAutosave() {
  WebPostToWindowThread([] { Hub().MainAutosaveCountdown = kTransferAutosaveHoldSeconds; });
}

void rearmAutosave() {
  WebPostToWindowThread([] {
    const int minutes = StrToIntTolerant(Ini().inisCellarAutosaveMinutes);
    Hub().MainAutosaveCountdown = minutes > 0 ? minutes * 60 : Ini().IniAutosaveSeconds;
  });
}

// The file as read once at the start of a transfer: every method works from
// these bytes, and the mirror becomes exactly them.
struct TSnapshot {
  std::string path;
  bool read = false;
  std::string text;
  TTextLines lines;

  explicit TSnapshot(const std::string &file) : path(file) {
    read = ReadWholeFile(file, text);
    lines = WebTextLines(text);
  }
  TSnapshot(const TSnapshot &) = delete;
  TSnapshot &operator=(const TSnapshot &) = delete;
};

// The values every command of one transfer is sent with.
struct TSender {
  std::string &nickname;
  std::string &check;
  const std::string &userName;
  const std::string &password;
  const std::string &userEmail;
  const std::string &webFileName;

  std::string send(const std::string &command, const std::string &pcFile,
                   const std::string &checksum) const {
    return WebDoSendHttpCommand(command, nickname, check, userName, password, pcFile, webFileName,
                                userEmail, checksum);
  }
};

std::string changedLines(const TSender &sender, const TSnapshot &file, bool &nothingChanged) {
  nothingChanged = false;
  const std::string mirror = WebMirrorFileName(file.path);
  if (!fileExists(mirror)) {
    LogLine(">  WebUploadChangedLines NO MIRROR FILE" + mirror);
    return {};
  }
  const std::string mirrorText = readText(mirror);
  const TTextLines mirrorLines = WebTextLines(mirrorText);
  // The server keeps the lines the payload does not name: a file that lost
  // lines can only go whole.
  if (file.lines.size() < mirrorLines.size()) {
    LogLine("WebUploadChangedLines " + file.path + " has fewer lines than its mirror");
    return {};
  }
  TChangedLines changed;
  if (WebListChangedLines(file.lines, mirrorLines, changed) < 0) return {};
  if (changed.Numbers.empty()) {
    LogLine("Nothing changed in " + file.path);
    nothingChanged = true;
    return std::string(kWebStatusOk);
  }
  std::string payload;
  for (size_t i = 0; i < changed.Numbers.size(); ++i)
    payload += std::to_string(changed.Numbers[i]) + "," + quotedField(changed.Texts[i]) +
               std::string(kCrLf);
  const std::string lineFile = WebLineFileName(file.path);
  if (!writeFile(lineFile, payload)) return {};
  const std::string checksum = StrChecksum(payload);
  const std::string reply = sender.send("UPLOADOPENLINESCHANGED", lineFile, checksum);
  LogLine("WebCommandUploadLinesChanged ResponseCSV= " + reply);
  if (!isOk(reply)) {
    for (size_t i = 0; i < changed.Numbers.size(); ++i)
      LogLine("Line " + std::to_string(changed.Numbers[i]) + "=" + std::string(changed.Texts[i]));
    LogLine("Checksum=" + checksum);
    LogLine("Content=" + payload);
  }
  return reply;
}

// The append check on the file's bytes; the payload goes to the work folder.
void checkForAppend(std::string &command, const TSnapshot &file, std::string &checksum) {
  const std::string extension = AnsiUpperCase(extensionOf(file.path));
  if (extension != ".LOG" && extension != ".CLR") return;
  const std::string mirror = WebMirrorFileName(file.path);
  if (!fileExists(mirror)) return;
  const std::string mirrorText = readText(mirror);
  const TTextLines mirrorLines = WebTextLines(mirrorText);
  const int same = countSameLines(file.lines, mirrorLines);
  const int stamped = static_cast<int>(
      StrToIntDigits(TWebStamp::FromCsv(WebLoadWebStampCSVFile(file.path)).LinesBeforeEof));
  if (same != stamped || stamped == 0) return;
  const int lines = WebLinesBeforeEof(file.lines);
  const int mirrorCount = WebLinesBeforeEof(mirrorLines);
  if (lines == same && extension == ".LOG") {
    if (mirrorCount == lines) command = "AspxSYNC";
    return;
  }
  if (mirrorCount > lines || lines < same || same <= 0) return;
  const std::string payload = joinedLines(file.lines, static_cast<size_t>(same));
  if (payload.empty() || payload.size() >= kMaxAppendChars) return;
  if (!writeFile(WebWorkFolder() + "AspxAPPEND" + extensionOf(file.path), payload)) return;
  command = "AspxAPPEND-" + std::to_string(same);
  checksum = StrChecksum(payload);
}

std::string appendedLines(const TSender &sender, const TSnapshot &file) {
  std::string command = "AspxUPLOAD";
  std::string checksum = "-1";
  holdAutosave();
  checkForAppend(command, file, checksum);
  rearmAutosave();
  if (!command.starts_with("AspxAPPEND-")) return {};
  const std::string payloadFile = WebWorkFolder() + "AspxAPPEND" + extensionOf(file.path);
  const std::string payload = readText(payloadFile);
  std::string reply = sender.send(command, payloadFile, StrChecksum(payload));
  LogLine("Web: Append " + command + " " + payloadFile + " : " + reply);
  LogLine("Web: Append FirstLine =" + payload.substr(0, payload.find_first_of("\r\n")));
  if (status(reply) == kWebStatusNotOnServer) reply.clear();
  return reply;
}

// The file's bytes in parts of whole lines, each sent as it stands.
std::string largeFile(const TSender &sender, const TSnapshot &file) {
  if (!file.read) return {};
  std::string reply = sender.send("UPLOADOPEN", file.path, "");
  const std::string partFile = WebWorkFolder() + "Part " + fileNameOf(file.path);
  const std::string_view text = file.text;
  for (size_t at = 0; at < text.size() && isOk(reply);) {
    size_t end = at + kPartChars;
    if (end >= text.size()) {
      end = text.size();
    } else {
      const size_t lineEnd = text.find('\n', end - 1);
      end = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
    }
    const std::string_view part = text.substr(at, end - at);
    at = end;
    if (!writeFile(partFile, part)) return WebCannotConnectReply("cannot write " + partFile);
    reply = sender.send("UPLOADNEXT", partFile, StrChecksum(part));
  }
  if (isOk(reply)) reply = sender.send("UPLOADCLOSE", file.path, "-1");
  return reply;
}

// Mirror and stamp after a successful upload of the snapshot.
void afterUpload(const TSnapshot &file, const std::string &reply, bool nothingChanged, bool whole) {
  const std::string &path = file.path;
  if (nothingChanged) {
    // The server had these bytes already: the stamp says so.
    TWebStamp stamp = TWebStamp::FromCsv(WebLoadWebStampCSVFile(path));
    stamp.PcFileTime = stamp.WebFileTime;
    WebSaveWebStampCSVFile(path, stamp.ToCsv());
    return;
  }
  writeFile(WebMirrorFileName(path), file.text);
  WebSaveWebStampCSVFile(path, WebStampFromReply(path, reply, WebLinesBeforeEof(file.lines)));
  if (readText(path) == file.text) return;
  // Changed while it was sent: the next SYNC sends it again. A whole file may
  // have gone as either version, so no mirror can say what the server holds.
  LogLine("WebDoUpload " + path + " changed while it was sent");
  if (whole) removeFile(WebMirrorFileName(path));
  WebStampSetPcNewer(path);
}

}  // namespace

// ---- Side files ----

std::string WebStampFileName(const std::string &file) {
  return WebWorkFolder() + fileNameOf(file) + "-WebStamp";
}

std::string WebMirrorFileName(const std::string &file) {
  return WebWorkFolder() + fileNameOf(file) + "-WebImage";
}

std::string WebTempFileName(const std::string &file) {
  return WebWorkFolder() + fileNameOf(file) + "-WebTemp";
}

std::string WebLineFileName(const std::string &file) {
  return WebWorkFolder() + fileNameOf(file) + "-WebLine";
}

// ---- The web stamp ----

std::string TWebStamp::ToCsv() const {
  std::string line = quotedField(File);
  for (const std::string *field :
       {&LockedBy, &WebFileTime, &PcFileTime, &TimeLastLocked, &LinesBeforeEof})
    line += "," + quotedField(*field);
  return line;
}

TWebStamp TWebStamp::FromCsv(std::string_view line) {
  const std::vector<std::string> fields = splitQuoted(line);
  TWebStamp stamp;
  std::string *targets[] = {&stamp.File,       &stamp.LockedBy,       &stamp.WebFileTime,
                            &stamp.PcFileTime, &stamp.TimeLastLocked, &stamp.LinesBeforeEof};
  for (size_t i = 0; i < std::size(targets); ++i)
    *targets[i] = i < fields.size() ? fields[i] : std::string();
  return stamp;
}

std::string WebLoadWebStampCSVFile(const std::string &file) {
  const std::string stampFile = WebStampFileName(file);
  std::lock_guard guard(stampMutex());
  if (!fileExists(stampFile)) {
    TWebStamp stamp;
    stamp.File = file;
    const std::string line = stamp.ToCsv();
    std::string text = line;
    StrReplaceInPlace(text, ",", std::string(kCrLf));
    writeFile(stampFile, text + std::string(kCrLf));
    return line;
  }
  const std::string text = readText(stampFile);
  std::string line;
  bool first = true;
  for (std::string_view part : WebTextLines(text)) {
    if (!first) line += ",";
    line += part;
    first = false;
  }
  TWebStamp stamp = TWebStamp::FromCsv(line);
  if (StrToIntDigits(stamp.PcFileTime) == 0 && isNewer(file, stampFile)) stamp.PcFileTime = "1";
  return stamp.ToCsv();
}

void WebSaveWebStampCSVFile(const std::string &file, const std::string &stamp) {
  const TWebStamp fields = TWebStamp::FromCsv(stamp);
  LogLine("---- Webstamp file ----     " + file);
  LogLine("Webstamp 0 File             " + fields.File);
  LogLine("Webstamp 1 Lockedby         " + fields.LockedBy);
  LogLine("Webstamp 2 Web file time    " + fields.WebFileTime);
  LogLine("Webstamp 3 pc file time     " + fields.PcFileTime);
  LogLine("Webstamp 4 time last locked " + fields.TimeLastLocked);
  LogLine("Webstamp 5 lines before eof " + fields.LinesBeforeEof);
  std::string text = stamp;
  StrReplaceInPlace(text, ",", std::string(kCrLf));
  std::lock_guard guard(stampMutex());
  writeFile(WebStampFileName(file), text + std::string(kCrLf));
}

void WebDeleteWebStamp(const std::string &file) { removeFile(WebStampFileName(file)); }

void WebStampSetPcNewer(const std::string &file) {
  TWebStamp stamp = TWebStamp::FromCsv(WebLoadWebStampCSVFile(file));
  stamp.PcFileTime = std::to_string(StrToIntDigits(stamp.TimeLastLocked) + 1ULL);
  WebSaveWebStampCSVFile(file, stamp.ToCsv());
}

bool WebStampPcIsNewer(const std::string &file) {
  if (!fileExists(WebStampFileName(file))) return false;
  const TWebStamp stamp = TWebStamp::FromCsv(WebLoadWebStampCSVFile(file));
  return StrToIntDigits(stamp.PcFileTime) > StrToIntDigits(stamp.WebFileTime);
}

void WebSyncWebStampCSVFile(const std::string &file, const std::string &reply) {
  const TResponse response(reply);
  TWebStamp stamp = TWebStamp::FromCsv(WebLoadWebStampCSVFile(file));
  if (!response.sDateOfFile().empty()) stamp.WebFileTime = response.sDateOfFile();
  stamp.TimeLastLocked =
      response.sDateOfLock().empty() ? stamp.WebFileTime : response.sDateOfLock();
  WebSaveWebStampCSVFile(file, stamp.ToCsv());
}

std::string WebStampFromReply(const std::string &file, const std::string &reply, int lineCount) {
  const TResponse response(reply);
  TWebStamp stamp;
  stamp.File = file;
  stamp.LockedBy = response.sNickname();
  stamp.WebFileTime = response.sDateOfFile();
  stamp.PcFileTime = response.sDateOfFile();
  stamp.TimeLastLocked =
      response.sDateOfLock().empty() ? response.sDateOfFile() : response.sDateOfLock();
  stamp.LinesBeforeEof = std::to_string(lineCount);
  return stamp.ToCsv();
}

// ---- Comparing ----

TTextLines WebTextLines(std::string_view text) {
  TTextLines lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

int WebLinesBeforeEof(const TTextLines &lines) {
  int count = 0;
  for (std::string_view line : lines) {
    if (line == kEndOfSection) break;
    if (++count >= kLineCountLimit) return 0;
  }
  return count;
}

int WebListChangedLines(const TTextLines &file, const TTextLines &mirror, TChangedLines &changed) {
  changed = {};
  for (size_t i = 0; i < file.size(); ++i) {
    if (i < mirror.size() && file[i] == mirror[i]) continue;
    if (changed.Numbers.size() == kMaxChangedLines) {
      changed = {};
      return -1;
    }
    changed.Numbers.push_back(static_cast<int>(i + 1));
    changed.Texts.push_back(file[i]);
  }
  return static_cast<int>(file.size());
}

void WebCheckForAppend(std::string &command, const std::string &file, std::string &checksum) {
  if (!WebSameCommand(command, "UPLOAD")) return;
  holdAutosave();
  const TSnapshot snapshot(file);
  checkForAppend(command, snapshot, checksum);
  rearmAutosave();
}

// ---- Uploads ----

std::string WebUploadAppendedLines(const std::string &file, std::string &nickname,
                                   std::string &check, const std::string &userName,
                                   const std::string &password, const std::string &userEmail,
                                   const std::string &webFileName) {
  const TSender sender{nickname, check, userName, password, userEmail, webFileName};
  const TSnapshot snapshot(file);
  return appendedLines(sender, snapshot);
}

std::string WebDoUpload(const std::string &command, std::string &nickname, std::string &check,
                        const std::string &userName, const std::string &password,
                        const std::string &pcFileName, const std::string &webFileName,
                        const std::string &userEmail, const std::string &checksum) {
  holdAutosave();
  LogLine(">  WebDoUpload " + pcFileName);
  const TSender sender{nickname, check, userName, password, userEmail, webFileName};
  const TSnapshot file(pcFileName);
  bool nothingChanged = false;
  bool whole = false;
  std::string reply = file.read ? changedLines(sender, file, nothingChanged) : std::string();
  if (status(reply) == kWebStatusNotOnServer || status(reply) == kWebStatusRetry) reply.clear();
  if (reply.empty() && file.read) {
    LogLine("   WebDoUpload Line-by-line failed - try Append");
    reply = appendedLines(sender, file);
  }
  if (reply.empty() && static_cast<long long>(file.text.size()) > kLargeFileBytes) {
    LogLine("   WebDoUpload - Upload large file");
    reply = largeFile(sender, file);
  }
  if (reply.empty()) {
    LogLine("   WebDoUpload full upload");
    whole = true;
    reply = sender.send(command, pcFileName, checksum);
  }
  if (isOk(reply))
    afterUpload(file, reply, nothingChanged, whole);
  else
    UtilProcessMessages(true);
  LogLine("Web: WebDoUpload " + command + " " + WebMirrorFileName(pcFileName) + " : " + reply);
  rearmAutosave();
  return reply;
}

// ---- The download ----

std::string WebDoDownload(const std::string &command, std::string &nickname, std::string &check,
                          const std::string &userName, const std::string &password,
                          const std::string &pcFileName, const std::string &webFileName,
                          const std::string &userEmail, const std::string &checksum) {
  holdAutosave();
  const std::string temp = WebTempFileName(pcFileName);
  LogLine(">  WebDoDownload " + temp);
  const TSender sender{nickname, check, userName, password, userEmail, webFileName};
  // The text and the server's checksum of it; blank text when either failed.
  std::string text;
  const auto fetch = [&]() -> std::string {
    removeFile(temp);
    const std::string download = sender.send(command, temp, checksum);
    if (!isOk(download)) return download;
    const std::string time = sender.send("AspxTIME", temp, checksum);
    if (!isOk(time)) return time;
    text = readText(temp);
    return time;
  };
  std::string reply = fetch();
  if (isOk(reply)) {
    std::string local = StrChecksum(text);
    if (local != TResponse(reply).sMessage()) {
      LogLine("   WebDoDownload Checksum wrong " + local + " != " + TResponse(reply).sMessage());
      reply = fetch();
      local = StrChecksum(text);
      if (!isOk(reply) || local != TResponse(reply).sMessage()) {
        LogLine("   WebDoDownload Checksum failed " + reply);
        reply = WebReplyLine(kWebStatusRetry, kChecksumFailed);
      }
    }
  }
  if (isOk(reply)) {
    LogLine("   WebDoDownload success " + reply);
    // The PC file first: its mirror, written after, is then never older.
    if (writeFile(pcFileName, text) && writeFile(WebMirrorFileName(pcFileName), text)) {
      removeFile(temp);
      WebSaveWebStampCSVFile(
          pcFileName, WebStampFromReply(pcFileName, reply, WebLinesBeforeEof(WebTextLines(text))));
    } else {
      reply = WebReplyLine(kWebStatusRetry, "Cannot save " + pcFileName);
    }
  }
  LogLine("<   WebDoDownload " + reply);
  rearmAutosave();
  return reply;
}

// ---- Immediate transfers ----

std::string WebImmediateSimpleLock(const std::string &file) {
  LogLine("> WebImmediateSimpleLock ");
  const std::string name = fileNameOf(file);
  if (!WebIsWwwFileName(name)) return std::string(kWebStatusOk);
  if (isNewer(file, WebMirrorFileName(file))) {
    const std::string upload = WebImmediateCommand("AspxUPLOAD", file, name);
    LogLine("  WebImmediateSimpleLock upload Response=" + upload);
  }
  // The lock is the SYNC's whatever the upload did: an upload that sent
  // nothing never stands for a lock.
  std::string reply = WebImmediateCommand("AspxSYNC", file, name);
  if (reply.empty()) reply = WebCannotConnectReply();
  LogLine("< WebImmediateSimpleLock Response=" + reply);
  return reply;
}

std::string WebImmediateCellarLock(const std::string &file) {
  LogLine("> WebImmediateCellarLock " + file);
  const std::string name = fileNameOf(file);
  if (!WebIsWwwFileName(name)) return std::string(kWebStatusOk);
  std::string reply = WebImmediateSimpleLock(file);
  if (!isOk(reply)) {
    LogLine("< WebImmediateCellarLock Response=" + reply);
    return reply;
  }
  const std::string line = WebLoadWebStampCSVFile(file);
  const TWebStamp stamp = TWebStamp::FromCsv(line);
  const std::string webTime = stamp.WebFileTime;
  std::string pcTime = stamp.PcFileTime;
  if (!AnsiSameText(stamp.File, file) || !fileExists(file)) pcTime = "0";
  const unsigned web = StrToIntDigits(webTime);
  const unsigned pc = StrToIntDigits(pcTime);
  LogLine(" WebImmediateCellarLock: stamp " + line + " iWebFileTime=" + std::to_string(web) +
          " iPCFileTime=" + std::to_string(pc));
  if (webTime == pcTime) {
    LogLine(" WebImmediateCellarLock: Web timestamp = PC  timestamp " + file);
  } else if (web < pc) {
    LogLine(" WebImmediateCellarLock: Web Older [" + reply + "] - " + file + " : " + pcTime + ">" +
            webTime + " - UPLOAD " + file);
    WebQueueUploadFilePlusLog(file, "", false);
  } else if (pc < web) {
    LogLine(" WebImmediateCellarLock:Web newer [" + reply + "] - " + file + " : " + webTime +
            " > " + pcTime);
    std::string download = WebImmediateCommand("AspxDOWNLOAD", file, name);
    if (isOk(download) && AnsiFindText(name, ".clr") != std::string::npos) {
      const std::string log = LogLogfileName(file);
      download = WebImmediateCommand("AspxDOWNLOAD", log, fileNameOf(log));
      if (status(download) == kWebStatusNotOnServer) {
        LogLine("  WebImmediateCellarLock No logfile for " + file + " on server");
        if (!fileExists(log)) {
          LogLine("  WebImmediateCellarLock No local logfile for " + file);
          LogCreateLogfile(file);
        }
        WebQueueUploadFile(log, "", false);
        download = std::string(kWebStatusOk);
      }
    }
    if (!isOk(download)) {
      LogLine(" WebImmediateCellarLock:Web download failed for " + file + " : " + download);
      reply = download.empty() ? WebCannotConnectReply() : download;
    }
  }
  LogLine("< WebImmediateCellarLock Response=" + reply);
  return reply;
}

std::string WebImmediateDownloadFile(const std::string &file) {
  LogLine("> WebImmediateDownloadFile: " + file);
  std::string reply = WebImmediateCommand("AspxDOWNLOAD", file, fileNameOf(file));
  if (isOk(reply)) {
    reply = WebImmediateSimpleLock(file);
    LogLine(" WebImmediateDownloadFile: Lock Response = " + reply + "[" + file + "]");
    if (isOk(reply)) {
      const std::string text = readText(file);
      const std::string stamp =
          WebStampFromReply(file, reply, WebLinesBeforeEof(WebTextLines(text)));
      WebSaveWebStampCSVFile(file, stamp);
      LogLine(" WebImmediateDownloadFile:WebSaveWebStampCSVFile=" + stamp);
      const std::string mirror = WebMirrorFileName(file);
      if (writeFile(mirror, text))
        LogLine(" WebImmediateDownloadFile: " + file + "copied to " + mirror);
    }
  }
  if (reply.empty()) reply = WebCannotConnectReply();
  LogLine("< WebImmediateDownloadFile: " + file);
  return reply;
}

std::string WebImmediateUploadFile(const std::string &file) {
  WebStampSetPcNewer(file);
  CellarSaveOrSortSemaphoreAcquire(kImmediateUploadCallId);
  std::string reply = WebImmediateCommand("AspxUPLOAD", file, fileNameOf(file));
  CellarSaveOrSortSemaphoreRelease();
  if (reply.empty()) reply = WebCannotConnectReply();
  return reply;
}
