#include "core/model/rack_model.h"

#include <gtest/gtest.h>

#include "core/model/list_record.h"
#include "core/text/csv_codec.h"

TEST(CellarRack, SizingGrowsAndCuts) {
  TCellarRack rack;
  rack.SetRowCount(3);
  EXPECT_EQ(rack.Rows().Items(), (std::vector<std::string>{"", "", ""}));
  rack.SetColCount(4);
  EXPECT_EQ(rack.Rows()[0], "oooo");
  // Counts beyond the largest rack are cut to it.
  rack.SetRowCount(kRackMaxRows + 1);
  EXPECT_EQ(rack.GetRowCount(), kRackMaxRows);
  rack.SetColCount(700);
  EXPECT_EQ(rack.GetColCount(), kRackMaxColumns);
  EXPECT_EQ(rack.Rows()[kRackMaxRows - 1].size(), static_cast<size_t>(kRackMaxColumns));
}

TEST(CellarRack, SetRowColGrowsTheRack) {
  TCellarRack rack;
  rack.SetRowCount(2);
  rack.SetColCount(2);
  rack.SetRowCol(5, 2, 'r');
  EXPECT_EQ(rack.GetRowCount(), 5);
  EXPECT_EQ(rack.GetColCount(), 2);
  EXPECT_EQ(rack.GetRowCol(5, 2), 'r');
  EXPECT_EQ(rack.GetRowCol(5, 1), 'o');
}

TEST(CellarRack, PositionsOutsideTheLimitsChangeNothing) {
  TCellarRack rack;
  rack.SetRowCount(2);
  rack.SetColCount(3);
  rack.SetRowCol(1, 1, 'w');
  rack.SetRowCol(kRackMaxRows + 1, 1, 'r');
  rack.SetRowCol(1, kRackMaxColumns + 1, 'r');
  rack.SetRowCol(0, 1, 'r');
  EXPECT_EQ(rack.GetRowCount(), 2);
  EXPECT_EQ(rack.GetColCount(), 3);
  EXPECT_EQ(rack.GetRowCol(1, 1), 'w');
  // Reading beyond the grid answers a free cell and leaves the rack as it was.
  EXPECT_EQ(rack.GetRowCol(40, 40), 'o');
  EXPECT_EQ(rack.GetRowCount(), 2);
  EXPECT_EQ(rack.GetColCount(), 3);
}

TEST(CellarRack, TheLastRowAndColumnHoldBottlesAndLongerPicturesAreCut) {
  TCellarRack rack;
  rack.SetRowCol(kRackMaxRows, kRackMaxColumns, 'w');
  EXPECT_EQ(rack.GetRowCol(kRackMaxRows, kRackMaxColumns), 'w');
  TStringList rows;
  for (int r = 0; r < kRackMaxRows + 1; ++r) rows.Add(std::string(700, 'o'));
  rows[kRackMaxRows - 1][2] = 'r';
  TCellarRack read;
  read.CSV2Rack(CsvJoin(TStringList{"Big", CsvJoin(rows)}));
  EXPECT_EQ(read.GetRowCount(), kRackMaxRows);
  EXPECT_EQ(read.GetRowCol(kRackMaxRows, 3), 'r');
  const TStringList written = CsvSplit(CsvItem(1, read.ToCSV()));
  EXPECT_EQ(written.Count(), kRackMaxRows);
  EXPECT_EQ(written[0].size(), static_cast<size_t>(kRackMaxColumns));
}

TEST(CellarRack, RackLineRoundTrip) {
  TCellarRack cleared;
  cleared.sRackName = "A";
  EXPECT_EQ(CsvSplit(cleared.ToCSV()).Items(),
            (std::vector<std::string>{"A", "", "N", "N", "1", "Y", "Y"}));

  TCellarRack rack;
  rack.CSV2Rack("Main,\"or_o,oooo\",y,Y,0,n,N");
  EXPECT_EQ(rack.sRackName, "Main");
  EXPECT_EQ(rack.sColAlpha, "N");  // only "Y" counts
  EXPECT_EQ(rack.sRowAlpha, "Y");
  EXPECT_EQ(rack.iRowDepth, 1);
  EXPECT_EQ(rack.sColOneAtLeft, "Y");  // only "N" counts
  EXPECT_EQ(rack.sRowOneAtTop, "N");
  EXPECT_EQ(rack.GetRowCol(1, 2), 'r');
  TCellarRack back;
  back.CSV2Rack(rack.ToCSV());
  EXPECT_EQ(back.ToCSV(), rack.ToCSV());
  EXPECT_EQ(back.Rows(), rack.Rows());
}

TEST(CellarRack, ClearAllBottlesKeepsNoSlotCells) {
  TCellarRack rack;
  rack.CSV2RackRowCol("\"r_w \"");
  rack.ClearAllBottles();
  EXPECT_EQ(rack.Rows()[0], "o_oo");
}

