#include "core/commands/scheduler.h"

#include "core/commands/cellar_page_commands.h"

#include <QCoreApplication>

#include "core/commands/cellar_background.h"
#include "core/commands/info_contribute.h"
#include "core/commands/ini_startup.h"
#include "core/commands/startup_window.h"
#include "core/commands/update_check.h"
#include "core/guide/guide_load.h"
#include "core/model/guide_interface.h"
#include "core/settings/ini_config.h"
#include "core/storage/backups.h"
#include "core/storage/cellar_store.h"
#include "core/storage/image_threads.h"
#include "core/storage/web_progress.h"
#include "core/storage/web_queue.h"
#include "core/storage/web_worker.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_driver.h"
#include "core/text/run_log.h"
#include "core/text/screen_cursor.h"
#include "core/text/system_utils.h"
#include "platform/ansi_text.h"

namespace {

// The window logic's start holds the background load and the idle step back
// until creation arms the real values.
constexpr int kHoldUntilCreated = 1000;
constexpr int kIdleHoldAtStart = 100;
// Creation's countdowns: the background load in the 4th working tick, the
// start pages four ticks after it, the update check about five seconds later.
constexpr int kBgndInitTicks = 4;
constexpr int kStartPagesTicks = 5;
constexpr int kContributeTicks = 5;
constexpr int kUpdateCheckTicks = 50;
constexpr int kResizeTicks = 2;
// The start-up's quick ticks end at the latest after this many working ticks.
constexpr int kMostStartupTicks = 40;
// After the start pages the idle step waits a few more ticks.
constexpr int kStartHoldAfterPages = 4;

// The value a countdown passes in the tick its job runs.
constexpr int kRunsAtDisplay = 2;  // 3 -> 2
constexpr int kRunsAtOne = 1;      // 2 -> 1

const char kHelpWhatsNew[] = "Getting Started\\Whats New";
const char kMissingDataMessage[] =
    "Required data files are missing! \r\n\r\nYou must be logged in as the same user as when "
    "you installed the program";

TSchedulerState &state() {
  static TSchedulerState s;
  return s;
}

TSchedulerWindowHooks &window() { return state().Window; }

template <typename Hook, typename... Args>
void call(const Hook &hook, Args &&...args) {
  if (hook) hook(std::forward<Args>(args)...);
}

bool ask(const std::function<bool()> &hook) { return hook && hook(); }

// Decrements the countdown; true when it has just reached the value.
bool countDownTo(int &countdown, int value) { return --countdown == value; }

// ---- The chain's jobs ----

void pendingRequestStep() {
  THub &hub = Hub();
  if (hub.MainDisplayInterrupt) MainRequestDisplay();
  hub.MainDisplayInterrupt = false;
}

void pageDisplayJob() {
  THub &hub = Hub();
  if (!hub.MainDisplayRunning) {
    hub.MainDisplayRunning = true;
    LogLine("> Timer display");
    if (window().ActiveTabPageNumber) hub.ActivePageNumber = window().ActiveTabPageNumber();
    LogLine("  Timer UpdatePageRecordFromScreen");
    if (hub.ActivePageNumber == 1 || hub.ActivePageNumber == 2)
      call(window().UpdatePageRecordFromScreen, hub.ActivePageNumber);
    bool rearm = false;
    if (hub.ActivePageNumber == 0 && !state().SearchPageAutosizeRearmed) {
      state().SearchPageAutosizeRearmed = true;
      rearm = true;
    }
    call(window().AddWineGridShowFilter, rearm);
    LogLine("< BgndDisplayTask");
    call(window().AddWineEntryState);
    MainAutobackup();
    EndWaitCursor();
    LogLine("< Timer display");
    hub.CountdownPageDisplay = 0;
    pendingRequestStep();
    hub.MainDisplayRunning = false;
    return;
  }
  hub.CountdownPageDisplay = 0;
  pendingRequestStep();
}

void cellarSearchJob() {
  THub &hub = Hub();
  if (!hub.MainDisplayRunning) {
    hub.MainDisplayRunning = true;
    call(window().BgndDisplayCellarSearchTask);
    EndWaitCursor();
    hub.MainDisplayRunning = false;
  }
  hub.CountdownCellarSearch = 0;
  hub.CountdownPageDisplay = 0;
  pendingRequestStep();
}

bool countryListMissing() {
  const std::string &path = Ini().sIniCountryListFile;
  return path.empty() || UtilFileSize(path) < 0;
}

void backgroundStartupLoad() {
  MainSetStatus("Please wait...Loading country database");
  LogLine("--> MainBgndInit");
  MainBgndInit(true);
  LogLine("--> WebStartThread");
  WebStartThread();
  // The configuration unit's end stops the worker before it frees what it reads.
  IniUnregisterWorker("WebThread");
  IniRegisterWorker("WebThread", [] { WebStopWebThread(true); });
  // The label images' threads: the upload thread idles until start-up is done.
  ImageUploadThread();
  IniUnregisterWorker("ImageThreads");
  IniRegisterWorker("ImageThreads", [] {
    ThumbThreadsStopAll();
    ImageUploadThreadStop();
  });
  MainSetStatus("");
  LogLine("******* MainBgndInit Complete ******");
  StartupHide();
  LogLine("******* MainBgndInit Close Splashscreen ******");
  LogLineFlush("Flush LogDebug");
  state().BgndLoadDone = true;
  Hub().MainBgndStartCountdown = 0;
  Hub().MainStartupDoneFlag = true;
  if (countryListMissing()) {
    LogLineFlush("Missing " + Ini().sIniCountryListFile);
    Confirm().ShowMsgNow(kMissingDataMessage);
    // Nothing more may run on data that is not there.
    Hub().MainSchedulerAllowed = false;
    QCoreApplication::quit();
    return;
  }
  Confirm().enabled = true;
}

void idleCursorStep() {
  TSchedulerState &s = state();
  const bool waiting = AnsiFindText(Hub().MainStatusText, "Please wait") != std::string::npos;
  if (waiting && !s.IdleCursorPushed && ask(window().MainFormHasFocus) &&
      MainScreenCursor(-1) != crHourGlass) {
    WaitCursorPush();
    s.IdleCursorPushed = true;
  } else if (!waiting && s.IdleCursorPushed) {
    WaitCursorPop();
    s.IdleCursorPushed = false;
  }
}

// Exactly one entry a tick: the first whose condition holds.
void runChainEntry() {
  THub &hub = Hub();
  TSchedulerWindowHooks &w = window();
  // The page displays read the open cellar as the page's: while a command
  // works in another cellar they wait for the user's to be open again.
  const bool pagesWait = hub.MainTimerHold || IOCellarUserCellarSetAside();
  if (hub.CountdownBgndInit > 0) {
    if (--hub.CountdownBgndInit == 0) backgroundStartupLoad();
  } else if (hub.CountdownPageDisplay > 0) {
    if (!pagesWait && countDownTo(hub.CountdownPageDisplay, kRunsAtDisplay)) pageDisplayJob();
  } else if (ask(w.AddWineGridDisplayActive)) {
    call(w.AddWineGridDisplayTick);
  } else if (hub.CountdownCellarSearch > 0) {
    if (!pagesWait && countDownTo(hub.CountdownCellarSearch, kRunsAtDisplay)) cellarSearchJob();
  } else if (hub.CountdownScan > 0) {
    if (countDownTo(hub.CountdownScan, kRunsAtOne)) call(w.ScanTimerTick);
  } else if (hub.CountdownRules > 0) {
    if (!hub.MainTimerHold && countDownTo(hub.CountdownRules, kRunsAtOne))
      call(w.RuleTimerRefresh, true);
  } else if (hub.CountdownResize > 0) {
    if (countDownTo(hub.CountdownResize, kRunsAtOne) && !hub.MainClosing) {
      LogLine("--- Timer Mainform Resize");
      call(w.MainBgndResize);
      hub.CountdownResize = 0;
    }
  } else if (hub.CountdownRackCall > 0) {
    if (countDownTo(hub.CountdownRackCall, kRunsAtOne)) call(w.RackRunDelayedCall);
  } else if (hub.CountdownContribute > 0) {
    if (!hub.MainTimerHold && countDownTo(hub.CountdownContribute, kRunsAtOne)) {
      LogLine("--- WebInit Check for Contribute");
      MainInfoContribute();
      MainCancelDisplay();
    }
  } else if (hub.CountdownStartHold > 0) {
    --hub.CountdownStartHold;
  } else if (hub.CountdownIdleHold > 0) {
    --hub.CountdownIdleHold;
  } else {
    idleCursorStep();
  }
}

// An exception of a page's browser must not stop the start-up.
void handOver(const std::function<void(const std::string &)> &hook, const std::string &url) {
  try {
    call(hook, url);
  } catch (...) {
  }
}

void startPagesJob() {
  LogLine("--- WebInit 1");
  const bool built = MainMakeStartPages();
  LogLine("--- WebInit 2 - Active Page = " + std::to_string(Hub().ActivePageNumber));
  if (built) handOver(window().ShowWineryWebsitePage, "file://" + MainWineryHtmlFile());
  LogLine("--- WebInit 3");
  if (built) handOver(window().ShowWebSearchPage, "file://" + MainSearchHtmlFile());
  LogLine("--- WebInit 4");
  Hub().CountdownStartHold = kStartHoldAfterPages;
}

void debugLine(const char *step, int count) {
  if (count > 0) LogLine(std::string(step) + std::to_string(count));
}

// ---- The background load's lists ----

void blankFirst(TStringList &list) {
  if (list.Empty() || !list[0].empty()) list.Insert(0, "");
}

TStringList wineryChoices() {
  TStringList names = IniRefWineries().sWineryName();
  blankFirst(names);
  return names;
}

TStringList regionChoices() {
  TStringList regions;
  for (const std::string &region : IniRefsRegions().StringList())
    regions.Add(RefRegionName(region));
  LogLine("> bgndinit:05");
  regions.Sort();
  blankFirst(regions);
  return regions;
}

}  // namespace

