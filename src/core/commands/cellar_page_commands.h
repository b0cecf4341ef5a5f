#pragma once
// Small commands of the Cellar page that the record commands and the page's
// handlers share: the two partial clears, an edited field or type button
// marking the shown wine as changed, the wine-log memo and the selected grid
// row shown on the page. The page's controls are reached through
// TCellarPageWindowHooks, which the window installs; an uninstalled slot does
// nothing and reads blank. User-interface thread only.

#include <functional>
#include <string>

// Control names of the Cellar page that the clears keep.
inline constexpr const char *kCellarWineryField = "sFieldCellarWinery";
inline constexpr const char *kCellarLabelField = "sFieldCellarlabel";
inline constexpr const char *kCellarVarietyField = "sFieldCellarvariety";
inline constexpr const char *kCellarCountryField = "sFieldCellarCountry";

struct TCellarPageWindowHooks {
  std::function<std::string(const char *control)> fieldText;
  std::function<void(const char *control, const std::string &text)> setFieldText;
  std::function<void()> clearWineryDetails;
  // The wine-log memo's text, with the caret at its end.
  std::function<void(const std::string &text)> setWineLog;
  // Puts only that one of the five Cellar type buttons (0 red, 1 white,
  // 2 sparkling, 3 blush, 4 other) down.
  std::function<void(int button)> setOnlyTypeButtonDown;
  // The Add Wine page's field-changed handling.
  std::function<void(bool flag)> addWineFieldChanged;
};
TCellarPageWindowHooks &CellarPageWindowHooks();

// "Clear Most": the Cellar page reset, its winery and country kept.
void ClearSome();
// "All Vintages": the Cellar page reset, its winery, label, variety and country kept.
void ClearOtherWines();
// An edited detail field: a shown wine becomes a modified one.
void MainCellarFieldChanged();
// One of the five Cellar type buttons (0 red .. 4 other) was clicked.
void MainCellarTypeButtonClick(int button);
// One of the Add Wine type buttons was clicked.
void MainAddWineTypeButtonClick();
// The text in the Cellar page's wine-log memo, the caret at its end.
void MainShowCellarLog(const std::string &text);
// The CSV export writes one line per wine, never one per bottle.
// A display asked for while the cellar search ran is asked for again, once.
void MainFlushDisplayRequest();
bool MainExportOneLinePerBottle();
