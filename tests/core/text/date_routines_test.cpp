/*
 * Pins down how loosely typed date texts turn into day numbers and back, and how the date globals
 * are filled. A day number is a double that counts days from 30 Dec 1899, with the time of day as
 * its fraction, and zero is also the answer for a text that is no date. Most expectations lean on
 * a test clock fixed at 14 Dec 2026, 10:30, because missing parts of a date are taken from today.
 * The tests that write the Ini globals or replace the clock or the locale run on a fixture.
 */
#include "core/text/date_routines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/text/ini_globals.h"
#include "platform/ansi_text.h"
#include "platform/app_clock.h"
#include "platform/app_locale.h"
#include "support/test_support.h"

namespace {

// The date a text reads as, "yyyy-MM-dd", or "none".
std::string readDate(const std::string &text) {
  // Zero is tested before converting because it would otherwise print as 1899-12-30. That one day
  // therefore cannot be told from a failed reading here.
  const double date = StrToDateTolerant(text);
  return date == 0.0 ? "none" : qDateFromDate(date).toString("yyyy-MM-dd").toStdString();
}

class DateRoutinesTest : public TempHomeTest {};

}  // namespace

// The test clock stands at 14 Dec 2026.
TEST(DateRoutines, ReadsDayMonthWordAndYear) {
  // Years are accepted from 1881 to 2219, and the rows for 1880 and 2220 mark the limits.
  // Two-digit years are widened first, so "20" is 2020 and "99" is 1999.
  const struct {
    const char *text;
    const char *expected;
  } cases[] = {
      {"14 Dec 2026", "2026-12-14"}, {"5-mar-2020", "2020-03-05"},    {"5.Mar.20", "2020-03-05"},
      {"05/MAR/99", "1999-03-05"},   {"  5 Jun 2021 ", "2021-06-05"}, {"5 may 2219", "2219-05-05"},
      {"29 feb 2020", "2020-02-29"}, {"31 apr 2020", "none"},  // no such day
      {"29 feb 2021", "none"},       {"5 mar 1850", "none"},          {"5 mar 1880", "none"},
      {"5 mar 1881", "1881-03-05"},  {"5 mar 2220", "none"},
  };
  for (const auto &c : cases) EXPECT_EQ(readDate(c.text), c.expected) << c.text;
}

TEST(DateRoutines, ReadsTheMonthWordsOfEveryLanguage) {
  // A typed word may be shorter than the table's word: "ju" fits both June and July, and the
  // earlier month wins. Literals such as "D\xC9" "C." are split because a hex escape swallows
  // every hex digit after it, and C is one.
  const struct {
    const char *month;
    int expected;
  } cases[] = {
      {"janv.", 1},
      {"f\xE9vr", 2},
      {"ao\xFBt", 8},
      {"D\xC9"
       "C.",
       12},  // French
      {"magg", 5},
      {"giugno", 6},
      {"dic", 12},
      {"febbr.", 2},  // Italian
      {"mrz", 3},
      {"kann", 5},
      {"okt", 10},
      {"dez", 12},  // German
      {"mei", 5},
      {"mrt", 3},  // Dutch
      {"Janeiro", 1},
      {"Fevereiro", 2},
      {"mar\xE7o", 3},
      {"abril", 4},
      {"pode", 5},
      {"junho", 6},
      {"julho", 7},
      {"agosto", 8},
      {"setembro", 9},
      {"outubro", 10},
      {"novembro", 11},
      {"dezembro", 12},  // Portuguese
      {"fev", 2},
      {"ago", 8},
      {"out", 10},  //
      {"fevr", 2},
      {"iiun'", 6},
      {"avg", 8},
      {"noiabr", 11},
      {"dek", 12},  // transliterated Russian
      {"ju", 6},    // a prefix of an abbreviation
  };
  for (const auto &c : cases) {
    const std::string text = std::string("7 ") + c.month + " 2020";
    const QDate date = qDateFromDate(StrToDateTolerant(text));
    EXPECT_EQ(date, QDate(2020, c.expected, 7)) << text;
  }
}

