#include "core/text/number_routines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/text/text_routines.h"
#include "platform/app_clock.h"
#include "platform/app_locale.h"

namespace {

// The longest texts the integer readers accept: anything longer is taken for a
// code or a barcode, not a quantity.
constexpr size_t kIntTextLimit = 10;
constexpr size_t kLongTextLimit = 11;
// Zeros put before a number that is cut to a width.
constexpr const char *kTwelveZeros = "000000000000";

// Decimal digits that always fit a double's mantissa exactly, and the powers
// of ten a double holds exactly.
constexpr size_t kExactDigits = 15;
constexpr std::array<double, kExactDigits + 1> kPowersOfTen = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Reads a decimal floating-point number from the start of text: optional
// blanks, sign, digits, ".", digits, exponent. Answers the index at which
// reading stopped (text.size() when all of it is a number); value is 0 when no
// number was read. Never depends on the process locale.
size_t readNumber(std::string_view text, double &value, bool &overflow) {
  value = 0.0;
  overflow = false;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const size_t mantissaStart = i;
  size_t digits = 0;
  // The digits as a whole number, exact while there are at most kExactDigits.
  uint64_t mantissa = 0;
  size_t decimals = 0;
  while (i < text.size() && IsAsciiDigit(text[i])) {
    mantissa = mantissa * 10 + static_cast<uint64_t>(text[i++] - '0');
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsAsciiDigit(text[i])) {
      mantissa = mantissa * 10 + static_cast<uint64_t>(text[i++] - '0');
      ++digits;
      ++decimals;
    }
  }
  if (digits == 0) return mantissaStart < text.size() ? mantissaStart : text.size();
  size_t end = i;
  bool positiveExponent = true;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      positiveExponent = text[j] == '+';
      ++j;
    }
    const size_t expDigitsStart = j;
    while (j < text.size() && IsAsciiDigit(text[j])) ++j;
    // An "E" without digits ends the number at the "E" itself.
    if (j == expDigitsStart) return i;
    end = j;
  }
  const std::string_view number = text.substr(mantissaStart, end - mantissaStart);
  double parsed = 0.0;
  // Up to fifteen digits without an exponent: the digits and the power of ten
  // are exact doubles, so their one division is the correctly rounded value
  // the general reader finds too.
  if (digits <= kExactDigits && end == i) {
    parsed = static_cast<double>(mantissa) / kPowersOfTen[decimals];
    value = negative ? -parsed : parsed;
    return end;
  }
  const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed,
                                      std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    overflow = positiveExponent;
    parsed = positiveExponent ? std::numeric_limits<double>::infinity() : 0.0;
  }
  value = negative ? -parsed : parsed;
  return end;
}

// Digits with at most one point, as stored values nearly always are.
bool isPlainDecimal(std::string_view text) {
  if (text.empty()) return false;
  bool point = false;
  for (const char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (!IsAsciiDigit(c)) {
      return false;
    }
  }
  return true;
}

// The number that stands in text, ignoring a "*" at which reading stops (an
// estimate); false when anything else follows the number.
bool readTolerantNumber(const std::string &text, double &value) {
  bool overflow = false;
  const size_t stop = readNumber(text, value, overflow);
  if (stop < text.size() && text[stop] != '*') {
    value = 0.0;
    return false;
  }
  return true;
}

bool inLastThree(std::string_view text, char c) {
  return text.substr(text.size() - 3).find(c) != std::string_view::npos;
}

// Swaps the decimal and thousands separators in one pass, so that the two can
// never be mistaken for each other half way through.
std::string mapSeparators(std::string_view text, char fromDecimal, char fromThousands,
                          char toDecimal, char toThousands) {
  std::string out(text);
  for (char &c : out) {
    if (c == fromDecimal)
      c = toDecimal;
    else if (c == fromThousands)
      c = toThousands;
  }
  return out;
}

