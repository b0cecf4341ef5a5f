// The wine record read from the open cellar's lines.

#include "core/model/list_record.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/winery_file.h"
#include "core/text/hub.h"

using ListRecordStoreTest = CellarTest;

// Line numbers count from 1, so index 2 is Beta. An index past the end must also clear what the
// record held before.
TEST_F(ListRecordStoreTest, ReadsTheOpenCellarsLinesAndBecomesTheShownWine) {
  OpenNewCellar({Wine("Alpha", "One", "Merlot", 3), Wine("Beta", "Two", "Syrah", 5)});
  TListRecord record;
  record.FromCellarIndex(2);
  EXPECT_EQ(record.sWinery(), "Beta");
  record.FromCellarIndex(9);  // no such line
  EXPECT_EQ(record.sWinery(), "");

  // A pending change held as the deferred record is read, not the stale line.
  TCellar changed;
  ASSERT_TRUE(IOCellarReadRecord({}, changed, 1));
  CellarSetField(changed, xID2005Label, 0, "One Reserve");
  ASSERT_TRUE(IOCellarWriteRecord({}, changed, 1, false, false));
  record.ReadRecord(1);
  EXPECT_EQ(record.sLabel(), "One Reserve");
  // ReadRecord, besides loading the line, makes it the shown wine, which ModifyRecord later
  // depends on.
  EXPECT_EQ(PageRecords().CellarPageRecord.wRecordNumber, 1);
}

TEST_F(ListRecordStoreTest, FeedsTheDropDownListsOnce) {
  // Starts from fresh lists, so the count of Alpha below comes from this record alone.
  IOCellarResetPickLists();
  TListRecord record;
  record.sWinery("Alpha");
  // Two varieties in one field, parted by a semicolon, must enter the list as separate entries.
  record.sVariety("Merlot;Syrah");
  record.UpdateFieldLists();
  record.UpdateFieldLists();
  EXPECT_EQ(PickLists().Wineries.IndexOf("Alpha") >= 0, true);
  EXPECT_GE(PickLists().Varieties.IndexOf("Syrah"), 0);
  int alphas = 0;
  for (const auto &w : PickLists().Wineries) alphas += w == "Alpha";
  EXPECT_EQ(alphas, 1);
}

TEST_F(ListRecordStoreTest, ModifyRecordWritesBackOnlyTheShownMatchingWine) {
  OpenNewCellar({Wine("Alpha", "One", "Merlot", 3), Wine("Beta", "Two", "Syrah", 5)});
  TListRecord record;
  record.ReadRecord(2);
  record.sLabel("Two Reserve");
  ASSERT_TRUE(record.ModifyRecord());
  TCellar stored;
  ASSERT_TRUE(IOCellarReadRecord({}, stored, 2));
  EXPECT_EQ(CellarGetField(stored, xID2005Label, 0), "Two Reserve");

  // Not the shown wine: nothing is written.
  TListRecord other;
  other.FromCellarIndex(1);
  other.sLabel("Changed");
  EXPECT_FALSE(other.ModifyRecord());

  // The stored wine became another one meanwhile: nothing is written.
  record.ReadRecord(1);
  TCellar replaced = Wine("Gamma", "Three", "Pinot", 1);
  replaced.wRecordNumber = 1;
  ASSERT_TRUE(IOCellarWriteRecord({}, replaced, 1, false, false));
  record.sLabel("Mine");
  EXPECT_FALSE(record.ModifyRecord());
  ASSERT_TRUE(IOCellarReadRecord({}, stored, 1));
  EXPECT_EQ(CellarGetField(stored, xID2005Label, 0), "Three");
}
