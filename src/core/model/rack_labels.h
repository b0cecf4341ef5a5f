#pragma once
// Rack locations as the user reads them: column and row labels in a rack's style
// (letters or numbers, bottles several deep), their mapping to numbers and to the
// displayed grid, and the text form of one rack (its rack CSV and its picture).
// Pure routines: nothing here touches the open cellar.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/string_list.h"

class TGridObject;

// The largest rack: columns 1..675 and rows 1..500. A displayed rack's cell
// array holds one more of each for the headings (index 0), and every rack line
// written keeps its picture within these limits.
inline constexpr int kRackMaxColumns = 675;
inline constexpr int kRackMaxRows = 500;
// Cell values of a displayed rack.
inline constexpr int16_t kRackCellEmpty = -2;
inline constexpr int16_t kRackCellUnavailable = -1;
// The name the rack cache and the direction override hold when they hold nothing.
inline constexpr std::string_view kRackNeverMatch = "Never Match This";

// One rack as read from the rack list and, when displayed, with its grid and
// cell array.
struct TRackRecord {
  std::string RackCsv;
  std::string RackName;
  std::string Picture;
  int RowDepth = 1;
  bool RowsAlphabetic = false;
  bool ColumnsAlphabetic = false;
  bool ColumnOneAtLeft = true;
  bool RowOneAtTop = true;
  TStringList WorkList;
  bool Active = false;
  bool IsLeft = true;
  bool Shown = false;
  bool PictureChanged = false;
  TGridObject *Grid = nullptr;
  // Cells[column][row], (kRackMaxColumns + 1) x (kRackMaxRows + 1), made on first use.
  std::vector<int16_t> CellValues;
  int ColumnCount = 0;
  int RowCount = 0;
  int CellHeight = 0;
  int CellWidth = 0;

  int16_t Cell(int column, int row) const;
  void SetCell(int column, int row, int16_t value);
};

// The default picture: 12 rows of 12 "o", as a CSV text.
std::string RackDefaultPicture();

// The row depth item of a rack line: "Y" (a rack two bottles deep, as older
// files say it) is 2; otherwise the number, and 0, blank or text is 1. Every
// reader of a rack line reads the depth through this.
int RackRowDepthOfItem(std::string_view item);

// One rule for a rack's identity: two rack names name the same rack when they
// are equal ignoring letter case and blanks at their edges ("Rack 1A" and
// " rack 1a" are one rack). Every comparison of a bottle's rack name with a
// rack goes through this.
bool RackSameName(std::string_view a, std::string_view b);
// The form in which a rack name is compared: equal keys name the same rack.
std::string RackNameKey(std::string_view name);

// ---- Labels ----

std::string RackNumberToLabel(int number, bool alphabetic, int depth);
// 0 for a blank or unreadable label.
int RackLabelToNumber(std::string_view label);
std::string RackColumnLabel(const TRackRecord &rack, int column);
std::string RackRowLabel(const TRackRecord &rack, int row);
std::string RackFormatColumnLabel(const TRackRecord &rack, std::string_view label);
std::string RackFormatRowLabel(const TRackRecord &rack, std::string_view label);
int RackDisplayColumn(const TRackRecord &rack, int column);
// gridRowCount counts the heading row too.
int RackDisplayRow(const TRackRecord &rack, int row, int gridRowCount);

// ---- Rack records and pictures ----

void RackClearRackRecord(TRackRecord &rack);
// Fills the record's texts and flags from a rack CSV (a blank picture reads as
// the default one). The cell array is left as it is.
void RackRecordFromCsv(TRackRecord &rack, std::string_view rackCsv);
// The rack CSV of the record's name, picture (within the limits) and style.
std::string RackRecordToCsv(const TRackRecord &rack);
// The picture cut to at most kRackMaxRows rows of at most kRackMaxColumns
// cells; a picture within the limits comes back unchanged.
std::string RackLimitPicture(std::string_view picture);
// Item 1 of the CSV.
std::string RackPictureOfCsv(std::string_view rackCsv);
// The CSV with item 1 replaced.
std::string RackPictureOfCsv(std::string_view rackCsv, std::string_view newPicture);
// "o" beyond the end of a short row; blank when column or row is 0 or less.
std::string RackPictureChar(std::string_view picture, int column, int row);
std::string RackSetPictureChar(char c, std::string_view picture, int column, int row);
// Rows inserted at the top and columns at the left (negative counts remove).
std::string RackShiftPicture(std::string_view picture, int rowsToAdd, int columnsToAdd);
