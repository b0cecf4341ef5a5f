// Importing a whole cellar of 4,000 wines into a cellar list: a backup CSV of
// our own (restored wine section, entity escapes and quoted fields included)
// and a tab-separated text file of another program with its own headings.

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "bench_home.h"
#include "core/commands/list_cellar_import.h"
#include "core/model/field_ids.h"
#include "core/storage/cellar_file.h"
#include "core/storage/list_cellar.h"
#include "core/storage/multi_section_file.h"
#include "core/text/csv_codec.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/atomic_file.h"

namespace {

constexpr int kWines = 4000;

// The record depends on i alone, so both writers below build the same wines on every run.
TListRecord benchWine(int i) {
  TListRecord r;
  // 7919 shares no factor with 4000, so each seed from 0 to 3999 comes up exactly once, in
  // scattered order. For i = 1 the seed is 3919, which gives vintage 2015, Winery 19 and a
  // quantity of 8.
  const int seed = (i * 7919) % kWines;
  // The cast holds while kWines stays at or below 32767.
  r.wID(static_cast<int16_t>(i + 1));
  r.SetStr(rfDataYr, "2026");
  r.SetStr(rfVintage, std::to_string(1990 + seed % 33));
  r.SetStr(rfWinery, "Winery " + std::to_string(seed % 300));
  // The quotes and the comma inside the label make the CSV field need quoting.
  r.SetStr(rfLabel, "Label \"" + std::to_string(i) + "\", reserve");
  // \xE2 is one byte of 8-bit text, not UTF-8. The escape ends there only because the next letter,
  // t, is no hex digit.
  r.SetStr(rfVariety, seed % 3 == 0 ? "Shiraz" : "Ch\xE2teau blend");
  r.SetStr(rfCountry, "AUS");
  r.SetStr(rfRWSF, "R");
  r.SetStr(rfValue, std::to_string(seed % 200) + ".50");
  r.SetStr(rfQty, std::to_string(1 + seed % 12));
  r.SetStr(rfBarcode, "'0" + std::to_string(9300000000000LL + i) + "'");
  r.SetStr(rfUserNotes1, "Tasted twice.\r\nStill closed, give it time & air.");
  r.SetStr(rfModified, "14 Dec 2026");
  r.SetFieldStr(rfTagCsv, "T" + std::to_string(i) + ";U" + std::to_string(i));
  return r;
}

// dir must end with a slash, since the file name is appended to it directly.
std::string writeBackupCsv(const std::string &dir) {
  TStringList wines;
  wines.Add(IOCellarColumnHeader());
  for (int i = 0; i < kWines; ++i) wines.Add(StrEncode(benchWine(i).ToCsv()));
  const TStringList empty;
  // The entries point to the lists above, which must outlive the save. Only the first four of the
  // eight are filled, matching the 4 passed with them.
  std::array<std::pair<std::string, const TStringList *>, 8> sections{};
  sections[0] = {"TapvelCellar,2027,202611260,,", &wines};
  sections[1] = {"Cellar Log", &empty};
  sections[2] = {"Extra Winery Details", &empty};
  sections[3] = {"Racks", &empty};
  const std::string path = dir + "Backup of Bench.csv";
  Str8ListsSaveToFile(path, 4, sections, "", "");
  return path;
}

// The lines end as the program that wrote the file ends them: CR LF, or LF
// alone as programs on this system do.
std::string writeTabFile(const std::string &dir, std::string_view lineEnd) {
  // The order of these nine headings must match the order in which the loop below joins the
  // fields.
  std::string text = "Vintage\tWinery\tLabel\tVariety\tQty\tPrice\tNotes\tHold Until\tDrink By";
  text += lineEnd;
  for (int i = 0; i < kWines; ++i) {
    TListRecord r = benchWine(i);
    text += r.Raw(rfVintage) + "\t" + r.Raw(rfWinery) + "\tLabel " + std::to_string(i) +
            "\tCabernet/Merlot\t" + r.Raw(rfQty) + "\t" + std::to_string(20 + i % 80) +
            ".00\tFine\t01 Jan 2010\t01 Jan 2030";
    text += lineEnd;
  }
  const std::string path = dir + "Other Program.txt";
  AtomicWriteFile(path, text);
  return path;
}

void BM_ImportBackupCsv(benchmark::State &state) {
  // Held until the benchmark returns, because the temporary folder is deleted along with its
  // owner.
  auto home = MakeBenchHome();
  IniInitialiseIDLists();
  const std::string file = writeBackupCsv(home->path().toStdString() + "/");
  for (auto _ : state) {
    // A new list each round, so no import meets the wines of the last one.
    TListCellar list;
    list.ImportFromFile(file, kImportModeRestoreCSV, "Y", "", kWines + 1, false);
    benchmark::DoNotOptimize(list.Count());
    state.PauseTiming();
    // A full import counts 4,001 entries, one more than the wines.
    if (list.Count() != kWines + 1) state.SkipWithError("wines missing");
    runlog::Reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportBackupCsv)->Unit(benchmark::kMillisecond);

void BM_ImportTabFile(benchmark::State &state) {
  auto home = MakeBenchHome();
  IniInitialiseIDLists();
  const std::string file =
      writeTabFile(home->path().toStdString() + "/", state.range(0) != 0 ? "\n" : "\r\n");
  for (auto _ : state) {
    TListCellar list;
    list.ImportFromFile(file, kImportModeTab, "Y", "", kWines + 1, false);
    benchmark::DoNotOptimize(list.Count());
    // The check and the emptying of the log stay out of the measured time.
    state.PauseTiming();
    if (list.Count() != kWines + 1) state.SkipWithError("wines missing");
    runlog::Reset();
    state.ResumeTiming();
  }
}
// Runs twice: 0 writes the file with CR LF line ends, 1 with LF alone.
BENCHMARK(BM_ImportTabFile)->ArgName("lf")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
