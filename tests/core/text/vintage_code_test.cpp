/*
 * Checks the signed-byte form of a vintage, which holds the year as its distance from 2000, by
 * running tables of years, codes and typed text through the three conversions.
 */
#include "core/text/vintage_code.h"

#include <gtest/gtest.h>

TEST(VintageCode, YearToCode) {
  const struct {
    int year;
    int expected;
  } cases[] = {{2005, 5},           {1999, -1},         {2000, 0},           {2126, 126},
               {2127, kNoYearCode}, {1874, -126},       {1873, kNoYearCode}, {0, kNoYearCode},
               {-5, kNoYearCode},   {1850, kNoYearCode}};
  for (const auto &c : cases) EXPECT_EQ(VintageToCode(c.year), c.expected) << c.year;
}

// 255 is read as -1 and gives 1999. -126 decodes to no year, although 1874 still encodes to it.
TEST(VintageCode, CodeToYearReadsTheByteSigned) {
  const struct {
    int code;
    int year;
    const char *text;
  } cases[] = {{5, 2005, "2005"},    {-1, 1999, "1999"}, {0, 2000, "2000"}, {126, 2126, "2126"},
               {-125, 1875, "1875"}, {-126, 0, ""},      {-127, 0, ""},     {-128, 0, ""},
               {129, 0, ""},         {255, 1999, "1999"}};  // the byte as stored
  for (const auto &c : cases) {
    EXPECT_EQ(CodeToYear(c.code), c.year) << c.code;
    EXPECT_EQ(CodeToYearText(c.code), c.text) << c.code;
  }
}

// Two digits up to 50 fall in the 2000s, later ones in the 1900s: 51 is 1951, so -49. The text "0"
// means no year, not 2000.
TEST(VintageCode, YearTextToCode) {
  const struct {
    const char *text;
    int expected;
  } cases[] = {{"2005", 5},          {"05", 5},          {"5", 5},
               {"50", 50},           {"51", -49},        {"99", -1},
               {" 1999 ", -1},       {"", kNoYearCode},  {"n/a", kNoYearCode},
               {"abc", kNoYearCode}, {"0", kNoYearCode}, {"2127", kNoYearCode},
               {"2010*", 10}};
  for (const auto &c : cases) EXPECT_EQ(YearTextToCode(c.text), c.expected) << c.text;
}
