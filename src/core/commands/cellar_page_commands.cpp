#include "core/commands/cellar_page_commands.h"

#include "core/commands/hub_wine_routines.h"
#include "core/commands/tapvel.h"
#include "core/model/page_records.h"
#include "core/storage/list_cellar.h"
#include "core/text/hub.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "core/text/wine_type.h"

namespace {

std::string fieldText(const char *control) {
  const auto &slot = CellarPageWindowHooks().fieldText;
  return slot ? slot(control) : std::string();
}

// Resets the Cellar page but for the named fields, which keep their texts.
void resetKeeping(std::initializer_list<const char *> kept) {
  std::vector<std::pair<const char *, std::string>> texts;
  for (const char *control : kept) texts.emplace_back(control, fieldText(control));
  MainResetCellarPage();
  const TCellarPageWindowHooks &h = CellarPageWindowHooks();
  if (h.clearWineryDetails) h.clearWineryDetails();
  if (!h.setFieldText) return;
  // The program writes these texts back: the fields' change events stay quiet.
  MainBlockScope screen(Hub().MainBusyScreen);
  for (const auto &[control, text] : texts) h.setFieldText(control, text);
}

constexpr int kTypeButtons = static_cast<int>(kWineTypeButtons.size());

}  // namespace

TCellarPageWindowHooks &CellarPageWindowHooks() {
  static TCellarPageWindowHooks hooks;
  return hooks;
}

void ClearSome() {
  LogLine("ClearSome");
  resetKeeping({kCellarWineryField, kCellarCountryField});
}

void ClearOtherWines() {
  LogLine("ClearOtherWines");
  resetKeeping({kCellarWineryField, kCellarLabelField, kCellarVarietyField, kCellarCountryField});
}

void MainCellarFieldChanged() {
  // The page's reader holds the screen counter itself.
  if (TapvelWindowHooks().readCellarPage) TapvelWindowHooks().readCellarPage();
  {
    MainBlockScope display(Hub().MainBusyDisplay);
    if (display.Acquired()) CellarPageUserEdited();
  }
  MainUpdateButtons();
}

void MainCellarTypeButtonClick(int button) {
  const TCellar &page = PageRecords().CellarPageRecord;
  const TCellarPageWindowHooks &h = CellarPageWindowHooks();
  const bool known = button >= 0 && button < kTypeButtons;
  // A click on the type the shown wine has (its button has just gone up)
  // changes nothing: the button stays down, and the wine keeps its type and
  // the guide's wine it came from.
  if (known && Hub().CellarPageState != 0 &&
      page.Wine.bWineType == kWineTypeButtons[static_cast<size_t>(button)].Bit) {
    MainBlockScope screen(Hub().MainBusyScreen);
    if (screen.Acquired() && h.setOnlyTypeButtonDown) h.setOnlyTypeButtonDown(button);
    return;
  }
  MainClearSearch();
  if (Hub().CellarPageState == 0) {
    if (trimBlanks(page.Wine.Names.sWinery).empty() || trimBlanks(page.Wine.Names.sVariety).empty())
      MainUpdateButtons();
    return;
  }
  MainBlockScope screen(Hub().MainBusyScreen);
  if (!screen.Acquired()) return;
  // One type at a time: the clicked button stays down, the others go up.
  if (known && h.setOnlyTypeButtonDown) h.setOnlyTypeButtonDown(button);
  {
    MainBlockScope display(Hub().MainBusyDisplay);
    if (display.Acquired()) CellarPageUserEdited();
  }
  MainUpdateButtons();
}

void MainAddWineTypeButtonClick() {
  const TCellar &page = PageRecords().AddWinePageRecord;
  if (!trimBlanks(page.Wine.Names.sWinery).empty() && !trimBlanks(page.Wine.Names.sVariety).empty())
    return;
  const auto &slot = CellarPageWindowHooks().addWineFieldChanged;
  if (slot) slot(false);
}

void MainShowCellarLog(const std::string &text) {
  MainBlockScope screen(Hub().MainBusyScreen);
  if (!trimBlanks(text).empty()) UtilProcessMessages();
  const auto &slot = CellarPageWindowHooks().setWineLog;
  if (slot) slot(text);
}

void MainFlushDisplayRequest() {
  THub &hub = Hub();
  if (hub.MainSearchRunning || !hub.MainDisplayPending) return;
  hub.MainDisplayPending = false;
  MainRequestDisplay();
}

bool MainExportOneLinePerBottle() { return false; }
