/*
 * Calls the scheduler's tick function by hand and notes the tick in which each window job runs, so
 * countdowns are checked as plain tick numbers without waiting for real time. The fixture points
 * the settings at folders of the test's own, opens the gates a tick needs and hooks the window's
 * jobs to a shared map of job name to ticks. Tests then set a countdown or make a request, drive
 * ticks and compare the map, the log or the hub's fields. The start tests go through the creation
 * and activation sequence first, because the background load and the web steps are counted from
 * there. Tests of the real timers, the start pages, the autobackup and the two upload threads use
 * the same fixture.
 */
#include "core/commands/scheduler.h"
#include "core/storage/image_threads.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <QTimer>
#include <map>
#include <vector>

#include "core/commands/cellar_background.h"
#include "core/commands/ini_startup.h"
#include "core/storage/backups.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/plain_text_file.h"
#include "core/storage/web_test_fixture.h"

namespace {

// The scheduler on a real cellar store, with the window's side recorded: each
// job the window would do notes the tick it ran in.
class SchedulerTest : public CellarTest {
 protected:
  // Leaves the scheduler ready to tick: startup done, scheduler allowed, no hold. A test that sets
  // a countdown itself can therefore call Ticks at once, while the start tests run
  // CreateAndActivate first.
  void SetUp() override {
    CellarTest::SetUp();
    ResetScheduler();
    ResetCellarBackground();
    // The folder settings end in a slash, since file names are appended to them directly. Only the
    // Ref folder is created here; a test that needs a picture folder has to make it.
    Ini().REF_DIR = Home() + "Ref/";
    Ini().IMG_DIR = Home() + "Images/";
    Ini().WINE_IMAGE_DIR = Home() + "WineImages/";
    Ini().sIniCountryListFile = Ini().REF_DIR + "Country.txt";
    QDir().mkpath(QString::fromStdString(Ini().REF_DIR));
    // Without this file the background load ends the program with a message, so every test that
    // runs the load depends on it.
    WriteBytes(Ini().sIniCountryListFile, "USA,US,USA,1\r\n");
    CopyShippedTemplate();
    StartupDone();
    Hub().MainSchedulerAllowed = true;
    Hub().MainTimerHold = false;
    Record(Scheduler().Window.AddWineGridShowFilter, "display");
    Record(Scheduler().Window.MainBgndResize, "resize");
    Scheduler().Window.ShowWineryWebsitePage = [this](const std::string &url) {
      jobs["winery page"].push_back(tick);
      wineryUrl = url;
    };
  }
  // Hooks set in a test body may capture that body's locals by reference, and those are gone by
  // now, so no tick may run from here on.
  void TearDown() override {
    ResetScheduler();
    CellarTest::TearDown();
  }

  template <typename Hook>
  void Record(Hook &hook, const std::string &job) {
    // The generic lambda takes whatever arguments the hook passes and drops them, so one helper
    // serves hooks of different signatures, as long as they return nothing. A hook whose argument
    // matters, such as the page's url, is set by hand instead.
    hook = [this, job](auto &&...) { jobs[job].push_back(tick); };
  }

  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      // Counted before the call, so a job run by the first tick is noted as 1 and 0 stays free to
      // mean that nothing ran.
      ++tick;
      DoMainTimer1Timer();
    }
  }

  // The tick of the first log line that holds the text, by driving ticks up
  // to the limit; 0 when it never came.
  int TickWhenLogged(const std::string &text, int limit) {
    // The limit is an absolute tick, not a number of further ticks, and a search goes on from
    // where the last one stopped. The log is looked at only after a new tick, so text that is
    // already there yields the next tick rather than the one that wrote it. Ask for events in the
    // order they happen.
    while (tick < limit) {
      Ticks(1);
      if (Logged(text)) return tick;
    }
    return 0;
  }

  void CopyShippedTemplate() {
    const std::string shipped = testsupport::TestDataPath("../../data/Ref/startup.htm");
    WriteBytes(Ini().REF_DIR + "startup.htm", FileBytes(shipped));
  }

  // The program's window start, creation and first activation.
  static void CreateAndActivate() {
    // The order is that of a real start. The hold is released by hand because MainStartTimers,
    // which otherwise clears it, is not called: the ticks come from Ticks alone.
    MainSchedulerReset();
    MainSchedulerHoldForCreation();
    MainSchedulerArm();
    Hub().MainTimerHold = false;
    MainSchedulerActivate();
  }

  int tick = 0;
  std::map<std::string, std::vector<int>> jobs;
  std::string wineryUrl;
};

