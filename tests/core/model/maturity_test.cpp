/*
 * Checks how a wine's ageing window is worked out from its vintage, peak, hold-until and drink-by
 * texts, and what is derived from it. Agebreak gives the window as seven points in time, levels 0
 * to 6; the current year in Ini() is then placed among them to give a letter code, a word, a
 * colour and a running index. The large table checks these together for each wine, and the smaller
 * tests cover date reading, the steady rise of the index and the colour tables. Years are
 * fractions throughout, so the middle of 2016 is 2016.5.
 */
#include "core/model/maturity.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/model/list_record.h"
#include "core/text/date_routines.h"
#include "core/text/ini_globals.h"
#include "platform/app_clock.h"
#include "support/test_support.h"

namespace {

// NaN can mark an unchecked value because no real break or index equals it. It has to be tested
// with isnan, as NaN compares unequal even to itself.
constexpr double kSkip = std::numeric_limits<double>::quiet_NaN();

// A date given only as a year is taken as the first of June, so the expected breaks need that day
// as a fraction of the year.
double june1(int year) { return FractionalYearOfDate(dateFromYmd(year, 6, 1)); }

struct WindowCase {
  const char *name;
  const char *vintage;
  const char *best;
  const char *holdUntil;
  const char *drinkBy;
  std::array<double, 7> breaks;  // levels 0..6; NaN: not checked
  double now;
  const char *code;
  double index;  // NaN: not checked
};

class MaturityTest : public TempHomeTest {};

TEST_F(MaturityTest, BreaksStagesAndIndex) {
  // The peak counts from mid-year, so 2010 to 2016 spans 6.5 years and the window ends as far
  // after the peak, at 2023. Drinking starts two thirds of the span before... the peak less one
  // third: 2016.5 - 2.17 = 2014.33.
  const double h65 = 6.5 * 2 / 3 / 2;  // a third of a 6.5-year span
  const double h55 = 5.5 * 2 / 3 / 2;
  // With now at 2019.0 the first wine lies between level 4 at 2018.67 and level 5 at 2020.83, so
  // its index is 0.33 / 2.17 + 5, about 5.15. A peak in the vintage year gives steps of 0.3 years.
  // A hold-until of 2013 moves level 2 to June 2013 and level 1 halfway back to the vintage. A
  // late drink-by pulls levels 4 to 6 together on its own date, which stretches the drink-now
  // band. A drink-by without a peak still sets breaks, but code and index stay at W and 0.
  const std::vector<WindowCase> cases = {
      {"vintage and peak",
       "2010",
       "2016",
       "",
       "",
       {2010, 2010 + h65, 2016.5 - h65, 2016.5, 2016.5 + h65, 2023 - h65, 2023},
       2019.0,
       "M",
       (2019.0 - (2016.5 + h65)) / ((2023 - h65) - (2016.5 + h65)) + 5},
      {"peak in the vintage year",
       "2010",
       "2010",
       "",
       "",
       {2010, 2010.3, 2010.6, 2010.9, 2011.2, 2011.5, 2011.8},
       2019.0,
       "A",
       10},
      {"no peak: every level is the vintage",
       "2010",
       "",
       "",
       "",
       {2010, 2010, 2010, 2010, 2010, 2010, 2010},
       2019.0,
       "W",
       0},
      {"young",
       "2020",
       "2030",
       "",
       "",
       {2020, kSkip, kSkip, kSkip, kSkip, kSkip, kSkip},
       2021.0,
       "Y",
       kSkip},
      {"improving",
       "2010",
       "2016",
       "",
       "",
       {kSkip, kSkip, kSkip, kSkip, kSkip, kSkip, kSkip},
       2013.0,
       "I",
       kSkip},
      {"drink now",
       "2010",
       "2016",
       "",
       "",
       {kSkip, kSkip, kSkip, kSkip, kSkip, kSkip, kSkip},
       2016.0,
       "D",
       kSkip},
      {"a break equal to now is not past",
       "2010",
       "2011",
       "",
       "",
       {2010, 2010.5, 2011.0, 2011.5, 2012.0, 2012.5, 2013.0},
       2010.5,
       "Y",
       2.0},
      {"hold-until too early is ignored",
       "2010",
       "2016",
       "2011",
       "",
       {2010, 2010 + h65, 2016.5 - h65, 2016.5, kSkip, kSkip, kSkip},
       2019.0,
       "M",
       kSkip},
      {"hold-until moves the start of drinking",
       "2010",
       "2016",
       "2013",
       "",
       {2010, (june1(2013) + 2010) / 2, june1(2013), 2016.5, kSkip, kSkip, kSkip},
       2019.0,
       "M",
       kSkip},
      {"two-digit drink-by",
       "2010",
       "2015",
       "",
       "18",
       {2010, kSkip, kSkip, 2015.5, june1(2018), 2021 - h55, 2021},
       2019.0,
       "M",
       kSkip},
      {"drink-by beyond the window moves its end",
       "2010",
       "2016",
       "",
       "2030",
       {kSkip, kSkip, 2016.5 - h65, kSkip, june1(2030), june1(2030), june1(2030)},
       2019.0,
       "D",
       (2019.0 - (2016.5 - h65)) / (june1(2030) - (2016.5 - h65)) + 3},
      {"drink-by before 2000 is that date",
       "1990",
       "1995",
       "",
       "1998",
       {1990, kSkip, kSkip, 1995.5, june1(1998), 2001 - h55, 2001},
       2019.0,
       "A",
       kSkip},
      {"full-date drink-by",
       "2010",
       "2015",
       "",
       "15 Mar 2019",
       {kSkip, kSkip, kSkip, kSkip, FractionalYearOfDate(dateFromYmd(2019, 3, 15)), kSkip, kSkip},
       2019.0,
       "D",
       kSkip},
      {"unreadable drink-by counts as absent",
       "2010",
       "2016",
       "",
       "soon",
       {2010, 2010 + h65, 2016.5 - h65, 2016.5, 2016.5 + h65, 2023 - h65, 2023},
       2019.0,
       "M",
       kSkip},
      {"drink-by defines a window without peak",
       "2010",
       "",
       "",
       "2012",
       {2010, kSkip, kSkip, 2010.9, june1(2012), june1(2012), june1(2012)},
       2019.0,
       "W",
       0},
      {"peak before vintage has no index",
       "2016",
       "2010",
       "",
       "",
       {kSkip, kSkip, kSkip, kSkip, kSkip, kSkip, kSkip},
       2019.0,
       "A",
       0},
  };
  for (const WindowCase &c : cases) {
    SCOPED_TRACE(c.name);
    TListRecord rec;
    // The label gives the wine a name, because a record without one reads its peak as blank.
    rec.sLabel("Wine");
    rec.sVintage(c.vintage);
    rec.sBest(c.best);
    rec.sHoldTil(c.holdUntil);
    rec.sDrinkBy(c.drinkBy);
    // The year is set for each row, since the code and the index depend on it while the breaks do
    // not.
    Ini().IniThisYearFraction = c.now;
    for (int level = 0; level <= 6; ++level) {
      const double expected = c.breaks[static_cast<size_t>(level)];
      if (!std::isnan(expected)) {
        EXPECT_NEAR(rec.Agebreak(level), expected, 1e-9) << level;
      }
    }
    // A level outside 0 to 6, on either side, gives the last break, so a wrong level reads as the
    // end of the window and not as its start.
    EXPECT_EQ(rec.Agebreak(7), rec.Agebreak(6));
    EXPECT_EQ(rec.Agebreak(-1), rec.Agebreak(6));
    EXPECT_EQ(rec.sMaturityColorCodeChar(), c.code);
    EXPECT_EQ(rec.MaturityColor(), TListRecord::MaturityColorCodeToColor(c.code));
    EXPECT_EQ(rec.GetStr(rfMaturityWord), MaturityCodeWord(c.code));
    if (!std::isnan(c.index)) {
      EXPECT_NEAR(rec.rMaturity(), c.index, 1e-9);
    }
  }
}

TEST_F(MaturityTest, BareDrinkByYearIsRewrittenOnFirstRead) {
  TListRecord rec;
  rec.sVintage("2010");
  rec.sBest("2015");
  rec.sDrinkBy("18");
  // Reading a break has a side effect: the bare "18" in the record is replaced by the full date it
  // was taken for. Text that is no date is left as typed.
  rec.Agebreak(4);
  EXPECT_EQ(rec.sDrinkBy(), "1 Jun 2018");
  rec.sDrinkBy("soon");
  rec.Agebreak(4);
  EXPECT_EQ(rec.sDrinkBy(), "soon");
}

TEST_F(MaturityTest, DateWithoutMonthIsReadAgainOnAnotherDay) {
  // Day and year without a month take today's month: the year read must
  // follow the clock, however often the same text was read before.
  SetFixedAppClock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
  const double march = MaturityDateYear("5 2030");
  EXPECT_DOUBLE_EQ(march, FractionalYearOfDate(dateFromYmd(2030, 3, 5)));
  // The repeat under the same clock gives a remembered answer the chance to be used. After the
  // clock moves to September, the same text must give the fifth of September.
  EXPECT_DOUBLE_EQ(MaturityDateYear("5 2030"), march);
  SetFixedAppClock(QDateTime(QDate(2026, 9, 10), QTime(9, 0)));
  EXPECT_DOUBLE_EQ(MaturityDateYear("5 2030"), FractionalYearOfDate(dateFromYmd(2030, 9, 5)));
  EXPECT_DOUBLE_EQ(MaturityDateYear("2031"), june1(2031));
  // Text that cannot be read as a date gives 0, which no real year can be mistaken for.
  EXPECT_DOUBLE_EQ(MaturityDateYear("soon"), 0.0);
}

TEST_F(MaturityTest, IndexSkipsTheBandFromFourToFive) {
  TListRecord rec;
  rec.sVintage("2010");
  rec.sBest("2016");
  double previous = 0;
  // The steps run from before the vintage to well past the end of the window in 2023, so every
  // band is crossed.
  for (double now = 2009.0; now < 2031.0; now += 0.05) {
    Ini().IniThisYearFraction = now;
    const double index = rec.rMaturity();
    // The drink-now band runs from 3 to 4 and ends at level 4, where the mature band starts at 5.
    // The index jumps there, and a value in between would belong to no stage.
    EXPECT_FALSE(index > 4.0 && index < 5.0) << now;
    EXPECT_GE(index, previous) << now;
    previous = index;
  }
  // Past the end of the window the index stays at exactly 10 and does not grow further.
  EXPECT_EQ(previous, 10.0);
}

TEST_F(MaturityTest, CodesWordsAndColours) {
  struct {
    const char *code;
    const char *word;
    uint32_t color;
  } cases[] = {{"Y", "Young", 0xED9564},     {"I", "Improving", 0x4CBB17},
               {"D", "Drink Now", 0x00FF00}, {"M", "Mature", 0x008CFF},
               {"A", "Aged", 0x0000FF},      {"W", "", 0xFFFFFF},
               {"", "", 0xFFFFFF},           {"x", "", 0xFFFFFF}};
  for (const auto &c : cases) {
    EXPECT_EQ(MaturityCodeWord(c.code), c.word) << c.code;
    EXPECT_EQ(TListRecord::MaturityColorCodeToColor(c.code), c.color) << c.code;
  }
  // Codes are matched without regard to case, while a letter that is no code gets the same white
  // as W.
  EXPECT_EQ(TListRecord::MaturityColorCodeToColor("m"), 0x008CFFu);

  struct {
    const char *letter;
    uint32_t color;
  } types[] = {{"R", 0x000080}, {"W", 0xFFFFFF}, {"B", 0xCCCCFF},
               {"S", 0x808000}, {"F", 0x800080}, {"", 0x800080}};
  for (const auto &t : types) {
    TListRecord rec;
    rec.sRWSF(t.letter);
    EXPECT_EQ(rec.VarietyColor(), t.color) << t.letter;
  }
  // Several bits may be set at once: 3 contains bit 1 and takes the colour of R, and 20 contains
  // bit 16 and takes that of B.
  EXPECT_EQ(WineTypeBitsColor(3), 0x000080u);
  EXPECT_EQ(WineTypeBitsColor(20), 0xCCCCFFu);
}

}  // namespace
