#include "core/storage/cellar_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCryptographicHash>

#include <sys/time.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <thread>

#include "core/model/list_record.h"
#include "core/model/rack_model.h"
#include "core/model/rack_read.h"
#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/saved_wine_lines.h"
#include "core/storage/winery_file.h"
#include "core/text/file_routines.h"
#include "core/text/ini_passwords.h"
#include "core/text/system_utils.h"

namespace {

class CellarFileTest : public CellarTest {
 protected:
  // Compares with a fixture under tests/data/storage/; with
  // VINTROVA_REGENERATE_FIXTURES set the fixture is written instead.
  static void ExpectSameAsFixture(const std::string &bytes, const std::string &fixture) {
    const std::string path = testsupport::TestDataPath("storage/" + fixture);
    if (std::getenv("VINTROVA_REGENERATE_FIXTURES")) ASSERT_TRUE(AtomicWriteFile(path, bytes));
    EXPECT_EQ(bytes, FileBytes(path)) << fixture;
  }

  // A small cellar with every section: three wines (one with a barcode, a
  // comma, a plus sign, quotes and accented letters, one with a backslash
  // and per-bottle lists shorter than its stock), a transaction log, a
  // winery, a rack, a rule, a report template, a backup and the settings.
  void SaveSmallCellar() {
    const std::string ini = Home() + "Tapvel.ini";
    WriteBytes(ini,
               "[Program]\r\nVersion=2027\r\nName=Vintrova\r\n"
               "Password=pbkdf2$1000$00$00\r\nWeb Cellar Account Password=tiger\r\n"
               "Page=1\r\nSequence=7\r\nAfter=cut\r\n");
    Ini().sIniFile = ini;
    WineryState().WineryList = TStringList{"AUS Penfolds,Magill SA,+61 8 8301 5400"};
    OpenNewCellar({});
    TCellar first = Wine("Penfolds", "Bin 28 \"Kalimna\"", "Shiraz, Mataro", 2);
    CellarSetField(first, xID2005Vintage, 0, "2019");
    CellarSetField(first, xID2005Barcode, 0, "012345678905");
    CellarSetField(first, xID2005Value, 0, "45");
    CellarSetField(first, xID2005UserNotes1, 0, "Ripe & round + long");
    AddWine(first);
    TCellar second = Wine("Ch\xE2teau Margaux", "Pavillon", "Cabernet", 1);
    CellarSetField(second, xID2005Country, 0, "FRA");
    AddWine(second);
    // A backslash, one tag for three bottles, and every field
    // after the rack lists empty.
    TCellar third = Wine("Backslash Estate", "C:\\Labels", "Pinot Noir", 3);
    CellarSetField(third, xID2005Tags, 0, "T1");
    AddWine(third);
    const std::string log = FileChangeExt(CellarPath(), ".log");
    WriteBytes(log, "Cellar Log,2027\r\nDate,Wine\r\n14 Dec 2026,Penfolds\r\n");
    CellarRackList().SetRackList(TStringList{"Main,\"ooo,ooo\",N,N,1,Y,Y"});
    Ini().inisRuleList = TStringList{"[ Previous Wines ],N,Tapveled"};
    Ini().inisReportList = TStringList{"Cellar Summary,Y"};
    Ini().inisBackupList = TStringList{"Backup 14 Dec 2026 of Test Cellar.csv"};
    ASSERT_TRUE(IOCellarSaveCellarFile({}, "", true, log, false));
  }

