/*
 * Wraps grid controls in objects that remember cell colours, fonts and alignments, limit and store
 * column widths, and hold back redrawing during bulk changes. Cell texts live in the control; the
 * looks are kept in arrays indexed by column, then row, and passed on when looksToGrid() allows.
 * EnsureCell grows the control and the arrays together before a look is touched. A registry shared
 * by the whole program links a control to its object through the control's tag, which is the
 * object's slot number. Removing a slot renumbers the later ones, so tags and slots have to change
 * together.
 */
#include "core/model/grid_object.h"

#include <algorithm>
#include <unordered_set>

#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// Heading colours: blue with white text, or light grey with black text when
// the wine lists show their own colours.
constexpr uint32_t kHeadingBlue = 0xFF0000;
// Colour values hold blue in the highest of the three bytes, as kHeadingBlue shows. This grey and
// the white have three equal bytes and read the same in either order.
constexpr uint32_t kHeadingLightGrey = 0xF5F5F5;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kWidthsOfMainGrid = 20;
constexpr int kMinAutoFitWidth = 10;
constexpr int kAutoFitMargin = 10;

bool typeColoursOn() { return Ini().fIniShowTypeColors; }

// Columns beyond kGridMaxWidthCol share the width of that last column, for reading and for
// setting.
int cappedCol(int col) { return std::min(col, kGridMaxWidthCol); }

// Sets the looks of the given row and all later ones to 0 in every column. A negative row is
// raised to 0 before the cast, which would otherwise turn it into a huge index and clear nothing.
template <typename Row>
void zeroRowsFrom(std::vector<Row> &columns, int row) {
  for (auto &column : columns)
    for (size_t r = static_cast<size_t>(std::max(row, 0)); r < column.size(); ++r) column[r] = 0;
}

// Allocates one more than asked, so that index cols and index rows are themselves valid. New cells
// start at 0. resize would also cut a larger array down, which is why GrowArrays passes sizes that
// never fall below the present ones.
template <typename T>
void growArray(std::vector<std::vector<T>> &a, int cols, int rows) {
  a.resize(static_cast<size_t>(cols) + 1);
  for (auto &column : a) column.resize(static_cast<size_t>(rows) + 1, 0);
}

// RAII for WidthsBeingSet; answers whether it took the flag.
class WidthGuard {
 public:
  // Only the guard that found the flag off turns it off again. A guard made while another is
  // active therefore leaves the flag on when it ends, and the outer operation stays covered.
  WidthGuard() : m_took(!GridObjects().WidthsBeingSet) { GridObjects().WidthsBeingSet = true; }
  ~WidthGuard() {
    if (m_took) GridObjects().WidthsBeingSet = false;
  }
  WidthGuard(const WidthGuard &) = delete;
  WidthGuard &operator=(const WidthGuard &) = delete;

 private:
  bool m_took;
};

}  // namespace

TGridObject::TGridObject() = default;

std::string TGridObject::GridName() const { return Grid ? Grid->gridName() : std::string(); }

void TGridObject::SetIndex(int i) {
  iIndex = i;
  if (Grid) Grid->setTag(i);
}

// ---- Size ----

void TGridObject::refreshCounts() {
  // Without a control the stored counts keep their last values, so ColCount and RowCount test Grid
  // themselves and answer 0.
  if (!Grid) return;
  iColCount = Grid->colCount();
  iRowCount = Grid->rowCount();
}

int TGridObject::ColCount() {
  refreshCounts();
  return Grid ? iColCount : 0;
}

void TGridObject::SetColCount(int n) {
  if (!Grid) return;
  if (n >= 0 && n != Grid->colCount()) Grid->setColCount(n);
  refreshCounts();
}

int TGridObject::RowCount() {
  refreshCounts();
  return Grid ? iRowCount : 0;
}

