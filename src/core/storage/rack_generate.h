#pragma once
// Rebuilding the cellar's rack list from the wines before a cellar file is
// written, so the stored rack pictures always show where the bottles are.

#include <span>
#include <string>

#include "core/model/rack_model.h"

// The rack whose two direction flags the rebuild applies to the rack of the
// same name; named "Never Match This" until the rack wizard sets it.
TCellarRack &RackDirectionOverride();

// Rebuilds the rack list for the cellar file (blank: the open cellar). Nothing
// happens unless the file has the ".clr" extension (any case) and exists. For
// the open cellar every occupied cell is emptied and the located bottles of
// every wine are placed again (racks the wines name but the list lacks are
// added); for another cellar the list becomes that file's stored racks.
void GenerateRacklist(const std::string &cellarFile = {});
// As GenerateRacklist, with the bottles of wine line n of the open cellar given
// by lineBottles[n - 1], which a save has worked out from the lines it wrote
// (the dirty record flushed before).
void GenerateRacklist(const std::string &cellarFile,
                      std::span<const TWineLineBottles *const> lineBottles);
