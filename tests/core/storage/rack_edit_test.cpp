#include "core/storage/rack_edit.h"

#include <gtest/gtest.h>

#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/rack_placement.h"
#include "core/storage/tag_wizard.h"

namespace {

class RackEditTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    // Messages reach the answerer at once, as with the main window up.
    StartupDone();
  }
  struct TSpot {
    std::string rack, column, row;
  };
  // A wine whose bottles lie at the spots, of the wine type given.
  static TCellar Placed(const std::string &label, const std::vector<TSpot> &spots,
                        const std::string &type = "Red") {
    TCellar wine = Wine("Acme", label, "Shiraz", static_cast<int>(spots.size()));
    CellarSetField(wine, xID2005WineType, 0, type);
    TStringList names, columns, rows;
    for (const TSpot &spot : spots) {
      names.Add(spot.rack);
      columns.Add(spot.column);
      rows.Add(spot.row);
    }
    wine.Data.sRackNames = CellarJoinBottleList(names);
    wine.Data.sRackCols = CellarJoinBottleList(columns);
    wine.Data.sRackRows = CellarJoinBottleList(rows);
    return wine;
  }
  static void SetRacks(const TStringList &lines) {
    TCellar unused = BlankRecord();
    CellarSetField(unused, xIDRacks, 0, CsvJoin(lines));
  }
  void Reopen() {
    ForgetOpenCellar();
    ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  }
};

TEST_F(RackEditTest, RackLinesAreReadReplacedAndGrownByName) {
  OpenNewCellar({});
  SetRacks({"Main,\"oo,oo\",N,N,1,Y,Y", "Side,ooo,Y,N,1,Y,Y"});
  CellarStore().IsChanged = false;
  EXPECT_EQ(RackGetSetRackCsv("MAIN"), "Main,\"oo,oo\",N,N,1,Y,Y");
  EXPECT_EQ(RackGetSetRackCsv(""), "Main,\"oo,oo\",N,N,1,Y,Y");
  EXPECT_EQ(RackGetSetRackCsv("Garage"), "Garage,");
  EXPECT_FALSE(CellarStore().IsChanged);

  RackGetSetRackCsv("side", "Side,oooo,Y,N,1,Y,Y");
  RackGetSetRackCsv("Garage", "Garage,o,N,N,1,Y,Y");
  EXPECT_EQ(CellarRackList().sRackList(),
            (TStringList{"Main,\"oo,oo\",N,N,1,Y,Y", "Side,oooo,Y,N,1,Y,Y", "Garage,o,N,N,1,Y,Y"}));
  EXPECT_TRUE(CellarStore().IsChanged);

  // A rack read through the cache, changed and written back reads changed.
  TRackRecord rack;
  RackReadRack(rack, "Main", false);
  rack.Picture = "ooo,o_o";
  rack.RowsAlphabetic = true;
  RackWriteRack(rack, "Main");
  TRackRecord again;
  RackReadRack(again, "Main", false);
  EXPECT_EQ(again.Picture, "ooo,o_o");
  EXPECT_EQ(RackGetSetRackCsv("Main"), "Main,\"ooo,o_o\",N,Y,1,Y,Y");

  EXPECT_EQ(RackEnsureRackSize("Side", 2, 3), "Side,\"oooo,oo,oo\",Y,N,1,Y,Y");
  EXPECT_EQ(RackEnsureRackSize("Loft", 2, 1), "Loft,oo");
  EXPECT_EQ(CellarRackList().sRackList().Count(), 4);
  // A blank picture is the default 12 x 12 rack, which grows from there.
  RackGetSetRackCsv("Garage", "Garage,,N,N,1,Y,Y");
  const TStringList grown = CsvSplit(RackPictureOfCsv(RackEnsureRackSize("Garage", 14, 2)));
  ASSERT_EQ(grown.Count(), 12);
  EXPECT_EQ(grown[11], std::string(14, 'o'));
}