void TGridObject::SetRowCount(int n) {
  if (!Grid || n < 0) return;
  // The looks of the rows being dropped are cleared first, because the arrays do not shrink. Going
  // from 10 rows to 6 and back would otherwise show the old colours again in rows 6 to 9.
  if (n < Grid->rowCount()) {
    zeroRowsFrom(CellColors, n);
    zeroRowsFrom(CellFontColors, n);
    zeroRowsFrom(CellFontSizes, n);
    zeroRowsFrom(CellBolds, n);
    zeroRowsFrom(CellAlignments, n);
  }
  Grid->setRowCount(n);
  refreshCounts();
}

// Makes the cell exist in the control and in the looks arrays. Column 7 in a grid of 5 columns
// makes it 8 columns wide. Negative positions and kGridKeepValue count as 0, and nothing is ever
// made smaller here.
void TGridObject::EnsureCell(int col, int row) {
  if (!Grid) return;
  if (col == kGridKeepValue) col = 0;
  if (row == kGridKeepValue) row = 0;
  col = std::max(col, 0);
  row = std::max(row, 0);
  refreshCounts();
  bool colsGrew = false;
  bool rowsGrew = false;
  if (col >= iColCount) {
    Grid->setColCount(col + 1);
    colsGrew = true;
  }
  if (row >= iRowCount) {
    Grid->setRowCount(row + 1);
    rowsGrew = true;
  }
  // Most cells written are inside the grid already: its counts stand.
  if (colsGrew || rowsGrew) refreshCounts();
  // The arrays can lag behind even when the control did not grow just now, for instance after
  // SetRowCount or a change made in the control directly, so their sizes are compared as well.
  if (colsGrew || rowsGrew || iAllocCols < iColCount || iAllocRows < iRowCount)
    GrowArrays(colsGrew ? col + 1 : iColCount + 1, rowsGrew ? row + 1 : iRowCount + 1);
}

// All five arrays are resized together and always have the same shape, which lets other methods
// use the size of one as the bound for the rest. A request that needs only more rows keeps the
// columns already allocated, and the other way round.
void TGridObject::GrowArrays(int cols, int rows) {
  if (iAllocCols >= cols && iAllocRows >= rows) return;
  cols = std::max(cols, iAllocCols);
  rows = std::max(rows, iAllocRows);
  growArray(CellColors, cols, rows);
  growArray(CellFontColors, cols, rows);
  growArray(CellFontSizes, cols, rows);
  growArray(CellBolds, cols, rows);
  growArray(CellAlignments, cols, rows);
  iAllocCols = cols;
  iAllocRows = rows;
}

// Blanks the texts only; the number of rows and the remembered looks stay as they are.
void TGridObject::ClearRowsFrom(int row) {
  if (!Grid) return;
  const int cols = ColCount();
  const int rows = RowCount();
  for (int r = std::max(row, 0); r < rows; ++r)
    for (int c = 0; c < cols; ++c) Grid->setCell(c, r, "");
}

// Row 0 is taken as the heading and not counted, so 5 rows give 4. A grid of two rows whose second
// is blank in every column counts as having no data.
int TGridObject::DataRowCount() {
  const int rows = RowCount();
  if (rows == 2) {
    const int cols = ColCount();
    bool empty = true;
    for (int c = 0; c < cols && empty; ++c) empty = Grid->cell(c, 1).empty();
    if (empty) return 0;
  }
  return std::max(rows - 1, 0);
}

// The wish is remembered even when the control has too few rows to take it, since the control is
// given only a number below its row count.
void TGridObject::SetFixedRows(int n) {
  iFixedRows = n;
  if (Grid && n >= 0 && n < Grid->rowCount()) Grid->setFixedRows(n);
}

