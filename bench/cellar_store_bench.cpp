// The open cellar store on a full-size cellar: 4,000 wines with notes, wine
// logs, tags and rack locations. Opening (read, repair pass, ready to list),
// reading every record, writing and flushing one record, and a full save.

#include <benchmark/benchmark.h>

#include "bench_cellar.h"
#include "bench_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/rack_read.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_store.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "platform/atomic_file.h"

namespace {

constexpr int kWines = 4000;

struct BenchCellar {
  std::unique_ptr<QTemporaryDir> dir;
  std::string path;
};

BenchCellar &benchCellar() {
  static BenchCellar cellar = [] {
    BenchCellar c;
    c.dir = MakeBenchHome();
    c.path = Ini().sIniCellarFolder + "Bench Cellar.clr";
    WriteBenchCellar(c.path, kWines);
    return c;
  }();
  return cellar;
}

void BM_OpenCellar(benchmark::State &state) {
  const std::string path = benchCellar().path;
  for (auto _ : state) {
    OpenBenchCellar(path);
    benchmark::DoNotOptimize(IOCellarRecordCount());
  }
  state.SetItemsProcessed(state.iterations() * kWines);
}
BENCHMARK(BM_OpenCellar)->Unit(benchmark::kMillisecond);

void BM_ReadAllRecords(benchmark::State &state) {
  OpenBenchCellar(benchCellar().path);
  TCellar record;
  for (auto _ : state) {
    for (int n = 1; n <= kWines; ++n) {
      IOCellarReadRecord({}, record, n);
      benchmark::DoNotOptimize(record.Data.nwStock);
    }
  }
  state.SetItemsProcessed(state.iterations() * kWines);
}
BENCHMARK(BM_ReadAllRecords)->Unit(benchmark::kMillisecond);

void BM_WriteAndFlushOneRecord(benchmark::State &state) {
  OpenBenchCellar(benchCellar().path);
  TCellar record;
  IOCellarReadRecord({}, record, kWines / 2);
  int stock = 1;
  for (auto _ : state) {
    record.Data.nwStock = static_cast<int16_t>(1 + stock++ % 12);
    IOCellarWriteRecord({}, record, kWines / 2, true, true);
    IOCellarFlushDirtyRecord();
  }
}
BENCHMARK(BM_WriteAndFlushOneRecord)->Unit(benchmark::kMicrosecond);

void BM_SaveCellar(benchmark::State &state) {
  OpenBenchCellar(benchCellar().path);
  for (auto _ : state) {
    CellarStore().IsChanged = true;
    benchmark::DoNotOptimize(IOCellarSaveCellarFile({}, "", false, "", false));
  }
}
BENCHMARK(BM_SaveCellar)->Unit(benchmark::kMillisecond);

// A damaged cellar: ten wines around one long line of bytes above 127. Each
// such byte ends a short line that the opening drops as a blank wine; the
// time per byte stays the same from 100 KB to 1 MB.
void BM_OpenCellarWithHighByteLine(benchmark::State &state) {
  static const std::unique_ptr<QTemporaryDir> home = MakeBenchHome();
  const auto size = static_cast<size_t>(state.range(0));
  const std::string path = Ini().sIniCellarFolder + "Damaged " + std::to_string(size) + ".clr";
  auto wineLines = [](int from, int to) {
    std::string lines;
    for (int n = from; n <= to; ++n)
      lines += std::to_string(n) + ",,,Winery " + std::to_string(n) + ",Label,Shiraz\r\n";
    return lines;
  };
  std::string junk(size, '\0');
  for (size_t k = 0; k < size; ++k) junk[k] = static_cast<char>(0x80 + k % 128);
  const std::string bytes = "TapvelCellar\r\n" + IOCellarColumnHeader() + "\r\n" + wineLines(1, 5) +
                            junk + "\r\n" + wineLines(6, 10) + "EOF\r\n";
  AtomicWriteFile(path, bytes);
  for (auto _ : state) {
    OpenBenchCellar(path);
    benchmark::DoNotOptimize(IOCellarRecordCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.SetComplexityN(static_cast<int64_t>(size));
}
BENCHMARK(BM_OpenCellarWithHighByteLine)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// A damaged cellar: 300 wines with a line of a million commas among them,
// which is no wine: the opening counts its fields and goes on, at the pace
// of the line's bytes.
void BM_OpenCellarWithCommaLine(benchmark::State &state) {
  static const std::unique_ptr<QTemporaryDir> home = MakeBenchHome();
  const auto size = static_cast<size_t>(state.range(0));
  const std::string path = Ini().sIniCellarFolder + "Commas " + std::to_string(size) + ".clr";
  std::string lines;
  for (int n = 1; n <= 300; ++n) {
    lines += std::to_string(n) + ",2026,2019,Winery " + std::to_string(n) + ",Label,Shiraz\r\n";
    if (n == 150) lines += std::string(size, ',') + "\r\n";
  }
  const std::string bytes =
      "TapvelCellar\r\n" + IOCellarColumnHeader() + "\r\n" + lines + "EOF\r\n";
  AtomicWriteFile(path, bytes);
  for (auto _ : state) {
    OpenBenchCellar(path);
    benchmark::DoNotOptimize(IOCellarRecordCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_OpenCellarWithCommaLine)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
