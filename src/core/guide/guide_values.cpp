/*
 * Brings a guide price, which belongs to one base vintage and one data year, to the vintage held
 * and to today. Missing ratings, vintage and peak are filled in first, because the age breaks are
 * worked out from the completed years. The price is then scaled by rating, compounded through the
 * stretches of the wine's life, raised by inflation and rounded. The two record functions at the
 * end feed a stored record through the same path.
 */
#include "core/guide/guide_values.h"

#include <algorithm>
#include <cmath>

#include "core/guide/guide_load.h"
#include "core/model/packed_record.h"
#include "core/text/number_routines.h"

namespace {

constexpr int kNoYear = -127;
// Above this a base merit is no merit but a marker.
constexpr int kMaxMerit = 10;
constexpr double kMaxValue = 999999.0;

// Years from vintage to peak when the guide gives none, by wine type.
int defaultPeakAge(uint8_t typeFlags) {
  switch (typeFlags) {
    case 1:
      return 8;
    case 2:
      return 4;
    case 16:
      return 3;
    case 4:
      return 5;
    case 8:
      return 6;
    default:
      return 4;
  }
}

double power(double base, double exponent) {
  return FloatPower(static_cast<float>(base), static_cast<float>(exponent));
}

// Narrows to the signed byte of the vintage fields; clamping keeps a far-off year from wrapping to
// the other sign.
int8_t asCode(int code) { return static_cast<int8_t>(std::clamp(code, -128, 127)); }

int yearOfCode(int code) { return code < -125 ? 0 : 2000 + code; }

// Small values to the half, large ones to the 5, ties to the even neighbour
// as the price lists round.
double priceLike(double v) {
  // Ties follow the default rounding mode: 12.25 doubles to 24.5, goes to 24 and gives 12.0, while
  // 12.75 gives 13.0.
  if (v <= 25.0) return std::nearbyint(v * 2.0) / 2.0;
  if (v > 100.0) return std::nearbyint(v / 5.0) * 5.0;
  return std::nearbyint(v);
}

}  // namespace

const TValueFactors &RefDefaultValueFactors() {
  static const TValueFactors factors{1, 0.07, 0.03, 0.01, 0.01, 1.0, 2.0, -0.05, -0.07};
  return factors;
}

double RefEstimateWineValue(const TGuideWine &wine, const TVintageEntry &vintage,
                            const TValueFactors &factors, bool estimate) {
  const double guideValue = wine.Value();
  if (!estimate) return guideValue;

  int vc = vintage.iVintage;
  int bc = vintage.iBest;
  int vr = vintage.bRating;
  int m = wine.BaseMerit() > kMaxMerit ? vr : wine.BaseMerit();
  const int count = wine.VintageCount();
  if (count == 0) {
    vc = bc = kNoYear;
    m = vr = 0;
  }
  // Each missing rating borrows the other, so a wine with just one of them gets a rating factor of
  // exactly 1.
  if (m == 0) m = wine.Merit();
  if (vr == 0) vr = m;
  if (m == 0) m = vr;
  const int base = wine.BaseVintageCode();
  if (vc == kNoYear) vc = base;
  if (bc == kNoYear) {
    int d = 0;
    const int start = wine.VintageChainStart();
    if (start > 0) {
      // The first vintage with a peak of its own lends its span: vintage 5 with peak 13 gives 8
      // years, so a held vintage 10 peaks at 18. A span of 0 counts as not found and the search
      // goes on.
      for (int k = 0; k < count && d == 0; ++k) {
        const TVintageEntry e = RefVintageEntry(start, k);
        if (e.iBest != kNoYear) d = e.iBest - e.iVintage;
      }
    }
    bc = vc + d;
    if (d == 0) {
      bc = vc + defaultPeakAge(wine.TypeFlags());
      if (vc == kNoYear) bc = Ini().IniThisVintageCode;
    }
  }

  const double D = 2000 + wine.DataYearCode();
  const double CY = Ini().IniThisYear;
  const double Y = Ini().IniThisYearFraction;
  // With a Rating factor of 1, a vintage rated 9 against a merit of 8 gives 1.1, and cubed 1.331
  // times the guide value.
  const double t = 1.0 + (vr - m) * 0.1 * factors.Rating;
  double V = guideValue * t * t * t;

  TCellar breaks = BlankRecord();
  RefSetVintageOfRecord(breaks, vintage);
  breaks.Wine.iVintage = asCode(vc);
  breaks.Wine.iPeak = asCode(bc);
  const double A1 = CellarAgebreak(breaks, 1);
  const double A2 = CellarAgebreak(breaks, 2);
  const double A4 = CellarAgebreak(breaks, 4);
  const double A5 = CellarAgebreak(breaks, 5);
  const double A6 = CellarAgebreak(breaks, 6);

  if (!(vc == base && D + 1 >= Y)) {
    // Positive when the held vintage is older than the base: base 15 and held 12 add three years
    // of growth at the Young rate.
    const double delta = base - vc;
    if (Y <= A1) {
      if (!(D > A1)) V *= power(1 + factors.Young, (Y - D) + delta);
    } else {
      V *= power(1 + factors.Young, (A1 - D) + delta);
      if (Y <= A2) {
        if (!(D > A2)) V *= power(1 + factors.Improve, Y - std::max(D, A1));
      } else {
        V *= power(1 + factors.Improve, A2 - A1);
        if (Y <= A4 || vc == kNoYear || bc == kNoYear) {
          // Not yet past its drinking window: no further change.
        } else if (Y <= A5) {
          if (!(D > A5)) V *= power(1 + factors.Mature, CY - std::min(D, A4));
        } else {
          if (!(D > A6)) V *= power(1 + factors.Mature, A5 - std::min(D, A4));
          if (A5 > 1.0) V *= power(1 + factors.Aged, Y - std::min(D, A5));
        }
      }
    }
  }
  V = std::clamp(V, 0.0, kMaxValue);
  if (D + 1 < Y) {
    V *= power(1 + factors.Inflation, (Y - 0.5) - yearOfCode(wine.DataYearCode()));
    if (V < 0) V = 0;
  }
  // Codes of -99 or less mean 1901 or earlier, too old to reckon with, and this also discards the
  // huge exponent that a data year read as 0 gives above. The guide value put back here is still
  // rounded, unlike the early return.
  if (base <= -99 || bc <= -99 || vc >= 99 || D <= 1901) V = guideValue;
  return priceLike(V);
}

double RefEstimateRecordValue(const TCellar &record) {
  return RefEstimateWineValue(record.Wine.GuideBlock(), RefVintageOfRecord(record),
                              Ini().IniValueFactors, true);
}

// The factor is applied after rounding, so the converted amount is not rounded again.
double RefEstimateShownValue(const TCellar &record) {
  return RefEstimateRecordValue(record) * RefFiles().rCountryFactor;
}
