/*
 * Drives the web command queue against a loopback server and checks which commands are kept,
 * dropped, sent or tried again. Commands enter through WebQueueCommand, an upload or a cellar
 * save, and leave either one tick at a time on the test's own thread or through the worker that
 * WebStartThread starts. Both ways share the queue, the failure list, the last status and the
 * save-or-sort semaphore, which an upload group holds from its LOCK entry to its UNLOCK entry.
 * Tests that step by hand can check the state between two entries; tests with a worker must wait
 * on a condition first.
 */
#include "core/storage/web_queue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "core/storage/cellar_save_close.h"
#include "core/storage/transaction_log.h"
#include "core/storage/web_http.h"
#include "core/storage/web_test_fixture.h"
#include "core/text/hub.h"

namespace {

// A generous bound for waits that must end by their condition.
constexpr int kPatientMs = 600000;

class WebQueueTest : public WebTest {
 protected:
  void TearDown() override {
    // The worker goes first, so that nothing takes or gives back the semaphore while the next line
    // drains it. A test may end inside an upload group, and the semaphore left busy would make the
    // next test's saves wait.
    WebStopWebThread(true);
    while (CellarSaveOrSortSemaphoreBusy()) CellarSaveOrSortSemaphoreRelease();
    WebTest::TearDown();
  }

