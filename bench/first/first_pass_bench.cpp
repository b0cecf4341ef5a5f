// The first passes a user waits for, each timed in a process of its own: a
// user opens a cellar once per start of the program and then searches, sorts
// or saves once, where the table of scripts/bench times the second and later
// passes of a warm process. scripts/bench runs one process per measurement
// and takes the median over several processes.
//
//   vintrova_first_bench make <folder> <wines>...
//     writes the sample guide into <folder>/Ref and, for each size, the
//     cellar "Guide <wines>.clr" built from that guide (every wine with the
//     guide's names, country and numbers, tags, rack places, notes and a
//     log) and "Guide <wines> repairs.clr", in which every fourth wine's
//     winery ends in a blank that the opening trims.
//   vintrova_first_bench <work> <folder> <wines>
//     one measurement in this process; <work> is one of open, repairs,
//     filter, sort, save, takeout, floor, listed-filter and listed-sort (the
//     filter and the sort after the opened cellar was listed in the Cellar
//     grid, as the program lists it, with the peak memory after the
//     listing). It prints "first <ms>", the
//     time of the first pass, and "repeat <ms>", the median of the passes
//     after it in the same process (for open and repairs also "second <ms>").
//
// Everything a start of the program has done before the user's first
// command (the settings, the country list and the saved country's guide) is
// done first and not timed; so is the opening before the other passes.

#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../bench_cellar.h"
#include "../bench_home.h"
#include "../bench_sample_guide.h"
#include "../bench_takeout.h"
#include "../bench_widgets.h"
#include "core/commands/ini_startup.h"
#include "core/commands/search_engine.h"
#include "core/commands/tapvel.h"
#include "core/commands/wine_list_display.h"
#include "core/model/grid_object.h"
#include "core/model/list_record.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/record_sort.h"
#include "core/text/hub.h"
#include "core/text/message_table.h"
#include "core/text/text_routines.h"
#include "platform/atomic_file.h"
#include "platform/heap_pages.h"
#include "ui/grid_view_widget.h"

namespace {

// Passes after the first, whose median is the repeated figure;
// VINTROVA_BENCH_REPEATS sets another count (0 to profile the first alone).
const int kRepeats = [] {
  const char *repeats = std::getenv("VINTROVA_BENCH_REPEATS");
  return repeats && *repeats ? std::atoi(repeats) : 9;
}();

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The processor time of the first pass, beside its wall time: on a busy
// machine the wall time of one pass says more of the machine than of the pass.
double g_firstCpuMs = -1;
long g_firstFaults = -1;

long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

double timed(const std::function<void()> &work) {
  const double cpu = threadCpuMs();
  const long faults = minorFaults();
  const Clock::time_point start = Clock::now();
  work();
  const double wall = msSince(start);
  if (g_firstCpuMs < 0) {
    g_firstCpuMs = threadCpuMs() - cpu;
    g_firstFaults = minorFaults() - faults;
  }
  return wall;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::string cellarName(int wines, bool repairs) {
  return "Guide " + std::to_string(wines) + (repairs ? " repairs" : "") + ".clr";
}

// A start of the program in a home of its own: the settings, the program's
// wiring, the country list and the saved country's guide.
std::unique_ptr<QTemporaryDir> startProgram(const std::string &folder) {
  auto home = MakeBenchHome();
  InstallProgramHooks();
  IniInitialiseIDLists();
  LoadSampleGuide(folder + "/Ref/");
  return home;
}

int makeCellars(const std::string &folder, const std::vector<int> &sizes) {
  auto home = MakeBenchHome();
  InstallProgramHooks();
  IniInitialiseIDLists();
  WriteSampleGuide(folder + "/Ref/");
  LoadSampleGuide(folder + "/Ref/");
  for (const int wines : sizes) {
    const std::string path = folder + "/" + cellarName(wines, false);
    WriteBenchCellar(path, wines, true);
    TCellarStore &s = CellarStore();
    for (int n = 4; n < s.Lines.Count(); n += 4) {
      TStringList fields;
      CsvSplit(s.Lines[n], fields);
      fields[rfWinery] += " ";
      s.Lines[n] = StrEncode(CsvJoin(fields));
    }
    if (!IOCellarSaveCellarFile(folder + "/" + cellarName(wines, true), "", false, "", false))
      return 1;
    CellarStore().IsChanged = false;
    IOCellarClose();
    ResetCellarStore();
  }
  return 0;
}

// The cellar copied into this process's own cellar folder: the passes lock,
// back up and save it.
std::string ownCopy(const std::string &folder, int wines, bool repairs) {
  const std::string name = cellarName(wines, repairs);
  const std::string copy = Ini().sIniCellarFolder + name;
  QFile::copy(QString::fromStdString(folder + "/" + name), QString::fromStdString(copy));
  return copy;
}

void closeUnsaved() {
  CellarStore().IsChanged = false;
  IOCellarClose();
  ResetCellarStore();
  CellarRackList().Clear();
  Ini().inisActiveCellar.clear();
}

void report(double first, const std::vector<double> &repeats) {
  std::printf("first %.3f\nfirst_cpu %.3f\nfirst_faults %ld\nrepeat %.3f\n", first, g_firstCpuMs,
              g_firstFaults, median(repeats));
}

// The process's peak resident memory so far, in MB.
double peakMB() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmHWM:") {
      double kb = 0;
      status >> kb;
      return kb / 1024;
    }
  }
  return 0;
}