// Every rack line written holds the largest rack at most, so a bottle in
// the last row keeps its place through a save and an opening, and one placed
// beyond it does not grow the rack.
TEST_F(RackEditTest, RackLinesKeepWithinTheLargestRack) {
  OpenNewCellar({Placed("Deep", {{"Deep", "3", "500"}}), Placed("Deeper", {{"Deep", "1", "501"}}),
                 Placed("Wide", {{"Wide", "675", "1"}, {"Wide", "676", "1"}})});
  EXPECT_EQ(RackPictureOfCsv(RackGetSetRackCsv("Wide", "Wide," + std::string(700, 'o'))),
            std::string(kRackMaxColumns, 'o'));
  TStringList tall;
  for (int r = 0; r < kRackMaxRows + 1; ++r) tall.Add("o");
  EXPECT_EQ(CsvSplit(RackPictureOfCsv(RackGetSetRackCsv("Deep", CsvJoin({"Deep", CsvJoin(tall)}))))
                .Count(),
            kRackMaxRows);
  const TStringList huge = CsvSplit(RackPictureOfCsv(RackEnsureRackSize("Huge", 700, 600)));
  ASSERT_EQ(huge.Count(), kRackMaxRows);
  EXPECT_EQ(huge[kRackMaxRows - 1].size(), static_cast<size_t>(kRackMaxColumns));

  ASSERT_TRUE(IOCellarSave(true));
  Reopen();
  const std::string deep = RackPictureOfCsv(RackGetSetRackCsv("Deep"));
  EXPECT_EQ(CsvSplit(deep).Count(), kRackMaxRows);
  EXPECT_EQ(RackPictureChar(deep, 3, kRackMaxRows), "r");
  EXPECT_EQ(RackPictureChar(deep, 1, kRackMaxRows), "o");
  const std::string wide = RackPictureOfCsv(RackGetSetRackCsv("Wide"));
  EXPECT_EQ(CsvSplit(wide)[0].size(), static_cast<size_t>(kRackMaxColumns));
  EXPECT_EQ(RackPictureChar(wide, kRackMaxColumns, 1), "r");
}

TEST_F(RackEditTest, ShiftingMovesTheRacksLocatedBottlesAndSaves) {
  // The racks first: the store writes the labels in the style of each
  // bottle's rack.
  OpenNewCellar({});
  SetRacks({"Main,\"oooo,oooo\",Y,N,1,Y,Y", "Other,o,Y,N,1,Y,Y", "Cellar,oooo,Y,N,1,Y,Y"});
  AddWine(Placed("One", {{"Main", "B", "1"}, {"Main", "A", "2"}, {"Other", "A", "1"}}));
  AddWine(Placed("Two", {{"main", "B", "2"}, {"Main", "C", ""}}));
  ASSERT_TRUE(RackShiftLocations("Main", "Cellar", 1, 2));
  // The labels keep the from-rack's style: its columns are letters.
  EXPECT_EQ(Spots(1), (std::vector<std::string>{"Cellar/D/2", "Cellar/C/3", "Other/A/1"}));
  // "main" is the rack Main; a bottle without its row has no place to move.
  EXPECT_EQ(Spots(2), (std::vector<std::string>{"Cellar/D/3", "Main/C/"}));
  EXPECT_FALSE(CellarStore().IsChanged);
  Reopen();
  EXPECT_EQ(Spots(1)[0], "Cellar/D/2");

  CellarStore().FileReadOnly = true;
  EXPECT_FALSE(RackShiftLocations("cellar", "Main", 0, 1));
  EXPECT_EQ(Spots(2)[0], "Cellar/D/3");
  EXPECT_NE(answerer->Last().text.find("Read-Only"), std::string::npos);
}

TEST_F(RackEditTest, SummaryCountsLocationsAndListsTheFreeOnes) {
  OpenNewCellar({});
  SetRacks({"A,\"oor,_oo\",N,N,1,Y,Y"});
  EXPECT_EQ(CsvSplit(RackSummary(true)),
            (TStringList{"A,5,1,4", "", "Total,5,1,4", "", "Available Locations", "",
                         "Rack Name,Column,Row", "A,1,1", "A,2,1", "A,2,2", "A,3,2"}));
  // An empty rack is listed as all free; the unnamed rack only once it holds a bottle.
  SetRacks({",\"o,o\",N,N,1,Y,Y", "B,oo,Y,Y,1,Y,Y"});
  EXPECT_EQ(CsvSplit(RackSummary(true)),
            (TStringList{"B,2,0,2", "", "Total,2,0,2", "", "Available Locations", "",
                         "Rack Name,Column,Row", "B,(All),(All)"}));
  SetRacks({",,N,N,1,Y,Y"});
  EXPECT_EQ(CsvSplit(RackSummary(false)), (TStringList{"", "Total,0,0,0"}));
  SetRacks({",\"w,o\",N,N,1,Y,Y"});
  EXPECT_EQ(CsvSplit(RackSummary(false)), (TStringList{",2,1,1", "", "Total,2,1,1"}));
}

