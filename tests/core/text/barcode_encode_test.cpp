#include "core/text/barcode_encode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace {

using Runs = std::vector<std::pair<bool, int>>;

bool isNarrowWide(TBarCodeType type) {
  return type == TBarCodeType::Code39 || type == TBarCodeType::Interleaved2Of5 ||
         type == TBarCodeType::ITF14;
}

// Bars and spaces as runs, neighbours of one colour merged, the trailing
// spaces left off.
Runs runsOf(const TBarcodeSymbol &symbol) {
  Runs runs;
  for (const TBarcodeElement &e : symbol.elements) {
    if (!runs.empty() && runs.back().first == e.bBar)
      runs.back().second += e.iWidth;
    else
      runs.push_back({e.bBar, e.iWidth});
  }
  while (!runs.empty() && !runs.back().first) runs.pop_back();
  return runs;
}

// One row of an oracle dump ("D3 96 7"): every hex digit is four modules,
// bars set; a run longer than a module is wide where the symbology has only
// narrow and wide elements.
Runs runsOfDumpRow(const std::string &row, bool narrowWide) {
  Runs runs;
  for (char h : row) {
    if (h == ' ') continue;
    const int nibble = std::stoi(std::string(1, h), nullptr, 16);
    for (int bit = 3; bit >= 0; --bit) {
      const bool bar = (nibble >> bit) & 1;
      if (!runs.empty() && runs.back().first == bar)
        ++runs.back().second;
      else
        runs.push_back({bar, 1});
    }
  }
  while (!runs.empty() && !runs.back().first) runs.pop_back();
  if (narrowWide)
    for (auto &run : runs) run.second = run.second > 1 ? kWide : kNarrow;
  return runs;
}

std::string describe(const Runs &runs) {
  std::string s;
  for (const auto &[bar, width] : runs) s += (bar ? "B" : "s") + std::to_string(width);
  return s;
}

// A POSTNET symbol's bars as "T" (tall) and "s" (short).
std::string postnetBars(const TBarcodeSymbol &symbol) {
  std::string s;
  for (const TBarcodeElement &e : symbol.elements)
    if (e.bBar) s += e.reach == TBarcodeReach::Tall ? 'T' : 's';
  return s;
}

// The oracle's two POSTNET rows: the upper one marks the tall bars, the lower
// one every bar.
std::string postnetBarsOfDump(const std::string &upper, const std::string &lower) {
  const Runs top = runsOfDumpRow(upper, false);
  const Runs all = runsOfDumpRow(lower, false);
  std::vector<bool> tallAt;
  for (const auto &[bar, width] : top)
    for (int k = 0; k < width; ++k) tallAt.push_back(bar);
  std::string s;
  size_t column = 0;
  for (const auto &[bar, width] : all) {
    if (bar) s += column < tallAt.size() && tallAt[column] ? 'T' : 's';
    column += width;
  }
  return s;
}