  // A saved web cellar of one wine, open as the user's cellar, with nothing queued.
  std::string OpenWebCellar() {
    const std::string path = CellarPath("www.Shop.clr");
    OpenNewCellar({Wine("Penfolds", "Bin 389", "Cabernet Shiraz")}, "www.Shop.clr");
    Ini().inisActiveCellar = path;
    EXPECT_TRUE(IOCellarSave(true));
    // The save above may queue uploads of its own. They are thrown away so that tests can compare
    // the whole queue with just what they add.
    ResetWebQueue();
    return path;
  }
  // Adds a wine and saves; false when the save had to wait.
  static bool ChangeAndSave(int n) {
    // The number makes each wine a different one, so every call really changes the cellar. The
    // wine is added even when the save then has to wait, and a later save writes it too.
    AddWine(Wine("Henschke", "Hill of Grace " + std::to_string(n), "Shiraz"));
    return IOCellarSave(true);
  }
  // Steps the queue on this thread, as while no worker runs.
  static void Step(int steps = 1) {
    // One tick deals with one entry: an upload group of LOCK, two UPLOADs and UNLOCK takes four
    // steps.
    for (int i = 0; i < steps; ++i) WebAlwaysDoWebThreadTick(false);
  }
  static void StepAll() {
    // The limit of 100 matters because a SYNC that cannot connect is queued again each time and
    // would keep this loop going for good. The queue may therefore still hold entries on return.
    for (int i = 0; i < 100 && !WebQueueIsEmpty(); ++i) Step();
  }
  static std::vector<std::string> Queue() { return WebQueueEntries().Items(); }
  static std::vector<std::string> Commands(const std::vector<std::string> &entries) {
    std::vector<std::string> commands;
    for (const std::string &entry : entries) commands.push_back(entry.substr(0, entry.find(',')));
    return commands;
  }
  static void SetWaitBound(int ms) {
    // The bound is also changed while the worker runs, so it is written under the lock.
    TWebLock lock;
    lock.Queue().WaitBoundMs = ms;
  }
  static int Failures() {
    TWebLock lock;
    return lock.Queue().WebFailureList.Count();
  }
};

TEST_F(WebQueueTest, WebCellarNamesAndAccount) {
  EXPECT_TRUE(WebIsWebCellar("www.Home.clr"));
  EXPECT_TRUE(WebIsWebCellar("[Shared]WWW.Home.clr"));
  EXPECT_FALSE(WebIsWebCellar("/home/ann/www.Home.clr"));
  EXPECT_FALSE(WebIsWebCellar("Home.clr"));
  Ini().inisWebCellarPassword.clear();
  EXPECT_TRUE(WebIsWwwFileName("www.Home.clr"));
  // The name alone is not enough: with the password cleared the same file still has a www name but
  // no longer counts as a web cellar.
  EXPECT_FALSE(WebIsWebCellar("www.Home.clr"));
  EXPECT_EQ(WebTidyCellarName("  www. Home.clr "), "www.Home.clr");
  // A name of the server's names a file of the cellar folder, or none.
  EXPECT_TRUE(WebServerNameIsSafe("www.My Cellar 2.clr"));
  // Refused are both kinds of folder separator, a run of dots, control characters, a name of 201
  // characters and a blank one. The octal \001 ends after three digits; written as \x01 the escape
  // would swallow the b that follows, as b is a hex digit too.
  for (const std::string &refused :
       {std::string("old/x"), std::string("a\\b"), std::string("www...clr"), std::string("a\001b"),
        std::string("a\x7f"), std::string(201, 'y'), std::string(" ")})
    EXPECT_FALSE(WebServerNameIsSafe(refused)) << WebPrintableName(refused);
  EXPECT_EQ(WebPrintableName("a\001b"), "a?b");
  EXPECT_EQ(WebTidyCellarName("/c/www.%20Home.clr"), "/c/www.Home.clr");
}

TEST_F(WebQueueTest, RepeatedAndPointlessCommandsAreDropped) {
  const std::string a = "/c/www.A.clr";
  for (int i = 0; i < 2; ++i) {
    WebQueueCommand("AspxSYNC", a, "");
    WebQueueCommand("AspxCLOSE", a, "");
    WebQueueCommand("AspxLOGOUT", "", "");
  }
  WebQueueCommand("AspxSYNC", "/c/Local.clr", "");
  // Six calls leave four entries: the second SYNC and the second LOGOUT are dropped as repeats,
  // but the second CLOSE is kept behind the LOGOUT. The SYNC of Local.clr is dropped because that
  // is no web cellar. Entries hold the command in capitals and the path in small letters, while
  // the log line keeps both as given.
  EXPECT_EQ(Queue(), (std::vector<std::string>{"ASPXSYNC,/c/www.a.clr,", "ASPXCLOSE,/c/www.a.clr,",
                                               "ASPXLOGOUT,,", "ASPXCLOSE,/c/www.a.clr,"}));
  EXPECT_TRUE(Logged("Web Q AspxSYNC /c/www.A.clr[ ]"));

  // An UPLOAD that runs (the first entry) does not count; one that waits does.
  ResetWebQueue();
  for (int i = 0; i < 3; ++i) WebQueueCommand("AspxUPLOAD", a, "");
  // The first entry counts as running, so the second call still goes in behind it; the third
  // repeats one that waits and is dropped.
  EXPECT_EQ(Queue().size(), 2u);

  // A CLOSE goes to the server whatever the last reply was.
  {
    // The block ends the lock before the next command is queued, so the test does not hold it
    // during that call.
    TWebLock lock;
    lock.Web().LastStatus = "8";
  }
  WebQueueCommand("AspxCLOSE", a, "");
  EXPECT_EQ(Queue().size(), 3u);

  // A cellar another user holds is only read: nothing of it is sent.
  ResetWebQueue();
  CellarStore().WebReadOnly = true;
  for (const char *command : {"AspxSYNC", "AspxCLOSE", "AspxUPLOAD", "AspxLOCK"})
    WebQueueCommand(command, a, "");
  EXPECT_EQ(Commands(Queue()), std::vector<std::string>{"ASPXLOCK"});
}

TEST_F(WebQueueTest, UploadGroupSendsTheSavedFileWhileSavesWait) {
  const std::string path = OpenWebCellar();
  ASSERT_TRUE(ChangeAndSave(1));
  // One save queues a whole group: the cellar file and its transaction log are sent between LOCK
  // and UNLOCK, so that no save can change either one halfway.
  ASSERT_EQ(Commands(Queue()),
            (std::vector<std::string>{"ASPXLOCK", "ASPXUPLOAD", "ASPXUPLOAD", "ASPXUNLOCK"}));
  Step();  // LOCK: nothing is sent, the cellar is neither saved nor sorted
  EXPECT_TRUE(CellarSaveOrSortSemaphoreBusy());
  EXPECT_FALSE(ChangeAndSave(2));
  EXPECT_TRUE(CellarStore().IsChanged);
  // Read after the refused save: wine 2 is only in memory, so these are still the bytes of the
  // first save, and those are what the two uploads must send.
  const std::string sent = FileBytes(path);
  Step(2);
  EXPECT_EQ(server.File("shop.clr"), sent);
  EXPECT_EQ(server.File("shop.log"), FileBytes(LogLogfileName(path)));
  Step();  // UNLOCK
  EXPECT_FALSE(CellarSaveOrSortSemaphoreBusy());
  // This save writes wines 2 and 3 together and queues a second group.
  EXPECT_TRUE(ChangeAndSave(3));
  StepAll();
  EXPECT_EQ(server.File("shop.clr"), FileBytes(path));
  EXPECT_EQ(server.File("shop.log"), FileBytes(LogLogfileName(path)));
  // Each upload looks at the server's copy first; the second time only the
  // cellar's changed lines go.
  const std::vector<std::string> commands = server.Commands();
  // Guards the range below, which would run past the end of a shorter list. Only the first six
  // commands are compared: TIME and UPLOAD for the cellar, the same for its log, then the cellar's
  // second upload.
  ASSERT_GE(commands.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 6),
            (std::vector<std::string>{"TIME", "UPLOAD", "TIME", "UPLOAD", "TIME",
                                      "UPLOADOPENLINESCHANGED"}));
}

