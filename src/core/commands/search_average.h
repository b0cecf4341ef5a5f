#pragma once
// The wine guide's averages for a filter: the drinking window (as a best-year
// code), the merit and the value of the guide wines that match, which the
// pages suggest for a wine being entered and the store uses for a vintage the
// guide does not hold.

#include <cstdint>

#include "core/model/packed_record.h"

// Averages the guide wines matching the filter (its best year, merit and
// value ignored). bestCode: the average best year as a year code (the no-year
// code when fewer than two wines gave one); merit: the average points, else
// the average merit; value: the average estimated value. Without the exact
// flag a search that found no best year is repeated over all vintages. The
// answer is the smallest number of values behind any of the four averages.
int RefSearchAverage(const TWineFilter &filter, int8_t &bestCode, int &merit, bool exact,
                     double &value);
