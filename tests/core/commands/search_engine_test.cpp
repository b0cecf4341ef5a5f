#include "core/commands/search_engine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <string>
#include <tuple>
#include <vector>

#include "core/commands/search_test_fixture.h"
#include "core/model/list_record.h"
#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/record_sort.h"
#include "core/text/hub.h"

namespace {

constexpr int8_t kNoYear = kSearchNoYear;

TEST_F(SearchTest, EmptyFilterWalksEveryNamedWineOneCallAtATime) {
  OpenNewCellar({Wine("Acme Cellars", "Reserve", "Cabernet Sauvignon"),
                 Wine("Zephyr Vineyards", "Smith Cuvee", "Merlot")});
  TWineFilter filter = BlankFilter();
  TCellar record;
  std::vector<int> found;
  for (int at = CellarSearchNext({}, record, nullptr, filter, 0, 0, 1, kSearchCellar); at > 0;
       at = CellarSearchNext({}, record, nullptr, filter, at, 0, 1, kSearchCellar)) {
    found.push_back(at);
    EXPECT_EQ(record.wRecordNumber, at);
    ASSERT_LT(found.size(), 5U);
  }
  EXPECT_EQ(found, (std::vector<int>{1, 2}));
  EXPECT_EQ(record, BlankRecord());
}

TEST_F(SearchTest, FindWineInTheOpenCellarWantsTheExactNamesAndVintage) {
  const TCellar reserve = Wine("Acme Cellars", "Reserve", "Cabernet Sauvignon");
  OpenNewCellar({Vintage(reserve, "2010"), Vintage(reserve, "2012"),
                 Vintage(Wine("Acme Cellars", "Reserve Special", "Cabernet Sauvignon"), "2014")});
  struct Case {
    std::string label;
    std::string variety;
    int year;
    int expected;
  } cases[] = {
      {"Reserve", "Cabernet Sauvignon", 2012, 2},
      {"reserve", "", 2010, 1},                    // letter case and a blank variety do not matter
      {"Reserve", "Cabernet Sauvignon", 2014, 0},  // "Reserve Special" only contains it
      {"Reserve Special", "Cabernet Sauvignon", 2014, 3},
      {"Reserve", "Merlot", 2010, 0},
  };
  for (const Case &c : cases) {
    TWineFilter filter = NameFilter("Acme Cellars", c.label, c.variety);
    filter.Wine.iVintage = VintageToCode(c.year);
    TCellar record;
    EXPECT_EQ(CellarFindWine({}, record, nullptr, filter, 0, 1, kSearchAll, kSearchCellar),
              c.expected)
        << c.label << " " << c.year;
    if (c.expected == 0) EXPECT_EQ(record, BlankRecord());
  }
}

TEST_F(SearchTest, FindWineOpensAnotherCellarFile) {
  OpenNewCellar({Vintage(Wine("Zephyr Vineyards", "Smith Cuvee", "Merlot"), "2019")}, "Other.clr");
  OpenNewCellar({Wine("Acme Cellars", "Reserve", "Cabernet Sauvignon")});
  TWineFilter filter = NameFilter("Zephyr Vineyards", "Smith Cuvee", "Merlot");
  filter.Wine.iVintage = VintageToCode(2019);
  TCellar record;
  EXPECT_EQ(CellarFindWine(CellarPath("Other.clr"), record, nullptr, filter, 0, 1, kSearchAll,
                           kSearchCellar),
            1);
  EXPECT_EQ(StrDecodeCopy(record.Wine.Names.sLabel), "Smith Cuvee");
  EXPECT_EQ(CellarStore().sCellarFileName, CellarPath("Other.clr"));
}

TEST_F(SearchTest, FindWineInTheGuideGivesTheLatestVintageAtItsValue) {
  loadGuide();
  RefFiles().rCountryFactor = 1.5;
  TWineFilter filter = NameFilter("Acme Cellars", "Reserve", "Cabernet Sauvignon");
  TCellar record;
  EXPECT_EQ(CellarFindWine({}, record, nullptr, filter, 0, 1, 1, kSearchReference), 1);
  EXPECT_EQ(CodeToYear(record.Wine.iVintage), 2012);
  EXPECT_EQ(CodeToYear(record.Wine.iPeak), 2020);
  EXPECT_EQ(record.Wine.rValue, 60.0F);  // in the user's currency
  EXPECT_EQ(record.Data.sCountryCode, "USA");

  // Names the guide does not know find nothing, without walking it.
  for (const auto &[winery, label, variety] : {std::tuple{"Acme Cellars", "Reserve", "Pinot Noir"},
                                               {"Acme Cellars", "Grand Vin", ""},
                                               {"Nobody", "Reserve", ""}}) {
    TWineFilter unknown = NameFilter(winery, label, variety);
    EXPECT_EQ(CellarFindWine({}, record, nullptr, unknown, 0, 1, 1, kSearchReference), 0) << label;
  }
}

TEST_F(SearchTest, GuideWineryFilterAlsoMatchesLabels) {
  loadGuide();
  TWineFilter filter = NameFilter("Smith", "", "");
  EXPECT_EQ(Walk(filter, kSearchReference),
            (std::vector<std::string>{"Smithfield Estate 2017", "Smithfield Estate 2011",
                                      "Zephyr Vineyards "}));
  // A winery that no list holds ends the search at once.
  TCellar record;
  TWineFilter nowhere = NameFilter("Quintessa", "", "");
  EXPECT_EQ(CellarSearchNext({}, record, nullptr, nowhere, 0, 0, 1, kSearchReference), 0);
}

TEST_F(SearchTest, GuideVintagesComeOneCallEachAndTheVintageFilterPicksOne) {
  loadGuide();
  TWineFilter filter = NameFilter("Acme Cellars", "Reserve", "");
  TCellar record;
  std::vector<int> years;
  for (int at = CellarSearchNext({}, record, nullptr, filter, 0, 0, kSearchAll, kSearchReference);
       at == 1;
       at = CellarSearchNext({}, record, nullptr, filter, at, 0, kSearchAll, kSearchReference)) {
    years.push_back(CodeToYear(record.Wine.iVintage));
    ASSERT_LT(years.size(), 5U);
  }
  EXPECT_EQ(years, (std::vector<int>{2010, 2011, 2012}));

  filter.Wine.iVintage = VintageToCode(2011);
  EXPECT_EQ(CellarSearchNext({}, record, nullptr, filter, 0, 0, 1, kSearchReference), 1);
  EXPECT_EQ(CodeToYear(record.Wine.iPeak), 2019);
}

TEST_F(SearchTest, CellarFixedTestsOnStockAndPrice) {
  const TCellar base = Wine("Acme Cellars", "Reserve", "Cabernet Sauvignon");
  OpenNewCellar({With(With(base, xID2005Qty, "1"), xID2005Price, "16"),
                 With(With(base, xID2005Qty, "0"), xID2005Price, "24"),
                 With(With(base, xID2005Qty, "3"), xID2005Price, "24.01"),
                 With(With(base, xID2005Qty, "2"), xID2005Price, "0")});
  struct Case {
    int stock;
    float price;
    std::vector<std::string> expected;
  } cases[] = {
      {2, 0.0F, {"3:Acme Cellars", "4:Acme Cellars"}},
      {3, 0.0F, {"3:Acme Cellars"}},
      // A wine without a price is not tested on it.
      {0, 20.0F, {"1:Acme Cellars", "2:Acme Cellars", "4:Acme Cellars"}},
  };
  for (const Case &c : cases) {
    TWineFilter filter = BlankFilter();
    filter.Data.nwStock = static_cast<int16_t>(c.stock);
    filter.Data.rPrice = c.price;
    EXPECT_EQ(Walk(filter, kSearchCellar), c.expected) << c.stock << " " << c.price;
  }
}

TEST_F(SearchTest, NegativeStockLimitAndNamesWithABackslash) {
  OpenNewCellar({Wine("Back\\slash", "Reserve", "Merlot"), Wine("Plain", "Reserve", "Merlot", 0),
                 Wine("Other", "Reserve", "Merlot")});
  // Stocks below 0 (bottles owed) as a cellar file holds them.
  const int qty = CsvSplit(CellarStore().Lines[0]).IndexOf("Qty");
  ASSERT_GE(qty, 0);
  for (const auto &[line, stock] : {std::pair{1, "-1"}, std::pair{3, "-2"}}) {
    TStringList fields = CsvSplit(CellarStore().Lines[line]);
    fields[qty] = stock;
    CellarStore().Lines[line] = CsvJoin(fields);
  }
  const auto numbers = [](const std::vector<std::string> &seen) {
    std::vector<std::string> out;
    for (const std::string &s : seen) out.push_back(s.substr(0, s.find(':')));
    return out;
  };
  TWineFilter owed = BlankFilter();
  owed.Data.nwStock = -1;
  EXPECT_EQ(numbers(Walk(owed, kSearchCellar)), (std::vector<std::string>{"1", "3"}));
  owed.Data.nwStock = -2;
  EXPECT_EQ(numbers(Walk(owed, kSearchCellar)), (std::vector<std::string>{"3"}));
  // The typed name is escaped once, as the stored one is.
  EXPECT_EQ(numbers(Walk(NameFilter("Back\\slash", "", ""), kSearchCellar)),
            (std::vector<std::string>{"1"}));
}

TEST_F(SearchTest, CriteriaAloneDecideOverTheFixedFields) {
  const TCellar acme = Wine("Acme Cellars", "Reserve", "Cabernet Sauvignon");
  OpenNewCellar({With(acme, xID2005Qty, "2"), With(acme, xID2005Qty, "5"),
                 With(Wine("Zephyr Vineyards", "Smith Cuvee", "Merlot"), xID2005Qty, "9")});
  TStringList criteria{"Stock,>,3,And"};
  TWineFilter filter = NameFilter("Nobody", "", "");  // not tested beside criteria
  filter.Criteria = &criteria;
  EXPECT_EQ(Walk(filter, kSearchCellar),
            (std::vector<std::string>{"2:Acme Cellars", "3:Zephyr Vineyards"}));
}

TEST_F(SearchTest, PerBottleFilterVisitsEachBottle) {
  OpenNewCellar(
      {With(Wine("Acme Cellars", "Reserve", "Cabernet Sauvignon", 3), xID2005Tags, "101,102,103")});
  TWineFilter filter = BlankFilter();
  filter.Data.bFlags = kFilterPerBottle;
  TCellar match;
  std::vector<std::string> bottles;
  CellarSearchNext(
      {}, match,
      [&] {
        bottles.push_back(std::to_string(match.Data.wAccessBottleIndex) + "=" +
                          match.Data.sFirstTag);
      },
      filter, 0, kSearchAll, 1, kSearchCellar);
  EXPECT_EQ(bottles, (std::vector<std::string>{"0=101", "1=102", "2=103"}));

  // Without a callback each call hands out the next bottle of the same wine.
  TCellar record;
  EXPECT_EQ(CellarSearchNext({}, record, nullptr, filter, 0, 0, 1, kSearchCellar), 1);
  EXPECT_EQ(CellarSearchNext({}, record, nullptr, filter, 1, 0, 1, kSearchCellar), 1);
  EXPECT_EQ(record.Data.wAccessBottleIndex, 1);
}

// A report's visiting order changes the order of the walk, never what its
// answers mean: each is the record number of the wine found, so a caller
// writes where the wine is, and going on after an answer reaches every wine
// once (under the order an answer taken for a place began the walk again).
TEST_F(SearchTest, UnderAVisitingOrderTheAnswersAreRecordNumbers) {
  const std::vector<std::string> wineries = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"};
  std::vector<TCellar> wines;
  for (const std::string &winery : wineries) wines.push_back(Wine(winery, "Estate", "Merlot", 2));
  OpenNewCellar(wines);
  TSortKeyIDs keys;
  keys.fill(-1);
  keys[0] = xIDWinery;
  TCellar work;
  IOCellarAccessSETSortOrder({}, work, "R", keys);
  ASSERT_TRUE(AccessSortOrder().Active);

  TWineFilter all = BlankFilter();
  TCellar record;
  std::vector<int> visited;
  for (int at = CellarSearchNext({}, record, nullptr, all, 0, 0, 1, kSearchCellar); at > 0;
       at = CellarSearchNext({}, record, nullptr, all, at, 0, 1, kSearchCellar)) {
    EXPECT_EQ(record.wRecordNumber, at);
    visited.push_back(at);
    ASSERT_LT(visited.size(), 10U) << "the walk goes round";
  }
  EXPECT_EQ(visited, (std::vector<int>{6, 3, 5, 4, 2, 1})) << "Zeta first, Alpha last";

  for (int n = 1; n <= static_cast<int>(wineries.size()); ++n) {
    TWineFilter names = NameFilter(wineries[static_cast<size_t>(n - 1)], "Estate", "Merlot");
    TCellar found;
    EXPECT_EQ(CellarFindWine({}, found, nullptr, names, 0, 1, kSearchAll, kSearchCellar), n)
        << wineries[static_cast<size_t>(n - 1)];
    EXPECT_EQ(CellarGetField(found, xIDWinery, 0), wineries[static_cast<size_t>(n - 1)]);
  }
}

TEST_F(SearchTest, CallbackWalkStopsAfterMaxCountMatches) {
  const TCellar wine = Wine("Acme Cellars", "Reserve", "Cabernet Sauvignon");
  OpenNewCellar({wine, wine, wine, wine});
  TWineFilter filter = BlankFilter();
  TCellar match;
  int calls = 0;
  CellarSearchNext(
      {}, match, [&] { ++calls; }, filter, 0, 2, 1, kSearchCellar);
  EXPECT_EQ(calls, 2);
}

TEST_F(SearchTest, InterruptedDisplayCallsDoNothing) {
  OpenNewCellar({Wine("Acme Cellars", "Reserve", "Cabernet Sauvignon")});
  TWineFilter filter = BlankFilter();
  TCellar record;
  Hub().MainDisplayInterrupt = true;
  EXPECT_EQ(CellarSearchNext({}, record, nullptr, filter, 0, 0, 1, kSearchCellar), 0);
  EXPECT_FALSE(Hub().MainSearchRunning);
  Hub().MainDisplayInterrupt = false;
  EXPECT_EQ(CellarSearchNext({}, record, nullptr, filter, 0, 0, 1, kSearchCellar), 1);
}

TEST_F(SearchTest, BarcodeMatchesAnEntryOfTheListWithoutLeadingZeros) {
  OpenNewCellar({Wine("Acme Cellars", "Reserve", "Cabernet Sauvignon"),
                 With(Wine("Acme Cellars", "Estate Red", "Merlot"), xID2005Barcode, "93;12345")});
  TCellar record;
  TWineFilter filter = BlankFilter();
  filter.Data.sBarcode = "0093";
  EXPECT_EQ(CellarSearchBarcode({}, record, kSearchCellar, 1, filter), 2);
  EXPECT_EQ(record.Data.sBarcode, "93");
  // "123" is contained in the list but is none of its entries.
  filter = BlankFilter();
  filter.Data.sBarcode = "123";
  EXPECT_EQ(CellarSearchBarcode({}, record, kSearchCellar, 1, filter), 0);
}

TEST_F(SearchTest, FindBarcodeTriesTheCellarThenTheAlternateCellarThenTheGuide) {
  loadGuide();
  OpenNewCellar({With(Wine("Old Vines", "Zinfandel", "Zinfandel"), xID2005Barcode, "777")},
                "Alternate.clr");
  OpenNewCellar(
      {With(Wine("Acme Cellars", "Reserve", "Cabernet Sauvignon"), xID2005Barcode, "12345")});
  Ini().inisAlternateCellar = CellarPath("Alternate.clr");
  TCellar record;

  EXPECT_EQ(CellarFindBarcode({}, record, "012345"), 1);
  EXPECT_EQ(record.Wine.TapvelID(), 0U);  // the cellar's wine, not the guide's

  EXPECT_EQ(CellarFindBarcode({}, record, "777"), 1);
  EXPECT_EQ(StrDecodeCopy(record.Wine.Names.sWinery), "Old Vines");
  // The user's cellar is open again after looking in the alternate one.
  EXPECT_EQ(CellarStore().sCellarFileName, CellarPath("Test Cellar.clr"));

  EXPECT_EQ(CellarFindBarcode({}, record, "0555"), 3);
  EXPECT_EQ(record.Data.sCountryCode, "USA");
  EXPECT_EQ(record.Data.sBarcode, "555");
  EXPECT_EQ(CellarFindBarcode({}, record, "999"), 0);
}

// The user's cellar cannot be saved (its folder has gone, and a file stands
// in its place): looking a barcode up in the alternate cellar must not open
// that one over the user's unsaved wine.
TEST_F(SearchTest, AnAlternateCellarWaitsWhileTheOpenCellarCannotBeSaved) {
  OpenNewCellar({With(Wine("Old Vines", "Zinfandel", "Zinfandel"), xID2005Barcode, "777")},
                "Alternate.clr");
  const std::string alternate = CellarPath("Alternate.clr");
  const QString folder = QString::fromStdString(CellarPath("Own"));
  ASSERT_TRUE(QDir().mkpath(folder));
  OpenNewCellar({Wine("Acme Cellars", "Reserve", "Cabernet Sauvignon")}, "Own/Test Cellar.clr");
  const std::string own = CellarPath("Own/Test Cellar.clr");
  const std::string before = FileBytes(own);
  Ini().inisAlternateCellar = alternate;
  ASSERT_TRUE(QDir().rename(folder, folder + " away"));
  WriteBytes(CellarPath("Own"), "not a folder");

  TCellar record;
  EXPECT_EQ(CellarFindBarcode({}, record, "777"), 0);
  EXPECT_TRUE(Logged("Exception occurred when attempting to save to " + own));
  EXPECT_TRUE(Logged("Cannot open " + alternate + "\r\n\r\nThe open cellar " + own +
                     " could not be saved, so it stays open with its changes."));
  const TCellarStore &store = CellarStore();
  EXPECT_TRUE(store.IsOpen);
  EXPECT_EQ(store.sCellarFileName, own);
  EXPECT_EQ(Ini().inisActiveCellar, own);
  EXPECT_TRUE(store.IsChanged);
  EXPECT_EQ(IOCellarRecordCount(), 1);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(IOCellarLockPath(alternate))));

  // The folder back, the close saves the wine and gives the lock up.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(CellarPath("Own"))));
  ASSERT_TRUE(QDir().rename(folder + " away", folder));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(IOCellarLockPath(own))));
  EXPECT_EQ(FileBytes(own), before);
  EXPECT_TRUE(IOCellarClose());
  EXPECT_NE(FileBytes(own).find("Acme Cellars"), std::string::npos);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(IOCellarLockPath(own))));
}

