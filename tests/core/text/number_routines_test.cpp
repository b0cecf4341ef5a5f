/*
 * Checks the routines that read loosely written numbers and write numbers back as text, mostly
 * through tables of input and expected result. The readers differ in how they take a comma, in how
 * many digits they allow and in what they do past their range; text that is no number reads as 0.
 * Writers are compared as exact text, with the expected point swapped for the test locale's
 * separator where a routine follows the locale. Two tests hold the readers and writers against
 * std::from_chars and std::to_chars on fixed lists and on random values from a fixed seed. The
 * tests keep no state between them, so their order does not matter.
 */
#include "core/text/number_routines.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// The locale's decimal separator in place of every "." of an expected text.
std::string local(std::string text) {
  // Where the locale's separator is itself ".", the text comes back unchanged, so one expected
  // text serves both locales.
  for (char &c : text)
    if (c == '.') c = testsupport::TestDecimalSeparator();
  return text;
}

}  // namespace

TEST(NumberRoutines, IntReaderAcceptsTheTolerantForms) {
  // The place of the comma decides. In "12,7" it is among the last three characters, so the text
  // reads as 12.7 and is cut to 12. In "1,234" the last three are "234", the comma stays a
  // thousands separator and the text is no number. Cutting is toward zero, as -2.9 gives -2, and
  // exponent forms beyond int stop at its limits.
  const struct {
    const char *text;
    int expected;
  } cases[] = {
      {"n/a", 0},
      {"", 0},
      {"   ", 0},
      {" 42 ", 42},
      {"+7", 7},
      {"-2.9", -2},
      {"12,7", 12},  // a decimal comma among the last three characters
      {"45*", 45},   // an estimate
      {"12.5*", 12},
      {"*", 0},
      {"1,234", 0},  // the comma stays a thousands separator
      {"1.234,5", 0},
      {"12abc", 0},
      {"abc", 0},
      {"4 5", 0},
      {"999999999", 999999999},
      {"0", 0},
      {"007", 7},  // leading zeros, as plain digits are read directly
      {"000000012", 12},
      {"1234567890", 0},  // ten characters: a code, not a quantity
      {"1e3", 1000},
      {"9e9", INT_MAX},
      {"-9e9", INT_MIN},
  };
  for (const auto &c : cases) EXPECT_EQ(StrToIntTolerant(c.text), c.expected) << c.text;
}

TEST(NumberRoutines, LongAndSmallReadersDifferInLimits) {
  // This reader takes ten digits where StrToIntTolerant gives up at ten characters. Past INT_MAX
  // it answers 0 instead of stopping at the limit.
  EXPECT_EQ(StrToIntLong("2147483647"), INT_MAX);
  EXPECT_EQ(StrToIntLong("2147483648"), 0);
  EXPECT_EQ(StrToIntLong("12345678901"), 0);
  EXPECT_EQ(StrToIntLong("45*"), 45);
  EXPECT_EQ(StrToIntTolerant("2147483648"), 0);  // ten characters

  // The small reader wraps into 16 bits instead of refusing: 70000 - 65536 is 4464, and 32768
  // becomes the lowest value, -32768.
  EXPECT_EQ(StrToSmallTolerant("70000"), 70000 - 65536);
  EXPECT_EQ(StrToSmallTolerant("32768"), -32768);
  EXPECT_EQ(StrToSmallTolerant("-1"), -1);
  // The wrap must start from the full 64-bit value: the low 16 bits of 123456789012 are 6676. A
  // text such as "1e400", which no double can hold, gives 0.
  EXPECT_EQ(StrToSmallTolerant("123456789012"), static_cast<int16_t>(123456789012LL & 0xFFFF));
  EXPECT_EQ(StrToSmallTolerant("1e400"), 0);
  EXPECT_EQ(StrToSmallTolerant("n/a"), 0);
}

