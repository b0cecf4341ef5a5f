/*
 * Exercises the program's central hub through its observable effects: the Hub() fields, installed
 * hooks that count their calls, recorded sounds, scripted message answers and the run log. Hub
 * state is global, so the fixture resets it around each test, and table-driven tests reset it
 * again between cases where one case would affect the next. Time never passes by itself: delayed
 * work moves only when a test calls MainDelaySlotsTick. A derived fixture puts a modified cellar
 * page on top for the tests that ask about saving and leaving.
 */
#include "core/text/hub.h"
#include "core/storage/read_only_refusals.h"

#include <QDir>
#include <string>
#include <vector>

#include "core/storage/cellar_store.h"
#include "core/text/file_routines.h"
#include "core/text/ini_globals.h"
#include "core/text/ini_passwords.h"
#include "core/text/message_boxes.h"
#include "core/text/message_driver.h"
#include "core/text/message_test_fixture.h"
#include "core/text/run_log.h"
#include "core/text/screen_cursor.h"
#include "core/text/scripted_answerer.h"
#include "core/text/sound_output.h"
#include "platform/atomic_file.h"
#include "support/test_support.h"

namespace {

class HubTest : public TempHomeTest {
 protected:
  // The base SetUp has to come first, because LOG_DIR is taken from the Home() it prepares. The
  // hub, message, store, log and cursor state is global and would otherwise carry over from the
  // test before.
  void SetUp() override {
    TempHomeTest::SetUp();
    ResetHub();
    ResetConfirm();
    ResetCellarStore();
    runlog::Reset();
    Ini().LOG_DIR = Home();
    EndWaitCursor();
    SetSoundObserver([this](const std::string &sound) { m_sounds.push_back(sound); });
  }
  void TearDown() override {
    // The observer captures this, so it is removed before anything else; a sound played later
    // would write into m_sounds of a fixture that is going away.
    SetSoundObserver({});
    EndWaitCursor();
    ResetHub();
    ResetConfirm();
    ResetCellarStore();
    runlog::Reset();
    TempHomeTest::TearDown();
  }
  // In the day's file or still waiting in the buffer.
  bool logged(const std::string &text) const {
    std::string written;
    ReadWholeFile(LogFileName(), written);
    // File and buffer are joined before the search, so a text is found whether or not the log has
    // been flushed, even if a flush split it in two.
    return (written + runlog::BufferedText()).find(text) != std::string::npos;
  }
  std::vector<std::string> m_sounds;
};

// ---- Busy counters ----

TEST_F(HubTest, BlockCountsEveryEnterButOnlyTheFirstHolderMayWork) {
  // MainBlock raises the counter even when it returns false, so a refused caller still owes one
  // MainUnblock: two enters give 2, two leaves give 0. A surplus leave stays at 0; a negative
  // count would let later holders be miscounted.
  int counter = 0;
  EXPECT_TRUE(MainBlock(counter));
  EXPECT_FALSE(MainBlock(counter));  // held by another activity
  EXPECT_EQ(counter, 2);
  MainUnblock(counter);
  MainUnblock(counter);
  EXPECT_EQ(counter, 0);
  MainUnblock(counter);
  EXPECT_EQ(counter, 0);
}

TEST_F(HubTest, BlockIsFreeForTheCallersOwnHold) {
  // A count of 1 is taken to be the hold of the caller asking, so it reads as free; 2 means
  // someone else is inside as well.
  int counter = 1;
  EXPECT_TRUE(MainBlockIsFree(counter));
  counter = 2;
  EXPECT_FALSE(MainBlockIsFree(counter));
  MainBlockReset(counter);
  EXPECT_EQ(counter, 0);
}

TEST_F(HubTest, BlockScopeLeavesOnEveryPath) {
  int counter = 0;
  {
    MainBlockScope outer(counter);
    EXPECT_TRUE(outer.Acquired());
    // The inner scope fails to acquire but has still raised the count to 2. Its destructor must
    // lower it all the same, or the counter would end at 1 and block later work.
    MainBlockScope inner(counter);
    EXPECT_FALSE(inner.Acquired());
  }
  EXPECT_EQ(counter, 0);
}

// ---- Delayed callbacks ----

TEST_F(HubTest, SecondRequestInTheSameTickRunsOnTheThirdTick) {
  // Each tick counts a slot down, and its callback runs on reaching 1, not 0. So "a" runs on tick
  // 1 (2 to 1), tick 2 only frees the first slot, and the stacked "b" gets its turn on tick 3.
  std::vector<std::string> ran;
  RunAfterDelay(2, [&] { ran.push_back("a"); });
  RunAfterDelay(2, [&] { ran.push_back("b"); });
  MainDelaySlotsTick();
  EXPECT_EQ(ran, std::vector<std::string>{"a"});
  MainDelaySlotsTick();  // the first slot's count reaches 0
  EXPECT_EQ(ran.size(), 1u);
  MainDelaySlotsTick();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(logged("--- Init MainTimerDelayTick"));
  EXPECT_TRUE(logged("--- Init MainTimerDelayStackedTick"));
}

TEST_F(HubTest, ThirdRequestReplacesTheWaitingStackedOne) {
  std::vector<std::string> ran;
  // "a" takes the first slot and "b" the stacked one. There is just one stacked place, so "c"
  // overwrites "b", which is lost without running; six ticks are more than enough for both slots
  // to drain.
  RunAfterDelay(2, [&] { ran.push_back("a"); });
  RunAfterDelay(2, [&] { ran.push_back("b"); });
  RunAfterDelay(2, [&] { ran.push_back("c"); });
  for (int tick = 0; tick < 6; ++tick) MainDelaySlotsTick();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "c"}));
}