  // The bytes of a cellar whose wine section holds the given lines as they
  // stand in the file (the other sections empty).
  static std::string CellarBytes(const std::string &wineLines) {
    return "TapvelCellar\r\n" + IOCellarColumnHeader() + "\r\n" + wineLines +
           "EOF\r\nCellar Log\r\nEOF\r\nExtra Winery Details\r\nEOF\r\nRacks\r\nEOF\r\n"
           "Rules\r\nEOF\r\nReport Templates\r\nEOF\r\nBackups\r\nEOF\r\n";
  }
  // Whether a message holding the text was put in front of the user (the run
  // log keeps only so many lines between two writes).
  bool Shown(const std::string &text) const {
    for (const AskedMessage &asked : answerer->Asked())
      if (asked.text.find(text) != std::string::npos) return true;
    return false;
  }
  // In a forked child: opens the cellar as another program would, its user
  // answering the lock's question with OK.
  bool OpenAsAnotherProgram() {
    ForgetOpenCellar();
    answerer->Answer(mrOk);
    return IOCellarEnsureOpen(CellarPath());
  }
  // Wines with notes of 5,000 characters each: a file of about 5 KB a wine.
  static std::vector<TCellar> WinesWithLongNotes(int count) {
    std::vector<TCellar> wines;
    for (int k = 0; k < count; ++k) {
      TCellar wine = Wine("Winery " + std::to_string(k), "Label", "Shiraz");
      CellarSetField(wine, xID2005UserNotes1, 0, std::string(5000, 'n'));
      wines.push_back(wine);
    }
    return wines;
  }
  // Opens the cellar file and closes it again, as a run of the program does:
  // the opening finds nothing to change (and, when given, the rack names),
  // and the close leaves the file as it was, the same file.
  void ExpectOpenAndCloseLeaveTheFile(const std::string &step,
                                      const TStringList *rackNames = nullptr) {
    ForgetOpenCellar();
    const TFileIdentity before = FileIdentityOf(CellarPath());
    const std::string bytes = FileBytes(CellarPath());
    ASSERT_TRUE(IOCellarEnsureOpen(CellarPath())) << step;
    EXPECT_FALSE(CellarStore().IsChanged) << step;
    if (rackNames) EXPECT_EQ(CellarRackList().RackNameList(), *rackNames) << step;
    ASSERT_TRUE(IOCellarClose()) << step;
    EXPECT_TRUE(FileIdentityOf(CellarPath()) == before) << step;
    EXPECT_EQ(FileBytes(CellarPath()), bytes) << step;
  }
  // A plain wine line: record number n, winery "W<n>", label and variety.
  static std::string WineLine(int n) {
    return std::to_string(n) + ",,,W" + std::to_string(n) + ",Label,Red\r\n";
  }
};

TEST_F(CellarFileTest, EmptyCellarIsWrittenByteForByte) {
  ASSERT_TRUE(IOCellarCreateEmptyCellar(CellarPath()));
  ExpectSameAsFixture(FileBytes(CellarPath()), "empty_cellar.clr");
}

TEST_F(CellarFileTest, SmallCellarWithEverySectionIsWrittenByteForByte) {
  SaveSmallCellar();
  const std::string bytes = FileBytes(CellarPath());
  ExpectSameAsFixture(bytes, "small_cellar.clr");
  EXPECT_EQ(bytes.find("tiger"), std::string::npos);
  EXPECT_EQ(bytes.find("pbkdf2"), std::string::npos);
  EXPECT_EQ(bytes.find("After=cut"), std::string::npos);
}

TEST_F(CellarFileTest, SmallCellarOpensWithEverySection) {
  SaveSmallCellar();
  ForgetOpenCellar();
  Ini().inisBackupList.Clear();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_FALSE(CellarStore().IsChanged);
  ASSERT_EQ(IOCellarRecordCount(), 3);
  TCellar first;
  IOCellarReadRecord({}, first, 1);
  EXPECT_EQ(CellarGetField(first, xID2005Barcode, 0), "012345678905");
  EXPECT_EQ(CellarGetField(first, xID2005Label, 0), "Bin 28 \"Kalimna\"");
  EXPECT_EQ(StrDecodeCopy(first.Data.sUserNotes1), "Ripe & round + long");
  TCellar second;
  IOCellarReadRecord({}, second, 2);
  EXPECT_EQ(CellarGetField(second, xID2005Winery, 0), "Ch\xE2teau Margaux");
  TCellar third;
  IOCellarReadRecord({}, third, 3);
  EXPECT_EQ(CellarGetField(third, xID2005Label, 0), "C:\\Labels");
  EXPECT_EQ(CellarGetField(third, xIDTag, 0), "T1");
  EXPECT_EQ(CellarStore().LogLines, (TStringList{"Date,Wine", "14 Dec 2026,Penfolds"}));
  EXPECT_EQ(Ini().inisBackupList, TStringList{"Backup 14 Dec 2026 of Test Cellar.csv"});
  EXPECT_EQ(CellarRackList().RackNameList().Count(), 1);
  EXPECT_EQ(IOCellarReadRacksSection(CellarPath()), "\"Main,\"\"ooo,ooo\"\",N,N,1,Y,Y\"");
}

TEST_F(CellarFileTest, RefusedFilesAreKeptAndLeaveNoCellarOpen) {
  struct Case {
    const char *what;
    std::string bytes;
    std::string logged;
  };
  const std::string column = IOCellarColumnHeader();
  const std::vector<Case> cases = {
      {"another letter", "Xylophone,1,2\r\n", "ConfirmMsg: Cellar file format incorrect or empty"},
      {"magic word in other case", "tapvelcellar,2027\r\n" + column + "\r\nEOF\r\n",
       "ConfirmMsg: Cellar file format incorrect or empty"},
      {"another program's header", "TapvelCellarPlus,9\r\n" + column + "\r\nEOF\r\n",
       "ConfirmMsg: Cellar file format incorrect or empty"},
      {"binary junk", std::string("\x7F\x45LF\x02\x01\x00\x00\xFF\xFE", 10),
       "ConfirmMsg: Cellar file format incorrect or empty"},
      {"empty first line with content", "\r\nTapvelCellar\r\n1,2,3\r\n", " is an empty file."},
      {"zero bytes", "", " is an empty file."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ForgetOpenCellar();
    const std::string path = CellarPath(std::string(c.what) + ".clr");
    WriteBytes(path, c.bytes);
    Ini().inisActiveCellar = path;
    EXPECT_FALSE(IOCellarEnsureOpen(path));
    EXPECT_FALSE(CellarStore().IsOpen);
    EXPECT_EQ(IOCellarRecordCount(), 0);
    EXPECT_EQ(Ini().inisActiveCellar, "");
    EXPECT_EQ(FileBytes(path), c.bytes) << "the file is kept as it was";
    EXPECT_TRUE(Logged(c.logged));
  }
}

TEST_F(CellarFileTest, MissingFileIsReportedAndRecoveredFromACopyTemporary) {
  EXPECT_FALSE(IOCellarEnsureOpen(CellarPath("Nowhere.clr")));
  EXPECT_TRUE(Logged("ConfirmMsg: Cannot open " + CellarPath("Nowhere.clr")));

  OpenNewCellar({Wine("A", "One", "Red")});
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  ForgetOpenCellar();
  ASSERT_EQ(::rename(CellarPath().c_str(), CellarPath("Prewrite Test Cellar.clr").c_str()), 0);
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_EQ(IOCellarRecordCount(), 1);
  EXPECT_TRUE(Logged("Recovered " + CellarPath() + " from "));
}

// The opening places every wine's bottles in the racks just as a record made
// of its line places them, also where a per-bottle list is shorter than the
// stock and a bottle names a rack the cellar does not have.
TEST_F(CellarFileTest, OpeningPlacesTheBottlesAsTheirRecordsDo) {
  TCellar main = Wine("A", "One", "Red", 3);
  CellarSetField(main, xID2005RackNames, 0, "Main;Main");
  CellarSetField(main, xID2005RackCols, 0, "1;2");
  CellarSetField(main, xID2005RackRows, 0, "1;2");
  TCellar side = Wine("B", "Two", "White", 1);
  CellarSetField(side, xID2005RackNames, 0, "Side");
  CellarSetField(side, xID2005RackCols, 0, "2");
  CellarSetField(side, xID2005RackRows, 0, "1");
  OpenNewCellar({main, side});
  CellarRackList().SetRackList(TStringList{"Main,\"oo,oo\",N,N,1,Y,Y"});
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  ForgetOpenCellar();

  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  TListOfRacks expected;
  expected.SetRackList(CsvSplit(IOCellarReadRacksSection(CellarPath())));
  for (int n = 1; n < CellarStore().Lines.Count(); ++n) {
    TListRecord record;
    record.CsvToList(CellarStore().Lines.Items()[static_cast<size_t>(n)]);
    expected.AddRecord2Racks(record);
  }
  EXPECT_EQ(CellarRackList().sRackList(), expected.sRackList());
  EXPECT_GE(CellarRackList().GetRackIndex("Side"), 0);
}

TEST_F(CellarFileTest, BlankWinesAreDroppedAndReported) {
  OpenNewCellar({Wine("A", "One", "Red"), Wine("B", "Two", "Red"), Wine("C", "Three", "Red")});
  TStringList fields;
  CsvSplit(CellarStore().Lines[2], fields);
  fields[3] = fields[4] = fields[5] = "";
  CellarStore().Lines[2] = CsvJoin(fields);
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  ForgetOpenCellar();

  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  ASSERT_EQ(IOCellarRecordCount(), 2);
  EXPECT_TRUE(CellarStore().IsChanged);
  EXPECT_EQ(IOCellarReadFieldOfLine(2, xID2005Winery), "C");
  EXPECT_EQ(IOCellarReadFieldOfLine(2, xID2005RecordID), "2");
  EXPECT_TRUE(Logged("ConfirmMsg: Record 2 of " + CellarPath()));
  EXPECT_TRUE(Logged(" had a blank wine name and has been removed."));
}

// Blanks at the edges of the names are trimmed at the opening, in the
// line's own text: every other field stays as the line holds it, whatever
// the record would make of it (the guide numbers, a country the list does
// not hold, rows written otherwise than in their rack's style, lists
// shorter than the stock).
TEST_F(CellarFileTest, NamesWithEdgeBlanksAreTrimmedAndEveryOtherFieldKept) {
  StartupDone();
  Ini().inisCountries = TStringList{"Australia", "France"};
  Ini().inisCountryCode = TStringList{"AUS", "FRA"};
  auto wine = [](const std::string &winery, int stock, const std::string &racks,
                 const std::string &rows, const std::string &cols) {
    TCellar record = Wine(winery, "Reserve", "Shiraz", stock);
    CellarSetField(record, xID2005Region, 0, "Barossa");
    CellarSetField(record, xID2005Vintage, 0, "2015");
    CellarSetField(record, xID2005Best, 0, "2030");
    std::string tags;
    for (int b = 1; b <= stock && !racks.empty(); ++b)
      tags += (b > 1 ? ";T" : "T") + winery.substr(0, 1) + std::to_string(b);
    CellarSetField(record, xID2005Tags, 0, tags);
    CellarSetField(record, xID2005RackNames, 0, racks);
    CellarSetField(record, xID2005RackRows, 0, rows);
    CellarSetField(record, xID2005RackCols, 0, cols);
    return record;
  };
  // Wines added from the guide: a country by name, the guide's numbers.
  auto fromGuide = [&wine](const std::string &winery, const std::string &country) {
    TCellar record = wine(winery, 1, "Side", "1", "2");
    CellarSetField(record, xID_VLTCountryCode, 0, country);
    record.Wine.SetTapvelID(4321);
    record.Wine.iVltID = 98765;
    return record;
  };
  OpenNewCellar({
      wine("Alpha", 2, "Main;Side", "B;1", "2;3"),  // rows in each rack's style
      wine("Bravo", 2, "Main;Side", "B;1", "2;3"),
      wine("Charlie", 1, "Main", "B", "1"),
      wine("Delta", 0, "", "", ""),
      wine("Echo", 3, "Side", "1", "1"),  // lists shorter than the stock
      wine("Foxtrot", 2, "Main;Side", "A;2", "1;1"),
      fromGuide("Golf", "AUS"),
      fromGuide("Hotel", "FRA"),
      fromGuide("India", "AUS"),
  });
  CellarRackList().SetRackList(
      TStringList{"Main,\"ooo,ooo\",N,Y,1,Y,Y", "Side,\"ooo,ooo\",N,N,1,Y,Y"});
  // Opened and saved once, as a cellar in use: the drinking windows are filled in.
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  // Edges in the winery, the label or the region; a guide number on one, a
  // country the list does not hold (it reads as the guide's) on another.
  const std::map<int, std::pair<int, std::string>> edits = {
      {2, {rfWinery, "Bravo "}},   {3, {rfWinery, "Charlie "}}, {4, {rfLabel, "Reserve  "}},
      {5, {rfRegion, "Barossa "}}, {6, {rfWinery, "Foxtrot "}}, {7, {rfWinery, "Golf "}},
      {8, {rfRegion, "Barossa "}}, {9, {rfVariety, "Shiraz "}}};
  for (const auto &[n, edit] : edits) {
    TStringList fields;
    CsvSplit(CellarStore().Lines[n], fields);
    fields[edit.first] = edit.second;
    if (n == 3) fields[rfRackRowCsv] = "2";  // Main writes its rows as letters
    if (n == 6) StrListPut("123", rfTapvelID, fields);
    if (n == 9) fields[rfCountry] = "Atlantis";
    CellarStore().Lines[n] = StrEncode(CsvJoin(fields));
  }
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  ForgetOpenCellar();
  TStringList fileLines;
  std::string header;
  TStringList scratch;
  std::array<TFileSection, 8> sections = {TFileSection{&header, &fileLines}};
  TStr8ListsLoadOptions options;
  options.skipEmpty = true;
  options.expandReferences = false;
  ASSERT_TRUE(Str8ListsLoadFromFile(CellarPath(), sections, nullptr, nullptr, options));

  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_TRUE(CellarStore().IsChanged);
  EXPECT_TRUE(Logged("Blanks trimmed from the names of 8 wines"));
  for (const auto &[n, edit] : edits) {
    SCOPED_TRACE(n);
    TStringList expected = CsvSplit(fileLines[n]);
    expected[edit.first] = std::string(trimBlanks(expected[edit.first]));
    expected[rfBarcode] = StrRemoveChar(expected[rfBarcode], '\'');
    EXPECT_EQ(CsvSplit(CellarStore().Lines[n]), expected);
  }
  EXPECT_EQ(IOCellarReadFieldOfLine(3, xID2005Winery), "Charlie");
  EXPECT_EQ(IOCellarReadFieldOfLine(6, xIDTapvelID), "123");
  EXPECT_EQ(IOCellarReadFieldOfLine(7, xIDTapvelID), "AU4321");
  EXPECT_EQ(IOCellarReadFieldOfLine(9, xID2005Country), "Atlantis");
  TCellar golf;
  IOCellarReadRecord({}, golf, 7);
  EXPECT_EQ(golf.Wine.TapvelID(), 4321U);
  EXPECT_EQ(golf.Wine.iVltID, 98765U);
}

// The opening's checks mend a wine line in the field they check and leave
// every other field as the line holds it: a name trimmed of its blanks keeps
// the wine's guide numbers and country, and so does a wine renumbered or
// given its drinking window.
TEST_F(CellarFileTest, ChecksOfTheOpeningLeaveEveryOtherFieldAsItWas) {
  StartupDone();
  const std::string sample = FileBytes(testsupport::TestDataPath("storage/sample_wine_29.clr"));
  const size_t lineStart = sample.find("\r\n2,") + 2;
  const size_t lineEnd = sample.find("\r\n", lineStart);
  const TStringList wine = CsvSplit(sample.substr(lineStart, lineEnd - lineStart));
  ASSERT_EQ(wine[rfTapvelID], "CA2007");
  struct TCase {
    const char *what;
    std::map<int, std::string> edits;   // the fields as the damaged file holds them
    std::map<int, std::string> mended;  // as the opening leaves them
  };
  const std::vector<TCase> cases = {
      {"a label that ends in a blank", {{rfLabel, "Cove Gewurz "}}, {}},
      {"a winery that begins with a blank", {{rfWinery, " Cedar Cove Cellars"}}, {}},
      {"blanks and lists shorter than the stock",
       {{rfVariety, "Gewurztraminer  "}, {rfTagCsv, "1000122"}},
       {{rfTagCsv, "1000122;;"}}},
      {"a record number out of place", {{rfRecordID, "7"}}, {}},
      {"no drinking window", {{rfTasteNext, ""}, {rfLabel, "Cove Gewurz "}}, {{rfTasteNext, ""}}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    TStringList fields = wine;
    for (const auto &[k, text] : c.edits) fields[k] = text;
    std::string bytes = sample;
    bytes.replace(lineStart, lineEnd - lineStart, CsvJoin(fields));
    ForgetOpenCellar();
    WriteBytes(CellarPath(), bytes);
    ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
    EXPECT_TRUE(CellarStore().IsChanged);
    ASSERT_TRUE(IOCellarClose());
    TStringList lines;
    std::string name;
    std::array<TFileSection, 8> sections{};
    sections[0] = {&name, &lines};
    TStr8ListsLoadOptions options;
    options.skipEmpty = true;
    options.expandReferences = false;
    ASSERT_TRUE(Str8ListsLoadFromFile(CellarPath(), sections, nullptr, nullptr, options));
    ASSERT_EQ(lines.Count(), 4);
    const TStringList saved = CsvSplit(lines[2]);
    EXPECT_EQ(saved.Count(), wine.Count()) << lines[2];
    for (int k = 1; k < std::min(wine.Count(), saved.Count()); ++k) {
      const auto mended = c.mended.find(k);
      if (mended != c.mended.end() && k != rfTasteNext) {
        EXPECT_EQ(saved[k], mended->second) << k;
      } else if (k != rfTasteNext || c.mended.empty()) {
        EXPECT_EQ(saved[k], wine[k]) << k;
      }
    }
    EXPECT_FALSE(saved[rfTasteNext].empty());
    EXPECT_EQ(saved[rfRecordID], "2");
  }
}

// A whole wine line whose record number holds text, or none, keeps its
// fields under a new number; the message names each and says so.
TEST_F(CellarFileTest, WinesWithADamagedRecordNumberAreRenumberedAndNamed) {
  StartupDone();
  TCellar tagged = Wine("B", "Two", "Red", 1);
  CellarSetField(tagged, xID2005Tags, 0, "1000122");
  CellarSetField(tagged, xID2005Vintage, 0, "2019");
  OpenNewCellar(
      {Wine("A", "One", "Red"), tagged, Wine("C", "Three", "Red"), Wine("D", "Four", "Red")});
  for (const auto &[n, id] : {std::pair{2, "junk"}, {3, ""}, {4, "4x"}}) {
    TStringList fields;
    CsvSplit(CellarStore().Lines[n], fields);
    fields[0] = id;
    CellarStore().Lines[n] = CsvJoin(fields);
  }
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  const std::string bytes = FileBytes(CellarPath());
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  ASSERT_EQ(IOCellarRecordCount(), 4);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(IOCellarReadFieldOfLine(n, xID2005Winery),
              std::string(1, static_cast<char>('A' + n - 1)));
    EXPECT_EQ(IOCellarReadFieldOfLine(n, xID2005RecordID), std::to_string(n));
  }
  EXPECT_EQ(Tags(Stored(2)), std::vector<std::string>{"1000122"});
  EXPECT_TRUE(CellarStore().IsChanged);
  EXPECT_TRUE(Shown("Record 2 (2019 B Two) (and 2 others) of " + CellarPath() + "\r\n" +
                    " had an incorrect record number and has been renumbered."));
  EXPECT_FALSE(Shown("removed"));
  // The file as it was is kept, and stays as it was until the next save.
  EXPECT_TRUE(Shown("The file as it was before this repair is kept as"));
  EXPECT_EQ(FileBytes(CellarPath()), bytes);
}

// Record numbers are read at full width: a 16-bit id would take 65537 for 1
// and 65536 for a wrongly formatted 0.
TEST_F(CellarFileTest, RecordNumbersBeyondSixteenBitsAreRenumberedWithoutComplaint) {
  StartupDone();
  OpenNewCellar({Wine("A", "One", "Red"), Wine("B", "Two", "Red"), Wine("C", "Three", "Red")});
  const char *const ids[] = {"65537", "65536", "131075"};
  for (int n = 1; n <= 3; ++n) {
    TStringList fields;
    CsvSplit(CellarStore().Lines[n], fields);
    fields[0] = ids[n - 1];
    CellarStore().Lines[n] = CsvJoin(fields);
  }
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  ASSERT_EQ(IOCellarRecordCount(), 3);
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(IOCellarReadFieldOfLine(n, xID2005RecordID), std::to_string(n));
  EXPECT_TRUE(CellarStore().IsChanged);
  EXPECT_FALSE(Shown("incorrect format"));
}

// A cellar holds at most 4,000 wines. A bigger file opens whole and
// read-only, says so, and is neither changed by the opening nor cut by a save.
TEST_F(CellarFileTest, FileBeyondTheLimitOpensWholeAndReadOnly) {
  StartupDone();
  for (const int wines : {kCellarMaxWines, kCellarMaxWines + 1}) {
    SCOPED_TRACE(wines);
    ForgetOpenCellar();
    const bool over = wines > kCellarMaxWines;
    std::string lines;
    for (int n = 1; n <= wines; ++n) lines += WineLine(n);
    // Blanks at the edge of a name, which the opening trims in memory.
    if (over) lines += std::to_string(wines + 1) + ",,, Edge ,Label,Red\r\n";
    const int count = over ? wines + 1 : wines;
    const std::string path = CellarPath("Big " + std::to_string(wines) + ".clr");
    const std::string bytes = CellarBytes(lines);
    WriteBytes(path, bytes);

    ASSERT_TRUE(IOCellarEnsureOpen(path));
    ASSERT_EQ(IOCellarRecordCount(), count);
    EXPECT_EQ(IOCellarReadFieldOfLine(wines, xID2005Winery), "W" + std::to_string(wines));
    EXPECT_EQ(IOCellarReadFieldOfLine(wines, xID2005RecordID), std::to_string(wines));
    EXPECT_EQ(CellarStore().IsChanged, over);
    EXPECT_EQ(FileBytes(path), bytes);
    EXPECT_FALSE(Shown("incorrect format"));
    EXPECT_EQ(IOCellarIsReadOnly(), over);
    EXPECT_EQ(Shown(path + " holds " + std::to_string(count) +
                    " wines, more than the 4000 a cellar can hold."),
              over);
    if (!over) continue;

    // Opened read-only: neither a save nor the close writes the file, not
    // the opening's repairs, nor a change made through the store.
    EXPECT_EQ(IOCellarReadFieldOfLine(count, xID2005Winery), "Edge");
    TStringList fields;
    CsvSplit(CellarStore().Lines[1], fields);
    fields[rfWinery] = "Changed";
    CellarStore().Lines[1] = CsvJoin(fields);
    IOCellarSetModified();
    EXPECT_FALSE(IOCellarSaveCellarFile({}, "", false, "", false));
    EXPECT_EQ(FileBytes(path), bytes);
    EXPECT_TRUE(IOCellarClose());
    EXPECT_EQ(FileBytes(path), bytes);
    ForgetOpenCellar();
    ASSERT_TRUE(IOCellarEnsureOpen(path));
    EXPECT_EQ(IOCellarRecordCount(), count);
    EXPECT_EQ(IOCellarReadFieldOfLine(1, xID2005Winery), "W1");
  }
  // The next cellar opened is not read-only for what the last one held.
  OpenNewCellar({Wine("A", "One", "Red")}, "Small.clr");
  EXPECT_FALSE(IOCellarIsReadOnly());
}

// A damaged file may hold a long run of bytes above 127: it stays one line,
// which is no wine nor part of one, and goes, named by the wine before it.
TEST_F(CellarFileTest, LongHighByteLineIsDroppedAsOneWine) {
  StartupDone();
  std::string junk;
  for (int k = 0; k < 30000; ++k) junk.push_back(static_cast<char>(0x80 + k % 128));
  const std::string path = CellarPath("Damaged.clr");
  const std::string bytes = CellarBytes(WineLine(1) + junk + "\r\n" + WineLine(2));
  WriteBytes(path, bytes);

  ASSERT_TRUE(IOCellarEnsureOpen(path));
  ASSERT_EQ(IOCellarRecordCount(), 2);
  EXPECT_EQ(IOCellarReadFieldOfLine(1, xID2005Winery), "W1");
  EXPECT_EQ(IOCellarReadFieldOfLine(2, xID2005Winery), "W2");
  EXPECT_EQ(IOCellarReadFieldOfLine(2, xID2005RecordID), "2");
  EXPECT_TRUE(CellarStore().IsChanged);
  EXPECT_EQ(FileBytes(path), bytes);
  EXPECT_TRUE(Shown("A line after Record 1 (W1 Label) of " + path +
                    "\r\n was no part of any wine and has been removed."));
}

// A damaged wine line, opened by the user and closed: the wine stays one wine
// with its fields in their places (its tags and rack places above all), the
// stray bytes kept as the characters they are, and the message names the wine
// and says what became of it. The close writes the line in the file's own
// form, which opens again as it was and unchanged.
TEST_F(CellarFileTest, DamagedWineLinesKeepTheirWinesWithTheirFieldsInPlace) {
  StartupDone();
  const std::string log =
      "14 Dec 2026 - Added - Stock is 3\r\n15 Dec 2026 - 1 Bottle Tapveled - "
      "Stock is 3 valued at 24.00 [Total 72.00]";
  const auto wine = [&](const std::string &winery, const std::string &tags,
                        const std::string &rows) {
    TCellar record = Wine(winery, "Reserve", "Shiraz", 3);
    CellarSetField(record, xID2005Vintage, 0, "2018");
    CellarSetField(record, xID2005Log, 0, log);
    CellarSetField(record, xID2005Tags, 0, tags);
    CellarSetField(record, xID2005RackNames, 0, "Main;Main;Main");
    CellarSetField(record, xID2005RackCols, 0, "1;2;3");
    CellarSetField(record, xID2005RackRows, 0, rows);
    return record;
  };
  OpenNewCellar({wine("Acme", "1000119;1000120;1000121", "1;1;1"),
                 wine("Cedar Cove Cellars", "1000122;1000123;1000124", "2;2;2"),
                 wine("Dune", "1000125;1000126;1000127", "3;3;3")});
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  ASSERT_TRUE(IOCellarClose());
  const std::string whole = FileBytes(CellarPath());
  const size_t line = whole.find("Cedar Cove Cellars");
  const size_t lineStart = whole.rfind("\r\n", line) + 2;
  const size_t logAt = whole.find("15 Dec ", line) + 7;
  const size_t logEnd = whole.find("[Total 72.00]", line) + 12;
  ASSERT_LT(logAt + 40, logEnd);
  ASSERT_EQ(whole[logEnd + 1], ',');
  // Control bytes and bytes above 127, as a damaged disk or a cable leaves them.
  const unsigned char strayBytes[40] = {0x54, 0xf4, 0x28, 0x67, 0xa8, 0x0e, 0x14, 0xd4, 0x8b, 0x1a,
                                        0x5f, 0x97, 0x10, 0xea, 0x83, 0x38, 0x09, 0x18, 0x71, 0x6d,
                                        0x13, 0x3f, 0x19, 0x8f, 0x6e, 0x11, 0xd5, 0x92, 0x21, 0xf4,
                                        0x3b, 0xa3, 0xa2, 0x97, 0xf4, 0x11, 0x95, 0x97, 0x67, 0x0e};
  const std::string stray(reinterpret_cast<const char *>(strayBytes), sizeof strayBytes);
  const auto with = [&](std::initializer_list<std::pair<size_t, char>> bytes) {
    std::string text = stray;
    for (const auto &[k, c] : bytes) text[k] = c;
    return text;
  };
  // A stray line end only broke the line: the writer puts none in a line.
  const auto read = [](std::string text) { return StrReplace(text, "\n", ""); };
  const std::string kept = " was damaged and has been kept with its fields in their places.";
  const std::string renumbered = " had an incorrect record number and has been renumbered.";
  struct TCase {
    const char *what;
    std::string bytes;     // the damaged file
    std::string winery;    // the damaged wine's winery as read
    std::string logHolds;  // what its log holds then
    std::string message;   // what the message says of it (none: no message)
  };
  const auto replaced = [&](size_t at, size_t length, const std::string &text) {
    return std::string(whole).replace(at, length, text);
  };
  const std::string inLog = "15 Dec ";
  const std::vector<TCase> cases = {
      {"stray bytes", replaced(logAt, 40, stray), "Cedar Cove Cellars", inLog + stray, ""},
      {"stray bytes with a comma and a quote", replaced(logAt, 40, with({{8, ','}, {21, '"'}})),
       "Cedar Cove Cellars", inLog + with({{8, ','}, {21, '"'}}), kept},
      {"stray bytes with a comma, a quote and a line feed",
       replaced(logAt, 40, with({{8, ','}, {21, '"'}, {30, '\n'}})), "Cedar Cove Cellars",
       inLog + read(with({{8, ','}, {21, '"'}, {30, '\n'}})), kept},
      {"a stray comma first, then a line feed", replaced(logAt, 40, with({{0, ','}, {25, '\n'}})),
       "Cedar Cove Cellars", inLog + read(with({{0, ','}, {25, '\n'}})), kept},
      {"a stray line end before a comma", replaced(logEnd, 1, "\n"), "Cedar Cove Cellars",
       "[Total 72.00", kept},
      {"a stray byte in the record number", replaced(lineStart, 1, "\xB2"), "Cedar Cove Cellars",
       inLog, renumbered},
      {"an empty record number", replaced(lineStart, 1, ""), "Cedar Cove Cellars", inLog,
       renumbered},
      {"a NUL after the header's first word", replaced(12, 0, std::string(1, '\0')),
       "Cedar Cove Cellars", inLog, ""},
      {"a winery in UTF-8", replaced(line, 18, "Ch\xC3\xA2teau M\xC3\xBCller"),
       "Ch\xE2teau M\xFCller", inLog, ""},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    ForgetOpenCellar();
    WriteBytes(CellarPath(), c.bytes);
    const size_t asked = answerer->Asked().size();
    answerer->Answer(mrOk);
    ASSERT_TRUE(CellarUserOpenCellar(CellarPath()));
    const auto expectWines = [&] {
      ASSERT_EQ(IOCellarRecordCount(), 3);
      const TCellar damaged = Stored(2);
      EXPECT_EQ(CellarGetField(damaged, xID2005Winery, 0), c.winery);
      EXPECT_EQ(CellarGetField(damaged, xID2005Vintage, 0), "2018");
      EXPECT_EQ(CellarGetField(damaged, xID2005Label, 0), "Reserve");
      EXPECT_NE(CellarGetField(damaged, xID2005Log, 0).find(c.logHolds), std::string::npos)
          << CellarGetField(damaged, xID2005Log, 0);
      EXPECT_EQ(Tags(damaged), (std::vector<std::string>{"1000122", "1000123", "1000124"}));
      EXPECT_EQ(Spots(2), (std::vector<std::string>{"Main/1/2", "Main/2/2", "Main/3/2"}));
      EXPECT_EQ(Tags(Stored(3)), (std::vector<std::string>{"1000125", "1000126", "1000127"}));
    };
    expectWines();
    if (c.message.empty()) {
      EXPECT_EQ(answerer->Asked().size(), asked);
    } else {
      ASSERT_EQ(answerer->Asked().size(), asked + 1);
      const std::string &text = answerer->Last().text;
      EXPECT_EQ(text.find("Record 2 (2018 " + c.winery + " Reserve) of " + CellarPath() + "\r\n" +
                          c.message),
                0u)
          << text;
      EXPECT_NE(text.find("The file as it was before this repair is kept as"), std::string::npos);
    }
    // Only the close writes the file, in its own form.
    EXPECT_TRUE(CellarStore().IsChanged);
    EXPECT_EQ(FileBytes(CellarPath()), c.bytes);
    ASSERT_TRUE(IOCellarClose());
    const std::string saved = FileBytes(CellarPath());
    EXPECT_EQ(saved.find(stray.substr(1, 4)), std::string::npos);
    EXPECT_EQ(saved.find('\0'), std::string::npos);
    if (c.winery != "Cedar Cove Cellars")
      EXPECT_NE(saved.find(",Ch&#226;teau M&#252;ller,"), std::string::npos);

    ForgetOpenCellar();
    ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
    expectWines();
    EXPECT_FALSE(CellarStore().IsChanged);
    EXPECT_EQ(answerer->Asked().size(), asked + (c.message.empty() ? 0 : 1));
    ASSERT_TRUE(IOCellarClose());
  }
}

TEST_F(CellarFileTest, BarcodesAreStoredBetweenApostrophesAndReadBackWithout) {
  TCellar wine = Wine("A", "One", "Red");
  CellarSetField(wine, xID2005Barcode, 0, "9300000000001");
  OpenNewCellar({wine});
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  EXPECT_NE(FileBytes(CellarPath()).find(",'9300000000001',"), std::string::npos);
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_EQ(IOCellarReadFieldOfLine(1, xID2005Barcode), "9300000000001");
}

// What a user types into a wine's names and notes comes back unchanged from a
// saved cellar opened again in a fresh store.
TEST_F(CellarFileTest, TypedNamesAndNotesSurviveSaveAndReopen) {
  const int kNames[] = {xID2005Winery, xID2005Label, xID2005Variety, xID2005Region,
                        xIDWinemakerNotes};
  constexpr size_t kTexts =
      std::size(kNames) + 2;  // and the two notes, as the notes boxes keep them
  std::mt19937 rng(1402);
  const std::string alphabet = "&#+;~/n0123456789\xE9\xFF\x80\\\",'?";
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 14);
  auto typedText = [&] {
    std::string text;
    for (int i = length(rng); i > 0; --i) text.push_back(alphabet[pick(rng)]);
    return text;
  };
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::vector<std::string>> typed;
    std::vector<TCellar> wines;
    for (int n = 0; n < 25; ++n) {
      std::vector<std::string> texts;
      // The winery is never blank, so that no wine counts as blank.
      texts.push_back("W" + typedText());
      while (texts.size() < kTexts) texts.push_back(typedText());
      if (round == 0 && n < 4) {
        const char *chosen[] = {"R&+D", "&&+", "C:\\Labels", "a&\xE9+"};
        texts.assign(kTexts, chosen[n]);
      }
      TCellar wine = Wine("", "", "");
      for (size_t f = 0; f < std::size(kNames); ++f) CellarSetField(wine, kNames[f], 0, texts[f]);
      wine.Data.sUserNotes1 = IOCellarStoredNotes(texts[kTexts - 2]);
      wine.Data.sUserNotes2 = IOCellarStoredNotes(texts[kTexts - 1]);
      wines.push_back(wine);
      typed.push_back(texts);
    }
    ForgetOpenCellar();
    OpenNewCellar(wines);
    ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
    ForgetOpenCellar();
    ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
    ASSERT_EQ(IOCellarRecordCount(), static_cast<int>(wines.size()));
    for (size_t n = 0; n < wines.size(); ++n) {
      TCellar back;
      IOCellarReadRecord({}, back, static_cast<int>(n) + 1);
      std::vector<std::string> texts;
      for (int id : kNames) texts.push_back(CellarGetField(back, id, 0));
      texts.push_back(IOCellarNotesText(back.Data.sUserNotes1));
      texts.push_back(IOCellarNotesText(back.Data.sUserNotes2));
      EXPECT_EQ(texts, typed[n]) << n;
    }
    if (::testing::Test::HasFailure()) return;
  }
}

