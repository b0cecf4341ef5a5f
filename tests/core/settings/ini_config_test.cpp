/*
 * Checks how the settings file is read into the shared Ini() globals and written back, down to
 * single bytes. A typical test puts a file in place or leaves it out, runs a read pass, changes
 * some globals, runs a write pass, and then looks at the globals, the stored keys or the run log.
 * ReadFresh resets the settings before reading while Read leaves current values standing, and
 * several results depend on which one is used. Later parts cover password hashes, the rules that
 * keep colours apart and the values of a first run.
 */
#include "core/settings/ini_config.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <functional>
#include <memory>
#include <string>

#include "core/settings/settings_table.h"
#include "core/text/ini_globals.h"
#include "core/text/message_driver.h"
#include "core/text/run_log.h"
#include "core/text/scripted_answerer.h"
#include "platform/atomic_file.h"
#include "platform/mem_ini_file.h"
#include "support/test_support.h"

namespace {

// The settings are globals shared by the whole process, so SetUp points them into the temporary
// home for each test and TearDown puts shared state back.
class IniConfigTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ResetConfirm();
    Confirm().SetPassMs(0);
    runlog::Reset();
    answerer = std::make_unique<ScriptedAnswerer>();
    TIniGlobals &g = Ini();
    // The first member of each pair points at the global itself, so the loop both sets the folder
    // and creates it. The first entry alone spells out std::pair; the braced ones after it take
    // their type from it.
    for (auto [folder, name] : {std::pair{&g.CONFIG_DIR, "Config"},
                                {&g.REF_DIR, "Ref"},
                                {&g.IMG_DIR, "Images"},
                                {&g.TEMPLATE_DIR, "Templates"},
                                {&g.BACKUP_DIR, "Backups"},
                                {&g.LOG_DIR, "Log"},
                                {&g.ZIP_DIR, "Packages"},
                                {&g.sIniCellarFolder, "Cellars"}}) {
      *folder = Home() + name + "/";
      QDir().mkpath(QString::fromStdString(*folder));
    }
    // Has to follow the loop, which gives CONFIG_DIR its value.
    g.sIniFile = g.CONFIG_DIR + "Tapvel.ini";
    // With this off, stored values are not taken over and nothing is saved;
    // WithoutInstalledDataOnlyTheAlwaysRulesRun turns it off to show that.
    g.IniInstallOK = true;
  }
  void TearDown() override {
    answerer.reset();
    ResetConfirm();
    // Puts the flag back even when a test stops at a failed ASSERT, since the colour step depends
    // on it.
    IniSetIs256ColourScreen(false);
    TempHomeTest::TearDown();
  }

  // Start-up's part: reset every setting, then read the file.
  static void ReadFresh() {
    // Without the reset, a value left from an earlier pass would stand in for a key that the file
    // lacks.
    IniInitRegVariables();
    Read();
  }
  // The tag as first argument makes this a read pass. IniFileExisted is worked out again each
  // time, because tests create or replace the file between passes.
  static void Read() {
    Ini().IniFileExisted = QFile::exists(QString::fromStdString(Ini().sIniFile));
    IniReadWriteIniFile(kIniReadTag, "", "test");
  }
  // The same function writes when the tag is empty and the file's path is given instead.
  static void Write() {
    Ini().IniFileExisted = QFile::exists(QString::fromStdString(Ini().sIniFile));
    IniReadWriteIniFile("", Ini().sIniFile, "test");
  }
  // Replaces the whole file, so nothing of an earlier one is left to mix with the new bytes.
  static void PutFile(const std::string &bytes) {
    ASSERT_TRUE(AtomicWriteFile(Ini().sIniFile, bytes));
  }
  static std::string FileBytes() {
    std::string bytes;
    ReadWholeFile(Ini().sIniFile, bytes);
    return bytes;
  }
  // Opens the file anew on each call, so it sees what is on disk and not what the globals hold.
  // "<absent>" tells a key that is not there from one stored blank.
  static std::string Stored(const char *section, const char *key) {
    return TMemIniFile(Ini().sIniFile).ReadString(section, key, "<absent>");
  }
  static std::string RunLog() {
    // Lines still held back have to reach the file before it is read.
    LogLineFlush();
    std::string bytes;
    ReadWholeFile(LogFileName(), bytes);
    return bytes;
  }

  // Made after the ResetConfirm of SetUp and dropped before the one in TearDown.
  std::unique_ptr<ScriptedAnswerer> answerer;
};

// ---- Reading: the defaults of a file that lacks the keys ----

struct DefaultCase {
  // A label for failure messages, not a lookup key; "cellar entry 22" and "autosave seconds" are
  // no keys in the file.
  const char *setting;
  // Turns a global into text, so that strings, numbers and colours fit in one table.
  std::function<std::string()> value;
  std::string expected;
};

std::string str(int v) { return std::to_string(v); }
// Two decimals give factors the form they have in the file: -0.05 becomes "-0.05", and 0 becomes
// "0.00".
std::string num(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", v);
  return buffer;
}

