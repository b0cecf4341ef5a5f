// What logging costs its caller: one buffered line, and one batch of 50 lines
// appended to the day's file.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "core/text/ini_globals.h"
#include "core/text/run_log.h"

namespace {

// Without an application object the program counts as terminating, so the
// benchmarks log with force, which takes the same path.
constexpr bool kForce = true;

void BM_LogLine(benchmark::State &state) {
  runlog::Reset();
  const std::string text = "== EVENT: ButtonCellarSave ButtonCellarSaveClick";
  // 100 lines fill the buffer; emptying it is part of the loop, as a write is.
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) LogLine(text, kForce);
    runlog::Reset();
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_LogLine);

void BM_LogWriteBatchOf50(benchmark::State &state) {
  QTemporaryDir folder;
  Ini().LOG_DIR = folder.path().toStdString() + "/";
  Ini().sIniToday = "14 Dec 2026";
  const std::string text(80, 'x');
  for (auto _ : state) {
    state.PauseTiming();
    runlog::Reset();
    for (int i = 0; i < 50; ++i) LogLine(text, kForce);
    state.ResumeTiming();
    LogWriteBuffer(kForce);
  }
  runlog::Reset();
  ResetIniGlobals();
}
BENCHMARK(BM_LogWriteBatchOf50);

}  // namespace
