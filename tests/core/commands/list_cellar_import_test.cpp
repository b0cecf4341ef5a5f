/*
 * Runs cellar files through the import and restore code and checks the wines, settings and
 * messages that come out. Input is a sample from the test data folder or a file written into the
 * test's home folder, so encodings, line ends and damage can be set byte by byte. The central call
 * is ImportFromFile, whose section letters choose by position what is taken; the last tests go
 * through IOCellarImportFile, which works on the open cellar. Settings, racks, guide and locks are
 * global state shared with the code under test, so tests set what they depend on before the call.
 * A filled list keeps its wines from position 1, so Count is one more than the number of wines.
 */
#include "core/commands/list_cellar_import.h"
#include "core/commands/ini_startup.h"
#include "core/guide/guide_load.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/commands/field_select.h"
#include "core/guide/guide_files.h"
#include "core/model/guide_interface.h"
#include "core/model/list_record.h"
#include "core/storage/backups.h"
#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/list_cellar.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/plain_text_file.h"
#include "core/storage/rack_generate.h"
#include "core/storage/transaction_log.h"
#include "core/storage/wine_clipboard.h"
#include "core/storage/winery_file.h"
#include "core/text/date_routines.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// Adds to CellarTest the file writers, the message lookups and a scripted answer for the field
// pick list, so that an import can run without a user.
class ListCellarImportTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    IniInitDates();
    InstallProgramHooks();
    Ini().sIniBackupDirectory = Ini().BACKUP_DIR;
    // Keeps any wait for a closing save down to a few steps of one millisecond, so a test that
    // meets one does not stall.
    CellarSaveState().CloseWaitSteps = 3;
    CellarSaveState().WaitStepMs = 1;
    StartupDone();
    // Stands in for the pick list: it notes the caption and returns pickAnswer. That text is empty
    // until a test sets it, which the import takes as a cancelled choice.
    FldSelectHooks().Answer = [this](TFldSelectMode, const std::string &,
                                     const std::vector<std::string> &, const std::string &caption) {
      picked.push_back(caption);
      return pickAnswer;
    };
  }

  static std::string Fixture(const std::string &name) {
    return testsupport::TestDataPath("storage/import/" + name);
  }
  // Writes a text file of our own into the home folder; lines end in CR LF.
  std::string WriteFile(const std::string &name, const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) text += line + "\r\n";
    const std::string path = Home() + name;
    WriteBytes(path, text);
    return path;
  }
  // Texts of the messages and questions so far, oldest first. They add up over the whole test, so
  // a test with several imports must compare against the count it had before.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const AskedMessage &asked : answerer->Asked()) texts.push_back(asked.text);
    return texts;
  }
  // Looks for the part anywhere in any message so far, so a hit may come from an earlier import in
  // the same test.
  bool Told(const std::string &part) const {
    for (const std::string &text : Messages()) {
      if (text.find(part) != std::string::npos) return true;
    }
    return false;
  }
  // Raw text of one field; position 1 is the first wine.
  static std::string Field(TListCellar &list, int position, int field) {
    return list.SelectRecord(position)->Raw(field);
  }
  // A record's stored line with its id left out, for comparing wines.
  static std::string LineWithoutId(const TListRecord &record) {
    // Works on a copy so that the record under test keeps its id. The id has to go because a
    // restored wine need not carry the id of the wine it is compared with.
    TListRecord copy;
    copy.CopyFrom(record);
    copy.SetStr(rfRecordID, "");
    return copy.ToCsv();
  }

  // Wines with every kind of text a cellar line must carry: quotes, commas,
  // line breaks, entities, accented letters, backslashes, "+" and "~".
  static std::vector<TCellar> TrickyWines() {
    // The label of the first wine holds both a comma and quotes, and the third has single and
    // double backslashes, so a slip in quoting or escaping shifts or changes a field.
    std::vector<TCellar> wines = {
        Wine("Penfolds", "Bin 28 \"Kalimna\", old vines", "Shiraz, Mataro", 2),
        Wine("Ch\xE2teau d'Yquem", "Sauternes", "S\xE9millon", 1),
        Wine("Backslash \\ Winery", "C:\\Cellar\\\\Two", "Grenache", 3),
    };
    CellarSetField(wines[0], xID2005UserNotes1, 0,
                   "Line one, with comma\r\nLine two & more + plus ~ tilde \xE9");
    // Here "/n" and "&#65;" are text the user typed. They must come back letter for letter and not
    // turn into a line break and an "A".
    CellarSetField(wines[0], xID2005UserNotes2, 0, "typed a/n literally &#65; too");
    // The leading zero is lost if the barcode is ever handled as a number.
    CellarSetField(wines[0], xID2005Barcode, 0, "012345678905");
    CellarSetField(wines[0], xID2005Tags, 0, "T1;T2");
    CellarSetField(wines[1], xID2005Vintage, 0, "2001");
    CellarSetField(wines[1], xID2005Price, 0, "250.50");
    CellarSetField(wines[2], xID2005UserField1, 0, "?Shelf ! 3");
    return wines;
  }

  // How other programs write a text file.
  enum class TForeignEncoding { Ansi, Utf8, Utf8Bom, Utf16LE, Utf16BE };
  // A file as a spreadsheet writes it: the rows' Windows-1252 fields, quoted
  // when they hold the separator, a double quote or a line break, each row
  // and each line break in a cell ended by lineEnd, in the encoding given.
  std::string WriteForeignFile(const std::string &name,
                               const std::vector<std::vector<std::string>> &rows, char separator,
                               TForeignEncoding encoding, std::string_view lineEnd) {
    // The text is built in three passes: fields are quoted and joined with a plain line feed, the
    // line feeds are replaced by lineEnd, and the result is encoded. Rows and breaks inside cells
    // therefore end alike.
    std::string text;
    for (const std::vector<std::string> &row : rows) {
      for (size_t i = 0; i < row.size(); ++i) {
        if (i > 0) text += separator;
        std::string field = row[i];
        // The separator is part of the search, so a comma forces quotes in a comma file but not in
        // a tab file. A cell holding Long "dry" finish is written as "Long ""dry"" finish".
        if (field.find_first_of(std::string("\"\n") + separator) != std::string::npos) {
          field = "\"" + StrReplace(field, "\"", "\"\"") + "\"";
        }
        text += field;
      }
      text += "\n";
    }
    std::string ended;
    for (char c : text) {
      if (c == '\n') {
        ended += lineEnd;
      } else {
        ended += c;
      }
    }
    // The rows are Windows-1252 bytes, so they go through Unicode before being encoded anew; byte
    // 80 hex, the euro sign, becomes U+20AC.
    const QString unicode = AnsiToQString(ended);
    std::string bytes;
    switch (encoding) {
      case TForeignEncoding::Ansi:
        bytes = ended;
        break;
      case TForeignEncoding::Utf8Bom:
        // Sets the byte order mark and falls through on purpose. The next case must append with +=
        // or the mark would be overwritten.
        bytes = "\xEF\xBB\xBF";
        [[fallthrough]];
      case TForeignEncoding::Utf8:
        bytes += unicode.toUtf8().toStdString();
        break;
      case TForeignEncoding::Utf16LE:
      case TForeignEncoding::Utf16BE: {
        const bool little = encoding == TForeignEncoding::Utf16LE;
        // UTF-16 starts with its byte order mark, FF FE for low byte first and FE FF for high byte
        // first.
        bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (QChar c : unicode) {
          const char low = static_cast<char>(c.unicode() & 0xFF);
          const char high = static_cast<char>(c.unicode() >> 8);
          // The braces build a string of exactly two characters, so the zero high byte of plain
          // letters is kept. For the euro sign, U+20AC, this gives AC 20 in little endian and 20
          // AC in big endian.
          bytes += little ? std::string{low, high} : std::string{high, low};
        }
        break;
      }
    }
    const std::string path = Home() + name;
    WriteBytes(path, bytes);
    return path;
  }

  // What the pick list returns; left empty, the choice counts as cancelled.
  std::string pickAnswer;
  // Captions of the pick lists shown, in order; empty when every heading was understood.
  std::vector<std::string> picked;
};

