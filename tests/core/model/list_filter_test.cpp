/*
 * Checks the filter that decides whether a wine record belongs in a list. Criteria come in through
 * Add, Insert or an old fixed-field filter, are parsed once into an operator code, a field and a
 * compare mode, and are then tested by IsMatch. Criteria on tags and racks are tested bottle by
 * bottle, and iAccessBottleIndex tells which bottle matched. A food match works through a list of
 * varietals shared by all filters, which the fixture therefore drops before and after each test.
 */
#include "core/model/list_filter.h"

#include <string>
#include <utility>
#include <vector>

#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/model/packed_record.h"
#include "core/text/ini_globals.h"
#include "support/test_support.h"

namespace {

using Fields = std::vector<std::pair<int, std::string>>;

// Padding comes after the loop, when the quantity and the bottle lists are all set, so the fields
// may be given in any order.
TListRecord recordWith(const Fields &fields) {
  TListRecord rec;
  for (const auto &[index, text] : fields) rec.SetFieldStr(index, text);
  rec.PadBottleLists();
  return rec;
}

// The food-match list outlives a single filter; left in place, it would carry over into the next
// test.
class ListFilterTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ResetGuide();
    dropFoodMatchVarietals();
  }
  void TearDown() override {
    dropFoodMatchVarietals();
    TempHomeTest::TearDown();
  }
};

