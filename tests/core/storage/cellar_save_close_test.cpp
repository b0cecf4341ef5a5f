/*
 * Runs saves, closes and Save As copies of a cellar against files in a test folder, then checks
 * the bytes on disk, the log, the web queue and the shared state flags. Most tests start from one
 * helper that leaves the first wine saved and a second wine only in memory, so finding the second
 * wine's name in the file proves that a save reached it. Save and close both respect one
 * semaphore, which some tests hold to play the part of a rival task. Injected write failures stay
 * armed until they are switched off, so each such test disarms them before the step that has to
 * succeed.
 */
#include "core/storage/cellar_save_close.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "core/storage/backups.h"
#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/rack_generate.h"
#include "core/storage/winery_file.h"
#include "core/text/file_routines.h"

namespace {

class CellarSaveCloseTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    Ini().sIniBackupDirectory = Ini().BACKUP_DIR;
    Ini().inisAutomaticallyBackupCellar = "Y";
    Ini().inisAutomaticallyBackupCellarOnClose = "N";
    // The backup on close stays off, so the close test makes its own backup before it closes the
    // cellar.
    Ini().inisBackupNewFileDaily = "Y,5";
    // A close must not wait a minute in a test.
    CellarSaveState().CloseWaitSteps = 3;
    // Three steps of 1 ms let a blocked close give up after a few milliseconds.
    CellarSaveState().WaitStepMs = 1;
    StartupDone();
  }
  // A test that stops early can leave the semaphore held. It is released until it reads free,
  // however often it was taken, before the base class tears down.
  void TearDown() override {
    while (CellarSaveOrSortSemaphoreBusy()) CellarSaveOrSortSemaphoreRelease();
    CellarTest::TearDown();
  }

  // A saved cellar with one wine, opened as the user's cellar, then changed.
  void OpenChangedCellar(const std::string &name = "Test Cellar.clr") {
    // The order matters: the save comes between the two wines, so the file holds only Penfolds,
    // and "Hill of Grace" can get there only through a later save.
    OpenNewCellar({Wine("Penfolds", "Bin 389", "Cabernet Shiraz")}, name);
    Ini().inisActiveCellar = CellarPath(name);
    IOCellarSave(true);
    AddWine(Wine("Henschke", "Hill of Grace", "Shiraz", 2));
    ASSERT_TRUE(CellarStore().IsChanged);
  }

  static bool Exists(const std::string &path) {
    return QFileInfo::exists(QString::fromStdString(path));
  }
  // Returns a copy of the queued commands, so a test can go on examining it after the queue
  // changes.
  static std::vector<std::string> Queue() { return WebQueue().WebCommandQueue.Items(); }
};

TEST_F(CellarSaveCloseTest, SaveWritesAChangedCellarAndDropsItsTagList) {
  OpenChangedCellar();
  // The tag list is planted by hand. Its disappearance shows that a save which really writes also
  // throws away the list made for the earlier contents.
  WriteBytes(IOCellarTaglistFileName(CellarPath()), "stale");
  EXPECT_TRUE(IOCellarSave(true));
  EXPECT_FALSE(CellarStore().IsChanged);
  EXPECT_FALSE(CellarSaveState().Saving);
  EXPECT_FALSE(CellarSaveOrSortSemaphoreBusy());
  EXPECT_NE(FileBytes(CellarPath()).find("Hill of Grace"), std::string::npos);
  EXPECT_FALSE(Exists(IOCellarTaglistFileName(CellarPath())));
  EXPECT_TRUE(Logged("> Export"));
  EXPECT_TRUE(Logged("  Saved Local File"));

  // Nothing changed: the file is left as it is.
  WriteBytes(IOCellarTaglistFileName(CellarPath()), "kept");
  // With the change flag clear the save has nothing to write, and the surviving tag list is the
  // sign that it stopped early.
  IOCellarSave(true);
  EXPECT_TRUE(Exists(IOCellarTaglistFileName(CellarPath())));
}