TEST_F(SearchTest, GuideWineOfABarcodeKeepsTheVintageOnlyForItsFirstCode) {
  loadGuide();
  const TCellar scanned = Vintage(Wine("Acme Cellars", "Reserve", "Cabernet Sauvignon"), "2012");

  TCellar record = scanned;
  EXPECT_EQ(RefFindWineWithBarcode({}, record, "0093"), 1);
  EXPECT_EQ(CodeToYear(record.Wine.iVintage), 2012);
  EXPECT_EQ(record.Data.sBarcode, "0093");
  EXPECT_EQ(record.Wine.TapvelID(), 501U);

  // A later code of the group names the wine, not the vintage: the guide's
  // first vintage of the wine is taken.
  record = scanned;
  EXPECT_EQ(RefFindWineWithBarcode({}, record, "12345"), 1);
  EXPECT_EQ(CodeToYear(record.Wine.iVintage), 2010);
  EXPECT_EQ(record.Data.sBarcode, "12345");
}

TEST_F(SearchTest, TagMatchesAnEntryAsTagsCompareAndNamesTheBottle) {
  OpenNewCellar(
      {With(Wine("Acme Cellars", "Reserve", "Cabernet Sauvignon", 2), xID2005Tags, "12,130"),
       With(Wine("Acme Cellars", "Estate Red", "Merlot", 3), xID2005Tags, "7,8,013")});
  TCellar record;
  TWineFilter filter = BlankFilter();
  filter.Data.sFirstTag = "0013";
  EXPECT_EQ(CellarFindTag(record, kSearchCellar, 1, filter), 2);
  EXPECT_EQ(record.Data.sFirstTag, "013");
  EXPECT_EQ(record.Data.wAccessBottleIndex, 2);
  filter = BlankFilter();
  filter.Data.sFirstTag = "3";  // in "130" and "013", the tag of neither
  EXPECT_EQ(CellarFindTag(record, kSearchCellar, 1, filter), 0);
  // Letter case does not count either.
  TCellar lettered = Stored(1);
  CellarSetField(lettered, xID2005Tags, 0, "12,ab7");
  ASSERT_TRUE(IOCellarWriteRecord({}, lettered, 1, false, false));
  filter = BlankFilter();
  filter.Data.sFirstTag = "AB7";
  EXPECT_EQ(CellarFindTag(record, kSearchCellar, 1, filter), 1);
  EXPECT_EQ(record.Data.sFirstTag, "ab7");
}

