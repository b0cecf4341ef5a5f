#pragma once
// The hub of the main window: the busy counters that keep each activity single
// while long operations pump window messages, the status line, the hourglass, the
// run flags, the display requests and delayed callbacks the scheduler carries
// out, the sounds, the questions about unsaved page changes, and the hooks through
// which it reaches the window. The hub sits below the window: it calls the window
// only through hooks that the window installs; an uninstalled hook does nothing,
// so everything here runs without a window. User-interface thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/cellar_page_state.h"

using TMainCallback = std::function<void()>;

// One delayed-callback slot: a tick count and the callback to run.
struct TDelaySlot {
  int Count = 0;
  TMainCallback Callback;
};

// The seven hooks the window logic installs when it starts.
struct TMainHooks {
  std::function<void(int)> ClearAll;         // MainClearAddWinePage
  TMainCallback MainTapvelOrSaveCellarPage;  // MainTapvelOrModify
  TMainCallback MainDoHourglassOn;           // MainHourglassOn
  TMainCallback MainDoHourglassOff;          // MainHourglassOff
  TMainCallback MainDoRefreshPage;           // MainRefreshPage
  TMainCallback MainDoUpdateButtons;         // MainUpdateButtons
  TMainCallback MainDoResetCellarPage;       // MainResetCellarPage
};

// What the questions about unsaved changes read of the page records. The page
// records themselves belong to the page logic, which installs these; uninstalled,
// the Add Wine wine has no vintage and the Cellar wineries are equal.
struct TMainPageRecordAccess {
  std::function<int()> AddWineVintageCode;          // AddWinePageRecord's vintage code
  std::function<std::string()> CellarShownWinery;   // winery of CellarPageShown
  std::function<std::string()> CellarRecordWinery;  // winery of CellarPageRecord
  TMainCallback CellarAcceptRecord;                 // CellarPageShown := CellarPageRecord
  // The Cellar page shows its wine as stored again, not modified: the page's
  // edit is gone.
  TMainCallback CellarDropEdit;
};

// What the hub and the store call of the undo, which is built above them;
// installed by the undo. Uninstalled, there is no undo to switch off.
struct TMainStoreAccess {
  TMainCallback UndoCantUndo;
};

// The wine pages by number, as Hub().ActivePageNumber holds them.
inline constexpr int kSearchPage = 0;
inline constexpr int kCellarPage = 1;
inline constexpr int kAddWinePage = 2;
inline constexpr int kWineryWebsitePage = 3;
inline constexpr int kWebSearchPage = 4;

// The hub's state: one object for the run, reached as Hub().
struct THub {
  // Busy counters of the main window.
  int MainBusyCommand = 0;
  int MainBusySort = 0;  // "_InCellarSaveOrSortSemaphore" of the storage code
  int MainBusyDisplay = 0;
  int MainBusyScreen = 0;
  int MainBusyPopup = 0;
  int MainBusyColumns = 0;
  int MainBusyLayout = 0;
  int MainBusyTick = 0;
  int MainBusyOptions = 0;
  // The transfer commands keep a command counter of their own.
  int MainBusyTransfer = 0;

  // Scheduler and display flags.
  bool MainSchedulerAllowed = false;
  bool MainTimerHold = true;
  bool MainTimerWasBlocked = false;
  bool MainDisplayRunning = false;
  bool MainDisplayInterrupt = false;
  bool MainSearchRunning = false;
  // A display was asked for while the cellar search ran; the search's end or
  // the next tick asks for it again.
  bool MainDisplayPending = false;

  // Markers the close query reads. Each belongs to the activity that sets it;
  // the close query only reads the first two, so a refused close leaves a write
  // in progress marked and a second close is refused too.
  bool TagWizardWriting = false;          // the tag and rack wizard writes into the cellar
  bool MainWineryDisplayRunning = false;  // the winery details are being displayed
  bool MainCloseRunning = false;          // the close sequence runs
  bool MainClosing = false;               // set by the close query: long jobs stop early
  bool MainFormClosed = false;            // the close sequence has ended the run
  // The system asked the program to end (a signal, the session's end): an
  // edit of the Cellar page that cannot be saved does not hold the window.
  bool MainEndAsked = false;

