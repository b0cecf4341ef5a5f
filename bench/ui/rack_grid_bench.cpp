// Drawing the 1,000-bottle rack of a 4,000-wine cellar into the wizard's rack
// grid offscreen: its cells read, every cell shown and the grid painted (aim:
// under 30 ms).

#include <benchmark/benchmark.h>

#include <QPixmap>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "../bench_home.h"
#include "../bench_rack.h"
#include "../bench_widgets.h"
#include "core/commands/ini_startup.h"
#include "core/storage/tag_wizard.h"
#include "ui/rack_grid.h"

namespace {

constexpr int kWines = 4000;

[[maybe_unused]] const bool g_application = [] {
  MakeWidgetApplication();
  return true;
}();

std::unique_ptr<QTemporaryDir> &benchHome() {
  static std::unique_ptr<QTemporaryDir> home = [] {
    auto made = MakeBenchHome();
    InstallProgramHooks();
    RackInstallGridHooks();
    IniInitialiseIDLists();
    Ini().inisCreateSampleCellar = "N";
    WriteRackBenchCellar(Ini().sIniCellarFolder + "Racks.clr", kWines);
    return made;
  }();
  return home;
}

void RackGridDraw1000(benchmark::State &state) {
  benchHome();
  TRackGridPanel panel;
  panel.resize(900, 560);
  panel.show();
  TRackRecord &rack = TagWizard().LeftRack;
  for (auto _ : state) {
    RackDisplayRack(rack, kBenchRackName, false);
    QPixmap painted = panel.grab();
    benchmark::DoNotOptimize(painted);
  }
  if (rack.ColumnCount != 40) state.SkipWithError("the rack was not drawn");
}
BENCHMARK(RackGridDraw1000)->Unit(benchmark::kMillisecond);

}  // namespace
