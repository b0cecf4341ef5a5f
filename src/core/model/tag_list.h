#pragma once
// Bottle tags: keeping a wine's four per-bottle lists (tag, rack name, rack
// column, rack row) packed and parallel. Entry i of each list belongs to
// bottle i; "packed" means the four lists have the same length, no entry is
// blank in all four, and there are no more entries than bottles in stock.

#include <string>

#include "core/model/packed_record.h"

// Packs the record's per-bottle lists in place.
void TagPackBottleLists(TCellar &record);
// The same, as the cellar store calls it on every record it writes.
void TagTidyBottleLists(const std::string &cellarFile, TCellar &record);
