/*
 * Draws the wizard's one or two racks as grids and answers the pointer over them. RackDisplayRack
 * loads a rack's cells, shapes and sizes its grid, and shows the cells through RackSetCellColor,
 * which keeps the stored value, the grid's text and colours and the cell state in step; the
 * delegate paints from that state. Rack positions count from 1 and are turned into grid positions
 * by displayColumn and displayRow, while grid row 0 and column 0 hold the headings. Pointer moves
 * end in RackHoverCell, which sets the label, the description and a delayed popup. Popups and
 * re-layouts wait for the scheduler, which reaches them through the hooks set by
 * RackInstallGridHooks.
 */
#include "ui/rack_grid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <utility>

#include "core/commands/ini_startup.h"
#include "core/commands/rack_colours.h"
#include "core/commands/scheduler.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/grid_object.h"
#include "core/model/rack_labels.h"
#include "core/model/rack_read.h"
#include "core/model/wine_colours.h"
#include "core/storage/cellar_store.h"
#include "core/storage/rack_edit.h"
#include "core/storage/rack_placement.h"
#include "core/storage/tag_wizard.h"
#include "core/text/csv_codec.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/main_progress.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "core/text/wine_type.h"
#include "platform/ansi_text.h"
#include "ui/tag_wizard_dialog.h"
#include "ui/tag_wizard_racks.h"