// Negative counts leave the present value alone. Heading colours go to row 0 and column 0 only,
// however many heading rows or columns are asked for, and everything happens between BeginUpdate
// and EndUpdate so that the grid is not redrawn for each cell.
void TGridObject::Setup(int cols, int rows, int headingCols, int headingRows, int rowHeight) {
  if (!Grid) return;
  BeginUpdate();
  if (headingCols >= 0) iHeadingCols = headingCols;
  if (headingRows >= 0) iHeadingRows = headingRows;
  if (rows >= 0) SetRowCount(rows);
  if (cols >= 0) SetColCount(cols);
  EnsureCell(std::max(cols, 0), std::max(rows, 0));
  // The setting is read at the time of the call; cells already coloured do not follow a later
  // change until Setup runs again.
  const uint32_t background = typeColoursOn() ? kHeadingLightGrey : kHeadingBlue;
  const uint32_t font = typeColoursOn() ? 0 : kWhite;
  if (rowHeight != kGridKeepValue) SetDefaultRowHeight(rowHeight);
  if (iHeadingRows > 0) {
    for (int c = 0; c < ColCount(); ++c) {
      SetCellColor(c, 0, background);
      SetCellFontColor(c, 0, font);
    }
  }
  if (headingCols >= 0) iHeadingCols = headingCols;
  if (iHeadingCols > 0) {
    for (int r = 0; r < RowCount(); ++r) {
      SetCellColor(0, r, background);
      SetCellFontColor(0, r, font);
    }
  }
  EndUpdate();
}

// ---- Cells ----

std::string TGridObject::GetCell(int col, int row) {
  if (!Grid || col < 0 || row < 0) return {};
  // Reading has a side effect: a position beyond the edge makes the grid larger. Loops that must
  // not grow it have to stay within ColCount and RowCount.
  EnsureCell(col, row);
  return Grid->cell(col, row);
}

void TGridObject::SetCell(int col, int row, std::string_view text) {
  if (!Grid || col < 0 || row < 0) return;
  // Unlike GetCell this does not grow the grid first, so a caller who may be writing past the edge
  // calls EnsureCell beforehand, as SetRowCsv does.
  Grid->setCell(col, row, text);
}

std::string TGridObject::GetRowCsv(int row) {
  TStringList items;
  const int cols = ColCount();
  for (int c = 0; c < cols; ++c) items.Add(GetCell(c, row));
  return CsvJoin(items);
}

void TGridObject::SetRowCsv(int row, std::string_view csv) {
  if (!Grid) return;
  const TStringList items = CsvSplit(csv);
  BeginUpdate();
  // Growing once for the last item covers all the items before it. Cells to the right of the last
  // item keep their old text.
  if (items.Count() > 0) EnsureCell(items.Count() - 1, row);
  for (int i = 0; i < items.Count(); ++i) SetCell(i, row, items[i]);
  EndUpdate();
}

int TGridObject::FindColInRow(int row, std::string_view text) {
  const int cols = ColCount();
  // The range is checked before the cells are read, which keeps the search from growing the grid.
  // It also covers a missing control, since RowCount is then 0 and Grid is not touched.
  if (row < 0 || row >= RowCount()) return -1;
  for (int c = 0; c < cols; ++c)
    if (AnsiSameText(Grid->cell(c, row), text)) return c;
  return -1;
}

int TGridObject::CellTextWidth(int col, int row) {
  if (!Grid) return 0;
  return Grid->textWidth(GetCell(col, row));
}

// ---- Cell looks ----

uint32_t TGridObject::GetCellColor(int col, int row) {
  if (!Grid || col < 0 || row < 0) return 0;
  EnsureCell(col, row);
  return CellColors[col][row];
}

void TGridObject::SetCellColor(int col, int row, uint32_t color) {
  if (!Grid || col < 0 || row < 0) return;
  EnsureCell(col, row);
  // White stands for the main grids' own background setting.
  if (color == kWhite) {
    if (IsCellarGrid)
      color = static_cast<uint32_t>(Ini().IniCellarColor);
    else if (IsAddWineGrid)
      color = static_cast<uint32_t>(Ini().IniReferenceColor);
  }
  // The replaced colour is what gets remembered, so GetCellColor on a main grid returns the
  // background setting and not the white that was passed in.
  CellColors[col][row] = color;
  if (looksToGrid()) Grid->setCellColor(col, row, color);
}

uint32_t TGridObject::GetCellFontColor(int col, int row) {
  if (!Grid || col < 0 || row < 0) return 0;
  EnsureCell(col, row);
  return CellFontColors[col][row];
}

