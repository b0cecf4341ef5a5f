/*
 * Checks how rack positions are written as labels and read back, and how a rack's picture and
 * cells behave at their edges. Numbers count single places from 1, and a label splits that count
 * into a position and a depth within it.
 */
#include "core/model/rack_labels.h"

#include <gtest/gtest.h>

#include "core/text/csv_codec.h"

struct LabelCase {
  const char *label;
  int number;
};

// Letters count in base 26 without a zero: BA is 2 * 26 + 1 = 53, and letters after the second are
// ignored. With a depth the number is (position - 1) * depth + place: 3 B is 2 * 2 + 2 = 6, 2:C is
// 1 * 3 + 2 = 5 and 2.3/4 is 1 * 4 + 3 = 7.
TEST(RackLabelToNumber, ReadsEveryLabelStyle) {
  const LabelCase cases[] = {
      {"", 0},     {"7", 7},    {"A", 1},     {"Z", 26},    {"AA", 27},     {"AZ", 52},
      {"BA", 53},  {"ZZ", 702}, {"b f", 3},   {"B F", 3},   {"3 B", 6},     {"1:C", 2},
      {"2:C", 5},  {"1:B", 3},  {"2.3/4", 7}, {"2.0/0", 2}, {"12", 12},     {"0", 0},
      {"abc", 28}, {"ab", 28},  {"z", 26},    {"0012", 12}, {"9999", 9999}, {"12345", 12345},
  };
  for (const auto &c : cases) EXPECT_EQ(RackLabelToNumber(c.label), c.number) << c.label;
}

struct FormatCase {
  int number;
  bool alphabetic;
  int depth;
  const char *label;
};

TEST(RackNumberToLabel, WritesPositionAndDepth) {
  const FormatCase cases[] = {
      {7, false, 1, "7"},     {3, true, 2, "B F"}, {6, false, 2, "3 B"}, {5, false, 3, "2:C"},
      {5, false, 4, "2.1/4"}, {27, true, 1, "AA"}, {52, true, 1, "AZ"},  {53, true, 1, "BA"},
      {702, true, 1, "ZZ"},   {0, true, 1, ""},    {-3, false, 1, ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(RackNumberToLabel(c.number, c.alphabetic, c.depth), c.label) << c.number;
    // Zero and negative numbers give an empty label, which reads as 0, so -3 could not come back.
    if (c.number > 0) {
      EXPECT_EQ(RackLabelToNumber(c.label), c.number) << c.label;
    }
  }
}

TEST(RackFormatLabel, UsesTheRackStyle) {
  TRackRecord rack;
  rack.ColumnsAlphabetic = true;
  rack.RowDepth = 2;
  EXPECT_EQ(RackFormatColumnLabel(rack, "7"), "G");
  EXPECT_EQ(RackFormatColumnLabel(rack, "0"), "");
  EXPECT_EQ(RackFormatRowLabel(rack, "6"), "3 B");
}

TEST(RackDisplay, MirrorsWhenOneIsNotAtLeftOrTop) {
  TRackRecord rack;
  rack.ColumnCount = 10;
  EXPECT_EQ(RackDisplayColumn(rack, 1), 1);
  rack.ColumnOneAtLeft = false;
  // Mirroring is count + 1 - column: 10 + 1 - 1 = 10.
  EXPECT_EQ(RackDisplayColumn(rack, 1), 10);
  EXPECT_EQ(RackDisplayColumn(rack, 10), 1);
  rack.RowOneAtTop = false;
  EXPECT_EQ(RackDisplayRow(rack, 1, 13), 12);
}

TEST(RackPicture, ReadsAndSetsCells) {
  // A cell beyond the picture reads as o, while number 0 reads as empty, since cells count from 1.
  EXPECT_EQ(RackPictureChar("ooo", 5, 1), "o");
  EXPECT_EQ(RackPictureChar("ooo", 0, 1), "");
  // Cell 4, 1 lies outside this picture, so setting it extends the picture and the gap reads as o.
  const std::string picture = RackSetPictureChar('r', "oo,oooo", 4, 1);
  EXPECT_EQ(RackPictureChar(picture, 4, 1), "r");
  EXPECT_EQ(RackPictureChar(picture, 3, 1), "o");
  EXPECT_EQ(RackShiftPicture("ab,cd", 1, 1), "ooo,oab,ocd");
  // A negative shift cuts off the first row and column, leaving only d.
  EXPECT_EQ(RackShiftPicture("ab,cd", -1, -1), "d");
}

TEST(RackRecord, BlankPictureReadsAsDefaultRack) {
  TRackRecord rack;
  // The second field, the picture, is empty and reads as 12 rows of 12 cells.
  RackRecordFromCsv(rack, "Cellar A,,Y,N,Y,N,Y");
  EXPECT_EQ(rack.RackName, "Cellar A");
  const TStringList rows = CsvSplit(rack.Picture);
  ASSERT_EQ(rows.Count(), 12);
  for (const std::string &row : rows) EXPECT_EQ(row, std::string(12, 'o'));
  EXPECT_TRUE(rack.ColumnsAlphabetic);
  EXPECT_EQ(rack.RowDepth, 2);
  EXPECT_FALSE(rack.ColumnOneAtLeft);
  EXPECT_TRUE(rack.RowOneAtTop);
  TRackRecord back;
  RackRecordFromCsv(back, RackRecordToCsv(rack));
  EXPECT_EQ(back.Picture, rack.Picture);
  EXPECT_EQ(back.RowDepth, 2);
}

TEST(RackPicture, WrittenPicturesKeepWithinTheLargestRack) {
  EXPECT_EQ(RackLimitPicture("oo,_r"), "oo,_r");
  TStringList rows;
  // One row and 25 columns too many: writing the record as CSV cuts both to the limits.
  for (int r = 0; r < kRackMaxRows + 1; ++r) rows.Add(std::string(kRackMaxColumns + 25, 'o'));
  TRackRecord rack;
  rack.RackName = "Big";
  rack.Picture = CsvJoin(rows);
  const TStringList written = CsvSplit(RackPictureOfCsv(RackRecordToCsv(rack)));
  EXPECT_EQ(written.Count(), kRackMaxRows);
  EXPECT_EQ(written[kRackMaxRows - 1], std::string(kRackMaxColumns, 'o'));
}

TEST(RackRecord, CellsOutsideTheLimitsAreIgnored) {
  TRackRecord rack;
  rack.SetCell(3, 4, 17);
  // A write outside the limits is dropped, and reading the same cell gives the empty value.
  rack.SetCell(kRackMaxColumns + 1, 1, 5);
  EXPECT_EQ(rack.Cell(3, 4), 17);
  EXPECT_EQ(rack.Cell(kRackMaxColumns + 1, 1), kRackCellEmpty);
  RackClearRackRecord(rack);
  EXPECT_EQ(rack.Cell(3, 4), kRackCellEmpty);
}
