/*
 * Checks the way of a wine guide from its text description to the look-ups the program makes. The
 * text is parsed into one set of lists and records per country, written as files into the
 * reference folder and loaded again into the global guide, which the look-ups then read. The tests
 * damage or remove some of those files to see what the loader falls back to. Guide, settings and
 * hub are shared state, so a test that loads several countries resets the guide and its loaders in
 * between.
 */
#include "core/guide/guide_description.h"

#include <gtest/gtest.h>

#include <QFile>

#include "core/guide/country_list.h"
#include "core/guide/guide_load.h"
#include "core/guide/guide_lookup.h"
#include "core/guide/guide_notes.h"
#include "core/guide/guide_values.h"
#include "core/model/guide_interface.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "guide_files.h"
#include "support/test_support.h"

namespace {

// Takes ints and casts each one, since values above 0x7F written directly as char in a braced list
// would be narrowing errors where char is signed.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// Listed out of order: the generator numbers wineries, labels and varieties
// in name order, so the Kestrel Ridge Shiraz becomes the worked record.
const char *const kWorkedDescription = R"(# two wineries
country: AUS
data year: 2023
winery: Zephyr Hill
region: AUS SA Kestrel Valley
wine: Zed
variety: Shiraz
type: red
merit: 5
value: 12.5
barcodes: 9399109000011
id: 1003
winery: Amberhill Estate
region: AUS SA Kestrel Valley
phone: (08) 8555 0101
wine: Quarry Block
variety: Cabernet Sauvignon
type: red
merit: 7
value: 38.5
barcodes: 9399101000120, 09399101000120
id: 1002
vintages: 2012/2022/6
wine: Kestrel Ridge
variety: Shiraz
type: red
merit: 6
value: 25.0
base vintage: 2010
barcodes: 9399101000113
consensus: 91,93
id: 1001
vintages: 2015/2024/4 2010/2018/5 2012
)";

std::string sampleDescription() {
  QFile file(
      QString::fromStdString(testsupport::TestDataPath("../../data/guide/sample_guide.txt")));
  // EXPECT and not ASSERT, because ASSERT needs a function that returns void. If the file cannot
  // be opened the result is an empty text.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll().toStdString();
}

class GuideDescriptionTest : public guidetest::GuideFilesTest {
 protected:
  // The shipped guide as the build writes it, with the shipped country list.
  void installSampleGuide() {
    TGuideDescription guide;
    std::string error;
    ASSERT_TRUE(RefReadGuideDescription(sampleDescription(), guide, error)) << error;
    // The files must be written and the country list installed before any RefInitData, which loads
    // the guide from this folder.
    ASSERT_TRUE(RefWriteGuideDescription(guide, Ini().REF_DIR));
    ASSERT_TRUE(
        QFile::copy(QString::fromStdString(testsupport::TestDataPath("../../data/Ref/Country.txt")),
                    QString::fromStdString(Ini().REF_DIR + "Country.txt")));
    IniLoadCountryList();
  }
};

}  // namespace