// A display runs in the tick that takes its countdown from 3 to 2. One request from idle displays
// in tick 4, as a countdown of 6 does (5, 4, 3, 2); a second request while counting moves it to
// tick 8.
TEST_F(SchedulerTest, DisplayRequestsRunOnTheirTick) {
  struct Case {
    const char *name;
    int requestsBeforeFirstTick;
    int expectedTick;
  };
  for (const Case &c : {Case{"from idle", 1, 4}, Case{"requested again while counting", 2, 8}}) {
    SCOPED_TRACE(c.name);
    jobs.clear();
    tick = 0;
    // The second case has to start from idle too, or its first request would already count as a
    // repeated one.
    Hub().CountdownPageDisplay = 0;
    for (int i = 0; i < c.requestsBeforeFirstTick; ++i) MainRequestDisplay();
    Ticks(c.expectedTick);
    EXPECT_EQ(jobs["display"], std::vector<int>{c.expectedTick});
    Ticks(10);  // the follow-up display of the interrupt flag
  }
}

TEST_F(SchedulerTest, RequestsEveryTickPushTheDisplayToEightTicksAfterTheLast) {
  // Twelve rounds are longer than the eight ticks a repeated request takes, so a display that was
  // not put back each time would fall inside the loop.
  for (int i = 0; i < 12; ++i) {
    MainRequestDisplay();
    Ticks(1);
  }
  EXPECT_TRUE(jobs["display"].empty());
  // The last request came before tick `last`, so that tick is the first after it.
  const int last = tick;
  // The loop ends at tick 12, which already counts as the first tick after the last request. The
  // eighth is tick 19, so the eight ticks driven here, 13 to 20, include it with one to spare.
  Ticks(8);
  ASSERT_FALSE(jobs["display"].empty());
  EXPECT_EQ(jobs["display"].front(), last + 7);
}

TEST_F(SchedulerTest, ARequestDuringTheDisplayGivesAFreshDisplay) {
  int displays = 0;
  // Only the first display raises the flag, as a request arriving in the middle of it would; if
  // each one did, the displays would go on repeating.
  Scheduler().Window.AddWineGridShowFilter = [&](bool) {
    if (++displays == 1) Hub().MainDisplayInterrupt = true;
    jobs["display"].push_back(tick);
  };
  // From 3 the display runs in tick 1. That same tick then clears the flag and sets the countdown
  // to 6, which brings the second display four ticks later, in tick 5.
  Hub().CountdownPageDisplay = 3;
  Ticks(1);
  EXPECT_EQ(Hub().CountdownPageDisplay, 6);
  EXPECT_FALSE(Hub().MainDisplayInterrupt);
  Ticks(4);
  EXPECT_EQ(jobs["display"], (std::vector<int>{1, 5}));
}

TEST_F(SchedulerTest, DisplayStandsAboveTheRelayoutInTheChain) {
  Hub().CountdownResize = 15;
  MainRequestDisplay();
  // Forty ticks leave room for the whole sequence: the display in tick 4, its follow-up in tick 8,
  // and the resize 14 turns later, in tick 22.
  Ticks(40);
  ASSERT_FALSE(jobs["display"].empty());
  EXPECT_EQ(jobs["display"].front(), 4);
  ASSERT_EQ(jobs["resize"].size(), 1u);
  // The resize needs 14 turns, and gets none while a display counts.
  EXPECT_GT(jobs["resize"].front(), jobs["display"].back());
  EXPECT_EQ(jobs["resize"].front(), jobs["display"].back() + 14);
  EXPECT_EQ(Hub().CountdownResize, 0);
}

