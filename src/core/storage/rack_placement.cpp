/*
 * Places, moves and takes out bottles of the wine held in TagWizard() and keeps three things in
 * step: the record's rack name, column and row for each bottle, the rack's cell numbers, and the
 * picture text stored in the rack list. RackLoadRackCells builds the cells from the picture and
 * the records; clicks then go through RackSelectRackColRow and drags through RackMoveBottle or
 * RackMoveBottles. A change sets PictureChanged, and RackWriteDisplayedRack later turns the cells
 * back into a picture, so it must run before a rack is loaded again. Drawing and the take-out
 * question go through RackPlacementHooks, where an unset hook is skipped.
 */
#include "core/storage/rack_placement.h"

#include <algorithm>
#include <array>

#include <set>
#include <utility>
#include <vector>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/grid_object.h"
#include "core/model/rack_labels.h"
#include "core/model/rack_read.h"
#include "core/model/tag_list.h"
#include "core/model/wine_colours.h"
#include "core/model/wine_names.h"
#include "core/storage/cellar_store.h"
#include "core/storage/rack_edit.h"
#include "core/storage/tag_wizard.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "core/text/wine_type.h"
#include "platform/ansi_text.h"

namespace {

constexpr int kSampleRackSize = 18;
constexpr const char *kSampleRackName = "Sample Rack";
constexpr const char *kCrLf = "\r\n";
// The reminders of the extra-bottle and the take-out questions.
constexpr int kExtraBottleReminder = 32;
// The tag grid shows this many bottle rows before it scrolls.
constexpr int kTagGridRowsShown = 12;

// A picture is a CSV line with one item for each row and one character for each column, so size 3
// gives three items of three free characters.
std::string squarePicture(int size) {
  TStringList rows;
  for (int i = 0; i < size; ++i) rows.Add(std::string(static_cast<size_t>(size), kRackCellFree));
  return CsvJoin(rows);
}

// Sets the name and the picture only; the other fields go into the line as a new TRackRecord has
// them.
std::string rackLine(const std::string &name, const std::string &picture) {
  TRackRecord rack;
  rack.RackName = name;
  rack.Picture = picture;
  return RackRecordToCsv(rack);
}

// Trims before looking the name up, so names that differ only in outer blanks share one entry. A
// blank name counts as a name and gets an entry too.
void addName(TStringList &names, const std::string &name) {
  const std::string t = trimmed(name);
  if (names.IndexOf(t) < 0) names.Add(t);
}

// A bottle's number of a label, 0 beyond the cell array's limits.
int cellNumber(const std::string &label, int limit) {
  // The limit itself is still valid: with a limit of 675, column 675 stays and 676 becomes 0,
  // which markBottles skips like a missing label.
  const int n = RackLabelToNumber(label);
  return n > limit ? 0 : n;
}

// Marks the record's bottles that lie in the rack; true when there was one.
bool markBottles(TRackRecord &rack, const TCellar &record, int index) {
  bool marked = false;
  // The stock count bounds the loop, so entries left in the bottle lists beyond the stock are
  // ignored.
  for (int b = 0; b < record.Data.nwStock; ++b) {
    if (!RackSameName(CellarBottleRackName(record, b), rack.RackName)) continue;
    const int column = cellNumber(CellarBottleRackCol(record, b), kRackMaxColumns);
    const int row = cellNumber(CellarBottleRackRow(record, b), kRackMaxRows);
    // Only a bottle with a cell widens the rack: a half-given place (a row
    // without its column) is no place, and must not add empty cells.
    if (column <= 0 || row <= 0) continue;
    // A bottle may lie outside the stored picture. A rack drawn with 10 columns grows to 12 when a
    // bottle names column 12, so that the bottle has a cell to show in.
    rack.ColumnCount = std::max(rack.ColumnCount, column);
    rack.RowCount = std::max(rack.RowCount, row);
    // A cell holds one record number, so where two wines name the same cell the record marked last
    // wins. A bottle also replaces an unavailable mark taken from the picture.
    rack.SetCell(column, row, static_cast<int16_t>(index));
    marked = true;
  }
  return marked;
}

// One scan of the rack's cells in the order its direction letter names.
template <typename Try>
void scanCells(char letter, int columns, int rows, Try &&tryCell) {
  // A false from tryCell returns out of both loops and so ends the scan. From the bottom with 3
  // rows, i = 0, 1, 2 gives rows 3, 2, 1, each walked from column 1 upwards.
  const auto byRows = [&](bool fromTop) {
    for (int i = 0; i < rows; ++i)
      for (int c = 1; c <= columns; ++c)
        if (!tryCell(c, fromTop ? i + 1 : rows - i)) return;
  };
  // From the right with 4 columns the order is 4, 3, 2, 1, each column walked from row 1 upwards.
  const auto byColumns = [&](bool fromLeft) {
    for (int i = 0; i < columns; ++i)
      for (int r = 1; r <= rows; ++r)
        if (!tryCell(fromLeft ? i + 1 : columns - i, r)) return;
  };
  switch (letter) {
    case 'T':
      byRows(true);
      break;
    case 'B':
      byRows(false);
      break;
    case 'L':
      byColumns(true);
      break;
    case 'R':
      byColumns(false);
      break;
    // An unknown letter scans nothing and is no error.
    default:
      break;
  }
}

// Draws the cell as a bottle of the record (the wine's type colour).
void showBottle(TRackRecord &rack, int column, int row, int index, const TCellar &record) {
  if (const auto &set = RackPlacementHooks().setCellColor)
    set(rack, column, row, index, kRackThisWineMarker, WineTypeColor(record.Wine.bWineType));
}

// Draws the cell as its value says: a bottle of the wizard's wine, empty or
// unavailable. Another wine's bottle is left as it is shown.
void showCell(TRackRecord &rack, int column, int row) {
  // The value is read from the rack, so a caller that changes a cell must call SetCell before
  // this.
  const auto &set = RackPlacementHooks().setCellColor;
  if (!set) return;
  const TTagWizardState &w = TagWizard();
  const int value = rack.Cell(column, row);
  if (value == w.Record.wRecordNumber) {
    showBottle(rack, column, row, value, w.Record);
  } else if (value == kRackCellEmpty) {
    set(rack, column, row, kRackCellEmpty, kRackEmptyMarker, 0);
  } else if (value == kRackCellUnavailable) {
    set(rack, column, row, kRackCellUnavailable, RackUnavailableMarker(), 0);
  }
}

void refreshTagGrid(TRackRecord &rack, bool redraw) {
  if (const auto &refresh = RackPlacementHooks().refreshTagGrid) refresh(rack, redraw);
}

void endPointer() {
  if (const auto &end = RackPlacementHooks().endPointer) end();
}

// The last of the wizard wine's bottles lying in the rack's cell; -1 when none.
int bottleAt(const TRackRecord &rack, int column, int row) {
  const TCellar &record = TagWizard().Record;
  int found = -1;
  for (int b = 0; b < record.Data.nwStock; ++b) {
    if (!RackSameName(CellarBottleRackName(record, b), rack.RackName)) continue;
    // Both sides are compared as numbers, so the style in which the rack writes its labels does
    // not matter here.
    if (RackLabelToNumber(CellarBottleRackCol(record, b)) == column &&
        RackLabelToNumber(CellarBottleRackRow(record, b)) == row)
      found = b;
  }
  return found;
}

// True means the caller must stop. With messages false the refusal is silent.
bool readOnlyRefused(bool messages) {
  if (!IOCellarIsReadOnly()) return false;
  if (messages) ConfirmMessage(RackReadOnlyMessage());
  return true;
}

// Two marks are needed: PictureChanged makes RackWriteDisplayedRack rebuild the rack's picture,
// and the other marks the cellar itself as changed.
void cellChanged(TRackRecord &rack) {
  rack.PictureChanged = true;
  IOCellarSetModified();
}

// Places bottle b of the wizard's wine in the cell.
void placeBottle(TRackRecord &rack, int column, int row, int bottle, bool feedback) {
  // The bottle must be a valid index of the wizard's record. This writes the place into the record
  // and the number into the cell but does not mark the rack as changed; RackSelectRackColRow does
  // that through cellChanged once it knows the placing succeeded.
  TTagWizardState &w = TagWizard();
  if (feedback) MainPlayAddWineSound();
  RackSetBottleLocation(rack, w.Record, bottle, column, row);
  LogLine("Rack: PLACED " + std::to_string(bottle) + " IN " + rack.RackName + " Col " +
          std::to_string(column) + "  Row " + std::to_string(row));
  rack.SetCell(column, row, w.Record.wRecordNumber);
  showBottle(rack, column, row, w.Record.wRecordNumber, w.Record);
  refreshTagGrid(rack, false);
}

// No free bottle for the empty cell: asks whether to add one, and places it.
bool placeExtraBottle(TRackRecord &rack, int column, int row, bool feedback) {
  TTagWizardState &w = TagWizard();
  TCellar &record = w.Record;
  // The cell can look empty while a bottle of this wine already names it. Adding one more would
  // give two bottles the same place, so nothing is asked.
  if (bottleAt(rack, column, row) >= 0) return false;
  if (feedback) endPointer();
  const bool one = w.ExtraBottles == 0 && record.Data.nwStock == 1;
  if (!ConfirmOK(kExtraBottleReminder, std::string("Add ") + (one ? "a" : "an extra") +
                                           " bottle of " + CellarFullWineName(record) + " ?"))
    return false;
  record.Data.nwStock = static_cast<int16_t>(record.Data.nwStock + 1);
  ++w.ExtraBottles;
  TagPackBottleLists(record);
  // The stock has already gone up, so the new bottle has the last index: a stock of 5 becomes 6
  // and added is 5.
  const int added = record.Data.nwStock - 1;
  if (w.TagEnable == "Y") TagAllocateTags(false);
  while (w.BottleSelection.Count() <= added) w.BottleSelection.Add("");
  // The list was padded with blanks up to this index first; for index 5 it needs at least six
  // entries.
  w.BottleSelection[added] = "Y";
  // Scrolls so that the new bottle is the last row shown: with 13 bottles the top row becomes 13 -
  // 11 = 2, and rows 2 to 13 fill the twelve places.
  if (record.Data.nwStock > kTagGridRowsShown)
    w.TagGridTopRow = record.Data.nwStock - (kTagGridRowsShown - 1);
  refreshTagGrid(rack, false);
  // The caller comes here when no bottle was free, so the search is expected to find the one just
  // added. It goes through the same test of freeness as any other placing.
  const int bottle = RackFirstFreeBottle(record, rack.RackName);
  if (bottle < 0) return false;
  placeBottle(rack, column, row, bottle, feedback);
  return true;
}

// Offers the wine's bottle in the cell for taking out; true when it went.
bool takeOutBottle(TRackRecord &rack, int column, int row, bool feedback) {
  TTagWizardState &w = TagWizard();
  TCellar &record = w.Record;
  const int bottle = bottleAt(rack, column, row);
  // The cell may carry the wine's number although no bottle names the place; then there is nothing
  // to offer and no question is asked.
  if (bottle < 0) return false;
  const std::string text =
      "A bottle of " +
      CellarWineLocationText(CellarFullWineName(record), CellarBottleWhere(record, bottle), 1) +
      kCrLf + " .... will be tapveled from this record when you press OK";
  const auto &confirm = RackPlacementHooks().confirmTakeOut;
  // Without a hook to ask, the answer counts as no and the bottle stays.
  const bool ok = confirm && confirm(record, text);
  if (ok) {
    w.TakeOutDate = CellarGetField(record, xIDDateTapveled, 0);
    TagTakeOutBottle(record, bottle);
    if (feedback) MainPlayTapvelSound();
    // The number is a balance of bottles added and taken out, so it goes down for a bottle that
    // was there before the wizard opened as well.
    --w.ExtraBottles;
    refreshTagGrid(rack, false);
    // A second bottle of the wine wrongly given the same cell keeps it.
    rack.SetCell(column, row,
                 bottleAt(rack, column, row) >= 0 ? record.wRecordNumber : kRackCellEmpty);
    showCell(rack, column, row);
  }
  if (feedback) endPointer();
  return ok;
}

// The grid column or row under a position: 0 on a heading, the last one
// beyond the grid's end.
int gridCellAt(const TRackRecord &rack, int x, int y, bool column) {
  // Without a grid the answer is 0, a heading, so a click at a point ends in RackSelectRackColRow
  // without touching a cell.
  if (rack.Grid == nullptr || rack.Grid->Grid == nullptr) return 0;
  TGridControl &grid = *rack.Grid->Grid;
  int col = -1;
  int row = -1;
  // The other coordinate within the heading, which always shows.
  const bool found = column ? grid.mouseToCell(x, 1, col, row) : grid.mouseToCell(1, y, col, row);
  const int at = column ? col : row;
  const int count = column ? grid.colCount() : grid.rowCount();
  const int position = column ? x : y;
  // In a grid of a heading and 10 columns, count is 11. A position in the third column gives 3,
  // one beyond the right edge gives 10, and one at or left of 0 that hits no cell gives the
  // heading, 0.
  if (found && at >= 0) return std::min(at, count - 1);
  return position <= 0 ? 0 : count - 1;
}

// The rack number of a grid column or row (headings 0).
int rackColumnOfGrid(const TRackRecord &rack, int gridColumn) {
  if (gridColumn <= 0) return 0;
  // With column one at the right the numbers run against the grid: of 10 columns, grid column 1 is
  // rack column 10 and grid column 10 is rack column 1. The same formula also turns a rack column
  // back into its grid column.
  return rack.ColumnOneAtLeft ? gridColumn : rack.ColumnCount + 1 - gridColumn;
}
int rackRowOfGrid(const TRackRecord &rack, int gridRow) {
  if (gridRow <= 0) return 0;
  // With row one at the bottom of 8 rows, grid row 3 is rack row 8 + 1 - 3 = 6.
  return rack.RowOneAtTop ? gridRow : rack.RowCount + 1 - gridRow;
}

// One click as the double click and the click at a point make it.
bool clickCell(TRackRecord &rack, int column, int row, uint32_t marker, bool skipRepeat,
               bool messages, bool redraw) {
  // The last two arguments let a click offer an extra bottle and play its sound. The result tells
  // whether a bottle was placed; taking one out or painting a cell gives false although the rack
  // changed.
  const bool placed =
      RackSelectRackColRow(rack, column, row, marker, skipRepeat, messages, true, true);
  refreshTagGrid(rack, redraw);
  return placed;
}

// Uses the rack's own labels because the user reads this text, while moveTail writes plain numbers
// for the log.
std::string targetText(const TRackRecord &dest, int column, int row) {
  return dest.RackName + " Column " + RackColumnLabel(dest, column) + ", Row " +
         RackRowLabel(dest, row);
}

std::string moveTail(const TRackRecord &source, int sc, int sr, const TRackRecord &dest, int tc,
                     int tr) {
  return " FROM " + source.RackName + " Col " + std::to_string(sc) + "  Row " + std::to_string(sr) +
         " TO " + dest.RackName + " Col " + std::to_string(tc) + "  Row " + std::to_string(tr);
}

// The heading a position of the rack's grid lies in: 'C' the column
// headings' row, 'R' the row headings' column, 0 a cell.
char headingAt(const TRackRecord &rack, int x, int y) {
  // Without a grid nothing counts as a heading. This differs from gridCellAt, whose 0 without a
  // grid means a heading, so the test has to come before those calls.
  if (rack.Grid == nullptr || rack.Grid->Grid == nullptr) return 0;
  // The row is tested first, so the corner where both headings meet counts as the column headings'
  // row.
  if (gridCellAt(rack, x, y, false) == 0) return 'C';
  if (gridCellAt(rack, x, y, true) == 0) return 'R';
  return 0;
}

}  // namespace

