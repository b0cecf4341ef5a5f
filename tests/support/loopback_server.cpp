#include "support/loopback_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// The default configuration text names the second path as ASPTX, so a client that starts at the
// configuration URL finds its way to the commands.
constexpr const char *kConfigurationPath = "/cellar/cellar_commands.txt";
constexpr const char *kCommandPath = "/cmd/vtv.aspx";
// Calls into a server's thread. The posted call carries nothing: it takes its
// work from this list under a lock of our own, so that a thread sanitizer
// sees the order (Qt's own locks are not built with it).
struct TServerCall {
  std::function<void()> work;
  // Read and written under callsMutex. Once the waiting caller sees true, the call may cease to
  // exist.
  bool done = false;
};
std::mutex callsMutex;
std::condition_variable callsDone;
// One queue per thread, so that each server runs only its own calls. The pointers lead to objects
// on the stacks of callers that are still waiting.
std::map<QThread *, std::deque<TServerCall *>> pendingCalls;

// Takes at most one call, the oldest for the current thread. inServerThread posts one of these for
// each call it queues, so the two stay in step.
void runServerCall() {
  TServerCall *call = nullptr;
  {
    std::lock_guard lock(callsMutex);
    std::deque<TServerCall *> &calls = pendingCalls[QThread::currentThread()];
    if (calls.empty()) return;
    call = calls.front();
    calls.pop_front();
  }
  // Runs without the lock, so that other threads can queue calls, and other servers can finish
  // theirs, while this work goes on.
  call->work();
  {
    std::lock_guard lock(callsMutex);
    call->done = true;
  }
  // The caller may have returned by now, so nothing of the call is touched here. The condition is
  // shared by the callers of all servers, hence notify_all: each checks its own done flag.
  callsDone.notify_all();
}

// Runs the work in the server's thread and waits for it.
void inServerThread(QObject *context, const std::function<void()> &work) {
  // The call can live on this stack because the function returns only after done is set. Never use
  // this from the server's own thread: it would wait for an event loop that it is itself blocking.
  // Nor may the caller hold a mutex that the work takes.
  TServerCall call{work};
  {
    std::lock_guard lock(callsMutex);
    // Queued before the post below, so that the posted call is sure to find it.
    pendingCalls[context->thread()].push_back(&call);
  }
  QMetaObject::invokeMethod(
      context, [] { runServerCall(); }, Qt::QueuedConnection);
  // The predicate is tested under the lock before sleeping, so work that finished before this line
  // is not missed.
  std::unique_lock lock(callsMutex);
  callsDone.wait(lock, [&call] { return call.done; });
}

// The generous limit of WaitUntil: far beyond any healthy wait, it only ends
// a test that would otherwise hang.
constexpr int kWaitLimitMs = 120000;

// The order counts: command compares a form's field names with this list position by position,
// letter case included.
const std::vector<std::string> &commandFields() {
  static const std::vector<std::string> names{"command",   "nickname", "check",       "pcname",
                                              "username",  "hashpass", "webfilename", "pcfilename",
                                              "useremail", "chksum",   "client",      "Build"};
  return names;
}