TEST_F(SchedulerTest, DelayedCallbacksShareTwoSlots) {
  // A callback that never ran would read as 0 from the map and fail the checks below. Both ask for
  // the same delay, yet the second runs two ticks after the first, because each has a slot of its
  // own.
  std::map<std::string, int> ran;
  RunAfterDelay(2, [&] { ran["a"] = tick; });
  RunAfterDelay(2, [&] { ran["b"] = tick; });
  // The delay slots stand outside the chain: a busy Add Wine grid does not hold them.
  Scheduler().Window.AddWineGridDisplayActive = [] { return true; };
  Ticks(4);
  EXPECT_EQ(ran["a"], 1);
  EXPECT_EQ(ran["b"], 3);
}

TEST_F(SchedulerTest, NothingMovesWhileTheHoldIsSet) {
  Hub().CountdownPageDisplay = 6;
  Hub().CountdownResize = 2;
  Hub().CountdownUpdateCheck = 3;
  int delayed = 0;
  RunAfterDelay(2, [&] { ++delayed; });
  Hub().MainTimerHold = true;
  Ticks(20);
  EXPECT_EQ(Hub().CountdownPageDisplay, 6);
  EXPECT_EQ(Hub().CountdownResize, 2);
  EXPECT_EQ(Hub().CountdownUpdateCheck, 3);
  EXPECT_EQ(delayed, 0);
  EXPECT_FALSE(Logged("TimerWasBlocked "));
  Hub().MainTimerHold = false;
  // One free tick logs the block, runs the delay of 2 and takes the display from 6 to 5, so the
  // twenty held ticks counted for nothing.
  Ticks(1);
  EXPECT_TRUE(Logged("TimerWasBlocked "));
  EXPECT_EQ(delayed, 1);
  EXPECT_EQ(Hub().CountdownPageDisplay, 5);
}

