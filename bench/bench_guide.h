#pragma once
// A country's wine guide of 100,000 wines and 5,000 wineries for benchmarks,
// written by the guide generator's own writer: vintage chains, coded
// winemaker notes and winery details included.

#include <array>
#include <cstdio>
#include <string>

#include "core/guide/guide_writer.h"
#include "core/model/guide_interface.h"

namespace benchguide {

constexpr int kWines = 100000;
constexpr int kWineries = 5000;
constexpr int kLabels = 2000;

inline std::string wineryName(int i) {
  // Numbered so that the names sort in the order of their numbers.
  char name[32];
  std::snprintf(name, sizeof name, "%cwinery %05d", 'A' + (i - 1) * 26 / kWineries, i);
  return name;
}

inline std::string labelName(int i) { return "Label " + std::to_string(i); }

inline void writeGuide(const std::string &refDir) {
  TGuideFiles g;
  THxtWriter hxt;
  g.varietals = {"", "Cabernet Sauvignon", "Chardonnay", "Riesling", "Shiraz"};
  g.regions = {"", "AUS SA Barossa Valley", "AUS VIC Yarra Valley"};
  for (int i = 1; i <= kLabels; ++i) g.labels.Add(labelName(i));
  g.vintages = {RefVintageHeader(2024)};
  for (int w = 1; w <= kWineries; ++w) {
    g.wineries.Add(wineryName(w));
    g.wineryRegions.Add(std::to_string(1 + w % 2));
    g.wineryDataYears.Add("2024");
    std::array<std::string, 24> fields{};
    fields[0] = wineryName(w);
    fields[4] = "(08) 8555 " + std::to_string(1000 + w);
    fields[8] = "Winemaker " + std::to_string(w % 300);
    fields[16] = "winery" + std::to_string(w) + ".example";
    g.wineryDetails.Add(std::to_string(hxt.AddWineryEntry(
        "A family winery in the valley since " + std::to_string(1950 + w % 70), fields)));
  }
  // Wines sorted by winery, as the guide's files hold them.
  for (int i = 0; i < kWines; ++i) {
    TGuideWine wine;
    wine.SetWineryNumber(static_cast<uint16_t>(1 + i * kWineries / kWines));
    wine.SetLabelNumber(static_cast<uint16_t>(1 + i % kLabels));
    wine.SetVarietyNumber(static_cast<uint16_t>(1 + i % 4));
    wine.SetTypeFlags(static_cast<uint8_t>(1 + i % 2));
    wine.SetValue(static_cast<float>(10 + i % 300));
    wine.SetTapvelID(static_cast<uint32_t>(100000 + i));
    wine.bytes[guideblock::kMerit] = static_cast<uint8_t>(3 + i % 5);
    const int first = 2005 + i % 12;
    RefAppendVintageChain(
        g.vintages, wine,
        {{first, first + 8, 5, 0}, {first + 1, 0, 0, 0}, {first + 3, first + 12, 6, 0}});
    const uint32_t notes = hxt.AddText("Dark fruit and spice number " + std::to_string(i % 5000) +
                                       " with a long finish");
    for (size_t b = 0; b < 4; ++b)
      wine.bytes[guideblock::kNotesEntry + b] = static_cast<uint8_t>(notes >> (8 * b));
    g.wines.push_back(wine);
  }
  g.words = hxt.Words();
  g.hxt = hxt.Bytes();
  RefWriteGuideFiles(refDir, "AUS", g);
}

}  // namespace benchguide
