// Vintrova: a desktop wine-cellar manager.
//
// The program's entry: the single-instance check, the start-up sequence that
// prepares everything the main window needs, and the orderly end that saves
// and closes the cellar, drains the web queue and writes the configuration.

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/commands/cellar_background.h"
#include "core/commands/ini_startup.h"
#include "core/commands/startup_window.h"
#include "core/settings/data_folders.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "platform/ansi_text.h"
#include "screenshot_grab.h"
#include "window_installation.h"

namespace {

// Without a display there is nothing to draw on: the program still runs its
// start-up and shut-down, on the offscreen platform.
void chooseOffscreenWithoutDisplay() {
  if (std::getenv("QT_QPA_PLATFORM")) return;
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

void reportAlreadyRunning() {
  const std::string message = IniAlreadyRunningMessage();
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

// The close query's work once the cellar may be closed, then the unit ends.
void runShutdown() {
  IOCellarSaveAndClose();
  CellarIOFinalization();
  IniClose();
}

}  // namespace

int main(int argc, char **argv) {
  chooseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(kIniProductName));
  InstallScreenshotGrab();

  // A second copy ends here, before any folder, log or setting is touched.
  if (!IniCheckSingleInstance()) {
    reportAlreadyRunning();
    return 1;
  }

  int status = 0;
  try {
    runStartup();
    QApplication::setApplicationDisplayName(QString::fromLatin1(kIniProductName));
    // The main window and its scheduler are not built yet: the first-run work
    // its background step would do runs here, then the program ends in order.
    Ini1stRunAfterInstall();
    // The last cellar the user had open comes back, as the window's first
    // activation will do.
    const std::string lastCellar = Ini().inisCellar;
    if (CellarStore().sCellarFileName.empty() && !lastCellar.empty() &&
        QFileInfo::exists(AnsiToQString(lastCellar))) {
      CellarUserOpenCellar(lastCellar);
    }
    StartupHide();
    std::printf("Vintrova started and prepared its data in %s\n", Ini().sUserDir.c_str());
    if (!CellarStore().sCellarFileName.empty())
      std::printf("Open cellar: %s (%d wines)\n", CellarStore().sCellarFileName.c_str(),
                  IOCellarRecordCount());
    std::printf("The main window is not built yet, so Vintrova now closes in order.\n");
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
