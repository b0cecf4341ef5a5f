#include "core/storage/rule_csv.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/text/csv_codec.h"

namespace {

// Every flat index that names an item.
std::vector<int> FlatIndexes() {
  std::vector<int> indexes;
  for (int i = 0; i <= 7; ++i) indexes.push_back(i);
  for (int i = 10; i <= 15; ++i) indexes.push_back(i);
  for (int i = 20; i <= 30; ++i) indexes.push_back(i);
  return indexes;
}

// A report definition with every level filled, each item its own text.
std::string FullReport() {
  const std::string filter = CsvJoin({CsvJoin({"Stock", "=", "0", "And"})});
  const std::string setup =
      CsvJoin({"M", "40", "60", "2", "3", "5", "6", "2", "8", "1", "Y", "N", "Y"});
  const std::string report = CsvJoin(
      {"Report Wine Tags", setup, "9", "NNNNNY", CsvJoin({CsvJoin({"Winery", "30"})}), "Vintage"});
  return CsvJoin({"Shelf Tags", "Y", filter, "Added", "Copy wine", "", "---", report});
}

// Setting one item reads back as given and leaves every other item as it was.
TEST(RuleCsv, SetItemChangesOnlyThatItem) {
  const std::string line = FullReport();
  for (const int index : FlatIndexes()) {
    SCOPED_TRACE(index);
    const std::string changed = RuleCsvSetItem(index, line, "New, \"quoted\"");
    EXPECT_EQ(RuleCsvGetItem(index, changed), "New, \"quoted\"");
    for (const int other : FlatIndexes()) {
      // The report part and its setup hold the items below them.
      const bool holds = (other == 7 && index >= 10) || (other == 11 && index >= 20) ||
                         (index == 7 && other >= 10) || (index == 11 && other >= 20);
      if (other != index && !holds)
        EXPECT_EQ(RuleCsvGetItem(other, changed), RuleCsvGetItem(other, line)) << other;
    }
  }
}

// A line without a report part gains the whole nested shape: 8 main items, a
// report part of 6 items whose setup holds 13 blank items.
TEST(RuleCsv, SetItemBuildsTheMissingLevels) {
  const struct {
    int index;
    const char *line;
    std::string expected;
  } cases[] = {
      {14, "Rack Report", "Rack Report,,,,,,,\",\"\",,,,,,,,,,,,\"\",,,Stock,\""},
      {0, "", "Stock,,,,,,,\",\"\",,,,,,,,,,,,\"\",,,,\""},
      {7, "Rack Report", "Rack Report,,,,,,,Stock"},
      {9, "Rack Report", "Rack Report,,,,,,,\",\"\",,,,,,,,,,,,\"\",,,,\""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(RuleCsvSetItem(c.index, c.line, "Stock"), c.expected);
  }
}

TEST(RuleCsv, GetItemReadsMainItemsOutsideTheNestedRanges) {
  const std::string line = FullReport();
  const std::pair<int, const char *> cases[] = {{0, "Shelf Tags"}, {16, ""},   {31, ""},
                                                {-1, ""},          {21, "40"}, {15, "Vintage"}};
  for (const auto &[index, expected] : cases)
    EXPECT_EQ(RuleCsvGetItem(index, line), expected) << index;
}

}  // namespace
