#pragma once
// The queue of server commands for web cellars. The cellar storage queues
// saves, syncs and closes, the main window the log-out and deletions; the web
// worker (web_worker.h) steps the queue every 100 ms and runs one entry per
// step. Steps that must touch the cellar (the save before a SYNC, the
// save-or-sort lock of LOCK and UNLOCK) run on the window thread, which the
// worker asks and waits for.
//
// Queueing, clearing and waiting run on the window thread; a step runs on the
// worker or, while no worker runs, on the window thread.

#include <string>
#include <string_view>

#include "core/storage/web_state.h"
#include "platform/string_list.h"

// The file name (after an optional prefix ending in "]") starts "www.",
// ignoring case.
bool WebIsWwwFileName(std::string_view fileName);
// A "www." file name while an account name and password are both set.
bool WebIsWebCellar(std::string_view fileName);
// Trimmed, with "www. " and "www.%20" made "www.".
std::string WebTidyCellarName(std::string_view name);
// A name the server chose (a cellar of its list) that may name a file in the
// cellar folder: not blank, at most 200 bytes, and no "/", "\\", ".." or
// control character. Every other is left out where it is met, and logged.
bool WebServerNameIsSafe(std::string_view name);
// The name as a log may show it: control characters as "?", at most 200 bytes.
std::string WebPrintableName(std::string_view name);
// The entry "COMMAND,file in lower case,extra".
std::string WebQueueEntry(std::string_view command, std::string_view file, std::string_view extra);

// Queues a command for the file, logging "Web Q " + command + " " + file +
// "[ " + extra + "]", unless a rule drops it: nothing while the program ends,
// nothing but LOGOUT for a file that is no web cellar, no second SYNC or
// LOGOUT, no second UPLOAD behind a running one, no CLOSE twice in a row, and
// no SYNC, CLOSE or UPLOAD for a read-only cellar.
void WebQueueCommand(std::string_view command, std::string_view file, std::string_view extra);
// Appends an entry as it stands.
void WebQueueAdd(const std::string &entry);
// LOCK, UPLOAD and UNLOCK of an existing file, unless its upload waits already.
void WebQueueUploadFile(std::string_view file, std::string_view extra, bool pcNewer);
// LOCK and UPLOAD of the cellar, UPLOAD of its transaction log (made when
// missing), UNLOCK.
void WebQueueUploadFilePlusLog(std::string_view file, std::string_view extra, bool pcNewer);
// Empties the queue as a log-in does: queued uploads (LOCK, UPLOAD, UNLOCK)
// stay, and a save-or-sort lock a LOCK entry holds is given back; the group
// that held it takes it again before it goes on.
void WebClearQueue();

// One queue step; byWorker marks a queued command as running for the
// progress window. Returns at once while another step or an immediate command
// runs.
void WebAlwaysDoWebThreadTick(bool byWorker);

// What processing one entry came to.
struct TWebStepOutcome {
  std::string Reply;
  bool Requeue = false;  // SYNC answered 98, any command answered 99
  bool Aborted = false;  // the worker was told to stop meanwhile
};
// Sends one entry of a web cellar (or a LOGOUT) with the account.
TWebStepOutcome WebProcessWebServerTick(const std::string &command, const std::string &file);

// Waits (pumping window messages) until the worker has emptied the queue or
// boundMs have passed; true when it is empty. Without a running worker it
// returns at once: the entries wait for the worker.
bool WebWaitForQueue(int boundMs);
// WebWaitForQueue with the queue's bound (10 s); what is left then is logged
// and dropped.
void WebWaitForQueueEmpty();
// Logs the entries with the reason and drops them (but the one a step runs),
// giving back a save-or-sort lock the queue holds.
void WebDropQueue(std::string_view why);

// Copies and small reads of the queue, taken under the lock.
TStringList WebQueueEntries();
bool WebQueueIsEmpty();
// The text that shows a failure reply of the list to the user.
std::string WebFailureText(const std::string &reply);
// The first failure reply, taken off the list; false when there is none.
bool WebTakeFailure(std::string &reply);
// The text of the first failure saying that a change of the cellar (or of its
// log) waits to be sent, taking every such failure of the cellar off the
// list; blank when there is none.
std::string WebTakeWaitingChange(const std::string &cellar);
// The queue's state without the lock: only while no worker runs (tests, the
// program's start and end).
TWebQueueState &WebQueue();
// An empty queue and failure list (the protocol's state stays).
void ResetWebQueue();

// The 100 ms step of the web progress bar, on the window thread.
void WebProgressBarTick();
