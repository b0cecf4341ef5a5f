#include "core/storage/cellar_save_close.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <chrono>
#include <thread>

#include "core/model/rack_read.h"
#include "core/storage/backups.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/storage/web_queue.h"
#include "core/storage/web_sync.h"
#include "core/storage/winery_file.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "platform/ansi_text.h"

namespace {

constexpr int kSaveSemaphoreId = 7;
// The longest the store waits for the web worker to empty the queue.
constexpr int kWebQueueWaitMs = 30000;
constexpr std::string_view kWebPrefix = "www.";

const std::string kCloseRefused =
    "The cellar is still being saved or sorted and cannot be closed yet - please try again";

bool fileExists(const std::string &path) {
  return !path.empty() && QFile::exists(QString::fromLocal8Bit(path.c_str()));
}

void removeFile(const std::string &path) {
  if (!path.empty()) QFile::remove(QString::fromLocal8Bit(path.c_str()));
}

void sleepStep() {
  std::this_thread::sleep_for(std::chrono::milliseconds(CellarSaveState().WaitStepMs));
}

// The file name without folder starts "www." in any letter case.
bool isWebName(const std::string &fileName) {
  return WebIsWwwFileName(IOCellarFileNamePart(fileName));
}

bool mayQueueUpload(const std::string &fileName) { return WebHasAccount() && isWebName(fileName); }

// Clears the flag on every way out of the routine that set it.
class TFlagScope {
 public:
  explicit TFlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
  ~TFlagScope() { m_flag = false; }
  TFlagScope(const TFlagScope &) = delete;
  TFlagScope &operator=(const TFlagScope &) = delete;

 private:
  bool &m_flag;
};

}  // namespace

TCellarSaveState &CellarSaveState() {
  static TCellarSaveState state;
  return state;
}

void ResetCellarSaveState() { CellarSaveState() = TCellarSaveState{}; }

bool IOCellarSave(bool checks) {
  TCellarSaveState &state = CellarSaveState();
  if (state.Saving) return false;
  TFlagScope saving(state.Saving);
  if (!CellarSaveOrSortSemaphoreTryAcquire(kSaveSemaphoreId)) {
    // A sort holds the lines; the changed flag stays so the next save writes.
    UtilProcessMessages();
    return false;
  }
  bool saved = IOCellarSaveWineries();
  TCellarStore &s = CellarStore();
  if (s.IsOpen) {
    IOCellarFlushDirtyRecord();
    if (s.IsChanged) {
      s.IsChanged = false;
      const std::string file = s.sCellarFileName;
      // A failed write is reported by the file writer with the file name, and
      // marks the cellar as changed again.
      if (IOCellarExport(file, checks))
        IOCellarDeleteTaglist(file);
      else
        saved = false;
    }
  }
  CellarSaveOrSortSemaphoreRelease();
  return saved && !(s.IsOpen && s.IsChanged);
}

bool IOCellarExport(const std::string &fileName, bool checks) {
  IOCellarSetHeaderLine();
  LogLine("> Export");
  if (checks) IOCellarCorruptionCheck(false);
  const bool ok = IOCellarSaveCellarFile(fileName, "", false, "", false);
  if (checks) IOCellarCorruptionCheck(false);
  if (ok) {
    LogLine("  Saved Local File");
    if (fileName.find(kWebPrefix) != std::string::npos) {
      IOCellarCorruptionCheck(false);
      IOCellarQueueWebUploadPlusLog(fileName);
      IOCellarCorruptionCheck(false);
      LogLine("  Saved Cellar Plus Log To Web");
    }
  }
  LogLine("< Export");
  return ok;
}

void IOCellarQueueWebUploadPlusLog(const std::string &fileName) {
  if (!mayQueueUpload(fileName)) return;
  WebQueueUploadFilePlusLog(fileName, "", true);
}

void IOCellarQueueWebUpload(const std::string &fileName) {
  if (!mayQueueUpload(fileName)) return;
  WebQueueUploadFile(fileName, "", true);
}

