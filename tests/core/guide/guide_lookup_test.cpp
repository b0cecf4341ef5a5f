/*
 * Fills the global guide directly in memory, without guide files, and checks the questions asked
 * of it: vintages of a chain, records by wine number or identifier, names, barcodes, regions and
 * consensus. Wines hold numbers that point into the lists set up by the fixture, and a lookup
 * turns these into the texts of a TCellar record. Tests add the wines they need first, because the
 * numbers returned by addWine are what the lookups answer. The region list is the exception: its
 * test writes a file to the reference folder. Failed lookups are checked as closely as good ones,
 * since some clear the record and others leave it alone.
 */
#include "core/guide/guide_lookup.h"

#include <gtest/gtest.h>

#include "core/guide/guide_load.h"
#include "core/model/guide_interface.h"
#include "core/model/list_record.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "guide_files.h"
#include "support/test_support.h"

namespace {

// A guide filled in memory: the vintage table and a few wines.
class GuideLookupTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ResetGuide();
    RefResetLoaders();
    ResetHub();
    runlog::Reset();
    TGuideState &g = Guide();
    g.sCountry = "AUS";
    g.wineryNames = {"", "Penfolds", "Yalumba Estate", "JM Cellars"};
    // Parallel to wineryNames: wineries 1 and 2 lie in region 1, and JM Cellars has none.
    g.wineryRegions = {"0", "1", "1", "0"};
    g.regions = {"", "AUS SA Barossa Valley"};
    g.labels = {"", "Grange", "Octavius"};
    g.varietals = {"", "Shiraz", "Riesling"};
    g.barcodes = {"", "9300000000001"};
    // 40 bytes are ten slots of 4, of which iVintageCount declares five filled. The zero slots
    // behind them let a walk that runs too far show itself.
    g.vintages.assign(40, 0);
    // Slot 0 header. At slot 1 the chain of three vintages 2010, 2012 and
    // 2015; the 2012 entry leaves its best year and rating to carry over, and
    // carries the byte 3 into the record.
    setSlot(0, 24, 0, 7, 0);
    setSlot(1, 10, 18, 5, 0x80);
    setSlot(2, 12, -127, 0, 0x03);
    setSlot(3, 15, 25, 4, 0);
    setSlot(4, 1, 9, 3, 0x80);  // the next wine's chain
    g.iVintageCount = 5;
  }
  void TearDown() override {
    ResetGuide();
    RefResetLoaders();
    TempHomeTest::TearDown();
  }
  static void setSlot(int slot, int vintage, int best, int rating, int carried) {
    // A slot is 4 bytes: vintage, best year, rating and the carried byte. The casts wrap negative
    // values, so a best year of -127 is stored as 0x81.
    uint8_t *s = &Guide().vintages[static_cast<size_t>(slot) * 4];
    s[0] = static_cast<uint8_t>(vintage);
    s[1] = static_cast<uint8_t>(best);
    s[2] = static_cast<uint8_t>(rating);
    s[3] = static_cast<uint8_t>(carried);
  }
  int addWine(TGuideWine wine) {
    Guide().amWine.push_back(wine);
    // The table has a blank wine in slot 0, so the last index equals the number of wines.
    // Ini().iWines must follow each addition, as lookups are bounded by it.
    Ini().iWines = static_cast<int>(Guide().amWine.size()) - 1;
    return Ini().iWines;
  }
  int addChainWine() {
    TGuideWine wine = guidetest::Wine(1, 1, 1);
    // Slots 1 to 3, the vintages 10, 12 and 15 from SetUp.
    guidetest::SetChain(wine, 1, 3);
    wine.SetTapvelID(4242);
    wine.SetBarcodeGroup(1);
    return addWine(wine);
  }
};

}  // namespace

TEST_F(GuideLookupTest, VintageChainEntriesCarryBestYearAndRating) {
  struct Case {
    int k;
    TVintageEntry expected;
  };
  // k counts from 0 at the slot given. For k = 1 the distance 18 - 10 = 8 is added to 12, giving
  // 20, and the rating 5 replaces the stored 0. For k = 5 the chain ended at k = 2, so three years
  // are added: 15 becomes 18 and 25 becomes 28.
  const Case cases[] = {
      // Bit 7 of the stored byte marks the chain's start; it is not carried.
      {0, {10, 18, 5, 0, 0}},
      // The best year 8 years after the vintage carries to 2012; so does the rating.
      {1, {12, 20, 5, 0, 0x03}},
      {2, {15, 25, 4, 0, 0}},
      // Beyond the chain: the last entry moved on a year per missing entry;
      // the walk stops at the next chain.
      {3, {16, 26, 4, 0, 0}},
      {5, {18, 28, 4, 0, 0}},
  };
  for (const Case &c : cases) EXPECT_EQ(RefVintageEntry(1, c.k), c.expected) << "k=" << c.k;
  // The chain of the next wine is never entered.
  EXPECT_EQ(RefVintageEntry(3, 3), (TVintageEntry{18, 28, 4, 0, 0}));
  // Nor are the slots after the last one the file filled.
  EXPECT_EQ(RefVintageEntry(4, 1), (TVintageEntry{2, 10, 3, 0, 0}));
  // A start slot outside the table, on either side, gives the default entry.
  EXPECT_EQ(RefVintageEntry(250000, 0), TVintageEntry{});
  EXPECT_EQ(RefVintageEntry(-1, 0), TVintageEntry{});
}

