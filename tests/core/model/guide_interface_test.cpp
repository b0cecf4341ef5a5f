/*
 * Checks the wine guide: the 40-byte packed wine record, the searches that turn ids, barcodes and
 * names into wine numbers, and the helpers for type letters, regions and countries. Guide() and
 * Ini() are shared state, so the fixture resets the guide around each test and the tests fill in
 * just the lists they need. Wine numbers start at 1. A failed search by id or barcode gives -1,
 * but a failed search by names gives 0.
 */
#include "core/model/guide_interface.h"

#include <cstring>

#include "core/text/ini_globals.h"
#include "support/test_support.h"

namespace {

// Resets the guide on both sides of a test, so that no test depends on what ran before it. The
// reset runs inside the temporary home: after the base SetUp and before the base TearDown.
class GuideInterfaceTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ResetGuide();
  }
  void TearDown() override {
    ResetGuide();
    TempHomeTest::TearDown();
  }
  // Adds a wine to the loaded guide and answers its number.
  int addWine(TGuideWine wine) {
    Guide().amWine.push_back(wine);
    // Entry 0 of amWine is not a wine, so the count is one less than the size and equals the
    // number of the newest wine. The first wine added gets number 1. The searches rely on iWines
    // and amWine agreeing, so both change here.
    Ini().iWines = static_cast<int>(Guide().amWine.size()) - 1;
    return Ini().iWines;
  }
};

TEST_F(GuideInterfaceTest, BlockDecodesLittleEndianFieldsAtTheirOffsets) {
  // The values are chosen to show a wrong byte order or sign: 0x34, 0x12 must read as 0x1234, and
  // 0xF6 is 246 unsigned but 246 - 256 = -10 as a signed byte. The notes entry has its top bit set
  // and must stay unsigned.
  const uint8_t raw[kGuideWineSize] = {
      0x34, 0x12,              // winery 0x1234
      0x02, 0x01,              // label 0x0102
      0xFF, 0xFF,              // variety 65535
      0x10, 0x20, 0x30, 0x40,  // chain start
      7,                       // vintage count
      0xF6,                    // base vintage code -10
      95,                      // merit
      17,                      // type flags R + B
      0x00, 0x00, 0x48, 0x41,  // 12.5f
      0x01, 0x00, 0x00, 0x80,  // notes entry
      9,                       // base merit
      0x1A,                    // data year code 26
      15,                      // bottle-size factor
      0xAA, 0xBB, 0xCC,        // unused
      0x05, 0x00,              // barcode group 5
      0x78, 0x56, 0x34, 0x12,  // VLT id
      0x01, 0x02, 0x03,        // consensus index 0x030201
      0x70, 0x11, 0x01,        // guide number 0x011170
  };
  const TGuideWine wine = GuideWineFromBytes(raw);
  EXPECT_EQ(wine.WineryNumber(), 0x1234);
  EXPECT_EQ(wine.LabelNumber(), 0x0102);
  EXPECT_EQ(wine.VarietyNumber(), 0xFFFF);
  EXPECT_EQ(wine.VintageChainStart(), 0x40302010);
  EXPECT_EQ(wine.VintageCount(), 7);
  EXPECT_EQ(wine.BaseVintageCode(), -10);
  EXPECT_EQ(wine.Merit(), 95);
  EXPECT_EQ(wine.TypeFlags(), 17);
  // 12.5 has an exact binary form (bytes 0x41480000), so comparing floats with EXPECT_EQ is sound
  // here.
  EXPECT_EQ(wine.Value(), 12.5f);
  EXPECT_EQ(wine.NotesEntry(), 0x80000001u);
  EXPECT_EQ(wine.BaseMerit(), 9);
  EXPECT_EQ(wine.DataYearCode(), 26);
  EXPECT_EQ(wine.BottleSizeFactor(), 15);
  EXPECT_EQ(wine.BarcodeGroup(), 5);
  EXPECT_EQ(wine.VltID(), 0x12345678u);
  EXPECT_EQ(RefGetConsensusIndex(wine), 0x030201u);
  EXPECT_EQ(RefGetTapvelID(wine), 0x011170u);

  TGuideWine copy = wine;
  RefSetTapvelID(copy, 0x12ABCDEF);  // only 24 bits are kept
  EXPECT_EQ(RefGetTapvelID(copy), 0xABCDEFu);
  // The guide number fills bytes 37 to 39, lowest byte first: 0xABCDEF is stored as EF, CD, AB.
  EXPECT_EQ(copy.bytes[37], 0xEF);
  EXPECT_EQ(copy.bytes[39], 0xAB);
  RefSetConsensusIndex(copy, 0);
  EXPECT_EQ(RefGetConsensusIndex(copy), 0u);
  // The first 34 bytes end with the VLT id; the consensus index follows at 34 to 36. This
  // comparison must come before SetValue, which writes to bytes 14 to 17.
  EXPECT_EQ(std::memcmp(copy.bytes.data(), raw, 34), 0);  // nothing before moved
  copy.SetValue(-3.25f);
  EXPECT_EQ(copy.Value(), -3.25f);
}

