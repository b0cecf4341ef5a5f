// Loading a country's wine guide of 60,000 wines and 3,000 wineries from its
// files, as the start-up and a country switch do, and finding a wine by its
// names, which the initial-letter index keeps to one letter's wines.

#include <benchmark/benchmark.h>

#include <QFile>
#include <array>
#include <string>

#include "bench_home.h"
#include "core/guide/guide_load.h"
#include "core/model/guide_interface.h"
#include "core/storage/multi_section_file.h"
#include "core/text/text_routines.h"
#include "platform/string_list.h"

namespace {

constexpr int kWines = 60000;
constexpr int kWineries = 3000;

std::string packed(const TGuideWine &wine) {
  std::array<char, 5> masks{};
  std::string stored;
  for (size_t j = 0; j < kGuideWineSize; ++j) {
    if (wine.bytes[j] == 0) continue;
    masks[j / 8] = static_cast<char>(masks[j / 8] | (1 << (j % 8)));
    stored += static_cast<char>(wine.bytes[j]);
  }
  return std::string(masks.begin(), masks.end()) + stored;
}

std::string wineryName(int i) {
  return std::string(1, static_cast<char>('A' + i % 26)) + "winery " + std::to_string(i);
}

void writeGuide(const std::string &refDir) {
  QDir().mkpath(QString::fromStdString(refDir));
  TStringList wineries{StrScramble("-")};
  TStringList regions{"0"};
  for (int i = 1; i <= kWineries; ++i) {
    wineries.Add(StrEncode(StrScramble(wineryName(i))));
    regions.Add("1");
  }
  TStringList labels{""};
  for (int i = 1; i <= 500; ++i) labels.Add("Label " + std::to_string(i));
  StrListSaveToFile(refDir + "AUSlabl.dat", labels, "Labels");
  StrListSaveToFile(refDir + "AUStype.dat", {"", "Shiraz", "Riesling"}, "Varieties");
  StrListSaveToFile(refDir + "AUSwiny1.dat", wineries, "Wineries");
  StrListSaveToFile(refDir + "AUSwiny2.dat", regions, "Regions");
  StrListSaveToFile(refDir + "AUSregn.dat", {"", "AUS SA Barossa Valley"}, "Regions");
  std::string wines;
  // Wines sorted by winery, as the guide's files hold them.
  for (int i = 0; i < kWines; ++i) {
    TGuideWine wine;
    wine.SetWineryNumber(static_cast<uint16_t>(1 + i * kWineries / kWines));
    wine.SetLabelNumber(static_cast<uint16_t>(1 + i % 500));
    wine.SetVarietyNumber(static_cast<uint16_t>(1 + i % 2));
    wine.SetValue(static_cast<float>(10 + i % 300));
    wine.SetTapvelID(static_cast<uint32_t>(100000 + i));
    wines += packed(wine);
  }
  QFile ref(QString::fromStdString(refDir + "AUSwine.ref"));
  ref.open(QIODevice::WriteOnly);
  ref.write(wines.data(), static_cast<qint64>(wines.size()));
  QFile vint(QString::fromStdString(refDir + "AUSvint.dat"));
  vint.open(QIODevice::WriteOnly);
  vint.write("\x18\x00\x07\x00", 4);
}

void BM_RefInitData(benchmark::State &state) {
  const auto home = MakeBenchHome();
  Ini().REF_DIR = home->path().toStdString() + "/Ref/";
  Ini().IniInstallOK = true;
  writeGuide(Ini().REF_DIR);
  for (auto _ : state) {
    ResetGuide();
    RefInitData("AUS");
    benchmark::DoNotOptimize(Ini().iWines);
  }
  state.SetItemsProcessed(state.iterations() * kWines);
  ResetGuide();
}
BENCHMARK(BM_RefInitData)->Unit(benchmark::kMillisecond);

void BM_RefIndexOfWineryLabelVariety(benchmark::State &state) {
  const auto home = MakeBenchHome();
  Ini().REF_DIR = home->path().toStdString() + "/Ref/";
  Ini().IniInstallOK = true;
  writeGuide(Ini().REF_DIR);
  ResetGuide();
  RefInitData("AUS");
  // The last winery's wines lie near the end of the table.
  const std::string winery = wineryName(kWineries);
  for (auto _ : state)
    benchmark::DoNotOptimize(RefIndexOfWineryLabelVariety(winery, "Label 500", "Shiraz"));
  ResetGuide();
}
BENCHMARK(BM_RefIndexOfWineryLabelVariety)->Unit(benchmark::kMicrosecond);

}  // namespace
