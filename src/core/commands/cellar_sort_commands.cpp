/*
 * Sorts the open cellar by one field and resets the store's lists once per run. The menu bodies
 * and the grid-column lookup both end in MainCellarSort, which settles pending edits, sorts the
 * store and then shows the page again. One shared state holds the field that decides the direction
 * of the next sort and the flag that lets IOCellarInitLists do its work just once.
 */
#include "core/commands/cellar_sort_commands.h"

#include "core/commands/search_engine.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/page_records.h"
#include "core/model/rack_read.h"
#include "core/storage/cellar_store.h"
#include "core/storage/list_cellar.h"
#include "core/storage/record_sort.h"
#include "core/storage/undo.h"
#include "core/text/hub.h"
#include "core/text/run_log.h"

namespace {

struct TSortCommandState {
  int lastSortField = -1;
  bool listsReady = false;
};

TSortCommandState &state() {
  static TSortCommandState s;
  return s;
}

}  // namespace

int MainLastSortField() { return state().lastSortField; }

void MainCellarSort(int xID) {
  if (MainRefuseIfCreatingSample()) return;
  // The sort moves the wines and clears the page: an edit of the shown wine
  // is saved or dropped first, as the user says.
  if (!MainConfirmSaveCellarChanges(kSortCellarAction)) return;
  LogLine("> MainCellarSort");
  MainHourglassOn();
  CellarPageCleared("MainCellarSort");
  // The sort gives the wines new positions, so the page lets go of its record number first.
  PageRecords().CellarPageRecord.wRecordNumber = 0;
  IOCellarFlushDirtyRecord();
  UndoCantUndo();
  // Asked for xIDWinery twice, the first call sorts ascending and stores that field; the second
  // finds it stored, sorts descending and stores -1, so a third sorts ascending again.
  const bool descending = xID == state().lastSortField;
  TSortKeyIDs keys;
  // Key slots left at -1 name no field, so the sort has a single key.
  keys.fill(-1);
  keys[0] = xID;
  IOCellarSort(descending ? "D" : "", keys);
  state().lastSortField = descending ? -1 : xID;
  CellarPageSortedUnder("MainCellarSort");
  MainResetCellarPage();
  IOCellarFlushDirtyRecord();
  MainUpdateButtons();
  MainHourglassOff();
  LogLine("< MainCellarSort");
}

void MainCellarSortByKey(int column) {
  const TCellarDisplayState &display = CellarDisplayState();
  int found = -1;
  // The scan runs on after a match, so when several identifiers share a column the highest one
  // wins.
  for (int id = 0; id <= xIDAverageRating; ++id)
    if (display.ColumnMap[static_cast<size_t>(id)] == column) found = id;
  if (found >= 0) MainCellarSort(found);
}

void DoMainWinery1Click() { MainCellarSort(xIDWinery); }
void DoMainLabel1Click() { MainCellarSort(xIDLabel); }
void DoMainVariety1Click() { MainCellarSort(xIDVariety); }
void DoMainRegion1Click() { MainCellarSort(xIDRegion); }
void DoMainVintage1Click() { MainCellarSort(xIDVintage); }
void DoMainPeakYear1Click() { MainCellarSort(xIDPeak); }
void DoMainValueGuide1Click() { MainCellarSort(xIDValue); }
void DoMainWineMerit1Click() { MainCellarSort(xIDMerit); }
void DoMainWineType1Click() { MainCellarSort(xIDWineType); }
void DoMainBottlePrice1Click() { MainCellarSort(xIDPrice); }
void DoMainPurchased1Click() { MainCellarSort(xIDPurchased); }
void DoMainTotalBottles1Click() { MainCellarSort(xIDStock); }
// The Location and Bottle Size entries sort by user fields 1 and 2.
void DoMainLocation1Click() { MainCellarSort(xIDUserField1); }
void DoMainBottleSize1Click() { MainCellarSort(xIDUserField2); }
void DoMainUserField3Click() { MainCellarSort(xIDUserField3); }
void DoMainTagClick() { MainCellarSort(xIDTag); }

void IOCellarInitLists() {
  TSortCommandState &s = state();
  if (s.listsReady) return;
  // Set before the resets, so a call made during them returns at once.
  s.listsReady = true;
  s.lastSortField = -1;
  TCellarStore &store = CellarStore();
  store.sCellarFileName.clear();
  store.IsOpen = false;
  store.IsChanged = false;
  store.IsReading = false;
  store.OpenFailed = false;
  store.ClipboardMode = false;
  store.ClipboardChanged = false;
  store.Lines.Clear();
  store.ClipboardLines.Clear();
  store.LogLines.Clear();
  CellarInvalidateBottleListCache();
  for (TWineFilter &slot : SearchState().PageFilters) slot = BlankFilter();
  IOCellarAccessResetSortOrder();
  CellarRackList().Clear();
  CellarDisplayState().RowRecordMap.fill(0);
}

// Replacing the whole state also forgets the last sort field; the store's lists stay as they are
// until the next IOCellarInitLists.
void IOCellarResetInitLists() { state() = TSortCommandState{}; }