TEST_F(HubTest, DelayCountsDecideTheTick) {
  // A request for n ticks runs on tick n - 1: 10 runs on tick 9. A request for 1 falls straight to
  // 0 and never runs, so 2 is the smallest useful delay.
  struct Case {
    int ticks;
    int runsOnTick;  // 0: never
  } cases[] = {{1, 0}, {2, 1}, {3, 2}, {10, 9}};
  for (const Case &c : cases) {
    ResetHub();
    int ranOn = 0;
    int tick = 0;
    // The callback captures tick by reference and so records the tick it runs in. Ticks start at
    // 1, which leaves 0 free to mean that it never ran.
    RunAfterDelay(c.ticks, [&] { ranOn = tick; });
    for (tick = 1; tick <= 12; ++tick) MainDelaySlotsTick();
    EXPECT_EQ(ranOn, c.runsOnTick) << "ticks " << c.ticks;
  }
}

TEST_F(HubTest, ZeroTicksWithoutCallbackCancelsTheSlot) {
  bool ran = false;
  RunAfterDelay(3, [&] { ran = true; });
  Hub().DelaySlot.Count = 0;  // idle again, so the next request lands in it
  RunAfterDelay(0, {});
  for (int tick = 0; tick < 4; ++tick) MainDelaySlotsTick();
  EXPECT_FALSE(ran);
}

TEST_F(HubTest, FailingCallbackIsSwallowedAndNotRetried) {
  int runs = 0;
  // The exception must not leave the tick, and the slot must not stay armed: four ticks give one
  // run.
  RunAfterDelay(2, [&] {
    ++runs;
    throw std::runtime_error("boom");
  });
  for (int tick = 0; tick < 4; ++tick) EXPECT_NO_THROW(MainDelaySlotsTick());
  EXPECT_EQ(runs, 1);
}

TEST_F(HubTest, RunAfterDelayWaitsForARunningSearch) {
  int runs = 0;
  MainRunAfterDelay([&] { ++runs; });
  EXPECT_EQ(runs, 1);
  // With no search running the callback ran at once, inside the call. Now it is put off and the
  // interrupt flag is raised instead. The flag for the running search is never cleared here, yet
  // one tick runs the callback: 1 + 10 = 11.
  Hub().MainSearchRunning = true;
  MainRunAfterDelay([&] { runs += 10; });
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(Hub().MainDisplayInterrupt);
  MainDelaySlotsTick();
  EXPECT_EQ(runs, 11);
}

// ---- Status and hourglass ----

TEST_F(HubTest, StatusTextIsTidiedOrIgnored) {
  // The character reference becomes the single byte E9, the line break becomes one space and the
  // outer blanks go. In the expected literal the space also ends the hex escape; a "d" right after
  // E9 would be read as another hex digit.
  MainSetStatus("  Saving&#233;\r\ndone  ");
  EXPECT_EQ(Hub().MainStatusText, "Saving\xE9 done");
  // A text with a web address is dropped and the previous status stays, whereas an empty text does
  // clear it.
  MainSetStatus("Visit www.example.com");
  EXPECT_EQ(Hub().MainStatusText, "Saving\xE9 done");
  MainSetStatus("");
  EXPECT_EQ(Hub().MainStatusText, "");
}

