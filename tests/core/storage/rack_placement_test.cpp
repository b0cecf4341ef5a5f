#include "core/storage/rack_placement.h"

#include <gtest/gtest.h>

#include <array>

#include <sys/stat.h>

#include <QFile>

#include "core/model/rack_read.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/rack_edit.h"
#include "core/storage/tag_wizard.h"
#include "platform/ansi_text.h"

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

// Only the wines naming the rack are read, whatever the name's letters: an
// accented name, another letter case, a pending change.
TEST_F(RackPlacementTest, CellsFindBottlesWhateverTheRacksNameHolds) {
  const std::vector<std::string> names = {"Cave R\xE9serve", "Back Room"};
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    ForgetOpenCellar();
    OpenNewCellar({Placed("Jones", 1, {{AnsiUpperCase(name), "2", "1"}}),
                   Placed("Smith", 1, {{"Elsewhere", "1", "1"}})});
    SetRacks({RackLine(name, Square(3))});
    TCellar pending = Stored(2);
    CellarSetField(pending, xIDRackName, 0, name);
    ASSERT_TRUE(IOCellarWriteRecord({}, pending, 2, false, false));
    TRackRecord rack;
    RackLoadRackCells(rack, name);
    EXPECT_EQ(rack.Cell(2, 1), 1);
    EXPECT_EQ(rack.Cell(1, 1), 2);
  }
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

// The rack grids' clicks and moves on the wizard's wine, without a window:
// the racks' cells are the truth, and the messages the user would see are
// asked of the scripted answerer.
class RackGridPlacementTest : public RackPlacementTest {
 protected:
  void SetUp() override {
    RackPlacementTest::SetUp();
    StartupDone();
  }

  // The wizard on wine n, its rack in the left grid's place.
  static TRackRecord &Wizard(int n, const std::string &rackName) {
    TTagWizardState &w = TagWizard();
    w.Record = Stored(n);
    w.Record.wRecordNumber = static_cast<int16_t>(n);
    RackLoadRackCells(w.LeftRack, rackName, n, &w.Record);
    return w.LeftRack;
  }
  // A fresh answerer; the old one goes first, handing the driver back.
  void NewAnswerer() {
    answerer.reset();
    answerer = std::make_unique<ScriptedAnswerer>();
  }
  // The texts shown to the user so far.
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const AskedMessage &m : answerer->Asked()) texts.push_back(m.text);
    return texts;
  }
  static std::string WizardPlaces() { return Places(TagWizard().Record); }

  // Jones has a bottle in Main 3/2; Smith (the wizard's wine) has bottles in
  // 1/1, 2/1 and 1/2; cell 4/3 is unavailable.
  void OpenMain() {
    ForgetOpenCellar();
    OpenNewCellar(
        {Placed("Jones", 1, {{"Main", "3", "2"}}),
         Placed("Smith", 3, {{"Main", "1", "1"}, {"Main", "2", "1"}, {"Main", "1", "2"}})});
    SetRacks({RackLine("Main", {"oooo", "oooo", "ooo_"})});
  }
};

