/*
 * Checks the word search from typed text to hit list: the text is normalised, split into words and
 * a vintage, then matched against the loaded guide or the open cellar. A hit pairs a wine number
 * with a second number that is -1 unless a bottle tag matched. Results also depend on shared
 * state: the setting that hides wines without stock, and the hub's interrupt flag, which ends a
 * guide search early.
 */
#include "core/commands/word_search.h"

#include <gtest/gtest.h>

#include "core/commands/search_test_fixture.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/text/hub.h"
#include "core/text/text_routines.h"

namespace {

class WordSearchTest : public SearchTest {
 protected:
  // Keeps the wine numbers in hit order and drops the second number, so tests that use it say
  // nothing about tags.
  static std::vector<int> Numbers(const TWordSearchHits &hits) {
    std::vector<int> out;
    for (const TWordSearchHit &hit : hits) out.push_back(hit.Number);
    return out;
  }
};

TEST_F(WordSearchTest, TextBecomesWordsAndAVintage) {
  struct Case {
    std::string text;
    std::vector<std::string> words;
    int vintage;
  } cases[] = {
      {"Cab-Sauv;Napa", {"CAB", "SAUV", "NAPA"}, 0},
      {"Shiraz 2004 Barossa", {"SHIRAZ", "2004", "BAROSSA"}, 2004},
      {"2104", {"2104"}, 0},
      {"1900 Port", {"1900", "PORT"}, 0},
      {"\"Estate Red\" & Acme,2011", {"ESTATE RED", "ACME", "2011"}, 2011},
      {"  ", {}, 0},
  };
  // Both steps take the normalised text, not the typed one. A quoted phrase stays one word, so
  // "Estate Red" is not split, and a lone "&" gives no word. A vintage stays among the words too;
  // 1900 and 2104 are words but no vintages.
  for (const Case &c : cases) {
    const std::string normal = SearchNormaliseText(c.text);
    const TStringList words = SearchWordsOf(normal);
    EXPECT_EQ(words.Items(), c.words) << c.text;
    EXPECT_EQ(SearchFindVintage(normal), c.vintage) << c.text;
  }
  TStringList words{"SHIRAZ", "2004", "2104", "2099"};
  // 2004 and 2099 are dropped as years, while 2104 lies outside the accepted range and stays an
  // ordinary word.
  SearchDropYears(words);
  EXPECT_EQ(words, (TStringList{"SHIRAZ", "2104"}));
}

TEST_F(WordSearchTest, GuideSearchMatchesEveryWordOrTheWholeTextOrABarcode) {
  loadGuide();
  std::string barcode;
  EXPECT_EQ(Numbers(SearchCountry("reserve cabernet", "USA", barcode)), (std::vector<int>{1, 6}));
  EXPECT_EQ(Numbers(SearchCountry("Cabernet 2011", "USA", barcode)), (std::vector<int>{1, 4, 6}))
      << "the year is not a word of the guide search";
  EXPECT_EQ(Numbers(SearchCountry("", "USA", barcode)).size(), 6U);
  EXPECT_TRUE(barcode.empty());
  // A text that is a barcode finds its wine and also hands the code back through the last
  // argument, which the word searches above left empty.
  EXPECT_EQ(Numbers(SearchCountry("555", "USA", barcode)), std::vector<int>{3});
  EXPECT_EQ(barcode, "555");
  // A newer display request stops the walk.
  Hub().MainDisplayInterrupt = true;
  EXPECT_TRUE(SearchCountry("Merlot", "USA", barcode).empty());
}

TEST_F(WordSearchTest, CellarSearchFindsTagsNamesAndHidesEmptyWines) {
  TCellar tagged = Wine("Acme Cellars", "Reserve", "Cabernet", 3);
  CellarSetField(tagged, xID2005TagN, 0, "T0001");
  // Stored in lower case and searched in capitals below. Its index 1 comes back as the second
  // number of the hit {1, 1}.
  CellarSetField(tagged, xID2005TagN, 1, "t0002");
  TCellar noted = Wine("Zephyr", "Cuvee", "Merlot", 0);
  CellarSetField(noted, xID2005UserNotes1, 0, "bought at Acme auction");
  CellarSetField(noted, xID2005Vintage, 0, "2011");
  OpenNewCellar({tagged, noted, Wine("Acme Cellars", "Estate", "Merlot", 0)});

  Ini().inisCellarHideZeroStock = "N";
  EXPECT_EQ(SearchCellar("acme", {}, false), (TWordSearchHits{{1, -1}, {3, -1}}));
  EXPECT_EQ(SearchCellar("acme", {}, true), (TWordSearchHits{{1, -1}, {2, -1}, {3, -1}}))
      << "all fields: the notes count too";
  EXPECT_EQ(SearchCellar("T0002", {}, false), (TWordSearchHits{{1, 1}}));

  Ini().inisCellarHideZeroStock = "Y";
  EXPECT_EQ(SearchCellar("acme", {}, false), (TWordSearchHits{{1, -1}}));
  // Wine 3 is a Merlot without stock as well, but it lacks the 2011, so only wine 2 is found.
  EXPECT_EQ(SearchCellar("merlot 2011", {}, false), (TWordSearchHits{{2, -1}}))
      << "a text holding a digit shows wines without stock";
  EXPECT_EQ(SearchHitListText({{1, -1}, {2, 1}}), "1,2;1");
}

// The words compare with the letters the user reads, whatever letter case
// was typed and whether the file keeps an accented letter as an entity (as
// this program writes it) or as its byte (as another program may).
TEST_F(WordSearchTest, CellarSearchComparesAccentedLettersAsTheUserReadsThem) {
  OpenNewCellar({Wine("Emu Flat", "Granite Ros\xE9", "Grenache"),
                 Wine("Weingut M\xFCller", "Kabinett", "Riesling"),
                 Wine("Hill", "ROS\xC9 Reserve", "Shiraz"), Wine("Acme", "Rose Hill", "Merlot")});
  IOCellarSave(true);
  const std::string path = CellarPath();
  std::string bytes = FileBytes(path);
  ASSERT_NE(bytes.find("Ros&#233;"), std::string::npos);
  bytes = StrReplace(bytes, "M&#252;ller", "M\xFCller");
  // The open cellar is dropped before its file is rewritten, so that the next open has to read the
  // changed bytes instead of using what is in memory.
  ForgetOpenCellar();
  WriteBytes(path, bytes);
  ASSERT_TRUE(IOCellarEnsureOpen(path));
  Ini().inisCellarHideZeroStock = "N";
  // An accented letter is not its plain form: "rose" finds only wine 4, and "ros\xE9 merlot" finds
  // nothing, since the Merlot is the one spelled without the accent.
  struct Case {
    const char *typed;
    std::vector<int> wines;
  } cases[] = {
      {"Ros\xE9", {1, 3}},    {"ROS\xC9", {1, 3}},         {"granite ros\xE9", {1}},
      {"m\xFCller", {2}},     {"M\xDCLLER Kabinett", {2}}, {"rose", {4}},
      {"ros\xE9 merlot", {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Numbers(SearchCellar(SearchNormaliseText(c.typed), {}, false)), c.wines) << c.typed;
}

TEST_F(WordSearchTest, BarcodeCountriesAreThoseWhoseGuideListsIt) {
  loadGuide();
  loadGuide(usaGuide(), "FRA");
  Ini().inisCountryCode = {"USA", "FRA", "---"};
  // Leading zeros do not count, so "000555" matches the guide's 555. The entry "---" has no guide
  // and adds nothing.
  EXPECT_EQ(SearchBarcodeCountries("000555"), "USA,FRA");
  EXPECT_EQ(SearchBarcodeCountries("777"), "");
  EXPECT_EQ(SearchBarcodeCountries(""), "");
}

}  // namespace
