/*
 * Checks the transaction log that sits beside a cellar file: a name line, a header line, then CSV
 * lines that describe changes to wines. Tests that record changes open a scratch cellar, send
 * edits through Change, close the log so that a pending change reaches the disk, and compare the
 * stored fields. Others write a log file by hand and run reading, recovery, trimming, conversion
 * or the monthly totals on it. The app clock decides which lines are old, so the trimming tests
 * set it before they call the code.
 */
#include "core/storage/transaction_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <functional>

#include "core/model/packed_conversion.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/undo.h"
#include "core/text/number_routines.h"
#include "platform/app_clock.h"

namespace {

class TransactionLogTest : public CellarTest {
 protected:
  // The "Backup of " copy a trim or a conversion keeps of the cellar's log.
  static std::string LogBackup(const std::string &cellar) {
    return Ini().BACKUP_DIR + "Backup of " + IOCellarBaseName(LogLogfileName(cellar));
  }
  static bool Exists(const std::string &path) {
    return QFileInfo::exists(QString::fromStdString(path));
  }

  // The type bits choose the letter and the value column of a log line: 1 gives R and Red$, 2 adds
  // to White$, 4 to Sparkling$. The vintage is stored as 15 and logged as 2015.
  static TCellar Typed(const std::string &winery, const std::string &label, int stock,
                       uint8_t typeBits, float value) {
    TCellar wine = Wine(winery, label, "Shiraz", stock);
    wine.Wine.bWineType = typeBits;
    wine.Wine.rValue = value;
    wine.Wine.iVintage = 15;
    return wine;
  }

  // Changes the stored wine the way the record operations do: before-image,
  // write, after-image dated today.
  static void Change(int index, const std::function<void(TCellar &)> &edit) {
    // The before-image must be taken from the stored record ahead of the write, since the log line
    // is the difference between the two images. The finished change stays pending: a later Change
    // or LogCloseLogfile settles it, and LogCancelChange drops it.
    TCellar before;
    IOCellarReadRecord({}, before, index);
    LogSetBeforeOldRecord(before);
    TCellar after = before;
    edit(after);
    // A fatal assertion returns only from this helper, so the after-image is not set but the
    // calling test goes on.
    ASSERT_TRUE(IOCellarWriteRecord({}, after, index, false, false));
    LogSetAfterOldRecord({}, after, "14 Dec 2026");
  }

  // The log file's lines as stored.
  static TStringList LogFileLines(const std::string &cellar = {}) {
    // Reads the file itself, not the log's state in memory, so a test closes the log first when it
    // expects a change that may still be pending. Index 0 is the name line, 1 the header, and
    // transactions start at 2.
    TStringList lines;
    lines.SetText(FileBytes(LogLogfileName(cellar)));
    return lines;
  }
  static TStringList Fields(const std::string &line) { return CsvSplit(line); }

  // A log file with the given transaction lines under the current header.
  static void WriteLog(const std::string &cellar, const std::vector<std::string> &lines) {
    // The name line is handed to the save separately, so lines[0] of the argument becomes
    // transaction 1 for LogReadLine.
    TStringList list{LogHeaderLine()};
    for (const std::string &line : lines) list.Add(line);
    ASSERT_TRUE(StrListSaveToFile(LogLogfileName(cellar), list, std::string(kLogNameLine)));
  }

  // Formats an expected amount with the program's own number routine, so the comparison does not
  // depend on how many decimals it writes.
  static std::string Money(double value) { return std::string(trimBlanks(StrFromFloat(value))); }
};

// The extension is replaced whatever its letter case, a bare name goes to the default cellar
// folder, and an empty name stays empty instead of becoming a nameless log.
TEST_F(TransactionLogTest, LogfileNameKeepsTheCellarsOwnName) {
  const std::string folder = Ini().sIniCellarFolder;
  EXPECT_EQ(LogLogfileName(folder + "wines.clr"), folder + "wines.log");
  EXPECT_EQ(LogLogfileName(folder + "My Cellar.CLR"), folder + "My Cellar.log");
  EXPECT_EQ(LogLogfileName("Bare.clr"), IOCellarDefaultFolder() + "Bare.log");
  // No extension: the log must never be the cellar file itself.
  EXPECT_EQ(LogLogfileName(folder + "Plain"), folder + "Plain.log");
  EXPECT_EQ(LogLogfileName(""), "");
}

// A fresh log has the name line without a year; the year is added once the first change is saved.
// LogLineCount leaves out the name and header lines, so the two-line file counts as 0.
TEST_F(TransactionLogTest, NewLogGetsTheNameLineWithItsFirstChange) {
  OpenNewCellar({Typed("Penfolds", "Bin 28", 6, 1, 20.0F)});
  TStringList created = LogFileLines();
  ASSERT_EQ(created.Count(), 2);
  EXPECT_EQ(created[0], "Cellar Log");
  EXPECT_EQ(created[1], LogHeaderLine());
  EXPECT_EQ(LogLineCount({}), 0);

  Change(1, [](TCellar &w) { w.Data.nwStock = 5; });
  LogCloseLogfile();
  const TStringList lines = LogFileLines();
  ASSERT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines[0], "Cellar Log,2027");
  EXPECT_EQ(lines[1], LogHeaderLine());
}

