#include "core/text/date_routines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "platform/ansi_text.h"
#include "platform/app_clock.h"
#include "platform/app_locale.h"

namespace {

// Day 0 of the day-number dates.
const QDate kDayZero(1899, 12, 30);

// Larger day numbers than this are no date.
constexpr double kDayNumberLimit = 1.0e8;

// The stored and shown date format.
constexpr const char *kDateFormatDMY = "dd mmm yyyy";

// Years a typed date may name; anything else is taken for no date.
constexpr int kLastRejectedYear = 1880;
constexpr int kFirstRejectedYear = 2220;
// A month word without a day reads as 1 January, up to this year.
constexpr int kFirstYearWithoutDayOnlyMonth = 2120;

// The month words a cellar file may hold, one line per language. The first
// character is the width of each name's slot; the month is the slot in which a
// match begins. Windows-1252 bytes.
//
// The Portuguese full names stand in slots of 9 so that each finds its own month;
// laid out with single blanks they drifted into the month before.
constexpr std::array<const char *, 9> kMonthLines = {
    "4 jan feb mar apr may jun jul aug sep oct nov dec",
    "6 janv. f\xE9vr. mars  avr.  mai   juin  juil. ao\xFBt  sept. oct.  nov.  d\xE9"
    "c.  ",
    "7 genn.  febbr. mar.   apr.   magg.  giugno lugio  ag.    sett.  ott.   nov.   dic.   ",
    "5 jan. feb  mrz  apr  kann jun  jul  aug  sept okt  nov. dez  ",
    "4 jan feb mrt apr mei jun jul aug sep okt nov dec",
    "4 Jan Feb Mrz Apr Mag Jun Jul Aug Sept Okt Nov Dez",
    "9 Janeiro  FevereiroMar\xE7o    Abril    Pode     Junho    Julho    Agosto   Setembro "
    "Outubro  Novembro Dezembro ",
    "4 Jan Fev Mar Abr Pod Jun Jul Ago Set Out Nov Dez",
    "8 ianv.   fevr.     mart  apr.    mai     iiun'   iiul'   avg.    sent.   okt.    noiabr. "
    "dek.    ",
};

// The month lines lower-cased, and again with every "." made a blank; built once.
struct TMonthLines {
  std::array<std::string, kMonthLines.size()> plain;
  std::array<std::string, kMonthLines.size()> dotless;
};

const TMonthLines &monthLines() {
  static const TMonthLines lines = [] {
    TMonthLines l;
    for (size_t i = 0; i < kMonthLines.size(); ++i) {
      l.plain[i] = AnsiLowerCase(kMonthLines[i]);
      l.dotless[i] = l.plain[i];
      std::replace(l.dotless[i].begin(), l.dotless[i].end(), '.', ' ');
    }
    return l;
  }();
  return lines;
}

// The month whose slot in one of the month lines holds monthText; 0 when none.
int monthOfWord(const std::string &monthText) {
  if (monthText.empty()) return 0;
  const TMonthLines &lines = monthLines();
  for (size_t i = 0; i < kMonthLines.size(); ++i) {
    size_t found = lines.plain[i].find(monthText);
    if (found == std::string::npos) found = lines.dotless[i].find(monthText);
    const size_t p = found == std::string::npos ? 0 : found + 1;  // 1-based
    if (p > 1) {
      const int width = lines.plain[i][0] - '0';
      return static_cast<int>((p - 2) / width) + 1;
    }
  }
  return 0;
}

bool holdsDigit(std::string_view text) {
  return text.find_first_of("0123456789") != std::string_view::npos;
}

// The year a date's year text names. A text without a digit names none: read
// through StrYear2To4 it would become the year 2000.
int yearOfYearText(const std::string &yearText) {
  return holdsDigit(yearText) ? StrToIntTolerant(StrYear2To4(yearText)) : 0;
}

}  // namespace

// ---- Day-number values ----

double dateFromQDate(const QDate &date) {
  return date.isValid() ? static_cast<double>(kDayZero.daysTo(date)) : 0.0;
}

double dateFromYmd(int year, int month, int day) {
  if (!QDate::isValid(year, month, day)) return 0.0;
  return dateFromQDate(QDate(year, month, day));
}

QDate qDateFromDate(double date) {
  // Far beyond any calendar date; also keeps the conversion below defined.
  if (!std::isfinite(date) || std::fabs(date) > kDayNumberLimit) return QDate();
  return kDayZero.addDays(static_cast<qint64>(std::trunc(date)));
}

double dateToday() { return dateFromQDate(AppToday()); }