namespace {

// Closes the loaded cellar; dropChanges closes it without writing what changed
// in memory (nor its backup on close, which would keep those changes).
bool closeLoadedCellar(bool dropChanges) {
  TCellarSaveState &state = CellarSaveState();
  if (state.Closing) return false;
  TFlagScope closing(state.Closing);

  for (int step = 0; step < state.CloseWaitSteps && CellarSaveOrSortSemaphoreBusy(); ++step) {
    UtilProcessMessages();
    sleepStep();
  }
  if (CellarSaveOrSortSemaphoreBusy()) {
    // Emptying the lines under a running save or sort would lose the cellar.
    UtilProcessMessages();
    LogLineFlush("IOCellarClose refused: save or sort still running");
    ConfirmMessage(kCloseRefused);
    return false;
  }

  UndoCantUndo();
  TCellarStore &s = CellarStore();
  const std::string loaded = s.sCellarFileName;
  if (s.IsOpen) IOCellarDeleteOldBackups(loaded);
  if (dropChanges) {
    if (s.IsOpen && (s.IsChanged || s.DirtyIndex != 0))
      LogLine("  IO: " + loaded + " closed without its unsaved changes");
    s.DirtyIndex = 0;
    s.IsChanged = false;
  }
  IOCellarFlushDirtyRecord();
  IOCellarSave(true);
  if (s.IsOpen && s.IsChanged) {
    if (!IOCellarIsReadOnly()) {
      // The save failed and was reported with the file name; the wines exist
      // only in memory, so the cellar stays loaded for another try.
      LogLineFlush("IOCellarClose refused: the save of " + loaded + " failed");
      return false;
    }
    // A cellar opened read-only is never written: what changed in memory
    // (the opening's repairs) goes with it.
    LogLine("  IO: read-only " + loaded + " closed without its changes");
  }
  LogCloseLogfile();
  if (s.IsOpen) {
    if (!dropChanges) IOCellarSaveBackupCsv();
    if (!Ini().IniIsTerminating) LogLine("  IO: Closed  \"" + loaded + "\"");
    s.IsOpen = false;
    if (isWebName(loaded)) WebQueueCommand("AspxCLOSE", loaded, "");
    IOCellarDeleteLock(loaded);
  }
  s.sCellarFileName.clear();
  s.AccessPassword.clear();
  s.FileReadOnly = false;
  s.OverCapacity = false;
  s.RepairNotKept = false;
  s.SortedByID = -1;
  s.FileOnDisk = {};
  s.DivertedTo.clear();
  s.Lines.Clear();
  s.LogLines.Clear();
  s.DirtyIndex = 0;
  s.IsChanged = false;
  WineryState().DetailsChanged = false;
  CellarRackList().Clear();
  // A web cellar's last upload and its CLOSE go before the close ends; a
  // local cellar waits for nothing (another cellar's uploads, queued by a
  // save under a new name that closes this one, go on by themselves).
  if (Hub().MainBgndStartCountdown == 0 && isWebName(loaded)) WebWaitForQueueEmpty();
  // At the program's end no failure is shown any more: a change the server
  // has not had says here, once, that it waits (with the reason the queue
  // gave, when it gave one).
  // (A run ended by a signal has no one to answer it: the note beside the
  // cellar still has the next opening send the change.)
  if (Hub().MainClosing && !UtilIsTerminating() && isWebName(loaded) &&
      (WebUploadIsPending(loaded) || WebUploadIsPending(LogLogfileName(loaded)))) {
    const std::string told = WebTakeWaitingChange(loaded);
    ConfirmMessage(told.empty() ? WebWaitingChangeText(loaded, "") : told);
  }
  SetIOResult(0);
  return true;
}

}  // namespace

bool IOCellarClose() { return closeLoadedCellar(false); }

std::string IOCellarKeptOpenText(const std::string &refused) {
  return refused + "\r\n\r\nThe open cellar " + CellarStore().sCellarFileName +
         " could not be saved, so it stays open with its changes. Try again once it can be saved.";
}

bool IOCellarCloseDroppingChanges() { return closeLoadedCellar(true); }

void IOCellarWaitForWebQueue() {
  LogLineFlush("> IOCellarWaitForWebQueue");
  // The worker sends the entries; what it has not sent by then stays queued.
  if (!WebWaitForQueue(kWebQueueWaitMs))
    LogLine("  IOCellarWaitForWebQueue: " + std::to_string(WebQueueEntries().Count()) +
            " web commands still queued");
  LogLine("< IOCellarWaitForWebQueue");
}

bool IOCellarSaveAs(const std::string &newFile) {
  const std::string openName = Ini().inisActiveCellar;
  if (AnsiSameText(newFile, openName)) {
    ConfirmMessage("Sorry - You cannot overwrite the current cellar");
    return false;
  }
  bool ok = true;
  if (fileExists(newFile)) {
    if (ConfirmYesNo(
            0, newFile + " already exists.[br][br]Delete and replace the existing cellar ?") != 6)
      return false;
    if (!IOCellarClose()) return false;
    IOCellarDeleteCellar(newFile);
    ok = IOCellarEnsureOpen(openName);
  }
  if (!ok) return false;

  IOCellarFlushDirtyRecord();
  IOCellarSave(true);
  LogCloseLogfile();
  const std::string newLog = LogLogfileName(newFile);
  removeFile(newLog);
  const std::string openLog = LogLogfileName(openName);
  if (fileExists(openLog)) IOCellarCopyFile(openLog, newLog, true);

  if (!IOCellarExport(newFile, true)) return false;

  const std::string folder = IOCellarFolder(newFile);
  Ini().sIniCellarFolder = folder + "/";
  Ini().WINERY_DIR = folder + "/Wineries/";
  QDir().mkpath(QString::fromLocal8Bit(Ini().WINERY_DIR.c_str()));
  WineryState().DetailsChanged = true;
  IOCellarSaveWineries();
  LogOpenLogfile(newFile);
  return true;
}

bool IOCellarSaveAndClose() {
  IOCellarDeleteOldBackups(Ini().inisActiveCellar);
  IOCellarFlushDirtyRecord();
  IOCellarSave(true);
  while (CellarSaveState().Saving) {
    MainSetStatus("Saving Cellar");
    UtilProcessMessages(true);
  }
  MainSetStatus("Closing");
  // The close saves once more and refuses while the wines exist only in memory.
  const bool closed = IOCellarClose();
  UtilProcessMessages();
  WebWaitForQueueEmpty();
  return closed;
}
