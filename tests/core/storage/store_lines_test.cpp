/*
 * Applies one change at a time to a fresh list of three lines and compares text and stamps before
 * and after. Each table row names a change, the text it must leave and where each remaining line's
 * stamp comes from, and one loop checks all rows. A second test compares stamps between two
 * separate lists.
 */
#include "core/storage/store_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Each kind of change, and for each line afterwards the line whose stamp it
// carries (-1: a write, which must give a stamp no line ever had).
TEST(StoreLines, EveryWriteGivesANewStampAndAMovedLineKeepsItsOwn) {
  struct Case {
    const char *name;
    std::function<void(TStoreLines &)> change;
    std::vector<std::string> after;
    std::vector<int> stampOf;
  };
  const Case cases[] = {
      {"assigned", [](TStoreLines &l) { l[1] = "B"; }, {"a", "B", "c"}, {0, -1, 2}},
      {"assigned its own text", [](TStoreLines &l) { l[1] = "b"; }, {"a", "b", "c"}, {0, -1, 2}},
      {"assigned another line", [](TStoreLines &l) { l[0] = l[2]; }, {"c", "b", "c"}, {-1, 1, 2}},
      {"replaced in place",
       [](TStoreLines &l) { l[2].replace(0, 1, "z"); },
       {"a", "b", "z"},
       {0, 1, -1}},
      {"edited",
       [](TStoreLines &l) { l.Edit(1, [](std::string &t) { t += "!"; }); },
       {"a", "b!", "c"},
       {0, -1, 2}},
      {"set", [](TStoreLines &l) { l.Set(0, "A"); }, {"A", "b", "c"}, {-1, 1, 2}},
      {"added", [](TStoreLines &l) { l.Add("d"); }, {"a", "b", "c", "d"}, {0, 1, 2, -1}},
      {"inserted", [](TStoreLines &l) { l.Insert(1, "x"); }, {"a", "x", "b", "c"}, {0, -1, 1, 2}},
      {"deleted", [](TStoreLines &l) { l.Delete(0); }, {"b", "c"}, {1, 2}},
      {"deleted beyond the end", [](TStoreLines &l) { l.Delete(3); }, {"a", "b", "c"}, {0, 1, 2}},
      {"erased", [](TStoreLines &l) { l.Erase(0, 2); }, {"c"}, {2}},
      {"exchanged", [](TStoreLines &l) { l.Exchange(0, 2); }, {"c", "b", "a"}, {2, 1, 0}},
      {"reordered",
       [](TStoreLines &l) {
         l.Reorder(std::vector<int>{0, 2, 1});
       },
       {"a", "c", "b"},
       {0, 2, 1}},
      {"list assigned",
       [](TStoreLines &l) {
         l = TStringList{"a", "b", "c"};
       },
       {"a", "b", "c"},
       {-1, -1, -1}},
      {"cleared and added",
       [](TStoreLines &l) {
         l.Clear();
         l.Add("a");
       },
       {"a"},
       {-1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TStoreLines lines;
    lines = TStringList{"a", "b", "c"};
    std::vector<uint64_t> before;
    // The stamps must be noted before the change runs, as moved lines are traced back to them by
    // their old index.
    for (int i = 0; i < lines.Count(); ++i) before.push_back(lines.Stamp(i));
    c.change(lines);
    EXPECT_EQ(lines.Items(), c.after);
    std::set<uint64_t> seen;
    for (int i = 0; i < lines.Count(); ++i) {
      const uint64_t stamp = lines.Stamp(i);
      EXPECT_NE(stamp, 0U) << i;
      // insert() answers false in second when the set already holds the stamp, so a stamp copied
      // along with its text fails here.
      EXPECT_TRUE(seen.insert(stamp).second) << "two lines share a stamp: " << i;
      const int from = c.stampOf[static_cast<size_t>(i)];
      if (from >= 0) {
        EXPECT_EQ(stamp, before[static_cast<size_t>(from)]) << i;
      } else {
        EXPECT_EQ(std::count(before.begin(), before.end(), stamp), 0) << i;
      }
    }
  }
}

// Stamps are never given twice, also across lists: a kept entry of one list
// cannot pass for current in another that holds other text.
TEST(StoreLines, NoTwoListsShareAStamp) {
  TStoreLines first;
  first = TStringList{"x"};
  TStoreLines second;
  second = TStringList{"y"};
  EXPECT_NE(first.Stamp(0), second.Stamp(0));
  second.Clear();
  // Both lists now hold the same text, so the stamps must differ by the write and not by the
  // content.
  second.Add("x");
  EXPECT_NE(first.Stamp(0), second.Stamp(0));
}

}  // namespace