// Call this after the read pass: some expected values are built from the folder globals as they
// stand at the time of the call.
std::vector<DefaultCase> defaultCases() {
  TIniGlobals &g = Ini();
  return {
      {"Page", [&] { return str(g.IniPage); }, "0"},
      {"Cellar", [&] { return g.inisCellar; }, ""},
      {"Print Options C", [&] { return str(g.IniCellarPrintOptions[0]); }, "0"},
      {"Print Vintages C", [&] { return str(g.IniCellarPrintOptions[21]); }, "1"},
      {"cellar entry 22", [&] { return str(g.IniCellarPrintOptions[22]); }, "1"},
      {"Calculate", [&] { return str(g.IniValueFactors.Calculate); }, "1"},
      {"Factor Rating", [&] { return num(g.IniValueFactors.Rating); }, "0.07"},
      {"Factor Inflation", [&] { return num(g.IniValueFactors.Inflation); }, "0.03"},
      {"Factor Young", [&] { return num(g.IniValueFactors.Young); }, "0.01"},
      {"Factor Improve", [&] { return num(g.IniValueFactors.Improve); }, "0.01"},
      {"Factor Mature", [&] { return num(g.IniValueFactors.Mature); }, "-0.05"},
      {"Factor Aged", [&] { return num(g.IniValueFactors.Aged); }, "-0.07"},
      {"Value Range", [&] { return num(g.IniValueRange); }, "0.00"},
      {"Label 1", [&] { return g.inisUserFieldNames[0]; }, "Location"},
      {"Label 11", [&] { return g.inisUserFieldNames[10]; }, "User Notes 1"},
      {"Label 2 Default", [&] { return g.inisUserFieldDefaults[1]; }, "750 ml"},
      {"Default Bottles Per Case", [&] { return g.inisDefaultBottlesPerCase; }, "12"},
      {"Country", [&] { return g.inisCountry; }, "USA"},
      {"MaxWines", [&] { return str(g.IniMaxWines); }, "2000"},
      {"Max Vintages", [&] { return str(g.IniMaxVintages); }, "1"},
      {"Print Vintages R", [&] { return str(g.IniRefPrintOptions[21]); }, "1"},
      {"Winelist Font Size", [&] { return str(g.IniWinelistFontSize); }, "12"},
      {"Printer Orientation", [&] { return str(g.IniPrinterOrientation); }, "0"},
      {"Printer Custom Left Margin(mm)", [&] { return g.inisPrinterCustomLeftMargin; }, "20.0"},
      {"Printer Left Indent(mm)", [&] { return g.inisPrinterLeftIndent; }, "0.1"},
      {"Report Header Top Centre", [&] { return g.inisReportHeaderTopCentre; }, "Custom Text"},
      {"Report Header Font Size", [&] { return g.inisReportHeaderFontSize; }, "18"},
      {"Report Header Font Color", [&] { return str(g.IniReportHeaderFontColor); }, "128"},
      {"Report Menu Group By", [&] { return g.inisReportMenuGroupBy; }, "Varietal"},
      {"Report Header Text", [&] { return g.inisReportHeaderText; }, "Tapvel"},
      {"Report Logo", [&] { return g.inisReportLogo; }, g.IMG_DIR + "tapveled.jpg"},
      {"Report Summary Fontsize", [&] { return g.inisReportSummaryFontsize; }, "10"},
      {"Html Wine Template", [&] { return g.inisHtmlWineTemplate; },
       g.TEMPLATE_DIR + "Sample Wine Template.html"},
      {"Create Sample Cellar", [&] { return g.inisCreateSampleCellar; }, "Y"},
      {"Tag Default Units", [&] { return g.inisTagDefaultUnits; }, "M"},
      {"Tag Default OffsetLeft", [&] { return g.inisTagDefaultOffsetLeft; }, "24.50"},
      {"Tag Default Fieldlist Csv (start)",
       [&] { return g.inisTagDefaultFieldlistCsv.substr(0, 32); },
       "\"Tag,15,17,L,102,251,Barcode:,10"},
      {"Print Tags By Default", [&] { return g.inisPrintTagsByDefault; }, "Y"},
      {"Tag Page Top Offset Adhesive", [&] { return g.inisTagPageTopOffsetAdhesive; }, "5.00"},
      {"Automatically Backup Cellar", [&] { return g.inisAutomaticallyBackupCellar; }, "Y"},
      {"Backup New File Daily", [&] { return g.inisBackupNewFileDaily; }, ""},
      {"Backup Directory", [&] { return g.sIniBackupDirectory; }, g.BACKUP_DIR},
      {"Cellar Color", [&] { return str(g.IniCellarColor); }, str(0xFFFFFF)},
      {"Alternate Cellar Color", [&] { return str(g.IniAlternateCellarColor); }, str(0x80FFFF)},
      {"Rack Location Color", [&] { return str(g.IniRackLocationColor); }, str(0xA0A0A0)},
      {"Rack Unavailable Color", [&] { return str(g.IniRackUnavailableColor); }, str(0xF0CAA6)},
      {"Rack Highlit Color", [&] { return str(g.IniRackHighlitColor); }, str(0x00FFFF)},
      {"Rack Allocation", [&] { return g.inisRackAllocation; }, "NL"},
      {"Auto Clear All Cellar Fields After Modify",
       [&] { return g.inisAutoClearAllCellarFieldsAfterModify; }, "Y"},
      {"Autosize Addwine Columns", [&] { return g.inisAutosizeAddwineColumns; }, "Y1"},
      {"Autosize Cellar Columns", [&] { return g.inisAutosizeCellarColumns; }, "Y"},
      {"Show Wine Type ... switch", [&] { return str(g.fIniShowTypeColors); }, "1"},
      {"Start Page", [&] { return g.inisStartPage; }, "Search"},
      {"Tapvel Append Note To", [&] { return g.inisTapvelAppendNoteTo; }, "User Notes 1"},
      {"Cellar Hide Zero Stock", [&] { return g.inisCellarHideZeroStock; }, "N"},
      {"Hide Decimals Above", [&] { return g.inisHideDecimalsAbove; }, "99999"},
      {"Cellar Autosave Minutes", [&] { return g.inisCellarAutosaveMinutes; }, "5"},
      {"autosave seconds", [&] { return str(g.IniAutosaveSeconds); }, "300"},
      {"Rack Custom Mouseover", [&] { return g.inisRackCustomMouseover; }, "Maturity"},
      {"Rack Custom Mouseover Exists", [&] { return g.inisRackCustomMouseoverExists; }, "Y"},
      {"Tag Enable", [&] { return g.inisTagEnable; }, "Y"},
      {"Tag Next", [&] { return g.inisTagNext; }, "1000001"},
      {"ReSort Add To List", [&] { return g.inisReSortAddToList; }, "Y"},
      {"Restore Plus Coded Cellar", [&] { return g.inisRestorePlusCodedCellar; }, "N"},
      {"Column Widths C entries", [&] { return str(g.inisCellarColumnWidthList.Count()); }, "20"},
      {"Show Fields 0", [&] { return g.inisOptionalFieldList[0]; }, "User Field 1"},
      {"Form Width", [&] { return str(g.IniFormWidth); }, "800"},
      {"Wine Details Height", [&] { return str(g.IniWineDetailsHeight); }, "258"},
      {"Months of Transactions", [&] { return str(g.IniMonthsOfTransactions); }, "12"},
      {"VLT Rating or Merit", [&] { return g.inisVLTRatingOrMerit; }, "Merit"},
      {"Cellar Folder", [&] { return g.sIniCellarFolder; }, g.sIniCellarFolder},
      {"Custom Search Field Names",
       [&] {
         std::string joined;
         // The bar after each item makes a blank one visible. The expected text ends in "||"
         // because the fifth field is empty.
         for (const std::string &f : g.inisMainCustomSearchFieldList) joined += f + "|";
         return joined;
       },
       "Vintage|Winery|Label|Variety||"},
  };
}

