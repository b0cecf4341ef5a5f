#pragma once
// Writes small wine guides in the guide's own byte formats, so that the tests
// load real files: list files in the multi-section format, the mask-packed wine
// file, the vintage file with its header, and the scrambled winery names.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/model/guide_interface.h"
#include "core/storage/multi_section_file.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/string_list.h"

namespace guidetest {

using TVintageSlot = std::array<uint8_t, 4>;

struct TTestGuide {
  TStringList labels{""};
  TStringList varietals{""};
  // Plain winery names; item 0 is the "no winery" line.
  TStringList wineries{"-"};
  TStringList wineryRegions{"0"};
  TStringList wineryDataYears{"0"};
  TStringList regions{""};
  TStringList barcodes{""};
  TStringList consensus{""};
  // Wines 1..n.
  std::vector<TGuideWine> wines;
  // Slot 0 is the header: data-year code, unused, 7, unused.
  std::vector<TVintageSlot> vintages{{26, 0, 7, 0}};
};

inline void WriteBytes(const std::string &path, const std::string &bytes) {
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// One wine in the packed form: five masks, then the bytes whose bit is set.
// Zero bytes are left out, as the guide's writer does.
inline std::string PackGuideWine(const TGuideWine &wine) {
  std::array<uint8_t, 5> masks{};
  std::string stored;
  for (size_t j = 0; j < kGuideWineSize; ++j) {
    if (wine.bytes[j] == 0) continue;
    masks[j / 8] = static_cast<uint8_t>(masks[j / 8] | (1U << (j % 8)));
    stored += static_cast<char>(wine.bytes[j]);
  }
  return std::string(masks.begin(), masks.end()) + stored;
}

// A list file: its name line, then the lines. A "type.dat" redirects to a
// shared list by the name in its first line.
inline void WriteList(const std::string &path, const TStringList &list,
                      const std::string &name = "List") {
  ASSERT_TRUE(StrListSaveToFile(path, list, name));
}

// Writes the guide of one country into refDir. The names are written in mixed
// letter case ("AUSlabl.dat"), as installations hold them.
inline void WriteTestGuide(const std::string &refDir, const std::string &code,
                           const TTestGuide &guide) {
  QDir().mkpath(QString::fromStdString(refDir));
  const std::string base = refDir + code;
  WriteList(base + "labl.dat", guide.labels);
  WriteList(base + "type.dat", guide.varietals);
  TStringList scrambled;
  for (const std::string &name : guide.wineries) scrambled.Add(StrEncode(StrScramble(name)));
  WriteList(base + "winy1.dat", scrambled);
  WriteList(base + "winy2.dat", guide.wineryRegions);
  WriteList(base + "winy4.dat", guide.wineryDataYears);
  WriteList(base + "regn.dat", guide.regions);
  WriteList(base + "barc.dat", guide.barcodes);
  WriteList(base + "cons.dat", guide.consensus);
  std::string wines;
  for (const TGuideWine &wine : guide.wines) wines += PackGuideWine(wine);
  WriteBytes(base + "wine.ref", wines);
  std::string vintages;
  for (const TVintageSlot &slot : guide.vintages) vintages.append(slot.begin(), slot.end());
  WriteBytes(base + "vint.dat", vintages);
}

inline TGuideWine Wine(uint16_t winery, uint16_t label, uint16_t variety) {
  TGuideWine wine;
  wine.SetWineryNumber(winery);
  wine.SetLabelNumber(label);
  wine.SetVarietyNumber(variety);
  return wine;
}

inline void SetChain(TGuideWine &wine, int32_t start, uint8_t count) {
  for (size_t i = 0; i < 4; ++i)
    wine.bytes[guideblock::kVintageChainStart + i] =
        static_cast<uint8_t>(static_cast<uint32_t>(start) >> (8 * i));
  wine.bytes[guideblock::kVintageCount] = count;
}

// Everything the run log holds so far: the day's file and the waiting lines.
inline std::string LogText() {
  std::string text;
  QFile file(QString::fromStdString(LogFileName()));
  if (file.open(QIODevice::ReadOnly)) text = file.readAll().toStdString();
  return text + runlog::BufferedText();
}

}  // namespace guidetest
