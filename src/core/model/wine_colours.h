#pragma once
// The fixed colours of the five wine types and the maturity colour of a wine
// from its drinking window, as the wine lists, the rack cells and the maturity
// curve show them. The routines read the record's window and today's date and
// change nothing. Colours are Windows colour values: red in the low byte.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/vintage_code.h"

// What the window of a wine is made of: its vintage and best-year codes and
// the "Hold Until" and "Drink By" texts.
struct TMaturityWindow {
  int vintageCode = kNoYearCode;
  int bestCode = kNoYearCode;
  std::string holdUntil;
  std::string drinkBy;
};

// By type bits: red, white, blush, sparkling by the first bit found; other.
uint32_t WineTypeColor(int typeBits);
// By letter "R", "W", "B", "S"; other for any other letter.
uint32_t WineTypeLetterColor(std::string_view letter);

// The break date of level 0..6 (a larger level answers level 6) as a year with
// fraction; the vintage year for level 0 and for a window that is not defined.
double CellarAgebreak(const TMaturityWindow &window, int level);
// The maturity position 0..10 against today (no band from 4 to 5).
double CellarMaturityValue(const TMaturityWindow &window);
// The maturity colour; white without vintage or best year.
uint32_t CellarMaturityColor(const TMaturityWindow &window);
// The maturity colour; for a wine without one the fallback colour, or the
// wine-type colour when the fallback is 0.
uint32_t CellarMaturityOrTypeColor(const TMaturityWindow &window, int typeBits, uint32_t fallback);
