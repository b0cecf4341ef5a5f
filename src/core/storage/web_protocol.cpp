/*
 * Talks to the web cellar server and hands outcomes back as one comma-separated reply line with
 * the status in field 0 and the message in field 5. The configuration is fetched first and yields
 * the endpoints; server commands then go out as a twelve-field form post, while images and support
 * messages go as query-string posts. Endpoints, login and last status are shared between threads
 * behind TWebLock, and they are copied out before a request so that the lock is not held while the
 * network is waited for. Failures before, during and after a post are turned into reply lines too,
 * so a caller of a server command reads the status instead of catching errors.
 */
#include "core/storage/web_protocol.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "core/model/guide_interface.h"
#include "core/storage/plain_text_file.h"
#include "core/storage/web_http.h"
#include "core/storage/web_state.h"
#include "core/storage/wine_image.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/file_routines.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
// Replies this long are not written to the run log, and traces leave out
// replies of kTraceReplyLimit characters or more.
constexpr size_t kLogReplyLimit = 512;
constexpr size_t kTraceReplyLimit = 100;
// So much of a download is read to tell a reply line from the file: a reply
// line is short.
constexpr size_t kDownloadHeadBytes = 65536;
// The "client" field of every server command.
constexpr std::string_view kClient = "VTV";

// The order of the twelve form fields of a server command.
const TStringList &commandFieldNames() {
  // The names pair by position with the values built in WebDoSendHttpCommand. A change of order
  // here needs the same change there, or values go out under the wrong field and the log masks the
  // wrong ones, since redaction goes by name.
  static const TStringList names{"command",   "nickname", "check",       "pcname",
                                 "username",  "hashpass", "webfilename", "pcfilename",
                                 "useremail", "chksum",   "client",      "Build"};
  return names;
}

bool startsWithText(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && AnsiSameText(text.substr(0, start.size()), start);
}

std::string withoutAspx(std::string_view command) { return StrReplace(command, "Aspx", ""); }

// "APPEND-2" gives "APPEND". Without a dash find returns npos, and substr then takes the whole
// command.
std::string baseCommandOf(const std::string &sent) { return sent.substr(0, sent.find('-')); }

// Field 0 and 5 of the reply handed back become the last status and message.
std::string remember(const std::string &reply) {
  // The reply is parsed before the lock is taken, and it is handed back unchanged so that a return
  // statement can wrap it.
  const TResponse response(reply);
  TWebLock lock;
  lock.Web().LastStatus = response.sStatus();
  lock.Web().LastMessage = response.sMessage();
  return reply;
}

// Up to the first count bytes of the file; blank when it cannot be read.
std::string fileHead(const std::string &path, size_t count) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::string head(count, '\0');
  in.read(head.data(), static_cast<std::streamsize>(count));
  // The string was made count bytes long, so it is cut to what was really read: a shorter file
  // gives just its bytes, an unopened one gives 0 and a blank string.
  head.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return head;
}

// A DOWNLOAD is answered by a reply line or by the file's text; a reply line
// has ",nickname," or ",[" from its second character on.
bool downloadAnswerIsReply(const std::string &answer, const std::string &nickname) {
  // The first character is the status: "0,anna,x" leaves ",anna,x", which matches the nickname
  // "anna". A blank nickname makes the pattern ",,". The test for an empty answer is needed
  // because substr(1) on an empty view throws.
  const std::string_view rest = std::string_view(answer).substr(answer.empty() ? 0 : 1);
  return rest.starts_with("," + nickname + ",") || rest.starts_with(",[");
}

// The text of the configuration: items separated by line breaks or commas,
// each a key, "=" and a value that ends at the next "=".
struct TConfiguration {
  // Keeps a missing STATUS apart from a blank one: missing refuses the service, blank accepts it.
  bool hasStatus = false;
  std::string status;
  std::string endpoint;
};

