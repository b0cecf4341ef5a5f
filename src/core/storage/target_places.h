#pragma once
// The rack places of a cellar that bottles from another cellar arrive in (the
// target of a transfer or of a rule): the places its racks have, as its file
// defines them, and those its bottles in stock take. A bottle keeps its place
// only where that place is free there: two bottles in one place could no
// longer be told apart in the racks, and a place the target's racks lack would
// add a rack, or grow one, that the user never made. Such a bottle arrives
// without a place and keeps its tag.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "core/model/packed_record.h"

class TTargetPlaces {
 public:
  // Reads the target's racks from its file and its bottles through the store,
  // which then holds the target.
  explicit TTargetPlaces(const std::string &target);

  // The wine's first bottles arrive: each keeps its place when the target has
  // it free, and takes it; otherwise its rack name, column and row are
  // cleared. Answers how many bottles lost their place.
  int TakePlaces(TCellar &wine, int bottles);

 private:
  using TPlace = std::tuple<std::string, int, int>;  // rack key, column, row

  static std::optional<TPlace> placeOf(const TCellar &record, int bottle);
  bool hasPlace(const TPlace &place) const;

  // The racks' pictures by their names' keys.
  std::map<std::string, std::string> m_pictures;
  std::set<TPlace> m_taken;
};
