#include "core/commands/ini_sample_cellar.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/commands/ini_startup.h"
#include "core/commands/search_engine.h"
#include "core/guide/country_list.h"
#include "core/guide/guide_description.h"
#include "core/guide/guide_load.h"
#include "core/guide/guide_lookup.h"
#include "core/guide/guide_notes.h"
#include "core/guide/sample_guide_files.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/model/list_record.h"
#include "core/model/packed_conversion.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/list_cellar.h"
#include "core/storage/wine_clipboard.h"
#include "core/storage/winery_file.h"
#include "core/text/date_routines.h"
#include "platform/app_clock.h"

namespace {

// One guide wine of the fixture.
struct GuideWine {
  std::string winery;
  std::string label;
  float value = 30.0F;
  bool notes = true;
  int vintage = 2018;
};

// What the sample cellar holds, wine by wine, in stored order.
struct SampleWine {
  std::string name;
  std::string qty;
  std::string purchased;
  std::string modified;
  bool operator==(const SampleWine &) const = default;
};

}  // namespace

// Real cellars in a temporary home, with small wine guides written as files.
class SampleCellarTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    ResetGuide();
    RefResetLoaders();
    ResetSearchState();
    ResetCellarSaveState();
    ResetWineryState();
    IniResetStartup();
    InstallProgramHooks();
    Ini().inisDefaultBottlesPerCase = "12";
    Ini().REF_DIR = Home() + "Ref/";
    Ini().IniInstallOK = true;
  }
  void TearDown() override {
    ResetGuide();
    RefResetLoaders();
    IniResetStartup();
    CellarTest::TearDown();
  }

  // Writes a guide of one country holding the wines, each with one vintage
  // and its best year six years on, into the home's "Ref" folder and loads it.
  // The winery "Closed Estate" takes no post.
  static void LoadGuide(const std::vector<GuideWine> &wines) {
    ResetGuide();
    RefResetLoaders();
    QDir(QString::fromStdString(Ini().REF_DIR)).removeRecursively();
    if (wines.empty()) return;
    std::map<std::string, std::string> wineries;
    int id = 1000;
    for (const GuideWine &w : wines) {
      std::string &block = wineries[w.winery];
      if (block.empty()) {
        block = "\nwinery: " + w.winery + "\nregion: AUS SA Test Valley\n";
        if (w.winery == "Closed Estate") block += "no post: Y\n";
      }
      block += "\nwine: " + w.label +
               "\nvariety: Shiraz\ntype: red\nmerit: 5\nvalue: " + std::to_string(w.value) +
               "\nid: " + std::to_string(++id) + "\nvintages: " + std::to_string(w.vintage) + "/" +
               std::to_string(w.vintage + 6) + "/5\n";
      if (w.notes) block += "notes: Notes of " + w.winery + " " + w.label + "\n";
    }
    std::string text = "country: AUS\ndata year: 2024\nvariety list: own\n";
    for (const auto &[name, block] : wineries) text += block;
    TGuideDescription guide;
    std::string error;
    ASSERT_TRUE(RefReadGuideDescription(text, guide, error)) << error;
    ASSERT_TRUE(RefWriteGuideDescription(guide, Ini().REF_DIR));
    RefInitData("AUS");
    ASSERT_EQ(GuideWineCount(), static_cast<int>(wines.size()));
  }

  // Writes the shipped sample guide into the home's "Ref" folder.
  void InstallShippedGuide() { guidetest::WriteShippedGuideAndCountries(Ini().REF_DIR); }

  static std::vector<GuideWine> TwelveWines() {
    std::vector<GuideWine> wines;
    for (int i = 1; i <= 10; ++i) {
      wines.push_back({"Estate " + std::string(1, static_cast<char>('A' + i)),
                       "Reserve " + std::to_string(i), 20.0F + static_cast<float>(i)});
    }
    wines.push_back({"Penfolds", "Bin 95 Grange", 650.0F, true, 2006});
    wines.push_back({"Zeta Wines", "Last", 15.0F});
    return wines;
  }

  std::vector<SampleWine> BuildSample() {
    const std::string path = CellarPath("Sample Cellar.clr");
    for (const char *ext : {".clr", ".log", ".lok"})
      QFile::remove(QString::fromStdString(CellarPath(std::string("Sample Cellar") + ext)));
    IniCreateSampleCellar(path);
    EXPECT_FALSE(CellarStore().IsOpen);
    std::vector<SampleWine> wines;
    if (!IOCellarEnsureOpen(path)) return wines;
    for (int i = 1; i <= IOCellarRecordCount(); ++i) {
      TCellar record = BlankRecord();
      EXPECT_TRUE(IOCellarReadRecord({}, record, i));
      wines.push_back({CellarWineName(record), CellarGetField(record, xID2005Qty, 0),
                       CellarGetField(record, xID2005Purchased, 0),
                       CellarGetField(record, xID2005Modified, 0)});
    }
    IOCellarClose();
    return wines;
  }
};