TEST_F(WebQueueTest, SyncThatCannotConnectIsTriedAgainOthersAreReported) {
  TWebSettings settings = WebGetSettings();
  settings.ConfigurationAddress = TLoopbackServer::ClosedPortUrl();
  WebSetSettings(settings);
  WebQueueCommand("AspxSYNC", "/c/www.A.clr", "");
  WebQueueCommand("AspxDELETE", "/c/www.B.clr", "");
  Step();  // no configuration: 99, queued again
  // The SYNC goes to the back, behind the DELETE, so a server out of reach does not block the
  // commands after it.
  EXPECT_EQ(Commands(Queue()), (std::vector<std::string>{"ASPXDELETE", "ASPXSYNC"}));
  Step(4);
  EXPECT_EQ(Commands(Queue()), std::vector<std::string>{"ASPXSYNC"});
  // The one failure is the DELETE's. The SYNC has failed as well, but it is tried again instead of
  // being reported.
  ASSERT_EQ(Failures(), 1);
  std::string failure;
  ASSERT_TRUE(WebTakeFailure(failure));
  EXPECT_EQ(TResponse(failure).sMessage(), "Cannot Connect to Tapvel Server");
  EXPECT_EQ(server.RequestCount(), 0);
}

TEST_F(WebQueueTest, ImmediateCommandLogsInFirst) {
  server.PutFile("shop.clr", "a\nb");
  const std::string target = CellarPath("www.Shop.clr-WebTemp");
  const struct {
    std::string password;
    std::vector<std::string> sent;
    std::string status;
  } cases[] = {
      {"wrong", {"LOGIN"}, "2"},
      {kWebPassword, {"LOGIN", "DOWNLOAD", "TIME"}, "0"},
  };
  for (const auto &c : cases) {
    // Each case starts logged out, so the LOGIN must come first whatever the case before it left
    // behind. With the wrong password the LOGIN is refused with status 2 and the download is never
    // sent.
    WebClearLogin();
    Ini().inisWebCellarPassword = c.password;
    // The server's list grows over both cases; this offset cuts out what the present one sent.
    const size_t before = server.Commands().size();
    const std::string reply = WebImmediateCommand("AspxDOWNLOAD", target, "www.Shop.clr");
    EXPECT_EQ(TResponse(reply).sStatus(), c.status) << c.password;
    const std::vector<std::string> all = server.Commands();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.sent);
  }
  // The server's copy has a bare LF, but the downloaded file gets CR LF.
  EXPECT_EQ(FileBytes(target), "a\r\nb");
  EXPECT_EQ(WebLoginNickname(), "Nick");
  // With the login the next command goes straight out.
  WebImmediateCommand("AspxDOWNLOAD", target, "www.Shop.clr");
  EXPECT_EQ(server.Commands().back(), "TIME");
  EXPECT_EQ(server.Requests().back().Field("check"), "C0FFEE");
  // A file that is no web cellar is not sent at all.
  EXPECT_EQ(WebImmediateCommand("AspxDOWNLOAD", CellarPath("Shop.clr"), "Shop.clr"), "");
}