TEST_F(HubTest, UninstalledHooksDoNothing) {
  // ResetHub leaves the hooks empty, and each of these calls must cope with that. Even the
  // hourglass pair then changes neither the cursor depth nor the status text.
  EXPECT_NO_THROW({
    MainHourglassOn();
    MainHourglassOff();
    MainClearAddWinePage();
    MainTapvelOrModify();
    MainRefreshPage();
    MainUpdateButtons();
    MainResetCellarPage();
  });
  EXPECT_EQ(WaitCursorDepth(), 0);
  EXPECT_EQ(Hub().MainStatusText, "");
}

TEST_F(HubTest, UpdateButtonsWaitsForABusyDisplay) {
  int calls = 0;
  Hub().Hooks.MainDoUpdateButtons = [&] { ++calls; };
  // A count of 1 passes as the caller's own hold, as in MainBlockIsFree, so only one of the two
  // calls reaches the hook.
  Hub().MainBusyDisplay = 1;
  MainUpdateButtons();
  Hub().MainBusyDisplay = 2;
  MainUpdateButtons();
  EXPECT_EQ(calls, 1);
}

TEST_F(HubTest, NestedHourglassEndsWithTheOutermostPair) {
  Hub().Hooks.MainDoHourglassOn = MainDoHourglassOn;
  Hub().Hooks.MainDoHourglassOff = MainDoHourglassOff;
  MainHourglassOn();
  MainHourglassOn();
  EXPECT_EQ(Hub().MainStatusText, "Please wait...");
  // The first Off only undoes the inner On, so cursor and status stay. Passing -1 to
  // MainScreenCursor reads the cursor here without setting one.
  MainHourglassOff();
  EXPECT_EQ(MainScreenCursor(-1), crHourGlass);
  EXPECT_EQ(Hub().MainStatusText, "Please wait...");
  MainHourglassOff();
  EXPECT_EQ(MainScreenCursor(-1), crDefault);
  EXPECT_EQ(Hub().MainStatusText, "");
}

TEST_F(HubTest, HourglassOffKeepsAStatusOfItsOwn) {
  Hub().Hooks.MainDoHourglassOn = MainDoHourglassOn;
  Hub().Hooks.MainDoHourglassOff = MainDoHourglassOff;
  MainHourglassOn();
  // The status no longer holds the waiting text when the hourglass ends, so Off leaves it alone;
  // clearing it would wipe the result message before the user could read it.
  MainSetStatus("3 wines imported");
  MainHourglassOff();
  EXPECT_EQ(Hub().MainStatusText, "3 wines imported");
}

// ---- Display requests ----