TEST_F(ListCellarImportTest, HeadingsMatchByNameCaptionAndCanonicalName) {
  // Gives user field 1 a caption of the user's own, so the table can show that "Location" and
  // "User Field 1" both lead to id 183.
  Ini().inisUserFieldNames[0] = "Location";
  struct Case {
    const char *heading;
    int id;
  };
  // Upper and lower case do not matter, and several names may share one id, as "Type" and "Wine
  // Type" do with 175. An unknown or empty heading gives -1, and so does "EndImport", which must
  // not be taken for a column.
  const Case cases[] = {
      {"Winery", 170},
      {"wINERY", 170},
      {"Type", 175},
      {"Wine Type", 175},
      {"Qty", 161},
      {"Merit", 70},
      {"Value", 163},
      {"Best", 160},
      {"_CONTRIBUTED", 207},
      {"_contributed", 207},
      {"Contributed", 207},
      {"Location", 183},
      {"User Field 1", 183},
      {"Reserved", 108},
      {"Notes", 105},
      {"Tag 3", 91},
      {"Producer", -1},
      {"EndImport", -1},
      {"", -1},
  };
  for (const Case &c : cases) EXPECT_EQ(ImportHeadingToID(c.heading), c.id) << c.heading;
  // The size together with the first and last entry guards the order of the list: an entry added,
  // lost or moved at either end shows up here.
  EXPECT_EQ(ImportKnownHeadings().size(), 123u);
  EXPECT_EQ(ImportKnownHeadings()[0], "Ref Yr");
  EXPECT_EQ(ImportKnownHeadings()[122], "Type");
}

TEST_F(ListCellarImportTest, ForeignHeadingsAreMappedOfferedOrReportedAndDropped) {
  TListCellar list;
  EXPECT_TRUE(
      list.ImportFromFile(Fixture("foreign_headings.csv"), kImportModeCSV, "Y", "", 2, false));
  // "Producer" is offered in the pick list; cancelled, it is reported and ignored.
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0], "Please select a field for \"PRODUCER\".");
  EXPECT_EQ(Messages(), std::vector<std::string>{"I do not understand the heading \"PRODUCER\" in "
                                                 "the first line of the file.  Information in "
                                                 "that column will be ignored."});
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(Field(list, 1, rfWinery), "Penfolds");
  EXPECT_EQ(Field(list, 1, rfLabel), "Bin 28");
  EXPECT_EQ(Field(list, 1, rfRWSF), "R");
  EXPECT_EQ(Field(list, 1, rfQty), "3");
  EXPECT_EQ(Field(list, 1, rfDateContributed), "01 Jan 2020");
  // "Record ID" and "Ignore" columns are read and dropped.
  EXPECT_NE(list.SelectRecord(1)->wID(), 77);
  EXPECT_EQ(list.SelectRecord(1)->ToCsv().find("junk"), std::string::npos);
}

TEST_F(ListCellarImportTest, PickedFieldTakesTheUnknownColumn) {
  // The answer is a heading name, so the column headed "Producer" is read as if it were headed
  // "Region".
  pickAnswer = "Region";
  TListCellar list;
  EXPECT_TRUE(
      list.ImportFromFile(Fixture("foreign_headings.csv"), kImportModeCSV, "Y", "", 2, false));
  // With a field picked nothing is dropped, so the message about an ignored column must not
  // appear.
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Field(list, 1, rfRegion), "Acme Imports");
}

TEST_F(ListCellarImportTest, TabFileGetsDefaultsAndFixUps) {
  // The defaults count from 0: entry 1 belongs to user field 2, and entry 10 to the first user
  // notes. In a default "/n" stands for a line break and arrives as CR LF.
  Ini().inisUserFieldDefaults[1] = "750 ml";
  Ini().inisUserFieldDefaults[10] = "First/nSecond";
  Ini().inisDefaultBottlesPerCase = "6";
  TListCellar list;
  EXPECT_TRUE(list.ImportFromFile(Fixture("foreign_tab.txt"), kImportModeTab, "Y", "", 3, false));
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(list.Count(), 3);
  // Best from the middle of the drinking window; apostrophes leave the
  // barcode; slashes in the variety become commas.
  EXPECT_EQ(Field(list, 1, rfBest), "2015");
  EXPECT_EQ(Field(list, 1, rfBarcode), "0093");
  EXPECT_EQ(Field(list, 1, rfVariety), "Cabernet, Shiraz");
  EXPECT_EQ(Field(list, 1, rfUserField2), "750 ml");
  EXPECT_EQ(Field(list, 1, rfUserNotes1), "First\r\nSecond");
  EXPECT_EQ(Field(list, 1, rfQtyPerCase), "6");
  EXPECT_EQ(Field(list, 1, rfModified), "14 Dec 2026");
  EXPECT_EQ(Field(list, 1, rfDataYr), "2026");
  // "9999" means no year; a label equal to the winery is dropped.
  EXPECT_EQ(Field(list, 2, rfBest), "");
  EXPECT_EQ(Field(list, 2, rfLabel), "");
  EXPECT_EQ(Field(list, 2, rfVariety), "Shiraz, Grenache");
}