TEST_F(WebQueueTest, LoginEmptiesTheQueueKeepsUploadsAndGivesBackTheLock) {
  const std::string path = OpenWebCellar();
  ASSERT_TRUE(ChangeAndSave(1));
  WebQueueCommand("AspxSYNC", path, "");
  Step();  // the upload group holds the save-or-sort lock
  ASSERT_TRUE(CellarSaveOrSortSemaphoreBusy());

  EXPECT_EQ(TResponse(WebImmediateLogin()).sStatus(), "0");
  // The UNLOCK that would have given the semaphore back was emptied out with the rest, so the
  // login has to release it; otherwise no later save could go through.
  EXPECT_FALSE(CellarSaveOrSortSemaphoreBusy());
  // The SYNC is gone, but the upload group is back in full, with the LOCK that had already been
  // stepped, so it takes the semaphore anew when it runs.
  EXPECT_EQ(Commands(Queue()),
            (std::vector<std::string>{"ASPXLOCK", "ASPXUPLOAD", "ASPXUPLOAD", "ASPXUNLOCK"}));
  EXPECT_TRUE(ChangeAndSave(2));
  StepAll();
  EXPECT_FALSE(CellarSaveOrSortSemaphoreBusy());
  EXPECT_EQ(server.File("shop.clr"), FileBytes(path));
  EXPECT_EQ(server.Commands().front(), "LOGIN");
}

TEST_F(WebQueueTest, CloseAfterAFailedCommandIsStillSent) {
  const std::string path = OpenWebCellar();
  server.AddFault(TLoopbackFault::Reply("DELETE", "8,Bob,,,,Locked by Bob"));
  WebQueueCommand("AspxDELETE", path, "");
  StepAll();
  EXPECT_EQ(WebLastStatus(), "8");
  WebQueueCommand("AspxCLOSE", path, "");
  StepAll();
  EXPECT_EQ(server.Commands(), (std::vector<std::string>{"DELETE", "CLOSE"}));
}

TEST_F(WebQueueTest, ResendNeverHandsOutThePassword) {
  // Logging in first gives a nickname to lose: the resend must leave the program logged out, as
  // checked below.
  EXPECT_EQ(TResponse(WebImmediateLogin()).sStatus(), "0");
  const TResponse reply(WebResendPassword(" ", kWebAccount));
  EXPECT_EQ(reply.sStatus(), "0");
  EXPECT_EQ(reply.sNicknameCheck(), "");
  // The user name passed in is blank, yet the request carries the account.
  EXPECT_EQ(server.Requests().back().Field("username"), kWebAccount);
  EXPECT_EQ(WebLoginNickname(), "");
  EXPECT_EQ(BothLogs().find(kWebPassword), std::string::npos);
}

TEST_F(WebQueueTest, AccountCommands) {
  EXPECT_EQ(TResponse(WebNewUser(" New@Example.com ", "fresh", "new@example.com")).sStatus(), "0");
  const TLoopbackRequest created = server.Requests().back();
  EXPECT_EQ(created.Command(), "NEWUSER");
  // The user name is trimmed and put in small letters before it is sent, and the password goes
  // only in its scrambled form.
  EXPECT_EQ(created.Field("username"), "new@example.com");
  EXPECT_EQ(created.Field("nickname"), "");
  EXPECT_EQ(created.Field("hashpass"), StrScrambleHex("fresh"));

  server.PutFile("shop.clr", "wine");
  EXPECT_EQ(TResponse(WebImmediateLogin()).sStatus(), "0");
  EXPECT_EQ(TResponse(WebGetCellarList()).sMessage(), "1;shop");
  EXPECT_EQ(TResponse(WebDeleteWebCellar(CellarPath("www.Shop.clr"))).sStatus(), "0");
  EXPECT_FALSE(server.File("shop.clr"));
  EXPECT_EQ(TResponse(WebImmediateForceLogout()).sStatus(), "0");
  EXPECT_EQ(TResponse(WebNewEmail("ann@example.org")).sStatus(), "0");
  EXPECT_EQ(server.Requests().back().Field("useremail"), "ann@example.org");
  // A single LOGIN serves the DIR and the DELETE after it, and NEWEMAIL goes out after the forced
  // log-out without another one.
  EXPECT_EQ(server.Commands(), (std::vector<std::string>{"NEWUSER", "LOGIN", "DIR", "DELETE",
                                                         "FORCELOGOUT", "NEWEMAIL"}));
}

