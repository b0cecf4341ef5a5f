/*
 * Decides which arriving bottles may keep their rack place in the target cellar. The constructor
 * gathers the racks' pictures and the places already taken; TakePlaces then checks a wine's
 * bottles against both. Places it grants are added to the taken ones, so one object has to serve a
 * whole transfer for its wines to see each other's places.
 */
#include "core/storage/target_places.h"

#include <algorithm>

#include "core/model/cellar_field_access.h"
#include "core/model/rack_labels.h"
#include "core/model/rack_model.h"
#include "core/model/tag_list.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_store.h"
#include "core/text/csv_codec.h"
#include "core/text/text_routines.h"

TTargetPlaces::TTargetPlaces(const std::string &target) {
  TStringList lines;
  CsvSplit(IOCellarReadRacksSection(target), lines);
  // Read as the opening reads the rack lines.
  TListOfRacks racks;
  racks.SetRackList(lines);
  for (const std::string &line : racks.sRackList()) {
    const TStringList items = CsvSplit(line);
    const std::string picture = StrListGet(1, items);
    // A rack line without cells is no rack: the opening removes it.
    if (trimBlanks(picture).empty()) continue;
    // When two rack lines have the same key, emplace keeps the first picture.
    m_pictures.emplace(RackNameKey(StrListGet(0, items)), picture);
  }
  const int count = IOCellarRecordCount(target);
  for (int n = 1; n <= count; ++n) {
    TCellar record;
    if (!IOCellarReadRecord(target, record, n)) continue;
    for (int b = 0; b < record.Data.nwStock; ++b)
      if (const auto place = placeOf(record, b)) m_taken.insert(*place);
  }
}

int TTargetPlaces::TakePlaces(TCellar &wine, int bottles) {
  TCellarData &d = wine.Data;
  TStringList names = CellarSplitBottleList(d.sRackNames);
  TStringList cols = CellarSplitBottleList(d.sRackCols);
  TStringList rows = CellarSplitBottleList(d.sRackRows);
  int cleared = 0;
  for (int b = 0; b < bottles; ++b) {
    const std::string name(trimBlanks(CellarBottleRackName(wine, b)));
    if (name.empty()) continue;
    const bool rackThere = m_pictures.count(RackNameKey(name)) > 0;
    // The place is looked up in the picture before it is inserted, so only existing places become
    // taken. If bottles 0 and 1 both name column 3, row 2 of one rack, bottle 0 inserts it and
    // stays, while the insert for bottle 1 fails and its place is cleared.
    const auto place = placeOf(wine, b);
    // A bottle that names a rack of the target, at no position in it, takes
    // no place there.
    if (rackThere && (!place || (hasPlace(*place) && m_taken.insert(*place).second))) continue;
    // A list may be shorter than the number of bottles, so each is checked before its entry is
    // blanked.
    for (TStringList *list : {&names, &cols, &rows})
      if (b < list->Count()) (*list)[b].clear();
    ++cleared;
  }
  if (cleared > 0) {
    d.sRackNames = CellarJoinBottleList(names);
    d.sRackCols = CellarJoinBottleList(cols);
    d.sRackRows = CellarJoinBottleList(rows);
    TagPackBottleLists(wine);
  }
  return cleared;
}

std::optional<TTargetPlaces::TPlace> TTargetPlaces::placeOf(const TCellar &record, int bottle) {
  const std::string name(trimBlanks(CellarBottleRackName(record, bottle)));
  const int column = RackLabelToNumber(CellarBottleRackCol(record, bottle));
  const int row = RackLabelToNumber(CellarBottleRackRow(record, bottle));
  if (name.empty() || column <= 0 || row <= 0) return std::nullopt;
  return TPlace{RackNameKey(name), column, row};
}

// The rack's picture, as the Tag and Rack Wizard draws it, has a place there.
bool TTargetPlaces::hasPlace(const TPlace &place) const {
  const auto &[key, column, row] = place;
  const auto rack = m_pictures.find(key);
  if (rack == m_pictures.end()) return false;
  const std::string &picture = rack->second;
  const TStringList rows = CsvSplit(picture);
  if (row > rows.Count()) return false;
  size_t columns = 0;
  // The longest row sets the width: with rows of 6 and 4 cells, column 6 of the second row passes
  // this test and RackPictureChar decides. The cast below needs a positive column, which placeOf
  // ensures.
  for (const std::string &text : rows) columns = std::max(columns, text.size());
  return static_cast<size_t>(column) <= columns &&
         RackPictureChar(picture, column, row) != std::string(1, kRackCellNoSlot);
}
