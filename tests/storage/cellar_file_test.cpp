/*
 * Checks how a cellar file is written, read back, repaired and protected from loss. The tests
 * share one open cellar, reached through CellarStore(): they fill it, save it with
 * IOCellarSaveCellarFile, drop it with ForgetOpenCellar and open the file again, so that what they
 * then see comes from the disk. Several change CellarStore().Lines directly to get damaged records
 * into a file. The rule behind many of them is that opening repairs only the copy in memory and
 * leaves the file's bytes alone, and that a failed or killed save leaves a whole file behind.
 */
#include "storage/cellar_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "foundation/file_routines.h"
#include "foundation/ini_config.h"
#include "foundation/system_utils.h"
#include "storage/cellar_side_files.h"
#include "storage/cellar_test_fixture.h"
#include "storage/multi_section_file.h"

namespace {

class CellarFileTest : public CellarTest {
 protected:
  // Compares with a fixture under tests/data/storage/; with
  // VINTROVA_REGENERATE_FIXTURES set the fixture is written instead.
  static void ExpectSameAsFixture(const std::string &bytes, const std::string &fixture) {
    const std::string path = testsupport::TestDataPath("storage/" + fixture);
    // With the variable set, the comparison below reads back what was just written, so such a run
    // says nothing about whether the output changed.
    if (std::getenv("VINTROVA_REGENERATE_FIXTURES")) ASSERT_TRUE(AtomicWriteFile(path, bytes));
    EXPECT_EQ(bytes, FileBytes(path)) << fixture;
  }

  // A small cellar with every section: two wines (one with a barcode, a
  // comma, a plus sign, quotes and accented letters), a transaction log, a
  // winery, a rack, a rule, a report template, a backup and the settings.
  void SaveSmallCellar() {
    const std::string ini = Home() + "Tapvel.ini";
    // The two password entries and the one after Sequence are there to be left out: the saved
    // cellar is searched for their values and must not hold them.
    WriteBytes(ini,
               "[Program]\r\nVersion=2027\r\nName=Vintrova\r\n"
               "Password=pbkdf2$1000$00$00\r\nWeb Cellar Account Password=tiger\r\n"
               "Page=1\r\nSequence=7\r\nAfter=cut\r\n");
    Ini().sIniFile = ini;
    // Static because the hook hands out its address and may be called after this method has
    // returned.
    static TStringList wineries{"AUS Penfolds,Magill SA,+61 8 8301 5400"};
    CellarFileHooks().wineryList = [] { return &wineries; };
    OpenNewCellar({});
    TCellar first = Wine("Penfolds", "Bin 28 \"Kalimna\"", "Shiraz, Mataro", 2);
    CellarSetField(first, xID2005Vintage, 0, "2019");
    CellarSetField(first, xID2005Barcode, 0, "012345678905");
    CellarSetField(first, xID2005Value, 0, "45");
    CellarSetField(first, xID2005UserNotes1, 0, "Ripe & round + long");
    AddWine(first);
    TCellar second = Wine("Ch\xE2teau Margaux", "Pavillon", "Cabernet", 1);
    CellarSetField(second, xID2005Country, 0, "FRA");
    AddWine(second);
    const std::string log = FileChangeExt(CellarPath(), ".log");
    // The title line is not part of the log's content: after opening, LogLines starts at
    // "Date,Wine".
    WriteBytes(log, "Cellar Log,2027\r\nDate,Wine\r\n14 Dec 2026,Penfolds\r\n");
    CellarRackList().SetRackList(TStringList{"Main,\"ooo,ooo\",N,N,1,Y,Y"});
    Ini().inisRuleList = TStringList{"[ Previous Wines ],N,Tapveled"};
    Ini().inisReportList = TStringList{"Cellar Summary,Y"};
    Ini().inisBackupList = TStringList{"Backup 14 Dec 2026 of Test Cellar.csv"};
    // The log path is passed here so that the log goes into the cellar file; the other saves pass
    // an empty one.
    ASSERT_TRUE(IOCellarSaveCellarFile({}, "", true, log, false));
  }