std::string upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 may be in a plain char.
  for (char &c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string lower(std::string text) {
  for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string reasonOf(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 307:
      return "Temporary Redirect";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// The result is a view into the caller's text and must not outlive it.
std::string_view trimView(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// The value of a parameter (name="value" or name=value) in a header value.
std::string headerParameter(std::string_view header, std::string_view name) {
  const std::string key = std::string(name) + "=";
  size_t at = 0;
  while ((at = header.find(key, at)) != std::string_view::npos) {
    // A match counts only at the start or after a blank or semicolon. In 'form-data; filename="a";
    // name="b"' the "name=" inside "filename=" follows an "e" and is passed over, so asking for
    // name gives b.
    if (at == 0 || header[at - 1] == ' ' || header[at - 1] == ';') break;
    at += key.size();
  }
  if (at == std::string_view::npos) return {};
  std::string_view rest = header.substr(at + key.size());
  // The count runs up to the closing quote: in "abc" with its quotes that quote is at 4, so 3
  // characters are taken. Semicolons inside the quotes stay part of the value.
  if (!rest.empty() && rest.front() == '"')
    return std::string(rest.substr(1, rest.find('"', 1) - 1));
  return std::string(trimView(rest.substr(0, rest.find(';'))));
}

// Serves both for the head of a request and for the head of one part in a multipart body.
struct THead {
  std::string method;
  std::string target;
  std::map<std::string, std::string> headers;  // lower-case names
};

// Splits the first line at its first two blanks, then reads one header a line. Lines without a
// colon are skipped, and a repeated header keeps its last value.
THead parseHead(std::string_view head) {
  THead h;
  size_t lineEnd = head.find("\r\n");
  const std::string_view first = head.substr(0, lineEnd);
  const size_t space1 = first.find(' ');
  const size_t space2 = first.find(' ', space1 + 1);
  h.method = std::string(first.substr(0, space1));
  h.target = std::string(first.substr(space1 + 1, space2 - space1 - 1));
  while (lineEnd != std::string_view::npos && lineEnd + 2 < head.size()) {
    const size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    // For a last line without CR LF, lineEnd is npos: the count is then huge, substr takes the
    // rest, and the loop ends.
    const std::string_view line = head.substr(start, lineEnd - start);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    h.headers[lower(std::string(line.substr(0, colon)))] =
        std::string(trimView(line.substr(colon + 1)));
  }
  return h;
}

// The body of a chunked transfer; empty optional while incomplete.
std::optional<std::string> dechunk(std::string_view data) {
  std::string body;
  size_t at = 0;
  for (;;) {
    const size_t lineEnd = data.find("\r\n", at);
    if (lineEnd == std::string_view::npos) return std::nullopt;
    // The size is hexadecimal, and stoul stops at the first other character, so an extension after
    // a semicolon does no harm. In "5\r\nhello\r\n0\r\n" the data starts at 3, 3 + 5 + 2 = 10
    // bytes must be there, and the next size is read at 10.
    const size_t size = std::stoul(std::string(data.substr(at, lineEnd - at)), nullptr, 16);
    at = lineEnd + 2;
    // The chunk of size zero ends the body; what follows it is not waited for.
    if (size == 0) return body;
    if (data.size() < at + size + 2) return std::nullopt;
    body.append(data.substr(at, size));
    at += size + 2;
  }
}

// Walks from delimiter to delimiter, adding plain parts to Fields in the order sent and putting a
// part with a file name into the file members. Without a boundary the request keeps just its raw
// Body.
void parseMultipart(TLoopbackRequest &request, const std::string &contentType) {
  const std::string boundary = headerParameter(contentType, "boundary");
  if (boundary.empty()) return;
  const std::string delimiter = "--" + boundary;
  const std::string_view body = request.Body;
  size_t at = body.find(delimiter);
  while (at != std::string_view::npos) {
    at += delimiter.size();
    // Two dashes straight after the delimiter mark the end of the last part.
    if (body.substr(at, 2) == "--") break;
    at += 2;  // CR LF after the delimiter
    const size_t headEnd = body.find("\r\n\r\n", at);
    // The CR LF before a delimiter belongs to the delimiter, so it is part of the search and stays
    // out of the value. File data may therefore end in a line break of its own.
    const size_t next = body.find("\r\n" + delimiter, headEnd);
    if (headEnd == std::string_view::npos || next == std::string_view::npos) break;
    // A part has no request line, so a dummy first line is put in front to let parseHead read its
    // headers.
    const THead part = parseHead("X X X\r\n" + std::string(body.substr(at, headEnd - at)));
    const std::string disposition =
        part.headers.count("content-disposition") ? part.headers.at("content-disposition") : "";
    const std::string value(body.substr(headEnd + 4, next - headEnd - 4));
    const std::string name = headerParameter(disposition, "name");
    // The file part stays out of Fields, so FieldNames lists the plain form fields alone.
    if (disposition.find("filename=") != std::string::npos) {
      request.HasFile = true;
      request.FileName = headerParameter(disposition, "filename");
      request.FileData = value;
    } else {
      request.Fields.emplace_back(name, value);
    }
    // Steps over the CR LF, so that the next round starts on the delimiter itself, as the first
    // one did.
    at = next + 2;
  }
}

// The request in the data, once all of it has come.
std::optional<TLoopbackRequest> parseRequest(const QByteArray &bytes) {
  const std::string_view data(bytes.constData(), static_cast<size_t>(bytes.size()));
  const size_t headEnd = data.find("\r\n\r\n");
  if (headEnd == std::string_view::npos) return std::nullopt;
  // The two extra bytes keep the CR LF of the last header line.
  const THead head = parseHead(data.substr(0, headEnd + 2));
  TLoopbackRequest request;
  request.Method = head.method;
  const size_t question = head.target.find('?');
  // Without a question mark the position is npos, and the whole target becomes the path.
  request.Path = head.target.substr(0, question);
  if (question != std::string::npos) request.Query = head.target.substr(question + 1);
  const std::string_view rest = data.substr(headEnd + 4);
  const auto header = [&head](const char *name) {
    const auto found = head.headers.find(name);
    return found == head.headers.end() ? std::string() : found->second;
  };
  // A chunked body tells its own end; otherwise Content-Length does, and a missing length means no
  // body.
  if (lower(header("transfer-encoding")) == "chunked") {
    std::optional<std::string> body = dechunk(rest);
    if (!body) return std::nullopt;
    request.Body = std::move(*body);
  } else {
    const std::string length = header("content-length");
    const size_t size = length.empty() ? 0 : std::stoul(length);
    // Nothing is kept between tries: the caller adds the next bytes and parses again from the
    // start.
    if (rest.size() < size) return std::nullopt;
    request.Body = std::string(rest.substr(0, size));
  }
  const std::string type = header("content-type");
  if (type.find("multipart/form-data") != std::string::npos) parseMultipart(request, type);
  return request;
}

}  // namespace

// The first field of that name wins. A missing field and a blank one both give a blank, which the
// handlers rely on for optional fields.
std::string TLoopbackRequest::Field(const std::string &name) const {
  for (const auto &[key, value] : Fields)
    if (key == name) return value;
  return {};
}

std::vector<std::string> TLoopbackRequest::FieldNames() const {
  std::vector<std::string> names;
  for (const auto &field : Fields) names.push_back(field.first);
  return names;
}

struct TLoopbackServer::TState {
  struct TAccount {
    std::string hashpass;
    std::string password;
    std::string nickname;
    std::string check;
    // The logins: nickname and check; the first is the one AddAccount gives.
    std::map<std::string, std::string> sessions;
  };
  // One stored file: its bytes, its time stamp and its lock.
  struct TFile {
    std::string data;
    // Both times are values of stampCounter, not clock times: a larger one means later, and
    // nothing more.
    int fileTime = 0;
    int lockTime = 0;
    std::string holder;  // the nickname holding the lock; blank when free
  };
  struct THeld {
    // Turns null when the socket is deleted, so a reply held for a client that has gone is dropped
    // by respond.
    QPointer<QTcpSocket> socket;
    TLoopbackReply reply;
  };

  // Not recursive: code that holds it must not call anything that locks it again. It is mutable so
  // that the const getters can lock it.
  mutable std::mutex mutex;
  // Guarded by the mutex.
  std::string configurationText;
  int configurationStatus = 200;
  std::map<std::string, TAccount> accounts;
  std::map<std::string, TFile> files;
  // Large uploads being gathered, by web file name.
  std::map<std::string, std::string> openUploads;
  int stampCounter = 0;
  bool sessionPerLogin = false;
  int sessions = 0;
  // Keyed by path with its leading slash, or by the command in upper case without what follows its
  // first dash.
  std::map<std::string, THandler> handlers;
  // Searched from the front, so among faults that match the same command the one added first is
  // used up first.
  std::vector<TLoopbackFault> faults;
  std::vector<TLoopbackRequest> requests;
  std::vector<std::string> protocolErrors;
  std::vector<THeld> held;
  // Set once; the objects live in the server's thread.
  quint16 port = 0;
  QTcpServer *listener = nullptr;
  QThread *thread = nullptr;
  QObject *context = nullptr;

  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }

  // Runs in the server's thread.
  void serve(QTcpSocket *socket, const TLoopbackRequest &request);
  // route, command and takeFault lock the mutex themselves, so they are called without it.
  // accountOf, authorised, store and lockedAgainst do not lock, and need a caller that holds it.
  TLoopbackReply route(const TLoopbackRequest &request);
  TLoopbackReply command(const TLoopbackRequest &request);
  std::optional<TLoopbackFault> takeFault(const std::string &sent);
  const TAccount *accountOf(const TLoopbackRequest &request) const;
  bool authorised(const TLoopbackRequest &request) const;
  // Stores a file's new bytes for the sender, who then holds its lock.
  TLoopbackReply store(const TLoopbackRequest &request, const std::string &data);
  // The refusal when another login holds the file's lock; blank otherwise.
  std::string lockedAgainst(const TLoopbackRequest &request) const;
  void installDefaultHandlers();
};

namespace {

std::string headOf(const TLoopbackReply &reply) {
  return "HTTP/1.1 " + std::to_string(reply.HttpStatus) + " " + reasonOf(reply.HttpStatus) +
         "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(reply.Body.size()) +
         (reply.Location.empty() ? std::string() : "\r\nLocation: " + reply.Location) +
         "\r\nConnection: close\r\n\r\n";
}

void respond(QTcpSocket *socket, const TLoopbackReply &reply) {
  // Null when the client of a held reply went away before its release.
  if (!socket) return;
  const std::string head = headOf(reply);
  socket->write(head.data(), static_cast<qint64>(head.size()));
  socket->write(reply.Body.data(), static_cast<qint64>(reply.Body.size()));
  // Qt sends what is still in the write buffer before it closes, so the body is not cut short.
  socket->disconnectFromHost();
}

// The head at once, then the body a byte a tick, as a slow line delivers it.
void trickle(QTcpSocket *socket, const TLoopbackReply &reply, int intervalMs) {
  const std::string head = headOf(reply);
  socket->write(head.data(), static_cast<qint64>(head.size()));
  // The socket owns the timer, so a client that hangs up early takes the timer with it.
  auto *timer = new QTimer(socket);
  // The slot's own captures are const, so the count lives behind a pointer. The body is captured
  // as a copy because the reply is gone by the first tick.
  auto sent = std::make_shared<size_t>(0);
  QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body = reply.Body] {
    // The connection closes one tick after the last byte, or at the first tick when the body is
    // empty.
    if (*sent >= body.size()) {
      timer->stop();
      socket->disconnectFromHost();
      return;
    }
    socket->write(body.data() + *sent, 1);
    ++*sent;
  });
  timer->start(intervalMs);
}

TLoopbackReply ok(const std::string &body) { return {200, body}; }

}  // namespace

