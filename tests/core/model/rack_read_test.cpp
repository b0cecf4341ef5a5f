/*
 * Checks that racks are read by name or index from the shared rack list into a TRackRecord,
 * through a cache that keeps the racks read. The fixture fills the list with two racks and clears
 * the cache around each test, since both are shared between tests. Tests then change the list
 * behind the cache, so the values that come back tell which of the two answered.
 */
#include "core/model/rack_read.h"

#include "support/test_support.h"

namespace {

class RackReadTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    // After the name come the picture, quoted for its comma, then alphabetic columns, alphabetic
    // rows, row depth, column one at left and row one at top. Main's depth of Y reads as 2, Side's
    // as the plain number 3.
    CellarRackList().SetRackList({"Main,\"ooo,ooo\",Y,N,Y,N,Y", "Side,,N,Y,3,Y,N"});
    RackClearRackCache();
  }
  void TearDown() override {
    CellarRackList().Clear();
    RackClearRackCache();
    TempHomeTest::TearDown();
  }
};

TEST_F(RackReadTest, ReadsARackByNameIgnoringCase) {
  TRackRecord rack;
  RackReadRack(rack, "main", false);
  EXPECT_EQ(rack.RackName, "Main");
  EXPECT_EQ(rack.Picture, "ooo,ooo");
  EXPECT_TRUE(rack.ColumnsAlphabetic);
  EXPECT_FALSE(rack.RowsAlphabetic);
  EXPECT_EQ(rack.RowDepth, 2);
  EXPECT_FALSE(rack.ColumnOneAtLeft);

  RackReadRack(rack, "Side", false);
  EXPECT_EQ(rack.RowDepth, 3);
  EXPECT_FALSE(rack.RowOneAtTop);
  EXPECT_EQ(rack.Picture, RackDefaultPicture());  // a blank picture is 12 x 12
}

TEST_F(RackReadTest, UnknownNameGivesAnEmptyDefaultRack) {
  TRackRecord rack;
  // Main is read first so that the record holds its values: the unknown name must bring
  // ColumnsAlphabetic back to false and RowDepth from 2 to 1.
  RackReadRack(rack, "Main", false);
  RackReadRack(rack, "Nowhere", false);
  EXPECT_EQ(rack.RackName, "");
  EXPECT_EQ(rack.Picture, RackDefaultPicture());
  EXPECT_FALSE(rack.ColumnsAlphabetic);
  EXPECT_EQ(rack.RowDepth, 1);
}

TEST_F(RackReadTest, CacheKeepsTheLastRackUntilClearedOrReadFresh) {
  TRackRecord rack;
  RackReadRack(rack, "Main", false);
  CellarRackList().SetRackList({"Main,,N,N,1,Y,Y"});
  RackReadRack(rack, "Main", false);
  EXPECT_TRUE(rack.ColumnsAlphabetic);  // still the cached copy

  RackReadRack(rack, "Main", true);  // a fresh read after a cached one reads the list
  EXPECT_FALSE(rack.ColumnsAlphabetic);

  // The list now says Y, yet the read below answers N: the flag accepts a cached copy that came
  // from a fresh read.
  CellarRackList().SetRackList({"Main,,Y,N,1,Y,Y"});
  RackReadRack(rack, "Main", true);  // the cached copy was itself read fresh
  EXPECT_FALSE(rack.ColumnsAlphabetic);
  RackClearRackCache();
  RackReadRack(rack, "Main", false);
  EXPECT_TRUE(rack.ColumnsAlphabetic);
}

TEST_F(RackReadTest, EveryRackReadIsKeptUntilTheCacheIsCleared) {
  TRackRecord rack;
  RackReadRack(rack, "Main", false);
  RackReadRack(rack, "Side", false);
  CellarRackList().SetRackList({"Main,,N,N,1,Y,Y", "Side,,Y,N,1,Y,Y"});
  // Alternating racks are answered from the cache, each by its own name.
  RackReadRack(rack, "Main", false);
  EXPECT_TRUE(rack.ColumnsAlphabetic);
  EXPECT_EQ(RackCachedRack("Side").RowDepth, 3);
  EXPECT_FALSE(RackCachedRack("Side").ColumnsAlphabetic);

  RackClearRackCache();
  RackReadRack(rack, "Main", false);
  EXPECT_FALSE(rack.ColumnsAlphabetic);
  EXPECT_TRUE(RackCachedRack("Side").ColumnsAlphabetic);
  EXPECT_EQ(RackCachedRack("Side").RowDepth, 1);
}

TEST_F(RackReadTest, AnEmptiedRackListDropsTheCachedRacks) {
  // Closing a cellar empties the list; the next cellar's racks of the same
  // names are read afresh.
  EXPECT_TRUE(RackCachedRack("Main").ColumnsAlphabetic);
  EXPECT_EQ(RackCachedRack("Side").RackName, "Side");
  // Clear alone must drop the cache here, unlike SetRackList over a filled list, which leaves it.
  CellarRackList().Clear();
  CellarRackList().SetRackList({"Main,,N,N,1,Y,Y"});
  EXPECT_FALSE(RackCachedRack("Main").ColumnsAlphabetic);
  EXPECT_EQ(RackCachedRack("Side").RackName, "");
}

TEST_F(RackReadTest, ReadByIndex) {
  TRackRecord rack;
  RackReadRackByIndex(rack, 1, false);
  EXPECT_EQ(rack.RackName, "Side");
  // Indexes start at 0, so 5 lies past the two racks and reads like an unknown name.
  RackReadRackByIndex(rack, 5, false);
  EXPECT_EQ(rack.RackName, "");
  EXPECT_EQ(rack.Picture, RackDefaultPicture());
}

}  // namespace