void TGridObject::SetCellFontColor(int col, int row, uint32_t color) {
  if (!Grid || col < 0 || row < 0) return;
  EnsureCell(col, row);
  CellFontColors[col][row] = color;
  if (looksToGrid()) Grid->setCellFontColor(col, row, color);
}

void TGridObject::SetCellFontSize(int col, int row, int size) {
  if (!Grid || col < 0 || row < 0) return;
  EnsureCell(col, row);
  CellFontSizes[col][row] = size;
  if (looksToGrid()) Grid->setCellFontSize(col, row, size);
}

void TGridObject::SetCellBold(int col, int row, int v) {
  if (!Grid || col < 0 || row < 0) return;
  EnsureCell(col, row);
  // Only 1 means bold; every other value, negative ones included, switches it off.
  CellBolds[col][row] = v == 1 ? 1 : 0;
  if (looksToGrid()) Grid->setCellBold(col, row, v == 1);
}

void TGridObject::SetCellAlignment(int col, int row, char code) {
  if (!Grid || col < 0 || row < 0) return;
  EnsureCell(col, row);
  // Code 0 is remembered as a blank, while the control is given the code exactly as passed.
  CellAlignments[col][row] = static_cast<unsigned char>(code == 0 ? ' ' : code);
  if (looksToGrid()) Grid->setCellAlignment(col, row, code);
}

// Goes to the control alone. The colour is not entered in CellColors, so GetCellColor does not
// report it.
void TGridObject::SetRowColor(int row, uint32_t color) {
  if (looksToGrid() && row >= 0) Grid->setRowColor(row, color);
}

// ---- Rows and columns ----

void TGridObject::InsertCol(int col) {
  if (!Grid || col < 0) return;
  const int oldLast = ColCount() - 1;
  Grid->insertCol(col);
  refreshCounts();
  GrowArrays(iColCount + 1, iRowCount + 1);
  // Works from the last column back so that no column is overwritten before it has been copied.
  // Inserting at 1 in a grid of 4 copies 3 to 4, 2 to 3 and 1 to 2. The new column keeps the
  // colours and alignment of the one that stood there.
  for (int c = oldLast; c >= col; --c) {
    CellColors[c + 1] = CellColors[c];
    CellFontColors[c + 1] = CellFontColors[c];
    CellAlignments[c + 1] = CellAlignments[c];
    if (c < ColumnNames.Count()) {
      while (ColumnNames.Count() <= c + 1) ColumnNames.Add("");
      ColumnNames[c + 1] = ColumnNames[c];
    }
  }
  // The new column must start without text, whatever the control put into it.
  for (int r = 0; r < iRowCount; ++r) Grid->setCell(col, r, "");
}

void TGridObject::DeleteRow(int row) {
  // Row 0 is refused, so the heading row cannot be deleted this way.
  if (!Grid || row <= 0) return;
  const int rows = RowCount();
  if (row >= rows) return;
  const int cols = ColCount();
  // Makes sure that row r + 1 exists in the arrays for every step of the loop below.
  GrowArrays(cols + 1, rows + 1);
  // Moves each later row up by one. With 5 rows and row 2 deleted, 3 goes to 2 and 4 to 3;
  // SetRowCount(4) then drops the leftover last row and clears its looks.
  for (int r = row; r < rows - 1; ++r) {
    for (int c = 0; c < static_cast<int>(CellColors.size()); ++c) {
      CellColors[c][r] = CellColors[c][r + 1];
      CellFontColors[c][r] = CellFontColors[c][r + 1];
      CellAlignments[c][r] = CellAlignments[c][r + 1];
    }
    for (int c = 0; c < cols; ++c) Grid->setCell(c, r, Grid->cell(c, r + 1));
  }
  SetRowCount(rows - 1);
}

void TGridObject::RemoveRows(int row) {
  if (Grid && row >= 0 && row < Grid->rowCount()) Grid->removeRow(row);
  refreshCounts();
}

// ---- Widths ----

