#include "core/model/rack_read.h"

#include <functional>
#include <map>
#include <string>

#include "core/text/csv_codec.h"
#include "platform/ansi_text.h"

namespace {

// A cellar's bottles name a handful of racks over and over; a list of wines
// visits them in no particular order, so every rack read is kept by the name
// it was asked for. Names that are in no rack list keep their empty rack too;
// past this many names (typed names gone astray) the cache starts again.
constexpr size_t kRackCacheNames = 256;

struct TRackCache {
  std::map<std::string, TRackRecord, std::less<>> racks;
  // The fresh flag of the last rack read from the list.
  bool fresh = false;
  // The rack list's clear count when the cache was filled.
  int listClears = 0;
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

namespace {

const TRackRecord &cachedRack(std::string_view name, bool fresh) {
  TRackCache &cache = rackCache();
  // A cleared rack list belongs to a cellar closed or opened since.
  const int listClears = CellarRackList().ClearCount();
  if (cache.listClears != listClears) {
    cache.racks.clear();
    cache.listClears = listClears;
  }
  if (fresh && !cache.fresh) cache.racks.clear();
  if (const auto found = cache.racks.find(name); found != cache.racks.end()) return found->second;
  if (cache.racks.size() >= kRackCacheNames) cache.racks.clear();
  TRackRecord read;
  readIntoRecord(read, rackIndexOf(name));
  cache.fresh = fresh;
  TRackRecord &kept = cache.racks[std::string(name)];
  copyRackTexts(read, kept);
  return kept;
}

}  // namespace

void RackReadRack(TRackRecord &rack, std::string_view name, bool fresh) {
  const TRackRecord &cached = cachedRack(name, fresh);
  RackClearRackRecord(rack);
  copyRackTexts(cached, rack);
}

const TRackRecord &RackCachedRack(std::string_view name) { return cachedRack(name, false); }

void RackClearRackCache() {
  rackCache().racks.clear();
  rackCache().fresh = false;
}
