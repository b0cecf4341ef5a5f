// The wine list on screen: 4,000 wines searched and listed into the Cellar
// grid (a real grid view, offscreen), the whole cellar listed at once with
// an empty filter, and the open cellar sorted by eight keys.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_cellar.h"
#include "bench_home.h"
#include "bench_widgets.h"
#include "core/commands/ini_startup.h"
#include "core/commands/wine_list_display.h"
#include "core/model/grid_object.h"
#include "core/storage/record_sort.h"
#include "ui/grid_view_widget.h"

namespace {

constexpr int kWines = 4000;
const char *const kColumns =
    "Vintage,Peak,Merit,Value,Winery,Label,Variety,Region,Stock,Rack Row-Column";

// The widget application, made before the bench home would make the plain one.
[[maybe_unused]] const bool g_application = [] {
  MakeWidgetApplication();
  return true;
}();

struct TDisplayBench {
  std::unique_ptr<QTemporaryDir> home;
  std::unique_ptr<QWidget> window;
  TGridObject *grid = nullptr;
};

// A 4,000-wine cellar open in the store and the Cellar grid in a window.
TDisplayBench &bench() {
  static TDisplayBench b = [] {
    TDisplayBench made;
    made.home = MakeBenchHome();
    InstallProgramHooks();
    IniInitialiseIDLists();
    WriteBenchCellar(Ini().sIniCellarFolder + "Display.clr", kWines);
    made.window = std::make_unique<QWidget>();
    auto *view =
        new TGridViewWidget(QString::fromLatin1(kCellarGridName.data()), made.window.get());
    GridObjectSetup(view, 1, 2, 0, 1, 18);
    made.grid = CellarGridObject();
    return made;
  }();
  return b;
}

void DisplaySearchCellar4000(benchmark::State &state) {
  TDisplayBench &b = bench();
  // A region condition sends the display through the search engine; every
  // wine passes it.
  TWineFilter filter = BlankFilter();
  filter.Wine.Names.sRegion = "Barossa";
  int shown = 0;
  for (auto _ : state)
    shown =
        IOCellarDisplayWines({}, BlankRecord(), filter, b.grid, 0, kColumns, kDisplayCellar, -1);
  if (shown != kWines) state.SkipWithError("not every wine was listed");
}
BENCHMARK(DisplaySearchCellar4000)->Unit(benchmark::kMillisecond);

void DisplayWholeCellar4000(benchmark::State &state) {
  TDisplayBench &b = bench();
  for (auto _ : state)
    IOCellarDisplayWines({}, BlankRecord(), BlankFilter(), b.grid, 0, kColumns, kDisplayCellar, -1);
}
BENCHMARK(DisplayWholeCellar4000)->Unit(benchmark::kMillisecond);

void SortOpenCellarEightKeys(benchmark::State &state) {
  bench();
  const TSortKeyIDs keys = {xIDWinery,  xIDVintage, xIDValue,     xIDLabel,
                            xIDVariety, xIDStock,   xIDPurchased, xIDPeak};
  bool descending = false;
  for (auto _ : state) {
    IOCellarSort(descending ? "R R R R " : " R R R R", keys);
    descending = !descending;
  }
}
BENCHMARK(SortOpenCellarEightKeys)->Unit(benchmark::kMillisecond);

}  // namespace