TEST_F(SampleCellarTest, SameGuideGivesSameWinesQuantitiesAndRelativeDates) {
  LoadGuide(TwelveWines());
  const std::vector<SampleWine> first = BuildSample();
  const std::vector<SampleWine> second = BuildSample();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);

  // Every wine comes from the guide's usable wines, bought within the last
  // year, with a stock left after the take-outs.
  std::set<std::string> names;
  for (const SampleWine &wine : first) {
    names.insert(wine.name);
    const double bought = StrToDateTolerant(wine.purchased);
    EXPECT_GE(bought, dateToday() - 350) << wine.purchased;
    EXPECT_LE(bought, dateToday()) << wine.purchased;
    EXPECT_GE(StrToDateTolerant(wine.modified), bought) << wine.modified;
    EXPECT_LE(std::stoi(wine.qty), 8) << wine.name;
  }
  EXPECT_TRUE(names.count("Penfolds Bin 95 Grange Shiraz")) << "the Grange is always added";
  EXPECT_FALSE(names.count("Zeta Wines Last Shiraz")) << "the last guide wine is never drawn";

  // Built ten days later, the same wines carry dates ten days later.
  SetFixedAppClock(testsupport::DefaultTestMoment().addDays(10));
  const std::vector<SampleWine> later = BuildSample();
  ASSERT_EQ(later.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(later[i].name, first[i].name);
    EXPECT_EQ(later[i].qty, first[i].qty);
    EXPECT_EQ(StrToDateTolerant(later[i].purchased), StrToDateTolerant(first[i].purchased) + 10);
    EXPECT_EQ(StrToDateTolerant(later[i].modified), StrToDateTolerant(first[i].modified) + 10);
  }
}

TEST_F(SampleCellarTest, GuideWithAtMostOneWineGivesEmptySampleCellar) {
  for (const std::vector<GuideWine> &guide :
       {std::vector<GuideWine>{}, std::vector<GuideWine>{{"Penfolds", "Bin 95 Grange"}}}) {
    LoadGuide(guide);
    EXPECT_TRUE(BuildSample().empty()) << guide.size() << " guide wines";
    EXPECT_TRUE(QFile::exists(QString::fromStdString(CellarPath("Sample Cellar.clr"))));
  }
}

// Only wines that name a winery, have a value, a best year, notes, a label that
// is no year, and a winery the guide does not mark are taken.
TEST_F(SampleCellarTest, PickTakesOnlyUsableGuideWines) {
  LoadGuide({{"No Notes", "A", 20.0F, false},
             {"No Value", "B", 0.0F},
             {"Year Label", "2005", 20.0F},
             {"Closed Estate", "C", 20.0F},
             {"Good Wines", "Shiraz Reserve", 25.0F},
             {"No Notes", "D", 20.0F, false},
             {"Tail", "E", 20.0F, false}});
  IniRandomSeed(kIniSampleSeed);
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(IniSamplePickGuideWine("AUS"));
    EXPECT_EQ(IniSampleRecord().Wine.Names.sWinery, "Good Wines");
  }
}

// A guide without any usable wine ends the pick instead of drawing forever.
TEST_F(SampleCellarTest, PickGivesUpOnGuideWithoutUsableWine) {
  for (int wines : {2, 3, 40}) {
    std::vector<GuideWine> guide;
    for (int i = 0; i < wines; ++i) guide.push_back({"Winery", "L" + std::to_string(i), 0.0F});
    LoadGuide(guide);
    EXPECT_FALSE(IniSamplePickGuideWine("AUS")) << wines;
  }
}

