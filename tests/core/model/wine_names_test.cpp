/*
 * Checks the texts built from a wine's parts: names, a key with the user fields, a bottle's
 * location and the type word and number, as well as a name comparison and a lookup that adds what
 * is missing. The location text also depends on a user field caption in the global settings, which
 * its test sets for each case.
 */
#include "core/model/wine_names.h"

#include "core/text/ini_globals.h"
#include "support/test_support.h"

namespace {

class WineNamesTest : public TempHomeTest {};

TEST_F(WineNamesTest, NamesOfAWine) {
  // The full name spaces out the inner comma, drops the trailing one, decodes character references
  // and closes up double spaces; CellarWineName leaves the grape list as it stands.
  EXPECT_EQ(CellarFullWineName("", "Penfolds", "Bin 28", "Shiraz,Cabernet,"),
            "Penfolds Bin 28 Shiraz, Cabernet");
  EXPECT_EQ(CellarFullWineName("2015", "Ch&#226;teau  X", "", "Merlot"),
            "2015 Ch\xE2teau X Merlot");
  EXPECT_EQ(CellarFullWineName("", "", "", ""), "");
  EXPECT_EQ(CellarWineName("Penfolds", "", "Shiraz,Cabernet,"), "Penfolds Shiraz,Cabernet,");
  EXPECT_EQ(CellarWineName("", "", ""), "");
}

TEST_F(WineNamesTest, KeyHoldsTheUserFields) {
  // Two of the ten fields are set, but the key carries a bar before every field, empty or not, so
  // each keeps its place.
  std::array<std::string, 10> fields{"Bin 4", "750ml"};
  EXPECT_EQ(CellarWineNameWithUserFields("2015", "Penfolds", "", "Shiraz,Cabernet", fields),
            "2015 Penfolds Shiraz,Cabernet|Bin 4|750ml||||||||");
  fields[9] = "x&#233;";
  EXPECT_EQ(CellarWineNameWithUserFields("", "A", "B", "C", fields),
            "A B C|Bin 4|750ml||||||||x\xE9");
}

TEST_F(WineNamesTest, LocationText) {
  const std::string name = "2015 Penfolds Shiraz";
  // The user field Bin 4 shows up when its caption is Location, in either letter case; mode 0
  // gives the name alone.
  struct {
    const char *caption;
    TBottleWhere where;
    int mode;
    std::string expected;
  } cases[] = {
      {"", {"", "Main", "", "3", ""}, 1, name + "\r\n(Rack Main, Column 3)"},
      {"", {"T7", "Main", "B", "3", "Bin 4"}, 1, name + "\r\n(Rack Main, Column 3, Row B, Tag T7)"},
      {"Location", {"", "Main", "", "", "Bin 4"}, 1, name + "\r\n(Location Bin 4, Rack Main)"},
      {"location", {"", "", "", "", "Bin 4"}, 1, name + "\r\n(Location Bin 4)"},
      {"", {"T7", "", "", "", ""}, 1, name + "\r\n(Tag T7)"},
      {"", {}, 1, name},
      {"", {"T7", "Main", "B", "3", ""}, 0, name},
  };
  for (const auto &c : cases) {
    Ini().inisUserFieldNames = TStringList{c.caption};
    EXPECT_EQ(CellarWineLocationText(name, c.where, c.mode), c.expected) << c.expected;
  }
}

TEST_F(WineNamesTest, WineTypeWordsAndNumbers) {
  // A known letter decides the word: W with bits 1 is White. X and ? leave it to the bits, where 3
  // matches no single type. F with bits 1 shows that word and number can part: Other, but 1.
  struct {
    const char *letter;
    int bits;
    const char *word;
    int number;
  } cases[] = {{"R", 0, "Red", 1},       {"W", 1, "White", 2},  {"B", 0, "Blush", 3},
               {"S", 0, "Sparkling", 4}, {"F", 1, "Other", 1},  {"O", 0, "Other", 5},
               {"X", 3, "?", 5},         {"X", 16, "Blush", 3}, {"?", 4, "Sparkling", 4},
               {"", 8, "Other", 5},      {"?", 0, "?", 5},      {"r", 0, "Red", 1}};
  for (const auto &c : cases) {
    EXPECT_EQ(WineTypeWord(c.letter, c.bits), c.word) << c.letter << c.bits;
    EXPECT_EQ(WineTypeNumber(c.letter, c.bits), c.number) << c.letter << c.bits;
  }
}

// The second name has to be a prefix of the first, letter case aside: abc against ab matches, ab
// against abc does not.
TEST_F(WineNamesTest, NameMismatch) {
  EXPECT_TRUE(CellarNameMismatch("ab", "abc"));
  EXPECT_FALSE(CellarNameMismatch("abc", "ab"));
  EXPECT_FALSE(CellarNameMismatch("ABC", "abc"));
  EXPECT_TRUE(CellarNameMismatch("abd", "abc"));
  EXPECT_FALSE(CellarNameMismatch("", ""));
}

TEST_F(WineNamesTest, ListIndexOrAddAppendsWhatItDoesNotFind) {
  TStringList list;
  EXPECT_EQ(ListIndexOrAdd(list, ""), 0);
  EXPECT_EQ(list, (TStringList{""}));
  EXPECT_EQ(ListIndexOrAdd(list, ""), 0);
  EXPECT_EQ(list.Count(), 1);
  // An answer of 0 means the text was just added; a found text answers its position counted from
  // 1. This word goes in at index 1, so its capital form below finds it as 2. The empty text
  // answers 0 even when already listed.
  EXPECT_EQ(ListIndexOrAdd(list, "Caf&#233;"), 0);
  EXPECT_EQ(ListIndexOrAdd(list, "CAF\xC9"), 2);
  EXPECT_EQ(ListIndexOrAddProper(list, "  penfolds "), 0);
  EXPECT_EQ(list[2], "Penfolds");
  EXPECT_EQ(ListIndexOrAddProper(list, "PENFOLDS"), 3);
}

}  // namespace