// One click with each paint marker, against each kind of cell.
TEST_F(RackGridPlacementTest, ClickPaintsPlacesOrRefusesByMarkerAndCell) {
  const uint32_t thisWine = kRackThisWineMarker;
  const uint32_t empty = kRackEmptyMarker;
  const uint32_t unavailable = static_cast<uint32_t>(Ini().IniRackUnavailableColor);
  struct Case {
    const char *name;
    uint32_t marker;
    int column, row;
    int16_t after;
    std::string shown;
    bool placed;
    std::string places;
  };
  const std::string smith = "Small:1/1 :/";
  const Case cases[] = {
      {"unavailable over a bottle", unavailable, 2, 1, 1,
       "Remove the wine from this rack location before making it unavailable", false, smith},
      {"unavailable over unavailable", unavailable, 3, 1, kRackCellUnavailable, "", false, smith},
      {"empty over unavailable", empty, 3, 1, kRackCellEmpty, "", false, smith},
      {"unavailable over empty", unavailable, 4, 2, kRackCellUnavailable, "", false, smith},
      {"this wine over unavailable", thisWine, 3, 1, kRackCellUnavailable,
       "This Rack location is unavailable. Change it to EMPTY before adding your wine here", false,
       smith},
      {"this wine over another wine", thisWine, 2, 1, 1, "", false, smith},
      {"this wine over empty", thisWine, 4, 2, 2, "", true, "Small:1/1 Small:4/2"},
      {"a heading", thisWine, 0, 2, kRackCellEmpty, "", false, smith},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ForgetOpenCellar();
    NewAnswerer();
    OpenNewCellar(
        {Placed("Jones", 1, {{"Small", "2", "1"}}), Placed("Smith", 2, {{"Small", "1", "1"}})});
    SetRacks({RackLine("Small", {"oo_o", "oooo"})});
    TRackRecord &rack = Wizard(2, "Small");
    EXPECT_EQ(RackSelectRackColRow(rack, c.column, c.row, c.marker, false, true, true, true),
              c.placed);
    EXPECT_EQ(rack.Cell(c.column, c.row), c.after);
    EXPECT_EQ(Shown(),
              c.shown.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.shown});
    EXPECT_EQ(WizardPlaces(), c.places);
  }
}

// With every bottle placed, an empty cell offers one more bottle: "a" bottle
// for a one-bottle wine nothing was added to yet, else "an extra" one. Cancel
// keeps the stock; OK adds the bottle, tags it and places it.
TEST_F(RackGridPlacementTest, FullWineOffersAnExtraBottle) {
  OpenNewCellar({Placed("Smith", 1, {{"Small", "1", "1"}})});
  SetRacks({RackLine("Small", {"oooo"})});
  TRackRecord &rack = Wizard(1, "Small");
  TTagWizardState &w = TagWizard();
  CellarSetField(w.Record, xID2005TagN, 0, "T0001");
  w.TagEnable = "Y";
  w.TagPerBottle = "Y";
  w.TagNext = "T0100";

  answerer->Answer(mrCancel);
  EXPECT_FALSE(RackSelectRackColRow(rack, 3, 1, kRackThisWineMarker, false, true, true, true));
  EXPECT_EQ(answerer->Last().text, "Add a bottle of Smith Reserve Shiraz ?");
  EXPECT_EQ(answerer->Last().reminder, 32);
  EXPECT_EQ(w.Record.Data.nwStock, 1);
  EXPECT_EQ(rack.Cell(3, 1), kRackCellEmpty);

  w.ExtraBottles = 1;
  answerer->Answer(mrOk);
  EXPECT_TRUE(RackSelectRackColRow(rack, 3, 1, kRackThisWineMarker, false, true, true, true));
  EXPECT_EQ(answerer->Last().text, "Add an extra bottle of Smith Reserve Shiraz ?");
  EXPECT_EQ(w.Record.Data.nwStock, 2);
  EXPECT_EQ(w.ExtraBottles, 2);
  EXPECT_EQ(WizardPlaces(), "Small:1/1 Small:3/1");
  EXPECT_EQ(Tags(w.Record), (std::vector<std::string>{"T0001", "T0100"}));
  EXPECT_EQ(w.TagNext, "T0101");
  EXPECT_EQ(StrListGet(1, w.BottleSelection), "Y");
  EXPECT_EQ(rack.Cell(3, 1), 1);
  // A cell that holds one of the wine's bottles offers nothing more.
  EXPECT_FALSE(RackSelectRackColRow(rack, 1, 1, kRackThisWineMarker, false, true, true, true));
}