std::optional<TLoopbackFault> TLoopbackServer::TState::takeFault(const std::string &sent) {
  std::lock_guard lock(mutex);
  for (auto it = faults.begin(); it != faults.end(); ++it) {
    // A fault with a blank command fits every request; otherwise letter case makes no difference.
    if (!it->Command.empty() && upper(it->Command) != upper(sent)) continue;
    // Copied before the count goes down, since the entry may be erased. With Times at 2 the first
    // match leaves 1 and the second erases it; a count of zero still serves once.
    TLoopbackFault fault = *it;
    if (--it->Times <= 0) faults.erase(it);
    return fault;
  }
  return std::nullopt;
}

// The one place faults are applied.
void TLoopbackServer::TState::serve(QTcpSocket *socket, const TLoopbackRequest &request) {
  {
    std::lock_guard lock(mutex);
    // Recorded before any fault is applied, so Requests also shows those that were dropped or
    // never answered. The lock ends with this block because takeFault and route take it again.
    requests.push_back(request);
  }
  // A request without a command is matched by its path, so the configuration page can be given
  // faults too.
  const std::optional<TLoopbackFault> fault =
      takeFault(request.Command().empty() ? request.Path : request.Command());
  if (!fault) return respond(socket, route(request));
  switch (fault->Type) {
    case TLoopbackFault::Kind::Reply:
      // The canned body replaces the handler altogether: no file, lock or account changes.
      return respond(socket, ok(fault->Body));
    case TLoopbackFault::Kind::HttpStatus:
      return respond(socket, {fault->HttpStatus, "Server error"});
    case TLoopbackFault::Kind::Hold: {
      // The command takes effect now and only its answer waits for ReleaseHeld. It runs before the
      // lock below because route takes the mutex itself.
      const TLoopbackReply reply = route(request);
      std::lock_guard lock(mutex);
      held.push_back({socket, reply});
      return;
    }
    case TLoopbackFault::Kind::Drop:
      socket->abort();
      return;
    case TLoopbackFault::Kind::RunThenDrop:
      // The server's files and locks change, but the client never learns of it, as when a line
      // breaks just before the answer.
      route(request);
      socket->abort();
      return;
    case TLoopbackFault::Kind::Silent:
      // The socket is left open without an answer, so it is up to the client to give up.
      return;
    case TLoopbackFault::Kind::Trickle:
      return trickle(socket, route(request), fault->IntervalMs);
    case TLoopbackFault::Kind::Redirect:
      // For a redirect the fault's Body holds the new address, sent as the Location header.
      return respond(socket, {fault->HttpStatus, "Moved", fault->Body});
  }
}

