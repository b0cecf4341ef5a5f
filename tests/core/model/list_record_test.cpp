/*
 * Exercises TListRecord, the record of one wine, by setting fields as text and reading them back
 * through field numbers, identifiers, typed properties and the written line. Helpers build a
 * record from field and text pairs, run tables of expected readings, and compare two records field
 * by field and list by list. Much of what a record reads comes from shared state outside it: the
 * settings in Ini(), the rack list, the guide and the neighbour hooks. The fixture therefore
 * resets the guide and the hooks and pins the current year before a test sets up what it needs.
 * The copy tests hold CopyFrom and TakeFrom to one yardstick, the same record written to its line
 * and read back.
 */
#include "core/model/list_record.h"

#include <map>
#include <random>
#include <utility>
#include <vector>

#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/model/rack_read.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_driver.h"
#include "core/text/scripted_answerer.h"
#include "core/text/vintage_code.h"
#include "support/test_support.h"

namespace {

using Fields = std::vector<std::pair<int, std::string>>;

// A record whose fields are set as a reader of a stored line would set them.
TListRecord recordWith(const Fields &fields) {
  TListRecord rec;
  for (const auto &[index, text] : fields) rec.SetFieldStr(index, text);
  // Padding waits until the whole list of fields is set, because it needs both the stock and the
  // lists, whichever order a caller gives them in. With stock 3, the tags "A;B" gain one empty
  // third entry here.
  rec.PadBottleLists();
  return rec;
}

// The neighbour hooks outlive a test, so they are put back to their defaults both before and after
// it. A lambda that one test installs then cannot answer for the record of the next.
class ListRecordTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ResetGuide();
    ListRecordNeighbours() = TListRecordNeighbours{};
    // The maturity rows depend on this year: a 2010 wine with its peak in 2016 counts as mature at
    // 2019.0. Changing it changes their expected words and codes.
    Ini().IniThisYearFraction = 2019.0;
    // The image test reads this folder back from the settings and expects the name of a stored
    // picture to be appended directly, so the trailing slash has to stay.
    Ini().WINE_IMAGE_DIR = Home() + "Tapvel/WineImages/";
  }
  void TearDown() override {
    ListRecordNeighbours() = TListRecordNeighbours{};
    TempHomeTest::TearDown();
  }
};

// One row: the fields set, the identifier read for one bottle, what it reads,
// and the stored field with what it holds afterwards (-1: not checked).
struct FieldCase {
  const char *name;
  Fields fields;
  int xID;
  // Bottles count from 0, and -1 asks for the entries of all bottles joined into one text.
  int bottle;
  std::string expected;
  int storedField;
  std::string stored;
};

// Runs each row on a record of its own. The identifier is read before the stored field, so the
// last check sees whatever that reading left behind, such as padded tags. SCOPED_TRACE puts the
// row's name into a failure message, since all rows fail at the same two lines.
void checkCases(const std::vector<FieldCase> &cases) {
  for (const FieldCase &c : cases) {
    SCOPED_TRACE(c.name);
    TListRecord rec = recordWith(c.fields);
    EXPECT_EQ(rec.ID2Str(c.xID, c.bottle), c.expected);
    if (c.storedField >= 0) {
      EXPECT_EQ(rec.GetStr(c.storedField), c.stored);
    }
  }
}

TEST_F(ListRecordTest, NewRecordHas85BlankFields) {
  TListRecord rec;
  // The fatal assertion guards the reads below it: with a different number of fields the index
  // checks would mean little.
  ASSERT_EQ(rec.StringList().Count(), kListRecordFieldCount);
  for (int i : {0, 31, 53, 71, 74, 82, 84}) EXPECT_EQ(rec.GetStr(i), "") << i;
  EXPECT_EQ(rec.ToCsv(), "");
  // An index or identifier of -1 gives blank text and does not fail, so callers may pass a number
  // they have not checked.
  EXPECT_EQ(rec.GetStr(-1), "");
  EXPECT_EQ(rec.ID2Str(274, 0), "");
  EXPECT_EQ(rec.ID2Str(-1, 0), "");
}

TEST_F(ListRecordTest, PerBottleListsReadAndStore) {
  // Both racks number their columns and letter their rows.
  CellarRackList().SetRackList({"Main,,N,Y,1,Y,Y", "Side,,N,Y,1,Y,Y"});
  // The cache is dropped after the list is replaced, so that the location rows are read against
  // these two racks and not against racks of an earlier list.
  RackClearRackCache();
  // Stock sets the least length of a list, not its greatest: "A;B" with stock 3 is stored as
  // "A;B;", while ";;T" with stock 2 keeps its third entry. A list without any entries stays blank
  // and gets no separators. Commas are accepted as separators when reading, yet "7,8" is stored
  // again as "7;8". With column 3 and no row, column first gives "3-" but row first gives a bare
  // "3". In a location list the rack name leads its first bottle only: main, main, side become
  // "Main:1-A;2-B;Side:3-C".
  checkCases({
      {"tags padded to the stock",
       {{rfQty, "3"}, {rfTagCsv, "A;B"}},
       xIDTag,
       1,
       "B",
       rfTagCsv,
       "A;B;"},
      {"a bottle beyond the list reads blank",
       {{rfQty, "3"}, {rfTagCsv, "A;B"}},
       xIDTag,
       5,
       "",
       -1,
       ""},
      {"all tags joined, the padded third kept",
       {{rfQty, "3"}, {rfTagCsv, "A;B"}},
       xIDTag,
       -1,
       "A;B;",
       -1,
       ""},
      {"a wine without tags keeps no entries", {{rfQty, "3"}}, xIDTag, -1, "", rfTagCsv, ""},
      {"empty leading entries are kept beyond the stock",
       {{rfQty, "2"}, {rfTagCsv, ";;T"}},
       xIDTag,
       2,
       "T",
       rfTagCsv,
       ";;T"},
      {"rack name of one bottle",
       {{rfQty, "2"}, {rfRackNameCsv, "Main;Side"}},
       xIDRackName,
       1,
       "Side",
       rfRackNameCsv,
       "Main;Side"},
      {"no rack name without stock",
       {{rfQty, "0"}, {rfRackNameCsv, "Main"}},
       xIDRackName,
       0,
       "",
       -1,
       ""},
      {"rack column and row",
       {{rfQty, "1"}, {rfRackColCsv, "3"}, {rfRackRowCsv, "B"}},
       xIDRackRow,
       0,
       "B",
       rfRackColCsv,
       "3"},
      {"a quoted rack name keeps its comma",
       {{rfQty, "2"}, {rfRackNameCsv, "\"Rack, left\";Side"}},
       xIDRackName,
       1,
       "Side",
       rfRackNameCsv,
       "\"Rack, left\";Side"},
      {"a quoted rack name keeps its semicolon",
       {{rfQty, "2"}, {rfRackNameCsv, "\"Top;shelf\";Side"}},
       xIDRackName,
       0,
       "Top;shelf",
       -1,
       ""},
      {"a list written with commas still reads",
       {{rfQty, "2"}, {rfTagCsv, "7,8"}},
       xIDTag,
       1,
       "8",
       rfTagCsv,
       "7;8"},
      {"column first with no row",
       {{rfQty, "1"}, {rfRackColCsv, "3"}},
       xIDRackColumnRow,
       0,
       "3-",
       -1,
       ""},
      {"row first with no row",
       {{rfQty, "1"}, {rfRackColCsv, "3"}},
       xIDRackRowColumn,
       0,
       "3",
       -1,
       ""},
      {"location list names each rack once, proper-cased",
       {{rfQty, "3"},
        {rfRackNameCsv, "main;main;side"},
        {rfRackColCsv, "1;2;3"},
        {rfRackRowCsv, "A;B;C"}},
       xIDRackColumnRowList,
       0,
       "Main:1-A;2-B;Side:3-C",
       -1,
       ""},
      {"row-first location list",
       {{rfQty, "2"}, {rfRackNameCsv, "main;main"}, {rfRackColCsv, "1;2"}, {rfRackRowCsv, "A;B"}},
       xIDRackRowColumnList,
       0,
       "Main:A-1;B-2",
       -1,
       ""},
  });
}