TEST_F(GuideLookupTest, GuideWineTakesTheVintageAskedFor) {
  const int n = addChainWine();
  struct Case {
    int year;
    int vintage;
    int best;
    int rating;
  };
  // Outside the chain the nearest end is shifted. 2008 is two years before 2010, so 10 and 18
  // become 8 and 16; 2019 is four years after 2015, so 15 and 25 become 19 and 29.
  const Case cases[] = {
      {2013, 15, 25, 4},                    // not stored: the next later vintage
      {2012, 12, 20, 5}, {2008, 8, 16, 6},  // before the chain: moved back, rating 6
      {2019, 19, 29, 6},                    // after the chain: moved on, rating 6
      {0, 15, 25, 4},                       // no year: the latest
  };
  for (const Case &c : cases) {
    TCellar record;
    ID2Record(n, c.year, record);
    EXPECT_EQ(record.Wine.iVintage, c.vintage) << c.year;
    EXPECT_EQ(record.Wine.iPeak, c.best) << c.year;
    EXPECT_EQ(record.Wine.iMeritPoints, c.rating) << c.year;
  }
  TCellar record;
  ID2Record(n, 0, record);
  EXPECT_EQ(record.Wine.Names.sWinery, "Penfolds");
  EXPECT_EQ(record.Wine.Names.sLabel, "Grange");
  EXPECT_EQ(record.Wine.Names.sVariety, "Shiraz");
  EXPECT_EQ(record.Wine.Names.sRegion, "AUS SA Barossa Valley");
  EXPECT_EQ(record.Data.sBarcode, "9300000000001");
  EXPECT_EQ(record.Data.sCountryCode, "AUS");
  EXPECT_EQ(record.Wine.TapvelID(), 4242U);
  EXPECT_EQ(record.Wine.bMerit, 0);
}

TEST_F(GuideLookupTest, DamagedRegionNumberIsNoRegion) {
  // A negative number, one too large for a 32-bit int and a text that is no number all have to
  // read as region 0.
  Guide().wineryRegions = {"0", "-5", "99999999999", "x"};
  const int n = addChainWine();
  // Winery 4 lies past the end of the list and must answer 0 as well.
  for (int winery = 0; winery <= 4; ++winery) EXPECT_EQ(RefWineryRegionNumber(winery), 0);
  EXPECT_EQ(RefWineNameOfIndex(n), "Penfolds Grange Shiraz 9300000000001");
  TCellar record;
  ID2Record(n, 0, record);
  EXPECT_EQ(record.Wine.Names.sRegion, "");
}

TEST_F(GuideLookupTest, OutOfRangeWineGivesTheBlankRecordAndALogLine) {
  const int n = addChainWine();
  TCellar record;
  // The old name shows that a failed lookup overwrites the record instead of leaving the previous
  // wine in it.
  record.Wine.Names.sWinery = "Left over";
  ID2Record(n + 1, 0, record);
  EXPECT_EQ(record, BlankRecord());
  // The log line gives the index asked for and the last valid one, here 2 and 1.
  EXPECT_NE(runlog::BufferedText().find(" iWineIndex>_iWines ... 2>1"), std::string::npos);
  ID2Record(-1, 0, record);
  EXPECT_EQ(record, BlankRecord());

  RefRecordOfTapvelID(4242, 2012, record);
  EXPECT_EQ(record.Wine.iVintage, 12);
  RefRecordOfTapvelID(999, 0, record);
  EXPECT_EQ(record, BlankRecord());
}

