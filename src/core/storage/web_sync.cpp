#include "core/storage/web_sync.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/storage/backups.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/transaction_log.h"
#include "core/storage/web_commands.h"
#include "core/storage/web_http.h"
#include "core/storage/web_protocol.h"
#include "core/storage/web_queue.h"
#include "core/storage/web_state.h"
#include "core/storage/web_worker.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/app_clock.h"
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
constexpr std::string_view kCrLf2 = "\r\n\r\n";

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

  // wentOut: set when the request went out whole (see WebDoSendHttpCommand).
  std::string send(const std::string &command, const std::string &pcFile,
                   const std::string &checksum, bool *wentOut = nullptr) const {
    bool sent = false;
    const std::string reply = WebDoSendHttpCommand(command, nickname, check, userName, password,
                                                   pcFile, webFileName, userEmail, checksum, &sent);
    if (wentOut && sent) *wentOut = true;
    return reply;
  }
};

// The server's copy fetched into the file temp (DOWNLOAD) and read into text,
// its checksum compared with TIME's (fetched once more when they differ).
// The TIME reply, or the failure; text is whole only on "0".
std::string fetchServerText(const TSender &sender, const std::string &command,
                            const std::string &temp, const std::string &checksum,
                            std::string &text) {
  const auto fetch = [&]() -> std::string {
    text.clear();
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
        LogLine("   WebDoDownload Checksum failed " + WebRedactedReply(reply));
        reply = WebReplyLine(kWebStatusRetry, kChecksumFailed);
      }
    }
  }
  return reply;
}

// A request that carries the file's bytes (or, for the parts, the one that
// makes the server store them) sets wentOut once it went out.
std::string changedLines(const TSender &sender, const TSnapshot &file, bool &nothingChanged,
                         bool &wentOut) {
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
  const std::string reply = sender.send("UPLOADOPENLINESCHANGED", lineFile, checksum, &wentOut);
  LogLine("WebCommandUploadLinesChanged ResponseCSV= " + WebRedactedReply(reply));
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

std::string appendedLines(const TSender &sender, const TSnapshot &file, bool *wentOut = nullptr) {
  std::string command = "AspxUPLOAD";
  std::string checksum = "-1";
  holdAutosave();
  checkForAppend(command, file, checksum);
  rearmAutosave();
  if (!command.starts_with("AspxAPPEND-")) return {};
  const std::string payloadFile = WebWorkFolder() + "AspxAPPEND" + extensionOf(file.path);
  const std::string payload = readText(payloadFile);
  std::string reply = sender.send(command, payloadFile, StrChecksum(payload), wentOut);
  LogLine("Web: Append " + command + " " + payloadFile + " : " + WebRedactedReply(reply));
  LogLine("Web: Append FirstLine =" + payload.substr(0, payload.find_first_of("\r\n")));
  if (status(reply) == kWebStatusNotOnServer) reply.clear();
  return reply;
}

// The file's bytes in parts of whole lines, each sent as it stands.
std::string largeFile(const TSender &sender, const TSnapshot &file, bool &wentOut) {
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
    if (!writeFile(partFile, part))
      return WebReplyLine(kWebStatusLocalFailure, "Cannot write " + partFile);
    reply = sender.send("UPLOADNEXT", partFile, StrChecksum(part));
  }
  if (isOk(reply)) reply = sender.send("UPLOADCLOSE", file.path, "-1", &wentOut);
  return reply;
}

// Mirror and stamp after a successful upload of the snapshot.
void afterUpload(const TSnapshot &file, const std::string &reply, bool whole) {
  const std::string &path = file.path;
  writeFile(WebMirrorFileName(path), file.text);
  WebSaveWebStampCSVFile(path, WebStampFromReply(path, reply, WebLinesBeforeEof(file.lines)));
  if (readText(path) == file.text) return;
  // Changed while it was sent: the next SYNC sends it again. A whole file may
  // have gone as either version, so no mirror can say what the server holds.
  LogLine("WebDoUpload " + path + " changed while it was sent");
  if (whole) removeFile(WebMirrorFileName(path));
  WebStampSetPcNewer(path);
}