TEST_F(SchedulerTest, TicksDoNothingBeforeActivationWithoutTheWindowOrWhileClosing) {
  struct Case {
    const char *name;
    void (*set)();
  };
  const Case cases[] = {
      {"not activated", [] { Hub().MainSchedulerAllowed = false; }},
      {"no window", [] { Hub().MainFormExists = false; }},
      {"closing", [] { Ini().IniIsTerminating = true; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // All three gates are opened again before each case, so that a tick that does nothing is due
    // to that case's gate alone. A countdown of 6 would otherwise display in the fourth of the ten
    // ticks.
    Hub().MainSchedulerAllowed = true;
    Hub().MainFormExists = true;
    Ini().IniIsTerminating = false;
    Hub().CountdownPageDisplay = 6;
    c.set();
    Ticks(10);
    EXPECT_EQ(Hub().CountdownPageDisplay, 6);
  }
  // The last case leaves the closing flag set; it is cleared before the teardown runs.
  Ini().IniIsTerminating = false;
}

struct StartupCase {
  const char *name;
  // When set, the load itself asks for a display through the page order hook, in tick 4. The tick
  // fields count from CreateAndActivate.
  bool loadRequestsDisplay;
  std::vector<int> displayTicks;
  int resizeTick;
  int contributeTick;
};

class SchedulerStartupTest : public SchedulerTest,
                             public ::testing::WithParamInterface<StartupCase> {};

TEST_P(SchedulerStartupTest, StartupJobsComeInTheirTicks) {
  const StartupCase &c = GetParam();
  Record(Scheduler().Window.ScanTimerTick, "never");
  if (c.loadRequestsDisplay) Scheduler().Window.MainSetPageOrder = [] { MainRequestDisplay(); };
  // Switched off first, so that finding it on after the load shows that the load did it.
  Confirm().enabled = false;
  CreateAndActivate();
  // These searches share one running tick, so they stand in the order of the events: load, web
  // steps, contribution, update check.
  EXPECT_EQ(TickWhenLogged("******* MainBgndInit Complete ******", 60), 4);
  EXPECT_TRUE(Hub().MainStartupDoneFlag);
  EXPECT_TRUE(Confirm().enabled);
  EXPECT_TRUE(Logged("--> WebStartThread"));
  EXPECT_EQ(TickWhenLogged("--- WebInit 4", 60), 8);
  EXPECT_EQ(jobs["winery page"], std::vector<int>{8});
  EXPECT_EQ(wineryUrl, "file://" + MainWineryHtmlFile());
  EXPECT_EQ(TickWhenLogged("> MainInfoContribute", 60), c.contributeTick);
  EXPECT_EQ(TickWhenLogged("> WebTimerCheckForUpdate", 60), 56);
  // By now 56 ticks have run, so these exact lists also show that no further resize or display
  // came during the start.
  EXPECT_EQ(jobs["resize"], std::vector<int>{c.resizeTick});
  EXPECT_EQ(jobs["display"], c.displayTicks);
  EXPECT_TRUE(jobs["never"].empty());
}

// The load's request in tick 4 displays in tick 8 and again in tick 12; the relayout follows in 13
// and the contribution four turns later, in 17. The names become part of the test names, so they
// must be unique and keep to letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Starts, SchedulerStartupTest,
    ::testing::Values(
        // The relayout in tick 5, then four turns of the contribution countdown.
        StartupCase{"Quiet", false, {}, 5, 9},
        // The start page's display (tick 8) and the display its request flag
        // turns into (tick 12) hold both back.
        StartupCase{"StartPageShown", true, {8, 12}, 13, 17}),
    [](const auto &info) { return std::string(info.param.name); });

// The background load starts the web worker; the program's end stops it even
// while a server keeps a post waiting for ever.
TEST_F(SchedulerTest, BackgroundLoadStartsTheWebWorkerWhichTheEndStops) {
  TLoopbackServer server;
  PointWebAt(server);
  server.AddFault(TLoopbackFault::Of(TLoopbackFault::Kind::Silent, "UPLOAD"));
  CreateAndActivate();
  ASSERT_EQ(TickWhenLogged("******* MainBgndInit Complete ******", 60), 4);
  ASSERT_TRUE(WebWorkerRunning());
  const std::string file = CellarPath("www.Shop.clr");
  WriteBytes(file, "wine");
  WebQueueCommand("AspxUPLOAD", file, "");
  // The end must come while the post is waiting for its answer. Without this wait the program
  // could end before the worker had sent anything, and the test would not cover that case.
  ASSERT_TRUE(WaitUntil([&server] { return server.Commands().size() == 1; }));
  IniFinalization();
  EXPECT_FALSE(WebWorkerRunning());
  EXPECT_TRUE(Logged("Wait for WebThread"));
}

// The label pictures' upload thread is the configuration end's to stop too,
// also while the server keeps an upload waiting for ever.
TEST_F(SchedulerTest, TheEndStopsAnImageUploadThatWaitsOnASilentServer) {
  TLoopbackServer server;
  PointWebAt(server);
  server.AddFault(TLoopbackFault::Of(TLoopbackFault::Kind::Silent, "AspxIMAGEUPLOAD"));
  Ini().WINE_IMAGE_DIR = Home() + "Images/";
  // The fixture only names the picture folders, so this one has to be made before the label is
  // written.
  QDir().mkpath(QString::fromStdString(Ini().WINE_IMAGE_DIR));
  WriteBytes(Ini().WINE_IMAGE_DIR + "label.png", std::string("\x89PNG\r\n\x1a\n", 8) + "x");
  CreateAndActivate();
  ASSERT_EQ(TickWhenLogged("******* MainBgndInit Complete ******", 60), 4);
  TListRecord wine;
  wine.sCountry("AU");
  wine.sWinery("Merlot");
  wine.sImage("label.png");
  TWineImage image;
  image.SendAllImagesInList(TStringList{wine.ToCsv()}, false);
  ImageUploadStartNow();
  // The command is looked for among all that arrived rather than counted, because the web worker
  // started by the load uses the same server.
  ASSERT_TRUE(WaitUntil([&server] {
    const std::vector<std::string> commands = server.Commands();
    return std::find(commands.begin(), commands.end(), "AspxIMAGEUPLOAD") != commands.end();
  }));
  IniFinalization();
  EXPECT_TRUE(Logged("Wait for ImageThreads"));
}

TEST_F(SchedulerTest, MissingCountryListEndsTheProgramAfterTheBackgroundLoad) {
  QFile::remove(QString::fromStdString(Ini().sIniCountryListFile));
  CreateAndActivate();
  // The load comes in tick 4. The two ticks after it leave room for a web step or a second
  // message, and neither may appear.
  Ticks(6);
  ASSERT_EQ(answerer->Asked().size(), 1u);
  // A backward search from position 0 can match only at the start, so this tests for a prefix; the
  // rest of the message is left open.
  EXPECT_EQ(answerer->Asked()[0].text.rfind("Required data files are missing! ", 0), 0u);
  EXPECT_TRUE(Logged("Missing " + Ini().sIniCountryListFile));
  EXPECT_FALSE(Hub().MainSchedulerAllowed);
  EXPECT_FALSE(Logged("--- WebInit 1"));
}

TEST_F(SchedulerTest, BackgroundLoadFillsTheDropDownsFromTheGuide) {
  // The line holding a comma does not reach the variety list; the two plain ones do, in file
  // order.
  WriteBytes(Ini().REF_DIR + "Variety.ini", "Shiraz\r\nRed Blends,Merlot\r\nPinot Noir\r\n");
  Ini().inisCountries = TStringList{"Australia", "USA"};
  TBgndInitLists filled;
  std::vector<std::string> order;
  TSchedulerWindowHooks &w = Scheduler().Window;
  w.MainClearAddWineFields = [&] { order.push_back("clear"); };
  w.FillAddWineDropDowns = [&](const TBgndInitLists &lists) {
    order.push_back("fill");
    // Copied, because the lists are passed by reference and are checked only after the load has
    // returned.
    filled = lists;
  };
  w.AfterDropDowns = [&] { order.push_back("after"); };
  w.CaptionWineryWebsiteTabs = [&] { order.push_back("captions"); };
  MainBgndInit(false);
  EXPECT_EQ(order, (std::vector<std::string>{"clear", "fill", "after", "captions"}));
  EXPECT_EQ(filled.Varieties, (TStringList{"Shiraz", "Pinot Noir"}));
  EXPECT_EQ(filled.Countries, (TStringList{"Australia", "USA"}));
  ASSERT_FALSE(filled.Wineries.Empty());
  // The winery list opens with a blank entry, so the drop-down offers an empty choice first.
  EXPECT_EQ(filled.Wineries[0], "");
  EXPECT_EQ(Hub().MainStatusText, "");
}

TEST_F(SchedulerTest, ANewVersionOpensItsHelpTopicOnce) {
  std::vector<std::string> topics;
  Scheduler().Window.ShowHelpTopic = [&](const std::string &topic) { topics.push_back(topic); };
  MainBgndInit(false);
  EXPECT_TRUE(topics.empty());
  // Set once and followed by two loads: the topic must open in the first and not again in the
  // second.
  Ini().IniIsNewVersion = true;
  MainBgndInit(false);
  MainBgndInit(false);
  EXPECT_EQ(topics, (std::vector<std::string>{"Getting Started\\Whats New"}));
}

// ---- Start pages ----

struct StartPageCase {
  const char *name;
  // Text inside a www section goes to the winery page only, text inside a search section to the
  // search page only, and everything else to both. Markers match in either case.
  const char *templateText;
  const char *winery;
  const char *search;
};

class StartPagesTest : public SchedulerTest, public ::testing::WithParamInterface<StartPageCase> {};

TEST_P(StartPagesTest, TemplateBecomesTwoPages) {
  const StartPageCase &c = GetParam();
  WriteBytes(Ini().REF_DIR + "startup.htm", c.templateText);
  ASSERT_TRUE(MainMakeStartPages());
  // The pages are written with a line end that the template lacks, so it is added here rather than
  // in each case.
  EXPECT_EQ(FileBytes(MainWineryHtmlFile()), std::string(c.winery) + "\r\n");
  EXPECT_EQ(FileBytes(MainSearchHtmlFile()), std::string(c.search) + "\r\n");
}

// In EndBeforeStart the stray first end marker is dropped and its text kept. The later www section
// is balanced, so the winery page reads abWc and the search page, which loses W, reads abc.
INSTANTIATE_TEST_SUITE_P(
    Templates, StartPagesTest,
    ::testing::Values(
        StartPageCase{"Balanced", "a[start-www]W[end-www]b[START-SEARCH]S[end-search]c", "aWbc",
                      "abSc"},
        // A map section shows its text without its markers.
        StartPageCase{"TwoSectionsAndMaps",
                      "[start-search]S1[end-search]x[start-map]m[start-search]S2[end-search]", "xm",
                      "S1xmS2"},
        StartPageCase{"MapMarkers", "a[start-map]M[end-map]b", "aMb", "aMb"},
        StartPageCase{"NoMarkers", "plain page", "plain page", "plain page"},
        // An unbalanced template loses no text and shows no marker.
        StartPageCase{"StartWithoutEnd", "a[start-search]S", "aS", "aS"},
        StartPageCase{"EndBeforeStart", "a[end-www]b[start-www]W[end-www]c", "abWc", "abc"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, StartPagesFillTheirPlacesAndNeedTheirTemplate) {
  // One place is in capitals and the other in small letters, so both spellings must be filled.
  WriteBytes(Ini().REF_DIR + "startup.htm", "<a href=\"[ORDER]\"><img src=\"[images]x.png\">");
  ASSERT_TRUE(MainMakeStartPages());
  const std::string page = FileBytes(MainSearchHtmlFile());
  EXPECT_EQ(page, "<a href=\"" + IniMakerDetails().OrderPage + "\"><img src=\"" + Ini().IMG_DIR +
                      "x.png\">\r\n");

  QFile::remove(QString::fromStdString(Ini().REF_DIR + "startup.htm"));
  EXPECT_FALSE(MainMakeStartPages());
  EXPECT_TRUE(Logged("Missing " + Ini().REF_DIR + "startup.htm"));
}

TEST_F(SchedulerTest, ShippedTemplateMakesPagesWithoutMarkers) {
  ASSERT_TRUE(MainMakeStartPages());
  for (const std::string &file : {MainWineryHtmlFile(), MainSearchHtmlFile()}) {
    const std::string page = FileBytes(file);
    for (const char *marker : {"[start-", "[end-www]", "[end-search]", "[order]", "[images]"})
      EXPECT_EQ(page.find(marker), std::string::npos) << file << " " << marker;
  }
  // These checks show that the sections were really divided between the pages and not merely
  // stripped of their markers.
  EXPECT_NE(FileBytes(MainWineryHtmlFile()).find("Winery Website"), std::string::npos);
  EXPECT_EQ(FileBytes(MainWineryHtmlFile()).find("Web Search"), std::string::npos);
  EXPECT_NE(FileBytes(MainSearchHtmlFile()).find("Web Search"), std::string::npos);
}

// ---- Autobackup and the other timers ----

TEST_F(SchedulerTest, AutobackupRunsOncePerRunWhenSwitchedOn) {
  OpenNewCellar({Wine("Alpha", "Red", "Shiraz")});
  const std::string copy = IOCellarBackupCellarName({}, kLocalCopyPrefix, kBackupSeparator);
  Ini().inisAutomaticallyBackupCellar = "N";
  // A call while the setting is off must not use up the run's one backup, which is why the call
  // after switching it on still makes the copy.
  MainAutobackup();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(copy)));
  Ini().inisAutomaticallyBackupCellar = "Y";
  MainAutobackup();
  EXPECT_TRUE(QFile::exists(QString::fromStdString(copy)));
  // The copy is removed so that a second backup in the same run would show up as a new file.
  QFile::remove(QString::fromStdString(copy));
  MainAutobackup();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(copy)));
}