// Our text of an oracle case: its \xNN escapes decoded, the brackets of GS1
// application identifiers left out.
std::string ourText(const std::string &oracleText) {
  std::string s;
  for (size_t i = 0; i < oracleText.size(); ++i) {
    if (oracleText.compare(i, 2, "\\x") == 0) {
      s += static_cast<char>(std::stoi(oracleText.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else if (oracleText[i] != '[' && oracleText[i] != ']') {
      s += oracleText[i];
    }
  }
  return s;
}

std::string elementsOf(const TBarcodeSymbol &symbol, size_t from, size_t count) {
  std::string s;
  for (size_t k = from; k < from + count && k < symbol.elements.size(); ++k) {
    const TBarcodeElement &e = symbol.elements[k];
    s += e.bBar ? (e.iWidth == kWide ? 'W' : 'N') : (e.iWidth == kWide ? 'w' : 'n');
  }
  return s;
}

std::vector<int> code128Values(const std::string &text, bool ean128) {
  std::vector<int> values = EncodeCode128(text, ean128);
  Code128CheckValue(values);
  return values;
}

}  // namespace

TEST(BarcodeEncode, Code128ValuesChooseTheirSets) {
  const struct {
    const char *text;
    bool ean128;
    std::vector<int> values;
  } cases[] = {
      {"1234", false, {105, 12, 34, 82}},
      {"12345", false, {105, 12, 34, 100, 21, 54}},
      {"abc", false, {104, 65, 66, 67, 90}},
      {"", false, {105, 2}},
      {"12", false, {104, 17, 18, 54}},
      {"A1234B", false, {104, 33, 99, 12, 34, 100, 34, 78}},
      {"0112345678901231", true, {105, 102, 1, 12, 34, 56, 78, 90, 12, 31, 74}},
      // Control characters start set A; a lower-case letter between them is
      // shifted in, and set A goes on after it.
      {"\x01"
       "a\x02",
       false,
       {103, 65, 98, 65, 66, 102}},
      // A control character inside lower-case text is shifted the other way.
      {"ab\tcd", false, {104, 65, 66, 98, 73, 67, 68, 85}},
      // A control character with more of them to follow switches to set A.
      {"ab\t\tc", false, {104, 65, 66, 101, 73, 73, 100, 67, 64}},
  };
  for (const auto &c : cases) EXPECT_EQ(code128Values(c.text, c.ean128), c.values) << c.text;
}

TEST(BarcodeEncode, Code128OfLongTextsKeepsEveryCharacter) {
  // Alternating sets at every character: the look-ahead must not slow down
  // with the length, and every character must be in the values.
  std::string text;
  for (int i = 0; i < 20000; ++i) text += i % 2 ? "a" : "\x05";
  const std::vector<int> values = EncodeCode128(text, false);
  EXPECT_EQ(values.front(), 103);
  EXPECT_EQ(values.size(), 1 + text.size() + text.size() / 2);
}

TEST(BarcodeEncode, CheckDigitsAndPrefixes) {
  const struct {
    TBarCodeType type;
    const char *text;
    const char *carried;
  } cases[] = {
      {TBarCodeType::EAN13, "400638133393", "4006381333931"},
      {TBarCodeType::EAN, "9638507", "96385074"},
      {TBarCodeType::EAN8, "96385074", "96385074"},
      {TBarCodeType::ITF14, "123456789012", "01234567890128"},
      {TBarCodeType::ITF14, "1234567890123", "01234567890123"},
      {TBarCodeType::ITF14, "123456789012345", "0123456789012345"},
      {TBarCodeType::PostnetZip, "12345", "123455"},
      {TBarCodeType::PostnetZip, "1234567890", "1234567890"},
      {TBarCodeType::PostNet, "123456789", "1234567895"},
      {TBarCodeType::Postnet11, "123456789", "1234567895"},
      {TBarCodeType::Interleaved2Of5, "123", "0123"},
      {TBarCodeType::Interleaved2Of5, "1234", "1234"},
  };
  for (const auto &c : cases) EXPECT_EQ(BarcodeEncode(c.type, c.text).sText, c.carried) << c.text;
}

TEST(BarcodeEncode, TextsOutsideTheSymbologyAreNamed) {
  const struct {
    TBarCodeType type;
    const char *text;
    const char *unencodable;
  } cases[] = {
      {TBarCodeType::Code39, "ab", "ab"},         {TBarCodeType::Code39, "A*B", "*"},
      {TBarCodeType::Code39, "AB-1", ""},         {TBarCodeType::Interleaved2Of5, "1x", "x"},
      {TBarCodeType::ITF14, "12345678901a", "a"}, {TBarCodeType::Code128, "Ros\xE9", "\xE9"},
      {TBarCodeType::Code128, "a\tb\x7F", ""},    {TBarCodeType::PostNet, "12-45", "-"},
      {TBarCodeType::EAN13, "40063813339x", "x"}, {TBarCodeType::FIMA, "anything", ""},
  };
  for (const auto &c : cases) {
    const TBarcodeSymbol symbol = BarcodeEncode(c.type, c.text);
    EXPECT_EQ(symbol.sUnencodable, c.unencodable) << c.text;
    EXPECT_EQ(BarcodeWarning(symbol).empty(), std::string(c.unencodable).empty()) << c.text;
  }
  // Code 39 draws a character it cannot carry as nine narrow elements and
  // leaves the letter case alone: "ab" is the start, two blank characters
  // and the stop, each followed by a narrow space.
  const TBarcodeSymbol ab = BarcodeEncode(TBarCodeType::Code39, "ab");
  ASSERT_EQ(ab.elements.size(), 40u);
  EXPECT_EQ(elementsOf(ab, 0, 10), "NwNnWnWnNn");
  EXPECT_EQ(elementsOf(ab, 10, 20), "NnNnNnNnNnNnNnNnNnNn");
  EXPECT_EQ(elementsOf(ab, 30, 10), "NwNnWnWnNn");
}

TEST(BarcodeEncode, Ean13KeepsAWrongCheckDigitAndSaysSo) {
  const TBarcodeSymbol wrong = BarcodeEncode(TBarCodeType::EAN13, "4006381333932");
  EXPECT_EQ(wrong.sText, "4006381333932");
  EXPECT_TRUE(wrong.bWrongCheckDigit);
  EXPECT_EQ(wrong.cExpectedCheckDigit, '1');
  EXPECT_NE(BarcodeWarning(wrong).find("should be 1"), std::string::npos);
  // The wrong digit is drawn: the right-hand half differs in its last digit only.
  const TBarcodeSymbol right = BarcodeEncode(TBarCodeType::EAN13, "4006381333931");
  EXPECT_FALSE(right.bWrongCheckDigit);
  EXPECT_TRUE(BarcodeWarning(right).empty());
  ASSERT_EQ(wrong.elements.size(), right.elements.size());
  EXPECT_TRUE(
      std::equal(wrong.elements.begin(), wrong.elements.end() - 10, right.elements.begin()));
  EXPECT_FALSE(
      std::equal(wrong.elements.end() - 10, wrong.elements.end(), right.elements.end() - 10));
  EXPECT_TRUE(BarcodeEncode(TBarCodeType::EAN8, "96385075").bWrongCheckDigit);
  EXPECT_FALSE(BarcodeEncode(TBarCodeType::EAN8, "96385074").bWrongCheckDigit);
  // Lengths that make no EAN.
  for (const char *text : {"1234567890", "123456", "12345678901234", ""})
    EXPECT_FALSE(BarcodeEncode(TBarCodeType::EAN, text).bUsable) << text;
  EXPECT_FALSE(BarcodeEncode(TBarCodeType::ITF14, "12345678901").bUsable);
}

TEST(BarcodeEncode, BoundFieldsArePaddedForEan13Ean8AndItf14) {
  EXPECT_EQ(BarcodePadBoundText(TBarCodeType::EAN13, "12345"), "000000012345");
  EXPECT_EQ(BarcodePadBoundText(TBarCodeType::ITF14, "12345"), "000000012345");
  EXPECT_EQ(BarcodePadBoundText(TBarCodeType::EAN8, "123"), "0000123");
  EXPECT_EQ(BarcodePadBoundText(TBarCodeType::EAN, "123"), "123");
  EXPECT_EQ(BarcodePadBoundText(TBarCodeType::EAN13, "4006381333931"), "4006381333931");
}

// Every case of the oracle's dumps, made by scripts/zint-dumps, against our
// symbols: bars and spaces in modules, or narrow and wide, in order. Where the
// oracle follows other rules than ours, the case is named here and must differ.
TEST(BarcodeEncode, SymbolsMatchTheIndependentEncoder) {
  const std::map<std::pair<int, std::string>, std::string> differs = {
      {{0, "ab"}, "the oracle upper-cases Code 39"},
      {{10, "1234567890123"}, "the oracle adds a check digit to 13 digits; we take the 13th"},
      {{2, "12"}, "the oracle starts two digits in set C"},
      {{2, "Tag 1234567"}, "the oracle puts the odd digit of a run before set C"},
      {{4, "1234567890"}, "the oracle always appends the POSTNET check digit"},
  };
  std::ifstream in(testsupport::TestDataPath("barcode/zint_dumps.txt"));
  ASSERT_TRUE(in) << "tests/data/barcode/zint_dumps.txt";
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line.rfind("# Zint version", 0), 0u) << line;
  int compared = 0;
  std::set<std::pair<int, std::string>> differed;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string ours, oracleType, oracleText, dump;
    std::getline(fields, ours, '\t');
    std::getline(fields, oracleType, '\t');
    std::getline(fields, oracleText, '\t');
    std::getline(fields, dump, '\t');
    ASSERT_FALSE(dump.empty()) << line;
    const auto type = static_cast<TBarCodeType>(std::stoi(ours));
    const std::string text = ourText(oracleText);
    const TBarcodeSymbol symbol = BarcodeEncode(type, text);
    const size_t bar = dump.find('|');
    const std::string firstRow = dump.substr(0, bar);
    bool same = false;
    if (bar != std::string::npos) {
      const std::string lowerRow = dump.substr(bar + 1);
      same = runsOf(symbol) == runsOfDumpRow(lowerRow, false) &&
             postnetBars(symbol) == postnetBarsOfDump(firstRow, lowerRow);
    } else {
      same = runsOf(symbol) == runsOfDumpRow(firstRow, isNarrowWide(type));
    }
    const auto key = std::make_pair(std::stoi(ours), text);
    if (differs.count(key)) {
      EXPECT_FALSE(same) << oracleText << ": expected to differ, " << differs.at(key);
      differed.insert(key);
    } else {
      EXPECT_TRUE(same) << ours << " " << oracleText << "\n ours:   " << describe(runsOf(symbol))
                        << "\n oracle: "
                        << describe(runsOfDumpRow(firstRow.substr(0), isNarrowWide(type)));
    }
    ++compared;
  }
  EXPECT_EQ(differed.size(), differs.size()) << "a named case is missing from the dumps";
  EXPECT_GT(compared, 40);
}

