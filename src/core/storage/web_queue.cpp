#include "core/storage/web_queue.h"

#include <QDeadlineTimer>
#include <QFile>
#include <chrono>

#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/storage/transaction_log.h"
#include "core/storage/web_commands.h"
#include "core/storage/web_http.h"
#include "core/storage/web_progress.h"
#include "core/storage/web_protocol.h"
#include "core/storage/web_sync.h"
#include "core/storage/web_worker.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/main_progress.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// Call id of the queue's work on the cellar, on the store's busy trace.
constexpr int kWebStepCallId = 6001;
// A wait for the queue looks again at least this often.
constexpr std::chrono::milliseconds kWaitStep{100};

std::string fileNameOf(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool fileExists(const std::string &path) {
  return !path.empty() && QFile::exists(QString::fromLocal8Bit(path.c_str()));
}

bool isUploadGroupEntry(const std::string &entry) {
  const std::string command = CsvItem(0, entry);
  return WebSameCommand(command, "LOCK") || WebSameCommand(command, "UPLOAD") ||
         WebSameCommand(command, "UNLOCK");
}

// Appends under the caller's lock; the real path is kept beside the entry.
void addEntry(TWebQueueState &q, const std::string &entry, const std::string &path) {
  q.WebCommandQueue.Add(entry);
  if (!path.empty()) q.PcPaths[AnsiLowerCase(path)] = path;
}

std::string pcPathOf(const TWebQueueState &q, const std::string &lowered) {
  const auto found = q.PcPaths.find(lowered);
  return found == q.PcPaths.end() ? lowered : found->second;
}

void logQueued(const std::string &entry) {
  if (WebIsFileBearingCommand(WebSentCommand(CsvItem(0, entry)))) LogLine("Queue " + entry);
}

// ---- What a step does on the window thread ----

// The cellar is neither saved nor sorted while its upload is sent. A save or
// sort running below a pumped message keeps the lock for later steps.
bool takeSaveOrSortLock(const std::string &file) {
  {
    // Taken already, by a step whose worker stopped before it learnt so.
    TWebLock lock;
    if (lock.Queue().LockHeldFor == file) return true;
  }
  TCellarBusyScope busy(kWebStepCallId);
  if (CellarStore().BusyDepth > 1 || CellarSaveOrSortSemaphoreBusy()) return false;
  CellarSaveOrSortSemaphoreAcquire(kWebStepCallId);
  TWebLock lock;
  lock.Queue().LockHeldFor = file;
  return true;
}

// Gives back only a lock the queue holds, never a save's or a sort's.
bool releaseSaveOrSortLock() {
  {
    TWebLock lock;
    if (lock.Queue().LockHeldFor.empty()) return true;
    lock.Queue().LockHeldFor.clear();
  }
  CellarSaveOrSortSemaphoreRelease();
  return true;
}

bool saveChangedCellar() {
  TCellarBusyScope busy(kWebStepCallId);
  const TCellarStore &store = CellarStore();
  if (store.BusyDepth <= 1 && store.IsOpen && store.IsChanged) IOCellarSave(true);
  return true;
}

// Drops entries under the caller's lock. A running step keeps its entry (and
// the UNLOCK that ends its group, whose lock it holds or is taking); queued
// uploads stay when asked. A lock the
// queue holds while no step runs is to be given back (the answer names its
// file); a kept group that held it takes it again first.
std::string trimQueue(TWebQueueState &q, bool keepUploads) {
  TStringList &queue = q.WebCommandQueue;
  const std::string held = q.LockHeldFor;
  const bool running = q.StepRunning && !queue.Empty();
  // The group whose lock is held, or is being taken by the running step.
  std::string group = held;
  if (running && WebSameCommand(CsvItem(0, queue[0]), "LOCK")) group = CsvItem(1, queue[0]);
  const std::string unlock = group.empty() ? std::string() : WebQueueEntry("AspxUNLOCK", group, "");
  TStringList kept;
  int from = 0;
  if (running) {
    kept.Add(queue[0]);
    from = 1;
  }
  bool groupEndKept = false;
  for (int i = from; i < queue.Count(); ++i) {
    const bool groupEnd = running && !groupEndKept && AnsiSameText(queue[i], unlock);
    if ((keepUploads && isUploadGroupEntry(queue[i])) || groupEnd) {
      kept.Add(queue[i]);
      groupEndKept = groupEndKept || groupEnd;
    }
  }
  std::string release;
  if (!held.empty() && !q.StepRunning) {
    release = held;
    q.LockHeldFor.clear();
    const std::string lockEntry = WebQueueEntry("AspxLOCK", held, "");
    const int u = kept.IndexOf(unlock);
    const int l = kept.IndexOf(lockEntry);
    if (u >= 0 && (l < 0 || l > u)) kept.Insert(0, lockEntry);
  }
  queue = kept;
  return release;
}

void giveBackLock(const std::string &file, std::string_view who) {
  if (file.empty()) return;
  CellarSaveOrSortSemaphoreRelease();
  LogLine(std::string(who) + ": the save-or-sort lock of " + file + " is given back");
}

void showCaption(const std::string &command, const std::string &fileName) {
  {
    TWebLock lock;
    lock.Queue().ProgressJobShown = true;
  }
  WebPostToWindowThread([caption = WebCommandCaption(command, fileName)] {
    MainProgressStart(kProgressJobWeb, 0, 100, caption, "");
  });
}

// An upload that failed left the file's stamp PC-newer and its change
// noted as waiting: the SYNC that finds it so sends it again.
void requeueDueUpload(const std::string &file) {
  const std::string log = LogLogfileName(file);
  if (!WebStampPcIsNewer(file) && !WebStampPcIsNewer(log) && !WebUploadIsPending(file) &&
      !WebUploadIsPending(log))
    return;
  WebPostToWindowThread([file] {
    const std::string upload = WebQueueEntry("AspxUPLOAD", WebTidyCellarName(file), "");
    if (WebQueueEntries().IndexOf(upload) >= 0) return;
    LogLine("Web SYNC: the upload of " + file + " is due again");
    WebQueueUploadFilePlusLog(file, "", false);
  });
}

}  // namespace

