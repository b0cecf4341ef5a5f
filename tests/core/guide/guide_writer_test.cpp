/*
 * Checks the writing side of the wine guide against its reading side. Small inputs are packed into
 * bytes or text lines, compared with bytes worked out by hand, and then given to the loader or
 * decoder, which must return the input. The later tests write whole file sets into Ini().REF_DIR
 * and read them back through the global Guide() state. That state must hold the country and an
 * open text file before coded texts can be decoded.
 */
#include "core/guide/guide_writer.h"

#include <gtest/gtest.h>

#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "core/model/guide_interface.h"
#include "core/guide/guide_load.h"
#include "core/guide/guide_lookup.h"
#include "core/guide/guide_notes.h"
#include "guide_files.h"
#include "core/text/hub.h"
#include "support/test_support.h"

namespace {

// Takes ints so that values above 0x7F can be listed without narrowing errors. Appending one char
// at a time also keeps zero bytes, which a C string literal would cut off.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// The wine worked out from the rules of the wine file: winery 1, label 1,
// variety 2, chain 1 of 3, base 2010, merit 6, red, 25.0, base merit 6, data
// year 2023, barcode group 1, consensus 1, Tapvel id 1001.
TGuideWine workedWine() {
  TGuideWine wine = guidetest::Wine(1, 1, 2);
  guidetest::SetChain(wine, 1, 3);
  // Year codes are years less 2000, so 10 is 2010 and the data year code 23 below is 2023.
  wine.bytes[guideblock::kBaseVintageCode] = 10;
  wine.bytes[guideblock::kMerit] = 6;
  wine.SetTypeFlags(1);
  wine.SetValue(25.0F);
  wine.bytes[guideblock::kBaseMerit] = 6;
  wine.SetDataYearCode(23);
  wine.SetBarcodeGroup(1);
  wine.SetConsensusIndex(1);
  wine.SetTapvelID(1001);
  return wine;
}

// Five mask bytes hold one bit for each of the 40 record bytes, and the non-zero bytes follow in
// order. The masks have 4 + 4 + 4 + 1 + 3 = 16 bits set, so 16 bytes follow. The value 25.0F is 00
// 00 C8 41 in memory and keeps only C8 41; id 1001 is 0x03E9, stored as E9 03.
const std::string kWorkedRecord =
    bytes({0x55, 0x3C, 0xC3, 0x10, 0x64, 0x01, 0x01, 0x02, 0x01, 0x03, 0x0A,
           0x06, 0x01, 0xC8, 0x41, 0x06, 0x17, 0x01, 0x01, 0xE9, 0x03});

using GuideWriterTest = guidetest::GuideFilesTest;

}  // namespace

TEST(RefPackWineRecord, PacksByTheMasksAndTheLoaderReadsItBack) {
  struct Case {
    const char *name;
    TGuideWine wine;
    std::string packed;
  };
  TGuideWine full;
  // No byte is zero and no two are equal, so a dropped or swapped byte shows up in the comparison.
  for (size_t i = 0; i < kGuideWineSize; ++i) full.bytes[i] = static_cast<uint8_t>(i + 1);
  std::string fullPacked = bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  for (int i = 1; i <= 40; ++i) fullPacked += static_cast<char>(i);
  const Case cases[] = {
      {"worked record", workedWine(), kWorkedRecord},
      {"all zero", TGuideWine{}, std::string(5, '\0')},
      {"every byte", full, fullPacked},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(RefPackWineRecord(c.wine), c.packed) << c.name;
    std::array<uint8_t, 40> back{};
    const auto *data = reinterpret_cast<const uint8_t *>(c.packed.data());
    // The unpacker's answer must equal the packed size, which shows that it used up the whole
    // record, including the bare five masks of an all-zero wine.
    EXPECT_EQ(RefUnpackWineRecord(data, c.packed.size(), 0, back), c.packed.size()) << c.name;
    EXPECT_EQ(GuideWineFromBytes(back.data()), c.wine) << c.name;
  }
  EXPECT_EQ(kWorkedRecord.size(), 21U);
  EXPECT_EQ(fullPacked.size(), 45U);
}