// Each line carries the value of the whole cellar after its change, split by type, so the second
// line's totals must build on the first's.
TEST_F(TransactionLogTest, StockAndValueChangesCarryRunningTotals) {
  OpenNewCellar({Typed("Penfolds", "Bin 28", 6, 1, 20.0F), Typed("Cloudy", "Bay", 2, 2, 10.0F),
                 Typed("Bolly", "Brut", 1, 4, 50.0F)});
  Change(1, [](TCellar &w) { w.Data.nwStock = 5; });
  Change(2, [](TCellar &w) { w.Wine.rValue = 15.0F; });
  LogCloseLogfile();

  const TStringList lines = LogFileLines();
  ASSERT_EQ(lines.Count(), 4);
  // Fields 12 to 17 are stock times value per type, then the sum: red 5 x 20 = 100, white 2 x 10 =
  // 20, blush 0, sparkling 1 x 50 = 50, other 0, total 170. Field 18 is 0 because this is no
  // identity change.
  const TStringList tapvel = Fields(lines[2]);
  const std::vector<std::string> expected = {"2026",     "12",      "14",       "R",       "2015",
                                             "Penfolds", "Bin 28",  "Shiraz",   "6",       "5",
                                             Money(20),  Money(20), Money(100), Money(20), Money(0),
                                             Money(50),  Money(0),  Money(170), "0"};
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(StrListItem(static_cast<int>(i), tapvel), expected[i]) << "field " << i;

  // The stock stays 2 while the value goes from 10 to 15, so white becomes 2 x 15 = 30 and the
  // total 100 + 30 + 50 = 180.
  const TStringList revalue = Fields(lines[3]);
  EXPECT_EQ(StrListItem(8, revalue), "2");
  EXPECT_EQ(StrListItem(9, revalue), "2");
  EXPECT_EQ(StrListItem(10, revalue), Money(10));
  EXPECT_EQ(StrListItem(11, revalue), Money(15));
  EXPECT_EQ(StrListItem(13, revalue), Money(30));
  EXPECT_EQ(StrListItem(17, revalue), Money(180));
}

// A new label makes it another wine for the log, so one change gives two lines: the old name goes
// from 3 to 0 and the new name from 0 to 3.
TEST_F(TransactionLogTest, IdentityChangeWritesLeavingAndArrivingLines) {
  OpenNewCellar({Typed("Penfolds", "Bin 28", 3, 1, 20.0F)});
  Change(1, [](TCellar &w) { w.Wine.Names.sLabel = "Bin 389"; });
  LogCloseLogfile();

  const TStringList lines = LogFileLines();
  ASSERT_EQ(lines.Count(), 4);
  const TStringList leaving = Fields(lines[2]);
  const TStringList arriving = Fields(lines[3]);
  EXPECT_EQ(StrListItem(6, leaving), "Bin 28");
  EXPECT_EQ(StrListItem(8, leaving), "3");
  EXPECT_EQ(StrListItem(9, leaving), "0");
  // Field 18 holds the part of the stock difference that is only renaming. Reading back takes it
  // off: 0 - 3 - (-3) = 0 for the leaving line and 3 - 0 - 3 = 0 for the arriving one.
  EXPECT_EQ(StrListItem(18, leaving), "-3");
  EXPECT_EQ(StrListItem(6, arriving), "Bin 389");
  EXPECT_EQ(StrListItem(8, arriving), "0");
  EXPECT_EQ(StrListItem(9, arriving), "3");
  EXPECT_EQ(StrListItem(18, arriving), "3");
  // Read back, neither line moves stock: the wine only changed its name.
  EXPECT_EQ(LogReadRecord({}, 1).nwQty(), 0);
  EXPECT_EQ(LogReadRecord({}, 2).nwQty(), 0);
  EXPECT_EQ(LogReadRecord({}, 2).sLabel(), "Bin 389");
}

