/*
 * Checks that a wine filter gives the same answer by two routes: the list filter, which tests list
 * records, and the packed test, which works on the record they convert to. Helpers build the
 * records from field and text pairs and collect the indexes of wines that pass, so expected sets
 * are positions in one fixed cellar. Other tests call the packed functions directly for their own
 * effects, such as a moved bottle index or stripped bottles. A filter only points to its criteria,
 * so that list must outlive each call.
 */
#include "core/model/packed_filter.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/model/list_filter.h"
#include "core/model/list_record.h"
#include "core/model/packed_conversion.h"
#include "core/text/ini_globals.h"
#include "support/test_support.h"

namespace {

using Fields = std::vector<std::pair<int, std::string>>;

TListRecord recordWith(const Fields &fields) {
  TListRecord rec;
  for (const auto &[index, text] : fields) rec.SetFieldStr(index, text);
  // Padding comes last so that it works on the finished record; run earlier, it would miss lists
  // set after it.
  rec.PadBottleLists();
  return rec;
}

// The fixed set of wines every criteria row is tested against.
std::vector<TListRecord> cellarWines() {
  // The position in this vector is the number used in the expected sets, so inserting a wine
  // before the end shifts them.
  std::vector<TListRecord> wines;
  // T1 and T2 lie in Main and T3 in Side, so T1 and Side do not meet on one bottle.
  wines.push_back(recordWith({{rfVintage, "2015"},
                              {rfWinery, "Oakridge"},
                              {rfLabel, "Reserve"},
                              {rfVariety, "Shiraz"},
                              {rfRWSF, "R"},
                              {rfValue, "100"},
                              {rfQty, "3"},
                              {rfPurchased, "15 Mar 2021"},
                              {rfTagCsv, "T1;T2;T3"},
                              {rfRackNameCsv, "Main;Main;Side"}}));
  wines.push_back(recordWith({{rfVintage, "2018"},
                              {rfWinery, "Oakridge"},
                              {rfLabel, "Estate"},
                              {rfVariety, "Merlot"},
                              {rfRWSF, "R"},
                              {rfValue, "80"},
                              {rfQty, "0"},
                              {rfPurchased, "02 Jan 2019"}}));
  wines.push_back(recordWith({{rfVintage, "2020"},
                              {rfWinery, "Brook Hill"},
                              {rfLabel, "Cellar Door"},
                              {rfVariety, "Chardonnay"},
                              {rfRWSF, "W"},
                              {rfValue, "120"},
                              {rfQty, "2"},
                              {rfPurchased, "10 Oct 2022"},
                              {rfTagCsv, "A1;A2"},
                              {rfRackNameCsv, "Side;Side"}}));
  // Several edge values sit here: 79.99 is just under the 80 that a range around 100 still takes
  // in, and T10 contains T1 without being equal to it.
  wines.push_back(recordWith({{rfVintage, "2005"},
                              {rfWinery, "Zephyr"},
                              {rfLabel, "2005 Cuvee"},
                              {rfVariety, "Pinot Noir"},
                              {rfRWSF, "R"},
                              {rfValue, "79.99"},
                              {rfQty, "1"},
                              {rfTagCsv, "T10"}}));
  // Label, vintage, value and purchase date stay unset to show how blanks compare. The variety
  // contains Shiraz without being equal to it, which separates the two kinds of food match.
  wines.push_back(recordWith(
      {{rfWinery, "Alpha"}, {rfVariety, "Shiraz Viognier"}, {rfRWSF, "R"}, {rfQty, "12"}}));
  return wines;
}

class PackedFilterTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ResetGuide();
    // The accessor returns a shared object, so assigning a default one undoes whatever an earlier
    // test stored in it.
    CellarFieldNeighbours() = TCellarFieldNeighbours{};
    CellarClearBottleListCache();
    CellarClearFoodMatchCache();
  }
  void TearDown() override {
    // The order is the reverse of SetUp, so the base fixture is still in place while the caches
    // are emptied.
    CellarClearFoodMatchCache();
    CellarClearBottleListCache();
    TempHomeTest::TearDown();
  }

  // The wines that pass, by the list filter built from the old filter record
  // and by the packed evaluation of the same record.
  std::pair<std::set<int>, std::set<int>> matches(const TWineFilter &filter) {
    std::set<int> byList;
    std::set<int> byPacked;
    std::vector<TListRecord> wines = cellarWines();
    TListFilter listFilter;
    listFilter.FromOldFilter(filter);
    for (int i = 0; i < static_cast<int>(wines.size()); ++i) {
      // Each wine gets a new packed record, because the packed test may move the bottle index of
      // the record it is given.
      TCellar packed;
      ToOldRecord(wines[static_cast<size_t>(i)], packed);
      if (listFilter.IsMatch(wines[static_cast<size_t>(i)])) byList.insert(i);
      if (CellarIsFilterMatch(packed, filter, false, false, false, false)) byPacked.insert(i);
    }
    return {byList, byPacked};
  }
  std::pair<std::set<int>, std::set<int>> matchesOfLines(const std::vector<std::string> &lines) {
    // The filter keeps the address of this local list. Both live until matches returns, so the
    // pointer stays valid for the whole run.
    TStringList criteria;
    for (const std::string &line : lines) criteria.Add(line);
    TWineFilter filter = BlankFilter();
    filter.Criteria = &criteria;
    return matches(filter);
  }
};

