/*
 * Checks that sort texts kept per store line are found again only while that line is the one they
 * were made from. Texts are kept under a line's index together with its stamp, and a lookup
 * compares against the store as it is now, so writing, inserting or moving lines makes the
 * affected lookups miss. Reordering or patching keeps texts usable only when the block is told of
 * it too. Serving other fields or another context drops them all.
 */
#include "core/storage/sort_key_block.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const std::vector<int> kFields = {3, 7};

// Keeps texts "<line>a" and "<line>b" for lines 1..count of lines.
void keepAll(TSortKeyBlock &block, const TStoreLines &lines) {
  // Serve comes first, since it names the fields and context that the texts opened after it belong
  // to.
  TSortKeyTexts &texts = block.Serve(kFields, "context");
  for (int i = 1; i < lines.Count(); ++i) {
    const uint32_t slot = texts.Open();
    // The order of the two appends matters: held() reads them back as texts 0 and 1 of the slot.
    texts.Append(lines[i] + "a");
    texts.Append(lines[i] + "b");
    block.Keep(i, lines.Stamp(i), slot);
  }
}

// The texts held for each line, "-" where none.
std::vector<std::string> held(const TSortKeyBlock &block, const TStoreLines &lines) {
  std::vector<std::string> out;
  for (int i = 1; i < lines.Count(); ++i) {
    uint32_t slot = 0;
    out.push_back(block.Find(lines, i, slot) ? std::string(block.Texts().Text(slot, 0)) + "|" +
                                                   std::string(block.Texts().Text(slot, 1))
                                             : "-");
  }
  return out;
}

TEST(SortKeyBlock, TextsStayTheirLinesOnlyWhileTheLinesAreUnchanged) {
  const struct {
    const char *what;
    std::function<void(TSortKeyBlock &, TStoreLines &)> change;
    std::vector<std::string> expected;
  } cases[] = {
      {"nothing", [](TSortKeyBlock &, TStoreLines &) {}, {"Xa|Xb", "Ya|Yb", "Za|Zb"}},
      {"a line written",
       [](TSortKeyBlock &, TStoreLines &l) { l[2] = "W"; },
       {"Xa|Xb", "-", "Za|Zb"}},
      {"a line inserted before others",
       [](TSortKeyBlock &, TStoreLines &l) { l.Insert(2, "N"); },
       {"Xa|Xb", "-", "-", "-"}},
      {"lines reordered, texts along",
       [](TSortKeyBlock &b, TStoreLines &l) {
         // Each entry names the old index that moves to that place, so X, Y, Z becomes Z, X, Y;
         // the header stays at 0.
         const std::vector<int> from = {0, 3, 1, 2};
         l.Reorder(from);
         b.Reorder(from);
       },
       {"Za|Zb", "Xa|Xb", "Ya|Yb"}},
      {"lines reordered, texts not",
       [](TSortKeyBlock &, TStoreLines &l) {
         l.Reorder(std::vector<int>{0, 3, 1, 2});
       },
       {"-", "-", "-"}},
      {"a number patched, handed on",
       [](TSortKeyBlock &b, TStoreLines &l) {
         const uint64_t before = l.Stamp(1);
         l[1].replace(0, 1, "X");
         b.Restamp(1, before, l.Stamp(1));
       },
       {"Xa|Xb", "Ya|Yb", "Za|Zb"}},
      {"a line written, then patched",
       [](TSortKeyBlock &b, TStoreLines &l) {
         l[1] = "Q";
         // This stamp is taken after the write of "Q", so it is not the one the texts were kept
         // under, and the restamp must not revive them.
         const uint64_t before = l.Stamp(1);
         l[1].replace(0, 1, "R");
         b.Restamp(1, before, l.Stamp(1));
       },
       {"-", "Ya|Yb", "Za|Zb"}},
      {"other fields served",
       [](TSortKeyBlock &b, TStoreLines &) { b.Serve(std::vector<int>{3}, "context"); },
       {"-", "-", "-"}},
      {"another context",
       [](TSortKeyBlock &b, TStoreLines &) { b.Serve(kFields, "other"); },
       {"-", "-", "-"}},
  };
  for (const auto &c : cases) {
    TStoreLines lines;
    lines = TStringList{"header", "X", "Y", "Z"};
    TSortKeyBlock block;
    keepAll(block, lines);
    c.change(block, lines);
    EXPECT_EQ(held(block, lines), c.expected) << c.what;
  }
}

// Texts kept again and again pile up no further than twice the lines' worth.
TEST(SortKeyBlock, TextsKeptAnewDoNotPileUp) {
  TStoreLines lines;
  lines = TStringList{"header", "X", "Y", "Z"};
  TSortKeyBlock block;
  for (int round = 0; round < 100; ++round) {
    keepAll(block, lines);
    lines[2] = "Y" + std::to_string(round);
  }
  block.Serve(kFields, "context");
  // The rounds append 600 texts in 300 slots, far above this bound of 70.
  EXPECT_LE(block.Texts().Items(), 2 * 3 + 64);
  EXPECT_EQ(held(block, lines), (std::vector<std::string>{"Xa|Xb", "-", "Za|Zb"}));
}

}  // namespace
