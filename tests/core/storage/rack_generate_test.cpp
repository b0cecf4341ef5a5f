#include "core/storage/rack_generate.h"

#include <gtest/gtest.h>

#include "core/model/rack_read.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"

namespace {

class RackGenerateTest : public CellarTest {
 protected:
  void TearDown() override {
    RackDirectionOverride() = TCellarRack{};
    RackDirectionOverride().sRackName = std::string(kRackNeverMatch);
    CellarTest::TearDown();
  }

  // A wine with its bottles at the given racks, columns and rows.
  static TCellar Located(const std::string &type, const std::vector<std::string> &names,
                         const std::vector<std::string> &cols,
                         const std::vector<std::string> &rows) {
    TCellar wine = Wine("Penfolds", "Bin 389", "Shiraz", static_cast<int>(names.size()));
    CellarSetField(wine, xID2005WineType, 0, type);
    for (size_t i = 0; i < names.size(); ++i) {
      CellarSetField(wine, xIDRackName, static_cast<int>(i), names[i]);
      CellarSetField(wine, xIDRackColumn, static_cast<int>(i), cols[i]);
      CellarSetField(wine, xIDRackRow, static_cast<int>(i), rows[i]);
    }
    return wine;
  }
};

TEST_F(RackGenerateTest, PicturesShowTheWinesCurrentLocations) {
  OpenNewCellar({Located("Red", {"Main", "Main"}, {"1", "3"}, {"1", "2"}),
                 Located("White", {"Garage"}, {"2"}, {"1"})});
  // A stale bottle at column 2 of row 1 and a missing slot at column 3 of row 1.
  CellarRackList().SetRackList({"Main,\"ow_,ooo\",N,N,1,Y,Y"});
  RackDirectionOverride().sRackName = "Main";
  RackDirectionOverride().SetIsColOneAtLeft(false);

  GenerateRacklist();
  const TStringList &lines = CellarRackList().sRackList();
  ASSERT_EQ(lines.Count(), 2);
  TCellarRack main;
  main.CSV2Rack(lines[0]);
  EXPECT_EQ(main.sRackName, "Main");
  EXPECT_EQ(main.Rows()[0].substr(0, 3), "ro_");
  EXPECT_EQ(main.Rows()[1].substr(0, 3), "oor");
  EXPECT_FALSE(main.IsColOneAtLeft());
  TCellarRack garage;
  garage.CSV2Rack(lines[1]);
  EXPECT_EQ(garage.sRackName, "Garage");
  EXPECT_EQ(garage.GetRowCol(1, 2), 'w');
}

// Each rebuild places the bottles where the wines are now: a wine changed
// since the last rebuild is not placed where it was.
TEST_F(RackGenerateTest, RebuildFollowsAChangedWine) {
  OpenNewCellar({Located("Red", {"Main", "Main"}, {"1", "3"}, {"1", "2"}),
                 Located("White", {"MAIN"}, {"2"}, {"1"})});
  CellarRackList().SetRackList({"Main,\"ooo,ooo\",N,N,1,Y,Y"});
  GenerateRacklist();
  TCellar red;
  IOCellarReadRecord({}, red, 1);
  CellarSetField(red, xIDRackName, 1, "Garage");
  CellarSetField(red, xIDRackColumn, 1, "1");
  CellarSetField(red, xIDRackRow, 1, "1");
  ASSERT_TRUE(IOCellarWriteRecord({}, red, 1, false, false));

  GenerateRacklist();
  const TStringList &lines = CellarRackList().sRackList();
  ASSERT_EQ(lines.Count(), 2);
  TCellarRack main;
  main.CSV2Rack(lines[0]);
  EXPECT_EQ(main.Rows()[0], "rwo");  // "MAIN" is the rack Main
  EXPECT_EQ(main.Rows()[1], "ooo");
  TCellarRack garage;
  garage.CSV2Rack(lines[1]);
  EXPECT_EQ(garage.sRackName, "Garage");
  EXPECT_EQ(garage.GetRowCol(1, 1), 'r');
}

// A rack two bottles deep, as older files say it ("Y" for its depth), keeps
// its depth through the rebuild before every save, and its bottles keep
// their front and back labels when the cellar is opened again.
TEST_F(RackGenerateTest, ATwoDeepRackKeepsItsDepthAndLabelsThroughASave) {
  OpenNewCellar({Located("Red", {"Deep", "Deep"}, {"1", "1"}, {"1 F", "1 B"})});
  CellarRackList().SetRackList({"Deep,\"oo,oo\",N,N,Y,Y,Y"});
  ASSERT_TRUE(IOCellarSave(true));
  ASSERT_TRUE(IOCellarClose());
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  const TStringList &lines = CellarRackList().sRackList();
  ASSERT_GE(lines.Count(), 1);
  EXPECT_EQ(CsvItem(0, lines[0]), "Deep");
  EXPECT_EQ(CsvItem(4, lines[0]), "2");
  const TCellar red = Stored(1);
  EXPECT_EQ(CellarGetField(red, xIDRackRow, 0), "1 F");
  EXPECT_EQ(CellarGetField(red, xIDRackRow, 1), "1 B");
  TRackRecord rack;
  RackRecordFromCsv(rack, lines[0]);
  EXPECT_EQ(rack.RowDepth, 2);
  TCellarRack model;
  model.CSV2Rack("Deep,\"oo,oo\",N,N,Y,Y,Y");
  EXPECT_EQ(model.iRowDepth, 2);
}

TEST_F(RackGenerateTest, OnlyExistingCellarFilesAreRebuilt) {
  OpenNewCellar({Located("Red", {"Main"}, {"1"}, {"1"})});
  CellarRackList().SetRackList({"Main,\"oo\",N,N,1,Y,Y"});
  WriteBytes(CellarPath("Test Cellar.csv"), FileBytes(CellarPath()));
  for (const std::string &file : {CellarPath("Missing.clr"), CellarPath("Test Cellar.csv")}) {
    GenerateRacklist(file);
    EXPECT_EQ(CellarRackList().sRackList()[0], "Main,\"oo\",N,N,1,Y,Y") << file;
  }
}

}  // namespace

