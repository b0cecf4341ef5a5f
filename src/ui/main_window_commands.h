#pragma once
// The main window's commands whose bodies live with their own units: each
// passes what the window shows now (the current page, the selected rows of the
// Cellar grid, a control's text) and holds the counters the event table asks
// for. The event table calls them; main_window_hooks installs the slots these
// bodies reach the window through.

#include <string>
#include <vector>

// The page number of the current tab (0 Search, 1 Cellar, 2 Add Wine ...).
int MainCurrentPage();
// The records of the open cellar shown in the selected rows of the Cellar
// grid, in row order; rows without a wine are left out.
std::vector<int> MainSelectedCellarRecords();

void DoMainPreferences1Click();
void DoMainUpdateCellar1Click();
void DoMainFoodMatch1Click();
void DoMainHelpAbout();
void DoMainSpeedButtonContentsClick();
void DoMainSpeedButtonAddedClick();
void DoMainSpeedButtonTapveledClick();
void DoMainSpeedButtonGanttClick();
void DoMainMenuRemoveEntriesWithZeroStockClick();
void DoMainMenuMoveEntriesWithZeroStockClick();
void DoMainAllocateTagPerRecordClick();
void DoMainAllocate1Click();
void DoMainAllocateaUniqueSKUtoeachrecord1Click();
void DoMainMoveAllEntriestoCellar1Click();
// With what the window knows: the page, the selected rows, the controls' texts.
void MainPrintButtonClick();
void MainSpeedButtonEmailClick();
void MainSpeedButtonWWWClick();
// The winery web address found for the wine of a page number; blank when none.
std::string MainPageWineryLink(int page);
void MainSearchWWWComboChange();
void MainAddtoWineClipboard1Click();
void MainLabelRatingOrMeritClick();
void MainMaturityCurveGraph1Click();