TEST(ListOfRacks, AddIgnoresNamesDifferingOnlyInCase) {
  TListOfRacks racks;
  TCellarRack rack;
  racks.Add("Cellar", rack);
  racks.Add("CELLAR", rack);
  EXPECT_EQ(racks.Count(), 1);
  EXPECT_EQ(racks.GetRackIndex("cellar"), 0);
  EXPECT_EQ(racks.GetRack(1), nullptr);
  EXPECT_TRUE(racks.IsDirty());
  EXPECT_EQ(racks.sRackList().Count(), 1);
  EXPECT_FALSE(racks.IsDirty());
}

TEST(ListOfRacks, PlacesBottlesOfAWineLine) {
  // Fields 8 (type), 32 (rack names), 33 (columns) and 34 (rows) of a wine line.
  TStringList fields;
  for (int i = 0; i < 51; ++i) fields.Add("");
  fields[8] = "R";
  fields[32] = "A,B";
  fields[33] = "2,C";
  fields[34] = "3,1";
  TListOfRacks racks;
  racks.AddCSV2Racks(CsvJoin(fields));
  ASSERT_EQ(racks.Count(), 2);
  EXPECT_EQ(racks.GetRack(racks.GetRackIndex("A"))->GetRowCol(3, 2), 'r');
  EXPECT_EQ(racks.GetRack(racks.GetRackIndex("B"))->GetRowCol(1, 3), 'r');
}

TEST(ListOfRacks, FewerColumnsThanRowsPlacesFewerBottles) {
  TStringList fields;
  for (int i = 0; i < 51; ++i) fields.Add("");
  fields[8] = "W";
  fields[32] = "A,A";
  fields[33] = "1";
  fields[34] = "1,2";
  TListOfRacks racks;
  racks.AddCSV2Racks(CsvJoin(fields));
  TCellarRack *a = racks.GetRack(0);
  EXPECT_EQ(a->GetRowCol(1, 1), 'w');
  EXPECT_EQ(a->GetRowCount(), 1);
}

TEST(ListOfRacks, WritingTheLinesKeepsThemExactly) {
  TListOfRacks racks;
  racks.SetRackList(TStringList{"A,\"oo,oo\",N,N,1,Y,Y", "B,r,N,N,1,Y,Y"});
  EXPECT_EQ(racks.Count(), 2);
  EXPECT_FALSE(racks.IsDirty());
  EXPECT_EQ(racks.sRackList()[1], "B,r,N,N,1,Y,Y");
  racks.Delete(0);
  EXPECT_EQ(racks.Count(), 1);
  EXPECT_EQ(racks.sRackList().Count(), 1);
  EXPECT_EQ(racks.GetRackIndex("B"), 0);
}

// The stored lists placed directly must give the racks that placing the lists
// padded to the stock gives, whatever the lists hold.
TEST(ListOfRacks, StoredBottleListsPlaceAsTheirPaddedForm) {
  struct Case {
    const char *names, *rows, *cols;
    int16_t stock;
  };
  const Case cases[] = {
      {"Rack 1;Rack 2;Rack 1", "A;3;c", "2;10;4", 3},
      {"Rack 1", "2", "3", 4},                // padding: blank rack names follow
      {"Rack 1;Rack 2", "1;2", "1;2", 3},     // one padding entry
      {"", "1;2", "1;2", 2},                  // no names: nothing padded there
      {"rack 1;RACK 1", "1;2", "1;2", 2},     // letter case of a known rack
      {"A,B", "2,C", "3,1", 2},               // commas separate
      {"\"A;B\";C", "1;2", "1;2", 2},         // quoted entry
      {" Rack 1; Rack 2", "1;2", "1;2", 2},   // blanks at an entry's edge
      {"Rack 1;;Rack 2", "1;;3", "1;;3", 3},  // empty entries
      {"Rack&#59;1;Cave \xE0 vin", "1;2", "1;2", 2},
      {"R1;R2;", "1;2;", "1;2;", 4},  // trailing separator
      {"R1;R2", "1;2", "1;2", 0},
      {"R1;R2", "1;2", "1;2", -3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.names) + " | " + c.rows + " | " + c.cols);
    TListOfRacks direct;
    TListOfRacks padded;
    for (TListOfRacks *racks : {&direct, &padded}) {
      TCellarRack known;
      known.sRackName = "Rack 1";
      known.SetRowCount(2);
      known.SetColCount(2);
      racks->Add("", known);
    }
    direct.AddStoredBottleLists(1, c.names, c.rows, c.cols, c.stock);
    padded.AddBottleLists2Racks(1, BottleListPadded(c.names, c.stock),
                                BottleListPadded(c.rows, c.stock),
                                BottleListPadded(c.cols, c.stock));
    EXPECT_EQ(direct.RackNameList().Items(), padded.RackNameList().Items());
    EXPECT_EQ(direct.sRackList().Items(), padded.sRackList().Items());
  }
}