std::string RackLoadRackNameList() {
  TIniGlobals &ini = Ini();
  // An empty list is given a nameless rack with the default picture as its first entry.
  // RackDeleteRack starts behind that entry, so it stays in the list.
  if (CellarRackList().sRackList().Empty()) {
    TStringList lines;
    lines.Add(rackLine("", RackDefaultPicture()));
    if (ini.inisCreateSampleCellar == "Y")
      lines.Add(rackLine(kSampleRackName, squarePicture(kSampleRackSize)));
    // Through the field, as every change of the rack list goes: the cellar
    // is marked changed and the name list reloaded.
    TCellar unused = BlankRecord();
    CellarSetField(unused, xIDRacks, 0, CsvJoin(lines));
    if (ini.inisCreateSampleCellar == "Y") addName(ini.inisCellarRackNameList, kSampleRackName);
  }
  TStringList &names = ini.inisCellarRackNameList;
  for (const std::string &name :
       {std::string(), ini.inisRackAllocationName, ini.inisRackRightRack, ini.inisRackLeftRack})
    addName(names, name);
  // Taken only now, after the field write above may have filled the list, so new racks are
  // included.
  const TStringList lines = CellarRackList().sRackList();
  for (int i = 0; i < lines.Count(); ++i) {
    TRackRecord rack;
    RackReadRackByIndex(rack, i, true);
    // Nameless racks are passed over because the blank name already has its entry from the loop
    // above.
    if (!trimmed(rack.RackName).empty()) addName(names, rack.RackName);
  }
  return CellarRackListText();
}

