#pragma once
// The cellar of a keen collector, for benchmarks of the open cellar: every
// wine with a vintage, value, tasting notes, a wine log of a few entries and
// each bottle tagged and placed in one of ten racks. Written into the open
// store, which the caller then saves. A cellar built from the guide takes
// each wine's names, vintage, region, country and guide numbers from the
// loaded guide, as the Add Wine page copies them.

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/guide/guide_lookup.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/model/list_record.h"
#include "core/model/rack_read.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_store.h"
#include "core/storage/cellar_wine_lines.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "platform/atomic_file.h"

// The names, vintage, region, country and guide numbers of guide wine n.
inline void CopyGuideIdentity(TCellar &record, int n) {
  const int guideWines = GuideWineCount();
  if (guideWines <= 0) return;
  TCellar guide;
  ID2Record(1 + n % guideWines, 0, guide);
  record.Wine.Names = guide.Wine.Names;
  record.Wine.iVintage = guide.Wine.iVintage;
  record.Wine.iVintageCopy = guide.Wine.iVintage;
  record.Wine.SetTapvelID(guide.Wine.TapvelID());
  record.Wine.SetConsensusIndex(guide.Wine.ConsensusIndex());
  record.Wine.iVltID =
      guide.Wine.iVltID != 0 ? guide.Wine.iVltID : 500000U + static_cast<uint32_t>(n);
  record.Data.sCountryCode = guide.Data.sCountryCode;
}

inline void FillBenchCellar(int wines, bool fromGuide = false) {
  constexpr int kRacks = 10;
  TStringList racks;
  for (int r = 0; r < kRacks; ++r) {
    std::string rows;
    for (int row = 0; row < 20; ++row)
      rows += std::string(rows.empty() ? "" : ",") + std::string(20, 'o');
    racks.Add(CsvJoin(TStringList{"Rack " + std::to_string(r + 1), rows, "N", "Y", "1", "Y", "Y"}));
  }
  CellarRackList().SetRackList(racks);

  auto setField = [](TCellar &record, int xID, const std::string &text) {
    CellarSetField(record, xID, 0, text);
  };
  std::mt19937 random(4000);
  const char *wineries[] = {"Penfolds", "Ch\xE2teau Margaux", "Yalumba", "Henschke",
                            "Torbreck", "Domaine Leflaive",   "Ridge",   "Vega Sicilia",
                            "Antinori", "Egon M\xFCller"};
  const char *varieties[] = {"Shiraz", "Cabernet Sauvignon", "Chardonnay", "Riesling", "Pinot Noir",
                             "Merlot", "Tempranillo",        "Sangiovese"};
  int tag = 1;
  for (int n = 1; n <= wines; ++n) {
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
    if (fromGuide) CopyGuideIdentity(record, n);
    CellarStore().Lines.Add("");
    record.wRecordNumber = static_cast<int16_t>(n);
    IOCellarWriteRecord({}, record, n, false, false);
  }
  IOCellarFlushDirtyRecord();
  if (fromGuide) return;
  // Every wine carries a guide number, as the wines taken from the guide do:
  // each line then has every field the header names, its last a number.
  for (int n = 1; n <= wines; ++n) {
    CellarStore().Lines.Edit(n, [n](std::string &line) {
      IOCellarSetLineField(line, rfTapvelID, std::to_string(100000 + n));
      return true;
    });
  }
}

// Opens the cellar as the program does at start-up, with nothing of an
// earlier opening left in the store.
inline void OpenBenchCellar(const std::string &path) {
  ResetCellarStore();
  CellarRackList().Clear();
  Ini().inisActiveCellar.clear();
  IOCellarEnsureOpen(path);
}

// Writes the cellar file, opened and saved once as every cellar in use has
// been: the drinking window estimates the first opening fills in are stored.
// A cellar over the limit opens read-only and is never saved in place, so the
// opened cellar is saved as a copy that then takes the file's place.
inline void WriteBenchCellar(const std::string &path, int wines, bool fromGuide = false) {
  ResetCellarStore();
  CellarRackList().Clear();
  IOCellarCreateEmptyCellar(path);
  IOCellarEnsureOpen(path);
  FillBenchCellar(wines, fromGuide);
  IOCellarSaveCellarFile({}, "", false, "", false);
  OpenBenchCellar(path);
  const std::string opened = path + ".opened.clr";
  IOCellarSaveCellarFile(opened, "", false, "", false);
  std::rename(opened.c_str(), path.c_str());
  OpenBenchCellar(path);
}

// The floor of a reading: the file read whole and split at line ends and
// commas, with no decoding, as csv.reader splits it; the number of lines.
inline size_t PlainReadAndSplit(const std::string &path) {
  std::string data;
  ReadWholeFile(path, data);
  std::vector<std::string_view> fields;
  fields.reserve(1 << 16);
  size_t lines = 0;
  size_t start = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (c == ',' || c == '\n') {
      fields.emplace_back(data.data() + start, i - start);
      start = i + 1;
      if (c == '\n') {
        lines += 1;
        fields.clear();
      }
    }
  }
  return lines;
}
