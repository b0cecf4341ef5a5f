/*
 * Exercises the grid objects that stand between the program and its TGridViewWidget controls.
 * GridObjectSetup gives a control a slot in a shared registry and GridObjectOf leads from the
 * control to its object. The tests change cells, rows, columns and widths through that object and
 * read them back from it, from the control's model or from the settings. Settings, hub and
 * registry are global state, so the fixture resets them before each test. Calls on a grid object
 * take the column first, while model indexes take the row first.
 */
#include "core/model/grid_object.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>
#include <utility>
#include <vector>

#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "support/test_support.h"
#include "ui/grid_view_widget.h"

namespace {

class GridObjectTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ResetIniGlobals();
    ResetHub();
    ResetGridObjects();
    // Two different colours, neither of them white, so a test can tell which setting a grid's
    // white was replaced by.
    Ini().IniCellarColor = 0x112233;
    Ini().IniReferenceColor = 0x445566;
  }
  void TearDown() override {
    // The registry is emptied while the controls still exist; destroying the controls comes
    // second.
    ResetGridObjects();
    m_grids.clear();
    TempHomeTest::TearDown();
  }

  // A grid in the window, set up as the main window sets up its wine grids,
  // then cut to exactly cols x rows (the set-up leaves one more of each).
  TGridObject *makeGrid(const char *name, int cols = 20, int rows = 1) {
    // The control has two owners in sight, the unique_ptr and its Qt parent m_window. Deleting it
    // through the unique_ptr takes it out of the window's children, so it must go before the
    // window does.
    m_grids.push_back(std::make_unique<TGridViewWidget>(name, &m_window));
    GridObjectSetup(m_grids.back().get(), cols, rows, 0, 1, 20);
    TGridObject *grid = GridObjectOf(m_grids.back().get());
    grid->SetColCount(cols);
    grid->SetRowCount(rows);
    return grid;
  }
  // Counts in the order of the makeGrid calls, from 0. Erasing an entry of m_grids shifts the
  // later ones down.
  TGridViewWidget *view(int i) { return m_grids[static_cast<size_t>(i)].get(); }

  // Declared before m_grids, so it is destroyed after it and finds no child left to delete a
  // second time.
  QWidget m_window;
  std::vector<std::unique_ptr<TGridViewWidget>> m_grids;
};

// Asks the model, as the view does when painting, so it shows what reaches the screen and not just
// what the grid object stored.
QColor shownBackground(TGridViewWidget *view, int col, int row) {
  return view->gridModel()->index(row, col).data(Qt::BackgroundRole).value<QBrush>().color();
}

// The kind of a grid follows from its name, whatever its case: the lower-case Add Wine name is
// recognised too. The grids start with one row, yet a colour set at row 3 reads back, unlike a
// text written outside the grid.
TEST_F(GridObjectTest, WhiteStandsForEachMainGridsOwnBackground) {
  TGridObject *cellar = makeGrid("StringGridCellarWines");
  TGridObject *addWine = makeGrid("stringgridaddwinewines");
  TGridObject *other = makeGrid("RackLeftGrid");
  EXPECT_TRUE(cellar->IsCellarGrid);
  EXPECT_TRUE(addWine->IsAddWineGrid);
  for (TGridObject *grid : {cellar, addWine, other}) grid->SetCellColor(2, 3, 0xFFFFFF);
  EXPECT_EQ(cellar->GetCellColor(2, 3), 0x112233u);
  EXPECT_EQ(addWine->GetCellColor(2, 3), 0x445566u);
  EXPECT_EQ(other->GetCellColor(2, 3), 0xFFFFFFu);
  // Red in the low byte reaches the screen as red.
  other->SetCellColor(1, 1, 0x0000FF);
  EXPECT_EQ(shownBackground(view(2), 1, 1), QColor(255, 0, 0));
}