// Works in two passes: the picture gives the size and the unavailable cells, then the records give
// the bottles. When working is set it stands in for the stored record numbered workingIndex, so
// edits not yet saved show in the rack. The callback placed runs once for each wine with at least
// one bottle marked, not once for each bottle.
void RackLoadRackCells(TRackRecord &rack, std::string_view rackName, int workingIndex,
                       const TCellar *working,
                       const std::function<void(int index, const TCellar &wine)> &placed) {
  // The name may be the rack's own, which the read below clears.
  const std::string name(rackName);
  // The read clears the record; the grid it is shown in and its place among
  // the shown racks stay.
  TGridObject *grid = rack.Grid;
  const bool active = rack.Active;
  const bool isLeft = rack.IsLeft;
  const bool shown = rack.Shown;
  const int cellHeight = rack.CellHeight;
  const int cellWidth = rack.CellWidth;
  RackReadRack(rack, name, true);
  rack.Grid = grid;
  rack.Active = active;
  rack.IsLeft = isLeft;
  rack.Shown = shown;
  rack.CellHeight = cellHeight;
  rack.CellWidth = cellWidth;
  rack.RackName = StrProperCase(name);
  const TStringList rows = CsvSplit(rack.Picture);
  rack.RowCount = rows.Count();
  rack.ColumnCount = 0;
  for (int r = 0; r < rows.Count(); ++r) {
    const std::string &row = rows[r];
    // Rows may differ in length, and the longest sets the width: rows of 4 and 6 characters make 6
    // columns.
    rack.ColumnCount = std::max(rack.ColumnCount, static_cast<int>(row.size()));
    for (size_t c = 0; c < row.size(); ++c) {
      // Only the unavailable mark is taken from the picture. Letters standing for bottles are
      // ignored, since the second pass finds the bottles in the records and a stored picture may
      // lag behind them.
      if (row[c] == kRackCellNoSlot)
        rack.SetCell(static_cast<int>(c) + 1, r + 1, kRackCellUnavailable);
    }
  }
  // Cut to the limits before the records are read. markBottles can widen the rack again, but only
  // up to the same limits, because cellNumber turns anything beyond them into 0.
  rack.ColumnCount = std::min(rack.ColumnCount, kRackMaxColumns);
  rack.RowCount = std::min(rack.RowCount, kRackMaxRows);
  const int count = IOCellarRecordCount();
  for (int n = 1; n <= count; ++n) {
    if (working != nullptr && n == workingIndex) {
      if (markBottles(rack, *working, n) && placed) placed(n, *working);
      continue;
    }
    // A cheap look at one field of the line saves reading the whole record. It may let through a
    // line without a bottle in this rack; markBottles makes the real decision.
    if (!RackLineMayHoldRack(n, rack.RackName)) continue;
    TCellar record;
    if (IOCellarReadRecord({}, record, n) && markBottles(rack, record, n) && placed)
      placed(n, record);
  }
}