// ---- Names and entries ----

bool WebIsWwwFileName(std::string_view fileName) {
  const size_t bracket = fileName.find(']');
  const std::string_view name =
      bracket == std::string_view::npos ? fileName : fileName.substr(bracket + 1);
  return name.size() >= 4 && AnsiSameText(name.substr(0, 4), "www.");
}

bool WebIsWebCellar(std::string_view fileName) {
  return WebIsWwwFileName(fileName) && WebHasAccount();
}

std::string WebTidyCellarName(std::string_view name) {
  std::string tidied = trimmed(name);
  StrReplaceInPlace(tidied, "www. ", "www.");
  StrReplaceInPlace(tidied, "www.%20", "www.");
  return tidied;
}

bool WebServerNameIsSafe(std::string_view name) {
  constexpr size_t kLongestName = 200;
  if (trimmed(name).empty() || name.size() > kLongestName) return false;
  if (name.find_first_of("/\\") != std::string_view::npos) return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
  return true;
}

std::string WebPrintableName(std::string_view name) {
  std::string shown(name.substr(0, 200));
  for (char &c : shown)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return shown;
}

std::string WebQueueEntry(std::string_view command, std::string_view file, std::string_view extra) {
  return CsvJoin(TStringList{AnsiUpperCase(command), AnsiLowerCase(file), std::string(extra)});
}

// ---- Queueing ----

void WebQueueCommand(std::string_view command, std::string_view file, std::string_view extra) {
  if (UtilIsTerminating()) return;
  const std::string path = WebTidyCellarName(file);
  if (!WebSameCommand(command, "LOGOUT") && !WebIsWebCellar(fileNameOf(path))) return;
  LogLine("Web Q " + std::string(command) + " " + path + "[ " + std::string(extra) + "]");
  const std::string entry = WebQueueEntry(command, path, extra);
  const bool readOnly = IOCellarIsReadOnly();
  WebPublishAccount();
  {
    TWebLock lock;
    const TStringList &queue = lock.Queue().WebCommandQueue;
    const bool queued = queue.IndexOf(entry) >= 0;
    if (WebSameCommand(command, "LOGOUT")) {
      if (queued && extra.empty()) return;
    } else if (WebSameCommand(command, "SYNC")) {
      if ((queued && extra.empty()) || readOnly) return;
    } else if (WebSameCommand(command, "CLOSE")) {
      // Sent whatever the last reply was: a CLOSE left out keeps the server's lock.
      if (readOnly || (!queue.Empty() && AnsiSameText(queue[queue.Count() - 1], entry))) return;
    } else if (WebSameCommand(command, "UPLOAD")) {
      // The first entry may be running already; a second copy after it is redundant.
      for (int i = 1; i < queue.Count(); ++i)
        if (AnsiSameText(queue[i], entry)) return;
      if (readOnly) return;
    }
    addEntry(lock.Queue(), entry, path);
  }
  logQueued(entry);
}