// The prompt flags are passed in because they are the one setting in which the two callers differ.
void expectDefaults(const std::string &prompts) {
  for (const DefaultCase &c : defaultCases()) EXPECT_EQ(c.value(), c.expected) << c.setting;
  EXPECT_EQ(Ini().PromptFlags, prompts);
}

TEST_F(IniConfigTest, MissingFileReadsEveryDefault) {
  ReadFresh();
  // There are 101 prompt flags, and each is on when nothing is stored.
  expectDefaults(std::string(101, 'Y'));
}

TEST_F(IniConfigTest, FileWithOnlyPromptsReadsEveryDefault) {
  PutFile("[Program]\r\nPrompts=N\r\n");
  ReadFresh();
  // The stored "N" fills the first flag and the other 100 are padded with "Y". The remaining
  // settings must read just as they do without a file.
  expectDefaults("N" + std::string(100, 'Y'));
}

TEST_F(IniConfigTest, StoredValuesReadThroughTheirRules) {
  // The country list has to be there before the read, since the exchange rates come from its last
  // column unless the settings file overrides one.
  ASSERT_TRUE(AtomicWriteFile(Ini().REF_DIR + "Country.txt",
                              "United States,USA,US,1.0\r\nAustralia,AUS,AU,1.3\r\n"));
  PutFile(
      "[Program]\r\n"
      "Prompts=YN\r\n"
      "Page=3\r\n"
      "Active Cellar=/cellars/Old.clr\r\n"
      "Recent Cellars=/a/One.clr,\"/b/Two, Three.clr\"\r\n"
      "Winelist Font Size=0\r\n"
      "Exchange Rate (AUS)=1.45\r\n"
      "Cellar Color=0\r\n"
      "Reference Color=\r\n"
      "Rack Highlit Color=abc\r\n"
      "Alternate Cellar Color=4210752\r\n"
      "Rack Show Maturity=N\r\n"
      "Tag Enable=\r\n"
      "Default Cellar Page=6\r\n"
      "Default Add Wine Page=5\r\n"
      "Update State=Installing New Version\r\n"
      "www Search=My Vaultrine search\r\n"
      "Restore Plus Coded Cellar=Y\r\n"
      "Autosize AddWine Columns On Startup=N\r\n"
      "Autosize Cellar Columns=N\r\n"
      "Cellar Autosave Minutes=2\r\n"
      "Report Logo=Tapvel\r\n"
      "Custom Search Field Names=\r\n"
      "[Cellar]\r\n"
      "Cellar=/cellars/Wine Clipboard.clr\r\n"
      "Print Options=y\r\n"
      "Print Vintages=3\r\n"
      "Factor Rating=0.50\r\n"
      "Label 3=Shelf\r\n"
      "Columns=,Vintage,Winery,Label,Stock\r\n"
      "Column Widths=1,2,3\r\n"
      "[Reference]\r\n"
      "Print Options=NNNNNNNNNNNNNNNNNNNNNNNNNY\r\n"
      "Column Widths=7,8\r\n"
      "Default Bottles Per Case=abc\r\n");
  ReadFresh();
  const TIniGlobals &g = Ini();
  // Two stored flags and 99 added ones make up the 101.
  EXPECT_EQ(g.PromptFlags, "YN" + std::string(99, 'Y'));
  EXPECT_EQ(g.IniPage, 3);
  // A cellar path naming the wine clipboard gives way to the older record.
  EXPECT_EQ(g.inisCellar, "/cellars/Old.clr");
  // The quotes keep the comma in the second path from splitting it into two entries.
  EXPECT_EQ(g.inisRecentFileList, (TStringList{"/a/One.clr", "/b/Two, Three.clr"}));
  // Upper-cased letters: "y" is entry 0; entry 22 is on whatever the file says.
  EXPECT_EQ(g.IniCellarPrintOptions[0], 1);
  // One letter was stored, so the entries after it read as off.
  EXPECT_EQ(g.IniCellarPrintOptions[1], 0);
  // Entry 21 is a number with a key of its own, "Print Vintages", and does not come from the
  // letters.
  EXPECT_EQ(g.IniCellarPrintOptions[21], 3);
  EXPECT_EQ(g.IniCellarPrintOptions[22], 1);
  // The Y is the last letter of the stored string and sets entry 25.
  EXPECT_EQ(g.IniRefPrintOptions[25], 1);
  // A stored size of 0 is raised to 6, whereas an absent key gives 12.
  EXPECT_EQ(g.IniWinelistFontSize, 6);
  // Without "Max Vintages" the stored factors give way to the defaults.
  EXPECT_EQ(g.IniValueFactors.Calculate, 1);
  EXPECT_DOUBLE_EQ(g.IniValueFactors.Rating, 0.07);
  // Labels are numbered from 1 in the file and from 0 in the list, so "Label 3" is entry 2.
  EXPECT_EQ(g.inisUserFieldNames[2], "Shelf");
  // The first rate is the one from Country.txt. The second is 1.45 from "Exchange Rate (AUS)" in
  // place of the 1.3 in the list.
  EXPECT_EQ(g.inisCountryVCR, (TStringList{"1.0", "1.45"}));
  // Text that is no number falls back to the default.
  EXPECT_EQ(g.inisDefaultBottlesPerCase, "12");
  // Colours: "0", blank and "abc" all read as the key's fallback.
  EXPECT_EQ(g.IniCellarColor, 0xFFFFFF);
  EXPECT_EQ(g.IniReferenceColor, 0xFFFFFF);
  EXPECT_EQ(g.IniRackHighlitColor, 0x00FFFF);
  EXPECT_EQ(g.IniAlternateCellarColor, 4210752);
  EXPECT_EQ(g.inisRackShowMaturity, "N");
  // A blank "Tag Enable" reads as "N", while a file without the key gives "Y".
  EXPECT_EQ(g.inisTagEnable, "N");
  // Page 6 is refused and reads as blank; the 5 stored for the other page is kept.
  EXPECT_EQ(g.inisDefaultCellarPage, "");
  EXPECT_EQ(g.inisDefaultAddWinePage, "5");
  // A state left over from an update under way is cleared when it is read.
  EXPECT_EQ(g.inisUpdateState, "");
  EXPECT_EQ(g.inisWwwSearch, "");
  EXPECT_EQ(g.inisRestorePlusCodedCellar, "N");
  EXPECT_EQ(g.inisAutosizeAddwineColumns, "Y");
  // A stored "N" comes back as "N1", so a comparison with plain "N" would not match it.
  EXPECT_EQ(g.inisAutosizeCellarColumns, "N1");
  // Two minutes are kept as 120 seconds beside the text from the file.
  EXPECT_EQ(g.IniAutosaveSeconds, 120);
  EXPECT_EQ(g.inisReportLogo, "Tapvel");  // replaced on the way out only
  // A blank list gives the same five fields as an absent one.
  EXPECT_EQ(g.inisMainCustomSearchFieldList.Count(), 5);
  // Same key, two sections, two settings.
  EXPECT_EQ(g.inisCellarColumnWidthList[2], "3");
  EXPECT_EQ(g.inisAddWineColumnWidthList[1], "8");
  // Only two widths were stored for this list; entries beyond them read as blank instead of
  // failing.
  EXPECT_EQ(g.inisAddWineColumnWidthList[2], "");

  Write();
  EXPECT_EQ(Stored("Program", "Rack Show Maturity"), "");  // only "Y" or blank
  EXPECT_EQ(Stored("Program", "Report Logo"), g.IMG_DIR + "tapveled.jpg");
}