TEST_F(ListCellarImportTest, BestComesOnlyFromAWholeWindowAfterTheVintage) {
  struct Case {
    const char *vintage, *hold, *drinkBy, *best, *expected;
  };
  // The middle of 2010 and 2020 is 2015, which is later than 2005 and so becomes the best year. A
  // best year in the file wins, hence 2012. For vintage 2018 the middle year comes too early and
  // the field stays empty. "9999" counts as no year in the vintage and in the best year alike.
  const Case cases[] = {
      {"2005", "01 Jan 2010", "01 Jan 2020", "", "2015"},
      {"2005", "01 Jan 2010", "01 Jan 2020", "2012", "2012"},
      {"2018", "01 Jan 2010", "01 Jan 2020", "", ""},  // not after the vintage
      {"", "01 Jan 2010", "01 Jan 2020", "", ""},
      {"2005", "", "01 Jan 2020", "", ""},
      {"2005", "soon", "01 Jan 2020", "", ""},  // no date, no middle year
      {"9999", "01 Jan 2010", "01 Jan 2020", "9999", ""},
  };
  // The order of these headings must match the order in which the loop joins the fields.
  std::vector<std::string> lines = {"Winery,Vintage,Hold Until,Drink By,Best"};
  for (const Case &c : cases) {
    lines.push_back(std::string("W,") + c.vintage + "," + c.hold + "," + c.drinkBy + "," + c.best);
  }
  TListCellar list;
  // Several rows describe the same wine "W" with the same vintage. The section letters leave
  // merging off, so every row stays a record and can be compared with its case by position.
  ASSERT_TRUE(
      list.ImportFromFile(WriteFile("best.csv", lines), kImportModeRestoreCSV, "Y", "", 0, true));
  ASSERT_EQ(list.Count(), static_cast<int>(std::size(cases)) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Field(list, static_cast<int>(i) + 1, rfBest), cases[i].expected)
        << cases[i].vintage << " " << cases[i].hold;
  }
}

TEST_F(ListCellarImportTest, LinesEndingInALoneLineFeedAreReadAsLines) {
  // The empty line between the two wines must not become a wine: Count 3 is two wines and the
  // entry before them.
  WriteBytes(Home() + "unix.csv", "Winery,Label,Qty\nYalumba,Octavius,2\n\nTorbreck,RunRig,1\n");
  TListCellar list;
  ASSERT_TRUE(list.ImportFromFile(Home() + "unix.csv", kImportModeCSV, "Y", "", 0, false));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(Field(list, 2, rfLabel), "RunRig");
  EXPECT_EQ(Field(list, 2, rfQty), "1");
}

TEST_F(ListCellarImportTest, ColumnsBeyondTheLastKnownOneAreIgnored) {
  std::string heading = "Winery";
  std::string data = "Wirra";
  // Builds 130 columns: "Winery" at 0, "Ignore" up to kImportLastColumn and "Label" after it. If
  // one of those late columns were read, the label would be filled. The test needs
  // kImportLastColumn to be below 129; otherwise no "Label" column is written and nothing is
  // proved.
  for (int i = 1; i < 130; ++i) {
    heading += i <= kImportLastColumn ? ",Ignore" : ",Label";
    data += ",L" + std::to_string(i);
  }
  TListCellar list;
  ASSERT_TRUE(list.ImportFromFile(WriteFile("wide.csv", {heading, data}), kImportModeCSV, "Y", "",
                                  0, false));
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(Field(list, 1, rfWinery), "Wirra");
  EXPECT_EQ(Field(list, 1, rfLabel), "");
}

TEST_F(ListCellarImportTest, SectionLettersChooseWhatARestoreTakes) {
  struct Case {
    std::string_view mode;
    const char *sections;
    int wines;
    bool racks, rules, reports, backups, wineries;
  };
  // Each letter switches one part by its position, and a small "y" counts like a capital one. In
  // "nnYnyY" the letters at 3, 5 and 6 bring in rules, reports and wineries, while the "n" in
  // front keeps the wines out.
  const Case cases[] = {
      {kImportModeRestoreCSV, "YNNYNNY", 2, true, false, false, true, false},
      {kImportModeRestoreCLR, "nnYnyY", 0, false, true, true, false, true},
      {kImportModeRestoreCSV, "YYYYYYY", 2, true, true, true, true, true},
      // Only the restores take sections; a CSV import of a backup takes its wines.
      {kImportModeCSV, "YYYYYYY", 2, false, false, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.sections);
    // The lists are global and would carry over from the case before, so each turn starts from old
    // entries that a section not taken must leave without the restored text.
    CellarRackList().Clear();
    Ini().inisRuleList = {"old rule"};
    Ini().inisReportList = {"old report"};
    Ini().inisBackupList = {"old backup"};
    WineryState().WineryList = {"old winery"};
    TListCellar list;
    ASSERT_TRUE(list.ImportFromFile(Fixture("full_backup.csv"), c.mode, c.sections, "", 0, false));
    // When no wines are taken the list may be quite empty, and Count less one would be -1.
    EXPECT_EQ(std::max(0, list.Count() - 1), c.wines);
    // The count is tested first because an untouched rack list has no entry 0 to look at.
    EXPECT_EQ(CellarRackList().sRackList().Count() > 0 &&
                  CellarRackList().sRackList()[0].starts_with("Cellar Wall"),
              c.racks);
    // Comparing two truth values checks both directions: the restored entry is there when its
    // section was asked for, and absent when it was not.
    EXPECT_EQ(Ini().inisRuleList[0] == "[ Restored Rule ],N,Tapveled", c.rules);
    EXPECT_EQ(Ini().inisReportList[0] == "Restored Report,Y", c.reports);
    EXPECT_EQ(Ini().inisBackupList[0] == "Backup 01 Dec 2026 of Old Cellar.csv", c.backups);
    EXPECT_EQ(WineryState().WineryList[0] == "AUS Penfolds,Magill SA", c.wineries);
  }
}