// A bottle writer changes the list, and the joined text is rebuilt from it at the next read of the
// field.
TEST_F(ListRecordTest, BottleWritesMarkTheJoinedFieldStale) {
  TListRecord rec = recordWith({{rfQty, "2"}, {rfTagCsv, "A;B"}});
  EXPECT_EQ(rec.GetStr(rfTagCsv), "A;B");
  // Bottle 4 lies past both the stock of 2 and the end of the list. The gap at bottles 2 and 3 is
  // filled with empty entries, which gives "A;B;;;E".
  rec.SetBottleTag(4, "E");
  EXPECT_EQ(rec.GetStr(rfTagCsv), "A;B;;;E");
  // A second read finds the field already rebuilt and must not join or pad it again.
  EXPECT_EQ(rec.GetStr(rfTagCsv), "A;B;;;E");
  // SetStr touches the field only; the list keeps its entries.
  rec.SetStr(rfTagCsv, "X");
  EXPECT_EQ(rec.GetBottleTag(0), "A");
  // Unlike SetStr, SetFieldStr also splits the text into the list, so both bottles now follow the
  // new field.
  rec.SetFieldStr(rfTagCsv, "X;Y");
  EXPECT_EQ(rec.GetBottleTag(1), "Y");
}

// Entries holding a comma, a semicolon or quotes pass through two layers, the joined list and the
// line around it. If either layer failed to protect them, "A,1" would split in two and each later
// bottle would take its neighbour's tag.
TEST_F(ListRecordTest, TagsWithSeparatorsNeverShiftOtherBottles) {
  TListRecord rec = recordWith({{rfQty, "3"}});
  rec.SetBottleTag(0, "A,1");
  rec.SetBottleTag(1, "B;2");
  rec.SetBottleTag(2, "say \"C\"");
  rec.SetBottleRackName(0, "Rack, left");
  rec.SetBottleRackName(2, "Top;shelf");
  TListRecord back;
  back.FromCsv(rec.ToCsv());
  EXPECT_EQ(back.TagList(), (TStringList{"A,1", "B;2", "say \"C\""}));
  // The middle bottle was given no rack. Its empty entry has to survive, as it is what keeps
  // "Top;shelf" at bottle 2.
  EXPECT_EQ(back.RackNameList(), (TStringList{"Rack, left", "", "Top;shelf"}));
  // Read without a bottle number on a freshly read record, this field gives the rack of the first
  // bottle.
  EXPECT_EQ(back.GetStr(rfBottleRackName), "Rack, left");
}

// Plain entries are joined as they are; an entry holding a separator, a
// quote, an escape, a leading blank or a byte above 127 reads back whole.
TEST_F(ListRecordTest, BottleListsJoinSoThatEveryEntryReadsBack) {
  // The exact text is pinned for plain entries only. The lists below are compared after splitting,
  // so their quoting may take whatever form reads back whole.
  EXPECT_EQ(BottleListJoin(TStringList{"T1", "T2", "", "A-3"}), "T1;T2;;A-3");
  const std::vector<TStringList> lists = {
      {"a,b", "c"},   {"x;y", "z"},         {" lead", "t"},         {"Caf\xE9", "T"},
      {"a/n", "b~c"}, {"q\"uote", "&#44;"}, {"back\\\\slash", "1"}, {"tab\there", "2"}};
  for (const TStringList &list : lists)
    EXPECT_EQ(BottleListSplit(BottleListJoin(list)), list) << BottleListJoin(list);
}

