#pragma once
// The cellar's rack list and reading one rack from it through a cache: the
// field access reads the rack of every bottle it formats a label for, bottle
// after bottle and rack after rack, so every rack read is kept by name until
// the cache is cleared or the rack list is emptied (a cellar closed or opened).

#include <string>
#include <string_view>

#include "core/model/rack_labels.h"
#include "core/model/rack_model.h"

// The open cellar's rack list: one rack line (rack CSV) per rack.
TListOfRacks &CellarRackList();
// The rack list as one CSV line of its rack lines, trailing separators cut.
std::string CellarRackListText();

// Fills the rack from entry index of the rack list (cleared first); an index
// outside the list gives a cleared rack with the default picture. The fresh
// flag is remembered for the cache.
void RackReadRackByIndex(TRackRecord &rack, int index, bool fresh);
// Fills the rack of that name (ignoring case); an unknown name gives an empty
// 12 x 12 rack with a blank name. A fresh read after a cached one that was not
// fresh reads the list again.
void RackReadRack(TRackRecord &rack, std::string_view name, bool fresh);
// The rack of that name as RackReadRack (not fresh) reads it, without a copy:
// for label formatting, which needs only the rack's style. Valid until the next
// rack read or clear.
const TRackRecord &RackCachedRack(std::string_view name);
// Forgets the cached racks, so the next read loads them again.
void RackClearRackCache();
