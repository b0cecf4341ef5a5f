#include "core/storage/cellar_records.h"

#include <gtest/gtest.h>

#include "core/storage/cellar_test_fixture.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/storage/winery_file.h"

namespace {

// The expected texts use 14 Dec 2026 as today: a change is stamped with it when the record brings
// no usable date of its own.
class CellarRecordsTest : public CellarTest {
 protected:
  // Sets value and price alike, so that an add has neither to fill in and the totals in the
  // expected log lines can be worked out.
  static TCellar Valued(TCellar wine, float value) {
    wine.Wine.rValue = value;
    wine.Data.rPrice = value;
    return wine;
  }
  // Reads the record afresh from the store, so a check sees what was really kept and not the
  // caller's own copy, which the record calls may change.
  static TCellar Stored(int index) {
    TCellar record;
    IOCellarReadRecord({}, record, index);
    return record;
  }
  // The transaction lines written to the cellar's log file, each as its
  // winery, label, variety, old stock and new stock.
  std::vector<std::string> TransactionLines() {
    // The log is closed before its file is read, so that the file is complete.
    LogCloseLogfile();
    TStringList lines;
    lines.SetText(FileBytes(LogLogfileName(CellarPath())));
    std::vector<std::string> out;
    // The first two lines of the file are no transactions; a log without any gives an empty list.
    for (int i = 2; i < lines.Count(); ++i) {
      const TStringList f = CsvSplit(lines[i]);
      out.push_back(f[5] + "|" + f[6] + "|" + f[7] + "|" + f[8] + "|" + f[9]);
    }
    return out;
  }
  // Counts occurrences rather than lines: a text found twice in one line counts as two.
  int LogLines(const std::string &text) {
    const std::string log = RunLog();
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
};

// Needs no open cellar, as the line is built from the arguments alone. The same 6 is printed as
// the bottles added for kinds 1 and 4 but as the stock left for kinds 2 and 3, and the total is 6
// x 12.50 = 75.00. An unknown kind such as 5 gives an empty text, not an error.
TEST(CellarWineLog, LinesOfEachKind) {
  struct Case {
    int kind;
    std::string line;
  } const cases[] = {
      {1, "14 Dec 2026 - 6 Bottles added at 12.50 [Total 75.00]\r\n"},
      {4, "14 Dec 2026 - 6 Bottles added at 12.50 [Total 75.00]\r\n"},
      {2, "14 Dec 2026 - 1 Bottle Tapveled - Stock is 6 valued at 12.50 [Total 75.00]\r\n"},
      {3, "14 Dec 2026 - Record Modified - Stock is 6 valued at 12.50 [Total 75.00]\r\n"},
      {5, ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IOCellarWineLogLine(c.kind, 6, "14 Dec 2026", 12.5), c.line) << c.kind;
}

// The stored "old line" has no line end, so one is put in before the new line; without it the two
// would run together. The total is the stock of 2 times the value of 10.
TEST_F(CellarRecordsTest, AppendReplacesLogUnlessStarAndEndsLastLine) {
  TCellar wine = Wine("Hill", "Reserve", "Shiraz");
  IOCellarSetWineLog(wine, "old line");
  IOCellarAppendWineLog({}, wine, 3, "*", 10, "01 Jan 2026", 2);
  EXPECT_EQ(IOCellarGetWineLog(wine),
            "old line\r\n01 Jan 2026 - Record Modified - Stock is 2 valued at 10.00 [Total "
            "20.00]\r\n");
  // Any text but "*" takes the place of the whole log, so both earlier lines are gone.
  IOCellarAppendWineLog({}, wine, 2, "given", 10, "02 Jan 2026", 1);
  EXPECT_EQ(IOCellarGetWineLog(wine),
            "given\r\n02 Jan 2026 - 1 Bottle Tapveled - Stock is 1 valued at 10.00 [Total "
            "10.00]\r\n");

  // A log given as the page's log box reads it back ends its last line with a
  // line feed alone: the new line follows it at once, with no empty one.
  const std::string line =
      "04 Jan 2026 - 1 Bottle Tapveled - Stock is 1 valued at 10.00 [Total "
      "10.00]\r\n";
  // Each of these endings counts as a finished line, and the given text is kept byte for byte,
  // with its line end not converted.
  for (const char *given : {"old\r\n", "old\n", "old\r"}) {
    IOCellarAppendWineLog({}, wine, 2, given, 10, "04 Jan 2026", 1);
    EXPECT_EQ(IOCellarGetWineLog(wine), given + line) << given;
  }

  // For the open cellar the empty text would replace the log, which would then start with the new
  // date. That it still starts with "old" shows that a call for the alternate cellar leaves this
  // log alone.
  CellarRecordsHooks().alternateCellar = [] { return std::string("Other.clr"); };
  IOCellarAppendWineLog(CellarPath("Other.clr"), wine, 3, "", 10, "03 Jan 2026", 1);
  EXPECT_EQ(IOCellarGetWineLog(wine).substr(0, 3), "old");
}

// The everyday story on a real cellar: every change leaves its wine-log line
// in the record and its transaction line in the log file; the undone take-out
// leaves none.
TEST_F(CellarRecordsTest, AddTakeOutUndoModifyRenameDeleteLeaveExactLogs) {
  OpenNewCellar({Valued(Wine("Other", "Wine", "Merlot", 3), 10)});
  TCellar wine = Valued(Wine("Hill", "Reserve", "Shiraz", 6), 20);
  ASSERT_EQ(IOCellarAddRecord({}, wine, 0, "*", ""), 2);
  const std::string added = "14 Dec 2026 - 6 Bottles added at 20.00 [Total 120.00]\r\n";
  EXPECT_EQ(IOCellarGetWineLog(Stored(2)), added);
  EXPECT_EQ(Stored(2).Data.sModified, "14 Dec 2026");
  EXPECT_EQ(Stored(2).Data.sDateLastAdded, "14 Dec 2026");

  // Take one out, then undo it: neither the wine log nor the log file keeps
  // a line for either.
  TCellar taken = Stored(2);
  // The undo must be saved before the stock is lowered, while the record still holds 6 bottles and
  // its old log.
  UndoSaveTapvel({}, taken, 2);
  taken.Data.nwStock = 5;
  // The fourth argument is the record the caller believes is stored at that number; the change is
  // refused if it is another wine.
  ASSERT_TRUE(IOCellarModifyRecord({}, taken, 2, Stored(2), "*", "*", false));
  const std::string tapveled =
      "14 Dec 2026 - 1 Bottle Tapveled - Stock is 5 valued at 20.00 [Total 100.00]\r\n";
  EXPECT_EQ(IOCellarGetWineLog(Stored(2)), added + tapveled);
  EXPECT_EQ(Stored(2).Data.sDateLastTapveled, "14 Dec 2026");
  UndoUndo();
  EXPECT_EQ(Stored(2).Data.nwStock, 6);
  EXPECT_EQ(IOCellarGetWineLog(Stored(2)), added);

  // Take one out for good, change the value, rename the label.
  taken = Stored(2);
  taken.Data.nwStock = 5;
  // The empty log text drops the "added" line, so only the new line remains. The caller's record
  // receives the new log too, which is why it can be read from the variable.
  ASSERT_TRUE(IOCellarModifyRecord({}, taken, 2, Stored(2), "*", "", false));
  EXPECT_EQ(IOCellarGetWineLog(taken), tapveled);
  TCellar revalued = Stored(2);
  // Only the value changes and the price stays at 20, so the line's total of 5 x 25 = 125.00 shows
  // that it is worked out from the value.
  revalued.Wine.rValue = 25;
  ASSERT_TRUE(IOCellarModifyRecord({}, revalued, 2, Stored(2), "*", "*", false));
  EXPECT_EQ(
      IOCellarGetWineLog(Stored(2)),
      tapveled + "14 Dec 2026 - Record Modified - Stock is 5 valued at 25.00 [Total 125.00]\r\n");
  TCellar renamed = Stored(2);
  renamed.Wine.Names.sLabel = "Estate";
  ASSERT_TRUE(IOCellarModifyRecord({}, renamed, 2, Stored(2), "*", "*", false));
  EXPECT_EQ(Stored(2).Wine.Names.sLabel, "Estate");

  // The wines behind a deleted one move up and are renumbered: the wine that was number 2 is now
  // number 1.
  ASSERT_TRUE(IOCellarDeleteRecord(Stored(1), 1, false));
  EXPECT_EQ(IOCellarRecordCount(), 1);
  EXPECT_EQ(Stored(1).Wine.Names.sLabel, "Estate");
  EXPECT_EQ(Stored(1).wRecordNumber, 1);
  EXPECT_TRUE(CellarStore().IsChanged);

  EXPECT_EQ(TransactionLines(), (std::vector<std::string>{
                                    "Hill|Reserve|Shiraz|0|6",  // added
                                    "Hill|Reserve|Shiraz|6|5",  // taken out
                                    "Hill|Reserve|Shiraz|5|5",  // value changed
                                    "Hill|Reserve|Shiraz|5|0",  // renamed: old wine leaves
                                    "Hill|Estate|Shiraz|0|5",   // and the new one arrives
                                    "Other|Wine|Merlot|3|0",    // deleted
                                }));
}

// Unlike a take-out, an add needs no separate call to save its undo.
TEST_F(CellarRecordsTest, UndoOfAddRemovesTheWineAndLeavesNoLine) {
  OpenNewCellar({});
  TCellar wine = Valued(Wine("Hill", "Reserve", "Shiraz", 6), 20);
  ASSERT_EQ(IOCellarAddRecord({}, wine, 0, "*", ""), 1);
  UndoUndo();
  EXPECT_EQ(IOCellarRecordCount(), 0);
  EXPECT_TRUE(TransactionLines().empty());
}

// Refusals change nothing: no stored record, no transaction line, no save due.
TEST_F(CellarRecordsTest, RefusedModifyOrDeleteChangesNothing) {
  OpenNewCellar({Wine("Hill", "Reserve", "Shiraz", 6)});
  // Cleared after the cellar is set up, so that the flag at the end can only come from the refused
  // calls.
  CellarStore().IsChanged = false;
  const std::string before = Columns(Stored(1));

  TCellar change = Stored(1);
  change.Data.nwStock = 2;
  const TCellar callerCopy = change;
  // The expected record names another winery than the one stored, so the change is refused before
  // even the caller's copy is touched.
  EXPECT_FALSE(
      IOCellarModifyRecord({}, change, 1, Wine("Valley", "Reserve", "Shiraz"), "*", "*", false));
  EXPECT_EQ(change, callerCopy);
  EXPECT_TRUE(Logged("Attempt to modify cellar record 1 [0] FROM "));
  EXPECT_FALSE(IOCellarModifyRecord({}, change, 5, BlankRecord(), "*", "*", false));
  TCellar blank = BlankRecord();
  EXPECT_FALSE(IOCellarModifyRecord({}, blank, 1, BlankRecord(), "*", "*", false));
  EXPECT_TRUE(Logged("Attempt to write blank cellar record 1"));

  // The names all match here; the differing vintage alone is enough to block the delete.
  TCellar otherVintage = Stored(1);
  otherVintage.Wine.iVintage = 15;
  EXPECT_FALSE(IOCellarDeleteRecord(otherVintage, 1, true));
  EXPECT_TRUE(Logged("**** Blocked attempt to delete "));

  EXPECT_EQ(IOCellarRecordCount(), 1);
  EXPECT_EQ(Columns(Stored(1)), before);
  EXPECT_FALSE(CellarStore().IsChanged);
  EXPECT_TRUE(TransactionLines().empty());
}

TEST_F(CellarRecordsTest, AddStampsDatesAndFillsPriceAndValue) {
  OpenNewCellar({});
  // The estimate is used for a wine that comes without price or value, and fills both.
  CellarRecordsHooks().estimateWineValue = [](const TCellar &) { return 30.0F; };
  TCellar wine = Wine("Hill", "  Reserve ", "Shiraz", 2);
  wine.Data.sModified = "not a date";
  ASSERT_EQ(IOCellarAddRecord({}, wine, 0, "*", "*"), 1);
  const TCellar stored = Stored(1);
  EXPECT_EQ(stored.Data.sModified, "14 Dec 2026");
  EXPECT_EQ(stored.Data.sDateLastAdded, "14 Dec 2026");
  EXPECT_FLOAT_EQ(stored.Data.rPrice, 30.0F);
  EXPECT_FLOAT_EQ(stored.Wine.rValue, 30.0F);
  EXPECT_EQ(stored.Wine.Names.sLabel, "Reserve");
  EXPECT_EQ(stored.wRecordNumber, 1);

  TCellar dated = Valued(Wine("Valley", "Old", "Grenache", 1), 5);
  // A valid date is kept and also becomes the date added and the date of the log line, where "not
  // a date" above gave way to today.
  dated.Data.sModified = "02 Mar 2025";
  ASSERT_EQ(IOCellarAddRecord({}, dated, 0, "*", ""), 2);
  EXPECT_EQ(Stored(2).Data.sDateLastAdded, "02 Mar 2025");
  EXPECT_EQ(IOCellarGetWineLog(Stored(2)),
            "02 Mar 2025 - 1 Bottles added at 5.00 [Total 5.00]\r\n");
}

TEST_F(CellarRecordsTest, AddRefusedWhenCellarIsFull) {
  OpenNewCellar({Wine("Hill", "Reserve", "Shiraz", 1)});
  // Lines are copied straight into the store until it holds kCellarMaxWines of them. One is the
  // header, so there is room for just one more wine, which gets the number kCellarMaxWines; the
  // next add returns -1.
  const std::string line = CellarStore().Lines[1];
  while (CellarStore().Lines.Count() <= kCellarMaxWines - 1) CellarStore().Lines.Add(line);
  TCellar wine = Wine("Last", "One", "Merlot");
  EXPECT_EQ(IOCellarAddRecord({}, wine, 0, "*", ""), kCellarMaxWines);
  const int lines = CellarStore().Lines.Count();
  TCellar extra = Wine("Too", "Many", "Merlot");
  EXPECT_EQ(IOCellarAddRecord({}, extra, 0, "*", ""), -1);
  EXPECT_EQ(CellarStore().Lines.Count(), lines);
}

TEST_F(CellarRecordsTest, RaisedStockStampsDateAddedOnlyWhenUserLeftIt) {
  TCellar wine = Wine("Hill", "Reserve", "Shiraz", 6);
  wine.Data.sDateLastAdded = "01 Jan 2020";
  // The same wine twice, one for each case. The first keeps its stored date added, so raising the
  // stock from 6 to 8 stamps today; the second brings a changed date, which stands.
  OpenNewCellar({wine, wine});
  TCellar more = Stored(1);
  more.Data.nwStock = 8;
  ASSERT_TRUE(IOCellarModifyRecord({}, more, 1, BlankRecord(), "*", "*", false));
  EXPECT_EQ(Stored(1).Data.sDateLastAdded, "14 Dec 2026");
  EXPECT_NE(IOCellarGetWineLog(Stored(1)).find("Record Modified - Stock is 8"), std::string::npos);

  TCellar userDated = Stored(2);
  userDated.Data.nwStock = 8;
  userDated.Data.sDateLastAdded = "05 May 2024";
  ASSERT_TRUE(IOCellarModifyRecord({}, userDated, 2, BlankRecord(), "*", "*", false));
  EXPECT_EQ(Stored(2).Data.sDateLastAdded, "05 May 2024");
}

TEST_F(CellarRecordsTest, WineryDetailsFollowAddsAndModifiesButNotImports) {
  ResetWineryState();
  Ini().WINERY_DIR = Ini().sIniCellarFolder + "Wineries/";
  QDir().mkpath(QString::fromStdString(Ini().WINERY_DIR));
  OpenNewCellar({});
  TCellar wine = Wine("Hill", "Reserve", "Shiraz", 2);
  CellarSetField(wine, xID2005Region, 0, "AUS Barossa");
  TCellar imported = wine;
  // While an import runs, the details passed with an add are not written. The flag must be cleared
  // again before the second add, which is to write them.
  CellarStore().IOCellarImportRunning = true;
  ASSERT_EQ(IOCellarAddRecord({}, imported, 0, "Imported Road", ""), 1);
  EXPECT_EQ(IOCellarReadWineryDetails(wine), "");
  CellarStore().IOCellarImportRunning = false;

  ASSERT_EQ(IOCellarAddRecord({}, wine, 0, "Main Road", ""), 2);
  EXPECT_EQ(IOCellarReadWineryDetails(wine), "Main Road");
  TCellar keep = Stored(2);
  ASSERT_TRUE(IOCellarModifyRecord({}, keep, 2, BlankRecord(), "*", "*", false));
  EXPECT_EQ(IOCellarReadWineryDetails(wine), "Main Road");
  // With the last argument true, the same "*" no longer keeps the details: they are emptied.
  ASSERT_TRUE(IOCellarModifyRecord({}, keep, 2, BlankRecord(), "*", "*", true));
  EXPECT_EQ(IOCellarReadWineryDetails(wine), "");
  ResetWineryState();
}

TEST_F(CellarRecordsTest, ClipboardModeAddsAndDeletesClipboardLines) {
  OpenNewCellar({Wine("Hill", "Reserve", "Shiraz", 6)});
  const std::string cellarLines = CellarStore().Lines.Text();
  CellarStore().ClipboardMode = true;
  TCellar first = Wine("Valley", "Old", "Grenache", 1);
  TCellar second = Wine("Ridge", "New", "Merlot", 2);
  // The clipboard numbers its wines from 1 on its own, although the cellar already holds one.
  EXPECT_EQ(IOCellarAddRecord({}, first, 0, "*", ""), 1);
  EXPECT_EQ(IOCellarAddRecord({}, second, 0, "*", ""), 2);
  ASSERT_EQ(CellarStore().ClipboardLines.Count(), 3);
  EXPECT_EQ(CellarStore().ClipboardLines[0].substr(0, 6), CellarStore().Lines[0].substr(0, 6));
  // Number 1 is still the first wine, so the delete is refused here as it is in the cellar.
  EXPECT_FALSE(IOCellarDeleteRecord(second, 1, false));
  EXPECT_TRUE(IOCellarDeleteRecord(first, 1, false));
  ASSERT_EQ(CellarStore().ClipboardLines.Count(), 2);
  EXPECT_NE(CellarStore().ClipboardLines[1].find("Ridge"), std::string::npos);
  EXPECT_EQ(CellarStore().Lines.Text(), cellarLines);
}

TEST_F(CellarRecordsTest, LongNotesAreCutWithOneMessage) {
  TCellar wine = Wine("Hill", "Reserve", "Shiraz");
  wine.Data.sUserNotes1 = std::string(12000, 'a');
  wine.Data.sUserNotes2 = std::string(12000, 'b');
  // Exactly 10,000 characters is still allowed and stays uncut. The other two notes lose 2,000
  // each, yet share a single message.
  wine.Data.sWinemakerNotes = std::string(10000, 'c');
  IOCellarLimitNotesSize(wine);
  EXPECT_EQ(wine.Data.sUserNotes1.size(), 10000u);
  EXPECT_EQ(wine.Data.sUserNotes2.size(), 10000u);
  EXPECT_EQ(wine.Data.sWinemakerNotes.size(), 10000u);
  EXPECT_EQ(LogLines("ConfirmMsg: Your notes for Hill Reserve Shiraz have been truncated to 10,000 "
                     "characters (about 3-4 pages)"),
            1);
}

}  // namespace