TEST_F(GuideInterfaceTest, EmptyGuideFindsNothing) {
  EXPECT_EQ(GuideWineCount(), 0);
  EXPECT_EQ(RefIndexOfTapvelID(5), -1);
  EXPECT_EQ(RefIndexOfVLTID(5), -1);
  EXPECT_EQ(RefIndexOfBarcode("9300000000001"), -1);
  // A search by names reports failure as 0, not -1, so callers can't share one test for both kinds
  // of search.
  EXPECT_EQ(RefIndexOfWineryLabelVariety("Penfolds", "", ""), 0);
  EXPECT_EQ(RefWineryNumberOf("Penfolds"), -1);
  EXPECT_EQ(RefWineryRegionNumber(3), 0);
}

TEST_F(GuideInterfaceTest, LookUpsByNumber) {
  TGuideWine a;
  a.SetTapvelID(100);
  a.SetVltID(555);
  a.SetWineryNumber(2);
  // A copy keeps the VLT id and winery number of the first wine, so those searches have two
  // candidates and must give the lower number, 1.
  TGuideWine b = a;
  b.SetTapvelID(200);
  addWine(a);
  const int second = addWine(b);
  EXPECT_EQ(RefIndexOfTapvelID(200), second);
  EXPECT_EQ(RefIndexOfTapvelID(100), 1);
  EXPECT_EQ(RefIndexOfTapvelID(0), -1);
  EXPECT_EQ(RefIndexOfTapvelID(300), -1);
  EXPECT_EQ(RefIndexOfVLTID(555), 1);
  EXPECT_EQ(RefIndexOfWineryNumber(2), 1);
  EXPECT_EQ(RefIndexOfWineryNumber(9), -1);
}

TEST_F(GuideInterfaceTest, BarcodeLookUp) {
  // The position in this list is the barcode group number, and one group may hold several codes
  // parted by commas. The loop below gives wine n group n, so the expected wine numbers are group
  // numbers as well.
  Guide().barcodes =
      TStringList{"", "0001234567,9312345678901", "07654321", "5550000001", "777,888", "888"};
  for (uint16_t group = 1; group <= 5; ++group) {
    TGuideWine wine;
    wine.SetBarcodeGroup(group);
    addWine(wine);
  }
  struct {
    const char *code;
    int wine;
  } cases[] = {
      {"9312345678901", 1}, {"0001234567", 1},   // written with the same zeros
      {"1234567", -1},                           // the group writes it with zeros
      {"7654321", 2},                            // one leading zero added
      {"07654321", 2},      {"0007654321", -1},  // three zeros match no item
      {"5550000001", -1},                        // six zeros in a row are refused
      {"888", -1},                               // in two groups: ambiguous
      {"777", 4},           {"", -1},           {"ABC", -1},
  };
  for (const auto &c : cases) EXPECT_EQ(RefIndexOfBarcode(c.code), c.wine) << c.code;
}