TEST_F(TransactionLogTest, CancelledChangeLeavesNoLineAndNotesChangeRepeatsTotals) {
  OpenNewCellar({Typed("Penfolds", "Bin 28", 6, 1, 20.0F)});
  Change(1, [](TCellar &w) { w.Data.nwStock = 4; });
  Change(1, [](TCellar &w) { w.Data.sUserNotes1 = "Lovely"; });
  Change(1, [](TCellar &w) { w.Data.nwStock = 3; });
  // Only the third change is still pending here; the first two were settled when later changes
  // followed, so cancelling cannot touch them.
  LogCancelChange();
  LogCloseLogfile();

  const TStringList lines = LogFileLines();
  ASSERT_EQ(lines.Count(), 4) << "the cancelled change wrote a line";
  const TStringList first = Fields(lines[2]);
  const TStringList notes = Fields(lines[3]);
  EXPECT_EQ(StrListItem(9, first), "4");
  EXPECT_EQ(StrListItem(8, notes), "4");
  EXPECT_EQ(StrListItem(9, notes), "4");
  EXPECT_EQ(StrListItem(12, first), Money(80));
  // A note moves neither stock nor value, so the line repeats the red total of 4 x 20 = 80 and the
  // other totals of the line before.
  for (int k = 12; k <= 17; ++k) EXPECT_EQ(StrListItem(k, notes), StrListItem(k, first)) << k;
}

// T1 moves from rack A, column 1, row 1 to rack B, column 2, row 2, while T2 stays at A, column 3,
// row 1.
TEST_F(TransactionLogTest, MovedBottleListsOldPlaceThenNew) {
  TListRecord before;
  before.sWinery("W");
  before.nwQty(2);
  before.sTagCSV("T1;T2");
  before.sRackNameCSV("A;A");
  before.sRackColCsv("1;3");
  before.sRackRowCsv("1;1");
  TListRecord after = before;
  after.sRackNameCSV("B;A");
  after.sRackColCsv("2;3");
  after.sRackRowCsv("2;1");

  TListRecord diff = LogChangeRecord(after, before);
  // Both records hold 2 bottles, so the quantity is 0. The moved tag is listed twice, once for
  // each place, and the unmoved T2 is left out.
  EXPECT_EQ(diff.nwQty(), 0);
  EXPECT_EQ(diff.RackNameList(), (TStringList{"A", "B"}));
  EXPECT_EQ(diff.RackColList(), (TStringList{"1", "2"}));
  EXPECT_EQ(diff.TagList(), (TStringList{"T1", "T1"}));

  OpenNewCellar({Typed("W", "L", 2, 1, 10.0F)});
  LogLogChange({}, after, before, "14 Dec 2026", 0);
  LogCloseLogfile();
  // The list fields are wrapped in single quotes and joined with commas, unlike the semicolons of
  // the record, and CsvSplit must still return each as one field.
  const TStringList fields = Fields(LogFileLines()[2]);
  EXPECT_EQ(StrListItem(19, fields), "'T1,T1'");
  EXPECT_EQ(StrListItem(20, fields), "'A,B'");
  EXPECT_EQ(StrListItem(21, fields), "'1,2'");
  EXPECT_EQ(StrListItem(22, fields), "'1,2'");
}