// Covers values worked out at reading time. Stock 25 at 12 per case is 2 cases and 1 loose bottle;
// without a case size the whole stock text stands as cases and the loose count is 0. Totals
// multiply by the stock, as in 2 x 617.25 = 1234.50, and the gain is 3 x (20 - 15) = 15.00. A zero
// total reads blank. A vintage without a peak stores the code W but has no word. For 2010 with
// peak 2016 the drinking window runs from about 2014.33 to 2018.67, and the estimates show its
// whole years, 2014 and 2018.
TEST_F(ListRecordTest, ComputedFieldsRead) {
  checkCases({
      {"cases", {{rfQty, "25"}, {rfQtyPerCase, "12"}}, xIDCases, 0, "2", -1, ""},
      {"loose bottles", {{rfQty, "25"}, {rfQtyPerCase, "12"}}, xIDBottles, 0, "1", -1, ""},
      {"no case size: the stock text", {{rfQty, "25"}}, xIDCases, 0, "25", -1, ""},
      {"no case size: no loose bottles", {{rfQty, "25"}}, xIDBottles, 0, "0", -1, ""},
      {"type letter", {{rfRWSF, "Red"}}, xIDRwsb1, 0, "R", -1, ""},
      {"type letter defaults to other", {}, xIDRwsb1, 0, "F", -1, ""},
      {"full name decoded, without leading blank",
       {{rfWinery, "Ch&#226;teau X"}, {rfVariety, "Merlot"}},
       xIDFullName,
       0,
       "Ch\xE2teau X Merlot",
       -1,
       ""},
      {"full name with vintage",
       {{rfVintage, "2015"}, {rfWinery, "Penfolds"}, {rfLabel, "Bin 28"}, {rfVariety, "Shiraz"}},
       xIDWineName,
       0,
       "2015 Penfolds Bin 28 Shiraz",
       -1,
       ""},
      {"total value with decimals",
       {{rfQty, "2"}, {rfValue, "617.25"}},
       xIDTotalValue,
       0,
       "1234.50",
       -1,
       ""},
      {"total price", {{rfQty, "3"}, {rfPrice, "10"}}, xIDTotalPrice, 0, "30.00", -1, ""},
      {"total gain",
       {{rfQty, "3"}, {rfValue, "20"}, {rfActualCost, "15"}},
       xIDTotalGain,
       0,
       "15.00",
       -1,
       ""},
      {"total actual cost",
       {{rfQty, "3"}, {rfActualCost, "15"}},
       xIDTotalActualCost,
       0,
       "45.00",
       -1,
       ""},
      {"a zero total is blank", {{rfQty, "0"}, {rfValue, "20"}}, xIDTotalValue, 0, "", -1, ""},
      {"stored consensus 0 is blank",
       {{rfVLTConsensus, "0"}},
       xIDAverageRating,
       0,
       "",
       rfVLTConsensus,
       ""},
      {"maturity word",
       {{rfVintage, "2010"}, {rfBest, "2016"}},
       xIDMaturity,
       0,
       "Mature",
       rfMaturityCode,
       "M"},
      {"no maturity without a peak",
       {{rfVintage, "2010"}},
       xIDMaturity,
       0,
       "",
       rfMaturityCode,
       "W"},
      {"estimated taste next is not before today",
       {{rfVintage, "2010"}, {rfBest, "2016"}},
       xIDEst_TasteNext,
       0,
       "2026",
       -1,
       ""},
      {"estimated hold until",
       {{rfVintage, "2010"}, {rfBest, "2016"}},
       xIDEst_HoldTil,
       0,
       "2014",
       -1,
       ""},
      {"estimated drink by",
       {{rfVintage, "2010"}, {rfBest, "2016"}},
       xIDEst_DrinkBy,
       0,
       "2018",
       -1,
       ""},
      {"no estimate without a peak", {{rfVintage, "2010"}}, xIDEst_DrinkBy, 0, "", -1, ""},
      {"region in its display form",
       {{rfRegion, "Barossa  Valley"}},
       xIDRegion,
       0,
       "Barossa Valley",
       -1,
       ""},
  });
}

// SetStr takes a text for these slots, but GetStr answers blank for them. Raw and the slot's own
// property are the ways to see what is held.
TEST_F(ListRecordTest, SlotsWithoutAReaderStayBlank) {
  TListRecord rec;
  for (int i : {53, 56, 57, 81, 82, 83, 84}) rec.SetStr(i, "x");
  for (int i : {53, 56, 57, 81, 82, 83, 84}) EXPECT_EQ(rec.GetStr(i), "") << i;
  // The extras still travel with the line and through their properties.
  EXPECT_EQ(rec.sVLTConsensusCsv(), "x");
  TListRecord back;
  back.FromCsv(rec.ToCsv());
  EXPECT_EQ(back.sVLTConsensusCsv(), "x");
  EXPECT_EQ(back.Raw(83), "x");
  // The last of the 85 fields was set to "x" as well, yet comes back empty: reading a line blanks
  // that slot, as the test with the overlong line shows again.
  EXPECT_EQ(back.Raw(84), "");
}

// The record is written once and only the setting changes between reads, so the money text has to
// be formed anew each time. The total is 2 x 617.3 = 1234.60. It lies above the limit 1000 and is
// rounded to 1235, but below 99999 and keeps its decimals.
TEST_F(ListRecordTest, MoneyFollowsHideDecimalsAbove) {
  TListRecord rec = recordWith({{rfQty, "2"}, {rfValue, "617.3"}});
  EXPECT_EQ(rec.GetStr(rfTotalValue), "1234.60");
  Ini().inisHideDecimalsAbove = "1000";
  EXPECT_EQ(rec.GetStr(rfTotalValue), "1235");
  Ini().inisHideDecimalsAbove = "99999";
  EXPECT_EQ(rec.GetStr(rfTotalValue), "1234.60");
}

// The stored region never changes here; the format picks which part is shown. For "AUS SA Barossa
// - Eden Valley", C keeps the whole text, S takes the part after the dash, R takes the region
// before it without the country and state codes, and a blank format drops those codes but keeps
// both names.
TEST_F(ListRecordTest, RegionFollowsRegionFormat) {
  TListRecord rec = recordWith({{rfRegion, "AUS SA Barossa - Eden Valley"}});
  Ini().inisCountryCode = TStringList{"", "AUS", "FRA"};
  struct {
    const char *format;
    const char *expected;
  } cases[] = {{"C", "AUS SA Barossa - Eden Valley"},
               {"S", "Eden Valley"},
               {"R", "Barossa"},
               {"", "Barossa - Eden Valley"}};
  for (const auto &c : cases) {
    Ini().inisRegionFormat = c.format;
    EXPECT_EQ(rec.GetStr(rfRegion), c.expected) << c.format;
  }
}

// The open cellar's rack list and the record's stored web link, as the
// record's own fields read them.
TEST_F(ListRecordTest, RackNamesAndWebAddressReadTheCellar) {
  TListRecord rec;
  EXPECT_EQ(rec.GetStr(rfRackNames), "");
  EXPECT_EQ(rec.GetStr(rfWebAddress), "");
  CellarRackList().SetRackList({"Main,,Y,N,1,Y,Y", "Side,,N,Y,1,Y,Y"});
  // The record is not touched between the two reads, so the field takes the rack list straight
  // from the cellar. Each rack is quoted because its own text contains commas.
  EXPECT_EQ(rec.GetStr(rfRackNames), "\"Main,,Y,N,1,Y,Y\",\"Side,,N,Y,1,Y,Y\"");
  rec.SetFieldStr(rfCellarWWWCsv, "www.beta.test ,1");
  // Only the part of the stored text before the comma is the address, and the blank in front of
  // that comma is trimmed.
  EXPECT_EQ(rec.GetStr(rfWebAddress), "www.beta.test");
}