TEST_F(SchedulerTest, OneSecondTimerWaitsForTheBackgroundLoad) {
  CellarIOInitialization();
  const int start = Hub().MainAutosaveCountdown;
  // Any load countdown still running holds the autosave countdown where it is; once it is 0, each
  // call takes one off.
  Hub().CountdownBgndInit = 4;
  DoMainTimer1SecTimer();
  EXPECT_EQ(Hub().MainAutosaveCountdown, start);
  Hub().CountdownBgndInit = 0;
  DoMainTimer1SecTimer();
  EXPECT_EQ(Hub().MainAutosaveCountdown, start - 1);
}

TEST_F(SchedulerTest, TimersRunTheSchedulerAndTheConfirmStepsAfterActivation) {
  QObject window;
  Hub().MainSchedulerAllowed = false;
  // Set on purpose, to show that starting the timers releases the hold.
  Hub().MainTimerHold = true;
  MainStartTimers(&window);
  EXPECT_FALSE(Hub().MainTimerHold);
  QTimer *timer1 = MainTimer("Timer1");
  QTimer *confirm = MainTimer("TimerConfirm");
  ASSERT_TRUE(timer1 && confirm && MainTimer("Timer1Sec") && MainTimer("Timer0p5Sec"));
  EXPECT_TRUE(timer1->isActive());
  EXPECT_EQ(timer1->interval(), 100);
  EXPECT_FALSE(confirm->isActive());

  bool ran = false;
  // Queued while the scheduler is not yet allowed, so it can run only after the activation below.
  // No tick is called by hand here; qWaitFor runs the event loop and the timers do the work.
  RunAfterDelay(2, [&] { ran = true; });
  MainSchedulerActivate();
  EXPECT_TRUE(confirm->isActive());
  EXPECT_EQ(confirm->interval(), 200);
  // The timers run: the delayed call comes, and the confirm step, after its
  // first, keeps its usual interval.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ran && confirm->interval() == 100; }, kConditionWaitMs));

  MainSchedulerStop();
  EXPECT_FALSE(timer1->isActive());
  EXPECT_FALSE(Hub().MainSchedulerAllowed);
}

