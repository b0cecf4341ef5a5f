/*
 * Converts rack labels to numbers and back, and reads, writes and edits a rack's CSV line and
 * picture. A label splits into a position and, in a deep rack, a place within it; reformatting a
 * label goes through its number, so both conversions must keep the same numbering. A rack line
 * carries its picture as one item that is itself a CSV text of rows, so picture edits split the
 * rows, change them and join them again.
 */
#include "core/model/rack_labels.h"

#include <algorithm>

#include "core/text/csv_codec.h"
#include "core/text/number_routines.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr int kDefaultPictureSize = 12;
constexpr size_t kDepthPartLimit = 99;

// Cells lie column after column, 501 to a column: column 2, row 3 is at 2 * 501 + 3 = 1005.
// Callers check the range first.
size_t cellIndex(int column, int row) {
  return static_cast<size_t>(column) * (kRackMaxRows + 1) + static_cast<size_t>(row);
}

bool inCellRange(int column, int row) {
  return column >= 0 && column <= kRackMaxColumns && row >= 0 && row <= kRackMaxRows;
}

// Taking 1 off before dividing keeps Z last in its group: 52 gives first = 51 / 26 = 1 and a
// second letter of 52 - 26 = 26, so "AZ". Two letters reach to 702, "ZZ".
std::string positionLetters(int p) {
  if (p <= 26) return std::string(1, static_cast<char>(64 + p));
  const int first = (p - 1) / 26;
  return {static_cast<char>(64 + first), static_cast<char>(64 + p - 26 * first)};
}

// Expects upper case. "AB" is 1 * 26 + 2 = 28; characters after the second are not looked at.
int positionOf(std::string_view text) {
  if (text.empty()) return 0;
  if (static_cast<unsigned char>(text[0]) < 'A') return StrToIntTolerant(text);
  const int first = static_cast<unsigned char>(text[0]) - 64;
  if (text.size() == 1) return first;
  return first * 26 + (static_cast<unsigned char>(text[1]) - 64);
}

}  // namespace

int16_t TRackRecord::Cell(int column, int row) const {
  if (!inCellRange(column, row) || CellValues.empty()) return kRackCellEmpty;
  return CellValues[cellIndex(column, row)];
}

void TRackRecord::SetCell(int column, int row, int16_t value) {
  if (!inCellRange(column, row)) return;
  // The whole 676 x 501 array is made at the first write, so an index within range fits from then
  // on.
  if (CellValues.empty()) {
    CellValues.assign(cellIndex(kRackMaxColumns, kRackMaxRows) + 1, kRackCellEmpty);
  }
  CellValues[cellIndex(column, row)] = value;
}

std::string RackDefaultPicture() {
  TStringList rows;
  for (int i = 0; i < kDefaultPictureSize; ++i) rows.Add(std::string(kDefaultPictureSize, 'o'));
  return CsvJoin(rows);
}

// Numbers run through the depth of one position before the next. At depth 2, number 6 has p = 5 /
// 2 + 1 = 3 and k = 2, so "3 B" or "C B"; at depth 4 it has p = 2 and k = 2, so "2.2/4".
std::string RackNumberToLabel(int number, bool alphabetic, int depth) {
  if (number <= 0) return "";
  const int d = std::max(depth, 1);
  const int p = (number - 1) / d + 1;
  const int k = (number - 1) % d + 1;
  std::string label = alphabetic ? positionLetters(p) : std::to_string(p);
  if (d == 2) {
    label += (number % 2 == 1) ? " F" : " B";
  } else if (d == 3) {
    static const char *const places[] = {":F", ":C", ":B"};
    label += places[k - 1];
  } else if (d >= 4) {
    label += "." + std::to_string(k) + "/" + std::to_string(d);
  }
  return label;
}

