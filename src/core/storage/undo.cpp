#include "core/storage/undo.h"

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/page_records.h"
#include "core/model/tag_next.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/transaction_log.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"

namespace {

// Shown when the wine the snapshot belongs to no longer stands at its place
// (a delete, sort or import moved it): writing the snapshot there would
// overwrite another wine.
constexpr const char *kUndoMovedMessage =
    "The wine to undo is no longer at its place in the cellar, so nothing was undone.";

std::string wineLogOf(const TCellar &record) { return CellarGetField(record, xID2005Log, 0); }

void setUndoButton(bool enabled, const std::string &hint) {
  if (UndoHooks().MainSetUndoButton) UndoHooks().MainSetUndoButton(enabled, hint);
}

bool isOpenCellar(const std::string &cellarName) {
  return cellarName == IOCellarBaseName(CellarStore().sCellarFileName);
}

}  // namespace

namespace {

TUndoState freshState() {
  TUndoState state;
  state.Record.Snapshot = BlankRecord();
  state.Record.Filter = BlankFilter();
  return state;
}

}  // namespace

TUndoState &UndoState() {
  static TUndoState state = freshState();
  return state;
}

void ResetUndo() { UndoState() = freshState(); }

TUndoHooks &UndoHooks() {
  static TUndoHooks hooks;
  return hooks;
}

void InstallUndoHooks() {
  Hub().Store.UndoCantUndo = [] { UndoCantUndo(); };
}

void UndoSetRecordCountFlag(bool set) { UndoState().Record.bRecordCountFlag = set ? 1 : 0; }

void UndoSuspend(bool flag) { UndoState().Suspended = flag ? 1 : 0; }

std::string UndoCaption(int action, const TCellar &record) {
  const char *start = action == kUndoAdd               ? "Add "
                      : action == kUndoSaveWineDetails ? "Save Wine details of "
                                                       : "Tapvel a bottle of ";
  return std::string("Undo \"") + start + CellarFullWineName(record) + "\"";
}

namespace {

void saveAction(const std::string &cellarFile, int action, int position) {
  if (UndoState().Suspended) return;
  TCellar scratch;
  IOCellarReadRecord(cellarFile, scratch, position);
  UndoSave(cellarFile, action, position, UndoCaption(action, scratch));
}

}  // namespace

void UndoSaveAdd(const std::string &cellarFile, const TCellar &, int position) {
  saveAction(cellarFile, kUndoAdd, position);
}

void UndoSaveWineDetails(const std::string &cellarFile, const TCellar &, int position) {
  saveAction(cellarFile, kUndoSaveWineDetails, position);
}

void UndoSaveTapvel(const std::string &cellarFile, const TCellar &, int position) {
  saveAction(cellarFile, kUndoTapvel, position);
}

void UndoSave(const std::string &cellarFile, int action, int position, const std::string &caption) {
  TUndoState &state = UndoState();
  if (state.Suspended || state.Record.bRecordCountFlag) return;
  setUndoButton(true, std::string(kUndoHintPrefix) + caption);
  state.Action = static_cast<uint8_t>(action);
  state.Position = position;
  state.Record.sCellarName = IOCellarBaseName(cellarFile);
  IOCellarReadRecord(cellarFile, state.Record.Snapshot, position);
  state.Record.Filter.Wine = state.Record.Snapshot.Wine;
  state.SavedNextTag = TagNextBeforeWizard();
}

void UndoCantUndo() {
  TUndoState &state = UndoState();
  if (state.Suspended) return;
  if (!state.Record.bRecordCountFlag) {
    setUndoButton(false, kUndoOffHint);
    if (isOpenCellar(state.Record.sCellarName)) state.Action = kUndoNone;
  }
  LogCommitChange();
}

bool UndoUndo() {
  TUndoState &state = UndoState();
  TUndoHooks &hooks = UndoHooks();
  if (state.Suspended || !isOpenCellar(state.Record.sCellarName)) return state.Action == kUndoNone;
  LogLine("------ UndoUndo ------");
  LogCancelChange();
  TCellar &snapshot = state.Record.Snapshot;
  bool restored = true;
  switch (state.Action) {
    case kUndoAdd: {
      restored = IOCellarDeleteRecord(snapshot, state.Position, false);
      if (hooks.MainSetLastShownRecord) hooks.MainSetLastShownRecord(snapshot);
      break;
    }
    case kUndoSaveWineDetails:
    case kUndoTapvel: {
      // The wine goes back as it was stored, its dates and its own log with
      // it: a stamped date or a log line would read as a new change. The
      // snapshot is the expected wine: it is written back only over the same
      // wine, never over one that a delete, sort or import moved there.
      restored = IOCellarRestoreRecord({}, snapshot, state.Position, snapshot);
      if (restored) {
        if (hooks.MainShowCellarLog) hooks.MainShowCellarLog(wineLogOf(snapshot));
        if (hooks.MainSetLastShownRecord) hooks.MainSetLastShownRecord(snapshot);
      }
      break;
    }
    default:
      restored = false;
      break;
  }
  if (state.Action != kUndoNone) {
    if (restored) {
      // A take-out numbers no tags: its undo leaves "Tag Next" as it stands
      // (the number from before some earlier wizard would give tags twice).
      if (state.Action != kUndoTapvel) Ini().inisTagNext = state.SavedNextTag;
    } else {
      LogLine("UndoUndo refused: " + CellarFullWineName(snapshot) + " moved from " +
              std::to_string(state.Position));
      ConfirmMessage(kUndoMovedMessage);
    }
  }
  if (state.Position == PageRecords().CellarPageRecord.wRecordNumber) {
    MainResetCellarPage();
  } else if (hooks.CellarRedisplayAll) {
    hooks.CellarRedisplayAll();
  }
  const bool undone = state.Action == kUndoNone || restored;
  LogCancelChange();
  UndoCantUndo();
  IOCellarFlushDirtyRecord();
  return undone;
}

void UndoGetRecord(TCellar &record) {
  const TUndoState &state = UndoState();
  record = state.Record.Snapshot;
  if (!state.Record.bRecordCountFlag && state.Action == kUndoNone) {
    record.wRecordNumber = 0;
    record.Wine.Names.sWinery.clear();
    record.Wine.Names.sLabel.clear();
    record.Wine.Names.sVariety.clear();
  }
}
