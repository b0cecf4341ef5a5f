// From the start of the program to the Cellar grid listing the cellar, on the
// offscreen platform: the program's own start-up (the single-instance check,
// its wiring with the window's side, the settings, the saved country's guide,
// the main window shown and activated, the start cellar opened) and then its
// scheduler, until the Cellar page's grid holds every wine.
//
//   vintrova_start_bench prepare <cellar>
//     a first run in $HOME (the data unpacked, the sample cellar made), then
//     the cellar (with its log) copied into the cellar folder as the last cellar and the
//     Cellar page made the start page; the settings are written.
//   vintrova_start_bench run
//     one start; prints "listed <ms>", the wall time from the moment the
//     caller put into VINTROVA_BENCH_SPAWN_NS (CLOCK_REALTIME nanoseconds,
//     taken just before it started the process; the process's own start
//     without it) until the grid was listed, and "cpu <ms>", the processor
//     time the process had used by then.

#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "../../app/window_installation.h"
#include "core/commands/cellar_background.h"
#include "core/commands/ini_startup.h"
#include "core/commands/wine_list_display.h"
#include "core/model/grid_object.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "platform/heap_pages.h"
#include "ui/main_window.h"

namespace {

// How often the grid is looked at while the program starts.
constexpr int kPollMs = 1;
// A start that lists nothing in this time has failed.
constexpr int kGiveUpMs = 20000;

double realtimeMs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double processStartMs() {
  if (const char *spawn = std::getenv("VINTROVA_BENCH_SPAWN_NS"); spawn && *spawn)
    return static_cast<double>(std::strtoll(spawn, nullptr, 10)) / 1e6;
  return realtimeMs();
}

double cpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval &t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// As the program's main() starts.
void startUp() {
  IniCheckSingleInstance();
  InstallProgramHooks();
  InstallWindowSide();
  CellarIOInitialization();
  IniStartup();
}

int prepare(const std::string &cellar) {
  startUp();
  Ini1stRunAfterInstall();
  const std::string name = cellar.substr(cellar.find_last_of('/') + 1);
  const std::string copy = Ini().sIniCellarFolder + name;
  QFile::remove(QString::fromStdString(copy));
  if (!QFile::copy(QString::fromStdString(cellar), QString::fromStdString(copy))) return 1;
  // The cellar's transaction log goes with it, as it does in a user's folder.
  const std::string log = cellar.substr(0, cellar.size() - 4) + ".log";
  const std::string logCopy = copy.substr(0, copy.size() - 4) + ".log";
  QFile::remove(QString::fromStdString(logCopy));
  if (QFile::exists(QString::fromStdString(log)) &&
      !QFile::copy(QString::fromStdString(log), QString::fromStdString(logCopy)))
    return 1;
  IOCellarClose();
  Ini().inisActiveCellar = copy;
  Ini().inisCellar = copy;
  Ini().inisStartPage = "Cellar";
  Ini().inisCreateSampleCellar = "N";
  IniClose();
  CellarIOFinalization();
  return 0;
}

int run(QApplication &app) {
  const double spawned = processStartMs();
  startUp();
  int status = 1;
  {
    TMainForm form;
    form.show();
    QTimer poll;
    poll.callOnTimeout([&] {
      const TCellarStore &store = CellarStore();
      const int wines = store.IsOpen ? store.Lines.Count() - 1 : 0;
      TGridObject *grid = CellarGridObject();
      if (wines <= 0 || Hub().MainDisplayRunning || grid == nullptr || grid->DataRowCount() < wines)
        return;
      const double listed = realtimeMs() - spawned;
      std::printf("listed %.3f\ncpu %.3f\n", listed, cpuMs());
      status = 0;
      poll.stop();
      form.close();
      app.quit();
    });
    poll.start(kPollMs);
    QTimer::singleShot(kGiveUpMs, &app, [&] {
      form.close();
      app.quit();
    });
    app.exec();
  }
  if (!Hub().MainFormClosed) {
    IOCellarSaveAndClose();
    IniClose();
  }
  CellarIOFinalization();
  return status;
}

}  // namespace

int main(int argc, char **argv) {
  PlatformUseLargeHeapPages();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Vintrova");
  const std::string work = argc > 1 ? argv[1] : "";
  if (work == "prepare" && argc > 2) return prepare(argv[2]);
  if (work == "run") return run(app);
  std::fprintf(stderr, "usage: %s prepare <cellar> | run\n", argv[0]);
  return 2;
}
