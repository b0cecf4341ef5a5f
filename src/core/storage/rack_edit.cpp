/*
 * Edits the open cellar's racks at two levels: the rack list, one CSV line per rack with its name
 * and picture, and the bottle places held in every wine record. Changes to a rack line end in
 * storeRackLines, which writes the whole list back. Moves and renames also walk all the records,
 * rewrite those that changed and save the cellar once at the end. The wizard functions work on the
 * shared left rack and on the unsaved working record, so list, records, wizard state and displayed
 * grid must be brought into step in a fixed order.
 */
#include "core/storage/rack_edit.h"

#include <algorithm>
#include <vector>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/rack_labels.h"
#include "core/model/rack_model.h"
#include "core/model/rack_read.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/storage/rack_generate.h"
#include "core/storage/rack_placement.h"
#include "core/storage/read_only_refusals.h"
#include "core/storage/tag_wizard.h"
#include "core/storage/winery_file.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// Stands in both the column and the row of a summary line when a whole rack is free.
constexpr const char *kAllLocations = "(All)";
constexpr const char *kCrLf = "\r\n";
// What the shift of one record answers when it moved a bottle.
constexpr const char *kShifted = "shifted";

// The index of the named rack's line; a blank name is the first rack.
int rackLineIndex(const TStringList &lines, std::string_view name) {
  // Answers -1 when nothing matches, and also for a blank name on an empty list. Callers must test
  // for it before indexing.
  if (trimBlanks(name).empty()) return lines.Empty() ? -1 : 0;
  for (int i = 0; i < lines.Count(); ++i)
    if (AnsiSameText(CsvItem(0, lines[i]), name)) return i;
  return -1;
}

// The line with its picture cut to the limits; unchanged when within them.
std::string limitedRackLine(const std::string &line) {
  // RackPictureOfCsv reads the picture when given a line alone, and answers the line with its
  // picture replaced when given a second argument. A picture within the limits returns the
  // original text untouched.
  const std::string picture = RackPictureOfCsv(line);
  const std::string limited = RackLimitPicture(picture);
  return limited == picture ? line : RackPictureOfCsv(line, limited);
}

void storeRackLines(const TStringList &lines) {
  // Through the field, as every change of the rack list goes.
  TCellar unused = BlankRecord();
  // The list belongs to the cellar and not to a wine, so the blank record only fills the
  // parameter.
  CellarSetField(unused, xIDRacks, 0, CsvJoin(lines));
}

// Only grows: rows beyond the wanted count and cells beyond the wanted width are kept. For example
// "oo,o" grown to 3 columns and 3 rows becomes "ooo,ooo,ooo".
std::string grownPicture(std::string_view picture, int columns, int rows) {
  TStringList lines = CsvSplit(picture);
  while (lines.Count() < rows) lines.Add("");
  for (std::string &line : lines)
    if (line.size() < static_cast<size_t>(columns)) line.resize(static_cast<size_t>(columns), 'o');
  return CsvJoin(lines);
}

}  // namespace

// The name only selects the line to replace; the name inside newCsv is stored as given, so the two
// may differ. With a new line and a blank name the first rack is overwritten. Without a new line,
// an unknown "Loft" answers "Loft,".
std::string RackGetSetRackCsv(std::string_view name, const std::optional<std::string> &newCsv) {
  TStringList lines = CellarRackList().sRackList();
  const int at = rackLineIndex(lines, name);
  if (!newCsv) return at >= 0 ? lines[at] : std::string(name) + ",";
  std::string line = limitedRackLine(*newCsv);
  if (at >= 0) {
    lines[at] = line;
  } else {
    lines.Add(line);
  }
  storeRackLines(lines);
  return line;
}

void RackWriteRack(const TRackRecord &rack, std::string_view /*name*/) {
  // Storing the list forgets every cached rack, the one read as name too.
  RackGetSetRackCsv(rack.RackName, RackRecordToCsv(rack));
}