// ---- The worker ----

TEST_F(WebQueueTest, WorkerSendsTheQueueAndTheWaitEndsWithIt) {
  const std::string path = OpenWebCellar();
  // With ten minutes allowed, the wait can only end in good time because the queue ran empty, not
  // because the bound cut it short.
  SetWaitBound(kPatientMs);
  WebStartThread();
  ASSERT_TRUE(WebWorkerRunning());
  ASSERT_TRUE(ChangeAndSave(1));
  WebQueueCommand("AspxCLOSE", path, "");
  WebWaitForQueueEmpty();
  EXPECT_TRUE(WebQueueIsEmpty());
  EXPECT_FALSE(CellarSaveOrSortSemaphoreBusy());
  EXPECT_EQ(server.File("shop.clr"), FileBytes(path));
  EXPECT_EQ(server.Commands(),
            (std::vector<std::string>{"TIME", "UPLOAD", "TIME", "UPLOAD", "CLOSE"}));
}

TEST_F(WebQueueTest, FailedUploadKeepsTheServerCopyAndTheNextSyncSendsItAgain) {
  const std::string path = WebFile("www.Shop.clr", "wine\r\n");
  WebQueueUploadFile(path, "", true);
  StepAll();
  ASSERT_EQ(server.File("shop.clr"), "wine\r\n");
  WriteBytes(path, "wine\r\nmore\r\n");
  // The fault answers the changed-lines upload with status 8, so the server keeps "wine" while the
  // file already has "more".
  server.AddFault(TLoopbackFault::Reply("UPLOADOPENLINESCHANGED", "8,Bob,,,,Bob"));
  WebQueueUploadFile(path, "", true);
  StepAll();
  EXPECT_EQ(server.File("shop.clr"), "wine\r\n");
  EXPECT_GE(Failures(), 1);
  // The SYNC that finds the upload due queues it again.
  WebQueueCommand("AspxSYNC", path, "");
  StepAll();
  // Events posted to this thread are only delivered here, so the queue is stepped once more
  // afterwards for whatever they add.
  QCoreApplication::processEvents();
  StepAll();
  EXPECT_EQ(server.File("shop.clr"), "wine\r\nmore\r\n");
}

TEST_F(WebQueueTest, TheProgramsCloseWaitsForTheServerOnceInAll) {
  const std::string path = OpenWebCellar();
  server.AddFault(TLoopbackFault::Of(TLoopbackFault::Kind::Silent, "CLOSE"));
  SetWaitBound(2000);
  WebStartThread();
  WebQueueCommand("AspxCLOSE", path, "");
  // The CLOSE must have reached the server and be waiting for its answer. Were it still unsent,
  // the wait could drop it and find the queue empty.
  ASSERT_TRUE(WaitUntil([this] { return server.RequestCount() >= 1; }));
  // The close's waits (the cellar's, the save-and-close's, the log-out's)
  // share the one bound: the first spends it, the others take none.
  Hub().MainClosing = true;
  EXPECT_FALSE(WebWaitForQueue(kPatientMs));
  // Waits that took a bound of their own would now each wait minutes.
  SetWaitBound(kConditionWaitMs);
  QElapsedTimer later;
  later.start();
  WebWaitForQueueEmpty();
  WebWaitForQueueEmpty();
  // Both waits together must stay below one bound; if either took its own, that alone would use it
  // up.
  EXPECT_LT(later.elapsed(), kConditionWaitMs);
  Hub().MainClosing = false;
}