TEST_F(GuideLookupTest, FindsWinesByNames) {
  addChainWine();
  // Wines 2 and 3 share winery and variety and differ in the label alone, so the label has to
  // decide between them.
  addWine(guidetest::Wine(2, 0, 2));
  addWine(guidetest::Wine(2, 2, 2));
  TCellar record;
  EXPECT_EQ(RefFindWineByNames(record, "yalumba estate", "", "Riesling"), 2);
  EXPECT_EQ(record.Wine.Names.sWinery, "Yalumba Estate");
  EXPECT_EQ(record.Wine.Names.sLabel, "");
  EXPECT_EQ(RefFindWineByNames(record, "Yalumba Estate", "Octavius", "Riesling"), 3);
  // A label that no wine has gives 0, and the record filled by the search before is cleared.
  EXPECT_EQ(RefFindWineByNames(record, "Yalumba Estate", "Unknown", "Riesling"), 0);
  EXPECT_EQ(record, BlankRecord());

  TWineFilter filter = BlankFilter();
  filter.Wine.Names = {"Penfolds", "Grange", "Shiraz", ""};
  EXPECT_EQ(RefIndexOfNames(record, filter), 1);
  EXPECT_EQ(record.Wine.Names.sLabel, "Grange");

  TStringList wines;
  // Answers the count and fills the list with the wine numbers as texts.
  EXPECT_EQ(RefWineIndexesOfWinery("Yalumba Estate", wines), 2);
  EXPECT_EQ(wines, (TStringList{"2", "3"}));
  EXPECT_EQ(RefNextWineryIndex(1), 2);
  EXPECT_EQ(RefNextWineryIndex(2), 3);
  EXPECT_EQ(RefWineNameOfIndex(1), "Penfolds Grange Shiraz 9300000000001 AUS SA Barossa Valley");
  // This wine has no label and no barcode; the parts left out must not leave double blanks.
  EXPECT_EQ(RefWineNameOfIndex(2), "Yalumba Estate Riesling AUS SA Barossa Valley");
  EXPECT_EQ(RefWineNameOfIndex(4), "");
}

TEST_F(GuideLookupTest, GuideNumberTexts) {
  TCellar record = BlankRecord();
  record.Data.sCountryCode = "aus";
  record.Wine.SetTapvelID(1234);
  EXPECT_EQ(RefTapvelIDText(record), "AU1234");
  record.Data.sCountryCode = "A";
  // The prefix takes two letters of the country code, so a one-letter code gives no text at all.
  EXPECT_EQ(RefTapvelIDText(record), "");

  struct Case {
    const char *country;
    const char *text;
    uint32_t id;
  };
  // Letters in front must agree with the record's country, so "US77" gives 0 for AUS. A number
  // without letters is taken for whichever country is set, and leading zeros are dropped.
  const Case cases[] = {
      {"AUS", "AU77", 77},  {"AUS", "US77", 0}, {"AUS", "12", 12},
      {"AUS", "0123", 123}, {"", "au55", 55},   {"FRA", "4567", 4567},
  };
  for (const Case &c : cases) {
    TCellar r = BlankRecord();
    r.Data.sCountryCode = c.country;
    RefSetTapvelIDFromText(r, c.text);
    EXPECT_EQ(r.Wine.TapvelID(), c.id) << c.text;
  }
  // A blank country takes the guide's before the letters are compared.
  TCellar r = BlankRecord();
  RefSetTapvelIDFromText(r, "AU9");
  EXPECT_EQ(r.Data.sCountryCode, "AUS");
}