// The setting is read while the grid is set up, so it has to be in place before makeGrid. Colours
// hold red in the low byte: 0xFF0000 is therefore blue, shown as QColor(0, 0, 255). A cell without
// a colour answers 0, as the row below the heading does.
TEST_F(GridObjectTest, SetupColoursTheHeadingRow) {
  Ini().fIniShowTypeColors = false;
  TGridObject *plain = makeGrid("PrefUserfieldGrid", 3, 2);
  EXPECT_EQ(plain->GetCellColor(1, 0), 0xFF0000u);
  EXPECT_EQ(plain->GetCellFontColor(1, 0), 0xFFFFFFu);
  EXPECT_EQ(shownBackground(view(0), 1, 0), QColor(0, 0, 255));
  EXPECT_EQ(plain->GetCellColor(1, 1), 0u);

  Ini().fIniShowTypeColors = true;
  TGridObject *typed = makeGrid("PrefUsernotesGrid", 3, 2);
  EXPECT_EQ(typed->GetCellColor(2, 0), 0xF5F5F5u);
  EXPECT_EQ(typed->GetCellFontColor(2, 0), 0u);
}

// Writing outside the grid drops the text and leaves the size alone. Reading cell (5, 7) makes the
// grid just large enough to hold it, 6 columns by 8 rows, and after that the same write is kept.
TEST_F(GridObjectTest, CellsGrowOnReadButNotOnWrite) {
  TGridObject *grid = makeGrid("LblReportGrid", 2, 2);
  grid->SetCell(5, 7, "lost");
  EXPECT_EQ(grid->ColCount(), 2);
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->GetCell(5, 7), "");
  EXPECT_EQ(grid->ColCount(), 6);
  EXPECT_EQ(grid->RowCount(), 8);
  // The cell keeps the single byte 0xE9 as it was given; the model turns it into the letter é for
  // display.
  grid->SetCell(5, 7, "kept \xE9");
  EXPECT_EQ(grid->GetCell(5, 7), "kept \xE9");
  EXPECT_EQ(view(0)->gridModel()->index(7, 5).data().toString(), QString::fromUtf8("kept é"));
}

TEST_F(GridObjectTest, RowsAsDelimitedText) {
  TGridObject *grid = makeGrid("Print_LblReportGrid", 2, 2);
  // Three fields, the second with a comma inside its quotes, so the two columns become three.
  // Reading the row back puts quotes around that field again and leaves the others bare.
  grid->SetRowCsv(1, "a,\"b,c\",d");
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->GetCell(1, 1), "b,c");
  EXPECT_EQ(grid->GetRowCsv(1), "a,\"b,c\",d");
}

TEST_F(GridObjectTest, FindColInRowIgnoresCase) {
  TGridObject *grid = makeGrid("StringGridCellarWines", 3, 2);
  grid->SetCell(0, 0, "Vintage");
  grid->SetCell(2, 0, "Winery");
  // The answer is the column number, and -1 when no cell of the row matches.
  EXPECT_EQ(grid->FindColInRow(0, "winery"), 2);
  EXPECT_EQ(grid->FindColInRow(0, "Label"), -1);
}

TEST_F(GridObjectTest, DataRowCountIgnoresOneEmptyRow) {
  // Set up by hand because makeGrid would cut off the extra row and column this test is about:
  // asking for 20 by 1 leaves 21 by 2.
  m_grids.push_back(std::make_unique<TGridViewWidget>("StringGridCellarWines", &m_window));
  GridObjectSetup(m_grids.back().get(), 20, 1, 0, 1, 20);
  TGridObject *grid = GridObjectOf(view(0));
  EXPECT_EQ(grid->RowCount(), 2);  // the heading row and one empty row
  EXPECT_EQ(grid->ColCount(), 21);
  grid->SetCell(0, 0, "Winery");
  EXPECT_EQ(grid->DataRowCount(), 0);
  // One text in any column is enough to make the row count, here column 2 with the first column
  // still empty.
  grid->SetCell(2, 1, "x");
  EXPECT_EQ(grid->DataRowCount(), 1);
  // The exception is for a single row below the heading. With four rows the count is 4 - 1 = 3,
  // although the last two are empty.
  grid->SetRowCount(4);
  EXPECT_EQ(grid->DataRowCount(), 3);
}

TEST_F(GridObjectTest, ShrinkingZeroesTheRowsThatFallAway) {
  TGridObject *grid = makeGrid("RackRightGrid", 2, 4);
  grid->SetCellColor(1, 3, 0x123456);
  // Row 3 falls away here and returns with the next call. Its colour must read 0 then, or new data
  // would show in the colours of the old.
  grid->SetRowCount(2);
  grid->SetRowCount(4);
  EXPECT_EQ(grid->GetCellColor(1, 3), 0u);
}

