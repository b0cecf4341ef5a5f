#include "core/commands/scan_queue.h"

#include <gtest/gtest.h>

#include <QFile>
#include <string>

#include "core/commands/ini_startup.h"
#include "core/commands/scan_logic.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/text/ini_globals.h"

namespace {

class ScanQueueTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    InstallProgramHooks();
  }
  static TCellar Tagged(const std::string &winery, const std::string &tags, int stock) {
    TCellar wine = Wine(winery, "Reserve", "Shiraz", stock);
    CellarSetField(wine, xID2005Tags, 0, tags);
    return wine;
  }
  // A saved cellar of one wine with the tags, closed again.
  void WriteCellar(const std::string &name, const std::string &winery, const std::string &tags) {
    OpenNewCellar({Tagged(winery, tags, 2)}, name);
    ASSERT_TRUE(IOCellarSave(true));
    ASSERT_TRUE(IOCellarClose());
  }
  static bool Exists(const std::string &path) {
    return QFile::exists(QString::fromStdString(path));
  }
};

// An action keeps its values whole, commas and all; its line form, written
// to the run log, quotes what holds the separator.
TEST_F(ScanQueueTest, ActionsComeBackWholeAndTheirLineIsQuoted) {
  struct TCase {
    std::string Tag;
    std::string Winery;
    std::string Line;
  };
  const TCase cases[] = {
      {"0123", "", "Action=Tapvel,Tag=0123,Qty=1"},
      {"A,1", "Smith, Jones", "Action=Tapvel,\"Tag=A,1\",Qty=1,\"Winery=Smith, Jones\""},
      {"B=2", "O\"Neil", "Action=Tapvel,Tag=B=2,Qty=1,\"Winery=O\"\"Neil\""},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Tag);
    TCellar record = BlankRecord();
    record.Data.nwStock = 1;
    CellarSetField(record, xID2005TagN, 0, c.Tag);
    CellarSetField(record, xID2005Winery, 0, c.Winery);
    const TScanTagAction action = ScanTagActionOf({}, record, kScanActionTapvel);
    EXPECT_EQ(ScanTagActionLine(action), c.Line);
    TCellar back = BlankRecord();
    EXPECT_EQ(ScanParseTagAction(action, back), "Tapvel");
    EXPECT_EQ(CellarGetField(back, xID2005TagN, 0), c.Tag);
    EXPECT_EQ(back.Wine.Names.sWinery, c.Winery);
    EXPECT_EQ(back.Data.nwStock, 1);
  }
  // A cellar named is written after the action; no stock, no "Qty".
  TCellar record = BlankRecord();
  CellarSetField(record, xID2005Barcode, 0, "9399");
  EXPECT_EQ(ScanTagActionLine(ScanTagActionOf("/c/Other.clr", record, "Check")),
            "Action=Check,Cellar=/c/Other.clr,Barcode=9399");
}

// Each action read moves the bar to the next multiple of ten above its
// position + 2; the queue is emptied only once every action was read.
TEST_F(ScanQueueTest, ProgressStepsByTensAndTheQueueEmptiesWhenAllAreRead) {
  const std::pair<int, int> steps[] = {{0, 10}, {1, 10}, {7, 10}, {8, 20}, {11, 20}, {21, 30}};
  for (const auto &[from, to] : steps) EXPECT_EQ(ScanProgressAfterAction(from), to) << from;

  ScanResetQueueWhenDone();
  TCellar record = BlankRecord();
  CellarSetField(record, xID2005TagN, 0, "7");
  for (int i = 0; i < 3; ++i) ScanQueueTagAction({}, record, kScanActionTapvel);
  const TScanProgress &bar = ScanState().Progress;
  EXPECT_EQ(bar.Maximum, 31);
  EXPECT_TRUE(bar.Visible);
  EXPECT_TRUE(Logged("Tag Add Q:Action=Tapvel,Tag=7"));
  ScanQueue().ReadIndex = 2;
  ScanResetQueueWhenDone();
  EXPECT_EQ(ScanQueue().Actions.size(), 3U);
  ScanQueue().ReadIndex = 3;
  ScanResetQueueWhenDone();
  EXPECT_TRUE(ScanQueue().Actions.empty());
  EXPECT_EQ(ScanQueue().ReadIndex, 0);
  EXPECT_EQ(bar.Maximum, 1);
  EXPECT_EQ(bar.Position, 0);
}

// The open cellar's tags are read as they stand; another cellar's from its
// tag index file, which is made (opening that cellar) only when missing.
TEST_F(ScanQueueTest, ACellarHoldsATagAsTagsCompare) {
  WriteCellar("Other.clr", "Other", "555,X9");
  OpenNewCellar({Tagged("Here", "123,ABC", 2)});
  const std::pair<const char *, bool> open[] = {{"0123", true},  {"123", true}, {"abc", true},
                                                {" ABC ", true}, {"12", false}, {"", false}};
  for (const auto &[tag, held] : open) EXPECT_EQ(ScanCellarHasTag({}, tag), held) << tag;
  // A bottle tagged since is found without a save.
  TCellar wine = Stored(1);
  CellarSetField(wine, xID2005Tags, 0, "123,NEW7");
  ASSERT_TRUE(IOCellarWriteRecord({}, wine, 1, false, false));
  EXPECT_TRUE(ScanCellarHasTag({}, "new7"));

  const std::string other = CellarPath("Other.clr");
  const std::string index = IOCellarTaglistFileName(other);
  QFile::remove(QString::fromStdString(index));
  EXPECT_TRUE(ScanCellarHasTag(other, "0555"));
  EXPECT_TRUE(Exists(index));
  EXPECT_EQ(CellarStore().sCellarFileName, other) << "the build opened the other cellar";
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_TRUE(ScanCellarHasTag(other, "x9"));
  EXPECT_FALSE(ScanCellarHasTag(other, "123"));
  EXPECT_EQ(CellarStore().sCellarFileName, CellarPath()) << "the index file answered";
  EXPECT_FALSE(ScanCellarHasTag(CellarPath("Missing.clr"), "555"));

  ScanDeleteTagIndexFiles();
  EXPECT_TRUE(Exists(index)) << "not one of the other cellars yet";
  ScanStoreMultiCellars(true, {"", other, "", ""});
  ScanDeleteTagIndexFiles();
  EXPECT_FALSE(Exists(index));
}

// The other cellars' settings: four items, searched only when enabled and
// not all blank.
TEST_F(ScanQueueTest, OtherCellarsAreSearchedWhenEnabledAndNamed) {
  EXPECT_FALSE(ScanSearchOtherCellars());
  ScanStoreMultiCellars(true, {"", "", "", ""});
  EXPECT_EQ(Ini().inisMultiCellarEnabled, "Y");
  EXPECT_FALSE(ScanSearchOtherCellars());
  ScanStoreMultiCellars(true, {"/a/One.clr", "", "/b/Two, Three.clr", ""});
  EXPECT_TRUE(ScanSearchOtherCellars());
  const std::array<std::string, kScanMultiCellarCount> expected = {"/a/One.clr", "",
                                                                   "/b/Two, Three.clr", ""};
  EXPECT_EQ(ScanMultiCellars(), expected);
  ScanStoreMultiCellars(false, expected);
  EXPECT_EQ(Ini().inisMultiCellarEnabled, "N");
  EXPECT_FALSE(ScanSearchOtherCellars());
  EXPECT_EQ(ScanMultiCellars(), expected);
}

}  // namespace
