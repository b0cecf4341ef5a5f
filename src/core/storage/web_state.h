#pragma once
// The state the web layer shares between threads: the server configuration,
// the login, the last reply, the command queue and its failure list. The web
// worker, the window thread (immediate commands, queueing, waits) and the
// image threads all read and write it, so one mutex guards all of it. The
// mutex is held only for a few statements at a time and never across a
// network call or a call into the window thread.
//
// The worker never reads the window thread's settings or the open cellar:
// what a send needs of them (the account, the folders) the window thread
// copies in here (WebPublishAccount), and what a queue step must do to the
// cellar it hands to the window thread.

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/string_list.h"

// What the program's wiring tells the web layer at start-up.
struct TWebSettings {
  // Where the server configuration is fetched; blank means no server, and
  // every set-up then fails at once without a request.
  std::string ConfigurationAddress;
  // The page that takes information messages.
  std::string SendInfoAddress;
  // The build number (nine digits) and the product name sent with commands.
  std::string Build;
  std::string ProductName;
  // Only https reaches the server. Tests talk to a server of their own on
  // 127.0.0.1 over plain http, and only they set this.
  bool AllowLoopbackHttp = false;
  // The longest a transfer may stall before it is given up.
  int TransferTimeoutMs = 60000;
  // The longest a command may take in all, and a transfer of a file.
  int RequestDeadlineMs = 30000;
  int TransferDeadlineMs = 180000;
  // The largest reply body taken: a cellar of the format's limit with its
  // log fits in far less.
  long long MaxReplyBytes = 64LL * 1024 * 1024;
};

// The protocol's values (see web_protocol.h).
struct TWebState {
  TWebSettings Settings;
  // The address every server command is posted to, once the configuration
  // named it; the active endpoint is its copy while the configuration was
  // accepted.
  std::string CommandEndpoint;
  std::string ActiveEndpoint;
  // Fetching the configuration failed: every later post fails at once.
  bool Unreachable = false;
  // What the server gave this login; sent with every command.
  std::string LoginNickname;
  std::string LoginCheck;
  // The last command sent, up to its first "-".
  std::string BaseCommand;
  // Fields 0 and 5 of the last reply handed back.
  std::string LastStatus = "0";
  std::string LastMessage;
  // Copied in by the window thread for sends from other threads.
  std::string AccountName;
  std::string AccountPassword;
  std::string TempDir;
  std::string LogDir;
  std::string WineImageDir;
  std::string PcName;
};

// The command queue (see web_queue.h).
struct TWebQueueState {
  // Entries "COMMAND,file in lower case,extra"; the first is the one running.
  TStringList WebCommandQueue;
  // The real path of each queued file by its lower-cased form: entries keep
  // the file lower-cased, and a Linux path must be opened as it was given.
  std::map<std::string, std::string> PcPaths;
  // Replies of queued commands that failed, shown one a second.
  TStringList WebFailureList;
  // Set while a web cellar is opened read-only because another user holds it.
  bool ReadOnly = false;
  // A queue step runs (on the worker or the window thread); its entry is the
  // first and stays until the step deletes it.
  bool StepRunning = false;
  // Set while a queued (not an immediate) command runs.
  bool QueuedCommandRunning = false;
  // Immediate commands running on the window thread; the queue waits.
  int ImmediateBusy = 0;
  // Waits for an empty queue running: a SYNC that cannot reach the server is
  // then dropped instead of queued again, so it cannot hold a wait.
  int Waiting = 0;
  // The cellar file whose LOCK entry holds the cellar's save-or-sort
  // semaphore; blank when none does.
  std::string LockHeldFor;
  // Parts of queue steps handed to the window thread and not yet run.
  int WindowWorkPending = 0;
  // A queued command's caption is on the progress bar (job 20).
  bool ProgressJobShown = false;
  // The running immediate command and its file, for the progress window.
  std::string RunningCaption;
  // The progress window is wanted while the queue drains in the foreground.
  bool ProgressDialogWanted = false;
  // How long a wait for an empty queue lasts at most (WebWaitForQueueEmpty),
  // and all the waits of the program's close together.
  int WaitBoundMs = 10000;
  // When the waits of the program's close end; set by the first of them.
  std::optional<std::chrono::steady_clock::time_point> CloseDeadline;
};

// The one mutex of the shared state, and the condition the worker waits on
// while the window thread does a part of its step.
std::mutex &WebStateMutex();
std::condition_variable &WebStateChanged();

// The shared state while the lock lives.
class TWebLock {
 public:
  TWebLock() : m_lock(WebStateMutex()) {}
  TWebState &Web();
  TWebQueueState &Queue();
  std::unique_lock<std::mutex> &Lock() { return m_lock; }

 private:
  std::unique_lock<std::mutex> m_lock;
};

// Copies of the protocol's values and settings.
TWebState WebStateSnapshot();
TWebSettings WebGetSettings();
// Installed by the program's wiring, before any send.
void WebSetSettings(const TWebSettings &settings);
// The window thread copies the account, the folders and the user's name into
// the shared state; done before every queueing and immediate command.
void WebPublishAccount();
// The web account's password, from the one place it is kept.
std::string WebAccountPassword();
// Stores it there (the web-cellar dialog's log-in and new account).
void WebSetAccountPassword(const std::string &password);
// The work folder the window thread published (the system's temporary folder
// before it did); ends in "/".
std::string WebWorkFolder();
// Both the account name and its password are set (window thread).
bool WebHasAccount();

// Fresh protocol values, queue and settings (a new run; tests). Only while no
// worker runs.
void ResetWebState();