// Writes value with decimals digits after the point, as std::to_chars in
// fixed notation writes it. Amounts are written from their scaled whole
// number: below 2^40 the scaled value is off by at most 2^-13, so away from a
// half it rounds as the exact value does; near a half, to_chars decides.
char *writeFixed(char *first, char *last, double value, int decimals) {
  static constexpr std::array<double, 5> kScales = {1, 10, 100, 1000, 10000};
  constexpr double kExactBelow = 0x1p40;
  constexpr double kNearHalf = 0x1p-10;
  if (decimals < static_cast<int>(kScales.size()) && last - first >= 32) {
    const auto scale = static_cast<uint64_t>(kScales[static_cast<size_t>(decimals)]);
    const double scaled = std::fabs(value) * static_cast<double>(scale);
    if (scaled < kExactBelow) {
      const double whole = std::floor(scaled);
      const double fraction = scaled - whole;
      if (std::fabs(fraction - 0.5) > kNearHalf) {
        const uint64_t units = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
        char *out = first;
        if (std::signbit(value)) *out++ = '-';
        out = std::to_chars(out, last, units / scale).ptr;
        if (decimals > 0) {
          *out++ = '.';
          uint64_t rest = units % scale;
          for (int k = decimals - 1; k >= 0; --k, rest /= 10)
            out[k] = static_cast<char>('0' + rest % 10);
          out += decimals;
        }
        return out;
      }
    }
  }
  return std::to_chars(first, last, value, std::chars_format::fixed, decimals).ptr;
}

// Round half to even, the rounding of the ratings.
double roundHalfEven(double x) { return std::nearbyint(x); }

}  // namespace

// ---- Reading ----

std::string StrToDotDecimal(std::string_view text) {
  // Plain digits with at most one point come out as they are whatever the
  // separators: nothing below would change them.
  if (text.size() <= 3 || isPlainDecimal(text)) return std::string(text);
  char decimal;
  char thousands;
  if (inLastThree(text, '.')) {
    decimal = '.';
    thousands = ',';
  } else if (inLastThree(text, ',')) {
    decimal = ',';
    thousands = '.';
  } else {
    decimal = AppLocale().DecimalSeparator;
    thousands = AppLocale().ThousandSeparator;
  }
  const size_t first = text.find(decimal);
  if (first == std::string_view::npos || first < text.size() - 3) return std::string(text);
  return mapSeparators(text, decimal, thousands, '.', ',');
}

std::string StrToLocalDecimal(std::string_view text) {
  if (text.size() <= 3) return std::string(text);
  const TAppLocale &locale = AppLocale();
  if (locale.DecimalSeparator == '.' && !inLastThree(text, ',')) return std::string(text);
  return mapSeparators(text, '.', ',', locale.DecimalSeparator, locale.ThousandSeparator);
}

int StrToIntTolerant(std::string_view text) {
  // Plain digits, as record numbers and stocks nearly always are, read as
  // the tolerant reading below would read them, without its copies.
  if (!text.empty() && text.size() <= 9 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int number = 0;
    for (const char c : text) number = number * 10 + (c - '0');
    return number;
  }
  const std::string t = trimmed(text);
  if (t.empty() || t == kNotAvailable || t.size() >= kIntTextLimit) return 0;
  double value = 0.0;
  if (!readTolerantNumber(StrToDotDecimal(t), value)) return 0;
  value = std::trunc(value);
  if (value > INT_MAX) return INT_MAX;
  // An exponent can carry a value below the range too; hold it there rather
  // than let the conversion overflow.
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

int StrToIntLong(std::string_view text) {
  const std::string t = trimmed(text);
  if (t.empty() || t == kNotAvailable || t.size() >= kLongTextLimit) return 0;
  double value = 0.0;
  if (!readTolerantNumber(StrToDotDecimal(t), value)) return 0;
  value = std::trunc(value);
  if (value > INT_MAX || value < INT_MIN) return 0;
  return static_cast<int>(value);
}

int16_t StrToSmallTolerant(std::string_view text) {
  const std::string t = trimmed(text);
  if (t.empty() || t == kNotAvailable) return 0;
  double value = 0.0;
  if (!readTolerantNumber(StrToDotDecimal(t), value) || !std::isfinite(value)) return 0;
  const double wrapped = std::fmod(std::trunc(value), 65536.0);
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(wrapped) & 0xFFFF));
}