// The counterpart to the case above: once "Max Vintages" is stored, the stored factors count, even
// a "Calculate" of 0.
TEST_F(IniConfigTest, StoredMaxVintagesKeepsTheStoredFactors) {
  PutFile(
      "[Reference]\r\nMax Vintages=4\r\nMaxWines=300\r\n[Cellar]\r\nCalculate=0\r\n"
      "Factor Rating=0.50\r\n");
  ReadFresh();
  EXPECT_EQ(Ini().IniMaxVintages, 4);
  EXPECT_EQ(Ini().IniMaxWines, 300);
  EXPECT_EQ(Ini().IniValueFactors.Calculate, 0);
  EXPECT_DOUBLE_EQ(Ini().IniValueFactors.Rating, 0.5);
}

TEST_F(IniConfigTest, StoredCellarFolderIsUsedOnlyWhenItExists) {
  const std::string other = Home() + "Elsewhere";
  QDir().mkpath(QString::fromStdString(other));
  PutFile("[Program]\r\nCellar Folder=" + other + "\r\n");
  ReadFresh();
  // The stored path has no closing slash; reading adds it.
  EXPECT_EQ(Ini().sIniCellarFolder, other + "/");

  // This is the folder accepted just above. Neither the reset in ReadFresh nor the refused path
  // may change it, and the refusal goes to the run log.
  const std::string before = Ini().sIniCellarFolder;
  PutFile("[Program]\r\nCellar Folder=" + Home() + "Gone\r\n");
  ReadFresh();
  EXPECT_EQ(Ini().sIniCellarFolder, before);
  EXPECT_NE(RunLog().find("User specified folder at Tools, Options, Cellar Folder of " + Home() +
                          "Gone does not exist"),
            std::string::npos);
}

TEST_F(IniConfigTest, WithoutInstalledDataOnlyTheAlwaysRulesRun) {
  Ini().IniInstallOK = false;
  PutFile("[Program]\r\nPrompts=N\r\n[Reference]\r\nMax Vintages=4\r\n");
  ReadFresh();
  EXPECT_EQ(Ini().IniMaxVintages, 0);  // the first group needs the file
  // The stored "N" is ignored as well, though all flags still get their "Y".
  EXPECT_EQ(Ini().PromptFlags, std::string(101, 'Y'));
  Write();
  // The globals hold "Y" for this flag by now, so the "N" still on disk shows that the write pass
  // left the file alone.
  EXPECT_EQ(Stored("Program", "Prompts"), "N");
  EXPECT_NE(RunLog().find("No fIniIniFile to save"), std::string::npos);
}

