/*
 * Merges wines and keeps a clipboard of wines in a file of its own beside the open cellar. Adding
 * a wine changes `ClipboardLines` in the shared store and sets `ClipboardChanged`; leaving
 * clipboard mode writes the file and clears that flag. While `ClipboardMode` is on, the record
 * count and read calls work on the clipboard instead of the cellar, so a mode left on by mistake
 * would redirect later calls. The tests therefore check the flags, the lines in memory, the file
 * on disk and the run log together.
 */
#include "core/storage/wine_clipboard.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"

namespace {

class WineClipboardTest : public CellarTest {
 protected:
  // The date is fixed because merged notes carry it, and the expected texts below spell out "14
  // Dec 2026".
  void SetUp() override {
    CellarTest::SetUp();
    StartupDone();
    Ini().sIniToday = "14 Dec 2026";
  }

  static bool Exists(const std::string &path) {
    return QFileInfo::exists(QString::fromStdString(path));
  }
  // Tags and racks go to bottles by position, counted from 0. A list may be shorter than the
  // stock: one tag on a wine of three bottles sets bottle 0 and leaves the other two as they were.
  // The wine is taken by value, so the caller's record does not change.
  static TCellar Tagged(TCellar wine, const std::vector<std::string> &tags,
                        const std::vector<std::string> &racks = {}) {
    for (size_t b = 0; b < tags.size(); ++b)
      CellarSetField(wine, xID2005TagN, static_cast<int>(b), tags[b]);
    for (size_t b = 0; b < racks.size(); ++b)
      CellarSetField(wine, xIDRackName, static_cast<int>(b), racks[b]);
    return wine;
  }
  // Gives one entry per bottle in stock, with "" for a bottle without a tag, so comparing the
  // whole list checks the stock count too.
  static std::vector<std::string> Tags(const TCellar &record) {
    std::vector<std::string> out;
    for (int b = 0; b < record.Data.nwStock; ++b) out.push_back(CellarBottleTag(record, b));
    return out;
  }
  static std::vector<std::string> Racks(const TCellar &record) {
    std::vector<std::string> out;
    for (int b = 0; b < record.Data.nwStock; ++b) out.push_back(CellarBottleRackName(record, b));
    return out;
  }
  // The clipboard's wines as the store reads them.
  static std::vector<TCellar> ClipboardWines() {
    // The mode must be on before the count and the reads, or they would answer for the open
    // cellar.
    IOCellarClipboardModeOn();
    std::vector<TCellar> wines;
    for (int i = 1; i <= IOCellarRecordCount(); ++i) {
      TCellar record;
      IOCellarReadRecord({}, record, i);
      wines.push_back(record);
    }
    // Clearing the flag directly, rather than calling `IOCellarClipboardModeOff`, avoids the save
    // that goes with leaving the mode.
    CellarStore().ClipboardMode = false;
    return wines;
  }
  // Counts the log's "Write" lines for exactly this path. The line end is part of the search text,
  // so a longer path that starts the same way is not counted.
  int Writes(const std::string &path) {
    const std::string log = RunLog();
    const std::string line = "Write " + path + "\r\n";
    int n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  }
};

// A text contained in the other, ignoring case, is dropped and the longer one stays as it is:
// "Good" disappears into "good wine" in either order. Otherwise both are kept, first text first,
// with a dated heading between them.
TEST_F(WineClipboardTest, MergeNotesKeepsEveryText) {
  struct Case {
    std::string first, second, merged;
  } const cases[] = {
      {"Good", "good wine", "good wine"},
      {"good wine", "GOOD", "good wine"},
      {"Good", "", "Good"},
      {"", "Good", "Good"},
      {"Crisp", "Oaky", "Crisp/n/n14 Dec 2026 Additional Notes:/nOaky"},
      // Line breaks go into the escaped form.
      {"a\r\nb", "", "a&#013;&#010;b"},
      // A stored text keeps its backslashes doubled once, not twice.
      {"C:\\\\cellar", "C:\\\\cellar", "C:\\\\cellar"},
      {"C:\\\\x", "y", "C:\\\\x/n/n14 Dec 2026 Additional Notes:/ny"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IOCellarMergeNotes(c.first, c.second), c.merged) << c.first << "|" << c.second;
}

TEST_F(WineClipboardTest, MergeRecordPutsIncomingBottlesFirstWithTheirPlaces) {
  // The incoming wine's second bottle has a rack place but no tag: it must
  // keep that place, not take the next bottle's.
  TCellar existing = Tagged(Wine("Hill", "Reserve", "Shiraz", 1), {"C"}, {"Cellar"});
  TCellar incoming =
      Tagged(Wine("Hill", "Reserve", "Shiraz", 3), {"A", "", "B"}, {"Left", "Middle", "Right"});
  // Notes are set on both sides, the image and the user field on one side each, to cover both ways
  // a field can merge.
  CellarSetField(existing, xID2005UserNotes1, 0, "Ours");
  CellarSetField(incoming, xID2005UserNotes1, 0, "Theirs");
  CellarSetField(incoming, xID2005Image, 0, "hill.jpg");
  CellarSetField(existing, xID2005UserField1, 0, "Shelf 2");
  // The first record is changed in place: 3 incoming bottles plus 1 existing give 4, and the
  // existing bottle moves from place 0 to place 3.
  IOCellarMergeRecord(existing, incoming);

  EXPECT_EQ(existing.Data.nwStock, 4);
  EXPECT_EQ(Tags(existing), (std::vector<std::string>{"A", "", "B", "C"}));
  EXPECT_EQ(Racks(existing), (std::vector<std::string>{"Left", "Middle", "Right", "Cellar"}));
  EXPECT_EQ(CellarGetField(existing, xID2005UserNotes1, 0),
            "Theirs/n/n14 Dec 2026 Additional Notes:/nOurs");
  // A field filled on one side survives, whichever side it is: the image comes from the incoming
  // wine, the user field from the existing one.
  EXPECT_EQ(CellarGetField(existing, xID2005Image, 0), "hill.jpg");
  EXPECT_EQ(CellarGetField(existing, xID2005UserField1, 0), "Shelf 2");
}

TEST_F(WineClipboardTest, SameWineTwiceMakesOneRecordWithBlankBottlePlaces) {
  OpenNewCellar({Wine("Penfolds", "Bin 389", "Cabernet Shiraz")});
  const std::string file = IOCellarClipboardFileName();
  EXPECT_EQ(file, CellarPath("Wine Clipboard.clr"));

  // The result is the wine's record number in the clipboard, so a merge answers with the number of
  // the record it merged into.
  EXPECT_EQ(IOCellarClipboardAddWine(Tagged(Wine("Hill", "Reserve", "Shiraz", 2), {"A", "B"})), 1);
  // Only the letter case differs: the same wine.
  EXPECT_EQ(IOCellarClipboardAddWine(Tagged(Wine("HILL", "reserve", "Shiraz", 3), {"C"})), 1);
  // Another user field: another record.
  TCellar elsewhere = Wine("Hill", "Reserve", "Shiraz", 1);
  CellarSetField(elsewhere, xID2005UserField3, 0, "Gift");
  EXPECT_EQ(IOCellarClipboardAddWine(elsewhere), 2);

  // An add made outside clipboard mode switches the mode on, saves and switches it off again by
  // itself.
  EXPECT_FALSE(CellarStore().ClipboardMode);
  EXPECT_FALSE(CellarStore().ClipboardChanged);
  const std::vector<TCellar> wines = ClipboardWines();
  ASSERT_EQ(wines.size(), 2u);
  // 2 + 3 bottles. The tags A, B and C are all gone: the clipboard keeps the number of bottles but
  // not their tags.
  EXPECT_EQ(wines[0].Data.nwStock, 5);
  EXPECT_EQ(Tags(wines[0]), (std::vector<std::string>(5, "")));
  EXPECT_EQ(CellarGetField(wines[1], xID2005UserField3, 0), "Gift");
  // The cellar itself is untouched.
  EXPECT_EQ(IOCellarRecordCount(), 1);
  EXPECT_EQ(CellarStore().sCellarFileName, CellarPath());

  // The file has the cellar layout: the magic word alone, the wines, empty
  // sections, an unnamed eighth section and no trailer.
  const std::string bytes = FileBytes(file);
  // Searching backwards from position 0 can match only at the start, so 0 means the file begins
  // with this text.
  EXPECT_EQ(bytes.rfind("TapvelCellar\r\n" + IOCellarColumnHeader() + "\r\n", 0), 0u);
  EXPECT_NE(bytes.find("\r\nEOF\r\nCellar Log\r\nEOF\r\nExtra Winery Details\r\nEOF\r\n"
                       "Racks\r\nEOF\r\nRules\r\nEOF\r\nReport Templates\r\nEOF\r\n"
                       "Backups\r\nEOF\r\nEOF\r\n"),
            std::string::npos);
  EXPECT_TRUE(bytes.ends_with("Backups\r\nEOF\r\nEOF\r\n"));
  EXPECT_EQ(bytes.find("Config"), std::string::npos);
}

// With the mode already on, an add leaves it on and puts off the write, so a run of adds costs one
// write instead of three.
TEST_F(WineClipboardTest, ManyRowsInClipboardModeWriteTheFileOnce) {
  OpenNewCellar({});
  const std::string file = IOCellarClipboardFileName();
  IOCellarClipboardModeOn();
  for (const char *winery : {"Alpha", "Beta", "Gamma"})
    IOCellarClipboardAddWine(Wine(winery, "Label", "Merlot", 1));
  EXPECT_FALSE(Exists(file));
  IOCellarClipboardModeOff();
  EXPECT_EQ(Writes(file), 1);
  EXPECT_FALSE(CellarStore().ClipboardChanged);
  // The column header plus three wines.
  EXPECT_EQ(CellarStore().ClipboardLines.Count(), 4);

  // Unchanged and not empty: leaving the mode writes nothing.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(file)));
  IOCellarClipboardSave();
  EXPECT_FALSE(Exists(file));
  EXPECT_EQ(Writes(file), 1);

  // Viewing the wines reads them only: leaving the view writes nothing either.
  IOCellarClipboardModeOn();
  for (int index = 1; index <= 3; ++index) {
    TCellar wine;
    // Reading by the clipboard's file name must work although the file is gone, because the wines
    // are held in memory.
    ASSERT_TRUE(IOCellarReadRecord(file, wine, index));
  }
  IOCellarClipboardModeOff();
  EXPECT_FALSE(Exists(file));
  EXPECT_EQ(Writes(file), 1);
}

// Clearing drops the wines in memory and removes the file. What stays is one line, the column
// header, which matches the open cellar's first line.
TEST_F(WineClipboardTest, ClearingDeletesTheFileOrLeavesAnEmptyViewedClipboard) {
  OpenNewCellar({});
  IOCellarClipboardAddWine(Wine("Alpha", "Label", "Merlot", 1));
  ASSERT_TRUE(Exists(IOCellarClipboardFileName()));
  IOCellarClipboardClear();
  EXPECT_FALSE(Exists(IOCellarClipboardFileName()));
  EXPECT_FALSE(CellarStore().ClipboardMode);
  ASSERT_EQ(CellarStore().ClipboardLines.Count(), 1);
  EXPECT_EQ(CellarStore().ClipboardLines[0], CellarStore().Lines[0]);

  // Viewing the clipboard: it stays on, empty.
  IOCellarClipboardAddWine(Wine("Beta", "Label", "Merlot", 1));
  IOCellarClipboardModeOn();
  IOCellarClipboardClear();
  EXPECT_TRUE(CellarStore().ClipboardMode);
  EXPECT_EQ(IOCellarRecordCount(), 0);
  // Leaving the mode with an empty clipboard must not bring the file back.
  IOCellarClipboardModeOff();
  EXPECT_FALSE(Exists(IOCellarClipboardFileName()));
}

// No cellar is opened here, so there is no open header line to copy and the standard one has to be
// used. Reading the winery back shows that the wine's columns line up with it.
TEST_F(WineClipboardTest, ClearWithoutAnOpenCellarKeepsARealColumnHeader) {
  IOCellarClipboardClear();
  IOCellarClipboardAddWine(Wine("Alpha", "Label", "Merlot", 1));
  ASSERT_EQ(CellarStore().ClipboardLines.Count(), 2);
  EXPECT_EQ(CellarStore().ClipboardLines[0], IOCellarColumnHeader());
  EXPECT_EQ(CellarGetField(ClipboardWines().at(0), xID2005Winery, 0), "Alpha");
}

TEST_F(WineClipboardTest, FailedAddOrWriteLeavesModeOffAndLosesNothing) {
  OpenNewCellar({});
  // A wine without names is refused; the mode this call switched on is off.
  EXPECT_EQ(IOCellarClipboardAddWine(BlankRecord()), -1);
  EXPECT_FALSE(CellarStore().ClipboardMode);
  EXPECT_FALSE(Exists(IOCellarClipboardFileName()));

  // The disk refuses the file: the mode is off, the wine stays in the lines
  // and the next mode change writes it.
  AtomicWriteInjectFailureAfter(10);
  // The answer is still record 1, since the add itself succeeded and just the write failed.
  EXPECT_EQ(IOCellarClipboardAddWine(Wine("Alpha", "Label", "Merlot", 2)), 1);
  // Turns the injected failure off, so that the save below can succeed.
  AtomicWriteInjectFailureAfter(-1);
  EXPECT_EQ(answerer->Last().text, "Exception occurred when attempting to save to " +
                                       IOCellarClipboardFileName() + "\r\nNo space left on device");
  EXPECT_FALSE(CellarStore().ClipboardMode);
  EXPECT_TRUE(CellarStore().ClipboardChanged);
  EXPECT_FALSE(Exists(IOCellarClipboardFileName()));
  IOCellarClipboardSave();
  EXPECT_TRUE(Exists(IOCellarClipboardFileName()));
  // Still 2 bottles: the retry writes the lines already held and does not add the wine again.
  EXPECT_EQ(ClipboardWines().at(0).Data.nwStock, 2);
}

// The bare file name, without a folder, must be recognised as the clipboard. The answer 1 is a
// clipboard record number; the cellar's own record 1 stays Penfolds and its count stays 1.
TEST_F(WineClipboardTest, AddressedByNameTheClipboardNeverReplacesTheOpenCellar) {
  OpenNewCellar({Wine("Penfolds", "Bin 389", "Cabernet Shiraz")});
  EXPECT_EQ(IOCellarAddOrMergeWine("Wine Clipboard.clr", Wine("Alpha", "Label", "Merlot", 2)), 1);
  EXPECT_EQ(CellarStore().sCellarFileName, CellarPath());
  EXPECT_EQ(IOCellarRecordCount(), 1);
  EXPECT_FALSE(CellarStore().ClipboardMode);
  EXPECT_TRUE(Exists(IOCellarClipboardFileName()));
}

TEST_F(WineClipboardTest, MergeIntoACellarIsSavedAndLogged) {
  TCellar stored = Tagged(Wine("Hill", "Reserve", "Shiraz", 1), {"C"});
  OpenNewCellar({Wine("Penfolds", "Bin 389", "Cabernet Shiraz"), stored});
  Ini().inisActiveCellar = CellarPath();
  IOCellarSave(true);

  TCellar incoming = Tagged(Wine("Hill", "Reserve", "Shiraz", 2), {"A", "B"});
  CellarSetField(incoming, xID2005UserNotes2, 0, "From the shop");
  // The matching wine is the cellar's second record, hence 2. The cellar is unchanged in memory
  // afterwards because the merge saves it at once.
  EXPECT_EQ(IOCellarAddOrMergeWine(CellarPath(), incoming), 2);
  EXPECT_FALSE(CellarStore().IsChanged);
  // The log is closed before its bytes are read from disk further down.
  LogCloseLogfile();

  // Read back from disk in a fresh store.
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  // Still two records: the bottles joined the stored wine, 2 + 1 = 3, with the incoming tags
  // first.
  ASSERT_EQ(IOCellarRecordCount(), 2);
  TCellar merged;
  IOCellarReadRecord({}, merged, 2);
  EXPECT_EQ(merged.Data.nwStock, 3);
  EXPECT_EQ(Tags(merged), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(CellarGetField(merged, xID2005UserNotes2, 0), "From the shop");
  const std::string log = FileBytes(LogLogfileName(CellarPath()));
  EXPECT_NE(log.find("Reserve"), std::string::npos);

  // A new wine is added as a record of its own, in the cellar even while
  // the clipboard is being viewed.
  IOCellarClipboardModeOn();
  EXPECT_EQ(IOCellarAddOrMergeWine(CellarPath(), Wine("Other", "Label", "Merlot", 1)), 3);
  EXPECT_FALSE(CellarStore().ClipboardMode);
  EXPECT_EQ(IOCellarRecordCount(), 3);
}

}  // namespace