TConfiguration readConfiguration(const std::string &text) {
  TConfiguration c;
  std::string items = text;
  StrReplaceInPlace(items, "\r\n", ",");
  for (char &ch : items)
    if (ch == '\r' || ch == '\n') ch = ',';
  size_t start = 0;
  // The bound includes the size so that the last item, even an empty one, is looked at; start then
  // becomes size + 1 and ends the loop.
  while (start <= items.size()) {
    size_t end = items.find(',', start);
    if (end == std::string::npos) end = items.size();
    const std::string_view item = std::string_view(items).substr(start, end - start);
    const size_t eq = item.find('=');
    // An item without "=" is all key, because substr up to npos takes everything. A bare "STATUS"
    // therefore counts as present with a blank value. When a key comes twice, the later one wins.
    const std::string key = AnsiUpperCase(trimBlanks(item.substr(0, eq)));
    std::string value;
    if (eq != std::string_view::npos) {
      const std::string_view rest = item.substr(eq + 1);
      value = trimmed(rest.substr(0, rest.find('=')));
    }
    if (key == "STATUS") {
      c.hasStatus = true;
      c.status = value;
    } else if (key == "ASPTX") {
      c.endpoint = value;
    }
    start = end + 1;
  }
  return c;
}

// Query-string values hold no field separators: a wine name with "&" or ","
// must not add fields of its own to an image request.
std::string queryValue(std::string_view text) {
  std::string out(text);
  // Each unwanted character becomes one blank, so "A&B" gives "A B". The cast matters where char
  // is signed: bytes from 128 up would be negative, fall below 32 and turn accented letters into
  // blanks.
  for (char &c : out)
    if (c == ',' || c == '&' || c == '?' || c == '=' || static_cast<unsigned char>(c) < 32) c = ' ';
  return out;
}

// The reply when the server answered but its answer was not taken (why: too
// large, or sent on to another host).
std::string refusedReply(const std::string &why) {
  return WebReplyLine(kWebStatusReplyRefused,
                      "The web cellar server's answer was not used: " + why);
}

std::mutex &errorLogMutex() {
  // Made on first use, which the language keeps to one thread; it lets one error block at a time
  // into the log file.
  static std::mutex m;
  return m;
}

}  // namespace

// ---- The reply line ----

void TResponse::FromCsv(std::string_view line) { CsvSplit(line, m_fields); }

std::string TResponse::field(int index) const { return StrListItem(index, m_fields); }

int TResponse::iStatus() const { return StrToIntTolerant(sStatus()); }

std::string WebReplyLine(std::string_view status, std::string_view message) {
  // The four blanks fill fields 1 to 4 so that the message lands in field 5, where TResponse looks
  // for it.
  return CsvJoin(TStringList{std::string(status), "", "", "", "", std::string(message)});
}

std::string WebCannotConnectReply() {
  return WebReplyLine(kWebStatusCannotConnect, kWebCannotConnect);
}

std::string WebCannotConnectReply(std::string_view detail) {
  return WebReplyLine(kWebStatusCannotConnect,
                      std::string(kWebCannotConnect) + " - " + std::string(detail));
}

// ---- Command names ----

bool WebSameCommand(std::string_view a, std::string_view b) {
  // The second comparison makes "AspxRESEND" and "RESEND" the same command.
  return AnsiSameText(a, b) || AnsiSameText(withoutAspx(a), withoutAspx(b));
}

std::string WebSentCommand(std::string_view command) {
  return startsWithText(command, "Aspx") ? withoutAspx(command) : std::string(command);
}

bool WebIsFileBearingCommand(std::string_view sentCommand) {
  const std::string base = baseCommandOf(std::string(sentCommand));
  // "UPLOAD" and "UPLOADNEXT" must match whole, so "UPLOAD-2" carries no file by this test; the
  // other two match on the part before the dash, so "APPEND-2" does.
  return AnsiSameText(sentCommand, "UPLOADNEXT") || AnsiSameText(sentCommand, "UPLOAD") ||
         AnsiSameText(base, "UPLOADOPENLINESCHANGED") || AnsiSameText(base, "APPEND");
}

// ---- The login and the last reply ----