TSchedulerState &Scheduler() { return state(); }

void ResetScheduler() { state() = TSchedulerState{}; }

// ---- The ticks ----

void DoMainTimer1Timer() {
  THub &hub = Hub();
  // A tick that cannot work goes back to the 100 ms pause, so that a hold or
  // a message box during the start does not keep the loop spinning.
  if (!hub.MainSchedulerAllowed) return MainKeepSchedulerPace();
  if (hub.MainTimerHold) {
    hub.MainTimerWasBlocked = true;
    return MainKeepSchedulerPace();
  }
  if (!hub.MainFormExists || MainIsClosing()) return MainKeepSchedulerPace();
  if (!state().StartupTicksDone) ++state().StartupTicks;

  const int debugCount = hub.MainDebugTickCount;
  if (debugCount > 0) {
    LogLine("Tick " + std::to_string(debugCount));
    --hub.MainDebugTickCount;
  }
  if (hub.MainTimerWasBlocked) {
    LogLine("TimerWasBlocked " + std::to_string(hub.MainDebugTickCount));
    hub.MainTimerWasBlocked = false;
  }
  LogWriteBuffer();
  MainKeepTimerIntervals();
  MainFlushDisplayRequest();

  {
    MainBlockScope tick(hub.MainBusyTick);
    if (tick.Acquired()) {
      debugLine("Tick-1 ", debugCount);
      BgndStatusTick();
      runChainEntry();
      debugLine("Tick-2 ", debugCount);
      if (!MainIsClosing()) IOCellarTick();
    }
  }

  MainDelaySlotsTick();
  debugLine("Tick-3 ", debugCount);
  if (hub.CountdownBgndInit == 0 && hub.CountdownStartPages > 0 && --hub.CountdownStartPages == 0)
    startPagesJob();
  if (hub.CountdownStartPages == 0 && hub.CountdownUpdateCheck > 0 &&
      countDownTo(hub.CountdownUpdateCheck, kRunsAtOne)) {
    LogLineFlush("--- WebInit Check for update");
    WebTimerCheckForUpdate();
  }
  call(window().TagRunPendingResize);
  debugLine("Tick-4 ", debugCount);
}

