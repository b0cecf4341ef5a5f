// The Cellar grid of a 4,000-wine cellar on screen (offscreen platform): from
// nothing to the first screen painted (the grid made, set up, every wine
// listed and the visible rows drawn; aim under 50 ms), and the refresh after
// one wine changed (its rows written again and drawn again; aim under 5 ms).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QRegion>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>

#include "../bench_cellar.h"
#include "../bench_home.h"
#include "../bench_widgets.h"
#include "core/commands/ini_startup.h"
#include "core/commands/wine_list_display.h"
#include "core/model/grid_object.h"
#include "core/storage/cellar_store.h"
#include "core/storage/list_cellar.h"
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

std::unique_ptr<QTemporaryDir> &benchHome() {
  static std::unique_ptr<QTemporaryDir> home = [] {
    auto made = MakeBenchHome();
    InstallProgramHooks();
    IniInitialiseIDLists();
    WriteBenchCellar(Ini().sIniCellarFolder + "Grid.clr", kWines);
    return made;
  }();
  return home;
}

// The Cellar grid in a window the size of the Cellar page's list.
struct TCellarGridWindow {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  TGridViewWidget *view = nullptr;
  TGridObject *grid = nullptr;

  TCellarGridWindow() {
    window->resize(1000, 420);
    view = new TGridViewWidget(QString::fromLatin1(kCellarGridName.data()), window.get());
    view->resize(window->size());
    GridObjectSetup(view, 20, 1, 0, 1, 20);
    grid = GridObjectOf(view);
  }
  int listAll() const {
    return IOCellarDisplayWines({}, BlankRecord(), BlankFilter(), grid, 0, kColumns, kDisplayCellar,
                                -1);
  }
  QPixmap paint() const { return window->grab(); }
};

void CellarGridFirstScreen4000(benchmark::State &state) {
  benchHome();
  int shown = 0;
  for (auto _ : state) {
    TCellarGridWindow w;
    w.window->show();
    shown = w.listAll();
    QPixmap painted = w.paint();
    benchmark::DoNotOptimize(painted);
  }
  if (shown != kWines) state.SkipWithError("not every wine was listed");
}
BENCHMARK(CellarGridFirstScreen4000)->Unit(benchmark::kMillisecond);

// The two halves of the first screen: listing every wine into a grid on
// screen, and drawing the grid once it holds them.
void CellarGridListAll4000(benchmark::State &state) {
  benchHome();
  TCellarGridWindow w;
  w.window->show();
  for (auto _ : state) benchmark::DoNotOptimize(w.listAll());
}
BENCHMARK(CellarGridListAll4000)->Unit(benchmark::kMillisecond);

void CellarGridPaint4000(benchmark::State &state) {
  benchHome();
  TCellarGridWindow w;
  w.window->show();
  w.listAll();
  for (auto _ : state) {
    QPixmap painted = w.paint();
    benchmark::DoNotOptimize(painted);
  }
}
BENCHMARK(CellarGridPaint4000)->Unit(benchmark::kMillisecond);

void CellarGridRefreshOneWine4000(benchmark::State &state) {
  benchHome();
  TCellarGridWindow w;
  w.window->show();
  w.listAll();
  w.paint();
  // The wine on the first screen whose stock changes each time.
  const int row = 5;
  const int index = CellarDisplayState().RowRecordMap[row];
  TCellar wine;
  if (index <= 0 || !IOCellarReadRecord({}, wine, index)) {
    state.SkipWithError("no wine in the row");
    return;
  }
  int stock = wine.Data.nwStock;
  for (auto _ : state) {
    wine.Data.nwStock = static_cast<decltype(wine.Data.nwStock)>(++stock % 24 + 1);
    IOCellarWriteRecord({}, wine, index, false, false);
    // Every row that shows the wine is written again, and those rows are
    // drawn again, as the grid does when their cells change.
    w.grid->BeginUpdate();
    QRegion changed;
    const auto &map = CellarDisplayState().RowRecordMap;
    for (int r = 1; r < static_cast<int>(map.size()); ++r) {
      if (map[static_cast<size_t>(r)] != index) continue;
      CellarDisplayWineRow(wine, w.grid, 0, kNoCellColor, r, kDisplayCellar);
      const QModelIndex first = w.view->model()->index(r, 0);
      const QModelIndex last = w.view->model()->index(r, w.view->model()->columnCount() - 1);
      changed += w.view->visualRect(first).united(w.view->visualRect(last));
    }
    w.grid->EndUpdate();
    w.view->viewport()->repaint(changed);
  }
}
BENCHMARK(CellarGridRefreshOneWine4000)->Unit(benchmark::kMillisecond);

}  // namespace
