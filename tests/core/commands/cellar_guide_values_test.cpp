/*
 * Exercises the code that links cellar records to the wine guide: search filters built from a
 * wine, recomputed values, estimates for a scanned vintage, winemaker's notes and the check made
 * when a wine is added. The tests work on process-wide state, namely the settings, the open
 * cellar, the loaded guide and the hook tables. The fixture therefore installs its hooks before
 * each test and clears them afterwards. A test first loads a guide or opens a cellar as it needs,
 * then makes the call, and finally checks the result, the stored record or the log.
 */
#include "core/commands/cellar_guide_values.h"

#include <gtest/gtest.h>

#include <string>

#include "core/commands/ini_startup.h"
#include "core/commands/search_test_fixture.h"
#include "core/guide/guide_lookup.h"
#include "core/guide/guide_values.h"
#include "core/storage/cellar_records.h"

namespace {

class CellarGuideValuesTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    InstallSearchEngineHooks();
    InstallCellarGuideValuesHooks();
    // The guide's notes texts stand in for its dictionary-coded notes file:
    // entry n reads "Notes of entry n", and winery w's notes are entry 100 w.
    TCellarFieldNeighbours &n = CellarFieldNeighbours();
    // The returned text carries the entry number, so an expected string shows which entry was
    // looked up. Winery 3, for example, gives entry 300 and "Notes of entry 300".
    n.readNotesEntry = [](uint32_t entry) { return "Notes of entry " + std::to_string(entry); };
    n.wineryNotesEntry = [](const TCellar &wine) { return wine.Wine.wGuideWinery * 100U; };
  }
  // The neighbour table outlives the test, so its entries are cleared here, before the base
  // fixture shuts down.
  void TearDown() override {
    TCellarFieldNeighbours &n = CellarFieldNeighbours();
    n.readNotesEntry = nullptr;
    n.wineryNotesEntry = nullptr;
    n.findWine = nullptr;
    n.refWineNotes = nullptr;
    RefSetGuideWineSearch(nullptr);
    SearchTest::TearDown();
  }

  static TCellar NamedWine(const std::string &winery, const std::string &label,
                           const std::string &variety, const std::string &region) {
    return With(Wine(winery, label, variety), xID2005Region, region);
  }
};

TEST_F(CellarGuideValuesTest, FiltersTakeWhatEachLevelAsksFor) {
  TCellar wine = NamedWine("Acme Cellars", "Reserve", "Cabernet Sauvignon", "USA California Napa");
  wine.Wine.iVintage = VintageToCode(2011);
  wine.Wine.iPeak = VintageToCode(2019);
  wine.Wine.iMeritPoints = 92;
  wine.Wine.bWineType = 1;
  wine.Wine.rValue = 33.0F;
  wine.Data.asUserField[0] = "Bin 4";
  wine.Data.sBarcode = "777";
  wine.Data.rPrice = 20.0F;
  wine.Data.sRackNames = "Left";

  // The names level must leave vintage and wine type at their "any" values, although the wine has
  // 2011 and type 1.
  const TWineFilter names = IOCellarFilterFromNames(wine);
  EXPECT_EQ(names.Wine.Names, wine.Wine.Names);
  EXPECT_EQ(names.Wine.iVintage, kSearchNoYear);
  EXPECT_EQ(names.Wine.bWineType, kAnyWineType);

  // This level adds vintage, type and user fields. Peak, value and barcode are set on the wine but
  // must stay neutral in the filter.
  const TWineFilter record = IOCellarFilterFromRecord(wine);
  EXPECT_EQ(record.Wine.iVintage, 11);
  // The test sets only iVintage, so the filter itself has to fill the copy with the same code, 11
  // for 2011.
  EXPECT_EQ(record.Wine.iVintageCopy, 11);
  EXPECT_EQ(record.Wine.bWineType, 1);
  EXPECT_EQ(record.Data.asUserField[0], "Bin 4");
  EXPECT_EQ(record.Wine.iPeak, kSearchNoYear);
  EXPECT_EQ(record.Wine.rValue, 0.0F);
  EXPECT_EQ(record.Data.sBarcode, "");

  const TWineFilter full = IOCellarFilterFromRecordFull(wine);
  EXPECT_EQ(full.Wine.iPeak, 19);
  EXPECT_EQ(full.Wine.iMeritPoints, 92);
  // Only iMeritPoints is set above; the full filter must carry the 92 into this second field too.
  EXPECT_EQ(full.Wine.bMerit2, 92);
  EXPECT_EQ(full.Wine.rValue, 33.0F);
  EXPECT_EQ(full.Data.nwStock, 6);
  EXPECT_EQ(full.Data.rPrice, 20.0F);
  EXPECT_EQ(full.Data.sBarcode, "777");
  EXPECT_EQ(full.Data.sRackNames, "Left");
}

