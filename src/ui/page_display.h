#pragma once
// Showing a wine on the pages: the Cellar page record or the Add Wine page
// record written into the page's controls, a Cellar grid row's wine brought
// onto the page, the maturity label, the wine-type buttons, the tag box, and
// the resets of the Cellar page and of the current page. Every routine that
// writes controls holds the screen counter, so their change events do nothing.

#include <string>

#include "core/model/packed_record.h"

class QLabel;
class QMenu;
class QWidget;

// The wine shown on the pages, kept for the commands that follow.
struct TPageDisplayState {
  // The cellar record of the grid row last shown (also a work record).
  TCellar CellarRowRecord = BlankRecord();
  // Set while a row's wine is being shown.
  bool CellarShowingRow = false;
  // Set while the Cellar display writes the country box.
  bool MainWritingCountry = false;
};
TPageDisplayState &PageDisplayState();
void ResetPageDisplayState();

// ---- Showing a wine ----

void MainDisplayCellarPageRecord();
// Reads cellar record n onto the Cellar page and shows it.
void MainDisplayCellarWine(int n);
// Shows the wine of a Cellar grid row; a blank tag takes the tag box's text.
void MainCellarDisplayWineFromRow(int row, const std::string &tag);
// Shows the wine of the last shown row; its record number, 0 when none.
int MainCellarDisplaySelectedRow();
// The record number behind a Cellar grid row; 0 for the heading, a blank row
// and rows below 1.
int MainCellarRowToRecord(int row);
void MainDisplayFirstCellarRow();
void MainDisplayAddWinePageRecord();

// ---- Parts of a page ----

void MainShowMaturity(QLabel *panel, QWidget *button, const TCellar &record);
void MainSetCellarTypeButtons(int typeBits);
void MainSetAddWineTypeButtons(int typeBits);
// The tag box's list: the record's non-blank bottle tags.
void MainFillCellarTagBox(const TCellar &record);
void MainScrollCellarLogToEnd();
void MainClearAddWineImage();
void MainClearAddWineWineryDetails();
void MainCellarWineryTabCaption(const std::string &text);
void MainAddWineWineryTabCaption(const std::string &text);
void MainCellarShowWinemakerNotes(const std::string &notes);
void BlankCellarLabelImage();
void MainShowCellarSearchTab();
void MainShowAddWineSearchTab();
// Index of the last item whose caption without "&" is the text; -1 when none.
int MainMenuIndexOf(const QMenu *menu, const std::string &text);

// ---- Page resets ----

// Clears the Cellar page to a blank record with the user's defaults.
void MainCellarClearAll(int flag);
void MainCellarClearAndRedisplay();
// The hub's reset of the Cellar page.
void MainDoResetCellarPage();
void MainFocusPageField();
void MainResetPageDisplay();

// Installs the display's slots into the wine list display and the hub.
void MainInstallPageDisplay();