TEST_F(CellarFileTest, OpeningTheOpenCellarAgainChangesNothing) {
  OpenNewCellar({Wine("A", "One", "Red")});
  CellarStore().ReadOnlyPassword = "ro";
  CellarStore().AccessPassword = "acc";
  const TStringList lines = CellarStore().Lines;
  EXPECT_EQ(IOCellarOpenTheCellar(CellarPath(), false), "ro,acc");
  EXPECT_EQ(CellarStore().Lines, lines);
  EXPECT_TRUE(CellarStore().IsOpen);
}

// A "+" in a setting is written in the form the reader reads, and a file of
// older versions that holds it as it stands reads it as itself: neither is a
// stray byte, so an unchanged cellar is never rewritten.
TEST_F(CellarFileTest, SettingsWithAPlusLeaveAnUnchangedCellarAsItIs) {
  Ini().sIniFile = Home() + "Tapvel.ini";
  WriteBytes(Ini().sIniFile,
             "[Program]\r\nReport Header Text=Wine+Food\r\nCustom Search Name=R&+D\r\n");
  OpenNewCellar({Wine("Penfolds", "Bin 389", "Shiraz")});
  ASSERT_TRUE(IOCellarClose());
  const std::string written = FileBytes(CellarPath());
  EXPECT_EQ(written.find("Wine+Food"), std::string::npos);
  std::string older = written;
  for (const auto &[now, before] :
       {std::pair{"Wine&#43;Food", "Wine+Food"}, std::pair{"R&#038;&#43;D", "R&+D"}}) {
    const size_t at = older.find(now);
    ASSERT_NE(at, std::string::npos) << now;
    older.replace(at, std::string_view(now).size(), before);
  }

  for (const auto &[form, bytes] : {std::pair{"as written", written}, std::pair{"older", older}}) {
    WriteBytes(CellarPath(), bytes);
    ExpectOpenAndCloseLeaveTheFile(std::string(form) + ", second opening");
    ExpectOpenAndCloseLeaveTheFile(std::string(form) + ", third opening");
  }
  EXPECT_FALSE(Logged("stray bytes kept as characters"));
}

