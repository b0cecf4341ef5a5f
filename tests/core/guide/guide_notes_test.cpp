#include "core/guide/guide_notes.h"

#include <gtest/gtest.h>

#include "core/guide/guide_load.h"
#include "core/model/guide_interface.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "guide_files.h"
#include "support/test_support.h"

namespace {

std::string literal(const std::string &text) { return "\x82" + text + std::string(1, '\0'); }

class GuideNotesTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ResetGuide();
    RefResetLoaders();
    ResetHub();
    runlog::Reset();
    Ini().REF_DIR = Home() + "Ref/";
    QDir().mkpath(QString::fromStdString(Ini().REF_DIR));
    TGuideState &g = Guide();
    g.sCountry = "AUS";
    Ini().inisCountry = "AUS";
    Ini().inisCountryCode = {"ARG", "AUS"};
    Ini().inisCountries = {"Argentina", "Australia"};
    // Words 9 and 10 (values 2, 6, 7 and 8 are codes, not words).
    g.words = {"",     "",    "",         "",          "",        "",
               "",     "",    "Barossa",  "Valley",    "Mc~",     "Laren",
               "a\\~", "!EA", "#quoted;", "\x80\x08s", "\x80\x0F"};
    g.wordsCountry = "AUS";
  }
  void TearDown() override {
    ResetGuide();
    RefResetLoaders();
    TempHomeTest::TearDown();
  }
  // Writes the country's "wine.hxt": a zero byte at 0, then the given bytes.
  void writeHxt(const std::string &bytes) {
    guidetest::WriteBytes(Ini().REF_DIR + "AUSwine.hxt", std::string(1, '\0') + bytes);
  }
};

}  // namespace

TEST_F(GuideNotesTest, DictionaryWords) {
  struct Case {
    int n;
    const char *word;
  };
  const Case cases[] = {
      {9, "Barossa "},   {11, "Mc"}, {13, "a~ "}, {14, "@ "}, {15, "\"quoted' "},
      {16, "Barossas "}, {1, " "},   {0, " "},    {99, " "},
  };
  for (const Case &c : cases) EXPECT_EQ(RefWordOfDictionary(c.n), c.word) << c.n;
  // A prefix reference that names itself stops after ten levels.
  EXPECT_EQ(RefWordOfDictionary(17).find("Valley"), std::string::npos);
}

TEST_F(GuideNotesTest, TextsDecodeFromTokens) {
  // 1: a literal; 7: words by one-byte and two-byte tokens; 13: a joined word
  // and a reference to the literal at 1 (at most 20 bytes).
  const std::string bytes = literal("Old vines") +                           // 1..11
                            std::string("\x89\x00\x11\x80", 4) +             // 12..15
                            std::string("\x8B\x8C\x87\x14\x00\x01\x80", 7);  // 16..22
  writeHxt(bytes);
  ASSERT_TRUE(RefOpenTextFile(Ini().REF_DIR + "AUSWINE.HXT"));
  EXPECT_EQ(RefDecodeHxtTextTrimmed(1, 9999, 0, "AUS"), "Old vines");
  EXPECT_EQ(RefDecodeHxtTextTrimmed(12, 9999, 0, "AUS"), "Barossa Valley");
  EXPECT_EQ(RefDecodeHxtTextTrimmed(16, 9999, 0, "AUS"), "McLaren Old vines");
  // The byte limit ends a text: only the first word's byte is read.
  EXPECT_EQ(RefDecodeHxtTextTrimmed(12, 1, 0, "AUS"), "Barossa");
  // Beyond the end of the file reads as the end of the text.
  EXPECT_EQ(RefDecodeHxtTextTrimmed(500, 9999, 0, "AUS"), "");

  EXPECT_EQ(RefReadHxtEntry(12, Ini().REF_DIR + "AUSwine.hxt"), "Barossa Valley\r\n");
  EXPECT_EQ(RefReadHxtEntry(0, Ini().REF_DIR + "AUSwine.hxt"), "");
  EXPECT_EQ(RefReadHxtEntry(12, Ini().REF_DIR + "NZLwine.hxt"), "");
}

