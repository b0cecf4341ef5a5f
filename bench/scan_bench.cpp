// Taking bottles out by their tag with the scanning window's queued take-out,
// on 4,000-wine cellars whose every bottle carries a tag: from the Enter of a
// scanned tag to the scan log's line that says the bottle went out (the tag
// queued, the tick that takes it: the tag looked for in the open cellar's tag
// list, its wine found, the take-out with its question answered from the
// remembered letter, the rules, the cellar file saved, the log). And the
// same for a tag that only the fourth of the other cellars holds, which is
// opened for the take-out, saved, and the first cellar opened again.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "bench_cellar.h"
#include "bench_home.h"
#include "bench_takeout.h"
#include "core/commands/ini_startup.h"
#include "core/commands/scan_logic.h"
#include "core/commands/scan_queue.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/rule_engine.h"
#include "core/text/hub.h"
#include "platform/ansi_text.h"
#include "platform/string_list.h"

namespace {

constexpr int kWines = 4000;

// The scanning window as the logic reaches it: the code the scanner typed,
// and the scan log written into a real text box.
struct TScanBench {
  std::unique_ptr<QTemporaryDir> home;
  std::unique_ptr<QWidget> window;
  QTextEdit *log = nullptr;
  std::string code;
  std::string first;
  std::array<std::string, kScanMultiCellarCount> others;
};

void installWindow(TScanBench &b) {
  TScanWindowHooks &h = ScanWindowHooks();
  h.formExists = [] { return true; };
  h.text = [&b](const char *control) {
    return std::string(control) == scanctl::Code ? b.code : std::string();
  };
  h.setText = [&b](const char *control, const std::string &text) {
    if (std::string(control) == scanctl::Code) b.code = text;
  };
  h.showLog = [&b] {
    const TStringList &lines = ScanState().Log;
    QString text;
    for (int i = 0; i < lines.Count(); ++i) text += AnsiToQString(lines[i]) + QLatin1Char('\n');
    b.log->setPlainText(text);
  };
  ScanState() = TScanState{};
  ScanState().FormOpen = true;
  ScanState().TagFlag = 1;
  ScanState().ModeWord = "Tag";
}

// The tags of the cellar's bottles given a prefix of the cellar's own, so
// that no other cellar holds them.
void prefixTags(const std::string &path, const std::string &prefix) {
  OpenBenchCellar(path);
  const int count = IOCellarRecordCount();
  for (int n = 1; n <= count; ++n) {
    TCellar record;
    IOCellarReadRecord({}, record, n);
    TStringList tags = CellarSplitBottleList(record.Data.sTags);
    std::string joined;
    for (int i = 0; i < tags.Count(); ++i) joined += (i ? ";" : "") + prefix + tags[i];
    CellarSetField(record, xID2005Tags, 0, joined);
    IOCellarWriteRecord({}, record, n, false, false);
  }
  IOCellarFlushDirtyRecord();
  IOCellarSave(true);
}

TScanBench &bench() {
  static TScanBench b = [] {
    TScanBench made;
    made.home = MakeBenchHome();
    InstallProgramHooks();
    IniInitialiseIDLists();
    const std::string folder = Ini().sIniCellarFolder;
    for (int i = 0; i < kScanMultiCellarCount; ++i) {
      made.others[static_cast<size_t>(i)] = folder + "Other " + std::to_string(i + 1) + ".clr";
      WriteBenchCellar(made.others[static_cast<size_t>(i)], kWines);
      prefixTags(made.others[static_cast<size_t>(i)], "O" + std::to_string(i + 1) + "-");
    }
    made.first = folder + "Tapvel.clr";
    WriteBenchCellar(made.first, kWines);
    made.window = std::make_unique<QWidget>();
    made.log = new QTextEdit(made.window.get());
    ShowCellarPageForTakeOut(*made.window);
    Ini().inisCreateSampleCellar = "N";
    Ini().inisRuleList = TStringList{kRuleHeadingLine};
    installWindow(made);
    return made;
  }();
  return b;
}

// The tag of the next wine after n with more than one bottle in the open
// cellar; n becomes its number.
std::string nextTag(int &n) {
  TCellar record;
  do {
    n = n % kWines + 1;
    IOCellarReadRecord({}, record, n);
  } while (record.Data.nwStock < 2);
  return CellarBottleTag(record, 0);
}

// Enter, then the ticks until the queued tag was taken.
void scanTag(TScanBench &b, const std::string &tag) {
  b.code = tag;
  ScanEnter();
  while (ScanQueue().HasUnread()) ScanTimerTick();
}

void ScanTakeOutByTag4000(benchmark::State &state) {
  TScanBench &b = bench();
  Ini().inisMultiCellarEnabled = "N";
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string tag = nextTag(n);
    TCellar before;
    IOCellarReadRecord({}, before, n);
    state.ResumeTiming();
    scanTag(b, tag);
    state.PauseTiming();
    TCellar after;
    IOCellarReadRecord({}, after, n);
    if (after.Data.nwStock != before.Data.nwStock - 1 || ScanState().Log.Empty() ||
        ScanState().Log[0].find("Tapveled") == std::string::npos) {
      state.SkipWithError("the bottle of the tag was not taken out");
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(ScanTakeOutByTag4000)->Unit(benchmark::kMillisecond);

// A tag of the fourth other cellar: the three before it are asked through
// their tag index files (made in the first round), the fourth is opened, the
// bottle taken out and that cellar saved, then the first cellar opened again.
// Aim: under 200 ms.
void ScanTakeOutByTagInTheFourthOtherCellar(benchmark::State &state) {
  TScanBench &b = bench();
  ScanStoreMultiCellars(true, b.others);
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    IOCellarEnsureOpen(b.others[3]);
    const std::string tag = nextTag(n);
    IOCellarEnsureOpen(b.first);
    state.ResumeTiming();
    scanTag(b, tag);
    state.PauseTiming();
    if (CellarStore().sCellarFileName != b.first || ScanState().Log.Count() < 2 ||
        ScanState().Log[1].find("Other 4") == std::string::npos) {
      state.SkipWithError("the tag was not taken out of the fourth other cellar");
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(ScanTakeOutByTagInTheFourthOtherCellar)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