// Sizes outside the limits are clamped, not refused. Existing rows and columns are never cut,
// since grownPicture only adds to them.
std::string RackEnsureRackSize(std::string_view name, int columns, int rows) {
  columns = std::clamp(columns, 0, kRackMaxColumns);
  rows = std::clamp(rows, 0, kRackMaxRows);
  const TStringList &lines = CellarRackList().sRackList();
  const int at = rackLineIndex(lines, name);
  if (at < 0) {
    return RackGetSetRackCsv(
        name, CsvJoin(TStringList{std::string(name), grownPicture("", columns, rows)}));
  }
  const std::string line = lines[at];
  std::string picture = RackPictureOfCsv(line);
  // A blank picture is the default rack, which the new size grows.
  if (trimBlanks(picture).empty()) picture = RackDefaultPicture();
  const std::string grown = grownPicture(picture, columns, rows);
  // Compares with the stored picture, not with the default put in for a blank one. A blank picture
  // is therefore written out as the default even if that was already large enough, while an
  // unchanged picture causes no store.
  if (grown == RackPictureOfCsv(line)) return line;
  return RackGetSetRackCsv(name, RackPictureOfCsv(line, grown));
}

// Works in two passes so that a refusal leaves the cellar as it was: first every record is shifted
// in memory and checked, then the collected records are written and saved once. With the same rack
// as source and target it is a plain shift of places; with another target the bottles change racks
// too.
bool RackShiftLocations(std::string_view fromRack, std::string_view toRack, int rowShift,
                        int columnShift, TCellar *working) {
  if (MainRefuseIfReadOnly()) return false;
  TRackRecord from;
  RackReadRack(from, fromRack, true);
  // A rack not in the list reads blank; its bottles still name it.
  const std::string fromName =
      AnsiSameText(from.RackName, fromRack) ? from.RackName : std::string(fromRack);
  const std::string toName = trimmed(toRack);
  // Every record is read once and shifted in memory; a bottle that would
  // leave the rack's limits refuses the whole shift before anything is written.
  struct TShifted {
    // The record's number in the cellar, counted from 1, needed to write it back to the same line.
    int index;
    TCellar record;
  };
  std::vector<TShifted> changed;
  // Has three answers: an empty text when the record has no bottle to move, kShifted when it moved
  // at least one, and otherwise the refusal to show. The lists are copies and the record is
  // assigned only after the loop, so a refusal at a later bottle leaves the record unshifted.
  const auto shift = [&](TCellar &record) -> std::string {
    TStringList names = CellarSplitBottleList(record.Data.sRackNames);
    TStringList cols = CellarSplitBottleList(record.Data.sRackCols);
    TStringList rows = CellarSplitBottleList(record.Data.sRackRows);
    bool moved = false;
    for (int b = 0; b < record.Data.nwStock; ++b) {
      if (!RackSameName(CellarBottleRackName(record, b), fromName)) continue;
      const std::string col = CellarBottleRackCol(record, b);
      const std::string row = CellarBottleRackRow(record, b);
      // A bottle with only a column or only a row has no full place to shift. It keeps what it
      // has, including the old rack name.
      if (trimBlanks(col).empty() || trimBlanks(row).empty()) continue;
      // Labels are turned into numbers, shifted and then written again in the from-rack's style.
      // With a columnShift of -1 a bottle in column 1 would land in column 0, which is refused.
      const int newColumn = RackLabelToNumber(col) + columnShift;
      const int newRow = RackLabelToNumber(row) + rowShift;
      if (newColumn < 1 || newColumn > kRackMaxColumns || newRow < 1 || newRow > kRackMaxRows)
        return "A bottle of " + CellarFullWineName(record) + " at Column " + col + ", Row " + row +
               " of " + fromName + " would leave the rack, which holds at most " +
               std::to_string(kRackMaxColumns) + " columns and " + std::to_string(kRackMaxRows) +
               " rows." + kCrLf + kCrLf + "Nothing was moved.";
      StrListPut(toName, b, names);
      StrListPut(RackColumnLabel(from, newColumn), b, cols);
      StrListPut(RackRowLabel(from, newRow), b, rows);
      moved = true;
    }
    if (!moved) return {};
    record.Data.sRackNames = CellarJoinBottleList(names);
    record.Data.sRackCols = CellarJoinBottleList(cols);
    record.Data.sRackRows = CellarJoinBottleList(rows);
    return kShifted;
  };
  MainHourglassOn();
  const int count = IOCellarRecordCount();
  TCellar workingShifted = working != nullptr ? *working : TCellar{};
  std::string refusal;
  // The working record's own stored line moves too: a Cancel keeps it as stored.
  for (int n = 1; n <= count && refusal.empty(); ++n) {
    TCellar record;
    if (!IOCellarReadRecord({}, record, n)) continue;
    const std::string result = shift(record);
    // For a record without bottles in the rack the result is empty, so refusal stays empty and the
    // loop goes on. The first real refusal text ends it.
    if (result == kShifted)
      changed.push_back({n, std::move(record)});
    else
      refusal = result;
  }
  if (refusal.empty() && working != nullptr) {
    // Shifted in a copy, since the caller's record must stay as it is if this last check refuses.
    const std::string result = shift(workingShifted);
    if (result != kShifted) refusal = result;
  }
  if (!refusal.empty()) {
    MainHourglassOff();
    LogLine("RackShiftLocations: refused: " + refusal);
    ConfirmMessage(refusal);
    return false;
  }
  // The first write to the cellar; every record and the working copy have passed the limit check
  // by now.
  for (const TShifted &s : changed) IOCellarRewriteRecord({}, s.record, s.index);
  if (working != nullptr) *working = workingShifted;
  IOCellarSave(true);
  MainHourglassOff();
  return true;
}

