#include "core/storage/rack_placement.h"

#include <algorithm>
#include <array>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/rack_read.h"
#include "core/storage/cellar_store.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr int kSampleRackSize = 18;
constexpr const char *kSampleRackName = "Sample Rack";

std::string squarePicture(int size) {
  TStringList rows;
  for (int i = 0; i < size; ++i) rows.Add(std::string(static_cast<size_t>(size), kRackCellFree));
  return CsvJoin(rows);
}

std::string rackLine(const std::string &name, const std::string &picture) {
  TRackRecord rack;
  rack.RackName = name;
  rack.Picture = picture;
  return RackRecordToCsv(rack);
}

void addName(TStringList &names, const std::string &name) {
  const std::string t = trimmed(name);
  if (names.IndexOf(t) < 0) names.Add(t);
}

// A bottle's number of a label, 0 beyond the cell array's limits.
int cellNumber(const std::string &label, int limit) {
  const int n = RackLabelToNumber(label);
  return n > limit ? 0 : n;
}

void markBottles(TRackRecord &rack, const TCellar &record, int index) {
  for (int b = 0; b < record.Data.nwStock; ++b) {
    if (!AnsiSameText(trimmed(CellarBottleRackName(record, b)), trimmed(rack.RackName))) continue;
    const int column = cellNumber(CellarBottleRackCol(record, b), kRackMaxColumns);
    const int row = cellNumber(CellarBottleRackRow(record, b), kRackMaxRows);
    // Only a bottle with a cell widens the rack: a half-given place (a row
    // without its column) is no place, and must not add empty cells.
    if (column <= 0 || row <= 0) continue;
    rack.ColumnCount = std::max(rack.ColumnCount, column);
    rack.RowCount = std::max(rack.RowCount, row);
    rack.SetCell(column, row, static_cast<int16_t>(index));
  }
}

// One scan of the rack's cells in the order its direction letter names.
template <typename Try>
void scanCells(char letter, int columns, int rows, Try &&tryCell) {
  const auto byRows = [&](bool fromTop) {
    for (int i = 0; i < rows; ++i)
      for (int c = 1; c <= columns; ++c)
        if (!tryCell(c, fromTop ? i + 1 : rows - i)) return;
  };
  const auto byColumns = [&](bool fromLeft) {
    for (int i = 0; i < columns; ++i)
      for (int r = 1; r <= rows; ++r)
        if (!tryCell(fromLeft ? i + 1 : columns - i, r)) return;
  };
  switch (letter) {
    case 'T':
      byRows(true);
      break;
    case 'B':
      byRows(false);
      break;
    case 'L':
      byColumns(true);
      break;
    case 'R':
      byColumns(false);
      break;
    default:
      break;
  }
}

}  // namespace

std::string RackLoadRackNameList() {
  TIniGlobals &ini = Ini();
  if (CellarRackList().sRackList().Empty()) {
    TStringList lines;
    lines.Add(rackLine("", RackDefaultPicture()));
    if (ini.inisCreateSampleCellar == "Y")
      lines.Add(rackLine(kSampleRackName, squarePicture(kSampleRackSize)));
    // Through the field, as every change of the rack list goes: the cellar
    // is marked changed and the name list reloaded.
    TCellar unused = BlankRecord();
    CellarSetField(unused, xIDRacks, 0, CsvJoin(lines));
    if (ini.inisCreateSampleCellar == "Y") addName(ini.inisCellarRackNameList, kSampleRackName);
  }
  TStringList &names = ini.inisCellarRackNameList;
  for (const std::string &name :
       {std::string(), ini.inisRackAllocationName, ini.inisRackRightRack, ini.inisRackLeftRack})
    addName(names, name);
  const TStringList lines = CellarRackList().sRackList();
  for (int i = 0; i < lines.Count(); ++i) {
    TRackRecord rack;
    RackReadRackByIndex(rack, i, true);
    if (!trimmed(rack.RackName).empty()) addName(names, rack.RackName);
  }
  return CellarRackListText();
}

void RackLoadRackCells(TRackRecord &rack, std::string_view name, int workingIndex,
                       const TCellar *working) {
  RackReadRack(rack, name, true);
  rack.RackName = StrProperCase(name);
  const TStringList rows = CsvSplit(rack.Picture);
  rack.RowCount = rows.Count();
  rack.ColumnCount = 0;
  for (int r = 0; r < rows.Count(); ++r) {
    const std::string &row = rows[r];
    rack.ColumnCount = std::max(rack.ColumnCount, static_cast<int>(row.size()));
    for (size_t c = 0; c < row.size(); ++c) {
      if (row[c] == kRackCellNoSlot)
        rack.SetCell(static_cast<int>(c) + 1, r + 1, kRackCellUnavailable);
    }
  }
  rack.ColumnCount = std::min(rack.ColumnCount, kRackMaxColumns);
  rack.RowCount = std::min(rack.RowCount, kRackMaxRows);
  const int count = IOCellarRecordCount();
  for (int n = 1; n <= count; ++n) {
    if (working != nullptr && n == workingIndex) {
      markBottles(rack, *working, n);
      continue;
    }
    TCellar record;
    if (IOCellarReadRecord({}, record, n)) markBottles(rack, record, n);
  }
}

bool RackBottleIsFree(const TCellar &record, int bottle, std::string_view rackName) {
  if (bottle < 0 || bottle >= record.Data.nwStock) return false;
  const std::string rack = StrProperCase(CellarGetField(record, xIDRackName, bottle));
  if (!rack.empty() && rack != rackName) return false;
  return CellarGetField(record, xIDRackColumn, bottle).empty() ||
         CellarGetField(record, xIDRackRow, bottle).empty();
}

int RackFirstFreeBottle(const TCellar &record, std::string_view rackName) {
  for (int b = 0; b < record.Data.nwStock; ++b)
    if (RackBottleIsFree(record, b, rackName)) return b;
  return -1;
}

void RackSetBottleLocation(const TRackRecord &rack, TCellar &record, int bottle, int column,
                           int row) {
  // The name first: the field access writes the labels in the style of the
  // rack the bottle names.
  CellarSetField(record, xIDRackName, bottle, StrProperCase(rack.RackName));
  CellarSetField(record, xIDRackColumn, bottle, RackColumnLabel(rack, column));
  CellarSetField(record, xIDRackRow, bottle, RackRowLabel(rack, row));
}

int RackAutoAllocate(TRackRecord &rack, TCellar &record, int recordIndex,
                     std::string_view direction) {
  MainHourglassOn();
  int placed = 0;
  bool going = true;
  const auto tryCell = [&](int column, int row) {
    if (rack.Cell(column, row) != kRackCellEmpty) return true;
    const int bottle = RackFirstFreeBottle(record, rack.RackName);
    going = bottle >= 0;
    if (!going) return false;
    RackSetBottleLocation(rack, record, bottle, column, row);
    rack.SetCell(column, row, static_cast<int16_t>(recordIndex));
    rack.PictureChanged = true;
    ++placed;
    return true;
  };
  const std::string_view letters = direction.substr(0, 2);
  for (const char letter : std::array{'T', 'B', 'L', 'R'}) {
    if (going && letters.find(letter) != std::string_view::npos)
      scanCells(letter, rack.ColumnCount, rack.RowCount, tryCell);
  }
  if (placed > 0) IOCellarSetModified();
  MainHourglassOff();
  return placed;
}
