#pragma once
// The main window's scheduler: every 100 ms tick finishes the start-up in the
// background (the drop-down lists, the web thread, the start pages, the
// contribution and update checks), paints the status line, turns display
// requests into displays, runs at most one one-shot job from a fixed chain of
// countdowns, steps the cellar store and runs the hub's delayed callbacks.
// Commands never run these jobs themselves: they set a countdown or a request
// (core/text/hub.h) and the next ticks do the work, so a burst of requests
// collapses into one job.
//
// The tick (DoMainTimer1Timer) is a plain function: the program's timers call
// it, tests call it one tick at a time. The window's side of the jobs is
// reached through TSchedulerWindowHooks, installed by the main window and by
// the dialogs that set countdowns. User-interface thread only.

#include <functional>
#include <string>

#include "platform/string_list.h"

class QObject;
class QTimer;

// The lists the background load fills the Add Wine drop-downs with.
struct TBgndInitLists {
  TStringList Varieties;  // the variety list's entries without a comma
  TStringList Countries;  // the guide countries' names
  TStringList Wineries;   // the guide's winery names, a blank choice first
  TStringList Regions;    // the guide's regions normalised and sorted, a blank choice first
};

// The variety list's entries without a comma: the varieties the program
// offers (the Add Wine drop-down, the cellar summary's lines).
TStringList MainVarietyChoices(const std::string &file);

// The window's side of the scheduler's jobs. An uninstalled slot does nothing
// (a query answers false, or the state the hub already holds).
struct TSchedulerWindowHooks {
  // The main window.
  std::function<void()> MainBgndResize;    // the full relayout
  std::function<bool()> MainFormHasFocus;  // the idle cursor step
  std::function<void()> MainSetPageOrder;  // shows the start page's tab
  std::function<void(const std::string &topic)> ShowHelpTopic;
  // The background load's page steps.
  std::function<void()> MainClearAddWineFields;  // clears the Add Wine fields and drop-downs
  // Fills the drop-downs; the country boxes only while the Add Wine one is empty.
  std::function<void(const TBgndInitLists &)> FillAddWineDropDowns;
  // The Cellar bottle count "0" with the page record's stock 0, the Add Wine
  // field-change logic once, the option slots configured.
  std::function<void()> AfterDropDowns;
  std::function<void()> CaptionWineryWebsiteTabs;  // both captioned "Winery Website"
  // The start pages: the winery website page of the current page, and the web
  // search page, are handed an address.
  std::function<void(const std::string &url)> ShowWineryWebsitePage;
  std::function<void(const std::string &url)> ShowWebSearchPage;
  // The page display job.
  std::function<int()> ActiveTabPageNumber;                  // the page number of the active tab
  std::function<void(int page)> UpdatePageRecordFromScreen;  // pages 1 and 2
  // The Add Wine grid shows the filter result on the next tick; rearmAutosize
  // arms its one-shot column autosize again first.
  std::function<void(bool rearmAutosize)> AddWineGridShowFilter;
  std::function<void()> AddWineEntryState;  // recomputes the Add Wine entry state
  // The Add Wine grid display and the Cellar search display.
  std::function<bool()> AddWineGridDisplayActive;
  std::function<void()> AddWineGridDisplayTick;
  std::function<void()> BgndDisplayCellarSearchTask;
  // The dialogs that set countdowns, and the rack grids.
  std::function<void()> ScanTimerTick;
  std::function<void(bool)> RuleTimerRefresh;
  std::function<void()> RackRunDelayedCall;
  std::function<void()> TagRunPendingResize;
  // The start-up's quick ticks are over or held up: the window paints again.
  std::function<void()> StartupTicksEnded;
};

// The scheduler's own state for the run.
struct TSchedulerState {
  TSchedulerWindowHooks Window;
  bool BgndLoadDone = false;      // the background start-up load has run
  bool AutobackupDone = false;    // MainAutobackup ran in this run
  bool IdleCursorPushed = false;  // the idle step pushed the wait cursor
  bool StatusPaintRunning = false;
  bool SearchPageAutosizeRearmed = false;  // the first display on the Search page
  bool Activated = false;                  // the window was activated once
  bool StartupTicksDone = false;           // the start-up's quick ticks are over
  int StartupTicks = 0;                    // working ticks run at the start-up's pace
};
TSchedulerState &Scheduler();
// A fresh scheduler (tests); the timers are left alone.
void ResetScheduler();

// ---- The ticks ----

// The scheduler tick (Timer1, every 100 ms).
void DoMainTimer1Timer();
// The one-second timer: the store's autosave step once the start-up is done.
void DoMainTimer1SecTimer();
// The web progress timer (every 100 ms).
void DoMainTimer0p5SecTimer();
// The confirm timer: the progress bar, the status text and queued messages.
void DoMainTimerConfirmTimer();

// ---- The jobs ----

// Paints MainStatusText on the status line.
void BgndStatusTick();
// The drop-down lists from the wine guide, the first-run work and, with
// selectStartPage, the start page's tab.
void MainBgndInit(bool selectStartPage);
// Builds "Winery.html" and "Search.html" from "startup.htm"; false when the
// template cannot be read or a page cannot be written.
bool MainMakeStartPages();
std::string MainWineryHtmlFile();
std::string MainSearchHtmlFile();
// The local backup copy of the open cellar, once per run.
void MainAutobackup();

// ---- The window's life ----

// The window logic's start: every countdown idle except the background load
// (1000) and the idle hold (100); the scheduler not allowed, no delayed call.
void MainSchedulerReset();
// The window's creation begins: no job may run before it ends.
void MainSchedulerHoldForCreation();
// The window's creation ends: the start-up countdowns are armed.
void MainSchedulerArm();
// Creates the four timers as children of owner (the main window) and starts
// the scheduler, the one-second and the web progress timers; the hold is lifted.
void MainStartTimers(QObject *owner);
// The window's first start and each activation: the scheduler may work. The
// first call once the timers exist also starts the confirm timer (200 ms,
// then every 100 ms).
void MainSchedulerActivate();
// Close: the scheduler and the confirm timer stop working.
void MainSchedulerStop();

// True while the start-up's ticks run back to back: from the window's creation
// until the background load, the start pages and the first listing of the
// start page they lead to are done (at most a few dozen ticks). Nothing the
// user typed is there yet for the 100 ms pause to gather into one display, so
// the start's ticks keep their order and count but not their pause. Once
// false it stays false for the run. Each time it answers false the window's
// StartupTicksEnded hook runs.
bool MainStartupTicking();

// Each working tick: the scheduler and the confirm timer run every 100 ms, the
// one-second timer every second. A timer already at its interval keeps running
// undisturbed (setting it again would restart it).
void MainKeepTimerIntervals();
// The scheduler's own interval: the start-up's pace or 100 ms.
void MainKeepSchedulerPace();
// The confirm timer's step: every 100 ms after its first.
void MainKeepConfirmInterval();
// The timers by their names ("Timer1", "Timer1Sec", "Timer0p5Sec",
// "TimerConfirm"), for the window's own use and tests; null before MainStartTimers.
QTimer *MainTimer(const std::string &name);