TEST(NumberRoutines, FloatReaderDropsCurrencyAndEstimateMarks) {
  // "12,50" has its comma among the last three characters and reads as 12.5, while "1,5" is only
  // three characters long, so its comma is not taken as a point and the result is 0. A currency
  // sign, blanks and an estimate star around the number are dropped, but letters after it spoil
  // the whole text.
  const struct {
    const char *text;
    double expected;
  } cases[] = {
      {"$12.50*", 12.5}, {"12,50", 12.5}, {"1.234,56", 0.0}, {"1,5", 0.0},
      {"n/a", 0.0},      {"", 0.0},       {"-3.25", -3.25},  {"12.5abc", 0.0},
      {"1e2", 100.0},    {" $ 7 ", 7.0},  {"1e400", 0.0},    {".5", 0.5},
  };
  for (const auto &c : cases) EXPECT_DOUBLE_EQ(StrToFloatTolerant(c.text), c.expected) << c.text;
}

// Where no thousands can stand, a comma is the decimal point however short
// the text, under either locale separator.
TEST(NumberRoutines, EitherPointReaderTakesACommaAsTheDecimalPoint) {
  // "0,125" is the row to watch: its comma stands before three digits, where StrToFloatTolerant
  // would see a thousands separator. "1,2,3" would have two decimal points and so gives 0.
  const struct {
    const char *text;
    double expected;
  } cases[] = {
      {"1,5", 1.5},       {"0,5", 0.5}, {"-2,5", -2.5}, {"12.5", 12.5}, {"0,125", 0.125},
      {"-0.025", -0.025}, {" 3 ", 3.0}, {"", 0.0},      {"1,2,3", 0.0}, {"x", 0.0},
  };
  for (const auto &c : cases) EXPECT_DOUBLE_EQ(StrToFloatEitherPoint(c.text), c.expected) << c.text;
}

// What a user types into a decimal box: either separator is the point, with
// one digit before it too; a thousands separator is one only where it cannot
// be the point, or where the locale's stands before three digits.
TEST(NumberRoutines, TypedDecimalsTakeEitherSeparatorAsThePoint) {
  // The separator picks which expected column applies. The columns differ only for "1,500" and
  // "1.500": before three digits the locale's own thousands separator wins, so "1,500" is 1500
  // under a point locale and 1.5 under a comma locale. With both separators present, as in
  // "1.234,56", the last one is the point under either.
  const bool comma = testsupport::TestDecimalSeparator() == ',';
  const struct {
    const char *Typed;
    double WithPoint;  // the locale's decimal separator "."
    double WithComma;  // the locale's decimal separator ","
  } cases[] = {
      {"1,5", 1.5, 1.5},
      {"0,5", 0.5, 0.5},
      {"12,5", 12.5, 12.5},
      {"1,50", 1.5, 1.5},
      {"1.5", 1.5, 1.5},
      {"-2,5", -2.5, -2.5},
      {"$9,5*", 9.5, 9.5},
      {" 7 ", 7.0, 7.0},
      {"1,500.00", 1500.0, 1500.0},
      {"1.234,56", 1234.56, 1234.56},
      {"1,500", 1500.0, 1.5},
      {"1.500", 1.5, 1500.0},
      {"1,2,3", 0.0, 0.0},
      {"1.2,3.4", 0.0, 0.0},
      {"n/a", 0.0, 0.0},
      {"", 0.0, 0.0},
      {"1,5x", 0.0, 0.0},
  };
  for (const auto &c : cases)
    EXPECT_DOUBLE_EQ(typedDecimalValue(c.Typed), comma ? c.WithComma : c.WithPoint) << c.Typed;
  // The text form changes only the separator; the currency sign and the star stay for the reader
  // to drop.
  EXPECT_EQ(typedToDotDecimal("$1,5*"), "$1.5*");
  EXPECT_EQ(typedToDotDecimal("n/a"), "n/a");
}