void DoMainTimer1SecTimer() {
  const THub &hub = Hub();
  if (hub.CountdownBgndInit == 0 && hub.MainSchedulerAllowed && !MainIsClosing())
    IOCellarAutosaveTick();
}

void DoMainTimer0p5SecTimer() {
  if (MainIsClosing()) return;
  WebProgressDialogTick();
  WebProgressBarTick();
}

void DoMainTimerConfirmTimer() {
  const THub &hub = Hub();
  if (hub.MainSchedulerAllowed && hub.MainFormExists && !MainIsClosing()) Confirm().Tick();
  // The first step comes 200 ms after the first activation, the others every 100 ms.
  MainKeepConfirmInterval();
}

bool MainStartupTicking() {
  TSchedulerState &s = state();
  const THub &hub = Hub();
  if (!s.StartupTicksDone) {
    const bool starting = hub.CountdownBgndInit > 0 || hub.CountdownStartPages > 0 ||
                          hub.CountdownPageDisplay > 0 || hub.MainDisplayRunning ||
                          ask(window().AddWineGridDisplayActive);
    if (!starting || s.StartupTicks >= kMostStartupTicks) s.StartupTicksDone = true;
  }
  const bool ticking = !s.StartupTicksDone && hub.MainSchedulerAllowed && !hub.MainTimerHold &&
                       hub.MainFormExists && !MainIsClosing();
  if (!ticking) call(window().StartupTicksEnded);
  return ticking;
}

// ---- The jobs ----

void BgndStatusTick() {
  TSchedulerState &s = state();
  // A web queue step has no flag of its own yet: no web worker runs.
  if (s.StatusPaintRunning || !Hub().MainFormExists) return;
  s.StatusPaintRunning = true;
  Confirm().statusText = Hub().MainStatusText;
  Confirm().ShowStatusText();
  s.StatusPaintRunning = false;
}

