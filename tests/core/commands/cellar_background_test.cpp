/*
 * Tests the work done behind an open cellar: autosave, web sync, reports of web failures and the
 * wait for the web worker at shutdown. The window drives IOCellarAutosaveTick once a second, but
 * the tests call it directly and count calls instead of waiting. CellarIOInitialization starts the
 * countdowns, so the tests change their settings before calling it. CellarIOFinalization ends the
 * work, and waits only if a worker is there to empty the web queue.
 */
#include "core/commands/cellar_background.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTimer>

#include "core/commands/ini_startup.h"
#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/web_test_fixture.h"

namespace {

class CellarBackgroundTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    InstallProgramHooks();
    // 5 minutes at one tick a second give the countdown of 300 that the tests expect.
    Ini().inisCellarAutosaveMinutes = "5";
    Ini().inisCellarAutosaveEnabled = "";
    Ini().inisAutomaticallyBackupCellar = "Y";
    StartupDone();
  }

  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) IOCellarAutosaveTick();
  }
  // An open cellar with a change waiting to be saved.
  void ChangedCellar(const std::string &name = "Test Cellar.clr") {
    OpenNewCellar({Wine("Alpha", "Red", "Shiraz")}, name);
    // An autosave shows itself by clearing this flag, so the tests mean nothing unless it is set
    // first.
    ASSERT_TRUE(CellarStore().IsChanged);
  }
  std::string WorkingCopy() const { return Ini().TEMP_DIR + "Local_Copy of Test Cellar.csv"; }
  static bool Exists(const std::string &path) {
    return QFile::exists(QString::fromStdString(path));
  }
  static int SyncsQueued() {
    // Entries are texts that begin with the command and a comma, so the start of the text is
    // enough to tell a sync.
    int count = 0;
    const TStringList &queue = WebQueue().WebCommandQueue;
    for (int i = 0; i < queue.Count(); ++i)
      if (queue[i].rfind("ASPXSYNC,", 0) == 0) ++count;
    return count;
  }
};

TEST_F(CellarBackgroundTest, FirstAutosaveComesAfter299TicksAndTheCountdownStartsAgain) {
  CellarIOInitialization();
  EXPECT_EQ(Hub().MainAutosaveCountdown, 300);
  ChangedCellar();
  // The countdown starts at 300 and the save comes on the tick that would bring it to 1, so 298
  // ticks change nothing and the 299th saves.
  Ticks(298);
  EXPECT_TRUE(CellarStore().IsChanged);
  EXPECT_FALSE(Exists(WorkingCopy()));
  Ticks(1);
  EXPECT_FALSE(CellarStore().IsChanged);
  EXPECT_NE(FileBytes(CellarPath()).find("Alpha"), std::string::npos);
  EXPECT_TRUE(Exists(WorkingCopy()));
  EXPECT_TRUE(Logged("> Autobackup"));
  EXPECT_TRUE(Logged("< Autobackup"));
  EXPECT_EQ(Hub().MainAutosaveCountdown, 300);
  // The save must give back the busy counter, or later saves and ticks would find the store
  // occupied.
  EXPECT_EQ(Hub().MainBusySort, 0);
}

TEST_F(CellarBackgroundTest, DisabledAutosaveKeepsCyclingWithoutSaving) {
  Ini().inisCellarAutosaveEnabled = "N";
  CellarIOInitialization();
  ChangedCellar();
  // The first round ends at tick 299 and the second at tick 598, so tick 599 takes the new
  // countdown from 300 to 299.
  Ticks(299 + 300);
  EXPECT_TRUE(CellarStore().IsChanged);
  EXPECT_FALSE(Exists(WorkingCopy()));
  EXPECT_EQ(Hub().MainAutosaveCountdown, 299);  // restarted twice, one tick into the third round
}

TEST_F(CellarBackgroundTest, CountdownHoldsWhileTheStoreIsBusy) {
  CellarIOInitialization();
  ChangedCellar();

  // A save or sort of the main window: logged, nothing else.
  Hub().MainBusySort = 1;
  Ticks(3);
  // The tick raises the counter from 1 to 2, sees that it is not alone, logs that value and takes
  // its own step back.
  EXPECT_TRUE(Logged("Main Save Delayed - _InCellarSaveOrSortSemaphore=2"));
  EXPECT_EQ(Hub().MainBusySort, 1);
  Hub().MainBusySort = 0;

  // Another store routine below a pumped message.
  IOCellarBusyEnter(1);
  Ticks(3);
  IOCellarBusyLeave();

  CellarStore().IOCellarImportRunning = true;
  Ticks(3);
  CellarStore().IOCellarImportRunning = false;
  EXPECT_EQ(Hub().MainAutosaveCountdown, 300);

  // One free tick counts down at once, which shows that the three blocks above were what held it
  // at 300.
  Ticks(1);
  EXPECT_EQ(Hub().MainAutosaveCountdown, 299);
}

