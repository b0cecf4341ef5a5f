/*
 * Checks how a cellar's wines are sorted, from the digits of one sort key up to the rewritten line
 * order. The first two tests take CellarSortKey by itself. The fixture's tests open a small cellar
 * and either ask CellarBuildSortOrder for an order, which leaves the lines where they are, or call
 * IOCellarSort, which moves them. Where an answer is too long to write down, the built order is
 * compared with encodedOrder, a slower way to the same result. The tests share the global cellar
 * store, the access order and the hooks of neighbouring modules; the fixture clears the last two
 * after each test.
 */
#include "core/storage/record_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/model/list_record.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/list_cellar.h"
#include "core/storage/sort_keys.h"
#include "core/text/hub.h"
#include "core/text/number_routines.h"
#include "platform/ansi_text.h"

namespace {

// Unused places hold -1, and the first negative ID ends the key list, so keysOf({}) means no keys
// at all.
TSortKeyIDs keysOf(std::initializer_list<int> ids) {
  TSortKeyIDs keys;
  keys.fill(-1);
  int k = 0;
  for (const int id : ids) keys[static_cast<size_t>(k++)] = id;
  return keys;
}

// Each byte becomes three digits: A is 65, so 065. Under "R" the digits are 900 less the byte, 835
// for A and 834 for B, so an ascending compare of digits gives a descending order of texts. An
// empty text stays empty in both directions.
TEST(CellarSortKey, EncodesTheKeyTextAsDigits) {
  TCellar record = BlankRecord();
  EXPECT_EQ(CellarSortKey(record, -1, 0, "AB", ""), "065066");
  EXPECT_EQ(CellarSortKey(record, -1, 0, "AB", "R"), "835834");
  EXPECT_EQ(CellarSortKey(record, -1, 0, "", "R"), "");
  // The stock key is four characters wide and keeps the last four, so 12345 sorts as 2345.
  record.Data.nwStock = 12345;
  EXPECT_EQ(CellarSortKey(record, xIDStock, 0, "", " "), encodeSortKey("2345", false));
  // The zeros go in front of the sign: -1 becomes 00-1.
  record.Data.nwStock = -1;
  EXPECT_EQ(CellarSortKey(record, xIDStock, 0, "", " "), encodeSortKey("00-1", false));
}

// The width depends on the field: merit points fill four digits, while the other numbers here fill
// five. Names are upper-cased by the ANSI table, accented bytes included. User field 2 counts as a
// number when it reads as one (750 gives 00750), else as a name.
TEST(CellarSortKey, FieldsBecomeTheirKeyTexts) {
  TCellar record = BlankRecord();
  record.Wine.iMeritPoints = 92;
  record.Wine.bMelvar = 88;
  // The top bit is no part of the rating: 0x80 | 17 has to sort as 17.
  record.Wine.bConsensusRating = 0x80 | 17;
  record.Data.nwStock = 2;
  CellarSetField(record, xIDWinery, 0, "ch\xE2teau");
  CellarSetField(record, xIDRackColumn, 1, "12");
  const struct {
    int xID;
    const char *setUserField2;
    std::string text;
  } cases[] = {
      {xIDMerit, nullptr, "0092"},     {xIDWinery, nullptr, "CH\xC2TEAU"},
      {xIDMelvar, nullptr, "00088"},   {xIDAverageRating, nullptr, "00017"},
      {xIDUserField2, "750", "00750"}, {xIDUserField2, "Magnum", "MAGNUM"},
  };
  for (const auto &c : cases) {
    // A null leaves the field as it is, for the cases that read another field.
    if (c.setUserField2) CellarSetField(record, xIDUserField2, 0, c.setUserField2);
    EXPECT_EQ(CellarSortKey(record, c.xID, 0, "", ""), encodeSortKey(c.text, false)) << c.xID;
  }
  // Per-bottle fields read the bottle asked for.
  EXPECT_EQ(CellarSortKey(record, xIDRackColumn, 1, "", ""), encodeSortKey("00012", false));
}

// Runs each test on a cellar of its own with no access order set. The helpers return orders as
// text, so that one comparison covers the whole list and a failure shows it.
class RecordSortTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    IniInitialiseIDLists();
    AccessSortOrder() = TAccessSortOrder{};
    IOCellarAccessResetSortOrder();
  }
  // Some tests set progress hooks that hold references to their own local variables. The hooks go
  // before the base class tears down, since a call after the test body would write to variables
  // that no longer exist.
  void TearDown() override {
    ListCellarNeighbours().regionForGrouping = nullptr;
    AccessSortOrder() = TAccessSortOrder{};
    RecordSortNeighbours() = TRecordSortNeighbours{};
    CellarTest::TearDown();
  }

  // Label and variety are the same for each wine, so only the purchase date and the winery tell
  // them apart.
  static TCellar dated(const std::string &winery, const std::string &purchased, int stock = 1) {
    TCellar wine = Wine(winery, "L", "V", stock);
    CellarSetField(wine, xID2005Purchased, 0, purchased);
    return wine;
  }

  // Reads the wines by line number, counted from 1, so the result shows where a sort has put them.
  static std::vector<std::string> wineries() {
    std::vector<std::string> out;
    for (int i = 1; i <= IOCellarRecordCount(); ++i) {
      TCellar record;
      IOCellarReadRecord({}, record, i);
      out.push_back(CellarGetField(record, xIDWinery, 0));
    }
    return out;
  }

  // Gives the order as line numbers of four digits: "0002,0001" means that the second line comes
  // first. Nothing is moved, so a test can ask for several orders of the same cellar.
  static std::string order(std::string_view direction, const TSortKeyIDs &keys,
                           bool perBottle = false) {
    TStringList list;
    TCellar work;
    CellarBuildSortOrder({}, work, perBottle, list, direction, keys);
    return list.CommaText();
  }

  // The order of the wines' encoded sort lines compared as bytes, the long
  // way: each key's digits, a comma after each.
  static std::string encodedOrder(const std::string &direction, const TSortKeyIDs &keys) {
    // The line number is the second half of the pair, so wines with equal sort lines compare by
    // number and keep their file order.
    std::vector<std::pair<std::string, int>> lines;
    for (int i = 1; i <= IOCellarRecordCount(); ++i) {
      TCellar record;
      IOCellarReadRecord({}, record, i);
      std::string line;
      // Key k takes its direction from character k onwards. The min keeps substr from throwing
      // when there are more keys than characters; such a key gets an empty direction, which sorts
      // ascending.
      for (size_t k = 0; k < keys.size() && keys[k] >= 0; ++k)
        line +=
            CellarSortKey(record, keys[k], 0, "", direction.substr(std::min(k, direction.size()))) +
            ",";
      lines.emplace_back(line, i);
    }
    // The comma after each key is a lower byte than a digit, so a key that ends sooner sorts
    // first: "065066," for AB comes before "065066067," for ABC. This holds for reversed digits
    // too.
    std::sort(lines.begin(), lines.end());
    std::string expected;
    for (const auto &[line, i] : lines)
      expected += (expected.empty() ? "" : ",") + StrZeroPad(i, 4);
    return expected;
  }

  // The order text of a cellar that is already sorted: 0001, 0002 and so on up to the number of
  // wines.
  static std::string inFileOrder(int wines) {
    std::string expected;
    for (int i = 1; i <= wines; ++i) expected += (i > 1 ? "," : "") + StrZeroPad(i, 4);
    return expected;
  }
};

