#pragma once
// The rack grids: a rack drawn as a grid of cells beside the wizard's wine,
// its column labels along the top and its row labels down the side, each
// cell empty (grey), unavailable (the "Rack Unavailable Color" setting) or a
// bottle: a large disc for a bottle of the wizard's wine, a smaller one for
// another wine's, each in its wine-type colour. The grids keep a rack's cell
// array (core/model/rack_labels.h) and what they show in step; the placement
// (core/storage/rack_placement.h) changes the cells and asks the grids,
// through the slots RackInstallGridHooks fills, to show them.
//
// The Tag and Rack Wizard hosts the panel with the two grids; the wizard's
// racks are TagWizard().LeftRack and RightRack. Delayed steps (the wine
// popup, the re-layout) run on the main window's scheduler tick, never on a
// timer of their own. User-interface thread only.

#include <QIdentityProxyModel>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/model/packed_record.h"
#include "core/model/rack_labels.h"
#include "ui/grid_view_widget.h"

class QLabel;

// What a grid cell shows; the grids read it, never a cell's colour.
enum class TRackCellState : uint8_t { Plain, Empty, Unavailable, ThisWine, OtherWine };

// The labels of a rack grid's heading row and column as Qt's header
// sections, so that they stay in view while the cells scroll.
class TRackHeadingModel : public QIdentityProxyModel {
  Q_OBJECT
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void setSourceModel(QAbstractItemModel *model) override;
};

// One rack grid. Row 0 and column 0 of its cells hold the labels, which the
// headers show; positions (mouseToCell, the placement's X and Y) count from
// the grid's top left corner, headers included, so that a position in the
// heading row reads as row 0 and one in the heading column as column 0.
class TRackGridWidget : public TGridViewWidget {
  Q_OBJECT
 public:
  explicit TRackGridWidget(const QString &name, QWidget *parent = nullptr);

  TRackCellState cellState(int col, int row) const;
  void setCellState(int col, int row, TRackCellState state);
  void clearCellStates();
  // The heading column's width and the heading row's height.
  void setHeadingSizes(int columnWidth, int rowHeight);
  // The widest label of the heading column, in pixels.
  int rowLabelWidth() const;
  // The cell text under the point, in grid positions, for the hover.
  QPoint gridPosition(const QPoint &viewportPosition) const;

  bool mouseToCell(int x, int y, int &col, int &row) const override;
  int topRow() const override;
  void setTopRow(int row) override;
  int leftCol() const override;
  // Rows and columns of cells the viewport shows whole.
  int visibleRows() const;
  int visibleCols() const;

 protected:
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  bool viewportEvent(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void hover(const QPoint &gridPoint);
  void hideHeadingCells();

  TRackHeadingModel *m_headings;
  std::vector<std::vector<TRackCellState>> m_states;  // [col][row]
};

// The rack side of the wizard: the column-and-row label, the left and right
// rack grids, and the description line below them.
class TRackGridPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TRackGridPanel(QWidget *parent = nullptr);
  ~TRackGridPanel() override;

  QLabel *LabelRackColumnRow;
  TRackGridWidget *RackLeftGrid;
  TRackGridWidget *RackRightGrid;
  QLabel *MemoWinedescriptionAtBottom;
};
// The panel the wizard's racks are shown in (null while none is up).
TRackGridPanel *RackGridPanel();

// The rack grid that shows the rack, or null.
TRackGridWidget *RackGridOf(const TRackRecord &rack);

// ---- Drawing ----

// Draws the named rack into the rack's grid: the rack's picture and every
// located bottle of the cellar (the wizard's wine as it stands), the grid
// sized and labelled, the stored picture grown to hold the bottles. With
// writeBack a rack shown with changed cells is written back first. The rack
// becomes the "Rack" setting.
void RackDisplayRack(TRackRecord &rack, const std::string &name, bool writeBack);
// Sets one cell (rack numbers): its value by the marker and its look.
void RackSetCellColor(TRackRecord &rack, int column, int row, int record, uint32_t marker,
                      uint32_t glyphColor);
// Glyph colour and size, bold and background of a glyph cell (grid position).
void RackShowCell(TRackRecord &rack, int gridColumn, int gridRow, uint32_t glyphColor,
                  uint32_t background);
// Marks the picture's "_" cells unavailable again and every other cell that
// shows no bottle empty.
void RackDisplayRackUnavailableCells(TRackRecord &rack, const std::string &picture);
// Cell sizes from the grid's size, the heading labels written.
void RackSizeRackGrids(TRackRecord &rack);
void RackLabelRows(TRackRecord &rack);
// Grows or trims the rack to columns x rows; columns and rows holding a
// bottle stay. The picture changes (written back later).
void RackResizeDisplayedRack(TRackRecord &rack, int columns, int rows);
// The empty cells in the "Rack Highlit Color", and back.
void RackHighlightEmpty(TRackRecord &rack);
void RackClearHighlight(TRackRecord &rack, bool all);
// Draws the wizard wine's bottles that lie in the rack.
void RackShowCurrentWine(TRackRecord &rack);
// Scrolls the grid so that the wine's bottles in the rack are in view.
void RackScrollToWine(TRackRecord &rack, const TCellar &record);
// The wizard's wine in its tag grid and its bottles in the rack (every
// bottle with redraw, else the last one).
void TagShowTags(TRackRecord &rack, const TCellar &record, bool redraw);
void RackRefreshTagGrid(TRackRecord &rack, bool redraw);

// ---- The pointer ----

// The text of the cell under the point (grid position): the wine's name, a
// custom field in brackets, " : Tag " and the bottle's tag; blank off the
// cells. Shows the column and row in the label and schedules the popup.
std::string RackHoverCell(TRackRecord &rack, int x, int y);
void RackScheduleWinePopup(TRackRecord &rack, int x, int y, const std::string &text);
void RackDelayedPopupWineName();
void RackShowBottomDescription(const std::string &text);
void RackEndPointer();
// Hint 1 (2 while the wine's last bottle has no place) or 3 on both grids.
void RackSetGridHints(int hint);

// ---- Delayed steps and layout ----

// Runs procedure when the scheduler's rack countdown, set to ticks, reaches 1.
void RackSetDelayedCall(int ticks, std::function<void()> procedure);
void RackRunDelayedCall();
void RackRequestResize();
void TagRunPendingResize();
void TagTimerResizeRacks();
// One rack shown, or the left and the right rack side by side.
void RackShowSplitView(bool oneRack);
// Highlighting by maturity on or off, the racks drawn again.
void DoTagDialogRackMaturityClick();

// Fills the placement's drawing slots and the scheduler's two rack slots.
void RackInstallGridHooks();
// A fresh state (tests; the start of the program).
void ResetRackGridState();