// A shift that would take a bottle beyond the largest rack, or before its
// first column or row, moves nothing and names the bottle.
TEST_F(RackEditTest, ShiftRefusesABottleLeavingTheRack) {
  const struct {
    const char *name;
    TSpot spot;
    int rowShift, columnShift;
  } cases[] = {
      {"column 675 to the right", {"Main", "675", "1"}, 0, 1},
      {"row 500 down", {"Main", "1", "500"}, 1, 0},
      {"column 1 to the left", {"Main", "1", "2"}, 0, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ForgetOpenCellar();
    OpenNewCellar({});
    SetRacks({"Main,o,N,N,1,Y,Y"});
    AddWine(Placed("Edge", {c.spot, {"Main", "3", "3"}}));
    AddWine(Placed("Inside", {{"Main", "4", "4"}}));
    IOCellarSave(true);
    const std::string file = FileBytes(CellarPath());
    EXPECT_FALSE(RackShiftLocations("Main", "Main", c.rowShift, c.columnShift));
    EXPECT_NE(answerer->Last().text.find("A bottle of"), std::string::npos);
    EXPECT_NE(answerer->Last().text.find("would leave the rack"), std::string::npos);
    EXPECT_EQ(Spots(1)[0], c.spot.rack + "/" + c.spot.column + "/" + c.spot.row);
    EXPECT_EQ(Spots(2)[0], "Main/4/4");
    EXPECT_EQ(FileBytes(CellarPath()), file);
  }
}

// Renaming the unnamed rack names every unnamed bottle that has a place, in
// every record, the rack list and the settings; a read-only cellar refuses.
TEST_F(RackEditTest, RenamingTheUnnamedRackNamesItsLocatedBottles) {
  OpenNewCellar({});
  SetRacks({",\"oo,oo\",N,N,1,Y,Y", "Side,oo,N,N,1,Y,Y"});
  AddWine(Placed("One", {{"", "1", "1"}, {"Side", "1", "1"}, {"", "", ""}}));
  AddWine(Placed("Two", {{"", "2", "2"}}));
  Ini().inisRackLeftRack.clear();
  Ini().inisRackAllocationName = "Side";
  EXPECT_TRUE(RackIsRackInUse("side", false));
  EXPECT_FALSE(RackIsRackInUse("Cave", false));
  ASSERT_TRUE(RackRenameInCellar("", "Cave"));
  EXPECT_EQ(Spots(1), (std::vector<std::string>{"Cave/1/1", "Side/1/1", "//"}));
  EXPECT_EQ(Spots(2), (std::vector<std::string>{"Cave/2/2"}));
  EXPECT_EQ(CsvItem(0, CellarRackList().sRackList()[0]), "Cave");
  ASSERT_TRUE(RackRenameInCellar("side", "Shelf"));
  EXPECT_EQ(Spots(1)[1], "Shelf/1/1");
  EXPECT_EQ(Ini().inisRackAllocationName, "Shelf");
  // In one record: a blank new name takes the places too.
  TCellar one = Stored(1);
  RackRenameInRecord(one, "cave", "");
  EXPECT_EQ(CellarBottleRackName(one, 0) + "/" + CellarBottleRackCol(one, 0), "/");

  CellarStore().FileReadOnly = true;
  EXPECT_FALSE(RackRenameInCellar("Shelf", "Garage"));
  EXPECT_EQ(Spots(1)[1], "Shelf/1/1");
}

// Renaming a rack that holds bottles renames its line before the one save:
// the file holds the rack once, under its new name, with its shape and style,
// and the name lists offer the new name once.
TEST_F(RackEditTest, RenamingARackWithBottlesSavesItOnceUnderTheNewName) {
  OpenNewCellar({});
  SetRacks({",oo,N,N,1,Y,Y", "Main,\"oooo,oooo,oooo\",Y,N,2,N,Y"});
  AddWine(Placed("One", {{"Main", "B", "1"}, {"Main", "D", "2"}}));
  IOCellarSave(true);
  ASSERT_TRUE(RackRenameInCellar("Main", "Attic"));
  // As a stop right after the rename finds the file.
  Reopen();
  TStringList lines = CellarRackList().sRackList();
  ASSERT_EQ(lines.Count(), 2);
  EXPECT_EQ(CsvItem(0, lines[1]), "Attic");
  TRackRecord attic;
  RackRecordFromCsv(attic, lines[1]);
  EXPECT_EQ(attic.Picture, "oroo,ooor,oooo");
  EXPECT_TRUE(attic.ColumnsAlphabetic);
  EXPECT_EQ(attic.RowDepth, 2);
  EXPECT_FALSE(attic.ColumnOneAtLeft);
  EXPECT_EQ(Spots(1), (std::vector<std::string>{"Attic/B/1 F", "Attic/D/1 B"}));
  RackLoadRackNameList();
  int listed = 0;
  for (const std::string &name : Ini().inisCellarRackNameList) listed += name == "Attic" ? 1 : 0;
  EXPECT_EQ(listed, 1);
}

// The wizard's left rack takes a new size within the limits: at most 674
// columns by the resize, at most 500 rows of bottles several deep.
TEST_F(RackEditTest, LeftRackSizeKeepsWithinTheLimits) {
  const struct {
    int columns, rowGroups, depth;
    int columnsAfter, rowsAfter;
  } cases[] = {
      {700, 12, 1, 674, 12},
      {12, 30, 20, 12, 500},
      {0, 0, 1, 1, 1},
  };
  OpenNewCellar({});
  for (const auto &c : cases) {
    SCOPED_TRACE(c.columns);
    TRackRecord &rack = TagWizard().LeftRack;
    RackLoadRackCells(rack, "Main");
    RackSetLeftRackSize(c.columns, c.rowGroups, c.depth);
    EXPECT_EQ(rack.ColumnCount, c.columnsAfter);
    EXPECT_EQ(rack.RowCount, c.rowsAfter);
    EXPECT_TRUE(rack.PictureChanged);
  }
}

// Inserting a column on the left moves every bottle of the rack one column
// on, in the cellar and in the wizard's unsaved places, and keeps the
// wizard's unsaved tags; removing a column that holds a bottle is refused.
TEST_F(RackEditTest, InsertingAColumnKeepsTheWizardsUnsavedEdits) {
  OpenNewCellar({});
  SetRacks({"Main,\"oo_,ooo\",N,N,1,Y,Y"});
  AddWine(Placed("Other", {{"Main", "2", "1"}}));
  AddWine(Placed("Mine", {{"Main", "1", "1"}, {"", "", ""}}));
  TTagWizardState &w = TagWizard();
  w.Record = Stored(2);
  w.Record.wRecordNumber = 2;
  CellarSetField(w.Record, xID2005TagN, 1, "NEW1");
  CellarSetField(w.Record, xIDRackName, 1, "Main");
  CellarSetField(w.Record, xIDRackColumn, 1, "2");
  CellarSetField(w.Record, xIDRackRow, 1, "2");
  RackLoadRackCells(w.LeftRack, "Main", 2, &w.Record);
  EXPECT_FALSE(RackInsertOrRemove("Remove Column on the Left"));
  EXPECT_EQ(answerer->Last().text, "Left column still contains some bottles");
  ASSERT_TRUE(RackInsertOrRemove("Insert Column on the Left"));
  EXPECT_EQ(Spots(1), (std::vector<std::string>{"Main/3/1"}));
  EXPECT_EQ(Spots(2)[0], "Main/2/1");
  EXPECT_EQ(CellarBottleTag(w.Record, 1), "NEW1");
  EXPECT_EQ(CellarBottleRackCol(w.Record, 0), "2");
  EXPECT_EQ(CellarBottleRackCol(w.Record, 1), "3");
  EXPECT_EQ(w.LeftRack.ColumnCount, 4);
  // The unavailable cell moved with the picture.
  EXPECT_EQ(RackPictureChar(RackPictureOfCsv(RackGetSetRackCsv("Main")), 4, 1), "_");
  EXPECT_EQ(w.LeftRack.Cell(4, 1), kRackCellUnavailable);
}

}  // namespace
