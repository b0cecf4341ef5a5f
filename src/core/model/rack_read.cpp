#include "core/model/rack_read.h"

#include <string>

#include "core/text/csv_codec.h"
#include "platform/ansi_text.h"

namespace {

struct TRackCache {
  std::string name{kRackNeverMatch};
  bool fresh = false;
  TRackRecord rack;
};

TRackCache &rackCache() {
  static TRackCache cache;
  return cache;
}

// Copies what a rack read fills; the target's cell array and display state stay.
void copyRackTexts(const TRackRecord &from, TRackRecord &to) {
  to.RackCsv = from.RackCsv;
  to.RackName = from.RackName;
  to.Picture = from.Picture;
  to.RowDepth = from.RowDepth;
  to.RowsAlphabetic = from.RowsAlphabetic;
  to.ColumnsAlphabetic = from.ColumnsAlphabetic;
  to.ColumnOneAtLeft = from.ColumnOneAtLeft;
  to.RowOneAtTop = from.RowOneAtTop;
}

int rackIndexOf(std::string_view name) {
  TStringList &lines = CellarRackList().sRackList();
  for (int i = 0; i < lines.Count(); ++i)
    if (AnsiSameText(CsvItem(0, lines[i]), name)) return i;
  return -1;
}

void readIntoRecord(TRackRecord &rack, int index) {
  RackClearRackRecord(rack);
  TStringList &lines = CellarRackList().sRackList();
  if (index < 0 || index >= lines.Count()) {
    rack.Picture = RackDefaultPicture();
    return;
  }
  RackRecordFromCsv(rack, lines[index]);
}

}  // namespace

TListOfRacks &CellarRackList() {
  static TListOfRacks racks;
  return racks;
}

std::string CellarRackListText() {
  return CsvTrimTrailingSeparators(CsvJoin(CellarRackList().sRackList()));
}

void RackReadRackByIndex(TRackRecord &rack, int index, bool fresh) {
  readIntoRecord(rack, index);
  rackCache().fresh = fresh;
}

void RackReadRack(TRackRecord &rack, std::string_view name, bool fresh) {
  TRackCache &cache = rackCache();
  if (fresh && !cache.fresh) cache.name = kRackNeverMatch;
  if (cache.name == name) {
    RackClearRackRecord(rack);
    copyRackTexts(cache.rack, rack);
    return;
  }
  readIntoRecord(rack, rackIndexOf(name));
  cache.name = std::string(name);
  cache.fresh = fresh;
  cache.rack = TRackRecord();
  copyRackTexts(rack, cache.rack);
}

void RackClearRackCache() {
  rackCache().name = kRackNeverMatch;
  rackCache().fresh = false;
}
