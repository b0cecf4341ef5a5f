/*
 * Exercises the winery details list through its round trip: details written for a wine go into the
 * in-memory list, from there into a shared file and a local file, and come back by merging the
 * shared file into memory. Entries are found by a key built from region and winery, so the tests
 * vary mainly those two fields. The list, the read-only flag, the pick lists and the hooks are
 * global state, so resetting them stands in for a new program run. Later tests cover pick lists
 * filled from wine records and the lookup of a guide entry.
 */
#include "core/storage/winery_file.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/model/list_record.h"
#include "core/storage/backups.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/multi_section_file.h"

namespace {

class WineryFileTest : public CellarTest {
 protected:
  // The base SetUp runs first because the winery folder is derived from sIniCellarFolder as it
  // stands afterwards. State and hooks are cleared so that nothing from an earlier test is found
  // in memory, and the folder is created because tests write the shared file into it directly.
  void SetUp() override {
    CellarTest::SetUp();
    ResetWineryState();
    DropDownHooks() = TDropDownHooks{};
    WineryGuideHooks() = TWineryGuideHooks{};
    Ini().WINERY_DIR = Ini().sIniCellarFolder + "Wineries/";
    Ini().sIniBackupDirectory = Ini().BACKUP_DIR;
    QDir().mkpath(QString::fromStdString(Ini().WINERY_DIR));
  }
  void TearDown() override {
    ResetWineryState();
    DropDownHooks() = TDropDownHooks{};
    CellarTest::TearDown();
  }

  // Label and variety are fixed because they play no part in the key; only winery and region tell
  // two of these records apart.
  static TCellar WineAt(const std::string &winery, const std::string &region) {
    TCellar record = Wine(winery, "Label", "Shiraz");
    CellarSetField(record, xID2005Region, 0, region);
    return record;
  }

  // Built from WINERY_DIR on each call, so it follows a test that switches to another folder.
  static std::string SharedFile() { return Ini().WINERY_DIR + "Wineries.csv"; }

  // The lines of a winery file as the next run reads them.
  static TStringList FileLines(const std::string &path) {
    // The heading line lands in name and is not among the returned lines. A wrong heading fails
    // the test without stopping it, since EXPECT_EQ is not fatal.
    std::string name;
    TStringList lines;
    StrListLoadFromFile(path, name, lines);
    EXPECT_EQ(name, "Extra Winery Details");
    return lines;
  }
};

TEST_F(WineryFileTest, KeyIsCountryCodeOfRegionAndWinery) {
  EXPECT_EQ(IOCellarWineryKey(WineAt("Penfolds", "AUS Barossa Valley")), "AUS Penfolds");
  // A wine without a winery has no key at all, not just the country code, and the empty key
  // matches no entry.
  EXPECT_EQ(IOCellarWineryKey(WineAt("", "AUS Barossa Valley")), "");
  EXPECT_EQ(IOCellarWineryIndexOf(""), -1);
}

TEST_F(WineryFileTest, DetailsRoundTripThroughTheSharedFile) {
  const TCellar penfolds = WineAt("Penfolds", "AUS Barossa");
  const TCellar chateau = WineAt("Ch\xE2teau Musar", "LEB Bekaa");
  // The comma, line break, semicolon and quotes could each be mistaken for structure in a file of
  // "key,details" lines, so the text must come back exactly.
  const std::string details = "Magill, SA\r\n+61 8 8301 5400; \"cellar door\"";
  IOCellarWriteWineryDetails(penfolds, details, false);
  IOCellarWriteWineryDetails(chateau, "Ghazir \xE9t\xE9", false);
  // Each write saves at once, which leaves no pending change behind.
  EXPECT_FALSE(WineryState().DetailsChanged);
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(SharedFile())));
  EXPECT_EQ(FileLines(SharedFile()), FileLines(IOCellarLocalWineryFileName()));

  // The next run starts with an empty list and merges the shared file.
  ResetWineryState();
  IOCellarReadWineryFile();
  EXPECT_EQ(WineryState().WineryList.Count(), 2);
  EXPECT_EQ(IOCellarReadWineryDetails(penfolds), details);
  EXPECT_EQ(IOCellarReadWineryDetails(chateau), "Ghazir \xE9t\xE9");
  EXPECT_EQ(IOCellarReadWineryDetails(WineAt("Henschke", "AUS Eden")), "");
  EXPECT_FALSE(WineryState().ReadOnly);
}