// Rules that a restored file brings move wines only into the user's own
// cellar folders: any other target arrives switched off, and the user is told.
TEST_F(ListCellarImportTest, RestoredRulesWithOutsideTargetsArriveDisabled) {
  std::string text = FileBytes(Fixture("full_backup.csv"));
  // A target within the user's own cellar folder, the one kind that may stay switched on.
  const std::string inside = Ini().sIniCellarFolder + "Archive.clr";
  const std::string rules = "Rules\r\n";
  // Replacing zero characters inserts: the two rules go directly behind the section heading, so
  // they come first and the rule of the sample file becomes the third.
  text.replace(text.find(rules) + rules.size(), 0,
               "Outside,Y,,Tapveled,\"Move wine,/srv/shared/Archive.clr\",,---\r\n"
               "Inside,Y,,Tapveled,\"Move wine," +
                   inside + "\",,---\r\n");
  WriteBytes(Home() + "foreign.csv", text);
  TListCellar list;
  ASSERT_TRUE(
      list.ImportFromFile(Home() + "foreign.csv", kImportModeRestoreCSV, "YYYYYYY", "", 0, false));
  const TStringList &restored = Ini().inisRuleList;
  ASSERT_EQ(restored.Count(), 3);
  // Item 1, counted from 0, is the switch of a rule. Both added rules were written with "Y", so
  // the "N" here comes from the restore.
  EXPECT_EQ(CsvItem(1, restored[0]), "N");
  EXPECT_EQ(CsvItem(1, restored[1]), "Y");
  EXPECT_EQ(restored[2], "[ Restored Rule ],N,Tapveled");
  // The message names each switched off rule on a line of its own, which is why a line break is
  // looked for in front of the name.
  EXPECT_TRUE(Told("\r\nOutside"));
  EXPECT_FALSE(Told("Inside"));
}

TEST_F(ListCellarImportTest, RestoredWinesKeepTheirTextsAndBottles) {
  TListCellar list;
  ASSERT_TRUE(
      list.ImportFromFile(Fixture("full_backup.csv"), kImportModeRestoreCSV, "Y", "", 0, false));
  ASSERT_EQ(list.Count(), 3);
  // Quotes, commas, a leading zero and accented letters must arrive as plain text, with no trace
  // of the quoting or coding of the file.
  TListRecord &first = *list.SelectRecord(1);
  EXPECT_EQ(first.sLabel(), "Bin 28 \"Kalimna\"");
  EXPECT_EQ(first.sVariety(), "Shiraz, Mataro");
  EXPECT_EQ(first.sBarcode(), "012345678905");
  EXPECT_EQ(first.sUserNotes1(), "Ripe & round + long");
  EXPECT_EQ(first.GetBottleTag(1), "T2");
  EXPECT_EQ(first.GetBottleRackCol(1), "2");
  EXPECT_EQ(list.SelectRecord(2)->sWinery(), "Ch\xE2teau Margaux");
}

TEST_F(ListCellarImportTest, CaptionsComeFromTheColumnHeaderOfARestore) {
  Ini().inisUserFieldNames[0] = "Location";
  TListCellar list;
  // The letter at position 8 asks for the user's captions. They must be in place before the
  // headings are matched, because the file's column "Shelf" is known only under the new caption.
  ASSERT_TRUE(list.ImportFromFile(Fixture("full_backup.csv"), kImportModeRestoreCSV, "YNNNNNNY", "",
                                  0, false));
  EXPECT_EQ(Ini().inisUserFieldNames[0], "Shelf");
  EXPECT_EQ(Ini().inisUserFieldNames[1], "Bottle Size");
  // The column headed with the new caption goes into user field 1.
  EXPECT_EQ(Field(list, 1, rfUserField1), "B3");

  // Puts the old caption back and restores again without the letter at position 8; the caption
  // must then survive.
  Ini().inisUserFieldNames[0] = "Location";
  TListCellar again;
  ASSERT_TRUE(
      again.ImportFromFile(Fixture("full_backup.csv"), kImportModeRestoreCSV, "Y", "", 0, false));
  EXPECT_EQ(Ini().inisUserFieldNames[0], "Location");
}

TEST_F(ListCellarImportTest, IdenticalWinesAreMergedIntoOne) {
  // The first and third wine lines agree in winery, label, variety and vintage and differ in
  // quantity, notes and tags. The line between them differs in its vintage, which is enough to
  // keep it apart.
  const std::string file =
      WriteFile("twice.csv", {"Winery,Label,Variety,Vintage,Qty,User Notes 1,Tags",
                              "Henschke,Hill of Grace,Shiraz,2010,2,Decant,A1;A2",
                              "Henschke,Hill of Grace,Shiraz,2012,1,,B1",
                              "Henschke,Hill of Grace,Shiraz,2010,3,Cellar longer,C1;C2;C3"});
  TListCellar list;
  ASSERT_TRUE(list.ImportFromFile(file, kImportModeCSV, "YNNNNNNNY", "", 0, false));
  ASSERT_EQ(list.Count(), 3);
  TListRecord &merged = *list.SelectRecord(1);
  // Quantities add up: 2 and 3 bottles make 5.
  EXPECT_EQ(merged.sQty(), "5");
  // The expected text comes from the merging function itself, so the test does not depend on how
  // two notes are joined.
  EXPECT_EQ(merged.sUserNotes1(), IOCellarMergeNotes("Decant", "Cellar longer"));
  // Bottle -1 asks for the tags of all bottles. They follow the order of the lines, and the two
  // and three tags match the five bottles.
  EXPECT_EQ(merged.GetBottleTag(-1), "A1;A2;C1;C2;C3");
  EXPECT_EQ(list.SelectRecord(2)->sVintage(), "2012");

  // Without position 9 every line is its own wine.
  TListCellar apart;
  ASSERT_TRUE(apart.ImportFromFile(file, kImportModeCSV, "Y", "", 0, false));
  // Three wines and the entry before them.
  EXPECT_EQ(apart.Count(), 4);
}

TEST_F(ListCellarImportTest, ZeroStockLinesAreAskedAboutOnce) {
  const std::string file =
      WriteFile("zero.csv", {"Winery,Label,Variety,Qty", "Wendouree,Shiraz,Shiraz,0",
                             "Wendouree,Shiraz,Shiraz,2", "Wendouree,Shiraz,Shiraz,0",
                             "Clonakilla,Syrah,Shiraz,0"});
  {
    // The answer is given in advance, and the question must come up once although three of the
    // four wine lines have no stock.
    answerer->Answer(mrYes);
    TListCellar list;
    ASSERT_TRUE(list.ImportFromFile(file, kImportModeCSV, "YNNNNNNNY", "", 0, false));
    ASSERT_EQ(answerer->Asked().size(), 1u);
    EXPECT_EQ(answerer->Asked()[0].text.rfind("Caution: line 1 containing ", 0), 0u);
    EXPECT_NE(answerer->Asked()[0].text.find(" has zero bottles."), std::string::npos);
    // Yes: every zero-stock line is left out.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(Field(list, 1, rfQty), "2");
  }
  {
    answerer->Answer(mrNo);
    TListCellar list;
    ASSERT_TRUE(list.ImportFromFile(file, kImportModeCSV, "YNNNNNNNY", "", 0, false));
    // The question of the first import is still in the list, so 2 means one new question.
    EXPECT_EQ(answerer->Asked().size(), 2u);
    // No: each zero-stock line is a record of its own, never merged (the
    // stocked line still merges into the first record, which holds its wine).
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(Field(list, 1, rfQty), "2");
    EXPECT_EQ(Field(list, 2, rfQty), "0");
    EXPECT_EQ(Field(list, 3, rfWinery), "Clonakilla");
  }
}