// --- Layout -------------------------------------------------------------------

namespace {

TBarcodeDrawContext foreignSurface(int width, int height, int ppi = 96) {
  TBarcodeDrawContext c;
  c.bOwnSurface = false;
  c.iWidth = width;
  c.iHeight = height;
  c.iPpiX = c.iPpiY = ppi;
  return c;
}

// The widths of the filled steps that span the full height, left to right.
std::vector<int> fullHeightWidths(const TBarcodeDrawContext &c) {
  std::vector<int> widths;
  for (const TBarcodeDrawOp &op : c.ops)
    if (op.top == c.iOriginY && op.bottom == c.iOriginY + c.iHeight &&
        (op.step == TBarcodeStep::Bar || op.step == TBarcodeStep::Background))
      widths.push_back(op.right - op.left);
  return widths;
}

bool onlyOutline(const TBarcodeDrawContext &c) {
  return c.ops.size() == 1 && c.ops[0].step == TBarcodeStep::Outline;
}

}  // namespace

TEST(BarcodeLayout, Interleaved2Of5CentresTheSymbolBetweenBearerBars) {
  TBarcodeDrawContext c = foreignSurface(200, 50);
  c.iOriginX = 7;
  c.iOriginY = 3;
  BarcodeLayoutInterleaved2Of5(c, "12");
  EXPECT_EQ(c.iWide, 10);
  EXPECT_EQ(c.iNarrow, 4);
  const std::vector<int> widths = fullHeightWidths(c);
  // 13 spaces, start 4 x 4, the pair "12" (64), stop 10 + 4 + 4, 12 spaces.
  ASSERT_EQ(widths.size(), 13u + 4 + 10 + 3 + 12);
  int symbol = 0;
  for (size_t k = 13; k < 13 + 17; ++k) symbol += widths[k];
  EXPECT_EQ(symbol, 98);
  for (size_t k : {size_t(0), size_t(12), widths.size() - 1}) EXPECT_EQ(widths[k], 4);
  // The two bearer bars, 2 narrow high, from after the left margin, 96 long.
  const TBarcodeDrawOp &top = c.ops[c.ops.size() - 2];
  const TBarcodeDrawOp &bottom = c.ops.back();
  EXPECT_EQ(top.step, TBarcodeStep::Bar);
  EXPECT_EQ(top.left, 7 + 13 * 4);
  EXPECT_EQ(top.right - top.left, 96);
  EXPECT_EQ(top.top, 3);
  EXPECT_EQ(top.bottom, 3 + 8);
  EXPECT_EQ(bottom.top, 3 + 50 - 8);
  EXPECT_EQ(bottom.bottom, 3 + 50);
}

