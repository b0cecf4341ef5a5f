#pragma once
// The main window's two wine grids behind their shadow objects: set up as the
// window is created, their column widths restored, each with the popup menu of
// its page on a right click.

class TMainForm;

void MainSetupWineGrids(TMainForm &form);