bool RackLineMayHoldRack(int n, std::string_view wantedName) {
  const std::string_view wanted = trimBlanks(wantedName);
  // True means perhaps, so when in doubt the record is read. A blank name gives nothing to search
  // for, and a quote mark may be written differently inside a CSV field than in the name itself.
  if (wanted.empty() || wanted.find('"') != std::string_view::npos) return true;
  // The line of the record being edited can be older than its data, so its text must not rule it
  // out.
  if (n == CellarStore().DirtyIndex) return true;
  // Finds the name anywhere in the field, so a search for "Rack 1" also accepts a line naming
  // "Rack 10". That costs one needless read but loses no bottle.
  return AnsiFindText(StrDecodeCopy(IOCellarReadFieldOfLine(n, xID2005RackNames)), wanted) !=
         std::string::npos;
}

// A bottle is free for a rack when it names that rack or none and lacks a column, a row or both.
// One with row 4 but no column is free; one that names another rack is not, even without a cell
// there.
bool RackBottleIsFree(const TCellar &record, int bottle, std::string_view rackName) {
  if (bottle < 0 || bottle >= record.Data.nwStock) return false;
  const std::string rack = CellarGetField(record, xIDRackName, bottle);
  if (!trimmed(rack).empty() && !RackSameName(rack, rackName)) return false;
  return CellarGetField(record, xIDRackColumn, bottle).empty() ||
         CellarGetField(record, xIDRackRow, bottle).empty();
}

int RackFirstFreeBottle(const TCellar &record, std::string_view rackName) {
  for (int b = 0; b < record.Data.nwStock; ++b)
    if (RackBottleIsFree(record, b, rackName)) return b;
  return -1;
}

// Writes to the record only. The caller sets the rack's cell and marks the rack and the cellar as
// changed.
void RackSetBottleLocation(const TRackRecord &rack, TCellar &record, int bottle, int column,
                           int row) {
  // The name first: the field access writes the labels in the style of the
  // rack the bottle names.
  CellarSetField(record, xIDRackName, bottle, StrProperCase(rack.RackName));
  CellarSetField(record, xIDRackColumn, bottle, RackColumnLabel(rack, column));
  CellarSetField(record, xIDRackRow, bottle, RackRowLabel(rack, row));
}

// Fills the rack's empty cells with the record's free bottles and returns how many were placed. It
// stops when the bottles or the empty cells run out; bottles left over keep the place fields they
// had.
int RackAutoAllocate(TRackRecord &rack, TCellar &record, int recordIndex,
                     std::string_view direction) {
  if (IOCellarIsReadOnly()) {
    ConfirmMessage(RackReadOnlyMessage());
    return 0;
  }
  MainHourglassOn();
  // Placing a bottle frees no other: the free bottles are taken in order, and
  // their places written into the lists once, at the end, as
  // RackSetBottleLocation would write each.
  std::vector<int> freeBottles;
  for (int b = 0; b < record.Data.nwStock; ++b)
    if (RackBottleIsFree(record, b, rack.RackName)) freeBottles.push_back(b);
  TCellarData &data = record.Data;
  TStringList names = CellarSplitBottleList(data.sRackNames);
  TStringList columns = CellarSplitBottleList(data.sRackCols);
  TStringList rows = CellarSplitBottleList(data.sRackRows);
  const std::string name = trimmed(StrProperCase(rack.RackName));
  // Serves both as the count of bottles placed and as the index of the next one in freeBottles, so
  // the first placed entries of that list are the ones to draw afterwards.
  size_t placed = 0;
  bool going = true;
  // A cell that is taken or unavailable is stepped over and the scan goes on. It ends at the first
  // empty cell for which no bottle is left, and going then keeps the later letters from starting.
  const auto tryCell = [&](int column, int row) {
    if (rack.Cell(column, row) != kRackCellEmpty) return true;
    going = placed < freeBottles.size();
    if (!going) return false;
    const int bottle = freeBottles[placed++];
    // The lists can be shorter than the stock: to write bottle 4 into a list of 2 entries, blanks
    // are added until it has 5.
    for (TStringList *list : {&names, &columns, &rows})
      while (list->Count() <= bottle) list->Add("");
    names[bottle] = name;
    columns[bottle] = RackColumnLabel(rack, column);
    rows[bottle] = RackRowLabel(rack, row);
    rack.SetCell(column, row, static_cast<int16_t>(recordIndex));
    rack.PictureChanged = true;
    return true;
  };
  // Just the first two characters count, and they are tried in the fixed order T, B, L, R whatever
  // their order in the text: "RT" starts with the top row.
  const std::string_view letters = direction.substr(0, 2);
  for (const char letter : std::array{'T', 'B', 'L', 'R'}) {
    if (going && letters.find(letter) != std::string_view::npos)
      scanCells(letter, rack.ColumnCount, rack.RowCount, tryCell);
  }
  // When nothing was placed the record's lists and the cellar's changed mark are left alone.
  if (placed > 0) {
    data.sRackNames = CellarJoinBottleList(names);
    data.sRackCols = CellarJoinBottleList(columns);
    data.sRackRows = CellarJoinBottleList(rows);
    IOCellarSetModified();
  }
  if (rack.Grid != nullptr) {
    // Drawing waits until the record holds the new places. The cell numbers are read back from the
    // labels just written.
    for (size_t i = 0; i < placed; ++i) {
      const int bottle = freeBottles[i];
      showBottle(rack, RackLabelToNumber(columns[bottle]), RackLabelToNumber(rows[bottle]),
                 recordIndex, record);
    }
    refreshTagGrid(rack, true);
  }
  MainHourglassOff();
  return static_cast<int>(placed);
}

// ---- The rack list's names ----

