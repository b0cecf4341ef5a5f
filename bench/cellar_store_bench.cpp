// The open cellar store on a full-size cellar: 4,000 wines with notes, wine
// logs, tags and rack locations. Opening (read, repair pass, ready to list),
// reading every record, writing and flushing one record, and a full save.

#include <benchmark/benchmark.h>

#include "bench_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <random>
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
constexpr int kRacks = 10;

struct BenchCellar {
  std::unique_ptr<QTemporaryDir> dir;
  std::string path;
};

void setField(TCellar &record, int xID, const std::string &text) {
  CellarSetField(record, xID, 0, text);
}

// A cellar as a keen collector keeps it: every wine with a vintage, value,
// tasting notes, a wine log of a few entries and each bottle tagged and placed.
BenchCellar &benchCellar() {
  static BenchCellar cellar = [] {
    BenchCellar c;
    c.dir = MakeBenchHome();
    c.path = Ini().sIniCellarFolder + "Bench Cellar.clr";
    ResetCellarStore();
    IOCellarCreateEmptyCellar(c.path);
    IOCellarEnsureOpen(c.path);

    TStringList racks;
    for (int r = 0; r < kRacks; ++r) {
      std::string rows;
      for (int row = 0; row < 20; ++row)
        rows += std::string(rows.empty() ? "" : ",") + std::string(20, 'o');
      racks.Add(
          CsvJoin(TStringList{"Rack " + std::to_string(r + 1), rows, "N", "Y", "1", "Y", "Y"}));
    }
    CellarRackList().SetRackList(racks);

    std::mt19937 random(4000);
    const char *wineries[] = {"Penfolds", "Ch\xE2teau Margaux", "Yalumba", "Henschke",
                              "Torbreck", "Domaine Leflaive",   "Ridge",   "Vega Sicilia",
                              "Antinori", "Egon M\xFCller"};
    const char *varieties[] = {"Shiraz",      "Cabernet Sauvignon", "Chardonnay",
                               "Riesling",    "Pinot Noir",         "Merlot",
                               "Tempranillo", "Sangiovese"};
    int tag = 1;
    for (int n = 1; n <= kWines; ++n) {
      TCellar record = BlankRecord();
      const int stock = 1 + static_cast<int>(random() % 12);
      setField(record, xID2005Winery, wineries[random() % 10]);
      setField(record, xID2005Label,
               "Cuv\xE9"
               "e No. " +
                   std::to_string(n));
      setField(record, xID2005Variety, varieties[random() % 8]);
      setField(record, xID2005Region, "Barossa Valley");
      setField(record, xID2005Vintage, std::to_string(1990 + static_cast<int>(random() % 33)));
      setField(record, xID2005Best, std::to_string(2025 + static_cast<int>(random() % 15)));
      setField(record, xID2005Qty, std::to_string(stock));
      setField(record, xID2005Value, std::to_string(20 + random() % 400) + ".50");
      setField(record, xID2005Price, std::to_string(15 + random() % 300) + ".00");
      setField(record, xID2005Barcode, std::to_string(9300000000000LL + n));
      setField(record, xID2005UserNotes1,
               "Deep crimson. Blackberry, plum and a touch of cedar; firm tannins, long finish.\r\n"
               "Decant an hour before serving. Bought at the cellar door, case " +
                   std::to_string(n % 50) + ".");
      setField(record, xID2005Log,
               "01 Mar 2021 - Added - Stock is 12 valued at 45.00\r\n"
               "14 Jun 2023 - 1 Bottle Tapveled - Stock is 11 valued at 48.00\r\n"
               "02 Feb 2025 - Record Changed - Stock is " +
                   std::to_string(stock));
      setField(record, xIDWinemakerNotes, "Hand picked, open fermenters, 18 months in French oak.");
      std::string tags, names, cols, rows;
      for (int b = 0; b < stock; ++b) {
        const std::string sep = b ? ";" : "";
        tags += sep + "T" + std::to_string(tag++);
        names += sep + "Rack " + std::to_string(1 + random() % kRacks);
        cols += sep + std::to_string(1 + random() % 20);
        rows += sep + std::string(1, static_cast<char>('A' + random() % 20));
      }
      setField(record, xID2005Tags, tags);
      setField(record, xID2005RackNames, names);
      setField(record, xID2005RackCols, cols);
      setField(record, xID2005RackRows, rows);
      CellarStore().Lines.Add("");
      record.wRecordNumber = static_cast<int16_t>(n);
      IOCellarWriteRecord({}, record, n, false, false);
    }
    IOCellarFlushDirtyRecord();
    IOCellarSaveCellarFile({}, "", false, "", false);
    // Opened and saved once, as every cellar in use has been: the drinking
    // window estimates the first opening fills in are stored.
    ResetCellarStore();
    CellarRackList().Clear();
    IOCellarEnsureOpen(c.path);
    IOCellarSaveCellarFile({}, "", false, "", false);
    return c;
  }();
  return cellar;
}

void openFresh(const std::string &path) {
  ResetCellarStore();
  CellarRackList().Clear();
  Ini().inisActiveCellar.clear();
  IOCellarEnsureOpen(path);
}

void BM_OpenCellar(benchmark::State &state) {
  const std::string path = benchCellar().path;
  for (auto _ : state) {
    openFresh(path);
    benchmark::DoNotOptimize(IOCellarRecordCount());
  }
  state.SetItemsProcessed(state.iterations() * kWines);
}
BENCHMARK(BM_OpenCellar)->Unit(benchmark::kMillisecond);

void BM_ReadAllRecords(benchmark::State &state) {
  openFresh(benchCellar().path);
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
  openFresh(benchCellar().path);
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
  openFresh(benchCellar().path);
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
    openFresh(path);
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

}  // namespace
