// Taking a bottle out of a 4,000-wine cellar, from the Cellar page's button to
// the repainted rows of the Cellar grid (a real grid view, offscreen): the
// stored wine read and checked, the undo snapshot, the question answered from
// its remembered letter, the record write with its wine-log line and
// transaction line, the rules and the grid rows.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <string>

#include "bench_cellar.h"
#include "bench_home.h"
#include "bench_takeout.h"
#include "core/commands/ini_startup.h"
#include "core/commands/tapvel.h"
#include "core/commands/wine_list_display.h"
#include "core/model/grid_object.h"
#include "core/model/page_records.h"
#include "core/text/hub.h"
#include "core/text/message_table.h"
#include "ui/grid_view_widget.h"

namespace {

constexpr int kWines = 4000;

// The widget application is the one the wine list's benchmark makes first.
struct TTapvelBench {
  std::unique_ptr<QTemporaryDir> home;
  std::unique_ptr<QWidget> window;
};

TTapvelBench &bench() {
  static TTapvelBench b = [] {
    TTapvelBench made;
    made.home = MakeBenchHome();
    InstallProgramHooks();
    IniInitialiseIDLists();
    WriteBenchCellar(Ini().sIniCellarFolder + "Tapvel.clr", kWines);
    made.window = std::make_unique<QWidget>();
    ShowCellarPageForTakeOut(*made.window);
    Ini().inisCreateSampleCellar = "N";
    return made;
  }();
  return b;
}

void TapvelOneBottle4000(benchmark::State &state) {
  bench();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ShowNextWineToTakeOut(n, kWines);
    const int before = PageRecords().CellarPageRecord.Data.nwStock;
    state.ResumeTiming();
    MainTapvelOrSaveCellarPage();
    state.PauseTiming();
    TCellar stored;
    IOCellarReadRecord({}, stored, n);
    if (stored.Data.nwStock != before - 1) {
      state.SkipWithError("no bottle was taken out");
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(TapvelOneBottle4000)->Unit(benchmark::kMillisecond);

}  // namespace