namespace {

// The heading column's width, wider for racks several bottles deep, whose
// row labels read "2.1/4"; cells are never smaller than kMinCellSize.
constexpr int kHeadingWidth = 42;
constexpr int kDeepHeadingWidth = 63;
constexpr int kDeepRackDepth = 4;
constexpr int kMinCellSize = 22;
// A label's margin within its heading.
constexpr int kLabelMargin = 8;
constexpr int kRowLabelFontSize = 10;
// The popup stands this far from the pointer: twice a row, within these.
constexpr int kPopupOffsetMin = 30;
constexpr int kPopupOffsetMax = 60;
// The delayed call's count that runs it on the next tick.
constexpr int kNextTick = 2;
constexpr int kResizeDelay = 2;
constexpr int kWindowResizeDelay = 3;

// The rack-grid hints; "/n" is a line break and ";" a comma when shown.
const char *const kGridHints[] = {
    "",
    "Double-click on an empty location to add a new bottle;/nor a full location to tapvel a bottle",
    "Click and drag on empty locations to allocate new bottles; or ... /nDouble-click a bottle to "
    "tapvel it; or .../nClick and drag a bottle to move it to a new location",
    "Drag this bottle to an empty location, or double click to tapvel",
};

// State shared by both grids, since one popup, one label and one delayed call serve them together.
// The QPointers turn null when their widget is deleted, so a late tick finds no widget rather than
// a dead one.
struct TRackGridState {
  QPointer<TRackGridPanel> panel;
  bool drawing = false;
  bool popupRunning = false;
  // resizeRequested is set by RackRequestResize and taken by TagRunPendingResize; while
  // resizeRunning is set, new requests are dropped.
  bool resizeRequested = false;
  bool resizeRunning = false;
  // The text the popup last dealt with. Moves within one bottle's cell bring the same text and
  // leave the popup alone; endHover blanks it so that a return to the bottle shows the popup
  // again.
  std::string lastPopupText;
  std::string labelText;
  std::function<void()> delayedCall;
  // The popup waiting for its tick.
  QPointer<TRackGridWidget> popupGrid;
  int popupX = 0;
  int popupY = 0;
  std::string popupText;
  // The text of the cell under the pointer; blank off the cells.
  std::string hoverText;
  // Valid only while wizardHighlightKnown is set. The flag has to be cleared when the groups are
  // numbered afresh or the highlighting is switched, or bottles keep an outdated colour.
  uint32_t wizardHighlight = 0;
  bool wizardHighlightKnown = false;
};

TRackGridState &gridState() {
  static TRackGridState s;
  return s;
}

// A number outside 0 to 3 takes the nearest hint, so 7 gives the last one; 0 is the blank hint.
QString hintText(int hint) {
  std::string text = kGridHints[std::clamp(hint, 0, 3)];
  text = StrReplace(text, "/n", "\n");
  text = StrReplace(text, ";", ",");
  return AnsiToQString(text);
}

// A non-blank setting of whatever value turns highlighting on, so off has to be stored as blank.
bool highlighting() { return !trimBlanks(Ini().inisRackShowMaturity).empty(); }

// Counts the heading row too; displayRow passes this full count on to RackDisplayRow.
int gridRowCount(const TRackRecord &rack) { return rack.RowCount + 1; }

int displayColumn(const TRackRecord &rack, int column) { return RackDisplayColumn(rack, column); }
int displayRow(const TRackRecord &rack, int row) {
  return RackDisplayRow(rack, row, gridRowCount(rack));
}

// The glyph sizes of a rack's cells: this wine's, and another wine's.
int thisWineGlyphSize(const TRackRecord &rack) {
  // Multiplying before dividing keeps the integer precision. A cell of 32 by 40 gives (32 - 2) * 6
  // / 10 = 18 for the wizard's wine and 18 * 9 / 10 = 16 for another.
  return (std::min(rack.CellHeight, rack.CellWidth) - 2) * 6 / 10;
}
int otherWineGlyphSize(const TRackRecord &rack) { return thisWineGlyphSize(rack) * 9 / 10; }

// A highlight colour that reads as no paint marker: the group colours hold
// the default unavailable colour, which would make the cell unavailable.
uint32_t apartFromMarkers(uint32_t colour) {
  // Flipping the lowest bit moves the colour by the smallest step, which the eye does not notice.
  // The loop ends only as long as no two markers differ in that bit alone.
  while (colour == RackUnavailableMarker() || colour == kRackEmptyMarker ||
         colour == kRackThisWineMarker)
    colour ^= 1;
  return colour;
}

// How another wine's bottles look: the background (its group's colour while
// highlighting by attribute) and the glyph colour of its type letter.
struct TBottleLook {
  uint32_t background = kRackOtherWineMarker;
  uint32_t glyph = 0;
};
using TBottleLooks = std::map<int, TBottleLook>;

TBottleLook otherWineLook(const TCellar &wine) {
  return {highlighting() ? apartFromMarkers(RackRecordColor(wine)) : kRackOtherWineMarker,
          WineTypeLetterColor(WineTypeLetter(wine.Wine.bWineType))};
}

// The wizard wine's highlight colour, looked up once per drawing.
uint32_t wizardHighlight() {
  TRackGridState &s = gridState();
  if (!s.wizardHighlightKnown) {
    s.wizardHighlight = apartFromMarkers(RackRecordColor(TagWizard().Record));
    s.wizardHighlightKnown = true;
  }
  return s.wizardHighlight;
}

// The look of every wine with a bottle in the rack, as the wines are read,
// in record order: the highlight groups are numbered in that order.
void lookOfEachWine(int me, const TCellar &wine, int index, TBottleLooks &looks) {
  if (index == me) {
    // Called for its side effect: the wizard wine's group gets its number at its own place in the
    // record order. Looked up later, while painting, it could come after groups of wines read
    // behind it.
    if (highlighting()) wizardHighlight();
  } else {
    looks[index] = otherWineLook(wine);
  }
}

// Shows every cell of the rack from its value: empty, unavailable, a bottle
// of the wizard's wine or of another (looked up when not in looks).
void showAllCells(TRackRecord &rack, TBottleLooks looks = {}) {
  // The map is taken by value because it serves as a cache that grows here: a wine missing from it
  // is read once and its look reused for its other bottles.
  if (rack.Grid == nullptr) return;
  const TTagWizardState &w = TagWizard();
  const int me = w.Record.wRecordNumber;
  const uint32_t myColour = WineTypeColor(w.Record.Wine.bWineType);
  rack.Grid->BeginUpdate();
  // These positions lie within the rack's counts, so RackSetCellColor does not enter its widening
  // branch, which would call back into this routine.
  for (int c = 1; c <= rack.ColumnCount; ++c) {
    for (int r = 1; r <= rack.RowCount; ++r) {
      const int value = rack.Cell(c, r);
      if (value == kRackCellEmpty) {
        RackSetCellColor(rack, c, r, value, kRackEmptyMarker, 0);
      } else if (value == kRackCellUnavailable) {
        RackSetCellColor(rack, c, r, value, RackUnavailableMarker(), 0);
      } else if (value == me) {
        RackSetCellColor(rack, c, r, value, kRackThisWineMarker, myColour);
      } else {
        auto found = looks.find(value);
        if (found == looks.end()) {
          TCellar wine;
          // A bottle whose record cannot be read still shows as another wine's, with the look of a
          // blank record. That look is cached too, so the read is not tried again for further
          // cells.
          if (!IOCellarReadRecord({}, wine, value)) wine = BlankRecord();
          found = looks.emplace(value, otherWineLook(wine)).first;
        }
        RackSetCellColor(rack, c, r, value, found->second.background, found->second.glyph);
      }
    }
  }
  rack.Grid->EndUpdate();
}

// The grid's size: the heading row and column and the rack's cells.
void shapeGrid(TRackRecord &rack) {
  // Needs a rack with a grid. A rack of 8 columns and 5 rows makes a grid of 9 by 6. The cell
  // states are dropped because a position may now stand for another cell; until showAllCells sets
  // them again the cells count as Plain.
  TGridObject &grid = *rack.Grid;
  grid.SetColCount(rack.ColumnCount + 1);
  grid.SetRowCount(rack.RowCount + 1);
  grid.EnsureCell(rack.ColumnCount, rack.RowCount);
  if (TRackGridWidget *widget = RackGridOf(rack)) widget->clearCellStates();
}

// Gives nullptr for a grid bound to neither rack, which is how hover knows to ignore moves.
TRackRecord *rackOfGrid(const TRackGridWidget *grid) {
  TTagWizardState &w = TagWizard();
  for (TRackRecord *rack : {&w.LeftRack, &w.RightRack})
    if (rack->Grid != nullptr && rack->Grid->Grid == grid) return rack;
  return nullptr;
}

void setLabel(const std::string &text) {
  TRackGridState &s = gridState();
  // Pointer moves within one cell produce the same label, so the widget is touched only when the
  // text changes.
  if (s.labelText == text) return;
  s.labelText = text;
  if (s.panel) s.panel->LabelRackColumnRow->setText(AnsiToQString(text));
}

// The pointer left the grids: no popup, label or description.
void endHover() {
  TRackGridState &s = gridState();
  s.hoverText.clear();
  s.lastPopupText.clear();
  QToolTip::hideText();
  setLabel({});
  RackShowBottomDescription({});
}

// ---- The cell delegate ----

// Paints a rack cell: its background and, for a bottle, a disc in the
// wine's glyph colour, sized as the cell's glyph size says.
class TRackCellDelegate : public QStyledItemDelegate {
 public:
  // The grid is also the delegate's parent, so it owns the delegate and m_grid stays valid for the
  // delegate's life.
  explicit TRackCellDelegate(TRackGridWidget *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QBrush>()) painter->fillRect(option.rect, background.value<QBrush>());
    const TRackCellState cellState = m_grid->cellState(index.column(), index.row());
    // An empty or unavailable cell is its background alone.
    if (cellState == TRackCellState::Empty || cellState == TRackCellState::Unavailable) return;
    if (cellState != TRackCellState::ThisWine && cellState != TRackCellState::OtherWine) {
      // Cells without a rack state are drawn the ordinary way, but from a copy of the option
      // without focus and selection, so neither shows in the rack.
      QStyleOptionViewItem plain(option);
      plain.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
      QStyledItemDelegate::paint(painter, plain, index);
      return;
    }
    const TGridCell *cell = std::as_const(*m_grid->gridModel()).cellAt(index.column(), index.row());
    if (cell == nullptr) return;
    // The stored font size serves as the disc's diameter in pixels, held between 4 and the room in
    // the cell: size 18 in a cell 32 high stays 18. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp does not allow.
    const int room = std::min(option.rect.width(), option.rect.height()) - 4;
    const int diameter = std::clamp(cell->fontSize, 4, std::max(room, 4));
    const QColor fill = gridColorToQColor(cell->fontColor);
    QRectF disc(0, 0, diameter, diameter);
    disc.moveCenter(QRectF(option.rect).center());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool mine = cellState == TRackCellState::ThisWine;
    // A light disc gets a grey outline and a dark one black; the wizard's wine has the thicker
    // line.
    painter->setPen(
        QPen(fill.lightness() > 128 ? QColor(64, 64, 64) : QColor(0, 0, 0), mine ? 1.5 : 1.0));
    painter->setBrush(fill);
    painter->drawEllipse(disc);
    painter->restore();
  }

 private:
  TRackGridWidget *m_grid;
};

}  // namespace

// ---- Headings ----

QVariant TRackHeadingModel::headerData(int section, Qt::Orientation orientation, int role) const {
  const QAbstractItemModel *source = sourceModel();
  if (source == nullptr) return {};
  if (role == Qt::DisplayRole) {
    // Column labels are stored as ordinary cells in row 0 and row labels in column 0, so the
    // header text is read from there instead of from the source's own header data.
    const QModelIndex cell =
        orientation == Qt::Horizontal ? source->index(0, section) : source->index(section, 0);
    return source->data(cell, Qt::DisplayRole);
  }
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return QIdentityProxyModel::headerData(section, orientation, role);
}

