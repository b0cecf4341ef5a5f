/*
 * Drives the dialog that picks the first label position of a sheet, from a template text to the
 * text handed back. Each test first gives WhenShown a callback that checks and clicks in the
 * dialog, then calls LblReportSelectFirstTag, which opens it; the callback has to press OK or
 * Cancel for that call to return. The choice travels in one item of the template, and the borders
 * tick in the shared LabelSheet.
 */
#include "ui/label_report_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <string>

#include "core/commands/print_geometry.h"
#include "core/model/grid_object.h"
#include "core/storage/rule_csv.h"
#include "support/test_support.h"
#include "ui/grid_view_widget.h"
#include "ui/when_shown.h"

namespace {

// Counting the M item of kLabels as 0, item 9 is the 3 after 4 and 14, so the template arrives
// with a start other than 0 and the reset on opening can be seen.
constexpr int kStartLabel = kRuleCsvSetupBase + 9;
const std::string kLabels =
    "Labels,Y,,,,,---,\"Report Wine Tags,\"\"M,20.00,48.00,0.25,3.00,10.00,5.00,4,14,3,,Y\"\",10\"";

// The model's index takes the row first, the helpers here the column. visualRect answers in
// viewport coordinates, so the click has to go to the viewport.
void clickCell(TLabelReportDlg *dialog, int column, int row) {
  TGridViewWidget *grid = dialog->LblReportGrid;
  const QRect cell = grid->visualRect(grid->model()->index(row, column));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

uint32_t colorOf(TLabelReportDlg *dialog, int column, int row) {
  return GridObjectOf(dialog->LblReportGrid)->GetCellColor(column, row);
}

using LabelReportDialogTest = TempHomeTest;

// A 4 x 14 label sheet: 4 columns 37 pixels wide and 14 rows 11 high at 96
// ppi; positions count down the columns, and the cells before the chosen
// one are greyed as used.
TEST_F(LabelReportDialogTest, TheSheetsGridPicksTheFirstPosition) {
  std::string result;
  WhenShown<TLabelReportDlg>([&](TLabelReportDlg *d) {
    EXPECT_EQ(d->windowTitle(), "Select First Tag");
    TGridViewWidget *grid = d->LblReportGrid;
    EXPECT_EQ(grid->colCount(), 4);
    EXPECT_EQ(grid->rowCount(), 14);
    EXPECT_EQ(grid->columnWidth(3), 37);
    EXPECT_EQ(grid->rowHeight(13), 11);
    EXPECT_EQ(colorOf(d, 0, 0), 0x808000u);
    // Opening starts at the sheet's first position, whatever the template held.
    EXPECT_EQ(RuleCsvGetItem(kStartLabel, d->Definition()), "0");
    // The position is column * 14 + row: column 0, row 1 gives 1, and column 1, row 0 gives 14.
    clickCell(d, 0, 1);
    EXPECT_EQ(RuleCsvGetItem(kStartLabel, d->Definition()), "1");
    clickCell(d, 1, 0);
    EXPECT_EQ(RuleCsvGetItem(kStartLabel, d->Definition()), "14");
    // With 14 chosen, the cell at column 0, row 13 is position 13, the last used one, and column
    // 1, row 1 is position 15, still free. The first cell, highlighted on opening, must have
    // changed to the used shade too.
    EXPECT_NE(colorOf(d, 0, 13), 0xFFFFFFu);
    EXPECT_EQ(colorOf(d, 1, 0), 0x808000u);
    EXPECT_EQ(colorOf(d, 1, 1), 0xFFFFFFu);
    EXPECT_EQ(colorOf(d, 0, 0), colorOf(d, 0, 13));
    d->CheckBoxShowBorder->setChecked(true);
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
  });
  EXPECT_TRUE(LblReportSelectFirstTag(kLabels, result));
  // Comparing with the template changed in that one item proves that the rest comes back
  // untouched.
  EXPECT_EQ(result, RuleCsvSetItem(kStartLabel, kLabels, "14"));
  EXPECT_TRUE(LabelSheet().ShowBorders);
  // The grid's registration goes with the dialog.
  EXPECT_EQ(GridObjects().GridObjectNames.IndexOf("lblreportgrid"), -1);
}

TEST_F(LabelReportDialogTest, OkWithoutAClickStartsAtZeroAndCancelHandsBackNothing) {
  std::string result = "old";
  WhenShown<TLabelReportDlg>(
      [](TLabelReportDlg *d) { QTest::mouseClick(d->OKBtn, Qt::LeftButton); });
  EXPECT_TRUE(LblReportSelectFirstTag(kLabels, result));
  EXPECT_EQ(result, RuleCsvSetItem(kStartLabel, kLabels, "0"));
  EXPECT_FALSE(LabelSheet().ShowBorders);

  // Set against what the callback unticks, so that a Cancel which stored the tick would show.
  LabelSheet().ShowBorders = true;
  WhenShown<TLabelReportDlg>([](TLabelReportDlg *d) {
    clickCell(d, 2, 3);
    d->CheckBoxShowBorder->setChecked(false);
    QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
  });
  EXPECT_FALSE(LblReportSelectFirstTag(kLabels, result));
  // The OK above left a full template in result, so the empty text proves that Cancel clears it.
  EXPECT_EQ(result, "");
  EXPECT_TRUE(LabelSheet().ShowBorders);
}

// A template without columns or rows shows a sheet of one position.
TEST_F(LabelReportDialogTest, ASheetWithoutColumnsOrRowsShowsOneCell) {
  std::string result;
  WhenShown<TLabelReportDlg>([](TLabelReportDlg *d) {
    EXPECT_EQ(d->LblReportGrid->colCount(), 1);
    EXPECT_EQ(d->LblReportGrid->rowCount(), 1);
    EXPECT_EQ(d->LblReportGrid->columnWidth(0), 152);
    clickCell(d, 0, 0);
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
  });
  // Columns and rows are both 0 here; the single cell is still position 0.
  const std::string tag = "Tags,Y,,,,,---,\"Report Wine Tags,\"\"M,72,54,0,0,0,0,0,0\"\"\"";
  EXPECT_TRUE(LblReportSelectFirstTag(tag, result));
  EXPECT_EQ(RuleCsvGetItem(kStartLabel, result), "0");
}

}  // namespace
