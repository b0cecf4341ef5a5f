/*
 * Keeps the Cellar grid's selection as two parallel lists of text, row numbers and record numbers.
 * Both must change together, since an index found in the row list is used in the record list. The
 * record number is taken from the grid's row map when a row is added, so a later redisplay doesn't
 * alter it.
 */
#include "core/commands/multi_select.h"

#include <algorithm>

#include "core/storage/list_cellar.h"
#include "core/text/csv_codec.h"

namespace {

// The record behind a row of the last Cellar grid display, 0 for a row it
// does not map.
int recordOfRow(int row) {
  const auto &map = CellarDisplayState().RowRecordMap;
  if (row < 0 || row >= static_cast<int>(map.size())) return 0;
  return map[static_cast<size_t>(row)];
}

}  // namespace

TMultiSelect &MultiSelect() {
  static TMultiSelect selection;
  return selection;
}

void ResetMultiSelect() { MultiSelect() = TMultiSelect{}; }

void TMultiSelect::Clear() {
  SelectedRowList.Clear();
  SelectedIDList.Clear();
}

bool TMultiSelect::IsSelected(int row) const {
  return SelectedRowList.IndexOf(std::to_string(row)) >= 0;
}

int TMultiSelect::SelectedRowToID(const std::string &row) const {
  const int at = SelectedRowList.IndexOf(row);
  // -1 means not selected, whereas 0 is stored for a selected row that maps to no record.
  if (at < 0 || at >= SelectedIDList.Count()) return -1;
  return std::stoi(SelectedIDList[at]);
}

std::string TMultiSelect::ToCsv() const { return CsvJoin(SelectedRowList); }

void TMultiSelect::FreeLists() {
  Clear();
  iAnchorRow = -1;
}

void TMultiSelect::add(int row) {
  SelectedRowList.Add(std::to_string(row));
  SelectedIDList.Add(std::to_string(recordOfRow(row)));
}

void TMultiSelect::Select(int row, TShiftState shift) {
  if (Count() == 0) iAnchorRow = row;
  // With the anchor at 5, Shift on row 2 selects 2 to 5 and then Shift on 8 selects 5 to 8,
  // because the anchor doesn't move.
  if ((shift & kShiftShift) != 0) {
    Clear();
    const int from = std::min(iAnchorRow, row);
    const int to = std::max(iAnchorRow, row);
    for (int r = from; r <= to; ++r) add(r);
    return;
  }
  // With nothing selected a right click falls through and selects its row.
  if ((shift & kShiftRight) != 0 && Count() > 0) return;
  if ((shift & kShiftCtrl) == 0) {
    Clear();
    iAnchorRow = row;
    add(row);
    return;
  }
  const int at = SelectedRowList.IndexOf(std::to_string(row));
  if (at >= 0) {
    SelectedRowList.Delete(at);
    SelectedIDList.Delete(at);
  } else {
    add(row);
  }
}
