/*
 * Checks how Country.txt fills the parallel lists of country names, codes and conversion factors
 * in the global settings, where one index means the same country in each list. Each test puts a
 * file into the reference folder, or leaves it out, then loads and reads the settings back. The
 * outcome also depends on the installation flag, and loading sets a default for the guide country.
 */
#include "core/guide/country_list.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <string>

#include "core/guide/guide_load.h"
#include "core/guide/guide_writer.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "platform/ansi_text.h"
#include "support/test_support.h"

namespace {

class CountryListTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    Ini().REF_DIR = Home() + "Ref/";
    // Without this flag the loader empties the lists instead of reading the file.
    Ini().IniInstallOK = true;
    QDir().mkpath(QString::fromStdString(Ini().REF_DIR));
  }
  void InstallCountryFile(const std::string &source) {
    // QFile::copy neither creates the folder nor replaces an existing file, so SetUp makes the
    // folder first and a test can call this once.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(source),
                            QString::fromStdString(Ini().REF_DIR + "Country.txt")));
  }
};

}  // namespace

TEST_F(CountryListTest, ReadsRowsKeepingTheFirstOfEachNameAndSaneFactors) {
  InstallCountryFile(testsupport::TestDataPath("guide/Country.txt"));
  // An entry from before the load must be gone afterwards: the file replaces the lists and does
  // not add to them.
  Ini().inisCountries = {"Stale"};
  IniLoadCountryList();
  const TIniGlobals &ini = Ini();
  // "france" repeats France (names compare ignoring case); the blank line is no country.
  EXPECT_EQ(ini.inisCountries, (TStringList{"France", "Italy", "Spain", "Korea, South", "USA"}));
  EXPECT_EQ(ini.inisCountryCode, (TStringList{"FRA", "ITA", "SPA", "KOR", "USA"}));
  EXPECT_EQ(ini.inisXMLCountryCode, ini.inisCountryCode);
  // A factor below 1 is kept; a missing one or 0 means no conversion.
  EXPECT_EQ(ini.inisCountryVCR, (TStringList{"1.1", "0.8", "1.0", "1.35", "1.0"}));
}

TEST_F(CountryListTest, OnlyFactorsOfAThousandthOrLessBecomeOne) {
  struct Case {
    const char *given;
    const char *stored;
    double factor;
  };
  // The limit itself is out: 0.001 becomes "1.0" while 0.0011 stays. Text that is no number and
  // negative values also become "1.0"; an accepted factor keeps its text as written.
  const Case cases[] = {
      {"0.8", "0.8", 0.8}, {"0.0011", "0.0011", 0.0011}, {"0.001", "1.0", 1.0},  {"0", "1.0", 1.0},
      {"abc", "1.0", 1.0}, {"-2", "1.0", 1.0},           {"1.35", "1.35", 1.35},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(RefWriteFileBytes(Ini().REF_DIR + "Country.txt",
                                  std::string("Testland,TLD,,") + c.given + "\r\n"));
    IniLoadCountryList();
    EXPECT_EQ(Ini().inisCountryVCR, (TStringList{c.stored})) << c.given;
    // The factor reaches the guide's file settings as a number only here, looked up by country
    // code, so the list must be loaded first.
    IniSetRefFileNames("TLD");
    EXPECT_DOUBLE_EQ(RefFiles().rCountryFactor, c.factor) << c.given;
  }
}

TEST_F(CountryListTest, MissingFileLeavesTheListsAndNoInstallationEmptiesThem) {
  Ini().inisCountries = {"Kept"};
  Ini().inisCountryCode = {"KEP"};
  IniLoadCountryList();
  EXPECT_EQ(Ini().inisCountries, (TStringList{"Kept"}));
  EXPECT_EQ(Ini().inisCountryCode, (TStringList{"KEP"}));

  InstallCountryFile(testsupport::TestDataPath("guide/Country.txt"));
  // The file is in place now, so it is the flag alone that empties the lists.
  Ini().IniInstallOK = false;
  IniLoadCountryList();
  EXPECT_TRUE(Ini().inisCountries.Empty());
  EXPECT_TRUE(Ini().inisCountryVCR.Empty());
}

TEST_F(CountryListTest, GuideCountryDefaultsToUsa) {
  for (const auto &[stored, expected] :
       {std::pair<std::string, std::string>{"", "USA"}, {"?", "USA"}, {"FRA", "FRA"}}) {
    Ini().inisCountry = stored;
    // No country file is installed in this test, so the default for "" and "?" does not depend on
    // one.
    IniLoadCountryList();
    EXPECT_EQ(Ini().inisCountry, expected) << "stored " << stored;
  }
}

// The shipped list: each code is what a country's name turns into ("AT" for
// Austria, else the first three letters in capitals), so names and codes convert.
TEST_F(CountryListTest, ShippedListCodesFollowTheNames) {
  InstallCountryFile(testsupport::TestDataPath("../../data/Ref/Country.txt"));
  IniLoadCountryList();
  const TIniGlobals &ini = Ini();
  ASSERT_GE(ini.inisCountries.Count(), 5);
  EXPECT_GE(ini.inisCountries.IndexOf("USA"), 0);
  for (int i = 0; i < ini.inisCountries.Count(); ++i) {
    const std::string &name = ini.inisCountries[i];
    const std::string prefix = AnsiUpperCase(name.substr(0, 3));
    // By the prefix rule Austria would become "AUS", the same as Australia, hence its own code.
    EXPECT_EQ(ini.inisCountryCode[i], name == "Austria" ? "AT" : prefix) << name;
    EXPECT_EQ(ini.inisCountryVCR[i], "1.0") << name;
  }
}
