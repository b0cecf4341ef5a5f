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

#include "core/model/packed_record.h"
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
// with the read-only message) for a read-only cellar, and (false, with a
// message naming the wine) when a bottle would leave the largest rack or go
// before its first column or row: nothing is moved then. working, when given,
// is shifted too (the wizard's unsaved places), in memory.
bool RackShiftLocations(std::string_view fromRack, std::string_view toRack, int rowShift,
                        int columnShift, TCellar *working = nullptr);
// The summary of every rack, from the stored pictures: per rack its locations,
// occupied and free counts, then the totals; with listAvailable, every free
// location after them. The lines joined as one CSV text.
std::string RackSummary(bool listAvailable);

// ---- Renaming and the wizard's rack changes ----

// True when a record in stock has a bottle in the rack (names ignoring case).
// The wizard's working record stands in for its own stored line with
// includeWorking, else it is left out. Without an open cellar: true.
bool RackIsRackInUse(std::string_view rackName, bool includeWorking);
// Every bottle of the record in the old rack gets the new name; for the
// unnamed old rack only bottles that have a column or a row. A blank new name
// takes the bottles' columns and rows too.
void RackRenameInRecord(TCellar &record, std::string_view oldName, std::string_view newName);
// Renames the rack in every stored record (saved), in the rack list, the rack
// name lists and the allocation, left and right rack settings. Refused (false)
// for a read-only cellar.
bool RackRenameInCellar(const std::string &oldName, const std::string &newName);

// The limits a rack's shape takes in the wizard.
inline constexpr int kRackMaxDepth = 99;
// Resizes the wizard's left rack to columns (at most one less than the
// largest rack, as the resize has always done) and rowGroups x depth rows; the
// new shape is written back and drawn again two scheduler ticks later.
// Refused for a read-only cellar.
void RackSetLeftRackSize(int columns, int rowGroups, int depth);
// Writes the left rack's new shape back and draws it again.
void RackReselectLeftRackDelayed();

// The wizard's eight column and row operations on its left rack, by their
// texts ("Insert Column on the Left" ...). Bottles of the rack move with an
// insert or a removal on the left or the top, in every record and in the
// wizard's own unsaved places. False, with a message, when refused.
inline constexpr const char *kRackShapeOperations[] = {
    "Insert Column on the Left", "Insert Column on the Right", "Insert Row on the Top",
    "Insert Row on the Bottom",  "Remove Column on the Left",  "Remove Column on the Right",
    "Remove Row on the Top",     "Remove Row on the Bottom"};
bool RackInsertOrRemove(const std::string &operation);
// The row depth of the displayed rack (1..99); a depth at least the rack's
// row count grows the rack to it and says so.
void RackSetRowDepth(TRackRecord &rack, int depth);
// The label style and direction of the displayed rack: which is one of
// 'C' (columns alphabetic), 'R' (rows alphabetic), 'L' (column 1 at left),
// 'T' (row 1 at top). A change of direction of the left rack also sets the
// direction override. The rack is drawn again.
void RackSetLabelStyle(TRackRecord &rack, char which, bool value);
