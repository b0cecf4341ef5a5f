#pragma once
// Real cellars in a temporary home, wired as the program wires them, and a
// small wine guide written as files and loaded the way the program loads it,
// for the searches and the store routines that look wines up in the guide.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/commands/ini_startup.h"
#include "core/commands/search_engine.h"
#include "core/guide/guide_files.h"
#include "core/guide/guide_load.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/text/date_routines.h"
#include "core/text/ini_globals.h"
#include "core/text/vintage_code.h"

inline constexpr int8_t kSearchNoYear = -127;

class SearchTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    InstallProgramHooks();
    IniInitDates();
    Ini().REF_DIR = Home() + "Ref/";
    Ini().IniInstallOK = true;
    Ini().inisCountryCode = {"USA", "FRA"};
    Ini().inisCountryVCR = {"1.0", "1.0"};
    Ini().IniValueRange = 0.2;
  }

  // Three wineries, their wines grouped as the guide keeps them:
  //  1 Acme Reserve Cabernet, Napa, 2010 to 2012 (best 8 years on), 40, notes 7
  //  2 Acme Estate Red Merlot, Napa, 2014, 20
  //  3 Smithfield Reserve Chardonnay, Oregon, 2016 and 2017, 30
  //  4 Smithfield Estate Red Cabernet, Oregon, 2011, 100
  //  5 Zephyr Smith Cuvee Merlot, Napa, no vintages, 15
  //  6 Zephyr Reserve Cabernet, Napa, 2011 (best 6 years on), 60
  static guidetest::TTestGuide usaGuide() {
    guidetest::TTestGuide g;
    g.labels = {"", "Reserve", "Estate Red", "Smith Cuvee"};
    g.varietals = {"", "Cabernet Sauvignon", "Chardonnay", "Merlot"};
    g.wineries = {"-", "Acme Cellars", "Smithfield Estate", "Zephyr Vineyards"};
    g.wineryRegions = {"0", "1", "2", "1"};
    g.wineryDataYears = {"0", "2026", "2026", "2026"};
    g.regions = {"", "USA California Napa", "USA Oregon"};
    g.barcodes = {"", "0093,12345", "555"};
    const auto wine = [](uint16_t winery, uint16_t label, uint16_t variety, int chain,
                         uint8_t count, uint8_t type, float value) {
      TGuideWine w = guidetest::Wine(winery, label, variety);
      if (count > 0) guidetest::SetChain(w, chain, count);
      w.SetTypeFlags(type);
      w.SetValue(value);
      w.bytes[guideblock::kMerit] = 90;
      return w;
    };
    TGuideWine reserve = wine(1, 1, 1, 1, 3, 1, 40.0F);
    reserve.SetBarcodeGroup(1);
    reserve.SetTapvelID(501);
    reserve.bytes[guideblock::kNotesEntry] = 7;
    TGuideWine chardonnay = wine(2, 1, 2, 5, 2, 2, 30.0F);
    chardonnay.SetBarcodeGroup(2);
    g.wines = {reserve,
               wine(1, 2, 3, 4, 1, 1, 20.0F),
               chardonnay,
               wine(2, 2, 1, 7, 1, 1, 100.0F),
               wine(3, 3, 3, 0, 0, 1, 15.0F),
               wine(3, 1, 1, 8, 1, 1, 60.0F)};
    g.vintages = {{26, 0, 7, 0},  {10, 18, 5, 0x80}, {11, 19, 6, 0},
                  {12, 20, 6, 0}, {14, 20, 5, 0x80}, {16, 20, 4, 0x80},
                  {17, 21, 5, 0}, {11, 17, 5, 0x80}, {11, 17, 6, 0x80}};
    return g;
  }
  void loadGuide(const guidetest::TTestGuide &guide = usaGuide(), const std::string &code = "USA") {
    guidetest::WriteTestGuide(Ini().REF_DIR, code, guide);
    RefInitData(code);
    ASSERT_EQ(GuideWineCount(), static_cast<int>(guide.wines.size()));
    // The guide's own estimate is tested with the guide: here values stay as
    // the guide holds them.
    Ini().IniValueFactors = TValueFactors{};
  }

  static TCellar Vintage(TCellar wine, const std::string &year) {
    CellarSetField(wine, xID2005Vintage, 0, year);
    return wine;
  }
  static TCellar With(TCellar wine, int xID, const std::string &text) {
    CellarSetField(wine, xID, 0, text);
    return wine;
  }
  static TWineFilter NameFilter(const std::string &winery, const std::string &label,
                                const std::string &variety) {
    TWineFilter filter = BlankFilter();
    filter.Wine.Names = {winery, label, variety, ""};
    return filter;
  }
  // Every match of the filter in the source, as "record number:winery" or
  // "winery vintage" for guide wines, through the callback walk.
  static std::vector<std::string> Walk(TWineFilter filter, int target,
                                       const std::string &cellar = {}) {
    std::vector<std::string> seen;
    TCellar match;
    CellarSearchNext(
        cellar, match,
        [&] {
          if (target == kSearchCellar)
            seen.push_back(std::to_string(match.wRecordNumber) + ":" + match.Wine.Names.sWinery);
          else
            seen.push_back(match.Wine.Names.sWinery + " " + CodeToYearText(match.Wine.iVintage));
        },
        filter, 0, kSearchAll, kSearchAll, target);
    return seen;
  }
};