TEST(BarcodeLayout, WidthLadderGrowsByModulesAndNeverDividesByZero) {
  const struct {
    TBarCodeType type;
    const char *text;
    int width;
    bool clearZone;
    int wide;
    int narrow;
  } cases[] = {
      // The widest pair fits: the widths come from a module of W.
      {TBarCodeType::Interleaved2Of5, "12", 2000, true, 40, 15},
      // Just above the threshold the module comes out 0 and counts as 1.
      {TBarCodeType::Interleaved2Of5, "12", 300, false, 8, 3},
      {TBarCodeType::Code39, "ABC", 700, false, 8, 3},
      {TBarCodeType::Code39, "A", 60, true, 2, 1},
      {TBarCodeType::Code39, "A", 10000, true, 176, 66},
  };
  for (const auto &c : cases) {
    TBarcodeDrawContext context = foreignSurface(c.width, 40);
    context.ClearZone = c.clearZone;
    BarcodeLayout(context, c.type, c.text);
    EXPECT_EQ(context.iWide, c.wide) << c.text << " " << c.width;
    EXPECT_EQ(context.iNarrow, c.narrow) << c.text << " " << c.width;
    // The symbol sits inside W; Interleaved 2 of 5 reckons its stop at two
    // narrow elements, which a wide bar outgrows by a pixel or two.
    int right = 0;
    for (const TBarcodeDrawOp &op : context.ops) right = std::max(right, op.right);
    EXPECT_LE(right, c.width + context.iWide - 2 * context.iNarrow) << c.text << " " << c.width;
  }
}