// Wines in racks the cellar lacks, with no rows given, add racks without
// cells, which the opening removes from the file's list: the save writes no
// such rack, so the rack list keeps one order and the cellar is not
// rewritten at every close. A file that holds them loses them at its first
// close.
TEST_F(CellarFileTest, RacksWithoutCellsKeepTheRackListInOneOrder) {
  const auto shelved = [](const std::string &winery, const std::string &rack) {
    TCellar wine = Wine(winery, "Reserve", "Shiraz", 1);
    CellarSetField(wine, xID2005RackNames, 0, rack);
    CellarSetField(wine, xID2005RackCols, 0, "1");
    return wine;
  };
  OpenNewCellar({shelved("A", "Shelf A"), shelved("B", "Shelf B"), shelved("C", "Main")});
  CellarRackList().SetRackList({"Main,\"oo,oo\",N,N,1,Y,Y"});
  ASSERT_TRUE(IOCellarClose());
  const std::string racks = IOCellarReadRacksSection(CellarPath());
  EXPECT_EQ(racks, "\"Main,\"\"oo,oo\"\",N,N,1,Y,Y\"");
  const TStringList names{"Main", "Shelf A", "Shelf B"};
  for (const char *step : {"second opening", "third opening", "fourth opening"}) {
    ExpectOpenAndCloseLeaveTheFile(step, &names);
    EXPECT_EQ(IOCellarReadRacksSection(CellarPath()), racks) << step;
  }

  std::string older = FileBytes(CellarPath());
  const size_t section = older.find("\r\nRacks\r\n");
  ASSERT_NE(section, std::string::npos);
  older.insert(older.find("\r\nEOF\r\n", section) + 2,
               "Shelf A,,N,N,1,Y,Y\r\nShelf B,,N,N,1,Y,Y\r\n");
  WriteBytes(CellarPath(), older);
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  ASSERT_TRUE(IOCellarClose());
  EXPECT_EQ(IOCellarReadRacksSection(CellarPath()), racks);
  ExpectOpenAndCloseLeaveTheFile("after the repair", &names);
}