TEST(DateRoutines, PartialTextsFallBackOnToday) {
  // Each part that cannot be read is replaced on its own. In "5/3/2020" the day 5 and the year are
  // kept and only the month comes from the clock, giving 5 December. An empty day place is
  // different: "-mar-2020" becomes 1 January, not a day in March.
  const struct {
    const char *text;
    const char *expected;
  } cases[] = {
      {"", "2026-12-14"},
      {"2020", "2020-12-14"},  // a year alone: today's month and day
      {"20", "2020-12-14"},
      {"mar 2020", "2020-12-14"},       // the month word stands in the day place
      {"-mar-2020", "2020-01-01"},      // a month word without a day
      {"5/3/2020", "2020-12-05"},       // numeric months are not recognised
      {"14 March 2020", "2020-12-14"},  // nor full English names
      {"12345", "2026-12-14"},
  };
  for (const auto &c : cases) EXPECT_EQ(readDate(c.text), c.expected) << c.text;
}

// A known month word such as "dec" is refused too when no digit comes with it, while the
// digits-only "12345" in the test above still falls back on today.
TEST(DateRoutines, WordsWithoutDigitsAreNoDate) {
  for (const char *text : {"n/a", "unknown", "dec", "-", "."})
    EXPECT_EQ(readDate(text), "none") << text;
}

// A date without a year is no date, whatever stands in its year's place: a
// month word in any letter case, a word that is no month, or nothing at all.
// None of them may become today.
TEST(DateRoutines, DatesWithoutAYearAreNoDate) {
  for (const char *text : {"14 dec", "12 Mar", "12 MAR", "12 mar", "5 Sept", "5 sept", "12 xyz",
                           "12 Xyz", "12-", "12/mar/", "12 mar -",
                           "3 d\xC9"
                           "C."})
    EXPECT_EQ(readDate(text), "none") << text;
  EXPECT_EQ(readDate(""), "2026-12-14");  // only an empty text is today
}

