/*
 * Checks how a search address is built from a template and a wine record: company words leave the
 * winery name, the words are encoded, and they replace the placeholders. The fixture sets the
 * custom field list that bracketed placeholders depend on.
 */
#include "core/commands/web_search.h"

#include <gtest/gtest.h>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/text/message_test_fixture.h"

namespace {

class WebSearchTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    // Region is absent from this list, which is why [Region] comes out empty in the address test.
    Ini().inisMainCustomSearchFieldList = {"Vintage", "Winery", "Label", "Variety", ""};
  }
  static TCellar Wine(const std::string &winery, const std::string &label,
                      const std::string &variety, const std::string &vintage) {
    TCellar record = BlankRecord();
    CellarSetField(record, xID2005Winery, 0, winery);
    CellarSetField(record, xID2005Label, 0, label);
    CellarSetField(record, xID2005Variety, 0, variety);
    CellarSetField(record, xID2005Vintage, 0, vintage);
    return record;
  }
};

TEST_F(WebSearchTest, CompanyWordsLeaveTheWineryName) {
  // Case is ignored and whole words are matched: "ESTATES" goes, "Cellarmaster" stays. "and" is
  // dropped too, but "of" is not.
  const std::pair<std::string, std::string> cases[] = {
      {"Smith Estate Winery", "Smith"},
      {"Rock and Roll Vineyards and Winery", "Rock Roll"},
      {"Wine Co. Ltd", ""},
      {"Cellarmaster Wines", "Cellarmaster"},
      {"ESTATES of Acme", "of Acme"},
  };
  for (const auto &[winery, expected] : cases)
    EXPECT_EQ(MainStripCompanyWords(winery), expected) << winery;
}

TEST_F(WebSearchTest, TheAddressCarriesTheEncodedWordsOverHttps) {
  const TCellar wine = Wine("Smith Estate Winery", "R&D #1", "Shiraz", "2004");
  EXPECT_EQ(MainWebSearchAddress("www.example.org/search?q=[TESTWINE]", wine),
            "https://www.example.org/search?q=2004+Smith+R%26D+%231+Shiraz");
  // The stray & after the question mark goes as well, and the dashes in [-Vintage-] do not stop it
  // from resolving to 2004.
  EXPECT_EQ(
      MainWebSearchAddress("https://find.example.org/?&w=[Winery]&x=[Region]&v=[-Vintage-]", wine),
      "https://find.example.org/?w=Smith&x=&v=2004")
      << "a field outside the custom list loses its placeholder";
  EXPECT_EQ(MainWebSearchAddress("example.org/s?q=TESTWINE", wine),
            "https://www.example.org/s?q=2004+Smith+R%26D+%231+Shiraz");
  // rfind from position 0 is a starts-with test: a given http scheme is kept.
  EXPECT_EQ(
      MainWebSearchAddress("http://old.example.org/?q=[TESTWINE]", wine).rfind("http://old.", 0),
      0U);
}

TEST_F(WebSearchTest, AWineWithoutNamesOpensNothing) {
  EXPECT_EQ(MainWebSearchAddress("www.example.org/?q=[TESTWINE]", Wine("", "", "", "")), "");
  EXPECT_EQ(MainWebSearchAddress("", Wine("Acme", "", "", "")), "");
}

}  // namespace