// Each bottle's labels are shown in its own rack's style (letters or
// numbers); a label never given stays empty, and a rack missing from the list
// reads as numbers.
TEST_F(ListRecordTest, RackLabelsTakeTheRackStyleOnlyWhenGiven) {
  // Main letters its columns and numbers its rows, and Side does the opposite. The labels below
  // are stored in the other style on purpose: Main's column 3 has to show as C, and Side's column
  // B as 2. The rack "side" is in lower case to show that the lookup ignores case.
  CellarRackList().SetRackList({"Main,,Y,N,1,Y,Y", "Side,,N,Y,1,Y,Y"});
  RackClearRackCache();
  TListRecord rec = recordWith({{rfQty, "4"},
                                {rfRackNameCsv, "Main;Main;side;Gone"},
                                {rfRackColCsv, "3;4;B;C"},
                                {rfRackRowCsv, ";2;1;B"}});
  // The second argument puts the row first. Bottle 0 has a column but no row, so column first
  // leaves the dash after "C" while row first leaves it out. The missing row must not be turned
  // into a letter or a number.
  EXPECT_EQ(rec.BottleLocation(0, false), "C-");
  EXPECT_EQ(rec.BottleLocation(0, true), "C");
  EXPECT_EQ(rec.BottleRackLocation(1, true), "Main:2-D");
  EXPECT_EQ(rec.BottleLocation(2, false), "2-A");
  // "Gone" is not in the list, so the stored column C and row B fall back to numbers, 3 and 2.
  EXPECT_EQ(rec.BottleLocation(3, false), "3-2");
}

TEST_F(ListRecordTest, FoodSuggestionsFollowTheVariety) {
  TListRecord rec = recordWith({{rfVariety, "Merlot"}});
  // Only the presence of a suggestion is checked, so its wording can change freely. The second
  // read shows that clearing the variety also clears the answer, with nothing remembered from the
  // first.
  EXPECT_NE(rec.ID2Str(xIDFoodSuggestions, 0), "");
  rec.sVariety("");
  EXPECT_EQ(rec.ID2Str(xIDFoodSuggestions, 0), "");
}

// Each property pair converts between stored text and a number, and the edge values matter most:
// several zeros are stored as blank text, so that an unknown value does not show as 0.
TEST_F(ListRecordTest, TypedPropertiesConvert) {
  TListRecord rec;
  // A low merit counts as no rating: 68 and 50 both read as 0, while 90 is passed on unchanged.
  rec.sMerit("68");
  EXPECT_EQ(rec.iVR(), 0);
  rec.sMerit("50");
  EXPECT_EQ(rec.iVR(), 0);
  rec.sMerit("90");
  EXPECT_EQ(rec.iVR(), 90);

  // Alcohol is held as text but handled in tenths of a percent, so 13.5 is 135 and 125 is written
  // as "12.5".
  rec.sAlc("13.5");
  EXPECT_EQ(rec.iAlcohol10(), 135);
  rec.iAlcohol10(125);
  EXPECT_EQ(rec.sAlc(), "12.5");
  rec.iAlcohol10(0);
  EXPECT_EQ(rec.sAlc(), "");

  // Stock is the exception to blank zeros: an empty text is stored as "0". Text that is no number
  // also counts as 0.
  rec.sQty("");
  EXPECT_EQ(rec.sQty(), "0");
  rec.sQty("n/a");
  EXPECT_EQ(rec.nwQty(), 0);
  rec.sQty("70000");
  // The stock is narrowed to 16 bits and wraps instead of stopping at a limit: 70000 - 65536 gives
  // 4464.
  EXPECT_EQ(rec.nwQty(), static_cast<int16_t>(70000 & 0xFFFF));

  rec.sVltID("0");
  EXPECT_EQ(rec.sVltID(), "");
  EXPECT_EQ(rec.iVltID(), 0u);

  rec.wID(0);
  EXPECT_EQ(rec.sRecordID(), "");
  rec.wID(12);
  EXPECT_EQ(rec.GetStr(0), "12");

  rec.sVintage("05");
  EXPECT_EQ(rec.iVintage(), 5);
  // The code for "no year" needs the cast because the writer is called with a signed 8-bit value.
  // It is written as blank text.
  rec.iVintage(static_cast<int8_t>(kNoYearCode));
  EXPECT_EQ(rec.sVintage(), "");

  rec.sRWSF("");
  // A blank type still has a bit value, 8, so code working on bits always finds a type for it.
  EXPECT_EQ(rec.bRedOrWhite(), 8);
  rec.bRedOrWhite(16);
  EXPECT_EQ(rec.sRWSF(), "B");

  rec.rValue(12.5f);
  EXPECT_EQ(rec.sValue(), "12.50");
  rec.rPrice(0.0f);
  EXPECT_EQ(rec.sPrice(), "");
}

// The peak is kept as soon as it is written but stays hidden while the record has no name. Once
// the label is set, the same stored text appears without being written again, and its year code is
// 2016 - 2000 = 16.
TEST_F(ListRecordTest, PeakNeedsANamedWine) {
  TListRecord rec;
  rec.sBest("2016");
  EXPECT_EQ(rec.sBest(), "");
  EXPECT_EQ(rec.iBest(), kNoYearCode);
  rec.sLabel("Grange");
  EXPECT_EQ(rec.sBest(), "2016");
  EXPECT_EQ(rec.iBest(), 16);
}

