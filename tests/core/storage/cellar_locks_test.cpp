/*
 * Checks the lock file that lies beside a cellar: which path it gets, when opening takes it, asks
 * about it or gives up, and when closing or deleting removes it. The tests work on real files.
 * Most of them save a cellar, plant lock bytes, set the answer to the expected question, and then
 * compare the lock's bytes, the question text, the log and the state in CellarStore(). The store,
 * the settings and the hooks are reached through global accessors, so a test that loops over cases
 * has to reset the open cellar itself.
 */
#include "core/storage/cellar_locks.h"

#include <gtest/gtest.h>

#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/transaction_log.h"
#include "core/text/system_utils.h"
#include "platform/atomic_file.h"

namespace {

// The helpers spell out the lock bytes and the question text by hand, so a change of either format
// in the tested code fails here instead of passing unnoticed.
class CellarLocksTest : public CellarTest {
 protected:
  static bool Exists(const std::string &path) {
    return QFile::exists(QString::fromStdString(path));
  }
  // A saved, closed cellar on disk.
  void SaveCellar(const std::string &name) {
    // A failed ASSERT leaves only this helper; the calling test carries on and fails later at its
    // own checks.
    ASSERT_TRUE(IOCellarCreateEmptyCellar(CellarPath(name)));
  }
  // A lock as a program writes it: user, machine (name and id) and process;
  // without a machine id as older versions wrote it.
  static std::string LockOf(const std::string &user, const std::string &host, long long pid,
                            const std::string &machine = LocalMachineId()) {
    // User "ann", host "pc", process 42 and machine "ab" give
    // "ann\r\nHost=pc\r\nProcess=42\r\nMachine=ab\r\n". An empty machine drops the whole line
    // rather than writing "Machine=" with no value.
    return user + "\r\nHost=" + host + "\r\nProcess=" + std::to_string(pid) + "\r\n" +
           (machine.empty() ? "" : "Machine=" + machine + "\r\n");
  }
  // The lock this program writes.
  static std::string OwnLock() { return LockOf(UtilUserName(), LocalHostName(), ::getpid()); }
  // The holder brings its own "\r\n". Together with the one that starts the next part, it leaves a
  // blank line before "Do you want".
  static std::string OtherUsersQuestion(const std::string &path, const std::string &holder) {
    return path + " is currently opened by " + holder +
           "\r\nDo you want to open it again?\r\n\r\nCaution:\r\n"
           "Data in your cellar may be lost if the\r\n"
           "cellar is currently open and you press OK\r\n\r\n"
           "If you are certain that no one else has this cellar open, press OK";
  }
};

TEST_F(CellarLocksTest, LockPathKeepsTheLetterCaseOfTheRealPath) {
  struct Case {
    std::string path;
    std::string lock;
  };
  // Only the file name is rewritten, so the folder "Old.clr" stays. Within the name each ".clr" is
  // replaced whatever its case, which is why "a.clr.clr" gives "a.lok.lok".
  const Case cases[] = {
      {"/home/ann/Cellars/my cellar.CLR", "/home/ann/Cellars/my cellar.lok"},
      {"/srv/Old.clr/home.clr", "/srv/Old.clr/home.lok"},
      {"/srv/a.clr.clr", "/srv/a.lok.lok"},
      // Without ".clr" the lock must still differ from the cellar itself.
      {"/srv/home.csv", "/srv/home.csv.lok"},
      {"/srv/old.lok", "/srv/old.lok"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IOCellarLockPath(c.path), c.lock);
  }
  // An empty path stands for the cellar named in the store. Setting the name is enough here;
  // nothing has to be open or on disk.
  CellarStore().sCellarFileName = "/srv/Home.clr";
  EXPECT_EQ(IOCellarLockPath(""), "/srv/Home.lok");
}

TEST_F(CellarLocksTest, OpeningWritesTheLockAndClosingRemovesTheSameFile) {
  SaveCellar("my cellar.CLR");
  const std::string lock = CellarPath("my cellar.lok");
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath("my cellar.CLR")));
  EXPECT_EQ(FileBytes(lock), OwnLock());
  EXPECT_TRUE(answerer->Asked().empty());

  IOCellarDeleteLock(CellarPath("my cellar.CLR"));
  EXPECT_FALSE(Exists(lock));
  EXPECT_TRUE(Logged("> Delete Lock"));
  EXPECT_TRUE(Logged("  Lockfile deleted"));
  // Deleting again with the lock already gone must be harmless and only leave a note in the log.
  IOCellarDeleteLock(CellarPath("my cellar.CLR"));
  EXPECT_TRUE(Logged("  No lockfile"));
}