int TGridObject::GetColWidth(int col) {
  if (!Grid || col < 0) return 0;
  return Grid->colWidth(cappedCol(col));
}

void TGridObject::SetColWidth(int col, int w) {
  // A width of 0 or less is ignored, so a bad or blank stored width cannot hide a column.
  if (!Grid || col < 0 || w <= 0) return;
  Grid->setColWidth(cappedCol(col), std::min(w, kGridMaxColWidth));
}

int TGridObject::GetDefaultColWidth() {
  if (Grid) iDefaultColWidth = Grid->defaultColWidth();
  return iDefaultColWidth;
}

void TGridObject::SetDefaultColWidth(int w) {
  // While the flag is on, SaveColWidth and SaveColWidths return at once. A call that reaches them
  // while the control applies the new default therefore stores nothing.
  WidthGuard guard;
  if (Grid && w > 0) Grid->setDefaultColWidth(w);
  iDefaultColWidth = w;
}

std::string TGridObject::GetColWidthsCsv() {
  TStringList items;
  const int cols = ColCount();
  for (int c = 0; c < cols; ++c) items.Add(StrFromInt(GetColWidth(c)));
  return CsvJoin(items);
}

void TGridObject::SetColWidthsArray(const std::vector<int> &widths) {
  if (!Grid) return;
  WidthGuard guard;
  BeginUpdate();
  const int cols = ColCount();
  for (int c = 0; c < cols && c < static_cast<int>(widths.size()); ++c) {
    // Widths from a list are raised to kGridMinArrayWidth, and the control is called only for
    // columns whose width really changes.
    const int w = std::max(widths[static_cast<size_t>(c)], kGridMinArrayWidth);
    if (w != GetColWidth(c)) SetColWidth(c, w);
  }
  EndUpdate();
}

// The settings list that holds this grid's widths, or null for a grid that is neither of the two
// main ones. The callers take null as a sign to do nothing, so other grids never have their widths
// stored.
TStringList *TGridObject::widthList() {
  if (IsCellarGrid) return &Ini().inisCellarColumnWidthList;
  if (IsAddWineGrid) return &Ini().inisAddWineColumnWidthList;
  return nullptr;
}

void TGridObject::GridSetColWidths() {
  if (!Grid || !MainBlockIsFree(Hub().MainBusyColumns)) return;
  TStringList *list = widthList();
  if (!list) return;
  // Every place starts as kGridMissingWidth, so a short list or a blank item still gives its
  // column a width.
  std::vector<int> widths(kWidthsOfMainGrid, kGridMissingWidth);
  for (int i = 0; i < kWidthsOfMainGrid && i < list->Count(); ++i) {
    const std::string item = StrListItem(i, *list);
    if (!item.empty()) widths[static_cast<size_t>(i)] = StrToIntTolerant(item);
  }
  // The column count comes from the column names that are not blank, and it has to be set before
  // the widths, because SetColWidthsArray stops at the present column count.
  if (IsCellarGrid) {
    int named = 0;
    for (const std::string &item : Ini().inisCellarColumnList)
      if (!std::string(trimBlanks(item)).empty()) ++named;
    SetColCount(named);
  }
  SetColWidthsArray(widths);
}

void TGridObject::SaveColWidth(int col, int w) {
  TStringList *list = widthList();
  // Stores nothing while a program change of the widths is under way or the main form is being
  // created, so that those widths do not replace the stored ones.
  if (!list || col < 0 || GridObjects().WidthsBeingSet || GridObjects().MainFormCreating) return;
  WidthGuard guard;
  while (list->Count() <= col) list->Add("");
  (*list)[col] = StrFromInt(w);
}

void TGridObject::SaveColWidths() {
  TStringList *list = widthList();
  if (!list || !Grid || GridObjects().WidthsBeingSet) return;
  WidthGuard guard;
  const int cols = ColCount();
  while (list->Count() < cols) list->Add("");
  // Reads the widths back from the control, so the stored values are those in effect after
  // SetColWidth has applied its limit.
  for (int c = 0; c < cols; ++c) (*list)[c] = StrFromInt(GetColWidth(c));
}