double StrToFloatTolerant(std::string_view text) {
  // Digits with at most one point, as stored values nearly always are, need
  // no trimming and no separator mapping (which leaves them as they are).
  if (isPlainDecimal(text)) {
    double value = 0.0;
    bool overflow = false;
    if (readNumber(text, value, overflow) != text.size() || overflow) return 0.0;
    return value;
  }
  std::string t = trimmed(text);
  if (t.empty() || t == kNotAvailable) return 0.0;
  std::erase_if(t, [](char c) { return c == '$' || c == '*'; });
  t = StrToDotDecimal(t);
  double value = 0.0;
  bool overflow = false;
  if (readNumber(t, value, overflow) != t.size() || overflow) return 0.0;
  return value;
}

double StrToFloatEitherPoint(std::string_view text) {
  std::string t(text);
  std::replace(t.begin(), t.end(), ',', '.');
  return StrToFloatTolerant(t);
}

// StrToDotDecimal leaves a text of three characters as it is, so a short
// "1,5" reads as no number: stored texts keep that reading, but a user who
// types it means one and a half.
std::string typedToDotDecimal(std::string_view text) {
  const size_t point = text.find_last_of(".,");
  if (point == std::string_view::npos || text.find(text[point]) != point) return std::string(text);
  const char other = text[point] == '.' ? ',' : '.';
  if (text.find(other) == std::string_view::npos) {
    constexpr size_t kGroupDigits = 3;
    size_t digits = 0;
    while (point + 1 + digits < text.size() && IsAsciiDigit(text[point + 1 + digits])) ++digits;
    if (text[point] == AppLocale().ThousandSeparator && digits == kGroupDigits) {
      std::string grouped(text);
      grouped.erase(point, 1);
      return grouped;
    }
  }
  std::string dotted;
  dotted.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == point)
      dotted.push_back('.');
    else if (text[i] != other)
      dotted.push_back(text[i]);
  }
  return dotted;
}

double typedDecimalValue(std::string_view text) {
  return StrToFloatTolerant(typedToDotDecimal(text));
}

int64_t StrToInt64Digits(std::string_view text) {
  const std::string t = trimmed(text);
  std::string digits;
  for (char c : t) {
    const auto code = static_cast<unsigned char>(c);
    if (IsAsciiDigit(c) || code == 0 || code >= 128) digits.push_back(c);
  }
  if (digits.empty()) return 0;
  int64_t value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return 0;
  return value;
}

uint32_t StrToIntDigits(std::string_view text) {
  const int64_t value = StrToInt64Digits(text);
  if (value > static_cast<int64_t>(UINT32_MAX)) return 0;
  return static_cast<uint32_t>(value);
}

std::string StrFromScientific(std::string_view text) {
  const std::string t = trimmed(text);
  const size_t e = t.find_first_of("eE");
  if (e == std::string::npos || e == 0) return t;
  const std::string converted = StrToDotDecimal(t);
  double value = 0.0;
  bool overflow = false;
  if (readNumber(converted, value, overflow) != converted.size() || overflow) return converted;
  return UtilFloatToStr(0, 0, std::nearbyint(value) + 0.0);
}

// ---- Writing ----

std::string StrFromInt(int64_t value) { return std::to_string(value); }

std::string IntStr(int64_t value) { return StrFromInt(value); }

std::string StrZeroPad(int64_t value, int width) {
  if (width <= 0) return std::string();
  std::string text = kTwelveZeros + StrFromInt(value);
  if (text.size() < static_cast<size_t>(width)) text.insert(0, width - text.size(), '0');
  return text.substr(text.size() - width);
}

std::string StrFromIntOrNA(int64_t value) { return value == 0 ? kNotAvailable : StrFromInt(value); }

std::string StrFromIntOrBlank(int64_t value) {
  return value == 0 ? std::string() : StrFromInt(value);
}

std::string StrFromInt64OrBlank(uint32_t value) {
  return value == 0 ? std::string() : std::to_string(static_cast<uint64_t>(value));
}

std::string UtilFloatToStr(int width, int decimals, double value) {
  decimals = std::clamp(decimals, 0, 30);
  std::string text;
  if (!std::isfinite(value)) {
    text = std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
  } else {
    char buffer[400];
    text.assign(buffer, writeFixed(buffer, buffer + sizeof buffer, value, decimals));
  }
  if (width > 0 && text.size() < static_cast<size_t>(width))
    text.insert(0, width - text.size(), ' ');
  return text;
}

std::string UtilInt64ToStr(int64_t value) { return std::to_string(value); }

