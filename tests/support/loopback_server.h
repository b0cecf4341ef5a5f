#pragma once
// A web-cellar server on 127.0.0.1 for the tests and benchmarks of the web
// layer. It runs in a thread of its own, so it answers whatever the test's
// thread is doing, and serves
//   - the configuration text at /cellar/cellar_commands.txt (any text, or an
//     HTTP status such as 404);
//   - the server commands at /cmd/vtv.aspx: it checks the twelve form fields
//     and their order and the checksum of an attached file, keeps accounts
//     and files in memory and answers one reply line per command. Each file
//     has a time stamp (one counter for all, raised by every store and lock)
//     and a lock: SYNC and every upload take it for the login that sends
//     them, another login is refused with status 8 naming the holder, CLOSE
//     and LOGOUT give it back, FORCELOGOUT takes it from the account's other
//     logins. Changed lines are put into the stored copy, appends keep its
//     first lines, parts are gathered from UPLOADOPEN to UPLOADCLOSE;
//   - any other path through a handler a test installs.
// Every request is recorded. Faults are injected per command: a reply line of
// the test's choosing (status 14, 17, a wrong checksum, a body cut short or
// foreign), an HTTP status (500), a redirect elsewhere (307), a reply held
// back until the test releases it, one that trickles a byte at a time, a
// dropped connection (before the command ran, or after, as a server that dies
// before it answers) or no answer at all. Scenarios the web cellar tests
// share: another computer's upload between two of ours (StoreAsOtherComputer),
// a download whose body is not the file but whose checksum matches
// (ServeForgedDownload).
//
// The server shares no code with the program: it sums checksums itself and
// knows an account by the "hashpass" the test gives it, so that a fault in
// the program's own routines shows here.
//
// Add a command with SetHandler; add a fault kind in TLoopbackFault and in
// the one place that applies faults (loopback_server.cpp, applyFault).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One request as the server received it.
struct TLoopbackRequest {
  std::string Method;
  std::string Path;  // without the query
  std::string Query;
  std::vector<std::pair<std::string, std::string>> Fields;  // form fields in order
  bool HasFile = false;
  std::string FileName;  // as its part names it
  std::string FileData;
  std::string Body;  // the raw body

  // The first field of that name; blank when missing.
  std::string Field(const std::string &name) const;
  std::vector<std::string> FieldNames() const;
  // The "command" field.
  std::string Command() const { return Field("command"); }
};

// What a handler answers: an HTTP status and a body (and, for a redirect,
// where to).
struct TLoopbackReply {
  TLoopbackReply(int status = 200, std::string body = {}, std::string location = {})
      : HttpStatus(status), Body(std::move(body)), Location(std::move(location)) {}
  int HttpStatus;
  std::string Body;
  std::string Location;
};

// A fault for the next Times requests whose command (or, with a blank
// command, any request) matches.
struct TLoopbackFault {
  enum class Kind {
    Reply,        // answer Body instead of running the command
    HttpStatus,   // answer with this HTTP status
    Hold,         // run the command but hold the answer until ReleaseHeld
    Drop,         // close the connection without an answer
    RunThenDrop,  // run the command, then close the connection without its answer
    Silent,       // keep the connection open and never answer
    Trickle,      // run the command, then send its answer a byte every IntervalMs
    Redirect,     // answer 307 with Body as the place to go
  };
  std::string Command;  // the sent command name ("UPLOAD", "APPEND-12"); blank: any
  Kind Type = Kind::Reply;
  std::string Body;
  int HttpStatus = 500;
  int Times = 1;
  int IntervalMs = 0;

  static TLoopbackFault Reply(std::string command, std::string body, int times = 1) {
    return {std::move(command), Kind::Reply, std::move(body), 200, times};
  }
  static TLoopbackFault Http(std::string command, int status) {
    return {std::move(command), Kind::HttpStatus, {}, status, 1};
  }
  static TLoopbackFault Of(Kind kind, std::string command, int times = 1) {
    return {std::move(command), kind, {}, 200, times};
  }
  static TLoopbackFault Trickling(std::string command, int intervalMs) {
    return {std::move(command), Kind::Trickle, {}, 200, 1, intervalMs};
  }
  static TLoopbackFault RedirectTo(std::string command, std::string location, int times = 1) {
    return {std::move(command), Kind::Redirect, std::move(location), 307, times};
  }
};

class TLoopbackServer {
 public:
  using THandler = std::function<TLoopbackReply(const TLoopbackRequest &)>;

  TLoopbackServer();
  ~TLoopbackServer();
  TLoopbackServer(const TLoopbackServer &) = delete;
  TLoopbackServer &operator=(const TLoopbackServer &) = delete;

  // "http://127.0.0.1:port".
  std::string BaseUrl() const;
  // Stops taking connections (a stopped server: every connection is refused)
  // and takes them again on the same port; what it holds stays.
  void SetListening(bool listening);
  std::string ConfigurationUrl() const;
  std::string CommandUrl() const;
  // The address of a port nobody listens on.
  static std::string ClosedPortUrl();

  // The configuration: by default an empty STATUS and ASPTX = CommandUrl().
  void SetConfigurationText(const std::string &text);
  void SetConfigurationHttpStatus(int status);

  // An account: its name (lower case), the "hashpass" the program sends for
  // its password, the password RESEND mails back, and what LOGIN gives.
  void AddAccount(const std::string &name, const std::string &hashpass, const std::string &password,
                  const std::string &nickname = "Nick", const std::string &check = "C0FFEE");
  // Each LOGIN gets a nickname (and check) of its own, the account's with a
  // number appended, as two computers on one account do; by default every
  // login of an account shares the one AddAccount gives.
  void SetSessionPerLogin(bool perLogin);
  // Files the server holds, by web file name.
  void PutFile(const std::string &webFile, const std::string &data);
  // Another computer on the same account stores the file: its bytes and a new
  // time stamp, the lock left as it was.
  void StoreAsOtherComputer(const std::string &webFile, const std::string &data);
  // The next DOWNLOAD of the file answers the body, and the TIME after it
  // (times times each) the body's own checksum: a body cut short or foreign
  // that no checksum test catches.
  void ServeForgedDownload(const std::string &webFile, const std::string &body, int times = 1);
  std::optional<std::string> File(const std::string &webFile) const;
  // The nickname holding the file's lock; blank when none does.
  std::string LockHolder(const std::string &webFile) const;
  // The lock given back, as a CLOSE of its holder does.
  void ReleaseLock(const std::string &webFile);

  // Replaces or adds the handler of a command (its sent name up to "-") or,
  // with a leading "/", of a path.
  void SetHandler(const std::string &commandOrPath, THandler handler);
  void AddFault(const TLoopbackFault &fault);
  // Sends the held answers.
  void ReleaseHeld();
  int HeldCount() const;

  std::vector<TLoopbackRequest> Requests() const;
  // Forgets the requests so far (long runs keep memory flat).
  void ClearRequests();
  int RequestCount() const;
  // The commands received, in order.
  std::vector<std::string> Commands() const;
  // Requests whose form broke the protocol (fields missing or out of order,
  // a checksum that does not match the file); a test expects none.
  std::vector<std::string> ProtocolErrors() const;

  // The checksum the protocol asks for, worked out the server's own way.
  static std::string Checksum(const std::string &data);

  struct TState;

 private:
  std::shared_ptr<TState> m_state;
};

// Pumps the calling thread's events until the condition holds; false when it
// still does not after a generous limit, so a broken test ends instead of
// hanging.
bool WaitUntil(const std::function<bool()> &condition);