TLoopbackReply TLoopbackServer::TState::route(const TLoopbackRequest &request) {
  THandler handler;
  {
    std::lock_guard lock(mutex);
    const auto found = handlers.find(request.Path);
    // Copied out so that it can be called after the lock is released: handlers take the mutex
    // themselves and would otherwise deadlock. Being looked up first, a handler set for a path
    // also replaces the built-in configuration and command pages.
    if (found != handlers.end()) handler = found->second;
  }
  if (handler) return handler(request);
  if (request.Path == kConfigurationPath) {
    std::lock_guard lock(mutex);
    if (configurationStatus != 200) return {configurationStatus, "Not here"};
    return ok(configurationText.empty() ? "STATUS=\r\nASPTX=" + baseUrl() + kCommandPath
                                        : configurationText);
  }
  if (request.Path == kCommandPath) return command(request);
  return {404, "Not here"};
}

TLoopbackReply TLoopbackServer::TState::command(const TLoopbackRequest &request) {
  const std::string sent = request.Command();
  // What follows the dash is an argument, so APPEND-12 is looked up as APPEND.
  const std::string base = upper(sent.substr(0, sent.find('-')));
  // Messages in the query form carry their own fields; server commands carry twelve.
  const bool message = upper(sent).rfind("ASPX", 0) == 0 || base.rfind("IMAGE", 0) == 0;
  if (!message) {
    std::vector<std::string> names = request.FieldNames();
    // Fields after the twelfth are cut off and so tolerated, while a shorter list stays short and
    // fails the comparison.
    names.resize(std::min(names.size(), commandFields().size()));
    if (names != commandFields()) {
      std::lock_guard lock(mutex);
      protocolErrors.push_back(sent + ": the form fields are not the twelve in order");
      return ok("14,,,,,Malformed command");
    }
    // The sender's checksum must fit the bytes that arrived. A mismatch is also noted in
    // protocolErrors, so a test can find it even if the client carries on.
    if (request.HasFile && Checksum(request.FileData) != request.Field("chksum")) {
      std::lock_guard lock(mutex);
      protocolErrors.push_back(sent + ": checksum " + request.Field("chksum") + " for a file of " +
                               Checksum(request.FileData));
      return ok("17,,,,,Checksum error");
    }
  }
  THandler handler;
  {
    std::lock_guard lock(mutex);
    const auto found = handlers.find(message ? upper(sent.substr(0, sent.find('-'))) : base);
    if (found != handlers.end()) handler = found->second;
  }
  if (!handler) return ok("14,,,,,Unknown command " + sent);
  return handler(request);
}

// Gives null for an unknown user name and for a wrong hashpass alike. The pointer leads into the
// accounts map, so it is used only while the mutex is held.
const TLoopbackServer::TState::TAccount *TLoopbackServer::TState::accountOf(
    const TLoopbackRequest &request) const {
  const auto found = accounts.find(request.Field("username"));
  if (found == accounts.end() || found->second.hashpass != request.Field("hashpass"))
    return nullptr;
  return &found->second;
}

bool TLoopbackServer::TState::authorised(const TLoopbackRequest &request) const {
  const TAccount *account = accountOf(request);
  if (!account) return false;
  const std::string nickname = request.Field("nickname");
  // A request without a nickname passes on user name and hashpass alone; one with a nickname must
  // match a login of that account and its check.
  if (nickname.empty()) return true;
  const auto session = account->sessions.find(nickname);
  return session != account->sessions.end() && session->second == request.Field("check");
}

std::string TLoopbackServer::TState::lockedAgainst(const TLoopbackRequest &request) const {
  const auto found = files.find(request.Field("webfilename"));
  if (found == files.end()) return {};
  const TFile &file = found->second;
  // A free file and one held by the sender's own nickname are both open to the sender.
  if (file.holder.empty() || file.holder == request.Field("nickname")) return {};
  return "8," + file.holder + ",," + std::to_string(file.fileTime) + "," +
         std::to_string(file.lockTime) + "," + file.holder;
}

