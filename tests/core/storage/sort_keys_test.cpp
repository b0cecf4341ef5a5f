/*
 * Checks the text keys by which dates are sorted, first their exact eight digits for several
 * spellings, then that comparing them as strings gives the wanted order.
 */
#include "core/storage/sort_keys.h"

#include <gtest/gtest.h>

TEST(CellarSortDateKey, DatesBecomeYearMonthDay) {
  const struct {
    const char *text;
    const char *expected;
  } cases[] = {
      {"05 Mar 2026", "20260305"},
      {" 14-dec-99 ", "19991214"},
      {"2020", "20201214"},  // a year alone takes today's month and day
      {"", "21991201"},      // undated
      {".", "21991201"},
      {" - ", "21991201"},
      {"31 apr 2020", "18991230"},  // no date
      {"unknown", "18991230"},
  };
  for (const auto &c : cases) EXPECT_EQ(CellarSortDateKey(c.text), c.expected) << c.text;
}

TEST(CellarSortDateKey, UndatedAfterDatedAndNoDateBeforeThem) {
  // A far year, yet its key 21500101 still sorts below 21991201, the key of undated text.
  const std::string dated = CellarSortDateKey("01 Jan 2150");
  EXPECT_LT(dated, CellarSortDateKey(""));
  EXPECT_LT(CellarSortDateKey("31 apr 2020"), CellarSortDateKey("01 Jan 1900"));
  EXPECT_LT(CellarSortDateKey("28 Feb 2021"), CellarSortDateKey("01 Mar 2021"));
}