std::string RackSummary(bool listAvailable) {
  RackLoadRackNameList();
  // A copy is sorted, so the shared name list keeps its own order.
  TStringList names = Ini().inisCellarRackNameList;
  names.Sort();
  TStringList lines;
  TStringList available;
  int totalLocations = 0;
  int totalOccupied = 0;
  for (const std::string &name : names) {
    TRackRecord rack;
    RackReadRack(rack, name, true);
    const TStringList rows = CsvSplit(rack.Picture);
    // A row shorter than another counts as filled up with free cells.
    size_t width = 0;
    // Rows may differ in length, so the widest one sets the width. A picture with rows of 3 cells
    // and 1 cell counts as 6 locations, the two lacking cells being free.
    for (const std::string &row : rows) width = std::max(width, row.size());
    int locations = 0;
    int occupied = 0;
    TStringList free;
    for (int r = 0; r < rows.Count(); ++r) {
      for (size_t c = 0; c < width; ++c) {
        const char cell = c < rows[r].size() ? rows[r][c] : kRackCellFree;
        // A cell without a slot is no location at all and enters none of the counts. Anything else
        // that is not free counts as occupied.
        if (cell == kRackCellNoSlot) continue;
        ++locations;
        if (cell != kRackCellFree) {
          ++occupied;
        } else if (listAvailable) {
          free.Add(
              CsvJoin(TStringList{rack.RackName, RackColumnLabel(rack, static_cast<int>(c) + 1),
                                  RackRowLabel(rack, r + 1)}));
        }
      }
    }
    // An unnamed rack appears only when something is in it. Skipping it here also keeps its cells
    // out of the totals.
    if (occupied == 0 && trimBlanks(rack.RackName).empty()) continue;
    lines.Add(CsvJoin(TStringList{rack.RackName, std::to_string(locations),
                                  std::to_string(occupied), std::to_string(locations - occupied)}));
    totalLocations += locations;
    totalOccupied += occupied;
    // A rack with nothing in it is listed as one "(All)" line instead of one line per cell. A rack
    // with no locations takes the other branch and adds nothing.
    if (occupied == 0 && locations > 0) {
      available.Add(CsvJoin(TStringList{rack.RackName, kAllLocations, kAllLocations}));
    } else {
      free.Sort();
      for (std::string &line : free.Items()) available.Add(std::move(line));
    }
  }
  lines.Add("");
  lines.Add("Total," + std::to_string(totalLocations) + "," + std::to_string(totalOccupied) + "," +
            std::to_string(totalLocations - totalOccupied));
  if (listAvailable) {
    for (const char *heading : {"", "Available Locations", "", "Rack Name,Column,Row"})
      lines.Add(heading);
    for (std::string &line : available.Items()) lines.Add(std::move(line));
  }
  // Each line is already CSV text, so a reader has to split twice: first into lines, then each
  // line into its items.
  return CsvJoin(lines);
}

// ---- Renaming and the wizard's rack changes ----