TEST_F(HubTest, DisplayRequestsSetTheCountdown) {
  // A plain request adds 6 to the countdown, so 4 becomes 10. A soon request gives 3 from idle but
  // 5 from 4, and does nothing while a display runs or the screen count is 2. A now request
  // shortens 8 to 3, still allowed at a screen count of 1 but not at 2. Cancel sets 0.
  struct Case {
    void (*request)();
    int before;
    int busyScreen;
    bool displayRunning;
    int after;
  } cases[] = {
      {MainRequestDisplay, 0, 0, false, 6},     {MainRequestDisplay, 4, 0, false, 10},
      {MainRequestDisplaySoon, 0, 0, false, 3}, {MainRequestDisplaySoon, 4, 0, false, 5},
      {MainRequestDisplaySoon, 4, 2, false, 4}, {MainRequestDisplaySoon, 0, 0, true, 0},
      {MainRequestDisplayNow, 8, 1, false, 3},  {MainRequestDisplayNow, 8, 2, false, 8},
      {MainCancelDisplay, 8, 0, false, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ResetHub();
    Hub().CountdownPageDisplay = cases[i].before;
    Hub().MainBusyScreen = cases[i].busyScreen;
    Hub().MainDisplayRunning = cases[i].displayRunning;
    cases[i].request();
    EXPECT_EQ(Hub().CountdownPageDisplay, cases[i].after) << "case " << i;
  }
}

TEST_F(HubTest, CellarSearchDisplayWaitsWhileADisplayTaskRuns) {
  // While the display is busy the request raises the interrupt flag and goes into a delay slot, so
  // the countdown moves only at the tick, from 0 to 5. Once the display is free the call acts
  // directly and 5 becomes 7.
  Hub().MainBusyDisplay = 1;
  MainStartBgndCellarSearchDisplay();
  EXPECT_TRUE(Hub().MainDisplayInterrupt);
  EXPECT_EQ(Hub().CountdownCellarSearch, 0);
  MainDelaySlotsTick();
  EXPECT_EQ(Hub().CountdownCellarSearch, 5);
  MainStartBgndCellarSearchDisplay();
  EXPECT_EQ(Hub().CountdownCellarSearch, 5);  // still delayed while the task runs
  Hub().MainBusyDisplay = 0;
  MainStartBgndCellarSearchDisplay();
  EXPECT_EQ(Hub().CountdownCellarSearch, 7);
}

TEST_F(HubTest, AddWineSearchDisplayHandsTheSearchTextOn) {
  // The "-" start value tells a search that was never called from one called with an empty text.
  std::string searched = "-";
  Hub().AddWineSearchText = [] { return std::string("shiraz"); };
  Hub().AddWineGridSelectSearch = [&](const std::string &text) { searched = text; };
  Hub().CountdownPageDisplay = 6;
  MainStartBgndAddwineSearchDisplay();
  EXPECT_EQ(searched, "shiraz");
  EXPECT_EQ(Hub().CountdownPageDisplay, 0);
}

// ---- Sounds ----

TEST_F(HubTest, SoundsByKindAndFile) {
  const std::string wav = Home() + "ding.wav";
  ASSERT_TRUE(AtomicWriteFile(wav, "RIFF"));
  MainPlaySound(2);
  MainPlaySound(4);
  MainPlaySound(7);
  MainPlaySound(4, wav);
  MainPlaySound(4, "-");
  MainPlaySound(4, Home() + "missing.wav");
  // The first three calls give the three beeps, kinds 4 and 7 sharing beep 64. A file that exists
  // is played in place of the beep, while "-" and a missing file give no sound at all, not even
  // the beep of kind 4; "-" is still logged.
  EXPECT_EQ(m_sounds, (std::vector<std::string>{"beep:0", "beep:64", "beep:64", "file:" + wav}));
  EXPECT_TRUE(logged("Beep 4: " + wav));
  EXPECT_TRUE(logged("Beep 4: -"));
}

TEST_F(HubTest, DeviceSoundsPlayTheShippedFileOrBeep) {
  Ini().RUN_DIR = Home();
  // No Media folder exists under RUN_DIR yet, so this kind falls back to a beep. The later call
  // finds its file and plays that.
  MainPlaySound(1);
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Home() + "Media")));
  ASSERT_TRUE(AtomicWriteFile(Home() + "Media/Windows Hardware Remove.wav", "RIFF"));
  MainPlaySound(3);
  EXPECT_EQ(m_sounds, (std::vector<std::string>{
                          "beep:0", "file:" + Home() + "Media/Windows Hardware Remove.wav"}));
}

TEST_F(HubTest, SoundsOffPlayNothingButAreLogged) {
  Hub().MainSoundsOn = false;
  Ini().inisSoundTapvelWine = "chimes.wav";
  MainPlayTapvelSound();
  EXPECT_TRUE(m_sounds.empty());
  EXPECT_TRUE(logged("Beep 4: chimes.wav"));
}

// ---- Unsaved changes and refusals ----

