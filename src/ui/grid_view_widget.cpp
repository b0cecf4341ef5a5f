/*
 * Keeps a grid's cells in a table model, paints them through a delegate and shows them in a table
 * view that answers the TGridControl calls. A write goes from the view to the model's cell and on
 * to cellChanged, which announces it at once or, in a batch, adds it to a pending range.
 * setRedraw(false) opens a batch and setRedraw(true) closes it. A size change inside a batch
 * becomes one model reset, across which the view carries the column widths. In fill mode the
 * header holds widened widths, while the widths callers set are kept apart.
 */
#include "ui/grid_view_widget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "platform/ansi_text.h"

// The bytes are read from the lowest up as red, green and blue: 0x00FF8000 gives red 0, green 128
// and blue 255. The top byte is ignored.
QColor gridColorToQColor(uint32_t color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

// ---- Model ----

TGridModel::TGridModel(QObject *parent) : QAbstractTableModel(parent) {}

// Qt asks every index for its children; cells have none, so a valid parent must report zero rows
// and columns.
int TGridModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_cells.size());
}

int TGridModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : m_cols;
}

// nullptr means outside the grid. A cell inside it that was never written yields the shared blank,
// so reading allocates nothing.
const TGridCell *TGridModel::cellAt(int col, int row) const {
  if (col < 0 || row < 0 || col >= m_cols || row >= static_cast<int>(m_cells.size()))
    return nullptr;
  const auto &r = m_cells[static_cast<size_t>(row)];
  // A row gets its cells when one is first written; until then each reads blank.
  static const TGridCell blank;
  if (col >= static_cast<int>(r.size())) return &blank;
  return &r[static_cast<size_t>(col)];
}

TGridCell *TGridModel::cellAt(int col, int row) {
  if (col < 0 || row < 0 || col >= m_cols || row >= static_cast<int>(m_cells.size()))
    return nullptr;
  auto &r = m_cells[static_cast<size_t>(row)];
  // The row grows to its full width on its first write. The pointer returned holds only until rows
  // or columns change.
  if (col >= static_cast<int>(r.size())) r.resize(static_cast<size_t>(m_cols));
  return &r[static_cast<size_t>(col)];
}

QVariant TGridModel::data(const QModelIndex &index, int role) const {
  const TGridCell *cell = cellAt(index.column(), index.row());
  if (!cell) return {};
  switch (role) {
    case Qt::DisplayRole:
      return AnsiToQString(cell->text);
    case Qt::BackgroundRole: {
      // The cell's own colour wins over its row's; with neither, the empty answer leaves the
      // background to the view.
      if (cell->background != kNoCellColor) return QBrush(gridColorToQColor(cell->background));
      const auto row = m_rowColors.find(index.row());
      if (row != m_rowColors.end()) return QBrush(gridColorToQColor(row->second));
      return {};
    }
    case Qt::ForegroundRole:
      if (cell->fontColor != kNoCellColor) return QBrush(gridColorToQColor(cell->fontColor));
      return {};
    case Qt::FontRole: {
      if (!cell->bold && cell->fontSize <= 0 && m_baseFontSize <= 0) return {};
      QFont font;
      // The cell's size is applied after the grid's base size and replaces it: base 12 with cell
      // size 18 gives one and a half times the application font.
      if (m_baseFontSize > 0) font.setPointSizeF(GridPointSize(m_baseFontSize));
      if (cell->fontSize > 0) font.setPointSizeF(GridPointSize(cell->fontSize));
      font.setBold(cell->bold);
      return font;
    }
    case Qt::TextAlignmentRole:
      // 0 means no alignment was set and leaves it to the view. Codes other than L and C, among
      // them the space that setCellAlignment stores, align right.
      if (cell->alignment == 0) return {};
      if (cell->alignment == 'L') return int(Qt::AlignLeft | Qt::AlignVCenter);
      if (cell->alignment == 'C') return int(Qt::AlignCenter);
      return int(Qt::AlignRight | Qt::AlignVCenter);
    default:
      return {};
  }
}

// Batches do not nest: a second call changes nothing, and the first endBatch closes the batch.
void TGridModel::beginBatch() { m_batch = true; }