namespace {

bool hasBottleIn(const TCellar &record, std::string_view rackName) {
  for (int b = 0; b < record.Data.nwStock; ++b)
    if (RackSameName(CellarBottleRackName(record, b), rackName)) return true;
  return false;
}

// The wizard's changes to its racks are refused for a read-only cellar.
bool rackChangeRefused() {
  if (!IOCellarIsReadOnly()) return false;
  ConfirmMessage(RackReadOnlyMessage());
  return true;
}

// The cells of a rack grow or shrink, the grid with them when one shows it.
void resizeRack(TRackRecord &rack, int columns, int rows) {
  // When a grid has registered its resize hook, the hook does the whole job and the plain cell
  // resize is skipped.
  if (const auto &resize = RackPlacementHooks().resizeDisplayedRack) {
    resize(rack, columns, rows);
    return;
  }
  RackResizeRackCells(rack, columns, rows);
}

// The left rack takes its new size now (the set-size rule), without the
// delayed redraw.
void setLeftRackSize(int columns, int rowGroups, int depth) {
  TRackRecord &rack = TagWizard().LeftRack;
  // The grid has one column more than the rack, and the limit applies to the grid. So 0 columns
  // become 1, and a request for kRackMaxColumns gives one less. Rows are groups times depth: 3
  // groups of depth 2 make 6 rows.
  const int gridColumns = std::clamp(columns + 1, 2, kRackMaxColumns);
  const int rows = std::clamp(rowGroups * std::clamp(depth, 1, kRackMaxDepth), 1, kRackMaxRows);
  resizeRack(rack, gridColumns - 1, rows);
  rack.PictureChanged = true;
  IOCellarSetModified();
}

// True when a cell of the rack's columns or rows in the range holds a bottle.
bool bottleInColumns(const TRackRecord &rack, int first, int last) {
  for (int c = first; c <= last && c <= rack.ColumnCount; ++c)
    for (int r = 1; r <= rack.RowCount; ++r)
      if (rack.Cell(c, r) >= 0) return true;
  return false;
}
bool bottleInRows(const TRackRecord &rack, int first, int last) {
  for (int r = first; r <= last && r <= rack.RowCount; ++r)
    for (int c = 1; c <= rack.ColumnCount; ++c)
      if (rack.Cell(c, r) >= 0) return true;
  return false;
}

}  // namespace

// Answers true whenever it cannot tell, as without an open cellar or with an unreadable record, so
// a caller does not take such a rack for empty.
bool RackIsRackInUse(std::string_view rackName, bool includeWorking) {
  if (CellarStore().sCellarFileName.empty()) return true;
  const TCellar &working = TagWizard().Record;
  const int count = IOCellarRecordCount();
  for (int n = 1; n <= count; ++n) {
    if (n == working.wRecordNumber) {
      // The stored line of the working record is passed over in either case, because its bottles
      // may have been changed in the wizard since.
      if (includeWorking && hasBottleIn(working, rackName)) return true;
      continue;
    }
    // A cheaper test on the line that spares reading the full record; a line that passes may still
    // have no bottle in the rack.
    if (!RackLineMayHoldRack(n, rackName)) continue;
    TCellar record;
    if (!IOCellarReadRecord({}, record, n)) return true;
    if (hasBottleIn(record, rackName)) return true;
  }
  // A wine not yet in the cellar.
  const bool stored = working.wRecordNumber >= 1 && working.wRecordNumber <= count;
  // A working record whose number lies outside 1 to count was not met in the loop, so it is looked
  // at here.
  return includeWorking && !stored && hasBottleIn(working, rackName);
}

void RackRenameInRecord(TCellar &record, std::string_view oldName, std::string_view newName) {
  const bool unnamed = trimBlanks(oldName).empty();
  for (int b = 0; b < record.Data.nwStock; ++b) {
    if (!RackSameName(CellarBottleRackName(record, b), oldName)) continue;
    const bool located = !trimBlanks(CellarBottleRackCol(record, b)).empty() ||
                         !trimBlanks(CellarBottleRackRow(record, b)).empty();
    // Bottles that are in no rack also have a blank rack name. Without this test, renaming the
    // unnamed rack would put all of them into the new one.
    if (unnamed && !located) continue;
    CellarSetField(record, xIDRackName, b, std::string(trimmed(newName)));
    if (trimBlanks(newName).empty()) {
      CellarSetField(record, xIDRackColumn, b, "");
      CellarSetField(record, xIDRackRow, b, "");
    }
  }
}