  // Run flags read by the foundation and the storage.
  bool MainRunningFlag = false;       // the window is up; message boxes may show
  bool MainStartupDoneFlag = false;   // the scheduler has finished the start-up
  bool MainCellarOpeningFlag = true;  // an opening runs; one-shot jobs wait
  bool MainSoundsOn = true;           // off around the first-run sample cellar
  bool MainFormExists = false;        // set by the window logic when it starts
  int MainProgressOwner = 0;          // the activity that owns the progress bar
  int MainBgndStartCountdown = 1;     // 0 once the start-up background work ran
  int MainAutosaveCountdown = 0;      // seconds until the autosave

  // Pages and page-record states.
  int ActivePageNumber = 0;  // 0 Search, 1 Cellar, 2 Add Wine, 3 Winery Website, 4 Web Search
  TCellarPageState CellarPageState;  // changed only by its steps (cellar_page_state)
  // Set while a command's question saves the page's edit: the saved wine
  // stays shown for the command, whatever the clear-after-a-change setting.
  bool CellarSaveForCommand = false;
  // The steps refused over an unsettled edit, each "<step> by <routine>".
  std::vector<std::string> CellarPageRefusals;
  int AddWinePageState = 0;          // 0 empty, 1 entered, 2 added
  bool MainWideLayout = true;        // the window is laid out wide
  bool MainStartupFinished = false;  // the first activation waits for it

  // Set while the program writes the Cellar page's winery, label and variety:
  // their change events do nothing then.
  bool MainWritingNameFields = false;

  // The status text the next scheduler tick paints.
  std::string MainStatusText;

  // Display countdowns the scheduler decrements.
  int CountdownPageDisplay = 0;
  int CountdownCellarSearch = 0;
  int CountdownBgndInit = 0;
  int CountdownResize = 0;  // ticks until the window's delayed relayout

  // Delayed callbacks.
  TDelaySlot DelaySlot;
  TDelaySlot DelaySlotStacked;
  TMainCallback MainQueuedCallback;

  // The scheduler's other countdowns: a one-shot job runs when its turn in the
  // chain takes the countdown past a fixed value; 0 or below is idle.
  int CountdownScan = 0;         // the scanning window's step
  int CountdownRules = 0;        // the rule dialog and report preview refresh
  int CountdownRackCall = 0;     // the rack wizard's delayed call
  int CountdownContribute = 0;   // the contribution check
  int CountdownStartHold = 0;    // no job; holds back the chain entries after it
  int CountdownIdleHold = 0;     // no job; holds back the idle step
  int CountdownStartPages = 0;   // building the start pages
  int CountdownUpdateCheck = 0;  // the program-update check
  // Set to 20 by a click on a Cellar grid row: each tick then logs its progress.
  int MainDebugTickCount = 0;
  // Set by the close query: the scheduled relayout no longer runs.

  TMainHooks Hooks;
  TMainPageRecordAccess PageRecords;
  TMainStoreAccess Store;
  // The main window's close query (DoMainFormCloseQuery): false keeps the
  // program open. Uninstalled, nothing refuses.
  std::function<bool()> CloseQuery;
  // The Add Wine grid display's search (installed by the grid display).
  std::function<void(const std::string &)> AddWineGridSelectSearch;
  std::function<std::string()> AddWineSearchText;
};

THub &Hub();
// A fresh hub (tests; the window logic's start).
void ResetHub();

// Busy counters. MainBlock counts always and answers true only for the first
// holder; every caller runs MainUnblock once, whatever MainBlock answered.
bool MainBlock(int &counter);
void MainUnblock(int &counter);
// True while the counter is below 2: a routine holding it once still sees it free.
bool MainBlockIsFree(const int &counter);
void MainBlockReset(int &counter);