// Only the last part of a stored path is used, and it is placed in the image folder. Slashes and
// backslashes both separate parts, so a path from another system gives the same picture. A last
// part of ".." names no file and reads blank.
TEST_F(ListRecordTest, ImageStaysInsideTheWineImageFolder) {
  const std::string folder = Ini().WINE_IMAGE_DIR;
  struct {
    const char *stored;
    std::string read;
  } cases[] = {{"label.jpg", folder + "label.jpg"},
               {"C:\\Users\\x\\Tapvel\\WineImages\\label.jpg", folder + "label.jpg"},
               {"../../etc/passwd", folder + "passwd"},
               {"/etc/passwd", folder + "passwd"},
               {"..", ""},
               {"pics/..", ""},
               {"", ""}};
  for (const auto &c : cases) {
    TListRecord rec;
    // SetStr puts the path into the field as it is, so this checks the cutting done by the reader.
    // The writer is checked after the loop.
    rec.SetStr(rfImage, c.stored);
    EXPECT_EQ(rec.sImage(), c.read) << c.stored;
  }
  TListRecord rec;
  rec.sImage(folder + "label.jpg");
  EXPECT_EQ(rec.Raw(rfImage), "label.jpg");
  // Writing back what was read must change nothing. The reader adds the folder and the writer
  // takes it off again, so the folder never piles up in the stored name.
  rec.sImage(rec.sImage());
  EXPECT_EQ(rec.Raw(rfImage), "label.jpg");
}

// In the log, "/n" stands for a CR LF pair and "~" for a lone CR. The writer expands them, so the
// reader returns real line breaks.
TEST_F(ListRecordTest, WineLogWriterTurnsMarkersIntoLineBreaks) {
  TListRecord rec;
  rec.sWineLog("1 Jan 2026 - added/n2 Jan 2026~end");
  EXPECT_EQ(rec.sWineLog(), "1 Jan 2026 - added\r\n2 Jan 2026\rend");
}

TEST_F(ListRecordTest, WriterEmptiesWineryDetailsOnlyOnAChange) {
  // The counter is static so that the hook below can use it without a capture. It is set to 0 on
  // every run because a static would otherwise keep its count when the test is repeated in one
  // process.
  static int calls = 0;
  calls = 0;
  // The hook hands back a list in which entry 1 is read as the box and entry 2 as the first
  // address line. Returning the winery's name as the address shows which winery the cached details
  // belong to.
  ListRecordNeighbours().wineryDetails = [](std::string_view, std::string_view winery,
                                            TStringList &out) {
    ++calls;
    out = TStringList{"", "Box 1", std::string(winery)};
  };
  TListRecord rec;
  rec.sWinery("Penfolds");
  EXPECT_EQ(rec.sBox(), "Box 1");
  EXPECT_EQ(rec.sAddr1(), "Penfolds");
  // Writing the name it already has must leave the cached details alone, so the count of calls
  // stays at 1.
  rec.sWinery("Penfolds");
  EXPECT_EQ(rec.sAddr1(), "Penfolds");
  EXPECT_EQ(calls, 1);
  rec.Clear();
  // Clear leaves the three cached entries in place. It is the change of winery after it that
  // empties them and makes the next address read call the hook again.
  EXPECT_EQ(rec.WineryDetailsCache().Count(), 3);
  rec.sWinery("Yalumba");
  EXPECT_EQ(rec.sAddr1(), "Yalumba");
  EXPECT_EQ(calls, 2);
}

TEST_F(ListRecordTest, LineReadingAndWriting) {
  TListRecord rec;
  rec.CsvToList("1,2026,2015,Penfolds,Bin 28,Shiraz,Barossa,Australia,R,90");
  // A short line is filled up with empty fields to the full 85, and writing leaves the trailing
  // empty ones out again, so the text returns unchanged.
  EXPECT_EQ(rec.StringList().Count(), kListRecordFieldCount);
  EXPECT_EQ(rec.Raw(9), "90");
  EXPECT_EQ(rec.Raw(10), "");
  EXPECT_EQ(rec.ToCsv(), "1,2026,2015,Penfolds,Bin 28,Shiraz,Barossa,Australia,R,90");

  TListRecord winery;
  winery.sWinery("Penfolds");
  // Empty fields in front of a filled one have to be written, because a field is known only by its
  // position. The winery is field 3, hence three commas.
  EXPECT_EQ(winery.ToCsv(), ",,,Penfolds");

  TListRecord longLine;
  std::string line;
  // Builds 90 numbered fields plus "last", 91 in all. The fields past the 85th are kept and not
  // cut off, but slot 84 reads blank although the line held "f84" there.
  for (int i = 0; i < 90; ++i) line += "f" + std::to_string(i) + ",";
  line += "last";
  longLine.CsvToList(line);
  EXPECT_EQ(longLine.StringList().Count(), 91);
  EXPECT_EQ(longLine.Raw(84), "");
  EXPECT_EQ(longLine.Raw(90), "last");
}

// Builds a record whose text is as awkward as possible: quotes, both list separators, high bytes,
// line breaks and markers that look like escapes. The variant changes the filler texts, the record
// number and the text index, so two variants never give equal records.
TListRecord richRecord(int variant) {
  TListRecord rec;
  // Filler goes in first and the typed writers after it, since they overwrite some of the same
  // fields.
  for (int i = 0; i <= 52; ++i)
    rec.SetStr(i, "text " + std::to_string(i) + "." + std::to_string(variant));
  rec.sRecordID(std::to_string(variant + 1));
  rec.sVintage("2015");
  rec.sWinery("Ch\xE2teau \"Big\", Estate");
  rec.sLabel("Caf\xE9 &#233; not an entity? 100% & more");
  rec.sVariety("Shiraz,Viognier;Grenache");
  rec.sQty("4");
  rec.sQtyPerCase("6");
  rec.sUserNotes1("Line one\r\nLine two\r\n\r\nwith \\ backslash and ~ tilde");
  rec.sUserNotes2("  leading blanks, trailing /n marker  ");
  rec.sUserWinemakerNotes("Notes with \"quotes\"; and, commas\r\nx&#044;y &#233;");
  rec.sWineLog("1 Jan 2026 - Added\r\n2 Jan 2026 - Tapveled");
  // The joined fields are blanked before the bottles are written, so that no filler text stands in
  // them. The bottle writers then fill the lists that these fields are rebuilt from.
  rec.SetStr(rfTagCsv, "");
  rec.SetStr(rfRackNameCsv, "");
  rec.SetStr(rfRackColCsv, "");
  rec.SetStr(rfRackRowCsv, "");
  const char *tags[] = {"T1", "T,2", "T;3", "T\"4\""};
  const char *racks[] = {"Main", "Main", "Rack, left", "Top;shelf"};
  for (int b = 0; b < 4; ++b) {
    rec.SetBottleTag(b, tags[b]);
    rec.SetBottleRackName(b, racks[b]);
    rec.SetBottleRackCol(b, std::to_string(b + 1));
    // Bottles 0 to 2 get rows A to C and the last bottle none, so one location has a column
    // without a row.
    rec.SetBottleRackRow(b, b == 3 ? "" : std::string(1, static_cast<char>('A' + b)));
  }
  rec.sVLTConsensusCsv("92,\"A, B\"");
  rec.iHxtTextIndex(4711 + variant);
  return rec;
}