// Covers dates that are incomplete or impossible: a date of zeros and 30 February both become 14
// Dec 2026, while day 0 of a real month becomes its first day. The stock is new minus old less
// field 18, as in 5 - 6 = -1 or 3 - 0 - 3 = 0.
TEST_F(TransactionLogTest, LineReadsBackAsARecord) {
  struct Case {
    std::string line;
    std::string modified;
    int typeBits;
    int stock;
  };
  const Case cases[] = {
      {"0,0,0,F,2015,W,L,V,6,5,20.00,21.00", "14 Dec 2026", 8, -1},
      {"2025,2,30,R,2015,W,L,V,1,4,9.50", "14 Dec 2026", 1, 3},  // no 30 February
      {"2024,3,0,B,,W,L,V,0,3,1,,,,,,,,3", "01 Mar 2024", 16, 0},
      {"2024,7,9,S,,W,L,V,2,2,1", "09 Jul 2024", 4, 0},
  };
  for (const Case &c : cases) {
    TListRecord record = LogLineToRecord(c.line);
    EXPECT_EQ(record.sModified(), c.modified) << c.line;
    EXPECT_EQ(record.bRedOrWhite(), c.typeBits) << c.line;
    EXPECT_EQ(record.nwQty(), c.stock) << c.line;
  }
  // Parsed again because LogLineField takes no line of its own and answers from the line last
  // parsed. The new value, field 11, fills both value and price, and a field past the end reads as
  // blank.
  TListRecord tapveled = LogLineToRecord(cases[0].line);
  EXPECT_EQ(tapveled.sDateLastTapveled(), "14 Dec 2026");
  EXPECT_EQ(tapveled.sValue(), "21.00");
  EXPECT_EQ(tapveled.sPrice(), "21.00");
  EXPECT_EQ(LogLineField(5), "W");
  EXPECT_EQ(LogLineField(40), "");
  EXPECT_EQ(LogLineToRecord("Cellar Log,2027").sWinery(), "");
}

TEST_F(TransactionLogTest, LineCountAndReadingWhetherOpenOrNot) {
  OpenNewCellar({});
  // The log is closed before WriteLog replaces its file, so that the count below comes from the
  // new lines.
  LogCloseLogfile();
  std::vector<std::string> lines;
  for (int i = 1; i <= 10; ++i) lines.push_back("2026,12," + std::to_string(i) + ",R,,W,L,V,1,2");
  WriteLog({}, lines);
  EXPECT_EQ(LogLineCount({}), 10);
  LogOpenLogfile({});
  EXPECT_EQ(LogLineCount({}), 10);
  EXPECT_EQ(LogReadLine({}, 0), LogHeaderLine());
  EXPECT_EQ(LogReadLine({}, 11), "EOF");
  EXPECT_EQ(LogReadNextLine({}), lines[0]);
  EXPECT_EQ(LogReadNextLine({}), lines[1]);

  // Another cellar's open log does not answer for this one.
  const std::string other = CellarPath("Other.clr");
  WriteLog(other, {"2026,12,1,R,,W,L,V,1,2"});
  LogOpenLogfile(other);
  EXPECT_EQ(LogLineCount({}), 10);
}

// Only the "Prewrite " copy exists when the log is opened. Opening must put it in the log's place
// and remove the copy, so that it is not taken back a second time.
TEST_F(TransactionLogTest, OpeningRecoversAnInterruptedWrite) {
  const std::string cellar = CellarPath("Lost.clr");
  const std::string name = LogLogfileName(cellar);
  WriteBytes(StrPrewriteName(name),
             "Cellar Log,2027\r\n" + LogHeaderLine() + "\r\n2026,12,1,R,,W,L,V,1,2\r\n");
  LogOpenLogfile(cellar);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(name)));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(StrPrewriteName(name))));
  EXPECT_EQ(LogReadLine(cellar, 1), "2026,12,1,R,,W,L,V,1,2");
}

