#pragma once
// A 4,000-wine cellar (bench_cellar.h) whose first 1,000 bottles stand in
// one large rack, "Big Rack" (40 columns, 30 rows: 200 cells stay empty),
// one bottle to a cell, for the benchmarks of the rack grids.

#include <string>

#include "bench_cellar.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"

inline constexpr const char *kBenchRackName = "Big Rack";
inline constexpr int kBenchRackColumns = 40;
inline constexpr int kBenchRackRows = 30;
inline constexpr int kBenchRackBottles = 1000;

inline void WriteRackBenchCellar(const std::string &path, int wines) {
  WriteBenchCellar(path, wines);
  std::string rows;
  for (int row = 0; row < kBenchRackRows; ++row)
    rows += std::string(rows.empty() ? "" : ",") + std::string(kBenchRackColumns, 'o');
  TStringList racks = CellarRackList().sRackList();
  racks.Add(CsvJoin(TStringList{kBenchRackName, rows, "N", "N", "1", "Y", "Y"}));
  TCellar unused = BlankRecord();
  CellarSetField(unused, xIDRacks, 0, CsvJoin(racks));
  int placed = 0;
  for (int n = 1; n <= IOCellarRecordCount() && placed < kBenchRackBottles; ++n) {
    TCellar record;
    IOCellarReadRecord({}, record, n);
    for (int b = 0; b < record.Data.nwStock && placed < kBenchRackBottles; ++b, ++placed) {
      CellarSetField(record, xIDRackName, b, kBenchRackName);
      CellarSetField(record, xIDRackColumn, b, std::to_string(placed % kBenchRackColumns + 1));
      CellarSetField(record, xIDRackRow, b, std::to_string(placed / kBenchRackColumns + 1));
    }
    IOCellarRewriteRecord({}, record, n);
  }
  IOCellarSaveCellarFile({}, "", false, "", false);
  OpenBenchCellar(path);
}