// Brings a recycled cell back to the state of a new one. A field added to TGridCell must be reset
// here too, or its old value would show up in rows that setRows reuses.
void TGridModel::blankCell(TGridCell &cell) {
  // The text keeps its buffer for the next text written into the cell.
  cell.text.clear();
  cell.background = kNoCellColor;
  cell.fontColor = kNoCellColor;
  cell.fontSize = 0;
  cell.bold = false;
  cell.alignment = 0;
}

// Must run before the first size change of a batch, because Qt wants beginResetModel before the
// data changes. The flag keeps begin and end paired however many size changes follow.
void TGridModel::openBatchReset() {
  if (m_batchReset) return;
  m_batchReset = true;
  beginResetModel();
}

void TGridModel::endBatch() {
  if (!m_batch) return;
  m_batch = false;
  m_spareRows.clear();
  if (m_batchReset) {
    // Cleared before the signal goes out: the view's modelReset handler calls setColWidth, which
    // would otherwise store the widths in the saved list instead of the header.
    m_batchReset = false;
    endResetModel();
  } else if (m_dirtyTop >= 0 && m_cols > 0) {
    const int bottom = std::min(m_dirtyBottom, static_cast<int>(m_cells.size()) - 1);
    // One range spans the first to the last changed row over all columns: writes to rows 3 and 40
    // announce rows 3 to 40.
    if (bottom >= m_dirtyTop) emit dataChanged(index(m_dirtyTop, 0), index(bottom, m_cols - 1));
  }
  m_dirtyTop = -1;
  m_dirtyBottom = -1;
}

void TGridModel::setRows(int n) {
  n = std::max(n, 0);
  const int old = static_cast<int>(m_cells.size());
  if (n == old) return;
  // New rows start without cells (cellAt makes them on the first write), so a
  // fill that appends rows one at a time allocates nothing for the rows themselves.
  if (m_batch) {
    openBatchReset();
    // A display empties the grid and fills it again within one batch: the
    // rows it removes are kept to be filled again, cells and texts reused.
    if (n < old) {
      for (int r = n; r < old; ++r)
        m_spareRows.push_back(std::move(m_cells[static_cast<size_t>(r)]));
      m_cells.resize(static_cast<size_t>(n));
      // Colours are kept by row number, so those from row n on must go, or rows added later under
      // the same numbers would take them over.
      m_rowColors.erase(m_rowColors.lower_bound(n), m_rowColors.end());
    } else {
      m_cells.reserve(static_cast<size_t>(n));
      while (static_cast<int>(m_cells.size()) < n) {
        if (m_spareRows.empty()) {
          m_cells.emplace_back();
          continue;
        }
        // Spares are taken from the back: cutting 10 rows to 5 stacks rows 5 to 9, and the next
        // row 5 reuses the cells of the old row 9.
        std::vector<TGridCell> row = std::move(m_spareRows.back());
        m_spareRows.pop_back();
        for (TGridCell &cell : row) blankCell(cell);
        m_cells.push_back(std::move(row));
      }
    }
    return;
  }
  if (n > old) {
    // Qt needs the first and last new row before the data changes: growing from 3 to 5 rows
    // announces 3 to 4.
    beginInsertRows({}, old, n - 1);
    m_cells.resize(static_cast<size_t>(n));
    endInsertRows();
  } else {
    beginRemoveRows({}, n, old - 1);
    m_cells.resize(static_cast<size_t>(n));
    m_rowColors.erase(m_rowColors.lower_bound(n), m_rowColors.end());
    endRemoveRows();
  }
}

void TGridModel::setCols(int n) {
  n = std::max(n, 0);
  if (n == m_cols) return;
  // Rows hold at most m_cols cells; shorter rows read blank beyond their end.
  const auto fitRows = [this, n] {
    for (auto &row : m_cells)
      if (row.size() > static_cast<size_t>(n)) row.resize(static_cast<size_t>(n));
  };
  if (m_batch) {
    openBatchReset();
    m_cols = n;
    fitRows();
    // Spare rows may hold more cells than the new column count allows, and fitRows does not reach
    // them, so they are dropped.
    m_spareRows.clear();
    return;
  }
  if (n > m_cols) {
    beginInsertColumns({}, m_cols, n - 1);
    m_cols = n;
    endInsertColumns();
  } else {
    beginRemoveColumns({}, n, m_cols - 1);
    m_cols = n;
    fitRows();
    endRemoveColumns();
  }
}

