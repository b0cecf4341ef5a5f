#pragma once
// The string grid on screen: a QTableView over our own table model and cell
// delegate, standing behind a grid shadow object (core/model/grid_object.h). Row 0
// and column 0 are ordinary cells (the heading row is coloured by the shadow),
// so Qt's own header sections stay hidden.

#include <QAbstractTableModel>
#include <QMenu>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/model/grid_object.h"

// The grid's font sizes are the user's setting ("Winelist Font Size") on a
// scale whose kGridDesignFontSize is the window's own font: the grid then
// reads like the rest of the window at the default, on any screen.
inline constexpr int kGridDesignFontSize = 12;
// The point size that a font-size setting stands for.
double GridPointSize(int size);

// One cell of the grid: its text and the looks handed over by the shadow. The
// text is kept as the core gives it (Windows-1252) and turned into Qt's only
// for the cells drawn: a fill of thousands of rows then converts none of them.
struct TGridCell {
  std::string text;
  uint32_t background = kNoCellColor;
  uint32_t fontColor = kNoCellColor;
  int fontSize = 0;
  bool bold = false;
  char alignment = 0;
};

class TGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TGridModel(QObject *parent = nullptr);

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;

  void setRows(int n);
  void setCols(int n);
  void insertColAt(int col);
  void removeRowAt(int row);
  // The cell, made to exist; nullptr outside the grid.
  TGridCell *cellAt(int col, int row);
  const TGridCell *cellAt(int col, int row) const;
  void setRowColor(int row, uint32_t color);
  void cellChanged(int col, int row);
  void setBaseFontSize(int size) { m_baseFontSize = size; }
  // While a batch runs (the grid does not redraw), changes are announced once
  // at its end: a change of the grid's size as one reset, cell changes as one
  // changed range. A fill of thousands of rows then costs no more than its cells.
  void beginBatch();
  void endBatch();
  bool batchResetOpen() const { return m_batchReset; }

 private:
  // Opens the reset that announces the size changes of the running batch.
  void openBatchReset();
  static void blankCell(TGridCell &cell);
  bool m_batch = false;
  bool m_batchReset = false;
  int m_dirtyTop = -1;
  int m_dirtyBottom = -1;
  int m_cols = 0;
  // [row][col]
  std::vector<std::vector<TGridCell>> m_cells;
  // Rows removed while the batch runs, for the rows it adds again.
  std::vector<std::vector<TGridCell>> m_spareRows;
  std::map<int, uint32_t> m_rowColors;
  int m_baseFontSize = 0;
};

// Draws a cell with the text offset the grid was given.
class TGridCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void setTextOffset(int x, int y) {
    m_x = x;
    m_y = y;
  }
  // The heading cell (row 0) of the column shows the sort arrow; -1 none.
  void setSortIndicator(int col, bool descending) {
    m_sortColumn = col;
    m_sortDescending = descending;
  }
  int sortColumn() const { return m_sortColumn; }
  bool sortDescending() const { return m_sortDescending; }
  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;

 private:
  int m_x = 0;
  int m_y = 0;
  int m_sortColumn = -1;
  bool m_sortDescending = false;
};

class TGridViewWidget : public QTableView, public TGridControl {
  Q_OBJECT
 public:
  explicit TGridViewWidget(const QString &name, QWidget *parent = nullptr);
  ~TGridViewWidget() override;

  TGridModel *gridModel() const { return m_model; }

  // TGridControl.
  std::string gridName() const override;
  int tag() const override { return m_tag; }
  void setTag(int tag) override { m_tag = tag; }
  bool hasParent() const override { return parentWidget() != nullptr; }
  int colCount() const override;
  void setColCount(int n) override;
  int rowCount() const override;
  void setRowCount(int n) override;
  int fixedRows() const override { return m_fixedRows; }
  void setFixedRows(int n) override { m_fixedRows = n; }
  std::string cell(int col, int row) const override;
  void setCell(int col, int row, std::string_view text) override;
  void insertCol(int col) override;
  void removeRow(int row) override;
  void setCellColor(int col, int row, uint32_t color) override;
  void setCellFontColor(int col, int row, uint32_t color) override;
  void setCellFontSize(int col, int row, int size) override;
  void setCellBold(int col, int row, bool bold) override;
  void setCellAlignment(int col, int row, char code) override;
  void setRowColor(int row, uint32_t color) override;
  int colWidth(int col) const override;
  void setColWidth(int col, int w) override;
  int defaultColWidth() const override;
  void setDefaultColWidth(int w) override;
  int defaultRowHeight() const override;
  void setDefaultRowHeight(int h) override;
  int textWidth(std::string_view text) const override;
  int setFontSize(int size) override;
  void setTextOffset(int x, int y) override;
  int topRow() const override;
  void setTopRow(int row) override;
  int leftCol() const override;
  void setLeftCol(int col) override;
  int currentRow() const override;
  void makeRowCurrent(int row) override;
  bool mouseToCell(int x, int y, int &col, int &row) const override;
  void setRedraw(bool on) override;
  void redraw() override;
  int geometryValue(int which) const override;
  void setGeometryValue(int which, int value) override;
  bool gridVisible() const override { return isVisible(); }
  void setGridVisible(bool on) override { setVisible(on); }
  bool canFocus() const override { return focusPolicy() != Qt::NoFocus && isEnabled(); }
  void takeFocus() override { setFocus(); }
  void setCursorShape(int shape) override;
  bool hasBothScrollBars() const override;
  void setBothScrollBars(bool on) override;
  void setPopupMenu(QObject *menu) override;
  QMenu *popupMenu() const { return m_popup; }
  void setSortIndicator(int col, bool descending) override;
  // The columns widen in proportion to fill a view wider than their widths;
  // the widths the program sets and reads stay the columns' own.
  void setFillWidth(bool on);
  // The column whose heading shows the sort arrow (-1: none), and its way.
  int sortIndicatorColumn() const { return m_delegate->sortColumn(); }
  bool sortIndicatorDescending() const { return m_delegate->sortDescending(); }

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 signals:
  // The current row changed (the grid's row-change notification).
  void rowChanged(int row);

 private:
  TGridModel *m_model;
  TGridCellDelegate *m_delegate;
  // Column widths kept across a reset of the model.
  std::vector<int> m_widthsBeforeReset;
  // The columns' own widths while the columns fill the view (m_fill).
  int ownWidth(int col) const;
  void fillView();
  bool m_fill = false;
  std::vector<int> m_ownWidths;

  int m_tag = 0;
  int m_fixedRows = 0;
  QPointer<QMenu> m_popup;
};

// Qt's colour of a Windows colour value (red in the low byte).
QColor gridColorToQColor(uint32_t color);