TEST_F(IniConfigTest, ReadingAnAbsentKeyKeepsTheCurrentValueEvenDelete) {
  PutFile("[Program]\r\nPage=1\r\n");
  // "DELETE" asks the write pass to remove the key. Read is used here because the reset in
  // ReadFresh would not leave the value to be checked.
  Ini().inisRack = "DELETE";
  Read();
  EXPECT_EQ(Ini().inisRack, "DELETE");
}

// ---- Writing ----

TEST_F(IniConfigTest, WritePassRewritesOnlyChangedKeys) {
  ReadFresh();
  // The first round gives a complete file to start from, with the keys that are edited below.
  Write();
  std::string bytes = FileBytes();
  // Both keys have to be there before they are replaced, as replace throws when it is given the
  // npos of a failed find.
  ASSERT_NE(bytes.find("Tag Next=1000001\r\n"), std::string::npos);
  ASSERT_NE(bytes.find("Tag Last=\r\n"), std::string::npos);
  // The user's own spacing and comment on an unchanged key survive.
  bytes.replace(bytes.find("Tag Next=1000001\r\n"), 18, "; kept\r\nTag Next =  1000001  \r\n");
  PutFile(bytes);

  // The padded "Tag Next" reads as the same value, so it counts as unchanged and its line must
  // stay as the user typed it.
  ReadFresh();
  Ini().inisTagLast = "1000007";
  Write();
  std::string expected = bytes;
  // The 11 characters are "Tag Last=" and its two line-end bytes, so the expected file differs
  // from the old one at this key and nowhere else.
  expected.replace(expected.find("Tag Last=\r\n"), 11, "Tag Last=1000007\r\n");
  EXPECT_EQ(FileBytes(), expected);

  // Nothing changed: the second write leaves every byte alone.
  Write();
  EXPECT_EQ(FileBytes(), expected);

  // The first run writes every key whether or not it changed.
  Ini().IniForceWrite = true;
  Write();
  Ini().IniForceWrite = false;
  // The forced write puts the key back in its plain form, without the blanks around the value.
  EXPECT_NE(FileBytes().find("\r\nTag Next=1000001\r\n"), std::string::npos);
}

// Every variable the table reaches, as "section/key=value" lines.
std::string everySetting() {
  TIniGlobals &g = Ini();
  std::string out;
  for (const TSettingRow &row : IniSettingsTable()) {
    std::string value;
    switch (row.Kind) {
      case TSettingKind::Text:
      case TSettingKind::Secret:
      case TSettingKind::LocalPassword:
        // Rows hold pointers to members, so one table can be applied to the globals without naming
        // each setting here.
        value = g.*row.Text;
        break;
      case TSettingKind::Integer:
      case TSettingKind::Colour:
        value = str(g.*row.Integer);
        break;
      case TSettingKind::Number:
        // Compared to two decimals; a smaller difference does not show.
        value = num(row.Number(g));
        break;
      case TSettingKind::List:
        for (const std::string &item : g.*row.List) value += item + "|";
        break;
      case TSettingKind::PrintOptions:
        for (uint8_t entry : g.*row.Options) value += str(entry) + ".";
        break;
      // Rows of other kinds add nothing. The captions, rates, Calculate, cellar folder and search
      // fields are added by hand after the loop. A new kind with a value of its own has to be
      // added here, or the round trip will not compare it.
      default:
        continue;
    }
    // The section is part of the line because a key such as "Column Widths" occurs in two sections
    // with different values.
    out += std::string(row.Section) + "/" + row.Key + "=" + value + "\n";
  }
  for (const std::string &name : g.inisUserFieldNames) out += "caption=" + name + "\n";
  for (const std::string &rate : g.inisCountryVCR) out += "rate=" + rate + "\n";
  out += "Calculate=" + str(g.IniValueFactors.Calculate) + "\nCellar Folder=" + g.sIniCellarFolder +
         "\n";
  for (const std::string &field : g.inisMainCustomSearchFieldList) out += "search=" + field + "\n";
  return out;
}

TEST_F(IniConfigTest, EverySettingSurvivesAWriteAndARead) {
  // Without the country list there would be no second rate to change below.
  ASSERT_TRUE(AtomicWriteFile(Ini().REF_DIR + "Country.txt",
                              "United States,USA,US,1.0\r\nAustralia,AUS,AU,1.3\r\n"));
  ReadFresh();
  // Puts factory values in place first, so that the comparison covers more than the defaults of a
  // reset.
  IniFactoryDefaults();
  TIniGlobals &g = Ini();
  // This value holds a comma and the label below holds quotes; both must come back whole from the
  // file.
  g.inisPrinter = "Laser, upstairs";
  g.inisTagNext = "1000123";
  g.inisCountry = "AUS";
  g.inisCountryVCR[1] = "1.75";
  g.inisUserFieldNames[3] = "Shelf \"B\"";
  g.inisSortList = {"Winery", "Vintage"};
  g.inisWebCellarPassword = "web1";
  // These two are hashed before the snapshot, so the comparison is between hashes and must find
  // them unchanged after the read.
  IniSetLocalPassword(g.inisAccessPassword, "door");
  IniSetLocalPassword(g.inisRecordDeletionPassword, "del1");
  g.IniRackHighlitColor = 0x123456;
  g.IniValueFactors.Rating = 0.25;
  g.IniCellarPrintOptions[5] = 0;
  g.IniRefPrintOptions[21] = 4;
  g.inisMainCustomSearchFieldList = {"Winery", "Region", "", "", ""};
  g.sIniBackupDirectory = g.BACKUP_DIR;  // a blank one is repaired when it is read
  // Taken before the write, so a change made by the write pass itself would show up too.
  const std::string before = everySetting();

  Write();
  // Clears the globals; without it the comparison could succeed on values that never came from the
  // file.
  IniInitRegVariables();
  Read();
  EXPECT_EQ(everySetting(), before);
}