std::string WebLoginNickname() {
  TWebLock lock;
  return lock.Web().LoginNickname;
}

void WebClearLogin() {
  TWebLock lock;
  lock.Web().LoginNickname.clear();
  lock.Web().LoginCheck.clear();
}

std::string WebLastStatus() {
  TWebLock lock;
  return lock.Web().LastStatus;
}

// ---- Configuration ----

std::string WebSetupWebCommandURLs(const std::string &address) {
  TWebState web;
  {
    TWebLock lock;
    // A known endpoint or an earlier failure ends the call with a blank answer. Blank therefore
    // means "nothing new to report", not that the server can be reached; the posts deal with
    // Unreachable themselves.
    if (!lock.Web().CommandEndpoint.empty() || lock.Web().Unreachable) return {};
    // The copy lets the fetch below run without the lock.
    web = lock.Web();
  }
  LogLine("> WebSetupWebCommandURLs");
  const std::string from =
      WebNormaliseUrl(address.empty() ? web.Settings.ConfigurationAddress : address);
  std::string text;
  std::string refusal;
  // A blank address skips the fetch and ends in the same branch as a failed one.
  if (!from.empty()) {
    LogLine("  WebSetupWebCommandURLs from " + from);
    text = WebGetUrlText(from, {}, &refusal);
  }
  if (text.empty()) {
    // A server that answered is not "unreachable": the user learns what it sent.
    const std::string answer = refusal.empty()
                                   ? WebReplyLine(kWebStatusUnreachable, kWebServerNotReached)
                                   : refusedReply(refusal);
    {
      TWebLock lock;
      // From here on later calls return at the top without fetching again, as long as the flag
      // stays set.
      lock.Web().Unreachable = true;
      lock.Web().ActiveEndpoint.clear();
    }
    LogLine("WebSetupWebCommandURLs: " + answer);
    LogLine("< WebSetupWebCommandURLs");
    return answer;
  }
  const TConfiguration configuration = readConfiguration(text);
  // Without a STATUS line the answer stays "0": the configuration refuses.
  std::string answer = configuration.hasStatus ? configuration.status : std::string(kWebStatusOk);
  const std::string endpoint = WebNormaliseUrl(configuration.endpoint);
  {
    TWebLock lock;
    lock.Web().CommandEndpoint = endpoint;
    // A blank STATUS leaves the answer blank and opens the active endpoint. With "STATUS=closed"
    // the active endpoint stays blank and the answer becomes a "cannot connect" line with "closed"
    // as its message; the command endpoint is stored in both cases.
    lock.Web().ActiveEndpoint = answer.empty() ? endpoint : std::string();
  }
  if (!answer.empty()) answer = WebReplyLine(kWebStatusCannotConnect, answer);
  LogLine("< WebSetupWebCommandURLs");
  return answer;
}

// ---- Server commands ----