// Only a lock that names this machine and a process that no longer runs is
// left over. Any other lock may belong to a program that still has the cellar
// open - a second login of the same user, or another machine on a shared
// folder - and taking it without a word would lose that program's changes.
TEST_F(CellarLocksTest, OnlyALockOfAnEndedProcessOnThisMachineIsTakenWithoutAQuestion) {
  const std::string user = UtilUserName();
  const std::string host = LocalHostName();
  const pid_t ended = EndedProcessId();
  struct Case {
    std::string lock;
    std::string holderShown;  // empty: taken without a question
  };
  // The parent process serves as a program that is surely another one and still runs. This
  // process's own id is taken silently too, but only together with this machine's id. The question
  // adds " on " and the host when the lock's host or machine id differs from the local one; a
  // missing id alone shows just the user.
  const Case cases[] = {
      {LockOf(user, host, ended), ""},
      {LockOf(user, host, ::getpid()), ""},
      // The form that names the user alone cannot tell whether it is left over.
      {user, user + "\r\n"},
      {"  " + user + " \r\n", user + "\r\n"},
      {LockOf(user, host, ::getppid()), user + "\r\n"},
      {LockOf(user, "cellar-pc", ended), user + " on cellar-pc\r\n"},
      // Another machine of the same name sharing the folder: its process ids
      // say nothing here.
      {LockOf(user, host, ended, "0123456789abcdef0123456789abcdef"),
       user + " on " + host + "\r\n"},
      {LockOf(user, host, ::getpid(), "0123456789abcdef0123456789abcdef"),
       user + " on " + host + "\r\n"},
      // Without an id it may be such a machine's too, unless this one has none.
      {LockOf(user, host, ended, ""), LocalMachineId().empty() ? "" : user + "\r\n"},
      {LockOf("someone-else", "cellar-pc", ::getpid()), "someone-else on cellar-pc\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lock);
    ForgetOpenCellar();
    SaveCellar("Home.clr");
    WriteBytes(CellarPath("Home.lok"), c.lock);
    // The list of questions grows over all rows, so each row compares against the count it started
    // with.
    const size_t asked = answerer->Asked().size();
    // Cancel is set even for rows that expect no question: one asked by mistake then also makes
    // the opening fail.
    answerer->Answer(mrCancel);
    const bool opened = IOCellarEnsureOpen(CellarPath("Home.clr"));
    if (c.holderShown.empty()) {
      EXPECT_TRUE(opened);
      EXPECT_EQ(answerer->Asked().size(), asked);
      EXPECT_EQ(FileBytes(CellarPath("Home.lok")), OwnLock());
    } else {
      EXPECT_FALSE(opened);
      // Last() is only meaningful once a question was asked, hence the ASSERT.
      ASSERT_EQ(answerer->Asked().size(), asked + 1);
      EXPECT_EQ(answerer->Last().text, OtherUsersQuestion(CellarPath("Home.clr"), c.holderShown));
      EXPECT_EQ(FileBytes(CellarPath("Home.lok")), c.lock);
    }
  }
}

TEST_F(CellarLocksTest, AnotherUsersLockAsksAndOkTakesTheLockOver) {
  SaveCellar("Home.clr");
  WriteBytes(CellarPath("Home.lok"), "someone-else\r\n");
  answerer->Answer(mrOk);
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath("Home.clr")));
  ASSERT_EQ(answerer->Asked().size(), 1u);
  EXPECT_EQ(answerer->Last().text, OtherUsersQuestion(CellarPath("Home.clr"), "someone-else\r\n"));
  EXPECT_EQ(FileBytes(CellarPath("Home.lok")), OwnLock());
}