void TGridModel::insertColAt(int col) {
  // A column past the end is pulled back to m_cols, which appends it.
  col = std::clamp(col, 0, m_cols);
  if (m_batch)
    openBatchReset();
  else
    beginInsertColumns({}, col, col);
  ++m_cols;
  // A row that ends before the new column reads blank there already.
  for (auto &row : m_cells)
    if (static_cast<int>(row.size()) > col) row.insert(row.begin() + col, TGridCell());
  if (!m_batch) endInsertColumns();
}

void TGridModel::removeRowAt(int row) {
  if (row < 0 || row >= static_cast<int>(m_cells.size())) return;
  if (m_batch)
    openBatchReset();
  else
    beginRemoveRows({}, row, row);
  m_cells.erase(m_cells.begin() + row);
  // The rows below move up by one and their colours must follow: with row 2 removed, a colour at
  // row 5 moves to 4 and the one at row 2 is dropped.
  std::map<int, uint32_t> moved;
  for (const auto &[r, c] : m_rowColors)
    if (r != row) moved[r > row ? r - 1 : r] = c;
  m_rowColors = std::move(moved);
  if (!m_batch) endRemoveRows();
}

void TGridModel::setRowColor(int row, uint32_t color) {
  if (row < 0 || row >= static_cast<int>(m_cells.size())) return;
  m_rowColors[row] = color;
  cellChanged(0, row);
}

void TGridModel::cellChanged(int col, int row) {
  if (m_batch) {
    // The pending reset makes the view read everything again, so no range needs keeping.
    if (m_batchReset) return;
    m_dirtyTop = m_dirtyTop < 0 ? row : std::min(m_dirtyTop, row);
    m_dirtyBottom = std::max(m_dirtyBottom, row);
    return;
  }
  const QModelIndex i = index(row, col);
  emit dataChanged(i, i);
}

// ---- Delegate ----

void TGridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const {
  // Only the copy is shifted and narrowed for the text; option.rect stays the full cell for the
  // background and the arrow.
  QStyleOptionViewItem shifted(option);
  if (m_x != 0 || m_y != 0) shifted.rect.adjust(m_x, m_y, 0, 0);
  // The cell's background covers the whole cell, not only the shifted text area.
  const QVariant background = index.data(Qt::BackgroundRole);
  if (background.canConvert<QBrush>()) painter->fillRect(option.rect, background.value<QBrush>());
  const bool arrow = index.row() == 0 && index.column() == m_sortColumn;
  // The arrow takes the heading's right end; the heading's text keeps the rest.
  const int arrowWidth = arrow ? std::max(6, option.fontMetrics.height() / 2) : 0;
  // With a font height of 16 the arrow is 8 wide, and the text gives up 12 pixels, 4 of them for
  // gaps.
  if (arrow) shifted.rect.adjust(0, 0, -(arrowWidth + 4), 0);
  QStyledItemDelegate::paint(painter, shifted, index);
  if (!arrow) return;
  const QVariant foreground = index.data(Qt::ForegroundRole);
  const QColor colour = foreground.canConvert<QBrush>() ? foreground.value<QBrush>().color()
                                                        : option.palette.color(QPalette::Text);
  const QRect cell = option.rect;
  const int half = arrowWidth / 2;
  const int cx = cell.right() - 2 - half;
  const int cy = cell.center().y();
  // For an arrow 8 wide, half is 4 and the rise 2, so the triangle is 4 high and centred 6 pixels
  // left of the cell's right edge.
  const int rise = std::max(2, half * 2 / 3);
  QPolygon triangle;
  if (m_sortDescending)
    triangle << QPoint(cx - half, cy - rise) << QPoint(cx + half, cy - rise)
             << QPoint(cx, cy + rise);
  else
    triangle << QPoint(cx - half, cy + rise) << QPoint(cx + half, cy + rise)
             << QPoint(cx, cy - rise);
  // The painter goes on to other cells, so the pen, brush and render hint set for the arrow must
  // not stay on it.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(colour);
  painter->drawPolygon(triangle);
  painter->restore();
}

// ---- View ----