int RackLabelToNumber(std::string_view label) {
  // The usual labels, a number of up to four digits or one or two letters,
  // are read directly: the opening and every save read one per bottle.
  if (!label.empty() && label.size() <= 4 &&
      std::all_of(label.begin(), label.end(), IsAsciiDigit)) {
    int number = 0;
    for (const char c : label) number = number * 10 + (c - '0');
    return number;
  }
  if ((label.size() == 1 || label.size() == 2) &&
      std::all_of(label.begin(), label.end(), IsAsciiLetter)) {
    const char upper[2] = {static_cast<char>(label[0] & ~0x20),
                           static_cast<char>(label.back() & ~0x20)};
    return positionOf(std::string_view(upper, label.size()));
  }
  const std::string upper = AnsiUpperCase(label);
  int offset = 0;
  int depth = 1;
  std::string position = upper;

  // "C B" gives position "C", depth 2 and offset 1; a place other than B counts as the front,
  // offset 0.
  if (const auto blank = upper.find(' '); blank != std::string::npos) {
    depth = 2;
    const std::string depthPart = upper.substr(blank + 1, kDepthPartLimit);
    position = upper.substr(0, blank);
    if (trimmed(depthPart) == "B") offset = 1;
  }
  if (const auto colon = upper.find(':'); colon != std::string::npos) {
    depth = 3;
    // The split is at the colon's place in the whole label, applied to what is
    // left of the position text.
    const std::string depthPart =
        colon < position.size() ? position.substr(colon + 1, kDepthPartLimit) : std::string();
    position = position.substr(0, std::min(colon, position.size()));
    const std::string t = trimmed(depthPart);
    if (t == "C") offset = 1;
    if (t == "B") offset = 2;
  }
  // Cuts from the whole label again, replacing an earlier cut. "2.2/4" gives position "2", offset
  // 1 and depth 4; without a slash the depth and offset stay as they were.
  if (const auto dot = upper.find('.'); dot != std::string::npos) {
    const std::string depthPart = upper.substr(dot + 1);
    position = upper.substr(0, dot);
    if (const auto slash = depthPart.find('/'); slash != std::string::npos) {
      offset = std::max(StrToIntTolerant(depthPart.substr(0, slash)) - 1, 0);
      depth = std::max(StrToIntTolerant(depthPart.substr(slash + 1)), 1);
    }
  }
  // Each earlier position takes up depth numbers: "2.2/4" is 4 * (2 - 1) + 1 + 1 = 6, the number
  // RackNumberToLabel writes that way.
  const int h = positionOf(position);
  return (depth <= 1 ? h : depth * (h - 1) + 1) + offset;
}

std::string RackColumnLabel(const TRackRecord &rack, int column) {
  return RackNumberToLabel(column, rack.ColumnsAlphabetic, 1);
}

std::string RackRowLabel(const TRackRecord &rack, int row) {
  return RackNumberToLabel(row, rack.RowsAlphabetic, rack.RowDepth);
}

// Rewrites a label in the rack's own style by way of its number: "b" becomes "2" in a rack with
// numbered columns.
std::string RackFormatColumnLabel(const TRackRecord &rack, std::string_view label) {
  return RackColumnLabel(rack, RackLabelToNumber(label));
}

std::string RackFormatRowLabel(const TRackRecord &rack, std::string_view label) {
  return RackRowLabel(rack, RackLabelToNumber(label));
}

int RackDisplayColumn(const TRackRecord &rack, int column) {
  return rack.ColumnOneAtLeft ? column : rack.ColumnCount - column + 1;
}

// The heading row in gridRowCount stands in for the + 1 of the column rule: with 11 grid rows, row
// 1 shows at 10.
int RackDisplayRow(const TRackRecord &rack, int row, int gridRowCount) {
  return rack.RowOneAtTop ? row : gridRowCount - row;
}

// Resets the other fields, Grid to null among them, but hands the allocated cell array back
// refilled as empty, so the large array is not made again.
void RackClearRackRecord(TRackRecord &rack) {
  std::vector<int16_t> cells = std::move(rack.CellValues);
  std::fill(cells.begin(), cells.end(), kRackCellEmpty);
  rack = TRackRecord();
  rack.CellValues = std::move(cells);
}

int RackRowDepthOfItem(std::string_view item) {
  if (item == "Y") return 2;
  return std::max(StrToIntTolerant(item), 1);
}

// Trims and folds case as RackSameName does; the two must change together or keys and comparisons
// would disagree.
std::string RackNameKey(std::string_view name) { return AnsiUpperCase(trimBlanks(name)); }

bool RackSameName(std::string_view a, std::string_view b) {
  return AnsiSameText(trimBlanks(a), trimBlanks(b));
}

