#pragma once
// One-level undo of three everyday actions on one wine: adding it, saving
// changed details, and taking a bottle out. Each takes a snapshot of the wine
// as stored, with its cellar, position, own log and the next tag number, and
// enables the main window's Undo button. Undoing takes the action back once;
// every command the snapshot cannot take back switches undo off.
//
// Switching off commits the pending transaction-log change and undoing cancels
// it, so an undone action and its reversal leave no line in the log.
// User-interface thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "core/model/packed_record.h"

enum TUndoAction : uint8_t {
  kUndoNone = 0,
  kUndoAdd = 1,
  kUndoSaveWineDetails = 2,
  kUndoTapvel = 3,
};

struct TUndoRecord {
  // Set while the store counts its records (left set after a count of the
  // wine clipboard); no snapshot is taken and the button stays while set.
  uint8_t bRecordCountFlag = 0;
  std::string sCellarName;  // base name of the snapshot's cellar
  TCellar Snapshot;         // the wine as read when the snapshot was taken
  TWineFilter Filter;       // names and wine data of the snapshot
};

// The undo's module state: one instance for the run.
struct TUndoState {
  TUndoRecord Record;
  uint8_t Action = kUndoNone;
  int32_t Position = 0;
  uint8_t Suspended = 0;
  std::string SavedNextTag;
};
TUndoState &UndoState();
void ResetUndo();

// What the undo calls of the window, installed by the window; an uninstalled
// hook does nothing.
struct TUndoHooks {
  std::function<void(bool enabled, const std::string &hint)> MainSetUndoButton;
  std::function<void(const TCellar &record)> MainSetLastShownRecord;
  std::function<void(const std::string &wineLog)> MainShowCellarLog;
  std::function<void()> CellarRedisplayAll;
};
TUndoHooks &UndoHooks();

// Makes the hub reach the undo (switching off).
void InstallUndoHooks();
// Set while the store counts its records: no snapshot is taken meanwhile.
void UndoSetRecordCountFlag(bool set);

// The hint of the disabled button, and the start of the enabled one.
inline constexpr const char *kUndoOffHint = "Can't Undo";
inline constexpr const char *kUndoHintPrefix = "Oops...";

void UndoSuspend(bool flag);
// Snapshot after a wine was added at the position.
void UndoSaveAdd(const std::string &cellarFile, const TCellar &record, int position);
// Snapshot before the wine at the position is saved with changed details.
void UndoSaveWineDetails(const std::string &cellarFile, const TCellar &record, int position);
// Snapshot before a bottle of the wine at the position is taken out.
void UndoSaveTapvel(const std::string &cellarFile, const TCellar &record, int position);
void UndoSave(const std::string &cellarFile, int action, int position, const std::string &caption);
// Switches undo off (and commits the pending transaction-log change).
void UndoCantUndo();
// Takes the pending action back; false when a pending action could not be
// taken back (its wine moved, or its cellar is not the open one).
bool UndoUndo();
// A copy of the snapshot; with no action pending, record number 0 and blank
// winery, label and variety.
void UndoGetRecord(TCellar &record);
// The caption of an action for the wine: "Undo \"Add 2015 X Y Z\"".
std::string UndoCaption(int action, const TCellar &record);
