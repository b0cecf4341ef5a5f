/*
 * Checks three small text rules of the page commands: the status line after a search, the autofit
 * setting and the stored notes tab.
 */
#include "core/commands/page_commands.h"

#include <gtest/gtest.h>

namespace {

TEST(PageCommands, SearchStatusCountsTheRowsUnderTheHeading) {
  const std::pair<int, std::string> cases[] = {
      {0, ""}, {1, ""}, {2, "1 matching wines"}, {41, "40 matching wines"}};
  for (const auto &[rows, status] : cases) EXPECT_EQ(MainMatchingWinesStatus(rows), status) << rows;
}

TEST(PageCommands, OnlyYY1AndN1AutofitAfterASearch) {
  for (const char *setting : {"Y", "Y1", "N1"}) EXPECT_TRUE(MainSearchAutofits(setting)) << setting;
  // The setting must match exactly: letter case counts and blanks are not trimmed.
  for (const char *setting : {"", "N", "y", "Y2", " Y"})
    EXPECT_FALSE(MainSearchAutofits(setting)) << setting;
}

TEST(PageCommands, StoredNotesTabFallsBackForBlankOrGarbledSettings) {
  // Each case holds the setting, the fallback and the expected tab. Blanks around a number are
  // ignored, text that is no number gives the fallback, and a number too large for an int is cut
  // to 999999.
  const std::tuple<const char *, int, int> cases[] = {{"3", 0, 3},  {" 6 ", 1, 6},
                                                      {"", 1, 1},   {"x", 1, 1},
                                                      {"-2", 0, 0}, {"99999999999", 0, 999999}};
  for (const auto &[setting, fallback, tab] : cases)
    EXPECT_EQ(MainStoredNotesTab(setting, fallback), tab) << setting;
}

}  // namespace