// What must never be found in a cellar with the read-only password "Cork7" and
// the access password "Vault9": the passwords in any letter case, the packed
// form of the settings that older files kept them in, and the wines' names.
void ExpectNoSecretIn(const std::string &bytes, const std::string &where) {
  for (const std::string &secret :
       {std::string("Cork7"), std::string("CORK7"), std::string("Vault9"), std::string("VAULT9"),
        StrScramble("Cork7,Vault9"), std::string("Secret Winery")})
    EXPECT_EQ(bytes.find(secret), std::string::npos) << where << " holds " << secret;
}

TEST_F(CellarFileTest, PasswordsAreKeptAsVerifiersAndTheWinesNeedTheAccessPassword) {
  OpenNewCellar({Wine("Secret Winery", "Hidden", "Red"), Wine("Other", "Two", "White")});
  // As the password dialog sets them: in clear, until the save, with the
  // read-only one entered for this run.
  CellarStore().ReadOnlyPassword = "Cork7";
  CellarStore().UserReadOnlyEntry = "Cork7";
  CellarStore().AccessPassword = "Vault9";
  const std::string backup = Ini().BACKUP_DIR + "Backup of Test Cellar.csv";
  ASSERT_TRUE(IOCellarSaveCellarFile(backup, "Backup", true, "", false));
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  for (const std::string &file : {CellarPath(), backup}) {
    ExpectNoSecretIn(FileBytes(file), file);
    const std::string passwords = IOCellarHeaderPassword(UtilFileFirstLine(file));
    EXPECT_TRUE(IniIsLocalPasswordHash(CsvItem(0, passwords))) << passwords;
    EXPECT_TRUE(IniIsLocalPasswordHash(CsvItem(1, passwords))) << passwords;
    EXPECT_FALSE(IOCellarHeaderPasswordIsOlderForm(passwords));
  }
  // The run log names wines, never a password.
  for (const char *secret : {"Cork7", "CORK7", "Vault9", "VAULT9"}) EXPECT_FALSE(Logged(secret));
  // Each save scrambles the lines under a salt of its own.
  EXPECT_NE(CsvItem(2, IOCellarHeaderPassword(UtilFileFirstLine(CellarPath()))),
            CsvItem(2, IOCellarHeaderPassword(UtilFileFirstLine(backup))));

  // A new run knows no key: the opening asks, and a wrong entry opens nothing
  // and leaves no lock behind (the last run's went at its close).
  IOCellarDeleteLock(CellarPath());
  ForgetOpenCellar();
  answerer->AnswerInput("Vault8");
  EXPECT_FALSE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_FALSE(CellarStore().IsOpen);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(IOCellarLockPath(CellarPath()))));
  ASSERT_EQ(answerer->Asked().size(), 1u);
  EXPECT_EQ(answerer->Asked()[0].text,
            "Access to Test Cellar.clr is protected by a password\r\n\r\n"
            "Please enter the access password for this cellar");

  answerer->AnswerInput("vault9");
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_EQ(IOCellarReadFieldOfLine(1, xID2005Winery), "Secret Winery");
  EXPECT_EQ(IOCellarReadFieldOfLine(2, xID2005Winery), "Other");
  EXPECT_FALSE(CellarStore().IsChanged);
  EXPECT_TRUE(IOCellarIsReadOnlyByPassword());
  CellarStore().UserReadOnlyEntry = "CORK7";
  EXPECT_FALSE(IOCellarIsReadOnlyByPassword());

  // The key stays for the run: the backup opens without a second question.
  const size_t asked = answerer->Asked().size();
  ASSERT_TRUE(IOCellarEnsureOpen(backup));
  EXPECT_EQ(IOCellarReadFieldOfLine(1, xID2005Winery), "Secret Winery");
  EXPECT_EQ(answerer->Asked().size(), asked);
}

