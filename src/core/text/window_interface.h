#pragma once
// What the core asks of the window that only the window can do: the shape of
// the screen cursor, sounds and the system beep, the screens and their fonts,
// and handing an address to the desktop. The window side implements it
// and app/ installs it at start-up, as it installs the message presenter; until
// then (the core's tests, a run without a window) nothing is shown or played.

#include <string>

#include "platform/string_list.h"

class QUrl;

class TWindowInterface {
 public:
  virtual ~TWindowInterface() = default;
  // Shows the cursor of the given cr* kind over the whole program.
  virtual void ShowCursor(int cursor) = 0;
  // Plays the WAV file without waiting.
  virtual void PlaySoundFile(const std::string &path) = 0;
  // The system beep; kind 0 is the plain beep, 64 the information beep.
  virtual void PlaySystemBeep(int kind) = 0;
  // The primary screen's logical dots per inch.
  virtual int PixelsPerInch() = 0;
  // The height and width of a monitor: the primary screen's work area when
  // there is only one or the number names none.
  virtual int WorkAreaHeight(int monitor) = 0;
  virtual int WorkAreaWidth(int monitor) = 0;
  // The monitor the main window stands on, 0 for the first.
  virtual int MainFormMonitor() = 0;
  // One line per monitor: "n: IsPrimary True L=.. T=.. W=.. H=..".
  virtual std::string MonitorList() = 0;
  // The primary screen's colour depth in bits.
  virtual int ScreenDepth() = 0;
  // The font families installed.
  virtual void ScreenFontList(TStringList &list) = 0;
  // Opens the address with the desktop's program for it; false when no
  // program for it could be started.
  virtual bool OpenUrl(const QUrl &url) = 0;
};

// The installed window, or nullptr.
TWindowInterface *Window();
// Installs the window (app/); returns the one it replaces.
TWindowInterface *InstallWindow(TWindowInterface *window);