double dateTimeNow() {
  const QDateTime now = AppNow();
  return dateFromQDate(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

// ---- The routines ----

int DateSeparatorPos(std::string_view text) {
  const size_t found = text.find_first_of("./-:, ");
  return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

std::string StrYear2To4(std::string_view text) {
  const std::string t = trimmed(text);
  if (t.empty() || t == kNotAvailable) return std::string(text);
  const int value = StrToIntTolerant(t);
  if (value >= 100) return std::string(text);
  return StrFromInt(value <= 50 ? value + 2000 : value + 1900);
}

double StrToDateTolerant(std::string_view text) {
  const std::string t = trimmed(text);
  const int a = DateSeparatorPos(t);
  const std::string dayText = a > 0 ? t.substr(0, a - 1) : std::string();
  const std::string rest = a > 0 ? trimmed(std::string_view(t).substr(a)) : t;
  const int b = a > 0 ? DateSeparatorPos(rest) : 0;
  const std::string yearText = b > 0 ? trimmed(std::string_view(rest).substr(b)) : rest;
  // A date needs a year. Without a digit in its year's place ("n/a", "12 Mar",
  // "5 Sept", "12 xyz", "12-") a text is no date: taken apart below it would
  // become today, or a day in the year 2000. Only an empty text is today.
  if (!t.empty() && !holdsDigit(yearText)) return 0.0;
  const std::string monthText =
      b > 0 ? trimmed(AnsiLowerCase(std::string_view(rest).substr(0, b - 1))) : rest;

  int day = StrToIntTolerant(dayText);
  int month = monthOfWord(monthText);
  const QDate today = AppToday();
  if (month == 0 && !yearText.empty()) {
    const int y = yearOfYearText(yearText);
    if (y >= 1900 && y <= 2200) {
      month = today.month();
      if (day == 0) day = today.day();
    }
  }
  int year;
  if (month == 0) {
    year = today.year();
    month = today.month();
    day = today.day();
  } else {
    year = yearOfYearText(yearText);
  }
  if (year <= kLastRejectedYear || year >= kFirstRejectedYear) return 0.0;
  if (day > 0) return dateFromYmd(year, month, day);
  if (day == 0 && year < kFirstYearWithoutDayOnlyMonth) return dateFromYmd(year, 1, 1);
  return 0.0;
}

std::string StrDateDMY(double date) {
  const QDate d = qDateFromDate(date);
  if (!d.isValid()) return std::string();
  char dayAndYear[2][16];
  std::snprintf(dayAndYear[0], sizeof dayAndYear[0], "%02d", d.day());
  std::snprintf(dayAndYear[1], sizeof dayAndYear[1], "%04d", d.year());
  return std::string(dayAndYear[0]) + " " + AppLocale().ShortMonthNames[d.month() - 1] + " " +
         dayAndYear[1];
}

std::string StrYearOfDate(std::string_view text) {
  const std::string t = trimmed(text);
  if (t.empty() || StrToIntTolerant(t) == kNoYearCode) return std::string();
  const double date = StrToDateTolerant(t);
  // A text that is no date has no year; the day-zero year would be a wrong one.
  if (date == 0.0) return std::string();
  return StrFromInt(qDateFromDate(date).year());
}

double DateFromFractionalYear(double yearFraction) {
  if (std::isnan(yearFraction)) return 0.0;
  if (yearFraction < 0.0) return dateToday();
  const double whole = std::trunc(yearFraction);
  if (whole > 9999.0) return 0.0;
  const int year = static_cast<int>(whole);
  const int d = static_cast<int>((yearFraction - whole) * 365.0);
  const int month = d / 31 + 1;
  const int day = std::min(d % 31 + 1, 28);
  const double date = dateFromYmd(year, month, day);
  return date != 0.0 ? date : dateFromYmd(year, 1, 1);
}

void IniInitDates() {
  const QDate today = AppNow().date();
  TIniGlobals &ini = Ini();
  ini.IniThisYear = today.year();
  const double monthPart = today.month() == 1 ? 0.01 : today.month() - 1;
  ini.IniThisYearFraction = today.year() + monthPart / 12.0;
  ini.IniThisVintageCode = VintageToCode(ini.IniThisYear);
  ini.sIniToday = StrDateDMY(dateFromQDate(today));
  // Only the first call changes the locale; later calls (the run log's new day,
  // possibly from a worker thread) find it set already and only read it.
  if (AppLocale().ShortDateFormat != kDateFormatDMY) {
    TAppLocale locale = AppLocale();
    locale.ShortDateFormat = kDateFormatDMY;
    SetAppLocale(locale);
  }
}