void WebQueueAdd(const std::string &entry) {
  {
    TWebLock lock;
    addEntry(lock.Queue(), entry, {});
  }
  logQueued(entry);
}

void WebQueueUploadFile(std::string_view file, std::string_view extra, bool pcNewer) {
  const std::string path = WebTidyCellarName(file);
  if (pcNewer) WebStampSetPcNewer(path);
  const std::string upload = WebQueueEntry("AspxUPLOAD", path, extra);
  {
    TWebLock lock;
    const TStringList &queue = lock.Queue().WebCommandQueue;
    for (int i = 1; i < queue.Count(); ++i)
      if (AnsiSameText(queue[i], upload)) return;
  }
  if (!fileExists(path)) return;
  WebQueueCommand("AspxLOCK", path, "");
  WebQueueCommand("AspxUPLOAD", path, extra);
  WebQueueCommand("AspxUNLOCK", path, "");
}

void WebQueueUploadFilePlusLog(std::string_view file, std::string_view extra, bool pcNewer) {
  const std::string path = WebTidyCellarName(file);
  if (pcNewer) {
    WebStampSetPcNewer(path);
    WebStampSetPcNewer(LogLogfileName(path));
  }
  if (!fileExists(path)) return;
  WebQueueCommand("AspxLOCK", path, "");
  WebQueueCommand("AspxUPLOAD", path, extra);
  const std::string log = LogLogfileName(path);
  if (!fileExists(log)) {
    LogLine("  WebQueueUploadFilePlusLog: " + log + " did not exist so create then upload it");
    LogCreateLogfile(path);
  }
  WebQueueCommand("AspxUPLOAD", log, extra);
  WebQueueCommand("AspxUNLOCK", path, "");
}

void WebClearQueue() {
  int before = 0;
  int after = 0;
  std::string release;
  {
    TWebLock lock;
    before = lock.Queue().WebCommandQueue.Count();
    release = trimQueue(lock.Queue(), true);
    after = lock.Queue().WebCommandQueue.Count();
  }
  LogLine("WebClearQueue: " + std::to_string(before - after) + " entries dropped, " +
          std::to_string(after) + " uploads kept");
  giveBackLock(release, "WebClearQueue");
}

// ---- The step ----

void WebAlwaysDoWebThreadTick(bool byWorker) {
  if (WebStopRequestedHere()) return;
  std::string entry;
  std::string pcPath;
  bool endJob = false;
  {
    TWebLock lock;
    TWebQueueState &q = lock.Queue();
    if (q.StepRunning || q.ImmediateBusy > 0) return;
    if (q.WebCommandQueue.Empty()) {
      q.ProgressDialogWanted = false;
      endJob = q.ProgressJobShown;
      q.ProgressJobShown = false;
    } else {
      entry = q.WebCommandQueue[0];
      q.StepRunning = true;
      q.QueuedCommandRunning = byWorker;
      pcPath = pcPathOf(q, CsvItem(1, entry));
    }
  }
  if (entry.empty()) {
    if (endJob)
      WebPostToWindowThread([] {
        if (MainProgressJob() == kProgressJobWeb) MainProgressEnd(kProgressJobWeb);
      });
    return;
  }
  LogLine(">  WebAlwaysDoWebThreadTick " + entry);
  const std::string command = CsvItem(0, entry);
  bool done = true;
  bool requeue = false;
  if (WebSameCommand(command, "LOCK")) {
    done = WebRunOnWindowThread([file = CsvItem(1, entry)] { return takeSaveOrSortLock(file); });
  } else if (WebSameCommand(command, "UNLOCK")) {
    done = WebRunOnWindowThread(releaseSaveOrSortLock);
  } else {
    if (WebSameCommand(command, "SYNC")) WebRunOnWindowThread(saveChangedCellar);
    const TWebStepOutcome outcome = WebProcessWebServerTick(command, pcPath);
    done = !outcome.Aborted;
    requeue = outcome.Requeue;
  }
  {
    TWebLock lock;
    TWebQueueState &q = lock.Queue();
    q.StepRunning = false;
    q.QueuedCommandRunning = false;
    // A step that could not finish leaves its entry first for the next one.
    if (done) {
      if (requeue) q.WebCommandQueue.Add(entry);
      if (!q.WebCommandQueue.Empty()) q.WebCommandQueue.Delete(0);
    }
  }
  WebStateChanged().notify_all();
  LogLine("<  WebAlwaysDoWebThreadTick " + entry);
}