TEST_F(IniConfigTest, WritePassRemovesObsoleteAndDeletedKeys) {
  PutFile(
      "[Program]\r\nVLT Password=old\r\nRack Columns Alpha=Y\r\nRack=Main\r\n"
      "[Reference]\r\nSequence=17\r\n");
  ReadFresh();
  EXPECT_EQ(Ini().inisRack, "Main");
  // Set after the read, which has to deliver "Main" first. The other three keys go without being
  // marked, as they are obsolete.
  Ini().inisRack = "DELETE";
  Write();
  EXPECT_EQ(Stored("Program", "VLT Password"), "<absent>");
  EXPECT_EQ(Stored("Program", "Rack Columns Alpha"), "<absent>");
  EXPECT_EQ(Stored("Program", "Rack"), "<absent>");
  EXPECT_EQ(Stored("Reference", "Sequence"), "<absent>");
  // The pass stamps the program's name and build into the file, though neither was in it.
  EXPECT_EQ(Stored("Program", "Name"), "Vintrova");
  EXPECT_EQ(Stored("Program", "Build"), kIniProgramBuild);
}

// The wording in the comment lines marks the file as a template, and its contents are then dropped
// as a whole, stray keys included.
TEST_F(IniConfigTest, ShippedTemplateFileIsReplacedNotMergedInto) {
  PutFile("; This file is\r\nSUPPLIED WITH VINTROVA.\r\n[Program]\r\nLeftover=1\r\n");
  ReadFresh();
  Write();
  EXPECT_EQ(Stored("Program", "Leftover"), "<absent>");
  // The marker must not be carried over, or the user's own file could be taken for a template at
  // the next write.
  EXPECT_EQ(FileBytes().find("SUPPLIED"), std::string::npos);
  EXPECT_EQ(Stored("Program", "Tag Next"), "1000001");
}

TEST_F(IniConfigTest, NewFileIsReadableByItsOwnerOnly) {
  ReadFresh();
  Write();
  // Qt reports the rights of the owner and of the current user separately, so both pairs appear
  // when the same person owns the file and runs the test. No right for the group or for others may
  // be among them.
  EXPECT_EQ(QFile::permissions(QString::fromStdString(Ini().sIniFile)),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

TEST_F(IniConfigTest, RecursivePassIsRefusedAndTheGuardStays) {
  // Set by hand to look like a pass already under way. The inner call must leave without writing
  // and without clearing the flag, which belongs to the outer pass.
  Ini().IniInReadWrite = true;
  IniReadWriteIniFile("", Ini().sIniFile, "inner");
  EXPECT_TRUE(Ini().IniInReadWrite);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Ini().sIniFile)));
  EXPECT_NE(RunLog().find(">Init: RECURSION DETECTED"), std::string::npos);
}

TEST_F(IniConfigTest, WindowGeometryComesFromTheMainWindowWhenThereIsOne) {
  PutFile("[Cellar]\r\nNotes Page Index=3\r\n[Program]\r\nForm Width=1024\r\n");
  ReadFresh();
  EXPECT_EQ(Ini().IniCellarNotesPageIndex, 3);
  EXPECT_EQ(Ini().IniFormWidth, 1024);

  IniSetWindowGeometrySource([](TIniWindowGeometry &window) {
    // The stored keys below show which is which: 10 is the top, 900 the width and the last number,
    // 310, the height of the wine details.
    window = {false, false, 10, 20, 900, 700, 300, 310};
    return true;
  });
  Write();
  // Removed before the next write, which is meant to run without a window, and so that later tests
  // do not get this one.
  IniSetWindowGeometrySource(nullptr);
  EXPECT_EQ(Stored("Program", "Form Top"), "10");
  EXPECT_EQ(Stored("Program", "Form Width"), "900");
  EXPECT_EQ(Stored("Program", "Wine Details Height"), "310");
  EXPECT_EQ(Stored("Cellar", "Notes Page Index"), "");  // always written as 0

  Write();  // without a window: the defaults
  // Neither the 1024 read from the file nor the 900 just stored is kept.
  EXPECT_EQ(Stored("Program", "Form Width"), "800");
}

// ---- Passwords ----

TEST_F(IniConfigTest, LocalPasswordsAreStoredAsSaltedHashes) {
  ReadFresh();
  IniSetLocalPassword(Ini().inisGlobalReadOnlyModePassword, "Cellar42");
  IniSetLocalPassword(Ini().inisRecordDeletionPassword, "Cellar42");
  // The same password gives two different hashes, because each has its own salt.
  EXPECT_NE(Ini().inisGlobalReadOnlyModePassword, Ini().inisRecordDeletionPassword);
  Write();
  const std::string bytes = FileBytes();
  EXPECT_EQ(bytes.find("Cellar42"), std::string::npos);
  // The reversible scrambled form must not be in the file either.
  EXPECT_EQ(bytes.find(IniScramblePassword("Cellar42", "")), std::string::npos);

  // Read back from disk, so the matches below work on the stored hashes. Letter case is ignored in
  // a match.
  ReadFresh();
  EXPECT_TRUE(IniLocalPasswordMatches(Ini().inisGlobalReadOnlyModePassword, "CELLAR42"));
  EXPECT_TRUE(IniLocalPasswordMatches(Ini().inisRecordDeletionPassword, "cellar42"));
  EXPECT_FALSE(IniLocalPasswordMatches(Ini().inisRecordDeletionPassword, "cellar43"));
  EXPECT_FALSE(IniLocalPasswordMatches(Ini().inisRecordDeletionPassword, ""));
  // An empty stored value means that no password is set: an empty entry matches it and any other
  // does not.
  EXPECT_TRUE(IniLocalPasswordMatches("", ""));
  EXPECT_FALSE(IniLocalPasswordMatches("", "x"));
  EXPECT_EQ(RunLog().find("Cellar42"), std::string::npos);
}

