/*
 * Feeds clicks, as a row with button and modifier flags, to the selection of the Cellar grid and
 * reads back the chosen rows and their record numbers. The selection and the row map are
 * program-wide state, so each test starts by resetting the program and filling the map again. A
 * row and its record number are kept in step, and the anchor row is the fixed end of a Shift
 * range.
 */
#include "core/commands/multi_select.h"

#include <gtest/gtest.h>

#include "core/storage/list_cellar.h"
#include "support/test_support.h"

namespace {

class MultiSelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProgramState();
    // Row r of the Cellar grid shows record 100 + r.
    auto &map = CellarDisplayState().RowRecordMap;
    for (int row = 1; row < 20; ++row)
      map[static_cast<size_t>(row)] = static_cast<int16_t>(100 + row);
  }
  static std::string Rows() { return MultiSelect().ToCsv(); }
  static std::string Ids() { return MultiSelect().SelectedIDList.CommaText(); }
};

TEST_F(MultiSelectTest, ShiftSelectsFromTheAnchorInRisingOrder) {
  TMultiSelect &s = MultiSelect();
  s.Select(5, kShiftLeft);
  // The click goes upwards from row 5 to row 2, yet the rows are listed from low to high and the
  // anchor stays at 5.
  s.Select(2, kShiftLeft | kShiftShift);
  EXPECT_EQ(Rows(), "2,3,4,5");
  EXPECT_EQ(Ids(), "102,103,104,105");
  EXPECT_EQ(s.iAnchorRow, 5);
  // A second Shift-click replaces the range, the anchor stays.
  s.Select(7, kShiftLeft | kShiftShift);
  EXPECT_EQ(Rows(), "5,6,7");
  EXPECT_EQ(s.iAnchorRow, 5);
}

TEST_F(MultiSelectTest, ShiftWithNothingSelectedSelectsTheRowAsAnchor) {
  MultiSelect().Select(4, kShiftLeft | kShiftShift);
  EXPECT_EQ(Rows(), "4");
  EXPECT_EQ(MultiSelect().iAnchorRow, 4);
}

TEST_F(MultiSelectTest, CtrlAddsAndRemovesWhereverTheRowStands) {
  TMultiSelect &s = MultiSelect();
  s.Select(3, kShiftLeft);
  s.Select(8, kShiftLeft | kShiftCtrl);
  s.Select(6, kShiftLeft | kShiftCtrl);
  // Unlike a Shift range, rows added with Ctrl keep the order in which they were clicked.
  EXPECT_EQ(Rows(), "3,8,6");
  s.Select(3, kShiftLeft | kShiftCtrl);  // the first of the selection
  EXPECT_EQ(Rows(), "8,6");
  EXPECT_EQ(Ids(), "108,106");
  EXPECT_FALSE(s.IsSelected(3));
  EXPECT_TRUE(s.IsSelected(6));
}

TEST_F(MultiSelectTest, RightClickKeepsASelectionAndStartsAnEmptyOne) {
  TMultiSelect &s = MultiSelect();
  s.Select(9, kShiftRight);
  EXPECT_EQ(Rows(), "9");
  s.Select(10, kShiftLeft | kShiftCtrl);
  // Row 2 is not part of the selection, but a right click leaves the selection alone once there is
  // one.
  s.Select(2, kShiftRight);
  EXPECT_EQ(Rows(), "9,10");
  // A plain click starts again at the clicked row.
  s.Select(4, kShiftLeft);
  EXPECT_EQ(Rows(), "4");
  EXPECT_EQ(s.iAnchorRow, 4);
}

TEST_F(MultiSelectTest, RecordNumbersAreThoseOfTheMomentOfSelection) {
  TMultiSelect &s = MultiSelect();
  s.Select(2, kShiftLeft);
  CellarDisplayState().RowRecordMap[2] = 7;  // a redisplay shows another wine there
  // The answer is the 102 stored at the click, not the 7 now in the map. A row that is not
  // selected gives -1.
  EXPECT_EQ(s.SelectedRowToID("2"), 102);
  EXPECT_EQ(s.SelectedRowToID("3"), -1);
  // Clear empties the selection but keeps the anchor; only FreeLists sets the anchor back to -1.
  s.Clear();
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.iAnchorRow, 2);
  s.FreeLists();
  EXPECT_EQ(s.iAnchorRow, -1);
}

}  // namespace
