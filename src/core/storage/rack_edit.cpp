#include "core/storage/rack_edit.h"

#include <algorithm>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/rack_labels.h"
#include "core/model/rack_read.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/storage/rack_placement.h"
#include "core/storage/read_only_refusals.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr const char *kAllLocations = "(All)";

// The index of the named rack's line; a blank name is the first rack.
int rackLineIndex(const TStringList &lines, std::string_view name) {
  if (trimBlanks(name).empty()) return lines.Empty() ? -1 : 0;
  for (int i = 0; i < lines.Count(); ++i)
    if (AnsiSameText(CsvItem(0, lines[i]), name)) return i;
  return -1;
}

// The line with its picture cut to the limits; unchanged when within them.
std::string limitedRackLine(const std::string &line) {
  const std::string picture = RackPictureOfCsv(line);
  const std::string limited = RackLimitPicture(picture);
  return limited == picture ? line : RackPictureOfCsv(line, limited);
}

void storeRackLines(const TStringList &lines) {
  // Through the field, as every change of the rack list goes.
  TCellar unused = BlankRecord();
  CellarSetField(unused, xIDRacks, 0, CsvJoin(lines));
}

std::string grownPicture(std::string_view picture, int columns, int rows) {
  TStringList lines = CsvSplit(picture);
  while (lines.Count() < rows) lines.Add("");
  for (std::string &line : lines)
    if (line.size() < static_cast<size_t>(columns)) line.resize(static_cast<size_t>(columns), 'o');
  return CsvJoin(lines);
}

}  // namespace

std::string RackGetSetRackCsv(std::string_view name, const std::optional<std::string> &newCsv) {
  TStringList lines = CellarRackList().sRackList();
  const int at = rackLineIndex(lines, name);
  if (!newCsv) return at >= 0 ? lines[at] : std::string(name) + ",";
  std::string line = limitedRackLine(*newCsv);
  if (at >= 0) {
    lines[at] = line;
  } else {
    lines.Add(line);
  }
  storeRackLines(lines);
  return line;
}

void RackWriteRack(const TRackRecord &rack, std::string_view /*name*/) {
  // Storing the list forgets every cached rack, the one read as name too.
  RackGetSetRackCsv(rack.RackName, RackRecordToCsv(rack));
}

std::string RackEnsureRackSize(std::string_view name, int columns, int rows) {
  columns = std::clamp(columns, 0, kRackMaxColumns);
  rows = std::clamp(rows, 0, kRackMaxRows);
  const TStringList &lines = CellarRackList().sRackList();
  const int at = rackLineIndex(lines, name);
  if (at < 0) {
    return RackGetSetRackCsv(
        name, CsvJoin(TStringList{std::string(name), grownPicture("", columns, rows)}));
  }
  const std::string line = lines[at];
  std::string picture = RackPictureOfCsv(line);
  // A blank picture is the default rack, which the new size grows.
  if (trimBlanks(picture).empty()) picture = RackDefaultPicture();
  const std::string grown = grownPicture(picture, columns, rows);
  if (grown == RackPictureOfCsv(line)) return line;
  return RackGetSetRackCsv(name, RackPictureOfCsv(line, grown));
}

bool RackShiftLocations(std::string_view fromRack, std::string_view toRack, int rowShift,
                        int columnShift) {
  if (MainRefuseIfReadOnly()) return false;
  MainHourglassOn();
  TRackRecord from;
  RackReadRack(from, fromRack, true);
  // A rack not in the list reads blank; its bottles still name it.
  const std::string fromName =
      AnsiSameText(from.RackName, fromRack) ? from.RackName : std::string(fromRack);
  const std::string toName = trimmed(toRack);
  const int count = IOCellarRecordCount();
  for (int n = 1; n <= count; ++n) {
    TCellar record;
    if (!IOCellarReadRecord({}, record, n)) continue;
    TStringList names = CellarSplitBottleList(record.Data.sRackNames);
    TStringList cols = CellarSplitBottleList(record.Data.sRackCols);
    TStringList rows = CellarSplitBottleList(record.Data.sRackRows);
    bool changed = false;
    for (int b = 0; b < record.Data.nwStock; ++b) {
      if (!RackSameName(CellarBottleRackName(record, b), fromName)) continue;
      const std::string col = CellarBottleRackCol(record, b);
      const std::string row = CellarBottleRackRow(record, b);
      if (trimBlanks(col).empty() || trimBlanks(row).empty()) continue;
      StrListPut(toName, b, names);
      StrListPut(RackColumnLabel(from, RackLabelToNumber(col) + columnShift), b, cols);
      StrListPut(RackRowLabel(from, RackLabelToNumber(row) + rowShift), b, rows);
      changed = true;
    }
    if (!changed) continue;
    record.Data.sRackNames = CellarJoinBottleList(names);
    record.Data.sRackCols = CellarJoinBottleList(cols);
    record.Data.sRackRows = CellarJoinBottleList(rows);
    IOCellarRewriteRecord({}, record, n);
  }
  IOCellarSave(true);
  MainHourglassOff();
  return true;
}

std::string RackSummary(bool listAvailable) {
  RackLoadRackNameList();
  TStringList names = Ini().inisCellarRackNameList;
  names.Sort();
  TStringList lines;
  TStringList available;
  int totalLocations = 0;
  int totalOccupied = 0;
  for (const std::string &name : names) {
    TRackRecord rack;
    RackReadRack(rack, name, true);
    const TStringList rows = CsvSplit(rack.Picture);
    // A row shorter than another counts as filled up with free cells.
    size_t width = 0;
    for (const std::string &row : rows) width = std::max(width, row.size());
    int locations = 0;
    int occupied = 0;
    TStringList free;
    for (int r = 0; r < rows.Count(); ++r) {
      for (size_t c = 0; c < width; ++c) {
        const char cell = c < rows[r].size() ? rows[r][c] : kRackCellFree;
        if (cell == kRackCellNoSlot) continue;
        ++locations;
        if (cell != kRackCellFree) {
          ++occupied;
        } else if (listAvailable) {
          free.Add(
              CsvJoin(TStringList{rack.RackName, RackColumnLabel(rack, static_cast<int>(c) + 1),
                                  RackRowLabel(rack, r + 1)}));
        }
      }
    }
    if (occupied == 0 && trimBlanks(rack.RackName).empty()) continue;
    lines.Add(CsvJoin(TStringList{rack.RackName, std::to_string(locations),
                                  std::to_string(occupied), std::to_string(locations - occupied)}));
    totalLocations += locations;
    totalOccupied += occupied;
    if (occupied == 0 && locations > 0) {
      available.Add(CsvJoin(TStringList{rack.RackName, kAllLocations, kAllLocations}));
    } else {
      free.Sort();
      for (std::string &line : free.Items()) available.Add(std::move(line));
    }
  }
  lines.Add("");
  lines.Add("Total," + std::to_string(totalLocations) + "," + std::to_string(totalOccupied) + "," +
            std::to_string(totalLocations - totalOccupied));
  if (listAvailable) {
    for (const char *heading : {"", "Available Locations", "", "Rack Name,Column,Row"})
      lines.Add(heading);
    for (std::string &line : available.Items()) lines.Add(std::move(line));
  }
  return CsvJoin(lines);
}
