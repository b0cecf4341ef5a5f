// A typed look-up on the Add Wine page: the search box's text handed to the
// grid's debounced display and the ticks until the Add Wine grid (a real grid
// view, offscreen) is filled from a 100,000-wine guide. Aim: under 50 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_guide.h"
#include "bench_home.h"
#include "bench_widgets.h"
#include "core/commands/bgnd_grid.h"
#include "core/commands/ini_startup.h"
#include "core/commands/wine_list_display.h"
#include "core/guide/guide_load.h"
#include "core/model/field_ids.h"
#include "core/model/grid_object.h"
#include "core/model/guide_interface.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "ui/grid_view_widget.h"

namespace {

struct TLookupBench {
  std::unique_ptr<QTemporaryDir> home;
  std::unique_ptr<QWidget> window;
  TGridObject *grid = nullptr;
};

TLookupBench &bench() {
  static TLookupBench b = [] {
    MakeWidgetApplication();
    TLookupBench made;
    made.home = MakeBenchHome();
    InstallProgramHooks();
    IniInitialiseIDLists();
    IniDefaultAddWineColumns();
    Ini().REF_DIR = made.home->path().toStdString() + "/Ref/";
    Ini().IniInstallOK = true;
    Ini().inisCountry = "AUS";
    benchguide::writeGuide(Ini().REF_DIR);
    ResetGuide();
    RefInitData("AUS");
    made.window = std::make_unique<QWidget>();
    auto *view =
        new TGridViewWidget(QString::fromLatin1(kAddWineGridName.data()), made.window.get());
    GridObjectSetup(view, 9, 2, 0, 1, 18);
    made.grid = AddWineGridObject();
    Hub().CountdownBgndInit = 0;
    Hub().MainTimerHold = false;
    return made;
  }();
  return b;
}

// One round: the text typed, then the scheduler's ticks until the grid is filled.
void AddWineTypedLookUp(benchmark::State &state, const std::string &text) {
  TLookupBench &b = bench();
  int rows = 0;
  for (auto _ : state) {
    TAddWineGridDisplay &display = AddWineGridDisplay();
    display.Clear();
    display.SelectSearch(text);
    while (display.IsActive()) display.Tick();
    rows = b.grid->RowCount();
  }
  state.counters["rows"] = rows;
  state.counters["wines"] = GuideWineCount();
  if (rows < 2) state.SkipWithError("nothing was listed");
}
BENCHMARK_CAPTURE(AddWineTypedLookUp, last_winery, benchguide::wineryName(benchguide::kWineries))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AddWineTypedLookUp, winery_and_label,
                  benchguide::wineryName(benchguide::kWineries) + " " + benchguide::labelName(3))
    ->Unit(benchmark::kMillisecond);

}  // namespace
