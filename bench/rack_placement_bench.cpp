// The rack cells of a 4,000-wine cellar's rack that holds 1,000 bottles:
// reading them from the rack's picture and every wine's bottles (aim: under
// 10 ms, about what opening the cellar takes), and placing a wine's 150
// unplaced bottles into its empty cells once they are read (aim: under 1 ms).

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "bench_home.h"
#include "bench_rack.h"
#include "core/commands/ini_startup.h"
#include "core/storage/rack_placement.h"

namespace {

constexpr int kWines = 4000;
constexpr int kUnplacedBottles = 150;

struct TRackBench {
  std::unique_ptr<QTemporaryDir> home;
  std::string path;
};

TRackBench &bench() {
  static TRackBench b = [] {
    TRackBench made;
    made.home = MakeBenchHome();
    InstallProgramHooks();
    IniInitialiseIDLists();
    Ini().inisCreateSampleCellar = "N";
    made.path = Ini().sIniCellarFolder + "Racks.clr";
    WriteRackBenchCellar(made.path, kWines);
    return made;
  }();
  return b;
}

void RackLoadRackCells1000(benchmark::State &state) {
  OpenBenchCellar(bench().path);
  TRackRecord rack;
  for (auto _ : state) RackLoadRackCells(rack, kBenchRackName);
  int bottles = 0;
  for (int c = 1; c <= rack.ColumnCount; ++c)
    for (int r = 1; r <= rack.RowCount; ++r) bottles += rack.Cell(c, r) > 0;
  if (bottles != kBenchRackBottles) state.SkipWithError("the rack does not hold its bottles");
}
BENCHMARK(RackLoadRackCells1000)->Unit(benchmark::kMillisecond);

void RackAutoAllocate150(benchmark::State &state) {
  OpenBenchCellar(bench().path);
  TRackRecord loaded;
  RackLoadRackCells(loaded, kBenchRackName);
  TCellar wine = BlankRecord();
  wine.Wine.Names.sWinery = "Unplaced";
  wine.Data.nwStock = kUnplacedBottles;
  const int index = IOCellarRecordCount() + 1;
  int placed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TRackRecord rack = loaded;
    TCellar record = wine;
    state.ResumeTiming();
    placed = RackAutoAllocate(rack, record, index, "YL");
  }
  if (placed != kUnplacedBottles) state.SkipWithError("not every bottle was placed");
}
BENCHMARK(RackAutoAllocate150)->Unit(benchmark::kMicrosecond);

}  // namespace
