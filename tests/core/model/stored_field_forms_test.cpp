#include "core/model/stored_field_forms.h"

#include <gtest/gtest.h>

#include "core/model/list_record.h"

namespace {

// What the program writes into a field is in its form; what a damaged line's
// fields placed one off would put there is not: a country in the wine type, a
// date's pieces in a date, a price's pieces in an amount, a guide number's
// letters alone.
TEST(StoredFieldForms, AFieldHoldsWhatTheWriterWritesIntoIt) {
  struct TCase {
    int field;
    const char *text;
    bool written;  // in the writer's own form
    bool typed;    // in it with dates as a user types them
  };
  const TCase cases[] = {
      {rfRWSF, "W", true, true},
      {rfRWSF, "?", true, true},
      {rfRWSF, "CanadaW", false, false},
      {rfRWSF, "White", false, false},
      {rfRWSF, "", false, false},
      {rfPurchased, "17 Dec 2026", true, true},
      {rfPurchased,
       "05 d\xE9"
       "c. 2026",
       true, true},
      {rfPurchased, "", true, true},
      {rfPurchased, "ec 2026", false, false},
      {rfPurchased, "17 D", false, false},
      {rfPurchased, "17 Dec 202", false, false},
      {rfPurchased, "2026", false, false},
      {rfPurchased, "5/2/2026", false, true},
      {rfPurchased, "2026-02-05", false, true},
      {rfPurchased, "5/2/3026", false, false},
      {rfDrinkBy, "2030", true, true},
      {rfDrinkBy, "17 Dec 2026", true, true},
      {rfDrinkBy, "203", false, false},
      {rfPrice, "22.00", true, true},
      {rfPrice, "22,00", true, true},
      {rfPrice, "-3.50", true, true},
      {rfPrice, "22", false, false},
      {rfPrice, "2.5", false, false},
      {rfPrice, ".00", false, false},
      {rfAlc, "13.5", true, true},
      {rfAlc, "13.55", false, false},
      {rfAlc, "13", false, false},
      {rfMerit, "92", true, true},
      {rfMerit, "1000", false, false},
      {rfQty, "3", true, true},
      {rfQty, "", false, false},
      {rfVintage, "2023", true, true},
      {rfVintage, "20", false, false},
      {rfVintage, "3023", false, false},
      {rfBarcode, "'0629200000146'", true, true},
      {rfBarcode, "0629200000146", false, false},
      {rfTagCsv, "1000122;1000123", true, true},
      {rfRackColCsv, "4;5;5", true, true},
      {rfRackColCsv, "4;5x", false, false},
      {rfTapvelID, "CA2007", true, true},
      {rfTapvelID, "2007", true, true},
      {rfTapvelID, "CA", false, false},
      {rfTapvelID, "C", false, false},
      {rfVLTConsensus, "4.5", true, true},
      {rfVLTConsensus, "0", true, true},
      {rfWinery, "C,edar \"Cove\"", true, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " \"" + c.text + "\"");
    EXPECT_EQ(StoredFieldInForm(c.field, c.text), c.written);
    EXPECT_EQ(StoredFieldInForm(c.field, c.text, true), c.typed);
  }
}

// A field holding damage is told by the characters beside it: those of its
// form, where a byte above 127 or below 32 stands among them.
TEST(StoredFieldForms, ADamagedFieldHoldsOnlyTheCharactersOfItsForm) {
  EXPECT_TRUE(StoredFieldDamagedInForm(rfPrice,
                                       "22\xE9"
                                       "00"));
  EXPECT_FALSE(StoredFieldDamagedInForm(rfPrice,
                                        "22\xE9"
                                        "Cove"));
  EXPECT_TRUE(StoredFieldDamagedInForm(rfRWSF, "\xE9W"));
  EXPECT_FALSE(StoredFieldDamagedInForm(rfRWSF,
                                        "\xE9"
                                        "Canada"));
  EXPECT_TRUE(StoredFieldDamagedInForm(rfWinery, "\xE9\"anything,"));
}

}  // namespace
