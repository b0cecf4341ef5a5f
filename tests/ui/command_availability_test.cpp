/*
 * Checks which toolbar actions show, which are enabled and what captions and hints they carry, and
 * how the re-sort menu lists saved sorts. The tests open the real main window with Show(), since
 * the helpers read its actions through the fixture's form. They then set shared program state: the
 * page, the read-only password, the clipboard flag, the cellar page record or the list of sorts.
 * MainUpdateButtons() or MainUpdateReSortMenu() has to run after each change and before the
 * expectations, which read the resulting actions.
 */
#include "ui/command_availability.h"

#include <QAction>
#include <QTabWidget>

#include "core/commands/sort_request.h"
#include "core/model/page_records.h"
#include "core/text/ini_globals.h"
#include "platform/ansi_text.h"
#include "ui/page_window_fixture.h"

namespace {

class CommandAvailabilityTest : public PageWindowTest {
 protected:
  // The record button that shows, or "" when none does.
  std::string ShownRecordButton() {
    // Names are joined without a separator, so two buttons showing at once give a string that
    // matches no row: equality also proves that the others are hidden.
    std::string shown;
    for (const char *name : {"SpeedButtonTapvelOrModify", "SpeedButtonUpdate", "SpeedButtonDelete"})
      if (form->Action(name)->isVisible()) shown += name;
    return shown;
  }
  std::string Text(const char *name) { return QStringToAnsi(form->Action(name)->text()); }
  std::string Hint(const char *name) { return QStringToAnsi(form->Action(name)->toolTip()); }
};

constexpr const char *kProtected =
    "Cellar is write protected: Reopen the cellar to make any changes";

TEST_F(CommandAvailabilityTest, TheRecordButtonFollowsThePageAndItsWine) {
  const struct {
    int Page;
    int State;
    int Stock;
    bool ReadOnly;
    const char *Shown;
    const char *Caption;
    const char *Hint;
    bool Enabled;
  } cases[] = {
      {1, 1, 6, false, "SpeedButtonTapvelOrModify", "Tapvel", "Tapvel a Bottle", true},
      {1, 1, 0, false, "SpeedButtonDelete", "Delete", "Delete this wine record", true},
      {1, 2, 6, false, "SpeedButtonUpdate", "Save", "Update Details", true},
      {1, 0, 6, false, "SpeedButtonTapvelOrModify", "Tapvel", "Click on a wine", false},
      // An empty hint: the tool tip falls back to the caption.
      {1, 3, 6, false, "SpeedButtonTapvelOrModify", "Tapvel", "Tapvel", true},
      {2, 1, 6, false, "", "", "View the Cellar page to Tapvel or Modify wine records", false},
      {0, 2, 6, false, "", "", "View the Cellar page to Tapvel or Modify wine records", false},
      {1, 1, 6, true, "SpeedButtonTapvelOrModify", "Tapvel", kProtected, false},
  };
  TMainForm &f = Show();
  // The rows share one window, so each pass sets page, password, state and stock anew; a read-only
  // row cannot leak into a later one.
  for (const auto &c : cases) {
    f.ShowPage(c.Page);
    Ini().inisGlobalReadOnlyModePassword = c.ReadOnly ? "secret" : "";
    PutCellarPage(c.State);
    // Stock decides the button on page 1 in state 1: 6 bottles give Tapvel, 0 give Delete. It must
    // be in the record before MainUpdateButtons() reads it.
    PageRecords().CellarPageRecord.Data.nwStock = static_cast<int16_t>(c.Stock);
    MainUpdateButtons();
    const std::string row = std::to_string(c.Page) + "/" + std::to_string(c.State) + "/" +
                            std::to_string(c.Stock) + (c.ReadOnly ? " read-only" : "");
    EXPECT_EQ(ShownRecordButton(), c.Shown) << row;
    // With no button showing, the hint is read from the hidden SpeedButtonDelete, which still
    // carries the text.
    EXPECT_EQ(Hint(*c.Shown != '\0' ? c.Shown : "SpeedButtonDelete"), c.Hint) << row;
    // Rows with an empty Shown skip these two checks, so their Caption and Enabled values are
    // placeholders.
    if (*c.Shown != '\0') {
      EXPECT_EQ(Text(c.Shown), c.Caption) << row;
      EXPECT_EQ(f.Action(c.Shown)->isEnabled(), c.Enabled) << row;
    }
  }
}

TEST_F(CommandAvailabilityTest, WriteProtectionAndTheClipboardDisableTheirButtons) {
  TMainForm &f = Show();
  f.ShowPage(0);
  MainUpdateButtons();
  EXPECT_TRUE(f.Action("SpeedButtonAddAWine")->isEnabled());
  EXPECT_EQ(Hint("SpeedButtonAddAWine"), "Add Wine to Cellar");
  EXPECT_EQ(Hint("SpeedButtonNew"), "Create a New Cellar");
  Ini().inisGlobalReadOnlyModePassword = "secret";
  MainUpdateButtons();
  EXPECT_FALSE(f.Action("SpeedButtonAddAWine")->isEnabled());
  EXPECT_FALSE(f.Action("SpeedButtonNew")->isEnabled());
  for (const char *name : {"SpeedButtonAddAWine", "SpeedButtonBarcode", "SpeedButtonNew",
                           "RestoreButton", "SpeedButtonSort", "MainPictureButton"})
    EXPECT_EQ(Hint(name), kProtected) << name;
  // Write protection also disables the Add button, so it is lifted first to leave the clipboard as
  // the only cause.
  Ini().inisGlobalReadOnlyModePassword.clear();
  CellarStore().ClipboardMode = true;
  MainUpdateButtons();
  for (const char *name : {"SpeedButtonAddAWine", "SpeedButtonTags", "SpeedButtonBarcode"})
    EXPECT_FALSE(f.Action(name)->isEnabled()) << name;
  CellarStore().ClipboardMode = false;
  // The Add button on the Cellar page wants a name; its caption there is "Add".
  f.ShowPage(1);
  MainUpdateButtons();
  EXPECT_FALSE(f.Action("SpeedButtonAddAWine")->isEnabled());
  EXPECT_EQ(Text("SpeedButtonAddAWine"), "Add");
  EXPECT_EQ(Hint("SpeedButtonAddAWine"), "Click on a Wine or enter a Winery Name and Varietal");
}

TEST_F(CommandAvailabilityTest, TheReSortMenuListsTheSavedSorts) {
  TMainForm &f = Show();
  // With no sort saved, the first entry stays visible as the general sort command and the second
  // is hidden.
  MainUpdateReSortMenu();
  EXPECT_EQ(Text("ReSortMenu1"), "Sort Cellar by Multiple Fields..");
  EXPECT_TRUE(f.Action("ReSortMenu1")->isVisible());
  EXPECT_FALSE(f.Action("ReSortMenu2")->isVisible());
  // After the empty first item come pairs of field and direction: Winery, Up, Vintage, Down reads
  // "Winery (Up), Vintage (Down)". Entries are numbered in the order added.
  SortAddToReSortList(TStringList{"", "Winery", "Up", "Vintage", "Down"});
  SortAddToReSortList(TStringList{"", "Label", "Up"});
  MainUpdateReSortMenu();
  EXPECT_EQ(Text("ReSortMenu1"), "&1 Winery (Up), Vintage (Down)");
  EXPECT_EQ(Text("ReSortMenu2"), "&2 Label (Up)");
  EXPECT_TRUE(f.Action("ReSortMenu2")->isVisible());
  EXPECT_FALSE(f.Action("ReSortMenu3")->isVisible());
}

}  // namespace