// The file is as it was last sent or fetched: nothing to send, and the PC
// copy stands for the server's text of that time.
void afterNothingChanged(const std::string &path) {
  TWebStamp stamp = TWebStamp::FromCsv(WebLoadWebStampCSVFile(path));
  stamp.PcFileTime = stamp.MirrorTime.empty() ? stamp.WebFileTime : stamp.MirrorTime;
  WebSaveWebStampCSVFile(path, stamp.ToCsv());
}

// ---- The server's copy before an upload ----

enum class TServerCopy {
  None,      // the server has no copy: the whole file may go
  Mirror,    // the server holds the mirror's text: any method may go
  LastSent,  // unchanged since the last transfer, but no mirror says how: whole only
  Sent,      // the file as it is now, sent by an attempt whose answer was lost
  Other,     // another computer changed it: nothing may go
  Unknown,   // the server could not be asked
};

struct TServerLook {
  TServerCopy Copy = TServerCopy::Unknown;
  std::string Reply;
};

// Defined with the note beside the file (below).
bool pendingAttemptHasChecksum(const std::string &file, const std::string &checksum);

// Asks the server (TIME) for its copy's time and checksum, and compares them
// with what this computer last sent or fetched.
TServerLook lookAtServer(const TSender &sender, const TSnapshot &file,
                         const std::string &mirrorText, bool hasMirror) {
  TServerLook look;
  look.Reply = sender.send("AspxTIME", file.path, "-1");
  const std::string code = status(look.Reply);
  if (code == kWebStatusNotOnServer) {
    look.Copy = TServerCopy::None;
    return look;
  }
  if (code != kWebStatusOk) return look;
  const TResponse time(look.Reply);
  const TWebStamp stamp = TWebStamp::FromCsv(WebLoadWebStampCSVFile(file.path));
  const bool sameTime = stamp.MirrorTime == time.sDateOfFile();
  const std::string serverChecksum = time.sMessage();
  if (hasMirror && (sameTime || stamp.MirrorTime.empty()) &&
      StrChecksum(mirrorText) == serverChecksum) {
    look.Copy = TServerCopy::Mirror;
  } else if (!stamp.MirrorTime.empty() && sameTime) {
    look.Copy = TServerCopy::LastSent;
  } else if (pendingAttemptHasChecksum(file.path, serverChecksum)) {
    // An attempt of this computer whose answer never came sent bytes of the
    // server's checksum. Many texts share a checksum (two computers that each
    // took a bottle of one of two equal wines), so only the server's bytes
    // tell whether it stored that attempt.
    std::string serverText;
    const std::string fetched =
        fetchServerText(sender, "AspxDOWNLOAD", WebTempFileName(file.path), "-1", serverText);
    removeFile(WebTempFileName(file.path));
    if (!isOk(fetched)) {
      look.Reply = fetched;
      return look;
    }
    if (WebPendingUploadSent(file.path, serverText)) {
      // No other computer's change: the server holds the file as it is now,
      // or one sent before a later change, which then goes whole.
      look.Copy = serverText == file.text ? TServerCopy::Sent : TServerCopy::LastSent;
      LogLine("WebDoUpload " + file.path + ": the server's copy of time " + time.sDateOfFile() +
              " is one this computer sent without an answer");
      return look;
    }
    look.Copy = TServerCopy::Other;
  } else {
    look.Copy = TServerCopy::Other;
  }
  LogLine("WebDoUpload " + file.path + ": the server's copy of time " + time.sDateOfFile() +
          (look.Copy == TServerCopy::Other
               ? " is not the one this computer last had (time " + stamp.MirrorTime + ")"
               : " is the one this computer last had"));
  return look;
}

// ---- Keeping this computer's copy ----