void TGridObject::RestoreColWidths() {
  TStringList *list = widthList();
  if (!list || !Grid || GridObjects().WidthsBeingSet) return;
  WidthGuard guard;
  const int cols = ColCount();
  for (int c = 0; c < cols; ++c) SetColWidth(c, StrToIntTolerant(StrListGet(c, *list)));
}

// Measures the column's texts and adds the margin to the widest: a text 63 wide gives 73. Because
// the starting value is 10, no column is fitted to less than 20.
void TGridObject::AutoFitCol(int col) {
  if (!Grid || col < 0 || col >= ColCount()) return;
  int w = kMinAutoFitWidth;
  const int rows = RowCount();
  // A text's width depends on the text alone, and a column repeats its texts
  // (years, regions, stocks): each is measured once, which the shaping of
  // every cell of a large cellar made the longest part of a listing.
  std::unordered_set<std::string> measured;
  for (int r = 0; r < rows; ++r) {
    std::string text = GetCell(col, r);
    if (measured.contains(text)) continue;
    w = std::max(w, Grid->textWidth(text));
    measured.insert(std::move(text));
  }
  SetColWidth(col, w + kAutoFitMargin);
  // This runs without a guard of its own, since SaveColWidth would refuse with the flag on. When a
  // caller already holds the flag, the width changes on screen but is not stored.
  SaveColWidth(col, w + kAutoFitMargin);
}

void TGridObject::AutoFitCols() {
  BeginUpdate();
  const int cols = ColCount();
  for (int c = 0; c < cols; ++c) AutoFitCol(c);
  EndUpdate();
}

void TGridObject::AutoFitColsAndSave() {
  AutoFitCols();
  SaveColWidths();
}

// ---- Rows shown ----

int TGridObject::TopRow() { return Grid ? Grid->topRow() : 0; }
void TGridObject::SetTopRow(int row) {
  if (Grid) Grid->setTopRow(row);
}
int TGridObject::LeftCol() { return Grid ? Grid->leftCol() : 0; }
void TGridObject::SetLeftCol(int col) {
  if (Grid) Grid->setLeftCol(col);
}
int TGridObject::Row() { return Grid ? Grid->currentRow() : 0; }
void TGridObject::SelectRow(int row) {
  if (Grid) Grid->makeRowCurrent(row);
}

void TGridObject::MouseToCell(int x, int y, int &col, int &row) {
  col = 0;
  row = 0;
  // The control writes to col and row through references, so both are set back to 0 when it
  // reports no cell.
  if (Grid && !Grid->mouseToCell(x, y, col, row)) {
    col = 0;
    row = 0;
  }
}

// ---- Drawing ----

void TGridObject::BeginUpdate() {
  ++iUpdateCount;
  EnsureCell(0, 0);
  // Grid is used here without a check of its own, so looksToGrid() must be false when there is no
  // control.
  if (iUpdateCount == 1 && looksToGrid()) Grid->setRedraw(false);
}

void TGridObject::EndUpdate() {
  --iUpdateCount;
  if (iUpdateCount <= 0) {
    // An EndUpdate too many is absorbed here; a negative count would keep the next BeginUpdate
    // from stopping the redraw.
    iUpdateCount = 0;
    if (looksToGrid()) Grid->setRedraw(true);
  }
}

void TGridObject::EndAllUpdates() {
  while (iUpdateCount > 0) EndUpdate();
}

void TGridObject::Invalidate() { Repaint(); }
void TGridObject::Refresh() { Repaint(); }
void TGridObject::Repaint() {
  if (looksToGrid()) Grid->redraw();
}

void TGridObject::SetFontSize(int n) {
  iFontSize = n;
  if (looksToGrid()) {
    const int textHeight = Grid->setFontSize(n);
    // The row height follows the text height the control reports, plus 4: a text height of 16
    // gives rows of 20.
    Grid->setDefaultRowHeight(textHeight + 4);
  }
}

int TGridObject::GetDefaultRowHeight() { return Grid ? Grid->defaultRowHeight() : 0; }