// The first program's close must not remove the lock of the program that took
// the cellar over: a third one would then open it without a question.
TEST_F(CellarLocksTest, CloseRemovesOnlyItsOwnLock) {
  SaveCellar("Home.clr");
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath("Home.clr")));
  // Only the process number differs from this program's lock, so comparing user and machine would
  // not be enough to tell them apart.
  const std::string other = LockOf(UtilUserName(), LocalHostName(), ::getppid());
  WriteBytes(CellarPath("Home.lok"), other);
  IOCellarDeleteLock(CellarPath("Home.clr"));
  EXPECT_EQ(FileBytes(CellarPath("Home.lok")), other);

  WriteBytes(CellarPath("Home.lok"), OwnLock());
  IOCellarDeleteLock(CellarPath("Home.clr"));
  EXPECT_FALSE(Exists(CellarPath("Home.lok")));
}

TEST_F(CellarLocksTest, FailedOpeningLeavesNoLock) {
  const std::string bad[] = {"Hello\r\n", "\r\nTapvelCellar\r\n", "tapvelcellar,2027\r\nEOF\r\n",
                             "\"Tapvel\",Cellar\r\n"};
  // A lock left after a failed opening would name a running process, and other programs would ask
  // about a cellar that nobody has open.
  for (const std::string &bytes : bad) {
    SCOPED_TRACE(bytes);
    ForgetOpenCellar();
    WriteBytes(CellarPath("Home.clr"), bytes);
    EXPECT_FALSE(IOCellarEnsureOpen(CellarPath("Home.clr")));
    EXPECT_FALSE(Exists(CellarPath("Home.lok")));
  }
}

TEST_F(CellarLocksTest, AnotherUsersLockAndCancelLeavesTheCellarClosed) {
  SaveCellar("Home.clr");
  WriteBytes(CellarPath("Home.lok"), "someone-else\r\n");
  answerer->Answer(mrCancel);
  EXPECT_FALSE(IOCellarEnsureOpen(CellarPath("Home.clr")));
  EXPECT_FALSE(CellarStore().IsOpen);
  // The name must be empty again as well, because an empty path given to IOCellarLockPath falls
  // back on it.
  EXPECT_EQ(CellarStore().sCellarFileName, "");
  EXPECT_EQ(FileBytes(CellarPath("Home.lok")), "someone-else\r\n");
}

TEST_F(CellarLocksTest, ReadOnlyByPasswordNeitherChecksNorWritesNorRemovesTheLock) {
  SaveCellar("Home.clr");
  WriteBytes(CellarPath("Home.lok"), "someone-else\r\n");
  CellarStore().ReadOnlyPassword = "VerySecret";
  Ini().inisUserGlobalReadOnlyModePassword = "TypedSecret";
  // Called directly, without opening the file, so the two password fields set above alone decide.
  // It reports success although someone else's lock is there.
  EXPECT_TRUE(IOCellarTakeLockAtOpening(CellarPath("Home.clr")));
  EXPECT_TRUE(answerer->Asked().empty());
  EXPECT_EQ(FileBytes(CellarPath("Home.lok")), "someone-else\r\n");

  IOCellarDeleteLock(CellarPath("Home.clr"));
  EXPECT_EQ(FileBytes(CellarPath("Home.lok")), "someone-else\r\n");
  EXPECT_TRUE(Logged("  Cellar was R/O"));
  EXPECT_TRUE(Logged("  User global read-only password set"));
  EXPECT_TRUE(Logged("  Global read-only password not set"));
  // Both passwords contain "Secret", so this one check shows that neither reaches the log.
  EXPECT_FALSE(Logged("Secret"));
}