TEST_F(GridObjectTest, RowsEmptiedAndFilledAgainComeBackBlank) {
  // Inside an update the emptied rows are kept for the refill: they must not
  // bring back the texts and looks they had.
  for (const bool batched : {false, true}) {
    SCOPED_TRACE(batched ? "in one update" : "row by row");
    // The second round starts from an empty registry and list, so view(0) is again the grid made
    // in this round.
    ResetGridObjects();
    m_grids.clear();
    TGridObject *grid = makeGrid("RackRightGrid", 3, 5);
    grid->SetCell(2, 4, "old");
    grid->SetCellColor(2, 4, 0x123456);
    grid->SetCellFontColor(2, 4, 0x654321);
    grid->SetCellBold(2, 4, 1);
    grid->SetCellAlignment(2, 4, 'C');
    // Row 3 gets its colour through the row call, row 4 through single cells; both ways must be
    // forgotten when the rows go.
    grid->SetRowColor(3, 0x0000FF);
    if (batched) grid->BeginUpdate();
    grid->SetRowCount(2);
    grid->SetRowCount(5);
    // Filling one cell of the returned row must not revive its neighbours, so column 2 is looked
    // at below.
    grid->SetCell(0, 4, "new");
    if (batched) grid->EndUpdate();
    const TGridModel *model = view(0)->gridModel();
    // An invalid value for a role means that the cell has no look of its own and is drawn with the
    // view's defaults. Both cells must be back to that, not merely set to some neutral colour.
    for (const auto &[col, row] : {std::pair{2, 4}, std::pair{2, 3}}) {
      const QModelIndex cell = model->index(row, col);
      EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QString());
      EXPECT_FALSE(cell.data(Qt::BackgroundRole).isValid());
      EXPECT_FALSE(cell.data(Qt::ForegroundRole).isValid());
      EXPECT_FALSE(cell.data(Qt::FontRole).isValid());
      EXPECT_FALSE(cell.data(Qt::TextAlignmentRole).isValid());
    }
    EXPECT_EQ(model->index(4, 0).data(Qt::DisplayRole).toString(), QString("new"));
    EXPECT_EQ(grid->GetCell(2, 4), "");
  }
}

TEST_F(GridObjectTest, DeleteRowMovesTextsAndLooksUp) {
  TGridObject *grid = makeGrid("TagAndRackGrid", 2, 4);
  for (int r = 1; r < 4; ++r) {
    grid->SetCell(0, r, "row" + std::to_string(r));
    // Each colour equals its row number, which shows where a row came from: after row 1 is
    // deleted, row 1 holds "row2" and colour 2.
    grid->SetCellColor(0, r, static_cast<uint32_t>(r));
  }
  grid->DeleteRow(1);
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->GetCell(0, 1), "row2");
  EXPECT_EQ(grid->GetCell(0, 2), "row3");
  EXPECT_EQ(grid->GetCellColor(0, 1), 2u);
  grid->DeleteRow(0);  // the heading row stays
  EXPECT_EQ(grid->RowCount(), 3);
}

TEST_F(GridObjectTest, InsertColMovesColoursRightAndEmptiesTheColumn) {
  TGridObject *grid = makeGrid("RackLeftGrid", 3, 2);
  grid->SetCell(1, 1, "mid");
  grid->SetCellColor(1, 1, 0x010203);
  // The old column 1 becomes column 2 with its text and colour, and the new column 1 starts empty.
  grid->InsertCol(1);
  EXPECT_EQ(grid->ColCount(), 4);
  EXPECT_EQ(grid->GetCell(1, 1), "");
  EXPECT_EQ(grid->GetCell(2, 1), "mid");
  EXPECT_EQ(grid->GetCellColor(2, 1), 0x010203u);
}

