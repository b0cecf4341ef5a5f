#include "core/guide/country_switch.h"

#include <gtest/gtest.h>

#include "core/guide/guide_load.h"
#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/storage/cellar_store.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "guide_files.h"
#include "support/test_support.h"

namespace {

class CountrySwitchTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ResetGuide();
    RefResetLoaders();
    runlog::Reset();
    IniInitDates();
    Ini().REF_DIR = Home() + "Ref/";
    Ini().IniInstallOK = true;
    Ini().inisCountries = {"Argentina", "Australia", "France", "New Zealand"};
    Ini().inisCountryCode = {"ARG", "AUS", "FRA", "NZL"};
    Ini().inisCountry = "AUS";
  }
  void TearDown() override {
    ResetGuide();
    RefResetLoaders();
    TempHomeTest::TearDown();
  }
};

}  // namespace

TEST_F(CountrySwitchTest, NamesAndCodesConvertBothWays) {
  struct Case {
    const char *text;
    const char *name;
    const char *strict;
    const char *code;
  };
  const Case cases[] = {
      // A listed code, any letter case.
      {"FRA", "France", "FRA", "FRA"},
      {"fra", "France", "FRA", "FRA"},
      // A listed name.
      {"New Zealand", "", "NZL", "NZL"},
      {"TST", "TST", "TST", "TST"},
      // Unknown: the name falls back through the guide country, the codes to it.
      {"Narnia", "", "", "AUS"},
      {"XYZ", "Australia", "AUS", "AUS"},
  };
  for (const Case &c : cases) {
    if (std::string(c.text).size() <= 3) EXPECT_EQ(IniCountryCodeToName(c.text), c.name) << c.text;
    EXPECT_EQ(IniCountryToCodeStrict(c.text), c.strict) << c.text;
    EXPECT_EQ(IniCountryToCode(c.text), c.code) << c.text;
  }
  EXPECT_EQ(IniCountryTextPrefix("Austria"), "AT");
  EXPECT_EQ(IniCountryTextPrefix("france"), "FRA");
  EXPECT_EQ(IniValidCountryCode("France"), "FRA");
  EXPECT_EQ(IniValidCountryCode("Germany"), "AUS");

  // Before the list is read, codes and names pass through as they are.
  Ini().inisCountryCode.Clear();
  EXPECT_EQ(IniCountryCodeToName("GER"), "GER");
  EXPECT_EQ(IniValidCountryCode("Germany"), "GER");
}

TEST_F(CountrySwitchTest, SwitchLoadsAListedCountryOnce) {
  guidetest::TTestGuide nz;
  nz.labels = {"", "Cloudy Bay"};
  nz.wines = {guidetest::Wine(0, 1, 0), guidetest::Wine(0, 1, 0)};
  guidetest::WriteTestGuide(Ini().REF_DIR, "NZL", nz);

  IniSwitchRefCountry("New Zealand");
  EXPECT_EQ(Ini().inisCountry, "NZL");
  EXPECT_EQ(Ini().iWines, 2);

  // The loaded country again, or an unlisted one: nothing is reloaded.
  Guide().labels = {"kept"};
  IniSwitchRefCountry("NZL");
  IniSwitchRefCountry("Narnia");
  EXPECT_EQ(Guide().labels, (TStringList{"kept"}));
  EXPECT_EQ(Ini().inisCountry, "NZL");
}

// A listed country whose guide is not installed loads nothing: the loaded
// guide stays (no other country's guide is loaded in its place, as the
// start-up's fall-back would), and the status line names the country in
// words, never a file.
TEST_F(CountrySwitchTest, ACountryWithoutItsGuideLoadsNothingAndIsNamed) {
  guidetest::TTestGuide guide;
  guide.labels = {"", "Grange"};
  guide.wines = {guidetest::Wine(0, 1, 0)};
  guidetest::WriteTestGuide(Ini().REF_DIR, "AUS", guide);
  guidetest::WriteTestGuide(Ini().REF_DIR, "USA", guide);
  RefInitData("AUS");
  Hub().MainStatusText.clear();
  const size_t logged = guidetest::LogText().size();

  for (const char *country : {"France", "FRA", "fra"}) {
    SCOPED_TRACE(country);
    EXPECT_FALSE(IniSwitchRefCountry(country));
    EXPECT_EQ(Ini().inisCountry, "AUS");
    EXPECT_EQ(Guide().sCountry, "AUS");
    EXPECT_EQ(Guide().labels, (TStringList{"", "Grange"}));
    EXPECT_EQ(Hub().MainStatusText,
              "No wine guide is installed for France: its wines have no guide notes, values or "
              "winery details.");
  }
  const std::string log = guidetest::LogText().substr(logged);
  EXPECT_EQ(log.find("Ref: RefInitData"), std::string::npos);
  EXPECT_EQ(log.find("Cannot Open"), std::string::npos);
  // The installed guide and an unlisted name switch as before.
  EXPECT_TRUE(IniSwitchRefCountry("Australia"));
  EXPECT_TRUE(IniSwitchRefCountry("Narnia"));
  EXPECT_EQ(Guide().sCountry, "AUS");
  // Without a data installation nothing is installed to tell apart.
  Ini().IniInstallOK = false;
  EXPECT_TRUE(IniCheckCountryGuide("FRA"));
}

// A wine without a country reads its guide number against the guide's
// country. Read again within the same run of store routines, as a walk over
// the cellar reads its wines, after the walk switched the guide's country, it
// reads against the new one, not as it was kept.
TEST_F(CountrySwitchTest, AWineReadAgainAfterASwitchReadsAgainstTheNewCountry) {
  guidetest::TTestGuide guide;
  guide.labels = {"", "Label"};
  guide.wines = {guidetest::Wine(0, 1, 0), guidetest::Wine(0, 1, 0)};
  guidetest::WriteTestGuide(Ini().REF_DIR, "AUS", guide);
  guidetest::WriteTestGuide(Ini().REF_DIR, "NZL", guide);
  RefInitData("AUS");
  ResetCellarStore();
  TCellarStore &store = CellarStore();
  TStringList fields;
  for (int k = 0; k < kStoredFieldCount; ++k) fields.Add("");
  fields[0] = "1";
  fields[3] = "Winery";
  fields[kStoredFieldCount - 1] = "AU88";
  store.Lines = TStringList{"header", CsvJoin(fields)};
  store.IsOpen = true;

  TCellarBusyScope walk(1);
  TCellar record;
  ASSERT_TRUE(IOCellarReadRecord({}, record, 1));
  EXPECT_EQ(record.Wine.TapvelID(), 88U);
  IniSwitchRefCountry("NZL");
  ASSERT_TRUE(IOCellarReadRecord({}, record, 1));
  EXPECT_EQ(record.Data.sCountryCode, "NZL");
  EXPECT_EQ(record.Wine.TapvelID(), 0U);
  ResetCellarStore();
}