TLoopbackReply TLoopbackServer::TState::store(const TLoopbackRequest &request,
                                              const std::string &data) {
  // Creates the entry when the name is new. The lock is not tested here.
  TFile &file = files[request.Field("webfilename")];
  file.data = data;
  // With the counter at 4, both times become 5 and a sender Nick gets "0,Nick,,5,5,".
  file.fileTime = ++stampCounter;
  file.lockTime = file.fileTime;
  file.holder = request.Field("nickname");
  return ok("0," + file.holder + ",," + std::to_string(file.fileTime) + "," +
            std::to_string(file.lockTime) + ",");
}

namespace {

// The server's copy with the changed lines of the payload ("n,text" CR LF,
// the text quoted when it holds a comma or a quote) put in; lines beyond the
// end are added, blank ones before them when there is a gap.
std::string withChangedLines(const std::string &data, const std::string &payload) {
  const auto linesOf = [](const std::string &text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find("\r\n", at);
      // A last line without CR LF still counts, while a CR LF at the very end does not add a blank
      // line.
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  };
  std::vector<std::string> lines = linesOf(data);
  for (const std::string &change : linesOf(payload)) {
    const size_t comma = change.find(',');
    if (comma == std::string::npos || comma == 0) continue;
    // Lines are numbered from 1.
    const size_t number = std::stoul(change.substr(0, comma));
    std::string text = change.substr(comma + 1);
    if (!text.empty() && text.front() == '"') {
      std::string unquoted;
      for (size_t i = 1; i < text.size(); ++i) {
        // A doubled quote gives one quote and a single one is dropped, so "a ""b"", c" with its
        // outer quotes becomes a "b", c.
        if (text[i] != '"')
          unquoted += text[i];
        else if (i + 1 < text.size() && text[i + 1] == '"')
          unquoted += text[++i];
      }
      text = unquoted;
    }
    if (number == 0) continue;
    if (lines.size() < number) lines.resize(number);
    lines[number - 1] = text;
  }
  std::string out;
  // Every line gets its CR LF, so the result ends with one even if the old data did not.
  for (const std::string &line : lines) out += line + "\r\n";
  return out;
}

}  // namespace

