#pragma once
// The rack grids in their panel, offscreen, wired as the program wires them
// (InstallProgramHooks and the window's hooks), on a real cellar; helpers
// read a rack cell's state, background and glyph at its display position.

#include <QHeaderView>
#include <QTest>
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/commands/cellar_world_fixture.h"
#include "core/storage/rack_placement.h"
#include "core/storage/tag_wizard.h"
#include "ui/main_window.h"
#include "ui/rack_grid.h"

// One bottle's place and tag: rack, column, row, tag.
using TSpot = std::array<std::string, 4>;

// The rack grids in their panel, offscreen, wired as the program wires them
// (InstallProgramHooks and the window's hooks), on a real cellar.
class RackGridTest : public CellarWorldTest {
 protected:
  void SetUp() override {
    CellarWorldTest::SetUp();
    MainInstallWindowHooks();
    panel = std::make_unique<TRackGridPanel>();
    panel->resize(640, 360);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get(), kConditionWaitMs));
  }
  void TearDown() override {
    panel.reset();
    CellarWorldTest::TearDown();
  }

  static TCellar Bottles(const std::string &winery, const std::string &type,
                         const std::vector<TSpot> &spots, int stock = 0) {
    TCellar wine = Wine(winery, "Reserve", "Shiraz", std::max<int>(stock, spots.size()));
    CellarSetField(wine, xID2005WineType, 0, type);
    CellarSetField(wine, xIDVintage, 0, "2018");
    for (size_t b = 0; b < spots.size(); ++b) {
      const int bottle = static_cast<int>(b);
      CellarSetField(wine, xIDRackName, bottle, spots[b][0]);
      CellarSetField(wine, xIDRackColumn, bottle, spots[b][1]);
      CellarSetField(wine, xIDRackRow, bottle, spots[b][2]);
      CellarSetField(wine, xID2005TagN, bottle, spots[b][3]);
    }
    return wine;
  }
  static void SetRacks(const TStringList &lines) {
    TCellar unused = BlankRecord();
    CellarSetField(unused, xIDRacks, 0, CsvJoin(lines));
  }
  // The wizard on wine n of the open cellar.
  static TTagWizardState &Wizard(int n) {
    TTagWizardState &w = TagWizard();
    w.Record = Stored(n);
    w.Record.wRecordNumber = static_cast<int16_t>(n);
    return w;
  }

  // The grid position of the centre of a rack cell (a heading: 0), as the
  // pointer reports it.
  static QPoint At(TRackRecord &rack, int column, int row) {
    TRackGridWidget *grid = RackGridOf(rack);
    const int gc = column == 0 ? 1 : RackDisplayColumn(rack, column);
    const int gr = row == 0 ? 1 : RackDisplayRow(rack, row, rack.RowCount + 1);
    QPoint at = grid->gridPosition(grid->visualRect(grid->model()->index(gr, gc)).center());
    if (column == 0) at.setX(grid->verticalHeader()->geometry().center().x());
    if (row == 0) at.setY(grid->horizontalHeader()->geometry().center().y());
    return at;
  }
  static TRackCellState State(TRackRecord &rack, int column, int row) {
    return RackGridOf(rack)->cellState(RackDisplayColumn(rack, column),
                                       RackDisplayRow(rack, row, rack.RowCount + 1));
  }
  static uint32_t Background(TRackRecord &rack, int column, int row) {
    return rack.Grid->GetCellColor(RackDisplayColumn(rack, column),
                                   RackDisplayRow(rack, row, rack.RowCount + 1));
  }
  static std::string Text(TRackRecord &rack, int column, int row) {
    return rack.Grid->GetCell(RackDisplayColumn(rack, column),
                              RackDisplayRow(rack, row, rack.RowCount + 1));
  }
  static std::vector<std::string> ColumnLabels(TRackRecord &rack) {
    std::vector<std::string> labels;
    for (int c = 1; c < rack.Grid->ColCount(); ++c) labels.push_back(rack.Grid->GetCell(c, 0));
    return labels;
  }

  std::unique_ptr<TRackGridPanel> panel;
};