TWebStepOutcome WebProcessWebServerTick(const std::string &command, const std::string &file) {
  TWebStepOutcome outcome;
  const TWebState web = WebStateSnapshot();
  const std::string name = fileNameOf(file);
  const bool webCellar =
      WebIsWwwFileName(name) && !web.AccountName.empty() && !web.AccountPassword.empty();
  // Entries of a cellar that is no (longer a) web cellar are skipped silently.
  if (!webCellar && !WebSameCommand(command, "LOGOUT")) return outcome;
  const bool sync = WebSameCommand(command, "SYNC");
  if (!sync) showCaption(command, name);
  LogLine(" WebProcessWebServerTick > WebDoCommand=" + command);
  std::string nickname = web.LoginNickname;
  std::string check = web.LoginCheck;
  outcome.Reply = WebDoCommand(command, nickname, check, web.AccountName, web.AccountPassword, file,
                               name, web.AccountName, "-1");
  LogLine(" WebProcessWebServerTick < WebDoCommand=" + WebRedactedReply(outcome.Reply));
  if (WebStopRequestedHere()) {
    outcome.Aborted = true;
    return outcome;
  }
  if (outcome.Reply.empty()) outcome.Reply = WebCannotConnectReply();
  const std::string status = TResponse(outcome.Reply).sStatus();
  // A change that did not go says that it waits, and until when.
  std::string failure = outcome.Reply;
  if (status != kWebStatusOk && WebSameCommand(command, "UPLOAD") && WebUploadIsPending(file))
    failure = WebReplyLine(kWebStatusChangeWaits,
                           WebWaitingChangeText(file, TResponse(outcome.Reply).sMessage()));
  bool waiting = false;
  {
    TWebLock lock;
    if (status != kWebStatusOk && !sync) lock.Queue().WebFailureList.Add(failure);
    waiting = lock.Queue().Waiting > 0;
  }
  LogLine("Web " + command + " " + file + " to [" + web.AccountName + "]" + name);
  if (sync && status == kWebStatusOk) requeueDueUpload(file);
  // A wait for the queue ends rather than retrying a sync the server does not take.
  const bool unsentSync = sync && status == kWebStatusCannotConnect;
  outcome.Requeue = (unsentSync && !waiting) || status == kWebStatusUnreachable;
  if (unsentSync && waiting) LogLine("Web SYNC dropped while the queue is waited for");
  return outcome;
}

// ---- Waiting ----

