#pragma once
// The shadow object of a string grid: every grid of the program is reached
// through one TGridObject in one program-wide registry. The shadow keeps its own
// copy of each cell's background colour, font colour, font size, bold flag and
// alignment, grows the grid when a cell beyond its end is touched, colours the
// heading rows and saves and restores the column widths of the two main wine
// grids. The cell texts stay in the grid control.
//
// This file knows nothing of widgets: the grid control is reached through
// TGridControl, which the grid view (ui/grid_view_widget.h) implements.
// User-interface thread only. Colours are Windows colour values: red in the
// low byte.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/string_list.h"

class QObject;

// A cell colour that stands for "no colour of its own": the grid's applies.
inline constexpr uint32_t kNoCellColor = 0x1FFFFFFF;
// Passed as a count, column or row height: leave that value as it is.
inline constexpr int kGridKeepValue = -123456;
// Column indexes above this read and write the last width entry.
inline constexpr int kGridMaxWidthCol = 675;
inline constexpr int kGridMaxColWidth = 1000;
inline constexpr int kGridMinArrayWidth = 30;
inline constexpr int kGridMissingWidth = 60;
// The two main wine grids by component name.
inline constexpr std::string_view kCellarGridName = "StringGridCellarWines";
inline constexpr std::string_view kAddWineGridName = "StringGridAddWineWines";

// What the shadow asks of the grid control it wraps.
class TGridControl {
 public:
  virtual ~TGridControl() = default;

  virtual std::string gridName() const = 0;
  virtual int tag() const = 0;
  virtual void setTag(int tag) = 0;
  // Looks are only handed to a grid that sits in a window.
  virtual bool hasParent() const = 0;

  virtual int colCount() const = 0;
  virtual void setColCount(int n) = 0;
  virtual int rowCount() const = 0;
  virtual void setRowCount(int n) = 0;
  virtual int fixedRows() const = 0;
  virtual void setFixedRows(int n) = 0;
  virtual std::string cell(int col, int row) const = 0;
  virtual void setCell(int col, int row, std::string_view text) = 0;
  virtual void insertCol(int col) = 0;
  virtual void removeRow(int row) = 0;

  virtual void setCellColor(int col, int row, uint32_t color) = 0;
  virtual void setCellFontColor(int col, int row, uint32_t color) = 0;
  virtual void setCellFontSize(int col, int row, int size) = 0;
  virtual void setCellBold(int col, int row, bool bold) = 0;
  // 'L' left, 'C' centred, anything else right.
  virtual void setCellAlignment(int col, int row, char code) = 0;
  // The background of a whole row (a group header row).
  virtual void setRowColor(int row, uint32_t color) = 0;

  virtual int colWidth(int col) const = 0;
  virtual void setColWidth(int col, int w) = 0;
  virtual int defaultColWidth() const = 0;
  virtual void setDefaultColWidth(int w) = 0;
  virtual int defaultRowHeight() const = 0;
  virtual void setDefaultRowHeight(int h) = 0;
  // Width of a text in the grid's font.
  virtual int textWidth(std::string_view text) const = 0;
  // Sets the cell font size and answers the height of "Yy".
  virtual int setFontSize(int size) = 0;
  virtual void setTextOffset(int x, int y) = 0;

  virtual int topRow() const = 0;
  virtual void setTopRow(int row) = 0;
  virtual int leftCol() const = 0;
  virtual void setLeftCol(int col) = 0;
  virtual int currentRow() const = 0;
  virtual void makeRowCurrent(int row) = 0;
  virtual bool mouseToCell(int x, int y, int &col, int &row) const = 0;

  virtual void setRedraw(bool on) = 0;
  virtual void redraw() = 0;

  virtual int geometryValue(int which) const = 0;  // 0 left, 1 top, 2 width, 3 height
  virtual void setGeometryValue(int which, int value) = 0;
  virtual bool gridVisible() const = 0;
  virtual void setGridVisible(bool on) = 0;
  virtual bool canFocus() const = 0;
  virtual void takeFocus() = 0;
  virtual void setCursorShape(int shape) = 0;
  virtual bool hasBothScrollBars() const = 0;
  virtual void setBothScrollBars(bool on) = 0;
  // The menu a right click in the grid opens (a QMenu of the window; nullptr:
  // none). A grid without popups ignores it.
  virtual void setPopupMenu(QObject *menu) { (void)menu; }
  // The column whose heading shows the sort arrow (-1: none), pointing down
  // for a descending order. A grid without headings ignores it.
  virtual void setSortIndicator(int col, bool descending) {
    (void)col;
    (void)descending;
  }
};

using T2dColorArray = std::vector<std::vector<uint32_t>>;
using T2dIntArray = std::vector<std::vector<int32_t>>;

class TGridObject {
 public:
  TGridObject();

  TGridControl *Grid = nullptr;
  bool IsCellarGrid = false;
  bool IsAddWineGrid = false;
  T2dColorArray CellColors;
  T2dColorArray CellFontColors;
  T2dIntArray CellFontSizes;
  T2dIntArray CellBolds;
  T2dIntArray CellAlignments;
  int iColCount = 0;
  int iRowCount = 0;
  int iHeadingCols = 0;
  int iAllocCols = -1;
  int iAllocRows = -1;
  bool IsDoubleBuffered = false;
  int iFixedRows = 0;
  int iHeadingRows = 0;
  int iExtraValue = 0;
  int iIndex = 0;
  TStringList ColumnNames;
  int iDefaultColWidth = 50;
  int iFontSize = 10;
  int iUpdateCount = 0;

