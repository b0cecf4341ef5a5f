#pragma once
// The Add Wine look-up: a row of the Add Wine grid (a guide wine, or a wine of
// the alternate cellar below the guide rows) becomes the Add Wine page's wine,
// completed from the guide with its estimated drinking dates, notes, winery
// details and label image. A change of vintage with the spin buttons then
// suggests a peak year, a merit and a value for the new vintage, each marked
// with "*" so that a suggestion can be told from what the user typed.
//
// The page's controls are reached through TAddWinePageHooks, which the window
// installs; uninstalled, every box reads blank and writes go nowhere.
// User-interface thread only.

#include <functional>
#include <string>

#include "core/model/packed_record.h"

class TGridObject;

// What the Add Wine logic reads and writes of the window. Boxes are named by
// their control names ("sAddWineBestAt", "AddWineNotes1", "LabelAddwinePeak").
struct TAddWinePageHooks {
  std::function<std::string(const std::string &box)> BoxText;
  std::function<void(const std::string &box, const std::string &text)> SetBoxText;
  // The page's controls into AddWinePageRecord (guarded), and back.
  std::function<void()> ReadAddWinePage;
  std::function<void()> DisplayAddWinePage;
  // The Cellar page's controls into CellarPageRecord.
  std::function<void()> ReadCellarPage;
  // The five wine-type buttons of the Add Wine page show the type bits.
  std::function<void(int typeBits)> SetAddWineTypeButtons;
  // The label choices of the Add Wine label box.
  std::function<void(const std::string &choices)> SetAddWineLabelChoices;
  // Focus on the Add Wine vintage box.
  std::function<void()> FocusAddWineVintage;
};
TAddWinePageHooks &AddWinePageHooks();

// The hook calls, each harmless when uninstalled.
std::string AddWineBox(const std::string &box);
void AddWineSetBox(const std::string &box, const std::string &text);
void AddWineReadPage();
void AddWineDisplayPage();

// Per page number, the winery link, e-mail and country of the wine shown.
struct TPageWineLinks {
  std::string PageWineryLink[5];
  std::string PageWineEmail[5];
  std::string PageWineCountry[5];
};
TPageWineLinks &PageWineLinks();

// Guarded against re-entry; for a row above 0 runs AddWineLookUpTheWine.
void AddWineLookUpGridRow(int row, const std::string &barcode);
// Shows the grid row's wine on the Add Wine page and completes it from the guide.
void AddWineLookUpTheWine(int row, const std::string &barcode);
// Builds a filter from the grid row and shows the matching wine.
void MainAddWineDisplayFromGrid(TGridObject *grid, int row);
// Shows row 1 of the Add Wine grid.
void MainAddWineDisplayFirstRow();
// True once MainAddWineDisplayFirstRow showed a row since the last reset.
bool &MainAddWineFirstRowShown();
// Finds the filter's wine in the row's source (the guide for the reference
// colour, else the alternate cellar) into AddWinePageRecord and shows the page.
void MainAddWineDisplay(TWineFilter &filter, uint32_t rowColour);
// The found wine's label picture, web address, e-mail and country.
void MainAddWineShowRefImage(TCellar &record);
// Four run-log lines naming the wine.
void MainLogWine(const TCellar &record);

// The suggestions after a vintage change.
void MainSuggestFromGuide(TWineFilter &filter, const std::string &meritText,
                          const std::string &bestText, const std::string &valueText);
void MainSuggestFromOtherVintage(const std::string &meritText, const std::string &bestText,
                                 const std::string &valueText);
// The user's own text stays; otherwise the suggestion marked with "*".
std::string MainMarkSuggestion(const std::string &suggestion, const std::string &current);

// The vintage spin buttons of the Add Wine page.
void SpinAddWineVintageDownClick();
void SpinAddWineVintageUpClick();
// A value moved by one vintage: up by 1 + r, down by 1 - r + r x r, rounded to
// the nearest half (ties to an even number of halves).
double MainVintageSpinValue(double value, int direction, double inflation);
// Rounds to the nearest multiple of 0.5, an exact tie to the even number of halves.
double MainRoundToHalf(double value);
