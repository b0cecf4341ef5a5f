// The transaction log on a full-size cellar: one stock change committed (the
// running totals pass over 4,000 wines and one appended line), and the monthly
// totals the graphs read from a log of 5,000 lines.

#include <benchmark/benchmark.h>

#include "bench_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_store.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/transaction_log.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"

namespace {

constexpr int kWines = 4000;
constexpr int kLogLines = 5000;

struct LogBenchCellar {
  std::unique_ptr<QTemporaryDir> dir;
  std::string path;
};

// The static is built on the first call and kept until exit, so both benchmarks share one cellar,
// one temporary folder and one log, and neither times the setup.
LogBenchCellar &logBenchCellar() {
  static LogBenchCellar cellar = [] {
    LogBenchCellar c;
    c.dir = MakeBenchHome();
    c.path = Ini().sIniCellarFolder + "Log Bench.clr";
    ResetCellarStore();
    ResetTransactionLog();
    IOCellarCreateEmptyCellar(c.path);
    IOCellarEnsureOpen(c.path);
    for (int i = 1; i <= kWines; ++i) {
      TCellar wine = BlankRecord();
      CellarSetField(wine, xID2005Winery, 0, "Winery " + std::to_string(i % 300));
      CellarSetField(wine, xID2005Label, 0, "Label " + std::to_string(i));
      CellarSetField(wine, xID2005Variety, 0, "Shiraz");
      // Quantities cycle from 1 to 12, so no wine is out of stock: wine 11 gets 12 bottles and
      // wine 12 gets 1.
      CellarSetField(wine, xID2005Qty, 0, std::to_string(1 + i % 12));
      CellarSetField(wine, xID2005Value, 0, std::to_string(10 + i % 90));
      CellarSetField(wine, xID2005WineType, 0, i % 3 == 0 ? "W" : "R");
      // An empty line is added to the store before each record is written, so the line count keeps
      // pace with the record number.
      CellarStore().Lines.Add("");
      wine.wRecordNumber = static_cast<int16_t>(i);
      IOCellarWriteRecord({}, wine, i, false, false);
      IOCellarFlushDirtyRecord();
    }
    TStringList lines{LogHeaderLine()};
    for (int i = 0; i < kLogLines; ++i)
      lines.Add("2026," + std::to_string(1 + i % 12) + ",1,R,2015,W,L,V,6,5,20,20,0,0,0,0,0,100");
    StrListSaveToFile(LogLogfileName(c.path), lines, std::string(kLogNameLine));
    return c;
  }();
  return cellar;
}

void BM_LogCommitStockChange(benchmark::State &state) {
  LogBenchCellar &cellar = logBenchCellar();
  runlog::Reset();
  TCellar before;
  IOCellarReadRecord(cellar.path, before, kWines / 2);
  TCellar after = before;
  after.Data.nwStock = static_cast<int16_t>(before.Data.nwStock + 1);
  for (auto _ : state) {
    // Both sides are set again for each commit from the same two copies, so every pass logs the
    // same rise of one bottle and the wine's own record is not rewritten here.
    LogSetBeforeOldRecord(before);
    LogSetAfterOldRecord(cellar.path, after, "14 Dec 2026");
    LogCommitChange();
  }
  // Closed after the loop, so closing is not part of the measured time.
  LogCloseLogfile();
}
BENCHMARK(BM_LogCommitStockChange)->Unit(benchmark::kMillisecond);

void BM_LogMonthlyTotals(benchmark::State &state) {
  // Called only for its setup; LogMonthlyTotals takes no path.
  logBenchCellar();
  runlog::Reset();
  TLogMonthlyTotals table{};
  for (auto _ : state) {
    LogMonthlyTotals("V", " ", table);
    benchmark::DoNotOptimize(table);
  }
  // The table is flat, one row per month counted from 0, so row 11 is December.
  state.counters["december_total"] = table[11 * kLogTotalsColumns + 5];
}
BENCHMARK(BM_LogMonthlyTotals)->Unit(benchmark::kMillisecond);

}  // namespace
