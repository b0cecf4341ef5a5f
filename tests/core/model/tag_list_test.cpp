#include "core/model/tag_list.h"

#include <gtest/gtest.h>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"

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

TEST(TagPackBottleLists, BlankBottlesGoAndTheListsFitTheStock) {
  TCellar record = ThreeBottles(3);
  TagPackBottleLists(record);
  EXPECT_EQ(CellarBottleTag(record, 0), "A");
  EXPECT_EQ(CellarBottleTag(record, 1), "B");
  EXPECT_EQ(CellarBottleRackCol(record, 1), "2");
  EXPECT_EQ(CellarBottleTag(record, 2), "");

  record = ThreeBottles(1);
  TagTidyBottleLists("", record);
  EXPECT_EQ(CellarSplitBottleList(record.Data.sTags), TStringList{"A"});
  EXPECT_EQ(CellarSplitBottleList(record.Data.sRackNames), TStringList{"R1"});

  record = ThreeBottles(-2);
  TagPackBottleLists(record);
  EXPECT_EQ(record.Data.nwStock, 0);
  EXPECT_EQ(record.Data.sTags, "");
  EXPECT_EQ(record.Data.sRackRows, "");
}

}  // namespace
