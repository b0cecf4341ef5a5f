// The open cellar's common work at three sizes (1,000, 4,000 and 16,000
// wines), as scripts/bench tabulates it against Python's csv.reader reading
// the same files: opening a saved cellar, a first opening that repairs a
// quarter of the lines, a save after one change, a sort by four keys, a
// filter walk, the import command with its save and reopening, and the plain
// read of the file split into lines and fields (the floor). The program's own
// wiring is installed, so a save rebuilds the racks as it does in use.
//
// The files go to the folder named by VINTROVA_BENCH_CELLARS (a temporary
// folder without it) as "Bench <wines>.clr", "Bench <wines> repairs.clr" and
// "Bench <wines> backup.csv", so that the script can read the same bytes.
// TableOpenMemory, run alone in its own process, reports the peak memory of
// the process and of the opening of the 4,000-wine cellar.

#include <benchmark/benchmark.h>

#include <QFile>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench_cellar.h"
#include "bench_home.h"
#include "core/commands/ini_startup.h"
#include "core/commands/list_cellar_import.h"
#include "core/commands/search_engine.h"
#include "core/model/list_record.h"
#include "core/model/packed_filter.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/record_sort.h"
#include "platform/atomic_file.h"

namespace {

struct TableFiles {
  std::string cellar;
  std::string repairs;
  std::string backup;
};

std::string cellarFolder() {
  static const std::unique_ptr<QTemporaryDir> home = [] {
    auto dir = MakeBenchHome();
    InstallProgramHooks();
    IniInitialiseIDLists();
    if (const char *folder = std::getenv("VINTROVA_BENCH_CELLARS"); folder && *folder)
      Ini().sIniCellarFolder = std::string(folder) + "/";
    return dir;
  }();
  return Ini().sIniCellarFolder;
}

bool exists(const std::string &path) { return QFile::exists(QString::fromStdString(path)); }

// The saved cellar, a copy in which every fourth wine's winery ends in a
// blank (which the opening trims and writes back), and the cellar's wines as
// a backup to import. Files left by an earlier process of the same run are
// used as they are.
const TableFiles &tableFiles(int wines) {
  static std::map<int, TableFiles> made;
  if (auto found = made.find(wines); found != made.end()) return found->second;
  const std::string folder = cellarFolder();
  const std::string stem = folder + "Bench " + std::to_string(wines);
  TableFiles files{stem + ".clr", stem + " repairs.clr", stem + " backup.csv"};
  if (!exists(files.cellar) || !exists(files.repairs) || !exists(files.backup)) {
    WriteBenchCellar(files.cellar, wines);
    std::string bytes;
    ReadWholeFile(files.cellar, bytes);
    AtomicWriteFile(files.backup, bytes);
    TCellarStore &s = CellarStore();
    for (int n = 4; n < s.Lines.Count(); n += 4) {
      TStringList fields;
      CsvSplit(s.Lines[n], fields);
      fields[rfWinery] += " ";
      s.Lines[n] = CsvJoin(fields);
    }
    IOCellarSaveCellarFile(files.repairs, "", false, "", false);
    ResetCellarStore();
  }
  return made.emplace(wines, files).first->second;
}

void perWine(benchmark::State &state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each opening finds the cellar closed, as the program leaves it: the close
// that went before released its lock and freed its lines, with the timing
// paused, so that only the opening itself is measured. The close saves
// nothing: the repairs of a first opening must be found again next time.
// pickLists: opened as the user opens a cellar, which fills the drop-downs'
// pick lists from its wines.
void openEachTime(benchmark::State &state, const std::string &path, bool pickLists = false) {
  OpenBenchCellar(path);
  for (auto _ : state) {
    state.PauseTiming();
    CellarStore().IsChanged = false;
    if (!IOCellarClose()) state.SkipWithError("close refused");
    ResetCellarStore();
    Ini().inisActiveCellar.clear();
    state.ResumeTiming();
    IOCellarEnsureOpen(path, pickLists);
    benchmark::DoNotOptimize(IOCellarRecordCount());
  }
  perWine(state);
}

void TableOpen(benchmark::State &state) {
  openEachTime(state, tableFiles(static_cast<int>(state.range(0))).cellar);
}

void TableUserOpenFillsPickLists(benchmark::State &state) {
  openEachTime(state, tableFiles(static_cast<int>(state.range(0))).cellar, true);
}

void TableFirstOpenWithRepairs(benchmark::State &state) {
  openEachTime(state, tableFiles(static_cast<int>(state.range(0))).repairs);
}

void TableSaveAfterOneChange(benchmark::State &state) {
  const auto wines = static_cast<int>(state.range(0));
  // A cellar over the limit opens read-only: nothing in it changes or is saved.
  if (wines > kCellarMaxWines) {
    state.SkipWithError("read-only: more wines than a cellar holds");
    return;
  }
  OpenBenchCellar(tableFiles(wines).cellar);
  const int index = std::min(wines, kCellarMaxWines) / 2;
  TCellar record;
  IOCellarReadRecord({}, record, index);
  int stock = 1;
  for (auto _ : state) {
    record.Data.nwStock = static_cast<int16_t>(1 + stock++ % 12);
    IOCellarWriteRecord({}, record, index, true, true);
    CellarStore().IsChanged = true;
    if (!IOCellarSaveCellarFile({}, "", false, "", false)) state.SkipWithError("save failed");
  }
  perWine(state);
}

void TableSortByFourKeys(benchmark::State &state) {
  OpenBenchCellar(tableFiles(static_cast<int>(state.range(0))).cellar);
  const TSortKeyIDs keys = {xIDWinery, xIDVintage, xIDValue, xIDLabel, -1, -1, -1, -1};
  bool descending = false;
  for (auto _ : state) {
    IOCellarSort(descending ? "R R " : " R R", keys);
    descending = !descending;
  }
  perWine(state);
}

void TableFilter(benchmark::State &state) {
  OpenBenchCellar(tableFiles(static_cast<int>(state.range(0))).cellar);
  TStringList criteria = {"Winery,Contains,en,And", "Stock,>,2,And", "Vintage,>,2000,Or",
                          "Variety,=,Merlot,And", "Value,InRange,100,And"};
  TWineFilter filter = BlankFilter();
  filter.Criteria = &criteria;
  for (auto _ : state) {
    int hits = 0;
    TCellar record;
    for (int index = 0; CellarFindNextMatch(record, index, filter);) ++hits;
    benchmark::DoNotOptimize(hits);
  }
  perWine(state);
}

void TableImportSaveReopen(benchmark::State &state) {
  const auto wines = static_cast<int>(state.range(0));
  const std::string backup = tableFiles(wines).backup;
  const std::string target = cellarFolder() + "Bench import.clr";
  for (auto _ : state) {
    state.PauseTiming();
    ResetCellarStore();
    CellarRackList().Clear();
    QFile::remove(QString::fromStdString(target));
    IOCellarCreateEmptyCellar(target);
    OpenBenchCellar(target);
    Ini().inisActiveCellar = target;
    state.ResumeTiming();
    if (!IOCellarImportFile(backup, kImportModeRestoreCSV, "Y")) state.SkipWithError("not taken");
    benchmark::DoNotOptimize(IOCellarRecordCount());
  }
  perWine(state);
}

// The floor: the file read whole and split at line ends and commas, with no
// decoding, as csv.reader splits it.
void TablePlainReadSplit(benchmark::State &state) {
  const std::string path = tableFiles(static_cast<int>(state.range(0))).cellar;
  for (auto _ : state) benchmark::DoNotOptimize(PlainReadAndSplit(path));
  perWine(state);
}

long long procStatusKb(const char *key) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == key) {
      long long kb = 0;
      status >> kb;
      return kb;
    }
  }
  return -1;
}