TEST_F(CellarSaveCloseTest, SaveWhileASortRunsWritesNothingAndKeepsTheChange) {
  OpenChangedCellar();
  const std::string before = FileBytes(CellarPath());
  // Holding the semaphore here stands in for a running sort, during which the order of the lines
  // cannot be relied on.
  ASSERT_TRUE(CellarSaveOrSortSemaphoreAcquire(99));
  IOCellarSave(true);
  EXPECT_EQ(FileBytes(CellarPath()), before);
  // The change flag has to survive the skipped save. If it were cleared, the next save would take
  // the cellar for unchanged and the second wine would never reach the disk.
  EXPECT_TRUE(CellarStore().IsChanged);
  EXPECT_FALSE(CellarSaveState().Saving);
  CellarSaveOrSortSemaphoreRelease();

  IOCellarSave(true);
  EXPECT_NE(FileBytes(CellarPath()).find("Hill of Grace"), std::string::npos);
}

TEST_F(CellarSaveCloseTest, FailedSaveNamesTheFileAndTheCloseKeepsTheWines) {
  OpenChangedCellar();
  const std::string before = FileBytes(CellarPath());
  // The failure stays armed through both the save and the close below, until the call with -1.
  AtomicWriteInjectFailureAfter(100);
  EXPECT_FALSE(IOCellarSave(true));
  EXPECT_TRUE(CellarStore().IsChanged);
  EXPECT_TRUE(Logged("Exception occurred when attempting to save to " + CellarPath()));

  // The close tries its own save first. When that fails it has to stop before emptying the store,
  // because the two wines in memory are then the only full copy.
  EXPECT_FALSE(IOCellarClose());
  AtomicWriteInjectFailureAfter(-1);
  EXPECT_EQ(FileBytes(CellarPath()), before);
  EXPECT_TRUE(CellarStore().IsOpen);
  EXPECT_EQ(IOCellarRecordCount(), 2);
  // A Closing flag left set would make the program look as if it were still closing, so a refused
  // close has to clear it too.
  EXPECT_FALSE(CellarSaveState().Closing);

  // Once the disk takes the file again, the close saves and goes on.
  EXPECT_TRUE(IOCellarClose());
  EXPECT_NE(FileBytes(CellarPath()).find("Hill of Grace"), std::string::npos);
}

TEST_F(CellarSaveCloseTest, CloseSavesRecordsTheBackupAndEmptiesTheStore) {
  OpenChangedCellar();
  const std::string lock = IOCellarLockPath(CellarPath());
  ASSERT_TRUE(Exists(lock));
  // The rack and the winery flag are planted to show that a close clears these lists as well as
  // the wine lines.
  CellarRackList().sRackList().Add("Rack,1");
  WineryState().DetailsChanged = true;
  // The backup is made while the cellar is still open, so the close has a backup name to put into
  // the file it saves.
  ASSERT_TRUE(IOCellarBackupToCsv({}, kLocalCopyPrefix, kBackupSeparator));

  EXPECT_TRUE(IOCellarClose());
  const std::string saved = FileBytes(CellarPath());
  EXPECT_NE(saved.find("Hill of Grace"), std::string::npos);
  // The day's backup is recorded in the cellar's "Backups" list before the save.
  EXPECT_NE(saved.find("\r\nBackups\r\nBackup 14 Dec 2026 of Test Cellar.csv"), std::string::npos);
  EXPECT_TRUE(Exists(Ini().BACKUP_DIR + "Backup 14 Dec 2026 of Test Cellar.csv"));
  // The lock file lasts as long as the cellar is open, and a close that succeeds takes it away.
  EXPECT_FALSE(Exists(lock));
  EXPECT_TRUE(Logged("  IO: Closed  \"" + CellarPath() + "\""));

  const TCellarStore &s = CellarStore();
  EXPECT_FALSE(s.IsOpen);
  EXPECT_TRUE(s.sCellarFileName.empty());
  EXPECT_TRUE(s.Lines.Empty());
  EXPECT_TRUE(CellarRackList().sRackList().Empty());
  EXPECT_FALSE(WineryState().DetailsChanged);
  // The open cellar name is the caller's to clear.
  EXPECT_EQ(Ini().inisActiveCellar, CellarPath());
}