TEST_F(ListRecordTest, RichRecordsSurviveTheirLine) {
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    TListRecord rec = richRecord(variant);
    // Writing comes before the comparison because it pads the lists and joins them into their
    // fields. Only afterwards does Raw on the source show the same texts as on the record read
    // back.
    const std::string line = rec.ToCsv();
    // Notes and log contain CR LF pairs, but a stored record must be exactly one line, so every
    // break has to be written in escaped form.
    EXPECT_EQ(line.find('\r'), std::string::npos);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    TListRecord back;
    back.FromCsv(line);
    for (int i = 0; i < kListRecordFieldCount; ++i) EXPECT_EQ(back.Raw(i), rec.Raw(i)) << i;
    EXPECT_EQ(back.TagList(), rec.TagList());
    EXPECT_EQ(back.RackNameList(), rec.RackNameList());
    EXPECT_EQ(back.RackColList(), rec.RackColList());
    EXPECT_EQ(back.RackRowList(), rec.RackRowList());
    EXPECT_EQ(back.ToCsv(), line);

    TListRecord copy;
    copy.CopyFrom(rec);
    EXPECT_EQ(copy.ToCsv(), line);
    EXPECT_EQ(copy.GetStr(rfRackColRowList), rec.GetStr(rfRackColRowList));
  }
}

// What a copy has always read as: the record written into its line and read
// back into a cleared record.
TListRecord throughItsLine(const TListRecord &record) {
  // Works on a copy because writing the line can change the padding and the joined fields of the
  // record it is called on, and the caller's record is const.
  TListRecord source = record;
  const std::string line = source.ToCsv();
  TListRecord back;
  back.CsvToList(line);
  back.PadBottleLists();
  return back;
}

void expectSameRecord(const TListRecord &actual, const TListRecord &expected) {
  // Fields and lists are compared as they stand before any line is written. Otherwise padding and
  // joining could hide a difference.
  EXPECT_EQ(actual.StringList().Items(), expected.StringList().Items());
  EXPECT_EQ(actual.TagList(), expected.TagList());
  EXPECT_EQ(actual.RackNameList(), expected.RackNameList());
  EXPECT_EQ(actual.RackColList(), expected.RackColList());
  EXPECT_EQ(actual.RackRowList(), expected.RackRowList());
  // Writing the line pads and joins the lists again, so it goes on copies.
  TListRecord actualCopy = actual;
  TListRecord expectedCopy = expected;
  EXPECT_EQ(actualCopy.ToCsv(), expectedCopy.ToCsv());
}

TEST_F(ListRecordTest, ACopyReadsAsTheRecordThroughItsLine) {
  // The bottle writers run after recordWith has padded, so the lists keep the length given here
  // and may be shorter or longer than the stock when the copy is made.
  const auto bottles = [](int stock, std::vector<std::string> tags,
                          std::vector<std::string> racks) {
    TListRecord rec = recordWith({{rfRecordID, "3"}, {rfWinery, "W"}});
    rec.sQty(std::to_string(stock));
    for (size_t b = 0; b < tags.size(); ++b) rec.SetBottleTag(static_cast<int>(b), tags[b]);
    for (size_t b = 0; b < racks.size(); ++b) rec.SetBottleRackName(static_cast<int>(b), racks[b]);
    return rec;
  };
  const std::vector<std::pair<std::string, TListRecord>> cases = {
      {"rich", richRecord(1)},
      {"line breaks", recordWith({{rfRecordID, "1"},
                                  {rfUserNotes1, "lone LF\nlone CR\rpair\r\n\n\rend"},
                                  {rfUserNotes2, "typed /n and /N, ~ and ~~"}})},
      {"escapes", recordWith({{rfRecordID, "1"},
                              {rfLabel, "&#233; &amp; &#; & #"},
                              {rfRegion, "\\\\server\\share\\\\\\x"},
                              {rfVariety, "tab\there, nul\x01 and \x1F"}})},
      {"quotes and blanks", recordWith({{rfRecordID, "1"},
                                        {rfWinery, "  \"Big\", \"\" Estate  "},
                                        {rfLabel, "\""},
                                        {rfVariety, ";;,"}})},
      {"high bytes",
       recordWith({{rfRecordID, "1"}, {rfWinery, "Ch\xE2teau \xFF\x80"}, {rfLabel, "\xE9&\xE9;"}})},
      {"nul inside", recordWith({{rfRecordID, "1"}, {rfLabel, std::string("a\0b", 3)}})},
      {"lists shorter than the stock", bottles(5, {"T1", "", "T,3"}, {"Rack; one"})},
      {"lists longer than the stock", bottles(2, {"T1", "T2", "", ""}, {"R\r\nx", "", "R3"})},
      {"lists without stock", bottles(0, {"", ""}, {"~", "a/nb"})},
      {"ampersands beside line pairs",
       recordWith({{rfRecordID, "1"},
                   {rfUserNotes1, "Closed.\r\nGive it time & air &x, &\r\n&"},
                   {rfUserNotes2, "&#65; &&#66; a&, b&~ c&/n &\\d"},
                   {rfLabel, "\r\n\r\n & "},
                   {rfVariety, "pair then lone\r\n\r"}})},
      {"plain lists ending empty", bottles(2, {"T1", "", "", ""}, {"", "A 1"})},
      {"plain lists of one empty entry", bottles(1, {""}, {"", ""})},
      {"one field only", recordWith({{rfRecordID, "a,b;c"}})},
      {"nothing at all", TListRecord()},
      {"only a later field", recordWith({{rfHxtTextIndex, "x"}})},
  };
  // Each source is taken through four routes: into a new record, into a used one, into itself, and
  // by handing its texts over. All must match the trip through the line, including what that trip
  // changes in the text.
  for (const auto &[name, source] : cases) {
    SCOPED_TRACE(name);
    TListRecord expected = throughItsLine(source);
    TListRecord fresh;
    fresh.CopyFrom(source);
    expectSameRecord(fresh, expected);
    // A record that held another wine takes nothing of it into the copy.
    TListRecord reused = richRecord(2);
    // An extra field and a set tag are leftovers that a copy overwriting only the usual 85 fields
    // would miss.
    reused.StringList().Add("beyond the last field");
    reused.sTag = "T9";
    reused.CopyFrom(source);
    expectSameRecord(reused, expected);
    EXPECT_EQ(reused.sTag, "");
    TListRecord self = source;
    // Copying a record onto itself is not a plain return: it still has to give the form the line
    // would give, and must not clear its source before reading it.
    self.CopyFrom(self);
    expectSameRecord(self, expected);
    // Taking the texts over gives the same wine and leaves the source cleared.
    TListRecord given = source;
    TListRecord taken = richRecord(2);
    taken.TakeFrom(std::move(given));
    expectSameRecord(taken, expected);
    // Reading the source after the move is intended here, as TakeFrom promises to leave it equal
    // to a new record.
    expectSameRecord(given, TListRecord());
  }
}