TEST(CellarTestCondition, OperatorsOnTextsAndNumbers) {
  // Read a case as "text op value": {"<", "B", "A"} asks whether A is less than B. Numbers and
  // texts can disagree: "05" equals "5" as a number but not as a text, and "9" is less than "10"
  // as a number but orders after it as a text. An unknown operator passes in the text case and
  // fails in the numeric one.
  const struct {
    const char *op;
    const char *value;
    const char *text;
    bool expected;
  } cases[] = {
      {"C", "OAK", "OAKRIDGE", true},
      {"contains", "oak", "OAKRIDGE", true},  // words and letters ignore case
      {"Contains", "", "ANY", true},
      {"D", "OAK", "OAKRIDGE", false},
      {"Does Not Contain", "ZZZ", "OAKRIDGE", true},
      {"B", "X", "", true},
      {"Is Not Blank", "", "", false},
      {"=", "A", "A", true},
      {"<>", "A", "A", false},
      {"#", "A", "B", true},
      {">", "AB", "ABC", true},  // a longer text orders after its start
      {"<", "B", "A", true},
      {"]", "B", "B", true},
      {"<=", "B", "C", false},
      {">", "\x41", "\xC9", true},  // bytes compare unsigned
      {"Whatever", "X", "Y", true},
      {"~", "X", "Y", true},
      // A value starting with a digit compares numbers under the codes.
      {"#", "5", "05", false},
      {"]", "10", "9", false},
      {"[", "10", "9", true},
      {"InRange", "100", "120", true},
      {"~", "100", "121", false},
      {"Whatever", "5", "5", false},
      // ...and texts under the symbols and the contains and blank tests.
      {"=", "5", "05", false},
      {">=", "10", "9", true},
      {"C", "12", "T123", true},
      {"Contains", "12", "T123", true},
      {"Does Not Contain", "12", "T123", false},
      {"Is Blank", "1", "", true},
      {"N", "1", "", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CellarTestCondition(c.op, c.value, c.text), c.expected)
        << c.op << " " << c.value << " " << c.text;
}

// Words are matched ignoring case and reduced to one character; a text that already is a code
// stays as it is. Empty and unknown operators become 'C', contains.
TEST(ListFilterParsing, OperatorCodesAndCompareModes) {
  EXPECT_EQ(TListFilter::OperatorCode("does not contain"), 'D');
  EXPECT_EQ(TListFilter::OperatorCode(">="), ']');
  EXPECT_EQ(TListFilter::OperatorCode("INRANGE"), '~');
  EXPECT_EQ(TListFilter::OperatorCode("["), '[');
  EXPECT_EQ(TListFilter::OperatorCode(""), 'C');
  EXPECT_EQ(TListFilter::OperatorCode("like"), 'C');

  // The mode depends on value, operator and field together. On a plain text field a value with a
  // leading digit, or the range operator, switches to numbers.
  EXPECT_EQ(TListFilter::CompareMode("OAK", 'C', xIDWinery), kCompareText);
  EXPECT_EQ(TListFilter::CompareMode("2005", 'C', xIDWinery), kCompareNumber);
  EXPECT_EQ(TListFilter::CompareMode("OAK", '~', xIDWinery), kCompareNumber);
  // The field outweighs the rest in these cases: a date field compares dates though the value is
  // "1", Stock compares numbers even with an empty value, and tag and rack fields compare per
  // bottle.
  EXPECT_EQ(TListFilter::CompareMode("1", '~', xIDPurchased), kCompareDate);
  EXPECT_EQ(TListFilter::CompareMode("", '=', xIDStock), kCompareNumber);
  EXPECT_EQ(TListFilter::CompareMode("5", '=', xIDTag), kCompareBottle);
  EXPECT_EQ(TListFilter::CompareMode("", '=', xIDRackRow), kCompareBottle);
}

TEST_F(ListFilterTest, AddStoresParsedColumns) {
  Ini().inisPreviousPrintedTag = "t41";
  TListFilter filter;
  filter.Add("Winery", "Ch\xE2teau", "Does Not Contain", "And");
  filter.Add("Tag", ">[last-tag-printed]", ">", "Or");
  filter.Add("Label", "x", "=", "");  // no conjunction: not added
  filter.Add("Nothing Like It", "x", "=", "And");
  // Four were added, but the one without a conjunction is left out. An unknown field name does
  // count; it gets -1 as its field numbers.
  ASSERT_EQ(filter.Count(), 3);
  // The value is stored in capitals and with the accented letter as a numeric entity: byte 0xE2 is
  // 226, its capital is 194.
  EXPECT_EQ(filter.Value(0), "CH&#194;TEAU");
  EXPECT_EQ(filter.Code(0), 'D');
  EXPECT_EQ(filter.FieldID(0), xIDWinery);
  EXPECT_EQ(filter.RecordField(0), rfWinery);
  // The placeholder is replaced by the last printed tag and the ">" before it is kept.
  EXPECT_EQ(filter.Value(1), ">T41");
  EXPECT_EQ(filter.Mode(1), kCompareBottle);
  EXPECT_EQ(filter.FieldID(2), -1);
  EXPECT_EQ(filter.RecordField(2), -1);

  // The tag is the one the setting held when the criterion was added.
  Ini().inisPreviousPrintedTag = "T99";
  EXPECT_EQ(filter.Value(1), ">T41");

  filter.Insert(0, "Variety", "shiraz", "InRange", "And");
  // A position past the end appends. With the insertion at 0 there are now five criteria, so Tag
  // has moved from 1 to 2 and Region stands at 4.
  filter.Insert(9, "Region", "barossa", "", "Or");
  // The CSV shows the value capitalised for reading, not in the capitals that Value() returns, and
  // spells the operator out as a word.
  EXPECT_EQ(filter.CriteriaCSV(0), "Variety,InRange,Shiraz,And");
  EXPECT_EQ(filter.CriteriaCSV(2), "Tag,>,>t41,Or");
  EXPECT_EQ(filter.CriteriaCSV(4), "Region,Contains,Barossa,Or");
  EXPECT_EQ(filter.CriteriaCSV(5), "");
}

TEST_F(ListFilterTest, FromOldFilterTurnsFixedFieldsIntoCriteria) {
  TWineFilter old = BlankFilter();
  old.Wine.Names.sWinery = "Oak";
  // Old fields use short forms that the conversion must expand: vintage 15 becomes 2015, alcohol
  // 135 becomes 13.5, wine type 2 becomes W, and user field index 2 is "User Field 3".
  old.Wine.iVintage = 15;
  old.Wine.bWineType = 2;
  old.Wine.rValue = 25.0F;
  old.Wine.bMerit = 90;
  old.Wine.iAlcohol10 = 135;
  old.Data.nwStock = 2;
  old.Data.asUserField[2] = "Cellar A";
  old.Data.sRackNames = "Main;Side";
  TStringList lines{"Taste Next,>=,01 jan 2027,Or", "Label,Oddly,x", "",
                    "Variety,contains,shiraz,And"};
  // The old filter holds just a pointer, so the list must live until FromOldFilter is done.
  old.Criteria = &lines;

  TListFilter filter;
  // This criterion must be gone from the result: converting replaces what the filter held.
  filter.Add("Left,over", "", "", "And");
  filter.FromOldFilter(old);
  // Amounts are written with the locale's decimal separator.
  const bool comma = testsupport::TestDecimalSeparator() == ',';
  std::vector<std::string> got;
  for (int i = 0; i < filter.Count(); ++i) got.push_back(filter.CriteriaCSV(i));
  // The fixed fields come first and the criteria lines last. Of the rack names only the first is
  // taken. The blank line and "Label,Oddly,x", which has no conjunction, are left out. A decimal
  // comma would split a CSV item, so those amounts are quoted.
  const std::vector<std::string> expected = {
      "Winery,Contains,Oak,And",
      "2005Vintage,Contains,2015,And",
      "User Field 3,Contains,Cellar A,And",
      "Stock,>=,2,And",
      comma ? "2005%Alcohol,>=,\"13,5\",And" : "2005%Alcohol,>=,13.5,And",
      comma ? "Value,InRange,\"25,00\",And" : "Value,InRange,25.00,And",
      "Merit,>=,90,And",
      "Wine Type,Contains,W,And",
      "2005Rack Names,Contains,Main,And",
      "Taste Next,>=,01 Jan 2027,Or",
      "Variety,Contains,Shiraz,And",
  };
  EXPECT_EQ(got, expected);
  EXPECT_EQ(filter.Mode(9), kCompareDate);
}

TEST_F(ListFilterTest, FromOldFilterKeepsFoodMatchLinesWhole) {
  TWineFilter old = BlankFilter();
  old.Wine.Names.sVariety = "Shiraz";
  TStringList lines{"FoodMatch", "And,Food,=,Veal", "And,FoodStyle,=,Mushroom"};
  old.Criteria = &lines;
  TListFilter filter;
  filter.FromOldFilter(old);
  // One criterion comes from the fixed variety and three from the lines, each kept whole as a
  // field name instead of being split at its commas.
  ASSERT_EQ(filter.Count(), 4);
  EXPECT_EQ(filter.FieldName(0), "Variety");
  EXPECT_EQ(filter.FieldName(1), "FoodMatch");
  EXPECT_EQ(filter.FieldName(2), "And,Food,=,Veal");

  // The fixed-field criterion is tested before the food match.
  TListRecord shiraz = recordWith({{rfVariety, "Shiraz"}});
  TListRecord nebbiolo = recordWith({{rfVariety, "Nebbiolo"}});
  TListRecord merlot = recordWith({{rfVariety, "Merlot"}});
  EXPECT_TRUE(filter.IsMatch(shiraz));
  // Nebbiolo does suit veal with mushrooms, so it is the Shiraz criterion that turns it down.
  EXPECT_FALSE(filter.IsMatch(nebbiolo));
  EXPECT_FALSE(filter.IsMatch(merlot));
}

TEST_F(ListFilterTest, EmptyFilterAndLoneOrMatchEverything) {
  TListRecord wine = recordWith({{rfWinery, "Oakridge"}});
  TListFilter filter;
  EXPECT_TRUE(filter.IsMatch(wine));
  filter.Add("Winery", "zzz", "=", "Or");
  // The first "Or" joins onto a result that starts as true, so a failing criterion there can't
  // exclude a wine.
  EXPECT_TRUE(filter.IsMatch(wine));
  // CellarTestCondition finds an empty value in any text, but the filter does not, and the "And"
  // makes the whole result false.
  filter.Add("Winery", "", "Contains", "And");  // an empty value never occurs
  EXPECT_FALSE(filter.IsMatch(wine));
}

TEST_F(ListFilterTest, InRangeUsesValueRangeSetting) {
  TListFilter filter;
  // The default range is a fifth either way: 100 gives 80 to 120, both ends included. A wine
  // without a value is outside.
  filter.Add("Value", "100", "InRange", "And");
  const struct {
    const char *value;
    bool inRange;
  } cases[] = {{"80", true}, {"120", true}, {"79.99", false}, {"120.5", false}, {"", false}};
  for (const auto &c : cases) {
    TListRecord wine = recordWith({{rfValue, c.value}});
    EXPECT_EQ(filter.IsMatch(wine), c.inRange) << c.value;
  }
  // Half of 100 either way gives 50 to 150, which lets 55 in. The criterion was added earlier, so
  // the setting is read when a wine is tested.
  Ini().IniValueRange = 0.5;
  TListRecord wine = recordWith({{rfValue, "55"}});
  EXPECT_TRUE(filter.IsMatch(wine));
}

TEST_F(ListFilterTest, BottleSearchStartsAfreshForEveryWine) {
  TListFilter filter;
  filter.Add("Tag", "B", "Contains", "And");
  TListRecord late = recordWith({{rfQty, "3"}, {rfTagCsv, "A1;A2;B3"}});
  TListRecord early = recordWith({{rfQty, "3"}, {rfTagCsv, "B1;A2;A3"}});
  EXPECT_TRUE(filter.IsMatch(late));
  EXPECT_EQ(filter.iAccessBottleIndex, 2);
  // The match for the previous wine was at bottle 2. A search going on from there would miss B1 at
  // bottle 0.
  EXPECT_TRUE(filter.IsMatch(early));
  EXPECT_EQ(filter.iAccessBottleIndex, 0);
  // The quantity rules over the list: with no bottles, the tag B1 is not looked at.
  TListRecord none = recordWith({{rfQty, "0"}, {rfTagCsv, "B1"}});
  EXPECT_FALSE(filter.IsMatch(none));
}

TEST_F(ListFilterTest, BottleMustMeetEveryCriterionItself) {
  TListFilter filter;
  filter.Add("Tag", "T", "Contains", "And");
  filter.Add("Rack Name", "Side", "=", "And");
  TListRecord wine =
      recordWith({{rfQty, "3"}, {rfTagCsv, "T1;X2;T3"}, {rfRackNameCsv, "Main;Side;Side"}});
  // Bottles 0 and 2 have a T tag, 1 and 2 are in Side; only bottle 2 meets both. In the second
  // wine each criterion is met, but by different bottles.
  EXPECT_TRUE(filter.IsMatch(wine));
  EXPECT_EQ(filter.iAccessBottleIndex, 2);
  TListRecord noneTogether =
      recordWith({{rfQty, "2"}, {rfTagCsv, "T1;X2"}, {rfRackNameCsv, "Main;Side"}});
  EXPECT_FALSE(filter.IsMatch(noneTogether));
}

TEST_F(ListFilterTest, TestingNeverChangesTheWine) {
  TListRecord wine = recordWith({{rfWinery, "Ch\xE2teau"},
                                 {rfQty, "2"},
                                 {rfTagCsv, "t\xE9;b2"},
                                 {rfRackNameCsv, "main;side"},
                                 {rfDrinkBy, "2030"}});
  // Comparing ignores case, also for accented letters, so the test must work on converted copies.
  // The lower-case texts here would show if a converted one were written back.
  const std::string before = wine.ToCsv();
  TListFilter filter;
  filter.Add("Tags", "t", "Contains", "And");
  filter.Add("Tag", "T\xC9", "=", "And");
  filter.Add("Drink By", "", "Is Not Blank", "And");
  EXPECT_TRUE(filter.IsMatch(wine));
  EXPECT_EQ(wine.ToCsv(), before);
  EXPECT_EQ(wine.GetBottleTag(0), "t\xE9");
}

TEST_F(ListFilterTest, CountryComparesCodes) {
  Ini().inisCountries = TStringList{"Australia", "France"};
  Ini().inisCountryCode = TStringList{"AUS", "FRA"};
  TListFilter filter;
  // Both sides are turned into country codes before comparing, so "France" and "fra" both become
  // FRA.
  filter.Add("Country", "FRA", "=", "And");
  TListRecord french = recordWith({{rfCountry, "France"}});
  TListRecord byCode = recordWith({{rfCountry, "fra"}});
  TListRecord aussie = recordWith({{rfCountry, "Australia"}});
  EXPECT_TRUE(filter.IsMatch(french));
  EXPECT_TRUE(filter.IsMatch(byCode));
  EXPECT_FALSE(filter.IsMatch(aussie));
}

TEST_F(ListFilterTest, FoodMatchListIsSharedAndRebuiltPerRequest) {
  TStringList beef{"FoodMatch", "And,Food,=,Beef", "And,FoodStyle,=,Bar-B-Que"};
  TListFilter filter;
  TListRecord merlot = recordWith({{rfVariety, "Merlot"}});
  TListRecord blank = recordWith({{rfWinery, "Oakridge"}});
  EXPECT_TRUE(filter.IsFoodMatch(merlot, beef));
  EXPECT_FALSE(filter.IsFastFoodMatch(blank, beef));
  // The optional must hold a list before it is dereferenced below.
  ASSERT_TRUE(FoodMatchVarietals().has_value());
  // White Zinfandel is the first varietal suggested for this dish, yet it stands last: the shared
  // list is built in reverse.
  EXPECT_EQ(FoodMatchVarietals()->IndexOf("White Zinfandel"), FoodMatchVarietals()->Count() - 1);

  TStringList veal{"FoodMatch", "And,Food,=,Veal", "And,FoodStyle,=,Mushroom"};
  // Merlot suits the beef request but not this one. Reusing the list left by that request would
  // wrongly give true, so a changed request must rebuild it.
  EXPECT_FALSE(filter.IsFastFoodMatch(merlot, veal));
  filter.ClearFoodMatch();
  EXPECT_FALSE(FoodMatchVarietals().has_value());
}

}  // namespace
