/*
 * Checks how typed field text is read: search numbers, country names, years and the messages for
 * refused entries. These rules are plain functions, run from tables of typed text and expected
 * result. The last two tests need more: one watches the Hub() counters and a hook during a
 * deferred button update, the other looks up barcodes and tags in an open cellar.
 */
#include "core/commands/page_field_rules.h"

#include <gtest/gtest.h>

#include "core/storage/cellar_test_fixture.h"
#include "core/text/hub.h"

namespace {

TEST(PageFieldRules, SearchForTextReadsAsANumberOrNothing) {
  // Outer blanks and leading zeros go, so "  0012.5 " reads as 12.5, and a text of zeros alone
  // reads as nothing. The last literal is split in two because a hex escape takes in the hex
  // digits that follow it, here the 12.
  const struct {
    const char *Typed;
    const char *Number;
  } cases[] = {{"00123", "123"},
               {"  0012.5 ", "12.5"},
               {"1,5", "1,5"},
               {"abc", ""},
               {"12a", ""},
               {"000", ""},
               {"", ""},
               {"\xE9"
                "12",
                "\xE9"
                "12"}};
  for (const auto &c : cases) EXPECT_EQ(MainSearchForNumber(c.Typed), c.Number) << c.Typed;
}

TEST(PageFieldRules, CountryChoiceTakesTheFirstMatchOnly) {
  const std::vector<std::string> items{"Uruguay", "United Kingdom", "United States", "Italy"};
  // "usa" is the start of no item, so it has to be known as a short form. "uni" fits two items and
  // takes the first in list order, not in the alphabet. Blank text chooses nothing, although each
  // item could be said to start with it.
  const struct {
    const char *Typed;
    const char *Choice;
  } cases[] = {{"usa", "United States"},     {"US", "United States"}, {"uni", "United Kingdom"},
               {"italy", "Italy"},           {"Spain", ""},           {"", ""},
               {"united s", "United States"}};
  for (const auto &c : cases) EXPECT_EQ(MainCountryChoice(c.Typed, items), c.Choice) << c.Typed;
}

TEST(PageFieldRules, TwoDigitYearsWiden) {
  // The century turns between 50 and 51: 50 becomes 2050 and 51 becomes 1951. Only a text of
  // exactly two digits is widened.
  const struct {
    const char *Text;
    const char *Widened;
  } cases[] = {{"05", "2005"}, {"50", "2050"}, {"51", "1951"}, {"2004", "2004"},
               {"", ""},       {"5", "5"},     {"ab", "ab"}};
  for (const auto &c : cases) EXPECT_EQ(MainWidenYearText(c.Text), c.Widened) << c.Text;
}

// The years the one-byte code keeps pass; any other year is named, with the
// years that are kept. A blank box or a 0 is no year and passes.
TEST(PageFieldRules, YearsNoRecordKeepsAreRefusedByName) {
  // The kept years 1875 to 2126 are 252 values, which fit in one byte. Both ends are tested with
  // their neighbours outside. Two-digit years pass, but the three-digit 180 is refused.
  const struct {
    const char *Typed;
    bool Refused;
  } cases[] = {{"", false},     {"0", false},     {"98", false},  {"07", false},
               {"1875", false}, {"2126", false},  {"1874", true}, {"1800", true},
               {"2127", true},  {" 3000 ", true}, {"180", true}};
  for (const auto &c : cases) {
    const std::string said = MainRefusedYearMessage("Vintage", c.Typed);
    EXPECT_EQ(!said.empty(), c.Refused) << c.Typed;
  }
  // The blank before 1800 is trimmed in the message.
  EXPECT_EQ(MainRefusedYearMessage("Peak", " 1800"),
            "The Peak \"1800\" was not taken: only years from 1875 to 2126 can be kept.");
  EXPECT_EQ(MainRefusedTypingMessage("Value", "-", "a sum of 0 or more"),
            "\"-\" was not taken: the Value box takes only a sum of 0 or more.");
}

TEST(PageFieldRules, DeferredUpdateMarksAShownWineOnly) {
  testsupport::ResetProgramState();
  int updates = 0;
  // The hook refers to the local counter, so it must not stay in the Hub after this test ends.
  Hub().Hooks.MainDoUpdateButtons = [&] { ++updates; };
  for (const auto &[before, after] : {std::pair{1, 2}, {0, 0}, {2, 2}, {3, 3}}) {
    PutCellarPage(before);
    // The countdown is cleared on each pass, so a value above 0 afterwards can only come from this
    // call.
    Hub().CountdownPageDisplay = 0;
    MainUpdateButtonsDeferred(true);
    // Only state 1 moves on, to 2. States 0, 2 and 3 stay as they were, yet the countdown starts
    // and the hook runs in all four passes.
    EXPECT_EQ(Hub().CellarPageState, after) << before;
    EXPECT_GT(Hub().CountdownPageDisplay, 0);
  }
  EXPECT_EQ(updates, 4);
  EXPECT_EQ(Hub().MainBusyScreen, 0);
  EXPECT_EQ(Hub().MainBusyDisplay, 0);
  ResetHub();
}

class CellarBarcodeTest : public CellarTest {};

TEST_F(CellarBarcodeTest, BarcodesAndTagsOfTheOpenCellarAreFound) {
  TCellar scanned = Wine("Acme", "Reserve", "Shiraz");
  scanned.Data.sBarcode = "9300123456";
  TCellar tagged = Wine("Bell", "Estate", "Merlot");
  tagged.Data.sTags = "77,78";
  OpenNewCellar({scanned, tagged});
  // "123" stands in the middle of 9300123456, so part of a barcode is enough. "78" is the second
  // tag in the list, and blank text finds nothing.
  EXPECT_TRUE(MainCellarHoldsBarcodeOrTag("123"));
  EXPECT_TRUE(MainCellarHoldsBarcodeOrTag("78"));
  EXPECT_FALSE(MainCellarHoldsBarcodeOrTag("555"));
  EXPECT_FALSE(MainCellarHoldsBarcodeOrTag(""));
}

}  // namespace
