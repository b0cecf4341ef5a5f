/*
 * Turns a wine's drinking window into seven break years and compares them with today to get a
 * maturity value or colour. The breaks come from windowBreaks alone, and a window it finds
 * undefined answers the vintage level throughout. The colour of the wine type needs no window and
 * stands in where there is no maturity colour.
 */
#include "core/model/wine_colours.h"

#include "core/model/maturity.h"
#include "core/text/date_routines.h"
#include "core/text/number_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr double kSameYearPeakOffset = 0.9;
constexpr double kPeakMidYear = 0.5;
constexpr double kHoldUntilMinYears = 1.5;
// A drink-by further than this beyond the end of the window is taken as a slip
// and does not move the end of drinking.
constexpr double kDrinkByReach = 5.0;

// The code is read as a signed byte, so 130 counts as -126 and means no year, while -125 is still
// a year.
bool isNoYear(int code) { return static_cast<int8_t>(code) < -125; }

bool hasText(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) > 32) return true;
  return false;
}

double today() { return FractionalYearOfDate(dateToday()); }

struct Breaks {
  TAgeBreaks level{};
  bool valid = false;
};

// Vintage 2010 and best year 2016 give V = 2010, B = 2016.5, S = 6.5 and q = 2.17, so levels 1 to
// 6 are about 2012.2, 2014.3, 2016.5, 2018.7, 2020.8 and 2023.
Breaks windowBreaks(const TMaturityWindow &w) {
  Breaks r;
  r.valid = !isNoYear(w.vintageCode);
  double V = 0.0;
  double B = 0.0;
  double S = 0.0;
  if (r.valid) {
    V = CodeToYear(w.vintageCode);
    B = CodeToYear(w.bestCode);
    // A best year equal to the vintage would make the span 0; the offset keeps it at 0.9.
    if (B == V || isNoYear(w.bestCode))
      B = V + kSameYearPeakOffset;
    else
      B = B + kPeakMidYear;
    S = B - V;
  }
  const double q = S * 2.0 / 3.0 / 2.0;
  TAgeBreaks &L = r.level;
  L[0] = V;
  L[1] = V + q;
  L[2] = B - q;
  L[3] = B;
  L[4] = B + q;
  L[6] = V + 2.0 * S;
  L[5] = L[6] - q;
  if (isNoYear(w.bestCode)) r.valid = false;

  if (hasText(w.holdUntil) && StrToIntTolerant(w.holdUntil) > V + kHoldUntilMinYears) {
    const double W = MaturityDateYear(w.holdUntil);
    if (W > 0.0) {
      r.valid = true;
      // Level 2 moves only to a date between level 1 and the peak, but level 1 is set halfway from
      // the vintage to level 2 in either case.
      if (W > L[1] && W < B) L[2] = W;
      L[1] = (L[2] + V) / 2.0;
    }
  }
  if (hasText(w.drinkBy)) {
    const double W = MaturityDateYear(w.drinkBy);
    if (W > 0.0) {
      r.valid = true;
      // In the example above a drink-by counts between 2016.5 and 2028. Levels 5 and 6 then follow
      // level 4 at half and at the whole of the distance from vintage to level 2.
      if (W > B && W < L[6] + kDrinkByReach) L[4] = W;
      L[5] = (L[2] - V) / 2.0 + L[4];
      L[6] = (L[2] - V) + L[4];
    }
  }
  if (L[4] > L[5]) L[4] = L[5];
  return r;
}

// Every level as CellarAgebreak answers it, from one reading of the window.
TAgeBreaks allAgebreaks(const TMaturityWindow &window) {
  Breaks b = windowBreaks(window);
  if (!b.valid) b.level.fill(b.level[0]);
  return b.level;
}

}  // namespace

uint32_t WineTypeColor(int typeBits) { return WineTypeBitsColor(typeBits); }

uint32_t WineTypeLetterColor(std::string_view letter) {
  switch (letter.empty() ? ' ' : AnsiUpperChar(letter.front())) {
    case 'R':
      return kWineColorRed;
    case 'W':
      return kWineColorWhite;
    case 'B':
      return kWineColorBlush;
    case 'S':
      return kWineColorSparkling;
    default:
      return kWineColorOther;
  }
}

double CellarAgebreak(const TMaturityWindow &window, int level) {
  const Breaks b = windowBreaks(window);
  if (!b.valid || level == 0) return b.level[0];
  if (level >= 1 && level <= 5) return b.level[static_cast<size_t>(level)];
  return b.level[6];
}

double CellarMaturityValue(const TMaturityWindow &window) {
  // A best year before the vintage also answers 0.
  if (isNoYear(window.vintageCode) || isNoYear(window.bestCode) ||
      static_cast<int8_t>(window.bestCode) < static_cast<int8_t>(window.vintageCode))
    return 0.0;
  return MaturityIndex(allAgebreaks(window), today());
}

uint32_t CellarMaturityColor(const TMaturityWindow &window) {
  if (isNoYear(window.vintageCode) || isNoYear(window.bestCode)) return kMaturityColorNone;
  return MaturityCodeColor(std::string(1, MaturityStage(allAgebreaks(window), today())));
}

uint32_t CellarMaturityOrTypeColor(const TMaturityWindow &window, int typeBits, uint32_t fallback) {
  const uint32_t color = CellarMaturityColor(window);
  if (color != kMaturityColorNone) return color;
  // A fallback of 0 means none was given, so black cannot be asked for.
  return fallback != 0 ? fallback : WineTypeColor(typeBits);
}
