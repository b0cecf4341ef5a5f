#pragma once
// The commands that act on whole records or on the whole cellar rather than on
// one bottle: deleting one or several records, removing or moving the records
// without stock, moving or copying a record to another cellar, sorting or
// fitting the Cellar grid by a clicked column, clearing a field in every
// record, numbering SKUs and tags, and checking for duplicated tags.
//
// The window parts they touch come as parameters: the selected rows with the
// wines captured when they were selected, the clicked column, the grid's
// shadow object. User-interface thread only.

#include <functional>
#include <string>
#include <vector>

#include "core/model/packed_record.h"

class TGridObject;
class TListCellar;

// One selected row of the Cellar grid: the row, the record shown in it, and
// that wine as it was when the row was selected.
struct TSelectedRow {
  int Row = 0;
  int Record = 0;
  TCellar Wine;
};
using TRowSelection = std::vector<TSelectedRow>;

// Reads the record shown in the row into a selection entry.
TSelectedRow MainCaptureSelectedRow(int row, int record);

// What the commands call of the window; an uninstalled hook does nothing.
struct TRecordMaintenanceHooks {
  // Shows a text in the Cellar page's wine-log memo.
  std::function<void(const std::string &text)> showWineLog;
  // Runs the Search page's cellar search for the text (the Cellar page then
  // lists the wines holding it).
  std::function<void(const std::string &text)> searchCellarFor;
};
TRecordMaintenanceHooks &RecordMaintenanceHooks();
void ResetRecordMaintenanceHooks();

// The record of the open cellar that is the wine (same stored content),
// preferring the index given; 0 when none is. Indexes in taken are skipped.
int MainFindRecordOfWine(const TCellar &wine, int index, const std::vector<int> &taken = {});

// Deletes record N after the rules of "Deleted" ran on it; true when deleted.
bool MainDeleteRecord(int n, bool redisplay);
// Deletes exactly the selected wines, last record first, each found again by
// what it is. Answers the number deleted. The deletion password is asked
// once.
int MainDeleteSelectedRecords(const TRowSelection &selection);
// The selected rows' records, in selection order, into the list.
void MainCollectSelectedRecords(const TRowSelection &selection, TListCellar &list);
// "Delete This Record" / "Delete Selected Records" (DoMainMenuCellarDeleteRecordClick):
// the password, the caution, the deletion, then the grid's rows shown again.
void DoMainMenuCellarDeleteRecordClick(const TRowSelection &selection, TGridObject *grid);
void MainRemoveZeroStockRecords();
void MainMoveZeroStockRecords();
void MainSortByClickedColumn(int clickedCol);
void MainAutofitClickedColumn(TGridObject *grid, int clickedCol);
void MainAutofitAllColumns(TGridObject *grid);
void MainMoveOneBottle(int record);
void MainMoveAllBottlesOfRecord(int record);
// Answers the target cellar file; blank when none was chosen.
std::string MainMoveOrCopyRecord(bool move, int record);
void MainClearFieldInAllRecords(int xID, const std::string &name, const std::string &questionName);
// start <= 0 asks for the first SKU. Only blank SKUs are filled.
void MainAllocateSKUs(int start);
// The start of "Tag Next" as the numbering reads it: a prefix and a 4-digit number.
std::string MainNormaliseTagStart(const std::string &tagNext);
void MainAllocateTagNumbers(bool perBottle);
void MainCheckDuplicatedTags();