TEST_F(HubTest, LoseAddWineChangesAsksOnlyForAWineWithAVintage) {
  ScriptedAnswerer answerer;
  Hub().AddWinePageState = 1;
  // Page state 1 alone is not enough to ask: without a vintage code there is no wine to lose, and
  // the answer is yes straight away.
  EXPECT_TRUE(MainConfirmLoseAddWineChanges("Exit"));  // no vintage
  EXPECT_TRUE(answerer.Asked().empty());

  int cleared = 0;
  Hub().Hooks.ClearAll = [&](int) { ++cleared; };
  Hub().PageRecords.AddWineVintageCode = [] { return 18; };
  // Answers are queued before the call that asks. The action name is put into the question in
  // lower case, so "Open Cellar" reads "open cellar".
  answerer.Answer(mrCancel);
  EXPECT_FALSE(MainConfirmLoseAddWineChanges("Open Cellar"));
  ASSERT_EQ(answerer.Asked().size(), 1u);
  EXPECT_EQ(answerer.Last().reminder, 3);
  EXPECT_EQ(answerer.Last().text,
            "Displayed Wine has not yet been saved!\r\n\r\n"
            "Do you want to lose these changes and open cellar?");
  EXPECT_EQ(Hub().AddWinePageState, 1);

  answerer.Answer(mrOk);
  EXPECT_TRUE(MainConfirmLoseAddWineChanges("Exit"));
  EXPECT_EQ(cleared, 1);
  // The ClearAll hook only counts here, so the return to state 0 is the work of the confirm
  // function itself.
  EXPECT_EQ(Hub().AddWinePageState, 0);
}

// Starts from a cellar page with unsaved changes (state 2) and replaces the page's save, accept
// and drop actions with counters. The shown and recorded winery names differ on purpose, so a Yes
// to saving leads to a second question about the winery. Setting m_saveRefused makes the save
// leave the state at 2, which is how a failed save shows.
class SaveCellarChanges : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    PutCellarPage(2);
    // A save leaves the page showing the wine as saved; a refused one, the edit.
    Hub().Hooks.MainTapvelOrSaveCellarPage = [this] {
      ++m_saves;
      if (!m_saveRefused) CellarPageSaved();
    };
    Hub().PageRecords.CellarShownWinery = [] { return std::string("Penfolds"); };
    Hub().PageRecords.CellarRecordWinery = [] { return std::string("Penfold"); };
    Hub().PageRecords.CellarAcceptRecord = [this] { ++m_accepted; };
    Hub().PageRecords.CellarDropEdit = [this] { ++m_dropped; };
  }
  int m_saves = 0;
  int m_accepted = 0;
  int m_dropped = 0;
  bool m_saveRefused = false;
};

TEST_F(SaveCellarChanges, NoOnTheWineryQuestionGoesOnWithoutSaving) {
  ScriptedAnswerer answerer;
  answerer.Answer(mrYes);
  answerer.Answer(mrNo);
  EXPECT_TRUE(MainConfirmSaveCellarChanges("Exit"));
  ASSERT_EQ(answerer.Asked().size(), 2u);
  EXPECT_EQ(answerer.Asked()[0].text,
            "Displayed Wine has not yet been saved!\r\n\r\n"
            "Do you want to save these changes before you exit?");
  EXPECT_EQ(answerer.Asked()[1].text,
            "Do you really want to change the WINERY name from Penfolds to Penfold ?");
  EXPECT_EQ(m_saves, 0);
  // The edit is accepted into the record even though no save follows, since the winery question
  // comes from comparing the names; the No then drops it.
  EXPECT_EQ(m_accepted, 1);
  EXPECT_EQ(m_dropped, 1);
}

// No drops the edit and goes on; Cancel takes the user back to the edit,
// which stays as typed, and so does a question nobody could see (another is
// on the screen).
TEST_F(SaveCellarChanges, AnswersDecideSavingAndGoingOn) {
  // The page state shows the outcome: 1 when the command may go on, 2 when the edit is still open.
  // Both Yes answers are needed for a save, and Cancel at either question stops without saving or
  // dropping.
  struct Case {
    std::vector<int> answers;
    bool goesOn;
    int saves;
    int drops;
  } cases[] = {
      {{mrYes, mrYes}, true, 1, 0},
      {{mrNo}, true, 0, 1},
      {{mrCancel}, false, 0, 0},
      {{mrYes, mrCancel}, false, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answers.size());
    ScriptedAnswerer answerer;
    for (int a : c.answers) answerer.Answer(a);
    m_saves = m_dropped = 0;
    PutCellarPage(2);
    EXPECT_EQ(MainConfirmSaveCellarChanges("Exit"), c.goesOn);
    EXPECT_EQ(m_saves, c.saves);
    EXPECT_EQ(m_dropped, c.drops);
    EXPECT_EQ(Hub().CellarPageState, c.goesOn ? 1 : 2);
    // Nothing left in the queue proves that each scripted question was really asked.
    EXPECT_EQ(answerer.PendingAnswers(), 0u);
  }
  {
    // Yes to a save that is refused (a tagged wine lowered, a failed write):
    // the command stops, and the edit stays on the page.
    ScriptedAnswerer answerer;
    answerer.Answer(mrYes);
    answerer.Answer(mrYes);
    m_saves = m_dropped = 0;
    m_saveRefused = true;
    PutCellarPage(2);
    EXPECT_FALSE(MainConfirmSaveCellarChanges("Exit"));
    EXPECT_EQ(m_saves, 1);
    EXPECT_EQ(m_dropped, 0);
    EXPECT_EQ(Hub().CellarPageState, 2);
    m_saveRefused = false;
  }
  ScriptedAnswerer answerer;
  m_dropped = 0;
  // The page is still in state 2 from the refused save above, so there is a question to ask. A
  // popup already counted as open keeps it from being shown, and that has to count as Cancel, not
  // as No, or the edit would be lost unseen.
  Hub().MainBusyPopup = 1;
  EXPECT_FALSE(MainConfirmSaveCellarChanges("Exit"));
  EXPECT_TRUE(answerer.Asked().empty());
  EXPECT_EQ(m_dropped, 0);
  Hub().MainBusyPopup = 0;
}

