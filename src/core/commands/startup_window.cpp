/*
 * Remembers whether the start-up window is up and what it says, and leaves the drawing to hooks
 * that may be unset. StartupShow has to come first, as progress and hide return at once while the
 * window is not marked as shown.
 */
#include "core/commands/startup_window.h"

#include "core/text/system_utils.h"

namespace {

struct TStartupWindowState {
  bool shown = false;
  std::string text;
};

TStartupWindowState &state() {
  static TStartupWindowState s;
  return s;
}

}  // namespace

TStartupWindowHooks &StartupWindowHooks() {
  static TStartupWindowHooks hooks;
  return hooks;
}

std::string StartupProgressText(int step, int count) {
  if (step <= 0) return "Updating database";
  return "Updating database - Step " + std::to_string(step) + " of " + std::to_string(count);
}

void StartupShow() {
  if (state().shown) return;
  try {
    if (StartupWindowHooks().show) StartupWindowHooks().show();
    // Marked only after the hook has returned: a show that throws leaves the mark off, and a later
    // call tries again.
    state().shown = true;
  } catch (...) {
  }
}

void StartupHide() {
  if (!state().shown) return;
  try {
    UtilProcessMessages();
    if (StartupWindowHooks().hide) StartupWindowHooks().hide();
  } catch (...) {
  }
  state().shown = false;
  state().text.clear();
}

void StartupShowProgress(int step, int count) {
  if (!state().shown) return;
  try {
    state().text = StartupProgressText(step, count);
    if (StartupWindowHooks().setText) StartupWindowHooks().setText(state().text);
    UtilProcessMessages(true);
  } catch (...) {
  }
}

bool StartupIsShown() { return state().shown; }

std::string StartupText() { return state().text; }