TEST_F(ListRecordTest, ACopyOfRandomTextReadsAsTheRecordThroughItsLine) {
  // Bytes the line writer and reader treat specially, line pairs and "&" most.
  const std::string special = "\r\n&&&#;,\"/nN~\\ \t;x\xE9\x01";
  // The seed is fixed, so a failing round comes up again on the next run with the same standard
  // library. The fields below are filled in the order written, because a braced list is evaluated
  // from left to right.
  std::mt19937 rng(20261215);
  std::uniform_int_distribution<int> length(0, 12);
  // Both ends of this distribution are included, hence the size less one for the highest index.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(special.size()) - 1);
  const auto randomText = [&] {
    std::string text;
    for (int n = length(rng); n > 0; --n) text.push_back(special[static_cast<size_t>(pick(rng))]);
    return text;
  };
  for (int round = 0; round < 1500; ++round) {
    TListRecord source = recordWith({{rfRecordID, "1"},
                                     {rfQty, "2"},
                                     {rfWinery, randomText()},
                                     {rfUserNotes1, randomText()},
                                     {rfTagCsv, randomText()},
                                     {rfRackNameCsv, randomText()}});
    // A third tag with a stock of 2 makes the list longer than the stock after its field was
    // already split.
    source.SetBottleTag(2, randomText());
    TListRecord copy;
    copy.CopyFrom(source);
    expectSameRecord(copy, throughItsLine(source));
    // The checks do not stop the test by themselves. Leaving at the first bad round keeps one
    // fault from being reported up to 1500 times.
    if (::testing::Test::HasFailure()) return;
  }
}

// Three fields are added behind the usual 85. The empty one at the end is dropped, but the empty
// one before the filled text must stay to hold its position, which leaves 85 + 2. The slot rfLast
// is blanked, as it would be on reading a line.
TEST_F(ListRecordTest, ACopyKeepsFieldsBeyondTheLastButDropsTrailingEmptyOnes) {
  TListRecord source = recordWith({{rfRecordID, "1"}, {rfLast, "cut"}});
  source.StringList().Add("");
  source.StringList().Add("kept, far out");
  source.StringList().Add("");
  TListRecord expected = throughItsLine(source);
  TListRecord copy;
  copy.CopyFrom(source);
  expectSameRecord(copy, expected);
  EXPECT_EQ(copy.StringList().Count(), kListRecordFieldCount + 2);
  EXPECT_EQ(copy.Raw(rfLast), "");
}

TEST_F(ListRecordTest, ARecordReusedLineAfterLineReadsAsANewOne) {
  ListRecordNeighbours().wineryDetails = [](std::string_view, std::string_view winery,
                                            TStringList &out) {
    out = TStringList{"", "Box 1", std::string(winery)};
  };
  TListRecord reused = richRecord(1);
  // This read fills the cached winery details before the record is used again. Without it the
  // address checks below could not notice details left over from the old winery.
  EXPECT_EQ(reused.sAddr1(), "Ch\xE2teau \"Big\", Estate");
  reused.sTag = "T1";
  reused.iAccessBottleIndex = 3;
  // The long record stands between two short lines, so that fields or bottles surviving from it
  // would show in the last one.
  for (const std::string &line : {std::string("7,2026,2015,Penfolds,Bin 28,Shiraz"),
                                  richRecord(2).ToCsv(), std::string("8,,,Yalumba")}) {
    SCOPED_TRACE(line);
    TListRecord fresh;
    fresh.CsvToList(line);
    reused.ReadLineReusing(line);
    EXPECT_EQ(reused.ToCsv(), fresh.ToCsv());
    EXPECT_EQ(reused.StringList().Count(), fresh.StringList().Count());
    EXPECT_EQ(reused.GetBottleRackName(2), fresh.GetBottleRackName(2));
    EXPECT_EQ(reused.sAddr1(), fresh.sAddr1());
    EXPECT_EQ(reused.sTag, "");
    // The bottle index goes back to 0 here, whereas Clear keeps it, so the two are not
    // interchangeable.
    EXPECT_EQ(reused.iAccessBottleIndex, 0);
  }
}

// The bottle index and the access flag belong to the caller and outlive Clear. The wine's fields,
// its lists and the tag in sTag do not.
TEST_F(ListRecordTest, ClearKeepsCallerFieldsButEmptiesTheWine) {
  TListRecord rec = richRecord(0);
  rec.iAccessBottleIndex = 3;
  rec.bAccessControl = 1;
  rec.sTag = "T1";
  rec.Clear();
  EXPECT_EQ(rec.ToCsv(), "");
  EXPECT_TRUE(rec.TagList().Empty());
  EXPECT_EQ(rec.iAccessBottleIndex, 3);
  EXPECT_EQ(rec.bAccessControl, 1);
  EXPECT_EQ(rec.sTag, "");
}