std::string WebDoSendHttpCommand(const std::string &command, std::string &nickname,
                                 std::string &check, const std::string &userName,
                                 const std::string &password, const std::string &pcFileName,
                                 const std::string &webFileName, const std::string &userEmail,
                                 const std::string &checksum, bool *wentOut) {
  // Cleared before anything can return, so that the early exits below report that nothing was
  // sent.
  if (wentOut) *wentOut = false;
  TWebState web = WebStateSnapshot();
  if (command.empty() || web.ActiveEndpoint.empty()) {
    const std::string setup = WebSetupWebCommandURLs();
    if (!setup.empty()) return remember(setup);
    // The first copy predates the setup, which may just have filled in the endpoints, so the state
    // is copied again.
    web = WebStateSnapshot();
  }
  // The nickname is the caller's own string, so the brackets go from it as well as from what is
  // sent.
  StrRemoveCharInPlace(nickname, '[');
  StrRemoveCharInPlace(nickname, ']');
  const std::string webFile = StrReplace(webFileName, "www.", "");
  // This has to look at the command as given: WebSentCommand below takes off the "Aspx" that
  // decides the endpoint. RESEND goes to the command endpoint with or without the prefix.
  const bool toCommandEndpoint =
      startsWithText(command, "Aspx") || WebSameCommand(command, "RESEND");
  const std::string endpoint = toCommandEndpoint ? web.CommandEndpoint : web.ActiveEndpoint;
  const std::string sent = WebSentCommand(command);
  LogLine("Web -- " + sent + " " + webFile + " | " + pcFileName);
  const std::string base = baseCommandOf(sent);
  {
    TWebLock lock;
    lock.Web().BaseCommand = base;
  }

  std::string attached;
  if (WebIsFileBearingCommand(sent)) {
    LogLine("Web Sendfile -> " + sent + " (" + base + ") " + pcFileName);
    // A missing name, a missing file and an empty file all end here, before any request is made.
    if (pcFileName.empty() || FileSizeRetry(pcFileName) <= 0) {
      // Nothing to send is not a success: the caller learns the file was not sent.
      LogLine("Web DO ->" + sent + " Empty file:" + pcFileName + " ( " + webFile + " ) ");
      if (FileSizeOf(pcFileName) == 0)
        LogLine("Web DO ->" + sent + " Empty EXISTING file:" + pcFileName);
      return remember(WebReplyLine(kWebStatusNothingSent, kWebNothingSent));
    }
    // Only file-bearing commands attach the file. Others still send the name in "pcfilename", and
    // a download uses it as the place to write to.
    attached = pcFileName;
  }

  std::string reply;
  std::string statusText;
  bool refused = false;
  // An exception in this block is logged; if the reply is still blank by then, the checks after
  // the block turn it into "cannot connect".
  try {
    std::string sum = checksum;
    // "-1" asks for the checksum to be worked out from the attached file. Without an attached file
    // it is sent as it stands.
    if (sum == "-1" && !attached.empty()) {
      std::string text;
      ReadWholeFile(attached, text);
      sum = StrChecksum(text);
    }
    LogLine("Web DO ->" + sent + " " + webFile);
    const TStringList &names = commandFieldNames();
    // Same order as commandFieldNames. A blank PC name goes out as "Unknown" and a blank file name
    // as "*". User name and web file name are put in lower case, while the local file name keeps
    // its case. These are copies, so a retry sends the same login again.
    const TStringList values{sent,
                             nickname,
                             check,
                             web.PcName.empty() ? std::string("Unknown") : web.PcName,
                             AnsiLowerCase(userName),
                             StrScrambleHex(password),
                             AnsiLowerCase(webFile),
                             pcFileName.empty() ? std::string("*") : pcFileName,
                             userEmail,
                             sum,
                             std::string(kClient),
                             web.Settings.Build};
    // The log gets a masked copy of the values; the list that is posted stays untouched.
    TStringList shown;
    for (int i = 0; i < names.Count(); ++i) shown.Add(WebRedactedValue(names[i], values[i]));
    LogLine("WebDoSendHttpCommand PostDataStringNames  = " + CsvJoin(names));
    LogLine("WebDoSendHttpCommand PostDataStringValues = " + CsvJoin(shown));
    // A download's body goes to its file as it comes; it is either a reply
    // line or the file's text.
    const bool download = WebSameCommand(sent, "DOWNLOAD");
    bool received = false;
    const auto post = [&] {
      // The closure may run twice, and the second run must not inherit the first one's result.
      received = false;
      bool postWentOut = false;
      WebPostMultipart(endpoint, attached, names, values, reply, statusText,
                       download ? pcFileName : std::string(), &refused, &postWentOut);
      // Only ever set, not cleared: if the first post went out and the retry did not, the server
      // may still have acted on the first.
      if (wentOut && postWentOut) *wentOut = true;
      // Anything but a download has its reply already, and a failed download has left no file to
      // look into.
      if (!download || !statusText.empty()) return;
      const std::string head = fileHead(pcFileName, kDownloadHeadBytes);
      // An empty file is not taken as received. It falls through, leaves the reply blank and ends
      // as "cannot connect".
      if (!head.empty() && !downloadAnswerIsReply(head, nickname)) {
        received = true;
        return;
      }
      reply = head;
      // The file holds a reply line, not the text asked for, so it must not stay under the
      // download's name.
      FileDeleteIfExists(pcFileName);
    };
    post();
    LogLine("WebDoSendHttpCommand < WebPostMultipart " +
            (reply.size() < kTraceReplyLimit ? WebRedactedReply(reply) : std::string()));
    // One retry only: a second reply asking for another is handled like any other status. A
    // received download leaves the reply blank and so does not come this way.
    if (CsvItem(0, reply) == kWebStatusRetry) {
      LogLine("Web <- Retry Http Post");
      post();
      LogLine("Web <- Http Post");
    }
    if (received) {
      // A text with bare LF line ends gets CR LF ones.
      std::string text;
      std::string error;
      const bool read = ReadWholeFile(pcFileName, text);
      // "a\nb" becomes "a\r\nb". A text with even one CR LF is left alone, because replacing its
      // line feeds would give "\r\r\n".
      if (read && text.find(kCrLf) == std::string::npos && text.find('\n') != std::string::npos) {
        StrReplaceInPlace(text, "\n", std::string(kCrLf));
        if (!AtomicWriteFile(pcFileName, text, &error))
          error = "cannot write " + pcFileName + ": " + error;
      } else if (!read) {
        error = "cannot read " + pcFileName;
      }
      if (error.empty()) {
        // Stands in for the reply the server did not send: status "0" with the other fields blank,
        // so the login below stays as it was.
        reply = "0,,,";
      } else {
        LogLine("Web DOWNLOAD " + error);
        // A file that could not be read back or converted is removed, so a failed download leaves
        // nothing that looks like a good one.
        FileDeleteIfExists(pcFileName);
        reply = WebReplyLine(kWebStatusLocalFailure, error);
      }
    }
    LogLine(reply.size() > kLogReplyLimit ? std::string("Web sResponseCSV > 512 bytes")
                                          : "Web sResponseCSV =" + WebRedactedReply(reply));
    const TResponse response(reply);
    if (response.sStatus() != kWebStatusOk) {
      // The entry holds the checksum as the caller gave it, so a worked-out one still shows as
      // "-1".
      WebLogWebError(reply, sent, nickname, check, userName, pcFileName, webFileName, userEmail,
                     checksum);
    } else {
      // A reply that names no login leaves the sender's as it was: the next
      // command of the same transfer goes with it.
      if (!response.sNickname().empty()) nickname = response.sNickname();
      if (!response.sNicknameCheck().empty()) check = response.sNicknameCheck();
      TWebLock lock;
      // Blank values are not stored, so a reply without a login cannot wipe the shared one;
      // WebClearLogin does that.
      if (!nickname.empty()) lock.Web().LoginNickname = nickname;
      if (!check.empty()) lock.Web().LoginCheck = check;
    }
  } catch (const std::exception &e) {
    WebLogWebError(std::string("Except ") + e.what(), sent, nickname, check, userName, pcFileName,
                   webFileName, userEmail, checksum);
  }

  // The order of these checks matters. A refused answer also sets statusText, so testing
  // statusText first would report a server that did answer as one that could not be reached.
  if (CsvItem(0, reply) == kWebStatusServerFailure) {
    LogLine("Tapvel Internet Error " + statusText);
    reply = WebCannotConnectReply("Please try again");
  } else if (refused) {
    // The server was reached: what it answered is what went wrong.
    LogLine("Tapvel Internet Error " + statusText);
    reply = refusedReply(statusText);
  } else if (!statusText.empty() || reply.empty()) {
    LogLine("Tapvel Internet Error " + statusText);
    reply = WebCannotConnectReply(statusText);
  }
  // Decoding comes last: the status checks and the login above work on the reply as it arrived,
  // while the last status and message are taken from the decoded text.
  return remember(trimmed(StrUrlDecode(reply)));
}

