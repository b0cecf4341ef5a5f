// Loading a country's wine guide of 100,000 wines and 5,000 wineries from its
// files, as the start-up and a country switch do, and finding a wine typed by
// its names, which the initial-letter index keeps to one letter's wines. The
// guide is written by the guide generator's own writer: vintage chains, coded
// winemaker notes and winery details included. Aims: the load under 200 ms,
// the memory it takes under 100 MB (the "load_mb" counter).

#include <benchmark/benchmark.h>

#include <QDir>
#include <cstdio>
#include <string>

#include "bench_guide.h"
#include "bench_home.h"
#include "core/guide/guide_load.h"
#include "core/guide/guide_lookup.h"
#include "core/guide/guide_writer.h"
#include "core/model/guide_interface.h"
#include "core/storage/multi_section_file.h"
#include "core/text/text_routines.h"
#include "platform/string_list.h"

namespace {

using namespace benchguide;

// The memory the process holds, in MB.
double residentMegabytes() {
  long pages = 0;
  long resident = 0;
  if (std::FILE *f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

void BM_RefInitData(benchmark::State &state) {
  const auto home = MakeBenchHome();
  Ini().REF_DIR = home->path().toStdString() + "/Ref/";
  Ini().IniInstallOK = true;
  writeGuide(Ini().REF_DIR);
  ResetGuide();
  const double before = residentMegabytes();
  for (auto _ : state) {
    ResetGuide();
    RefInitData("AUS");
    benchmark::DoNotOptimize(Ini().iWines);
  }
  state.counters["load_mb"] = residentMegabytes() - before;
  state.counters["wines"] = Ini().iWines;
  state.SetItemsProcessed(state.iterations() * kWines);
  ResetGuide();
}
BENCHMARK(BM_RefInitData)->Unit(benchmark::kMillisecond);

// The Add Wine look-up of a wine typed in any letter case, near the end of
// the table.
void BM_RefFindWineByNames(benchmark::State &state) {
  const auto home = MakeBenchHome();
  Ini().REF_DIR = home->path().toStdString() + "/Ref/";
  Ini().IniInstallOK = true;
  writeGuide(Ini().REF_DIR);
  ResetGuide();
  RefInitData("AUS");
  const int last = kWines - 1;
  const std::string winery = wineryName(1 + last * kWineries / kWines);
  const std::string label = labelName(1 + last % kLabels);
  for (auto _ : state) {
    TCellar record;
    const int n = RefFindWineByNames(record, winery, "LABEL " + label.substr(6), "shiraz");
    if (n != kWines) state.SkipWithError("the typed wine was not found");
    benchmark::DoNotOptimize(record);
  }
  ResetGuide();
}
BENCHMARK(BM_RefFindWineByNames)->Unit(benchmark::kMicrosecond);

}  // namespace