TEST_F(ListRecordTest, LongNotesAreCutWithOneMessage) {
  ScriptedAnswerer answerer;
  const std::string message =
      "Your notes for Penfolds Shiraz have been truncated to 10,000 characters (about 3-4 pages)";
  TListRecord rec = recordWith({{rfWinery, "Penfolds"}, {rfVariety, "Shiraz"}});
  Hub().MainStatusText.clear();
  // Notes of exactly the limit are allowed: nothing is cut and the status text stays as it was
  // cleared above.
  rec.sUserNotes1(std::string(kListRecordNotesLimit, 'a'));
  rec.LimitNotesSize();
  EXPECT_EQ(rec.sUserNotes1().size(), kListRecordNotesLimit);
  EXPECT_EQ(Hub().MainStatusText, "");

  // One character and five characters too many are both cut back to the limit, and the short note
  // between them is left alone. The status text holds the one message, naming the wine by winery
  // and variety.
  rec.sUserNotes1(std::string(kListRecordNotesLimit + 1, 'a'));
  rec.sUserNotes2("short");
  rec.sUserWinemakerNotes(std::string(kListRecordNotesLimit + 5, 'b'));
  rec.LimitNotesSize();
  EXPECT_EQ(rec.sUserNotes1().size(), kListRecordNotesLimit);
  EXPECT_EQ(rec.sUserNotes2(), "short");
  EXPECT_EQ(rec.sUserWinemakerNotes(), std::string(kListRecordNotesLimit, 'b'));
  EXPECT_EQ(Hub().MainStatusText, message);
}

TEST_F(ListRecordTest, NamesForFilesAndKeys) {
  Ini().inisCountries = TStringList{"", "Australia", "France"};
  Ini().inisCountryCode = TStringList{"", "AUS", "FRA"};
  TListRecord rec = recordWith({{rfCountry, "Australia"},
                                {rfRegion, "AUS SA Barossa"},
                                {rfWinery, "AUS Wines"},
                                {rfLabel, "A/B"},
                                {rfVariety, "Red"}});
  // The slash in the label becomes an underscore so that the name can serve as a file name. The
  // country code is put in front only if the winery does not already begin with it: "AUS Wines"
  // stays, and "Penfolds" becomes "AUS Penfolds".
  EXPECT_EQ(rec.sCountryPlusWineName(""), "AUS Wines A_B Red");
  EXPECT_EQ(rec.sCountryPlusWineName(".jpg"), "AUS Wines A_B Red.jpg");
  rec.sWinery("Penfolds");
  EXPECT_EQ(rec.sCountryPlusWineName(""), "AUS Penfolds A_B Red");
  EXPECT_EQ(rec.sRegionWineryName(), "AUS Penfolds");
  TListRecord unnamed;
  // A record without a name gives blank text even when an ending is passed, so no file is ever
  // named by its ending alone.
  EXPECT_EQ(unnamed.sCountryPlusWineName("x"), "");
  EXPECT_EQ(unnamed.sRegionWineryName(), "");
}

TEST_F(ListRecordTest, EmptyGuideFindsNothing) {
  TListRecord rec = recordWith({{rfWinery, "Penfolds"}, {rfBarcode, "9300000000001"}});
  rec.SearchForTapvelId();
  EXPECT_EQ(rec.sTapvelID(), "");
  rec.sCountry("France");
  // Number 1 has no wine in an empty guide. The record loses its winery all the same, but keeps
  // the country set just before.
  rec.FromRefIndex(1);
  EXPECT_EQ(rec.sCountry(), "France");
  EXPECT_EQ(rec.sWinery(), "");
}

TEST_F(ListRecordTest, GuideWineFillsTheRecord) {
  TGuideState &g = Guide();
  // The guide's lists hold a blank entry 0, so the numbers given to the wine below count from 1.
  // The winery leads on to its region through a number kept as text: winery 1 has "1", which is
  // "AUS SA Barossa".
  g.sCountry = "AUS";
  g.wineryNames = TStringList{"", "Penfolds"};
  g.wineryRegions = TStringList{"", "1"};
  g.regions = TStringList{"", "AUS SA Barossa"};
  g.labels = TStringList{"", "Grange"};
  g.varietals = TStringList{"", "Shiraz"};
  g.barcodes = TStringList{"", "9300000000001,012345"};
  g.consensus = TStringList{"", "96,97"};
  TGuideWine wine;
  wine.SetWineryNumber(1);
  wine.SetLabelNumber(1);
  wine.SetVarietyNumber(1);
  wine.SetBarcodeGroup(1);
  wine.SetValue(650.0f);
  wine.SetTypeFlags(1);
  // Year code 26 reads back as the data year 2026.
  wine.SetDataYearCode(26);
  wine.SetVltID(123456);
  wine.SetConsensusIndex(1);
  wine.SetTapvelID(70000);
  g.amWine.push_back(wine);
  Ini().iWines = 1;

  TListRecord rec;
  rec.FromRefIndex(1);
  EXPECT_EQ(rec.sCountry(), "AUS");
  EXPECT_EQ(rec.sWinery(), "Penfolds");
  EXPECT_EQ(rec.sRegion(), "AUS SA Barossa");
  EXPECT_EQ(rec.sLabel(), "Grange");
  EXPECT_EQ(rec.sVariety(), "Shiraz");
  EXPECT_EQ(rec.sBarcode(), "9300000000001,012345");
  EXPECT_EQ(rec.sValue(), "650.00");
  EXPECT_EQ(rec.sRWSF(), "R");
  EXPECT_EQ(rec.sDataYr(), "2026");
  EXPECT_EQ(rec.sTapvelID(), "70000");
  EXPECT_EQ(rec.sVltID(), "123456");
  EXPECT_EQ(rec.sVLTConsensusCsv(), "96,97");

  // The barcode alone decides here, as the winery does not match. "12345" finds "012345", the
  // second code of the group, so leading zeros do not count.
  TListRecord search = recordWith({{rfWinery, "Other"}, {rfBarcode, "12345"}});
  search.SearchForTapvelId();
  EXPECT_EQ(search.sTapvelID(), "70000");
  TListRecord byNames =
      recordWith({{rfWinery, "penfolds"}, {rfLabel, "GRANGE"}, {rfVariety, "shiraz"}});
  // Without a barcode the wine is found by winery, label and variety, whatever their case.
  byNames.SearchForTapvelId();
  EXPECT_EQ(byNames.sTapvelID(), "70000");

  // The guide holds one wine, so number 2 is past its end. The names of the wine read before are
  // cleared, and the country stays.
  rec.FromRefIndex(2);
  EXPECT_EQ(rec.sWinery(), "");
  EXPECT_EQ(rec.sCountry(), "AUS");
}

}  // namespace