TEST_F(CellarSaveCloseTest, CloseWaitsForASaveOrSortAndRefusesWhenItRunsOn) {
  OpenChangedCellar();
  // The semaphore is held for the whole wait, so the close uses up its three steps and refuses.
  ASSERT_TRUE(CellarSaveOrSortSemaphoreAcquire(99));
  EXPECT_FALSE(IOCellarClose());
  // Exactly one message is expected: the waiting steps themselves must not ask the user anything.
  ASSERT_EQ(answerer->Asked().size(), 1u);
  EXPECT_NE(answerer->Last().text.find("cannot be closed"), std::string::npos);
  EXPECT_TRUE(CellarStore().IsOpen);
  EXPECT_EQ(IOCellarRecordCount(), 2);
  EXPECT_TRUE(CellarStore().IsChanged);
  CellarSaveOrSortSemaphoreRelease();

  // The same close succeeds once the semaphore is free, so the refusal left nothing behind that
  // blocks it.
  EXPECT_TRUE(IOCellarClose());
  EXPECT_FALSE(CellarStore().IsOpen);
}

TEST_F(CellarSaveCloseTest, CloseWithNoCellarOpenEmptiesTheListsAndLeavesTheQueue) {
  Ini().inisWebCellarAccountName = "grower";
  Ini().inisWebCellarPassword = "pw";
  CellarStore().Lines.Add("left over");
  CellarRackList().sRackList().Add("Rack,1");
  // The entry names another cellar. A close with nothing open must neither drop it nor add to it,
  // so the count stays at 1 for both values of the countdown.
  WebQueueCommand("AspxSYNC", "www.other.clr", "");
  Hub().MainBgndStartCountdown = 1;
  EXPECT_TRUE(IOCellarClose());
  EXPECT_TRUE(CellarStore().Lines.Empty());
  EXPECT_TRUE(CellarRackList().sRackList().Empty());
  EXPECT_EQ(Queue().size(), 1u);

  // The web worker has not started: the entry waits for it.
  Hub().MainBgndStartCountdown = 0;
  EXPECT_TRUE(IOCellarClose());
  EXPECT_EQ(Queue().size(), 1u);
}

TEST_F(CellarSaveCloseTest, WebCellarUploadsWithItsLogThenClosesOnTheServer) {
  Ini().inisWebCellarAccountName = "grower";
  Ini().inisWebCellarPassword = "pw";
  OpenChangedCellar("www.Test Cellar.clr");
  // Clears whatever opening and the helper's save put in the queue, so the five entries counted
  // below come from the close alone.
  ResetWebQueue();
  EXPECT_TRUE(IOCellarClose());
  const std::vector<std::string> queue = Queue();
  ASSERT_EQ(queue.size(), 5u);
  // A result of 0 from rfind with start 0 means "begins with". The order is the point: both
  // uploads lie between the lock and the unlock, and the server is told of the close last.
  EXPECT_EQ(queue[0].rfind("ASPXLOCK,", 0), 0u);
  EXPECT_EQ(queue[1].rfind("ASPXUPLOAD,", 0), 0u);
  EXPECT_NE(queue[1].find(".clr"), std::string::npos);
  EXPECT_EQ(queue[2].rfind("ASPXUPLOAD,", 0), 0u);
  EXPECT_NE(queue[2].find(".log"), std::string::npos);
  EXPECT_EQ(queue[3].rfind("ASPXUNLOCK,", 0), 0u);
  EXPECT_EQ(queue[4].rfind("ASPXCLOSE,", 0), 0u);
  EXPECT_TRUE(Logged("  Saved Cellar Plus Log To Web"));

  // Without a web worker the entries wait for it.
  IOCellarWaitForWebQueue();
  EXPECT_EQ(Queue().size(), 5u);
  EXPECT_TRUE(Logged("< IOCellarWaitForWebQueue"));
}

TEST_F(CellarSaveCloseTest, UploadsAreQueuedOnlyForWebNamesWithAnAccount) {
  struct Case {
    std::string account;
    std::string file;
    bool queued;
  } cases[] = {
      {"grower", Home() + "www.Cellar.clr", true},
      {"grower", Home() + "WWW.Cellar.clr", true},
      {"", Home() + "www.Cellar.clr", false},
      {"grower", Home() + "www.c/Cellar.clr", false},
  };
  QDir().mkpath(QString::fromStdString(Home() + "www.c"));
  for (const Case &c : cases) {
    ResetWebQueue();
    Ini().inisWebCellarAccountName = c.account;
    Ini().inisWebCellarPassword = "pw";
    // The file is written for every case, so a missing file cannot be the reason why nothing was
    // queued.
    WriteBytes(c.file, "wine");
    IOCellarQueueWebUpload(c.file);
    EXPECT_EQ(!Queue().empty(), c.queued) << c.file << " " << c.account;
  }
}

