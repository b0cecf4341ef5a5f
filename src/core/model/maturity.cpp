#include "core/model/maturity.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "core/model/list_record.h"
#include "core/text/date_routines.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "core/text/wine_type.h"
#include "platform/ansi_text.h"
#include "platform/app_clock.h"

namespace {

constexpr double kSameYearPeakOffset = 0.9;
constexpr double kPeakMidYear = 0.5;
constexpr double kHoldUntilMinYears = 1.5;

bool isNoYear(int code) { return code < -125; }

// A bare year, as the drink-by rewrite stores it.
bool isBareYear(std::string_view text) { return StrToIntLong(text) != 0; }

std::string firstOfJune(std::string_view year) { return "1 Jun " + StrYear2To4(trimmed(year)); }

// The break points of a record's window; false when the window is undefined.
bool recordBreaks(TListRecord &rec, TAgeBreaks &b, double &vintageYear) {
  const int vintageCode = rec.iVintage();
  const int peakCode = rec.iBest();
  bool defined = !isNoYear(vintageCode);
  b.fill(0.0);
  double V = 0.0;
  double B = 0.0;
  if (defined) {
    V = CodeToYear(vintageCode);
    B = CodeToYear(peakCode);
    if (B == V)
      B = V + kSameYearPeakOffset;
    else if (!isNoYear(peakCode))
      B = B + kPeakMidYear;
    else
      B = V + kSameYearPeakOffset;
    const double D = B - V;
    const double h = D * 2.0 / 3.0 / 2.0;
    b[0] = V;
    b[1] = V + h;
    b[2] = B - h;
    b[3] = B;
    b[4] = B + h;
    b[6] = V + 2.0 * D;
    b[5] = b[6] - h;
  }
  if (isNoYear(peakCode)) defined = false;

  const std::string hold = rec.Raw(rfHoldTil);
  if (!trimmed(hold).empty() && StrToIntTolerant(hold) > V + kHoldUntilMinYears) {
    const double y = MaturityDateYear(hold);
    if (y > 0.0) {
      defined = true;
      if (y > b[1] && y < B) b[2] = y;
      b[1] = (b[2] + V) / 2.0;
    }
  }

  const std::string drink = rec.Raw(rfDrinkBy);
  if (!trimmed(drink).empty()) {
    const double y = MaturityDateYear(drink);
    if (y > 0.0) {
      defined = true;
      // A bare year is kept as the date it stands for, so that every reader of
      // the field sees a date.
      if (isBareYear(drink)) rec.SetStr(rfDrinkBy, firstOfJune(drink));
      if (y > B) b[4] = y;
      if (y > b[5]) b[5] = y;
      if (y > b[6]) b[6] = y;
    }
  }
  if (b[4] > b[5]) b[4] = b[5];
  vintageYear = V;
  return defined;
}

double bandPosition(double now, double from, double to) {
  return to > from ? (now - from) / (to - from) : 0.0;
}

}  // namespace

double FractionalYearOfDate(double date) { return date / 365.25 + 1900.0; }

namespace {

double dateYearOf(std::string_view text) {
  const std::string t = trimmed(text);
  // A text without a single digit names no day ("soon", "n/a"); the date reader
  // would take it as today's day and month of 2000, so it counts as not given.
  if (t.find_first_of("0123456789") == std::string::npos) return 0.0;
  const bool bareYear = StrToIntLong(t) != 0 || t == "0" || t == "00";
  const double date = StrToDateTolerant(bareYear ? firstOfJune(t) : t);
  return date > 0.0 ? FractionalYearOfDate(date) : 0.0;
}

// A list of wines asks for the same few hold and drink dates again and again,
// and reading a date text is slow: the years read are kept by text. The reading
// depends on nothing but the text and, for a text without a month, today.
constexpr size_t kDateYearsKept = 1024;

struct TDateYears {
  QDate today;
  std::unordered_map<std::string, double> years;
};

}  // namespace