TEST(BarcodeLayout, SymbolsThatDoNotFitDrawTheOutlineOnlyOnTheirOwnSurface) {
  const struct {
    TBarCodeType type;
    const char *text;
    int width;
  } cases[] = {
      {TBarCodeType::Code39, "ABCDEF", 120},        // (6 + 2) x 13 + 18 > 120
      {TBarCodeType::Interleaved2Of5, "1234", 40},  // 4 x 7 + 16 > 40
      {TBarCodeType::ITF14, "12345678901", 1000},   // 11 digits
      {TBarCodeType::EAN, "1234567890", 1000},      // 10 characters
      {TBarCodeType::EAN13, "400638133393", 112},   // module 0
      {TBarCodeType::EAN8, "9638507", 80},
  };
  for (const auto &c : cases) {
    TBarcodeDrawContext own;
    own.iWidth = own.iControlWidth = c.width;
    own.iHeight = own.iControlHeight = 40;
    BarcodeLayout(own, c.type, c.text);
    ASSERT_TRUE(onlyOutline(own)) << c.text;
    EXPECT_EQ(own.ops[0].right, c.width);
    EXPECT_EQ(own.ops[0].bottom, 40);
    TBarcodeDrawContext foreign = foreignSurface(c.width, 40);
    BarcodeLayout(foreign, c.type, c.text);
    EXPECT_TRUE(foreign.ops.empty()) << c.text;
  }
  // Code 128 on a report band narrower than one module a bar.
  TBarcodeDrawContext report;
  report.bReportBarcode = true;
  report.iWidth = report.iControlWidth = 40;
  report.iHeight = report.iControlHeight = 20;
  BarcodeLayoutCode128(report, "1234", false);
  EXPECT_TRUE(onlyOutline(report));
}

TEST(BarcodeLayout, Code128SizesFromResolutionAndMagnification) {
  // 300 ppi: a module of round(300 x 0.03937) = 12 pixels, 32 modules high.
  TBarcodeDrawContext c;
  c.iPpiX = c.iPpiY = 300;
  BarcodeLayoutCode128(c, "1234", false);
  const int n = 4;  // start, 12, 34, check; the stop is 13 modules
  EXPECT_EQ(c.iModule, 12);
  EXPECT_EQ(c.iNewControlWidth, 12 * (11 * n + 13 + 2 * 10));
  EXPECT_EQ(c.iNewControlHeight, 32 * 12);
  // EAN-128 is at least 0.7874 inch high; with the quiet zones off the
  // symbol starts at the origin.
  TBarcodeDrawContext ean;
  ean.iPpiX = ean.iPpiY = 96;
  ean.Magnification = 0.2;
  ean.ClearZone = false;
  BarcodeLayoutCode128(ean, "0112345678901231", true);
  EXPECT_EQ(ean.iModule, 1);
  EXPECT_EQ(ean.iNewControlHeight, 76);
  EXPECT_EQ(ean.iNewControlWidth, 11 * 11 + 13);
  // On a report band the module is the widest that fits and the rest is
  // split into the quiet zones; the symbol stays inside W.
  TBarcodeDrawContext report = foreignSurface(200, 30);
  report.bReportBarcode = true;
  report.iOriginX = 10;
  BarcodeLayoutCode128(report, "1234", false);
  EXPECT_EQ(report.iModule, 200 / 57);
  EXPECT_EQ(report.iNewControlWidth, -1);
  int left = INT32_MAX, right = 0;
  for (const TBarcodeDrawOp &op : report.ops)
    if (op.step == TBarcodeStep::Bar)
      left = std::min(left, op.left), right = std::max(right, op.right);
  EXPECT_EQ(left - 10, (200 - 3 * 57) / 2);
  EXPECT_LE(right, 210);
}