TEST_F(ListCellarImportTest, AFullCellarStopsTheImport) {
  std::vector<std::string> lines = {"Winery,Label,Qty"};
  // Two wines more than a cellar can hold, so the import has to stop before the file ends.
  for (int i = 1; i <= kCellarMaxWines + 2; ++i)
    lines.push_back("Winery " + std::to_string(i) + ",Label,1");
  const std::string file = WriteFile("many.csv", lines);
  TListCellar list;
  EXPECT_FALSE(list.ImportFromFile(file, kImportModeRestoreCSV, "Y", "", 0, false));
  // The wines read before the limit stay in this list although the call reports failure; a caller
  // has to go by the result and not by the count.
  EXPECT_EQ(list.Count() - 1, kCellarMaxWines);
  EXPECT_EQ(Messages(), std::vector<std::string>{"This cellar is FULL.\r\nPlease remove entries "
                                                 "with zero stock (See Cellar,Remove) or create a "
                                                 "new cellar."});
  // Stopping early must still release the save lock and clear the running flag, or later saves and
  // imports would find the cellar busy.
  EXPECT_FALSE(CellarSaveOrSortSemaphoreBusy());
  EXPECT_FALSE(CellarStore().IOCellarImportRunning);
}

TEST_F(ListCellarImportTest, BadFilesAreReportedAndImportNothing) {
  struct Case {
    const char *name;
    std::string content;
    const char *message;
  };
  const Case cases[] = {
      {"empty.csv", "", "Incorrect Text File Format !"},
      {"cut.csv",
       "Winery,Label,User Notes 1\r\nA,B,fine\r\nC,D,\"starts here\r\nand never ends\r\n",
       "Line 3 opens a quoted field that is not closed before the end of the file."},
      {"binary.csv", std::string("Winery,Label\r\nA,B\0C\r\n", 18), "Line 2 is not text."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Home() + c.name, c.content);
    TListCellar list;
    EXPECT_FALSE(list.ImportFromFile(Home() + c.name, kImportModeCSV, "Y", "", 0, false));
    EXPECT_TRUE(Told(c.message)) << testing::PrintToString(Messages());
  }
  TListCellar list;
  EXPECT_FALSE(list.ImportFromFile(Home() + "nothing.csv", kImportModeCSV, "Y", "", 0, false));
  EXPECT_TRUE(Told("Could not find " + Home() + "nothing.csv"));
  // After a failed open the list has no entries at all, not even the one before the wines.
  EXPECT_EQ(list.Count(), 0);
}

// The wines of the table below, as they are kept: Windows-1252 text, line
// breaks in notes as CR LF. Invented names.
const std::vector<std::vector<std::string>> kForeignRows = {
    {"Vintage", "Winery", "Label", "Variety", "Qty", "User Notes 1"},
    {"2019", "M\xFCllerhof", "Ried Steinberg", "Gr\xFCner Veltliner", "6",
     "Pepper, citrus\nLong \"dry\" finish"},
    {"2020", "Ch\xE2teau Vieux Moulin",
     "Cuv\xE9"
     "e \x80 Prestige",
     "Merlot", "2", ""},
    {"2018",
     "Bodega Ib\xE1\xF1"
     "ez",
     "Crianza", "Tempranillo", "1", "Open?\n\n?Yes, soon,"},
};

TEST_F(ListCellarImportTest, FilesOfOtherProgramsImportTheSameInEveryEncodingAndLineEnd) {
  using Enc = TForeignEncoding;
  struct Case {
    Enc encoding;
    const char *lineEnd;
  };
  // Five encodings with three line ends each give 15 files of the same table. Windows-1252 with CR
  // LF comes first because the other results are compared with it.
  std::vector<Case> cases;
  for (Enc encoding : {Enc::Ansi, Enc::Utf8, Enc::Utf8Bom, Enc::Utf16LE, Enc::Utf16BE}) {
    for (const char *lineEnd : {"\r\n", "\n", "\r"}) cases.push_back({encoding, lineEnd});
  }
  // Filled by the first case and then left alone.
  std::vector<std::string> expected;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "encoding " << static_cast<int>(c.encoding) << ", line end "
                                    << testing::PrintToString(std::string(c.lineEnd)));
    // "Unicode Text" is what spreadsheets write as UTF-16: tab-separated.
    const bool utf16 = c.encoding == Enc::Utf16LE || c.encoding == Enc::Utf16BE;
    const std::string file =
        WriteForeignFile("foreign.csv", kForeignRows, utf16 ? '\t' : ',', c.encoding, c.lineEnd);
    TListCellar list;
    ASSERT_TRUE(
        list.ImportFromFile(file, utf16 ? kImportModeTab : kImportModeCSV, "Y", "", 0, false));
    EXPECT_TRUE(Messages().empty()) << testing::PrintToString(Messages());
    // An empty list of captions shows that each heading was recognised, also the first one, to
    // which a byte order mark could have stuck.
    EXPECT_TRUE(picked.empty());
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(Field(list, 1, rfVintage), "2019");
    EXPECT_EQ(Field(list, 1, rfWinery), "M\xFCllerhof");
    EXPECT_EQ(Field(list, 1, rfVariety), "Gr\xFCner Veltliner");
    // A break inside a cell is stored as CR LF whichever line end the file used.
    EXPECT_EQ(Field(list, 1, rfUserNotes1), "Pepper, citrus\r\nLong \"dry\" finish");
    // The literal is split because a hex escape takes in every hex digit that follows, and the "e"
    // would become part of it.
    EXPECT_EQ(Field(list, 2, rfLabel),
              "Cuv\xE9"
              "e \x80 Prestige");
    // Only the first line of a record loses a leading "?"; a cell keeps its blank line.
    EXPECT_EQ(Field(list, 3, rfUserNotes1), "Open?\r\n\r\n?Yes, soon,");
    std::vector<std::string> lines;
    for (int n = 1; n < list.Count(); ++n) lines.push_back(LineWithoutId(*list.SelectRecord(n)));
    // Every wine exactly as the Windows-1252 file with CR LF gives it, names tidied alike.
    if (expected.empty()) expected = lines;
    EXPECT_EQ(lines, expected);
  }
}

