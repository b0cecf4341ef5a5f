#pragma once
// The mouse, key and cell events of the two main wine grids: a click selects
// Cellar rows and shows the clicked wine, Shift or a right click opens the
// grid's menu, keys show the wine of the row reached, and a press that comes
// while a display is being replaced is replayed once a little later.

#include <string>

class TMainForm;
class TGridObject;

// The grid-click state of the main window beyond the Cellar grid's clicked
// cell (CellarGridClick).
struct TGridClickState {
  int AddWineClickedCol = 0;
  int AddWineClickedRow = 0;
  bool CellarMouseDownBusy = false;
  bool AddWineMouseDownBusy = false;
  bool AddWineShowAllFlag = false;
};
TGridClickState &GridClickState();
void ResetGridClickState();

// Binds the grids' cell selection and painting of selected rows.
void MainInstallRowSelection(TMainForm &form);
// The shadow object of a grid registered under the name; nullptr for none.
TGridObject *MainGridObjectNamed(const std::string &name);
// True while an Add Wine grid click is handled: keys do not restart the display.
bool MainAddWineGridClickRunning();
// Shows the selection of the run's TMultiSelect in the Cellar grid.
void MainPaintCellarSelection();

void DoMainStringGridCellarWinesMouseDown();
// The press on the Cellar grid; false when the user cancelled it, and the
// grid must not take it.
bool MainCellarGridPress();
void DoMainStringGridAddWineWinesMouseDown();
void DoMainStringGridCellarWinesSelectCell(int column, int row);
void DoMainStringGridAddWineWinesSelectCell(int column, int row);
void DoMainStringGridCellarWinesKeyUp();
void DoMainStringGridAddWineWinesKeyUp();
void DoMainxxxStringGridCellarWinesDblClick();
