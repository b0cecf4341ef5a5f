#pragma once
// What the page commands of the main window decide without a widget: the
// flags they keep between events, the status line after a search, when a
// search autofits its grid, and which separators of the Cellar grid's popup
// menu follow the items shown for one selected row.

#include <string>
#include <vector>

// Flags the page commands keep between events.
struct TPageCommandState {
  // The Search page's cellar search runs; the Cellar search box's change
  // handler does nothing meanwhile.
  bool CellarSearchCommand = false;
  // The tags command runs.
  bool TagsCommandRunning = false;
  // Set by "Display All Wines"; the next Add Wine grid click clears it.
  bool AddWineShowAllFlag = false;
};
TPageCommandState &PageCommandState();
void ResetPageCommandState();

// The rows of a grid whose first row is its heading become the status line:
// n + " matching wines"; blank without a wine row.
std::string MainMatchingWinesStatus(int gridRows);
// "Y", "Y1" and "N1" of an autosize setting fit the grid's columns after a search.
bool MainSearchAutofits(const std::string &autosizeSetting);

// The Add Wine page's label drop-down after the page is cleared.
inline constexpr const char *kAddWineLabelPrompt = "(Use the search field to find a wine)";

// The rows above a running display the Add Wine grid keeps after a clear.
inline constexpr int kAddWineBaseRows = 500;
// Guide wines "Display All Wines" shows at most.
inline constexpr int kDisplayAllGuideWines = 30000;

// Of the popup items shown only for a single row (MainPopupSingleRowCaptions),
// those whose following separator shows or hides with them.
bool MainPopupItemTakesNext(const std::string &caption);

// The notes-page tab a command returns to: the stored "Default ... Page"
// index, or fallback when it is blank or not a number.
int MainStoredNotesTab(const std::string &setting, int fallback);