bool WebWaitForQueue(int boundMs) {
  if (WebQueueIsEmpty()) return true;
  if (!WebWorkerRunning()) {
    LogLine("WebWaitForQueue: no web worker runs; the queue waits for it");
    return false;
  }
  std::chrono::milliseconds bound{boundMs};
  {
    TWebLock lock;
    TWebQueueState &q = lock.Queue();
    ++q.Waiting;
    // The program's close waits for the server once, however many waits it
    // makes: together they end at the close's bound.
    if (Hub().MainClosing || UtilIsTerminating()) {
      const auto now = std::chrono::steady_clock::now();
      if (!q.CloseDeadline) q.CloseDeadline = now + std::chrono::milliseconds(q.WaitBoundMs);
      bound = std::min(bound, std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::max(*q.CloseDeadline - now, now - now)));
    }
  }
  const QDeadlineTimer deadline(bound.count());
  for (;;) {
    WebShowQueueInDialog();
    // Runs what the worker hands to this thread (the lock of an upload).
    UtilProcessMessages(true);
    const bool terminating = UtilIsTerminating();
    TWebLock lock;
    TWebQueueState &q = lock.Queue();
    if (q.WebCommandQueue.Empty() || deadline.hasExpired()) break;
    if (!terminating) q.ProgressDialogWanted = true;
    WebStateChanged().wait_for(lock.Lock(), kWaitStep, [&q] {
      return q.WebCommandQueue.Empty() || q.WindowWorkPending > 0;
    });
  }
  UtilProcessMessages(true);
  TWebLock lock;
  --lock.Queue().Waiting;
  return lock.Queue().WebCommandQueue.Empty();
}

void WebWaitForQueueEmpty() {
  int bound = 0;
  {
    TWebLock lock;
    bound = lock.Queue().WaitBoundMs;
  }
  if (WebWaitForQueue(bound) || !WebWorkerRunning()) return;
  WebDropQueue("WebWaitForQueueEmpty: the queue did not empty in time");
}

void WebDropQueue(std::string_view why) {
  TStringList before;
  TStringList kept;
  std::string release;
  TWebQueueState paths;
  {
    TWebLock lock;
    before = lock.Queue().WebCommandQueue;
    paths.PcPaths = lock.Queue().PcPaths;
    release = trimQueue(lock.Queue(), false);
    kept = lock.Queue().WebCommandQueue;
  }
  // The kept entries keep their order, so one pass tells the dropped ones.
  TStringList dropped;
  int next = 0;
  for (const std::string &entry : before) {
    if (next < kept.Count() && kept[next] == entry)
      ++next;
    else
      dropped.Add(entry);
  }
  if (!dropped.Empty()) {
    LogLineFlush(std::string(why) + "; dropped " + std::to_string(dropped.Count()) + " entries");
    for (const std::string &entry : dropped) {
      LogLine("  dropped " + entry);
      // A change that was never sent waits for the next opening.
      if (WebSameCommand(CsvItem(0, entry), "UPLOAD"))
        WebMarkUploadPending(pcPathOf(paths, CsvItem(1, entry)), "not sent in time");
    }
  }
  giveBackLock(release, "WebDropQueue");
}

// ---- Reads under the lock ----

TStringList WebQueueEntries() {
  TWebLock lock;
  return lock.Queue().WebCommandQueue;
}

bool WebQueueIsEmpty() {
  TWebLock lock;
  return lock.Queue().WebCommandQueue.Empty();
}

std::string WebFailureText(const std::string &reply) {
  const TResponse response(reply);
  if (response.sStatus() == kWebStatusChangeWaits) return response.sMessage();
  if (response.sStatus() == kWebStatusLocalFailure)
    return "A web cellar file could not be written on this computer: " + response.sMessage();
  return "Error while communicating via the internet : " + response.sMessage() +
         "\r\n\r\nPlease try again later";
}

bool WebTakeFailure(std::string &reply) {
  TWebLock lock;
  TStringList &failures = lock.Queue().WebFailureList;
  if (failures.Empty()) return false;
  reply = failures[0];
  failures.Delete(0);
  return true;
}

std::string WebTakeWaitingChange(const std::string &cellar) {
  // The text with a reason and without one agree up to the reason.
  const std::string bare = WebWaitingChangeText(cellar, "");
  const std::string prefix = bare.substr(0, bare.find(" server.") + 7);
  std::string first;
  TWebLock lock;
  TStringList &failures = lock.Queue().WebFailureList;
  for (int i = 0; i < failures.Count();) {
    const TResponse response(failures[i]);
    if (response.sStatus() != kWebStatusChangeWaits || !response.sMessage().starts_with(prefix)) {
      ++i;
      continue;
    }
    if (first.empty()) first = response.sMessage();
    failures.Delete(i);
  }
  return first;
}

TWebQueueState &WebQueue() { return TWebLock().Queue(); }

void ResetWebQueue() {
  TWebLock lock;
  lock.Queue() = TWebQueueState{};
}

void WebProgressBarTick() {}
