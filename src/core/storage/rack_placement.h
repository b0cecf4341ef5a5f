#pragma once
// Placing a wine's bottles into one rack without a window: the rack's cells as
// its stored picture and the open cellar's located bottles make them, which of
// a record's bottles still need a place, and the automatic placement that
// fills the rack's empty cells from one side. The wizard's rack grids draw
// these same cells; the bulk commands use them directly.

#include <string>
#include <string_view>

#include "core/model/packed_record.h"
#include "core/model/rack_labels.h"

// The rack list as one CSV line, after giving an empty list the unnamed
// default rack (and the sample rack while the sample cellar is made); the
// rack name list of the settings gains a blank entry, the allocation, right
// and left rack settings and every rack's name, each once.
std::string RackLoadRackNameList();

// Reads the named rack and fills its cells: "_" in the picture is unavailable,
// every other cell empty, then each located bottle of the open cellar marks its
// cell with its record's number (working, when given, stands in for the stored
// line of record workingIndex). Bottles beyond the picture widen the rack, up
// to the cell array's limits. The rack's name becomes the proper-cased name.
void RackLoadRackCells(TRackRecord &rack, std::string_view name, int workingIndex = 0,
                       const TCellar *working = nullptr);

// True when the bottle (0..stock-1) may be placed in the rack: it names no
// rack or this one, and its column or its row is blank.
bool RackBottleIsFree(const TCellar &record, int bottle, std::string_view rackName);
// The first such bottle of the record; -1 when none (also for no stock).
int RackFirstFreeBottle(const TCellar &record, std::string_view rackName);
// Gives the bottle the rack's cell, with its labels in the rack's own style.
void RackSetBottleLocation(const TRackRecord &rack, TCellar &record, int bottle, int column,
                           int row);

// Places the record's free bottles into the empty cells of the rack. The
// direction's first two characters name the scans, taken in the order T
// (rows from the top), B (rows from the bottom), L (columns from the left)
// and R (columns from the right), so "YL", "Left" and "TL" all work; the
// placement ends at the first empty cell left without a free bottle. The
// cells placed take recordIndex. Answers the number of bottles placed.
int RackAutoAllocate(TRackRecord &rack, TCellar &record, int recordIndex,
                     std::string_view direction);
