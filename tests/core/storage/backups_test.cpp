/*
 * Checks how a cellar's backups are named, written, moved and pruned, using files in the test's
 * own folders. A test opens a small cellar through the fixture, sets the backup settings in Ini(),
 * calls a backup routine, then looks at the files left, their bytes and the stored list of
 * backups. The settings, the open cellar's store and the backup folder are shared state, so blocks
 * that run several cases reset what they depend on. Expected names carry 14 Dec 2026, so the tests
 * need that to be the current day.
 */
#include "core/storage/backups.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/text/file_routines.h"

namespace {

class BackupsTest : public CellarTest {
 protected:
  // The base set-up runs first, so these settings replace whatever it leaves.
  void SetUp() override {
    CellarTest::SetUp();
    Ini().sIniBackupDirectory = Ini().BACKUP_DIR;
    Ini().inisAutomaticallyBackupCellar = "Y";
    // With "N", closing writes no " of Changed " backup unless a test turns it on.
    Ini().inisAutomaticallyBackupCellarOnClose = "N";
    // The first item puts the date in backup names; the second is how many dated backups the list
    // keeps, today's included.
    Ini().inisBackupNewFileDaily = "Y,5";
  }
  void TearDown() override { CellarTest::TearDown(); }

  // Opens a new cellar with two wines and a transaction log.
  void OpenCellarWithLog(const std::string &name = "Test Cellar.clr") {
    // The wine with a stock of 0 is the one the removal tests expect to lose.
    OpenNewCellar({Wine("Penfolds", "Bin 389", "Cabernet Shiraz", 3),
                   Wine("Henschke", "Hill of Grace", "Shiraz", 0)},
                  name);
    // Written once the cellar is open, beside it and under its base name, so a backup holding
    // these lines has read this file.
    WriteBytes(FileChangeExt(CellarPath(name), ".log"),
               "Cellar Log,2027\r\nDate,Wine\r\n13 Dec 2026,Penfolds\r\n");
  }