// Reversing swaps the letters but not the rule on length. Under "R", B (834) comes before A (835),
// yet AB still comes before ABC because its key ends first.
TEST_F(RecordSortTest, AShorterNameSortsFirstInBothDirections) {
  OpenNewCellar({Wine("ABC", "L", "V"), Wine("AB", "L", "V"), Wine("B", "L", "V")});
  EXPECT_EQ(order(" ", keysOf({xIDWinery})), "0002,0001,0003");
  EXPECT_EQ(order("R", keysOf({xIDWinery})), "0003,0002,0001");
}

TEST_F(RecordSortTest, EqualKeysKeepTheirFileOrder) {
  OpenNewCellar({Wine("Same", "L", "V"), Wine("Other", "L", "V"), Wine("Same", "L", "V")});
  EXPECT_EQ(order(" ", keysOf({xIDWinery})), "0002,0001,0003");
  EXPECT_EQ(order("R", keysOf({xIDWinery})), "0001,0003,0002");
  // The second key decides between equal first keys.
  EXPECT_EQ(order(" R", keysOf({xIDLabel, xIDWinery})), "0001,0003,0002");
}

TEST_F(RecordSortTest, UndatedWinesSortAfterDatedOnes) {
  OpenNewCellar({dated("Undated", ""), dated("Dot", "."), dated("Late", "01 Jan 2030"),
                 dated("Early", "01 Jan 2001"), dated("Junk", "31 apr 2020")});
  EXPECT_EQ(order(" ", keysOf({xIDPurchased})), "0005,0004,0003,0001,0002");
  EXPECT_EQ(order("R", keysOf({xIDPurchased})), "0001,0002,0003,0004,0005");
}

