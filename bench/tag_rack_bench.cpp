// Tags and racks of a 4,000-wine cellar with every bottle tagged and placed
// in one of ten racks: building the cellar tag list with its side file (aim:
// under 5 ms, about what opening the same cellar takes), testing a tag
// against it once it is current, rebuilding the rack list from every wine as
// a save does but without its skip (aim: under 10 ms; warm: the wines'
// bottles as the last save worked them out; cold: every wine line written
// since), and shifting every bottle of one rack by a column, which reads
// every wine and saves the cellar.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "bench_cellar.h"
#include "bench_home.h"
#include "core/commands/ini_startup.h"
#include "core/storage/rack_edit.h"
#include "core/storage/rack_generate.h"
#include "core/storage/tag_numbers.h"
#include "core/storage/tag_routines.h"

namespace {

constexpr int kWines = 4000;

struct TTagRackBench {
  std::unique_ptr<QTemporaryDir> home;
  std::string path;
};

TTagRackBench &bench() {
  static TTagRackBench b = [] {
    TTagRackBench made;
    made.home = MakeBenchHome();
    InstallProgramHooks();
    IniInitialiseIDLists();
    Ini().inisCreateSampleCellar = "N";
    made.path = Ini().sIniCellarFolder + "Tags And Racks.clr";
    WriteBenchCellar(made.path, kWines);
    return made;
  }();
  return b;
}

void TagBuildTagList4000(benchmark::State &state) {
  OpenBenchCellar(bench().path);
  for (auto _ : state) TagBuildTagList({});
  state.SetItemsProcessed(state.iterations() * kWines);
}
BENCHMARK(TagBuildTagList4000)->Unit(benchmark::kMillisecond);

void TagIsTagAvailable4000(benchmark::State &state) {
  OpenBenchCellar(bench().path);
  TCellar record;
  IOCellarReadRecord({}, record, kWines / 2);
  TagBuildTagList({});
  int n = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        TagIsTagAvailable({}, record, 0, nullptr, "X" + std::to_string(n++ % 100), ""));
}
BENCHMARK(TagIsTagAvailable4000)->Unit(benchmark::kMicrosecond);

void GenerateRacklistWarm4000(benchmark::State &state) {
  OpenBenchCellar(bench().path);
  for (auto _ : state) GenerateRacklist();
  state.SetItemsProcessed(state.iterations() * kWines);
}
BENCHMARK(GenerateRacklistWarm4000)->Unit(benchmark::kMillisecond);

void GenerateRacklistCold4000(benchmark::State &state) {
  OpenBenchCellar(bench().path);
  TStoreLines &lines = CellarStore().Lines;
  for (auto _ : state) {
    state.PauseTiming();
    // A new stamp on every line: the bottles are read from the lines again.
    for (int n = 1; n < lines.Count(); ++n) lines[n] = std::string(std::as_const(lines)[n]);
    state.ResumeTiming();
    GenerateRacklist();
  }
  state.SetItemsProcessed(state.iterations() * kWines);
}
BENCHMARK(GenerateRacklistCold4000)->Unit(benchmark::kMillisecond);

void RackShiftLocations4000(benchmark::State &state) {
  OpenBenchCellar(bench().path);
  int shift = 1;
  for (auto _ : state) {
    if (!RackShiftLocations("Rack 1", "Rack 1", 0, shift)) {
      state.SkipWithError("the shift was refused");
      break;
    }
    shift = -shift;
  }
  state.SetItemsProcessed(state.iterations() * kWines);
}
BENCHMARK(RackShiftLocations4000)->Unit(benchmark::kMillisecond);

}  // namespace
