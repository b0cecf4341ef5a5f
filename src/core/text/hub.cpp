/*
 * Keeps the program's shared state in one THub object and gives commands the functions that work
 * on it. Display requests set countdowns instead of drawing, while work put off to a later tick
 * waits in two delay slots that MainDelaySlotsTick counts down. Hooks are tested before they are
 * called, so an unset one is passed over. Commands that could lose typed changes ask a MainConfirm
 * function first and go on when it answers true, as MainFileExit does with two of them in a row.
 * The state is used without a lock, so the calls belong on one thread.
 */
#include "core/text/hub.h"

#include <QCoreApplication>

#include "core/text/file_routines.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/message_table.h"
#include "core/text/run_log.h"
#include "core/text/screen_cursor.h"
#include "core/text/sound_output.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "core/text/update_check.h"
#include "platform/ansi_text.h"

namespace {

// The no-year code of a wine record's vintage.
constexpr int kNoVintageCode = -127;
// Display countdowns; the scheduler runs the display when a countdown passes
// from 3 to 2, so these give the 4th, 8th, 3rd and 1st tick.
constexpr int kDisplayFirst = 6;
constexpr int kDisplayRepeat = 10;
constexpr int kDisplaySoonFirst = 3;
constexpr int kDisplaySoonRepeat = 5;
constexpr int kDisplayNow = 3;
// A request made while a countdown is already going restarts it from the larger number, so a burst
// of requests keeps putting the search off.
constexpr int kCellarSearchFirst = 5;
constexpr int kCellarSearchRepeat = 7;
// Delayed callbacks run on the next tick.
constexpr int kNextTick = 2;
// The system's message-beep types.
constexpr int kBeepPlain = 0;
constexpr int kBeepInformation = 64;

THub &instance() {
  static THub hub;
  return hub;
}

// An empty callback is skipped and an exception stops here, so a failing callback cannot break the
// tick that runs it.
void runSafely(const TMainCallback &callback) {
  if (!callback) return;
  try {
    callback();
  } catch (...) {
    // A delayed callback's failure ends that callback only; the slot is not retried.
  }
}

// Runs the callback of a slot; a copy, since the callback may queue another one.
void runSlot(TDelaySlot &slot) {
  const TMainCallback callback = slot.Callback;
  runSafely(callback);
}

// The callback runs when the count reaches 1, so a count of 2 runs on the next tick and 3 on the
// one after. A count that starts at 1 goes to 0 without running. The count is still 1 during the
// callback, which keeps the slot taken until a later tick brings it to 0.
void tickSlot(TDelaySlot &slot, const char *logText, void (*run)()) {
  --slot.Count;
  if (slot.Count == 1) {
    LogLine(logText);
    run();
  }
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would not end.
void replaceAll(std::string &text, std::string_view from, std::string_view to) {
  for (size_t pos = text.find(from); pos != std::string::npos;
       pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
}

// Without the page's hook there is no vintage to protect, which lets MainConfirmLoseAddWineChanges
// go on without a question.
bool pageLogicSaysNoVintage() {
  const THub &hub = Hub();
  return !hub.PageRecords.AddWineVintageCode ||
         hub.PageRecords.AddWineVintageCode() == kNoVintageCode;
}

// The user's No: the page shows its wine as stored again.
void dropCellarEdit() {
  if (Hub().PageRecords.CellarDropEdit) Hub().PageRecords.CellarDropEdit();
  CellarPageEditDropped();
}

// Answers false so that a caller can log the reason and refuse in one return statement. The page
// state is not touched and the edit stays open.
bool stopForEdit(const char *why) {
  LogLine(std::string("< MainConfirmSaveCellarChanges: the edit kept, the command stops (") + why +
          ")");
  return false;
}

void acceptCellarRecord() {
  if (Hub().PageRecords.CellarAcceptRecord) Hub().PageRecords.CellarAcceptRecord();
}

}  // namespace

THub &Hub() { return instance(); }

// Assigns a fresh object over the old one: references from Hub() stay valid, but the hooks,
// countdowns and waiting callbacks set so far are gone.
void ResetHub() { instance() = THub(); }

// ---- Busy counters ----

bool MainBlock(int &counter) { return ++counter == 1; }

// Stops at 0, so one unblock too many cannot cancel out a later MainBlock.
void MainUnblock(int &counter) {
  if (counter > 0) --counter;
}

// One level still counts as free, so code that has taken the block itself can ask. With MainBlock
// called once the counter is 1 and the answer true; a nested second call makes it 2 and the answer
// false.
bool MainBlockIsFree(const int &counter) { return counter < 2; }

void MainBlockReset(int &counter) { counter = 0; }

// ---- Closing ----

bool MainIsClosing() { return UtilIsTerminating(); }

bool MainPumpAndIsClosing() {
  // Messages are processed before the question, so a close they bring about already counts in this
  // answer.
  UtilProcessMessages(false);
  return MainIsClosing();
}

// ---- Hourglass and status ----

void MainHourglassOn() {
  if (Hub().Hooks.MainDoHourglassOn) Hub().Hooks.MainDoHourglassOn();
}

void MainHourglassOff() {
  if (Hub().Hooks.MainDoHourglassOff) Hub().Hooks.MainDoHourglassOff();
}

void MainDoHourglassOn() {
  WaitCursorPush();
  MainSetStatus("Please wait...");
}

void MainDoHourglassOff() {
  WaitCursorPop();
  // With nested hourglasses the text stays until the last one ends. A status set by the work in
  // the meantime is left standing, because it no longer holds "Please wait".
  if (MainScreenCursor(-1) != crHourGlass &&
      AnsiFindText(Hub().MainStatusText, "Please wait") != std::string::npos)
    MainSetStatus("");
}

void MainSetStatus(std::string_view text) {
  // Addresses are not status texts: a line about a web site keeps what was shown.
  if (text.find("www.") != std::string_view::npos) return;
  std::string status(text);
  // A line break inside the text becomes one blank and those at the ends are trimmed below: "
  // Saved\r\nDone\r\n" is "Saved Done" before it is decoded.
  replaceAll(status, "\r\n", " ");
  size_t begin = 0, end = status.size();
  while (begin < end && static_cast<unsigned char>(status[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(status[end - 1]) <= 32) --end;
  status = StrDecodeCopy(std::string_view(status).substr(begin, end - begin));
  Hub().MainStatusText = std::move(status);
  // Processing messages can run other handlers before this returns, so the new text is stored
  // first and callers must expect shared state to have changed.
  UtilProcessMessages(false);
}

// ---- Hooks ----

void MainClearAddWinePage(int arg) {
  if (Hub().Hooks.ClearAll) Hub().Hooks.ClearAll(arg);
}

void MainTapvelOrModify() {
  if (Hub().Hooks.MainTapvelOrSaveCellarPage) Hub().Hooks.MainTapvelOrSaveCellarPage();
}

void MainRefreshPage() {
  if (Hub().Hooks.MainDoRefreshPage) Hub().Hooks.MainDoRefreshPage();
}

void MainUpdateButtons() {
  if (!MainBlockIsFree(Hub().MainBusyDisplay)) return;
  if (Hub().Hooks.MainDoUpdateButtons) Hub().Hooks.MainDoUpdateButtons();
}

void MainResetCellarPage() {
  if (Hub().Hooks.MainDoResetCellarPage) Hub().Hooks.MainDoResetCellarPage();
}

// ---- Display requests ----

void MainSetDisplayCountdown(int n) { Hub().CountdownPageDisplay = n; }

// Works even while the screen is blocked or a display is running, unlike the two requests below,
// and interrupts the running one. From rest the countdown starts at 6; a second request while it
// is counting sets it to 10, so repeated requests end in one later display.
void MainRequestDisplay() {
  THub &hub = Hub();
  if (hub.MainSearchRunning) hub.MainDisplayPending = true;
  hub.MainDisplayInterrupt = true;
  hub.CountdownPageDisplay = hub.CountdownPageDisplay != 0 ? kDisplayRepeat : kDisplayFirst;
}

void MainRequestDisplaySoon() {
  THub &hub = Hub();
  if (!MainBlockIsFree(hub.MainBusyScreen) || hub.MainDisplayRunning) return;
  hub.CountdownPageDisplay = hub.CountdownPageDisplay != 0 ? kDisplaySoonRepeat : kDisplaySoonFirst;
}

void MainRequestDisplayNow() {
  THub &hub = Hub();
  if (!MainBlockIsFree(hub.MainBusyScreen) || hub.MainDisplayRunning) return;
  // Replaces whatever countdown was set, so a display still waiting at 10 is brought forward.
  hub.CountdownPageDisplay = kDisplayNow;
}

void MainCancelDisplay() { Hub().CountdownPageDisplay = 0; }

void MainStartBgndAddwineSearchDisplay() {
  THub &hub = Hub();
  if (hub.MainDisplayRunning) hub.MainDisplayInterrupt = true;
  // One level of the counter is enough to wait here, where MainBlockIsFree would still answer
  // true.
  if (hub.MainBusyDisplay > 0) {
    LogLine("--> RunAfterDelay MainDoStartBgndAddwineSearchDisplay");
    RunAfterDelay(kNextTick, MainDoStartBgndAddwineSearchDisplay);
  } else {
    LogLine("--> MainDoStartBgndAddwineSearchDisplay");
    MainDoStartBgndAddwineSearchDisplay();
  }
}

void MainDoStartBgndAddwineSearchDisplay() {
  // The waiting display is cancelled first, even when no search hook is set.
  MainCancelDisplay();
  THub &hub = Hub();
  if (hub.AddWineGridSelectSearch)
    hub.AddWineGridSelectSearch(hub.AddWineSearchText ? hub.AddWineSearchText() : std::string());
}

void MainStartBgndCellarSearchDisplay() {
  THub &hub = Hub();
  hub.MainDisplayInterrupt = true;
  if (hub.MainBusyDisplay > 0)
    RunAfterDelay(kNextTick, MainDoStartBgndCellarSearchDisplay);
  else
    MainDoStartBgndCellarSearchDisplay();
}

void MainDoStartBgndCellarSearchDisplay() {
  MainCancelDisplay();
  THub &hub = Hub();
  // While the screen is blocked or the background start is counting, the request is dropped rather
  // than kept, though the waiting display has been cancelled by then.
  if (MainBlockIsFree(hub.MainBusyScreen) && hub.CountdownBgndInit == 0)
    hub.CountdownCellarSearch =
        hub.CountdownCellarSearch != 0 ? kCellarSearchRepeat : kCellarSearchFirst;
}

// ---- Delayed callbacks ----

void RunAfterDelay(int ticks, TMainCallback callback) {
  THub &hub = Hub();
  // There is room for two callbacks. With the first slot taken the new one goes to the stacked
  // slot and replaces what was waiting there, so a third request pushes out the second.
  TDelaySlot &slot = hub.DelaySlot.Count != 0 ? hub.DelaySlotStacked : hub.DelaySlot;
  // The count goes to 0 first, so the slot never runs half-replaced.
  slot.Count = 0;
  slot.Callback = std::move(callback);
  slot.Count = ticks;
}

void MainTimerDelayTick() { runSlot(Hub().DelaySlot); }

void MainTimerDelayStackedTick() { runSlot(Hub().DelaySlotStacked); }

// A count of 0 is enough to disarm a slot; the callback stays stored but is not run. A callback
// that is already running is not stopped.
void MainCancelDelays() {
  Hub().DelaySlot.Count = 0;
  Hub().DelaySlotStacked.Count = 0;
}

// Without a running search the callback runs inside this call, and its exceptions reach the
// caller. During a search it is held for a later tick; one callback is held, so a newer request
// replaces it.
void MainRunAfterDelay(TMainCallback callback) {
  THub &hub = Hub();
  if (hub.MainSearchRunning) {
    hub.MainDisplayInterrupt = true;
    hub.MainQueuedCallback = std::move(callback);
    RunAfterDelay(kNextTick, MainRunQueuedCallback);
  } else if (callback) {
    callback();
  }
}

void MainRunQueuedCallback() {
  // Runs a copy, because the callback may itself call MainRunAfterDelay and replace the stored
  // one.
  const TMainCallback callback = Hub().MainQueuedCallback;
  if (callback) callback();
}

// One slot counts per tick, and the stacked one stands still until the first is at 0. With both at
// 2, tick 1 runs the first, tick 2 takes it from 1 to 0, and tick 3 runs the stacked one.
void MainDelaySlotsTick() {
  THub &hub = Hub();
  if (hub.DelaySlot.Count > 0)
    tickSlot(hub.DelaySlot, "--- Init MainTimerDelayTick", MainTimerDelayTick);
  else if (hub.DelaySlotStacked.Count > 0)
    tickSlot(hub.DelaySlotStacked, "--- Init MainTimerDelayStackedTick", MainTimerDelayStackedTick);
}

// ---- Sounds ----

void MainPlaySound(int kind, std::string_view file) {
  LogLine("Beep " + std::to_string(kind) + ": " + std::string(file));
  if (!Hub().MainSoundsOn) return;
  try {
    // A given file decides alone: "-" means silence, and a missing file plays nothing rather than
    // falling back to a beep.
    if (!file.empty()) {
      const std::string path(file);
      if (path != "-" && UtilFileSize(path) >= 0) PlaySoundFile(path);
      return;
    }
    // The device sounds are shipped as WAV files; without them the beep stands in.
    const char *deviceSound = kind == 1   ? "Windows Hardware Add.wav"
                              : kind == 3 ? "Windows Hardware Remove.wav"
                                          : nullptr;
    if (deviceSound) {
      const std::string path = UtilSpecialFolder(25) + deviceSound;
      if (UtilFileSize(path) >= 0)
        PlaySoundFile(path);
      else
        PlaySystemBeep(kBeepPlain);
    } else {
      PlaySystemBeep(kind == 2 ? kBeepPlain : kBeepInformation);
    }
  } catch (...) {
    // A sound never fails a command.
  }
}

// Kind 4 has no device sound, so an empty setting gives the information beep.
void MainPlayTapvelSound() { MainPlaySound(4, Ini().inisSoundTapvelWine); }

void MainPlayAddWineSound() { MainPlaySound(4, Ini().inisSoundAddWine); }

// ---- Unsaved changes and refusals ----

bool MainConfirmLoseAddWineChanges(std::string_view action) {
  THub &hub = Hub();
  if (hub.AddWinePageState != 1 || pageLogicSaysNoVintage()) return true;
  const std::string question = MessageText(3) + "\r\n\r\nDo you want to lose these changes and " +
                               AnsiLowerCase(action) + "?";
  if (!ConfirmOK(3, question)) return false;
  MainClearAddWinePage();
  // Set after the clearing, so the state ends at 0 whatever the hook did to it.
  hub.AddWinePageState = 0;
  return true;
}

// True means the edit is saved, dropped or was never there, and the command may go on; false means
// the edit is still on the page and the command must stop.
bool MainConfirmSaveCellarChanges(std::string_view action) {
  THub &hub = Hub();
  if (hub.CellarPageState != kCellarPageModified) {
    acceptCellarRecord();
    return true;
  }
  // A question that cannot be shown (another is on the screen, the program is
  // closing) answers Cancel by itself.
  int answer =
      ConfirmYesNo(3,
                   MessageText(3) + "\r\n\r\nDo you want to save these changes before you " +
                       AnsiLowerCase(action) + "?",
                   true);
  // The answer to the winery question replaces the first Yes: No drops the whole edit, not just
  // the new name, and Cancel stops the command.
  if (answer == mrYes && hub.PageRecords.CellarShownWinery && hub.PageRecords.CellarRecordWinery) {
    const std::string before = hub.PageRecords.CellarShownWinery();
    const std::string after = hub.PageRecords.CellarRecordWinery();
    if (before != after)
      answer = ConfirmYesNo(
          0, "Do you really want to change the WINERY name from " + before + " to " + after + " ?",
          true);
  }
  if (answer == mrYes) {
    {
      hub.CellarSaveForCommand = true;
      // Cleared however the save ends.
      struct TForCommand {
        ~TForCommand() { Hub().CellarSaveForCommand = false; }
      } forCommand;
      MainTapvelOrModify();
    }
    // A save that was refused or failed leaves the edit on the page: the
    // command that asked stops rather than drop it.
    if (hub.CellarPageState == kCellarPageModified) return stopForEdit("its save did not happen");
  } else if (answer == mrNo) {
    dropCellarEdit();
  } else {
    // Cancel takes the user back to the edit, which stays as it was typed.
    return stopForEdit("Cancel");
  }
  acceptCellarRecord();
  LogLine("< MainConfirmSaveCellarChanges: the edit settled, the command goes on");
  return true;
}

// Offers no saving: OK drops the edit, anything else stops the command. An unmodified page returns
// at once, without accepting the record as MainConfirmSaveCellarChanges does.
bool MainConfirmLoseCellarChanges(std::string_view action) {
  THub &hub = Hub();
  if (hub.CellarPageState != kCellarPageModified) return true;
  const std::string question = MessageText(3) + "\r\n\r\nDo you want to lose these changes and " +
                               AnsiLowerCase(action) + "?";
  if (!ConfirmOK(3, question)) return stopForEdit("Cancel");
  dropCellarEdit();
  acceptCellarRecord();
  LogLine("< MainConfirmLoseCellarChanges: the edit dropped, the command goes on");
  return true;
}

// True tells the caller to stop; the user has then already seen the message.
bool MainRefuseIfCreatingSample() {
  if (Ini().inisCreateSampleCellar != "Y") return false;
  ConfirmMessage("Please wait until the sample cellar has been created");
  return true;
}

// ---- Exit ----

void MainFileExit(std::string_view installer) {
  THub &hub = Hub();
  MainHourglassOn();
  // Runs before the questions, so it has happened even when the user then cancels the exit.
  if (hub.Store.UndoCantUndo) hub.Store.UndoCantUndo();
  MainHourglassOff();
  LogLine("MainFileExit");
  if (!MainConfirmLoseAddWineChanges("Exit")) return;
  if (!MainConfirmSaveCellarChanges("Exit")) return;
  if (hub.CloseQuery && !hub.CloseQuery()) return;
  if (!WebUpdateCanClose()) return;
  // Cleared after the last point where the exit can be refused; earlier, a cancelled exit would
  // leave the program running without its scheduler.
  hub.MainSchedulerAllowed = false;
  // A downloaded installer is never started by the program; the user runs it.
  if (!installer.empty())
    LogLine("MainFileExit: installer left to the user: " + std::string(installer));
  // Asks the event loop to end and returns, so the callers' remaining code still runs.
  QCoreApplication::quit();
}