TEST_F(GuideLookupTest, WineryNamesResolveThroughGenericWords) {
  EXPECT_TRUE(RefWineryKnown("PENFOLDS"));
  EXPECT_EQ(RefMatchWineryName("Penfolds"), "Penfolds");
  EXPECT_EQ(RefMatchWineryName("Yalumba"), "Yalumba Estate");
  // "Yalu" is merely the beginning of a word. A name matches when whole generic words such as
  // "Estate" are the difference.
  EXPECT_EQ(RefMatchWineryName("Yalu"), "");

  struct Case {
    const char *typed;
    const char *found;
  };
  const Case cases[] = {
      {"penfolds", "Penfolds"},
      {"Yalumba", "Yalumba Estate"},   // the guide adds a generic word
      {"Penfolds Wines", "Penfolds"},  // the typed name carries one
      {"Winery Penfolds", "Penfolds"},
      {"Pen Folds", "PenFolds"},  // blanks removed; the typed form is kept
      {"Unheard Of", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(RefResolveWineryName(c.typed), c.found) << c.typed;

  // Both the guide's and the chosen country are switched, so that they agree for the calls below.
  Guide().sCountry = "USA";
  Ini().inisCountry = "USA";
  // The capitals come from the guide's entry, and the extra word "reserve" is dropped.
  EXPECT_EQ(RefProperCaseWinery("jm cellars reserve"), "JM Cellars");
  EXPECT_EQ(RefFixNameStart("Chateau X", "JM Cellars"), "Chateau X");
}

TEST(RefBlendVariety, BlendsAndStylesReduceToBlend) {
  struct Case {
    const char *variety;
    const char *expected;
  };
  // A comma or the whole word "blend" makes a blend, so "Blender" stays. "Rose" is compared with
  // its letter case, which leaves "rose" as it is.
  const Case cases[] = {
      {"Shiraz, Cabernet", "Blend"}, {"Red blend", "Blend"}, {"Rose", "Blend"}, {"rose", "rose"},
      {"Shiraz", "Shiraz"},          {"Blender", "Blender"},
  };
  for (const Case &c : cases) EXPECT_EQ(RefBlendVariety(c.variety), c.expected) << c.variety;
}

TEST_F(GuideLookupTest, RegionsFromTheCountrysRegionList) {
  Ini().REF_DIR = Home() + "Ref/";
  Ini().inisCountryCode = {"ARG", "AUS", "FRA"};
  Ini().inisCountries = {"Argentina", "Australia", "France"};
  QDir().mkpath(QString::fromStdString(Ini().REF_DIR));
  // The longer line stands first, so the answer below shows that length decides and not the order
  // in the file.
  guidetest::WriteList(Ini().REF_DIR + "AUSregn.dat", {"", "AUS SA Barossa Valley - Eden",
                                                       "AUS SA Barossa Valley", "FRA Barossa"});
  TCellar record = BlankRecord();
  record.Data.sCountryCode = "AUS";
  record.Wine.Names.sRegion = "barossa";
  // The shortest line of the country that holds the region as whole words.
  EXPECT_EQ(RefRegionFromRegionList(record), "AUS SA Barossa Valley");
  record.Wine.Names.sRegion = "FRA Somewhere";
  // The region already begins with another country's code and is kept as typed.
  EXPECT_EQ(RefRegionFromRegionList(record), "FRA Somewhere");
  record.Wine.Names.sRegion = "";
  EXPECT_EQ(RefRegionFromRegionList(record), "AUS Unknown");

  record.Wine.Names.sRegion = "AUS SA Barossa Valley - Eden";
  const struct {
    const char *format;
    const char *expected;
  } formats[] = {{"S", "Eden"}, {"R", "Barossa Valley"}, {"", "Barossa Valley - Eden"}};
  // The text is split at " - ": "S" gives the part behind it, "R" the part before it, and an empty
  // format both. The leading "AUS SA" goes in each case.
  for (const auto &f : formats) {
    Ini().inisRegionFormat = f.format;
    EXPECT_EQ(RefRegionForGrouping(record), f.expected) << f.format;
  }
}

TEST_F(GuideLookupTest, ConsensusMatchTriesIdsThenBarcodeThenNames) {
  Guide().consensus = {"", "92,93"};
  Guide().barcodes = {"", "9312345678901", "9312345678902"};
  // This wine has the identifier but no consensus, so a search that stopped at the identifier
  // would come back without a result.
  TGuideWine noConsensus = guidetest::Wine(1, 1, 1);
  noConsensus.SetTapvelID(500);
  const int first = addWine(noConsensus);
  TGuideWine byBarcode = guidetest::Wine(1, 2, 2);
  byBarcode.SetBarcodeGroup(1);
  byBarcode.SetConsensusIndex(1);
  byBarcode.SetTypeFlags(1);
  const int second = addWine(byBarcode);
  ASSERT_EQ(first, 1);

  TCellar record = BlankRecord();
  record.Data.sConsensus = "kept";
  // A record with nothing to search by gives -1 and keeps its consensus text.
  EXPECT_EQ(RefConsensusIndexOfVLTIDorBarcode(record), -1);
  EXPECT_EQ(record.Data.sConsensus, "kept");

  record.Wine.Names = {"Penfolds", "Octavius", "Shiraz", ""};
  record.Wine.SetTapvelID(500);
  record.Data.sBarcode = "9312345678901";
  // Identifier 500 leads to the first wine, which has no consensus; the barcode then leads to the
  // second. Winery and label agree with that wine, and the variety is corrected from Shiraz to
  // Riesling.
  EXPECT_EQ(RefConsensusIndexOfVLTIDorBarcode(record), second);
  EXPECT_EQ(record.Wine.Names.sVariety, "Riesling");
  EXPECT_EQ(record.Data.sConsensus, "92,93");
  EXPECT_EQ(record.Wine.ConsensusIndex(), 1U);

  // The barcode's wine has another winery spelling: the names decide, and
  // they find the same wine through the winery's wines.
  record = BlankRecord();
  record.Wine.Names = {"PENFOLDS", "Octavius", "Riesling", ""};
  record.Wine.bWineType = 1;
  record.Data.sBarcode = "9312345678901";
  // Normalising skips names equal to its last result, so that memory is cleared before the new
  // names are tried.
  RefNormaliseForget();
  EXPECT_EQ(RefConsensusIndexOfVLTIDorBarcode(record), second);
  record.Wine.Names = {"Unknown", "Octavius", "Riesling", ""};
  EXPECT_EQ(RefConsensusIndexOfVLTIDorBarcode(record), -1);
  // Names were given but not found, so the consensus text left by the match before is cleared,
  // unlike with the blank record above.
  EXPECT_EQ(record.Data.sConsensus, "");
}
