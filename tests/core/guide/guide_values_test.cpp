#include "core/guide/guide_values.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/guide/guide_load.h"
#include "core/model/packed_record.h"
#include "core/text/date_routines.h"
#include "core/text/ini_globals.h"
#include "support/test_support.h"

namespace {

// Today is 14 Dec 2026: the year 2026, the fractional year 2026 + 11/12.
class GuideValueTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ResetGuide();
    RefResetLoaders();
    IniInitDates();
  }
  void TearDown() override {
    ResetGuide();
    RefResetLoaders();
    TempHomeTest::TearDown();
  }

  // A red wine without vintages whose base vintage and data year are this year.
  static TGuideWine currentWine(float value) {
    TGuideWine wine;
    wine.SetValue(value);
    wine.SetTypeFlags(1);
    wine.bytes[guideblock::kBaseVintageCode] = 26;
    wine.SetDataYearCode(26);
    return wine;
  }
};

}  // namespace

TEST_F(GuideValueTest, WithoutTheFlagTheGuideValueComesBackExactly) {
  const TGuideWine wine = currentWine(24.74F);
  EXPECT_EQ(RefEstimateWineValue(wine, TVintageEntry{}, RefDefaultValueFactors(), false),
            static_cast<double>(24.74F));
}

TEST_F(GuideValueTest, EstimateIsRoundedLikeAPrice) {
  struct Case {
    float value;
    double expected;
  };
  // Halves up to 25, whole numbers to 100, fives above; ties to the even neighbour.
  const Case cases[] = {{24.74F, 24.5}, {26.5F, 26}, {27.5F, 28}, {102, 100},
                        {103, 105},     {25.2F, 25}, {0.2F, 0}};
  for (const Case &c : cases)
    EXPECT_EQ(
        RefEstimateWineValue(currentWine(c.value), TVintageEntry{}, RefDefaultValueFactors(), true),
        c.expected)
        << c.value;
}

TEST_F(GuideValueTest, BetterVintageThanTheBaseRaisesTheValueByTheCubedRating) {
  TGuideWine wine = currentWine(100);
  wine.bytes[guideblock::kVintageCount] = 1;
  wine.bytes[guideblock::kBaseMerit] = 5;
  // The held vintage is the base vintage, rated 7: t = 1 + 2 x 0.1 x 0.07.
  const TVintageEntry vintage{26, 34, 7, 0, 0};
  EXPECT_EQ(RefEstimateWineValue(wine, vintage, RefDefaultValueFactors(), true), 105);  // 104.26
  wine.SetValue(50);
  EXPECT_EQ(RefEstimateWineValue(wine, vintage, RefDefaultValueFactors(), true), 52);  // 52.13
  // A base merit above 10 is no merit: the vintage's own rating stands in, t = 1.
  wine.bytes[guideblock::kBaseMerit] = 11;
  EXPECT_EQ(RefEstimateWineValue(wine, vintage, RefDefaultValueFactors(), true), 50);
}

TEST_F(GuideValueTest, OutOfRangeYearsGiveTheGuideValue) {
  TGuideWine wine = currentWine(40);
  wine.SetDataYearCode(-99);  // 1901
  TValueFactors steep = RefDefaultValueFactors();
  steep.Young = steep.Improve = steep.Inflation = 0.5;
  EXPECT_EQ(RefEstimateWineValue(wine, TVintageEntry{}, steep, true), 40);
  wine = currentWine(40);
  wine.bytes[guideblock::kBaseVintageCode] = static_cast<uint8_t>(-100);
  EXPECT_EQ(RefEstimateWineValue(wine, TVintageEntry{}, steep, true), 40);
}

TEST_F(GuideValueTest, ClampedBeforeInflationAndMayGrowAgain) {
  TGuideWine wine = currentWine(2000000);
  wine.bytes[guideblock::kBaseVintageCode] = 20;
  wine.SetDataYearCode(20);
  TValueFactors inflationOnly{};
  inflationOnly.Inflation = 0.03;
  const double v = RefEstimateWineValue(wine, TVintageEntry{}, inflationOnly, true);
  // 999,999 x 1.03 ^ (2026.92 - 0.5 - 2020), to the nearest 5.
  EXPECT_NEAR(v, 999999 * std::pow(1.03, 2026.0 + 11.0 / 12.0 - 0.5 - 2020), 10);
  EXPECT_EQ(std::fmod(v, 5.0), 0.0);
}

TEST_F(GuideValueTest, OlderVintageGrowsThroughItsYoungYears) {
  // The user holds 2025 of a wine valued for 2026; the red's peak default is 8
  // years, so the 2025 is still young today.
  TGuideWine wine = currentWine(200);
  wine.bytes[guideblock::kVintageCount] = 1;
  const TVintageEntry held{25, -127, 0, 0, 0};
  TCellar breaks = BlankRecord();
  breaks.Wine.iVintage = 25;
  breaks.Wine.iPeak = 33;
  ASSERT_LT(Ini().IniThisYearFraction, CellarAgebreak(breaks, 1));
  // 200 x 1.01 ^ ((Y - 2026) + 1) = 203.9: to the nearest 5.
  EXPECT_EQ(RefEstimateWineValue(wine, held, RefDefaultValueFactors(), true), 205);
  TValueFactors faster = RefDefaultValueFactors();
  faster.Young = 0.1;
  // 200 x 1.1 ^ 1.9167 = 240.1.
  EXPECT_EQ(RefEstimateWineValue(wine, held, faster, true), 240);
}