// "TEST CELLAR.clr" and "Test Cellar.clr" count as the same cellar, so the copy is refused before
// anything is saved and the change flag stays set.
TEST_F(CellarSaveCloseTest, SaveAsRefusesTheOpenCellarInAnyLetterCase) {
  OpenChangedCellar();
  EXPECT_FALSE(IOCellarSaveAs(CellarPath("TEST CELLAR.clr")));
  EXPECT_EQ(answerer->Last().text, "Sorry - You cannot overwrite the current cellar");
  EXPECT_TRUE(CellarStore().IsChanged);
}

TEST_F(CellarSaveCloseTest, SaveAsOntoAnotherCellarAsksFirst) {
  OpenChangedCellar();
  const std::string other = CellarPath("Other.clr");
  WriteBytes(other, "other cellar");
  // The answer has to be lined up before the call, because the question is asked inside it. With
  // "no", the target keeps its bytes.
  answerer->Answer(mrNo);
  EXPECT_FALSE(IOCellarSaveAs(other));
  EXPECT_EQ(answerer->Last().text,
            other + " already exists.\r\n\r\nDelete and replace the existing cellar ?");
  EXPECT_EQ(FileBytes(other), "other cellar");

  answerer->Answer(mrYes);
  EXPECT_TRUE(IOCellarSaveAs(other));
  EXPECT_NE(FileBytes(other).find("Hill of Grace"), std::string::npos);
  // The open cellar was saved and reopened on the way.
  EXPECT_TRUE(CellarStore().IsOpen);
  // The copy does not become the open cellar: the store still names the file it started from.
  EXPECT_EQ(CellarStore().sCellarFileName, CellarPath());
}

TEST_F(CellarSaveCloseTest, SaveAsTakesTheLogAndTheWineriesToTheNewFolder) {
  OpenChangedCellar();
  WriteBytes(FileChangeExt(CellarPath(), ".log"), "Cellar Log,2027\r\nDate,Wine\r\n");
  const std::string folder = Home() + "Elsewhere";
  QDir().mkpath(QString::fromStdString(folder));
  const std::string target = folder + "/Copy.clr";
  // A log already lying beside the target has to be replaced, or the copied wines would be paired
  // with the history of another cellar.
  WriteBytes(folder + "/Copy.log", "stale log");

  EXPECT_TRUE(IOCellarSaveAs(target));
  EXPECT_NE(FileBytes(target).find("Hill of Grace"), std::string::npos);
  EXPECT_EQ(FileBytes(folder + "/Copy.log"), "Cellar Log,2027\r\nDate,Wine\r\n");
  EXPECT_FALSE(CellarStore().IsChanged);
  // The cellar folder setting moves to the target's folder and the winery folder follows as its
  // "Wineries/" subfolder. Both end in a slash because file names are appended directly.
  EXPECT_EQ(Ini().sIniCellarFolder, folder + "/");
  EXPECT_EQ(Ini().WINERY_DIR, folder + "/Wineries/");
  EXPECT_TRUE(Exists(IOCellarWineryFileName()));
}

TEST_F(CellarSaveCloseTest, SaveAndCloseAtProgramEndSavesAndCloses) {
  OpenChangedCellar();
  EXPECT_TRUE(IOCellarSaveAndClose());
  EXPECT_NE(FileBytes(CellarPath()).find("Hill of Grace"), std::string::npos);
  EXPECT_FALSE(CellarStore().IsOpen);
  EXPECT_FALSE(CellarSaveState().Saving);
}

// The second attempt succeeds after the failure is switched off, which shows that the first one
// left the wines, the change flag and the way to another close intact.
TEST_F(CellarSaveCloseTest, SaveAndCloseThatCannotSaveKeepsTheCellarOpen) {
  OpenChangedCellar();
  AtomicWriteInjectFailureAfter(100);
  EXPECT_FALSE(IOCellarSaveAndClose());
  AtomicWriteInjectFailureAfter(-1);
  EXPECT_TRUE(CellarStore().IsOpen);
  EXPECT_TRUE(CellarStore().IsChanged);
  EXPECT_TRUE(IOCellarSaveAndClose());
  EXPECT_NE(FileBytes(CellarPath()).find("Hill of Grace"), std::string::npos);
}

}  // namespace