TEST_F(ListCellarImportTest, CharactersWithoutAPlaceInTheCellarAreCountedOnce) {
  const std::string file = Home() + "wide.csv";
  // Of the UTF-8 characters, the "\xC3\xB3" and "\xC3\x96" pairs have a place in Windows-1252. The
  // two pairs that start with C5 and the four-byte picture have none, which makes three characters
  // to report.
  WriteBytes(file,
             "Winery,Label,User Notes 1\n"
             "Winnica \xC5\x81\xC3\xB3"
             "d\xC5\xBA,Pinot Noir,Glass \xF0\x9F\x8D\xB7?\n"
             "Kelleri \xC3\x96"
             "d,Riesling,\n");
  TListCellar list;
  ASSERT_TRUE(list.ImportFromFile(file, kImportModeCSV, "Y", "", 0, false));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(Field(list, 1, rfWinery),
            "Winnica ?\xF3"
            "d?");
  // The first "?" replaces the picture and the second was in the file. The picture takes two units
  // in UTF-16 but counts and is replaced as one character.
  EXPECT_EQ(Field(list, 1, rfUserNotes1), "Glass ??");
  EXPECT_EQ(Field(list, 2, rfWinery),
            "Kelleri \xD6"
            "d");
  EXPECT_EQ(Messages(), std::vector<std::string>{"3 characters of " + file +
                                                 " cannot be held in the text of a cellar and "
                                                 "became \"?\"."});
}

TEST_F(ListCellarImportTest, QuotedCellsOverManyLinesAreReadOrRefusedForWhatIsWrong) {
  struct Case {
    const char *name;
    std::string content;
    const char *message;  // nullptr: imported
  };
  // This quote is closed in the end, but only after 1200 more lines. It is refused for its length,
  // so a stray quote cannot swallow a large file into one cell.
  std::string endless = "Winery,Label,User Notes 1\r\nA,B,\"opened";
  for (int i = 0; i < 1200; ++i) endless += "\r\nmore";
  endless += "\"\r\n";
  const Case cases[] = {
      {"spread.csv", "Winery,Label,User Notes 1\r\nA,B,\"one\r\ntwo\"\r\nC,D,\"x\"\"y\"\r\n",
       nullptr},
      {"open.csv",
       "Winery,Label,User Notes 1\r\nA,B,\"one\r\ntwo\"\r\nC,D,\"never closed\r\nE,F\r\n",
       "Line 4 opens a quoted field that is not closed before the end of the file."},
      {"endless.csv", endless, "Line 2 opens a quoted field that runs on over 1000 lines"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Home() + c.name, c.content);
    TListCellar list;
    // A case without a message is one that must import, so a null message gives an expected result
    // of true.
    EXPECT_EQ(list.ImportFromFile(Home() + c.name, kImportModeCSV, "Y", "", 0, false), !c.message);
    if (c.message) {
      EXPECT_TRUE(Told(c.message)) << testing::PrintToString(Messages());
      EXPECT_TRUE(Told("A double quote (\") is missing, or one too many."));
    } else {
      ASSERT_EQ(list.Count(), 3);
      EXPECT_EQ(Field(list, 1, rfUserNotes1), "one\r\ntwo");
      EXPECT_EQ(Field(list, 2, rfUserNotes1), "x\"y");
    }
  }
}

TEST_F(ListCellarImportTest, AWorkbookOrAFileWithoutWinesSaysSo) {
  struct Case {
    const char *name;
    std::string content;
    const char *message;
  };
  // The first two contents start like workbook files and hold zero bytes, so their lengths are
  // given explicitly. In the last case the data line is well formed, but a line without a winery
  // is no wine.
  const Case cases[] = {
      {"workbook.csv", std::string("PK\x03\x04\x14\x00\x06\x00\x08\x00\r\n[Content_Types].xml", 28),
       "This is not a text file."},
      {"binary.csv", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12),
       "This is not a text file."},
      {"headings.csv", "Vintage,Winery,Label,Qty\r\n\r\n", "holds no wines: it has a heading line"},
      {"bom.csv", "\xEF\xBB\xBFVintage,Winery,Label,Qty\n",
       "holds no wines: it has a heading line"},
      {"unnamed.csv", "Vintage,Qty\r\n2019,2\r\n",
       "holds no wines: none of its lines has a winery"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Home() + c.name, c.content);
    // Messages add up over the cases, so the count before the call is what shows that exactly one
    // was added.
    const size_t told = Messages().size();
    TListCellar list;
    EXPECT_FALSE(list.ImportFromFile(Home() + c.name, kImportModeCSV, "Y", "", 0, false));
    EXPECT_EQ(list.Count(), 0);
    // A file that will be refused must not first bother the user with a pick list for its
    // headings.
    EXPECT_TRUE(picked.empty());
    ASSERT_EQ(Messages().size(), told + 1);
    EXPECT_NE(Messages().back().find(c.message), std::string::npos) << Messages().back();
  }
}

TEST_F(ListCellarImportTest, QuietLoadTakesOnlyTheWines) {
  Ini().inisBackupList = {"old backup"};
  TListCellar list;
  // The second argument asks for a quiet load: racks and backup list stay as they were and no
  // message appears.
  ASSERT_TRUE(list.LoadFromFile(Fixture("full_backup.csv"), true));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(CellarRackList().sRackList().Count(), 0);
  EXPECT_EQ(Ini().inisBackupList[0], "old backup");
  EXPECT_TRUE(Messages().empty());

  // The same file loaded without quiet brings in the other sections too, so the backup list and
  // the racks are replaced.
  TListCellar loud;
  ASSERT_TRUE(loud.LoadFromFile(Fixture("full_backup.csv"), false));
  EXPECT_EQ(Ini().inisBackupList[0], "Backup 01 Dec 2026 of Old Cellar.csv");
  EXPECT_TRUE(CellarRackList().sRackList()[0].starts_with("Cellar Wall"));
}

