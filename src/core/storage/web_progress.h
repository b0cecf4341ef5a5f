#pragma once
// The small window "Web Cellar Progress" that asks the user to wait while a
// web cellar is opened, created or synchronised in the foreground. Nothing
// shows or hides it directly: callers only say that it is wanted, and the
// window's 100 ms timer step decides each tick whether to show it, animate it
// or hide it a little after it stops being wanted. Commands the web worker
// runs do not bring it up.
//
// The window itself is the user interface's (it installs the slots below);
// this unit holds its logic. Window thread only.

#include <functional>
#include <string>

#include "platform/string_list.h"

class QObject;

// What the logic reaches of the window.
struct TWebProgressWindow {
  std::function<bool()> exists;
  std::function<bool()> isVisible;
  std::function<void(bool visible)> setVisible;
  // Loads the picture file; a file that cannot be loaded clears the picture.
  std::function<void(const std::string &file)> showPicture;
  // The window's hidden list of the commands running and queued.
  std::function<void(const TStringList &commands)> showCommands;
  // The object is the window or one of its controls: the user's input
  // reaches it (its Cancel) while a request waits on the window thread.
  std::function<bool(const QObject *target)> acceptsInput;
};
TWebProgressWindow &WebProgressWindow();

// The animation frames, and the ticks the window stays after it is no longer wanted.
inline constexpr int kWebWaitFrames = 8;
inline constexpr int kWebProgressHideTicks = 7;

struct TWebProgressState {
  int Frame = 1;      // the animation frame, 1..8
  int HideDelay = 0;  // ticks left before the window hides
  bool TickGuard = false;
};
TWebProgressState &WebProgressState();
void ResetWebProgress();

// The window is wanted until the queue is next found empty.
void WebProgressBegin();
// Nothing: the window goes by itself once the queue is empty.
void WebProgressEnd();
// The progress timer's step.
void WebProgressDialogTick();
// Shows the current frame while the window is wanted.
void WebShowWaitImage();
// Refreshes the window's command list, and steps the window when a command
// runs or waits.
void WebShowQueueInDialog();
// The window became active: the animation starts again from its first frame.
void WebDialogActivate();
void WebDialogDeactivate();
// The picture of a frame in the program's pictures folder.
std::string WebWaitImageFile(int frame);