// Moving one bottle: onto an empty cell it moves and its old cell empties;
// onto another wine, its own cell, an unavailable cell, a heading or past the
// grid it stays, with the reason.
TEST_F(RackGridPlacementTest, SingleMoveGoesOnlyToAnEmptyCell) {
  const std::string crlf2 = "\r\n\r\n";
  struct Case {
    const char *name;
    int column, row;
    std::string message;
    std::string shown;
    std::string places;
  };
  const std::string stay = "Main:1/1 Main:2/1 Main:1/2";
  const Case cases[] = {
      {"empty", 4, 1, "", "", "Main:4/1 Main:2/1 Main:1/2"},
      {"another wine", 3, 2, "Unable to move to allocated position at Main Column 3, Row 2",
       "Main Column 3, Row 2 is in use." + crlf2 +
           " You can only move bottles to EMPTY rack locations",
       stay},
      {"its own cell", 1, 1, "Unable to move to allocated position at Main Column 1, Row 1", "",
       stay},
      {"the wine's other bottle", 2, 1,
       "Unable to move to allocated position at Main Column 2, Row 1", "", stay},
      {"unavailable", 4, 3, "Cannot move to Main Column 4, Row 3",
       "Main Column 4, Row 3 is unavailable." + crlf2 +
           "Change it to EMPTY before moving your wine here",
       stay},
      {"row heading column", 0, 2, "Cannot move to Column 0 (the rack Row Heading column)", "",
       stay},
      {"column heading row", 2, 0, "Cannot move to Row 0 (the rack Column Heading row)", "", stay},
      {"past the grid", 5, 1, "Cannot move to Main Column 5, Row 1", "", stay},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NewAnswerer();
    OpenMain();
    TRackRecord &rack = Wizard(2, "Main");
    EXPECT_EQ(RackMoveBottle(rack, rack, 0, 1, 1, c.column, c.row), c.message);
    EXPECT_EQ(Shown(),
              c.shown.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.shown});
    EXPECT_EQ(WizardPlaces(), c.places);
    const bool moved = c.message.empty();
    EXPECT_EQ(rack.Cell(1, 1), moved ? kRackCellEmpty : 2);
    if (moved) {
      EXPECT_EQ(rack.Cell(4, 1), 2);
      // The old cell is empty in the stored picture at once.
      TRackRecord stored;
      RackReadRack(stored, "Main", true);
      EXPECT_EQ(RackPictureChar(stored.Picture, 1, 1), "o");
    }
  }
}