void RackDeleteRack(const std::string &name) {
  TIniGlobals &ini = Ini();
  TStringList lines = CellarRackList().sRackList();
  // Starts at 1, so the first rack of the list is never deleted, even if its name matches.
  for (int i = 1; i < lines.Count(); ++i) {
    if (!RackSameName(CsvItem(0, lines[i]), name)) continue;
    lines.Delete(i);
    TCellar unused = BlankRecord();
    CellarSetField(unused, xIDRacks, 0, CsvJoin(lines));
    break;
  }
  TStringList &names = ini.inisCellarRackNameList;
  // Runs backwards because a deletion moves the later entries down; going forwards would skip the
  // one after each deleted name. The blank entry is kept.
  for (int i = names.Count() - 1; i >= 0; --i)
    if (!names[i].empty() && RackSameName(names[i], name)) names.Delete(i);
  // Settings that name the deleted rack must not outlive it. Allocation is switched off as well,
  // because it no longer has a rack to fill.
  if (RackSameName(ini.inisRackAllocationName, name)) {
    ini.inisRackAllocationName.clear();
    ini.inisRackAllocation = "N";
  }
  if (RackSameName(ini.inisRackLeftRack, name)) ini.inisRackLeftRack.clear();
  if (RackSameName(ini.inisRackRightRack, name)) ini.inisRackRightRack.clear();
}

std::string RackDefaultRackName() {
  const TIniGlobals &ini = Ini();
  const TCellar &record = TagWizard().Record;
  std::string name = CellarBottleRackName(record, 0);
  if (ini.inisCreateSampleCellar == "Y") name = ini.inisRackAllocationName;
  // The settings are used only if the chosen name and the first bottle's column and row are blank
  // together. A first bottle with column 3 and no rack name therefore gives a blank name, which
  // stands for the nameless rack.
  if (trimBlanks(name + CellarBottleRackCol(record, 0) + CellarBottleRackRow(record, 0)).empty())
    name = ini.inisRackDualView == "Y" ? ini.inisRackLeftRack : ini.inisRack;
  return name;
}

// ---- The wizard's rack grids ----

TRackPlacementHooks &RackPlacementHooks() {
  static TRackPlacementHooks hooks;
  return hooks;
}

void RackRedrawRack(TRackRecord &rack, const std::string &rackName, bool writeBack) {
  // The name may be the rack's own, which the drawing replaces.
  const std::string name = rackName;
  if (const auto &display = RackPlacementHooks().displayRack) {
    display(rack, name, writeBack);
    return;
  }
  // Must come before the load: RackLoadRackCells reads the stored rack again, and cells painted
  // since the last write would be lost. With a display hook, writing back is left to the hook.
  if (writeBack) RackWriteDisplayedRack(rack);
  const TTagWizardState &w = TagWizard();
  RackLoadRackCells(rack, name, w.Record.wRecordNumber, &w.Record);
}

// Never cuts off a bottle: asking for 5 columns while one lies in column 8 gives 8. At least one
// column and one row remain, so asking for 0 in a rack without bottles gives 1.
void RackResizeRackCells(TRackRecord &rack, int columns, int rows) {
  int usedColumns = 0;
  int usedRows = 0;
  for (int c = 1; c <= rack.ColumnCount; ++c) {
    for (int r = 1; r <= rack.RowCount; ++r) {
      // Negative values mark empty and unavailable cells. They do not hold the size, so
      // unavailable cells at the edge can be cut away.
      if (rack.Cell(c, r) < 0) continue;
      usedColumns = std::max(usedColumns, c);
      usedRows = std::max(usedRows, r);
    }
  }
  const int newColumns = std::clamp(std::max(columns, usedColumns), 1, kRackMaxColumns);
  const int newRows = std::clamp(std::max(rows, usedRows), 1, kRackMaxRows);
  // Cells added to the rack are empty, whatever an earlier size left in them.
  for (int c = 1; c <= newColumns; ++c)
    for (int r = 1; r <= newRows; ++r)
      if (c > rack.ColumnCount || r > rack.RowCount) rack.SetCell(c, r, kRackCellEmpty);
  // The counts change only after the loop, which needs the old ones to tell added cells from
  // existing ones.
  rack.ColumnCount = newColumns;
  rack.RowCount = newRows;
  rack.PictureChanged = true;
  IOCellarSetModified();
}

uint32_t RackUnavailableMarker() { return static_cast<uint32_t>(Ini().IniRackUnavailableColor); }

int16_t RackCellValueOfMarker(uint32_t marker, int record) {
  // Tested first because this colour comes from the settings: should it equal the empty marker,
  // the cell is read as unavailable. A marker matching neither means a bottle of the given record.
  if (marker == RackUnavailableMarker()) return kRackCellUnavailable;
  if (marker == kRackEmptyMarker) return kRackCellEmpty;
  return static_cast<int16_t>(record);
}

void RackSetCellRecord(TRackRecord &rack, int column, int row, int value) {
  if (value == kRackWizardRecord) value = TagWizard().Record.wRecordNumber;
  rack.SetCell(column, row, static_cast<int16_t>(value));
}

// Looks at the last bottle alone: with 6 bottles, at index 5. Free bottles are taken lowest index
// first, so the last one is normally the last to get a place. Without stock the answer is true,
// which lets a click go on to offer a first bottle.
bool RackLastBottleUnplaced() {
  const TCellar &record = TagWizard().Record;
  if (record.Data.nwStock <= 0) return true;
  return CellarGetField(record, xIDRackColumnRow, record.Data.nwStock - 1).empty();
}

void RackSetActiveRack(int which) {
  TTagWizardState &w = TagWizard();
  // With neither rack active the left one becomes active first, so a request for the right has
  // something to switch from. A value of which other than 0 or 1 does no more than this.
  if (!w.RightRack.Active) w.LeftRack.Active = true;
  if (which == 1 && w.LeftRack.Active) {
    w.LeftRack.Active = false;
    w.RightRack.Active = true;
  } else if (which == 0 && w.RightRack.Active) {
    w.RightRack.Active = false;
    w.LeftRack.Active = true;
  }
}