// A cellar file as earlier versions wrote it: the password pair in the packed
// form of the settings, and each wine line XORed with SHA-256 of the password,
// "|", the record number, "|" and the block number, written as "$" and hex.
void RewriteInTheOlderForm(const std::string &path, const std::string &readOnly,
                           const std::string &access) {
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  TStringList lines;
  lines.SetText(bytes);
  lines[0] = CsvSetItem(IniScramblePassword(readOnly, access), 3, lines[0]);
  for (int n = 1; lines[n + 1] != "EOF"; ++n) {
    const std::string &line = lines[n + 1];
    std::string stream;
    for (int block = 0; stream.size() < line.size(); ++block) {
      const std::string input = access + "|" + std::to_string(n) + "|" + std::to_string(block);
      stream +=
          QCryptographicHash::hash(QByteArray::fromStdString(input), QCryptographicHash::Sha256)
              .toStdString();
    }
    std::string mixed = line;
    for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = static_cast<char>(mixed[i] ^ stream[i]);
    lines[n + 1] = "$" + StrToHex(mixed);
  }
  std::string text;
  for (const std::string &line : lines) text += line + "\r\n";
  ASSERT_TRUE(AtomicWriteFile(path, text));
}

TEST_F(CellarFileTest, OlderFileWithClearPasswordsOpensAndIsRewrittenInTheNewForm) {
  OpenNewCellar({Wine("Secret Winery", "Hidden", "Red"), Wine("Other", "Two", "White")});
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  ForgetOpenCellar();
  RewriteInTheOlderForm(CellarPath(), "Cork7", "Vault9");
  ASSERT_EQ(FileBytes(CellarPath()).find("Secret Winery"), std::string::npos);

  // Its header holds the passwords, so it opens as it always did.
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_TRUE(answerer->Asked().empty());
  EXPECT_EQ(IOCellarReadFieldOfLine(1, xID2005Winery), "Secret Winery");
  EXPECT_EQ(IOCellarReadFieldOfLine(2, xID2005Winery), "Other");
  EXPECT_TRUE(IOCellarIsReadOnlyByPassword());
  CellarStore().UserReadOnlyEntry = "cork7";
  EXPECT_FALSE(IOCellarIsReadOnlyByPassword());
  // The next save writes the new form without being asked to.
  EXPECT_TRUE(CellarStore().IsChanged);
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  ExpectNoSecretIn(FileBytes(CellarPath()), "the saved cellar");
  EXPECT_FALSE(
      IOCellarHeaderPasswordIsOlderForm(IOCellarHeaderPassword(UtilFileFirstLine(CellarPath()))));

  ForgetOpenCellar();
  answerer->AnswerInput("Cork7");
  EXPECT_FALSE(IOCellarEnsureOpen(CellarPath()));
  answerer->AnswerInput("VAULT9");
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_EQ(IOCellarReadFieldOfLine(1, xID2005Winery), "Secret Winery");
  EXPECT_EQ(IOCellarReadFieldOfLine(2, xID2005Winery), "Other");
  EXPECT_FALSE(CellarStore().IsChanged);
}

TEST_F(CellarFileTest, WinesOnlyExportOfAPasswordCellarIsPlainCsv) {
  OpenNewCellar({Wine("Secret Winery", "Hidden", "Red")});
  CellarStore().AccessPassword = "Vault9";
  const std::string csv = Home() + "wines.csv";
  ASSERT_TRUE(IOCellarSaveCellarFile(csv, "CSV", true, "", true));
  const std::string bytes = FileBytes(csv);
  EXPECT_NE(bytes.find("Secret Winery"), std::string::npos);
  EXPECT_EQ(bytes.find("Vault9"), std::string::npos);
}

TEST_F(CellarFileTest, WebCellarLosesItsPasswordsOnSave) {
  OpenNewCellar({Wine("A", "One", "Red")}, "www.shared.clr");
  // Entered by the user, so the cellar is not read-only in this run.
  CellarStore().ReadOnlyPassword = "ro";
  CellarStore().UserReadOnlyEntry = "ro";
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  EXPECT_EQ(CellarStore().ReadOnlyPassword, "");
  EXPECT_TRUE(Logged("Read-Only password protection is not available for web cellars"));
  EXPECT_EQ(IOCellarHeaderPassword(UtilFileFirstLine(CellarPath("www.shared.clr"))), "");
}

TEST_F(CellarFileTest, FailedSaveKeepsTheOldFileAndTheChanges) {
  OpenNewCellar({Wine("A", "One", "Red")});
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  const std::string old = FileBytes(CellarPath());
  AddWine(Wine("B", "Two", "Red"));
  ASSERT_TRUE(CellarStore().IsChanged);

  AtomicWriteInjectFailureAfter(100);
  EXPECT_FALSE(IOCellarSaveCellarFile({}, "", false, "", false));
  AtomicWriteInjectFailureAfter(-1);
  EXPECT_EQ(FileBytes(CellarPath()), old);
  EXPECT_TRUE(CellarStore().IsChanged);
  EXPECT_EQ(IOCellarRecordCount(), 2);
  EXPECT_TRUE(Logged("Exception occurred when attempting to save to " + CellarPath()));

  if (::geteuid() != 0) {
    ::chmod(Ini().sIniCellarFolder.c_str(), 0500);
    EXPECT_FALSE(IOCellarSaveCellarFile({}, "", false, "", false));
    ::chmod(Ini().sIniCellarFolder.c_str(), 0700);
    EXPECT_EQ(FileBytes(CellarPath()), old);
    EXPECT_TRUE(CellarStore().IsChanged);
  }
  EXPECT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  EXPECT_FALSE(CellarStore().IsChanged);
}

TEST_F(CellarFileTest, DamagedFilesNeverCrashAndAreNeverChanged) {
  SaveSmallCellar();
  const std::string whole = FileBytes(CellarPath());
  std::vector<std::string> damaged;
  for (size_t cut = 1; cut < whole.size(); cut += 7) damaged.push_back(whole.substr(0, cut));
  std::string noEof = whole;
  for (size_t pos; (pos = noEof.find("EOF\r\n")) != std::string::npos;) noEof.erase(pos, 5);
  damaged.push_back(noEof);
  damaged.push_back(whole.substr(0, whole.find("\r\n") + 2) + IOCellarColumnHeader() + "\r\n" +
                    std::string(300000, 'x') + "\r\n1,2\r\n" + std::string(200, ',') + "\r\n");
  std::mt19937 random(7);
  for (int k = 0; k < 20; ++k) {
    std::string junk = whole;
    for (int j = 0; j < 30; ++j) junk[random() % junk.size()] = static_cast<char>(random());
    damaged.push_back(junk);
  }
  // The fuzzers' seeds of damaged cellars.
  const QDir seeds(QString::fromStdString(testsupport::TestDataPath("storage/fuzz")));
  for (const QString &seed : seeds.entryList({"*.clr"}, QDir::Files, QDir::Name))
    damaged.push_back(FileBytes(seeds.filePath(seed).toStdString()));
  for (size_t k = 0; k < damaged.size(); ++k) {
    SCOPED_TRACE(k);
    ForgetOpenCellar();
    const std::string path = CellarPath("Damaged.clr");
    WriteBytes(path, damaged[k]);
    IOCellarEnsureOpen(path);
    for (int n = 1; n <= IOCellarRecordCount(); ++n) {
      TCellar record;
      IOCellarReadRecord({}, record, n);
    }
    EXPECT_EQ(FileBytes(path), damaged[k]);
  }
}