TEST(NumberRoutines, DigitReadersKeepOnlyDigits) {
  // Hyphens and blanks are skipped, so the thirteen digits of a printed code join into one number,
  // which needs 64 bits.
  EXPECT_EQ(StrToInt64Digits("978-0-306-40615-7"), 9780306406157LL);
  EXPECT_EQ(StrToInt64Digits(" 00123 "), 123);
  EXPECT_EQ(StrToInt64Digits("abc"), 0);
  // The literal is split because 3 is a hex digit: written in one piece, the escape would run on
  // past E9.
  EXPECT_EQ(StrToInt64Digits("12\xE9"
                             "3"),
            0);  // an accented letter spoils it
  // Twenty nines exceed a 64-bit integer, and the reader gives 0 rather than a cut-off number.
  EXPECT_EQ(StrToInt64Digits("99999999999999999999"), 0);
  // 4294967295 is the largest unsigned 32-bit value and still reads; one more gives 0.
  EXPECT_EQ(StrToIntDigits("4294967295"), 4294967295u);
  EXPECT_EQ(StrToIntDigits("4294967296"), 0u);
}

TEST(NumberRoutines, ScientificBarcodesComeBackAsDigits) {
  // Digits lost when the code was turned into scientific form cannot come back: 1.23457 times ten
  // to the 12th is written out with zeros in their place.
  EXPECT_EQ(StrFromScientific("1.23457E+12"), "1234570000000");
  EXPECT_EQ(StrFromScientific(" 5e2 "), "500");
  EXPECT_EQ(StrFromScientific("9,3E+2"), "9,3E+2");  // not a number: the text as converted
  EXPECT_EQ(StrFromScientific("E12"), "E12");        // the E must follow the first character
  EXPECT_EQ(StrFromScientific("9300"), "9300");
  EXPECT_EQ(StrFromScientific("-1.2e1"), "-12");
}

TEST(NumberRoutines, DecimalSeparatorConversions) {
  // StrToDotDecimal expects the same results under either locale, so only the StrToLocalDecimal
  // lines below use the separator.
  const char sep = testsupport::TestDecimalSeparator();
  EXPECT_EQ(StrToDotDecimal("12,50"), "12.50");
  // Both separators trade places, so the thousands mark does not end up as a second decimal point.
  EXPECT_EQ(StrToDotDecimal("1.234,56"), "1,234.56");
  EXPECT_EQ(StrToDotDecimal("1,234.56"), "1,234.56");
  EXPECT_EQ(StrToDotDecimal("1,5"), "1,5");  // three characters or fewer stay
  EXPECT_EQ(StrToDotDecimal("12.345.678"), "12.345.678");
  // Plain digits with at most one point stay as they are under either separator.
  for (const char *plain : {"1.2345", "12345", "259.50", ".2500", "2500."})
    EXPECT_EQ(StrToDotDecimal(plain), plain);

  // The leading blanks must survive, since fixed-width columns rely on the padding. "1.5" below
  // stays as it is even under a comma locale, being only three characters long.
  EXPECT_EQ(StrToLocalDecimal("   12.50"), local("   12.50"));
  EXPECT_EQ(StrToLocalDecimal("1,234.56"), sep == '.' ? "1,234.56" : "1.234,56");
  EXPECT_EQ(StrToLocalDecimal("1.5"), "1.5");
}

TEST(NumberRoutines, IntegerWriters) {
  EXPECT_EQ(StrFromInt(-5), "-5");
  EXPECT_EQ(IntStr(1234567), "1234567");
  // The result is the last characters of the zero-filled number, so a number wider than the field
  // loses its leading digits: 12345 in 3 gives "345".
  EXPECT_EQ(StrZeroPad(12345, 3), "345");
  EXPECT_EQ(StrZeroPad(7, 4), "0007");
  // Zeros go in front of the whole text, sign included, so a padded negative number has its minus
  // in the middle.
  EXPECT_EQ(StrZeroPad(-1, 4), "00-1");
  EXPECT_EQ(StrZeroPad(5, 0), "");
  EXPECT_EQ(StrZeroPad(5, 16), "0000000000000005");
  EXPECT_EQ(StrFromIntOrNA(0), "n/a");
  EXPECT_EQ(StrFromIntOrNA(3), "3");
  EXPECT_EQ(StrFromIntOrBlank(0), "");
  EXPECT_EQ(StrFromIntOrBlank(-3), "-3");
  EXPECT_EQ(StrFromInt64OrBlank(0), "");
  // 3000000000 does not fit a signed 32-bit integer, so it shows that the value is not narrowed on
  // the way.
  EXPECT_EQ(StrFromInt64OrBlank(3000000000u), "3000000000");
  // INT64_MIN has no positive counterpart in 64 bits, so a writer that negates first would
  // overflow here.
  EXPECT_EQ(UtilInt64ToStr(INT64_MIN), "-9223372036854775808");
}