void RackWriteDisplayedRack(TRackRecord &rack) {
  // An unchanged rack keeps its stored picture and is not written again.
  if (!rack.PictureChanged) return;
  rack.PictureChanged = false;
  const TTagWizardState &w = TagWizard();
  // Each wine's letter once: a rack holds many bottles of few wines.
  std::vector<std::pair<int, char>> letters;
  const auto letterOf = [&](int record) {
    for (const auto &[index, letter] : letters)
      if (index == record) return letter;
    // The wizard's wine is asked directly because its type may have been edited since its line was
    // written; other wines are read from the cellar.
    const std::string type = record == w.Record.wRecordNumber
                                 ? WineTypeLetter(w.Record.Wine.bWineType)
                                 : IOCellarReadFieldOfLine(record, xID2005WineType);
    char letter = '?';
    // Only the first letter counts, in either case. C and S share the picture letter 's', and a
    // blank or unknown type becomes '?', so the bottle still takes up its cell in the picture.
    switch (type.empty() ? ' ' : AnsiUpperChar(type[0])) {
      case 'B':
        letter = 'b';
        break;
      case 'C':
      case 'S':
        letter = 's';
        break;
      case 'R':
        letter = 'r';
        break;
      case 'W':
        letter = 'w';
        break;
      default:
        break;
    }
    letters.emplace_back(record, letter);
    return letter;
  };
  // Every rack cell up to the limits, row 500 and column 675 included.
  TStringList rows;
  for (int r = 1; r <= std::min(rack.RowCount, kRackMaxRows); ++r) {
    std::string row;
    for (int c = 1; c <= std::min(rack.ColumnCount, kRackMaxColumns); ++c) {
      // Each cell gives exactly one character, which keeps a character's position equal to its
      // column number less one. RackLoadRackCells relies on that when it reads the picture.
      const int value = rack.Cell(c, r);
      row += value == kRackCellUnavailable ? kRackCellNoSlot
             : value == kRackCellEmpty     ? kRackCellFree
                                           : letterOf(value);
    }
    rows.Add(row);
  }
  rack.Picture = CsvJoin(rows);
  RackWriteRack(rack, rack.RackName);
}

std::string RackReadOnlyMessage() {
  return std::string("This cellar is read-only.") + kCrLf + kCrLf +
         "Reopen the cellar with the correct password to change the cellar contents";
}

// Acts on one cell according to the marker and what the cell holds. The result is true only when a
// bottle was placed; a bottle taken out or a cell painted returns false but still marks the rack
// as changed. Another wine's bottle is never altered, since no branch below matches it.
bool RackSelectRackColRow(TRackRecord &rack, int column, int row, uint32_t marker, bool skipRepeat,
                          bool messages, bool askExtra, bool feedback) {
  TTagWizardState &w = TagWizard();
  if (row < 0 || row > rack.RowCount || column < 0 || column > rack.ColumnCount) return false;
  // While the mouse is dragged the same cell arrives many times. Without this test the second call
  // would find the bottle just placed and offer to take it out again.
  if (skipRepeat && column == w.LastColumn && row == w.LastRow) return false;
  // Remembered before the refusals below, so dragging on within a refused cell does not bring up
  // the same message again.
  w.LastColumn = column;
  w.LastRow = row;
  // A heading holds no bottle and cannot be painted.
  if (column == 0 || row == 0) return false;
  if (readOnlyRefused(messages)) return false;
  const int value = rack.Cell(column, row);
  const uint32_t unavailable = RackUnavailableMarker();
  if (value == kRackCellUnavailable && marker == unavailable) return false;
  // Zero or more is a record number, so this covers the bottles of other wines as well as the
  // wizard's own.
  if (value >= 0 && marker == unavailable) {
    if (messages)
      ConfirmMessage("Remove the wine from this rack location before making it unavailable");
    return false;
  }
  if (value == kRackCellUnavailable && marker == kRackThisWineMarker) {
    if (messages)
      ConfirmMessage(
          "This Rack location is unavailable. Change it to EMPTY before adding your wine here");
    return false;
  }
  TCellar &record = w.Record;
  bool placed = false;
  bool changed = false;
  if (marker == kRackThisWineMarker && value == kRackCellEmpty) {
    int bottle = -1;
    if (record.Data.nwStock <= 0 && askExtra) {
      // A wine without stock has no bottle to place; its lists are leftovers.
      RackClearRecordTagsAndLocations(record);
    } else {
      // A bottle already in stock without a place is used before an extra one is offered.
      bottle = RackFirstFreeBottle(record, rack.RackName);
    }
    if (bottle >= 0) {
      placeBottle(rack, column, row, bottle, feedback);
      placed = true;
    } else if (askExtra) {
      // Reached both without stock and when each bottle in stock has its place. With askExtra
      // false the cell simply stays empty.
      placed = placeExtraBottle(rack, column, row, feedback);
    }
    changed = placed;
  } else if (value == record.wRecordNumber) {
    // Any marker but the unavailable one, which was turned away above, gets here on a cell of the
    // wizard's wine, so clicking a placed bottle again offers to take it out.
    changed = takeOutBottle(rack, column, row, feedback);
  } else if (marker == unavailable && value == kRackCellEmpty) {
    rack.SetCell(column, row, kRackCellUnavailable);
    showCell(rack, column, row);
    changed = true;
  } else if (marker == kRackEmptyMarker && value == kRackCellUnavailable) {
    rack.SetCell(column, row, kRackCellEmpty);
    showCell(rack, column, row);
    changed = true;
  }
  if (changed) cellChanged(rack);
  return placed;
}

int RackBottleAt(const TRackRecord &rack, int column, int row) {
  return bottleAt(rack, column, row);
}

// The 0 passed for y is not used when a column is asked for. The result is the rack's own column
// number, already mirrored when column one is at the right.
int RackColumnAtX(const TRackRecord &rack, int x) {
  return rackColumnOfGrid(rack, gridCellAt(rack, x, 0, true));
}

int RackRowAtY(const TRackRecord &rack, int y) {
  return rackRowOfGrid(rack, gridCellAt(rack, 0, y, false));
}

bool RackClickAtPoint(TRackRecord &rack, int x, int y, uint32_t marker, bool skipRepeat,
                      bool messages, bool redraw) {
  return clickCell(rack, RackColumnAtX(rack, x), RackRowAtY(rack, y), marker, skipRepeat, messages,
                   redraw);
}

void RackGridDblClick(TRackRecord &rack) {
  TTagWizardState &w = TagWizard();
  if (readOnlyRefused(true)) return;
  const uint32_t marker = w.PaintMarker;
  const bool thisWine = marker == kRackThisWineMarker;
  if (thisWine && trimBlanks(CellarFullWineName(w.Record)).empty()) {
    ConfirmMessage("Please select a wine before adding new bottles to the rack");
    return;
  }
  {
    // A double click that arrives while this one still runs, for instance with a question open, is
    // dropped.
    MainBlockScope busy(Hub().MainBusyCommand);
    if (!busy.Acquired()) return;
    // With this wine's marker a heading fills until every bottle has a place;
    // with everything placed (or another marker) every cell of it is clicked.
    const bool allPlaced = !(thisWine && w.Record.Data.nwStock > 0 && RackLastBottleUnplaced());
    bool going = true;
    // A wine with 3 unplaced bottles, double clicked on the heading of a column of 10 empty cells,
    // fills the first three; the check before the fourth finds the last bottle placed and stops.
    // allPlaced was settled before the loop, so it does not change as bottles go in.
    const auto keepGoing = [&] {
      if (thisWine && !RackLastBottleUnplaced()) going = false;
      return going || allPlaced;
    };
    const int x = w.MouseX;
    const int y = w.MouseY;
    switch (headingAt(rack, x, y)) {
      case 'C': {
        const int column = RackColumnAtX(rack, x);
        // Counts the rows as shown, so the column fills from the top of the screen even when row
        // one is at the bottom.
        for (int shown = 1; column > 0 && shown <= rack.RowCount && keepGoing(); ++shown)
          clickCell(rack, column, rackRowOfGrid(rack, shown), marker, false, false, true);
        break;
      }
      case 'R': {
        const int row = RackRowAtY(rack, y);
        for (int shown = 1; row > 0 && shown <= rack.ColumnCount && keepGoing(); ++shown)
          clickCell(rack, rackColumnOfGrid(rack, shown), row, marker, false, false, true);
        break;
      }
      default:
        RackClickAtPoint(rack, x, y, marker, false, true, false);
        break;
    }
    w.MovingBottle = -1;
  }
  if (const auto &repaint = RackPlacementHooks().repaint) repaint(rack);
}