TEST_F(SaveCellarChanges, UnmodifiedPageGoesOnWithoutAQuestion) {
  ScriptedAnswerer answerer;
  PutCellarPage(1);
  EXPECT_TRUE(MainConfirmSaveCellarChanges("Exit"));
  EXPECT_TRUE(answerer.Asked().empty());
}

TEST_F(HubTest, RefusalsTellWhyAndRefuse) {
  EXPECT_FALSE(MainRefuseIfReadOnly());
  EXPECT_FALSE(MainRefuseIfCreatingSample());

  // The setting holds the hashed password, while the user's entry is kept as typed. "SECRET"
  // matches "secret", so letter case does not matter, and the match lifts the read-only mode.
  Ini().inisGlobalReadOnlyModePassword = IniHashLocalPassword("secret");
  EXPECT_TRUE(MainRefuseIfReadOnlyMode());
  EXPECT_TRUE(logged("Sorry, Currently operating in Read-Only mode."));
  Ini().inisUserGlobalReadOnlyModePassword = "SECRET";  // the user entered it
  EXPECT_FALSE(MainRefuseIfReadOnlyMode());
  EXPECT_FALSE(MainRefuseIfReadOnly());
  // A locked cellar is a separate reason: it makes MainRefuseIfReadOnly refuse, but not
  // MainRefuseIfReadOnlyMode, which looks at the password mode alone.
  CellarStore().WebReadOnly = true;  // locked by another user
  EXPECT_FALSE(MainRefuseIfReadOnlyMode());
  EXPECT_TRUE(MainRefuseIfReadOnly());
  EXPECT_TRUE(logged("Sorry, This Cellar is Read-Only."));

  Ini().inisCreateSampleCellar = "Y";
  EXPECT_TRUE(MainRefuseIfCreatingSample());
  EXPECT_TRUE(logged("Please wait until the sample cellar has been created"));
}

// ---- Exit ----

TEST_F(SaveCellarChanges, ExitCancelledKeepsTheProgramRunning) {
  // The question about unsaved changes comes before the close query, so Cancel ends the exit
  // before CloseQuery is called and before the scheduler is touched.
  ScriptedAnswerer answerer;
  answerer.Answer(mrCancel);
  int closeQueries = 0;
  Hub().CloseQuery = [&] {
    ++closeQueries;
    return true;
  };
  Hub().MainSchedulerAllowed = true;
  MainFileExit();
  EXPECT_EQ(closeQueries, 0);
  EXPECT_TRUE(Hub().MainSchedulerAllowed);
}

TEST_F(HubTest, ExitRunsTheCloseQueryAndStopsTheScheduler) {
  bool refuse = true;
  // The hook reads refuse by reference, so one hook serves both attempts. The scheduler is stopped
  // only after the query agrees; stopping it earlier would leave a program that stays open without
  // its background work.
  Hub().CloseQuery = [&] { return !refuse; };
  Hub().MainSchedulerAllowed = true;
  MainFileExit();
  EXPECT_TRUE(Hub().MainSchedulerAllowed);
  refuse = false;
  MainFileExit();
  EXPECT_FALSE(Hub().MainSchedulerAllowed);
  EXPECT_TRUE(logged("MainFileExit"));
}

}  // namespace
