#include "ui/row_selection.h"
#include "ui/grid_view_widget.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTextEdit>

#include "core/commands/grid_columns.h"
#include "core/commands/multi_select.h"
#include "core/model/page_records.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_records.h"
#include "core/storage/list_cellar.h"
#include "core/text/vintage_code.h"
#include "ui/page_fields.h"
#include "ui/page_window_fixture.h"

namespace {

class RowSelectionTest : public PageWindowTest {
 protected:
  TGridViewWidget &Grid() {
    TMainForm &f = Show();
    f.ShowPage(1);
    TGridViewWidget &grid = *f.StringGridCellarWines;
    grid.setColCount(2);
    grid.setRowCount(10);
    // Every row in view, whatever room the details panel leaves the grid.
    grid.verticalHeader()->setMinimumSectionSize(4);
    grid.verticalHeader()->setDefaultSectionSize(6);
    grid.scrollToTop();
    EXPECT_GE(grid.viewport()->height(), grid.visualRect(grid.model()->index(9, 0)).bottom());
    auto &map = CellarDisplayState().RowRecordMap;
    for (int row = 1; row < 10; ++row)
      map[static_cast<size_t>(row)] = static_cast<int16_t>(200 + row);
    return grid;
  }
  void Click(TGridViewWidget &grid, int row, Qt::KeyboardModifiers keys = {},
             Qt::MouseButton button = Qt::LeftButton) {
    const QPoint at = grid.visualRect(grid.model()->index(row, 0)).center();
    QTest::mouseClick(grid.viewport(), button, keys, at);
    for (const char *menu : {"MainPopupCellarMenu", "MainPopupAddwineMenu"})
      form->Menu(menu)->close();
  }
  static std::string Rows() { return MultiSelect().ToCsv(); }
  // The grid of a cellar of the one wine, listed in row 1.
  TGridViewWidget &GridOfOneWine(const TCellar &wine) {
    OpenNewCellar({wine});
    TGridViewWidget &grid = Grid();
    CellarDisplayState().RowRecordMap[1] = 1;
    grid.setCell(0, 1, "wine");
    return grid;
  }
};

TEST_F(RowSelectionTest, ClicksSelectRowsAsTheKeysSay) {
  TGridViewWidget &grid = Grid();
  Click(grid, 5);
  EXPECT_EQ(Rows(), "5");
  EXPECT_EQ(CellarGridClick().CellarShownRow, 5);
  Click(grid, 2, Qt::ShiftModifier);
  EXPECT_EQ(Rows(), "2,3,4,5");
  EXPECT_EQ(MultiSelect().SelectedIDList.CommaText(), "202,203,204,205");
  EXPECT_EQ(MultiSelect().iAnchorRow, 5);
  // The grid paints the selected rows as selected.
  EXPECT_TRUE(grid.selectionModel()->isRowSelected(3, {}));
  EXPECT_FALSE(grid.selectionModel()->isRowSelected(6, {}));
  Click(grid, 2, Qt::ControlModifier);
  EXPECT_EQ(Rows(), "3,4,5");
  Click(grid, 8, {}, Qt::RightButton);
  EXPECT_EQ(Rows(), "3,4,5");
  EXPECT_EQ(MultiSelect().SelectedRowToID("8"), -1);
  EXPECT_EQ(MultiSelect().SelectedRowToID("4"), 204);
  Click(grid, 7);
  EXPECT_EQ(Rows(), "7");
  EXPECT_FALSE(GridClickState().CellarMouseDownBusy);
  EXPECT_EQ(Hub().MainBusyCommand, 0);
}

// A right click shows its row's wine for the popup: the highlight moves to it,
// so that the page's wine and the highlighted row agree when the popup closes.
TEST_F(RowSelectionTest, TheHighlightFollowsTheWineARightClickShows) {
  const TCellar first = Wine("Acme Cellars", "Reserve", "Merlot", 4);
  const TCellar second = Wine("Brook", "Creek", "Pinot", 3);
  OpenNewCellar({first, second});
  TGridViewWidget &grid = Grid();
  auto &map = CellarDisplayState().RowRecordMap;
  map[1] = 1;
  map[2] = 2;
  for (int row = 1; row <= 2; ++row) grid.setCell(0, row, "wine");
  Click(grid, 1);
  EXPECT_EQ(PageRecords().CellarPageRecord.Wine.Names.sWinery, "Acme Cellars");
  Click(grid, 2, {}, Qt::RightButton);
  EXPECT_EQ(PageRecords().CellarPageRecord.Wine.Names.sWinery, "Brook");
  EXPECT_EQ(Rows(), "2");
  EXPECT_TRUE(grid.selectionModel()->isRowSelected(2, {}));
  EXPECT_FALSE(grid.selectionModel()->isRowSelected(1, {}));
}

TEST_F(RowSelectionTest, APressDuringADisplayIsReplayedOnceLater) {
  TGridViewWidget &grid = Grid();
  Hub().MainDisplayRunning = true;
  Hub().MainDisplayInterrupt = true;
  std::string log = LogOf([&] { Click(grid, 6); });
  EXPECT_NE(log.find("===================== DELAY Mouse Down"), std::string::npos);
  EXPECT_EQ(Rows(), "");
  // A second press meanwhile takes the place of the first.
  Click(grid, 7);
  Hub().MainDisplayRunning = false;
  Hub().MainDisplayInterrupt = false;
  log = LogOf([&] {
    EXPECT_TRUE(QTest::qWaitFor([] { return MultiSelect().Count() > 0; }, kConditionWaitMs));
    QTest::qWait(1200);
  });
  EXPECT_EQ(Rows(), "7");
  size_t replays = 0;
  for (size_t at = log.find("DELAYED Mouse Down"); at != std::string::npos;
       at = log.find("DELAYED Mouse Down", at + 1))
    ++replays;
  EXPECT_EQ(replays, 1u);
}

// The Cellar grid acts on a key only when it saw it pressed: the release of
// the Return that answered a box or a question comes up over the grid too,
// and must not save the edited wine or take a bottle out. A key pressed and
// released there shows its row's wine, saving the edit first.
TEST_F(RowSelectionTest, AKeyReleasedWithoutItsPressLeavesTheGridAlone) {
  TCellar wine = Wine("Copper Canyon", "Sunrise Riesling", "Riesling", 2);
  CellarSetField(wine, xID2005Tags, 0, "1000205,1000206");
  TGridViewWidget &grid = GridOfOneWine(wine);
  Click(grid, 1);
  auto *vintage = form->findChild<QLineEdit *>("sCellarVintage");
  vintage->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([vintage] { return vintage->hasFocus(); }, kConditionWaitMs));
  QTest::keyClicks(vintage, "2022");
  ASSERT_EQ(Hub().CellarPageState, 2);
  grid.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&grid] { return grid.hasFocus(); }, kConditionWaitMs));
  const size_t asked = answerer->Asked().size();

  std::string log = LogOf([&] { QTest::keyRelease(&grid, Qt::Key_Return); });
  EXPECT_EQ(log.find("StringGridCellarWinesKeyUp"), std::string::npos) << log;
  EXPECT_EQ(answerer->Asked().size(), asked);
  EXPECT_EQ(Hub().CellarPageState, 2);
  EXPECT_EQ(Stored(1).Data.nwStock, 2);
  EXPECT_EQ(CodeToYear(Stored(1).Wine.iVintage), 0);

  log = LogOf([&] { QTest::keyClick(&grid, Qt::Key_Down); });
  EXPECT_NE(log.find("StringGridCellarWinesKeyUp"), std::string::npos) << log;
  EXPECT_EQ(CodeToYear(Stored(1).Wine.iVintage), 2022);
  EXPECT_EQ(Tags(Stored(1)), (std::vector<std::string>{"1000205", "1000206"}));
}