TEST_F(CellarBackgroundTest, WebCellarSyncsAfter119TicksThenEvery59) {
  Ini().inisWebCellarAccountName = "ann";
  Ini().inisWebCellarPassword = "secret";
  CellarIOInitialization();
  Ticks(5);  // no cellar open: the countdown waits
  ChangedCellar("www.shop.clr");
  // Together with the next tick this makes 119; the five ticks before the cellar was opened do not
  // count.
  Ticks(118);
  EXPECT_EQ(SyncsQueued(), 0);
  Ticks(1);
  EXPECT_EQ(SyncsQueued(), 1);
  // The queue is emptied so that the next count shows only the sync of the second round.
  WebQueue().WebCommandQueue.Clear();
  Ticks(58);
  EXPECT_EQ(SyncsQueued(), 0);
  Ticks(1);
  EXPECT_EQ(SyncsQueued(), 1);
}

TEST_F(CellarBackgroundTest, ReadOnlyWebCellarIsNeverSynced) {
  Ini().inisWebCellarAccountName = "ann";
  Ini().inisWebCellarPassword = "secret";
  CellarIOInitialization();
  ChangedCellar("www.shop.clr");
  CellarStore().WebReadOnly = true;
  // 400 ticks reach well past the first sync at 119 and the autosave at 299.
  Ticks(400);
  EXPECT_EQ(SyncsQueued(), 0);
}

TEST_F(CellarBackgroundTest, LocalCellarIsNeverSynced) {
  Ini().inisWebCellarAccountName = "ann";
  Ini().inisWebCellarPassword = "secret";
  CellarIOInitialization();
  ChangedCellar();
  Ticks(400);
  EXPECT_TRUE(WebQueue().WebCommandQueue.Empty());
}

TEST_F(CellarBackgroundTest, QueuedFailuresAreShownOnePerTick) {
  CellarIOInitialization();
  // The message shown to the user is what follows the fifth comma of an entry.
  for (const char *message : {"one", "two", "three"})
    WebQueue().WebFailureList.Add(std::string("14,a,b,c,d,") + message);
  // Driven by a real timer, as the one-second timer of the window drives it.
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [] { IOCellarAutosaveTick(); });
  for (int tick = 1; tick <= 3; ++tick) {
    // A direct call runs the connected tick before it returns, so no event loop and no real second
    // is needed.
    ASSERT_TRUE(QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection));
    EXPECT_EQ(WebQueue().WebFailureList.Count(), 3 - tick);
    EXPECT_EQ(answerer->Asked().size(), static_cast<size_t>(tick));
  }
  const std::vector<AskedMessage> &asked = answerer->Asked();
  EXPECT_EQ(asked[0].text,
            "Error while communicating via the internet : one\r\n\r\nPlease try again later");
  EXPECT_EQ(asked[2].text,
            "Error while communicating via the internet : three\r\n\r\nPlease try again later");
}

TEST_F(CellarBackgroundTest, FinalizationWaitsForTheWorkerAtMost900Steps) {
  TLoopbackServer server;
  PointWebAt(server);
  const std::string file = CellarPath("www.Shop.clr");
  WriteBytes(file, "wine");
  CellarIOInitialization();
  int sleeps = 0;
  // Replaces the real pause with a counter; 900 steps of 100 ms would otherwise hold the test up
  // for 90 seconds.
  CellarBackground().Sleep = [&sleeps](int ms) {
    EXPECT_EQ(ms, 100);
    ++sleeps;
  };
  // Without a worker nothing would send the entries: there is no wait.
  WebQueueCommand("AspxUPLOAD", file, "");
  CellarIOFinalization();
  EXPECT_EQ(sleeps, 0);
  EXPECT_TRUE(WebQueueIsEmpty());
  EXPECT_TRUE(Logged("CellarIOFinalization: web commands left unsent; dropped 1 entries"));

  // A worker whose server never answers: the store gives up after 900 steps.
  server.AddFault(TLoopbackFault::Of(TLoopbackFault::Kind::Silent, "UPLOAD"));
  CellarIOInitialization();
  WebStartThread();
  WebQueueCommand("AspxUPLOAD", file, "");
  ChangedCellar();
  CellarIOFinalization();
  EXPECT_EQ(sleeps, 900);
  // Giving up on the worker does not stop the shutdown: the store is still emptied.
  EXPECT_EQ(CellarStore().Lines.Count(), 0);
  EXPECT_TRUE(CellarIOTerminateProc());
}

TEST_F(CellarBackgroundTest, FinalizationEndsOnceTheWorkerEmptiedTheQueue) {
  TLoopbackServer server;
  PointWebAt(server);
  const std::string file = CellarPath("www.Shop.clr");
  WriteBytes(file, "wine");
  CellarIOInitialization();
  WebStartThread();
  // The worker is already running when the upload is queued, so finalization has something to wait
  // for.
  WebQueueUploadFile(file, "", false);
  CellarIOFinalization();
  EXPECT_TRUE(WebQueueIsEmpty());
  EXPECT_EQ(server.File("shop.clr"), "wine");
  EXPECT_FALSE(Logged("web commands left unsent"));
}

}  // namespace