int openPasses(const std::string &path) {
  std::vector<double> times;
  // What the started program holds before the cellar is opened.
  std::printf("base_MB %.1f\n", peakMB());
  for (int pass = 0; pass <= kRepeats; ++pass) {
    times.push_back(timed([&] { IOCellarEnsureOpen(path); }));
    if (IOCellarRecordCount() <= 0) return 1;
    if (pass == 0) std::printf("peak_MB %.1f\n", peakMB());
    closeUnsaved();
  }
  if (times.size() > 1) std::printf("second %.3f\n", times[1]);
  report(times[0], std::vector<double>(times.begin() + 1, times.end()));
  return 0;
}

int filterPasses() {
  TStringList criteria = {"Winery,Contains,en,And", "Stock,>,2,And", "Vintage,>,2000,Or",
                          "Variety,=,Merlot,And", "Value,InRange,100,And"};
  TWineFilter filter = BlankFilter();
  filter.Criteria = &criteria;
  int hits = 0;
  auto pass = [&] {
    hits = 0;
    TCellar record;
    for (int index = 0; CellarFindNextMatch(record, index, filter);) ++hits;
  };
  const double first = timed(pass);
  std::vector<double> repeats;
  for (int i = 0; i < kRepeats; ++i) repeats.push_back(timed(pass));
  report(first, repeats);
  std::printf("hits %d\n", hits);
  return 0;
}

int sortPasses() {
  const TSortKeyIDs keys = {xIDWinery, xIDVintage, xIDValue, xIDLabel, -1, -1, -1, -1};
  bool descending = false;
  auto pass = [&] {
    IOCellarSort(descending ? "R R " : " R R", keys);
    descending = !descending;
  };
  const double first = timed(pass);
  std::vector<double> repeats;
  for (int i = 0; i < kRepeats; ++i) repeats.push_back(timed(pass));
  report(first, repeats);
  return 0;
}

int savePasses(int wines) {
  const int index = wines / 2;
  TCellar record;
  IOCellarReadRecord({}, record, index);
  int stock = 1;
  bool saved = true;
  auto pass = [&] {
    record.Data.nwStock = static_cast<int16_t>(1 + stock++ % 12);
    IOCellarWriteRecord({}, record, index, true, true);
    saved = IOCellarSaveCellarFile({}, "", false, "", false) && saved;
  };
  const double first = timed(pass);
  std::vector<double> repeats;
  for (int i = 0; i < kRepeats; ++i) repeats.push_back(timed(pass));
  if (!saved) return 1;
  report(first, repeats);
  return 0;
}

// A bottle of the next wine with more than one taken out from the Cellar
// page, as the tool bar's button does it, the grid listing the cellar.
int takeoutPasses(int wines) {
  QWidget window;
  ShowCellarPageForTakeOut(window);
  int n = 0;
  bool tookOut = true;
  auto pass = [&] {
    ShowNextWineToTakeOut(n, wines);
    const int before = PageRecords().CellarPageRecord.Data.nwStock;
    const double took = timed(MainTapvelOrSaveCellarPage);
    TCellar stored;
    IOCellarReadRecord({}, stored, n);
    tookOut = tookOut && stored.Data.nwStock == before - 1;
    return took;
  };
  const double first = pass();
  std::vector<double> repeats;
  for (int i = 0; i < kRepeats; ++i) repeats.push_back(pass());
  if (!tookOut) return 1;
  report(first, repeats);
  return 0;
}

// The floor: the file read whole and split at line ends and commas, with no
// decoding, as csv.reader splits it.
int floorPasses(const std::string &path) {
  size_t lines = 0;
  auto pass = [&] { lines = PlainReadAndSplit(path); };
  const double first = timed(pass);
  std::vector<double> repeats;
  for (int i = 0; i < kRepeats; ++i) repeats.push_back(timed(pass));
  if (lines == 0) return 1;
  report(first, repeats);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: %s make|open|repairs|filter|sort|save|takeout|floor|listed-filter|"
                 "listed-sort <folder> "
                 "<wines>...\n",
                 argv[0]);
    return 2;
  }
  // As the program's main() does first.
  PlatformUseLargeHeapPages();
  const std::string work = argv[1];
  const std::string folder = argv[2];
  MakeWidgetApplication();
  if (work == "make") {
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    return makeCellars(folder, sizes);
  }
  const int wines = std::atoi(argv[3]);
  const auto home = startProgram(folder);
  const std::string path = ownCopy(folder, wines, work == "repairs");
  if (work == "open" || work == "repairs") return openPasses(path);
  if (work == "floor") return floorPasses(path);
  OpenBenchCellar(path);
  if (IOCellarRecordCount() != wines) return 1;
  if (work == "filter") return filterPasses();
  if (work == "sort") return sortPasses();
  // The program lists every cellar it opens in the Cellar grid, and the
  // listing reads every wine: the passes a user meets come after it.
  if (work == "listed-filter" || work == "listed-sort") {
    QWidget window;
    ShowCellarPageForTakeOut(window);
    std::printf("peak_MB %.1f\n", peakMB());
    return work == "listed-filter" ? filterPasses() : sortPasses();
  }
  if (work == "save") return savePasses(wines);
  if (work == "takeout") return takeoutPasses(wines);
  std::fprintf(stderr, "unknown work %s\n", work.c_str());
  return 2;
}