TEST_F(ListCellarImportTest, BackupOfACellarRestoresIntoAFreshListWithNothingLost) {
  OpenNewCellar(TrickyWines());
  // Writes the backup as a separate CSV file in the temporary folder, while the export below
  // writes the cellar file itself. Both must restore to the same wines.
  ASSERT_TRUE(IOCellarBackupToCsv({}, kLocalCopyPrefix, kBackupSeparator));
  const std::string backup = Ini().TEMP_DIR + "Local_Copy of Test Cellar.csv";
  ASSERT_TRUE(IOCellarExport(CellarPath(), false));
  const size_t told = Messages().size();

  for (const std::string &file : {backup, CellarPath()}) {
    SCOPED_TRACE(file);
    TListCellar restored;
    ASSERT_TRUE(restored.ImportFromFile(file, kImportModeRestoreCSV, "Y", "", 0, false));
    // Both counts include the entry before the wines, so they can be compared directly.
    ASSERT_EQ(restored.Count(), CellarStore().Lines.Count());
    for (int n = 1; n < CellarStore().Lines.Count(); ++n) {
      TListRecord original;
      // The stored line is parsed and written again before comparing, so both sides have gone
      // through the same formatting.
      original.CsvToList(CellarStore().Lines[n]);
      EXPECT_EQ(LineWithoutId(*restored.SelectRecord(n)), LineWithoutId(original)) << n;
    }
  }
  // Nothing may be asked or reported while an undamaged file is restored.
  EXPECT_EQ(Messages().size(), told);
}

// A damaged backup is read as the opening reads a cellar: a wine line with
// stray bytes, a comma, a quote and a line end among them is one wine with
// its fields in place, and the message says so.
TEST_F(ListCellarImportTest, DamagedWineLinesOfABackupAreReadAsTheOpeningReadsThem) {
  OpenNewCellar(TrickyWines());
  ASSERT_TRUE(IOCellarExport(CellarPath(), false));
  std::string bytes = FileBytes(CellarPath());
  const size_t label = bytes.find(",Sauternes,");
  ASSERT_NE(label, std::string::npos);
  // Offset 5 skips the comma and "Saut", so the bytes land inside the label. They include a comma,
  // a lone quote and a line feed, which would add a field, open a quoted text and cut the wine in
  // two for a plain CSV reader.
  bytes.insert(label + 5, "\xE9\x0E,\x11\"\xF4\n\x97\x0E");
  WriteBytes(CellarPath(), bytes);

  TListCellar restored;
  // The report about the damaged record is a message that has to be answered.
  answerer->Answer(mrOk);
  ASSERT_TRUE(restored.ImportFromFile(CellarPath(), kImportModeRestoreCSV, "Y", "", 0, false));
  ASSERT_EQ(restored.Count(), 4);
  // The stray line end only broke the line; the other stray bytes are
  // characters of the label they fell in.
  EXPECT_EQ(restored.SelectRecord(2)->sLabel(),
            "Saut\xE9\x0E,\x11\"\xF4\x97\x0E"
            "ernes");
  // Variety and price stand behind the damage. That they are right shows the stray comma did not
  // push the fields along.
  EXPECT_EQ(restored.SelectRecord(2)->sVariety(), "S\xE9millon");
  EXPECT_EQ(restored.SelectRecord(2)->sPrice(), "250.50");
  EXPECT_EQ(restored.SelectRecord(3)->sWinery(), "Backslash \\ Winery");
  EXPECT_TRUE(Told("Record 2 (2001 Ch\xE2teau d'Yquem Saut"));
  EXPECT_TRUE(Told(" was damaged and has been kept with its fields in their places."));
}

TEST_F(ListCellarImportTest, ScrambledWinesOfAPasswordCellarAreRead) {
  OpenNewCellar(TrickyWines());
  // The password has to be set before the export, which then writes the wines in scrambled form.
  CellarStore().AccessPassword = "s3cret";
  ASSERT_TRUE(IOCellarExport(CellarPath(), false));
  // Makes sure the wines really are unreadable in the file; otherwise the restore below would
  // prove nothing.
  ASSERT_EQ(FileBytes(CellarPath()).find("Kalimna"), std::string::npos);

  // The password entry of the header line is handed to the import as it stands in the file, where
  // it is not in plain text either.
  const std::string passwords = IOCellarHeaderPassword(StrReadFirstLine(CellarPath()));
  ASSERT_EQ(passwords.find("s3cret"), std::string::npos);

  TListCellar restored;
  ASSERT_TRUE(
      restored.ImportFromFile(CellarPath(), kImportModeRestoreCSV, "Y", passwords, 0, false));
  ASSERT_EQ(restored.Count(), 4);
  EXPECT_EQ(restored.SelectRecord(1)->sLabel(), "Bin 28 \"Kalimna\", old vines");
  EXPECT_EQ(restored.SelectRecord(3)->sLabel(), "C:\\Cellar\\\\Two");
  // In the same run the key is still known, so no question comes up.
  EXPECT_TRUE(answerer->Asked().empty());

  // In a later run the key is asked for; a wrong entry imports nothing.
  CellarStore().AccessKeys.clear();
  answerer->AnswerInput("s3cred");
  TListCellar refused;
  EXPECT_FALSE(
      refused.ImportFromFile(CellarPath(), kImportModeRestoreCSV, "Y", passwords, 0, false));
  EXPECT_EQ(refused.Count(), 0);
  // The right password in capitals is accepted, and the wrong entry before it does not block a
  // second attempt.
  answerer->AnswerInput("S3CRET");
  TListCellar again;
  ASSERT_TRUE(again.ImportFromFile(CellarPath(), kImportModeRestoreCSV, "Y", passwords, 0, false));
  ASSERT_EQ(again.Count(), 4);
  EXPECT_EQ(again.SelectRecord(1)->sLabel(), "Bin 28 \"Kalimna\", old vines");
}

TEST_F(ListCellarImportTest, RestoredCellarLogBecomesTheCellarsTransactionLog) {
  // A backup with a column header but no wines. "EOF" closes a section, and the line "Cellar Log"
  // opens the next one.
  const std::string backup =
      WriteFile("log.csv", {"TapvelCellar,2027,202611260,,", IOCellarColumnHeader(), "EOF",
                            "Cellar Log", LogHeaderLine(), "2026,12,14,R,2019,Penfolds,Bin 28",
                            "2026,12,15,R,2019,Penfolds,Bin 28", "EOF"});
  TListCellar list;
  // Must be set before the import, because it tells which cellar the restored log belongs to.
  list.sCellarFileName = CellarPath();
  // The first letter leaves the wines out and the second takes the log.
  ASSERT_TRUE(list.ImportFromFile(backup, kImportModeRestoreCSV, "NY", "", 0, false));
  std::string name;
  TStringList lines;
  ASSERT_TRUE(StrListLoadFromFile(LogLogfileName(CellarPath()), name, lines));
  // One header line, then the restored changes.
  EXPECT_EQ(lines.Items(),
            (std::vector<std::string>{LogHeaderLine(), "2026,12,14,R,2019,Penfolds,Bin 28",
                                      "2026,12,15,R,2019,Penfolds,Bin 28"}));
}

