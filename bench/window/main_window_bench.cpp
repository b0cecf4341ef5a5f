// From a prepared start-up to the main window painted on the offscreen
// platform: the window built with its menus, tool bar and pages, shown,
// activated (which opens the start cellar) and painted once.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>

#include "core/commands/ini_startup.h"
#include "core/storage/cellar_save_close.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "ui/main_window.h"

namespace {

void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QTemporaryDir home;
  ::setenv("HOME", home.path().toLocal8Bit().constData(), 1);
  ::setenv("XDG_DOCUMENTS_DIR", (home.path() + "/Documents").toLocal8Bit().constData(), 1);
  static int argc = 1;
  static char name[] = "vintrova_window_bench";
  static char *argv[] = {name, nullptr};
  new QApplication(argc, argv);
  InstallProgramHooks();
  MainInstallWindowHooks();
  IniStartup();
  // The first run's unpacking and sample cellar are one-off work, not start-up.
  Ini1stRunAfterInstall();
}

void BM_StartToPaintedMainWindow(benchmark::State &state) {
  prepare();
  for (auto _ : state) {
    TMainForm form;
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    QPixmap painted = form.grab();
    benchmark::DoNotOptimize(painted);
    // Each start finds the cellar closed, as a new run of the program does.
    state.PauseTiming();
    form.hide();
    IOCellarClose();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToPaintedMainWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
