/*
 * Writes small guide files for a country into a temporary folder, loads them with RefInitData and
 * compares the global guide state, lists, log and status text with what was written.
 * RefUnpackWineRecord is tested by itself on byte arrays. The loading tests share the process-wide
 * Guide(), Ini() and Hub() objects, so the fixture resets the guide and the loaders before and
 * after a test. The usual order is to write the files, change the one thing under test, load, then
 * check. The last group drops the guide contents and follows how a file name in upper case is
 * matched to the name on disk while files come and go.
 */
#include "core/guide/guide_load.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "core/guide/guide_lookup.h"
#include "core/model/guide_interface.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "guide_files.h"
#include "support/test_support.h"

using guidetest::LogText;
using guidetest::TTestGuide;
using guidetest::WriteTestGuide;

namespace {

class GuideLoadTest : public TempHomeTest {
 protected:
  // REF_DIR ends in a slash because the tests append bare file names to it. IniInstallOK must be
  // true, or RefInitData loads nothing.
  void SetUp() override {
    TempHomeTest::SetUp();
    ResetGuide();
    RefResetLoaders();
    ResetHub();
    runlog::Reset();
    IniInitDates();
    Ini().REF_DIR = Home() + "Ref/";
    Ini().IniInstallOK = true;
  }
  void TearDown() override {
    ResetGuide();
    RefResetLoaders();
    TempHomeTest::TearDown();
  }

  // Two wineries, three wines; wine 2 has a chain of two vintages.
  static TTestGuide australianGuide() {
    TTestGuide g;
    // Entry 0 of each list stands for "none", so the numbers stored in a wine count from 1.
    g.labels = {"", "Grange", "Octavius"};
    g.varietals = {"", "Shiraz", "Riesling"};
    g.wineries = {"-", "Penfolds", "Yalumba"};
    // Runs parallel to the wineries: both named wineries point to region 1, and the "0" of the
    // placeholder means no region.
    g.wineryRegions = {"0", "1", "1"};
    g.regions = {"", "AUS SA Barossa Valley"};
    g.barcodes = {"", "9300000000001,012345"};
    g.consensus = {"", "96,97"};
    // The arguments are the winery, label and variety numbers; a 0, as in the label of riesling
    // below, leaves that name empty.
    TGuideWine grange = guidetest::Wine(1, 1, 1);
    grange.SetTapvelID(70001);
    grange.SetBarcodeGroup(1);
    grange.SetValue(650.0F);
    TGuideWine octavius = guidetest::Wine(2, 2, 1);
    // The chain begins at slot 1 of the vintage table and is two slots long, so it covers the
    // years 18 and 19.
    guidetest::SetChain(octavius, 1, 2);
    octavius.SetTapvelID(70002);
    TGuideWine riesling = guidetest::Wine(2, 0, 2);
    g.wines = {grange, octavius, riesling};
    // Slot 0 is the header: 24 becomes the data year 2024 and the 7 is the byte that the validity
    // check depends on. Bit 7 (0x80) in the last byte of slot 1 marks the start of a chain.
    g.vintages = {{24, 0, 7, 0}, {18, 30, 5, 0x80}, {19, 31, 6, 0}};
    return g;
  }
};

}  // namespace

