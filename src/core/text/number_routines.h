#pragma once
// Numbers as the wine records hold them: text that users type in many national
// forms. The readers never fail: whatever they cannot read is 0. The writers use
// "." internally and hand out the locale's separators. No state: any thread may
// call them.

#include <cstdint>
#include <string>
#include <string_view>

// The text of a missing number; every tolerant reader reads it as 0.
inline constexpr const char *kNotAvailable = "n/a";

// ---- Reading (every reader first trims characters of code 32 and below) ----

// The reader used everywhere: "n/a", blank and texts of 10 or more characters
// read 0; a trailing "*" (an estimate) is accepted; the value is truncated
// toward zero and held at 2147483647.
int StrToIntTolerant(std::string_view text);
// As StrToIntTolerant, but texts of up to 10 characters are read and a value
// above 2147483647 gives 0.
int StrToIntLong(std::string_view text);
// As StrToIntTolerant without the length limit and upper bound; the truncated
// value wraps to 16 bits.
int16_t StrToSmallTolerant(std::string_view text);
// Removes every "$" and "*"; anything that is not wholly a number reads 0.
double StrToFloatTolerant(std::string_view text);
// As StrToFloatTolerant, for a number that never holds a thousands separator
// (a rate, a stored fraction): "," is its decimal point as "." is, whatever
// the locale's, so "1,5" is 1.5.
double StrToFloatEitherPoint(std::string_view text);
// A number a user typed into a box that takes decimals (a sum, a strength),
// with "." as its point and no thousands separator, so that the tolerant
// readers read it whatever the locale: a "," is the decimal point as a "." is,
// however few digits stand before it ("1,5"). One separator is a thousands
// separator only where it is the locale's with three digits after it; of the
// two kinds, the last is the point. Any other text comes back as it is.
std::string typedToDotDecimal(std::string_view text);
// typedToDotDecimal read by StrToFloatTolerant.
double typedDecimalValue(std::string_view text);
// The text's digits alone as one number; 0 when there is none, when a
// character of code 128 or more is present, or when the digits do not fit.
int64_t StrToInt64Digits(std::string_view text);
// StrToInt64Digits as an unsigned 32-bit value (barcodes); 0 when it needs more.
uint32_t StrToIntDigits(std::string_view text);
// A number in exponent form ("1.23E+12", as spreadsheets write barcodes) as the
// nearest whole number; other texts come back trimmed and otherwise unchanged.
std::string StrFromScientific(std::string_view text);
// The text with "." as decimal point and "," as thousands separator.
std::string StrToDotDecimal(std::string_view text);
// The text with the locale's decimal and thousands separators.
std::string StrToLocalDecimal(std::string_view text);

// ---- Writing ----

std::string StrFromInt(int64_t value);
std::string IntStr(int64_t value);
// Zero-filled to width; a longer number keeps its last width characters.
std::string StrZeroPad(int64_t value, int width);
// 0 gives "n/a".
std::string StrFromIntOrNA(int64_t value);
// 0 gives an empty text.
std::string StrFromIntOrBlank(int64_t value);
// 0 gives an empty text; values above 2147483647 stay positive.
std::string StrFromInt64OrBlank(uint32_t value);
// 2 decimals, right-aligned in at least 8 characters, locale separators;
// callers trim it.
std::string StrFromFloat(double value);
// That many decimals, locale separators, trimmed.
std::string StrFromFloatDecimals(int decimals, double value);
// StrFromFloat trimmed; exactly 0 gives "n/a".
std::string StrFromFloatOrNA(double value);
// StrFromFloatDecimals; exactly 0 gives an empty text.
std::string StrFromFloatOrBlank(int decimals, double value);
// For sort keys: StrFromFloat zero-filled on the left and cut to width.
std::string StrZeroPadFloat(int width, double value);
std::string StrInchToMm(std::string_view text);
std::string StrMmToInch(std::string_view text);
// Fixed point with "." and the given decimals, right-aligned to width.
std::string UtilFloatToStr(int width, int decimals, double value);
std::string UtilInt64ToStr(int64_t value);

// ---- Arithmetic ----

// 2 to the power n - 1 for n from 1 to 32; 1 for n of 0 or less; 0 above 32.
int64_t IntBitValue(int n);
int IntMin(int a, int b);
int IntMax(int a, int b);
float FloatMin(float a, float b);
float FloatMax(float a, float b);
// Truncated toward zero; 0 for a divisor of 0.
int IntSafeDiv(int dividend, int divisor);
// 1 for an exponent of 0 or less; 0 for a base of 0 or less or a failed result.
float FloatPower(float base, float exponent);
// True when value lies within reference +/- fraction x reference.
bool FloatNear(float value, float reference, float fraction);
// A 0..7 scale rating as points out of 50..100.
int RatingScaleToPoints(int rating, int points);
// Points against a reference back to the 0..7 scale.
int RatingPointsToScale(int value, int reference);
// The low 24 bits (the wine-guide identifiers are 24-bit numbers).
int Int24Of(int value);
// The low 24 bits into a 3-byte field, least significant byte first.
void Int24ToBytes(int value, unsigned char *field);
// The year of today (the injectable clock).
int CurrentYear();