bool RackRenameInCellar(const std::string &oldName, const std::string &newName) {
  if (MainRefuseIfReadOnly()) return false;
  MainHourglassOn();
  // The rack's line is renamed before the save: the save rebuilds the rack
  // list from the bottles, and would otherwise add a bare line of the new
  // name beside the old one, which keeps the shape.
  TStringList lines = CellarRackList().sRackList();
  const int at = rackLineIndex(lines, oldName);
  if (at >= 0) {
    TStringList items = CsvSplit(lines[at]);
    if (items.Empty()) items.Add("");
    // Only the first item, the name, changes; the picture and the style items after it stay with
    // the rack.
    items[0] = newName;
    lines[at] = CsvJoin(items);
    // One line per name: the renamed rack takes the place of one already so
    // named.
    for (int i = lines.Count() - 1; i >= 0; --i)
      if (i != at && !trimBlanks(newName).empty() && RackSameName(CsvItem(0, lines[i]), newName))
        lines.Delete(i);
    storeRackLines(lines);
  }
  const int count = IOCellarRecordCount();
  for (int n = 1; n <= count; ++n) {
    TCellar record;
    if (!IOCellarReadRecord({}, record, n)) continue;
    const TCellar before = record;
    RackRenameInRecord(record, oldName, newName);
    // Records the rename did not touch are not rewritten.
    if (!(record == before)) IOCellarRewriteRecord({}, record, n);
  }
  TIniGlobals &ini = Ini();
  for (TStringList *names : {&ini.inisCellarRackNameList, &PickLists().RackNames}) {
    // The old name is removed from both lists, not replaced by the new one.
    for (int i = names->Count() - 1; i >= 0; --i)
      if (!trimBlanks(oldName).empty() && RackSameName((*names)[i], oldName)) names->Delete(i);
  }
  for (std::string *setting :
       {&ini.inisRackAllocationName, &ini.inisRackLeftRack, &ini.inisRackRightRack})
    if (RackSameName(*setting, oldName) && !trimBlanks(oldName).empty()) *setting = newName;
  IOCellarSave(true);
  MainHourglassOff();
  return true;
}

void RackSetLeftRackSize(int columns, int rowGroups, int depth) {
  if (rackChangeRefused()) return;
  setLeftRackSize(columns, rowGroups, depth);
  RunAfterDelay(2, RackReselectLeftRackDelayed);
}

// The true passed to the redraw is what has the new shape written back; RackInsertOrRemove passes
// false and writes the rack itself.
void RackReselectLeftRackDelayed() {
  TRackRecord &rack = TagWizard().LeftRack;
  RackRedrawRack(rack, rack.RackName, true);
}

