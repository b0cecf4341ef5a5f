/*
 * Sizes the main form's two wine grids to one common starting layout, then gives each its popup
 * menu and has its column widths set.
 */
#include "ui/grid_popup.h"

#include <QMenu>

#include "core/model/grid_object.h"
#include "ui/grid_view_widget.h"
#include "ui/main_window.h"

namespace {

// Both wine grids start with room for every column a list may show and one
// heading row.
constexpr int kWineGridCols = 20;
constexpr int kWineGridRows = 1;
constexpr int kWineGridHeadingCols = 0;
constexpr int kWineGridHeadingRows = 1;
constexpr int kWineGridRowHeight = 20;

}  // namespace

void MainSetupWineGrids(TMainForm &form) {
  const std::pair<TGridViewWidget *, const char *> grids[] = {
      {form.StringGridCellarWines, "MainPopupCellarMenu"},
      {form.StringGridAddWineWines, "MainPopupAddwineMenu"}};
  for (const auto &[grid, menu] : grids) {
    if (grid == nullptr) continue;
    GridObjectSetup(grid, kWineGridCols, kWineGridRows, kWineGridHeadingCols, kWineGridHeadingRows,
                    kWineGridRowHeight);
    TGridObject *shadow = GridObjectOf(grid);
    // The menu and the widths are set through the shadow, so a grid that has none gets the setup
    // call and nothing more.
    if (shadow == nullptr) continue;
    shadow->SetPopupMenu(form.Menu(menu));
    shadow->GridSetColWidths();
  }
}