TEST_F(WineryFileTest, WritingReplacesAndBlankDetailsRemoveTheLine) {
  const TCellar wine = WineAt("Penfolds", "AUS Barossa");
  // The last argument asks for deletion; here there is no entry to delete, and text of only spaces
  // and line breaks counts as blank.
  IOCellarWriteWineryDetails(wine, "  \r\n ", true);
  EXPECT_TRUE(WineryState().WineryList.Empty()) << "blank details add nothing";

  IOCellarWriteWineryDetails(wine, "Magill", false);
  IOCellarWriteWineryDetails(wine, "Nuriootpa", false);
  ASSERT_EQ(WineryState().WineryList.Count(), 1);
  EXPECT_EQ(IOCellarReadWineryDetails(wine), "Nuriootpa");

  // Without deletion asked the blank line is replaced, and the save that
  // follows drops it; the shared file loses it too.
  IOCellarWriteWineryDetails(wine, "\r\n", false);
  EXPECT_TRUE(WineryState().WineryList.Empty());
  EXPECT_TRUE(FileLines(SharedFile()).Empty());

  IOCellarWriteWineryDetails(wine, "Magill", false);
  IOCellarWriteWineryDetails(wine, "", true);
  EXPECT_TRUE(WineryState().WineryList.Empty());
}

TEST_F(WineryFileTest, KeyIsFoundWhetherStoredEncodedOrDecoded) {
  // The record keeps its winery entity-escaped; files written by other
  // versions may hold either form.
  const TCellar wine = WineAt("Ch\xE2teau Musar", "LEB Bekaa");
  const std::string encodedKey = IOCellarWineryKey(wine);
  // Byte E2 is 226, so the key reads "LEB Ch&#226;teau Musar". Without this escape the loop would
  // not compare two different forms.
  ASSERT_NE(encodedKey.find("&#226;"), std::string::npos);
  for (const std::string &stored :
       {std::string("LEB Ch&#226;teau Musar,Ghazir"), std::string("LEB Ch\xE2teau Musar,Ghazir")}) {
    // The other winery comes first so that a correct match is index 1, not merely the first entry.
    WineryState().WineryList = TStringList{"AUS Penfolds,Magill", stored};
    EXPECT_EQ(IOCellarWineryIndexOf(encodedKey), 1) << stored;
    EXPECT_EQ(IOCellarReadWineryDetails(wine), "Ghazir") << stored;
  }
}

TEST_F(WineryFileTest, SharedFileIsMergedOncePerFolderAndMemoryWins) {
  // Penfolds is also in memory with other details and must keep them; Henschke is only in the file
  // and is appended.
  WriteBytes(SharedFile(),
             "Extra Winery Details\r\nAUS Penfolds,From file\r\nAUS Henschke,Keyneton\r\n");
  WineryState().WineryList = TStringList{"AUS Penfolds,In memory"};
  IOCellarReadWineryFile();
  EXPECT_EQ(WineryState().WineryList,
            (TStringList{"AUS Penfolds,In memory", "AUS Henschke,Keyneton"}));

  // A second cellar from the same folder does not read the file again.
  WriteBytes(SharedFile(), "Extra Winery Details\r\nAUS Yalumba,Angaston\r\n");
  IOCellarReadWineryFile();
  EXPECT_EQ(WineryState().WineryList.Count(), 2);

  // Another folder's file is merged.
  Ini().WINERY_DIR = Home() + "Other/Wineries/";
  QDir().mkpath(QString::fromStdString(Ini().WINERY_DIR));
  WriteBytes(SharedFile(), "Extra Winery Details\r\nAUS Yalumba,Angaston\r\n");
  IOCellarReadWineryFile();
  // Penfolds and Henschke stay from the first folder and Yalumba joins them: merging adds to the
  // list and does not replace it.
  EXPECT_EQ(WineryState().WineryList.Count(), 3);
}

TEST_F(WineryFileTest, UnreadableSharedFileMakesTheWineryFilesReadOnly) {
  // The first line is blank where the heading should be, which is enough to make the file count as
  // unreadable.
  const std::string unreadable = "\r\nAUS Penfolds,Magill\r\n";
  WriteBytes(SharedFile(), unreadable);
  IOCellarReadWineryFile();
  EXPECT_TRUE(WineryState().ReadOnly);
  EXPECT_TRUE(Logged("Winery.csv set to Read-Only"));
  EXPECT_TRUE(Logged("ConfirmMsg: Unable to read Winery datafile"));

  // Details still change in memory, but neither file is written.
  IOCellarWriteWineryDetails(WineAt("Henschke", "AUS Eden"), "Keyneton", false);
  EXPECT_EQ(IOCellarReadWineryDetails(WineAt("Henschke", "AUS Eden")), "Keyneton");
  EXPECT_EQ(FileBytes(SharedFile()), unreadable);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(IOCellarLocalWineryFileName())));
}

TEST_F(WineryFileTest, SaveKeepsOneBackupOfTheSharedFilePerDay) {
  IOCellarWriteWineryDetails(WineAt("Penfolds", "AUS Barossa"), "Magill", false);
  const std::string backup = Home() + "Backups/Backup 14 Dec 2026 of Wineries.csv";
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(backup))) << "no shared file yet";
  // Taken between the two writes: the second save must back up the file as it stood before that
  // save, with Penfolds alone.
  const std::string before = FileBytes(SharedFile());
  IOCellarWriteWineryDetails(WineAt("Henschke", "AUS Eden"), "Keyneton", false);
  EXPECT_EQ(FileBytes(backup), before);
}