TGridViewWidget::TGridViewWidget(const QString &name, QWidget *parent)
    : QTableView(parent), m_model(new TGridModel(this)), m_delegate(new TGridCellDelegate(this)) {
  setObjectName(name);
  setModel(m_model);
  setItemDelegate(m_delegate);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  // Without these minimums the style's own smallest section size would limit how narrow a row or
  // column can be made.
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setDefaultSectionSize(50);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A reset (a batch that changed the grid's size) keeps the column widths.
  connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    // The model still has its old column count here, because setCols and insertColAt change it
    // only after opening the reset.
    m_widthsBeforeReset.clear();
    for (int c = 0; c < m_model->columnCount(); ++c) m_widthsBeforeReset.push_back(ownWidth(c));
  });
  connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
    // Slots run in the order they were connected. setModel came first, so the header has handled
    // the reset before these widths are set.
    const int cols = std::min(m_model->columnCount(), static_cast<int>(m_widthsBeforeReset.size()));
    for (int c = 0; c < cols; ++c) setColWidth(c, m_widthsBeforeReset[static_cast<size_t>(c)]);
    fillView();
  });
  // The selection model exists only once setModel has run, and another setModel call would replace
  // it and lose this connection. When no cell is current, rowChanged carries -1.
  connect(
      selectionModel(), &QItemSelectionModel::currentRowChanged, this,
      [this](const QModelIndex &current, const QModelIndex &) { emit rowChanged(current.row()); });
}

TGridViewWidget::~TGridViewWidget() { GridObjectForget(this); }

void TGridViewWidget::setSortIndicator(int col, bool descending) {
  if (m_delegate->sortColumn() == col && m_delegate->sortDescending() == descending) return;
  const int before = m_delegate->sortColumn();
  m_delegate->setSortIndicator(col, descending);
  // Both headings are repainted, since the old one must lose its arrow; -1 and columns outside the
  // grid are skipped.
  for (const int c : {before, col})
    if (c >= 0 && c < m_model->columnCount()) update(m_model->index(0, c));
}

// A right click opens the grid's popup menu where the pointer is, after the
// click has made its cell current (the commands of the menu act on it).
void TGridViewWidget::setPopupMenu(QObject *menu) {
  // Null, or an object that is not a QMenu, removes the popup. m_popup is a QPointer, so it turns
  // null by itself when the menu is destroyed.
  m_popup = qobject_cast<QMenu *>(menu);
  setContextMenuPolicy(m_popup != nullptr ? Qt::PreventContextMenu : Qt::DefaultContextMenu);
}

void TGridViewWidget::mousePressEvent(QMouseEvent *event) {
  QTableView::mousePressEvent(event);
  if (event->button() == Qt::RightButton && m_popup != nullptr)
    m_popup->popup(event->globalPosition().toPoint());
}

std::string TGridViewWidget::gridName() const { return QStringToAnsi(objectName()); }

int TGridViewWidget::colCount() const { return m_model->columnCount(); }
void TGridViewWidget::setColCount(int n) {
  m_model->setCols(n);
  fillView();
}
int TGridViewWidget::rowCount() const { return m_model->rowCount(); }
void TGridViewWidget::setRowCount(int n) { m_model->setRows(n); }

std::string TGridViewWidget::cell(int col, int row) const {
  // The const look-up: reading a cell of a row not yet written gives it no cells.
  const TGridCell *c = std::as_const(*m_model).cellAt(col, row);
  return c ? c->text : std::string();
}

void TGridViewWidget::setCell(int col, int row, std::string_view text) {
  // Writes outside the grid are dropped silently, here and in the setters below.
  if (TGridCell *c = m_model->cellAt(col, row)) {
    c->text.assign(text);
    m_model->cellChanged(col, row);
  }
}

void TGridViewWidget::insertCol(int col) { m_model->insertColAt(col); }
void TGridViewWidget::removeRow(int row) { m_model->removeRowAt(row); }

void TGridViewWidget::setCellColor(int col, int row, uint32_t color) {
  if (TGridCell *c = m_model->cellAt(col, row)) {
    c->background = color;
    m_model->cellChanged(col, row);
  }
}

void TGridViewWidget::setCellFontColor(int col, int row, uint32_t color) {
  if (TGridCell *c = m_model->cellAt(col, row)) {
    c->fontColor = color;
    m_model->cellChanged(col, row);
  }
}

void TGridViewWidget::setCellFontSize(int col, int row, int size) {
  if (TGridCell *c = m_model->cellAt(col, row)) {
    c->fontSize = size;
    m_model->cellChanged(col, row);
  }
}

