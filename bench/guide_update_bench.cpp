// The update of a full-size cellar from the wine guide with Change All: 4,000
// wines, most of them wines of the shipped sample guide with a value, peak and
// drinking window that differ from the guide's, the rest wines it does not
// know. The walk looks every wine up, writes the changed ones and lists the
// changes; the progress steps and the dialog answer through the program's own
// hooks. Aim: under 1 s for the walk.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_cellar.h"
#include "bench_home.h"
#include "bench_sample_guide.h"
#include "core/commands/guide_update.h"
#include "core/commands/search_engine.h"
#include "core/guide/guide_lookup.h"
#include "core/model/guide_interface.h"
#include "core/storage/cellar_store.h"
#include "core/text/vintage_code.h"

namespace {

constexpr int kWines = 4000;
// One wine in this many is not in the guide.
constexpr int kUnknownEvery = 5;

struct BenchGuideCellar {
  std::unique_ptr<QTemporaryDir> dir;
  std::string path;
};

// The bench cellar's wines renamed to guide wines, one in kUnknownEvery left
// as it is; values and peaks stay the cellar's own, so most wines differ.
void nameWinesAfterTheGuide() {
  const int guideWines = GuideWineCount();
  for (int i = 1; i <= kWines; ++i) {
    if (i % kUnknownEvery == 0 || guideWines <= 0) continue;
    TCellar record;
    IOCellarReadRecord({}, record, i);
    TCellar guideWine;
    ID2Record(1 + i % guideWines, 0, guideWine);
    record.Wine.Names = guideWine.Wine.Names;
    record.Wine.iVintage = guideWine.Wine.iVintage;
    record.Wine.iVintageCopy = guideWine.Wine.iVintage;
    IOCellarWriteRecord({}, record, i, false, false);
  }
  IOCellarFlushDirtyRecord();
}

BenchGuideCellar &benchCellar() {
  static BenchGuideCellar cellar = [] {
    BenchGuideCellar c;
    c.dir = MakeBenchHome();
    InstallSampleGuide();
    InstallSearchEngineHooks();
    c.path = Ini().sIniCellarFolder + "Guide Bench Cellar.clr";
    WriteBenchCellar(c.path, kWines);
    nameWinesAfterTheGuide();
    IOCellarSaveCellarFile({}, "", false, "", false);
    return c;
  }();
  return cellar;
}

void BM_UpdateCellarFromGuideChangeAll(benchmark::State &state) {
  const std::string path = benchCellar().path;
  int steps = 0;
  UpdateHooks().ShowDialog = [](TUpdateForm &) { return kUpdateChangeAll; };
  UpdateHooks().ProgressStep = [&steps](int, int) { ++steps; };
  for (auto _ : state) {
    state.PauseTiming();
    OpenBenchCellar(path);
    state.ResumeTiming();
    UpdateCellarFromGuide();
  }
  ResetUpdateHooks();
  state.counters["wines"] = kWines;
  state.counters["steps"] = steps;
  state.SetItemsProcessed(state.iterations() * kWines);
}
BENCHMARK(BM_UpdateCellarFromGuideChangeAll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
