#pragma once
// Placing a wine's bottles into one rack without a window: the rack's cells as
// its stored picture and the open cellar's located bottles make them, which of
// a record's bottles still need a place, and the automatic placement that
// fills the rack's empty cells from one side. The wizard's rack grids draw
// these same cells; the bulk commands use them directly.
//
// The second half is what the rack grids do to the wizard's wine
// (TagWizard(), core/storage/tag_wizard.h): a click with the paint marker,
// the double click on a cell or a heading, moving one bottle or a group, and
// the check for cells holding more than one bottle. A rack's cell array is
// the truth of what lies where; the grids only show it, through
// TRackPlacementHooks. Every change is refused for a read-only cellar.

#include <functional>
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
// Each wine with a bottle in the rack is handed to placed, in record order.
void RackLoadRackCells(TRackRecord &rack, std::string_view name, int workingIndex = 0,
                       const TCellar *working = nullptr,
                       const std::function<void(int index, const TCellar &wine)> &placed = {});

// False when the stored wine line n cannot have a bottle in the rack: its
// rack names do not hold the name. Most of a cellar's wines lie elsewhere, so
// the rack's readers skip them unread. A blank name, or one with a double
// quote (stored doubled in a quoted list), and the dirty line answer true.
bool RackLineMayHoldRack(int n, std::string_view wantedName);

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

// ---- The rack list's names ----

// Removes the rack (found by name ignoring case) from the rack list unless it
// is the first rack, which a blank name refers to; the name leaves the rack
// name list in any case, and the allocation, left and right rack settings
// that name it are cleared ("Rack Allocation" becomes "N").
void RackDeleteRack(const std::string &name);
// The rack to show first for the wizard's wine: its first bottle's rack (the
// allocation rack while the sample cellar is made); when that bottle has no
// rack, column or row, the "Rack" setting ("Rack Left Rack" in two-rack view).
std::string RackDefaultRackName();

// ---- The wizard's rack grids ----

// What the placement reaches of the rack grids (installed by the window,
// ui/rack_grid) and of the take-out question (installed by the commands).
// Uninstalled: nothing is drawn, a redraw only reloads the cells, and the
// take-out question answers Cancel.
struct TRackPlacementHooks {
  // The cell (rack numbers) takes the value the marker gives it and its look.
  std::function<void(TRackRecord &rack, int column, int row, int record, uint32_t marker,
                     uint32_t glyphColor)>
      setCellColor;
  // The wizard's wine in the tag grid and its bottles in the rack; with
  // redraw every bottle is drawn again, else the last one.
  std::function<void(TRackRecord &rack, bool redraw)> refreshTagGrid;
  std::function<void()> endPointer;
  // Draws the named rack again (its cells read from the cellar).
  std::function<void(TRackRecord &rack, const std::string &name, bool writeBack)> displayRack;
  // Shows the rack's empty cells (every cell with all) as empty again.
  std::function<void(TRackRecord &rack, bool all)> clearHighlight;
  // Shows the cell (rack numbers) on that background.
  std::function<void(TRackRecord &rack, int column, int row, uint32_t color)> highlightCell;
  std::function<void(TRackRecord &rack)> repaint;
  // The take-out question; on OK the record takes its date and note.
  std::function<bool(TCellar &record, const std::string &text)> confirmTakeOut;
  // Grows or trims the rack (RackResizeRackCells) and shapes its grid anew.
  std::function<void(TRackRecord &rack, int columns, int rows)> resizeDisplayedRack;
};
TRackPlacementHooks &RackPlacementHooks();
// The reminder number of the take-out question of a rack grid.
inline constexpr int kRackTakeOutReminder = 33;

// Draws the named rack again through the grids (writing back a changed rack
// first with writeBack), or, without a grid, reads its cells again.
void RackRedrawRack(TRackRecord &rack, const std::string &name, bool writeBack);
// Grows or trims the rack's cells to columns x rows (within the limits):
// columns and rows holding a bottle stay, cells added are empty. The rack is
// marked changed, and the cellar.
void RackResizeRackCells(TRackRecord &rack, int columns, int rows);