  // Identity.
  std::string GridName() const;
  void SetIndex(int i);

  // Size.
  int ColCount();
  void SetColCount(int n);
  int RowCount();
  void SetRowCount(int n);
  void EnsureCell(int col, int row);
  void GrowArrays(int cols, int rows);
  void ClearRowsFrom(int row);
  void Empty() { SetRowCount(0); }
  // Row count - 1; 0 for a heading row and one row that is empty throughout.
  int DataRowCount();
  void SetFixedRows(int n);
  void Setup(int cols, int rows, int headingCols, int headingRows, int rowHeight);

  // Cells.
  std::string GetCell(int col, int row);
  void SetCell(int col, int row, std::string_view text);
  std::string GetRowCsv(int row);
  void SetRowCsv(int row, std::string_view csv);
  // The first column whose cell in the row equals the text, ignoring case; -1.
  int FindColInRow(int row, std::string_view text);
  int CellTextWidth(int col, int row);

  // Cell looks.
  uint32_t GetCellColor(int col, int row);
  void SetCellColor(int col, int row, uint32_t color);
  uint32_t GetCellFontColor(int col, int row);
  void SetCellFontColor(int col, int row, uint32_t color);
  void SetCellFontSize(int col, int row, int size);
  void SetCellBold(int col, int row, int v);
  void SetCellAlignment(int col, int row, char code);
  // The whole row's colour in the grid control (not kept in the shadow).
  void SetRowColor(int row, uint32_t color);

  // Rows and columns.
  void InsertCol(int col);
  void DeleteRow(int row);
  void RemoveRows(int row);

  // Widths.
  int GetColWidth(int col);
  void SetColWidth(int col, int w);
  int GetDefaultColWidth();
  void SetDefaultColWidth(int w);
  std::string GetColWidthsCsv();
  void SetColWidthsArray(const std::vector<int> &widths);
  void AutoFitCol(int col);
  void AutoFitCols();
  void AutoFitColsAndSave();
  void GridSetColWidths();
  void SaveColWidth(int col, int w);
  void SaveColWidths();
  void RestoreColWidths();

  // Rows shown.
  int TopRow();
  void SetTopRow(int row);
  int LeftCol();
  void SetLeftCol(int col);
  int Row();
  void SelectRow(int row);
  void MouseToCell(int x, int y, int &col, int &row);

  // Drawing.
  void BeginUpdate();
  void EndUpdate();
  void EndAllUpdates();
  void SetUpdateCount(int n) { iUpdateCount = n; }
  void Invalidate();
  void Repaint();
  void Refresh();
  void SetFontSize(int n);
  int GetDefaultRowHeight();
  void SetDefaultRowHeight(int h);
  void SetXYOffset(int x, int y);
  void SetDoubleBuffered(bool on) { IsDoubleBuffered = on; }

  // The control.
  int GetLeft() { return geometry(0); }
  void SetLeft(int v) { setGeometry(0, v); }
  int GetTop() { return geometry(1); }
  void SetTop(int v) { setGeometry(1, v); }
  int GetWidth() { return geometry(2); }
  void SetWidth(int v) { setGeometry(2, v); }
  int GetHeight() { return geometry(3); }
  void SetHeight(int v) { setGeometry(3, v); }
  bool GetVisible();
  void SetVisible(bool on);
  bool CanFocus();
  void SetFocus();
  void SetCursor(int c);
  void SetPopupMenu(QObject *menu);
  void SetSortIndicator(int col, bool descending);
  bool HasBothScrollBars();
  // 1 both scroll bars, anything else none; changed only when different.
  void SetScrollBars(int v);
  void SetScrollBars2(int v) { SetScrollBars(v); }
  int ExtraValue() const { return 0; }

 private:
  int geometry(int which);
  void setGeometry(int which, int value);
  bool looksToGrid() const { return Grid != nullptr && Grid->hasParent(); }
  void refreshCounts();
  TStringList *widthList();
};

// ---- The registry ----

struct TGridObjectRegistry {
  // Slot 0 holds a dummy object that no grid uses.
  std::vector<std::unique_ptr<TGridObject>> GridObjectList;
  // Lower-cased component names in step with the list; slot 0 never matches.
  TStringList GridObjectNames;
  // Raised while widths are applied or saved: the grid reports every width
  // change it is given, and saving must not re-enter.
  bool WidthsBeingSet = false;
  // The main window is being created: width changes are layout, not the user's.
  bool MainFormCreating = false;
};
TGridObjectRegistry &GridObjects();
// A fresh registry (start-up; tests).
void GridObjectListCreate();
void ResetGridObjects();

int GridObjectIndex(const TGridControl *grid);
int GridObjectRegister(TGridControl *grid, int col, int row);
TGridObject *GridObjectOf(TGridControl *grid);
TGridObject *GridObjectOf(TGridObject *object);
int GridObjectSetup(TGridControl *grid, int cols, int rows, int headingCols, int headingRows,
                    int rowHeight);
void GridObjectRemove(TGridControl *grid);
// A grid control that goes away takes its slot with it, so that no shadow
// keeps pointing at a destroyed control.
void GridObjectForget(TGridControl *grid);