// The copies kept beside their files in this run: each file's path (lower
// case) and the copy. Window thread.
std::map<std::string, std::string> &keptCopies() {
  static std::map<std::string, std::string> kept;
  return kept;
}

// The copy of the file kept in this run, while it still holds the file's bytes.
std::string keptCopyOf(const std::string &file) {
  const auto found = keptCopies().find(AnsiLowerCase(file));
  if (found == keptCopies().end() || !fileExists(found->second)) return {};
  return readText(found->second) == readText(file) ? found->second : std::string();
}

std::string folderOf(const std::string &path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The web cellar's name without its "www.": a copy of its own is a local
// cellar, which no upload takes to the server as a new web cellar.
std::string localNameOf(const std::string &cellar) {
  std::string name = fileNameOf(cellar);
  const size_t bracket = name.find(']');
  const size_t at = bracket == std::string::npos ? 0 : bracket + 1;
  if (name.size() >= at + 4 && AnsiSameText(std::string_view(name).substr(at, 4), "www."))
    name.erase(at, 4);
  return folderOf(cellar) + name;
}

struct TKept {
  std::string Copy;    // the cellar the copies went to; blank when they could not be made
  bool Fresh = false;  // made now (not kept before as they stand)
  bool Open = false;   // the open cellar's saves go there from now on
};

// Window thread: copies the web cellar and its log beside them as a local
// cellar "<name> (changes of <date time>).clr" with its log, unless this run
// kept them as they stand already. When it is the open cellar, its saves and
// its log go on in the copy.
TKept keepLocalBeside(const std::string &cellar) {
  TKept kept;
  const std::string log = LogLogfileName(cellar);
  const std::string cellarCopy = fileExists(cellar) ? keptCopyOf(cellar) : std::string();
  const bool logKept = !fileExists(log) || !keptCopyOf(log).empty();
  if (!cellarCopy.empty() && logKept) {
    kept.Copy = cellarCopy;
    return kept;
  }
  kept.Copy = IOCellarChangesFileName(localNameOf(cellar));
  TCellarStore &store = CellarStore();
  kept.Open = store.IsOpen && AnsiSameText(store.sCellarFileName, cellar);
  // The log's lines in memory go into its file before it is copied.
  if (kept.Open) LogCloseLogfile();
  bool copied = true;
  for (const auto &[from, to] : {std::pair{cellar, kept.Copy}, {log, LogLogfileName(kept.Copy)}}) {
    if (!fileExists(from)) continue;
    if (IOCellarCopyFile(from, to, false).empty()) {
      LogLineFlush("WebKeepLocalCopy: cannot copy " + from + " to " + to);
      copied = false;
      continue;
    }
    keptCopies()[AnsiLowerCase(from)] = to;
  }
  if (!copied) {
    if (kept.Open) LogOpenLogfile(cellar);
    return {};
  }
  if (kept.Open) {
    store.DivertedTo = kept.Copy;
    LogOpenLogfile(kept.Copy);
  }
  kept.Fresh = true;
  LogLineFlush("WebKeepLocalCopy: " + cellar + " kept as " + kept.Copy);
  return kept;
}

// Window thread: the file copied to the backups folder before a download
// replaces it; false when the copy could not be made.
bool backupBeforeReplace(const std::string &file) {
  const std::string prefix = "Backup " + StrDateDMY(dateToday()) + " " +
                             QStringToAnsi(AppTimeOfDay().toString("HH.mm.ss")) +
                             " before download";
  std::string target = IOCellarBackupCellarName(file, prefix, kBackupSeparator);
  if (AnsiSameText(extensionOf(file), ".log")) target.insert(target.size() - 4, " log");
  const bool copied = !IOCellarCopyFile(file, target, false).empty();
  LogLine("WebDoDownload: " + file + (copied ? " backed up to " : " could not be backed up to ") +
          target);
  return copied;
}

void tellUser(const std::string &text) {
  WebPostToWindowThread([text] { ConfirmMessage(text); });
}

std::string keptText(const std::string &cellar, const TKept &kept,
                     const std::string &fetchFailure) {
  std::string text = fileNameOf(cellar) +
                     " has changed on the web cellar server since this computer last sent or "
                     "fetched it, and this computer's copy holds changes the server has not had." +
                     std::string(kCrLf2) +
                     "So that neither copy's changes are lost, this computer's copy has been "
                     "saved as" +
                     std::string(kCrLf) + kept.Copy + std::string(kCrLf);
  if (fetchFailure.empty())
    text += "and " + cellar + " now holds the server's copy.";
  else
    text += "but the server's copy could not be fetched (" + fetchFailure + "), so " + cellar +
            " has been left as it was.";
  if (kept.Open)
    text += std::string(kCrLf2) + "Until the cellar is opened again, its changes are saved there.";
  return text;
}

// A reply of the program's own for a failure on this computer.
std::string localFailure(const std::string &what) {
  return WebReplyLine(kWebStatusLocalFailure, what);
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

std::string WebPendingFileName(const std::string &file) { return file + "-WebPending"; }

// ---- Changes that wait to be sent ----

namespace {

// How the note beside a file names what an attempt sent: the SHA-256 of its
// bytes, then their checksum as TIME gives it. Notes of earlier versions name
// only the checksum ("Sent with checksum "), which many texts share: such a
// line proves nothing and is dropped when the note is next written.
constexpr std::string_view kSentDigest = "Sent with SHA-256 ";
constexpr std::string_view kSentDigestChecksum = ", checksum ";
// The note keeps this many attempts, the latest.
constexpr size_t kSentAttemptsKept = 20;

struct TSentAttempt {
  std::string Digest;  // SHA-256, lower-case hexadecimal
  std::string Checksum;
  bool operator==(const TSentAttempt &) const = default;
};

std::string digestOf(std::string_view text) {
  return QCryptographicHash::hash(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())),
                                  QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

// What the attempts noted beside the file sent.
std::vector<TSentAttempt> sentAttempts(const std::string &file) {
  std::vector<TSentAttempt> attempts;
  const std::string note = readText(WebPendingFileName(file));
  for (std::string_view line : WebTextLines(note)) {
    if (!line.starts_with(kSentDigest)) continue;
    line.remove_prefix(kSentDigest.size());
    const size_t comma = line.find(kSentDigestChecksum);
    if (comma == std::string_view::npos) continue;
    attempts.push_back({std::string(line.substr(0, comma)),
                        std::string(line.substr(comma + kSentDigestChecksum.size()))});
  }
  return attempts;
}

// A change of the file waits, and one of its attempts sent bytes of this
// checksum: the server's copy may be that attempt's.
bool pendingAttemptHasChecksum(const std::string &file, const std::string &checksum) {
  if (!WebUploadIsPending(file)) return false;
  const std::vector<TSentAttempt> attempts = sentAttempts(file);
  return std::any_of(attempts.begin(), attempts.end(),
                     [&checksum](const TSentAttempt &a) { return a.Checksum == checksum; });
}

}  // namespace

void WebMarkUploadPending(const std::string &file, const std::string &why,
                          const std::string *sentText) {
  if (file.empty() || !fileExists(file)) return;
  std::string note = "The change of " + file + " has not reached the web cellar server yet (" +
                     QStringToAnsi(AppNow().toString("yyyy-MM-dd HH:mm:ss")) + ": " + why +
                     ").\r\n";
  std::vector<TSentAttempt> attempts = sentAttempts(file);
  if (sentText) {
    const TSentAttempt sent{digestOf(*sentText), StrChecksum(*sentText)};
    if (std::find(attempts.begin(), attempts.end(), sent) == attempts.end())
      attempts.push_back(sent);
  }
  if (attempts.size() > kSentAttemptsKept)
    attempts.erase(attempts.begin(),
                   attempts.end() - static_cast<std::ptrdiff_t>(kSentAttemptsKept));
  for (const TSentAttempt &a : attempts)
    note += std::string(kSentDigest) + a.Digest + std::string(kSentDigestChecksum) + a.Checksum +
            "\r\n";
  if (writeFile(WebPendingFileName(file), note))
    LogLine("Web: the change of " + file + " waits to be sent: " + why);
}

bool WebPendingUploadSent(const std::string &file, std::string_view text) {
  if (!WebUploadIsPending(file)) return false;
  const std::string digest = digestOf(text);
  const std::vector<TSentAttempt> attempts = sentAttempts(file);
  return std::any_of(attempts.begin(), attempts.end(),
                     [&digest](const TSentAttempt &a) { return a.Digest == digest; });
}

void WebClearUploadPending(const std::string &file) {
  if (file.empty() || !fileExists(WebPendingFileName(file))) return;
  removeFile(WebPendingFileName(file));
  LogLine("Web: the change of " + file + " no longer waits");
}

bool WebUploadIsPending(const std::string &file) {
  return !file.empty() && fileExists(WebPendingFileName(file));
}

std::string WebWaitingChangeText(const std::string &file, const std::string &why) {
  const std::string name = fileNameOf(WebCellarOfFile(file));
  return "The changes to " + name + " could not be sent to the web cellar server" +
         (why.empty() ? std::string() : " (" + why + ")") + "." + std::string(kCrLf2) +
         "They are kept on this computer and are sent when the server can be reached again, at "
         "the latest when " +
         name + " is next opened.";
}

std::string WebCellarOfFile(const std::string &file) {
  if (!AnsiSameText(extensionOf(file), ".log")) return file;
  return file.substr(0, file.size() - 4) + ".clr";
}

// ---- The web stamp ----

std::string TWebStamp::ToCsv() const {
  std::string line = quotedField(File);
  for (const std::string *field :
       {&LockedBy, &WebFileTime, &PcFileTime, &TimeLastLocked, &LinesBeforeEof})
    line += "," + quotedField(*field);
  if (!MirrorTime.empty()) line += "," + quotedField(MirrorTime);
  return line;
}

TWebStamp TWebStamp::FromCsv(std::string_view line) {
  const std::vector<std::string> fields = splitQuoted(line);
  TWebStamp stamp;
  std::string *targets[] = {&stamp.File,       &stamp.LockedBy,       &stamp.WebFileTime,
                            &stamp.PcFileTime, &stamp.TimeLastLocked, &stamp.LinesBeforeEof,
                            &stamp.MirrorTime};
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
  if (!fields.MirrorTime.empty()) LogLine("Webstamp 6 mirror time      " + fields.MirrorTime);
  std::string text = stamp;
  StrReplaceInPlace(text, ",", std::string(kCrLf));
  std::lock_guard guard(stampMutex());
  writeFile(WebStampFileName(file), text + std::string(kCrLf));
}

void WebDeleteWebStamp(const std::string &file) {
  removeFile(WebStampFileName(file));
  WebClearUploadPending(file);
}

void WebStampSetPcNewer(const std::string &file) {
  TWebStamp stamp = TWebStamp::FromCsv(WebLoadWebStampCSVFile(file));
  // Above every time the server gave, so the PC copy counts as newer than
  // the server's on this computer whatever the order of the times.
  const unsigned long long latest =
      std::max(StrToIntDigits(stamp.TimeLastLocked), StrToIntDigits(stamp.WebFileTime));
  stamp.PcFileTime = std::to_string(latest + 1ULL);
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
  stamp.MirrorTime = response.sDateOfFile();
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

// ---- Transfers ----

namespace {

TKept keepOnWindowThread(const std::string &cellar) {
  TKept kept;
  WebRunOnWindowThread([&kept, &cellar] {
    kept = keepLocalBeside(cellar);
    return true;
  });
  return kept;
}

// The file holds changes the server has not had: one waits to be sent, or
// the file is not what was last sent or fetched.
bool holdsUnsentChanges(const std::string &path, const std::string &localText) {
  if (WebUploadIsPending(path)) return true;
  const std::string mirror = WebMirrorFileName(path);
  return !fileExists(mirror) || readText(mirror) != localText;
}

// The download: the server's text into "-WebTemp", its checksum compared
// with TIME's (once more when it differs), then read as a whole file of its
// kind. Only then is the PC file replaced: kept beside first when it holds
// changes the server has not had (unless the caller kept it), copied to the
// backups folder when it differs. Mirror and stamp follow; nothing is left
// in the work folder by a download that fails.
std::string receive(const TSender &sender, const std::string &command, const std::string &path,
                    const std::string &checksum, bool keptAlready, TKept *kept) {
  const std::string temp = WebTempFileName(path);
  LogLine(">  WebDoDownload " + temp);
  std::string text;
  std::string reply = fetchServerText(sender, command, temp, checksum, text);
  const std::string name = fileNameOf(path);
  std::string why;
  if (isOk(reply) && !IOCellarTextIsWhole(path, text, &why)) {
    LogLineFlush("   WebDoDownload refused: the server's copy of " + path +
                 " is not whole: " + why);
    reply = WebReplyLine(kWebStatusRetry, "The server's copy of " + name + " cannot be used (" +
                                              why + "), so " + name + " has been left as it was");
  }
  if (isOk(reply) && fileExists(path)) {
    const std::string localText = readText(path);
    if (localText != text) {
      if (!keptAlready && holdsUnsentChanges(path, localText)) {
        const TKept made = keepOnWindowThread(WebCellarOfFile(path));
        if (made.Copy.empty())
          reply = localFailure("Cannot keep this computer's copy of " + name + " beside it");
        else if (kept && made.Fresh)
          *kept = made;
      }
      if (isOk(reply) && !WebRunOnWindowThread([&path] { return backupBeforeReplace(path); }))
        reply = localFailure("Cannot copy " + path + " to the backups folder");
    }
  }
  if (isOk(reply)) {
    LogLine("   WebDoDownload success " + WebRedactedReply(reply));
    // The PC file first: its mirror, written after, is then never older.
    if (writeFile(path, text) && writeFile(WebMirrorFileName(path), text)) {
      WebSaveWebStampCSVFile(path,
                             WebStampFromReply(path, reply, WebLinesBeforeEof(WebTextLines(text))));
      WebClearUploadPending(path);
    } else {
      reply = localFailure("Cannot save " + path);
    }
  }
  removeFile(temp);
  // A file fetched for the first time leaves no stamp when it was not fetched.
  if (!isOk(reply) && !fileExists(path)) removeFile(WebStampFileName(path));
  LogLine("<   WebDoDownload " + WebRedactedReply(reply));
  return reply;
}

// Another computer changed the server's copy: this computer's cellar and log
// are kept beside them and the server's copies fetched in their place. The
// answer is the fetch of the file.
std::string keepAndFetch(const TSender &sender, const std::string &path) {
  const std::string cellar = WebCellarOfFile(path);
  LogLineFlush("WebDoUpload " + path + ": the server's copy changed meanwhile; it is kept");
  const TKept kept = keepOnWindowThread(cellar);
  if (kept.Copy.empty())
    return localFailure("Cannot keep this computer's copy of " + fileNameOf(cellar) + " beside it");
  std::string answer;
  std::string failure;
  for (const std::string &each : {cellar, LogLogfileName(cellar)}) {
    const std::string webName = fileNameOf(each);
    const TSender forFile{sender.nickname, sender.check,     sender.userName,
                          sender.password, sender.userEmail, webName};
    const std::string reply = receive(forFile, "AspxDOWNLOAD", each, "-1", true, nullptr);
    if (AnsiSameText(each, path)) answer = reply;
    // A server without the log keeps nothing of it to fetch.
    if (!isOk(reply) && status(reply) != kWebStatusNotOnServer && failure.empty())
      failure = TResponse(reply).sMessage().empty() ? "status " + status(reply)
                                                    : TResponse(reply).sMessage();
  }
  if (kept.Fresh) tellUser(keptText(cellar, kept, failure));
  return answer;
}

}  // namespace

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
  const std::string mirror = WebMirrorFileName(pcFileName);
  const bool hasMirror = fileExists(mirror);
  const std::string mirrorText = hasMirror ? readText(mirror) : std::string();
  std::string reply;
  bool whole = false;
  bool settled = false;  // nothing to send, or the server's copy was kept
  // A request carrying the file's bytes went out: the server may hold them
  // though no answer came.
  bool wentOut = false;
  if (file.read && hasMirror && file.text == mirrorText) {
    LogLine("Nothing changed in " + pcFileName);
    afterNothingChanged(pcFileName);
    WebClearUploadPending(pcFileName);
    reply = std::string(kWebStatusOk);
    settled = true;
  } else if (file.read) {
    const TServerLook look = lookAtServer(sender, file, mirrorText, hasMirror);
    if (look.Copy == TServerCopy::Unknown) {
      reply = look.Reply.empty() ? WebCannotConnectReply() : look.Reply;
    } else if (look.Copy == TServerCopy::Other) {
      reply = keepAndFetch(sender, pcFileName);
      settled = isOk(reply);
    } else if (look.Copy == TServerCopy::Sent) {
      // Taken as sent: TIME's answer names the time of the server's copy.
      reply = look.Reply;
    } else {
      if (look.Copy == TServerCopy::Mirror) {
        bool nothingChanged = false;
        reply = changedLines(sender, file, nothingChanged, wentOut);
        if (nothingChanged) {
          afterNothingChanged(pcFileName);
          WebClearUploadPending(pcFileName);
          settled = true;
        }
        if (status(reply) == kWebStatusNotOnServer || status(reply) == kWebStatusRetry)
          reply.clear();
        if (reply.empty()) {
          LogLine("   WebDoUpload Line-by-line failed - try Append");
          reply = appendedLines(sender, file, &wentOut);
        }
      }
      if (reply.empty() && static_cast<long long>(file.text.size()) > kLargeFileBytes) {
        LogLine("   WebDoUpload - Upload large file");
        reply = largeFile(sender, file, wentOut);
      }
      if (reply.empty()) {
        LogLine("   WebDoUpload full upload");
        whole = true;
        reply = sender.send(command, pcFileName, checksum, &wentOut);
      }
    }
  } else {
    // A file that cannot be read is not sent (the command says why).
    reply = sender.send(command, pcFileName, checksum);
  }
  // A "0" that names no time of the server's copy is checked: only a server
  // that holds the file's bytes took it.
  if (!settled && isOk(reply) && TResponse(reply).sDateOfFile().empty() && file.read) {
    const std::string time = sender.send("AspxTIME", pcFileName, "-1");
    if (isOk(time) && TResponse(time).sMessage() == StrChecksum(file.text)) {
      reply = time;
    } else {
      LogLine("WebDoUpload " + pcFileName + ": the server answered 0 but does not hold the file");
      reply = WebReplyLine(kWebStatusRetry, "the server did not keep " + fileNameOf(pcFileName));
    }
  }
  if (!settled) {
    if (isOk(reply)) {
      afterUpload(file, reply, whole);
      WebClearUploadPending(pcFileName);
    } else {
      const std::string why = TResponse(reply).sMessage();
      if (file.read)
        WebMarkUploadPending(pcFileName, why.empty() ? "status " + status(reply) : why,
                             wentOut ? &file.text : nullptr);
      UtilProcessMessages(true);
    }
  }
  LogLine("Web: WebDoUpload " + command + " " + mirror + " : " + WebRedactedReply(reply));
  rearmAutosave();
  return reply;
}

std::string WebDoDownload(const std::string &command, std::string &nickname, std::string &check,
                          const std::string &userName, const std::string &password,
                          const std::string &pcFileName, const std::string &webFileName,
                          const std::string &userEmail, const std::string &checksum) {
  holdAutosave();
  const TSender sender{nickname, check, userName, password, userEmail, webFileName};
  TKept kept;
  const std::string reply = receive(sender, command, pcFileName, checksum, false, &kept);
  if (kept.Fresh)
    tellUser(keptText(WebCellarOfFile(pcFileName), kept,
                      isOk(reply) ? std::string() : TResponse(reply).sMessage()));
  rearmAutosave();
  return reply;
}

// ---- Immediate transfers ----

std::string WebImmediateSimpleLock(const std::string &file) {
  LogLine("> WebImmediateSimpleLock ");
  const std::string name = fileNameOf(file);
  if (!WebIsWwwFileName(name)) return std::string(kWebStatusOk);
  // What this computer changed goes first. An upload that fails leaves the
  // change waiting and takes no lock: the cellar then opens read-only, and
  // nothing is fetched over the change.
  std::vector<std::string> due;
  if (fileExists(file) && (isNewer(file, WebMirrorFileName(file)) || WebUploadIsPending(file)))
    due.push_back(file);
  const std::string log = LogLogfileName(file);
  if (!AnsiSameText(log, file) && fileExists(log) && WebUploadIsPending(log)) due.push_back(log);
  for (const std::string &each : due) {
    std::string upload = WebImmediateCommand("AspxUPLOAD", each, fileNameOf(each));
    LogLine("  WebImmediateSimpleLock upload Response=" + WebRedactedReply(upload));
    if (!isOk(upload)) {
      if (upload.empty()) upload = WebCannotConnectReply();
      LogLine("< WebImmediateSimpleLock Response=" + WebRedactedReply(upload));
      return upload;
    }
  }
  // The lock is the SYNC's whatever the upload did: an upload that sent
  // nothing never stands for a lock.
  std::string reply = WebImmediateCommand("AspxSYNC", file, name);
  if (reply.empty()) reply = WebCannotConnectReply();
  LogLine("< WebImmediateSimpleLock Response=" + WebRedactedReply(reply));
  return reply;
}

std::string WebImmediateCellarLock(const std::string &file) {
  LogLine("> WebImmediateCellarLock " + file);
  const std::string name = fileNameOf(file);
  if (!WebIsWwwFileName(name)) return std::string(kWebStatusOk);
  std::string reply = WebImmediateSimpleLock(file);
  if (!isOk(reply)) {
    LogLine("< WebImmediateCellarLock Response=" + WebRedactedReply(reply));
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
  const std::string shown = WebRedactedReply(reply);
  if (webTime == pcTime) {
    LogLine(" WebImmediateCellarLock: Web timestamp = PC  timestamp " + file);
  } else if (web < pc) {
    LogLine(" WebImmediateCellarLock: Web Older [" + shown + "] - " + file + " : " + pcTime + ">" +
            webTime + " - UPLOAD " + file);
    WebQueueUploadFilePlusLog(file, "", false);
  } else if (pc < web) {
    LogLine(" WebImmediateCellarLock:Web newer [" + shown + "] - " + file + " : " + webTime +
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
      LogLine(" WebImmediateCellarLock:Web download failed for " + file + " : " +
              WebRedactedReply(download));
      reply = download.empty() ? WebCannotConnectReply() : download;
    }
  }
  LogLine("< WebImmediateCellarLock Response=" + WebRedactedReply(reply));
  return reply;
}

std::string WebImmediateDownloadFile(const std::string &file) {
  LogLine("> WebImmediateDownloadFile: " + file);
  std::string reply = WebImmediateCommand("AspxDOWNLOAD", file, fileNameOf(file));
  if (isOk(reply)) {
    reply = WebImmediateSimpleLock(file);
    LogLine(" WebImmediateDownloadFile: Lock Response = " + WebRedactedReply(reply) + "[" + file +
            "]");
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