  // Joined without a separator, so BACKUP_DIR must end in a slash.
  static std::string Backup(const std::string &name) { return Ini().BACKUP_DIR + name; }
  static bool Exists(const std::string &path) {
    return QFileInfo::exists(QString::fromStdString(path));
  }
  // The middle part brings its own blanks: Dated(9, " of Changed ") gives "Backup 09 Dec 2026 of
  // Changed Test Cellar.csv".
  static std::string Dated(int day, const std::string &of = " of ") {
    return "Backup " + std::string(day < 10 ? "0" : "") + std::to_string(day) + " Dec 2026" + of +
           "Test Cellar.csv";
  }
};

TEST_F(BackupsTest, NamesFollowThePrefixAndTheCellarsBaseName) {
  // The lower-case name shows that the backup's name capitalises the words and swaps .clr for
  // .csv.
  OpenCellarWithLog("my cellar.clr");
  // A folder other than BACKUP_DIR shows which names follow this setting.
  Ini().sIniBackupDirectory = Home() + "Elsewhere/";
  QDir().mkpath(QString::fromStdString(Ini().sIniBackupDirectory));
  const std::string elsewhere = Home() + "Elsewhere/";
  struct Case {
    std::string prefix;
    std::string expected;
  } cases[] = {
      // The working copy always goes to the work folder.
      {"Local_Copy", Ini().TEMP_DIR + "Local_Copy of My Cellar.csv"},
      {IOCellarDatedBackupPrefix(), elsewhere + "Backup 14 Dec 2026 of My Cellar.csv"},
      {IOCellarBackupPrefix() + " of Changed",
       elsewhere + "Backup 14 Dec 2026 of Changed My Cellar.csv"},
      {"Backup of", elsewhere + "Backup of of My Cellar.csv"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IOCellarBackupCellarName({}, c.prefix, " of "), c.expected) << c.prefix;
  // Only the backup's name is recased; the open cellar keeps its own.
  EXPECT_EQ(CellarStore().sCellarFileName, CellarPath("my cellar.clr"));

  Ini().inisBackupNewFileDaily = "N,5";
  EXPECT_EQ(IOCellarBackupPrefix(), "Backup");
}

TEST_F(BackupsTest, WorkingCopyBecomesTheDaysBackupAtClosing) {
  OpenCellarWithLog();
  // Closing moves this copy and makes no plain backup without it, so it has to exist first.
  ASSERT_TRUE(IOCellarBackupToCsv({}, kLocalCopyPrefix, kBackupSeparator));
  const std::string working = Ini().TEMP_DIR + "Local_Copy of Test Cellar.csv";
  const std::string copy = FileBytes(working);
  // The full cellar format, transaction log and all.
  EXPECT_EQ(copy.rfind("TapvelCellar,", 0), 0u);
  // The log file starts with "Cellar Log,2027", but the section's heading in the copy has no
  // version.
  EXPECT_NE(copy.find("Cellar Log\r\nDate,Wine\r\n13 Dec 2026,Penfolds\r\nEOF"), std::string::npos);
  EXPECT_NE(copy.find("Hill of Grace"), std::string::npos);
  EXPECT_NE(copy.find("\r\nBackups\r\n"), std::string::npos);

  // An undated backup left in the folder, which the day's dated one replaces.
  WriteBytes(Backup("Backup of Test Cellar.csv"), "undated");
  IOCellarSaveBackupCsv();
  EXPECT_EQ(FileBytes(Backup(Dated(14))), copy);
  EXPECT_FALSE(Exists(working));
  EXPECT_FALSE(Exists(Backup("Backup of Test Cellar.csv")));
  EXPECT_FALSE(Exists(Backup(Dated(14, " of Changed "))));
  EXPECT_EQ(Hub().MainStatusText, "");
}

TEST_F(BackupsTest, WorkingCopyIsKeptWhenItCannotBeCopied) {
  OpenCellarWithLog();
  ASSERT_TRUE(IOCellarBackupToCsv({}, kLocalCopyPrefix, kBackupSeparator));
  WriteBytes(Backup("Backup of Test Cellar.csv"), "undated");
  // A folder in the way of the day's backup makes the copy fail.
  QDir().mkpath(QString::fromStdString(Backup(Dated(14)) + "/blocked"));
  // The order matters: the working copy and the undated backup may go only after the dated copy
  // has succeeded, or a failure would cost the user both.
  EXPECT_FALSE(IOCellarMoveTempBackupToBackupFolder());
  EXPECT_TRUE(Exists(Ini().TEMP_DIR + "Local_Copy of Test Cellar.csv"));
  EXPECT_EQ(FileBytes(Backup("Backup of Test Cellar.csv")), "undated");
}

TEST_F(BackupsTest, ChangedBackupAtClosingFoldsEveryOfInTheName) {
  // No working copy: only the " of Changed " backup is written.
  OpenCellarWithLog("Cellar of Bob.clr");
  Ini().inisAutomaticallyBackupCellarOnClose = "Y";
  IOCellarSaveBackupCsv();
  // The cellar's own " of " changes as well, so "Cellar of Bob" becomes "Cellar of Changed Bob".
  const std::string changed = Backup("Backup 14 Dec 2026 of Changed Cellar of Changed Bob.csv");
  EXPECT_EQ(FileBytes(changed).rfind("TapvelCellar,", 0), 0u);
  EXPECT_FALSE(Exists(Backup("Backup 14 Dec 2026 of Cellar of Bob.csv")));
}

TEST_F(BackupsTest, ChangedBackupAfterATransferFollowsTheSettings) {
  OpenCellarWithLog();
  struct Case {
    std::string daily;
    std::string onClose;
    std::string written;  // blank: nothing
  } cases[] = {
      {"Y,5", "Y", "Backup 14 Dec 2026 of Changed Test Cellar.csv"},
      {"N,5", "Y", "Backup of Changed Test Cellar.csv"},
      {"Y,5", "N", ""},
  };
  for (const Case &c : cases) {
    // Emptied for each case, so the listing below shows only what this call wrote.
    QDir(QString::fromStdString(Ini().BACKUP_DIR)).removeRecursively();
    QDir().mkpath(QString::fromStdString(Ini().BACKUP_DIR));
    Ini().inisBackupNewFileDaily = c.daily;
    Ini().inisAutomaticallyBackupCellarOnClose = c.onClose;
    IOCellarBackupChangedCsv(CellarPath());
    const QStringList files = QDir(QString::fromStdString(Ini().BACKUP_DIR)).entryList(QDir::Files);
    if (c.written.empty()) {
      EXPECT_TRUE(files.isEmpty()) << c.daily << c.onClose;
    } else {
      EXPECT_EQ(files, QStringList{QString::fromStdString(c.written)}) << c.daily << c.onClose;
    }
  }
}

TEST_F(BackupsTest, PruningKeepsTheCountAndDeletesOnlyThisCellarsDatedBackups) {
  OpenCellarWithLog();
  // Has the name of a dated backup of this cellar but lies outside the backup folder, so pruning
  // must leave it.
  const std::string outside = Home() + "Elsewhere/" + Dated(1);
  QDir().mkpath(QString::fromStdString(Home() + "Elsewhere"));
  WriteBytes(outside, "kept");
  const std::string other = "Backup 02 Dec 2026 of Other.csv";
  WriteBytes(Backup(other), "kept");
  WriteBytes(Backup("notes.txt"), "kept");
  for (int day = 9; day <= 13; ++day) {
    WriteBytes(Backup(Dated(day)), "old");
    WriteBytes(Backup(Dated(day, " of Changed ")), "old");
  }
  // Newest first, with two entries that are not this cellar's backups in that folder. Pruning puts
  // day 14 in front, drops those two and keeps five: 14, 13, 12, 11 and 10. Day 9 falls off the
  // end, and its file goes together with its " of Changed " partner.
  Ini().inisBackupList =
      TStringList{Dated(13), Dated(12), Dated(11), Dated(10), other, outside, Dated(9)};
  // Cleared so that the check below proves the pruning itself set it.
  CellarStore().IsChanged = false;

  IOCellarDeleteOldBackups({});
  EXPECT_EQ(Ini().inisBackupList,
            (TStringList{Dated(14), Dated(13), Dated(12), Dated(11), Dated(10)}));
  EXPECT_TRUE(CellarStore().IsChanged) << "the list is saved with the cellar";
  EXPECT_FALSE(Exists(Backup(Dated(9))));
  EXPECT_FALSE(Exists(Backup(Dated(9, " of Changed "))));
  for (int day = 10; day <= 13; ++day) {
    EXPECT_TRUE(Exists(Backup(Dated(day))));
    EXPECT_TRUE(Exists(Backup(Dated(day, " of Changed "))));
  }
  // Struck from the list, yet the file stays.
  EXPECT_TRUE(Exists(outside));
  EXPECT_TRUE(Exists(Backup(other)));
  EXPECT_TRUE(Exists(Backup("notes.txt")));

  // A second close on the same day changes nothing.
  CellarStore().IsChanged = false;
  // Today's name is already listed, so nothing is added and the cellar needs no save.
  IOCellarDeleteOldBackups({});
  EXPECT_EQ(Ini().inisBackupList.Count(), 5);
  EXPECT_FALSE(CellarStore().IsChanged);
}

TEST_F(BackupsTest, TheSettingSaysHowManyDatedBackupsRemain) {
  // Each case starts with six files, days 13 to 8. "Y,3" lists 14, 13 and 12 and deletes four
  // files; "Y,1" lists today plus all six.
  struct Case {
    std::string daily;
    int listed;
    int filesLeft;
  } cases[] = {
      {"Y,3", 3, 2},  // today's is not written yet: 13 and 12 remain
      {"Y,1", 7, 6},  // a count of 1 keeps everything
      {"N,5", 6, 6},  // daily names off: nothing recorded or pruned
  };
  OpenCellarWithLog();
  for (const Case &c : cases) {
    Ini().inisBackupList.Clear();
    for (int day = 13; day >= 8; --day) {
      // Written again each time, as an earlier case may have deleted them.
      WriteBytes(Backup(Dated(day)), "old");
      Ini().inisBackupList.Add(Dated(day));
    }
    Ini().inisBackupNewFileDaily = c.daily;
    IOCellarDeleteOldBackups({});
    EXPECT_EQ(Ini().inisBackupList.Count(), c.listed) << c.daily;
    int left = 0;
    for (int day = 8; day <= 13; ++day) left += Exists(Backup(Dated(day))) ? 1 : 0;
    EXPECT_EQ(left, c.filesLeft) << c.daily;
  }
}

TEST_F(BackupsTest, EmptyWinesAreRemovedOnlyWhenArmedAndBackedUp) {
  OpenCellarWithLog();
  EXPECT_FALSE(IOCellarBackupAndRemoveEmptyWines());
  EXPECT_EQ(IOCellarRecordCount(), 2);

  // A folder in the way of the backup: nothing is removed.
  const std::string backup = Backup("Backup of of Test Cellar.csv");
  // The subfolder keeps the blocking folder from being empty, so it cannot simply be replaced by a
  // file.
  QDir().mkpath(QString::fromStdString(backup + "/blocked"));
  {
    // Removal is armed only while this object lives, hence the inner block.
    TRemoveEmptyWinesArm arm;
    EXPECT_FALSE(IOCellarBackupAndRemoveEmptyWines());
  }
  EXPECT_EQ(IOCellarRecordCount(), 2);

  QDir(QString::fromStdString(backup)).removeRecursively();
  {
    TRemoveEmptyWinesArm arm;
    EXPECT_TRUE(IOCellarBackupAndRemoveEmptyWines());
  }
  EXPECT_EQ(IOCellarRecordCount(), 1);
  // The removed wine can still be found in the backup.
  EXPECT_NE(FileBytes(backup).find("Hill of Grace"), std::string::npos);
  EXPECT_FALSE(IOCellarBackupAndRemoveEmptyWines()) << "disarmed again";
}

// Empty wines stand before and after the stocked one. Removing the first moves the others up, so
// the survivor must end as record 1.
TEST_F(BackupsTest, EmptyWinesAheadOfStockedOnesAreRemovedToo) {
  OpenNewCellar({Wine("Henschke", "Hill of Grace", "Shiraz", 0),
                 Wine("Penfolds", "Bin 389", "Cabernet Shiraz", 3),
                 Wine("Wynns", "Black Label", "Cabernet", 0)});
  {
    TRemoveEmptyWinesArm arm;
    EXPECT_TRUE(IOCellarBackupAndRemoveEmptyWines());
  }
  ASSERT_EQ(IOCellarRecordCount(), 1);
  TCellar left;
  ASSERT_TRUE(IOCellarReadRecord({}, left, 1));
  EXPECT_EQ(left.Wine.Names.sWinery, "Penfolds");
}

TEST_F(BackupsTest, ByteCopyOfAnyFileBesideTheBackupFolder) {
  OpenCellarWithLog();
  const std::string log = FileChangeExt(CellarPath(), ".log");
  const std::string copy = IOCellarBackupCellarFile(log);
  // The source's extension is dropped, and the name is undated even with daily names on.
  EXPECT_EQ(copy, Ini().BACKUP_DIR + "Backup of Test Cellar");
  EXPECT_EQ(FileBytes(copy), FileBytes(log));
  // A blank result, not a path, reports that no copy was made.
  EXPECT_EQ(IOCellarBackupCellarFile(CellarPath("Missing.clr")), "");
}

// A program killed while it made a byte copy leaves the copy's temporary in
// the backup folder; the next opening of a cellar removes it (only a running
// program's temporary would stay).
TEST_F(BackupsTest, ByteCopyKilledMidwayLeavesNothingAfterTheNextOpening) {
  OpenCellarWithLog();
  // Closed so that the later call is a real opening, which is what clears leftovers.
  ASSERT_TRUE(IOCellarClose());
  const std::string big = Home() + "Big.log";
  WriteBytes(big, std::string(256 * 1024, 'x'));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    {
      // Set in the child alone, so the parent can still write. With the signal's default action
      // restored after it, passing 4096 bytes of the 256 KB copy kills the process instead of
      // returning an error.
      const TFileSizeLimit limit(4096);
      ::signal(SIGXFSZ, SIG_DFL);
      IOCellarBackupCellarFile(big);  // killed by SIGXFSZ
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Proves the child died in the copy and did not reach its normal exit.
  ASSERT_TRUE(WIFSIGNALED(status));
  const auto temporaries = [] {
    std::vector<std::string> found;
    for (const std::string &name : FilesIn(Ini().BACKUP_DIR))
      if (name.find(".tmp-") != std::string::npos) found.push_back(name);
    return found;
  };
  // One leftover must exist here, or the final check would pass without testing anything.
  ASSERT_EQ(temporaries().size(), 1u);

  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_TRUE(temporaries().empty());
}

}  // namespace
