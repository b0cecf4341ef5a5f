#pragma once
// Small routines of the main window that the wine pages and many commands
// share: switching the wine pages by number, showing and hiding their tabs,
// the Undo button, a list-choice dialog, the end of a column resize, the
// search-country caption, the Cellar page cleared after an opening, and the
// details panels' splitters kept between runs.

#include <string>
#include <vector>

class QWidget;
class TGridObject;
class TMainForm;
struct TIniWindowGeometry;

// A page's number is its tab's index: the same number both ways.
int MainPageIndexOfNumber(int number);
int MainPageNumberOfIndex(int index);

// Activates a wine page: a page not yet active cancels any pending display,
// runs the page-change event and, with flag, cancels a display it asked for
// again. The active page's number is recorded in every case.
void MainShowPage(QWidget *sheet, bool flag);
void MainShowPageIndex(int index);
// Shows or hides every wine page's tab.
void MainSetPagesVisible(bool visible);
bool MainPagesVisible();

// The Undo button's state and hint (nothing while the program ends).
void MainSetUndoButton(bool enabled, const std::string &hint);
// "Search This Country" becomes "Search " + the country name.
void MainSetSearchCountryCaption(const std::string &countryName);

// A modal list choice: the chosen item on OK, blank otherwise.
std::string MainInputComboDlg(const std::string &caption, const std::string &prompt,
                              const std::vector<std::string> &items);

// The end of a column resize in a wine grid: logged, the column's width and
// then every width saved.
void MainGridEndColumnSize(TGridObject *grid, int column);
// What the Cellar type buttons call.
void MainDoNothing();

// The Cellar page after a cellar was opened: its caption, its winemaker-notes
// and notes memos emptied, its winery details and wine log shown afresh.
void MainClearCellarPage();

// The details panels' splitters, between the top of the 9th option slot and
// the bottom of the 11th plus 4 pixels, from the saved heights; run once the
// slots are laid out.
void MainRestoreSplitters(TMainForm &form);
// The splitter's top for a saved height: at least the 9th slot's top, at most
// the 11th slot's bottom + 4; a height between them that would cut their row
// takes the nearer of the two.
int MainSplitterTop(int saved, int slotTop, int slotBottom);
// What the configuration writes of the window; false without one.
bool MainWindowGeometry(TIniWindowGeometry &geometry);