// Names are looked up through a table built on first use: adding, deleting
// and clearing racks after a lookup must be seen by the next one.
TEST(ListOfRacks, LookupByNameFollowsEveryChangeOfTheList) {
  TListOfRacks racks;
  racks.SetRackList(TStringList{"A,,N,N,1,Y,Y", "B,,N,N,1,Y,Y", "C,,N,N,1,Y,Y"});
  EXPECT_EQ(racks.GetRackIndex("C"), 2);
  EXPECT_EQ(racks.GetRackIndex("b"), 1);
  racks.Delete(0);
  EXPECT_EQ(racks.GetRackIndex("A"), -1);
  EXPECT_EQ(racks.GetRackIndex("B"), 0);
  EXPECT_EQ(racks.GetRackIndex("C"), 1);
  TCellarRack d;
  d.sRackName = "D";
  racks.Add("", d);
  EXPECT_EQ(racks.GetRackIndex("D"), 2);
  EXPECT_EQ(racks.GetRackIndex("d"), 2);
  racks.Clear();
  EXPECT_EQ(racks.GetRackIndex("B"), -1);
  racks.SetRackList(TStringList{"C,,N,N,1,Y,Y"});
  EXPECT_EQ(racks.GetRackIndex("C"), 0);
}

// The table keeps names of up to 16 bytes as they stand and longer ones by a
// hash: names that differ only in their last byte, in a byte past the 16th or
// only in length, and many racks sharing a slot's neighbourhood, are told apart.
TEST(ListOfRacks, LookupByNameTellsApartNamesThatDifferLate) {
  const std::vector<std::string> names = {"",
                                          "R",
                                          "Rack 1",
                                          "Rack 10",
                                          "Rack 100",
                                          "Rack 1000",
                                          "Rack 10000000000",
                                          "Rack 10000000000 ",
                                          "Rack 10000000000  Z",
                                          "Rack 10000000000  Y",
                                          "Cellar racks on the north wall, 1",
                                          "Cellar racks on the north wall, 2",
                                          "Ch\xE2teau rack",
                                          std::string("Nul\0inside", 10)};
  TListOfRacks racks;
  for (const std::string &name : names) {
    TCellarRack rack;
    rack.sRackName = name;
    racks.Add(name, rack);
  }
  for (int n = 1; n <= 300; ++n) {
    TCellarRack rack;
    rack.sRackName = "Bin " + std::to_string(n);
    racks.Add("", rack);
  }
  ASSERT_EQ(racks.Count(), static_cast<int>(names.size()) + 300);
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(racks.GetRackIndex(names[i]), static_cast<int>(i));
  for (int n = 1; n <= 300; ++n)
    EXPECT_EQ(racks.GetRackIndex("Bin " + std::to_string(n)),
              static_cast<int>(names.size()) + n - 1);
  EXPECT_EQ(racks.GetRackIndex("Rack 10000000000   "), -1);
  EXPECT_EQ(racks.GetRackIndex("Rack 2"), -1);
  EXPECT_EQ(racks.GetRackIndex("RACK 100"), 4);  // letters apart from case still find it
}

// The plain entries are read sixteen bytes at a time: separators, bad bytes
// and blanks at an entry's edge must be found wherever they fall.
TEST(BottleLists, PlainEntriesAreFoundAcrossEveryBlock) {
  struct Case {
    std::string stored;
    std::vector<std::string> entries;  // empty with plain false
    bool plain;
  };
  const std::vector<Case> cases = {
      {"Rack 1;Rack 22;Rack 333;Rack 4444", {"Rack 1", "Rack 22", "Rack 333", "Rack 4444"}, true},
      {"abcdefghijklmno;p", {"abcdefghijklmno", "p"}, true},    // separator at byte 15
      {"abcdefghijklmnop;q", {"abcdefghijklmnop", "q"}, true},  // at byte 16
      {"A-1.5;b;C;d;E;f;G;h;I;j;K;l;M;n;O;p;Q",
       {"A-1.5", "b", "C", "d", "E", "f", "G", "h", "I", "j", "K", "l", "M", "n", "O", "p", "Q"},
       true},
      {"abcdefghijklmnopq@", {}, false},             // a bad byte in the tail
      {"abcdefghijklmn\xE9pqrs", {}, false},         // a byte above 127 in a block
      {"abcdefghijklmno; pq", {}, false},            // a blank leads the entry after a block
      {"abcdefghijklmno ;pq", {}, false},            // a blank ends the entry before
      {"abcdefghijklmnopqrstuvwxyz;;B", {}, false},  // an empty entry
      {"abcdefghijklmnopqrstuvwxyz;", {}, false},    // an empty last entry
      {"[abcdefghijklmnop", {}, false},
      {"abcdefghijklmnop`", {}, false},
      {"", {}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored);
    std::vector<std::string_view> entries;
    ASSERT_EQ(BottleListPlainEntries(c.stored, entries), c.plain);
    if (c.plain) EXPECT_EQ(std::vector<std::string>(entries.begin(), entries.end()), c.entries);
  }
}