TEST(NumberRoutines, FloatWritersUseTheLocaleSeparator) {
  // Arguments are width, decimals and value: "3.142" takes five characters and is right-aligned in
  // ten.
  EXPECT_EQ(UtilFloatToStr(10, 3, 3.14159), "     3.142");  // always "."
  // The default form is eight wide with two decimals. The next line shows that a longer number is
  // written in full, not cut.
  EXPECT_EQ(StrFromFloat(12.5), local("   12.50"));
  EXPECT_EQ(StrFromFloat(-1234567.891), local("-1234567.89"));
  EXPECT_EQ(StrFromFloatDecimals(1, 3.14159), local("3.1"));
  EXPECT_EQ(StrFromFloatDecimals(0, 1234.4), "1234");
  EXPECT_EQ(StrFromFloatOrNA(0.0), "n/a");
  EXPECT_EQ(StrFromFloatOrNA(2.0), local("2.00"));
  EXPECT_EQ(StrFromFloatOrBlank(2, 0.0), "");
  EXPECT_EQ(StrFromFloatOrBlank(3, 0.5), local("0.500"));
  EXPECT_EQ(StrInchToMm("1"), local("25.40"));
  // "50,8" has four characters, so its comma is read as the point: 50.8 / 25.4 is 2.
  EXPECT_EQ(StrMmToInch("50,8"), local("2.00"));
}

TEST(NumberRoutines, ZeroPaddedFloatSortsAsBytes) {
  // The second pass through the locale turns a decimal comma back into a point,
  // so the key is the same under either locale.
  EXPECT_EQ(StrZeroPadFloat(8, 12.5), "00012.50");
  // The key keeps its last characters, so a width that is too small drops leading digits: "12.50"
  // in 4 becomes "2.50".
  EXPECT_EQ(StrZeroPadFloat(4, 12.5), "2.50");
  // Compared as text, "000000009.75" comes before "000000010.25"; without the padding "9.75" would
  // sort after "10.25".
  EXPECT_LT(StrZeroPadFloat(12, 9.75), StrZeroPadFloat(12, 10.25));
}

// Plain decimal texts are read without the general reader where the digits
// allow: each reads as the general reader reads it, to the last bit.
TEST(NumberRoutines, PlainDecimalsReadAsTheGeneralReader) {
  // std::from_chars ignores the locale, so the reference value is the same wherever the test runs.
  const auto generalRead = [](const std::string &text) {
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    return value;
  };
  // Chosen around the limit of exact doubles: fifteen nines are below 2 to the 53rd, sixteen nines
  // are above it, and the last text has eighteen digits. Points at either end and leading zeros
  // are covered too.
  std::vector<std::string> texts = {"0",
                                    "5.",
                                    ".5",
                                    "007.50",
                                    "259.50",
                                    "0.1",
                                    "0.3",
                                    "1.005",
                                    "999999999999999",
                                    "9999999999999999",
                                    "123456789.123456",
                                    "0.000000000000001",
                                    "12345678901234567.8"};
  std::mt19937 rng(44);
  std::uniform_int_distribution<int> digitCount(1, 17);
  std::uniform_int_distribution<int> digit(0, 9);
  for (int k = 0; k < 5000; ++k) {
    std::string text;
    const int n = digitCount(rng);
    for (int d = 0; d < n; ++d) text.push_back(static_cast<char>('0' + digit(rng)));
    // The position runs from 0 to n inclusive, so the point may also lead or end the text.
    text.insert(static_cast<size_t>(std::uniform_int_distribution<int>(0, n)(rng)), ".");
    texts.push_back(text);
  }
  for (const std::string &text : texts) {
    const double expected = generalRead(text);
    ASSERT_EQ(StrToFloatTolerant(text), expected) << text;
    // The sign is added in front of the same text; a zero passes as well, because -0.0 compares
    // equal to 0.0.
    ASSERT_EQ(StrToFloatTolerant("-" + text), -expected) << text;
  }
}