TEST_F(SearchTest, NextAndPreviousMatchStepOverEmptyAndFailingWines) {
  const TCellar acme = Wine("Acme Cellars", "Reserve", "Cabernet Sauvignon");
  OpenNewCellar({acme, With(acme, xID2005Qty, "0"),
                 Wine("Zephyr Vineyards", "Smith Cuvee", "Merlot"), acme,
                 With(acme, xID2005Qty, "0")});
  const TWineFilter filter = NameFilter("Acme", "", "");
  TCellar record;
  int index = 1;
  EXPECT_TRUE(CellarFindNextMatch(record, index, filter));
  EXPECT_EQ(index, 4);
  EXPECT_EQ(record.wRecordNumber, 4);
  // Past the last stocked match the current wine stays.
  EXPECT_FALSE(CellarFindNextMatch(record, index, filter));
  EXPECT_EQ(index, 4);
  EXPECT_EQ(record.wRecordNumber, 4);
  EXPECT_TRUE(CellarFindPreviousMatch(record, index, filter));
  EXPECT_EQ(index, 1);
  CellarFindPreviousMatch(record, index, filter);
  EXPECT_EQ(index, 1);
}

// A bottle criterion moves the tested wine's bottle index to the bottle that
// matched; the wine handed back is the wine as read, and the next wine tested
// is not the one before it.
TEST_F(SearchTest, NextMatchHandsBackTheWineAsRead) {
  const TCellar tagged =
      With(Wine("Acme Cellars", "Reserve", "Cabernet Sauvignon", 3), xID2005Tags, "101,102,103");
  TCellar noted = Wine("Zephyr Vineyards", "Smith Cuvee", "Merlot", 3);
  noted.Data.sUserNotes1 = "Peppery";
  OpenNewCellar({tagged, noted, Wine("Bare Estate", "Plain", "Merlot", 3)});
  // Every wine passes ("Or" after the fixed fields); the first at bottle 2.
  TStringList criteria{"Tag,=,103,Or"};
  TWineFilter filter = BlankFilter();
  filter.Criteria = &criteria;
  TCellar record;
  int index = 0;
  ASSERT_TRUE(CellarFindNextMatch(record, index, filter));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(record.Data.wAccessBottleIndex, 0);
  EXPECT_EQ(record.Data.sTags, tagged.Data.sTags);
  ASSERT_TRUE(CellarFindNextMatch(record, index, filter));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(record.Data.sUserNotes1, "Peppery");
  ASSERT_TRUE(CellarFindNextMatch(record, index, filter));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(record.Data.sUserNotes1, "");
  EXPECT_EQ(CellarWineName(record), CellarWineName(Wine("Bare Estate", "Plain", "Merlot")));
}