// A group moves all together or not at all: a target must be empty or left
// by a bottle of the group; no cell ends up with two bottles.
TEST_F(RackGridPlacementTest, GroupMoveIsAllOrNothing) {
  struct Case {
    const char *name;
    int dropColumn, dropRow;
    std::string message;
    std::string places;
  };
  const Case cases[] = {
      {"one right, into cells the group leaves", 2, 1, "", "Main:2/1 Main:3/1 Main:2/2"},
      {"one down", 1, 2, "", "Main:1/2 Main:2/2 Main:1/3"},
      {"two right, one onto another wine", 3, 1, "At least 1 bottle could not be moved",
       "Main:1/1 Main:2/1 Main:1/2"},
      {"three right, one past the grid", 4, 1, "At least 1 bottle could not be moved",
       "Main:1/1 Main:2/1 Main:1/2"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    OpenMain();
    TRackRecord &rack = Wizard(2, "Main");
    EXPECT_EQ(RackMoveBottles(rack, rack, 1, 1, c.dropColumn, c.dropRow), c.message);
    EXPECT_EQ(WizardPlaces(), c.places);
    EXPECT_EQ(rack.Cell(3, 2), 1);
    int held = 0;
    for (int col = 1; col <= rack.ColumnCount; ++col)
      for (int row = 1; row <= rack.RowCount; ++row) held += rack.Cell(col, row) == 2;
    EXPECT_EQ(held, 3);
  }
}

// Two wines given one cell are found, however their bottles spell the rack's
// name; a bottle in column or row 0 is no place.
TEST_F(RackGridPlacementTest, DuplicateCheckFindsSharedCells) {
  OpenNewCellar({Placed("Jones", 2, {{"MAIN ", "2", "1"}, {"Main", "0", "3"}}),
                 Placed("Smith", 2, {{"Main", "2", "1"}, {"Main", "0", "3"}})});
  SetRacks({RackLine("Main", Square(4))});
  TRackRecord &rack = Wizard(2, "Main");
  EXPECT_TRUE(RackCheckDuplicateLocations(rack));
  EXPECT_EQ(answerer->Last().text, "Highlit locations have more than 1 bottle assigned");
  EXPECT_EQ(RackDuplicateButtonCaption(), "Remove Highlight");
  RackRemoveDuplicateHighlight();
  EXPECT_EQ(RackDuplicateButtonCaption(), "Check for Duplicate Locations");

  CellarSetField(TagWizard().Record, xIDRackColumn, 0, "3");
  EXPECT_FALSE(RackCheckDuplicateLocations(rack));
  EXPECT_EQ(answerer->Last().text, "No location in this rack has more than 1 bottle assigned");
}

// Writing a rack back gives each bottle its wine type's letter, as stored in
// the wine's line: R, B, C, S and W give r, b, s, s and w, any other type ?.
// Row 500 and column 675, the largest rack's last, are written too.
TEST_F(RackGridPlacementTest, WriteBackGivesTheWineTypesLetters) {
  const std::string path = CellarPath("Types.clr");
  ASSERT_TRUE(
      QFile::copy(QString::fromStdString(testsupport::TestDataPath("storage/rack_types.clr")),
                  QString::fromStdString(path)));
  ASSERT_TRUE(IOCellarEnsureOpen(path));
  TRackRecord rack;
  RackLoadRackCells(rack, "Types");
  rack.SetCell(675, 500, 1);
  rack.ColumnCount = 675;
  rack.RowCount = 500;
  rack.PictureChanged = true;
  RackWriteDisplayedRack(rack);
  EXPECT_FALSE(rack.PictureChanged);
  TRackRecord stored;
  RackReadRack(stored, "Types", true);
  const TStringList rows = CsvSplit(stored.Picture);
  ASSERT_EQ(rows.Count(), 500);
  EXPECT_EQ(rows[0].substr(0, 9), "rbssw??_o");
  EXPECT_EQ(rows[499].size(), 675U);
  EXPECT_EQ(rows[499].back(), 'r');
}

// Nothing the grids do changes a read-only cellar: every click, fill and move
// is refused with the read-only message, and the file stays as it was.
TEST_F(RackGridPlacementTest, ReadOnlyCellarRefusesEveryChange) {
  OpenMain();
  IOCellarSave(true);
  const std::string path = CellarPath();
  ForgetOpenCellar();
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const std::string bytes = FileBytes(path);
  ASSERT_TRUE(IOCellarEnsureOpen(path));
  ASSERT_TRUE(IOCellarIsReadOnly());
  TRackRecord &rack = Wizard(2, "Main");
  const TCellar before = TagWizard().Record;
  const uint32_t unavailable = static_cast<uint32_t>(Ini().IniRackUnavailableColor);
  const std::string refusal = RackReadOnlyMessage();

  EXPECT_FALSE(RackSelectRackColRow(rack, 4, 1, kRackThisWineMarker, false, true, true, true));
  EXPECT_FALSE(RackSelectRackColRow(rack, 4, 2, unavailable, false, true, true, true));
  EXPECT_FALSE(RackSelectRackColRow(rack, 4, 3, kRackEmptyMarker, false, true, true, true));
  RackGridDblClick(rack);
  EXPECT_EQ(RackAutoAllocate(rack, TagWizard().Record, 2, "YL"), 0);
  EXPECT_EQ(RackMoveBottle(rack, rack, 0, 1, 1, 4, 1), refusal);
  EXPECT_EQ(RackMoveBottles(rack, rack, 1, 1, 2, 2), refusal);

  EXPECT_EQ(Shown(), std::vector<std::string>(5, refusal));
  EXPECT_EQ(TagWizard().Record, before);
  EXPECT_EQ(rack.Cell(4, 1), kRackCellEmpty);
  EXPECT_EQ(rack.Cell(4, 2), kRackCellEmpty);
  EXPECT_EQ(rack.Cell(4, 3), kRackCellUnavailable);
  IOCellarSave(true);
  EXPECT_EQ(FileBytes(path), bytes);
  ::chmod(path.c_str(), 0644);
}

}  // namespace