TEST_F(GuideNotesTest, WineryDetailsComeFromTheEntryOfTheWinery) {
  // Entry at 1: notes, the field mask (fields 0, 4, 6, 13 and 16), the fields.
  const std::string entry = literal("Family owned{since 1990") + std::string("\x51\x20\x01", 3) +
                            literal("Smallwinery") + literal("n/a") + literal("info") +
                            literal("1990") + literal("smallwinery.com.au");
  const std::string second = literal("") + std::string("\x01\x00\x01", 3) + literal("Otherwinery") +
                             literal("=http://other.example");
  writeHxt(entry + second);
  TGuideState &g = Guide();
  g.wineryNames = {"", "Smallwinery", "Otherwinery"};
  g.wineryILText = {"0", "1", std::to_string(1 + entry.size())};

  TCellar record = BlankRecord();
  record.Wine.Names.sWinery = "Smallwinery";
  record.Wine.Names.sRegion = "AUS SA Barossa Valley";
  record.Data.sCountryCode = "AUS";
  EXPECT_EQ(RefGetWineryDetailField(record, 0), "Smallwinery");
  EXPECT_EQ(RefGetWineryDetailField(record, 16), "www.smallwinery.com.au");
  EXPECT_EQ(RefGetWineryDetailField(record, 6), "info@smallwinery.com.au");
  EXPECT_EQ(RefGetWineryDetailField(record, 30), "Family owned{since 1990");
  EXPECT_EQ(RefGetWineryDetailField(record, 8), "");
  // The phone given as "n/a" is left out of the block.
  EXPECT_EQ(RefGuideWineryDetailsText(record, true),
            "Smallwinery\r\nEmail: info@smallwinery.com.au\r\nwww.smallwinery.com.au\r\n"
            "Established 1990\r\n");
  EXPECT_EQ(RefWinerySentence(record),
            "Established in 1990, Smallwinery produces wines from Barossa Valley.\r\n");
  EXPECT_EQ(RefWineryDetailsOfRecord(record, true).substr(0, 13), "Smallwinery\r\n");

  // "=" marks an address that is used as given.
  RefClearWineryDetailsCache("Otherwinery");
  record.Wine.Names.sWinery = "Otherwinery";
  EXPECT_EQ(RefGetWineryDetailField(record, 16), "http://other.example");
  EXPECT_EQ(RefGetWineryDetailField(record, 0), "Otherwinery");

  // A winery without an entry logs it and gives blank details.
  RefClearWineryDetailsCache("Unknown");
  record.Wine.Names.sWinery = "Unknown";
  EXPECT_EQ(RefGetWineryDetailField(record, 0), "");
  EXPECT_NE(runlog::BufferedText().find("refgetwinerydetails: Cant find Unknown"),
            std::string::npos);

  // While a page display waits, nothing is read.
  Hub().CountdownPageDisplay = 3;
  EXPECT_EQ(RefWineryDetailsOfRecord(record, true), "");
}

TEST_F(GuideNotesTest, VarietalNotesBringTheirRelatedVariety) {
  TStringList lines;
  for (const char *line : {"Name,Unused,Related,Notes", "Shiraz,,Viognier,Spicy red",
                           "Viognier,,,Apricot white", "Merlot,,,Soft red"})
    lines.Add(StrEncode(StrScramble(line)));
  guidetest::WriteList(Ini().REF_DIR + "VarietalNotes.hxt", lines);

  const std::string notes = RefVarietalNotesOfVarieties("shiraz", 1);
  EXPECT_EQ(notes.rfind("Shiraz:\r\nSpicy red\r\n\r\nViognier:\r\nApricot white\r\n\r\n", 0), 0U)
      << notes;
  // An unlisted variety brings only the suggested food.
  EXPECT_EQ(RefVarietalNotesOfVarieties("Grenache", 1).find("Grenache:"), std::string::npos);

  const std::string block = RefVarietalNotesBlock("Merlot", 1);
  ASSERT_EQ(block.rfind("\r\n\r\nVarietal Notes:\r\n\r\nMerlot:\r\nSoft red\r\n", 0), 0U);
  EXPECT_EQ(RefRemoveVarietalNotesCopy("My notes" + block, "Merlot", 1), "My notes");
  // As the notes box gives the shown block back: line feeds alone.
  EXPECT_EQ(RefRemoveVarietalNotesCopy("My notes" + StrReplace(block, "\r\n", "\n"), "Merlot", 1),
            "My notes");
  EXPECT_EQ(RefRemoveVarietalNotesCopy("My notes", "Merlot", 1), "My notes");

  TCellar record = BlankRecord();
  record.Wine.Names.sVariety = "Merlot";
  record.Wine.bWineType = 1;
  EXPECT_EQ(RefRefreshVarietalNotes("My notes", record), "My notes");
  Ini().inisAddVarietalNotesToWinemakerNotes = "Y";
  const std::string refreshed = RefRefreshVarietalNotes("My notes", record);
  EXPECT_EQ(refreshed.rfind("My notes&#013;&#010;&#013;&#010;Varietal Notes:", 0), 0U) << refreshed;
  // Refreshing again replaces the block instead of adding a second one.
  EXPECT_EQ(RefRefreshVarietalNotes(refreshed, record), refreshed);
}