TEST_F(ListCellarImportTest, RestoredConfigurationKeepsTheOpenCellarAndPasswords) {
  Ini().IniInstallOK = true;
  // The configuration is written to a file in the test's home folder, where it can be read back.
  Ini().sIniFile = Home() + "Tapvel.ini";
  Ini().inisCellar = "Current.clr";
  Ini().inisAccessPassword = "mine";
  TListCellar list;
  // The wines and the other lists stay out; the one "Y" at the end asks for the configuration.
  ASSERT_TRUE(list.ImportFromFile(Fixture("full_backup.csv"), kImportModeRestoreCSV, "NNNNNNNNNY",
                                  "", 0, false));
  // The setting from the backup must reach the file on disk, while the open cellar and the
  // password keep their present values.
  EXPECT_NE(FileBytes(Ini().sIniFile).find("Name=Vintrova\r\n"), std::string::npos);
  EXPECT_EQ(Ini().inisCellar, "Current.clr");
  EXPECT_EQ(Ini().inisAccessPassword, "mine");
}

TEST_F(ListCellarImportTest, GuideIdRenamesTheWineToTheGuidesNames) {
  // The guide and its loaders are global, so they are cleared before this test fills them by hand.
  ResetGuide();
  RefResetLoaders();
  TGuideState &g = Guide();
  g.sCountry = "AUS";
  // Entry 0 is a blank filler. The names stand at index 1, which is what the wine made from 1, 1,
  // 1 points to.
  g.wineryNames = {"", "Penfolds"};
  g.wineryRegions = {"0", "0"};
  g.labels = {"", "Grange"};
  g.varietals = {"", "Shiraz"};
  g.vintages.assign(8, 0);
  TGuideWine wine = guidetest::Wine(1, 1, 1);
  // The id that ties the guide wine to the first line of the file. The type flag set next comes
  // back as the wine's colour value.
  wine.SetVltID(555);
  wine.SetTypeFlags(1);
  g.amWine.push_back(wine);
  Ini().iWines = 1;
  const std::string file = WriteFile("guide.csv", {"Winery,Label,Variety,VltWineID,Qty",
                                                   "penfolds wines,grange hermitage,shiraz,555,2",
                                                   "Penfolds,Bin 389,Cabernet,777,1"});
  TListCellar list;
  ASSERT_TRUE(list.ImportFromFile(file, kImportModeRestoreCSV, "YNNNNNNNNNY", "", 0, false));
  // Cleared before the checks, because a failing ASSERT leaves the test at once and would pass the
  // made-up guide on to later tests.
  ResetGuide();
  RefResetLoaders();
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(Field(list, 1, rfWinery), "Penfolds");
  EXPECT_EQ(Field(list, 1, rfLabel), "Grange");
  EXPECT_EQ(Field(list, 1, rfVariety), "Shiraz");
  EXPECT_EQ(list.SelectRecord(1)->bRedOrWhite(), 1);
  // An id the guide does not know leaves the wine as it was.
  EXPECT_EQ(Field(list, 2, rfLabel), "Bin 389");
  // Two lines carry an id but one is in the guide, so one hit is logged.
  EXPECT_TRUE(Logged("Barcodes Found = 1"));
}

TEST_F(ListCellarImportTest, ImportIntoTheOpenCellarAddsSavesAndReopens) {
  OpenNewCellar({Wine("Penfolds", "Bin 389", "Cabernet Shiraz", 2)});
  Ini().inisActiveCellar = CellarPath();
  // The cellar has to exist on disk before the import, which saves and opens it again.
  IOCellarSave(true);
  ASSERT_TRUE(IOCellarImportFile(Fixture("foreign_tab.txt"), kImportModeTab, "Y"));
  EXPECT_TRUE(CellarStore().IsOpen);
  // One wine was there and the tab file adds two.
  ASSERT_EQ(IOCellarRecordCount(), 3);
  // Reads the file and not the open list, to show that the old and the new wines were really
  // saved.
  const std::string saved = FileBytes(CellarPath());
  EXPECT_NE(saved.find("Bin 389"), std::string::npos);
  EXPECT_NE(saved.find("The Signature"), std::string::npos);
  EXPECT_FALSE(CellarSaveOrSortSemaphoreBusy());
}

TEST_F(ListCellarImportTest, FailedImportLeavesTheOpenCellarAsItWas) {
  OpenNewCellar({Wine("Penfolds", "Bin 389", "Cabernet Shiraz", 2),
                 Wine("Henschke", "Hill of Grace", "Shiraz", 1)});
  Ini().inisActiveCellar = CellarPath();
  IOCellarSave(true);
  // Taken after the save, so the file and the lines in memory start out in agreement and any later
  // difference comes from an import.
  const std::string fileBefore = FileBytes(CellarPath());
  const std::vector<std::string> linesBefore = CellarStore().Lines.Items();

  std::vector<std::string> many = {"Winery,Label,Qty"};
  // One line fewer than a cellar can hold, so the file alone would fit. With the two wines already
  // there it is one too many, and the import must take back what it had added.
  for (int i = 1; i < kCellarMaxWines; ++i) many.push_back("W" + std::to_string(i) + ",L,1");
  WriteBytes(Home() + "cut.csv", "Winery,Label\r\nA,B\r\nC,\"D\r\n");
  const std::string files[] = {WriteFile("many.csv", many), Home() + "cut.csv",
                               Home() + "missing.csv"};
  for (const std::string &file : files) {
    SCOPED_TRACE(file);
    EXPECT_FALSE(IOCellarImportFile(file, kImportModeRestoreCSV, "Y"));
    EXPECT_EQ(FileBytes(CellarPath()), fileBefore);
    EXPECT_EQ(CellarStore().Lines.Items(), linesBefore);
    // If the cellar counted as changed, a later save would write it again although nothing was
    // taken.
    EXPECT_FALSE(CellarStore().IsChanged);
  }
  EXPECT_TRUE(Told("This cellar is FULL."));

  // A close request in the middle of the wines stops the import; none is taken.
  int steps = 0;
  // Called as the import advances; the second call acts like the user closing the program while
  // wines are being read.
  ImportHooks().progressStep = [&steps] {
    if (++steps == 2) Ini().IniIsTerminating = true;
  };
  EXPECT_FALSE(IOCellarImportFile(Fixture("foreign_tab.txt"), kImportModeTab, "Y"));
  // The flag is global and is cleared before the checks, so that nothing after this import
  // believes the program is closing.
  Ini().IniIsTerminating = false;
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(FileBytes(CellarPath()), fileBefore);
  EXPECT_EQ(CellarStore().Lines.Items(), linesBefore);
}

}  // namespace