double MaturityDateYear(std::string_view text) {
  static TDateYears kept;
  const QDate today = AppToday();
  if (today != kept.today || kept.years.size() >= kDateYearsKept) {
    kept.years.clear();
    kept.today = today;
  }
  std::string key(text);
  if (const auto found = kept.years.find(key); found != kept.years.end()) return found->second;
  const double year = dateYearOf(text);
  kept.years.emplace(std::move(key), year);
  return year;
}

char MaturityStage(const TAgeBreaks &b, double now) {
  if (b[5] < now) return 'A';
  if (b[4] < now) return 'M';
  if (b[2] < now) return 'D';
  if (b[1] < now) return 'I';
  return 'Y';
}

double MaturityIndex(const TAgeBreaks &b, double now) {
  if (now < b[1]) return bandPosition(now, b[0], b[1]) + 1.0;
  if (now < b[2]) return bandPosition(now, b[1], b[2]) + 2.0;
  if (now < b[4]) return bandPosition(now, b[2], b[4]) + 3.0;
  if (now < b[5]) return bandPosition(now, b[4], b[5]) + 5.0;
  // Past the end of an empty last band the wine is as old as the scale goes.
  double index = b[6] > b[5] ? bandPosition(now, b[5], b[6]) + 6.0 : 10.0;
  if (index < 1.0) index = 0.0;
  if (index > 10.0) index = 10.0;
  return index;
}

std::string MaturityCodeWord(std::string_view code) {
  if (code.empty()) return {};
  switch (code.front()) {
    case 'Y':
      return "Young";
    case 'I':
      return "Improving";
    case 'D':
      return "Drink Now";
    case 'M':
      return "Mature";
    case 'A':
      return "Aged";
    default:
      return {};
  }
}

uint32_t MaturityCodeColor(std::string_view code) {
  if (code.empty()) return kMaturityColorNone;
  switch (AnsiUpperChar(code.front())) {
    case 'Y':
      return kMaturityColorYoung;
    case 'I':
      return kMaturityColorImproving;
    case 'D':
      return kMaturityColorDrinkNow;
    case 'M':
      return kMaturityColorMature;
    case 'A':
      return kMaturityColorAged;
    default:
      return kMaturityColorNone;
  }
}

uint32_t WineTypeBitsColor(int bits) {
  if (bits & kWineTypeRed) return kWineColorRed;
  if (bits & kWineTypeWhite) return kWineColorWhite;
  if (bits & kWineTypeBlush) return kWineColorBlush;
  if (bits & kWineTypeSparkling) return kWineColorSparkling;
  return kWineColorOther;
}

double TListRecord::Agebreak(int n) {
  TAgeBreaks b;
  double V = 0.0;
  const bool defined = recordBreaks(*this, b, V);
  if (!defined || n == 0) return V;
  if (n >= 1 && n <= 5) return b[static_cast<size_t>(n)];
  return b[6];
}

namespace {

// Every level as Agebreak answers it, from one reading of the window: the
// lists ask for the stage of thousands of wines.
TAgeBreaks allAgebreaks(TListRecord &record) {
  TAgeBreaks b;
  double V = 0.0;
  if (!recordBreaks(record, b, V)) b.fill(V);
  b[0] = V;
  return b;
}

}  // namespace

double TListRecord::rMaturity() {
  const int vintageCode = iVintage();
  const int peakCode = iBest();
  if (isNoYear(vintageCode) || isNoYear(peakCode) || peakCode < vintageCode) return 0.0;
  return MaturityIndex(allAgebreaks(*this), Ini().IniThisYearFraction);
}

std::string TListRecord::sMaturityColorCodeChar() {
  if (isNoYear(iVintage()) || isNoYear(iBest())) return "W";
  return std::string(1, MaturityStage(allAgebreaks(*this), Ini().IniThisYearFraction));
}

uint32_t TListRecord::MaturityColor() { return MaturityCodeColor(sMaturityColorCodeChar()); }

uint32_t TListRecord::MaturityColorCodeToColor(std::string_view code) {
  return MaturityCodeColor(code);
}

uint32_t TListRecord::VarietyColor() const { return WineTypeBitsColor(bRedOrWhite()); }
