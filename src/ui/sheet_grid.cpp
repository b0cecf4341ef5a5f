/*
 * Divides a fixed sheet picture evenly among the columns and rows of a grid control, then paints
 * its cells by print position. SheetGridSetup comes first, because SheetGridShowFirst only
 * recolours cells that already exist. Each recolouring paints the whole grid again, so no earlier
 * choice has to be remembered or undone.
 */
#include "ui/sheet_grid.h"

#include <QPalette>

#include "core/commands/print_geometry.h"
#include "core/model/grid_object.h"
#include "core/text/system_utils.h"
#include "ui/grid_view_widget.h"

namespace {

// The sheet's picture: about 153 by 178 pixels at 96 pixels per inch.
constexpr int kSheetWidth = 153;
constexpr int kSheetHeight = 178;
constexpr uint32_t kFreeColor = 0xFFFFFF;

// The system's grey-text colour as a grid colour (red in the low byte).
uint32_t greyTextColor(const QWidget *widget) {
  const QColor c = widget->palette().color(QPalette::Disabled, QPalette::Text);
  return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 |
         static_cast<uint32_t>(c.blue()) << 16;
}

int scaled(int pixels) { return static_cast<int>(pixels * UtilScreenScale()); }

}  // namespace

void SheetGridSetup(TGridViewWidget *grid, int columns, int rows, int frame) {
  GridObjectSetup(grid, columns, rows, 0, 0, kGridKeepValue);
  TGridObject *object = GridObjectOf(grid);
  // The set-up makes room for one cell past the counts it is given.
  object->SetColCount(columns);
  object->SetRowCount(rows);
  // Integer division, then one pixel less: at scale 1 with 4 columns, 153 / 4 - 1 gives 37 pixels.
  // Neither count may be zero.
  const int colWidth = scaled(kSheetWidth) / columns - 1;
  const int rowHeight = scaled(kSheetHeight) / rows - 1;
  object->SetDefaultColWidth(colWidth);
  for (int c = 0; c < columns; ++c) object->SetColWidth(c, colWidth);
  object->SetDefaultRowHeight(rowHeight);
  object->SetScrollBars(0);
  grid->setFixedSize(colWidth * columns + frame, rowHeight * rows + frame);
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r) object->SetCellColor(c, r, kFreeColor);
}

void SheetGridShowFirst(TGridViewWidget *grid, int columns, int rows, int position,
                        uint32_t chosenColor) {
  TSheetGeometry sheet;
  sheet.Columns = columns;
  sheet.Rows = rows;
  TGridObject *object = GridObjectOf(grid);
  const uint32_t used = greyTextColor(grid);
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      // The geometry numbers the cells, so it needs both counts set before this call. A position
      // beyond the last cell leaves the whole sheet grey.
      const int n = sheet.Position(c, r);
      object->SetCellColor(c, r, n < position ? used : n == position ? chosenColor : kFreeColor);
    }
  }
}