// One filter, given as its criteria lines, with the indexes in cellarWines() that should pass. It
// needs at least one line, since a failure message prints the first.
struct CriteriaCase {
  std::vector<std::string> lines;
  std::set<int> expected;
};

// The joining word ties a line to the result so far, which starts as true. That is why a lone
// failing line with Or passes all five wines. For oak with And, Merlot with Or and stock above 0
// with And, wine 1 goes true, true, false, because its stock is 0; if And bound tighter, oak alone
// would let it through.
TEST_F(PackedFilterTest, ListAndPackedPathsAgreeOnEveryOperator) {
  // Text compares without regard to case. InRange around 100 takes 80, 100 and 120 but not 79.99
  // or a missing value, while on a date it excludes nothing, not even a blank. T1 together with
  // Side finds no wine because a single bottle must meet both: in wine 0, T1 lies in Main and the
  // bottle in Side is T3.
  const CriteriaCase cases[] = {
      // Texts.
      {{"Winery,Contains,oak,And"}, {0, 1}},
      {{"Winery,Does Not Contain,oak,And"}, {2, 3, 4}},
      {{"Label,Is Blank,,And"}, {4}},
      {{"Label,Is Not Blank,,And"}, {0, 1, 2, 3}},
      {{"Winery,=,Brook Hill,And"}, {2}},
      {{"Winery,<>,brook hill,And"}, {0, 1, 3, 4}},
      {{"Winery,>,N,And"}, {0, 1, 3}},
      {{"Winery,<,C,And"}, {2, 4}},
      {{"Winery,>=,Oakridge,And"}, {0, 1, 3}},
      {{"Winery,<=,Brook Hill,And"}, {2, 4}},
      // A number on a text field compares numbers: "2005 Cuvee" is no number.
      {{"Label,=,2005,And"}, {}},
      // Numbers: "12" is more than "2" although it orders before it as text.
      {{"Stock,>,2,And"}, {0, 4}},
      {{"Stock,=,0,And"}, {1}},
      {{"Stock,>=,0,And"}, {0, 1, 2, 3, 4}},
      {{"Vintage,=,2005,And"}, {3}},
      {{"Value,InRange,100,And"}, {0, 1, 2}},
      {{"Value,InRange,-100,And"}, {}},
      // Dates compare as dates; an empty date orders before any date.
      {{"Purchased,>,01 Jan 2021,And"}, {0, 2}},
      {{"Purchased,<,01 Jan 2021,And"}, {1, 3, 4}},
      {{"Purchased,Contains,2021,And"}, {0}},
      {{"Purchased,InRange,01 Jan 2021,And"}, {0, 1, 2, 3, 4}},
      // Bottles: tags and rack names bottle by bottle; no stock, no bottle.
      {{"Tag,=,t2,And"}, {0}},
      {{"Tag,Contains,T1,And"}, {0, 3}},
      {{"Rack Name,=,Side,And"}, {0, 2}},
      {{"Tag,Contains,T1,And", "Rack Name,=,Side,And"}, {}},
      // And and Or strictly left to right, without precedence.
      {{"Winery,Contains,oak,And", "Variety,Contains,Merlot,Or", "Stock,>,0,And"}, {0}},
      {{"Winery,Contains,zzz,And", "Stock,>,100,And", "Variety,=,Merlot,Or"}, {1}},
      {{"Winery,Contains,zzz,Or"}, {0, 1, 2, 3, 4}},
      // Food match without alternates: only an equal variety.
      {{"FoodMatch", "And,Food,=,Veal", "And,FoodStyle,=,Mushroom"}, {0}},
  };
  for (const CriteriaCase &c : cases) {
    const auto [byList, byPacked] = matchesOfLines(c.lines);
    // Each route is held against the expected set and not just against the other, so a mistake
    // made by both still fails.
    EXPECT_EQ(byList, c.expected) << c.lines[0];
    EXPECT_EQ(byPacked, c.expected) << c.lines[0];
  }
}

