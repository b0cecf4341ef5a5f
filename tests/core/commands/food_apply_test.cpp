/*
 * Checks how a food match travels from caption and preparation style to the wines that get listed.
 * The first tests cover the pure pieces, a wine style bit mask and the criteria lines; the fixture
 * tests then apply a match and follow it into the Cellar page filter, the page shown and a search
 * walk. Page requests are caught by hooks, so no window is needed.
 */
#include "core/commands/food_apply.h"
#include "core/commands/cellar_page_access.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/commands/cellar_commands.h"
#include "core/commands/hub_wine_routines.h"
#include "core/commands/search_test_fixture.h"
#include "core/commands/wine_transfer.h"
#include "core/guide/guide_lookup.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"

namespace {

// Each style is one bit, so "All Wines" is 1 + 2 + 4 + 8 + 16 = 31. Captions match by exact case:
// "red" gives 0, just as an empty caption does.
TEST(FoodWineStyleMask, OneBitPerWineStyle) {
  struct Case {
    const char *caption;
    int mask;
  } cases[] = {
      {"Red", 1},        {"White", 2}, {"Sparkling", 4}, {"Other", 8}, {"Rose or Blush", 16},
      {"All Wines", 31}, {"", 0},      {"red", 0}};
  for (const Case &c : cases) EXPECT_EQ(FoodWineStyleMask(c.caption), c.mask) << c.caption;
}

TEST(FoodMatchLines, AlternatesOnlyWhenAsked) {
  EXPECT_EQ(FoodMatchLines("Beef", "Roasted", false).Items(),
            (std::vector<std::string>{"FoodMatch", "And,Food,=,Beef", "And,FoodStyle,=,Roasted"}));
  // An empty preparation keeps its line with nothing after the last comma, so a match has three
  // lines, or four with alternates.
  EXPECT_EQ(FoodMatchLines("Fish", "", true).Items(),
            (std::vector<std::string>{"FoodMatch", "And,Food,=,Fish", "And,FoodStyle,=,",
                                      "And,ShowAlternates,=,T"}));
}

class FoodApplyTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    ResetCellarPageAccess();
    ResetCellarCommandHooks();
    MainClearFilter();
    CellarCommandHooks().MainShowCellarPage = [this] { shown.push_back(1); };
    CellarCommandHooks().MainShowPageIndex = [this](int page) { shown.push_back(page); };
  }
  void TearDown() override {
    MainClearFilter();
    ResetCellarCommandHooks();
    ResetCellarPageAccess();
    SearchTest::TearDown();
  }
  // The pages asked for, in order: the Cellar page hook adds 1, the page index hook adds its
  // argument.
  std::vector<int> shown;
};

TEST_F(FoodApplyTest, PreparationSlotsFollowTheGuidesList) {
  TStringList fish;
  CsvSplit(RefMatchFoodStyleCsv("Fish"), fish);
  ASSERT_GT(fish.Count(), 0);
  const std::vector<std::string> captions = FoodStyleCaptions("Fish", 14);
  ASSERT_EQ(captions.size(), 14U);
  // Slots past the end of the guide's list must be empty captions, as the caller always gets the
  // 14 it asked for.
  for (int n = 0; n < 14; ++n)
    EXPECT_EQ(captions[static_cast<size_t>(n)], n < fish.Count() ? fish[n] : "") << n;
}

TEST_F(FoodApplyTest, TheMatchBecomesTheCellarPagesCustomFilter) {
  const std::string style = FoodStyleCaptions("Beef", 1)[0];
  // The wines below prove something only if the guide suits Cabernet Sauvignon to this dish, so
  // that is checked first.
  ASSERT_NE(RefMatchBestVarietalCsv("Beef", style).find("Cabernet Sauvignon"), std::string::npos);
  // One wine suits and has bottles, one has an unsuitable variety and one suits but has stock 0.
  // They share a winery, so the number in "1:Acme Cellars" tells which was found.
  OpenNewCellar({Wine("Acme Cellars", "Reserve", "Cabernet Sauvignon"),
                 Wine("Acme Cellars", "Odd", "Zzz Grape"),
                 Wine("Acme Cellars", "Empty", "Cabernet Sauvignon", 0)});
  Hub().ActivePageNumber = 0;
  PutCellarPage(1);

  FoodApplyMatch("Beef", style, FoodWineStyleMask("All Wines"), false);

  const TCellarPageFilter &page = CellarPageFilter();
  ASSERT_TRUE(page.CustomFilterActive);
  // Compares addresses: the page's filter points at the shared criteria list, so the next match
  // changes what this filter sees.
  ASSERT_EQ(page.CustomFilter.Criteria, &MainCustomCriteria());
  EXPECT_EQ(page.CustomFilter.Criteria->Items(), FoodMatchLines("Beef", style, false).Items());
  EXPECT_EQ(page.CustomFilter.Wine.bWineType, 31);
  EXPECT_EQ(page.CustomFilter.Data.nwStock, 1);
  EXPECT_EQ(Hub().CellarPageState, 0);
  EXPECT_GT(Hub().CountdownPageDisplay, 0);
  EXPECT_EQ(shown, std::vector<int>{1});

  // The search engine lists the wine of a suiting variety with bottles only.
  TWineFilter filter = page.CustomFilter;
  // The display request stops a running walk; the scheduler's display starts a fresh one.
  Hub().MainDisplayInterrupt = false;
  EXPECT_EQ(Walk(filter, kSearchCellar), std::vector<std::string>{"1:Acme Cellars"});

  // With the Add Wine page in front the match narrows its guide wines there.
  shown.clear();
  Hub().ActivePageNumber = 2;
  FoodApplyMatch("Fish", "", FoodWineStyleMask("Red"), false);
  EXPECT_EQ(shown, std::vector<int>{2});
  EXPECT_EQ(CellarPageFilter().CustomFilter.Wine.bWineType, 1);
  EXPECT_EQ(CellarPageFilter().CustomFilter.Criteria->Count(), 3);
}

}  // namespace