// A view's headers listen to headerDataChanged, not to dataChanged. Writing a heading cell is
// therefore repeated as a header change, or the headers would go on showing the old labels.
void TRackHeadingModel::setSourceModel(QAbstractItemModel *model) {
  QIdentityProxyModel::setSourceModel(model);
  connect(model, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
            if (topLeft.row() == 0)
              emit headerDataChanged(Qt::Horizontal, topLeft.column(), bottomRight.column());
            if (topLeft.column() == 0)
              emit headerDataChanged(Qt::Vertical, topLeft.row(), bottomRight.row());
          });
}

// ---- The grid ----

TRackGridWidget::TRackGridWidget(const QString &name, QWidget *parent)
    : TGridViewWidget(name, parent), m_headings(new TRackHeadingModel(this)) {
  // The view works on the proxy while the drawing code writes to gridModel(). The proxy keeps rows
  // and columns as they are, so a position means the same cell in both.
  m_headings->setSourceModel(gridModel());
  setModel(m_headings);
  setItemDelegate(new TRackCellDelegate(this));
  setSelectionMode(QAbstractItemView::NoSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // The headers take the mouse events over their own area. Tracking and the event filter let moves
  // there reach hover without a button pressed, just like moves over the cells.
  for (QHeaderView *header : {horizontalHeader(), verticalHeader()}) {
    header->show();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setMouseTracking(true);
    header->viewport()->setMouseTracking(true);
    header->viewport()->installEventFilter(this);
  }
  verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
  viewport()->setMouseTracking(true);
  setMouseTracking(true);
  // The heading cells show as the headers; a reset of the grid shows them again.
  connect(gridModel(), &QAbstractItemModel::modelReset, this, [this] { hideHeadingCells(); });
  connect(gridModel(), &QAbstractItemModel::rowsInserted, this, [this] { hideHeadingCells(); });
  connect(gridModel(), &QAbstractItemModel::columnsInserted, this, [this] { hideHeadingCells(); });
  hideHeadingCells();
}

// Hiding takes the heading cells off the screen but leaves the numbering alone, so the rack's
// cells still start at row 1 and column 1. The count checks cover a grid that is empty for the
// moment.
void TRackGridWidget::hideHeadingCells() {
  if (model()->rowCount() > 0) setRowHidden(0, true);
  if (model()->columnCount() > 0) setColumnHidden(0, true);
}

// The states are stored by column, and columns may have different lengths or be missing; a
// position that was never set reads as Plain.
TRackCellState TRackGridWidget::cellState(int col, int row) const {
  if (col < 0 || row < 0 || col >= static_cast<int>(m_states.size())) return TRackCellState::Plain;
  const auto &column = m_states[static_cast<size_t>(col)];
  return row < static_cast<int>(column.size()) ? column[static_cast<size_t>(row)]
                                               : TRackCellState::Plain;
}

void TRackGridWidget::setCellState(int col, int row, TRackCellState cellState) {
  if (col < 0 || row < 0) return;
  // The store grows up to the position asked for, and the cells added on the way count as Plain.
  if (col >= static_cast<int>(m_states.size())) m_states.resize(static_cast<size_t>(col) + 1);
  auto &column = m_states[static_cast<size_t>(col)];
  if (row >= static_cast<int>(column.size()))
    column.resize(static_cast<size_t>(row) + 1, TRackCellState::Plain);
  column[static_cast<size_t>(row)] = cellState;
}

void TRackGridWidget::clearCellStates() { m_states.clear(); }

void TRackGridWidget::setHeadingSizes(int columnWidth, int rowHeight) {
  verticalHeader()->setFixedWidth(columnWidth);
  horizontalHeader()->setFixedHeight(rowHeight);
}

// Measures the labels in column 0 with the header's font, leaving out the corner cell.
// RackSizeRackGrids widens the heading column by the result, so the labels have to be written
// first.
int TRackGridWidget::rowLabelWidth() const {
  const QFontMetrics metrics(verticalHeader()->font());
  int widest = 0;
  for (int r = 1; r < rowCount(); ++r)
    widest = std::max(widest, metrics.horizontalAdvance(AnsiToQString(cell(0, r))));
  return widest;
}

QPoint TRackGridWidget::gridPosition(const QPoint &viewportPosition) const {
  // The viewport begins after the frame and the headers. With a frame of 1, a heading column of 42
  // and a heading row of 22, viewport point (10, 5) is grid point (53, 28).
  return viewportPosition + viewport()->geometry().topLeft();
}

bool TRackGridWidget::mouseToCell(int x, int y, int &col, int &row) const {
  col = -1;
  row = -1;
  if (x < 0 || y < 0 || x >= width() || y >= height()) return false;
  const QRect cells = viewport()->geometry();
  // A point left of or above the cells belongs to heading column or row 0. Past the last cell
  // rowAt and columnAt give -1, and the result is false.
  row = y < cells.top() ? 0 : rowAt(y - cells.top());
  col = x < cells.left() ? 0 : columnAt(x - cells.left());
  return col >= 0 && row >= 0;
}

// Row 0 is hidden, so the lowest row that can be on top is 1; the max also covers the -1 that
// rowAt gives when no row is there.
int TRackGridWidget::topRow() const { return std::max(rowAt(0), 1); }

void TRackGridWidget::setTopRow(int row) {
  if (row < 1 || row >= rowCount()) return;
  // With scrolling per pixel the scroll bar's value is a distance from the start of the content. A
  // row seen 40 pixels down while the view is scrolled by 60 stands at 100.
  verticalScrollBar()->setValue(rowViewportPosition(row) + verticalOffset());
}

int TRackGridWidget::leftCol() const { return std::max(columnAt(0), 1); }

// Counts whole rows from the common row height; the max guards the division against a height of
// zero.
int TRackGridWidget::visibleRows() const {
  const int height = std::max(verticalHeader()->defaultSectionSize(), 1);
  return viewport()->height() / height;
}

int TRackGridWidget::visibleCols() const {
  const int width = std::max(horizontalHeader()->defaultSectionSize(), 1);
  return viewport()->width() / width;
}

// Moves over the cells and over the headers meet here, both in the grid's own coordinates. The
// position is also kept in the wizard's state.
void TRackGridWidget::hover(const QPoint &gridPoint) {
  TRackRecord *rack = rackOfGrid(this);
  if (rack == nullptr) return;
  TTagWizardState &w = TagWizard();
  w.MouseX = gridPoint.x();
  w.MouseY = gridPoint.y();
  RackHoverCell(*rack, gridPoint.x(), gridPoint.y());
}

void TRackGridWidget::mouseMoveEvent(QMouseEvent *event) {
  TGridViewWidget::mouseMoveEvent(event);
  hover(gridPosition(event->position().toPoint()));
}

void TRackGridWidget::leaveEvent(QEvent *event) {
  TGridViewWidget::leaveEvent(event);
  endHover();
}

bool TRackGridWidget::viewportEvent(QEvent *event) {
  // Over a bottle the wine's popup speaks; elsewhere the grid's hint.
  if (event->type() == QEvent::ToolTip) {
    if (gridState().hoverText.empty() && !toolTip().isEmpty())
      QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), toolTip(), this);
    // Returning true ends the event here, so the base class does not add a tool tip of its own.
    return true;
  }
  return TGridViewWidget::viewportEvent(event);
}

