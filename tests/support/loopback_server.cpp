#include "support/loopback_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

constexpr const char *kConfigurationPath = "/cellar/cellar_commands.txt";
constexpr const char *kCommandPath = "/cmd/vtv.aspx";
// Calls into a server's thread. The posted call carries nothing: it takes its
// work from this list under a lock of our own, so that a thread sanitizer
// sees the order (Qt's own locks are not built with it).
struct TServerCall {
  std::function<void()> work;
  bool done = false;
};
std::mutex callsMutex;
std::condition_variable callsDone;
std::map<QThread *, std::deque<TServerCall *>> pendingCalls;

void runServerCall() {
  TServerCall *call = nullptr;
  {
    std::lock_guard lock(callsMutex);
    std::deque<TServerCall *> &calls = pendingCalls[QThread::currentThread()];
    if (calls.empty()) return;
    call = calls.front();
    calls.pop_front();
  }
  call->work();
  {
    std::lock_guard lock(callsMutex);
    call->done = true;
  }
  callsDone.notify_all();
}

// Runs the work in the server's thread and waits for it.
void inServerThread(QObject *context, const std::function<void()> &work) {
  TServerCall call{work};
  {
    std::lock_guard lock(callsMutex);
    pendingCalls[context->thread()].push_back(&call);
  }
  QMetaObject::invokeMethod(
      context, [] { runServerCall(); }, Qt::QueuedConnection);
  std::unique_lock lock(callsMutex);
  callsDone.wait(lock, [&call] { return call.done; });
}

// The generous limit of WaitUntil: far beyond any healthy wait, it only ends
// a test that would otherwise hang.
constexpr int kWaitLimitMs = 120000;

const std::vector<std::string> &commandFields() {
  static const std::vector<std::string> names{"command",   "nickname", "check",       "pcname",
                                              "username",  "hashpass", "webfilename", "pcfilename",
                                              "useremail", "chksum",   "client",      "Build"};
  return names;
}

std::string upper(std::string text) {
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
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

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
    if (at == 0 || header[at - 1] == ' ' || header[at - 1] == ';') break;
    at += key.size();
  }
  if (at == std::string_view::npos) return {};
  std::string_view rest = header.substr(at + key.size());
  if (!rest.empty() && rest.front() == '"')
    return std::string(rest.substr(1, rest.find('"', 1) - 1));
  return std::string(trimView(rest.substr(0, rest.find(';'))));
}

struct THead {
  std::string method;
  std::string target;
  std::map<std::string, std::string> headers;  // lower-case names
};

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
    const size_t size = std::stoul(std::string(data.substr(at, lineEnd - at)), nullptr, 16);
    at = lineEnd + 2;
    if (size == 0) return body;
    if (data.size() < at + size + 2) return std::nullopt;
    body.append(data.substr(at, size));
    at += size + 2;
  }
}

void parseMultipart(TLoopbackRequest &request, const std::string &contentType) {
  const std::string boundary = headerParameter(contentType, "boundary");
  if (boundary.empty()) return;
  const std::string delimiter = "--" + boundary;
  const std::string_view body = request.Body;
  size_t at = body.find(delimiter);
  while (at != std::string_view::npos) {
    at += delimiter.size();
    if (body.substr(at, 2) == "--") break;
    at += 2;  // CR LF after the delimiter
    const size_t headEnd = body.find("\r\n\r\n", at);
    const size_t next = body.find("\r\n" + delimiter, headEnd);
    if (headEnd == std::string_view::npos || next == std::string_view::npos) break;
    const THead part = parseHead("X X X\r\n" + std::string(body.substr(at, headEnd - at)));
    const std::string disposition =
        part.headers.count("content-disposition") ? part.headers.at("content-disposition") : "";
    const std::string value(body.substr(headEnd + 4, next - headEnd - 4));
    const std::string name = headerParameter(disposition, "name");
    if (disposition.find("filename=") != std::string::npos) {
      request.HasFile = true;
      request.FileName = headerParameter(disposition, "filename");
      request.FileData = value;
    } else {
      request.Fields.emplace_back(name, value);
    }
    at = next + 2;
  }
}