TEST_F(GuideDescriptionTest, WorkedRecordAndItsChainComeOutByteForByte) {
  TGuideDescription guide;
  std::string error;
  ASSERT_TRUE(RefReadGuideDescription(kWorkedDescription, guide, error)) << error;
  ASSERT_EQ(guide.countries.size(), 1U);
  const TGuideFiles &aus = guide.countries[0].second;
  // Entry 0 of each list is a placeholder, so real names count from 1. Wines are ordered by
  // winery, then label: Kestrel Ridge is 1, Quarry Block 2 and Zed 3, although Zed is described
  // first. The barcode list follows the wine numbers, with several codes of one wine joined by a
  // comma.
  EXPECT_EQ(aus.wineries, (TStringList{"-", "Amberhill Estate", "Zephyr Hill"}));
  EXPECT_EQ(aus.labels, (TStringList{"", "Kestrel Ridge", "Quarry Block", "Zed"}));
  EXPECT_EQ(aus.varietals, (TStringList{"", "Cabernet Sauvignon", "Shiraz"}));
  EXPECT_EQ(aus.barcodes,
            (TStringList{"", "9399101000113", "9399101000120,09399101000120", "9399109000011"}));
  // Comparing with literal bytes catches a change of the file format that writing and reading back
  // would miss if both sides changed alike.
  const auto files = RefGuideFileBytes(aus);
  EXPECT_EQ(files.at("wine.ref").substr(0, 21),
            bytes({0x55, 0x3C, 0xC3, 0x10, 0x64, 0x01, 0x01, 0x02, 0x01, 0x03, 0x0A,
                   0x06, 0x01, 0xC8, 0x41, 0x06, 0x17, 0x01, 0x01, 0xE9, 0x03}));
  EXPECT_EQ(files.at("vint.dat"), bytes({0x17, 0, 7,    0,    0x0A, 0x12, 5,    0x80, 0x0C, 0x81,
                                         0,    0, 0x0F, 0x18, 4,    0,    0x0C, 0x16, 6,    0x80}));
  // Every winery has its details entry, if only its name.
  EXPECT_EQ(aus.wineryDetails[0], "0");
  EXPECT_NE(aus.wineryDetails[1], "0");
  EXPECT_NE(aus.wineryDetails[2], "0");

  ASSERT_TRUE(RefWriteGuideDescription(guide, Ini().REF_DIR));
  RefInitData("AUS");
  ASSERT_EQ(Ini().iWines, 3);
  TCellar record;
  // The description lists 2015, 2010 and 2012 for this wine but not 2013. The record then comes
  // with the listed 2015, held as 15, and not with the year asked for.
  ID2Record(1, 2013, record);
  EXPECT_EQ(record.Wine.Names.sWinery, "Amberhill Estate");
  EXPECT_EQ(record.Wine.iVintage, 15);
  EXPECT_EQ(RefIndexOfWineryLabelVariety("Zephyr Hill", "Zed", "Shiraz"), 3);
  EXPECT_EQ(RefGetWineryDetailField(record, 4), "(08) 8555 0101");
}

TEST_F(GuideDescriptionTest, FaultsNameTheirLine) {
  struct Case {
    const char *text;
    const char *error;
  };
  const Case cases[] = {
      {"winery: W", "line 1: a winery before its country"},
      {"country: AUS\nwine: L", "line 2: a wine outside a winery"},
      {"country: AUS\ncolour: red", "line 2: unknown country key: colour"},
      {"country: AUS\nwinery: W\nwine: L\nvintages: 2010/x", "line 4: not a vintage: 2010/x"},
      {"country: AUS\nwinery: W\nwine: L\nid: 1\nwine: M\nid: 1", "line 5: a wine needs an id"},
      {"country: AUS\nwinery: W\nwine: L\nid: 1\nbarcodes: 1,1", "line 3: barcode given twice: 1"},
      {"country: AUS\njust text", "line 2: no \"key: value\""},
  };
  for (const Case &c : cases) {
    TGuideDescription guide;
    std::string error;
    EXPECT_FALSE(RefReadGuideDescription(c.text, guide, error)) << c.text;
    // rfind from position 0 tests for a prefix, so a message may go on after the expected text.
    EXPECT_EQ(error.rfind(c.error, 0), 0U) << error;
    // Even where "country: AUS" was read before the fault, no half-read country is handed out.
    EXPECT_TRUE(guide.countries.empty());
  }
}