void RackSelectLocationCell(TRackRecord &rack, int column, int row) {
  RackSetActiveRack(rack.IsLeft ? 0 : 1);
  // The double click works from MouseX and MouseY in the wizard's state, not from this column and
  // row, so those must already lie in the same cell.
  if (RackLastBottleUnplaced() && rack.Cell(column, row) == kRackCellEmpty) RackGridDblClick(rack);
}

// Moves one bottle of the wizard's wine and returns a blank text on success, otherwise the reason.
// A negative bottle means the one remembered in MovingBottle.
std::string RackMoveBottle(TRackRecord &source, TRackRecord &dest, int bottle, int sourceColumn,
                           int sourceRow, int targetColumn, int targetRow) {
  TTagWizardState &w = TagWizard();
  if (bottle < 0) {
    bottle = w.MovingBottle;
  } else {
    w.MovingBottle = bottle;
  }
  const std::string target = targetText(dest, targetColumn, targetRow);
  const std::string tail = moveTail(source, sourceColumn, sourceRow, dest, targetColumn, targetRow);
  const auto notMoved = [&](std::string message) {
    LogLineFlush("Rack: NOT MOVED TO COL " + std::to_string(targetColumn) + " ROW " +
                 std::to_string(targetRow));
    return message;
  };
  // Ends the drag by forgetting the moving bottle. A blank message is filled in here, where a
  // blank label for the target shows that it is a heading rather than a cell.
  const auto refuse = [&](std::string message) {
    if (message.empty()) {
      message = "Cannot move to " + target;
      if (RackColumnLabel(dest, targetColumn).empty())
        message = "Cannot move to Column 0 (the rack Row Heading column)";
      else if (RackRowLabel(dest, targetRow).empty())
        message = "Cannot move to Row 0 (the rack Column Heading row)";
    }
    LogLine("Rack: NOT MOVING " + std::to_string(bottle) + tail);
    LogLine(message);
    w.MovingBottle = -1;
    return notMoved(message);
  };
  if (targetColumn < 0 || targetRow < 0 || targetColumn > dest.ColumnCount ||
      targetRow > dest.RowCount)
    return refuse({});
  // Draws the target by its stored value first, so after a refusal it shows what it really holds.
  showCell(dest, targetColumn, targetRow);
  if (IOCellarIsReadOnly()) return refuse(RackReadOnlyMessage());
  if (headingAt(dest, w.MouseX, w.MouseY) != 0 || targetColumn == 0 || targetRow == 0)
    return refuse({});
  const int value = dest.Cell(targetColumn, targetRow);
  if (value == kRackCellUnavailable) {
    if (bottle >= 0) {
      ConfirmMessage(target + " is unavailable." + kCrLf + kCrLf +
                     "Change it to EMPTY before moving your wine here");
      w.MovingBottle = -1;
    }
    return refuse({});
  }
  if (bottle >= 0 && bottle < w.Record.Data.nwStock) {
    // Dropping a bottle on its own cell is no move; it falls through to the last return and
    // changes nothing.
    const bool ownCell = targetColumn == sourceColumn && targetRow == sourceRow &&
                         RackSameName(source.RackName, dest.RackName);
    if (!ownCell) {
      LogLine("Rack: MOVING " + std::to_string(bottle) + tail);
      if (value >= 0 && value != w.Record.wRecordNumber)
        ConfirmMessage(target + " is in use." + kCrLf + kCrLf +
                       " You can only move bottles to EMPTY rack locations");
      if (value == kRackCellEmpty) {
        // The record must change before the source cell is worked out below: bottleAt reads the
        // record and would otherwise still find the moved bottle in its old place.
        RackSetBottleLocation(dest, w.Record, bottle, targetColumn, targetRow);
        RackSetCellRecord(dest, targetColumn, targetRow, kRackWizardRecord);
        // The source keeps a bottle of the wine that wrongly shares its cell.
        source.SetCell(sourceColumn, sourceRow,
                       bottleAt(source, sourceColumn, sourceRow) >= 0 ? w.Record.wRecordNumber
                                                                      : kRackCellEmpty);
        showCell(source, sourceColumn, sourceRow);
        showCell(dest, targetColumn, targetRow);
        // The picture gets a free character only if the cell was really given up, not when a
        // second bottle still lies there.
        if (source.Cell(sourceColumn, sourceRow) == kRackCellEmpty) {
          source.Picture =
              RackSetPictureChar(kRackCellFree, source.Picture, sourceColumn, sourceRow);
          RackWriteRack(source, source.RackName);
        }
        source.PictureChanged = true;
        dest.PictureChanged = true;
        IOCellarSetModified();
        if (w.CrossRackDrag) refreshTagGrid(source, true);
        refreshTagGrid(dest, true);
        if (const auto &repaint = RackPlacementHooks().repaint) repaint(dest);
        LogLine("Rack: MOVED");
        return {};
      }
    }
  }
  // Reached without a valid bottle, on the bottle's own cell, or when the target is taken.
  // MovingBottle is kept here, unlike after refuse.
  return notMoved("Unable to move to allocated position at " + target);
}