TEST_F(GuideInterfaceTest, LookUpByNames) {
  Guide().wineryNames = TStringList{"", "Penfolds", "Yalumba"};
  Guide().labels = TStringList{"", "Grange"};
  Guide().varietals = TStringList{"", "Shiraz"};
  TGuideWine grange;
  grange.SetWineryNumber(1);
  grange.SetLabelNumber(1);
  grange.SetVarietyNumber(1);
  TGuideWine plain;
  plain.SetWineryNumber(1);
  addWine(grange);
  addWine(plain);
  EXPECT_EQ(RefIndexOfWineryLabelVariety("penfolds", "GRANGE", "Shiraz"), 1);
  // An empty label or variety means a wine that has none, not "any": wine 1 is also a Penfolds,
  // but has a label and variety, so the answer is 2.
  EXPECT_EQ(RefIndexOfWineryLabelVariety("Penfolds", "", ""), 2);
  EXPECT_EQ(RefIndexOfWineryLabelVariety("Penfolds", "Unknown", ""), 0);
  // The winery name is known, but no wine belongs to it.
  EXPECT_EQ(RefIndexOfWineryLabelVariety("Yalumba", "", ""), 0);
}

// Two leading letters are skipped before the number is read; a text that starts with a digit is
// read whole. What isn't a number gives 0.
TEST_F(GuideInterfaceTest, WineIdTexts) {
  EXPECT_EQ(RefParseWineIDText("AU12345"), 12345);
  EXPECT_EQ(RefParseWineIDText("12345"), 12345);
  EXPECT_EQ(RefParseWineIDText("12"), 12);
  EXPECT_EQ(RefParseWineIDText("AUx"), 0);
}

TEST_F(GuideInterfaceTest, TypeLetter) {
  struct {
    uint8_t bits;
    // The bits are 1 for R, 2 for W, 4 for S, 8 for F and 16 for B. In mixtures, 3 (1 + 2) gives R
    // and 20 (16 + 4) gives B. No bits, all five, or the bit 32 give "?".
    const char *letter;
  } cases[] = {{0, "?"}, {31, "?"}, {3, "R"}, {2, "W"}, {20, "B"}, {4, "S"}, {8, "F"}, {32, "?"}};
  // The cast makes a failure print a number; a uint8_t would be streamed as a character.
  for (const auto &c : cases) EXPECT_EQ(RefTypeLetter(c.bits), c.letter) << int(c.bits);
}

TEST_F(GuideInterfaceTest, RegionNames) {
  // The country is dropped from a region when its code is listed. Italy has none here and stays. A
  // two-letter state such as "SA" or "CA" is dropped too, while "San" is kept, and runs of spaces
  // shrink to one.
  Ini().inisCountryCode = TStringList{"", "AUS", "FRA", "USA"};
  struct {
    const char *region;
    const char *name;
  } cases[] = {
      {"Australia SA Barossa Valley", "Barossa Valley"},
      {"USA CA San Luis Obispo", "San Luis Obispo"},
      {"USA San Luis Obispo", "San Luis Obispo"},
      {"France Bordeaux  Pauillac", "Bordeaux Pauillac"},
      {"France Unknown", ""},
      {"Italy  Tuscany", "Italy Tuscany"},
      {"", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(RefRegionName(c.region), c.name) << c.region;
  EXPECT_EQ(RefRegionAfterDash("France Rhone - Hermitage"), "Hermitage");
  EXPECT_EQ(RefRegionBeforeDash("France Rhone - Hermitage"), "Rhone");
  // Without a dash the whole region name is the answer.
  EXPECT_EQ(RefRegionAfterDash("France Rhone"), "Rhone");
}

TEST_F(GuideInterfaceTest, CountryCodes) {
  // This must run before the lists are filled. Australia and Austria share the prefix "AUS", so
  // only the lists can give Austria its code "AT".
  EXPECT_EQ(GuideValidCountryCode("Australia"), "AUS");  // no list yet: the prefix
  Ini().inisCountries = TStringList{"", "Australia", "France", "Austria"};
  Ini().inisCountryCode = TStringList{"", "AUS", "FRA", "AT"};
  Ini().inisCountry = "France";
  EXPECT_EQ(GuideValidCountryCode("fra"), "FRA");
  EXPECT_EQ(GuideValidCountryCode("Austria"), "AT");
  // An unlisted country falls back on the code of the user's own country, France here.
  EXPECT_EQ(GuideValidCountryCode("Spain"), "FRA");
  EXPECT_EQ(GuideValidCountryCode("tst"), "tst");
  EXPECT_EQ(GuideCountryToCode("Australia"), "AUS");
  EXPECT_EQ(GuideCountryToCode("FRA"), "FRA");
  EXPECT_EQ(GuideCountryToCode("Narnia"), "FRA");
}

}  // namespace
