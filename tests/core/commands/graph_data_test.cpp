/*
 * Checks the per-year tallies behind the graphs, using cellars whose sums can be worked out by
 * hand. CellarArray fills one sum and one count per year slot for a mode, a year axis and a
 * filter; CellarArrayRWSBO does the same split by wine type. The tests cover the modes, wines
 * without a year, and filtering.
 */
#include "core/commands/graph_data.h"

#include <gtest/gtest.h>

#include "core/commands/cellar_world_fixture.h"
#include "core/model/field_id_enum.h"
#include "core/text/wine_type.h"

namespace {

class GraphDataTest : public CellarWorldTest {
 protected:
  static TCellar Vintage(const std::string &winery, int stock, const std::string &value,
                         const std::string &vintage, const std::string &type = "R") {
    TCellar wine = Wine(winery, "Reserve", "Shiraz", stock);
    CellarSetField(wine, xID2005Value, 0, value);
    CellarSetField(wine, xID2005Vintage, 0, vintage);
    CellarSetField(wine, xID2005WineType, 0, type);
    return wine;
  }
  TYearArray sums{};
  TYearArray counts{};
};

// The slot of 2010; YearSlot takes the year without its century.
constexpr int k2010 = YearSlot(10);

TEST_F(GraphDataTest, ModesTallyTheVintage) {
  OpenNewCellar({Vintage("Acme", 3, "20", "2010"), Vintage("Zephyr", 5, "40", "2010")});
  // 3 bottles at 20 and 5 at 40: B is 3 + 5 = 8, V is 60 + 200 = 260, A is 260 / 8 = 32.5 and W is
  // 2 wines. The count stays at 8 bottles in each mode.
  const struct {
    char mode;
    double sum;
  } cases[] = {{'B', 8.0}, {'V', 260.0}, {'A', 32.5}, {'W', 2.0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    // The same arrays serve each round, so the call must start them afresh rather than add to the
    // last mode's figures.
    CellarArray(c.mode, 'G', BlankFilter(), sums, counts);
    EXPECT_DOUBLE_EQ(sums[k2010], c.sum);
    EXPECT_DOUBLE_EQ(counts[k2010], 8.0);
    TTypeYearArray typeSums{};
    TTypeYearArray typeCounts{};
    CellarArrayRWSBO(c.mode, 'G', typeSums, typeCounts);
    // Index 1 is red and 2 is white.
    EXPECT_DOUBLE_EQ(typeSums[1][k2010], c.sum);
    EXPECT_DOUBLE_EQ(typeSums[2][k2010], 0.0);
  }
}

// No cap on a year: a valuable year shows its whole value (the graph's axis
// scales to it).
TEST_F(GraphDataTest, YearsAreNotCappedAndUndatedWinesCountAsNone) {
  OpenNewCellar({Vintage("Acme", 100, "200", "2010", "W")});
  CellarArray('V', 'G', BlankFilter(), sums, counts);
  EXPECT_DOUBLE_EQ(sums[k2010], 20000.0);
  TTypeYearArray typeSums{};
  TTypeYearArray typeCounts{};
  CellarArrayRWSBO('V', 'G', typeSums, typeCounts);
  EXPECT_DOUBLE_EQ(typeSums[2][k2010], 20000.0);

  // No best year: the wine counts under none, and "A" leaves that slot undivided.
  CellarArray('A', 'P', BlankFilter(), sums, counts);
  // Dividing would give 20000 / 100 = 200 here; the whole sum stays beside its count.
  EXPECT_DOUBLE_EQ(sums[YearSlot(kNoYearCode)], 20000.0);
  EXPECT_DOUBLE_EQ(counts[YearSlot(kNoYearCode)], 100.0);
}

TEST_F(GraphDataTest, FilterSelectsTypeCountryRegionAndVariety) {
  TCellar white = Vintage("Acme", 2, "10", "2012", "W");
  CellarSetField(white, xID2005Variety, 0, "Chardonnay");
  CellarSetField(white, xID2005Region, 0, "Margaret River");
  OpenNewCellar({Vintage("Zephyr", 4, "10", "2012", "R"), white});

  TWineFilter filter = BlankFilter();
  filter.Wine.bWineType = kWineTypeWhite;
  CellarArray('B', 'G', filter, sums, counts);
  EXPECT_DOUBLE_EQ(sums[YearSlot(12)], 2.0);
  filter.Wine.bWineType = kAnyWineType;
  CellarArray('B', 'G', filter, sums, counts);
  EXPECT_DOUBLE_EQ(sums[YearSlot(12)], 6.0);

  // Part of a name in any case is enough: "chard" finds Chardonnay and leaves out the 4 bottles of
  // Shiraz.
  filter.Wine.Names.sVariety = "chard";
  CellarArray('Y', 'G', filter, sums, counts);
  EXPECT_DOUBLE_EQ(sums[YearSlot(12)], 2.0);
  EXPECT_DOUBLE_EQ(counts[YearSlot(12)], 2.0);  // a wine that fails is not counted
  filter.Wine.Names.sRegion = "margaret river";
  CellarArray('R', 'G', filter, sums, counts);
  EXPECT_DOUBLE_EQ(sums[YearSlot(12)], 2.0);
}

}  // namespace