void MainBgndInit(bool selectStartPage) {
  if (MainIsClosing()) return;
  TSchedulerWindowHooks &w = window();
  TIniGlobals &ini = Ini();
  LogLine("-----------------");
  LogLine("> Main: Bgndinit ");
  LogLine("-----------------");
  const bool firstRun = ini.fIni1stRunAfterInstall;
  try {
    // A new version asks once for its help topic.
    if (ini.IniIsNewVersion) {
      call(w.ShowHelpTopic, std::string(kHelpWhatsNew));
      ini.IniIsNewVersion = false;
    }
    IniDistinctColors();
    if (selectStartPage) call(w.MainSetPageOrder);
    Ini1stRunAfterInstall();
    MainHourglassOn();
    MainSetStatus("Please wait... Loading database");
    LogLine("> bgndinit:01a");
    call(w.MainClearAddWineFields);

    TBgndInitLists lists;
    const std::string varietyFile = RefVarietyFileName();
    lists.Varieties = MainVarietyChoices(varietyFile);
    LogLine("> bgndinit:01.1 " + varietyFile);
    if (firstRun) FileDeleteIfExists(RefFiles().sVarietyDatFile);
    lists.Countries = ini.inisCountries;
    LogLine("-- MainClearAddWineFields Add Dropdown Wineries");
    lists.Wineries = wineryChoices();
    LogLine("> bgndinit:04");
    lists.Regions = regionChoices();
    call(w.FillAddWineDropDowns, lists);

    LogLine("> bgndinit:07");
    call(w.AfterDropDowns);
    LogLine("> bgndinit:10");
    LogLine("< Main: bgndinit");
    LogLine("-----------------");
  } catch (...) {
    LogLine("MainBgndInit: exception");
  }
  MainHourglassOff();
  MainSetStatus("");
  UtilProcessMessages(true);
  call(w.CaptionWineryWebsiteTabs);
}

void MainAutobackup() {
  TSchedulerState &s = state();
  if (s.AutobackupDone || MainIsClosing() || Ini().inisAutomaticallyBackupCellar != "Y") return;
  MainSetStatus("Please wait... Creating cellar backup");
  // The backup writes the stored wines only: an edit on the Cellar page is
  // left for the user to save or drop.
  if (Hub().CellarPageState != 2) MainResetCellarPage();
  s.AutobackupDone = true;
  LogLine("> Main: bgndinit: Autobackup");
  MainHourglassOn();
  IOCellarBackupToCsv({}, kLocalCopyPrefix, kBackupSeparator);
  MainHourglassOff();
  LogLine("< Main: bgndinit: Autobackup");
}

// ---- The window's life ----

void MainSchedulerReset() {
  THub &hub = Hub();
  hub.MainTimerWasBlocked = false;
  hub.MainDisplayRunning = false;
  hub.MainDisplayInterrupt = false;
  RunAfterDelay(0, {});
  hub.MainSchedulerAllowed = false;
  LogLine("DoMain Initialization");
  hub.CountdownPageDisplay = 0;
  hub.CountdownCellarSearch = 0;
  hub.CountdownScan = 0;
  hub.CountdownRules = 0;
  hub.CountdownResize = 0;
  hub.CountdownRackCall = 0;
  hub.CountdownContribute = 0;
  hub.CountdownStartHold = 0;
  hub.CountdownStartPages = 0;
  hub.CountdownUpdateCheck = 0;
  hub.CountdownBgndInit = kHoldUntilCreated;
  hub.CountdownIdleHold = kIdleHoldAtStart;
  hub.DelaySlot.Count = 0;
  for (int *counter : {&hub.MainBusyScreen, &hub.MainBusyLayout, &hub.MainBusyTick,
                       &hub.MainBusyCommand, &hub.MainBusySort})
    MainBlockReset(*counter);
}

void MainSchedulerHoldForCreation() {
  Hub().CountdownBgndInit = kHoldUntilCreated;
  Hub().CountdownStartHold = kHoldUntilCreated;
}

void MainSchedulerArm() {
  THub &hub = Hub();
  hub.CountdownBgndInit = kBgndInitTicks;
  hub.CountdownStartPages = kStartPagesTicks;
  hub.CountdownContribute = kContributeTicks;
  hub.CountdownUpdateCheck = kUpdateCheckTicks;
  hub.CountdownResize = kResizeTicks;
}

TStringList MainVarietyChoices(const std::string &file) {
  TStringList choices;
  TStringList entries;
  entries.LoadFromFile(file);
  for (const std::string &entry : entries)
    if (entry.find(',') == std::string::npos) choices.Add(entry);
  return choices;
}