TEST_F(CellarGuideValuesTest, ComputeValuesRewritesOnlyChangedValues) {
  Ini().IniValueFactors = TValueFactors{};
  const TCellar wine = Wine("Acme Cellars", "Reserve", "Cabernet Sauvignon");
  // With no value factors the estimate is the value brought to the nearest
  // half: 20 stays, 20.3 becomes 20.5.
  OpenNewCellar({With(wine, xID2005Value, "20"), With(wine, xID2005Value, "20.3")});
  // The raw stored line is kept, so the later comparison notices a change in any field, not just
  // in the value.
  const std::string unchanged = CellarStore().Lines[1];
  int steps = 0;
  CellarGuideValuesNeighbours().progressStep = [&](int job, int) { steps += job == 14; };

  IOCellarComputeWineValues();
  // The hook refers to the local counter, so it must go before the test returns. Clearing it ahead
  // of the assertions does this even when an ASSERT ends the test early.
  CellarGuideValuesNeighbours() = TCellarGuideValuesNeighbours{};

  EXPECT_EQ(CellarStore().Lines[1], unchanged);
  TCellar record;
  ASSERT_TRUE(IOCellarReadRecord({}, record, 2));
  EXPECT_EQ(record.Wine.rValue, 20.5F);
  // Progress is reported once per record, including the one whose value did not change.
  EXPECT_EQ(steps, 2);
}

TEST_F(CellarGuideValuesTest, ScannedVintageTakesTheSameWineOfThatVintageInTheCellar) {
  const TCellar wine = Wine("Acme Cellars", "Reserve", "Cabernet Sauvignon");
  OpenNewCellar(
      {With(With(With(wine, xID2005Vintage, "2011"), xID2005Best, "2019"), xID2005Value, "33")});
  // The copy has none of the vintage, best year or value given to the stored wine, so those
  // checked below must come from the call.
  TCellar scanned = wine;
  IOCellarSetVintageAndEstimate({}, scanned, VintageToCode(2011));
  EXPECT_EQ(CodeToYear(scanned.Wine.iVintage), 2011);
  EXPECT_EQ(CodeToYear(scanned.Wine.iPeak), 2019);
  EXPECT_EQ(scanned.Wine.rValue, 33.0F);
  // The drinking window is worked out again from the new vintage.
  EXPECT_EQ(CellarGetField(scanned, xID2005DrinkBy, 0), CellarGetField(scanned, xIDEst_DrinkBy, 0));
  // Two empty fields would also be equal, so this makes sure a window was really worked out.
  EXPECT_NE(CellarGetField(scanned, xID2005DrinkBy, 0), "");
}

TEST_F(CellarGuideValuesTest, ScannedVintageOutsideTheCellarTakesGuideValuesAndAverages) {
  loadGuide();
  OpenNewCellar({});
  struct Case {
    std::string winery;
    std::string label;
    std::string region;
    float value;
    int peakYear;  // 0: none
  } cases[] = {
      // Not in the guide: the 2011 Cabernets of Napa, Acme 40 and Zephyr 60.
      {"Nobody", "Old Block", "USA California Napa", 50.0F, 0},
      // Oregon has one 2011 Cabernet only: every 2011 Cabernet (40, 100, 60).
      {"Nobody", "Old Block", "USA Oregon", 67.0F, 0},
      // In the guide: its value, and the best year of the region's average
      // (8 and 6 years on).
      {"Acme Cellars", "Reserve", "USA California Napa", 40.0F, 2018},
  };
  for (const Case &c : cases) {
    TCellar scanned = NamedWine(c.winery, c.label, "Cabernet Sauvignon", c.region);
    IOCellarSetVintageAndEstimate({}, scanned, VintageToCode(2011));
    // The comparison is exact because the averages come out as whole numbers: (40 + 100 + 60) / 3
    // is 66.67 and gives 67.
    EXPECT_EQ(scanned.Wine.rValue, c.value) << c.winery << " " << c.region;
    // For the guide wine the average of 8 and 6 years is 7, and 2011 + 7 gives 2018.
    EXPECT_EQ(CodeToYear(scanned.Wine.iPeak), c.peakYear) << c.winery << " " << c.region;
    EXPECT_EQ(CodeToYear(scanned.Wine.iVintage), 2011);
  }
}

