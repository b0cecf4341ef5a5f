#pragma once
// The Cellar grid's own column set: inserting, changing, removing and
// reordering columns, the default set, and the font size of the wine lists.
// The column list is the setting of the Cellar grid's columns (field names
// in column order, blank items may trail) with its width list in step.
// User-interface thread only.

#include <string>

#include "platform/string_list.h"

// At most this many columns are shown.
inline constexpr int kGridMaxColumns = 20;

// The column and row of the last press on the Cellar grid.
struct TCellarGridClick {
  int CellarClickedCol = 0;
  int CellarShownRow = 0;
};
TCellarGridClick &CellarGridClick();

// The Cellar page's tag box: typed into since the last keyboard move on the
// grid, its list dropped down, and the tag last shown in it.
struct TCellarTagBox {
  bool CellarTagTyped = false;
  bool CellarTagDropped = false;
  std::string CellarShownTag;
};
TCellarTagBox &CellarTagBox();
void DoMainsCellarTagDropDown();
// A key typed into the tag box (Escape and Tab change nothing); boxText is its text.
void DoMainsCellarTagKeyPress(char key, const std::string &boxText);
void DoMainsCellarTagExit(const std::string &boxText);

// Deletes item index from both lists (widths may be null); answers index.
int MainDeleteColumn(int index, TStringList &columns, TStringList *widths);
// Lets the user pick a field for the column at index (-1 the end) and inserts
// it; answers the index used, or -1.
int MainInsertColumnIntoList(int index, const std::string &choices, TStringList &columns,
                             TStringList &widths);
// The two on the Cellar grid's lists; the Cellar page is reset on the next tick.
int MainInsertCellarColumn(int index, const std::string &choices);
void MainDeleteCellarColumn(int index);
// A column dragged from one place to another (DoMainStringGridCellarWinesColumnMoved).
void MainCellarColumnMoved(int from, int to);
// The fields offered as columns, as a comma list.
std::string MainColumnFieldChoices();

// Menu bodies of the Cellar grid's popup.
void DoMainMenuCellarDeleteColumnClick();
void DoMainMenuCellarInsertColumnClick();
void DoMainMenuCellarChangeColumnClick();
// Puts the default columns back into the Cellar column list.
void MainSetDefaultCellarColumns();
// The font-size choice; a new size is stored and the program ends.
void DoMainMenuCellarSmallFontsClick();

// Popup items shown only while fewer than two rows are selected.
const TStringList &MainPopupSingleRowCaptions();
// The delete item's caption.
std::string MainPopupDeleteCaption(bool single);

// Reminders.
void DoMainShowAllOptionalPrompts1Click();
void DoMainHideAllOptionalPrompts1Click();