void TGridViewWidget::setCellBold(int col, int row, bool bold) {
  if (TGridCell *c = m_model->cellAt(col, row)) {
    c->bold = bold;
    m_model->cellChanged(col, row);
  }
}

void TGridViewWidget::setCellAlignment(int col, int row, char code) {
  if (TGridCell *c = m_model->cellAt(col, row)) {
    // 0 is the model's mark for "not set", so a caller's 0 is stored as a space, which data()
    // shows right-aligned.
    c->alignment = code == 0 ? ' ' : code;
    m_model->cellChanged(col, row);
  }
}

void TGridViewWidget::setRowColor(int row, uint32_t color) { m_model->setRowColor(row, color); }

int TGridViewWidget::colWidth(int col) const {
  if (col >= colCount()) return 0;
  // While a reset is pending the header still counts the old columns.
  if (m_model->batchResetOpen())
    return col < static_cast<int>(m_widthsBeforeReset.size())
               ? m_widthsBeforeReset[static_cast<size_t>(col)]
               : defaultColWidth();
  return ownWidth(col);
}

void TGridViewWidget::setColWidth(int col, int w) {
  if (col >= colCount()) return;
  if (m_model->batchResetOpen()) {
    // A batch may set widths for columns the header does not have yet. With 3 saved widths,
    // setting column 5 makes the list 6 long, and columns 3 and 4 get the default.
    if (col >= static_cast<int>(m_widthsBeforeReset.size()))
      m_widthsBeforeReset.resize(static_cast<size_t>(col) + 1, defaultColWidth());
    m_widthsBeforeReset[static_cast<size_t>(col)] = w;
    return;
  }
  if (!m_fill) {
    setColumnWidth(col, w);
    return;
  }
  // -1 marks a column without a width of its own; ownWidth answers the default for it.
  if (col >= static_cast<int>(m_ownWidths.size()))
    m_ownWidths.resize(static_cast<size_t>(col) + 1, -1);
  m_ownWidths[static_cast<size_t>(col)] = w;
  fillView();
}

// In fill mode this must not read the header: its widths are already widened, and fillView would
// widen them again on each call.
int TGridViewWidget::ownWidth(int col) const {
  if (m_fill && col < static_cast<int>(m_ownWidths.size()) &&
      m_ownWidths[static_cast<size_t>(col)] >= 0)
    return m_ownWidths[static_cast<size_t>(col)];
  return m_fill ? defaultColWidth() : columnWidth(col);
}

void TGridViewWidget::setFillWidth(bool on) {
  if (on == m_fill) return;
  if (on) {
    m_ownWidths.clear();
    // Read before m_fill is switched on, while the header still holds the real widths.
    for (int c = 0; c < m_model->columnCount(); ++c) m_ownWidths.push_back(columnWidth(c));
  }
  m_fill = on;
  fillView();
}

// The columns take the view's width: each its own width, widened in
// proportion when together they are narrower than the view.
void TGridViewWidget::fillView() {
  if (!m_fill) return;
  const int cols = m_model->columnCount();
  int total = 0;
  for (int c = 0; c < cols; ++c) total += ownWidth(c);
  // The room a vertical scroll bar leaves: one that comes with more rows then
  // takes nothing the columns hold.
  const int room = viewport()->width() -
                   (verticalScrollBar()->isVisible() ? 0 : verticalScrollBar()->sizeHint().width());
  int used = 0;
  for (int c = 0; c < cols; ++c) {
    int w = ownWidth(c);
    // Own widths 50, 50 and 100 in a room of 301 become 75, 75 and 151: the last column takes what
    // rounding leaves over. When the columns need more than the room, they keep their own widths.
    if (total > 0 && room > total) {
      w = c + 1 == cols ? room - used : static_cast<int>(static_cast<long long>(w) * room / total);
      used += w;
    }
    if (columnWidth(c) != w) setColumnWidth(c, w);
  }
}

void TGridViewWidget::resizeEvent(QResizeEvent *event) {
  // The base class goes first because it updates the scroll bars, whose visibility fillView reads.
  QTableView::resizeEvent(event);
  fillView();
}

