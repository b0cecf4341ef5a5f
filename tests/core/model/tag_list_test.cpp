/*
 * Checks the upkeep of a wine's bottle lists: tags, rack names, columns and rows, kept as
 * comma-separated texts in which the same position means the same bottle. Tidying and sorting must
 * therefore change the lists together, or a tag would end up beside another bottle's place.
 */
#include "core/model/tag_list.h"

#include <gtest/gtest.h>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/list_record.h"
#include "core/model/packed_conversion.h"

namespace {

TCellar ThreeBottles(int stock) {
  TCellar record = BlankRecord();
  record.Data.nwStock = static_cast<int16_t>(stock);
  record.Data.sTags = "A,,B";
  record.Data.sRackNames = "R1,,R1";
  record.Data.sRackCols = "1,,2";
  record.Data.sRackRows = "1,,1";
  return record;
}

// With stock 3 the blank second bottle goes and two entries remain, while nwStock stays 3. Stock 1
// keeps the first bottle, and a stock of -2 becomes 0 with empty lists.
TEST(TagPackBottleLists, BlankBottlesGoAndTheListsFitTheStock) {
  const struct {
    int stock;
    TStringList tags, racks, columns;
  } cases[] = {
      {3, {"A", "B"}, {"R1", "R1"}, {"1", "2"}},
      {1, {"A"}, {"R1"}, {"1"}},
      {0, {}, {}, {}},
      {-2, {}, {}, {}},
  };
  for (const auto &c : cases) {
    TCellar record = ThreeBottles(c.stock);
    TagTidyBottleLists("", record);
    EXPECT_EQ(record.Data.nwStock, std::max(c.stock, 0));
    EXPECT_EQ(CellarSplitBottleList(record.Data.sTags), c.tags) << c.stock;
    EXPECT_EQ(CellarSplitBottleList(record.Data.sRackNames), c.racks) << c.stock;
    EXPECT_EQ(CellarSplitBottleList(record.Data.sRackCols), c.columns) << c.stock;
    EXPECT_EQ(CellarSplitBottleList(record.Data.sRackRows).Count(), c.tags.Count()) << c.stock;
  }
}

TEST(TagSortBottles, OrdersByTagRackColumnAndRowIgnoringCase) {
  TCellar record = BlankRecord();
  record.Data.nwStock = 4;
  record.Data.sTags = "t2,T1,,T1";
  record.Data.sRackNames = "A,R,B,R";
  record.Data.sRackCols = "1,B,1,A";
  record.Data.sRackRows = "1,3,1,7";
  // Bottle 1 is the second one, as bottles count from 0. Its column letter B becomes 0002, padded
  // like the row number, and the key ends in the bottle's index.
  EXPECT_EQ(TagBottleSortKey(record, 1), "T1z~Rz~0002z~0003z~001");
  // An untagged bottle's key starts "z~", after every tag (a trailing blank
  // entry reads as no entry).
  TagSortBottles(record);
  EXPECT_EQ(CellarSplitBottleList(record.Data.sTags).Items(),
            (std::vector<std::string>{"T1", "T1", "t2"}));
  // Column outranks row: both T1 bottles are in rack R, and the one in column A, row 7 comes
  // before column B, row 3.
  EXPECT_EQ(CellarSplitBottleList(record.Data.sRackCols).Items(),
            (std::vector<std::string>{"A", "B", "1", "1"}));
  EXPECT_EQ(CellarSplitBottleList(record.Data.sRackNames).Items(),
            (std::vector<std::string>{"R", "R", "A", "B"}));
}

TEST(TagBottleTags, ReadsTheTagsInStockAndClears) {
  TCellar record = ThreeBottles(3);
  // The doubled quotes stand for one quote within the tag, which the tag list keeps and the joined
  // text leaves out.
  record.Data.sTags = "\"A\"\"1\",,B";
  TStringList tags;
  TagGetBottleTags(record, tags);
  EXPECT_EQ(tags, (TStringList{"A\"1", "B"}));
  EXPECT_EQ(TagBottleTagsText(record), "A1, B");

  TCellar locations = record;
  RackClearRecordLocations(locations);
  EXPECT_EQ(locations.Data.sTags, record.Data.sTags);
  EXPECT_EQ(locations.Data.sRackNames + locations.Data.sRackCols + locations.Data.sRackRows, "");
  RackClearRecordTagsAndLocations(record);
  EXPECT_EQ(record.Data.sTags + record.Data.sFirstTag + record.Data.sRackNames, "");

  TListRecord list;
  TCellar packed = ThreeBottles(3);
  FromOldRecord(list, packed);
  EXPECT_EQ(list.GetBottleRackName(2), "R1");
  RackClearListRecordTagsAndLocations(list);
  for (int b = 0; b < 3; ++b)
    EXPECT_EQ(list.GetBottleTag(b) + list.GetBottleRackName(b) + list.GetBottleRackCol(b) +
                  list.GetBottleRackRow(b),
              "")
        << b;
}

}  // namespace