// A write of cellar A's log that failed left its "Prewrite " copy in the work
// folder; cellar B of the same name in another folder must not take it as its
// own log, and A still finds it.
TEST_F(TransactionLogTest, RecoveryTakesOnlyTheCopyOfThatVeryLog) {
  QDir().mkpath(QString::fromStdString(Home() + "A"));
  QDir().mkpath(QString::fromStdString(Home() + "B"));
  const std::string cellarA = Home() + "A/Home.clr";
  const std::string cellarB = Home() + "B/Home.clr";
  const std::string unsaved = "2026,12,1,R,,W,L,V,1,2";
  WriteBytes(StrPrewriteName(LogLogfileName(cellarA)),
             "Cellar Log,2027\r\n" + LogHeaderLine() + "\r\n" + unsaved + "\r\n");
  // As an older version named such a copy: by the file name alone.
  WriteBytes(Ini().TEMP_DIR + "Prewrite Home.log", "Cellar Log,2027\r\n" + unsaved + "\r\n");
  // Both logs are called Home.log, so the folder has to be part of the copy's name for the two to
  // differ.
  ASSERT_NE(StrPrewriteName(LogLogfileName(cellarA)), StrPrewriteName(LogLogfileName(cellarB)));

  LogOpenLogfile(cellarB);
  EXPECT_EQ(LogLineCount(cellarB), 0);
  // Closed first, so the bytes searched are what B's log finally holds on disk.
  LogCloseLogfile();
  EXPECT_EQ(FileBytes(LogLogfileName(cellarB)).find(unsaved), std::string::npos);

  // Only a transaction log is taken back, even under the right name.
  const std::string cellarC = Home() + "A/Other.clr";
  // The name is right but the first line is that of a cellar, not of a log, so the copy is passed
  // over and the log opens with no transactions.
  WriteBytes(StrPrewriteName(LogLogfileName(cellarC)), "TapvelCellar,2027\r\nwines\r\n");
  LogOpenLogfile(cellarC);
  EXPECT_EQ(LogLineCount(cellarC), 0);
  LogCloseLogfile();

  LogOpenLogfile(cellarA);
  EXPECT_EQ(LogReadLine(cellarA, 1), unsaved);
}

TEST_F(TransactionLogTest, NothingIsTrimmedOrConvertedWithoutItsSafetyCopy) {
  SetFixedAppClock(QDateTime(QDate(2010, 3, 15), QTime(9, 0)));
  const std::string cellar = CellarPath("Trim.clr");
  // A folder where the copy belongs: the copy cannot be written.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(LogBackup(cellar))));
  WriteLog(cellar, {"2008,11,3,R,,W,L,V,1,2", "2010,3,1,R,,W,L,V,5,6"});
  // The 2008 line is old enough to be dropped under this clock, so an unchanged file shows that
  // the failed copy stopped the trim.
  const std::string before = FileBytes(LogLogfileName(cellar));
  LogTrimOldLines(cellar);
  EXPECT_EQ(FileBytes(LogLogfileName(cellar)), before);

  const std::string old =
      "Cellar Log,2005\r\nYear,Month,Day,Type,Vintage,Winery,Label,Variety,"
      "OldQty,NewQty,Old$,New$,Red$,White$,Blush$,Sparkling$,Other$,Total$\r\n"
      "2005,3,1,R,1998,W,L,V,6,5,20,20,0,0,0,0,0,0,0\r\n";
  // Same rule for a conversion: this header lacks the current columns and would be rewritten, but
  // the folder still blocks the backup.
  WriteBytes(LogLogfileName(cellar), old);
  LogConvertOldLogfile(cellar);
  EXPECT_EQ(FileBytes(LogLogfileName(cellar)), old);
}

