/*
 * Tests the routines that put settings back to their defaults or repair them, all working on the
 * shared object returned by Ini(). Fields are first given values that differ from the expected
 * result, then the routine runs without arguments, and the same fields are read again. This shows
 * both what is overwritten and what is left alone. The backup test also needs real folders, since
 * its result depends on what exists on disk.
 */
#include "core/storage/pref_defaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <set>
#include <string>

#include "core/text/ini_globals.h"
#include "support/test_support.h"

namespace {

// Differs from both flag values, 0 and 1, so an entry that was not written can be told apart.
constexpr uint8_t kUntouched = 7;

// Checks the entries named on and off, and that every other entry kept its value.
void expectFlags(const TPrintOptions &options, const std::set<int> &on, const std::set<int> &off) {
  for (int i = 0; i < static_cast<int>(options.size()); ++i) {
    // An index in neither set must still hold 7; one in both sets would be expected on.
    const uint8_t expected = on.count(i) ? 1 : off.count(i) ? 0 : kUntouched;
    EXPECT_EQ(options[static_cast<size_t>(i)], expected) << "entry " << i;
  }
}

}  // namespace

using PrefDefaultsTest = TempHomeTest;

TEST_F(PrefDefaultsTest, PrintOptionsGetTheirFactoryFlagsAndKeepTheOthers) {
  // Filling has to come before PrefDefaults(), or untouched entries could not be recognised. Entry
  // 9, for example, is in neither list below and must stay 7.
  Ini().IniCellarPrintOptions.fill(kUntouched);
  Ini().IniRefPrintOptions.fill(kUntouched);
  PrefDefaults();
  // Entry 21 is the number of vintages printed, 1.
  expectFlags(Ini().IniCellarPrintOptions, {0, 1, 2, 3, 4, 5, 6, 8, 21},
              {7, 13, 14, 15, 16, 17, 18, 23, 24, 26, 27});
  // The two lists differ: entry 8 is switched on for the cellar but left alone here, while 19 and
  // 20 are switched off here and left alone there.
  expectFlags(Ini().IniRefPrintOptions, {0, 1, 2, 3, 4, 5, 6, 21}, {7, 14, 15, 19, 20, 26, 27});
}

TEST_F(PrefDefaultsTest, ReportHeaderDefaults) {
  TIniGlobals &ini = Ini();
  // The logo path is built from this folder, so it must be set before the defaults are applied.
  ini.IMG_DIR = Home() + "Images/";
  // These three start away from their defaults: "Time" and "Y" must be cleared, and colour 0 must
  // become 128.
  ini.inisReportHeaderMidCentre = "Time";
  ini.inisReportHeaderFontBold = "Y";
  ini.IniReportHeaderFontColor = 0;
  ini.inisReportHeaderText = "My Cellar";
  PrefDefaultReportHeader();
  EXPECT_EQ(ini.inisReportLogo, Home() + "Images/tapveled.jpg");
  EXPECT_EQ(ini.inisReportHeaderTopCentre, "Custom Text");
  EXPECT_EQ(ini.inisReportHeaderTopRight, "Date");
  EXPECT_EQ(ini.inisReportHeaderMidCentre, "");
  EXPECT_EQ(ini.inisReportHeaderMidRight, "Report Name");
  EXPECT_EQ(ini.inisReportHeaderBottomLeft, "");
  EXPECT_EQ(ini.inisReportHeaderBottomCentre, "Cellar");
  EXPECT_EQ(ini.inisReportHeaderBottomRight, "Page Number");
  EXPECT_EQ(ini.inisReportHeaderFontName, "Arial");
  EXPECT_EQ(ini.inisReportHeaderFontSize, "18");
  EXPECT_EQ(ini.IniReportHeaderFontColor, 128);
  EXPECT_EQ(ini.inisReportHeaderFontBold, "");
  EXPECT_EQ(ini.inisReportHeaderFontItalic, "");
  EXPECT_EQ(ini.inisReportSummaryFontsize, "10");
  // A result of 0 from rfind starting at 0 means the text begins with this prefix.
  EXPECT_EQ(ini.inisReportFooterText.rfind("Disclaimer: ", 0), 0u);
  EXPECT_NE(ini.inisReportFooterText.find(" makes no claim to the accuracy or suitability of the "
                                          "information supplied with Vintrova."),
            std::string::npos);
  // The custom header text is no part of the header defaults.
  EXPECT_EQ(ini.inisReportHeaderText, "My Cellar");
}

TEST_F(PrefDefaultsTest, BackupDirectoryIsRepairedToTheStandardFolder) {
  TIniGlobals &ini = Ini();
  ini.BACKUP_DIR = Home() + "Documents/Tapvel/Backups/";
  ini.sIniCellarFolder = Home() + "Cellars/";
  const std::string safe = Home() + "Safe/";
  const std::string underProgramFiles = Home() + "Program Files/Backups/";
  QDir().mkpath(QString::fromStdString(safe));
  // The folder is created so that its name, not its absence, is what gets it replaced.
  QDir().mkpath(QString::fromStdString(underProgramFiles));
  // The "Program Files" test is on the exact letter case.
  const std::string lowerCase = Home() + "program files/x/";
  QDir().mkpath(QString::fromStdString(lowerCase));
  QDir().mkpath(QString::fromStdString(ini.sIniCellarFolder));

  // An existing folder is kept exactly as stored, with or without the final slash. An empty,
  // missing or "Program Files" path falls back to the standard folder, and so does the cellar
  // folder itself.
  const struct {
    std::string stored;
    std::string expected;
  } cases[] = {
      {"", ini.BACKUP_DIR},
      {safe, safe},
      {Home() + "Safe", Home() + "Safe"},
      {Home() + "Gone/", ini.BACKUP_DIR},
      {underProgramFiles, ini.BACKUP_DIR},
      {lowerCase, lowerCase},
      {ini.sIniCellarFolder, ini.BACKUP_DIR},
      {Home() + "CELLARS", ini.BACKUP_DIR},
      {ini.BACKUP_DIR, ini.BACKUP_DIR},
  };
  for (const auto &c : cases) {
    // The check rewrites this field in place, so it is set again for every case.
    ini.sIniBackupDirectory = c.stored;
    PrefCheckBackupDirectory();
    EXPECT_EQ(ini.sIniBackupDirectory, c.expected) << "stored " << c.stored;
  }
}
