#pragma once
// The one-field sorts of the Sort menu and the once-per-run start of the
// store's lists. Asking for the field of the previous one-field sort again
// sorts it descending, and the next request ascending again.

// The field of the last ascending one-field sort; -1 when none.
int MainLastSortField();
// The words of the unsaved-changes question before a sort of the cellar.
inline constexpr const char *kSortCellarAction = "Sort the cellar";

// Sorts the open cellar by one field identifier.
void MainCellarSort(int xID);
// Sorts by the field shown in that column of the Cellar grid; nothing when
// the column shows none.
void MainCellarSortByKey(int column);

// The command bodies of the Sort menu.
void DoMainWinery1Click();
void DoMainLabel1Click();
void DoMainVariety1Click();
void DoMainRegion1Click();
void DoMainVintage1Click();
void DoMainPeakYear1Click();
void DoMainValueGuide1Click();
void DoMainWineMerit1Click();
void DoMainWineType1Click();
void DoMainBottlePrice1Click();
void DoMainPurchased1Click();
void DoMainTotalBottles1Click();
void DoMainLocation1Click();
void DoMainBottleSize1Click();
void DoMainUserField3Click();
void DoMainTagClick();

// Once per run: no open cellar, the search-filter slots blank, the access
// sort order reset, the store's lists and the rack lists empty. A second
// call does nothing.
void IOCellarInitLists();
// Lets the next IOCellarInitLists run again (a new run; tests).
void IOCellarResetInitLists();
