#pragma once
// Year-indexed tallies of the open cellar for the timeline graphs: bottles,
// wines or value per vintage (or per best year), for all wines or split by
// wine type. They read the open cellar's wine lines directly.

#include <array>

#include "core/model/packed_record.h"

// One entry per year code -127..127; YearSlot gives a code's entry.
inline constexpr int kYearSlots = 255;
using TYearArray = std::array<double, kYearSlots>;
// Rows 1 red, 2 white, 3 blush, 4 sparkling, 5 other; row 0 stays empty.
using TTypeYearArray = std::array<TYearArray, 6>;
constexpr int YearSlot(int code) { return code + 127; }

// Mode "A" average value per bottle, "B" bottles, "V" total value, "W" wines,
// "C" bottles of the filter's country, "R" of its region, "Y" of its variety.
// Axis "P" counts by best year, anything else by vintage. A wine counts only
// when the filter's type bits are 0, 31 or exactly its type's bit.
void CellarArray(char mode, char axis, const TWineFilter &filter, TYearArray &sums,
                 TYearArray &counts);
// The same per wine type over every wine, for modes "A", "B", "V", "W" and "Y"
// (bottles).
void CellarArrayRWSBO(char mode, char axis, TTypeYearArray &sums, TTypeYearArray &counts);

// While one lives, the tallies read the open cellar's wines once (per axis)
// and answer every further tally from what they read: a graph of five items
// tallies the same wines five times. The cellar must not change meanwhile.
class TCellarTallyScope {
 public:
  TCellarTallyScope();
  ~TCellarTallyScope();
  TCellarTallyScope(const TCellarTallyScope &) = delete;
  TCellarTallyScope &operator=(const TCellarTallyScope &) = delete;
};
