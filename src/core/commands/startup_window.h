#pragma once
// The start-up window: a small splash shown while the program prepares itself
// and the data packages are unpacked. Every routine is safe without a display
// and swallows any failure; without the window they do nothing.

#include <functional>
#include <string>

// Creates and shows the window (once).
void StartupShow();
// Lets pending messages run, hides and frees the window.
void StartupHide();
// "Updating database" for step 0 or below, else "Updating database - Step " +
// step + " of " + count; pumps messages.
void StartupShowProgress(int step, int count);
// True while the window exists.
bool StartupIsShown();
// The text the window shows (tests).
std::string StartupText();
// The progress text for a step.
std::string StartupProgressText(int step, int count);

// The widget layer installs these (startup_splash_window.cpp); the logic runs
// without them.
struct TStartupWindowHooks {
  std::function<void()> show;
  std::function<void()> hide;
  std::function<void(const std::string &)> setText;
};
TStartupWindowHooks &StartupWindowHooks();
// Installs the Qt splash as the window.
void StartupInstallWidget();