// Run alone in a fresh process: the process's peak, and how far the opening
// itself raised it (the peak is reset just before).
void TableOpenMemory(benchmark::State &state) {
  const std::string path = tableFiles(4000).cellar;
  ResetCellarStore();
  for (auto _ : state) {
    state.PauseTiming();
    ResetCellarStore();
    CellarRackList().Clear();
    const long long before = procStatusKb("VmRSS:");
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    state.ResumeTiming();
    OpenBenchCellar(path);
    state.PauseTiming();
    state.counters["open_peak_MB"] = static_cast<double>(procStatusKb("VmHWM:") - before) / 1024;
    state.counters["process_peak_MB"] = static_cast<double>(procStatusKb("VmHWM:")) / 1024;
    state.ResumeTiming();
  }
}

#define TABLE_SIZES ->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)
BENCHMARK(TableOpen) TABLE_SIZES;
BENCHMARK(TableUserOpenFillsPickLists) TABLE_SIZES;
BENCHMARK(TableFirstOpenWithRepairs) TABLE_SIZES;
BENCHMARK(TableSaveAfterOneChange) TABLE_SIZES;
BENCHMARK(TableSortByFourKeys) TABLE_SIZES;
BENCHMARK(TableFilter) TABLE_SIZES;
// A cellar takes at most 4,000 wines, so the import stops there.
BENCHMARK(TableImportSaveReopen)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(TablePlainReadSplit) TABLE_SIZES;
BENCHMARK(TableOpenMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
#undef TABLE_SIZES

}  // namespace