void TLoopbackServer::TState::installDefaultHandlers() {
  // Every handler runs in the server's thread and takes the mutex itself.
  const auto state = this;
  // Holds the mutex for the whole body, so each command is one step to other threads. The bodies
  // must not call anything that locks.
  const auto guarded = [state](auto body) {
    return [state, body](const TLoopbackRequest &request) {
      std::lock_guard lock(state->mutex);
      return body(request);
    };
  };
  // Like guarded, but answers "Not logged in" before the body runs unless authorised accepts the
  // request.
  const auto loggedIn = [state](auto body) {
    return [state, body](const TLoopbackRequest &request) {
      std::lock_guard lock(state->mutex);
      if (!state->authorised(request)) return ok("2,,,,,Not logged in");
      return body(request);
    };
  };
  handlers["LOGIN"] = guarded([state](const TLoopbackRequest &request) {
    auto found = state->accounts.find(request.Field("username"));
    if (found == state->accounts.end() || found->second.hashpass != request.Field("hashpass"))
      return ok("2,,,,,Login refused: wrong user name or password");
    TAccount &account = found->second;
    std::string nickname = account.nickname;
    std::string check = account.check;
    // Gives each login a name of its own: for Nick with check C0FFEE the first gets Nick1 and
    // C0FFEE1, the second Nick2 and C0FFEE2. Locks go by nickname, so two logins of one account
    // then shut each other out; with this off they share their locks.
    if (state->sessionPerLogin) {
      const std::string n = std::to_string(++state->sessions);
      nickname += n;
      check += n;
      account.sessions[nickname] = check;
    }
    return ok("0," + nickname + "," + check + ",,,");
  });
  // Frees the locks whose holder the given test accepts. It expects the mutex to be held, which
  // loggedIn sees to.
  const auto release = [state](const std::function<bool(const std::string &)> &whose) {
    for (auto &entry : state->files)
      if (!entry.second.holder.empty() && whose(entry.second.holder)) entry.second.holder.clear();
  };
  handlers["LOGOUT"] = loggedIn([release](const TLoopbackRequest &request) {
    const std::string nickname = request.Field("nickname");
    release([&nickname](const std::string &holder) { return holder == nickname; });
    return ok("0,,,,,");
  });
  handlers["FORCELOGOUT"] = loggedIn([state, release](const TLoopbackRequest &request) {
    // Every other login of the account gives up its locks.
    const TAccount *account = state->accountOf(request);
    // The account cannot be null here: loggedIn has just checked the same request under the same
    // lock.
    const std::string nickname = request.Field("nickname");
    release([account, &nickname](const std::string &holder) {
      return holder != nickname && account->sessions.count(holder) > 0;
    });
    return ok("0,,,,,");
  });
  handlers["CLOSE"] = loggedIn([state](const TLoopbackRequest &request) {
    const auto found = state->files.find(request.Field("webfilename"));
    // Frees only the sender's own lock; for an unknown file or another's lock nothing changes and
    // the answer is the same.
    if (found != state->files.end() && found->second.holder == request.Field("nickname"))
      found->second.holder.clear();
    return ok("0,,,,,");
  });
  handlers["NEWUSER"] = guarded([state](const TLoopbackRequest &request) {
    const std::string name = request.Field("username");
    if (state->accounts.count(name)) return ok("1,,,,,That account exists already");
    // New accounts share one fixed nickname and check, entered as a login too so that authorised
    // accepts them. The password is blank, since the request carries only its hash.
    state->accounts[name] = {request.Field("hashpass"), "", "Nick", "C0FFEE", {{"Nick", "C0FFEE"}}};
    return ok("0,,,,,Account created");
  });
  handlers["NEWEMAIL"] = loggedIn([state](const TLoopbackRequest &request) {
    // Taking the node out of the map lets its key change while the account, its logins included,
    // stays as it was.
    auto node = state->accounts.extract(request.Field("username"));
    node.key() = request.Field("useremail");
    state->accounts.insert(std::move(node));
    return ok("0,,,,,");
  });
  // Needs no login, as it serves a user who has lost the password, which goes back in the third
  // field.
  handlers["RESEND"] = guarded([state](const TLoopbackRequest &request) {
    const auto found = state->accounts.find(request.Field("username"));
    if (found == state->accounts.end()) return ok("1,,,,,No such account");
    return ok("0,," + found->second.password + ",,,Sent");
  });
  handlers["DIR"] = loggedIn([state](const TLoopbackRequest &) {
    // A count, then the names of the cellars.
    std::string list;
    int count = 0;
    for (const auto &entry : state->files) {
      const std::string &name = entry.first;
      // Only names ending in .clr are listed, without that ending and in the map's order: Home.clr
      // and Lake.clr give "2;Home;Lake" after the commas.
      if (name.size() < 4 || name.substr(name.size() - 4) != ".clr") continue;
      list += ";" + name.substr(0, name.size() - 4);
      ++count;
    }
    return ok("0,,,,," + std::to_string(count) + list);
  });
  handlers["DELETE"] = loggedIn([state](const TLoopbackRequest &request) {
    state->files.erase(request.Field("webfilename"));
    return ok("0,,,,,");
  });
  const auto notHere = [](const TLoopbackRequest &request) {
    return ok("7," + request.Field("nickname") + ",,,,Not on the server");
  };
  handlers["UPLOAD"] = loggedIn([state](const TLoopbackRequest &request) {
    const std::string locked = state->lockedAgainst(request);
    if (!locked.empty()) return ok(locked);
    return state->store(request, request.FileData);
  });
  handlers["UPLOADOPENLINESCHANGED"] = loggedIn([state, notHere](const TLoopbackRequest &request) {
    const auto found = state->files.find(request.Field("webfilename"));
    if (found == state->files.end()) return notHere(request);
    const std::string locked = state->lockedAgainst(request);
    if (!locked.empty()) return ok(locked);
    // The payload holds changed lines, not a whole file. The new text is complete before store
    // overwrites the old data it was built from.
    return state->store(request, withChangedLines(found->second.data, request.FileData));
  });
  handlers["APPEND"] = loggedIn([state, notHere](const TLoopbackRequest &request) {
    const auto found = state->files.find(request.Field("webfilename"));
    if (found == state->files.end()) return notHere(request);
    const std::string locked = state->lockedAgainst(request);
    if (!locked.empty()) return ok(locked);
    const std::string sent = request.Command();
    const int keep = std::stoi(sent.substr(sent.find('-') + 1));
    const std::string &data = found->second.data;
    // Finds where the kept lines end. APPEND-2 on "a\r\nb\r\nc\r\n" moves from 0 to 3 to 6, so a
    // and b stay and the sent data replaces the rest. A count beyond the end keeps everything.
    size_t at = 0;
    for (int line = 0; line < keep && at < data.size(); ++line) {
      const size_t end = data.find('\n', at);
      at = end == std::string::npos ? data.size() : end + 1;
    }
    return state->store(request, data.substr(0, at) + request.FileData);
  });
  handlers["UPLOADOPEN"] = loggedIn([state](const TLoopbackRequest &request) {
    const std::string locked = state->lockedAgainst(request);
    if (!locked.empty()) return ok(locked);
    // Starts the gathering afresh, dropping pieces of an earlier upload that was never closed. The
    // stored file stays as it is until UPLOADCLOSE.
    state->openUploads[request.Field("webfilename")].clear();
    return ok("0,,,,,");
  });
  handlers["UPLOADNEXT"] = loggedIn([state, notHere](const TLoopbackRequest &request) {
    const auto found = state->openUploads.find(request.Field("webfilename"));
    if (found == state->openUploads.end()) return notHere(request);
    found->second += request.FileData;
    return ok("0,,,,,");
  });
  handlers["UPLOADCLOSE"] = loggedIn([state, notHere](const TLoopbackRequest &request) {
    const auto found = state->openUploads.find(request.Field("webfilename"));
    if (found == state->openUploads.end()) return notHere(request);
    // Moved out before the erase, which makes the iterator invalid.
    const std::string data = std::move(found->second);
    state->openUploads.erase(found);
    return state->store(request, data);
  });
  handlers["DOWNLOAD"] = loggedIn([state, notHere](const TLoopbackRequest &request) {
    const auto found = state->files.find(request.Field("webfilename"));
    if (found == state->files.end()) return notHere(request);
    // The answer is the bare file without a status in front; its times and checksum come from
    // TIME.
    return ok(found->second.data);
  });
  handlers["TIME"] = loggedIn([state, notHere](const TLoopbackRequest &request) {
    const auto found = state->files.find(request.Field("webfilename"));
    if (found == state->files.end()) return notHere(request);
    const TFile &file = found->second;
    return ok("0," + file.holder + ",," + std::to_string(file.fileTime) + "," +
              std::to_string(file.lockTime) + "," + Checksum(file.data));
  });
  handlers["SYNC"] = loggedIn([state, notHere](const TLoopbackRequest &request) {
    const auto found = state->files.find(request.Field("webfilename"));
    if (found == state->files.end()) return notHere(request);
    const std::string locked = state->lockedAgainst(request);
    if (!locked.empty()) return ok(locked);
    TFile &file = found->second;
    // Takes the lock without touching the data: only the lock time gets a new stamp. With file and
    // lock time both at 3 and the counter at 3, the answer carries 3 and 4.
    file.holder = request.Field("nickname");
    file.lockTime = ++state->stampCounter;
    return ok("0," + file.holder + ",," + std::to_string(file.fileTime) + "," +
              std::to_string(file.lockTime) + ",");
  });
  // These last handlers use no shared state, so they need neither the lock nor a login.
  handlers["ASPXEMAILSUPPORT"] = [](const TLoopbackRequest &) { return ok("0,,,,,Thank you"); };
  for (const char *name : {"IMAGEGET", "IMAGEGETANDSELECT", "ASPXIMAGEGETMULTI"})
    handlers[name] = [](const TLoopbackRequest &) { return ok("7,,,,,No image"); };
  handlers["/cmd/vtv_send_info.aspx"] = [](const TLoopbackRequest &) { return ok("OK"); };
}