// The key depends on the salt within the hash, on the password and on a purpose text; the checks
// below vary these one at a time.
TEST_F(IniConfigTest, KeyDerivedFromALocalPasswordIsNotInItsHash) {
  const std::string hash = IniHashLocalPassword("Vault9");
  const std::string key = IniDeriveLocalPasswordKey(hash, "Vault9", "|lines");
  EXPECT_EQ(key.size(), 32u);
  // Letter case does not matter, as for the match; the purpose does.
  EXPECT_EQ(IniDeriveLocalPasswordKey(hash, "VAULT9", "|lines"), key);
  EXPECT_NE(IniDeriveLocalPasswordKey(hash, "Vault9", "|other"), key);
  EXPECT_NE(IniDeriveLocalPasswordKey(hash, "Vault8", "|lines"), key);
  // The hash is text and the key is raw bytes, so the search is for the key in hex.
  EXPECT_EQ(hash.find(QByteArray::fromStdString(key).toHex().toStdString()), std::string::npos);
  // Another hash of the same password has another salt, and so another key.
  EXPECT_NE(IniDeriveLocalPasswordKey(IniHashLocalPassword("Vault9"), "Vault9", "|lines"), key);
  // A stored value that is not a hash has no salt to work from and gives an empty key.
  EXPECT_EQ(IniDeriveLocalPasswordKey("Vault9", "Vault9", "|lines"), "");
}

TEST_F(IniConfigTest, OlderScrambledLocalPasswordIsAcceptedOnceAndRewritten) {
  const std::string scrambled = IniScramblePassword("Oldpass", "");
  PutFile("[Program]\r\nRecord Deletion Password=" + scrambled + "\r\n");
  ReadFresh();
  // The conversion takes place during the read, so code that runs before the first write already
  // sees a hash.
  EXPECT_TRUE(IniIsLocalPasswordHash(Ini().inisRecordDeletionPassword));
  EXPECT_TRUE(IniLocalPasswordMatches(Ini().inisRecordDeletionPassword, "oldpass"));
  Write();
  // The write then replaces the scrambled form on disk.
  EXPECT_TRUE(IniIsLocalPasswordHash(Stored("Program", "Record Deletion Password")));
}

// The access password is only checked: the file holds its salted verifier,
// and the reversible form an older file kept is read once and replaced.
TEST_F(IniConfigTest, AccessPasswordIsKeptAsAVerifierOnly) {
  PutFile("[Program]\r\nAccess Password=" + IniScramblePassword("Door7", "") + "\r\n");
  ReadFresh();
  EXPECT_TRUE(IniIsLocalPasswordHash(Ini().inisAccessPassword));
  EXPECT_TRUE(IniLocalPasswordMatches(Ini().inisAccessPassword, "door7"));
  Write();
  const std::string stored = Stored("Program", "Access Password");
  EXPECT_TRUE(IniIsLocalPasswordHash(stored));
  // Unscrambling what is stored must not bring the password back, so the verifier is not just
  // scrambled text under another label.
  EXPECT_EQ(IniUnscramblePassword(stored).find("Door7"), std::string::npos);
  EXPECT_EQ(FileBytes().find(IniScramblePassword("Door7", "")), std::string::npos);
  EXPECT_EQ(FileBytes().find("Door7"), std::string::npos);
}

// Without a secret store (no session bus here, as on a headless machine) the
// web account's password, which the server needs in clear, stays in the
// configuration file, readable by its owner only, and the run log says so
// without a word of the password.
TEST_F(IniConfigTest, WebPasswordWithoutASecretStoreStaysInTheOwnersFile) {
  ReadFresh();
  Ini().inisWebCellarPassword = "web%Pass1";
  Write();
  // This password has to be sent to a server, so it is kept in the reversible form, unlike the
  // local ones, which are hashed.
  EXPECT_EQ(Stored("Program", "Web Cellar Account Password"), IniScramblePassword("web%Pass1", ""));
  EXPECT_EQ(QFile::permissions(QString::fromStdString(Ini().sIniFile)),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                QFileDevice::WriteUser);
  const std::string log = RunLog();
  EXPECT_NE(log.find("Web Cellar Account Password kept in " + Ini().sIniFile +
                     ", readable by its owner only: no secret store runs"),
            std::string::npos);
  // Looks for a part without the "%", so a password logged after that character was dropped would
  // be found as well.
  EXPECT_EQ(log.find("Pass1"), std::string::npos);
  ReadFresh();
  EXPECT_EQ(Ini().inisWebCellarPassword, "webPass1");  // "%" never survives loading

  // A file that names the secret store, read where none runs: the password
  // is not had back, and the file keeps naming the store.
  PutFile("[Program]\r\nWeb Cellar Account Password=(in the desktop's secret store)\r\n");
  ReadFresh();
  EXPECT_EQ(Ini().inisWebCellarPassword, "");
  EXPECT_NE(RunLog().find("Web Cellar Account Password could not be read from the desktop's "
                          "secret store"),
            std::string::npos);
  Write();
  // The password is blank in memory at this point. Writing that blank would lose the reference to
  // the store, so the note must stay as it was.
  EXPECT_EQ(Stored("Program", "Web Cellar Account Password"), "(in the desktop's secret store)");
  EXPECT_EQ(IniUnscramblePassword(IniScramblePassword("name", "")), "name");
  // A name with a comma is quoted so that it can be split off again, and an empty value adds no
  // comma at all.
  EXPECT_EQ(IniJoinNameValue("a,b", "c"), "\"a,b\",c");
  EXPECT_EQ(IniJoinNameValue("a", ""), "a");
}

