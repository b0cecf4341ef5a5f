#include "core/storage/rack_placement.h"

#include <gtest/gtest.h>

#include <array>

#include "core/model/rack_read.h"
#include "core/storage/cellar_test_fixture.h"

namespace {

class RackPlacementTest : public CellarTest {
 protected:
  // Replaces the open cellar's rack list as the program does, through the field.
  static void SetRacks(const TStringList &lines) {
    TCellar unused = BlankRecord();
    CellarSetField(unused, xIDRacks, 0, CsvJoin(lines));
  }

  // One rack line: name, picture rows, lettered columns, lettered rows, depth.
  static std::string RackLine(const std::string &name, const TStringList &rows,
                              const std::string &letters = "N,N", const std::string &depth = "1") {
    return CsvJoin({name, CsvJoin(rows)}) + "," + letters + "," + depth + ",Y,Y";
  }
  static TStringList Square(int size) {
    TStringList rows;
    for (int i = 0; i < size; ++i) rows.Add(std::string(static_cast<size_t>(size), 'o'));
    return rows;
  }

  // A wine of stock bottles; each given place is rack, column and row.
  static TCellar Placed(const std::string &winery, int stock,
                        const std::vector<std::array<std::string, 3>> &places = {}) {
    TCellar wine = Wine(winery, "Reserve", "Shiraz", stock);
    for (size_t b = 0; b < places.size(); ++b) {
      const int bottle = static_cast<int>(b);
      CellarSetField(wine, xIDRackName, bottle, places[b][0]);
      CellarSetField(wine, xIDRackColumn, bottle, places[b][1]);
      CellarSetField(wine, xIDRackRow, bottle, places[b][2]);
    }
    return wine;
  }

  // Every bottle's place as "rack:column/row", blank parts left out.
  static std::string Places(const TCellar &record) {
    std::string out;
    for (int b = 0; b < record.Data.nwStock; ++b) {
      if (!out.empty()) out += " ";
      out += CellarGetField(record, xIDRackName, b) + ":" +
             CellarGetField(record, xIDRackColumn, b) + "/" + CellarGetField(record, xIDRackRow, b);
    }
    return out;
  }