  // The bytes of a cellar whose wine section holds the given lines as they
  // stand in the file (no other sections).
  static std::string CellarBytes(const std::string &wineLines) {
    // The order is fixed: the magic word, the column header, the wine lines, then an EOF line that
    // closes the section.
    return "TapvelCellar\r\n" + IOCellarColumnHeader() + "\r\n" + wineLines + "EOF\r\n";
  }
  // Whether a message holding the text was put in front of the user (the run
  // log keeps only so many lines between two writes).
  bool Shown(const std::string &text) const {
    // Searches all messages asked so far in this test, so a check that something was not shown
    // covers every earlier step too.
    for (const AskedMessage &asked : answerer->Asked())
      if (asked.text.find(text) != std::string::npos) return true;
    return false;
  }
  // A plain wine line: record number n, winery "W<n>", label and variety.
  static std::string WineLine(int n) {
    // The record number is field 0, and winery, label and variety are fields 3, 4 and 5. Those
    // three make up the wine's name; a line with all of them empty counts as blank.
    return std::to_string(n) + ",,,W" + std::to_string(n) + ",Label,Red\r\n";
  }
};

TEST_F(CellarFileTest, EmptyCellarIsWrittenByteForByte) {
  ASSERT_TRUE(IOCellarCreateEmptyCellar(CellarPath()));
  ExpectSameAsFixture(FileBytes(CellarPath()), "empty_cellar.clr");
}

TEST_F(CellarFileTest, SmallCellarWithEverySectionIsWrittenByteForByte) {
  SaveSmallCellar();
  const std::string bytes = FileBytes(CellarPath());
  ExpectSameAsFixture(bytes, "small_cellar.clr");
  // The fixture comparison would catch these as well, but not in a run that rewrites the fixture,
  // so they are checked on their own.
  EXPECT_EQ(bytes.find("tiger"), std::string::npos);
  EXPECT_EQ(bytes.find("pbkdf2"), std::string::npos);
  EXPECT_EQ(bytes.find("After=cut"), std::string::npos);
}

TEST_F(CellarFileTest, SmallCellarOpensWithEverySection) {
  SaveSmallCellar();
  ForgetOpenCellar();
  // The list was set while the cellar was being built; without clearing it, the check below could
  // pass on the old value.
  Ini().inisBackupList.Clear();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_FALSE(CellarStore().IsChanged);
  ASSERT_EQ(IOCellarRecordCount(), 2);
  TCellar first;
  IOCellarReadRecord({}, first, 1);
  EXPECT_EQ(CellarGetField(first, xID2005Barcode, 0), "012345678905");
  EXPECT_EQ(CellarGetField(first, xID2005Label, 0), "Bin 28 \"Kalimna\"");
  // The notes are read straight from the record, where they are held encoded; hence the decoding
  // step.
  EXPECT_EQ(StrDecodeCopy(first.Data.sUserNotes1), "Ripe & round + long");
  TCellar second;
  IOCellarReadRecord({}, second, 2);
  EXPECT_EQ(CellarGetField(second, xID2005Winery, 0), "Ch\xE2teau Margaux");
  EXPECT_EQ(CellarStore().LogLines, (TStringList{"Date,Wine", "14 Dec 2026,Penfolds"}));
  EXPECT_EQ(Ini().inisBackupList, TStringList{"Backup 14 Dec 2026 of Test Cellar.csv"});
  EXPECT_EQ(CellarRackList().RackNameList().Count(), 1);
  // Each rack line becomes one comma text item. This line holds commas and quotes itself, so it is
  // quoted once more and its own quotes are doubled.
  EXPECT_EQ(IOCellarReadRacksSection(CellarPath()), "\"Main,\"\"ooo,ooo\"\",N,N,1,Y,Y\"");
}

TEST_F(CellarFileTest, RefusedFilesAreKeptAndLeaveNoCellarOpen) {
  struct Case {
    const char *what;
    std::string bytes;
    std::string logged;
  };
  const std::string column = IOCellarColumnHeader();
  // The magic word has to match in case and as a whole word: "TapvelCellarPlus" is refused
  // although it begins correctly. A file whose first line is empty is reported as empty even when
  // lines follow.
  const std::vector<Case> cases = {
      {"another letter", "Xylophone,1,2\r\n", "ConfirmMsg: Cellar file format incorrect or empty"},
      {"magic word in other case", "tapvelcellar,2027\r\n" + column + "\r\nEOF\r\n",
       "ConfirmMsg: Cellar file format incorrect or empty"},
      {"another program's header", "TapvelCellarPlus,9\r\n" + column + "\r\nEOF\r\n",
       "ConfirmMsg: Cellar file format incorrect or empty"},
      {"binary junk", std::string("\x7F\x45LF\x02\x01\x00\x00\xFF\xFE", 10),
       "ConfirmMsg: Cellar file format incorrect or empty"},
      {"empty first line with content", "\r\nTapvelCellar\r\n1,2,3\r\n", " is an empty file."},
      {"zero bytes", "", " is an empty file."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ForgetOpenCellar();
    const std::string path = CellarPath(std::string(c.what) + ".clr");
    WriteBytes(path, c.bytes);
    // Made the active cellar first, so that the refusal has an entry to clear.
    Ini().inisActiveCellar = path;
    EXPECT_FALSE(IOCellarEnsureOpen(path));
    EXPECT_FALSE(CellarStore().IsOpen);
    EXPECT_EQ(IOCellarRecordCount(), 0);
    EXPECT_EQ(Ini().inisActiveCellar, "");
    EXPECT_EQ(FileBytes(path), c.bytes) << "the file is kept as it was";
    EXPECT_TRUE(Logged(c.logged));
  }
}

TEST_F(CellarFileTest, MissingFileIsReportedAndRecoveredFromACopyTemporary) {
  // No temporary copy lies beside this name, so opening can only report the missing file.
  EXPECT_FALSE(IOCellarEnsureOpen(CellarPath("Nowhere.clr")));
  EXPECT_TRUE(Logged("ConfirmMsg: Cannot open " + CellarPath("Nowhere.clr")));

  OpenNewCellar({Wine("A", "One", "Red")});
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  ForgetOpenCellar();
  // The rename leaves what an interrupted save could leave: a complete copy under the "Prewrite"
  // name and no cellar under its own. Opening has to find that copy by the cellar's name.
  ASSERT_EQ(::rename(CellarPath().c_str(), CellarPath("Prewrite Test Cellar.clr").c_str()), 0);
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_EQ(IOCellarRecordCount(), 1);
  EXPECT_TRUE(Logged("Recovered " + CellarPath() + " from "));
}

TEST_F(CellarFileTest, BlankWinesAreDroppedAndReported) {
  OpenNewCellar({Wine("A", "One", "Red"), Wine("B", "Two", "Red"), Wine("C", "Three", "Red")});
  TStringList fields;
  CsvSplit(CellarStore().Lines[2], fields);
  // Only the name fields are emptied and the record number stays, so the line is well formed but
  // names no wine. Lines[0] is the column header, which puts wine n at Lines[n].
  fields[3] = fields[4] = fields[5] = "";
  CellarStore().Lines[2] = CsvJoin(fields);
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  ForgetOpenCellar();

  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  ASSERT_EQ(IOCellarRecordCount(), 2);
  // Dropping record 2 moves C from 3 to 2. The lines in memory now differ from the file, so the
  // cellar counts as changed.
  EXPECT_TRUE(CellarStore().IsChanged);
  EXPECT_EQ(IOCellarReadFieldOfLine(2, xID2005Winery), "C");
  EXPECT_EQ(IOCellarReadFieldOfLine(2, xID2005RecordID), "2");
  EXPECT_TRUE(Logged("ConfirmMsg: Record 2 of " + CellarPath()));
  EXPECT_TRUE(Logged(" had a blank wine name and has been removed."));
}

TEST_F(CellarFileTest, WronglyFormattedRecordsAreCountedInTheMessage) {
  OpenNewCellar({Wine("A", "One", "Red"), Wine("B", "Two", "Red"), Wine("C", "Three", "Red")});
  for (int n : {2, 3}) {
    TStringList fields;
    CsvSplit(CellarStore().Lines[n], fields);
    // The wine's name is intact, so the record is kept and gets its number from its position,
    // unlike a blank wine, which is dropped.
    fields[0] = "junk";
    CellarStore().Lines[n] = CsvJoin(fields);
  }
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_EQ(IOCellarRecordCount(), 3);
  EXPECT_EQ(IOCellarReadFieldOfLine(3, xID2005RecordID), "3");
  // The message names the first bad record and counts the rest: two bad records give "2 (and 1
  // others)".
  EXPECT_TRUE(Logged("ConfirmMsg: Record 2 (and 1 others) of " + CellarPath()));
}

// Record numbers are read at full width: a 16-bit id would take 65537 for 1
// and 65536 for a wrongly formatted 0.
TEST_F(CellarFileTest, RecordNumbersBeyondSixteenBitsAreRenumberedWithoutComplaint) {
  StartupDone();
  OpenNewCellar({Wine("A", "One", "Red"), Wine("B", "Two", "Red"), Wine("C", "Three", "Red")});
  // Cut to 16 bits these would read 1, 0 and 3: 65537 is 65536 + 1, and 131075 is 2 * 65536 + 3.
  // Only the middle one would then look wrong, which is the false complaint checked for below.
  const char *const ids[] = {"65537", "65536", "131075"};
  for (int n = 1; n <= 3; ++n) {
    TStringList fields;
    CsvSplit(CellarStore().Lines[n], fields);
    fields[0] = ids[n - 1];
    CellarStore().Lines[n] = CsvJoin(fields);
  }
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  ASSERT_EQ(IOCellarRecordCount(), 3);
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(IOCellarReadFieldOfLine(n, xID2005RecordID), std::to_string(n));
  // Renumbering is a change to be saved even though the user is told nothing.
  EXPECT_TRUE(CellarStore().IsChanged);
  EXPECT_FALSE(Shown("incorrect format"));
}

// A cellar holds at most 4,000 wines. A bigger file opens whole and
// read-only, says so, and is neither changed by the opening nor cut by a save.
TEST_F(CellarFileTest, FileBeyondTheLimitOpensWholeAndReadOnly) {
  StartupDone();
  // Both sides of the limit are tried: 4,000 wines open writable and without a message, 4,001 open
  // read-only with one.
  for (const int wines : {kCellarMaxWines, kCellarMaxWines + 1}) {
    SCOPED_TRACE(wines);
    ForgetOpenCellar();
    std::string lines;
    for (int n = 1; n <= wines; ++n) lines += WineLine(n);
    const std::string path = CellarPath("Big " + std::to_string(wines) + ".clr");
    const std::string bytes = CellarBytes(lines);
    WriteBytes(path, bytes);

    ASSERT_TRUE(IOCellarEnsureOpen(path));
    ASSERT_EQ(IOCellarRecordCount(), wines);
    EXPECT_EQ(IOCellarReadFieldOfLine(wines, xID2005Winery), "W" + std::to_string(wines));
    EXPECT_EQ(IOCellarReadFieldOfLine(wines, xID2005RecordID), std::to_string(wines));
    // The lines are numbered 1 to the last already, so opening has nothing to renumber and the
    // cellar stays unchanged.
    EXPECT_FALSE(CellarStore().IsChanged);
    EXPECT_EQ(FileBytes(path), bytes);
    EXPECT_FALSE(Shown("incorrect format"));
    const bool over = wines > kCellarMaxWines;
    EXPECT_EQ(IOCellarIsReadOnly(), over);
    EXPECT_EQ(Shown(path + " holds " + std::to_string(wines) +
                    " wines, more than the 4000 a cellar can hold."),
              over);
    if (!over) continue;

    // The read-only state does not make this call fail. What counts is that the save writes all
    // 4,001 wines, so the file is opened again and its last wine read.
    ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
    ForgetOpenCellar();
    ASSERT_TRUE(IOCellarEnsureOpen(path));
    EXPECT_EQ(IOCellarRecordCount(), wines);
    EXPECT_EQ(IOCellarReadFieldOfLine(wines, xID2005Winery), "W" + std::to_string(wines));
  }
  // The next cellar opened is not read-only for what the last one held.
  OpenNewCellar({Wine("A", "One", "Red")}, "Small.clr");
  EXPECT_FALSE(IOCellarIsReadOnly());
}

// A damaged file may hold a long run of bytes above 127: each ends a short
// line (the compact form), and each such line is a blank wine to drop.
TEST_F(CellarFileTest, LongHighByteLineIsDroppedAsBlankWines) {
  StartupDone();
  std::string junk;
  // Runs through 0x80 to 0xFF over and over, so every byte is above 127 and the whole range
  // occurs.
  for (int k = 0; k < 30000; ++k) junk.push_back(static_cast<char>(0x80 + k % 128));
  const std::string path = CellarPath("Damaged.clr");
  const std::string bytes = CellarBytes(WineLine(1) + junk + "\r\n" + WineLine(2));
  WriteBytes(path, bytes);

  ASSERT_TRUE(IOCellarEnsureOpen(path));
  ASSERT_EQ(IOCellarRecordCount(), 2);
  EXPECT_EQ(IOCellarReadFieldOfLine(1, xID2005Winery), "W1");
  EXPECT_EQ(IOCellarReadFieldOfLine(2, xID2005Winery), "W2");
  // Numbers are given after the blank lines are gone, so the wine behind the junk is 2 and not
  // some number in the thousands.
  EXPECT_EQ(IOCellarReadFieldOfLine(2, xID2005RecordID), "2");
  EXPECT_TRUE(CellarStore().IsChanged);
  // The clean-up has happened in memory only; the damaged file stays as it was until the user
  // saves.
  EXPECT_EQ(FileBytes(path), bytes);
  EXPECT_TRUE(Shown("Record 2 (and 9999 others) of " + path +
                    "\r\n had a blank wine name and has "
                    "been removed."));
}

TEST_F(CellarFileTest, BarcodesAreStoredBetweenApostrophesAndReadBackWithout) {
  TCellar wine = Wine("A", "One", "Red");
  CellarSetField(wine, xID2005Barcode, 0, "9300000000001");
  OpenNewCellar({wine});
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  // The commas are part of the search, which shows that the apostrophes enclose the whole field.
  EXPECT_NE(FileBytes(CellarPath()).find(",'9300000000001',"), std::string::npos);
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_EQ(IOCellarReadFieldOfLine(1, xID2005Barcode), "9300000000001");
}

TEST_F(CellarFileTest, OpeningTheOpenCellarAgainChangesNothing) {
  OpenNewCellar({Wine("A", "One", "Red")});
  CellarStore().ReadOnlyPassword = "ro";
  CellarStore().AccessPassword = "acc";
  const TStringList lines = CellarStore().Lines;
  // The passwords were set in memory and never saved, so getting them back shows that the call did
  // not read the file again. The result is the read-only password, a comma, then the access
  // password.
  EXPECT_EQ(IOCellarOpenTheCellar(CellarPath(), false), "ro,acc");
  EXPECT_EQ(CellarStore().Lines, lines);
  EXPECT_TRUE(CellarStore().IsOpen);
}

TEST_F(CellarFileTest, AccessPasswordScramblesTheWineLinesAndOpeningUndoesIt) {
  TCellar wine = Wine("Secret Winery", "Hidden", "Red");
  OpenNewCellar({wine, Wine("Other", "Two", "White")});
  CellarStore().AccessPassword = "Open Sesame";
  CellarStore().ReadOnlyPassword = "look";
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  const std::string bytes = FileBytes(CellarPath());
  // Searching the raw bytes shows that neither the wine's text nor the password stands in the file
  // as plain text.
  EXPECT_EQ(bytes.find("Secret Winery"), std::string::npos);
  EXPECT_EQ(bytes.find("Open Sesame"), std::string::npos);
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_EQ(CellarStore().AccessPassword, "Open Sesame");
  EXPECT_EQ(CellarStore().ReadOnlyPassword, "look");
  EXPECT_EQ(IOCellarReadFieldOfLine(1, xID2005Winery), "Secret Winery");
  EXPECT_EQ(IOCellarReadFieldOfLine(2, xID2005Winery), "Other");
  // Undoing the scrambling is part of reading and does not count as an edit.
  EXPECT_FALSE(CellarStore().IsChanged);
}

TEST_F(CellarFileTest, WebCellarLosesItsPasswordsOnSave) {
  OpenNewCellar({Wine("A", "One", "Red")}, "www.shared.clr");
  CellarStore().ReadOnlyPassword = "ro";
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  EXPECT_EQ(CellarStore().ReadOnlyPassword, "");
  EXPECT_TRUE(Logged("Read-Only password protection is not available for web cellars"));
  // Read from the file's first line, since an emptied password in memory would not prove that the
  // file lacks it.
  EXPECT_EQ(IOCellarHeaderPassword(UtilFileFirstLine(CellarPath("www.shared.clr"))), "");
}

TEST_F(CellarFileTest, FailedSaveKeepsTheOldFileAndTheChanges) {
  OpenNewCellar({Wine("A", "One", "Red")});
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  const std::string old = FileBytes(CellarPath());
  AddWine(Wine("B", "Two", "Red"));
  ASSERT_TRUE(CellarStore().IsChanged);

  // The failure is set only after a good save, so that there is an old file to keep, and is
  // switched off before the checks.
  AtomicWriteInjectFailureAfter(100);
  EXPECT_FALSE(IOCellarSaveCellarFile({}, "", false, "", false));
  AtomicWriteInjectFailureAfter(-1);
  EXPECT_EQ(FileBytes(CellarPath()), old);
  EXPECT_TRUE(CellarStore().IsChanged);
  EXPECT_EQ(IOCellarRecordCount(), 2);
  EXPECT_TRUE(Logged("Exception occurred when attempting to save to " + CellarPath()));

  // Root may write to a folder whatever its mode, so the save would not fail there. Mode 0500
  // takes away the right to create files in the folder; it is given back before the checks so that
  // the last save can work.
  if (::geteuid() != 0) {
    ::chmod(Ini().sIniCellarFolder.c_str(), 0500);
    EXPECT_FALSE(IOCellarSaveCellarFile({}, "", false, "", false));
    ::chmod(Ini().sIniCellarFolder.c_str(), 0700);
    EXPECT_EQ(FileBytes(CellarPath()), old);
    EXPECT_TRUE(CellarStore().IsChanged);
  }
  // The same call now succeeds, so the earlier failures left nothing behind that blocks a later
  // save.
  EXPECT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  EXPECT_FALSE(CellarStore().IsChanged);
}

TEST_F(CellarFileTest, DamagedFilesNeverCrashAndAreNeverChanged) {
  SaveSmallCellar();
  const std::string whole = FileBytes(CellarPath());
  std::vector<std::string> damaged;
  // Steps of 7 bytes put cuts in the middle of fields, quotes and line ends, and in each section,
  // without trying every length.
  for (size_t cut = 1; cut < whole.size(); cut += 7) damaged.push_back(whole.substr(0, cut));
  std::string noEof = whole;
  // Searches from the start again after each removal until no marker is left; 5 is the length of
  // "EOF" with its line end. All sections then run into one another.
  for (size_t pos; (pos = noEof.find("EOF\r\n")) != std::string::npos;) noEof.erase(pos, 5);
  damaged.push_back(noEof);
  // After a good header come a line of 300,000 characters, a record with too few fields and one of
  // 200 commas, which makes 201 empty fields, with no EOF to close them.
  damaged.push_back(whole.substr(0, whole.find("\r\n") + 2) + IOCellarColumnHeader() + "\r\n" +
                    std::string(300000, 'x') + "\r\n1,2\r\n" + std::string(200, ',') + "\r\n");
  // The fixed seed makes each run try the same damage, so a failure can be repeated.
  std::mt19937 random(7);
  for (int k = 0; k < 20; ++k) {
    std::string junk = whole;
    for (int j = 0; j < 30; ++j) junk[random() % junk.size()] = static_cast<char>(random());
    damaged.push_back(junk);
  }
  for (size_t k = 0; k < damaged.size(); ++k) {
    // For the cut files the number gives the place: index k was cut after 1 + 7 * k bytes, so
    // index 10 holds the first 71.
    SCOPED_TRACE(k);
    ForgetOpenCellar();
    const std::string path = CellarPath("Damaged.clr");
    WriteBytes(path, damaged[k]);
    // The result is left unchecked because both outcomes are allowed. For a refused file the
    // record count is 0 and the loop below reads nothing.
    IOCellarEnsureOpen(path);
    for (int n = 1; n <= IOCellarRecordCount(); ++n) {
      TCellar record;
      IOCellarReadRecord({}, record, n);
    }
    EXPECT_EQ(FileBytes(path), damaged[k]);
  }
}

TEST_F(CellarFileTest, RacksSectionOfAClosedFile) {
  const std::string path = CellarPath("Racks.clr");
  // Reading starts after the "Racks" line and stops at the next EOF, so "Rules" stays out of the
  // result. The second file has no closing EOF, and there the end of the file ends the section. A
  // file without the section and a missing file both give empty text.
  WriteBytes(path, "TapvelCellar\r\nRecord ID\r\nEOF\r\nRacks\r\nA,o\r\nB,oo\r\nEOF\r\nRules\r\n");
  EXPECT_EQ(IOCellarReadRacksSection(path), "\"A,o\",\"B,oo\"");
  WriteBytes(path, "TapvelCellar\r\nEOF\r\nRacks\r\nA,o\r\nB,oo\r\n");
  EXPECT_EQ(IOCellarReadRacksSection(path), "\"A,o\",\"B,oo\"");
  WriteBytes(path, "TapvelCellar\r\nEOF\r\n");
  EXPECT_EQ(IOCellarReadRacksSection(path), "");
  EXPECT_EQ(IOCellarReadRacksSection(CellarPath("Missing.clr")), "");
}

TEST_F(CellarFileTest, CorruptionCheckReportsBlankWines) {
  OpenNewCellar({Wine("A", "One", "Red"), Wine("B", "Two", "Red"), Wine("C", "Three", "Red")});
  for (int n : {2, 3}) {
    TStringList fields;
    CsvSplit(CellarStore().Lines[n], fields);
    fields[3] = fields[4] = fields[5] = "";
    CellarStore().Lines[n] = CsvJoin(fields);
  }
  // Works on the open lines without a save or a new opening. It names every blank record, joined
  // by plus signs, where opening gives the first one and a count.
  IOCellarCorruptionCheck(true);
  EXPECT_TRUE(Logged("ConfirmMsg: Record 2+3 of Test Cellar.clr"));
}

// A save killed at any instant leaves the old or the new cellar whole.
TEST_F(CellarFileTest, SaveKilledAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
  // Forty wines make a file of some size, and k % 7 varies the wines' last argument, so the lines
  // are not all alike.
  std::vector<TCellar> wines;
  for (int k = 0; k < 40; ++k)
    wines.push_back(Wine("Winery " + std::to_string(k), "Label", "Shiraz", k % 7));
  OpenNewCellar(wines);
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  const std::string oldBytes = FileBytes(CellarPath());
  // Both versions of the line are kept so that the child can switch between the two files by
  // swapping one line.
  const std::string oldLine = CellarStore().Lines[1];
  TCellar changed = Wine("Winery 0", "Label", "Shiraz", 99);
  changed.wRecordNumber = 1;
  ASSERT_TRUE(IOCellarWriteRecord({}, changed, 1, false, false));
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  const std::string newBytes = FileBytes(CellarPath());
  const std::string newLine = CellarStore().Lines[1];
  // If the two were equal, the check after each kill could not tell an old file from a new one.
  ASSERT_NE(oldBytes, newBytes);

  std::mt19937 random(2026);
  const int kills = 100;
  // The file holds the new bytes when the loop starts, so oldSeen can rise only once a child's
  // save has landed.
  int oldSeen = 0;
  int newSeen = 0;
  for (int k = 0; k < kills; ++k) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child has its own copy of the open cellar, so only the file on disk is shared with the
      // parent. Round 0 writes the old line, round 1 the new one, and so on. The loop has no way
      // out: the child must end by the kill and never return into the test code.
      for (int round = 0;; ++round) {
        CellarStore().Lines[1] = round % 2 ? newLine : oldLine;
        IOCellarSaveCellarFile({}, "", false, "", false);
      }
    }
    // Most kills land inside the first save (a save with its syncs takes tens
    // of milliseconds); every twentieth waits long enough for whole saves to land.
    const unsigned wait = k % 20 == 19 ? 250000 + random() % 200000 : random() % 50000;
    // For k = 19, 39, 59, 79 and 99 the wait is 250 to 450 milliseconds; the other 95 rounds wait
    // less than 50.
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
    ::kill(child, SIGKILL);
    // Waiting until the child is gone comes before reading the file, as a child still running
    // could replace it in between.
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string bytes = FileBytes(CellarPath());
    ASSERT_TRUE(bytes == oldBytes || bytes == newBytes) << "after kill " << k;
    (bytes == oldBytes ? oldSeen : newSeen)++;
  }
  // Both states seen: the children did replace the file between kills.
  EXPECT_GT(oldSeen, 0);
  EXPECT_GT(newSeen, 0);

  // The parent still has the cellar open from before the first fork, so it is dropped to make the
  // last check read the file. Whatever the killed saves left in the folder must not hinder the
  // opening.
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_EQ(IOCellarRecordCount(), 40);
}

}  // namespace