// Amounts are written without the general float formatter where that is
// safe: every value, halves and their neighbours included, comes out as the
// formatter writes it.
TEST(NumberRoutines, FixedWritersMatchTheFloatFormatter) {
  // 400 characters are enough for the longest value below: 1e300 has 301 digits, then a point and
  // up to 5 decimals. std::to_chars writes no terminator, so the returned end pointer closes the
  // string.
  const auto formatted = [](double value, int decimals) {
    char buffer[400];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value,
                                             std::chars_format::fixed, decimals)
                                   .ptr);
  };
  // 0.125 is exact in binary and a true half at two decimals, and its two neighbours lie just
  // either side of it. 2.675 and 1.005 are stored slightly below what they say, so they must not
  // round up. -0.0 and -0.001 check the sign of a zero result, and the large powers the end of
  // exact scaling.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.005,
                                0.015,
                                0.125,
                                -0.125,
                                -0.001,
                                2.675,
                                1.005,
                                12.5,
                                -1234.565,
                                99.995,
                                1e10 + 0.5,
                                1.0995e10,
                                0x1p40 / 100,
                                0x1p40 / 100 + 0.25,
                                1e300,
                                -1e-300,
                                std::nextafter(0.125, 1.0),
                                std::nextafter(0.125, 0.0)};
  std::mt19937_64 rng(44);
  std::uniform_real_distribution<double> amount(-100000.0, 100000.0);
  std::uniform_int_distribution<int> cents(-10000000, 10000000);
  for (int k = 0; k < 3000; ++k) {
    values.push_back(amount(rng));
    values.push_back(cents(rng) / 100.0);
    // Adding 0.0005 to a multiple of 0.001 lands next to a half at three decimals, such as 1.2345,
    // where rounding goes wrong most easily.
    values.push_back(cents(rng) / 1000.0 + 0.0005);
  }
  for (const double value : values) {
    for (int decimals = 0; decimals <= 5; ++decimals)
      ASSERT_EQ(UtilFloatToStr(0, decimals, value), formatted(value, decimals))
          << value << " with " << decimals;
    // The padded key is compared only under a point locale; the check above runs under both.
    if (testsupport::TestDecimalSeparator() != '.') continue;
    // Twelve zeros are enough for widths up to 12; for 20 the key may still be short and gets more
    // zeros. 12.5 in 7 is cut from "00000000000012.50" to "0012.50".
    std::string key = "000000000000" + formatted(value, 2);
    for (const int width : {4, 7, 12, 20}) {
      const std::string expected = key.size() >= static_cast<size_t>(width)
                                       ? key.substr(key.size() - static_cast<size_t>(width))
                                       : std::string(width - key.size(), '0') + key;
      ASSERT_EQ(StrZeroPadFloat(width, value), expected) << value << " in " << width;
    }
  }
}