TEST(IniRandomFrom1, StaysWithinOneToArgumentMinusOneAndRepeatsFromSeed) {
  IniRandomSeed(kIniSampleSeed);
  std::vector<int> first;
  for (int i = 0; i < 200; ++i) {
    const int r = IniRandomFrom1(5);
    EXPECT_GE(r, 1);
    EXPECT_LE(r, 4);
    first.push_back(r);
  }
  EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 4U);
  for (int n : {-3, 0, 1, 2}) EXPECT_EQ(IniRandomFrom1(n), 1) << n;
  IniRandomSeed(kIniSampleSeed);
  for (int expected : first) EXPECT_EQ(IniRandomFrom1(5), expected);
}

// The shipped sample guide gives the first-run sample cellar wines of each of
// its countries, through the program's own hooks.
TEST_F(SampleCellarTest, ShippedSampleGuideFillsTheSampleCellar) {
  InstallShippedGuide();
  RefInitData("USA");

  const std::vector<SampleWine> wines = BuildSample();
  EXPECT_GE(wines.size(), 40U);
  std::set<std::string> names;
  for (const SampleWine &wine : wines) names.insert(wine.name);
  // A winery of each country, and none of the one that takes no post.
  for (const char *winery : {"Amberhill Estate", "Cedar Cove Cellars", "Copper Canyon"}) {
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [winery](const std::string &name) {
      return name.find(winery) != std::string::npos;
    })) << winery;
  }
  for (const std::string &name : names) EXPECT_EQ(name.find("Saltbush"), std::string::npos);
}

// The program's own installation brings the shipped guide to a cellar wine:
// its winery details, its notes (also through its Tapvel id alone), its
// estimated value, its country's name and its region grouping.
TEST_F(SampleCellarTest, ProgramHooksBringTheShippedGuideToTheRecord) {
  InstallShippedGuide();
  RefInitData("AUS");
  TCellar wine;
  RefRecordOfTapvelID(1001, 0, wine);
  ASSERT_EQ(wine.Wine.Names.sWinery, "Amberhill Estate");
  ASSERT_EQ(wine.Data.sCountryCode, "AUS");

  EXPECT_EQ(CellarGetField(wine, xIDWinemaker, 0), "Ada Brennan");
  EXPECT_EQ(CellarGetField(wine, xIDPhone, 0), "(08) 8555 0101");
  const std::string plum = "Deep plum and black pepper";
  EXPECT_NE(CellarGetField(wine, xIDWineNotes, 0).find(plum), std::string::npos);
  TCellar byId = wine;
  byId.Wine.iNotesEntry = 0;
  EXPECT_NE(CellarRefWineNotes(byId).find(plum), std::string::npos);
  EXPECT_NE(CellarFieldNeighbours().winerySentence(wine).find("Established in 1987"),
            std::string::npos);
  EXPECT_GT(WineryGuideHooks().wineryHxtEntryNumber(RefWineryNumberOf(wine.Wine.Names.sWinery)),
            0U);

  const float estimate = ListCellarNeighbours().estimateValue(wine);
  EXPECT_GT(estimate, 0.0F);
  EXPECT_FLOAT_EQ(estimate, CellarRecordsHooks().estimateWineValue(wine));
  for (const std::string &details : {ListCellarNeighbours().wineryDetailsOfRecord(wine),
                                     WineClipboardHooks().wineryDetailsOfRecord(wine)})
    EXPECT_NE(details.find("Winemaker: Ada Brennan"), std::string::npos) << details;
  TListRecord listed;
  FromOldRecord(listed, wine);
  EXPECT_EQ(listed.GetWineryDetail(8), "Ada Brennan");
  EXPECT_EQ(ListCellarNeighbours().countryCodeToName("AUS"), "Australia");
  EXPECT_EQ(ListCellarNeighbours().regionForGrouping(wine), RefRegionForGrouping(wine));
  EXPECT_FALSE(ListCellarNeighbours().regionForGrouping(wine).empty());
}