// The request in the data, once all of it has come.
std::optional<TLoopbackRequest> parseRequest(const QByteArray &bytes) {
  const std::string_view data(bytes.constData(), static_cast<size_t>(bytes.size()));
  const size_t headEnd = data.find("\r\n\r\n");
  if (headEnd == std::string_view::npos) return std::nullopt;
  const THead head = parseHead(data.substr(0, headEnd + 2));
  TLoopbackRequest request;
  request.Method = head.method;
  const size_t question = head.target.find('?');
  request.Path = head.target.substr(0, question);
  if (question != std::string::npos) request.Query = head.target.substr(question + 1);
  const std::string_view rest = data.substr(headEnd + 4);
  const auto header = [&head](const char *name) {
    const auto found = head.headers.find(name);
    return found == head.headers.end() ? std::string() : found->second;
  };
  if (lower(header("transfer-encoding")) == "chunked") {
    std::optional<std::string> body = dechunk(rest);
    if (!body) return std::nullopt;
    request.Body = std::move(*body);
  } else {
    const std::string length = header("content-length");
    const size_t size = length.empty() ? 0 : std::stoul(length);
    if (rest.size() < size) return std::nullopt;
    request.Body = std::string(rest.substr(0, size));
  }
  const std::string type = header("content-type");
  if (type.find("multipart/form-data") != std::string::npos) parseMultipart(request, type);
  return request;
}

}  // namespace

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
  };
  struct THeld {
    QPointer<QTcpSocket> socket;
    TLoopbackReply reply;
  };

  mutable std::mutex mutex;
  // Guarded by the mutex.
  std::string configurationText;
  int configurationStatus = 200;
  std::map<std::string, TAccount> accounts;
  std::map<std::string, std::string> files;
  std::map<std::string, int> stamps;
  int stampCounter = 0;
  std::map<std::string, THandler> handlers;
  std::vector<TLoopbackFault> faults;
  std::vector<TLoopbackRequest> requests;
  std::vector<std::string> protocolErrors;
  std::vector<THeld> held;
  // Set once; the objects live in the server's thread.
  quint16 port = 0;
  QThread *thread = nullptr;
  QObject *context = nullptr;

  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }

  // Runs in the server's thread.
  void serve(QTcpSocket *socket, const TLoopbackRequest &request);
  TLoopbackReply route(const TLoopbackRequest &request);
  TLoopbackReply command(const TLoopbackRequest &request);
  std::optional<TLoopbackFault> takeFault(const std::string &sent);
  const TAccount *accountOf(const TLoopbackRequest &request) const;
  bool authorised(const TLoopbackRequest &request) const;
  void installDefaultHandlers();
};

namespace {

void respond(QTcpSocket *socket, const TLoopbackReply &reply) {
  if (!socket) return;
  const std::string head =
      "HTTP/1.1 " + std::to_string(reply.HttpStatus) + " " + reasonOf(reply.HttpStatus) +
      "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(reply.Body.size()) +
      "\r\nConnection: close\r\n\r\n";
  socket->write(head.data(), static_cast<qint64>(head.size()));
  socket->write(reply.Body.data(), static_cast<qint64>(reply.Body.size()));
  socket->disconnectFromHost();
}

TLoopbackReply ok(const std::string &body) { return {200, body}; }

}  // namespace

std::optional<TLoopbackFault> TLoopbackServer::TState::takeFault(const std::string &sent) {
  std::lock_guard lock(mutex);
  for (auto it = faults.begin(); it != faults.end(); ++it) {
    if (!it->Command.empty() && upper(it->Command) != upper(sent)) continue;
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
    requests.push_back(request);
  }
  const std::optional<TLoopbackFault> fault =
      takeFault(request.Command().empty() ? request.Path : request.Command());
  if (!fault) return respond(socket, route(request));
  switch (fault->Type) {
    case TLoopbackFault::Kind::Reply:
      return respond(socket, ok(fault->Body));
    case TLoopbackFault::Kind::HttpStatus:
      return respond(socket, {fault->HttpStatus, "Server error"});
    case TLoopbackFault::Kind::Hold: {
      const TLoopbackReply reply = route(request);
      std::lock_guard lock(mutex);
      held.push_back({socket, reply});
      return;
    }
    case TLoopbackFault::Kind::Drop:
      socket->abort();
      return;
    case TLoopbackFault::Kind::Silent:
      return;
  }
}

