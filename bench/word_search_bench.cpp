// Word search of the search boxes: the open cellar of 4,000 wines searched by
// a wine's names and by words no wine holds (every line visited), and a
// country's guide of 100,000 wines searched by words of the last winery and by
// words no wine holds (every wine visited). Aim: under 30 ms each.

#include <benchmark/benchmark.h>

#include "bench_cellar.h"
#include "bench_guide.h"
#include "bench_home.h"

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "core/commands/word_search.h"
#include "core/guide/guide_load.h"
#include "core/model/guide_interface.h"
#include "core/storage/cellar_store.h"
#include "core/text/ini_globals.h"

namespace {

constexpr int kCellarWines = 4000;

struct WordSearchBench {
  std::unique_ptr<QTemporaryDir> dir;
};

// The cellar and the guide, made once for the run.
WordSearchBench &bench() {
  static WordSearchBench b = [] {
    WordSearchBench made;
    made.dir = MakeBenchHome();
    const std::string path = Ini().sIniCellarFolder + "Bench Cellar.clr";
    WriteBenchCellar(path, kCellarWines);
    OpenBenchCellar(path);
    Ini().REF_DIR = made.dir->path().toStdString() + "/Ref/";
    Ini().IniInstallOK = true;
    benchguide::writeGuide(Ini().REF_DIR);
    ResetGuide();
    RefInitData("AUS");
    return made;
  }();
  return b;
}

void BM_SearchCellar(benchmark::State &state, const std::string &text, bool allFields) {
  bench();
  Ini().inisCellarHideZeroStock = "N";
  size_t hits = 0;
  for (auto _ : state) {
    hits = SearchCellar(text, {}, allFields).size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.SetItemsProcessed(state.iterations() * kCellarWines);
}
BENCHMARK_CAPTURE(BM_SearchCellar, names, std::string("Yalumba Shiraz"), false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchCellar, no_match, std::string("Nebbiolo Riserva"), false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchCellar, all_fields, std::string("cedar crimson"), true)
    ->Unit(benchmark::kMillisecond);

void BM_SearchCountry(benchmark::State &state, const std::string &text) {
  bench();
  size_t hits = 0;
  for (auto _ : state) {
    std::string barcode;
    hits = SearchCountry(text, "AUS", barcode).size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["wines"] = GuideWineCount();
}
BENCHMARK_CAPTURE(BM_SearchCountry, last_winery, benchguide::wineryName(benchguide::kWineries))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchCountry, no_match, std::string("Nebbiolo Riserva"))
    ->Unit(benchmark::kMillisecond);

}  // namespace
