/*
 * Checks how a wine's vintage, best year and optional hold and drink-by texts become age levels
 * numbered 0 to 6, and how today's place among them gives a maturity colour and a value. Wines
 * without a stage fall back to another colour, such as that of the wine type, which is tested
 * last.
 */
#include "core/model/wine_colours.h"

#include <cmath>
#include <limits>

#include "core/model/maturity.h"
#include "core/text/date_routines.h"
#include "support/test_support.h"

namespace {

// Marks a level that a case leaves unchecked; NaN equals nothing, itself included, so the loop
// asks isnan.
constexpr double kSkip = std::numeric_limits<double>::quiet_NaN();

// A bare year in the hold or drink-by text counts as 1 June of that year.
double june1(int year) { return FractionalYearOfDate(dateFromYmd(year, 6, 1)); }

TMaturityWindow window(int vintage, int best, const char *hold = "", const char *drink = "") {
  return {VintageToCode(vintage), best ? VintageToCode(best) : kNoYearCode, hold, drink};
}

TEST(CellarAgebreak, LevelsOfTheWindow) {
  // For vintage 2010 and best year 2015 the peak is 2015.5, and q is a third of the 5.5 years
  // before it, about 1.83. The levels are then evenly spaced: 2010, 2011.83, 2013.67, 2015.5,
  // 2017.33, 2019.17 and 2021. Holding until 2014 is later than 2013.67, so it moves level 2 there
  // and level 1 midway; holding until 2011 is earlier and changes nothing.
  const double q = 5.5 * 2 / 3 / 2;
  struct {
    const char *name;
    TMaturityWindow w;
    std::array<double, 7> levels;
  } cases[] = {
      {"vintage and best",
       window(2010, 2015),
       {2010, 2010 + q, 2015.5 - q, 2015.5, 2015.5 + q, 2021 - q, 2021}},
      {"best in the vintage year",
       window(2010, 2010),
       {2010, 2010.3, 2010.6, 2010.9, 2011.2, 2011.5, 2011.8}},
      {"no best year: every level is the vintage",
       window(2010, 0),
       {2010, 2010, 2010, 2010, 2010, 2010, 2010}},
      {"no vintage", window(0, 2015), {0, 0, 0, 0, 0, 0, 0}},
      {"hold until too early",
       window(2010, 2015, "2011"),
       {2010, 2010 + q, 2015.5 - q, 2015.5, kSkip, kSkip, kSkip}},
      {"hold until moves the start of drinking",
       window(2010, 2015, "2014"),
       {2010, (june1(2014) + 2010) / 2, june1(2014), 2015.5, kSkip, kSkip, kSkip}},
      {"drink by within reach",
       window(2010, 2015, "", "2018"),
       {2010, kSkip, 2015.5 - q, 2015.5, june1(2018), june1(2018) + q, june1(2018) + 2 * q}},
      {"drink by beyond reach still recomputes the end",
       window(2010, 2015, "", "2030"),
       {kSkip, kSkip, kSkip, kSkip, 2015.5 + q, 2015.5 + 2 * q, 2015.5 + 3 * q}},
      {"full-date drink by",
       window(2010, 2015, "", "15-Mar-2018"),
       {kSkip, kSkip, kSkip, kSkip, FractionalYearOfDate(dateFromYmd(2018, 3, 15)), kSkip, kSkip}},
      {"drink by before 2000 is that date",
       window(1990, 1995, "", "1998"),
       {kSkip, kSkip, kSkip, kSkip, june1(1998), kSkip, kSkip}},
      {"unreadable drink by is ignored",
       window(2010, 2015, "", "later"),
       {2010, 2010 + q, 2015.5 - q, 2015.5, 2015.5 + q, 2021 - q, 2021}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    for (int level = 0; level <= 6; ++level) {
      const double expected = c.levels[static_cast<size_t>(level)];
      if (!std::isnan(expected)) {
        EXPECT_NEAR(CellarAgebreak(c.w, level), expected, 1e-9) << level;
      }
    }
    // A level above 6 answers as level 6 does.
    EXPECT_EQ(CellarAgebreak(c.w, 9), CellarAgebreak(c.w, 6));
  }
}

// Today is 14 Dec 2026 in every test.
TEST(CellarMaturityColor, StageAgainstToday) {
  // Today is about 2026.95. For 2020 and 2024 the levels step by 1.5 years, so today lies between
  // level 4 at 2026 and level 5 at 2027.5; for 2025 and 2030 it has just passed level 1 at
  // 2026.83.
  struct {
    TMaturityWindow w;
    uint32_t color;
  } cases[] = {
      {window(2010, 2015), 0x0000FF}, {window(2020, 2024), 0x008CFF},
      {window(2022, 2026), 0x00FF00}, {window(2025, 2030), 0x4CBB17},
      {window(2026, 2035), 0xED9564}, {window(2010, 0), 0xFFFFFF},
      {window(0, 2015), 0xFFFFFF},    {window(2010, 0, "", "2030"), 0xFFFFFF},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CellarMaturityColor(c.w), c.color) << c.w.vintageCode << "/" << c.w.bestCode;
}

TEST(CellarMaturityColor, FallsBackForWinesWithoutStage) {
  EXPECT_EQ(CellarMaturityOrTypeColor(window(2010, 0), 1, 0xA1A1A1), 0xA1A1A1u);
  EXPECT_EQ(CellarMaturityOrTypeColor(window(2010, 0), 4, 0), 0x808000u);
  EXPECT_EQ(CellarMaturityOrTypeColor(window(2010, 2015), 4, 0xA1A1A1), 0x0000FFu);
}

TEST(CellarMaturityValue, PositionAgainstToday) {
  EXPECT_EQ(CellarMaturityValue(window(2010, 0)), 0.0);
  EXPECT_EQ(CellarMaturityValue(window(2016, 2010)), 0.0);
  EXPECT_EQ(CellarMaturityValue(window(2000, 2005)), 10.0);
  // The whole part here counts the levels reached: this wine has passed levels 0 to 4, giving 5
  // and a fraction, while the young one below has passed level 0 alone.
  const double mature = CellarMaturityValue(window(2020, 2024));
  EXPECT_GE(mature, 5.0);
  EXPECT_LT(mature, 6.0);
  const double young = CellarMaturityValue(window(2026, 2035));
  EXPECT_GE(young, 1.0);
  EXPECT_LT(young, 2.0);
}

TEST(WineTypeColor, ByBitsAndByLetter) {
  struct {
    int bits;
    const char *letter;
    uint32_t color;
  } cases[] = {{1, "R", 0x000080}, {2, "W", 0xFFFFFF}, {16, "B", 0xCCCCFF},
               {4, "S", 0x808000}, {8, "F", 0x800080}, {0, "", 0x800080}};
  for (const auto &c : cases) {
    EXPECT_EQ(WineTypeColor(c.bits), c.color) << c.bits;
    EXPECT_EQ(WineTypeLetterColor(c.letter), c.color) << c.letter;
  }
  // Where two bits are set one wins: 3 is 1 and 2 and takes the colour of 1, 20 is 16 and 4 and
  // takes that of 16.
  EXPECT_EQ(WineTypeColor(3), 0x000080u);
  EXPECT_EQ(WineTypeColor(20), 0xCCCCFFu);
  EXPECT_EQ(WineTypeLetterColor("r"), 0x000080u);
}

}  // namespace