TLoopbackServer::TLoopbackServer() : m_state(std::make_shared<TState>()) {
  TState *state = m_state.get();
  state->installDefaultHandlers();
  state->thread = new QThread;
  state->thread->setObjectName("LoopbackServer");
  state->context = new QObject;
  // Done while the object has no parent, as Qt requires, and before anything is created under it.
  state->context->moveToThread(state->thread);
  state->thread->start();
  // Waits for the listener to be up, so the port is set before the constructor returns and other
  // threads can read it without the mutex.
  inServerThread(state->context, [state] {
    auto *server = new QTcpServer(state->context);
    // Port 0 lets the system choose a free one, so several servers can run side by side.
    server->listen(QHostAddress::LocalHost, 0);
    state->port = server->serverPort();
    state->listener = server;
    QObject::connect(server, &QTcpServer::newConnection, server, [state, server] {
      // One signal may stand for several waiting connections, so all of them are taken.
      while (QTcpSocket *socket = server->nextPendingConnection()) {
        // One request per connection: the answer closes it.
        struct TIncoming {
          QByteArray data;
          bool served = false;
        };
        // Shared by the copies of the slot and freed with the connection, when the socket is
        // deleted.
        auto incoming = std::make_shared<TIncoming>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [state, socket, incoming] {
          incoming->data.append(socket->readAll());
          // Bytes that come after the request are read but not answered.
          if (incoming->served) return;
          std::optional<TLoopbackRequest> request = parseRequest(incoming->data);
          if (!request) return;
          incoming->served = true;
          state->serve(socket, *request);
        });
        // Deleted later, not at once, because the socket is still sending this signal.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  });
}

TLoopbackServer::~TLoopbackServer() {
  TState *state = m_state.get();
  // The listener is deleted in the thread it belongs to, while that event loop still runs, and its
  // sockets, being its children, go with it. Only then is the thread stopped, and the wait must
  // end before the context and thread are deleted.
  inServerThread(state->context, [state] {
    for (QObject *child : state->context->children()) delete child;
  });
  state->thread->quit();
  state->thread->wait();
  delete state->context;
  delete state->thread;
}

std::string TLoopbackServer::BaseUrl() const { return m_state->baseUrl(); }

void TLoopbackServer::SetListening(bool listening) {
  TState *state = m_state.get();
  // Listening again uses the same port, so URLs given out earlier work once more. Closing stops
  // new connections only; those already open go on.
  inServerThread(state->context, [state, listening] {
    if (!listening)
      state->listener->close();
    else if (!state->listener->isListening())
      state->listener->listen(QHostAddress::LocalHost, state->port);
  });
}
std::string TLoopbackServer::ConfigurationUrl() const { return BaseUrl() + kConfigurationPath; }
std::string TLoopbackServer::CommandUrl() const { return BaseUrl() + kCommandPath; }

std::string TLoopbackServer::ClosedPortUrl() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  // The system has just handed out this port and it is closed again, so a connection to it is
  // refused as long as nobody else takes it.
  const quint16 port = probe.serverPort();
  probe.close();
  return "http://127.0.0.1:" + std::to_string(port) + kConfigurationPath;
}

void TLoopbackServer::SetConfigurationText(const std::string &text) {
  std::lock_guard lock(m_state->mutex);
  m_state->configurationText = text;
  // Setting a text also ends an earlier error status.
  m_state->configurationStatus = 200;
}

void TLoopbackServer::SetConfigurationHttpStatus(int status) {
  std::lock_guard lock(m_state->mutex);
  m_state->configurationStatus = status;
}

void TLoopbackServer::AddAccount(const std::string &name, const std::string &hashpass,
                                 const std::string &password, const std::string &nickname,
                                 const std::string &check) {
  std::lock_guard lock(m_state->mutex);
  // Replaces an account of the same name, its logins included. The given nickname and check count
  // as a login at once, without a LOGIN first.
  m_state->accounts[name] = {hashpass, password, nickname, check, {{nickname, check}}};
}

void TLoopbackServer::SetSessionPerLogin(bool perLogin) {
  std::lock_guard lock(m_state->mutex);
  m_state->sessionPerLogin = perLogin;
}

void TLoopbackServer::PutFile(const std::string &webFile, const std::string &data) {
  std::lock_guard lock(m_state->mutex);
  TState::TFile &file = m_state->files[webFile];
  file.data = data;
  // The holder is left alone: a new file is free, and an old one keeps its lock.
  file.fileTime = ++m_state->stampCounter;
  file.lockTime = file.fileTime;
}

void TLoopbackServer::StoreAsOtherComputer(const std::string &webFile, const std::string &data) {
  std::lock_guard lock(m_state->mutex);
  TState::TFile &file = m_state->files[webFile];
  file.data = data;
  // Only the file time moves on. A file with both times at 1 gets file time 2 and lock time 1, so
  // the client sees newer data while the lock is unchanged.
  file.fileTime = ++m_state->stampCounter;
}

void TLoopbackServer::ServeForgedDownload(const std::string &webFile, const std::string &body,
                                          int times) {
  std::lock_guard lock(m_state->mutex);
  const auto found = m_state->files.find(webFile);
  const int fileTime = found == m_state->files.end() ? 0 : found->second.fileTime;
  // The stored file stays untouched. The two faults go together: TIME gives the checksum of the
  // forged body, so a client comparing the two finds them in agreement. Each is used up by its own
  // command.
  m_state->faults.push_back(TLoopbackFault::Reply("DOWNLOAD", body, times));
  m_state->faults.push_back(TLoopbackFault::Reply(
      "TIME",
      "0,,," + std::to_string(fileTime) + "," + std::to_string(fileTime) + "," + Checksum(body),
      times));
}

void TLoopbackServer::ReleaseLock(const std::string &webFile) {
  std::lock_guard lock(m_state->mutex);
  const auto found = m_state->files.find(webFile);
  if (found != m_state->files.end()) found->second.holder.clear();
}

std::string TLoopbackServer::LockHolder(const std::string &webFile) const {
  std::lock_guard lock(m_state->mutex);
  const auto found = m_state->files.find(webFile);
  return found == m_state->files.end() ? std::string() : found->second.holder;
}

// An empty file gives an empty string, while a missing one gives no value.
std::optional<std::string> TLoopbackServer::File(const std::string &webFile) const {
  std::lock_guard lock(m_state->mutex);
  const auto found = m_state->files.find(webFile);
  if (found == m_state->files.end()) return std::nullopt;
  return found->second.data;
}

// Replaces a default handler of the same name. The handler runs in the server's thread without the
// mutex, so it may call methods that only lock, but not SetListening or ReleaseHeld, which would
// wait for that same thread.
void TLoopbackServer::SetHandler(const std::string &commandOrPath, THandler handler) {
  std::lock_guard lock(m_state->mutex);
  // Commands are stored in upper case because command looks them up that way; paths keep their
  // case.
  m_state->handlers[commandOrPath.rfind('/', 0) == 0 ? commandOrPath : upper(commandOrPath)] =
      std::move(handler);
}

void TLoopbackServer::AddFault(const TLoopbackFault &fault) {
  std::lock_guard lock(m_state->mutex);
  m_state->faults.push_back(fault);
}

void TLoopbackServer::ReleaseHeld() {
  TState *state = m_state.get();
  inServerThread(state->context, [state] {
    std::vector<TState::THeld> held;
    {
      std::lock_guard lock(state->mutex);
      // The list is taken over under the lock and answered without it. The sending must happen in
      // the server's thread, where the sockets live.
      held.swap(state->held);
    }
    for (const TState::THeld &h : held) respond(h.socket, h.reply);
  });
}

int TLoopbackServer::HeldCount() const {
  std::lock_guard lock(m_state->mutex);
  return static_cast<int>(m_state->held.size());
}

std::vector<TLoopbackRequest> TLoopbackServer::Requests() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->requests;
}

void TLoopbackServer::ClearRequests() {
  std::lock_guard lock(m_state->mutex);
  m_state->requests.clear();
}

int TLoopbackServer::RequestCount() const {
  std::lock_guard lock(m_state->mutex);
  return static_cast<int>(m_state->requests.size());
}

std::vector<std::string> TLoopbackServer::Commands() const {
  std::vector<std::string> commands;
  // Requests locks and returns a copy, so the mutex must not be taken here as well.
  for (const TLoopbackRequest &request : Requests())
    if (!request.Command().empty()) commands.push_back(request.Command());
  return commands;
}

std::vector<std::string> TLoopbackServer::ProtocolErrors() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->protocolErrors;
}

// Adds up the bytes modulo 65536, leaving out CR and LF, so a change of line endings alone does
// not show: "AB\r\n" gives 65 + 66 = 131, as does "AB".
std::string TLoopbackServer::Checksum(const std::string &data) {
  unsigned sum = 0;
  for (const char c : data)
    if (c != '\r' && c != '\n') sum = (sum + static_cast<unsigned char>(c)) % 65536;
  return std::to_string(sum);
}

bool WaitUntil(const std::function<bool()> &condition) {
  const QDeadlineTimer limit(kWaitLimitMs);
  while (!condition()) {
    if (limit.hasExpired()) return false;
    // Keeps the calling thread's own Qt events moving, since the awaited condition may depend on
    // them; the server answers from its own thread meanwhile.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(2);
  }
  return true;
}