void TGridObject::SetDefaultRowHeight(int h) {
  // A negative height is taken by its size, so -18 sets 18.
  if (Grid) Grid->setDefaultRowHeight(h < 0 ? -h : h);
}

void TGridObject::SetXYOffset(int x, int y) {
  if (Grid) Grid->setTextOffset(x, y);
}

// ---- The control ----

int TGridObject::geometry(int which) { return Grid ? Grid->geometryValue(which) : 0; }
void TGridObject::setGeometry(int which, int value) {
  if (Grid) Grid->setGeometryValue(which, value);
}
bool TGridObject::GetVisible() { return Grid && Grid->gridVisible(); }
void TGridObject::SetVisible(bool on) {
  if (Grid) Grid->setGridVisible(on);
}
bool TGridObject::CanFocus() { return Grid && Grid->canFocus(); }
void TGridObject::SetFocus() {
  if (Grid) Grid->takeFocus();
}
void TGridObject::SetCursor(int c) {
  if (Grid && c > 0) Grid->setCursorShape(c);
}
void TGridObject::SetPopupMenu(QObject *menu) {
  if (Grid) Grid->setPopupMenu(menu);
}
void TGridObject::SetSortIndicator(int col, bool descending) {
  if (Grid) Grid->setSortIndicator(col, descending);
}
bool TGridObject::HasBothScrollBars() { return Grid && Grid->hasBothScrollBars(); }
void TGridObject::SetScrollBars(int v) {
  // The control is called only when the state really changes; any value other than 1 means not
  // both scroll bars.
  if (Grid && Grid->hasBothScrollBars() != (v == 1)) Grid->setBothScrollBars(v == 1);
}

// ---- The registry ----

TGridObjectRegistry &GridObjects() {
  static TGridObjectRegistry registry;
  return registry;
}

// Slot 0 is filled with a placeholder object and name, so real grids start at 1 and a tag of 0 can
// mean "not registered". The object list and the name list run in parallel and must grow and
// shrink together.
void GridObjectListCreate() {
  TGridObjectRegistry &reg = GridObjects();
  if (!reg.GridObjectList.empty()) return;
  reg.GridObjectList.push_back(std::make_unique<TGridObject>());
  reg.GridObjectNames.Clear();
  reg.GridObjectNames.Add("never match this");
  reg.WidthsBeingSet = false;
}

void ResetGridObjects() {
  TGridObjectRegistry &reg = GridObjects();
  // The tags are cleared while the objects still know their controls. An old tag left behind would
  // pick whatever object later gets that slot. Pointers taken from GridObjectOf before the reset
  // are no longer valid after it.
  for (auto &object : reg.GridObjectList)
    if (object->Grid) object->Grid->setTag(0);
  reg = TGridObjectRegistry();
  GridObjectListCreate();
}

int GridObjectIndex(const TGridControl *grid) { return grid ? grid->tag() : 0; }

namespace {

int slotCount() { return static_cast<int>(GridObjects().GridObjectList.size()); }

// Step 2 of registering: the slot by Tag, by name, or a new one.
int findOrCreateSlot(TGridControl *grid) {
  GridObjectListCreate();
  TGridObjectRegistry &reg = GridObjects();
  int i = grid->tag();
  // A tag outside the list is treated as no tag, and the name decides.
  if (i > 0 && i < slotCount()) return i;
  const std::string name = AnsiLowerCase(grid->gridName());
  // Names are kept in lower case and compared that way. A control created again under the same
  // name gets its old slot back, with the object and the looks remembered there. Results of 0 or
  // less mean the placeholder or no match, and lead to a new slot.
  i = reg.GridObjectNames.IndexOf(name);
  if (i <= 0) {
    reg.GridObjectList.push_back(std::make_unique<TGridObject>());
    reg.GridObjectNames.Add(name);
    i = slotCount() - 1;
  }
  return i;
}

}  // namespace