// ---- Query-string posts ----

std::string WebPostQueryString(const std::string &url, const std::string &fields,
                               std::string *failure) {
  {
    TWebLock lock;
    // No request is made while the server counts as unreachable, and the caller learns it from the
    // failure text as well as from the reply.
    if (lock.Web().Unreachable) {
      if (failure) *failure = std::string(kWebServerNotReached);
      return WebCannotConnectReply();
    }
  }
  // Address and fields are joined and then taken apart again, so a url that brings its own query
  // takes the same path. "a=1,b=2" becomes "?a=1&b=2" and ends as the names a, b with the values
  // 1, 2.
  std::string query = url;
  if (!fields.empty()) {
    std::string items = fields;
    StrReplaceChar(items, ',', '&');
    query += "?" + items;
  }
  TStringList parts;
  CsvSplitInto('?', query, parts);
  const std::string address = StrListGet(0, parts);
  TStringList items;
  CsvSplitInto('&', StrListGet(1, parts), items);
  TStringList names;
  TStringList values;
  for (const std::string &item : items) {
    TStringList pair;
    CsvSplitInto('=', item, pair);
    names.Add(StrListGet(0, pair));
    values.Add(StrListGet(1, pair));
  }
  std::string reply;
  std::string statusText;
  WebPostMultipart(address, {}, names, values, reply, statusText);
  if (!statusText.empty()) LogLine("WebPostQueryString " + address + ": " + statusText);
  // Blank after a good post, which lets a caller tell a network failure from whatever the reply
  // says.
  if (failure) *failure = statusText;
  return reply.empty() ? reply : StrUrlDecode(reply);
}