namespace {

// The month words of every language, as they stand in the table, in month order.
const std::vector<std::vector<std::string>> kMonthWords = {
    {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"},
    {"janv.", "f\xE9vr.", "mars", "avr.", "mai", "juin", "juil.", "ao\xFBt", "sept.", "oct.",
     "nov.",
     "d\xE9"
     "c."},
    {"genn.", "febbr.", "mar.", "apr.", "magg.", "giugno", "lugio", "ag.", "sett.", "ott.", "nov.",
     "dic."},
    {"jan.", "feb", "mrz", "apr", "kann", "jun", "jul", "aug", "sept", "okt", "nov.", "dez"},
    {"jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"},
    {"Jan", "Feb", "Mrz", "Apr", "Mag", "Jun", "Jul", "Aug", "Sept", "Okt", "Nov", "Dez"},
    {"Janeiro", "Fevereiro", "Mar\xE7o", "Abril", "Pode", "Junho", "Julho", "Agosto", "Setembro",
     "Outubro", "Novembro", "Dezembro"},
    {"Jan", "Fev", "Mar", "Abr", "Pod", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez"},
    {"ianv.", "fevr.", "mart", "apr.", "mai", "iiun'", "iiul'", "avg.", "sent.", "okt.", "noiabr.",
     "dek."},
};

// The word in small letters, in capitals and with only its first letter a capital.
std::vector<std::string> letterCases(const std::string &word) {
  // The word must not be empty, since its first byte is overwritten below. "iiun'" gives "iiun'",
  // "IIUN'" and "Iiun'".
  const std::string lower = AnsiLowerCase(word);
  std::string title = lower;
  title[0] = AnsiUpperCase(title.substr(0, 1))[0];
  return {lower, AnsiUpperCase(word), title};
}

}  // namespace

TEST(DateRoutines, MonthWordsReadInEveryLetterCaseAndNeedAYear) {
  for (const auto &line : kMonthWords) {
    for (size_t m = 0; m < line.size(); ++m) {
      // "ag." is a piece of "magg.", which comes first: the month is the one
      // in whose slot the first match begins.
      const int month = line[m] == "ag." ? 5 : static_cast<int>(m) + 1;
      for (const std::string &word : letterCases(line[m])) {
        EXPECT_EQ(qDateFromDate(StrToDateTolerant("7 " + word + " 2020")), QDate(2020, month, 7))
            << word;
        // The same word with a leading zero in the day and a two-digit year: 99 lies above the
        // pivot of 50, so it means 1999.
        EXPECT_EQ(qDateFromDate(StrToDateTolerant("07 " + word + " 99")), QDate(1999, month, 7))
            << word;
        EXPECT_EQ(readDate("7 " + word), "none") << word;
        EXPECT_EQ(readDate("7/" + word), "none") << word;
      }
    }
  }
}

// Positions count from 1, which leaves 0 free to say that there is no separator. In "14 Dec 2026"
// the blank follows two digits, hence 3.
TEST(DateRoutines, DateSeparatorPosFindsTheFirstSeparator) {
  EXPECT_EQ(DateSeparatorPos("14 Dec 2026"), 3);
  EXPECT_EQ(DateSeparatorPos("14-Dec 2026"), 3);
  EXPECT_EQ(DateSeparatorPos("Dec 14.2026"), 4);  // a blank counts when it comes first
  EXPECT_EQ(DateSeparatorPos("1:2"), 2);
  EXPECT_EQ(DateSeparatorPos("a,b"), 2);
  EXPECT_EQ(DateSeparatorPos("2026"), 0);
}

TEST(DateRoutines, Year2To4) {
  // The pivot lies between 50 and 51: "50" becomes 2050 and "51" becomes 1951. Text that is no
  // number is not rejected, as "abc" gives "2000", but "n/a", a four-digit year and an empty text
  // come back unchanged.
  const struct {
    const char *text;
    const char *expected;
  } cases[] = {{"05", "2005"},  {"50", "2050"}, {"51", "1951"},   {"99", "1999"},
               {"abc", "2000"}, {"n/a", "n/a"}, {"1999", "1999"}, {"", ""}};
  for (const auto &c : cases) EXPECT_EQ(StrYear2To4(c.text), c.expected) << c.text;
}

TEST(DateRoutines, WritesAndReadsTheStoredForm) {
  EXPECT_EQ(StrDateDMY(dateFromYmd(2026, 3, 5)), "05 Mar 2026");
  // The fraction is the time of day, here 18:00. It must be dropped and not rounded up to the next
  // day.
  EXPECT_EQ(StrDateDMY(dateFromYmd(2026, 3, 5) + 0.75), "05 Mar 2026");
  // Zero is written as a real date and not as an empty text, so a caller that uses zero for "no
  // date" has to test for it before writing.
  EXPECT_EQ(StrDateDMY(0.0), "30 Dec 1899");
  // Day 28 exists in every month, so the loop can show that each month name written is also one
  // the reader knows. Whole day numbers are exact in a double, which allows a plain comparison.
  for (int month = 1; month <= 12; ++month) {
    const double date = dateFromYmd(2024, month, 28);
    EXPECT_EQ(StrToDateTolerant(StrDateDMY(date)), date) << month;
  }
}

TEST(DateRoutines, YearOfDate) {
  EXPECT_EQ(StrYearOfDate("5 mar 1999"), "1999");
  EXPECT_EQ(StrYearOfDate("2001"), "2001");
  // An empty text has no year here, although StrToDateTolerant reads the same text as today.
  EXPECT_EQ(StrYearOfDate(""), "");
  EXPECT_EQ(StrYearOfDate("-127"), "");
  EXPECT_EQ(StrYearOfDate("5 mar 1850"), "");  // no date, so no year
}

TEST(DateRoutines, DateFromFractionalYear) {
  EXPECT_EQ(qDateFromDate(DateFromFractionalYear(2020.0)), QDate(2020, 1, 1));
  // The expected dates fit a year of 365 days cut into months of 31 days, so they drift from the
  // calendar. Half a year is day 182 = 5 * 31 + 27, which gives the 28th of the sixth month; 364 =
  // 11 * 31 + 23 gives 24 December.
  EXPECT_EQ(qDateFromDate(DateFromFractionalYear(2020.5)), QDate(2020, 6, 28));     // day 182
  EXPECT_EQ(qDateFromDate(DateFromFractionalYear(2020.999)), QDate(2020, 12, 24));  // day 364
  // A negative year falls back on today, whereas NaN gives zero, as the DayNumbers test checks.
  EXPECT_EQ(qDateFromDate(DateFromFractionalYear(-1.0)), QDate(2026, 12, 14));
}

TEST(DateRoutines, DayNumbers) {
  EXPECT_EQ(dateFromYmd(1899, 12, 30), 0.0);
  EXPECT_EQ(dateFromYmd(1900, 1, 1), 2.0);
  // A day that does not exist gives zero, the same number as 30 Dec 1899 above.
  EXPECT_EQ(dateFromYmd(2020, 2, 30), 0.0);
  EXPECT_EQ(dateToday(), dateFromYmd(2026, 12, 14));
  EXPECT_DOUBLE_EQ(dateTimeNow(), dateFromYmd(2026, 12, 14) + 10.5 / 24.0);
  // The fraction is cut towards zero: -1.5 becomes -1, one day before 30 Dec 1899. Rounding down
  // would give 28 December.
  EXPECT_EQ(qDateFromDate(-1.5), QDate(1899, 12, 29));
  // Far too large for a day count, so the answer has to be an invalid date and not the result of
  // an overflowing conversion.
  EXPECT_FALSE(qDateFromDate(1e300).isValid());
  EXPECT_EQ(StrDateDMY(std::nan("")), "");
  EXPECT_EQ(DateFromFractionalYear(std::nan("")), 0.0);
}

TEST_F(DateRoutinesTest, IniInitDatesFillsTodaysValues) {
  IniInitDates();
  EXPECT_EQ(Ini().IniThisYear, 2026);
  // The fraction counts the months already completed, so December stands at 11 twelfths.
  EXPECT_DOUBLE_EQ(Ini().IniThisYearFraction, 2026 + 11.0 / 12.0);
  EXPECT_EQ(Ini().IniThisVintageCode, 26);
  EXPECT_EQ(Ini().sIniToday, "14 Dec 2026");
  EXPECT_EQ(AppLocale().ShortDateFormat, "dd mmm yyyy");

  // The second call has to overwrite what the first one stored. January has no completed month,
  // and the fraction then uses 0.01 in place of 0.
  SetFixedAppClock(QDateTime(QDate(2031, 1, 20), QTime(8, 0)));
  IniInitDates();
  EXPECT_EQ(Ini().IniThisYear, 2031);
  EXPECT_DOUBLE_EQ(Ini().IniThisYearFraction, 2031 + 0.01 / 12.0);  // January is not 0
  EXPECT_EQ(Ini().IniThisVintageCode, 31);
  EXPECT_EQ(Ini().sIniToday, "20 Jan 2031");
}

TEST_F(DateRoutinesTest, StoredDatesFollowTheLocaleMonthNames) {
  TAppLocale french = AppLocale();
  french.ShortMonthNames = {"janv",
                            "f\xE9vr",
                            "mars",
                            "avr",
                            "mai",
                            "juin",
                            "juil",
                            "ao\xFBt",
                            "sept",
                            "oct",
                            "nov",
                            "d\xE9"
                            "c"};
  SetAppLocale(french);
  const double date = dateFromYmd(2025, 8, 3);
  EXPECT_EQ(StrDateDMY(date), "03 ao\xFBt 2025");
  // Reading back works because French month words are recognised under the normal test locale too,
  // as the tests above show.
  EXPECT_EQ(StrToDateTolerant(StrDateDMY(date)), date);
  // The locale is shared, so it is put back for the tests that follow. The checks above are
  // EXPECTs, which do not leave the test, so this line is reached even when one of them fails.
  testsupport::InstallTestLocale();
}
