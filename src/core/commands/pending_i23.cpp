// Stand-ins for routines of neighbouring units that the page events call;
// each does the least harmless thing until its unit brings the real one.

#include <string>

#include "core/commands/add_wine.h"
#include "core/commands/addwine_lookup.h"
#include "core/commands/bgnd_grid.h"
#include "core/commands/cellar_page_commands.h"
#include "core/commands/hub_page_routines.h"
#include "core/commands/page_commands.h"

bool BgndPageListDisplayed(int) { return false; }
void MainSwitchGuideToRecordCountry(const TCellar &) {}
void MainResetPageDisplay() {}
bool MainCellarHasWine() { return false; }
void BlankCellarLabelImage() {}
void MainCellarShowWinemakerNotes(const std::string &) {}
void MainCellarFieldChanged() {}
void AddWineLookUpGridRow(int, const std::string &) {}
void MainAddWineToCellar() {}
void MainAddWineSelectCountry(const std::string &) {}