std::string WebGetUrlText(const std::string &url, const std::string &target, std::string *refusal) {
  // Without a target the same scratch file is used each time, so its content lasts only until the
  // next such call.
  const std::string file = target.empty() ? WebWorkFolder() + "TempWeb.txt" : target;
  std::string error;
  if (!WebGetUrlToFile(url, file, &error, refusal)) {
    LogLine("WebGetUrlText: " + error);
    return {};
  }
  std::string text;
  // An empty file gives the same blank result as a failed fetch, and WebSetupWebCommandURLs treats
  // both as a failure.
  ReadWholeFile(file, text);
  return text;
}

// ---- The error log ----

void WebLogWebError(const std::string &error, const std::string &command,
                    const std::string &nickname, const std::string &check,
                    const std::string &userName, const std::string &pcFileName,
                    const std::string &webFileName, const std::string &userEmail,
                    const std::string &checksum) {
  try {
    const std::string logDir = WebStateSnapshot().LogDir;
    // A blank log folder turns the error log off.
    if (logDir.empty()) return;
    const std::string file = logDir + std::string(kWebErrorLogName);
    std::string block;
    // Each line brings its break in front, so the block starts on a fresh line whatever the file
    // ended with; the break added after the last line closes it.
    const auto line = [&block](const std::string &text) { block += std::string(kCrLf) + text; };
    line("=================================");
    line(StrDateDMY(dateToday()));
    line("Web Command       :=" + command);
    line("Web Nickname      :=" + nickname);
    line("Web Nickname Check:=" + WebRedactedValue("check", check));
    line("Web Username      :=" + userName);
    line("Web PC Filename   :=" + pcFileName);
    line("Web Web Filename  :=" + webFileName);
    line("Web User Email    :=" + userEmail);
    line("Checksum           =" + checksum);
    line("Log Dir \t\t :=" + logDir);
    line("Error             :=" + WebRedactedReply(error));
    block += kCrLf;
    // The block is complete before the lock is taken, so other threads wait only for the file
    // work.
    std::lock_guard guard(errorLogMutex());
    // Appended, and never through a link planted in the log folder.
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    // A write may take only part of the block, so the loop goes on from where it stopped. An
    // interrupted call is tried again without moving on; any other error, or a write of nothing,
    // drops the rest.
    for (size_t written = 0; written < block.size();) {
      const ssize_t n = ::write(fd, block.data() + written, block.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
    ::close(fd);
  } catch (...) {
    // The error log never reports a failure of its own.
  }
}

// ---- Support and information messages ----

std::string WebEmailSupport(const std::string &subject, const std::string &body) {
  // This answer is what the caller gets if no endpoint is known afterwards; otherwise the post's
  // reply replaces it.
  std::string reply = WebSetupWebCommandURLs();
  try {
    std::string text = body;
    // WebPostQueryString splits at "?", "&" and "=", so these must not appear in the body: "a=b?"
    // travels as "a[eq]b[qm]".
    StrReplaceInPlace(text, "\r\n", "[br]");
    StrReplaceInPlace(text, "?", "[qm]");
    StrReplaceInPlace(text, "=", "[eq]");
    StrReplaceInPlace(text, "&", "[amp]");
    const std::string endpoint = WebStateSnapshot().CommandEndpoint;
    if (!endpoint.empty()) {
      // The "Aspx" prefix is sent here, since this path does not go through WebSentCommand.
      const std::string fields =
          CsvJoin(TStringList{"command=AspxEMAILSUPPORT", "subject=" + subject, "body=" + text});
      reply = WebPostQueryString(endpoint, fields);
    }
  } catch (...) {
    reply = WebCannotConnectReply();
  }
  return reply;
}

std::string WebSendInfo(const std::string &subject, const std::string &text) {
  const std::string address = WebGetSettings().SendInfoAddress;
  if (address.empty()) return "no information page is known";
  // The text ends with the two characters backslash and "n", not with a line break.
  const std::string fields = CsvJoin(TStringList{
      "subject=" + subject, "lastname=", "recipient=information", "Text=" + text + "\\n"});
  std::string failure;
  // The server's reply is dropped; the result is the failure text, blank when the post went well.
  WebPostQueryString(address, fields, &failure);
  return failure;
}

// ---- Label images ----

namespace {

// The image request's fields: command, cc, searchfor, id, height, width.
std::string imageRequest(const TWebImageWine &wine, const std::string &command, int height,
                         int width) {
  return CsvJoin(TStringList{"command=" + command, "cc=" + queryValue(wine.CountryCode),
                             "searchfor=" + queryValue(wine.SearchFor), "id=" + queryValue(wine.Id),
                             "height=" + std::to_string(height), "width=" + std::to_string(width)});
}

// 3 gives "-3"; zero and negative numbers give no suffix.
std::string imageSuffix(int number) { return number > 0 ? "-" + std::to_string(number) : ""; }

// The extension of a file name, from its last "." on; blank without one.
std::string extensionOf(const std::string &name) {
  const size_t dot = name.find_last_of('.');
  const size_t slash = name.find_last_of("/\\");
  // A dot before the last slash belongs to a folder: "a.b/label" has no extension, "a.b/label.png"
  // has ".png".
  if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) return {};
  return name.substr(dot);
}

void deleteImageVariant(const std::string &folder, const std::string &name) {
  // With a blank name the loop would aim at files called by the bare extension.
  if (name.empty()) return;
  for (std::string_view extension : kWineImageExtensions)
    FileDeleteIfExists(folder + name + std::string(extension));
}

// A name of its own for each fetch's received data.
std::string receivedName(const std::string &target) {
  static std::atomic<unsigned> serial{0};
  // The process id keeps two running programs apart and the atomic counter two threads. The name
  // starts with the target's, so the later move stays within one folder.
  return target + "." + std::to_string(QCoreApplication::applicationPid()) + "-" +
         std::to_string(++serial) + ".download";
}

}  // namespace

TWebImageWine WebImageWineOf(TListRecord &record, const std::string &variant) {
  // The search works on the caller's record, and it has to come first because the id is read from
  // the record below.
  if (!record.sGenericWineName().empty() && record.sTapvelID().empty()) record.SearchForTapvelId();
  TWebImageWine wine;
  wine.CountryCode = GuideCountryToCode(record.sCountry());
  wine.Id = record.sTapvelID();
  // A numeric id gets the first two characters of the country code: "123" with a code starting
  // "fr" becomes "fr123". Any other id stays as it is.
  if (StrToIntTolerant(wine.Id) > 0) wine.Id = wine.CountryCode.substr(0, 2) + wine.Id;
  wine.SearchFor = StrWineFileName(record.sGenericWineName(), wine.CountryCode);
  wine.Variant = variant;
  wine.Name = AnsiLowerCase(record.sWineImageFilenameNoExtent(variant));
  wine.NameStd = AnsiLowerCase(record.sWineImageFilenameNoExtent("-std"));
  wine.NameThumb = AnsiLowerCase(record.sWineImageFilenameNoExtent("-thumb"));
  return wine;
}

std::string WebGetImage(const TWebImageWine &wine, int height, int width, bool select, int number,
                        std::string &message) {
  try {
    // Any setup answer ends the fetch. If the server was found unreachable earlier, the setup is
    // blank, but the post then returns a "cannot connect" line and the status test below stops it.
    if (!WebSetupWebCommandURLs().empty()) return {};
    const std::string &name = wine.Name;
    if (name.empty()) return {};
    const std::string command =
        std::string(select ? "IMAGEGETANDSELECT" : "IMAGEGET") + imageSuffix(number);
    const TWebState web = WebStateSnapshot();
    const TResponse reply(
        WebPostQueryString(web.CommandEndpoint, imageRequest(wine, command, height, width)));
    if (reply.sStatus() != kWebStatusOk || reply.sHexData().empty()) return {};
    // The message field carries the picture's file name; only its extension is used, and the local
    // name comes from the wine.
    const std::string extension = AnsiLowerCase(extensionOf(reply.sMessage()));
    // The server names the picture type; nothing but a picture is written.
    if (std::find(std::begin(kWineImageExtensions), std::end(kWineImageExtensions), extension) ==
        std::end(kWineImageExtensions))
      return {};
    std::string target;
    // A chosen image, or a negative number, goes into the image folder under the wine's name.
    // Otherwise the picture goes to one fixed name in the work folder, and the next one with the
    // same extension replaces it.
    if (select || number < 0)
      target = web.WineImageDir + name + extension;
    else
      target = WebWorkFolder() + "wine image" + extension;
    // The data goes to a file of its own first and replaces the image only
    // once it decodes as a picture.
    const std::string received = receivedName(target);
    // A blank result means the data was written; otherwise what may have been written is removed.
    if (!StrHexToFile(received, reply.sHexData(), message).empty()) {
      FileDeleteIfExists(received);
      return {};
    }
    // The decoding test must stand first: the move runs only if it passes, so bad data leaves an
    // existing image in place.
    if (!WineImagePictureDecodes(received) || !AtomicMoveFile(received, target)) {
      FileDeleteIfExists(received);
      LogLine("WebGetImage: the server's data for " + target + " is no picture");
      return {};
    }
    // The size just written is spared: choosing a "-thumb" deletes only the "-std" files, and a
    // variant that is neither deletes both.
    if (select) {
      // The other sizes of the chosen image are made again from it.
      if (wine.Variant != "-std") deleteImageVariant(web.WineImageDir, wine.NameStd);
      if (wine.Variant != "-thumb") deleteImageVariant(web.WineImageDir, wine.NameThumb);
    }
    return target;
  } catch (...) {
    return {};
  }
}

std::string WebGetImageMulti(const TWebImageWine &wine, int height, int width, int count) {
  try {
    const std::string setup = WebSetupWebCommandURLs();
    // Unlike WebGetImage, which returns a blank, this hands the setup's answer to the caller as
    // the reply.
    if (!setup.empty()) return setup;
    const std::string command = "AspxIMAGEGETMULTI" + imageSuffix(count);
    std::string failure;
    const std::string reply = WebPostQueryString(
        WebStateSnapshot().CommandEndpoint, imageRequest(wine, command, height, width), &failure);
    // The failure text decides, not the reply, so a network error reaches the caller as a "cannot
    // connect" line with the reason in it.
    return failure.empty() ? reply : WebCannotConnectReply(failure);
  } catch (...) {
    return WebCannotConnectReply();
  }
}
