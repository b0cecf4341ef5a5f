#include "core/commands/search_average.h"

#include <gtest/gtest.h>

#include "core/commands/search_test_fixture.h"

namespace {

constexpr int8_t kNoYear = kSearchNoYear;

TEST_F(SearchTest, GuideAveragesNeedTwoWines) {
  loadGuide();
  int8_t best = 0;
  int merit = -1;
  double value = -1.0;

  // Acme's three vintages of Reserve and one of Estate Red: peaks 8, 8, 8, 6 years on.
  TWineFilter acme = NameFilter("Acme", "", "");
  acme.Wine.iVintage = VintageToCode(2013);
  EXPECT_EQ(RefSearchAverage(acme, best, merit, true, value), 0);
  EXPECT_EQ(best, kNoYear);  // exact: no 2013 vintage, no second search
  EXPECT_EQ(RefSearchAverage(acme, best, merit, false, value), 4);
  EXPECT_EQ(CodeToYear(best), 2013 + 8);  // 7.5 rounds to the even 8
  EXPECT_EQ(value, 35.0);                 // 40, 40, 40, 20
  EXPECT_EQ(merit, 86);                   // ratings 5, 6, 6, 5 as points: 85.5

  // One matching wine gives no averages at all.
  TWineFilter cuvee = NameFilter("Zephyr", "Smith Cuvee", "");
  EXPECT_EQ(RefSearchAverage(cuvee, best, merit, false, value), 0);
  EXPECT_EQ(best, kNoYear);
  EXPECT_EQ(merit, 0);
  EXPECT_EQ(value, 0.0);
}

TEST_F(SearchTest, AveragePeakIsAddedToTheFiltersVintage) {
  loadGuide();
  int8_t best = 0;
  int merit = 0;
  double value = 0.0;
  // The 2011 Cabernets of Napa: Acme (best 8 years on, 40) and Zephyr (6, 60).
  TWineFilter napa = NameFilter("", "", "Cabernet Sauvignon");
  napa.Wine.Names.sRegion = "Napa";
  napa.Wine.iVintage = VintageToCode(2011);
  EXPECT_EQ(RefSearchAverage(napa, best, merit, true, value), 2);
  EXPECT_EQ(CodeToYear(best), 2018);
  EXPECT_EQ(value, 50.0);
  // Without a vintage the offset itself comes back.
  napa.Wine.iVintage = kNoYear;
  RefSearchAverage(napa, best, merit, true, value);
  EXPECT_EQ(best, 8);  // 8, 8, 8 and 6: 7.5 to the even 8
}

}  // namespace