int TGridViewWidget::defaultColWidth() const { return horizontalHeader()->defaultSectionSize(); }
void TGridViewWidget::setDefaultColWidth(int w) { horizontalHeader()->setDefaultSectionSize(w); }
int TGridViewWidget::defaultRowHeight() const { return verticalHeader()->defaultSectionSize(); }
void TGridViewWidget::setDefaultRowHeight(int h) { verticalHeader()->setDefaultSectionSize(h); }

int TGridViewWidget::textWidth(std::string_view text) const {
  return fontMetrics().horizontalAdvance(AnsiToQString(text));
}

double GridPointSize(int size) {
  // With an application font of 9 points, size 12 gives 9 points and size 16 gives 12.
  return QApplication::font().pointSizeF() * size / kGridDesignFontSize;
}

int TGridViewWidget::setFontSize(int size) {
  QFont f = font();
  // A size of 0 or less keeps the current font. The result is the height in pixels of the font now
  // set.
  if (size > 0) f.setPointSizeF(GridPointSize(size));
  setFont(f);
  m_model->setBaseFontSize(size);
  return QFontMetrics(f).height();
}

void TGridViewWidget::setTextOffset(int x, int y) {
  m_delegate->setTextOffset(x, y);
  viewport()->update();
}

// rowAt gives -1 when no row is there, which is reported as 0, so 0 does not prove that a row
// exists. leftCol and currentRow do the same.
int TGridViewWidget::topRow() const { return std::max(rowAt(0), 0); }
void TGridViewWidget::setTopRow(int row) {
  if (row >= 0 && row < rowCount()) scrollTo(m_model->index(row, 0), PositionAtTop);
}
int TGridViewWidget::leftCol() const { return std::max(columnAt(0), 0); }
void TGridViewWidget::setLeftCol(int col) {
  if (col >= 0 && col < colCount() && rowCount() > 0)
    horizontalScrollBar()->setValue(columnViewportPosition(col) + horizontalOffset());
}

int TGridViewWidget::currentRow() const { return std::max(currentIndex().row(), 0); }

void TGridViewWidget::makeRowCurrent(int row) {
  if (row < 0 || row >= rowCount()) return;
  // The current column is kept, so only the row moves; with no current cell it starts at column 0.
  const int col = std::max(currentIndex().column(), 0);
  setCurrentIndex(m_model->index(row, std::min(col, std::max(colCount() - 1, 0))));
}

bool TGridViewWidget::mouseToCell(int x, int y, int &col, int &row) const {
  // Both outputs are written even when the result is false; the one that missed holds -1.
  col = columnAt(x);
  row = rowAt(y);
  return col >= 0 && row >= 0;
}

void TGridViewWidget::setRedraw(bool on) {
  if (on) {
    // The batch closes while updates are still off, so the reset and the restored widths are
    // painted together once updates return.
    m_model->endBatch();
    setUpdatesEnabled(true);
  } else {
    // Painting stops before the batch starts, because from then on the model changes without
    // telling the view.
    setUpdatesEnabled(false);
    m_model->beginBatch();
  }
}
void TGridViewWidget::redraw() { viewport()->update(); }

int TGridViewWidget::geometryValue(int which) const {
  switch (which) {
    case 0:
      return x();
    case 1:
      return y();
    case 2:
      return width();
    default:
      return height();
  }
}

void TGridViewWidget::setGeometryValue(int which, int value) {
  QRect g = geometry();
  switch (which) {
    case 0:
      // moveLeft and moveTop shift the rectangle and keep its size, where setLeft or setTop would
      // stretch it.
      g.moveLeft(value);
      break;
    case 1:
      g.moveTop(value);
      break;
    case 2:
      g.setWidth(value);
      break;
    default:
      g.setHeight(value);
      break;
  }
  setGeometry(g);
}

void TGridViewWidget::setCursorShape(int shape) {
  // Clamped so that an out-of-range number still maps to a shape Qt knows.
  setCursor(QCursor(static_cast<Qt::CursorShape>(std::clamp(shape, 0, int(Qt::LastCursor)))));
}

bool TGridViewWidget::hasBothScrollBars() const {
  // This asks for the policy, not the visibility: a bar hidden because everything fits still
  // counts.
  return horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
         verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void TGridViewWidget::setBothScrollBars(bool on) {
  const Qt::ScrollBarPolicy policy = on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  setHorizontalScrollBarPolicy(policy);
  setVerticalScrollBarPolicy(policy);
}