TEST_F(CellarGuideValuesTest, NotesComeFromTheGuideWineElseItsWinery) {
  loadGuide();
  struct Case {
    std::string winery;
    std::string label;
    std::string variety;
    std::string notes;
  } cases[] = {
      {"Acme Cellars", "Reserve", "Cabernet Sauvignon", "Notes of entry 7"},
      // A guide wine without notes of its own gives its winery's.
      {"Acme Cellars", "Estate Red", "Merlot", "Notes of entry 100"},
      // A wine the guide does not hold: any guide wine of the same winery.
      {"Zephyr Vineyards", "Old Block", "Zinfandel", "Notes of entry 300"},
      {"Nobody", "Old Block", "Zinfandel", ""},
  };
  for (const Case &c : cases) {
    const TCellar wine = NamedWine(c.winery, c.label, c.variety, "USA California Napa");
    TWineFilter filter = IOCellarFilterFromRecord(wine);
    EXPECT_EQ(LoadWinemakerNotes(wine, filter), c.notes) << c.label;
  }
  EXPECT_EQ(Guide().sCountry, "USA");
  // The log line goes with a change of guide country, so it must be missing while all the wines
  // are from the USA.
  EXPECT_FALSE(Logged("> LoadWinemakerNotes"));
}

TEST_F(CellarGuideValuesTest, NotesSwitchTheGuideToTheWinesCountryFirst) {
  loadGuide();
  guidetest::TTestGuide french;
  french.labels = {"", "Grand Vin"};
  french.varietals = {"", "Merlot"};
  french.wineries = {"-", "Chateau Exemple"};
  french.wineryRegions = {"0", "1"};
  french.regions = {"", "FRA Bordeaux"};
  TGuideWine grandVin = guidetest::Wine(1, 1, 1);
  // The wine gets its own entry, so the result must be entry 3 and not the winery's entry 100.
  grandVin.bytes[guideblock::kNotesEntry] = 3;
  french.wines = {grandVin};
  guidetest::WriteTestGuide(Ini().REF_DIR, "FRA", french);

  // The record spells the country "France" while the guide is filed under "FRA", so the lookup has
  // to map the name to the code.
  const TCellar wine = NamedWine("Chateau Exemple", "Grand Vin", "Merlot", "France Bordeaux");
  TWineFilter filter = IOCellarFilterFromRecord(wine);
  EXPECT_EQ(LoadWinemakerNotes(wine, filter), "Notes of entry 3");
  EXPECT_EQ(Guide().sCountry, "FRA");
  EXPECT_TRUE(Logged("> LoadWinemakerNotes"));
}

TEST_F(CellarGuideValuesTest, AddingAWineChecksItAgainstTheGuideWithTheProgramsHooks) {
  InstallProgramHooks();
  loadGuide();
  Ini().IniValueFactors = RefDefaultValueFactors();
  OpenNewCellar({});

  // A guide wine added without a price takes the guide's estimate.
  TCellar reserve;
  RefRecordOfTapvelID(501, 2010, reserve);
  reserve.Data.rPrice = 0.0F;
  reserve.Data.nwStock = 2;
  // Worked out before the add, from the same record and factors, since adding can change the
  // record passed in.
  const float estimate = static_cast<float>(RefEstimateWineValue(
      reserve.Wine.GuideBlock(), RefVintageOfRecord(reserve), Ini().IniValueFactors, true));
  // With an estimate of zero, the price check below would pass even if the price had never been
  // filled in.
  ASSERT_GT(estimate, 0.0F);
  ASSERT_GT(IOCellarAddRecord({}, reserve, 0, "*", "*"), 0);

  // A wine that names another winery drops the guide's id it carried, and its
  // country code follows its region.
  TCellar other = With(Wine("Someone Else", "Reserve", "Merlot"), xID2005Region, "USA Oregon");
  // The id belongs to the guide wine used above, so it contradicts the winery name given here.
  other.Wine.SetTapvelID(501);
  other.Data.sCountryCode = "XXX";
  ASSERT_GT(IOCellarAddRecord({}, other, 0, "*", "*"), 0);
  EXPECT_EQ(other.Data.sCountryCode, "USA");

  TCellar stored;
  ASSERT_TRUE(IOCellarReadRecord({}, stored, 1));
  EXPECT_FLOAT_EQ(stored.Data.rPrice, estimate);
  ASSERT_TRUE(IOCellarReadRecord({}, stored, 2));
  EXPECT_EQ(stored.Wine.TapvelID(), 0u);
  // The fixture's own TearDown does not reset this hook table, so the test that installed the
  // program's hooks does it.
  CellarRecordsHooks() = TCellarRecordsHooks{};
}

}  // namespace