int GridObjectRegister(TGridControl *grid, int col, int row) {
  if (!grid) return 0;
  const int i = findOrCreateSlot(grid);
  TGridObject &object = *GridObjects().GridObjectList[static_cast<size_t>(i)];
  grid->setTag(i);
  // Has to be set before the font colours below are copied, since those methods do nothing without
  // a control.
  object.Grid = grid;
  object.iIndex = i;
  if (col >= 0 && col >= grid->colCount()) {
    grid->setColCount(col + 1);
    // A newly added column takes over the heading font colour of its left neighbour; a new row
    // does the same from the row above in column 0.
    if (col > 0) object.SetCellFontColor(col, 0, object.GetCellFontColor(col - 1, 0));
  }
  if (row >= 0 && row >= grid->rowCount()) {
    grid->setRowCount(row + 1);
    if (row > 0) object.SetCellFontColor(0, row, object.GetCellFontColor(0, row - 1));
  }
  return i;
}

TGridObject *GridObjectOf(TGridObject *object) { return object; }

// Returns the control's object and registers the control on first use; the -1 arguments ask for no
// growth. The object stays at its address when the list grows, so the pointer holds until its slot
// is removed or the registry is reset.
TGridObject *GridObjectOf(TGridControl *grid) {
  if (!grid) return nullptr;
  GridObjectListCreate();
  const int i = GridObjectIndex(grid);
  if (i > 0 && i < slotCount()) return GridObjects().GridObjectList[static_cast<size_t>(i)].get();
  const int slot = GridObjectRegister(grid, -1, -1);
  grid->setTag(slot);
  return GridObjects().GridObjectList[static_cast<size_t>(slot)].get();
}

int GridObjectSetup(TGridControl *grid, int cols, int rows, int headingCols, int headingRows,
                    int rowHeight) {
  if (!grid) return 0;
  const int i = findOrCreateSlot(grid);
  if (grid->tag() != i) grid->setTag(i);
  TGridObject &object = *GridObjects().GridObjectList[static_cast<size_t>(i)];
  object.iIndex = i;
  // Setup starts afresh: a count left over from an unfinished update on a reused slot would keep
  // the redraw calls from pairing up.
  object.iUpdateCount = 0;
  const std::string name = grid->gridName();
  // Must be decided before Setup runs, because SetCellColor and widthList depend on these two
  // flags.
  if (AnsiSameText(name, kCellarGridName))
    object.IsCellarGrid = true;
  else if (AnsiSameText(name, kAddWineGridName))
    object.IsAddWineGrid = true;
  object.Grid = grid;
  object.GrowArrays(cols, rows);
  object.Setup(cols, rows, headingCols, headingRows, rowHeight);
  return i;
}

void GridObjectRemove(TGridControl *grid) {
  if (!grid) return;
  TGridObjectRegistry &reg = GridObjects();
  const int i = grid->tag();
  if (i > 0 && i < slotCount() && i < reg.GridObjectNames.Count()) {
    // Sets the control's tag to 0 while the object still exists, so the control no longer points
    // at a slot that is about to belong to another grid.
    reg.GridObjectList[static_cast<size_t>(i)]->SetIndex(0);
    reg.GridObjectList.erase(reg.GridObjectList.begin() + i);
    reg.GridObjectNames.Delete(i);
  }
  // Every slot after the removed one has moved down by one. With slots 1, 2 and 3, removing 2
  // makes the old 3 the new 2, and its tag must follow. Slot numbers a caller has kept from before
  // are out of date after this.
  for (int s = 1; s < slotCount(); ++s) reg.GridObjectList[static_cast<size_t>(s)]->SetIndex(s);
}

// Finds the slot by the control itself and not by its tag. Writing the found slot number into the
// tag first makes GridObjectRemove take out this object even when the tag was 0 or out of date.
void GridObjectForget(TGridControl *grid) {
  if (!grid) return;
  TGridObjectRegistry &reg = GridObjects();
  for (int s = 1; s < slotCount(); ++s) {
    if (reg.GridObjectList[static_cast<size_t>(s)]->Grid != grid) continue;
    grid->setTag(s);
    GridObjectRemove(grid);
    return;
  }
}