// Every look-up the program makes of a guide finds its wine in the shipped
// sample guide, and each country has wines the first-run sample can take.
TEST_F(GuideDescriptionTest, SampleGuideAnswersEveryLookUp) {
  installSampleGuide();
  const std::string countries[] = {"AUS", "CAN", "USA"};
  for (const std::string &code : countries) {
    SCOPED_TRACE(code);
    // Guide and loaders are cleared so that nothing of the previous country can answer for this
    // one.
    ResetGuide();
    RefResetLoaders();
    IniLoadCountryList();
    RefInitData(code);
    ASSERT_EQ(Guide().sCountry, code);
    // An ASSERT, as the checks in the loop below would pass unnoticed on a guide without wines.
    ASSERT_GE(Ini().iWines, 12);
    EXPECT_TRUE(RefDataValidityCheck());
    int sampleable = 0;
    for (int i = 1; i <= Ini().iWines; ++i) {
      SCOPED_TRACE(i);
      TCellar wine;
      ID2Record(i, 0, wine);
      const TStringList &names = Guide().wineryNames;
      ASSERT_FALSE(wine.Wine.Names.sWinery.empty());
      EXPECT_FALSE(wine.Wine.Names.sVariety.empty());
      EXPECT_FALSE(wine.Wine.Names.sRegion.empty());
      EXPECT_NE(wine.Wine.iVintage, -127);
      EXPECT_GT(wine.Wine.rValue, 0.0F);
      // A wine may hold several barcodes, so the first one is looked up. This and the next
      // look-ups must lead back to the same number, which means that no two wines of a country may
      // share that barcode, the id, or winery, label and variety together.
      EXPECT_EQ(RefIndexOfBarcode(CsvFirstItem(wine.Data.sBarcode)), i);
      EXPECT_EQ(RefIndexOfTapvelID(static_cast<int>(wine.Wine.TapvelID())), i);
      EXPECT_EQ(RefIndexOfWineryLabelVariety(StrDecodeCopy(wine.Wine.Names.sWinery),
                                             StrDecodeCopy(wine.Wine.Names.sLabel),
                                             StrDecodeCopy(wine.Wine.Names.sVariety)),
                i);
      // Wineries lie together, in name order.
      if (i > 1) {
        const int before = Guide().amWine[static_cast<size_t>(i - 1)].WineryNumber();
        // Equal numbers are fine, since a winery may have several wines; a smaller one would mean
        // that its wines are split up.
        EXPECT_LE(before, Guide().amWine[static_cast<size_t>(i)].WineryNumber());
      }
      // Number 0 is the placeholder entry, so a real winery starts at 1.
      EXPECT_GE(RefWineryNumberOf(wine.Wine.Names.sWinery), 1);
      EXPECT_LT(RefWineryNumberOf(wine.Wine.Names.sWinery), names.Count());
      const std::string notes = RefReadWineHxtEntry(static_cast<int>(wine.Wine.iNotesEntry));
      EXPECT_GT(notes.size(), 20U);
      EXPECT_EQ(RefGetWineryDetailField(wine, 0), StrDecodeCopy(wine.Wine.Names.sWinery));
      EXPECT_FALSE(RefGetWineryDetailField(wine, 8).empty());  // the winemaker
      EXPECT_FALSE(RefWinerySentence(wine).empty());
      // Entries of a chain count from 0: for a wine with six vintages this asks for entry 5.
      const TVintageEntry latest = RefVintageEntry(
          wine.Wine.iFirstVintage, Guide().amWine[static_cast<size_t>(i)].VintageCount() - 1);
      EXPECT_GT(RefEstimateWineValue(Guide().amWine[static_cast<size_t>(i)], latest,
                                     RefDefaultValueFactors(), true),
                0.0);
      // Counts wines that have a peak, whose label does not read as a number above 1990, and whose
      // winery leaves detail field 7 empty.
      if (wine.Wine.iPeak != -127 && StrToIntTolerant(wine.Wine.Names.sLabel) <= 1990 &&
          RefGetWineryDetailField(wine, 7).empty())
        ++sampleable;
    }
    EXPECT_GE(sampleable, 10);
    const std::string details = RefGuideWineryDetailsText(
        [] {
          TCellar r;
          ID2Record(1, 0, r);
          return r;
        }(),
        true);
    EXPECT_NE(details.find("Phone: "), std::string::npos) << details;
    EXPECT_NE(details.find("Winemaker: "), std::string::npos) << details;
  }
  // The varietal notes bring the related variety's notes too.
  const std::string notes = RefVarietalNotesOfVarieties("Shiraz", 1);
  EXPECT_NE(notes.find("Viognier:"), std::string::npos) << notes;
  // Canada names the shared variety list, whose heading line reads as "none".
  ResetGuide();
  RefResetLoaders();
  RefInitData("CAN");
  EXPECT_EQ(RefVarietyFileName(), Ini().REF_DIR + "Variety.ini");
  EXPECT_EQ(Guide().varietals[0], "");
  EXPECT_GE(Guide().varietals.IndexOf("Vidal"), 1);
}

