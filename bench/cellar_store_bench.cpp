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
#include "core/model/list_record.h"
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

// A cellar file of the wine lines given, the sections after them empty.
std::string CellarFileOf(const std::string &wineLines) {
  return "TapvelCellar\r\n" + IOCellarColumnHeader() + "\r\n" + wineLines +
         "EOF\r\nCellar Log\r\nEOF\r\nExtra Winery Details\r\nEOF\r\nRacks\r\nEOF\r\n"
         "Rules\r\nEOF\r\nReport Templates\r\nEOF\r\nBackups\r\nEOF\r\n";
}

// Wine n's line as the program writes it: every field of the header.
std::string WineLineOf(int n) {
  TStringList fields;
  fields.Items().resize(static_cast<size_t>(kStoredFieldCount));
  fields[rfRecordID] = std::to_string(n);
  fields[rfDataYr] = "2026";
  fields[rfVintage] = "2019";
  fields[rfWinery] = "Winery " + std::to_string(n);
  fields[rfLabel] = "Label";
  fields[rfVariety] = "Shiraz";
  fields[rfRWSF] = "R";
  fields[rfAlc] = "0.0";
  fields[rfQty] = "1";
  fields[rfQtyPerCase] = "12";
  fields[rfBarcode] = "''";
  fields[rfVLTConsensus] = "0";
  fields[rfTapvelID] = std::to_string(100000 + n);
  return CsvJoin(fields) + "\r\n";
}

// A damaged cellar: ten wines around one long line of bytes above 127,
// which is no wine: it goes whole, at a pace that stays the same per byte
// from 100 KB to 1 MB.
void BM_OpenCellarWithHighByteLine(benchmark::State &state) {
  static const std::unique_ptr<QTemporaryDir> home = MakeBenchHome();
  const auto size = static_cast<size_t>(state.range(0));
  const std::string path = Ini().sIniCellarFolder + "Damaged " + std::to_string(size) + ".clr";
  std::string lines;
  for (int n = 1; n <= 10; ++n) {
    lines += WineLineOf(n);
    if (n != 5) continue;
    std::string junk(size, '\0');
    for (size_t k = 0; k < size; ++k) junk[k] = static_cast<char>(0x80 + k % 128);
    lines += junk + "\r\n";
  }
  const std::string bytes = CellarFileOf(lines);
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

// A damaged cellar: 300 wines with a line of a mebibyte of one byte among
// them (commas, quotes, "+" which escapes the byte after it, "~", bytes
// above 127), which is no wine: the opening counts its fields and goes on,
// at the pace of the line's bytes, well within two seconds.
void BM_OpenCellarWithLongLine(benchmark::State &state) {
  static const std::unique_ptr<QTemporaryDir> home = MakeBenchHome();
  const auto byte = static_cast<char>(state.range(0));
  const auto size = static_cast<size_t>(state.range(1));
  const std::string path = Ini().sIniCellarFolder + "Long line " + std::to_string(state.range(0)) +
                           " " + std::to_string(size) + ".clr";
  std::string lines;
  for (int n = 1; n <= 300; ++n) {
    lines += WineLineOf(n);
    if (n == 150) lines += std::string(size, byte) + "\r\n";
  }
  const std::string bytes = CellarFileOf(lines);
  AtomicWriteFile(path, bytes);
  for (auto _ : state) {
    OpenBenchCellar(path);
    benchmark::DoNotOptimize(IOCellarRecordCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_OpenCellarWithLongLine)
    ->ArgsProduct({{',', '"', '+', '~', 0x80, 0xFF}, {1 << 20}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
