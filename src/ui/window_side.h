#pragma once
// The window's side of what the core asks of it: the screen cursor, sounds,
// the beep, the screens and fonts, and the desktop, on Qt. app/ installs it at
// start-up.

#include "core/text/window_interface.h"

class QWindow;

class TWidgetWindow : public TWindowInterface {
 public:
  void ShowCursor(int cursor) override;
  void PlaySoundFile(const std::string &path) override;
  void PlaySystemBeep(int kind) override;
  int PixelsPerInch() override;
  int WorkAreaHeight(int monitor) override;
  int WorkAreaWidth(int monitor) override;
  int MainFormMonitor() override;
  std::string MonitorList() override;
  int ScreenDepth() override;
  void ScreenFontList(TStringList &list) override;
  bool OpenUrl(const QUrl &url) override;
};

// The one window side of the run.
TWidgetWindow &WidgetWindow();
// The main window, whose screen UtilMainFormMonitor names.
void UtilSetMainFormWindow(QWindow *window);