// A width of 5000 is cut to 1000, and a width of 0 is ignored, so the 1000 stays. Setting widths
// as a list also has a lower bound: 12 becomes 30, while 80 passes unchanged.
TEST_F(GridObjectTest, ColumnWidthsAreCapped) {
  TGridObject *grid = makeGrid("RackLeftGrid", 3, 2);
  grid->SetColWidth(1, 5000);
  EXPECT_EQ(grid->GetColWidth(1), 1000);
  grid->SetColWidth(1, 0);
  EXPECT_EQ(grid->GetColWidth(1), 1000);
  grid->SetColWidthsArray({12, 80});
  EXPECT_EQ(grid->GetColWidth(0), 30);
  EXPECT_EQ(grid->GetColWidth(1), 80);
  // The list above gave no width for column 2, so the expected text takes it from the grid itself.
  EXPECT_EQ(grid->GetColWidthsCsv(), "30,80," + std::to_string(grid->GetColWidth(2)));
}

TEST_F(GridObjectTest, CellarWidthsComeFromTheSettings) {
  Ini().inisCellarColumnWidthList = TStringList{"100", "120", "140"};
  // Five entries, one of them empty: the empty one gets no column, which leaves four. Three widths
  // are saved, and the fourth column falls back to 60.
  Ini().inisCellarColumnList = TStringList{"Winery", "", "Label", "Variety", "Vintage"};
  TGridObject *grid = makeGrid("StringGridCellarWines");
  grid->GridSetColWidths();
  EXPECT_EQ(grid->ColCount(), 4);
  const std::vector<int> expected = {100, 120, 140, 60};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(grid->GetColWidth(c), expected[static_cast<size_t>(c)]);
  // Applying widths never saves them back.
  EXPECT_EQ(Ini().inisCellarColumnWidthList.Count(), 3);

  // While the columns counter is held by another, nothing changes.
  MainBlock(Hub().MainBusyColumns);
  MainBlock(Hub().MainBusyColumns);
  // Column 0 would turn from 100 to 200 if the call went through.
  Ini().inisCellarColumnWidthList = TStringList{"200"};
  grid->GridSetColWidths();
  EXPECT_EQ(grid->GetColWidth(0), 100);
}

TEST_F(GridObjectTest, WidthsAreSavedExceptWhileTheWindowIsCreated) {
  TGridObject *grid = makeGrid("StringGridAddWineWines");
  // While this flag is set a width is dropped and not stored for later, so the list is still empty
  // after the first call.
  GridObjects().MainFormCreating = true;
  grid->SaveColWidth(2, 77);
  EXPECT_EQ(Ini().inisAddWineColumnWidthList.Count(), 0);
  GridObjects().MainFormCreating = false;
  grid->SaveColWidth(2, 77);
  // Saving column 2 first fills the places before it with empty entries, so that a width's place
  // in the list is its column number.
  EXPECT_EQ(Ini().inisAddWineColumnWidthList.CommaText(), ",,77");

  grid->SetColWidth(0, 90);
  grid->SaveColWidths();
  EXPECT_EQ(Ini().inisAddWineColumnWidthList[0], "90");
  // SaveColWidths writes an entry for each of the 20 columns, not just for the one that changed.
  EXPECT_EQ(Ini().inisAddWineColumnWidthList.Count(), 20);

  TGridObject *other = makeGrid("RackLeftGrid");
  other->SaveColWidth(0, 55);  // not a main grid: nothing stored
  EXPECT_EQ(Ini().inisAddWineColumnWidthList[0], "90");
}

TEST_F(GridObjectTest, RemovingASlotRenumbersTheLaterGrids) {
  makeGrid("GridA");
  makeGrid("GridB");
  makeGrid("GridC");
  // Tags start at 1 because slot 0 is taken by the entry "never match this", so a tag of 0 can
  // mean that a control has no slot.
  ASSERT_EQ(view(2)->tag(), 3);
  GridObjectRemove(view(1));
  EXPECT_EQ(view(1)->tag(), 0);
  // GridC moves from slot 3 to slot 2, and its tag must follow, or GridObjectOf would look in the
  // wrong slot. Names are stored in lower case.
  EXPECT_EQ(view(2)->tag(), 2);
  EXPECT_EQ(GridObjectOf(view(2))->Grid, view(2));
  EXPECT_EQ(GridObjects().GridObjectNames.CommaText(), "\"never match this\",grida,gridc");
}

