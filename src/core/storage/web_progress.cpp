/*
 * Steps the wait window: each timer tick reads under the web lock whether the window is wanted,
 * then moves the animation on, shows the window, or counts down to hiding it. The window is
 * reached through slots that may be unset, and an unset query slot counts as "no". The frame, the
 * hide delay and the tick guard live in one static state, while the wanted flag belongs to the
 * queue state behind the lock.
 */
#include "core/storage/web_progress.h"

#include <filesystem>
#include <system_error>

#include "core/storage/cellar_store.h"
#include "core/storage/web_state.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"

namespace {

// Call id of the window's step on the store's busy trace.
constexpr int kProgressTickCallId = 6001;

bool call(const std::function<bool()> &slot) { return slot && slot(); }

bool windowExists() { return call(WebProgressWindow().exists); }
bool windowVisible() { return call(WebProgressWindow().isVisible); }

void setVisible(bool visible) {
  if (WebProgressWindow().setVisible) WebProgressWindow().setVisible(visible);
}

// The window is wanted and no queued command runs.
bool wantedNow() {
  if (!windowExists()) return false;
  TWebLock lock;
  return lock.Queue().ProgressDialogWanted && !lock.Queue().QueuedCommandRunning;
}

}  // namespace

TWebProgressWindow &WebProgressWindow() {
  static TWebProgressWindow window;
  return window;
}

TWebProgressState &WebProgressState() {
  static TWebProgressState state;
  return state;
}

void ResetWebProgress() { WebProgressState() = TWebProgressState{}; }

void WebProgressBegin() {
  TWebLock lock;
  lock.Queue().ProgressDialogWanted = true;
}

void WebProgressEnd() {}

std::string WebWaitImageFile(int frame) {
  return Ini().IMG_DIR + "waiting" + std::to_string(frame) + ".png";
}

void WebProgressDialogTick() {
  TWebProgressState &state = WebProgressState();
  // A slot that lets events run could bring the timer's step in again; the nested step returns
  // here, so one tick counts once.
  if (state.TickGuard) return;
  // Idle: nothing wanted and nothing on screen; the window is not even made.
  bool wantedFlag = false;
  {
    TWebLock lock;
    wantedFlag = lock.Queue().ProgressDialogWanted;
  }
  if (!wantedFlag && !windowVisible()) return;
  state.TickGuard = true;
  {
    TCellarBusyScope busy(kProgressTickCallId);
    const bool wanted = wantedNow();
    if (wanted) {
      // Frames run from 1 to 8: 1 % 8 + 1 gives 2, and 8 % 8 + 1 goes back to 1.
      state.Frame = state.Frame % kWebWaitFrames + 1;
      WebShowWaitImage();
    }
    if (!MainIsClosing() && windowExists()) {
      if (wanted) {
        // Wanted again re-arms the delay, also while the window shows.
        state.HideDelay = kWebProgressHideTicks;
        if (!windowVisible()) setVisible(true);
      } else if (windowVisible()) {
        // From a delay of 7 the window stays through six unwanted steps and hides on the seventh.
        if (state.HideDelay > 0) --state.HideDelay;
        if (state.HideDelay <= 0) setVisible(false);
      }
    }
  }
  state.TickGuard = false;
}

void WebShowWaitImage() {
  if (!wantedNow() || !WebProgressWindow().showPicture) return;
  const std::string file = WebWaitImageFile(WebProgressState().Frame);
  std::error_code error;
  // A missing frame leaves the one before on screen.
  if (std::filesystem::is_regular_file(std::filesystem::path(file), error))
    WebProgressWindow().showPicture(file);
}

void WebShowQueueInDialog() {
  TStringList commands;
  {
    // The list is copied under the lock, which is released before the slot runs and before the
    // tick takes it again.
    TWebLock lock;
    if (!lock.Queue().RunningCaption.empty()) commands.Add(lock.Queue().RunningCaption);
    for (const std::string &entry : lock.Queue().WebCommandQueue) commands.Add(entry);
  }
  if (WebProgressWindow().showCommands) WebProgressWindow().showCommands(commands);
  if (!commands.Empty()) WebProgressDialogTick();
}

void WebDialogActivate() {
  WebProgressState().Frame = 1;
  WebShowWaitImage();
}

void WebDialogDeactivate() {}