// The filter just listens: the event goes on to the base class, and the header still handles it.
bool TRackGridWidget::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseMove) {
    auto *header = qobject_cast<QWidget *>(watched);
    if (header != nullptr)
      hover(header->mapTo(this, static_cast<QMouseEvent *>(event)->position().toPoint()));
  }
  return TGridViewWidget::eventFilter(watched, event);
}

void TRackGridWidget::resizeEvent(QResizeEvent *event) {
  TGridViewWidget::resizeEvent(event);
  // Sizing the cells also sets the header sizes, which can resize the viewport again, so the
  // layout is requested for later rather than done inside the event.
  RunAfterDelay(kWindowResizeDelay, RackRequestResize);
}

// ---- The panel ----

TRackGridPanel::TRackGridPanel(QWidget *parent) : QWidget(parent) {
  setObjectName("PanelRack");
  LabelRackColumnRow = new QLabel(this);
  LabelRackColumnRow->setObjectName("LabelRackColumnRow");
  RackLeftGrid = new TRackGridWidget("RackLeftGrid", this);
  RackRightGrid = new TRackGridWidget("RackRightGrid", this);
  RackRightGrid->hide();
  MemoWinedescriptionAtBottom = new QLabel(this);
  MemoWinedescriptionAtBottom->setObjectName("MemoWinedescriptionAtBottom");
  // The line keeps its room while it is blank, so that the grids above it
  // keep their size as the pointer moves.
  MemoWinedescriptionAtBottom->setMinimumHeight(
      MemoWinedescriptionAtBottom->fontMetrics().lineSpacing());
  LabelRackColumnRow->setMinimumHeight(LabelRackColumnRow->fontMetrics().lineSpacing());
  auto *grids = new QHBoxLayout();
  grids->addWidget(RackLeftGrid, 1);
  grids->addWidget(RackRightGrid, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(LabelRackColumnRow);
  layout->addLayout(grids, 1);
  layout->addWidget(MemoWinedescriptionAtBottom);

  // Both grids with one heading row and column, bound to the wizard's racks.
  TTagWizardState &w = TagWizard();
  for (TRackGridWidget *grid : {RackLeftGrid, RackRightGrid})
    GridObjectSetup(grid, 2, 2, 1, 1, kMinCellSize);
  w.LeftRack.Grid = GridObjectOf(static_cast<TGridControl *>(RackLeftGrid));
  w.LeftRack.IsLeft = true;
  w.LeftRack.Shown = true;
  w.RightRack.Grid = GridObjectOf(static_cast<TGridControl *>(RackRightGrid));
  w.RightRack.IsLeft = false;
  w.RightRack.Shown = false;
  // Has to be set before RackSetGridHints, which does nothing without a panel.
  gridState().panel = this;
  RackSetGridHints(1);
}

TRackGridPanel::~TRackGridPanel() {
  TTagWizardState &w = TagWizard();
  // The grids are children and are deleted after this body has run. The racks are unbound first so
  // that no drawing reaches a deleted grid, and endHover still finds the labels alive.
  w.LeftRack.Grid = nullptr;
  w.RightRack.Grid = nullptr;
  endHover();
}

TRackGridPanel *RackGridPanel() { return gridState().panel; }

TRackGridWidget *RackGridOf(const TRackRecord &rack) {
  if (rack.Grid == nullptr) return nullptr;
  // The grid object may be bound to a control of another kind; the cast then gives nullptr, and
  // callers treat that like a rack without a widget.
  return dynamic_cast<TRackGridWidget *>(rack.Grid->Grid);
}

// ---- Drawing ----

void RackDisplayRack(TRackRecord &rack, const std::string &rackName, bool writeBack) {
  // The name may be the rack's own, which the drawing replaces.
  const std::string name = rackName;
  TRackGridState &s = gridState();
  TIniGlobals &ini = Ini();
  MainHourglassOn();
  try {
    ini.inisRack = StrProperCase(name);
    // A changed picture has to be written before the load below, which replaces the rack's cells.
    if (writeBack && rack.PictureChanged) RackWriteDisplayedRack(rack);
    rack.RackName = StrProperCase(name);
    if (rack.Grid != nullptr) {
      s.drawing = true;
      RackLoadRackNameList();
      // Each drawing numbers the highlight groups from the start, so the colour cached under the
      // earlier numbering is given up along with the list.
      RackGroupListClear();
      s.wizardHighlightKnown = false;
      const TTagWizardState &w = TagWizard();
      TBottleLooks looks;
      const int me = w.Record.wRecordNumber;
      // The looks are gathered while the load reads the wines, which spares showAllCells a second
      // read of the same records.
      RackLoadRackCells(rack, name, me, &w.Record, [&](int index, const TCellar &wine) {
        lookOfEachWine(me, wine, index, looks);
      });
      // The order counts: sizing reads the row and column counts that shapeGrid sets, and showing
      // the bottles needs the cell width and height that sizing stores, since the glyph sizes come
      // from them.
      rack.Grid->BeginUpdate();
      shapeGrid(rack);
      RackSizeRackGrids(rack);
      showAllCells(rack, std::move(looks));
      rack.Grid->EndUpdate();
      // The stored picture holds every bottle drawn.
      const std::string line = RackEnsureRackSize(rack.RackName, rack.ColumnCount, rack.RowCount);
      rack.Picture = RackPictureOfCsv(line);
      if (trimBlanks(rack.Picture).empty()) rack.Picture = RackDefaultPicture();
      TagShowTags(rack, w.Record, true);
      DoTagRackSetupComboItemList(true);
      TagWizardShowRackControls();
      // Comes last because showAllCells has painted the empty cells in their plain colour. With
      // two racks in view both are highlighted again, whichever of them was drawn.
      if (w.EmptyHighlit) {
        RackHighlightEmpty(TagWizard().LeftRack);
        if (w.TwoRackView) RackHighlightEmpty(TagWizard().RightRack);
      }
    } else {
      // A rack no grid shows (the wizard's unseen run) keeps its cells alone.
      const TTagWizardState &w = TagWizard();
      RackLoadRackCells(rack, name, w.Record.wRecordNumber, &w.Record);
    }
  } catch (...) {
    // The failure goes to the log and no further, so the caller is not told; the steps below still
    // run and the hourglass is switched off again.
    LogLine("RackDisplayRack: the drawing of " + name + " failed");
  }
  s.drawing = false;
  MainHourglassOff();
}

void RackSetCellColor(TRackRecord &rack, int column, int row, int record, uint32_t marker,
                      uint32_t glyphColor) {
  if (column < 1 || column > kRackMaxColumns || row < 1 || row > kRackMaxRows) return;
  // The marker and the record number together give the value to store, and the rest of the routine
  // goes by that value. That is why a highlight colour must not equal a marker.
  const int16_t value = RackCellValueOfMarker(marker, record);
  // A cell beyond the shown rack widens it; the other cells move with the
  // rack's direction, so all are shown again.
  if (column > rack.ColumnCount || row > rack.RowCount) {
    // Setting column 8 in a rack 6 wide makes it 8 wide. The value is stored before showAllCells
    // runs, which calls this routine again for the cells; they are now within the counts, so the
    // recursion stops there. This call's own colours are not used, as the looks follow from the
    // values.
    rack.ColumnCount = std::max(rack.ColumnCount, column);
    rack.RowCount = std::max(rack.RowCount, row);
    rack.SetCell(column, row, value);
    if (rack.Grid != nullptr) {
      shapeGrid(rack);
      RackSizeRackGrids(rack);
      showAllCells(rack);
    }
    return;
  }
  rack.SetCell(column, row, value);
  if (rack.Grid == nullptr) return;
  TGridObject &grid = *rack.Grid;
  TRackGridWidget *widget = RackGridOf(rack);
  const int gc = displayColumn(rack, column);
  const int gr = displayRow(rack, row);
  // The stored number decides whose bottle it is: a cell holding the wizard wine's number is drawn
  // as the wizard's, whatever colour was passed in.
  const bool mine = value == TagWizard().Record.wRecordNumber;
  const TRackCellGlyphs &glyphs = RackCellGlyphs();
  TRackCellState cellState = TRackCellState::Empty;
  uint32_t background = kRackEmptyMarker;
  if (value == kRackCellEmpty) {
    grid.SetCell(gc, gr, "");
  } else if (value == kRackCellUnavailable) {
    grid.SetCell(gc, gr, "");
    cellState = TRackCellState::Unavailable;
    background = RackUnavailableMarker();
  } else if (mine) {
    // The text marks the cell as full in the grid's data; on screen the delegate draws a disc in
    // its place.
    grid.SetCell(gc, gr, std::string(1, glyphs.Full));
    cellState = TRackCellState::ThisWine;
    background = highlighting() ? wizardHighlight() : kRackThisWineMarker;
  } else {
    grid.SetCell(gc, gr, std::string(1, glyphs.Empty));
    cellState = TRackCellState::OtherWine;
    background = highlighting() ? marker : kRackOtherWineMarker;
  }
  // The state has to be set before RackShowCell, which reads it to choose between the two glyph
  // sizes.
  if (widget != nullptr) widget->setCellState(gc, gr, cellState);
  if (cellState == TRackCellState::ThisWine || cellState == TRackCellState::OtherWine) {
    RackShowCell(rack, gc, gr, glyphColor, background);
  } else {
    grid.SetCellColor(gc, gr, background);
  }
}

void RackShowCell(TRackRecord &rack, int gridColumn, int gridRow, uint32_t glyphColor,
                  uint32_t background) {
  if (rack.Grid == nullptr) return;
  TGridObject &grid = *rack.Grid;
  const TRackGridWidget *widget = RackGridOf(rack);
  const bool mine =
      widget != nullptr && widget->cellState(gridColumn, gridRow) == TRackCellState::ThisWine;
  // The delegate later takes this font colour as the fill of the disc and the font size as its
  // diameter. Without a rack widget the size for another wine is used.
  grid.SetCellFontColor(gridColumn, gridRow, glyphColor);
  grid.SetCellFontSize(gridColumn, gridRow,
                       mine ? thisWineGlyphSize(rack) : otherWineGlyphSize(rack));
  grid.SetCellBold(gridColumn, gridRow, 1);
  grid.SetCellAlignment(gridColumn, gridRow, 'C');
  grid.SetCellColor(gridColumn, gridRow, background);
}

void RackDisplayRackUnavailableCells(TRackRecord &rack, const std::string &picture) {
  if (rack.Grid == nullptr) return;
  const TRackGridWidget *widget = RackGridOf(rack);
  // The picture is a comma-separated list of rows with one character for each column, so the third
  // character of the second row is column 3, row 2. Characters beyond the rack's size are ignored,
  // and cells the picture does not reach stay as they are.
  const TStringList rows = CsvSplit(picture);
  const uint32_t empty = TagWizard().EmptyHighlit ? static_cast<uint32_t>(Ini().IniRackHighlitColor)
                                                  : kRackEmptyMarker;
  rack.Grid->BeginUpdate();
  for (int i = 0; i < rows.Count() && i < rack.RowCount; ++i) {
    const std::string &row = rows[i];
    for (int j = 0; j < static_cast<int>(row.size()) && j < rack.ColumnCount; ++j) {
      const int column = j + 1;
      const int rackRow = i + 1;
      // A place without a slot becomes unavailable even if a bottle was shown there; at the other
      // places a shown bottle stays.
      if (row[static_cast<size_t>(j)] == kRackCellNoSlot) {
        RackSetCellColor(rack, column, rackRow, kRackCellUnavailable, RackUnavailableMarker(), 0);
        continue;
      }
      const TRackCellState shown =
          widget != nullptr
              ? widget->cellState(displayColumn(rack, column), displayRow(rack, rackRow))
              : TRackCellState::Empty;
      if (shown == TRackCellState::ThisWine || shown == TRackCellState::OtherWine) continue;
      RackSetCellColor(rack, column, rackRow, kRackCellEmpty, kRackEmptyMarker, 0);
      // RackSetCellColor has just painted the plain empty colour, so the highlight has to be put
      // on after it.
      rack.Grid->SetCellColor(displayColumn(rack, column), displayRow(rack, rackRow), empty);
    }
  }
  rack.Grid->EndUpdate();
}

void RackSizeRackGrids(TRackRecord &rack) {
  TRackGridWidget *widget = RackGridOf(rack);
  if (widget == nullptr) return;
  TGridObject &grid = *rack.Grid;
  // The heading row and every rack row and column up to the limits.
  const int columns = std::clamp(grid.ColCount(), 2, kRackMaxColumns + 1);
  // At least two, the heading and one row, so that the divisions by rows - 1 and columns - 1 below
  // cannot divide by zero.
  const int rows = std::clamp(grid.RowCount(), 2, kRackMaxRows + 1);
  if (grid.RowCount() > kRackMaxRows + 1) grid.SetRowCount(kRackMaxRows + 1);
  grid.BeginUpdate();
  for (int c = 1; c <= rack.ColumnCount; ++c)
    grid.SetCell(displayColumn(rack, c), 0, RackColumnLabel(rack, c));
  // The row labels are written before the heading width is worked out, because rowLabelWidth
  // measures them.
  RackLabelRows(rack);
  grid.EndUpdate();
  // The heading column is 42 pixels wide (63 for racks four or more deep),
  // or as wide as its labels; the heading row as tall as its labels. The
  // cells share the rest of the grid, none smaller than 22 pixels.
  const bool deep = rack.RowDepth >= kDeepRackDepth;
  const int headingWidth =
      std::max(deep ? kDeepHeadingWidth : kHeadingWidth, widget->rowLabelWidth() + kLabelMargin);
  const int headingHeight =
      std::max(kMinCellSize, widget->horizontalHeader()->fontMetrics().height() + kLabelMargin);
  // One pixel spare, so that rounding never calls for a scroll bar.
  const int frame = 2 * widget->frameWidth() + 1;
  // For 8 rack columns in a grid 443 wide with a frame of 1 and a heading of 42, (443 - 3 - 42) /
  // 8 gives 49; the remainder stays unused at the edge. Below the minimum the cells keep 22 pixels
  // and the grid has to scroll.
  const int columnWidth =
      std::max((widget->width() - frame - headingWidth) / (columns - 1), kMinCellSize);
  const int rowHeight =
      std::max((widget->height() - frame - headingHeight) / (rows - 1), kMinCellSize);
  // Stored before the loop at the end, since the glyph sizes are worked out from these two fields.
  rack.CellWidth = columnWidth;
  rack.CellHeight = rowHeight;
  grid.SetDefaultColWidth(columnWidth);
  grid.SetDefaultRowHeight(rowHeight);
  for (int c = 1; c < grid.ColCount(); ++c) grid.SetColWidth(c, columnWidth);
  // The heading row never gets taller than a row of cells, even when its font would ask for more.
  widget->setHeadingSizes(headingWidth, std::min(headingHeight, std::max(rowHeight, kMinCellSize)));
  grid.SetScrollBars(1);
  // The glyphs follow the cells' size.
  for (int c = 1; c < grid.ColCount(); ++c) {
    for (int r = 1; r < grid.RowCount(); ++r) {
      const TRackCellState shown = widget->cellState(c, r);
      if (shown == TRackCellState::ThisWine)
        grid.SetCellFontSize(c, r, thisWineGlyphSize(rack));
      else if (shown == TRackCellState::OtherWine)
        grid.SetCellFontSize(c, r, otherWineGlyphSize(rack));
    }
  }
}

void RackLabelRows(TRackRecord &rack) {
  if (rack.Grid == nullptr) return;
  TGridObject &grid = *rack.Grid;
  for (int r = 1; r <= rack.RowCount; ++r) {
    // The label goes to the row where the rack row is displayed, so the labels follow the rack's
    // direction along with the bottles.
    const int gr = displayRow(rack, r);
    grid.SetCell(0, gr, RackRowLabel(rack, r));
    grid.SetCellFontSize(0, gr, kRowLabelFontSize);
  }
}

void RackResizeDisplayedRack(TRackRecord &rack, int columns, int rows) {
  // The cells are resized even for a rack without a grid; the rest just brings the display in line
  // with them.
  RackResizeRackCells(rack, columns, rows);
  if (rack.Grid != nullptr) {
    rack.Grid->BeginUpdate();
    shapeGrid(rack);
    RackSizeRackGrids(rack);
    showAllCells(rack);
    rack.Grid->EndUpdate();
    if (TRackGridWidget *widget = RackGridOf(rack)) {
      // With both scroll bars present the view goes back to the first cell, as the old scroll
      // position may mean little in the new shape.
      if (rack.Grid->HasBothScrollBars()) {
        widget->setTopRow(1);
        widget->setLeftCol(1);
      }
    }
  }
}

void RackHighlightEmpty(TRackRecord &rack) {
  if (rack.Grid == nullptr) return;
  // Changes just the colour of the empty cells. Their value and state stay empty, so a bottle can
  // still be placed there.
  const uint32_t highlight = static_cast<uint32_t>(Ini().IniRackHighlitColor);
  rack.Grid->BeginUpdate();
  for (int c = 1; c <= rack.ColumnCount; ++c)
    for (int r = 1; r <= rack.RowCount; ++r)
      if (rack.Cell(c, r) == kRackCellEmpty)
        rack.Grid->SetCellColor(displayColumn(rack, c), displayRow(rack, r), highlight);
  // Draws the wizard wine's bottles from its record, so a place the record names but the cells
  // still hold as empty ends up as a bottle and not as a highlighted gap.
  RackShowCurrentWine(rack);
  rack.Grid->EndUpdate();
}

void RackClearHighlight(TRackRecord &rack, bool all) {
  if (rack.Grid == nullptr) return;
  // With all set, the bottles' looks are rebuilt as well, which can mean reading their records.
  // Otherwise only the empty cells are repainted, which needs no record of another wine.
  if (all) {
    showAllCells(rack);
    return;
  }
  rack.Grid->BeginUpdate();
  for (int c = 1; c <= rack.ColumnCount; ++c)
    for (int r = 1; r <= rack.RowCount; ++r)
      if (rack.Cell(c, r) == kRackCellEmpty)
        RackSetCellColor(rack, c, r, kRackCellEmpty, kRackEmptyMarker, 0);
  RackShowCurrentWine(rack);
  rack.Grid->EndUpdate();
}

void RackShowCurrentWine(TRackRecord &rack) {
  const TCellar &record = TagWizard().Record;
  // Goes by the places in the wizard's record, not by the rack's cells. Bottles in another rack
  // are skipped, and so are those whose column or row label gives no number above zero.
  for (int b = 0; b < record.Data.nwStock; ++b) {
    if (!RackSameName(CellarBottleRackName(record, b), rack.RackName)) continue;
    const int column = RackLabelToNumber(CellarBottleRackCol(record, b));
    const int row = RackLabelToNumber(CellarBottleRackRow(record, b));
    if (column > 0 && row > 0)
      RackSetCellColor(rack, column, row, record.wRecordNumber, kRackThisWineMarker,
                       WineTypeColor(record.Wine.bWineType));
  }
}

void RackScrollToWine(TRackRecord &rack, const TCellar &record) {
  TRackGridWidget *widget = RackGridOf(rack);
  if (!rack.Shown || widget == nullptr) return;
  RunAfterDelay(kResizeDelay, RackRequestResize);
  int minColumn = 0;
  int maxColumn = 0;
  int minRow = 0;
  int maxRow = 0;
  for (int b = 0; b < record.Data.nwStock; ++b) {
    if (!RackSameName(CellarBottleRackName(record, b), rack.RackName)) continue;
    const int column = RackLabelToNumber(CellarBottleRackCol(record, b));
    const int row = RackLabelToNumber(CellarBottleRackRow(record, b));
    if (column <= 0 || row <= 0) continue;
    // Zero stands for no bottle found yet; rack positions start at 1, so it cannot be mistaken for
    // a real one.
    minColumn = minColumn == 0 ? column : std::min(minColumn, column);
    minRow = minRow == 0 ? row : std::min(minRow, row);
    maxColumn = std::max(maxColumn, column);
    maxRow = std::max(maxRow, row);
  }
  // No bottle of this wine has a place in the rack, so the view stays where it is.
  if (maxRow == 0) return;
  const int rows = widget->visibleRows();
  // Scrolls when the lowest bottle lies beyond the number of visible rows. In a rack of 20 rows
  // with 8 visible, bottles in rows 10 to 12 bring row 10 to the top; bottles in rows 18 and 19
  // bring row 13, the last that still fills the view.
  if (rows < maxRow)
    widget->setTopRow(std::clamp(minRow, 1, std::max(rack.RowCount - rows + 1, 1)));
  const int cols = widget->visibleCols();
  if (cols < maxColumn)
    widget->setLeftCol(std::clamp(minColumn, 1, std::max(rack.ColumnCount - cols + 1, 1)));
}

void TagShowTags(TRackRecord &rack, const TCellar &record, bool redraw) {
  TagFillTagGrid();
  // Without a redraw just the last bottle is drawn: with 5 in stock the loop runs for index 4
  // alone. With none in stock it does not run at all.
  const int first = redraw ? 0 : std::max(record.Data.nwStock - 1, 0);
  for (int b = first; b < record.Data.nwStock; ++b) {
    if (!RackSameName(CellarBottleRackName(record, b), rack.RackName)) continue;
    const int column = RackLabelToNumber(CellarBottleRackCol(record, b));
    const int row = RackLabelToNumber(CellarBottleRackRow(record, b));
    if (column > 0 && row > 0)
      RackSetCellColor(rack, column, row, record.wRecordNumber, kRackThisWineMarker,
                       WineTypeColor(record.Wine.bWineType));
  }
}

void RackRefreshTagGrid(TRackRecord &rack, bool redraw) {
  const TCellar &record = TagWizard().Record;
  if (record.Data.nwStock > 0)
    TagShowTags(rack, record, redraw);
  else
    TagFillTagGrid();
}

// ---- The pointer ----

std::string RackHoverCell(TRackRecord &rack, int x, int y) {
  const int column = RackColumnAtX(rack, x);
  const int row = RackRowAtY(rack, y);
  TRackGridState &s = gridState();
  if (column == 0 || row == 0) {
    setLabel({});
    s.hoverText.clear();
    return {};
  }
  const TTagWizardState &w = TagWizard();
  const int value = rack.Cell(column, row);
  std::string text;
  TCellar record = BlankRecord();
  // The wizard's own wine is taken from the record being edited, so changes not yet stored show as
  // well. Other wines are read from the store, and the test for a value above zero keeps cell
  // values that are no record number away from that read.
  if (value == w.Record.wRecordNumber) {
    record = w.Record;
    text = CellarGetField(record, xIDFullName, 0);
  } else if (value > 0 && IOCellarReadRecord({}, record, value)) {
    text = CellarGetField(record, xIDFullName, 0);
  }
  const TRackGridWidget *widget = RackGridOf(rack);
  // When no name was found but the cell is drawn as the wizard's bottle, the drawing is believed
  // and the name comes from the wizard's record.
  if (trimBlanks(text).empty() && widget != nullptr &&
      widget->cellState(displayColumn(rack, column), displayRow(rack, row)) ==
          TRackCellState::ThisWine) {
    record = w.Record;
    text = CellarFullWineName(record);
  }
  int bottle = -1;
  // Finds which bottle of the wine stands in this cell, for its tag and its own fields. If two
  // claim the same place the later one counts; without a name the search is skipped and bottle
  // stays -1.
  for (int b = 0; b < record.Data.nwStock && !text.empty(); ++b)
    if (RackSameName(CellarBottleRackName(record, b), rack.RackName) &&
        RackLabelToNumber(CellarBottleRackCol(record, b)) == column &&
        RackLabelToNumber(CellarBottleRackRow(record, b)) == row)
      bottle = b;
  const std::string tag = bottle >= 0 ? CellarBottleTag(record, bottle) : std::string();
  const std::string custom = IniStripFieldCaption(Ini().inisRackCustomMouseover);
  if (!trimBlanks(text).empty() && !trimBlanks(custom).empty()) {
    // A name that is no known field gives a negative number and adds nothing. If the bottle was
    // not found, the field is read for bottle 0.
    const int id = IniFieldNameToID(custom);
    if (id >= 0) text += "[" + CellarGetField(record, id, std::max(bottle, 0)) + "]";
  }
  s.hoverText = text;
  if (Ini().inisRackShowWineNames != "N") RackScheduleWinePopup(rack, x, y, text);
  RackShowBottomDescription(text);
  std::string label = "Col " + RackColumnLabel(rack, column) + " : Row " + RackRowLabel(rack, row);
  if (!tag.empty()) label += " : Tag " + tag;
  setLabel(label);
  // The tag is in the label and in the returned text, but the popup and the bottom line get the
  // name without it.
  return tag.empty() ? text : text + " : Tag " + tag;
}

void RackScheduleWinePopup(TRackRecord &rack, int x, int y, const std::string &text) {
  TRackGridState &s = gridState();
  // A new move overwrites the popup still waiting, so a quick sweep over the rack shows just the
  // last cell's wine.
  s.popupGrid = RackGridOf(rack);
  s.popupX = x;
  s.popupY = y;
  s.popupText = text;
  RackSetDelayedCall(kNextTick, RackDelayedPopupWineName);
}

void RackDelayedPopupWineName() {
  TRackGridState &s = gridState();
  // Keeps a second call from entering while the first is still showing its popup.
  if (s.popupRunning) return;
  s.popupRunning = true;
  const std::string text = s.popupText;
  if (text != s.lastPopupText) {
    s.lastPopupText = text;
    TRackGridWidget *grid = s.popupGrid;
    if (trimBlanks(text).empty() || grid == nullptr) {
      QToolTip::hideText();
    } else {
      // A custom field stands on a line of its own.
      QString shown = AnsiToQString(trimmed(text));
      if (shown.contains(QLatin1Char('['))) shown.replace(QLatin1Char('['), QStringLiteral("\n["));
      const int rowHeight = grid->verticalHeader()->defaultSectionSize();
      const int offset = std::clamp(2 * rowHeight, kPopupOffsetMin, kPopupOffsetMax);
      // The popup stands above the pointer unless that would put it too near the top. With rows of
      // 25 the offset is 50: a pointer at y = 200 gives 150, while one at 60 is under 75 and gives
      // 110 below it.
      const int top = s.popupY < offset + rowHeight ? s.popupY + offset : s.popupY - offset;
      const int textWidth = grid->fontMetrics().horizontalAdvance(shown);
      // Shifts the text left in proportion to the pointer's place in the grid, which keeps it
      // inside near the right edge: x = 300 in a grid 400 wide with a text of 120 gives 300 - 90 =
      // 210.
      const int left = std::max(
          0,
          s.popupX - static_cast<int>(double(s.popupX) / std::max(grid->width(), 1) * textWidth));
      QToolTip::showText(grid->mapToGlobal(QPoint(left, top)), shown, grid);
    }
  }
  s.popupRunning = false;
}

void RackShowBottomDescription(const std::string &text) {
  TRackGridState &s = gridState();
  if (!s.panel) return;
  s.panel->MemoWinedescriptionAtBottom->setText(AnsiToQString(trimmed(text)));
}

void RackEndPointer() {
  WaitCursorSet(0);
  RackSetGridHints(1);
  endHover();
  // -1 means that no bottle is being moved, so a drag in progress is given up here together with
  // its cursor and hint.
  TagWizard().MovingBottle = -1;
}

void RackSetGridHints(int hint) {
  // The general hint gives way to the one about placing bottles while the last bottle has no place
  // yet.
  if (hint == 1 && RackLastBottleUnplaced()) hint = 2;
  TRackGridState &s = gridState();
  if (!s.panel) return;
  // With hints switched off the tool tips are set to blank, and viewportEvent then shows nothing.
  const QString text = TagWizard().ShowHints ? hintText(hint) : QString();
  s.panel->RackLeftGrid->setToolTip(text);
  s.panel->RackRightGrid->setToolTip(text);
}

// ---- Delayed steps and layout ----

void RackSetDelayedCall(int ticks, std::function<void()> procedure) {
  // There is one slot: a new call replaces one that has not run yet. The countdown is set afresh
  // as well, so the wait starts over.
  gridState().delayedCall = std::move(procedure);
  Hub().CountdownRackCall = ticks;
}

void RackRunDelayedCall() {
  // Works on a copy because the call may itself set a new delayed call, which would otherwise
  // replace the function while it runs.
  const std::function<void()> call = gridState().delayedCall;
  if (!call) return;
  try {
    call();
  } catch (...) {
    LogLine("RackRunDelayedCall: the delayed call failed");
  }
}

void RackRequestResize() {
  TRackGridState &s = gridState();
  // While the wizard is loading the request is put off and tried again later, instead of laying
  // out racks that are not ready.
  if (TagWizard().Loading) {
    RunAfterDelay(kResizeDelay, RackRequestResize);
    return;
  }
  if (!s.resizeRunning) s.resizeRequested = true;
}

void TagRunPendingResize() {
  TRackGridState &s = gridState();
  if (!s.resizeRequested) return;
  // The request is taken back before the work starts, and a failure is only logged, so
  // resizeRunning is reset in either case and later requests get through.
  s.resizeRequested = false;
  s.resizeRunning = true;
  try {
    TagTimerResizeRacks();
  } catch (...) {
    LogLine("TagRunPendingResize: the re-layout failed");
  }
  s.resizeRunning = false;
}

void TagTimerResizeRacks() {
  TTagWizardState &w = TagWizard();
  for (TRackRecord *rack : {&w.LeftRack, &w.RightRack}) {
    TRackGridWidget *widget = RackGridOf(*rack);
    // A hidden grid has no useful size to divide among its cells, and a rack without columns has
    // not been loaded.
    if (widget == nullptr || !widget->isVisible() || rack->ColumnCount == 0) continue;
    RackSizeRackGrids(*rack);
  }
}

void RackShowSplitView(bool oneRack) {
  TTagWizardState &w = TagWizard();
  w.TwoRackView = !oneRack;
  w.RightRack.Shown = !oneRack;
  if (TRackGridPanel *panel = RackGridPanel()) panel->RackRightGrid->setVisible(!oneRack);
  // With one rack left in view, rack 0 is made the active one, so that the hidden rack cannot stay
  // active.
  if (oneRack) RackSetActiveRack(0);
  TagWizardShowRackControls();
  RunAfterDelay(kResizeDelay, RackRequestResize);
}

void DoTagDialogRackMaturityClick() {
  LogEvent(nullptr, "RackMaturityClick");
  TIniGlobals &ini = Ini();
  // Switches between "Y" and blank; the blank is what highlighting() reads as off.
  ini.inisRackShowMaturity = ini.inisRackShowMaturity == "Y" ? "" : "Y";
  gridState().wizardHighlightKnown = false;
  MainBlockScope busy(Hub().MainBusyCommand);
  if (!busy.Acquired()) return;
  TTagWizardState &w = TagWizard();
  // Both racks are loaded and drawn anew because the highlight colours are settled during the
  // load. Passing true saves a changed picture first, so the switch loses no edit.
  RackDisplayRack(w.LeftRack, w.LeftRack.RackName, true);
  if (w.TwoRackView) RackDisplayRack(w.RightRack, w.RightRack.RackName, true);
}

// Has to run before racks are edited or timers matter: the placement code reaches the grids
// through these hooks, and the scheduler uses the last two to run delayed calls and pending
// re-layouts, which are otherwise just recorded here.
void RackInstallGridHooks() {
  TRackPlacementHooks &h = RackPlacementHooks();
  h.setCellColor = RackSetCellColor;
  h.refreshTagGrid = RackRefreshTagGrid;
  h.endPointer = RackEndPointer;
  h.displayRack = RackDisplayRack;
  h.clearHighlight = RackClearHighlight;
  // Takes rack positions like the other hooks and turns them into grid positions. It changes the
  // colour alone, not the cell's value or state.
  h.highlightCell = [](TRackRecord &rack, int column, int row, uint32_t colour) {
    if (rack.Grid != nullptr)
      rack.Grid->SetCellColor(displayColumn(rack, column), displayRow(rack, row), colour);
  };
  h.resizeDisplayedRack = RackResizeDisplayedRack;
  h.repaint = [](TRackRecord &rack) {
    if (rack.Grid != nullptr) rack.Grid->Repaint();
  };
  TSchedulerWindowHooks &w = Scheduler().Window;
  w.RackRunDelayedCall = RackRunDelayedCall;
  w.TagRunPendingResize = TagRunPendingResize;
}

// Forgets the panel, the pending popup and the delayed call without deleting a widget.
// RackGridPanel gives nullptr until a new panel is made.
void ResetRackGridState() { gridState() = TRackGridState(); }