  static TCellar Stored(int index) {
    TCellar record;
    EXPECT_TRUE(IOCellarReadRecord({}, record, index));
    return record;
  }
};

// The direction names the scans: from the left down each column, from the
// right, along the top row, along the bottom row; the first scan that runs
// out of bottles ends the placement.
TEST_F(RackPlacementTest, DirectionsFillAnEmptyRackFromTheirSide) {
  OpenNewCellar({Placed("Smith", 5)});
  SetRacks({RackLine("Cellar", Square(12))});
  struct Case {
    const char *direction;
    int placed;
    std::string places;
  };
  const Case cases[] = {
      {"YL", 5, "Cellar:1/1 Cellar:1/2 Cellar:1/3 Cellar:1/4 Cellar:1/5"},
      {"Left", 5, "Cellar:1/1 Cellar:1/2 Cellar:1/3 Cellar:1/4 Cellar:1/5"},
      {"YR", 5, "Cellar:12/1 Cellar:12/2 Cellar:12/3 Cellar:12/4 Cellar:12/5"},
      {"YT", 5, "Cellar:1/1 Cellar:2/1 Cellar:3/1 Cellar:4/1 Cellar:5/1"},
      {"Bottom", 5, "Cellar:1/12 Cellar:2/12 Cellar:3/12 Cellar:4/12 Cellar:5/12"},
      {"TL", 5, "Cellar:1/1 Cellar:2/1 Cellar:3/1 Cellar:4/1 Cellar:5/1"},
      {"NX", 0, ":/ :/ :/ :/ :/"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.direction);
    TRackRecord rack;
    RackLoadRackCells(rack, "Cellar");
    TCellar record = Stored(1);
    EXPECT_EQ(RackAutoAllocate(rack, record, 1, c.direction), c.placed);
    EXPECT_EQ(Places(record), c.places);
  }
}

// Cells of other wines, unavailable cells and the wine's own bottles are
// passed over; a bottle that names another rack keeps its place; bottles that
// do not fit stay unplaced, and a wine without stock gets nothing.
TEST_F(RackPlacementTest, OnlyFreeBottlesGoIntoEmptyCells) {
  OpenNewCellar({Placed("Jones", 1, {{"Small", "1", "2"}}),
                 Placed("Smith", 6, {{"Small", "3", "2"}, {"Other", "", ""}, {"small", "", "4"}}),
                 Placed("Brown", 0)});
  SetRacks({RackLine("Small", {"o_o", "ooo"})});
  TRackRecord rack;
  RackLoadRackCells(rack, "small");
  EXPECT_EQ(rack.RackName, "Small");
  EXPECT_EQ(rack.Cell(1, 2), 1);
  EXPECT_EQ(rack.Cell(2, 1), kRackCellUnavailable);

  TCellar smith = Stored(2);
  EXPECT_EQ(RackFirstFreeBottle(smith, "Small"), 2);
  EXPECT_EQ(RackAutoAllocate(rack, smith, 2, "YL"), 3);
  EXPECT_EQ(Places(smith), "Small:3/2 Other:/ Small:1/1 Small:2/2 Small:3/1 :/");
  EXPECT_EQ(rack.Cell(3, 1), 2);
  EXPECT_EQ(RackFirstFreeBottle(smith, "Small"), 5);

  TCellar brown = Stored(3);
  TRackRecord other;
  RackLoadRackCells(other, "Small");
  EXPECT_EQ(RackFirstFreeBottle(brown, "Small"), -1);
  EXPECT_EQ(RackAutoAllocate(other, brown, 3, "YT"), 0);
}

// Places are written in the rack's own style (lettered columns, two-deep
// rows) under its proper-cased name.
TEST_F(RackPlacementTest, PlacesUseTheRacksLabels) {
  OpenNewCellar({Placed("Smith", 3)});
  SetRacks({RackLine("deep rack", {"ooo", "ooo"}, "Y,N", "2")});
  TRackRecord rack;
  RackLoadRackCells(rack, "DEEP RACK");
  TCellar record = Stored(1);
  EXPECT_EQ(RackAutoAllocate(rack, record, 1, "YT"), 3);
  EXPECT_EQ(Places(record), "Deep Rack:A/1 F Deep Rack:B/1 F Deep Rack:C/1 F");
}

// Bottles placed beyond the picture widen the rack; places beyond the cell
// array are ignored; a working copy stands in for its record's stored line.
TEST_F(RackPlacementTest, CellsComeFromThePictureAndTheLocatedBottles) {
  OpenNewCellar({Placed("Jones", 2, {{"Main", "14", "3"}, {"Main", "676", "1"}}),
                 Placed("Smith", 1, {{"Main", "1", "1"}})});
  SetRacks({RackLine("Main", Square(12))});
  TCellar working = Stored(2);
  CellarSetField(working, xIDRackColumn, 0, "2");
  TRackRecord rack;
  RackLoadRackCells(rack, "Main", 2, &working);
  EXPECT_EQ(rack.ColumnCount, 14);
  EXPECT_EQ(rack.RowCount, 12);
  EXPECT_EQ(rack.Cell(14, 3), 1);
  EXPECT_EQ(rack.Cell(1, 1), kRackCellEmpty);
  EXPECT_EQ(rack.Cell(2, 1), 2);
}

// An empty rack list gets the unnamed default rack (and the sample rack while
// the sample cellar is made); the name list starts with a blank entry and the
// rack settings, each name once.
TEST_F(RackPlacementTest, NameListGivesAnEmptyRackListItsDefaultRacks) {
  struct Case {
    const char *sample;
    int racks;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"N", 1, {"", "Garage", "Left"}},
      {"Y", 2, {"", "Sample Rack", "Garage", "Left"}},
  };
  OpenNewCellar({});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sample);
    SetRacks({});
    CellarStore().IsChanged = false;
    Ini().inisCellarRackNameList.Clear();
    Ini().inisCreateSampleCellar = c.sample;
    Ini().inisRackAllocationName = "Garage";
    Ini().inisRackRightRack = " garage ";
    Ini().inisRackLeftRack = "Left";
    const std::string list = RackLoadRackNameList();
    EXPECT_EQ(CsvSplit(list).Count(), c.racks);
    EXPECT_EQ(CsvItem(0, CsvItem(1, CsvItem(0, list))), std::string(12, 'o'));
    EXPECT_EQ(Ini().inisCellarRackNameList.Items(), c.names);
    EXPECT_TRUE(CellarStore().IsChanged);
  }
}

}  // namespace