// Works out the shift and the new size from the operation's text, then moves the stored and
// unsaved bottles, then the picture, and resizes the rack last. An unknown text answers false
// without a message.
bool RackInsertOrRemove(const std::string &operation) {
  TTagWizardState &w = TagWizard();
  TRackRecord &rack = w.LeftRack;
  if (rackChangeRefused()) return false;
  const int depth = std::clamp(rack.RowDepth, 1, kRackMaxDepth);
  const int columns = rack.ColumnCount;
  // A row operation adds or removes a whole group of depth rows. With 6 rows of depth 2 there are
  // 3 groups; inserting on the top shifts bottles by 2 rows and leaves 4 groups, or 8 rows.
  const int rowGroups = std::max(rack.RowCount / depth, 1);
  int columnShift = 0;
  int rowShift = 0;
  int newColumns = columns;
  int newRowGroups = rowGroups;
  if (operation == kRackShapeOperations[0]) {
    columnShift = 1;
    ++newColumns;
  } else if (operation == kRackShapeOperations[1]) {
    ++newColumns;
  } else if (operation == kRackShapeOperations[2]) {
    rowShift = depth;
    ++newRowGroups;
  } else if (operation == kRackShapeOperations[3]) {
    ++newRowGroups;
  } else if (operation == kRackShapeOperations[4]) {
    // Checked before anything is written; a bottle in column 1 would otherwise be shifted to
    // column 0 and stop RackShiftLocations.
    if (bottleInColumns(rack, 1, 1)) {
      ConfirmMessage("Left column still contains some bottles");
      return false;
    }
    columnShift = -1;
    --newColumns;
  } else if (operation == kRackShapeOperations[5]) {
    --newColumns;
  } else if (operation == kRackShapeOperations[6]) {
    if (bottleInRows(rack, 1, depth)) {
      ConfirmMessage("Top row still contains some bottles");
      return false;
    }
    rowShift = -depth;
    --newRowGroups;
  } else if (operation == kRackShapeOperations[7]) {
    --newRowGroups;
  } else {
    return false;
  }
  LogEvent(nullptr, "TagAndRackGrid " + operation + " " + rack.RackName);
  // The displayed shape and style go to the rack list first, because RackShiftLocations reads the
  // rack from there to form the new labels.
  RackWriteDisplayedRack(rack);
  const std::string name = rack.RackName;
  if (columnShift != 0 || rowShift != 0) {
    // The wizard's unsaved places move with the stored ones.
    if (!RackShiftLocations(name, name, rowShift, columnShift, &w.Record)) return false;
    // The bottles have moved in the records, so racks cached before the shift no longer match
    // them.
    RackClearRackCache();
    GenerateRacklist();
    // Moving bottles does not move the picture, so its cells are shifted by the same amounts and
    // stored into the rack's line.
    const std::string picture = RackShiftPicture(rack.Picture, rowShift, columnShift);
    RackGetSetRackCsv(name, RackPictureOfCsv(RackGetSetRackCsv(name), picture));
    rack.PictureChanged = false;
    RackRedrawRack(rack, name, false);
    rack.Picture = RackPictureOfCsv(RackGetSetRackCsv(name));
  }
  // The redraw marked the shifted picture's unavailable cells again.
  setLeftRackSize(newColumns, newRowGroups, depth);
  RackWriteDisplayedRack(rack);
  RackRedrawRack(rack, name, false);
  return true;
}

void RackSetRowDepth(TRackRecord &rack, int depth) {
  if (rackChangeRefused()) return;
  MainBlockScope busy(Hub().MainBusyCommand);
  // Grows only when the depth exceeds the row count: 3 rows with depth 5 become 5 rows, while
  // depth 3 leaves them alone.
  if (depth > rack.RowCount) {
    resizeRack(rack, rack.ColumnCount, std::min(depth, kRackMaxRows));
    ConfirmMessage("Number of rows in the rack increased to match the row depth");
  }
  // A depth outside 1 to kRackMaxDepth leaves RowDepth as it was, though the rack is still marked
  // changed and redrawn.
  if (depth >= 1 && depth <= kRackMaxDepth) rack.RowDepth = depth;
  rack.PictureChanged = true;
  IOCellarSetModified();
  RackRedrawRack(rack, rack.RackName, true);
}

void RackSetLabelStyle(TRackRecord &rack, char which, bool value) {
  if (rackChangeRefused()) return;
  MainBlockScope busy(Hub().MainBusyCommand);
  switch (which) {
    case 'C':
      rack.ColumnsAlphabetic = value;
      break;
    case 'R':
      rack.RowsAlphabetic = value;
      break;
    case 'L':
      rack.ColumnOneAtLeft = value;
      break;
    case 'T':
      rack.RowOneAtTop = value;
      break;
    default:
      // An unknown letter leaves before the rack is marked changed, so nothing is stored or
      // redrawn.
      return;
  }
  // Both directions are copied into the override even though only one changed, so that it
  // describes the left rack completely. Label styles and racks other than the left one do not
  // touch it.
  if ((which == 'L' || which == 'T') && rack.IsLeft) {
    TCellarRack &direction = RackDirectionOverride();
    direction.sRackName = rack.RackName;
    direction.SetIsColOneAtLeft(rack.ColumnOneAtLeft);
    direction.SetIsRowOneAtTop(rack.RowOneAtTop);
  }
  rack.PictureChanged = true;
  IOCellarSetModified();
  RackRedrawRack(rack, rack.RackName, true);
}