TEST_F(CellarLocksTest, DeleteCellarRemovesTheFileItsLogAndItsLock) {
  SaveCellar("Home.clr");
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath("Home.clr")));
  const std::string log = LogLogfileName(CellarPath("Home.clr"));
  WriteBytes(log, "Cellar Log\r\n");
  ASSERT_TRUE(Exists(CellarPath("Home.lok")));
  std::vector<std::string> stamps;
  CellarLockHooks().deleteWebStamp = [&](const std::string &file) { stamps.push_back(file); };

  IOCellarDeleteCellar(CellarPath("Home.clr"));
  // The hook holds a reference to the local stamps and would outlive it, so it is cleared before
  // the test ends.
  CellarLockHooks() = {};
  EXPECT_FALSE(CellarStore().IsOpen);
  EXPECT_FALSE(Exists(CellarPath("Home.clr")));
  EXPECT_FALSE(Exists(log));
  EXPECT_FALSE(Exists(CellarPath("Home.lok")));
  // The cellar comes first, then its log; the lock gets no such call.
  EXPECT_EQ(stamps, (std::vector<std::string>{CellarPath("Home.clr"), log}));
}

TEST_F(CellarLocksTest, DeletingAnotherCellarClosesTheOpenOneAfterSavingIt) {
  SaveCellar("Other.clr");
  OpenNewCellar({Wine("Chateau Haut", "Grand Vin", "Merlot")}, "Home.clr");
  // Makes sure there are unsaved changes; otherwise finding the wine on disk below would not prove
  // that closing saved them.
  ASSERT_TRUE(CellarStore().IsChanged);
  IOCellarDeleteCellar(CellarPath("Other.clr"));
  EXPECT_FALSE(CellarStore().IsOpen);
  EXPECT_FALSE(Exists(CellarPath("Other.clr")));
  EXPECT_NE(FileBytes(CellarPath("Home.clr")).find("Chateau Haut"), std::string::npos);
}

TEST_F(CellarLocksTest, DeletingAnEmptyFileLeavesTheOpenCellarOpen) {
  OpenNewCellar({}, "Home.clr");
  // Unlike the saved cellar in the test above, a file of zero bytes is deleted without closing the
  // open cellar.
  WriteBytes(CellarPath("Empty.clr"), "");
  IOCellarDeleteCellar(CellarPath("Empty.clr"));
  EXPECT_FALSE(Exists(CellarPath("Empty.clr")));
  EXPECT_TRUE(CellarStore().IsOpen);
  EXPECT_EQ(CellarStore().sCellarFileName, CellarPath("Home.clr"));
}

TEST_F(CellarLocksTest, DeletingANameNotEndingInClrIsRefused) {
  // The folder's own name ends in ".clr", so looking for that ending anywhere in the path, or
  // without checking for a folder, would let these paths through.
  const std::string folder = Ini().sIniCellarFolder + "Old.clr";
  QDir().mkpath(QString::fromStdString(folder));
  WriteBytes(folder + "/Home.csv", "data\r\n");
  OpenNewCellar({}, "Home.clr");
  for (const std::string &path : {folder + "/Home.csv", folder + "/", folder}) {
    SCOPED_TRACE(path);
    IOCellarDeleteCellar(path);
    EXPECT_TRUE(Logged("ConfirmMsg: " + path + " is not a cellar"));
  }
  // Also shows that the folder was not removed along with its contents.
  EXPECT_TRUE(Exists(folder + "/Home.csv"));
  EXPECT_TRUE(CellarStore().IsOpen);
  EXPECT_TRUE(Exists(CellarPath("Home.lok")));
}

TEST_F(CellarLocksTest, DeleteTaglistRemovesTheSideFileOfThatCellarOnly) {
  WriteBytes(IOCellarTaglistFileName(CellarPath("Home.clr")), "A1\r\n");
  WriteBytes(IOCellarTaglistFileName(CellarPath("Other.clr")), "B1\r\n");
  IOCellarDeleteTaglist(CellarPath("Home.clr"));
  // The expected names are written out, so the test also pins where the side file lies: "Home.clr"
  // gives "Home.Taglist" in TEMP_DIR, not beside the cellar.
  EXPECT_FALSE(Exists(Ini().TEMP_DIR + "Home.Taglist"));
  EXPECT_TRUE(Exists(Ini().TEMP_DIR + "Other.Taglist"));
}

}  // namespace
