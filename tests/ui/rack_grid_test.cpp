#include "ui/rack_grid.h"

#include <QLabel>
#include <QTest>
#include <memory>
#include <vector>

#include "core/commands/scheduler.h"
#include "core/model/wine_colours.h"
#include "core/storage/rack_edit.h"
#include "core/text/wine_type.h"
#include "ui/main_window_fixture.h"
#include "ui/rack_grid_fixture.h"

namespace {

// A rack draws as wide as its longest row and as large as its bottles need
// (the stored picture grows with it); bottles past column 675 or row 500 are
// not drawn. Each cell shows what it holds, and the pointer over another
// wine's bottle names the wine and the bottle's tag.
TEST_F(RackGridTest, DrawsEveryCellAndNamesTheWineUnderThePointer) {
  OpenNewCellar(
      {Bottles("Jones", "Red", {{"Main", "2", "1", "J7"}}), Bottles("Smith", "White",
                                                                    {{"Main", "1", "1", ""},
                                                                     {"Main", "6", "2", ""},
                                                                     {"Main", "676", "1", ""},
                                                                     {"Main", "1", "501", ""}})});
  SetRacks({"Main,\"oo_,ooooo\",N,N,1,Y,Y"});
  TTagWizardState &w = Wizard(2);
  RackDisplayRack(w.LeftRack, "main", false);

  TRackRecord &rack = w.LeftRack;
  EXPECT_EQ(rack.RackName, "Main");
  EXPECT_EQ(Ini().inisRack, "Main");
  EXPECT_EQ(rack.Grid->ColCount(), 7);
  EXPECT_EQ(rack.Grid->RowCount(), 3);
  EXPECT_EQ(ColumnLabels(rack), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  TRackRecord stored;
  RackReadRack(stored, "Main", true);
  EXPECT_EQ(stored.Picture, "oo_ooo,oooooo");

  struct Cell {
    int column, row;
    TRackCellState state;
    uint32_t background;
    std::string glyph;
  };
  const uint32_t unavailable = static_cast<uint32_t>(Ini().IniRackUnavailableColor);
  const Cell cells[] = {
      {1, 1, TRackCellState::ThisWine, kRackThisWineMarker, "O"},
      {2, 1, TRackCellState::OtherWine, kRackOtherWineMarker, "o"},
      {3, 1, TRackCellState::Unavailable, unavailable, ""},
      {4, 1, TRackCellState::Empty, kRackEmptyMarker, ""},
      {6, 2, TRackCellState::ThisWine, kRackThisWineMarker, "O"},
  };
  for (const Cell &c : cells) {
    SCOPED_TRACE(std::to_string(c.column) + "/" + std::to_string(c.row));
    EXPECT_EQ(State(rack, c.column, c.row), c.state);
    EXPECT_EQ(Background(rack, c.column, c.row), c.background);
    EXPECT_EQ(Text(rack, c.column, c.row), c.glyph);
  }
  EXPECT_EQ(rack.Grid->GetCellFontColor(1, 1), WineTypeColor(kWineTypeWhite));
  EXPECT_EQ(rack.Grid->GetCellFontColor(2, 1), WineTypeLetterColor("R"));

  const QPoint jones = At(rack, 2, 1);
  EXPECT_EQ(RackHoverCell(rack, jones.x(), jones.y()), "2018 Jones Reserve Shiraz : Tag J7");
  EXPECT_EQ(panel->LabelRackColumnRow->text(), "Col 2 : Row 1 : Tag J7");
  EXPECT_EQ(panel->MemoWinedescriptionAtBottom->text(), "2018 Jones Reserve Shiraz");
  const QPoint heading = At(rack, 2, 0);
  EXPECT_EQ(RackHoverCell(rack, heading.x(), heading.y()), "");
  EXPECT_EQ(panel->LabelRackColumnRow->text(), "");
}

// A rack numbered from the right shows column 1 in its last grid column,
// heading included, and the pointer reads it back as column 1.
TEST_F(RackGridTest, ColumnsFromTheRightShowColumnOneLast) {
  OpenNewCellar({Bottles("Smith", "Red", {{"Back", "1", "2", ""}})});
  SetRacks({"Back,\"oooo,oooo\",N,N,1,N,Y"});
  TTagWizardState &w = Wizard(1);
  RackShowSplitView(false);
  EXPECT_TRUE(panel->RackRightGrid->isVisibleTo(panel.get()));
  RackDisplayRack(w.RightRack, "Back", false);
  TRackRecord &rack = w.RightRack;
  EXPECT_EQ(ColumnLabels(rack), (std::vector<std::string>{"4", "3", "2", "1"}));
  EXPECT_EQ(RackGridOf(rack)->cellState(4, 2), TRackCellState::ThisWine);
  const QPoint bottle = At(rack, 1, 2);
  EXPECT_EQ(RackColumnAtX(rack, bottle.x()), 1);
  EXPECT_EQ(RackRowAtY(rack, bottle.y()), 2);
  RackShowSplitView(true);
  EXPECT_FALSE(panel->RackRightGrid->isVisibleTo(panel.get()));
}

// A double click on a column's heading places the wine's unplaced bottles
// from the top down, passing over the cells of other wines, and stops when
// every bottle has its place; on the corner it does nothing; on a cell it
// places one bottle.
TEST_F(RackGridTest, HeadingDoubleClickFillsFromTheTop) {
  OpenNewCellar(
      {Bottles("Jones", "Red", {{"Main", "2", "2", ""}}), Bottles("Smith", "White", {}, 4)});
  SetRacks({"Main,\"oooo,oooo,oooo,oooo,oooo\",N,N,1,Y,Y"});
  TTagWizardState &w = Wizard(2);
  RackDisplayRack(w.LeftRack, "Main", false);
  TRackRecord &rack = w.LeftRack;
  const auto places = [&] {
    std::vector<std::string> out;
    for (int b = 0; b < w.Record.Data.nwStock; ++b)
      out.push_back(CellarGetField(w.Record, xIDRackColumn, b) + "/" +
                    CellarGetField(w.Record, xIDRackRow, b));
    return out;
  };
  const auto doubleClick = [&](const QPoint &at) {
    w.MouseX = at.x();
    w.MouseY = at.y();
    RackGridDblClick(rack);
  };

  doubleClick(QPoint(1, 1));
  EXPECT_EQ(places(), (std::vector<std::string>{"/", "/", "/", "/"}));
  doubleClick(At(rack, 3, 4));
  EXPECT_EQ(places(), (std::vector<std::string>{"3/4", "/", "/", "/"}));
  doubleClick(At(rack, 2, 0));
  EXPECT_EQ(places(), (std::vector<std::string>{"3/4", "2/1", "2/3", "2/4"}));
  EXPECT_EQ(rack.Cell(2, 5), kRackCellEmpty);
  EXPECT_EQ(State(rack, 2, 3), TRackCellState::ThisWine);
  EXPECT_EQ(State(rack, 2, 2), TRackCellState::OtherWine);
  EXPECT_TRUE(answerer->Asked().empty());
}

// Cells that two bottles share are shown in the highlight colour.
TEST_F(RackGridTest, DuplicateCellsShowHighlit) {
  OpenNewCellar({Bottles("Jones", "Red", {{"Main", "2", "1", ""}}),
                 Bottles("Smith", "White", {{"Main", "2", "1", ""}, {"Main", "1", "1", ""}})});
  SetRacks({"Main,\"ooo,ooo\",N,N,1,Y,Y"});
  TTagWizardState &w = Wizard(2);
  RackDisplayRack(w.LeftRack, "Main", false);
  EXPECT_TRUE(RackCheckDuplicateLocations(w.LeftRack));
  const uint32_t highlit = static_cast<uint32_t>(Ini().IniRackHighlitColor);
  EXPECT_EQ(Background(w.LeftRack, 2, 1), highlit);
  EXPECT_NE(Background(w.LeftRack, 1, 1), highlit);
  RackRemoveDuplicateHighlight();
  EXPECT_NE(Background(w.LeftRack, 2, 1), highlit);
}

// The main window's scheduler runs the rack grids' delayed call on the tick
// its count reaches 1, never before, and their pending re-layout on the next
// tick: the window's own wiring fills both slots.
TEST_F(MainWindowTest, SchedulerRunsTheRackGridsDelayedCallAndRelayout) {
  Show();
  // Start-up is over: only the ticks this test gives run.
  THub &hub = Hub();
  hub.CountdownBgndInit = hub.CountdownPageDisplay = hub.CountdownCellarSearch = 0;
  hub.CountdownScan = hub.CountdownRules = hub.CountdownResize = 0;
  hub.MainSchedulerAllowed = true;
  hub.MainTimerHold = false;
  int runs = 0;
  int countWhenRun = -1;
  RackSetDelayedCall(4, [&] {
    ++runs;
    countWhenRun = hub.CountdownRackCall;
  });
  for (int tick = 0; tick < 50 && runs == 0; ++tick) {
    DoMainTimer1Timer();
    if (hub.CountdownRackCall > 1) {
      EXPECT_EQ(runs, 0);
    }
  }
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(countWhenRun, 1);
  for (int tick = 0; tick < 5; ++tick) DoMainTimer1Timer();
  EXPECT_EQ(runs, 1);

  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz", 1)});
  TCellar unused = BlankRecord();
  CellarSetField(unused, xIDRacks, 0, CsvJoin(TStringList{"Main,\"oooo,oooo\",N,N,1,Y,Y"}));
  auto panel = std::make_unique<TRackGridPanel>();
  panel->resize(400, 300);
  panel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get(), kConditionWaitMs));
  TTagWizardState &w = TagWizard();
  RackDisplayRack(w.LeftRack, "Main", false);
  const int narrow = w.LeftRack.CellWidth;
  panel->resize(900, 300);
  QCoreApplication::processEvents();
  RackRequestResize();
  DoMainTimer1Timer();
  EXPECT_GT(w.LeftRack.CellWidth, narrow);
}

}  // namespace
