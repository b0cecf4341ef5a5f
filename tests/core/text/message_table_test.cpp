/*
 * Checks how the text of a message is chosen and tidied, and how the user's choice for each
 * reminder is kept. The choices form one string of letters in Ini().PromptFlags, where letter n,
 * counted from 1, belongs to reminder n. That string is global, so the test that changes it resets
 * the settings before and after.
 */
#include "core/text/message_table.h"

#include <gtest/gtest.h>

#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"

namespace {

struct PromptTextCase {
  int n;
  std::string text;
  std::string shown;
};

class ConfirmPromptTextCases : public ::testing::TestWithParam<PromptTextCase> {};

TEST_P(ConfirmPromptTextCases, ShowsTableEntryOrGivenText) {
  const PromptTextCase &c = GetParam();
  EXPECT_EQ(ConfirmPromptText(c.n, c.text), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    MessageTable, ConfirmPromptTextCases,
    ::testing::Values(
        PromptTextCase{11, "", "CAUTION: Deleted records cannot be recovered!"},
        PromptTextCase{49, "",
                       "Press OK to save the modified Tags and Rack Locations\r\nPress CANCEL to "
                       "discard your changes to the Tags and Rack Locations"},
        // The caller's text wins over the entry.
        PromptTextCase{11, "Delete it?", "Delete it?"},
        // "&" is shown as "+", "[br]" as a line break, and the ends are trimmed.
        PromptTextCase{0, "  Salt & Pepper[br]done[br]", "Salt + Pepper\r\ndone"},
        // Unlisted and out-of-range entries are blank.
        PromptTextCase{2, "", ""}, PromptTextCase{90, "", ""}, PromptTextCase{-1, "", ""}));

TEST(MessageTable, QuotesInsideEntriesSurvive) {
  EXPECT_EQ(MessageText(87),
            "Use the menu command \"Cellar; ReOpen Cellar\" to re-open your previous cellar");
}

// Padding just adds: two letters get 99 more to make 101, while 120 letters stay uncut, so stored
// choices are not lost.
TEST(PromptFlags, PaddedLongerThanOneHundredLetters) {
  EXPECT_EQ(PadPromptFlags("YN"), "YN" + std::string(99, 'Y'));
  EXPECT_EQ(PadPromptFlags("", 'N'), std::string(101, 'N'));
  const std::string longer(120, 'n');
  EXPECT_EQ(PadPromptFlags(longer), longer);
}

TEST(PromptFlags, LetterNBelongsToReminderN) {
  ResetIniGlobals();
  Ini().PromptFlags = "YnN";
  EXPECT_EQ(PromptFlag(2), 'n');
  EXPECT_EQ(PromptFlag(3), 'N');
  // Beyond the text a reminder shows.
  EXPECT_EQ(PromptFlag(40), 'Y');
  // The string has three letters, so the fourth is filled with 'Y' before the fifth is set;
  // otherwise the 'y' would land on reminder 4.
  SetPromptFlag(5, 'y');
  EXPECT_EQ(Ini().PromptFlags, "YnNYy");
  ResetIniGlobals();
}

// Yes and No store a small letter that can later repeat the answer, while OK stores the capital
// 'N'. Cancel gives the null character, which means there is nothing to store.
TEST(PromptFlags, TickedBoxStoresLetterOfAnswer) {
  EXPECT_EQ(PromptLetterForResult(mrOk), 'N');
  EXPECT_EQ(PromptLetterForResult(mrYes), 'y');
  EXPECT_EQ(PromptLetterForResult(mrNo), 'n');
  EXPECT_EQ(PromptLetterForResult(mrCancel), '\0');
}

}  // namespace