// The walk tests a wine where its parsed line is kept: a line changed behind
// the store's back since (same length, so only its bytes tell) or renumbered
// by a sort is tested as it is now.
TEST_F(SearchTest, NextMatchTestsEveryWineAsItsLineIsNow) {
  const TCellar acme = Wine("Acme Cellars", "Reserve", "Merlot");
  OpenNewCellar({acme, acme, Wine("Zephyr Vineyards", "Smith Cuvee", "Merlot"), acme});
  const TWineFilter filter = NameFilter("Acme", "", "");
  const auto walk = [&filter] {
    std::vector<int> found;
    TCellar record;
    for (int index = 0; CellarFindNextMatch(record, index, filter) && found.size() < 10;)
      found.push_back(record.wRecordNumber);
    return found;
  };
  const auto setWinery = [](int n, const std::string &winery) {
    TStringList fields = CsvSplit(CellarStore().Lines[n]);
    fields[rfWinery] = winery;
    CellarStore().Lines[n] = CsvJoin(fields);
  };
  EXPECT_EQ(walk(), (std::vector<int>{1, 2, 4}));
  setWinery(2, "Zcme Cellars");
  setWinery(3, "Acme Vineyards");
  EXPECT_EQ(walk(), (std::vector<int>{1, 3, 4}));

  TSortKeyIDs keys;
  keys.fill(-1);
  keys[0] = xIDWinery;
  IOCellarSort("R", keys);  // Zcme, Acme Vineyards, Acme Cellars, Acme Cellars
  EXPECT_EQ(walk(), (std::vector<int>{2, 3, 4}));
  setWinery(2, "Bcme Vineyards");
  EXPECT_EQ(walk(), (std::vector<int>{3, 4}));
}

// A caller stepping "until there is no more" ends at either end of the cellar,
// also when the first or the last wine is a match.
TEST_F(SearchTest, NextAndPreviousMatchEndAtTheEndsOfTheCellar) {
  const TCellar acme = Wine("Acme Cellars", "Reserve", "Cabernet Sauvignon");
  OpenNewCellar({acme, Wine("Zephyr Vineyards", "Smith Cuvee", "Merlot"), acme});
  const TWineFilter filter = NameFilter("Acme", "", "");
  TCellar record;
  int index = 0;
  std::vector<int> visited;
  while (CellarFindNextMatch(record, index, filter) && visited.size() < 10)
    visited.push_back(index);
  EXPECT_EQ(visited, (std::vector<int>{1, 3}));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(record.wRecordNumber, 3);  // the current wine stays

  visited.clear();
  while (CellarFindPreviousMatch(record, index, filter) && visited.size() < 10)
    visited.push_back(index);
  EXPECT_EQ(visited, (std::vector<int>{1}));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(record.wRecordNumber, 1);
}

}  // namespace