TEST(RefVintageSlot, MarksTheChainStartApartFromTheCarriedByte) {
  // A slot holds vintage code, peak code, merit and the carried byte. With the chain start marked,
  // 3 becomes 0x80 + 3 = 0x83. A peak of 0 is written as 0x81, the signed code -127 for no year,
  // and 1999 becomes -1, which is 0xFF.
  EXPECT_EQ(RefVintageSlot({2010, 2018, 5, 3}, true), (TVintageSlot{0x0A, 0x12, 5, 0x83}));
  EXPECT_EQ(RefVintageSlot({2012, 0, 0, 0}, false), (TVintageSlot{0x0C, 0x81, 0, 0}));
  // A carried byte keeps to its 7 bits; bit 7 belongs to the chain mark.
  EXPECT_EQ(RefVintageSlot({1999, 2005, 7, 0xFF}, false), (TVintageSlot{0xFF, 0x05, 7, 0x7F}));
  EXPECT_EQ(RefVintageHeader(2023), (TVintageSlot{0x17, 0, 7, 0}));

  // The header takes slot 0, so the first chain begins at slot 1 and a start of 0 can stand for a
  // wine without vintages, as checked at the end.
  std::vector<TVintageSlot> table{RefVintageHeader(2023)};
  TGuideWine wine;
  // Given out of order, written in increasing years.
  RefAppendVintageChain(table, wine, {{2015, 2024, 4, 0}, {2010, 2018, 5, 0}, {2012, 0, 0, 0}});
  EXPECT_EQ(wine.VintageChainStart(), 1);
  EXPECT_EQ(wine.VintageCount(), 3);
  ASSERT_EQ(table.size(), 4U);
  EXPECT_EQ(table[1], (TVintageSlot{0x0A, 0x12, 5, 0x80}));
  EXPECT_EQ(table[3], (TVintageSlot{0x0F, 0x18, 4, 0x00}));
  TGuideWine none;
  RefAppendVintageChain(table, none, {});
  EXPECT_EQ(none.VintageChainStart(), 0);
  EXPECT_EQ(none.VintageCount(), 0);
}

TEST(RefListFileBytes, NameLineThenTheStoredLines) {
  // An empty line stays empty; a one-character line and a line starting "?"
  // get the "?" guard; "+" and bytes outside ASCII are escaped.
  EXPECT_EQ(RefListFileBytes({"", "A", "Kestrel Ridge", "?x", "Ros\xE9+1"}, "Labels"),
            "Labels\r\n\r\n?A\r\nKestrel Ridge\r\n??x\r\nRos&#233;&#43;1\r\n");
  // Our own scramble: length kept, printable stays printable, twice restores.
  EXPECT_EQ(StrScramble("OG"), "\\+");
  EXPECT_EQ(StrScramble(StrScramble("Amberhill Estate")), "Amberhill Estate");
  // The scrambled line doubles the backslash, because a single one would be taken as the start of
  // an escape when the list is read.
  EXPECT_EQ(RefScrambledWineryLine("OG"), "\\\\+");
}

// A coded character is "!" and two letters, A to P standing for 0 to 15. Byte 0xE9 has the halves
// 14 and 9, giving "!OJ", and "!" itself is 0x21, giving "!CB".
TEST(RefDictionaryLine, CharactersWithAMeaningAreCoded) {
  struct Case {
    const char *word;
    const char *line;
  };
  const Case cases[] = {
      {"Barossa", "Barossa"}, {"Ros\xE9", "Ros!OJ"},
      {"a~", "a!HO"},         {"#1;", "!CD1!DL"},
      {"/@", "!CP@"},         {"x\r\ny", "x!AN!AKy"},
      {"&", "!CG"},           {"C:\\", "C:!FM"},
      {"Wow!", "Wow!CB"},     {"@", "@"},
  };
  TGuideState &g = Guide();
  for (const Case &c : cases) {
    EXPECT_EQ(RefDictionaryLine(c.word), c.line) << c.word;
    // The reader gives the word back, followed by its blank.
    g.words = {RefDictionaryLine(c.word)};
    EXPECT_EQ(RefWordOfDictionary(1), std::string(c.word) + " ") << c.word;
  }
  // A plain TEST has no fixture to clean up, so the global guide must be emptied here for the
  // tests that follow.
  ResetGuide();
}

