/*
 * Checks the conversion between wine type bits and their letters, in each direction and as a round
 * trip.
 */
#include "core/text/wine_type.h"

#include <gtest/gtest.h>

// Priority does not follow bit value: 20 (4 + 16) gives B, but 12 (4 + 8) gives S.
TEST(WineType, LetterOfTheFirstBitInItsOrder) {
  const struct {
    int bits;
    const char *expected;
  } cases[] = {{1, "R"},  {2, "W"},  {3, "R"}, {4, "S"},  {8, "F"}, {16, "B"},
               {20, "B"}, {12, "S"}, {0, "?"}, {32, "?"}, {31, "R"}};
  for (const auto &c : cases) EXPECT_EQ(WineTypeLetter(c.bits), c.expected) << c.bits;
}

// Champagne shares bit 4 with S. Empty or unknown text, even a leading blank, falls back to 8.
TEST(WineType, BitsFromTextEitherCase) {
  const struct {
    const char *text;
    int expected;
  } cases[] = {{"R", 1}, {"red", 1}, {"W", 2},     {"s", 4},  {"Champagne", 4},
               {"c", 4}, {"F", 8},   {"Other", 8}, {"B", 16}, {"blush", 16},
               {"", 8},  {"?", 8},   {" R", 8}};
  for (const auto &c : cases) EXPECT_EQ(WineTypeFromText(c.text), c.expected) << c.text;
  EXPECT_EQ(WineTypeFromChar('w'), 2);
}

TEST(WineType, LetterAndBitsRoundTrip) {
  for (int bits : {1, 2, 4, 8, 16}) EXPECT_EQ(WineTypeFromText(WineTypeLetter(bits)), bits);
}