TEST_F(CellarFileTest, RacksSectionOfAClosedFile) {
  const std::string path = CellarPath("Racks.clr");
  WriteBytes(path, "TapvelCellar\r\nRecord ID\r\nEOF\r\nRacks\r\nA,o\r\nB,oo\r\nEOF\r\nRules\r\n");
  EXPECT_EQ(IOCellarReadRacksSection(path), "\"A,o\",\"B,oo\"");
  WriteBytes(path, "TapvelCellar\r\nEOF\r\nRacks\r\nA,o\r\nB,oo\r\n");
  EXPECT_EQ(IOCellarReadRacksSection(path), "\"A,o\",\"B,oo\"");
  WriteBytes(path, "TapvelCellar\r\nEOF\r\n");
  EXPECT_EQ(IOCellarReadRacksSection(path), "");
  EXPECT_EQ(IOCellarReadRacksSection(CellarPath("Missing.clr")), "");
}

TEST_F(CellarFileTest, CorruptionCheckReportsBlankWines) {
  OpenNewCellar({Wine("A", "One", "Red"), Wine("B", "Two", "Red"), Wine("C", "Three", "Red")});
  for (int n : {2, 3}) {
    TStringList fields;
    CsvSplit(CellarStore().Lines[n], fields);
    fields[3] = fields[4] = fields[5] = "";
    CellarStore().Lines[n] = CsvJoin(fields);
  }
  IOCellarCorruptionCheck(true);
  EXPECT_TRUE(Logged("ConfirmMsg: Record 2+3 of Test Cellar.clr"));
}

unsigned ModeOf(const std::string &path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Sets the umask for a test and puts the previous one back.
class TUmask {
 public:
  explicit TUmask(mode_t mask) : m_previous(::umask(mask)) {}
  ~TUmask() { ::umask(m_previous); }
  TUmask(const TUmask &) = delete;
  TUmask &operator=(const TUmask &) = delete;

 private:
  mode_t m_previous;
};

// A save killed at any instant leaves the old or the new cellar whole.
TEST_F(CellarFileTest, SaveKilledAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
  std::vector<TCellar> wines;
  for (int k = 0; k < 40; ++k)
    wines.push_back(Wine("Winery " + std::to_string(k), "Label", "Shiraz", k % 7));
  OpenNewCellar(wines);
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  const std::string oldBytes = FileBytes(CellarPath());
  const std::string oldLine = CellarStore().Lines[1];
  TCellar changed = Wine("Winery 0", "Label", "Shiraz", 99);
  changed.wRecordNumber = 1;
  ASSERT_TRUE(IOCellarWriteRecord({}, changed, 1, false, false));
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  const std::string newBytes = FileBytes(CellarPath());
  const std::string newLine = CellarStore().Lines[1];
  ASSERT_NE(oldBytes, newBytes);

  // Each child is a program that opens the cellar as the last one left it.
  ASSERT_TRUE(IOCellarClose());
  std::mt19937 random(2026);
  const int kills = 100;
  int oldSeen = 0;
  int newSeen = 0;
  for (int k = 0; k < kills; ++k) {
    // The child opens the cellar and says so, then waits for its orders: how
    // many saves to make before it says so and stops ('0': saves on and on).
    // Its saves write the old wines, then the new ones, in turn.
    int opened[2];
    int go[2];
    int saved[2];
    ASSERT_EQ(::pipe(opened), 0);
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(saved), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A lock a killed child had only begun to write names nobody.
      if (!OpenAsAnotherProgram()) ::_exit(1);
      char token = 'r';
      if (::write(opened[1], &token, 1) != 1) ::_exit(1);
      char saves = 0;
      if (::read(go[0], &saves, 1) != 1) ::_exit(0);
      for (int round = 0;; ++round) {
        CellarStore().Lines[1] = round % 2 ? newLine : oldLine;
        IOCellarSaveCellarFile({}, "", false, "", false);
        if (saves != '0' && round + 1 == saves - '0') {
          // Said, it waits for the kill.
          const bool told = ::write(saved[1], "s", 1) == 1 && ::read(go[0], &token, 1) == 1;
          ::_exit(told ? 0 : 1);
        }
      }
    }
    ::close(opened[1]);
    char ready = 0;
    const bool childOpened = ::read(opened[0], &ready, 1) == 1;
    ::close(opened[0]);
    ASSERT_TRUE(childOpened) << "the child could not open the cellar";
    // Most kills land at a random moment of the saves (a save with its syncs
    // takes tens of milliseconds). Some land where the file's state is known
    // whatever the machine's speed or load, as the child said how far it got:
    // before any save, once the first save (the old wines) is done, or once
    // the second (the new wines) is.
    const char *expected = nullptr;
    if (k % 20 == 4) {
      // Killed before it was told to save.
    } else if (k % 20 == 9 || k % 20 == 19) {
      const bool first = k % 20 == 19;
      ASSERT_EQ(::write(go[1], first ? "1" : "2", 1), 1);
      char token = 0;
      ASSERT_EQ(::read(saved[0], &token, 1), 1) << "the child died in its save, kill " << k;
      expected = first ? "old" : "new";
    } else {
      ASSERT_EQ(::write(go[1], "0", 1), 1);
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 50000));
    }
    ::kill(child, SIGKILL);
    for (const int fd : {go[0], go[1], saved[0], saved[1]}) ::close(fd);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string bytes = FileBytes(CellarPath());
    ASSERT_TRUE(bytes == oldBytes || bytes == newBytes) << "after kill " << k;
    if (expected != nullptr)
      ASSERT_EQ(bytes == oldBytes ? "old" : "new", std::string(expected)) << "after kill " << k;
    (bytes == oldBytes ? oldSeen : newSeen)++;
  }
  // Both states seen: the children did replace the file between kills.
  EXPECT_GE(oldSeen, kills / 20);
  EXPECT_GE(newSeen, kills / 20);

  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_EQ(IOCellarRecordCount(), 40);
  // What the killed saves left is gone: no temporary of the atomic write, and
  // no copy of the safe write while the cellar is whole.
  for (const std::string &folder : {Ini().sIniCellarFolder, Ini().TEMP_DIR}) {
    for (const std::string &name : FilesIn(folder)) {
      EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
      EXPECT_FALSE(name.starts_with("Prewrite") || name.starts_with("Previous")) << name;
    }
  }
}

// Two programs have the cellar open (the second one's user answered the
// lock's question with OK). Each save writes the whole cellar from memory, so
// a save over the other program's would lose its changes: this program's
// cellar goes beside it instead, and the user is told of both files.
TEST_F(CellarFileTest, TwoProgramsSavingOneCellarLoseNeitherProgramsChanges) {
  StartupDone();
  OpenNewCellar({Wine("A", "One", "Red")});
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!OpenAsAnotherProgram()) ::_exit(1);
    AddWine(Wine("B", "Theirs", "Red"));
    ::_exit(IOCellarSaveCellarFile({}, "", false, "", false) ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string theirs = FileBytes(CellarPath());

  AddWine(Wine("C", "Mine", "Red"));
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  EXPECT_FALSE(CellarStore().IsChanged);
  EXPECT_EQ(FileBytes(CellarPath()), theirs);
  const std::string side = CellarPath("Test Cellar (changes of 14 Dec 2026 10.30.00).clr");
  EXPECT_EQ(answerer->Last().text,
            CellarPath() +
                " was saved by another program after this program opened it.\r\n\r\n"
                "So that neither program's changes are lost, this cellar has been saved "
                "as\r\n" +
                side + "\r\nand " + CellarPath() +
                " has been left as the other program saved it.\r\n\r\n"
                "Until the cellar is opened again, its changes are saved there.");
  // Later saves of this opening go there too, without another word.
  const size_t asked = answerer->Asked().size();
  AddWine(Wine("D", "Mine too", "Red"));
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  EXPECT_EQ(answerer->Asked().size(), asked);
  EXPECT_EQ(FileBytes(CellarPath()), theirs);

  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(side));
  ASSERT_EQ(IOCellarRecordCount(), 3);
  EXPECT_EQ(IOCellarReadFieldOfLine(2, xID2005Label), "Mine");
  EXPECT_EQ(IOCellarReadFieldOfLine(3, xID2005Label), "Mine too");
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  ASSERT_EQ(IOCellarRecordCount(), 2);
  EXPECT_EQ(IOCellarReadFieldOfLine(2, xID2005Label), "Theirs");
}

// While a private cellar (0600) is written, no copy of it is readable by
// others, from the first byte of each temporary on: the work folder's
// "Prewrite " copy, its "Previous " copy and a backup copied over another.
TEST_F(CellarFileTest, CopiesOfAPrivateCellarArePrivateFromTheirFirstByte) {
  const TUmask mask(022);
  OpenNewCellar({Wine("A", "One", "Red")});
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  ASSERT_EQ(::chmod(CellarPath().c_str(), 0600), 0);
  const std::string dated = Ini().BACKUP_DIR + "Backup 14 Dec 2026 of Test Cellar.clr";
  WriteBytes(dated, "older backup\r\n");
  ASSERT_EQ(::chmod(dated.c_str(), 0600), 0);
  std::map<std::string, unsigned> modes;
  AtomicWriteObserveFirstByte([&modes](const std::string &temporary) {
    struct stat info {};
    modes[temporary] = ::stat(temporary.c_str(), &info) == 0 ? info.st_mode & 07777 : 01;
  });
  AddWine(Wine("B", "Two", "Red"));
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  ASSERT_EQ(IOCellarCopyFile(CellarPath(), dated, true), dated);
  AtomicWriteObserveFirstByte(nullptr);
  EXPECT_GE(modes.size(), 2u);
  for (const auto &[temporary, mode] : modes) EXPECT_EQ(mode, 0600u) << temporary;
  EXPECT_EQ(ModeOf(CellarPath()), 0600u);
  EXPECT_EQ(ModeOf(dated), 0600u);
}