// MainBlock on construction, MainUnblock on destruction.
class MainBlockScope {
 public:
  explicit MainBlockScope(int &counter) : m_counter(counter), m_first(MainBlock(counter)) {}
  ~MainBlockScope() { MainUnblock(m_counter); }
  MainBlockScope(const MainBlockScope &) = delete;
  MainBlockScope &operator=(const MainBlockScope &) = delete;
  // True when this scope is the first holder and may do the guarded work.
  bool Acquired() const { return m_first; }

 private:
  int &m_counter;
  bool m_first;
};

// Leaves a counter that the caller's command holds, for work that must take it
// itself, and takes it again on destruction. A counter that is not held is left
// alone both ways, so a routine never releases a counter another caller took.
class MainBlockReleaseScope {
 public:
  explicit MainBlockReleaseScope(int &counter) : m_counter(counter), m_released(counter > 0) {
    if (m_released) MainUnblock(m_counter);
  }
  ~MainBlockReleaseScope() {
    if (m_released) MainBlock(m_counter);
  }
  MainBlockReleaseScope(const MainBlockReleaseScope &) = delete;
  MainBlockReleaseScope &operator=(const MainBlockReleaseScope &) = delete;

 private:
  int &m_counter;
  bool m_released;
};

// Closing.
bool MainIsClosing();
// One throttled message pump, then MainIsClosing. Long loops stop on true.
bool MainPumpAndIsClosing();

// Hourglass and status.
void MainHourglassOn();
void MainHourglassOff();
// The hook targets the window installs for the two routines above.
void MainDoHourglassOn();
void MainDoHourglassOff();
// Stores the status text for the next tick to paint; ignored when it holds
// "www."; CR LF pairs become blanks; "&#nnn;" entities are decoded.
void MainSetStatus(std::string_view text);

// Hooks.
void MainClearAddWinePage(int arg = 0);
void MainTapvelOrModify();
void MainRefreshPage();
// Only while MainBusyDisplay is free.
void MainUpdateButtons();
void MainResetCellarPage();

// Display requests.
void MainSetDisplayCountdown(int n);
void MainRequestDisplay();
void MainRequestDisplaySoon();
void MainRequestDisplayNow();
void MainCancelDisplay();
void MainStartBgndAddwineSearchDisplay();
void MainDoStartBgndAddwineSearchDisplay();
void MainStartBgndCellarSearchDisplay();
void MainDoStartBgndCellarSearchDisplay();

// Delayed callbacks. RunAfterDelay(n, cb) runs cb on the (n-1)-th scheduler tick.
void RunAfterDelay(int ticks, TMainCallback callback);
void MainTimerDelayTick();
void MainTimerDelayStackedTick();
void MainCancelDelays();
// Runs the callback now, or two ticks later while a cellar search loop runs.
void MainRunAfterDelay(TMainCallback callback);
void MainRunQueuedCallback();
// The scheduler's delayed-callback step, once per tick.
void MainDelaySlotsTick();

// Sounds. kind 1 device added, 2 system beep, 3 device removed, 4 and others the
// information beep; a file name other than "-" that exists is played instead.
void MainPlaySound(int kind, std::string_view file = {});
void MainPlayTapvelSound();
void MainPlayAddWineSound();

// Unsaved changes and refusals.
bool MainConfirmLoseAddWineChanges(std::string_view action);  // true: go on
bool MainConfirmSaveCellarChanges(std::string_view action);   // true: go on
// For a command after which a save of the edit would be taken back at once
// (the undo): OK drops the Cellar page's edit, Cancel stops. True: go on.
bool MainConfirmLoseCellarChanges(std::string_view action);
bool MainRefuseIfCreatingSample();  // true: refused

// The Exit command. A downloaded installer named here is never started by the
// program; it is logged for the user to run.
void MainFileExit(std::string_view installer = {});