// The winery details of a wine come from its own country's winery list,
// also after a wine of another installed country was looked up.
TEST_F(GuideDescriptionTest, WineryDetailsFollowEachWinesCountry) {
  installSampleGuide();
  RefInitData("USA");
  ASSERT_EQ(Guide().sCountry, "USA");
  const auto wine = [](const char *winery, const char *country) {
    // Only winery and country are filled in, so the details must be found by these two and not by
    // a wine number.
    TCellar record = BlankRecord();
    record.Wine.Names.sWinery = winery;
    record.Data.sCountryCode = country;
    return record;
  };
  const TCellar alder = wine("Alder Springs Winery", "USA");
  const TCellar cedar = wine("Cedar Cove Cellars", "CAN");
  // The second pass asks for the USA winery after Canada's list was read. A list kept without
  // regard to its country would pass the first round and fail here.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(RefGetWineryDetailField(alder, 0), "Alder Springs Winery");
    EXPECT_EQ(RefGetWineryDetailField(alder, 8), "Rosa Villanueva");
    EXPECT_EQ(RefGetWineryDetailField(cedar, 0), "Cedar Cove Cellars");
    EXPECT_EQ(RefGetWineryDetailField(cedar, 8), "Daniel Whitford");
  }
  // Reading another country's winery list must not switch the loaded guide.
  EXPECT_EQ(Guide().sCountry, "USA");
}

TEST_F(GuideDescriptionTest, SampleGuideFaultsLeaveTheProgramUsable) {
  installSampleGuide();
  // A damaged vintage header: the message, and a guide of one wine that every
  // look-up can still read.
  std::string vint;
  {
    QFile file(QString::fromStdString(Ini().REF_DIR + "AUSvint.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    vint = file.readAll().toStdString();
  }
  // Changing this single header byte is enough for the loader to give up the file.
  vint[2] = 6;
  guidetest::WriteBytes(Ini().REF_DIR + "AUSvint.dat", vint);
  RefInitData("AUS");
  EXPECT_EQ(Hub().MainStatusText.rfind("FATAL DATABASE ERROR:", 0), 0U);
  EXPECT_EQ(Ini().iWines, 1);
  TCellar record;
  ID2Record(1, 2015, record);
  EXPECT_EQ(record.Wine.Names.sWinery, "Amberhill Estate");
  EXPECT_EQ(RefIndexOfTapvelID(1007), -1);
  // Number 2 lies beyond the one wine left. The record still holds the winery read above, so an
  // empty name shows that it is cleared and not left as it was.
  ID2Record(2, 0, record);
  EXPECT_TRUE(record.Wine.Names.sWinery.empty());

  // A country without its label file falls back to "USA", then to the
  // placeholder guide.
  ResetGuide();
  RefResetLoaders();
  QFile::remove(QString::fromStdString(Ini().REF_DIR + "CANlabl.dat"));
  RefInitData("CAN");
  // The fall-back also changes the country in the settings, not just the guide that is loaded.
  EXPECT_EQ(Ini().inisCountry, "USA");
  EXPECT_GE(Ini().iWines, 12);
  ResetGuide();
  RefResetLoaders();
  QFile::remove(QString::fromStdString(Ini().REF_DIR + "USAlabl.dat"));
  // Canada's label file is still missing and now the one for USA is too, so both attempts fail.
  // The placeholder guide of one wine has to pass the validity check as well.
  RefInitData("CAN");
  EXPECT_EQ(Ini().iWines, 1);
  EXPECT_TRUE(RefDataValidityCheck());
}

TEST_F(GuideDescriptionTest, CutFilesAreLoggedWithWhereTheyEnd) {
  installSampleGuide();
  QFile file(QString::fromStdString(Ini().REF_DIR + "USAvint.dat"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::string vint = file.readAll().toStdString();
  // Closed before the same path is written again, as some platforms refuse to write a file that is
  // still open.
  file.close();
  // Entries are 4 bytes long, so cutting 2 leaves the last one half there. With a file of 20
  // bytes, 18 remain and the broken entry starts at 16, which the log gives as byte 16 of 18.
  guidetest::WriteBytes(Ini().REF_DIR + "USAvint.dat", vint.substr(0, vint.size() - 2));
  RefInitData("USA");
  const std::string log = guidetest::LogText();
  EXPECT_NE(log.find("ends inside a vintage entry at byte " + std::to_string(vint.size() - 4) +
                     " of " + std::to_string(vint.size() - 2)),
            std::string::npos)
      << log;
  // The chains read up to the cut; nothing beyond the file is taken.
  EXPECT_EQ(Guide().iVintageCount, static_cast<int>(vint.size() / 4) - 1);
}
