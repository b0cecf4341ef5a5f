#pragma once
// Giving every unplaced bottle of the open cellar a place in one rack, from
// the Tools menu's "Allocate a Unique Rack Location to Every Bottle".

#include <string>

// The answer the direction question offers first: the direction word that
// the "Rack Allocation" setting names by its second letter ("YL" and "YLeft"
// name "Left"); blank for none.
std::string RackAllocationDirectionWord(const std::string &rackAllocation);

// Asks for the rack and the direction, then places the free bottles of every
// record whose "User Field 1" is blank into the rack's empty cells, record
// after record, and saves the cellar. Bottles that do not fit stay unplaced.
// Refused for a read-only cellar and while the sample cellar is made.
void RackAllocateAllBottles();
// The menu command's body.
void MainAllocateRackLocations();
