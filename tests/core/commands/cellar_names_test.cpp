/*
 * Checks how a cellar's caption is built from its file name, read-only flag and access password,
 * and how a wine record's name texts are read. The tests put their values straight into the shared
 * store and settings, then compare what the caption functions return.
 */
#include "core/commands/cellar_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/commands/cellar_commands.h"
#include "core/commands/main_form.h"
#include "core/storage/cellar_test_fixture.h"

namespace {

using CellarNamesTest = CellarTest;

TEST_F(CellarNamesTest, CaptionIsTheProperCasedNameWithoutExtensionAndItsMarks) {
  struct Case {
    const char *file;
    bool readOnly;
    const char *password;
    const char *caption;
  };
  // Two spaces precede each mark, and the read-only mark comes before the protected one when both
  // apply.
  const std::vector<Case> cases = {
      {"my cellar.clr", false, "", "My Cellar"},
      {"my cellar.clr", true, "", "My Cellar  [Read Only]"},
      {"my cellar.clr", false, "secret", "My Cellar  [Protected]"},
      {"my cellar.clr", true, "secret", "My Cellar  [Read Only]  [Protected]"},
      // Every occurrence of the extension goes, in any letter case.
      {"old.CLR copy.clr", false, "", "Old Copy"},
  };
  for (const Case &c : cases) {
    ForgetOpenCellar();
    OpenNewCellar({}, c.file);
    CellarStore().FileReadOnly = c.readOnly;
    Ini().inisAccessPassword = c.password;
    EXPECT_EQ(CellarCaptionText(), c.caption) << c.file;
    EXPECT_EQ(MainCellarTabCaption(), c.caption) << c.file;
  }
  // The flag lives in the shared store, so it is put back by hand before the closed caption is
  // checked.
  CellarStore().FileReadOnly = false;
  ForgetOpenCellar();
  EXPECT_EQ(MainCellarTabCaption(), kCellarClosedCaption);
}

TEST_F(CellarNamesTest, CaptionSetsTheTabOnlyOnceTheWindowExists) {
  OpenNewCellar({}, "home.clr");
  int tabSet = 0;
  CellarCommandHooks().CellarCaption = [&] { ++tabSet; };
  // Without a main window the call returns an empty text and leaves the tab hook alone.
  EXPECT_EQ(CellarCaption(), "");
  EXPECT_EQ(tabSet, 0);
  Hub().MainFormExists = true;
  EXPECT_EQ(CellarCaption(), "Home");
  EXPECT_EQ(tabSet, 1);
}

TEST_F(CellarNamesTest, NamePartsAreTheStoredTexts) {
  TCellar wine = Wine("Penfolds", "Bin 389", "Cabernet Shiraz");
  EXPECT_EQ(CellarVintageText(wine), "");
  // The stored vintage counts from 2000, so 5 reads as 2005, while -126 gives an empty text
  // instead of a year.
  wine.Wine.iVintage = 5;
  EXPECT_EQ(CellarVintageText(wine), "2005");
  wine.Wine.iVintage = -126;
  EXPECT_EQ(CellarVintageText(wine), "");
  EXPECT_EQ(CellarWinery(wine), "Penfolds");
  EXPECT_EQ(CellarLabel(wine), "Bin 389");
  EXPECT_EQ(CellarVariety(wine), "Cabernet Shiraz");
}

}  // namespace