// A save rebuilds the racks from the wines it writes; when neither the racks,
// their direction nor any bottle changed since the last save, it keeps the
// list as it is. After every step the list is the one a full rebuild gives.
TEST_F(RackGenerateTest, EachSaveLeavesTheListAFullRebuildGives) {
  OpenNewCellar({Located("Red", {"Main", "Main"}, {"1", "3"}, {"1", "2"}),
                 Located("White", {"Main"}, {"2"}, {"1"})});
  CellarRackList().SetRackList({"Main,\"ooo,ooo\",N,N,1,Y,Y"});
  auto saveAndCheck = [](const char *step) {
    EXPECT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false)) << step;
    const TStringList saved = CellarRackList().sRackList();
    GenerateRacklist();
    EXPECT_EQ(CellarRackList().sRackList(), saved) << step;
    TCellarRack main;
    main.CSV2Rack(saved[0]);
    return main;
  };
  auto moveRedBottle = [](const std::string &col, const std::string &row) {
    TCellar red;
    IOCellarReadRecord({}, red, 1);
    CellarSetField(red, xIDRackColumn, 1, col);
    CellarSetField(red, xIDRackRow, 1, row);
    ASSERT_TRUE(IOCellarWriteRecord({}, red, 1, false, false));
  };

  EXPECT_EQ(saveAndCheck("first").Rows()[1], "oor");
  EXPECT_EQ(saveAndCheck("unchanged").Rows()[1], "oor");
  moveRedBottle("1", "2");
  EXPECT_EQ(saveAndCheck("a bottle moved").Rows()[1], "roo");
  moveRedBottle("3", "2");
  moveRedBottle("1", "2");  // moved away and back between two saves
  EXPECT_EQ(saveAndCheck("moved back").Rows()[1], "roo");
  CellarRackList().SetRackList({"Main,\"oooo,oooo\",N,N,1,Y,Y"});
  EXPECT_EQ(saveAndCheck("a wider rack").Rows()[0], "rwoo");
  RackDirectionOverride().sRackName = "Main";
  RackDirectionOverride().SetIsColOneAtLeft(false);
  EXPECT_FALSE(saveAndCheck("turned").IsColOneAtLeft());
}
