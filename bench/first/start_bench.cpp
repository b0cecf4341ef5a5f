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
//   vintrova_start_bench sort
//     one start, listed and settled as a user finds it; then the Cellar grid
//     sorted by vintage (by winery where it is so already) as the Sort menu
//     does it; prints "sorted <ms>", the
//     wall time from the command to the first paint of the grid listing the
//     wines in the new order.
//   vintrova_start_bench close
//     one start, listed and settled; then the window closed as the window
//     manager's close button does; prints "gone <ms>", the wall time until the
//     window was hidden, and "close_at <ms>", the CLOCK_REALTIME moment of the
//     close request, from which the caller times the end of the process.

#include <sys/resource.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "../../app/window_installation.h"
#include "core/commands/cellar_background.h"
#include "core/commands/cellar_sort_commands.h"
#include "core/commands/ini_startup.h"
#include "core/commands/scheduler.h"
#include "core/commands/wine_list_display.h"
#include "core/model/field_ids.h"
#include "core/model/grid_object.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "platform/heap_pages.h"
#include "ui/grid_view_widget.h"
#include "ui/main_window.h"

namespace {

// How often the grid is looked at while the program starts.
constexpr int kPollMs = 1;
// A start that lists nothing in this time has failed.
constexpr int kGiveUpMs = 20000;
// The start has settled (its background load, its quick ticks, the grid's
// listing, the first relayout) and the user has looked at the window this long.
constexpr int kSettleMs = 500;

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

// Calls its function as a widget is about to paint.
class TPaintWatch : public QObject {
 public:
  std::function<void()> onPaint;
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint && onPaint) onPaint();
    return QObject::eventFilter(watched, event);
  }
};

// The start has nothing left to do a user would wait for.
bool settled() {
  const THub &hub = Hub();
  return Scheduler().BgndLoadDone && Scheduler().StartupTicksDone && !hub.MainDisplayRunning &&
         hub.CountdownPageDisplay == 0 && hub.CountdownResize == 0;
}

// The column of the Cellar grid headed by the caption; -1 when none.
int headedColumn(TGridViewWidget *grid, const std::string &caption) {
  for (int c = 0; c < grid->colCount(); ++c)
    if (grid->cell(c, 0) == caption) return c;
  return -1;
}

// work: "run" (the start), "sort" or "close" (the start, then that).
int run(QApplication &app, const std::string &work) {
  const double spawned = processStartMs();
  startUp();
  int status = 1;
  {
    TMainForm form;
    form.show();
    enum class Step { Listing, Settling, Sorting, Done } step = Step::Listing;
    double listedAt = 0;
    double commandAt = 0;
    int sortedBy = -1;
    TPaintWatch painting;
    QTimer poll;
    const auto end = [&](bool measured) {
      poll.stop();
      if (measured) status = 0;
      if (form.isVisible()) form.close();
      app.quit();
    };
    const auto finish = [&] { end(true); };
    poll.callOnTimeout([&] {
      TGridViewWidget *grid = form.StringGridCellarWines;
      if (step == Step::Listing) {
        const TCellarStore &store = CellarStore();
        const int wines = store.IsOpen ? store.Lines.Count() - 1 : 0;
        TGridObject *object = CellarGridObject();
        if (wines <= 0 || Hub().MainDisplayRunning || object == nullptr ||
            object->DataRowCount() < wines)
          return;
        listedAt = realtimeMs();
        if (work == "run") {
          std::printf("listed %.3f\ncpu %.3f\n", listedAt - spawned, cpuMs());
          return finish();
        }
        step = Step::Settling;
      } else if (step == Step::Settling) {
        if (!settled() || realtimeMs() - listedAt < kSettleMs) return;
        commandAt = realtimeMs();
        if (work == "close") {
          // As the window manager's close button asks it.
          std::printf("close_at %.3f\n", commandAt);
          std::fflush(stdout);
          if (!form.close()) return end(false);
          std::printf("gone %.3f\n", realtimeMs() - commandAt);
          step = Step::Done;
          return finish();
        }
        // By vintage, or by winery where the opening sorted by vintage already.
        sortedBy = headedColumn(grid, "Vintage");
        void (*sort)() = DoMainVintage1Click;
        if (sortedBy == grid->sortIndicatorColumn()) {
          sortedBy = headedColumn(grid, "Winery");
          sort = DoMainWinery1Click;
        }
        if (sortedBy < 0) return end(false);
        // The first paint of the grid listed anew in the new order.
        painting.onPaint = [&, grid] {
          if (step != Step::Sorting || grid->sortIndicatorColumn() != sortedBy) return;
          std::printf("sorted %.3f\n", realtimeMs() - commandAt);
          step = Step::Done;
          QTimer::singleShot(0, &app, finish);
        };
        grid->viewport()->installEventFilter(&painting);
        step = Step::Sorting;
        sort();
      }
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
  if (work == "run" || work == "sort" || work == "close") return run(app, work);
  std::fprintf(stderr, "usage: %s prepare <cellar> | run | sort | close\n", argv[0]);
  return 2;
}