TLoopbackReply TLoopbackServer::TState::route(const TLoopbackRequest &request) {
  THandler handler;
  {
    std::lock_guard lock(mutex);
    const auto found = handlers.find(request.Path);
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
  const std::string base = upper(sent.substr(0, sent.find('-')));
  // Messages in the query form carry their own fields; server commands carry twelve.
  const bool message = upper(sent).rfind("ASPX", 0) == 0 || base.rfind("IMAGE", 0) == 0;
  if (!message) {
    std::vector<std::string> names = request.FieldNames();
    names.resize(std::min(names.size(), commandFields().size()));
    if (names != commandFields()) {
      std::lock_guard lock(mutex);
      protocolErrors.push_back(sent + ": the form fields are not the twelve in order");
      return ok("14,,,,,Malformed command");
    }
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
  return nickname.empty() ||
         (nickname == account->nickname && request.Field("check") == account->check);
}

void TLoopbackServer::TState::installDefaultHandlers() {
  // Every handler runs in the server's thread and takes the mutex itself.
  const auto state = this;
  const auto guarded = [state](auto body) {
    return [state, body](const TLoopbackRequest &request) {
      std::lock_guard lock(state->mutex);
      return body(request);
    };
  };
  const auto loggedIn = [state](auto body) {
    return [state, body](const TLoopbackRequest &request) {
      std::lock_guard lock(state->mutex);
      if (!state->authorised(request)) return ok("2,,,,,Not logged in");
      return body(request);
    };
  };
  const std::string fileOk = "0,,,";
  handlers["LOGIN"] = guarded([state](const TLoopbackRequest &request) {
    const TAccount *account = state->accountOf(request);
    if (!account) return ok("2,,,,,Login refused: wrong user name or password");
    return ok("0," + account->nickname + "," + account->check + ",,,");
  });
  for (const char *name : {"LOGOUT", "FORCELOGOUT", "CLOSE", "UPLOADOPEN", "UPLOADCLOSE"})
    handlers[name] = loggedIn([](const TLoopbackRequest &) { return ok("0,,,,,"); });
  handlers["NEWUSER"] = guarded([state](const TLoopbackRequest &request) {
    const std::string name = request.Field("username");
    if (state->accounts.count(name)) return ok("1,,,,,That account exists already");
    state->accounts[name] = {request.Field("hashpass"), "", "Nick", "C0FFEE"};
    return ok("0,,,,,Account created");
  });
  handlers["NEWEMAIL"] = loggedIn([state](const TLoopbackRequest &request) {
    auto node = state->accounts.extract(request.Field("username"));
    node.key() = request.Field("useremail");
    state->accounts.insert(std::move(node));
    return ok("0,,,,,");
  });
  handlers["RESEND"] = guarded([state](const TLoopbackRequest &request) {
    const auto found = state->accounts.find(request.Field("username"));
    if (found == state->accounts.end()) return ok("1,,,,,No such account");
    return ok("0,," + found->second.password + ",,,Sent");
  });
  handlers["DIR"] = loggedIn([state](const TLoopbackRequest &) {
    std::string list;
    for (const auto &file : state->files) list += (list.empty() ? "" : ";") + file.first;
    return ok("0,,,,," + list);
  });
  handlers["DELETE"] = loggedIn([state](const TLoopbackRequest &request) {
    state->files.erase(request.Field("webfilename"));
    return ok("0,,,,,");
  });
  const auto store = [state](const TLoopbackRequest &request, const std::string &data) {
    const std::string name = request.Field("webfilename");
    state->files[name] = data;
    state->stamps[name] = ++state->stampCounter;
    return ok("0," + request.Field("nickname") + ",," + std::to_string(state->stamps[name]) +
              ",0,");
  };
  for (const char *name : {"UPLOAD", "UPLOADNEXT", "UPLOADOPENLINESCHANGED"})
    handlers[name] = loggedIn(
        [store](const TLoopbackRequest &request) { return store(request, request.FileData); });
  handlers["APPEND"] = loggedIn([state, store](const TLoopbackRequest &request) {
    const auto found = state->files.find(request.Field("webfilename"));
    if (found == state->files.end()) return ok("7,,,,,Not on the server");
    const std::string sent = request.Command();
    const int keep = std::stoi(sent.substr(sent.find('-') + 1));
    std::string kept;
    size_t at = 0;
    for (int line = 0; line < keep && at < found->second.size(); ++line) {
      const size_t end = found->second.find('\n', at);
      at = end == std::string::npos ? found->second.size() : end + 1;
    }
    kept = found->second.substr(0, at);
    return store(request, kept + request.FileData);
  });
  handlers["DOWNLOAD"] = loggedIn([state](const TLoopbackRequest &request) {
    const auto found = state->files.find(request.Field("webfilename"));
    if (found == state->files.end()) return ok("7,,,,,Not on the server");
    return ok(found->second);
  });
  handlers["TIME"] = loggedIn([state](const TLoopbackRequest &request) {
    const auto found = state->files.find(request.Field("webfilename"));
    if (found == state->files.end()) return ok("7,,,,,Not on the server");
    return ok("0,,,,," + Checksum(found->second));
  });
  handlers["SYNC"] = loggedIn([state, fileOk](const TLoopbackRequest &request) {
    const auto found = state->stamps.find(request.Field("webfilename"));
    if (found == state->stamps.end()) return ok("7,,,,,Not on the server");
    return ok(fileOk + std::to_string(found->second) + ",0,");
  });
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
  state->context->moveToThread(state->thread);
  state->thread->start();
  inServerThread(state->context, [state] {
    auto *server = new QTcpServer(state->context);
    server->listen(QHostAddress::LocalHost, 0);
    state->port = server->serverPort();
    QObject::connect(server, &QTcpServer::newConnection, server, [state, server] {
      while (QTcpSocket *socket = server->nextPendingConnection()) {
        // One request per connection: the answer closes it.
        struct TIncoming {
          QByteArray data;
          bool served = false;
        };
        auto incoming = std::make_shared<TIncoming>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [state, socket, incoming] {
          incoming->data.append(socket->readAll());
          if (incoming->served) return;
          std::optional<TLoopbackRequest> request = parseRequest(incoming->data);
          if (!request) return;
          incoming->served = true;
          state->serve(socket, *request);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  });
}

TLoopbackServer::~TLoopbackServer() {
  TState *state = m_state.get();
  inServerThread(state->context, [state] {
    for (QObject *child : state->context->children()) delete child;
  });
  state->thread->quit();
  state->thread->wait();
  delete state->context;
  delete state->thread;
}

std::string TLoopbackServer::BaseUrl() const { return m_state->baseUrl(); }
std::string TLoopbackServer::ConfigurationUrl() const { return BaseUrl() + kConfigurationPath; }
std::string TLoopbackServer::CommandUrl() const { return BaseUrl() + kCommandPath; }

std::string TLoopbackServer::ClosedPortUrl() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return "http://127.0.0.1:" + std::to_string(port) + kConfigurationPath;
}

void TLoopbackServer::SetConfigurationText(const std::string &text) {
  std::lock_guard lock(m_state->mutex);
  m_state->configurationText = text;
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
  m_state->accounts[name] = {hashpass, password, nickname, check};
}

void TLoopbackServer::PutFile(const std::string &webFile, const std::string &data) {
  std::lock_guard lock(m_state->mutex);
  m_state->files[webFile] = data;
  m_state->stamps[webFile] = ++m_state->stampCounter;
}

std::optional<std::string> TLoopbackServer::File(const std::string &webFile) const {
  std::lock_guard lock(m_state->mutex);
  const auto found = m_state->files.find(webFile);
  if (found == m_state->files.end()) return std::nullopt;
  return found->second;
}

void TLoopbackServer::SetHandler(const std::string &commandOrPath, THandler handler) {
  std::lock_guard lock(m_state->mutex);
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
  for (const TLoopbackRequest &request : Requests())
    if (!request.Command().empty()) commands.push_back(request.Command());
  return commands;
}

std::vector<std::string> TLoopbackServer::ProtocolErrors() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->protocolErrors;
}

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
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(2);
  }
  return true;
}
