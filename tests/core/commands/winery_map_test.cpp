/*
 * Checks how a wine yields the place text for a map look-up and how such a text is encoded into
 * the web address. The place depends on shared settings as well as on the wine: the caption of
 * user field 3, the country lists and the guide's country. The click command takes its page from
 * the hub and its wine from the page records, and its messages are read back from the answerer.
 */
#include "core/commands/winery_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_test_fixture.h"

namespace {

using WineryMapTest = CellarTest;

TEST_F(WineryMapTest, ThePlaceIsTheMapAddressElseTheBriefRegionWithTheGuideCountry) {
  Ini().inisCountryCode = TStringList{"AUS", "FRA"};
  Ini().inisCountries = TStringList{"Australia", "France"};
  Guide().sCountry = "AUS";
  struct Case {
    const char *caption;  // of user field 3
    const char *userField3;
    const char *region;
    const char *place;
  };
  const std::vector<Case> cases = {
      {"Map Address", "12 Tanunda Rd, Nuriootpa", "Barossa Valley",
       "12 Tanunda Rd  Nuriootpa  Australia"},
      {"Map Address", "", "Barossa Valley", "Barossa Valley  Australia"},
      {"Cellar Door", "12 Tanunda Rd", "Barossa Valley", "Barossa Valley  Australia"},
      // The country is not named twice.
      {"Map Address", "Main St, Margaret River, Australia", "",
       "Main St  Margaret River  Australia "},
  };
  for (const Case &c : cases) {
    // The caption decides whether field 3 counts as an address: under "Cellar Door" the street is
    // passed over for the region. A comma becomes a space, so "Rd, Nuriootpa" ends up with two.
    Ini().inisUserFieldNames = TStringList{"", "", c.caption};
    TCellar wine = Wine("Penfolds", "Bin 389", "Shiraz");
    CellarSetField(wine, xID2005UserField3, 0, c.userField3);
    wine.Wine.Names.sRegion = c.region;
    EXPECT_EQ(MainWineryMapPlace(wine), c.place) << c.caption << " / " << c.userField3;
  }
  EXPECT_EQ(MainWineryMapUrl("Barossa Valley, SA"),
            std::string(kWineryMapAddress) + "Barossa+Valley%2C+SA");
}

TEST_F(WineryMapTest, OnlyAWineOfTheCellarOrAddWinePageHasAPlace) {
  StartupDone();
  answerer->Answer(mrOk);
  answerer->Answer(mrOk);
  Hub().ActivePageNumber = 0;
  DoMainWineryMap1Click();
  Hub().ActivePageNumber = 1;
  // A blank record on page 1 counts as no selection and gets the shorter message.
  PageRecords().CellarPageRecord = BlankRecord();
  DoMainWineryMap1Click();
  ASSERT_EQ(answerer->Asked().size(), 2u);
  EXPECT_EQ(answerer->Asked()[0].text, "Please select a wine on the Cellar or Add-Wine page");
  EXPECT_EQ(answerer->Asked()[1].text, "Please select a wine");
}

}  // namespace