void RackRecordFromCsv(TRackRecord &rack, std::string_view rackCsv) {
  const TStringList items = CsvSplit(rackCsv);
  rack.RackCsv = std::string(rackCsv);
  rack.RackName = StrListGet(0, items);
  rack.Picture = StrListGet(1, items);
  if (trimBlanks(rack.Picture).empty()) rack.Picture = RackDefaultPicture();
  rack.ColumnsAlphabetic = StrListGet(2, items) == "Y";
  rack.RowsAlphabetic = StrListGet(3, items) == "Y";
  rack.RowDepth = RackRowDepthOfItem(StrListGet(4, items));
  // The directions hold unless the item is exactly "N", while the letter styles above need an
  // exact "Y".
  rack.ColumnOneAtLeft = StrListGet(5, items) != "N";
  rack.RowOneAtTop = StrListGet(6, items) != "N";
}

std::string RackRecordToCsv(const TRackRecord &rack) {
  TStringList items;
  items.Add(rack.RackName);
  items.Add(RackLimitPicture(rack.Picture));
  items.Add(rack.ColumnsAlphabetic ? "Y" : "N");
  items.Add(rack.RowsAlphabetic ? "Y" : "N");
  items.Add(std::to_string(std::max(rack.RowDepth, 1)));
  items.Add(rack.ColumnOneAtLeft ? "Y" : "N");
  items.Add(rack.RowOneAtTop ? "Y" : "N");
  return CsvJoin(items);
}

std::string RackLimitPicture(std::string_view picture) {
  TStringList rows = CsvSplit(picture);
  bool within = rows.Count() <= kRackMaxRows;
  for (const std::string &row : rows) within = within && row.size() <= kRackMaxColumns;
  if (within) return std::string(picture);
  while (rows.Count() > kRackMaxRows) rows.Delete(rows.Count() - 1);
  for (std::string &row : rows)
    if (row.size() > kRackMaxColumns) row.resize(kRackMaxColumns);
  return CsvJoin(rows);
}

std::string RackPictureOfCsv(std::string_view rackCsv) { return CsvItem(1, rackCsv); }

std::string RackPictureOfCsv(std::string_view rackCsv, std::string_view newPicture) {
  return CsvSetItem(newPicture, 1, rackCsv);
}

std::string RackPictureChar(std::string_view picture, int column, int row) {
  if (column <= 0 || row <= 0) return "";
  const std::string rowText = CsvItem(row - 1, picture);
  if (static_cast<size_t>(column) > rowText.size()) return "o";
  return std::string(1, rowText[static_cast<size_t>(column - 1)]);
}

// A short row is filled with "o" up to the column: setting column 4 of "oo" to x gives "ooox". A
// column or row below 1 returns an empty text, not the picture.
std::string RackSetPictureChar(char c, std::string_view picture, int column, int row) {
  if (column <= 0 || row <= 0) return "";
  TStringList rows = CsvSplit(picture);
  std::string rowText = StrListGet(row - 1, rows);
  if (rowText.size() < static_cast<size_t>(column))
    rowText.resize(static_cast<size_t>(column), 'o');
  rowText[static_cast<size_t>(column - 1)] = c;
  StrListPut(rowText, row - 1, rows);
  return CsvJoin(rows);
}

std::string RackShiftPicture(std::string_view picture, int rowsToAdd, int columnsToAdd) {
  TStringList rows = CsvSplit(picture);
  if (rowsToAdd > 0) {
    // New rows take the first row's width before columns are shifted; the loop below then shifts
    // them along with the others.
    const std::string blankRow(rows.Empty() ? 0 : rows[0].size(), 'o');
    for (int i = 0; i < rowsToAdd; ++i) rows.Insert(0, blankRow);
  } else {
    for (int i = 0; i < -rowsToAdd && !rows.Empty(); ++i) rows.Delete(0);
  }
  for (auto &rowText : rows) {
    if (columnsToAdd > 0) {
      rowText.insert(0, static_cast<size_t>(columnsToAdd), 'o');
    } else {
      rowText.erase(0, std::min(rowText.size(), static_cast<size_t>(-columnsToAdd)));
    }
  }
  return CsvJoin(rows);
}