// ShowAlternates widens the match from an equal variety to one found inside a longer name, so wine
// 4, Shiraz Viognier, joins wine 0. For the remaining wines the test only asks that both routes
// agree.
TEST_F(PackedFilterTest, FoodMatchWithAlternatesFindsVarietyInsideLongerName) {
  const auto [byList, byPacked] = matchesOfLines(
      {"FoodMatch", "And,Food,=,Veal", "And,FoodStyle,=,Mushroom", "And,ShowAlternates,=,T"});
  EXPECT_TRUE(byList.count(0) && byList.count(4));
  EXPECT_EQ(byList, byPacked);
  // ASSERT ends the test here if no varietals are held, because the next lines dereference the
  // result.
  ASSERT_TRUE(FoodMatchVarietals().has_value());
  EXPECT_GE(FoodMatchVarietals()->IndexOf("SHIRAZ"), 0);
  EXPECT_GE(FoodMatchVarietals()->IndexOf("NEBBIOLO"), 0);
}

// Every block starts from a blank filter so that no setting carries over. Years are codes counted
// from 2000, so 15 finds 2015, and type 1 selects wines marked R. A positive stock is a minimum: 3
// passes the stocks of 3 and 12.
TEST_F(PackedFilterTest, FixedFieldsOfOldFilterAgreeWithListFilter) {
  TWineFilter filter = BlankFilter();
  filter.Wine.Names.sWinery = "oak";
  EXPECT_EQ(matches(filter).first, (std::set<int>{0, 1}));
  EXPECT_EQ(matches(filter).second, (std::set<int>{0, 1}));

  filter = BlankFilter();
  // A value works as a range, as InRange does in a criteria line: 80, 100 and 120 pass, 79.99 does
  // not.
  filter.Wine.rValue = 100.0F;
  EXPECT_EQ(matches(filter).first, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(matches(filter).second, (std::set<int>{0, 1, 2}));

  filter = BlankFilter();
  filter.Wine.iVintage = 15;
  filter.Wine.bWineType = 1;
  EXPECT_EQ(matches(filter).first, (std::set<int>{0}));
  EXPECT_EQ(matches(filter).second, (std::set<int>{0}));

  filter = BlankFilter();
  filter.Data.nwStock = 3;
  EXPECT_EQ(matches(filter).first, (std::set<int>{0, 4}));
  EXPECT_EQ(matches(filter).second, (std::set<int>{0, 4}));
}

TCellar packedWine(const Fields &fields) {
  TListRecord rec = recordWith(fields);
  TCellar packed;
  ToOldRecord(rec, packed);
  return packed;
}

TEST_F(PackedFilterTest, FixedFieldRules) {
  // Peak year, price and value stay unset, and some rows depend on it: a price in the filter is
  // passed over when the wine has none, while a value or a peak year then fails.
  const TCellar wine = packedWine({{rfWinery, "Oakridge"},
                                   {rfLabel, "Hill Reserve"},
                                   {rfVintage, "2015"},
                                   {rfQty, "-1"},
                                   {rfModified, "10 Dec 2026"}});
  struct Row {
    const char *what;
    // Lambdas without captures convert to this plain function pointer, so a row can change the
    // filter but carries no state of its own.
    void (*set)(TWineFilter &);
    bool passes;
  };
  // A negative stock asks for at most that many: the wine's -1 passes -1 but is above -2 and
  // fails. The winery text is also looked for in the label, but only while the filter gives no
  // label text. Both modified flags together mean any day except the given one.
  const Row rows[] = {
      {"blank filter", [](TWineFilter &) {}, true},
      {"winery text found in the label", [](TWineFilter &f) { f.Wine.Names.sWinery = "hill"; },
       true},
      {"winery text in the label, label given",
       [](TWineFilter &f) {
         f.Wine.Names.sWinery = "hill";
         f.Wine.Names.sLabel = "Res";
       },
       false},
      {"stock at most -1", [](TWineFilter &f) { f.Data.nwStock = -1; }, true},
      {"stock at most -2", [](TWineFilter &f) { f.Data.nwStock = -2; }, false},
      {"best year only when vintage is any",
       [](TWineFilter &f) {
         // Giving a vintage switches the peak test off; the next row sets the same peak without
         // one and fails.
         f.Wine.iVintage = 15;
         f.Wine.iPeak = 3;
       },
       true},
      {"best year tested", [](TWineFilter &f) { f.Wine.iPeak = 3; }, false},
      {"modified before or after, same day",
       [](TWineFilter &f) {
         f.Data.bFlags = kFilterModifiedBefore | kFilterModifiedAfter;
         f.Data.sModified = "10 Dec 2026";
       },
       false},
      {"modified before or after, other day",
       [](TWineFilter &f) {
         f.Data.bFlags = kFilterModifiedBefore | kFilterModifiedAfter;
         f.Data.sModified = "11 Dec 2026";
       },
       true},
      {"price only when the wine has one", [](TWineFilter &f) { f.Data.rPrice = 50.0F; }, true},
      {"value when the wine has none", [](TWineFilter &f) { f.Wine.rValue = 50.0F; }, false},
  };
  for (const Row &row : rows) {
    TWineFilter filter = BlankFilter();
    row.set(filter);
    // The packed test takes a record it may change, so each row works on its own copy and wine
    // stays as built.
    TCellar copy = wine;
    EXPECT_EQ(CellarIsFilterMatch(copy, filter, false, false, false, false), row.passes)
        << row.what;
    // criteria-only skips every fixed field.
    EXPECT_TRUE(CellarIsFilterMatch(copy, filter, false, false, true, false)) << row.what;
  }
}

// A match leaves wAccessBottleIndex on the bottle that passed, here 1 for T2 in Side, and callers
// that go on using the record must expect that. Nothing else may change, which is checked by
// putting the index back to 0 and comparing with the copy.
TEST_F(PackedFilterTest, BottleMatchMovesIndexButKeepsWine) {
  TCellar wine = packedWine({{rfWinery, "Oakridge"},
                             {rfQty, "3"},
                             {rfTagCsv, "T1;T2;T3"},
                             {rfRackNameCsv, "Main;Side;Main"}});
  const TCellar before = wine;
  TStringList criteria{"Rack Name,=,Side,And"};
  TWineFilter filter = BlankFilter();
  filter.Criteria = &criteria;
  EXPECT_TRUE(CellarIsFilterMatch(wine, filter, false, false, false, false));
  EXPECT_EQ(wine.Data.wAccessBottleIndex, 1);
  wine.Data.wAccessBottleIndex = 0;
  EXPECT_EQ(wine, before);

  // The filter's flag leaves the bottle pass out: the text test reads bottle 0.
  filter.Data.bFlags = kFilterNoBottlePass;
  EXPECT_FALSE(CellarIsFilterMatch(wine, filter, false, false, false, false));
  // The flag is still set, yet the wine passes with the third argument true, so that argument
  // outranks the flag here.
  EXPECT_TRUE(CellarIsFilterMatch(wine, filter, true, false, false, false));
}

// Bottles 0 and 2, both in Side, fail and are removed. Going from the last to the first keeps the
// indexes valid: with bottle 0 gone first, index 2 would mean T4 instead of T3. Tags, racks,
// columns and rows must shrink together with the stock, or a tag would be paired with another
// bottle's place.
TEST_F(PackedFilterTest, StripBottlesRemovesFailingBottlesLastFirst) {
  TCellar wine = packedWine({{rfQty, "4"},
                             {rfWinery, "Oakridge"},
                             {rfTagCsv, "T1;T2;T3;T4"},
                             {rfRackNameCsv, "Side;Main;Side;Main"},
                             {rfRackColCsv, "1;2;3;4"},
                             {rfRackRowCsv, "a;b;c;d"}});
  TStringList criteria{"Rack Name,=,Main,And"};
  TWineFilter filter = BlankFilter();
  filter.Criteria = &criteria;
  EXPECT_TRUE(CellarIsFilterMatch(wine, filter, false, false, false, true));
  EXPECT_EQ(wine.Data.nwStock, 2);
  EXPECT_EQ(CellarBottleTag(wine, 0), "T2");
  EXPECT_EQ(CellarBottleTag(wine, 1), "T4");
  EXPECT_EQ(CellarBottleRackName(wine, 1), "Main");
  EXPECT_EQ(CellarBottleRackCol(wine, 1), "4");
  EXPECT_EQ(CellarBottleRackRow(wine, 0), "b");
  // The first tag is also kept in a field of its own, which has to follow when bottle 0 goes.
  EXPECT_EQ(wine.Data.sFirstTag, "T2");
  // The matching bottle T2 is now the first one left.
  EXPECT_EQ(wine.Data.wAccessBottleIndex, 0);
}

// The winery does not contain zzz, so each of the three lines naming that text would fail the wine
// if it counted. They lack the joining word, lack the field name or join with an unknown word, and
// are skipped.
TEST_F(PackedFilterTest, LinesThatCannotBeReadHaveNoEffect) {
  TCellar wine = packedWine({{rfWinery, "Oakridge"}, {rfQty, "1"}});
  TStringList criteria{"", "Winery,Contains,zzz", ",Contains,zzz,And", "Winery,Contains,zzz,Maybe",
                       "Nonsense Field,Is Not Blank,,And"};
  TWineFilter filter = BlankFilter();
  filter.Criteria = &criteria;
  // Only the line on an unknown field counts: it reads blank.
  EXPECT_FALSE(CellarIsFilterMatch(wine, filter, false, false, false, false));
  // Delete counts from 0, so 4 is the line on the unknown field. The filter sees the change
  // through its pointer.
  criteria.Delete(4);
  EXPECT_TRUE(CellarIsFilterMatch(wine, filter, false, false, false, false));
}

TEST_F(PackedFilterTest, FoodMatchOnPackedRecordChecksTypeStockAndName) {
  TStringList criteria{"FoodMatch", "And,Food,=,Veal", "And,FoodStyle,=,Mushroom"};
  TWineFilter filter = BlankFilter();
  filter.Criteria = &criteria;
  const TCellar shiraz =
      packedWine({{rfWinery, "Oakridge"}, {rfVariety, "Shiraz"}, {rfRWSF, "R"}, {rfQty, "2"}});
  EXPECT_TRUE(CellarIsFoodMatch(shiraz, filter));
  // Food match also applies the filter's type and stock. Type goes back to any before stock is
  // tried, and stock to 0 before the blank record, so each failure has a single cause.
  filter.Wine.bWineType = 2;  // white only
  EXPECT_FALSE(CellarIsFoodMatch(shiraz, filter));
  filter.Wine.bWineType = kAnyWineType;
  filter.Data.nwStock = 3;
  EXPECT_FALSE(CellarIsFoodMatch(shiraz, filter));
  filter.Data.nwStock = 0;
  EXPECT_FALSE(CellarIsFoodMatch(BlankRecord(), filter));
}

TEST_F(PackedFilterTest, BottleMatchQuickTest) {
  TCellar wine = packedWine(
      {{rfWinery, "Oakridge"}, {rfQty, "2"}, {rfTagCsv, "T1;T2"}, {rfRackNameCsv, "Main;Side"}});
  TWineFilter filter = BlankFilter();
  filter.Data.sRackNames = "Side;Side";
  // This test looks only at the bottle the index points to and does not search: bottle 0 is in
  // Main and fails although bottle 1 would pass.
  EXPECT_FALSE(CellarIsBottleMatch(wine, filter));
  wine.Data.wAccessBottleIndex = 1;
  EXPECT_TRUE(CellarIsBottleMatch(wine, filter));
  // A single bottle always passes.
  TCellar single = packedWine({{rfQty, "1"}, {rfRackNameCsv, "Main"}});
  EXPECT_TRUE(CellarIsBottleMatch(single, filter));
}

// A wine may be tested from a brief read only when nothing the filter looks at
// lies in the notes, the log or the per-bottle lists.
TEST_F(PackedFilterTest, BriefReadsServeOnlyFiltersOfNamesDatesAndNumbers) {
  // One part that needs long text is enough to rule out a brief read, even a rack column set
  // outside the criteria. Unknown fields and food matches also answer false, which costs only a
  // full read.
  const struct {
    std::vector<std::string> criteria;
    std::string rackCols;
    bool brief;
  } cases[] = {
      {{"Winery,Contains,en,And", "Stock,>,2,And", "Value,InRange,100,Or"}, "", true},
      {{"Purchased,>,01 Jan 2020,And", "Peak,=,2030,And"}, "", true},
      {{}, "", true},
      {{"Winery,Contains,en,And"}, "B", false},
      {{"Winery,Contains,en,And", "Tag,=,101,And"}, "", false},
      {{"Rack Row,=,2,And"}, "", false},
      {{"User Notes 1,Contains,PEPPER,And"}, "", false},
      {{"No Such Field,=,1,And"}, "", false},
      {{"FoodMatch", "And,Food,=,Veal"}, "", false},
  };
  for (const auto &c : cases) {
    TStringList criteria;
    for (const std::string &line : c.criteria) criteria.Add(line);
    TWineFilter filter = BlankFilter();
    filter.Data.sRackCols = c.rackCols;
    filter.Criteria = &criteria;
    EXPECT_EQ(CellarFilterReadsNoLongText(filter), c.brief) << criteria.CommaText();
  }
}

// A walk asks the memory ahead only for the part of each record the test
// reads: it must reach the members the filter looks at, and no further than
// the numbers at the front when nothing else is looked at.
TEST_F(PackedFilterTest, RecordReachCoversWhatTheTestReads) {
  const TCellar probe;
  const auto *start = reinterpret_cast<const char *>(&probe);
  // Gives the offset just past a member, measured in bytes on a real object. A text member counts
  // by its own size in the record, not by characters stored elsewhere.
  const auto endOf = [start](const auto &member) {
    return static_cast<size_t>(reinterpret_cast<const char *>(&member) + sizeof member - start);
  };
  const size_t front = endOf(probe.Data.bFlags);
  const size_t whole = sizeof(TCellar);
  // Equal bounds pin the reach exactly, and whole - 1 means it must stop short of the full record.
  // A barcode in the filter takes the whole record even when the only criteria line is on the
  // winery.
  const struct {
    std::vector<std::string> criteria;
    std::string barcode;
    size_t atLeast;
    size_t atMost;
  } cases[] = {
      {{}, "", front, front},
      {{"Winery,Contains,en,And", "Stock,>,2,And", "Vintage,>,2000,Or", "Variety,=,Merlot,And",
        "Value,InRange,100,And"},
       "",
       front,
       front},
      {{"Purchased,>,01 Jan 2020,And"}, "", endOf(probe.Data.sPurchased), whole - 1},
      {{"Drink By,<,2030,And", "Price,>,10,And"}, "", endOf(probe.Data.sDrinkBy), whole - 1},
      {{"Winery,Contains,en,And"}, "4006", whole, whole},
      {{"User Notes 1,Contains,PEPPER,And"}, "", whole, whole},
      {{"FoodMatch", "And,Food,=,Veal"}, "", whole, whole},
  };
  for (const auto &c : cases) {
    TStringList criteria;
    for (const std::string &line : c.criteria) criteria.Add(line);
    TWineFilter filter = BlankFilter();
    filter.Data.sBarcode = c.barcode;
    filter.Criteria = &criteria;
    const size_t reach = CellarFilterRecordReach(filter);
    EXPECT_GE(reach, c.atLeast) << criteria.CommaText();
    EXPECT_LE(reach, c.atMost) << criteria.CommaText();
  }
}

}  // namespace
