#include "core/commands/cellar_background.h"

#include <QThread>
#include <string>

#include "core/model/rack_read.h"
#include "core/storage/backups.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/web_queue.h"
#include "core/storage/web_worker.h"
#include "core/storage/winery_file.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"

namespace {

// Call id of the autosave step on the store's busy trace.
constexpr int kIdAutosaveTick = 3108;

// The autosave interval in seconds: "Cellar Autosave Minutes" × 60, or the
// interval the settings gave when the text reads as no minutes.
int autosaveSeconds() {
  const int minutes = StrToIntTolerant(Ini().inisCellarAutosaveMinutes);
  return minutes > 0 ? minutes * 60 : Ini().IniAutosaveSeconds;
}

void autosaveStep() {
  MainBlockScope saveOrSort(Hub().MainBusySort);
  if (!saveOrSort.Acquired()) {
    LogLine("Main Save Delayed - _InCellarSaveOrSortSemaphore=" +
            std::to_string(Hub().MainBusySort));
    return;
  }
  // The trace counts this step too: a depth above 1 means another store
  // routine runs below a pumped message.
  TCellarBusyScope busy(kIdAutosaveTick);
  int &countdown = Hub().MainAutosaveCountdown;
  if (CellarStore().BusyDepth > 1 || countdown <= 0 || CellarStore().IOCellarImportRunning) return;
  --countdown;
  if (countdown != 1) return;
  if (Ini().inisCellarAutosaveEnabled != "N") {
    IOCellarSave(true);
    if (Ini().inisAutomaticallyBackupCellar == "Y") {
      LogLineFlush("> Autobackup");
      IOCellarBackupToCsv({}, kLocalCopyPrefix, kBackupSeparator);
      LogLineFlush("< Autobackup");
    }
  }
  countdown = autosaveSeconds();
}

void webSyncStep() {
  const TCellarStore &store = CellarStore();
  if (!store.IsOpen || store.sCellarFileName.empty()) return;
  int &countdown = CellarBackground().WebSyncCountdown;
  if (countdown > 0) --countdown;
  if (countdown != 1) return;
  const std::string &file = store.sCellarFileName;
  if (WebIsWebCellar(IOCellarFileNamePart(file)) && !IOCellarIsReadOnly())
    WebQueueCommand("AspxSYNC", file, "");
  countdown = kWebSyncInterval;
}

void webFailureStep() {
  // The program's close tells of a change that waits itself, once; other
  // failures of its last requests are not shown.
  if (Hub().MainClosing) return;
  std::string reply;
  if (!WebTakeFailure(reply)) return;
  ConfirmMessage(WebFailureText(reply));
}

}  // namespace

TCellarBackgroundState &CellarBackground() {
  static TCellarBackgroundState state;
  return state;
}

void ResetCellarBackground() { CellarBackground() = TCellarBackgroundState{}; }

void IOCellarAutosaveTick() {
  autosaveStep();
  webSyncStep();
  webFailureStep();
}

void IOCellarTick() {}

void CellarIOInitialization() {
  TCellarBackgroundState &state = CellarBackground();
  TCellarStore &store = CellarStore();
  TCellarSaveState &save = CellarSaveState();
  save.Saving = false;
  save.Closing = false;
  store.ClipboardMode = false;
  store.IOCellarImportRunning = false;
  store.SemaphoreCount = 0;
  store.SemaphoreIds.clear();
  state.WebSyncCountdown = kWebSyncStart;
  Hub().MainAutosaveCountdown = autosaveSeconds();
  // The store's lists, the pick lists and the web queue are objects of their
  // units that live for the whole run; here they only start empty.
  ResetWebQueue();
  state.Initialized = true;
  LogLine("  CellarIO: Initialized");
}

void CellarIOFinalization() {
  TCellarBackgroundState &state = CellarBackground();
  // The web worker works the queue meanwhile; this wait runs no queue step
  // itself, ends as soon as no worker runs, and ends the program anyway once
  // the time is up.
  for (int counter = state.FinalWaitSteps; !WebQueueIsEmpty() && WebWorkerRunning() && counter > 0;
       --counter) {
    if (state.Sleep)
      state.Sleep(kFinalWaitStepMs);
    else
      QThread::msleep(kFinalWaitStepMs);
    UtilProcessMessages(true);
  }
  WebDropQueue("CellarIOFinalization: web commands left unsent");
  TCellarStore &store = CellarStore();
  store.Lines.Clear();
  store.ClipboardLines.Clear();
  store.LogLines.Clear();
  WineryState().WineryList.Clear();
  Ini().inisBackupList.Clear();
  for (TStringList *list : PickLists().All()) list->Clear();
  CellarRackList().Clear();
  store.DirtyIndex = 0;
  store.sCellarFileName.clear();
  store.IsOpen = false;
  store.IsChanged = false;
  state.Initialized = false;
}

bool CellarIOTerminateProc() {
  LogLine("  CellarIO: TerminateProc");
  return true;
}
