#include "core/text/vintage_code.h"

#include <cstdint>

#include "core/text/number_routines.h"

namespace {

constexpr int kYearBase = 2000;
// Codes below this read back as no year (-127 is the no-year code itself).
constexpr int kLowestYearCode = -125;
// Two-digit years up to this one belong to this century.
constexpr int kLastTwoDigitYearOfThisCentury = 50;

int signedByte(int code) { return static_cast<int8_t>(static_cast<uint8_t>(code & 0xFF)); }

}  // namespace

int VintageToCode(int year) {
  if (year == 0) return kNoYearCode;
  const int code = year - kYearBase;
  if (code < -127 || code > 126) return kNoYearCode;
  return code;
}

int CodeToYear(int code) {
  const int c = signedByte(code);
  return c < kLowestYearCode ? 0 : kYearBase + c;
}

std::string CodeToYearText(int code) {
  const int year = CodeToYear(code);
  return year == 0 ? std::string() : StrFromInt(year);
}

int YearTextToCode(std::string_view text) {
  int year = StrToIntTolerant(text);
  if (year >= 1 && year <= 99)
    year += year <= kLastTwoDigitYearOfThisCentury ? kYearBase : kYearBase - 100;
  return VintageToCode(year);
}