std::string StrFromFloat(double value) { return StrToLocalDecimal(UtilFloatToStr(8, 2, value)); }

std::string StrFromFloatDecimals(int decimals, double value) {
  return trimmed(StrToLocalDecimal(UtilFloatToStr(7, decimals, value)));
}

std::string StrFromFloatOrNA(double value) {
  return value == 0.0 ? std::string(kNotAvailable) : trimmed(StrFromFloat(value));
}

std::string StrFromFloatOrBlank(int decimals, double value) {
  return value == 0.0 ? std::string() : StrFromFloatDecimals(decimals, value);
}

std::string StrZeroPadFloat(int width, double value) {
  if (width <= 0) return std::string();
  // With a decimal point the texts below change nothing but the blanks, so
  // the number is written straight after the zeros.
  if (std::isfinite(value) && AppLocale().DecimalSeparator == '.') {
    constexpr size_t kZeros = std::char_traits<char>::length(kTwelveZeros);
    std::array<char, kZeros + 400> buffer;
    std::copy_n(kTwelveZeros, kZeros, buffer.begin());
    const char *end = writeFixed(buffer.data() + kZeros, buffer.data() + buffer.size(), value, 2);
    const auto size = static_cast<size_t>(end - buffer.data());
    if (size >= static_cast<size_t>(width)) return std::string(end - width, end);
    return std::string(static_cast<size_t>(width) - size, '0') + std::string(buffer.data(), size);
  }
  std::string text = kTwelveZeros + StrToLocalDecimal(trimmed(StrFromFloat(value)));
  if (text.size() < static_cast<size_t>(width)) text.insert(0, width - text.size(), '0');
  return text.substr(text.size() - width);
}

std::string StrInchToMm(std::string_view text) {
  return trimmed(StrFromFloat(StrToFloatTolerant(text) * 25.4));
}

std::string StrMmToInch(std::string_view text) {
  return trimmed(StrFromFloat(StrToFloatTolerant(text) / 25.4));
}

// ---- Arithmetic ----

int64_t IntBitValue(int n) {
  if (n <= 1) return 1;
  if (n > 32) return 0;
  return int64_t{1} << (n - 1);
}

int IntMin(int a, int b) { return a < b ? a : b; }
int IntMax(int a, int b) { return a > b ? a : b; }
float FloatMin(float a, float b) { return a < b ? a : b; }
float FloatMax(float a, float b) { return a > b ? a : b; }

int IntSafeDiv(int dividend, int divisor) {
  if (divisor == 0) return 0;
  // The one quotient that does not fit would stop the program; hold it instead.
  if (dividend == INT_MIN && divisor == -1) return INT_MAX;
  return dividend / divisor;
}

float FloatPower(float base, float exponent) {
  if (exponent <= 0.0f) return 1.0f;
  if (base <= 0.0f) return 0.0f;
  const float result = std::pow(base, exponent);
  return std::isfinite(result) ? result : 0.0f;
}

bool FloatNear(float value, float reference, float fraction) {
  const float margin = fraction * reference;
  return reference - margin <= value && value <= reference + margin;
}

int RatingScaleToPoints(int rating, int points) {
  if (rating == 0) return 0;
  if (rating > 10) return rating;
  const double base = std::max(points, 70);
  const double r = std::max(rating, 4);
  const double result = roundHalfEven(base - base * (7.0 - r) / 30.0);
  return static_cast<int>(std::clamp(result, 50.0, 100.0));
}

int RatingPointsToScale(int value, int reference) {
  double c = 0.0;
  if (value != 0 && reference >= 30)
    c = roundHalfEven(static_cast<double>(value) * 30.0 / reference + 7.0 - 30.0);
  if (reference >= 1 && reference <= 7)
    c = reference;
  else if (reference == 0 && value >= 1 && value <= 7)
    c = value;
  if (c < 1.0) return 0;
  if (c > 7.0) return 7;
  return static_cast<int>(c);
}

int Int24Of(int value) { return value & 0xFFFFFF; }

void Int24ToBytes(int value, unsigned char *field) {
  field[0] = static_cast<unsigned char>(value & 0xFF);
  field[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
  field[2] = static_cast<unsigned char>((value >> 16) & 0xFF);
}

int CurrentYear() { return AppToday().year(); }