TEST_F(WineryFileTest, RecordValuesFeedThePickListsOnce) {
  IOCellarResetPickLists();
  TCellar wine = WineAt("Penfolds", "Barossa Valley");
  // Leading zeros are dropped in the pick list, giving "9300727011".
  CellarSetField(wine, xID2005Barcode, 0, "0009300727011");
  CellarSetField(wine, xID2005Variety, 0, "Shiraz, Cabernet");
  CellarSetField(wine, xID2005UserField1, 0, "Cupboard");
  CellarSetField(wine, xID2005RackNames, 0, "Main,Door");
  IOCellarAddToDropDownLists(wine);
  // Differs from the first winery only in case, so it adds no entry and the first spelling stays.
  // Likewise "SHIRAZ; Grenache" adds only Grenache, split at the semicolon as the first wine's
  // varieties are at the comma.
  TCellar other = WineAt("penfolds", "Barossa Valley");
  CellarSetField(other, xID2005Variety, 0, "SHIRAZ; Grenache");
  IOCellarAddToDropDownLists(other);
  // As the opening sorts them once its wines are in.
  IOCellarSortPickLists();

  const TPickLists &lists = PickLists();
  // The second wine has no barcode: a blank entry stands once.
  EXPECT_EQ(lists.Barcodes, (TStringList{"", "9300727011"}));
  EXPECT_EQ(lists.Wineries, (TStringList{"", "Penfolds"}));
  EXPECT_EQ(lists.Varieties, (TStringList{"", "Cabernet", "Grenache", "Shiraz"}));
  EXPECT_EQ(lists.Regions, (TStringList{"", "Barossa Valley"}));
  EXPECT_EQ(lists.UserFields[0], (TStringList{"", "Cupboard"}));
  EXPECT_EQ(lists.RackNames, (TStringList{"", "Door", "Main"}));
}

TEST_F(WineryFileTest, ResetGivesTheBottleSizesWhenUserFieldTwoIsTheBottleSize) {
  PickLists().Wineries = TStringList{"Old"};
  IOCellarResetPickLists();
  EXPECT_TRUE(PickLists().Barcodes.Empty());
  // A reset list of wineries holds one blank entry, whereas the barcodes start with none.
  EXPECT_EQ(PickLists().Wineries, (TStringList{""}));
  const TStringList &sizes = PickLists().UserFields[1];
  EXPECT_EQ(sizes.Count(), 14);
  EXPECT_GE(sizes.IndexOf("750 ml"), 0);
  EXPECT_GE(sizes.IndexOf("18.0 l"), 0);

  // Index 1 is user field two. Under another name it no longer offers bottle sizes, and the next
  // reset leaves only the blank entry.
  Ini().inisUserFieldNames[1] = "Glass";
  IOCellarResetPickLists();
  EXPECT_EQ(PickLists().UserFields[1], (TStringList{""}));
}

TEST_F(WineryFileTest, OpeningFillsThePickListsAndSavingCarriesTheWineryList) {
  // SetUp left the drop-down hooks empty, so they are installed before a cellar is opened.
  IOCellarInstallWineryHooks();
  OpenNewCellar(
      {Wine("Penfolds", "Bin 389", "Cabernet Shiraz"), Wine("Henschke", "Hill", "Shiraz")});
  IOCellarWriteWineryDetails(WineAt("Penfolds", "AUS Barossa"), "Magill", false);
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  // The winery section carries its own heading and stands directly before the EOF mark.
  EXPECT_NE(FileBytes(CellarPath()).find("Extra Winery Details\r\nAUS Penfolds,Magill\r\nEOF"),
            std::string::npos);

  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath(), true));
  EXPECT_EQ(PickLists().Wineries, (TStringList{"", "Henschke", "Penfolds"}));
  EXPECT_EQ(PickLists().Labels, (TStringList{"", "Bin 389", "Hill"}));
  // With no comma or semicolon in it, the blend stays a single entry.
  EXPECT_GE(PickLists().Varieties.IndexOf("Cabernet Shiraz"), 0);
}

TEST_F(WineryFileTest, HxtEntryComesFromTheGuideByGuideWineryNumber) {
  TCellar wine = WineAt("Penfolds", "AUS Barossa");
  wine.Wine.wGuideWinery = 42;
  // With no guide hook installed the entry number is 0.
  EXPECT_EQ(IOCellarWineryHxtEntryNumber(wine), 0u);
  // Multiplying by ten shows that the record's guide number reaches the hook and its result comes
  // back: 42 gives 420.
  WineryGuideHooks().wineryHxtEntryNumber = [](int n) { return static_cast<uint32_t>(n * 10); };
  EXPECT_EQ(IOCellarWineryHxtEntryNumber(wine), 420u);
}

}  // namespace