// An entry is the line number, a comma and the bottle counted from 0. A wine without stock gets
// one entry with nothing after the comma. CommaText quotes the entries because they hold a comma
// themselves.
TEST_F(RecordSortTest, PerBottleModeListsEachBottle) {
  OpenNewCellar({Wine("B", "L", "V", 3), Wine("A", "L", "V", 0)});
  EXPECT_EQ(order(" ", keysOf({xIDWinery}), true),
            "\"0002,\",\"0001,0000\",\"0001,0001\","
            "\"0001,0002\"");
}

// The order is the order of the encoded sort lines compared as bytes: here
// made the long way, from the keys' digits, for names that differ only in
// high bytes, only after their first eight bytes, or only in length.
TEST_F(RecordSortTest, OrderIsTheOrderOfTheEncodedLines) {
  const std::vector<std::pair<std::string, std::string>> names = {{"Chateau Margaux", "A"},
                                                                  {"Ch\xE2teau Margaux", "A"},
                                                                  {"Chateau Margaux", "B"},
                                                                  {"Chateau Marg", "A"},
                                                                  {"CHATEAU MARGAUXX", "A"},
                                                                  {"\xFF", "A"},
                                                                  {"", "A"},
                                                                  {"Chateau Margaux", ""},
                                                                  {"Z", "\xE9t\xE9"},
                                                                  {"Z", "ete"},
                                                                  {"Chateau Margaux", "A"}};
  std::vector<TCellar> wines;
  for (const auto &[winery, label] : names) wines.push_back(Wine(winery, label, "V"));
  OpenNewCellar(wines);
  const TSortKeyIDs keys = keysOf({xIDWinery, xIDLabel});
  // One character for each key: " R" sorts the winery upwards and the label downwards.
  for (const std::string direction : {"  ", "R ", " R", "RR"}) {
    const std::string expected = encodedOrder(direction, keys);
    // Twice: the second sort takes the key texts kept by the first.
    EXPECT_EQ(order(direction, keys), expected) << direction;
    EXPECT_EQ(order(direction, keys), expected) << direction;
  }
}