TEST(NumberRoutines, IntegerArithmetic) {
  // Bits count from 1, so bit 5 is 16, and 0 gives 1 as well. Bit 32 needs a result wider than
  // int.
  EXPECT_EQ(IntBitValue(0), 1);
  EXPECT_EQ(IntBitValue(1), 1);
  EXPECT_EQ(IntBitValue(5), 16);
  EXPECT_EQ(IntBitValue(32), 2147483648LL);
  EXPECT_EQ(IntMin(3, -4), -4);
  EXPECT_EQ(IntMax(3, -4), 3);
  EXPECT_FLOAT_EQ(FloatMin(1.5f, 2.5f), 1.5f);
  EXPECT_FLOAT_EQ(FloatMax(1.5f, 2.5f), 2.5f);
  EXPECT_EQ(IntSafeDiv(7, 2), 3);
  EXPECT_EQ(IntSafeDiv(-7, 2), -3);
  EXPECT_EQ(IntSafeDiv(5, 0), 0);
  // The true quotient, 2147483648, does not fit an int and the plain division is undefined in C++,
  // so the routine must catch this pair before dividing.
  EXPECT_EQ(IntSafeDiv(INT_MIN, -1), INT_MAX);
  EXPECT_EQ(Int24Of(0x12345678), 0x345678);
  unsigned char field[3] = {};
  // The lowest byte comes first and the top byte, 0x7A, is dropped.
  Int24ToBytes(0x7A123456, field);
  EXPECT_EQ(field[0], 0x56);
  EXPECT_EQ(field[1], 0x34);
  EXPECT_EQ(field[2], 0x12);
  EXPECT_EQ(CurrentYear(), 2026);
}

TEST(NumberRoutines, FloatPowerAndNear) {
  // The exponent is looked at before the base: zero or below gives 1 whatever the base. Only then
  // does a base of zero or below give 0.
  EXPECT_FLOAT_EQ(FloatPower(2.0f, 3.0f), 8.0f);
  EXPECT_FLOAT_EQ(FloatPower(-2.0f, 0.0f), 1.0f);  // the exponent decides first
  EXPECT_FLOAT_EQ(FloatPower(5.0f, -1.0f), 1.0f);
  EXPECT_FLOAT_EQ(FloatPower(0.0f, 2.0f), 0.0f);
  EXPECT_FLOAT_EQ(FloatPower(-2.0f, 2.0f), 0.0f);
  EXPECT_FLOAT_EQ(FloatPower(1e30f, 10.0f), 0.0f);  // overflow is a failed computation
  // The last argument is a share of the second: 0.05 of 100 allows 5 either way, limits included.
  EXPECT_TRUE(FloatNear(105.0f, 100.0f, 0.05f));
  EXPECT_TRUE(FloatNear(95.0f, 100.0f, 0.05f));
  EXPECT_FALSE(FloatNear(106.0f, 100.0f, 0.05f));
  EXPECT_FALSE(FloatNear(94.0f, 100.0f, 0.05f));
}

TEST(NumberRoutines, RatingScaleAndPoints) {
  // A rating of 0 stays 0, and 12 comes back as it is, whatever the points.
  const struct {
    int rating, points, expected;
  } toPoints[] = {{7, 100, 100}, {4, 100, 90}, {1, 100, 90}, {10, 100, 100},
                  {0, 90, 0},    {12, 90, 12}, {5, 75, 70},  {5, 50, 65}};
  for (const auto &c : toPoints)
    EXPECT_EQ(RatingScaleToPoints(c.rating, c.points), c.expected) << c.rating << "/" << c.points;

  // At reference 100 the rows fit 7 less 0.3 for each point below it: 90 gives 4, 95 gives 5.5 and
  // so 6, 85 gives 2.5 and so 2. The result is held within 0 and 7, as 200 and 50 show.
  const struct {
    int value, reference, expected;
  } toScale[] = {
      {0, 100, 0},   {100, 100, 7}, {90, 100, 4}, {95, 100, 6},  // 5.5 rounds to even
      {85, 100, 2},                                              // 2.5 rounds to even
      {200, 100, 7}, {50, 100, 0},  {5, 3, 3},    {5, 0, 5},    {9, 0, 0},
  };
  for (const auto &c : toScale)
    EXPECT_EQ(RatingPointsToScale(c.value, c.reference), c.expected)
        << c.value << "/" << c.reference;
}