TEST_F(GuideWriterTest, CodedTextsAndDetailsEntriesReadBack) {
  THxtWriter w;
  // Word 2 is the literal code: its dictionary line stays empty.
  EXPECT_EQ(w.AddText("Barossa  Valley"), 1U);
  EXPECT_EQ(w.Words(), (TStringList{"Barossa", "", "Valley"}));
  EXPECT_EQ(w.AddText("Barossa Valley"), 1U);
  const uint32_t long_ = w.AddText("one two three four five six");
  std::array<std::string, 24> fields{};
  fields[0] = "Smallwinery";
  fields[4] = "n/a";
  fields[16] = "smallwinery.example";
  const uint32_t entry = w.AddWineryEntry("one two three four five six", fields);
  // Words 6, 7 and 8 are codes too; "Smallwinery" becomes word 13.
  EXPECT_EQ(w.Bytes().substr(0, 5), bytes({0x00, 0x81, 0x83, 0x80, 0x84}));
  // The long text is not repeated: 0x87 refers to it by its position, and 0x80 ends the text. The
  // bytes 0x11, 0x00, 0x01 are a mask of the 24 fields with bits 0, 4 and 16 set. Field 0 is coded
  // as word 13 (0x8D); the other two follow 0x82 as plain characters up to a zero byte.
  EXPECT_EQ(w.Bytes().substr(entry),
            bytes({0x87, 0x07, 0x00, static_cast<int>(long_), 0x80, 0x11, 0x00, 0x01, 0x8D, 0x80,
                   0x82, 'n', '/', 'a', 0x00, 0x82}) +
                "smallwinery.example" + std::string(1, '\0'));
  // Words beyond 127 take two bytes; beyond 32,760 the high-word code.
  for (int i = w.Words().Count() + 1; i <= 32770; ++i) w.WordNumber("w" + std::to_string(i));
  const uint32_t high = w.AddText("w130 w32765");
  // Word 130 is written as 0x0089, which is 137, or 7 more. With the same 7 added, 32,760 gives
  // 0x7FFF, the last value whose first byte stays below 0x80. Word 32,765 is 0x88 and then 4, its
  // distance from 32,761.
  EXPECT_EQ(w.Bytes().substr(high), bytes({0x00, 0x89, 0x88, 0x00, 0x04, 0x80}));

  TGuideFiles files;
  files.words = w.Words();
  files.hxt = w.Bytes();
  guidetest::WriteTestGuide(Ini().REF_DIR, "AUS", files);
  Guide().sCountry = "AUS";
  // This spelling and the "AUSwine.hxt" used below differ in case, and both must find the written
  // file.
  ASSERT_TRUE(RefOpenTextFile(Ini().REF_DIR + "AUSWINE.HXT"));
  EXPECT_EQ(RefDecodeHxtTextTrimmed(1, 9999, 0, "AUS"), "Barossa Valley");
  EXPECT_EQ(RefDecodeHxtTextTrimmed(static_cast<int>(high), 9999, 0, "AUS"), "w130 w32765");
  EXPECT_EQ(RefReadHxtEntry(static_cast<int>(entry), Ini().REF_DIR + "AUSwine.hxt"),
            "one two three four five six\r\n");

  // The two lists run in parallel: index 1 holds the winery's name and the position of its details
  // entry.
  Guide().wineryNames = {"", "Smallwinery"};
  Guide().wineryILText = {"0", std::to_string(entry)};
  TCellar record = BlankRecord();
  record.Wine.Names.sWinery = "Smallwinery";
  record.Data.sCountryCode = "AUS";
  EXPECT_EQ(RefGetWineryDetailField(record, 30), "one two three four five six");
  EXPECT_EQ(RefGetWineryDetailField(record, 0), "Smallwinery");
  EXPECT_EQ(RefGetWineryDetailField(record, 4), "n/a");
  EXPECT_EQ(RefGetWineryDetailField(record, 16), "www.smallwinery.example");
}