TEST_F(GridObjectTest, ADestroyedGridLeavesTheRegistry) {
  makeGrid("GridA");
  makeGrid("GridB");
  m_grids.erase(m_grids.begin());
  // The two entries left are the one at slot 0 and GridB, which is now view(0) and has moved from
  // slot 2 to slot 1.
  EXPECT_EQ(GridObjects().GridObjectList.size(), 2u);
  EXPECT_EQ(view(0)->tag(), 1);
  EXPECT_EQ(GridObjectOf(view(0))->Grid, view(0));
}

TEST_F(GridObjectTest, GridObjectOfFindsAGridByItsName) {
  TGridObject *object = makeGrid("RackColor3");
  // Without a tag the lookup falls back on the name, and then writes the slot number into the tag
  // again.
  view(0)->setTag(0);
  EXPECT_EQ(GridObjectOf(view(0)), object);
  EXPECT_EQ(view(0)->tag(), object->iIndex);

  // A new control of an unknown name gets a slot of its own, without growing.
  TGridViewWidget fresh("RackColor4", &m_window);
  TGridObject *found = GridObjectOf(&fresh);
  ASSERT_NE(found, nullptr);
  EXPECT_NE(found, object);
  EXPECT_EQ(found->Grid, &fresh);
  EXPECT_EQ(fresh.colCount(), 0);
}

TEST_F(GridObjectTest, RegisterGrowsTheGridAndCarriesTheFontColour) {
  TGridObject *grid = makeGrid("RackUsedColor", 2, 2);
  grid->SetCellFontColor(1, 0, 0x00AA00);
  // Asking for column 4 makes five columns. Asking for column 2 afterwards changes nothing, as
  // registering does not shrink a grid.
  GridObjectRegister(view(0), 4, -1);
  EXPECT_EQ(grid->ColCount(), 5);
  EXPECT_EQ(grid->GetCellFontColor(4, 0), 0u);  // only the next column takes it over
  GridObjectRegister(view(0), 2, -1);
  EXPECT_EQ(grid->ColCount(), 5);
}

TEST_F(GridObjectTest, SelectRowRaisesTheRowChange) {
  TGridObject *grid = makeGrid("StringGridCellarWines", 3, 5);
  // Connected before the selection, since the spy records just the signals raised after it was
  // made.
  QSignalSpy spy(view(0), &TGridViewWidget::rowChanged);
  grid->SelectRow(3);
  EXPECT_EQ(grid->Row(), 3);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 3);
}

TEST_F(GridObjectTest, UpdatesNestAndScrollBarsToggle) {
  TGridObject *grid = makeGrid("RackLeftGrid", 2, 2);
  grid->BeginUpdate();
  grid->BeginUpdate();
  EXPECT_FALSE(view(0)->updatesEnabled());
  grid->EndUpdate();
  EXPECT_FALSE(view(0)->updatesEnabled());
  // Closes the updates still open in one call. One EndUpdate has brought the count from 2 to 1, so
  // painting was still off until here.
  grid->EndAllUpdates();
  EXPECT_TRUE(view(0)->updatesEnabled());
  EXPECT_EQ(grid->iUpdateCount, 0);

  grid->SetScrollBars(0);
  EXPECT_FALSE(grid->HasBothScrollBars());
  grid->SetScrollBars2(1);
  EXPECT_TRUE(grid->HasBothScrollBars());
}

TEST_F(GridObjectTest, AShadowWithoutGridAnswersNeutrally) {
  TGridObject shadow;
  shadow.SetCell(1, 1, "x");
  shadow.SetCellColor(1, 1, 0x123456);
  EXPECT_EQ(shadow.GetCell(1, 1), "");
  EXPECT_EQ(shadow.GetCellColor(1, 1), 0u);
  EXPECT_EQ(shadow.RowCount(), 0);
  EXPECT_EQ(shadow.FindColInRow(0, "x"), -1);
  // Started at 5 so that the zeros below prove that MouseToCell writes both, even without a grid.
  int col = 5, row = 5;
  shadow.MouseToCell(10, 10, col, row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(GridObjectOf(static_cast<TGridControl *>(nullptr)), nullptr);
}

}  // namespace