TEST_F(TransactionLogTest, LogOfACellarWithAnAccessPasswordIsItsOwnersOnly) {
  OpenNewCellar({Typed("Penfolds", "Bin 28", 6, 1, 20.0F)});
  // Set before the change, so the log is written while the cellar already has a password. Its file
  // mode must then let only the owner read and write.
  CellarStore().AccessPassword = "Vault9";
  Change(1, [](TCellar &w) { w.Data.nwStock = 5; });
  LogCloseLogfile();
  struct stat info {};
  ASSERT_EQ(::stat(LogLogfileName({}).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600U);
}

// A cellar that is only read is never written, so its log lists no change:
// a change that reaches the store of such a cellar leaves the log as it was.
TEST_F(TransactionLogTest, ReadOnlyCellarsLogIsNotWritten) {
  OpenNewCellar({Typed("Penfolds", "Bin 28", 6, 1, 20.0F)});
  // The cellar is closed before its file loses write permission and then opened again, so that the
  // opening finds it read-only.
  ASSERT_TRUE(IOCellarClose());
  const std::string path = CellarPath();
  const std::string before = FileBytes(LogLogfileName(path));
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ASSERT_TRUE(IOCellarEnsureOpen(path));
  ASSERT_TRUE(IOCellarIsReadOnly());
  LogOpenLogfile(path);
  // The write to the store still succeeds, as Change asserts, so the log itself has to leave the
  // change out.
  Change(1, [](TCellar &w) { w.Data.nwStock = 5; });
  LogCloseLogfile();
  ASSERT_TRUE(IOCellarClose());
  EXPECT_EQ(FileBytes(LogLogfileName(path)), before);
}

// With the clock at 15 March 2010, 31 December 2008 is dropped and 1 January 2009 is kept.
// Trimming stops at the first line it keeps, so the file stays one unbroken run of changes.
TEST_F(TransactionLogTest, TrimmingDropsOnlyTheOldLeadingLines) {
  SetFixedAppClock(QDateTime(QDate(2010, 3, 15), QTime(9, 0)));
  const std::string cellar = CellarPath("Trim.clr");
  WriteLog(cellar, {"2008,11,3,R,,W,L,V,1,2", "2008,12,31,R,,W,L,V,2,3", "2009,1,1,R,,W,L,V,3,4",
                    "2008,5,1,R,,W,L,V,4,5", "2010,3,1,R,,W,L,V,5,6"});
  const std::string untrimmed = FileBytes(LogLogfileName(cellar));
  LogTrimOldLines(cellar);
  const TStringList lines = LogFileLines(cellar);
  // Name line, header and three of the five transactions.
  ASSERT_EQ(lines.Count(), 5);
  EXPECT_EQ(lines[0], "Cellar Log,2027");
  EXPECT_EQ(lines[2], "2009,1,1,R,,W,L,V,3,4");
  // Once a line stays, every later line stays whatever its date.
  EXPECT_EQ(lines[3], "2008,5,1,R,,W,L,V,4,5");
  EXPECT_EQ(FileBytes(LogBackup(cellar)), untrimmed);

  // The first backup is removed so that a new one would be noticed. The log now starts with a 2009
  // line, so the second trim has nothing to drop.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(LogBackup(cellar))));
  const std::string before = FileBytes(LogLogfileName(cellar));
  LogTrimOldLines(cellar);
  EXPECT_EQ(FileBytes(LogLogfileName(cellar)), before);
  EXPECT_FALSE(Exists(LogBackup(cellar))) << "nothing to drop needs no backup";
}

// Rows are calendar months and columns are types: 1 red, 2 white, 4 sparkling, 6 the month as a
// whole. The December 2025 line would land in the same row 12 as December 2026 and add 8 bottles
// out, so it has to be left out by its year.
TEST_F(TransactionLogTest, MonthlyTotalsCountBottlesAndValuesPerType) {
  OpenNewCellar({});
  LogCloseLogfile();
  WriteLog({}, {
                   "2026,12,1,R,,W,L,V,6,5,20,20,0,0,0,0,0,100",
                   "2026,12,2,W,,W,L,V,2,4,10,10,0,0,0,0,0,140",
                   "2026,12,3,R,,W,L,V,3,0,20,20,0,0,0,0,0,80,-3",  // identity change
                   "2026,11,5,R,,W,L,V,4,1,20,20,0,0,0,0,0,60",
                   "2025,12,5,R,,W,L,V,9,1,20,20,0,0,0,0,0,60",         // thirteen months ago
                   "\"2026\",\"10\",5,S,,W,L,V,0,7,20,20,0,0,0,0,0,0",  // quoted month
               });
  TLogMonthlyTotals table{};
  // Turns a row and column counted from 1 into the index of the flat table: (12, 1) is 11 x 6 + 0
  // = 66. It refers to the table, so it shows whatever the latest call filled in.
  auto cell = [&](int row, int column) { return table[(row - 1) * 6 + column - 1]; };

  // With "-" the type columns count only bottles that left: 6 to 5 gives 1 red, and the white 2 to
  // 4 gives 0. Column 6 is net whatever the direction. The 3 to 0 line adds nothing, as its field
  // 18 of -3 marks a renaming.
  LogMonthlyTotals("B", "-", table);
  EXPECT_FLOAT_EQ(cell(12, 1), 1.0F);
  EXPECT_FLOAT_EQ(cell(12, 2), 0.0F);
  EXPECT_FLOAT_EQ(cell(12, 6), 1.0F);  // net: -1 + 2
  EXPECT_FLOAT_EQ(cell(11, 1), 3.0F);
  EXPECT_FLOAT_EQ(cell(11, 6), -3.0F);
  EXPECT_FLOAT_EQ(cell(1, 1), 0.0F);

  // With a blank direction the type columns are net values: red -1 x 20 = -20, white +2 x 10 = 20.
  // Column 6 is 140 and not 80, because the later renaming line is not counted.
  LogMonthlyTotals("A", " ", table);
  EXPECT_FLOAT_EQ(cell(12, 1), -20.0F);
  EXPECT_FLOAT_EQ(cell(12, 2), 20.0F);
  EXPECT_FLOAT_EQ(cell(12, 6), 140.0F);  // the month's last counted Total$
  EXPECT_FLOAT_EQ(cell(13, 6), 0.0F);

  // The line with quoted year and month must count like the others: 0 to 7 sparkling bottles in
  // October.
  LogMonthlyTotals("B", "+", table);
  EXPECT_FLOAT_EQ(cell(10, 4), 7.0F);

  // Bottles and values from one reading are the two readings' tables.
  for (const char *direction : {"+", "-", " "}) {
    SCOPED_TRACE(direction);
    TLogMonthlyTotals bottles{};
    TLogMonthlyTotals values{};
    LogMonthlyBottleAndValueTotals(direction, bottles, values);
    LogMonthlyTotals("B", direction, table);
    // Compared exactly, not within a tolerance, so the combined reading has to add the same
    // amounts in the same way as the single ones.
    EXPECT_EQ(bottles, table);
    LogMonthlyTotals("V", direction, table);
    EXPECT_EQ(values, table);
  }
}

TEST_F(TransactionLogTest, OldFormatIsJoinedAndRewrittenAfterABackup) {
  const std::string cellar = CellarPath("Old.clr");
  const std::string name = LogLogfileName(cellar);
  // Each transaction was split after its tenth field; the last character
  // before the split carries the top bit.
  auto split = [](const std::string &head, const std::string &tail) {
    // Marks the line as continued: the 5 that ends the head, 0x35, is stored as 0xB5. Joining must
    // clear that bit and append the tail, whose leading comma then separates the tenth field from
    // the eleventh.
    std::string first = head;
    first.back() = static_cast<char>(static_cast<unsigned char>(first.back()) + 128);
    return first + "\r\n" + tail + "\r\n";
  };
  const std::string data =
      "Cellar Log,2005\r\nYear,Month,Day,Type,Vintage,Winery,Label,Variety,"
      "OldQty,NewQty,Old$,New$,Red$,White$,Blush$,Sparkling$,Other$,Total$\r\n" +
      split("2005,3,1,R,1998,Ch&#226;teau,L,V,6,5", ",20,20,0,0,0,0,0,0,0") +
      split("2005,4,2,W,1999,W,L,V,2,3", ",9,9,0,0,0,0,0,0,0") + "EOF\r\nignored\r\n";
  WriteBytes(name, data);
  LogConvertOldLogfile(cellar);

  // The backup holds the bytes from before the conversion, including the marked characters and
  // what follows the EOF line.
  EXPECT_EQ(FileBytes(LogBackup(cellar)), data);
  const TStringList lines = LogFileLines(cellar);
  // Name line, header and two joined transactions. The EOF line ends the old data, so neither it
  // nor the line after it is carried over.
  ASSERT_EQ(lines.Count(), 4);
  EXPECT_EQ(lines[0], "Cellar Log,2027");
  EXPECT_EQ(lines[1], LogHeaderLine());
  EXPECT_EQ(lines[2], "2005,3,1,R,1998,Ch&#226;teau,L,V,6,5,20,20,0,0,0,0,0,0,0");
  EXPECT_EQ(lines[3], "2005,4,2,W,1999,W,L,V,2,3,9,9,0,0,0,0,0,0,0");
  EXPECT_EQ(LogLineCount(cellar), 2);
  // The first converted line became the header; a second run changes nothing.
  const std::string converted = FileBytes(name);
  LogConvertOldLogfile(cellar);
  EXPECT_EQ(FileBytes(name), converted);
}

// A new log's name line has no year yet, as the first-change test shows. That must not pass for
// the old format, or each new log would be rewritten and backed up for nothing.
TEST_F(TransactionLogTest, NewEmptyLogIsNotConverted) {
  const std::string cellar = CellarPath("Empty.clr");
  LogCreateLogfile(cellar);
  const std::string created = FileBytes(LogLogfileName(cellar));
  LogConvertOldLogfile(cellar);
  EXPECT_EQ(FileBytes(LogLogfileName(cellar)), created);
  EXPECT_FALSE(Exists(LogBackup(cellar)));
}

}  // namespace