TEST_F(GuideWriterTest, ReferencesNestOnlyToABoundedDepth) {
  // A text that refers to itself stops after a bounded depth instead of
  // recursing without end.
  const std::string self = bytes({0x00, 0x81, 0x87, 0x10, 0x00, 0x01, 0x80});
  TGuideFiles files;
  files.words = {"loop"};
  files.hxt = self;
  guidetest::WriteTestGuide(Ini().REF_DIR, "AUS", files);
  Guide().sCountry = "AUS";
  ASSERT_TRUE(RefOpenTextFile(Ini().REF_DIR + "AUSwine.hxt"));
  const std::string text = RefDecodeHxtTextTrimmed(1, 9999, 0, "AUS");
  EXPECT_EQ(text.rfind("loop loop", 0), 0U);
  // Each pass adds "loop ", five characters, so the bound allows fewer than 64 passes.
  EXPECT_LT(text.size(), 5U * 64);
}

TEST_F(GuideWriterTest, VarietalNotesLinesReadBack) {
  TStringList lines{RefVarietalNotesLine("Name", "Related", "Notes"),
                    RefVarietalNotesLine("Shiraz", "Viognier", "Pepper, \"spice\" and plum"),
                    RefVarietalNotesLine("Viognier", "", "Apricot; blossom")};
  guidetest::WriteList(Ini().REF_DIR + "VarietalNotes.hxt", lines);
  const std::string notes = RefVarietalNotesOfVarieties("Shiraz", 1);
  // rfind with position 0 tests for a prefix. Viognier was not asked for, but its notes follow
  // because the Shiraz line names it as related.
  EXPECT_EQ(notes.rfind("Shiraz:\r\nPepper, \"spice\" and plum\r\n\r\nViognier:\r\nApricot; "
                        "blossom\r\n",
                        0),
            0U)
      << notes;
}

TEST_F(GuideWriterTest, WinesOfTheWrittenFilesLoad) {
  TGuideFiles g;
  // Entry 0 of each list is a placeholder, since the wine's winery, label and variety numbers
  // count from 1.
  g.labels = {"", "Kestrel Ridge", "Quarry Block"};
  g.varietals = {"", "Cabernet Sauvignon", "Shiraz"};
  g.wineries = {"-", "OG Cellars"};
  g.wineryRegions = {"0", "1"};
  g.regions = {"", "AUS SA Kestrel Valley"};
  g.barcodes = {"", "9399101000113"};
  g.consensus = {"", "91,93"};
  g.vintages = {RefVintageHeader(2023)};
  TGuideWine wine = workedWine();
  RefAppendVintageChain(g.vintages, wine,
                        {{2010, 2018, 5, 0}, {2012, 0, 0, 3}, {2015, 2024, 4, 0}});
  g.wines = {wine};
  guidetest::WriteTestGuide(Ini().REF_DIR, "AUS", g);
  const std::string ref = RefGuideFileBytes(g)["wine.ref"];
  EXPECT_EQ(ref, kWorkedRecord);
  EXPECT_EQ(RefGuideFileBytes(g)["vint.dat"],
            bytes({0x17, 0, 7, 0, 0x0A, 0x12, 5, 0x80, 0x0C, 0x81, 0, 0x03, 0x0F, 0x18, 4, 0}));

  RefInitData("AUS");
  ASSERT_EQ(Ini().iWines, 1);
  // The appended chain has start 1 and count 3, the same as SetChain gave the worked wine, so the
  // loaded wine must equal it.
  EXPECT_EQ(Guide().amWine[1], workedWine());
  EXPECT_EQ(Guide().iDataYear, 2023);
  // A winery name whose scramble holds "\" and "+" reads back.
  EXPECT_EQ(Guide().wineryNames, (TStringList{"", "OG Cellars"}));
  TCellar record;
  // The chain has no 2013. The answer is the 2015, not the nearer 2012.
  ID2Record(1, 2013, record);
  EXPECT_EQ(record.Wine.Names.sLabel, "Kestrel Ridge");
  EXPECT_EQ(record.Wine.Names.sVariety, "Shiraz");
  EXPECT_EQ(record.Wine.iVintage, 15);
  ID2Record(1, 2012, record);
  EXPECT_EQ(record.Wine.iVintage, 12);
  // The 2012 was written without a peak and comes back with 2020, eight years after the vintage.
  // Its rating of 3 is the carried byte of the vintage slot.
  EXPECT_EQ(record.Wine.iPeak, 20);
  EXPECT_EQ(record.Wine.bConsensusRating, 3);
  EXPECT_EQ(RefIndexOfBarcode("9399101000113"), 1);
  EXPECT_EQ(RefIndexOfTapvelID(1001), 1);
}
