#pragma once
// Changing the open cellar's racks without a window: reading and replacing one
// rack line of the rack list, writing a rack record back, growing a rack's
// picture, moving every bottle of a rack when rows or columns are inserted,
// and the rack summary with the list of available locations. The rack grids
// (the wizard's and the main window's) and the rack report stand on these.
//
// Rack lines are found by name ignoring case, as the rack list keeps one rack
// per name; the bottles of a rack are those whose rack name equals its name
// exactly. Every rack line written keeps its picture within the largest rack
// (kRackMaxColumns x kRackMaxRows, core/model/rack_labels.h).

#include <optional>
#include <string>
#include <string_view>

#include "core/model/rack_labels.h"

// Without a new line: the named rack's line (a blank name means the first
// rack of the list), or, for a rack not in the list, its name followed by ","
// (nothing is stored). With one: the line, its picture cut to the limits,
// replaces the rack's line or is appended when the rack is missing; the rack
// list is written back as a whole (the rack names reloaded, the rack cache
// forgotten, the cellar changed). Answers the line stored.
std::string RackGetSetRackCsv(std::string_view name,
                              const std::optional<std::string> &newCsv = std::nullopt);
// Writes the rack's name, picture and style as a new rack line in place of the
// line named rack.RackName. name is the rack the caller read it as.
void RackWriteRack(const TRackRecord &rack, std::string_view name);
// Makes the named rack's picture at least rows rows of at least columns cells
// (within the limits), filled up with "o", and stores it; a rack not in the
// list is appended with its name and that picture. Answers the rack line.
std::string RackEnsureRackSize(std::string_view name, int columns, int rows);
// Moves every located bottle of the from-rack: column and row numbers shifted,
// the labels written in the from-rack's style, the rack name made toRack.
// Every changed record is rewritten and the cellar saved. Refused (false,
// with the read-only message) for a read-only cellar.
bool RackShiftLocations(std::string_view fromRack, std::string_view toRack, int rowShift,
                        int columnShift);
// The summary of every rack, from the stored pictures: per rack its locations,
// occupied and free counts, then the totals; with listAvailable, every free
// location after them. The lines joined as one CSV text.
std::string RackSummary(bool listAvailable);