// The marker that makes cells unavailable: the "Rack Unavailable Color" setting.
uint32_t RackUnavailableMarker();
// The value a cell takes when painted with the marker: unavailable, empty, or
// the record's index for any other marker.
int16_t RackCellValueOfMarker(uint32_t marker, int record);
// RackSetCellRecord's value for the wizard's wine, whatever its index.
inline constexpr int kRackWizardRecord = -3;
void RackSetCellRecord(TRackRecord &rack, int column, int row, int value);
// True when the wizard's wine's last bottle has no place (also without stock).
bool RackLastBottleUnplaced();
// 0 makes the left rack the active one, 1 the right.
void RackSetActiveRack(int which);
// The picture rebuilt from the cells ("_" unavailable, "o" empty, a bottle's
// wine-type letter) and the rack written, when its picture changed.
void RackWriteDisplayedRack(TRackRecord &rack);
// The read-only refusal of the rack grids' changes.
std::string RackReadOnlyMessage();

// One click on the cell with the marker: places a free bottle of the wizard's
// wine (asking to add one when none is free and askExtra is on), offers a
// bottle of it for taking out, or paints the cell unavailable or empty.
// skipRepeat ignores the cell clicked last (painting by dragging); messages
// shows the refusals; feedback plays the sounds and ends the pointer action.
// True when a bottle was placed. Headings (column or row 0) hold no bottle.
bool RackSelectRackColRow(TRackRecord &rack, int column, int row, uint32_t marker, bool skipRepeat,
                          bool messages, bool askExtra, bool feedback);
// The last of the wizard wine's bottles lying in the rack's cell; -1 when none.
int RackBottleAt(const TRackRecord &rack, int column, int row);
// The rack column and row under a position in the rack's grid: 0 on a
// heading, the last one beyond the grid's end.
int RackColumnAtX(const TRackRecord &rack, int x);
int RackRowAtY(const TRackRecord &rack, int y);
// RackSelectRackColRow on the cell under the point (asking for an extra
// bottle, with feedback), then the tag grid refreshed.
bool RackClickAtPoint(TRackRecord &rack, int x, int y, uint32_t marker, bool skipRepeat,
                      bool messages, bool redraw);
// The double click at the last mouse position: on a cell one click; on the
// heading of a column or row every cell of it from the start, with the
// wizard's marker, until every bottle of the wine has a place.
void RackGridDblClick(TRackRecord &rack);
// A single click: makes the rack active, and acts as a double click on an
// empty cell while the wine's last bottle has no place.
void RackSelectLocationCell(TRackRecord &rack, int column, int row);

// Moves a bottle of the wizard's wine (bottle -1: the bottle being moved)
// from the source cell of source to the target cell of dest. Blank when it
// moved; otherwise why not, for the caller to show (a target holding another
// wine's bottle or that is unavailable is also told at once).
std::string RackMoveBottle(TRackRecord &source, TRackRecord &dest, int bottle, int sourceColumn,
                           int sourceRow, int targetColumn, int targetRow);
// Moves every bottle of the wizard's wine in source by the offset from the
// grabbed cell to the dropped cell, all or none: a target must be an empty
// cell, or one that a bottle of the group leaves. Blank when they moved, else
// "At least 1 bottle could not be moved" and nothing moved.
std::string RackMoveBottles(TRackRecord &source, TRackRecord &dest, int grabbedColumn,
                            int grabbedRow, int dropColumn, int dropRow);
// Shows in the highlight colour every cell of the rack to which more than one
// bottle of the cellar is assigned (the wizard's wine as it stands); tells
// the user whether there were any. True when there were.
bool RackCheckDuplicateLocations(TRackRecord &rack);
// The caption of the duplicate check's button while the highlight shows, or not.
std::string RackDuplicateButtonCaption();
// Takes the highlight away again (the left rack redrawn).
void RackRemoveDuplicateHighlight();