// Shifts the wizard wine's bottles in the source rack as one group, keeping their arrangement.
// Returns a blank text on success, also when the group is empty.
std::string RackMoveBottles(TRackRecord &source, TRackRecord &dest, int grabbedColumn,
                            int grabbedRow, int dropColumn, int dropRow) {
  TTagWizardState &w = TagWizard();
  const char *const failed = "At least 1 bottle could not be moved";
  if (IOCellarIsReadOnly()) return RackReadOnlyMessage();
  struct TMove {
    int bottle, fromColumn, fromRow, toColumn, toRow;
  };
  std::vector<TMove> moves;
  TCellar &record = w.Record;
  for (int b = 0; b < record.Data.nwStock; ++b) {
    if (!RackSameName(CellarBottleRackName(record, b), source.RackName)) continue;
    const int column = RackLabelToNumber(CellarBottleRackCol(record, b));
    const int row = RackLabelToNumber(CellarBottleRackRow(record, b));
    if (column <= 0 || row <= 0) continue;
    // The distance from the grabbed cell to the drop cell is added to each place. Grabbed at
    // column 3, row 2 and dropped at column 5, row 2, a bottle in column 4, row 6 goes to column
    // 6, row 6.
    moves.push_back(
        {b, column, row, dropColumn + column - grabbedColumn, dropRow + row - grabbedRow});
  }
  IOCellarInvalidateBottleListCache();
  // Both racks are built again from the records, so the checks below see the cells as they are
  // now. A rack moved within itself is drawn once.
  RackRedrawRack(source, source.RackName, false);
  const bool sameRack = RackSameName(source.RackName, dest.RackName);
  if (!sameRack) RackRedrawRack(dest, dest.RackName, false);
  // Every target is checked against the cells as they are: empty, or left by
  // a bottle of the group; none of them moves unless all can.
  std::set<std::pair<int, int>> leaving;
  // Only within one rack do the places being left help: in another rack the same numbers are
  // different cells.
  if (sameRack)
    for (const TMove &m : moves) leaving.insert({m.fromColumn, m.fromRow});
  for (const TMove &m : moves) {
    const bool inside = m.toColumn >= 1 && m.toRow >= 1 && m.toColumn <= dest.ColumnCount &&
                        m.toRow <= dest.RowCount;
    const int value = inside ? dest.Cell(m.toColumn, m.toRow) : kRackCellUnavailable;
    // Bottles in columns 1 to 3 moving one to the right need 2, 3 and 4; 2 and 3 are being left by
    // the group, so only 4 has to be empty.
    if (!inside || (value != kRackCellEmpty && !leaving.contains({m.toColumn, m.toRow}))) {
      LogLine("Rack: NOT MOVING " + std::to_string(m.bottle) +
              moveTail(source, m.fromColumn, m.fromRow, dest, m.toColumn, m.toRow));
      return failed;
    }
  }
  // The old cells are emptied in a loop of their own. Done bottle by bottle, moving 1 to 2 and
  // then 2 to 3 would empty cell 2 after the first bottle had arrived there.
  for (const TMove &m : moves) {
    source.SetCell(m.fromColumn, m.fromRow, kRackCellEmpty);
    source.Picture = RackSetPictureChar(kRackCellFree, source.Picture, m.fromColumn, m.fromRow);
  }
  for (const TMove &m : moves) {
    LogLine("Rack: MOVING " + std::to_string(m.bottle) +
            moveTail(source, m.fromColumn, m.fromRow, dest, m.toColumn, m.toRow));
    RackSetBottleLocation(dest, record, m.bottle, m.toColumn, m.toRow);
    RackSetCellRecord(dest, m.toColumn, m.toRow, kRackWizardRecord);
    LogLine("Rack: MOVED");
  }
  for (const TMove &m : moves) showCell(source, m.fromColumn, m.fromRow);
  for (const TMove &m : moves) showCell(dest, m.toColumn, m.toRow);
  if (!moves.empty()) {
    RackWriteRack(source, source.RackName);
    source.PictureChanged = true;
    dest.PictureChanged = true;
    IOCellarSetModified();
    refreshTagGrid(dest, true);
  }
  w.MovingBottle = -1;
  return {};
}

// Looks for cells of this rack named by more than one bottle, of the same wine or of different
// ones. Returns true when there are any and highlights them if a hook is set.
bool RackCheckDuplicateLocations(TRackRecord &rack) {
  TTagWizardState &w = TagWizard();
  MainHourglassOn();
  std::set<std::pair<int, int>> seen;
  std::set<std::pair<int, int>> duplicates;
  const auto visit = [&](const TCellar &record) {
    for (int b = 0; b < record.Data.nwStock; ++b) {
      if (!RackSameName(CellarBottleRackName(record, b), rack.RackName)) continue;
      const int column = RackLabelToNumber(CellarBottleRackCol(record, b));
      const int row = RackLabelToNumber(CellarBottleRackRow(record, b));
      // Half-given places are no places: two bottles with row 3 and no column would otherwise both
      // count as column 0, row 3 and be reported as sharing a cell.
      if (column <= 0 || row <= 0) continue;
      // The second bottle in a cell fails to enter seen and so enters duplicates; a third changes
      // nothing, and each cell is highlighted once.
      if (!seen.insert({column, row}).second) duplicates.insert({column, row});
    }
  };
  const int count = IOCellarRecordCount();
  for (int n = 1; n <= count; ++n) {
    // The wizard's copy replaces the stored record, so places changed but not yet saved are
    // checked.
    if (n == w.Record.wRecordNumber) {
      visit(w.Record);
      continue;
    }
    TCellar record;
    if (IOCellarReadRecord({}, record, n)) visit(record);
  }
  // A wine not yet in the cellar is counted too.
  if (w.Record.wRecordNumber < 1 || w.Record.wRecordNumber > count) visit(w.Record);
  const auto &highlight = RackPlacementHooks().highlightCell;
  for (const auto &[column, row] : duplicates)
    if (highlight) highlight(rack, column, row, static_cast<uint32_t>(Ini().IniRackHighlitColor));
  MainHourglassOff();
  if (duplicates.empty()) {
    // A highlight left from an earlier check no longer holds, so it goes before the message
    // appears.
    RackRemoveDuplicateHighlight();
    ConfirmMessage("No location in this rack has more than 1 bottle assigned");
    return false;
  }
  // Switches the button's caption to removing and lets RackRemoveDuplicateHighlight act, which
  // does nothing while this is false.
  w.DuplicatesShown = true;
  ConfirmMessage("Highlit locations have more than 1 bottle assigned");
  return true;
}

std::string RackDuplicateButtonCaption() {
  return TagWizard().DuplicatesShown ? "Remove Highlight" : "Check for Duplicate Locations";
}

void RackRemoveDuplicateHighlight() {
  TTagWizardState &w = TagWizard();
  if (!w.DuplicatesShown) return;
  const TRackPlacementHooks &hooks = RackPlacementHooks();
  if (hooks.clearHighlight) hooks.clearHighlight(w.LeftRack, false);
  if (hooks.displayRack) hooks.displayRack(w.LeftRack, w.LeftRack.RackName, true);
  w.DuplicatesShown = false;
}