// The start's ticks follow each other without the 100 ms pause until the
// start page is listed; a hold pauses them, and later requests wait as usual.
TEST_F(SchedulerTest, TheStartTicksWithoutPauseUntilTheStartPageIsListed) {
  QObject window;
  // The window holds its painting while the quick ticks run.
  Record(Scheduler().Window.StartupTicksEnded, "ended");
  Hub().MainFormExists = true;
  // With no background load counting, the pending display alone keeps the start at its quick pace.
  Hub().CountdownBgndInit = 0;
  MainRequestDisplay();
  MainStartTimers(&window);
  QTimer *timer1 = MainTimer("Timer1");
  ASSERT_NE(timer1, nullptr);
  // The event loop is not run in this test, so the timer does not fire by itself; only its
  // interval is read, and Ticks does the stepping.
  EXPECT_EQ(timer1->interval(), 0);

  EXPECT_TRUE(jobs["ended"].empty());
  Hub().MainTimerHold = true;
  // The held tick restores the pause and lets the window paint; the first tick after the release
  // goes back to the quick pace.
  Ticks(1);
  EXPECT_EQ(timer1->interval(), 100);
  EXPECT_FALSE(jobs["ended"].empty());
  Hub().MainTimerHold = false;
  Ticks(1);
  EXPECT_EQ(timer1->interval(), 0);
  // The hold has already put an entry here, which would be mistaken for the real end below.
  jobs["ended"].clear();

  std::vector<int> quick;
  // Tick 1 was held, so the displays fall in ticks 5 and 9. The tick that brings the pause back,
  // 10, ends the loop without being listed. The limit of 40 ends it if the pause never returns.
  while (timer1->interval() != 100 && tick < 40) {
    Ticks(1);
    if (timer1->interval() == 0) quick.push_back(tick);
  }
  // Both displays of the start (the request flag's repeat included) ran at
  // the quick pace, and the pause came back right after them.
  ASSERT_EQ(jobs["display"].size(), 2u);
  EXPECT_EQ(quick.back(), jobs["display"][1]);
  EXPECT_EQ(timer1->interval(), 100);
  ASSERT_FALSE(jobs["ended"].empty());
  EXPECT_GT(jobs["ended"].front(), quick.back());

  MainRequestDisplay();
  Ticks(1);
  EXPECT_EQ(timer1->interval(), 100);
  MainSchedulerStop();
}

}  // namespace