TEST(RefUnpackWineRecord, MaskBitsPlaceTheStoredBytes) {
  // All masks clear: a wine of 40 zero bytes from exactly 5 bytes.
  const std::array<uint8_t, 7> empty{0, 0, 0, 0, 0, 9, 9};
  std::array<uint8_t, 40> wine{};
  // The record starts with five mask bytes, one bit for each of the 40 wine bytes. A clear bit
  // stores nothing, so the two trailing 9s stay unread and 5 bytes are consumed.
  EXPECT_EQ(RefUnpackWineRecord(empty.data(), empty.size(), 0, wine), 5U);
  EXPECT_EQ(wine, (std::array<uint8_t, 40>{}));

  // All masks set: 45 bytes; bit 0 of M0 is byte 0 and bit 7 of M4 is byte 39.
  std::vector<uint8_t> full{0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // Stored byte b belongs at position b - 1, so a shifted or swapped byte would show in the checks
  // of both ends.
  for (uint8_t b = 1; b <= 40; ++b) full.push_back(b);
  EXPECT_EQ(RefUnpackWineRecord(full.data(), full.size(), 0, wine), 45U);
  EXPECT_EQ(wine[0], 1);
  EXPECT_EQ(wine[39], 40);

  // Only bits 0 of M0 and 7 of M4.
  const std::array<uint8_t, 7> sparse{0x01, 0, 0, 0, 0x80, 0xAA, 0xBB};
  // Five masks and two stored bytes make 7. Bit 7 of M4 is wine byte 4 * 8 + 7 = 39. The buffer
  // still holds the values of the full record, so the zero in wine[1] shows that a clear bit
  // overwrites the old byte.
  EXPECT_EQ(RefUnpackWineRecord(sparse.data(), sparse.size(), 0, wine), 7U);
  EXPECT_EQ(wine[0], 0xAA);
  EXPECT_EQ(wine[39], 0xBB);
  EXPECT_EQ(wine[1], 0);

  // A record cut short by the end of the data is not taken.
  EXPECT_EQ(RefUnpackWineRecord(full.data(), 44, 0, wine), 0U);
  // Three bytes do not even hold the masks. The answer 0 cannot be confused with a good record,
  // which takes at least 5 bytes.
  EXPECT_EQ(RefUnpackWineRecord(full.data(), 3, 0, wine), 0U);
}

TEST_F(GuideLoadTest, LoadsTheCountrysFilesWhateverTheirLetterCase) {
  WriteTestGuide(Ini().REF_DIR, "AUS", australianGuide());
  // The blanks around the code must be trimmed before it becomes part of the file names.
  RefInitData(" AUS ");

  EXPECT_EQ(Ini().inisCountry, "AUS");
  EXPECT_EQ(Guide().sCountry, "AUS");
  EXPECT_EQ(Ini().iWines, 3);
  EXPECT_EQ(GuideWineCount(), 3);
  // Slot 0 is a blank wine, which lets wine numbers start at 1 and index the table directly.
  EXPECT_EQ(Guide().amWine[0], TGuideWine{});
  EXPECT_EQ(Guide().amWine[2].TapvelID(), 70002U);
  EXPECT_EQ(Guide().labels, (TStringList{"", "Grange", "Octavius"}));
  EXPECT_EQ(Guide().sortedLabels, (TStringList{"", "Grange", "Octavius"}));
  // Winery names are stored scrambled; the "-" of line 0 reads as no winery.
  EXPECT_EQ(Guide().wineryNames, (TStringList{"", "Penfolds", "Yalumba"}));
  EXPECT_EQ(Guide().varietals, (TStringList{"", "Shiraz", "Riesling"}));
  EXPECT_EQ(Guide().consensus, (TStringList{"", "96,97"}));
  EXPECT_EQ(Guide().iDataYear, 2024);
  EXPECT_EQ(Guide().iVintageCount, 3);
  EXPECT_TRUE(RefDataValidityCheck());

  TCellar record;
  // Year 0 asks for the latest vintage, so the chain 18, 19 gives 19.
  ID2Record(2, 0, record);
  EXPECT_EQ(record.Wine.Names.sWinery, "Yalumba");
  EXPECT_EQ(record.Wine.Names.sLabel, "Octavius");
  EXPECT_EQ(record.Wine.Names.sRegion, "AUS SA Barossa Valley");
  EXPECT_EQ(record.Wine.iVintage, 19);
  // The code is the second one in the comma-separated line of barcode group 1, which belongs to
  // wine 1.
  EXPECT_EQ(RefIndexOfBarcode("012345"), 1);
  EXPECT_TRUE(RefWineryKnown("yalumba"));

  // The initial-letter index starts name scans just before the letter's wines.
  EXPECT_EQ(RefFirstIndexOfInitial("Yalumba"), 1);
  // Both bounds lie just outside the range: Yalumba has wines 2 and 3, so they are 1 and 4;
  // Penfolds has wine 1, so they are 0 and 2.
  EXPECT_EQ(RefLastIndexOfInitial("Yalumba"), 4);
  EXPECT_EQ(RefFirstIndexOfInitial("Penfolds"), 0);
  EXPECT_EQ(RefLastIndexOfInitial("Penfolds"), 2);
  EXPECT_EQ(RefIndexOfWineryLabelVariety("Yalumba", "", "Riesling"), 3);
}

TEST_F(GuideLoadTest, MissingCountryFallsBackToUsaThenToThePlaceholder) {
  TTestGuide usa;
  usa.labels = {"", "Opus One"};
  usa.wineries = {"-", "Opus One Winery"};
  usa.wines = {guidetest::Wine(1, 1, 0)};
  WriteTestGuide(Ini().REF_DIR, "USA", usa);

  RefInitData("FRA");
  EXPECT_EQ(Ini().inisCountry, "USA");
  EXPECT_EQ(Ini().iWines, 1);
  EXPECT_EQ(Guide().labels, (TStringList{"", "Opus One"}));
  // The winery lists follow the guide that was loaded, not the one asked for.
  EXPECT_EQ(Guide().wineryNames, (TStringList{"", "Opus One Winery"}));
  EXPECT_NE(LogText().find("  Ref: RefInitData - Change to USA from FRA"), std::string::npos);
  // The files of a guide that is not installed are not asked for by name.
  EXPECT_EQ(LogText().find("Cannot Open"), std::string::npos);

  // A variety list without a file keeps its earlier contents, so the guide has to be emptied here
  // for the check of varietals below to mean something.
  ResetGuide();

  RefResetLoaders();
  QDir(QString::fromStdString(Ini().REF_DIR)).removeRecursively();
  RefInitData("FRA");
  // No label file anywhere: one blank wine and a sound header, so nothing breaks.
  EXPECT_EQ(Ini().iWines, 1);
  // The blank slot 0 and one blank wine.
  EXPECT_EQ(Guide().amWine.size(), 2U);
  EXPECT_EQ(Guide().amWine[1], TGuideWine{});
  EXPECT_EQ(Guide().iVintageCount, 1);
  // Index 2 is the third byte of slot 0, the same byte that the damaged-header test changes.
  EXPECT_EQ(Guide().vintages[2], kVintageHeaderMark);
  EXPECT_TRUE(RefDataValidityCheck());
  // The variety list's file is missing: the list keeps what it had.
  EXPECT_TRUE(Guide().varietals.Empty());
  EXPECT_EQ(Guide().consensus, (TStringList{""}));
}

TEST_F(GuideLoadTest, NothingLoadsWithoutADataInstallation) {
  WriteTestGuide(Ini().REF_DIR, "AUS", australianGuide());
  // The files are complete, so the flag alone keeps the guide empty.
  Ini().IniInstallOK = false;
  RefInitData("AUS");
  EXPECT_EQ(Ini().iWines, 0);
  EXPECT_TRUE(Guide().labels.Empty());
}

TEST_F(GuideLoadTest, DamagedVintageHeaderCutsTheGuideToOneWine) {
  TTestGuide g = australianGuide();
  // Just the third header byte differs, 6 instead of 7. The three wines and the other slots are
  // intact, yet the guide shrinks to one wine and one slot.
  g.vintages[0] = {24, 0, 6, 0};
  WriteTestGuide(Ini().REF_DIR, "AUS", g);
  RefInitData("AUS");
  EXPECT_EQ(Ini().iWines, 1);
  EXPECT_EQ(Guide().iVintageCount, 1);
  // rfind with position 0 tests for a prefix, which leaves the rest of the message free to change.
  EXPECT_EQ(Hub().MainStatusText.rfind("FATAL DATABASE ERROR:", 0), 0U);
  EXPECT_FALSE(RefDataValidityCheck());
}

TEST_F(GuideLoadTest, RunningFromTheDownloadFolderIsReported) {
  WriteTestGuide(Ini().REF_DIR, "AUS", australianGuide());
  // The guide files are whole; the folder the program runs from is what brings up the message.
  Ini().RUN_DIR = "/private/var/folders/x/";
  RefInitData("AUS");
  EXPECT_EQ(Hub().MainStatusText.rfind("INCOMPLETE INSTALLATION:", 0), 0U);
}

TEST_F(GuideLoadTest, ShortFilesKeepOnlyWholeRecords) {
  TTestGuide g = australianGuide();
  WriteTestGuide(Ini().REF_DIR, "AUS", g);
  std::string wines;
  for (const TGuideWine &wine : g.wines) wines += guidetest::PackGuideWine(wine);
  // The third record loses its last byte; the vintage file a byte of its last slot.
  guidetest::WriteBytes(Ini().REF_DIR + "AUSwine.ref", wines.substr(0, wines.size() - 1));
  // The length 10 is passed because the text contains zero bytes and would otherwise end at the
  // first one. At 4 bytes a slot, 10 bytes give two whole slots and 2 bytes that are dropped.
  guidetest::WriteBytes(Ini().REF_DIR + "AUSvint.dat",
                        std::string("\x18\x00\x07\x00\x12\x1E\x05\x80\x13\x1F", 10));
  RefInitData("AUS");
  EXPECT_EQ(Ini().iWines, 2);
  // The table is longer than the count of loaded wines, so slot 3 can be read and shows that
  // nothing of the cut record was stored.
  EXPECT_EQ(Guide().amWine[3], TGuideWine{});
  EXPECT_EQ(Guide().iVintageCount, 2);
  EXPECT_TRUE(RefDataValidityCheck());
}

TEST_F(GuideLoadTest, WineTableGrowsInSteps) {
  TTestGuide g;
  g.labels = {"", "L"};
  g.wines.assign(20000, TGuideWine{});
  WriteTestGuide(Ini().REF_DIR, "AUS", g);
  RefInitData("AUS");
  EXPECT_EQ(Ini().iWines, 20000);
  // Slot 0 is the blank wine, so wine 20000 sits at index 20000 and needs 20001 slots. The log
  // shows the two lengths set on the way, and the table ends with room to spare.
  EXPECT_EQ(Guide().amWine.size(), 40000U);
  const std::string log = LogText();
  EXPECT_NE(log.find("  Set _amWine Length to 20000"), std::string::npos);
  EXPECT_NE(log.find("  Set _amWine Length to 39999"), std::string::npos);
}

TEST_F(GuideLoadTest, SharedVarietyListIsReadOnceForCountriesThatNameIt) {
  WriteTestGuide(Ini().REF_DIR, "AUS", australianGuide());
  TTestGuide nz = australianGuide();
  WriteTestGuide(Ini().REF_DIR, "NZL", nz);
  // Both type files hold no varieties of their own and name the shared list instead. The spellings
  // differ in letter case, and must still count as the same list.
  guidetest::WriteList(Ini().REF_DIR + "AUStype.dat", {}, "variety.ini");
  guidetest::WriteList(Ini().REF_DIR + "NZLtype.dat", {}, "Variety.ini");
  guidetest::WriteList(Ini().REF_DIR + "Variety.ini", {"Header", "Merlot", "Syrah"});

  RefInitData("AUS");
  EXPECT_EQ(Guide().varietals, (TStringList{"", "Merlot", "Syrah"}));
  EXPECT_TRUE(IniRefVarietals().RefDatafileRead());

  // A second country naming the same shared list keeps the one already read.
  guidetest::WriteList(Ini().REF_DIR + "Variety.ini", {"Header", "Changed"});
  // A second reading would bring in "Changed", so the old names prove that the file was left
  // alone.
  RefInitData("NZL");
  EXPECT_EQ(Guide().varietals, (TStringList{"", "Merlot", "Syrah"}));
  EXPECT_EQ(RefVarietyFileName(), Ini().REF_DIR + "Variety.ini");
}

TEST_F(GuideLoadTest, MissingListFileGivesOneEmptyLine) {
  WriteTestGuide(Ini().REF_DIR, "AUS", australianGuide());
  // One empty line, not an empty list, is expected, so entry 0 can still be read.
  QFile::remove(QString::fromStdString(Ini().REF_DIR + "AUScons.dat"));
  RefInitData("AUS");
  EXPECT_EQ(Guide().consensus, (TStringList{""}));
}

TEST_F(GuideLoadTest, WineryNamesWithEmptyFirstLineAreNotUnscrambled) {
  WriteTestGuide(Ini().REF_DIR, "AUS", australianGuide());
  // The empty first line tells the loader that the names are plain text; unscrambling them would
  // spoil them.
  guidetest::WriteList(Ini().REF_DIR + "AUSwiny1.dat", {"", "Plain Name", "1st Estate"});
  RefInitData("AUS");
  EXPECT_EQ(Guide().wineryNames, (TStringList{"", "Plain Name", "1st Estate"}));
  TRefData &wineries = IniRefWineries();
  // A name starting with a digit is filed under "A"; the whole list is the fall-back.
  EXPECT_EQ(RefInitialSlot("1st Estate"), 0);
  // The byte 0xC9 lies above the letters A to Z and is filed in slot 25, the far end from the
  // digits in slot 0.
  EXPECT_EQ(RefInitialSlot("\xC9tienne"), 25);
  EXPECT_TRUE(wineries.RefWineryExists("1ST ESTATE"));
  EXPECT_FALSE(wineries.RefWineryExists(""));
  EXPECT_FALSE(wineries.RefWineryExists("Penfolds"));
}

TEST_F(GuideLoadTest, TerminatingAnswersEmptyLists) {
  WriteTestGuide(Ini().REF_DIR, "AUS", australianGuide());
  RefInitData("AUS");
  // The lists were loaded just before, so the empty answers come from this flag. It is global,
  // hence set back at the end of the test.
  Ini().IniIsTerminating = true;
  EXPECT_TRUE(IniRefsConsensus().StringList().Empty());
  EXPECT_TRUE(IniRefWineries().sWineryName().Empty());
  EXPECT_FALSE(IniRefWineries().RefWineryExists("Penfolds"));
  Ini().IniIsTerminating = false;
}

TEST_F(GuideLoadTest, FileNamesAndExchangeFactor) {
  Ini().inisCountryCode = {"AUS", "NZL", "USA"};
  // The factors run parallel to the country codes. AUS gets its 1.25, while the tiny 0.0005 of NZL
  // is replaced by 1.0, as is the factor of a country that is not listed.
  Ini().inisCountryVCR = {"1.25", "0.0005", "1.0"};
  IniSetRefFileNames("aus");
  EXPECT_EQ(RefFiles().sLablFile, Ini().REF_DIR + "AUSLABL.DAT");
  EXPECT_EQ(RefFiles().sCountryFile, Ini().REF_DIR + "COUNTRY.TXT");
  EXPECT_DOUBLE_EQ(RefFiles().rCountryFactor, 1.25);
  IniSetRefFileNames("NZL");
  EXPECT_DOUBLE_EQ(RefFiles().rCountryFactor, 1.0);
  IniSetRefFileNames("XYZ");
  EXPECT_DOUBLE_EQ(RefFiles().rCountryFactor, 1.0);

  // Empty, "?" and blanks all count as no country. The file names must be set along with the
  // default, which sRefFile shows.
  for (const char *blank : {"", "?", "  "}) {
    Ini().inisCountry = blank;
    IniSetRefCountryDefault();
    EXPECT_EQ(Ini().inisCountry, "USA");
    EXPECT_EQ(RefFiles().sRefFile, Ini().REF_DIR + "USAWINE.REF");
  }
}

// The folder listings behind the letter-case match must follow files that
// appear and disappear, also when a change leaves the folder's time as it was
// (a coarse file-system clock).
class GuideFileNameTest : public GuideLoadTest {
 protected:
  void SetUp() override {
    GuideLoadTest::SetUp();
    // These tests create single files without WriteTestGuide, so the folder has to exist first.
    QDir().mkpath(QString::fromStdString(Ini().REF_DIR));
  }
  static void put(const std::string &name) {
    QFile file(QString::fromStdString(Ini().REF_DIR + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  static void drop(const std::string &name) {
    ASSERT_TRUE(QFile::remove(QString::fromStdString(Ini().REF_DIR + name)));
  }
  // EXPECT is used because an ASSERT returns without a value, which a function with a result
  // cannot do.
  static timespec folderTime() {
    struct stat info {};
    EXPECT_EQ(::stat(Ini().REF_DIR.c_str(), &info), 0);
    return info.st_mtim;
  }
  static void setFolderTime(const timespec &t) {
    // The first entry is the access time and the second the modification time; the latter is what
    // folderTime reads.
    const timespec times[2] = {t, t};
    ASSERT_EQ(::utimensat(AT_FDCWD, Ini().REF_DIR.c_str(), times, 0), 0);
  }
  // The folder holding one file, last changed an hour ago; answers that time.
  static timespec settledWith(const std::string &name) {
    put(name);
    // The time is read and set after put, since creating the file changes the folder's time
    // itself.
    timespec old = folderTime();
    old.tv_sec -= 3600;
    setFolderTime(old);
    return old;
  }
  // Asks in upper case and gets the name as it is on disk, or the name as asked when no file
  // matches.
  static std::string resolved() { return RefResolvedFileName(Ini().REF_DIR + "AUSREGN.DAT"); }
};

TEST_F(GuideFileNameTest, SettledFolderFollowsFilesThatComeAndGo) {
  settledWith("AUSregn.dat");
  EXPECT_EQ(resolved(), Ini().REF_DIR + "AUSregn.dat");
  EXPECT_EQ(resolved(), Ini().REF_DIR + "AUSregn.dat");

  drop("AUSregn.dat");
  put("AusRegn.Dat");
  EXPECT_EQ(resolved(), Ini().REF_DIR + "AusRegn.Dat");
  drop("AusRegn.Dat");
  EXPECT_EQ(resolved(), Ini().REF_DIR + "AUSREGN.DAT");
  // The exact name always wins.
  put("ausregn.dat");
  // Both names exist side by side here, which needs a file system that tells letter case apart.
  put("AUSREGN.DAT");
  EXPECT_EQ(resolved(), Ini().REF_DIR + "AUSREGN.DAT");
  drop("AUSREGN.DAT");
  EXPECT_EQ(resolved(), Ini().REF_DIR + "ausregn.dat");
}

TEST_F(GuideFileNameTest, ChangeWithinTheFolderClockTickIsSeen) {
  EXPECT_EQ(resolved(), Ini().REF_DIR + "AUSREGN.DAT");
  const timespec listed = folderTime();
  put("AUSregn.dat");
  // With the old time put back, the folder's time no longer reveals the new file, so a listing
  // kept on that time alone would be stale.
  setFolderTime(listed);
  EXPECT_EQ(resolved(), Ini().REF_DIR + "AUSregn.dat");

  drop("AUSregn.dat");
  put("AusRegn.Dat");
  setFolderTime(listed);
  EXPECT_EQ(resolved(), Ini().REF_DIR + "AusRegn.Dat");
  drop("AusRegn.Dat");
  setFolderTime(listed);
  EXPECT_EQ(resolved(), Ini().REF_DIR + "AUSREGN.DAT");
}

TEST_F(GuideFileNameTest, GuideLoadTakesAFreshListing) {
  const timespec old = settledWith("AUSregn.dat");
  EXPECT_EQ(resolved(), Ini().REF_DIR + "AUSregn.dat");
  drop("AUSregn.dat");
  put("AusRegn.Dat");
  // The folder again looks unchanged for an hour, so the new name can be relied on only if loading
  // discards the earlier listing.
  setFolderTime(old);
  RefInitData("AUS");
  EXPECT_EQ(resolved(), Ini().REF_DIR + "AusRegn.Dat");
}
