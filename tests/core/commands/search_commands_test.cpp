/*
 * Checks how typed search text is told apart as barcode or name, and how that decides which
 * countries' guides are searched.
 */
#include "core/commands/search_commands.h"

#include <gtest/gtest.h>

#include "core/commands/search_test_fixture.h"

namespace {

class SearchCommandsTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    // The three lists run parallel: entry i of each describes the same country. OTH gets no guide
    // in these tests, so it is absent from the expected country lists.
    Ini().inisCountries = {"United States", "France", "-- Other --"};
    Ini().inisCountryCode = {"USA", "FRA", "OTH"};
    Ini().inisCountryVCR = {"1.0", "1.0", "1.0"};
  }
};

TEST_F(SearchCommandsTest, ABarcodeOfOneCountrySearchesOnlyThatCountry) {
  guidetest::TTestGuide france = usaGuide();
  // Only the French guide gets 777, so typing "0777" must match it despite the leading zero and
  // leave the USA out.
  france.barcodes = {"", "0093", "777"};
  loadGuide(france, "FRA");
  loadGuide();  // the United States guide stays loaded
  EXPECT_EQ(MainSearchCountryList("Merlot"), (std::vector<std::string>{"USA", "FRA"}));
  EXPECT_EQ(MainSearchCountryList("0777"), std::vector<std::string>{"FRA"});

  std::string barcode;
  EXPECT_EQ(MainSearchAllCountries("0777", nullptr, barcode), 1);
  EXPECT_EQ(barcode, "0777");
  EXPECT_EQ(Guide().sCountry, "USA") << "the guide loaded before comes back";
  // Emptied because it still holds "0777"; otherwise the check after the name search would prove
  // nothing.
  barcode.clear();
  EXPECT_EQ(MainSearchAllCountries("Zephyr Merlot", nullptr, barcode), 2);
  EXPECT_TRUE(barcode.empty());
}

TEST_F(SearchCommandsTest, BarcodesAreDigitsWithPointsOrCommas) {
  // Surrounding blanks are accepted, but separators without a digit, as in ".,", are not a
  // barcode.
  const std::pair<std::string, bool> cases[] = {{"0093", true}, {" 93.12 ", true}, {"9,3", true},
                                                {"93a", false}, {"", false},       {".,", false}};
  for (const auto &[text, barcode] : cases)
    EXPECT_EQ(MainSearchTextIsBarcode(text), barcode) << text;
}

}  // namespace