// Enough wines that the order is found by bytes before texts: names that
// share long starts or differ in high bytes, numbers whose texts share their
// leading zeros, many equal keys, and a region (from the window's grouping)
// holding bytes that read as the end of a text in one direction or the other.
// Each order is that of the encoded lines, and a reorder by it leaves the
// wines in that order, whatever the sort before it was.
TEST_F(RecordSortTest, ManyWinesSortAsTheirEncodedLinesInEveryDirection) {
  // Stands in for the region text with bytes at both ends of the range: variety V905 gives V,
  // 0xFF, 0x00, 5. Code that took either byte for the end of a text would sort these wrongly.
  ListCellarNeighbours().regionForGrouping = [](const TCellar &record) {
    std::string text = CellarGetField(record, xIDVariety, 0);
    std::replace(text.begin(), text.end(), '0', '\0');
    std::replace(text.begin(), text.end(), '9', '\xFF');
    return text;
  };
  const std::vector<std::string> wineries = {"Chateau Margaux Grand Vin",
                                             "Chateau Margaux",
                                             "Ch\xE2teau Margaux",
                                             "Chateau Margaux Grand Vin Rouge",
                                             "B",
                                             "",
                                             "\xFF\xFF"};
  const std::vector<std::string> values = {"", "0.5", "7", "120", "120.25", "9999"};
  // The seed is fixed so that a failure can be repeated with the same build. The expected orders
  // are worked out from the wines themselves, so the test does not depend on which wines the
  // numbers give.
  std::mt19937 random(16);
  std::vector<TCellar> wines;
  const int count = 150;
  for (int n = 0; n < count; ++n) {
    // C++ leaves open in which order these arguments draw their numbers, so another compiler may
    // make other wines. Do not write expected names or places into this test.
    TCellar wine =
        Wine(wineries[random() % wineries.size()], "Cuvee " + std::to_string(random() % 40),
             "V" + std::to_string(random() % 1000), 1 + static_cast<int>(random() % 3));
    // Only four vintages for 150 wines, so ties are common and the later keys have to decide.
    CellarSetField(wine, xID2005Vintage, 0, std::to_string(1990 + random() % 4));
    CellarSetField(wine, xID2005Value, 0, values[random() % values.size()]);
    wines.push_back(wine);
  }
  OpenNewCellar(wines);
  // The directions of a case run one after another on the same cellar, each starting from the
  // order the last one left. " R R" comes twice, so it is also sorted from a different starting
  // order.
  const struct {
    TSortKeyIDs keys;
    std::vector<std::string> directions;
  } cases[] = {
      {keysOf({xIDWinery, xIDVintage, xIDValue, xIDLabel}),
       {"    ", " R R", "R R ", "RRRR", " R R"}},
      {keysOf({xIDRegion, xIDWinery}), {"  ", "R ", " R", "RR"}},
      {keysOf({xIDValue}), {" ", "R"}},
  };
  for (const auto &c : cases) {
    for (const std::string &direction : c.directions) {
      // The order is checked before the move. Afterwards both ways must give 1 to 150 in turn,
      // which holds for equal wines too because ties keep their file order.
      EXPECT_EQ(order(direction, c.keys), encodedOrder(direction, c.keys)) << direction;
      IOCellarSort(direction, c.keys);
      EXPECT_EQ(encodedOrder(direction, c.keys), inFileOrder(count)) << direction;
      EXPECT_EQ(order(direction, c.keys), inFileOrder(count)) << direction;
    }
  }
}

// Names that tie over every leading byte the order looks at first are
// ordered by the whole of their keys, the next key deciding.
TEST_F(RecordSortTest, LongTiedNamesAreToldApartByTheNextKey) {
  const std::string longName = "Domaine de la Romanee X";  // 23 bytes
  std::vector<TCellar> wines = {Wine("B", "A", "V")};
  // The labels are out of order in the file, so file order cannot pass for the answer. AY and AZ
  // differ only in their second letter.
  for (const char *label : {"CX", "AZ", "EV", "BY", "DW", "AY"})
    wines.push_back(Wine(longName, label, "V"));
  OpenNewCellar(wines);
  const TSortKeyIDs keys = keysOf({xIDWinery, xIDLabel});
  for (const std::string direction : {"  ", "R ", " R", "RR"})
    EXPECT_EQ(order(direction, keys), encodedOrder(direction, keys)) << direction;
  // B comes first, then the long names by label: AY (7), AZ (3), BY (5), CX (2), DW (6), EV (4).
  EXPECT_EQ(order("  ", keys), "0001,0007,0003,0005,0002,0006,0004");
}

// After a sort every line holds the key texts of its own wine under its new
// place, the renumbering notwithstanding; a line written since is read
// afresh, and the clipboard's wines never take the cellar's texts.
TEST_F(RecordSortTest, HeldKeyTextsFollowTheirLinesAndServeNothingElse) {
  OpenNewCellar({Wine("Cherry", "L", "V", 2), Wine("Apple", "L", "V", 1),
                 Wine("Banana", "L", "V", 0), Wine("Date", "L", "V", 1)});
  const TSortKeyIDs byWinery = keysOf({xIDWinery});
  // Two sorts in opposite directions move the lines twice, so texts still filed under an earlier
  // line number would show up as another wine's name.
  IOCellarSort("R", byWinery);
  IOCellarSort(" ", byWinery);
  const TCellarStore &store = CellarStore();
  for (int i = 1; i <= IOCellarRecordCount(); ++i) {
    uint32_t slot = 0;
    ASSERT_TRUE(store.SortKeyBlock.Find(store.Lines, i, slot)) << i;
    EXPECT_EQ(store.SortKeyBlock.Texts().Text(slot, 0),
              AnsiUpperCase(IOCellarReadFieldOfLine(i, xID2005Winery)));
  }
  // Per bottle, each bottle is listed; a wine without bottles once.
  EXPECT_EQ(order(" ", byWinery, true),
            "\"0001,0000\",\"0002,\",\"0003,0000\",\"0003,0001\",\"0004,0000\"");

  TCellar record;
  IOCellarReadRecord({}, record, 1);
  CellarSetField(record, xID2005Winery, 0, "Elder");
  ASSERT_TRUE(IOCellarWriteRecord({}, record, 1, false, true));
  IOCellarFlushDirtyRecord();
  uint32_t slot = 0;
  EXPECT_FALSE(store.SortKeyBlock.Find(store.Lines, 1, slot));
  EXPECT_EQ(order(" ", byWinery), "0002,0003,0004,0001");

  CellarStore().ClipboardMode = true;
  for (const char *winery : {"Zest", "Yuzu"}) {
    TCellar clip = Wine(winery, "Clip", "V");
    clip.wRecordNumber = 0;
    ASSERT_TRUE(IOCellarWriteRecord({}, clip, 0, false, false));
  }
  EXPECT_EQ(order(" ", byWinery), "0002,0001");
  EXPECT_EQ(order("R", byWinery), "0001,0002");
  CellarStore().ClipboardMode = false;
  // Back in the cellar the order is the same as before the clipboard was used.
  EXPECT_EQ(order(" ", byWinery), "0002,0003,0004,0001");
}

