/*
 * Checks which colour a wine gets in the rack picture, by group or by maturity. Groups sit in a
 * shared list that grows as RackGroupColor meets new ones, and a group's place in the list picks
 * its colour, so results depend on the order of calls and the list is cleared before and after a
 * test. The setting inisRackShowMaturity decides what makes a group, and RackRecordColor does the
 * same job for a stored cellar record.
 */
#include "core/commands/rack_colours.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/model/list_record.h"
#include "core/text/date_routines.h"
#include "core/text/ini_globals.h"
#include "support/test_support.h"

namespace {

class RackColoursTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    IniInitDates();
    RackGroupListClear();
  }
  void TearDown() override {
    RackGroupListClear();
    TempHomeTest::TearDown();
  }

  static TListRecord wine(const std::string &variety, const std::string &best = {},
                          const std::string &drinkBy = {}) {
    TListRecord r;
    r.SetStr(rfWinery, "Acme");
    r.SetStr(rfVariety, variety);
    r.SetStr(rfVintage, "2010");
    if (!best.empty()) r.SetStr(rfBest, best);
    if (!drinkBy.empty()) r.SetStr(rfDrinkBy, drinkBy);
    return r;
  }
};

TEST_F(RackColoursTest, VarietiesTakeColoursInOrderOfFirstAppearanceAndTheNinthIsBlack) {
  Ini().inisRackShowMaturity = "Varietal";
  const std::vector<std::string> varieties = {"Merlot",   "Shiraz, Barossa", "Pinot",
                                              "Gamay",    "Syrah",           "Malbec",
                                              "Riesling", "Muscat",          "Tempranillo"};
  std::vector<uint32_t> colours;
  for (const std::string &v : varieties) colours.push_back(RackGroupColor(wine(v)));
  EXPECT_EQ(colours, (std::vector<uint32_t>{0x008000, 0x00FF00, 0x99CCFF, 0x0000FF, 0x00FFFF,
                                            0xFF0000, 0xF0CAA6, 0xFFB6C1, 0}));
  // A variety already met keeps its colour; the part after a comma is no new group.
  EXPECT_EQ(RackGroupColor(wine("Shiraz")), 0x00FF00U);
  // With the list empty again, Tempranillo is the first group met and takes the first colour, not
  // the black it had as the ninth.
  RackGroupListClear();
  EXPECT_EQ(RackGroupColor(wine("Tempranillo")), 0x008000U);
}

TEST_F(RackColoursTest, YearGroupsStartWithThePastAndThisYear) {
  struct Case {
    const char *mode;
    TListRecord wine;
    uint32_t colour;
  };
  // Today is 14 Dec 2026: the list starts "0", "2026".
  const Case cases[] = {
      {"Peak", wine("Merlot", "2020"), 0x008000},
      {"Peak", wine("Merlot", "2026"), 0x00FF00},
      {"Peak", wine("Merlot", "2030"), 0x99CCFF},
      {"DrinkBy", wine("Merlot", {}, "1 Jun 2031"), 0x99CCFF},
      {"DrinkBy", wine("Merlot"), 0x008000},
      {"Other", wine("Merlot"), 0x008000},
  };
  // A best year of 2020 falls into the past group and takes the first colour, 2026 takes the
  // second, and 2030 opens a third group. A wine without a drink-by date, and the mode "Other",
  // get the first colour too.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    // Without this, 2031 would become the fourth group after 2030 and miss the third colour.
    RackGroupListClear();
    Ini().inisRackShowMaturity = c.mode;
    EXPECT_EQ(RackGroupColor(c.wine), c.colour);
  }
}

TEST_F(RackColoursTest, RecordColourIsTheMaturityOrGreyInMaturityMode) {
  Ini().inisRackShowMaturity = "Y";
  TCellar record = BlankRecord();
  record.Wine.Names.sVariety = "Merlot";
  EXPECT_EQ(RackRecordColor(record), kRackNoMaturityColor);
  record.Wine.iVintage = 10;
  record.Wine.iPeak = 15;
  EXPECT_EQ(RackRecordColor(record), 0x0000FFU);  // long past its window
  Ini().inisRackShowMaturity = "Varietal";
  EXPECT_EQ(RackRecordColor(record), 0x008000U);
}

}  // namespace
