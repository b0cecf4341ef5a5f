// The wine record read from the open cellar's lines.

#include "mainwindow/hub.h"
#include "model/list_record.h"
#include "storage/cellar_test_fixture.h"

using ListRecordStoreTest = CellarTest;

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
  EXPECT_EQ(Hub().MainCurrentRecordNumber, 1);
}