// A work folder on a small disk of its own that is full: the save writes the
// cellar in the cellar's own folder, which has room.
TEST_F(CellarFileTest, SaveWithAFullWorkFolderWritesBesideTheCellar) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small disk needs root";
  const std::string temp = Home() + "Small Temp";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(temp)));
  if (::mount("tmpfs", temp.c_str(), "tmpfs", 0, "size=100k") != 0)
    GTEST_SKIP() << "cannot mount a small disk here: " << std::strerror(errno);
  Ini().TEMP_DIR = temp + "/";
  OpenNewCellar(WinesWithLongNotes(30));
  const bool saved = IOCellarSaveCellarFile({}, "", false, "", false);
  const QStringList left = QDir(QString::fromStdString(temp)).entryList(QDir::Files);
  ::umount(temp.c_str());
  ASSERT_TRUE(saved);
  EXPECT_GT(FileBytes(CellarPath()).size(), 100u * 1024);
  EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_EQ(IOCellarRecordCount(), 30);
}

// The owner part of a temporary's name written on this machine.
std::string OwnerTag(long long pid) {
  std::string host;
  for (char c : LocalHostName()) {
    if (std::isalnum(static_cast<unsigned char>(c))) host += c;
  }
  return host + "-" + std::to_string(pid);
}

TEST_F(CellarFileTest, OpeningRemovesOnlyTheTemporariesNoRunningProgramOwns) {
  OpenNewCellar({Wine("A", "One", "Red")});
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  const std::string log = FileChangeExt(CellarPath(), ".log");
  WriteBytes(log, "Cellar Log,2027\r\n");
  ForgetOpenCellar();
  const std::string ended = OwnerTag(EndedProcessId());
  const std::string cellar = CellarPath();
  const std::vector<std::string> removed = {
      cellar + ".tmp-" + ended + "-Ab12Cd",
      log + ".tmp-" + ended + "-Ab12Cd",
      StrPrewriteName(cellar),
      StrPreviousName(cellar),
      StrPrewriteName(log) + ".tmp-" + ended + "-xY9zQ1",
      Ini().sIniCellarFolder + "Prewrite Test Cellar.clr.tmp-" + ended + "-Qq1Qq1",
      // Older names without an owner, from before the last hour.
      cellar + ".tmp-Zx81aB",
      Ini().TEMP_DIR + "Prewrite Test Cellar.clr.tmp-Zx81aC",
  };
  const std::vector<std::string> kept = {
      // Still being written by a running program.
      cellar + ".tmp-" + OwnerTag(::getpid()) + "-Ab12Cd",
      cellar + ".tmp-" + OwnerTag(::getppid()) + "-Ab12Cd",
      // Written on another machine that shares the folder.
      cellar + ".tmp-othermachine-1-Ab12Cd",
      // Of another cellar.
      CellarPath("Other.clr") + ".tmp-" + ended + "-Ab12Cd",
      // Older names, but young: a program of an older version may be writing them.
      cellar + ".tmp-Zx81aD",
      // The recovery copy of a copy onto the cellar, and another file's safe
      // write copy of the same name.
      Ini().sIniCellarFolder + "Prewrite Test Cellar.clr",
      Ini().TEMP_DIR + "Prewrite Test Cellar.clr",
  };
  for (const std::string &file : removed) WriteBytes(file, "part");
  for (const std::string &file : kept) WriteBytes(file, "part");
  const timeval twoHoursAgo[2] = {{std::time(nullptr) - 7200, 0}, {std::time(nullptr) - 7200, 0}};
  for (const std::string &file : {removed[6], removed[7]})
    ASSERT_EQ(::utimes(file.c_str(), twoHoursAgo), 0);

  ASSERT_TRUE(IOCellarEnsureOpen(cellar));
  for (const std::string &file : removed)
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file))) << file;
  for (const std::string &file : kept)
    EXPECT_TRUE(QFile::exists(QString::fromStdString(file))) << file;
}

TEST_F(CellarFileTest, FailedSaveSaysWhyAndLeavesNoTemporaries) {
  StartupDone();
  // Long notes make the file larger than the limit below.
  OpenNewCellar(WinesWithLongNotes(20));
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  const std::string old = FileBytes(CellarPath());
  const std::vector<std::string> cellarFolder = FilesIn(Ini().sIniCellarFolder);
  const std::vector<std::string> tempFolder = FilesIn(Ini().TEMP_DIR);
  AddWine(Wine("B", "Two", "Red"));
  {
    const TFileSizeLimit limit(32 * 1024);
    EXPECT_FALSE(IOCellarSaveCellarFile({}, "", false, "", false));
  }
  EXPECT_EQ(answerer->Last().text, "Exception occurred when attempting to save to " + CellarPath() +
                                       "\r\n" + std::strerror(EFBIG));
  EXPECT_EQ(FileBytes(CellarPath()), old);
  EXPECT_TRUE(CellarStore().IsChanged);
  EXPECT_EQ(FilesIn(Ini().sIniCellarFolder), cellarFolder);
  EXPECT_EQ(FilesIn(Ini().TEMP_DIR), tempFolder);

  // The target itself refuses the write (its folder is gone) after the
  // "Prewrite " copy was made: that copy goes too.
  const std::string gone = Home() + "Gone/Test Cellar.clr";
  EXPECT_FALSE(IOCellarSaveCellarFile(gone, "", false, "", false));
  EXPECT_EQ(answerer->Last().text, "Exception occurred when attempting to save to " + gone +
                                       "\r\n" + std::strerror(ENOENT));
  EXPECT_EQ(FilesIn(Ini().TEMP_DIR), tempFolder);
}

TEST_F(CellarFileTest, FilesKeepTheirModeGetTheUmasksOrArePrivateWithAPassword) {
  const TUmask mask(027);
  OpenNewCellar({Wine("A", "One", "Red")});
  EXPECT_EQ(ModeOf(CellarPath()), 0640u);
  ASSERT_EQ(::chmod(CellarPath().c_str(), 0664), 0);
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  EXPECT_EQ(ModeOf(CellarPath()), 0664u);
  const std::string backup = Ini().BACKUP_DIR + "Backup of Test Cellar.csv";
  ASSERT_TRUE(IOCellarSaveCellarFile(backup, "Backup", true, "", false));
  EXPECT_EQ(ModeOf(backup), 0640u);

  // A cellar with an access password, and every backup of it, is its
  // owner's alone, whatever the umask and the mode it had.
  CellarStore().AccessPassword = "Vault9";
  AddWine(Wine("B", "Two", "Red"));
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  EXPECT_EQ(ModeOf(CellarPath()), 0600u);
  ASSERT_TRUE(IOCellarSaveCellarFile(backup, "Backup", true, "", false));
  EXPECT_EQ(ModeOf(backup), 0600u);
  const std::string dated = Ini().BACKUP_DIR + "Backup 14 Dec 2026 of Test Cellar.csv";
  EXPECT_EQ(IOCellarCopyFile(backup, dated, true), dated);
  EXPECT_EQ(ModeOf(dated), 0600u);
}

TEST_F(CellarFileTest, ReadOnlyCellarFileOpensReadOnlyAndIsNeverReplaced) {
  StartupDone();
  OpenNewCellar({Wine("A", "One", "Red")});
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  ForgetOpenCellar();
  IOCellarDeleteLock(CellarPath());
  ASSERT_EQ(::chmod(CellarPath().c_str(), 0444), 0);
  const std::string old = FileBytes(CellarPath());

  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_TRUE(IOCellarIsReadOnly());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(IOCellarLockPath(CellarPath()))));
  AddWine(Wine("B", "Two", "Red"));
  EXPECT_FALSE(IOCellarSaveCellarFile({}, "", false, "", false));
  EXPECT_EQ(FileBytes(CellarPath()), old);
  EXPECT_EQ(ModeOf(CellarPath()), 0444u);

  // Any other read-only file is refused with the reason.
  const std::string other = CellarPath("Other.clr");
  WriteBytes(other, "kept\r\n");
  ASSERT_EQ(::chmod(other.c_str(), 0444), 0);
  EXPECT_FALSE(IOCellarSaveCellarFile(other, "", false, "", false));
  EXPECT_EQ(answerer->Last().text, "Exception occurred when attempting to save to " + other +
                                       "\r\n" + std::strerror(EACCES));
  EXPECT_EQ(FileBytes(other), "kept\r\n");

  // A writable cellar opened next is not read-only; the close of the
  // read-only one left its file alone.
  ASSERT_TRUE(IOCellarCreateEmptyCellar(CellarPath("Next.clr")));
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath("Next.clr")));
  EXPECT_FALSE(IOCellarIsReadOnly());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(IOCellarLockPath(CellarPath("Next.clr")))));
  EXPECT_EQ(FileBytes(CellarPath()), old);
}

}  // namespace