TEST(BarcodeLayout, PostnetAndFimTakeTheirSizeFromTheResolution) {
  TBarcodeDrawContext c;
  c.iPpiX = c.iPpiY = 300;
  BarcodeLayoutPostNet(c, TBarCodeType::PostnetZip, "12345");
  // Pitch 14 (bar 7, space 7), tall 38, short 15; six digits with the check.
  EXPECT_EQ(c.iNewControlWidth, (6 * 5 + 2) * 14 + 4);
  int tall = 0, shortBars = 0;
  for (const TBarcodeDrawOp &op : c.ops) {
    if (op.step != TBarcodeStep::Bar) continue;
    EXPECT_EQ(op.right - op.left, 7);
    EXPECT_EQ(op.bottom, 38);
    (op.top == 0 ? tall : shortBars) += 1;
    if (op.top != 0) EXPECT_EQ(op.top, 38 - 15);
  }
  EXPECT_EQ(tall, 2 + 6 * 2);
  EXPECT_EQ(shortBars, 6 * 3);

  TBarcodeDrawContext fim;
  fim.iPpiX = fim.iPpiY = 300;
  BarcodeLayoutFIM(fim, 'A');
  EXPECT_EQ(fim.iNewControlWidth, 150 + 9 + 2);
  EXPECT_EQ(fim.iNewControlHeight, 188);
  EXPECT_EQ(fim.ops.size(), 18u);
  TBarcodeDrawContext none;
  BarcodeLayoutFIM(none, 'D');
  EXPECT_TRUE(none.ops.empty());
  // Placed two inches in from the control's right edge on another surface.
  TBarcodeDrawContext placed = foreignSurface(0, 0, 300);
  placed.AutoPosition = true;
  placed.iControlWidth = 1000;
  BarcodeLayoutFIM(placed, 'b');
  EXPECT_EQ(placed.ops.front().left, 1000 - 600 - 18 * 9 - 2);
  EXPECT_EQ(placed.ops.front().top, 1);
}

TEST(BarcodeLayout, EanWritesItsDigitsUnderTheBars) {
  // Fixed size: the module from W, the bars H - 12 modules high.
  TBarcodeDrawContext c = foreignSurface(230, 100);
  BarcodeLayoutEAN(c, "400638133393");
  EXPECT_EQ(c.iModule, 2);
  EXPECT_EQ(c.iDigitCellHeight, 28);
  std::string digits;
  std::vector<int> digitLefts;
  for (const TBarcodeDrawOp &op : c.ops)
    if (op.step == TBarcodeStep::Digit) digits += op.cDigit, digitLefts.push_back(op.left);
  EXPECT_EQ(digits, "4006381333931");
  EXPECT_EQ(digitLefts[0], 10);
  EXPECT_EQ(digitLefts[1], 22 + 3 * 2);  // after the margin and the left guard
  // Guard bars reach 5 modules further down than the digits' bars.
  int longest = 0, shortest = INT32_MAX;
  for (const TBarcodeDrawOp &op : c.ops)
    if (op.step == TBarcodeStep::Bar)
      longest = std::max(longest, op.bottom), shortest = std::min(shortest, op.bottom);
  EXPECT_EQ(shortest, 2 + 76);
  EXPECT_EQ(longest, 2 + 76 + 10);

  // Sized from the resolution, EAN-8 at 300 ppi.
  TBarcodeDrawContext sized;
  sized.iPpiX = sized.iPpiY = 300;
  sized.AutoSizing = true;
  BarcodeLayoutEAN(sized, "9638507");
  EXPECT_EQ(sized.iModule, 4);
  EXPECT_EQ(sized.iNewControlWidth, 81 * 4);
  EXPECT_EQ(sized.iNewControlHeight, 66 * 4);
  // The least module holds at a small magnification.
  TBarcodeDrawContext small;
  small.iPpiX = small.iPpiY = 300;
  small.AutoSizing = true;
  small.Magnification = 0.5;
  BarcodeLayoutEAN(small, "400638133393");
  EXPECT_EQ(small.iModule, 3);
}

TEST(BarcodeLayout, AnyInputDrawsWithoutCrashing) {
  const std::string texts[] = {"",
                               "0",
                               "\xFF\x80\x01",
                               "400638133393",
                               "12a4567",
                               std::string(280, '9'),
                               std::string(1, '\0') + "12"};
  for (int type = 0; type < kBarCodeTypeCount; ++type)
    for (const std::string &text : texts)
      for (int width : {0, 1, 113, 5000})
        for (bool own : {false, true}) {
          TBarcodeDrawContext c = foreignSurface(width, width / 3);
          c.bOwnSurface = own;
          c.ClearZone = width % 2 == 0;
          BarcodeLayout(c, static_cast<TBarCodeType>(type), text);
          for (const TBarcodeDrawOp &op : c.ops) {
            EXPECT_LE(op.left, op.right);
            EXPECT_LE(op.top, op.bottom);
          }
        }
}