TEST_F(WebQueueTest, UploadQueuedWhileItsUploadRuns) {
  const std::string path = WebFile("www.Shop.clr", "wine");
  server.AddFault(TLoopbackFault::Of(TLoopbackFault::Kind::Hold, "UPLOAD"));
  WebStartThread();
  WebQueueCommand("AspxUPLOAD", path, "");
  ASSERT_TRUE(WaitUntil([this] { return server.HeldCount() == 1; }));
  // Changed while it is sent: the one queued after it sends the change.
  WriteBytes(path, "wine2");
  WebQueueCommand("AspxUPLOAD", path, "");
  WebQueueCommand("AspxUPLOAD", path, "");
  // The running upload stays in the queue until it is done, so there are two entries: that one and
  // the first queued behind it. The third call is dropped.
  EXPECT_EQ(Queue().size(), 2u);
  server.ReleaseHeld();
  ASSERT_TRUE(WaitUntil([] { return WebQueueIsEmpty(); }));
  EXPECT_EQ(server.Commands(), (std::vector<std::string>{"TIME", "UPLOAD", "TIME", "UPLOAD"}));
  EXPECT_EQ(server.File("shop.clr"), "wine2");
}

TEST_F(WebQueueTest, SyncThatCannotConnectDoesNotHoldAWait) {
  TWebSettings settings = WebGetSettings();
  settings.ConfigurationAddress = TLoopbackServer::ClosedPortUrl();
  WebSetSettings(settings);
  SetWaitBound(kPatientMs);
  WebStartThread();
  WebQueueCommand("AspxSYNC", "/c/www.A.clr", "");
  WebWaitForQueueEmpty();
  // A SYNC that cannot connect is normally queued again, which would keep this wait going to its
  // ten-minute bound. While something waits for the queue it has to leave it instead, and without
  // a failure being reported.
  EXPECT_TRUE(WebQueueIsEmpty());
  EXPECT_EQ(Failures(), 0);
}

TEST_F(WebQueueTest, SilentServerNeitherHoldsTheWaitNorTheStop) {
  const std::string path = WebFile("www.Shop.clr", "wine");
  server.AddFault(TLoopbackFault::Of(TLoopbackFault::Kind::Silent, "UPLOAD"));
  SetWaitBound(200);
  WebStartThread();
  WebQueueCommand("AspxUPLOAD", path, "");
  WebQueueCommand("AspxCLOSE", path, "");
  ASSERT_TRUE(WaitUntil([this] { return server.Commands().size() == 1; }));
  // The wait ends at its bound and drops what has not started.
  WebWaitForQueueEmpty();
  // After 200 ms the CLOSE, not yet started, is dropped, but the UPLOAD in progress keeps its
  // place at the front.
  EXPECT_EQ(Commands(Queue()), std::vector<std::string>{"ASPXUPLOAD"});
  EXPECT_TRUE(Logged("  dropped ASPXCLOSE,"));
  // The stop cuts the post short; its entry stays, and no failure is reported.
  WebStopWebThread(true);
  EXPECT_FALSE(WebWorkerRunning());
  EXPECT_EQ(Commands(Queue()), std::vector<std::string>{"ASPXUPLOAD"});
  EXPECT_EQ(Failures(), 0);
}

TEST_F(WebQueueTest, WorkerStepsWhileTheWindowThreadSavesTheCellar) {
  const std::string path = OpenWebCellar();
  SetWaitBound(kPatientMs);
  WebStartThread();
  for (int n = 0; n < 100; ++n) {
    // The result is ignored on purpose: a save that meets a running upload group is refused, and
    // its wine stays in memory for a later save.
    ChangeAndSave(n);
    QCoreApplication::processEvents();
  }
  // The last change is saved once no upload holds the cellar.
  ASSERT_TRUE(WaitUntil([] { return IOCellarSave(true) && !CellarStore().IsChanged; }));
  // That last save may have queued another group, so the files are compared only after the queue
  // is empty.
  ASSERT_TRUE(WebWaitForQueue(kPatientMs));
  EXPECT_FALSE(CellarSaveOrSortSemaphoreBusy());
  EXPECT_EQ(server.File("shop.clr"), FileBytes(path));
  EXPECT_EQ(server.File("shop.log"), FileBytes(LogLogfileName(path)));
}

}  // namespace