// "No" to "Displayed Wine has not yet been saved!" leaves no edit to be saved
// behind it: the page shows the wine as stored, and a key on the grid
// afterwards writes nothing. "Cancel" goes back to the edit as typed, the
// row shown still the one selected, and Ctrl+S saves it.
TEST_F(RowSelectionTest, ADeclinedSaveLeavesNothingToSave) {
  DefaultOptionalFields();  // slot 1 "Price"
  TCellar wine = Wine("Copper Canyon", "Copper Red", "Red Blend", 1);
  CellarSetField(wine, xID2005Price, 0, "29.00");
  TGridViewWidget &grid = GridOfOneWine(wine);
  auto *notes = form->findChild<QTextEdit *>("sCellarNotes1");
  ASSERT_NE(notes, nullptr);
  for (const int answer : {mrNo, mrCancel}) {
    SCOPED_TRACE(answer == mrNo ? "No" : "Cancel");
    Click(grid, 1);
    auto *price = qobject_cast<QLineEdit *>(MainOptionField(1)->Field());
    ASSERT_NE(price, nullptr);
    price->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([price] { return price->hasFocus(); }, kConditionWaitMs));
    price->selectAll();
    QTest::keyClicks(price, "33");
    form->findChild<QTabWidget *>("CellarNotesPages")->setCurrentWidget(notes);
    notes->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([notes] { return notes->hasFocus(); }, kConditionWaitMs));
    QTest::keyClicks(notes, "typed");
    ASSERT_EQ(Hub().CellarPageState, 2);
    answerer->Answer(answer);
    Click(grid, 1);
    EXPECT_EQ(answerer->Last().text,
              "Displayed Wine has not yet been saved!\r\n\r\n"
              "Do you want to save these changes before you display another wine?");
    if (answer == mrCancel) {
      EXPECT_EQ(Hub().CellarPageState, 2);
      EXPECT_EQ(price->text(), "33");
      EXPECT_EQ(notes->toPlainText(), "typed");
      EXPECT_EQ(grid.currentIndex().row(), 1);
      QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
      const TCellar stored = Stored(1);
      EXPECT_EQ(CellarGetField(stored, xID2005Price, 0), "33.00");
      EXPECT_EQ(CellarGetField(stored, xID2005UserNotes1, 0), "typed");
      continue;
    }
    EXPECT_EQ(Hub().CellarPageState, 1);
    EXPECT_EQ(price->text(), "29.00");
    EXPECT_EQ(notes->toPlainText(), "");
    EXPECT_EQ(CellarGetField(PageRecords().CellarPageRecord, xID2005Price, 0), "29.00");
    grid.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&grid] { return grid.hasFocus(); }, kConditionWaitMs));
    QTest::keyClick(&grid, Qt::Key_Down);
    const TCellar stored = Stored(1);
    EXPECT_EQ(CellarGetField(stored, xID2005Price, 0), "29.00");
    EXPECT_EQ(CellarGetField(stored, xID2005UserNotes1, 0), "");
    EXPECT_EQ(IOCellarGetWineLog(stored).find("Record Modified"), std::string::npos);
  }
}

TEST_F(RowSelectionTest, DoubleClickOnTheHeadingWhileASaveRunsSaysSo) {
  TGridViewWidget &grid = Grid();
  Hub().MainBusySort = 1;
  const QPoint heading = grid.visualRect(grid.model()->index(0, 1)).center();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, heading);
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, heading);
  EXPECT_EQ(answerer->Last().text, "Cannot sort - Cellar Sort or Save currently in progress");
  Hub().MainBusySort = 0;
  EXPECT_NE(RunLog().find("> Doubleclick"), std::string::npos);
}

}  // namespace
