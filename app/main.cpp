// Vintrova: a desktop wine-cellar manager.
//
// The program's entry: the single-instance check, the start-up sequence that
// prepares everything the main window needs, the main window, and the orderly
// end should the window not have closed the cellar itself.

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/commands/cellar_background.h"
#include "core/commands/ini_startup.h"
#include "core/commands/startup_window.h"
#include "core/settings/data_folders.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_save_close.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "platform/ansi_text.h"
#include "platform/heap_pages.h"
#include "screenshot_grab.h"
#include "ui/main_window.h"
#include "window_installation.h"

namespace {

// How often the window looks whether the system asked the program to end.
constexpr int kTerminateCheckMs = 200;

std::atomic<bool> &terminateRequested() {
  static std::atomic<bool> requested{false};
  return requested;
}

// The system asks the program to end (logging out, shutting down, kill): the
// window then closes as if the user had closed it, so the cellar is saved.
extern "C" void onTerminateSignal(int) { terminateRequested() = true; }

// Without a display there is nothing to show the window on; an offscreen
// window nobody sees would never be closed, so the program says so and ends.
bool haveDisplay() {
  return std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

void reportAlreadyRunning(const TInstanceHolder &holder) {
  const std::string message = IniAlreadyRunningMessage(holder);
  std::fprintf(stderr, "%s\n", message.c_str());
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
    QMessageBox::information(nullptr, QString::fromLatin1(kIniProductName), AnsiToQString(message));
  }
}

void runStartup() {
  InstallProgramHooks();
  InstallWindowSide();
  UtilSetInstallProgressHook(StartupShowProgress);
  CellarIOInitialization();
  IniStartup();
}

// The close query saves and closes the cellar and ends the configuration unit;
// when the run ends another way (the session ends, the window never closed),
// the same work is done here.
void runShutdown() {
  if (!Hub().MainFormClosed) {
    IOCellarSaveAndClose();
    IniClose();
  }
  CellarIOFinalization();
}

std::vector<std::string> programArguments() {
  std::vector<std::string> arguments;
  const QStringList all = QCoreApplication::arguments();
  for (qsizetype i = 1; i < all.size(); ++i) arguments.push_back(QStringToAnsi(all[i]));
  return arguments;
}

}  // namespace

int main(int argc, char **argv) {
  PlatformUseLargeHeapPages();
  if (!haveDisplay()) {
    std::fprintf(stderr,
                 "Vintrova needs a graphical display, and none is set (DISPLAY and "
                 "WAYLAND_DISPLAY are empty): start it from a desktop session, or under "
                 "xvfb-run.\n");
    return 2;
  }
  std::signal(SIGTERM, onTerminateSignal);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(kIniProductName));
  InstallScreenshotGrab();

  // A second copy on the same configuration folder ends here, before any
  // log or setting is touched.
  TInstanceHolder holder;
  if (!IniCheckSingleInstance(&holder)) {
    reportAlreadyRunning(holder);
    return 1;
  }

  int status = 0;
  try {
    runStartup();
    QApplication::setApplicationDisplayName(QString::fromLatin1(kIniProductName));
    // The session asks whether the program may end; the close sequence then
    // runs as the windows close.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, [](QSessionManager &manager) {
      if (!CellarIOTerminateProc()) manager.cancel();
    });
    TMainForm form(programArguments());
    QTimer terminateWatch;
    // A close refused for now (a save is running) is asked again at the next
    // look: the request holds until the window has closed.
    terminateWatch.callOnTimeout([&form] {
      if (!terminateRequested()) return;
      Hub().MainEndAsked = true;
      if (form.close()) terminateRequested() = false;
    });
    terminateWatch.start(kTerminateCheckMs);
    form.show();
    status = app.exec();
  } catch (...) {
    status = 1;
  }
  try {
    runShutdown();
  } catch (...) {
    status = 1;
  }
  return status;
}
