#pragma once
// The rows selected in the Cellar grid, with the record number behind each
// row at the moment it was selected. Deleting, moving, copying, tag printing
// and the wine clipboard act on them. One selection for the whole run.

#include <string>

#include "platform/string_list.h"

// The state of the mouse buttons and modifier keys with a click, as a set.
enum TShiftFlag : unsigned {
  kShiftShift = 1,
  kShiftAlt = 2,
  kShiftCtrl = 4,
  kShiftLeft = 8,
  kShiftRight = 16,
  kShiftMiddle = 32,
  kShiftDouble = 64,
};
using TShiftState = unsigned;

class TMultiSelect {
 public:
  // Empties both lists; the anchor stays.
  void Clear();
  int Count() const { return SelectedRowList.Count(); }
  bool IsSelected(int row) const;
  // A click on the row: Shift selects from the anchor, Ctrl adds or removes
  // the row, a right click keeps a selection for the popup menu, anything
  // else selects the row alone and makes it the anchor.
  void Select(int row, TShiftState shift);
  // The record number stored for a selected row; -1 when it is not selected.
  int SelectedRowToID(const std::string &row) const;
  const TStringList &SelectedRows() const { return SelectedRowList; }
  std::string ToCsv() const;
  // Run once at program end.
  void FreeLists();

  TStringList SelectedRowList;
  TStringList SelectedIDList;
  int iAnchorRow = -1;

 private:
  void add(int row);
};

TMultiSelect &MultiSelect();
void ResetMultiSelect();