// A sort served from the kept key texts still hands the caller the last wine
// whole, notes included, as a pass over every wine would.
TEST_F(RecordSortTest, KeptKeysLeaveTheLastWineWholeInTheWorkRecord) {
  TCellar noted = Wine("B", "L", "V");
  noted.Data.sUserNotes1 = "Long notes";
  OpenNewCellar({Wine("A", "L", "V"), noted});
  // The work record is new in each pass, so the notes found in the second cannot be left over from
  // the first.
  for (int pass = 0; pass < 2; ++pass) {
    TStringList list;
    TCellar work;
    CellarBuildSortOrder({}, work, false, list, " ", keysOf({xIDWinery}));
    EXPECT_EQ(list.CommaText(), "0001,0002");
    EXPECT_EQ(work.Data.sUserNotes1, "Long notes") << pass;
  }
}

// Moves that form several cycles (1 stays, 2<->3, 4->5->6->4) put every wine,
// and what is kept of its line, in its new place.
TEST_F(RecordSortTest, IOCellarSortMovesEveryCycleOfTheOrder) {
  OpenNewCellar({Wine("A", "L", "V"), Wine("C", "L", "V"), Wine("B", "L", "V"), Wine("E", "L", "V"),
                 Wine("F", "L", "V"), Wine("D", "L", "V")});
  IOCellarSort(" ", keysOf({xIDWinery}));
  EXPECT_EQ(wineries(), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
  // Turning six wines round is three swaps: 1 with 6, 2 with 5 and 3 with 4.
  IOCellarSort("R", keysOf({xIDWinery}));
  EXPECT_EQ(wineries(), (std::vector<std::string>{"F", "E", "D", "C", "B", "A"}));
  // Reads each wine both as a record and straight from its line, since the two must agree on which
  // wine now has number n.
  for (int n = 1; n <= 6; ++n) {
    TCellar record;
    IOCellarReadRecord({}, record, n);
    EXPECT_EQ(record.wRecordNumber, n);
    EXPECT_EQ(IOCellarReadFieldOfLine(n, xID2005Winery), CellarGetField(record, xIDWinery, 0));
  }
}

TEST_F(RecordSortTest, IOCellarSortRewritesTheLineOrder) {
  OpenNewCellar({Wine("Cherry", "L", "V"), Wine("Apple", "L", "V"), Wine("Banana", "L", "V")});
  int steps = 0;
  std::vector<std::string> progress;
  RecordSortNeighbours().progressStart = [&](int job, int, int maximum, std::string_view caption,
                                             std::string_view) {
    progress.push_back("start " + std::to_string(job) + " " + std::to_string(maximum) + " " +
                       std::string(caption));
  };
  RecordSortNeighbours().progressStep = [&](int) { ++steps; };
  RecordSortNeighbours().progressEnd = [&](int job) {
    progress.push_back("end " + std::to_string(job));
  };
  // Cleared so that a true value later can only come from the sort.
  CellarStore().IsChanged = false;
  // The page record remembers its wine by line number. After a sort that number may belong to
  // another wine, so the sort sets it to 0.
  PageRecords().CellarPageRecord.wRecordNumber = 2;

  IOCellarSort(" ", keysOf({xIDWinery}));
  EXPECT_EQ(wineries(), (std::vector<std::string>{"Apple", "Banana", "Cherry"}));
  // The record ID kept in each line is its place, so the sort has to rewrite it along with the
  // order.
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(IOCellarReadFieldOfLine(i, xID2005RecordID), std::to_string(i));
  EXPECT_TRUE(CellarStore().IsChanged);
  EXPECT_EQ(PageRecords().CellarPageRecord.wRecordNumber, 0);
  EXPECT_EQ(progress, (std::vector<std::string>{"start 9 9 Sorting", "end 9"}));
  EXPECT_EQ(steps, 4 + 3);
  EXPECT_FALSE(CellarSaveOrSortSemaphoreBusy());

  // Already in order: nothing is rewritten.
  CellarStore().IsChanged = false;
  // The page record is let go even when no line moves.
  PageRecords().CellarPageRecord.wRecordNumber = 2;
  IOCellarSort(" ", keysOf({xIDWinery}));
  EXPECT_FALSE(CellarStore().IsChanged);
  EXPECT_EQ(PageRecords().CellarPageRecord.wRecordNumber, 0);
}

TEST_F(RecordSortTest, SortsOneAfterAnotherReadEachWineUnderItsNewPlace) {
  TCellar cheap = dated("Bob", "02 Jan 2020");
  CellarSetField(cheap, xID2005Value, 0, "9.5");
  TCellar dear = dated("Ant", "01 Jan 2021");
  CellarSetField(dear, xID2005Value, 0, "120");
  OpenNewCellar({dear, dated("Cat", "03 Jan 2019"), cheap});
  // Values compare as numbers: 9.5 comes before 120, though as plain text 120 would come first.
  const TSortKeyIDs byValue = keysOf({xIDValue, xIDWinery});
  const TSortKeyIDs byDate = keysOf({xIDPurchased});
  IOCellarSort(" ", byValue);
  EXPECT_EQ(wineries(), (std::vector<std::string>{"Cat", "Bob", "Ant"}));
  // A wine without a value has an empty key, which comes first both ways.
  IOCellarSort("R", byValue);
  EXPECT_EQ(wineries(), (std::vector<std::string>{"Cat", "Ant", "Bob"}));
  IOCellarSort(" ", byDate);
  EXPECT_EQ(wineries(), (std::vector<std::string>{"Cat", "Bob", "Ant"}));
  for (int n = 1; n <= 3; ++n) {
    TCellar record;
    IOCellarReadRecord({}, record, n);
    EXPECT_EQ(record.wRecordNumber, n);
    EXPECT_EQ(IOCellarReadFieldOfLine(n, xID2005RecordID), std::to_string(n));
  }
  // A wine changed between two sorts sorts by its new value.
  TCellar record;
  IOCellarReadRecord({}, record, 2);
  CellarSetField(record, xID2005Value, 0, "500");
  ASSERT_TRUE(IOCellarWriteRecord({}, record, 2, false, true));
  IOCellarSort("R", byValue);
  EXPECT_EQ(wineries(), (std::vector<std::string>{"Cat", "Bob", "Ant"}));
  // A line assigned directly is read afresh.
  TStringList fields;
  // Wines count from 1 in Lines, so index 3 is the third wine, Ant. Assigning the line goes round
  // IOCellarWriteRecord, so the sort has to notice by itself that the text held for Ant no longer
  // fits.
  CsvSplit(CellarStore().Lines[3], fields);
  fields[rfWinery] = "Abe";
  CellarStore().Lines[3] = StrEncode(CsvJoin(fields));
  IOCellarSort(" ", keysOf({xIDWinery}));
  EXPECT_EQ(wineries(), (std::vector<std::string>{"Abe", "Bob", "Cat"}));
}

TEST_F(RecordSortTest, IOCellarSortWaitsForNoSaveAndSaysSo) {
  StartupDone();
  OpenNewCellar({Wine("Cherry", "L", "V"), Wine("Apple", "L", "V")});
  // Takes the semaphore as a running save or sort would. IOCellarSort must then give up at once
  // with a message and leave the semaphore to its holder, which is why the test releases it
  // itself.
  ASSERT_TRUE(CellarSaveOrSortSemaphoreAcquire(1));
  IOCellarSort(" ", keysOf({xIDWinery}));
  EXPECT_EQ(wineries(), (std::vector<std::string>{"Cherry", "Apple"}));
  ASSERT_FALSE(answerer->Asked().empty());
  EXPECT_EQ(answerer->Last().text, "Cannot sort - Cellar Sort or Save currently in progress");
  CellarSaveOrSortSemaphoreRelease();
  EXPECT_FALSE(CellarSaveOrSortSemaphoreBusy());
}

// A refused sort must not keep the semaphore, or later saves and sorts would be turned away.
TEST_F(RecordSortTest, IOCellarSortLeavesAReadOnlyCellarInItsOrder) {
  OpenNewCellar({Wine("Cherry", "L", "V"), Wine("Apple", "L", "V")});
  CellarStore().IsChanged = false;
  CellarStore().FileReadOnly = true;
  IOCellarSort(" ", keysOf({xIDWinery}));
  EXPECT_EQ(wineries(), (std::vector<std::string>{"Cherry", "Apple"}));
  EXPECT_FALSE(CellarStore().IsChanged);
  EXPECT_FALSE(CellarSaveOrSortSemaphoreBusy());
}

// The progress display starts even with no wines, but the cellar does not count as changed.
TEST_F(RecordSortTest, IOCellarSortOfAnEmptyCellarMovesNothing) {
  OpenNewCellar({});
  bool started = false;
  RecordSortNeighbours().progressStart = [&](int, int, int, std::string_view, std::string_view) {
    started = true;
  };
  CellarStore().IsChanged = false;
  IOCellarSort(" ", keysOf({xIDWinery}));
  EXPECT_TRUE(started);
  EXPECT_FALSE(CellarStore().IsChanged);
}

TEST_F(RecordSortTest, SortDoTheSortAppliesARequest) {
  OpenNewCellar({Wine("Apple", "B", "V"), Wine("Cherry", "A", "V"), Wine("Apple", "A", "V")});
  // After the first item come pairs of field and direction: winery descending, then label
  // ascending.
  const TStringList request{"Always", "Winery", "Down", "Label", "Up"};
  SortDoTheSort("", request);  // no apply text: nothing happens
  EXPECT_EQ(wineries(), (std::vector<std::string>{"Apple", "Cherry", "Apple"}));

  SortDoTheSort("Y", request);
  EXPECT_EQ(wineries(), (std::vector<std::string>{"Cherry", "Apple", "Apple"}));
  TCellar second;
  IOCellarReadRecord({}, second, 2);
  // Both Apples tie on winery. In file order label B would come first, so an A here shows that the
  // second key was used.
  EXPECT_EQ(CellarGetField(second, xIDLabel, 0), "A");
  // Items count from 0. Item 4 is "Up", which reads as an empty text, as does an index past the
  // end; "Down" comes back as it is.
  EXPECT_EQ(SortItem(4, request), "");
  EXPECT_EQ(SortItem(2, request), "Down");
  EXPECT_EQ(SortItem(20, request), "");
}

TEST_F(RecordSortTest, AccessOrderFollowsTheKeysUntilReset) {
  OpenNewCellar({Wine("Cherry", "L", "V"), Wine("Apple", "L", "V"), Wine("Banana", "L", "V")});
  TCellar work;
  // With no keys there is nothing to order by, so the access order stays inactive.
  IOCellarAccessSETSortOrder({}, work, " ", keysOf({}));
  EXPECT_FALSE(AccessSortOrder().Active);

  IOCellarAccessSETSortOrder({}, work, " ", keysOf({xIDWinery}));
  EXPECT_TRUE(AccessSortOrder().Active);
  EXPECT_EQ(AccessSortOrder().Order[1], 2);
  EXPECT_EQ(AccessSortOrder().Order[2], 3);
  EXPECT_EQ(AccessSortOrder().Order[3], 1);

  IOCellarAccessResetSortOrder();
  EXPECT_FALSE(AccessSortOrder().Active);
  // After a reset each place gives its own number, also far beyond the three wines of this cellar.
  EXPECT_EQ(AccessSortOrder().Order[1], 1);
  EXPECT_EQ(AccessSortOrder().Order[4000], 4000);
}

}  // namespace