// ---- Colours ----

struct ColourCase {
  const char *what;
  int reference, alternate, location, unavailable, highlight;
  // The wanted location comes last, unlike in the inputs. There is no wanted reference colour, as
  // the test does not compare it.
  int wantAlternate, wantUnavailable, wantHighlight, wantLocation;
};

TEST_F(IniConfigTest, DistinctColorsMovesOnlyCollidingColours) {
  // A colliding colour moves by steps of 0x010101. White goes down to 0xFEFEFE, while black has no
  // room below and goes up to 0x010101. The highlight moves two steps, from 0xF0CAA6 to 0xEEC8A4.
  const ColourCase cases[] = {
      {"defaults stay", 0xFFFFFF, 0x80FFFF, 0xA0A0A0, 0xF0CAA6, 0x00FFFF, 0x80FFFF, 0xF0CAA6,
       0x00FFFF, 0xA0A0A0},
      {"alternate equal to reference moves down", 0xFFFFFF, 0xFFFFFF, 0xA0A0A0, 0xF0CAA6, 0x00FFFF,
       0xFEFEFE, 0xF0CAA6, 0x00FFFF, 0xA0A0A0},
      {"black alternate moves up", 0, 0, 0xA0A0A0, 0xF0CAA6, 0x00FFFF, 0x010101, 0xF0CAA6, 0x00FFFF,
       0xA0A0A0},
      {"unavailable equal to location moves", 0xFFFFFF, 0x80FFFF, 0xA0A0A0, 0xA0A0A0, 0x00FFFF,
       0x80FFFF, 0x9F9F9F, 0x00FFFF, 0xA0A0A0},
      {"highlight equal to unavailable moves two steps", 0xFFFFFF, 0x80FFFF, 0xA0A0A0, 0xF0CAA6,
       0xF0CAA6, 0x80FFFF, 0xF0CAA6, 0xEEC8A4, 0xA0A0A0},
      {"top byte is dropped", 0xFFFFFF, 0x80FFFF, static_cast<int>(0xFF000011u), 0xF0CAA6, 0x00FFFF,
       0x80FFFF, 0xF0CAA6, 0x00FFFF, 0x000011},
  };
  TIniGlobals &g = Ini();
  for (const ColourCase &c : cases) {
    // All five colours are set for each case, because the globals still hold the results of the
    // one before.
    g.IniReferenceColor = c.reference;
    g.IniAlternateCellarColor = c.alternate;
    g.IniRackLocationColor = c.location;
    g.IniRackUnavailableColor = c.unavailable;
    g.IniRackHighlitColor = c.highlight;
    IniDistinctColors();
    IniDistinctColors();  // a second run changes nothing more
    EXPECT_EQ(g.IniAlternateCellarColor, c.wantAlternate) << c.what;
    EXPECT_EQ(g.IniRackUnavailableColor, c.wantUnavailable) << c.what;
    EXPECT_EQ(g.IniRackHighlitColor, c.wantHighlight) << c.what;
    EXPECT_EQ(g.IniRackLocationColor, c.wantLocation) << c.what;
  }
}

TEST_F(IniConfigTest, ColourStepOnA256ColourScreen) {
  IniSetIs256ColourScreen(true);
  // The larger step changes one byte of the colour: 0xFFFFFF less 0x7F0000 is the 0x80FFFF
  // expected below.
  EXPECT_EQ(IniColorStep(), 0x7F0000);
  Ini().IniReferenceColor = 0xFFFFFF;
  Ini().IniAlternateCellarColor = 0xFFFFFF;
  IniDistinctColors();
  EXPECT_EQ(Ini().IniAlternateCellarColor, 0x80FFFF);
  // The step has to follow the flag both ways, so it is asked for again after the flag is cleared.
  IniSetIs256ColourScreen(false);
  EXPECT_EQ(IniColorStep(), 0x010101);
}

// ---- Factory defaults ----

TEST_F(IniConfigTest, FirstRunWritesFactoryValues) {
  ReadFresh();
  // Factory values are not the same as the defaults for absent keys: Page is 1 and not 0, MaxWines
  // 500 and not 2000, Value Range 0.20 and not 0.00.
  IniFactoryDefaults();
  // Forces out keys whose values did not change, so that each one looked up below is in the file.
  Ini().IniForceWrite = true;
  Write();
  // Turned off again, since the flag is a global and would affect later write passes.
  Ini().IniForceWrite = false;
  EXPECT_EQ(Stored("Program", "Page"), "1");
  EXPECT_EQ(Stored("Reference", "MaxWines"), "500");
  EXPECT_EQ(Stored("Reference", "Max Vintages"), "1");
  EXPECT_EQ(Stored("Cellar", "Value Range"), "0.20");
  EXPECT_EQ(Stored("Cellar", "Factor Mature"), "-0.05");
  EXPECT_EQ(Stored("Program", "Printer Orientation"), "-1");
  EXPECT_EQ(Stored("Program", "Printer Page Size"), "A4");
  EXPECT_EQ(Stored("Cellar", "Backup New File Daily"), "Y,5");
  // The eighth letter is the N, so entry 7 is off while its neighbours are on.
  EXPECT_EQ(Stored("Cellar", "Print Options").substr(0, 9), "YYYYYYYNY");
  // Entry 21 is stored under this key as a number and not as one of the letters.
  EXPECT_EQ(Stored("Cellar", "Print Vintages"), "1");
  EXPECT_EQ(Stored("Cellar", "Label 2 Default"), "750 ml");
}

}  // namespace
