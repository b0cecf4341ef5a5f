/*
 * Turns a text into the bars and spaces of a barcode, then into rectangles and digit cells to be
 * drawn. BarcodeEncode picks an encoder by type, which fills a TBarcodeSymbol with elements from
 * left to right and notes the characters it cannot hold. BarcodeLayout picks a layout function,
 * which encodes the text again, works out the element widths from the available width or the
 * resolution, and appends steps to the ops of the TBarcodeDrawContext. The layouts share that
 * context's origin and its cursor iX, which drawElement advances, so steps have to be added in
 * left-to-right order. Nothing here clears ops, and the EAN and FIM layouts may move the origin,
 * so a context needs fresh values before it is laid out again.
 */
#include "core/text/barcode_encode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/text/text_routines.h"

namespace {

// Code 39 (ISO/IEC 16388): the nine elements of each character, bar first,
// "1" wide.
struct Code39Char {
  char c;
  const char *pattern;
};
constexpr std::array<Code39Char, 44> kCode39 = {{
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"},
    {'4', "000110001"}, {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"},
    {'8', "100100100"}, {'9', "001100100"}, {'A', "100001001"}, {'B', "001001001"},
    {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"}, {'F', "001011000"},
    {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"},
    {'O', "100010010"}, {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"},
    {'S', "001000110"}, {'T', "000010110"}, {'U', "110000001"}, {'V', "011000001"},
    {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"}, {'Z', "011010000"},
    {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"}, {'*', "010010100"},
}};

// Two of five: which of a digit's five elements are wide.
constexpr std::array<const char *, 10> kTwoOfFive = {"00110", "10001", "01001", "11000", "00101",
                                                     "10100", "01100", "00011", "10010", "01010"};
// POSTNET: which of a digit's five bars are full bars.
constexpr std::array<const char *, 10> kPostnet = {"11000", "00011", "00101", "00110", "01001",
                                                   "01010", "01100", "10001", "10010", "10100"};
// FIM A, B and C: which of the nine positions carry a bar.
constexpr std::array<const char *, 3> kFim = {"110010011", "101101101", "110101011"};

// EAN (GS1 General Specifications): the seven modules of each digit in sets
// A, B and C ("1" a bar), and the sets of EAN-13's left half by its first digit.
constexpr std::array<const char *, 10> kEanSetA = {"0001101", "0011001", "0010011", "0111101",
                                                   "0100011", "0110001", "0101111", "0111011",
                                                   "0110111", "0001011"};
// Each entry is the digit's set C entry read backwards: 0 is 1110010 in C and 0100111 here.
constexpr std::array<const char *, 10> kEanSetB = {"0100111", "0110011", "0011011", "0100001",
                                                   "0011101", "0111001", "0000101", "0010001",
                                                   "0001001", "0010111"};
// Each entry is the set A entry with bars and spaces swapped: 0 is 0001101 in A and 1110010 here.
// Sets A and B therefore begin with a space and end with a bar, set C the reverse, which keeps
// digits distinct from the guards beside them.
constexpr std::array<const char *, 10> kEanSetC = {"1110010", "1100110", "1101100", "1000010",
                                                   "1011100", "1001110", "1010000", "1000100",
                                                   "1001000", "1110100"};
// Each row starts with A, so the digit after the left guard is in set A whatever the first digit
// is.
constexpr std::array<const char *, 10> kEan13Parity = {"AAAAAA", "AABABB", "AABBAB", "AABBBA",
                                                       "ABAABB", "ABBAAB", "ABBBAA", "ABABAB",
                                                       "ABABBA", "ABBABA"};
// The 95 are two outer guards of 3, a centre guard of 5 and twelve digits of 7; the first digit
// has no modules of its own. EAN-8 has eight digits: 3 + 28 + 5 + 28 + 3 = 67.
constexpr int kEan13Modules = 113;  // 11 margin, 95 symbol, 7 margin
constexpr int kEan8Modules = 81;    // 7, 67, 7

// Code 128 (ISO/IEC 15417): the module widths of the six elements of values
// 0 to 105, bar first.
constexpr std::array<const char *, 106> kCode128 = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
// Seven elements rather than six, so the symbol ends with a bar. They add up to the 13 of
// kCode128StopModules, and the two have to stay in step.
constexpr const char *kCode128Stop = "2331112";
// Start values index kCode128 like data values, so they are drawn by the same loop and count in
// the check value.
constexpr int kCode128StartA = 103;
constexpr int kCode128StartB = 104;
constexpr int kCode128StartC = 105;
// These switch the set for what follows, unlike kCode128Shift, which changes it for the next
// character alone.
constexpr int kCode128CodeA = 101;
constexpr int kCode128CodeB = 100;
constexpr int kCode128CodeC = 99;
constexpr int kCode128Shift = 98;
constexpr int kCode128Fnc1 = 102;
constexpr int kCode128StopModules = 13;

// The width ladder's candidate (wide, narrow) pairs, widest first, and the
// pair taken when none fits.
struct WidthPair {
  int wide;
  int narrow;
};
constexpr std::array<WidthPair, 9> kLadder = {
    {{24, 9}, {20, 8}, {16, 6}, {13, 5}, {10, 4}, {8, 3}, {6, 2}, {5, 2}, {3, 1}}};
constexpr WidthPair kLadderLast = {2, 1};

// Goes through unsigned char so that a byte of 128 or more does not come out negative where char
// is signed.
int code(char c) { return static_cast<unsigned char>(c); }
// Under the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven(double x) { return static_cast<int>(std::nearbyint(x)); }

void addElement(TBarcodeSymbol &symbol, bool bar, int width,
                TBarcodeReach reach = TBarcodeReach::Full) {
  // The width is kept in one byte and counts modules or kWide/kNarrow; the layouts scale it to
  // real units later.
  symbol.elements.push_back({bar, static_cast<uint8_t>(width), reach});
}

// Repeated characters are added again, so the list follows the order and number of the bad
// characters found.
void noteUnencodable(TBarcodeSymbol &symbol, char c) { symbol.sUnencodable += c; }

// Elements alternating bar and space from a pattern of "0" narrow and "1" wide.
void addNarrowWide(TBarcodeSymbol &symbol, const char *pattern, bool firstBar) {
  bool bar = firstBar;
  for (const char *p = pattern; *p; ++p, bar = !bar)
    addElement(symbol, bar, *p == '1' ? kWide : kNarrow);
}

// --- Code 39 ---------------------------------------------------------------

const char *code39Pattern(char c) {
  // The match is exact, so lowercase letters are not found and give null.
  for (const Code39Char &entry : kCode39)
    if (entry.c == c) return entry.pattern;
  return nullptr;
}

// Each character becomes ten elements: nine from its pattern and a narrow gap. The gap also
// follows the closing "*", which is why ladderSymbolWidth counts 3 wide and 7 narrow for each
// character. "A" is drawn as "*A*", 30 elements, while sText stays "A".
TBarcodeSymbol encodeCode39(std::string_view text) {
  TBarcodeSymbol symbol;
  symbol.sText = std::string(text);
  const std::string all = "*" + std::string(text) + "*";
  for (size_t i = 0; i < all.size(); ++i) {
    const char *pattern = code39Pattern(all[i]);
    const bool inner = i > 0 && i + 1 < all.size();
    // "*" is the start and stop character: inside the data a scanner stops there.
    if (inner && (pattern == nullptr || all[i] == '*')) noteUnencodable(symbol, all[i]);
    // An unknown character still takes nine narrow elements, so the bar and space alternation
    // holds for what follows.
    addNarrowWide(symbol, pattern ? pattern : "000000000", true);
    addElement(symbol, false, kNarrow);
  }
  return symbol;
}

// --- Interleaved 2 of 5 and ITF-14 ------------------------------------------

std::string interleavedText(std::string_view text) {
  std::string s(text);
  // Digits are encoded in pairs, so an odd length gets a leading zero: "123" becomes "0123".
  if (s.size() % 2 == 1) s.insert(s.begin(), '0');
  return s;
}

// The first digit of a pair sets the widths of five bars, the second those of the five spaces
// between them. For "12" the bars are 10001 and the spaces 01001: wide bar, narrow space, narrow
// bar, wide space, four narrow elements, then a wide bar and a wide space. A non-digit leaves its
// five elements narrow.
TBarcodeSymbol encodeInterleaved(std::string_view text) {
  TBarcodeSymbol symbol;
  symbol.sText = interleavedText(text);
  const std::string &s = symbol.sText;
  addNarrowWide(symbol, "0000", true);
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    const char *bars = "00000";
    const char *spaces = "00000";
    if (IsAsciiDigit(s[i]))
      bars = kTwoOfFive[s[i] - '0'];
    else
      noteUnencodable(symbol, s[i]);
    if (IsAsciiDigit(s[i + 1]))
      spaces = kTwoOfFive[s[i + 1] - '0'];
    else
      noteUnencodable(symbol, s[i + 1]);
    for (int k = 0; k < 5; ++k) {
      addElement(symbol, true, bars[k] == '1' ? kWide : kNarrow);
      addElement(symbol, false, spaces[k] == '1' ? kWide : kNarrow);
    }
  }
  // The stop pattern is a wide bar, a narrow space and a narrow bar; the start above is four
  // narrow elements.
  addNarrowWide(symbol, "100", true);
  return symbol;
}

std::string itf14Text(std::string_view text) {
  std::string s(text);
  // The order matters: a 12-character text gains its check digit first, then falls into the next
  // test and gains the leading zero, ending at 14. The check digit is worked out before the zero
  // is added, hence the first weight of 1. A text of 14 passes unchanged.
  if (s.size() == 12) s += BarcodeCheckDigit(s, 1);
  if (s.size() == 13) s.insert(s.begin(), '0');
  return s;
}

TBarcodeSymbol encodeItf14(std::string_view text) {
  if (text.size() < 12) {
    TBarcodeSymbol symbol;
    symbol.sText = std::string(text);
    // Too short to complete: the symbol keeps its text but has no elements.
    symbol.bUsable = false;
    return symbol;
  }
  return encodeInterleaved(itf14Text(text));
}

// --- POSTNET ----------------------------------------------------------------

size_t postnetNominalLength(TBarCodeType type, size_t length) {
  switch (type) {
    case TBarCodeType::PostnetZip:
      return 5;
    case TBarCodeType::PostNetZipPlus4:
      return 9;
    case TBarCodeType::Postnet11:
      return 11;
    default:
      // Plain PostNet goes by the length: up to 5 counts as 5, 6 to 9 as 9, and longer as 11.
      return length < 6 ? 5 : length < 10 ? 9 : 11;
  }
}

// The C++ remainder takes the sign of the dividend, and characters below '0' make a sum negative:
// -3 % 10 is -3, which becomes 7 here.
int positiveMod10(int64_t sum) { return static_cast<int>(((sum % 10) + 10) % 10); }

TBarcodeSymbol encodePostnet(TBarCodeType type, std::string_view text) {
  TBarcodeSymbol symbol;
  symbol.sText = std::string(text);
  // A text longer than the nominal length is taken to bring its own check digit and is left as it
  // is. Otherwise one is added that lifts the digit sum to a multiple of ten: "12345" sums to 15,
  // so 5 is appended. The last % 10 turns a result of 10 into 0.
  if (text.size() <= postnetNominalLength(type, text.size())) {
    int64_t sum = 0;
    for (char c : text) sum += code(c) - '0';
    symbol.sText += static_cast<char>('0' + (10 - positiveMod10(sum)) % 10);
  }
  // A full bar frames the digits on both sides; the closing one is added after the loop.
  addElement(symbol, true, 1, TBarcodeReach::Tall);
  addElement(symbol, false, 1, TBarcodeReach::Tall);
  for (char c : symbol.sText) {
    const char *bars = "00000";
    if (IsAsciiDigit(c))
      bars = kPostnet[c - '0'];
    else
      noteUnencodable(symbol, c);
    for (int k = 0; k < 5; ++k) {
      // The bars are equally wide and carry the data in their height alone. Spaces are marked Tall
      // because they are blank over the full height.
      addElement(symbol, true, 1, bars[k] == '1' ? TBarcodeReach::Tall : TBarcodeReach::Short);
      addElement(symbol, false, 1, TBarcodeReach::Tall);
    }
  }
  addElement(symbol, true, 1, TBarcodeReach::Tall);
  return symbol;
}

// --- FIM ----------------------------------------------------------------------

// Each position is a bar or a blank followed by a space, all one module wide.
TBarcodeSymbol encodeFim(char letter) {
  TBarcodeSymbol symbol;
  const char upper = letter >= 'a' && letter <= 'c' ? static_cast<char>(letter - 32) : letter;
  // Any other letter gives a symbol without elements, which BarcodeLayoutFIM takes as nothing to
  // draw.
  if (upper < 'A' || upper > 'C') return symbol;
  symbol.sText = std::string(1, upper);
  // Nine positions of two modules make 18 elements, the 18 that BarcodeLayoutFIM uses to place the
  // mark.
  for (const char *p = kFim[upper - 'A']; *p; ++p) {
    addElement(symbol, *p == '1', 1);
    addElement(symbol, false, 1);
  }
  return symbol;
}

// --- EAN-13 and EAN-8 --------------------------------------------------------

bool isEan13Length(size_t n) { return n == 12 || n == 13; }
// The shorter length of each pair lacks the check digit, the longer one includes it.
bool isEan8Length(size_t n) { return n == 7 || n == 8; }

// Adds one element for each module, even where neighbours have the same colour, so an element
// index is also a module position.
void addEanModules(TBarcodeSymbol &symbol, const char *modules, TBarcodeReach reach) {
  for (const char *p = modules; *p; ++p) addElement(symbol, *p == '1', 1, reach);
}

void addEanDigit(TBarcodeSymbol &symbol, char digit, char set) {
  // Recorded before the digit's modules are added, so that iElement is the index of its first
  // module. BarcodeLayoutEAN places the caption when it reaches that element.
  symbol.captions.push_back({symbol.elements.size(), digit});
  if (!IsAsciiDigit(digit)) {
    noteUnencodable(symbol, digit);
    // Seven blank modules hold the place of a bad character, which keeps the symbol at its full
    // width and the later digits in position.
    addEanModules(symbol, "0000000", TBarcodeReach::Full);
    return;
  }
  const auto &table = set == 'A' ? kEanSetA : set == 'B' ? kEanSetB : kEanSetC;
  addEanModules(symbol, table[digit - '0'], TBarcodeReach::Full);
}

TBarcodeSymbol encodeEan(std::string_view text) {
  TBarcodeSymbol symbol;
  symbol.sText = std::string(text);
  // Taken from the text as given, since s may grow by a check digit below.
  const bool ean13 = isEan13Length(text.size());
  if (!ean13 && !isEan8Length(text.size())) {
    symbol.bUsable = false;
    return symbol;
  }
  std::string &s = symbol.sText;
  // The first weights differ so that the last data digit has weight 3 in both lengths. Once 12 has
  // grown to 13 the test for 7 cannot match.
  if (s.size() == 12) s += BarcodeCheckDigit(s, 1);
  if (s.size() == 7) s += BarcodeCheckDigit(s, 3);
  // A text that brings its own check digit keeps it, right or wrong.
  if (text.size() == 13 || text.size() == 8) {
    // Recomputed from all but the last character. A mismatch is only flagged for BarcodeWarning;
    // the symbol is still encoded with the digit as given.
    const char expected = BarcodeCheckDigit(text.substr(0, text.size() - 1), ean13 ? 1 : 3);
    if (text.back() != expected) {
      symbol.bWrongCheckDigit = true;
      symbol.cExpectedCheckDigit = expected;
    }
  }
  const TBarcodeReach guard = TBarcodeReach::Long;
  addEanModules(symbol, "101", guard);
  if (ean13) {
    // A first character that is not a digit selects no sets: take those of "0".
    if (!IsAsciiDigit(s[0])) noteUnencodable(symbol, s[0]);
    // The first digit shows only through the sets chosen for the next six: 5 selects "ABBAAB", so
    // s[1] is drawn from set A, s[2] and s[3] from set B, and so on.
    const char *parity = kEan13Parity[IsAsciiDigit(s[0]) ? s[0] - '0' : 0];
    for (int i = 1; i <= 6; ++i) addEanDigit(symbol, s[i], parity[i - 1]);
    addEanModules(symbol, "01010", guard);
    for (int i = 7; i <= 12; ++i) addEanDigit(symbol, s[i], 'C');
  } else {
    for (int i = 0; i <= 3; ++i) addEanDigit(symbol, s[i], 'A');
    addEanModules(symbol, "01010", guard);
    for (int i = 4; i <= 7; ++i) addEanDigit(symbol, s[i], 'C');
  }
  addEanModules(symbol, "101", guard);
  return symbol;
}

// --- Code 128 -------------------------------------------------------------------

// The encoder's look-ahead questions, answered for every position at once
// (positions count from 1; index L + 1 stands for "past the end"), so that a
// long text costs time in proportion to its length.
class Code128Scan {
 public:
  // The vectors run from 0 to n + 1, and the last entry is the answer past the end. They are
  // filled from right to left because each entry may copy its right neighbour. The text is only
  // viewed, so it has to outlive the scan.
  explicit Code128Scan(std::string_view text) : m_text(text) {
    const int n = length();
    m_prefersB.assign(n + 2, true);
    m_nextRun.assign(n + 2, n + 1);
    m_nextHigh.assign(n + 2, n + 1);
    m_nextLow.assign(n + 2, n + 1);
    for (int i = n; i >= 1; --i) {
      const int c = at(i);
      // Codes 32 to 95 are in both sets A and B, so they take the answer of what follows. The
      // first character that belongs to one set alone decides, and B is the answer when there is
      // none: "AB" before a tab prefers A, "ABc" prefers B.
      m_prefersB[i] = c < 32 ? false : c >= 96 ? true : m_prefersB[i + 1];
      m_nextHigh[i] = c >= 96 ? i : m_nextHigh[i + 1];
      m_nextLow[i] = c < 32 ? i : m_nextLow[i + 1];
    }
    // NextRun(i): the first digit run at or after i, before L; L + 1 when none.
    for (int i = n - 1; i >= 1; --i) m_nextRun[i] = DigitRunAt(i) ? i : m_nextRun[i + 1];
  }
  int length() const { return static_cast<int>(m_text.size()); }
  int at(int i) const { return code(m_text[i - 1]); }
  bool DigitAt(int i) const { return i >= 1 && i <= length() && IsAsciiDigit(m_text[i - 1]); }
  // Four digits are the least that count as a run: in set C they take two values, which makes up
  // for a switch. DigitRunAt is false near the end because the last start position is n - 3.
  bool DigitRunAt(int i) const {
    return i <= length() - 3 && DigitAt(i) && DigitAt(i + 1) && DigitAt(i + 2) && DigitAt(i + 3);
  }
  int NextRun(int i) const {
    // Past the end the answer is i itself, so the test i < run in EncodeCode128 fails there and no
    // character run is started.
    if (i >= length()) return i == length() ? length() + 1 : i;
    return m_nextRun[i];
  }
  bool PrefersB(int i) const { return i > length() ? true : m_prefersB[i]; }
  // The first position >= i whose code is 96 or more, or below 32.
  int NextHigh(int i) const { return i > length() ? length() + 1 : m_nextHigh[i]; }
  int NextLow(int i) const { return i > length() ? length() + 1 : m_nextLow[i]; }

 private:
  std::string_view m_text;
  std::vector<bool> m_prefersB;
  std::vector<int> m_nextRun;
  std::vector<int> m_nextHigh;
  std::vector<int> m_nextLow;
};

// The value of a character in sets A and B.
int code128CharValue(int c) { return c < 32 ? c + 64 : c - 32; }

}  // namespace

// Returns the start value, an optional FNC1 and the data values; Code128CheckValue adds the check
// value and encodeCode128 the stop. Digit runs go into set C, what lies between them into A or B.
// "AB1234" gives 104, 33, 34, 99, 12, 34: start B, A, B, switch to C, then two digit pairs.
std::vector<int> EncodeCode128(std::string_view text, bool ean128) {
  const Code128Scan scan(text);
  const int n = scan.length();
  std::vector<int> values;
  values.reserve(text.size() + 8);
  enum class Set { A, B, C } set;
  int i = 1;
  int run = scan.NextRun(1);
  // An empty text also lands here, because NextRun(1) then answers 1, and gives just start C and,
  // if asked for, FNC1.
  if (run == 1) {
    values.push_back(kCode128StartC);
    set = Set::C;
  } else if (scan.PrefersB(1)) {
    values.push_back(kCode128StartB);
    set = Set::B;
  } else {
    values.push_back(kCode128StartA);
    set = Set::A;
  }
  // FNC1 directly after the start value is what marks the symbol as EAN-128.
  if (ean128) values.push_back(kCode128Fnc1);

  // A run of characters in set A (or B), with single characters of the other
  // set shifted in while the text after them keeps to this set.
  auto charRun = [&](bool inB) {
    const Set own = inB ? Set::B : Set::A;
    if (set != own) values.push_back(inB ? kCode128CodeB : kCode128CodeA);
    set = own;
    auto nextOther = [&](int from) { return inB ? scan.NextLow(from) : scan.NextHigh(from); };
    // The first position this set cannot hold: a code below 32 for set B, or of 96 and more for
    // set A.
    int limit = nextOther(i);
    for (;;) {
      while (i < limit && i < run && i <= n) values.push_back(code128CharValue(scan.at(i++)));
      if (i >= run || i > n) return;
      // Here i stands on a character of the other set. If the text after it prefers that set too,
      // the run ends and the outer loop switches for good; otherwise one shift is cheaper than
      // switching there and back. In "a", tab, "b" the values after the start are 65, 98, 73, 66.
      if (scan.PrefersB(i + 1) != inB) return;
      // The limit moves past the shifted character before the loop resumes, so that the next pass
      // adds it right after the shift value.
      limit = nextOther(i + 1);
      values.push_back(kCode128Shift);
    }
  };

  do {
    if (scan.DigitRunAt(i)) {
      if (set != Set::C) values.push_back(kCode128CodeC);
      set = Set::C;
      // Takes whole pairs for as long as digits last and leaves an odd one to charRun. "12345"
      // gives 105, 12, 34, then 100 and 21 for the "5" in set B.
      while (i <= n - 1 && scan.DigitAt(i) && scan.DigitAt(i + 1)) {
        values.push_back((scan.at(i) - '0') * 10 + (scan.at(i + 1) - '0'));
        i += 2;
      }
    }
    // charRun reads run by reference, so it has to be renewed for the new position before the
    // call. Each round either takes digits or at least one character, so the loop ends.
    run = scan.NextRun(i);
    if (i < run) charRun(scan.PrefersB(i));
  } while (i <= n);
  return values;
}

// The start value and the first value after it both have weight 1, the next ones 2, 3 and so on.
// For 104, 33 the sum is 137, and 137 mod 103 gives 34. The result is also appended, so a second
// call on the same vector would count it as data.
int Code128CheckValue(std::vector<int> &values) {
  int64_t sum = values.empty() ? 0 : values[0];
  for (size_t k = 1; k < values.size(); ++k) sum += static_cast<int64_t>(values[k]) * int64_t(k);
  const int check = static_cast<int>(((sum % 103) + 103) % 103);
  values.push_back(check);
  return check;
}

// Weights alternate between firstWeight and the other of 1 and 3. "123456789012" from weight 1
// gives 26 + 3 * 22 = 92, so the digit is 8. "1234567" from weight 3 gives 60, so the digit is 0.
// Characters other than digits are counted by their distance from '0'.
char BarcodeCheckDigit(std::string_view digits, int firstWeight) {
  int64_t sum = 0;
  int weight = firstWeight;
  for (char c : digits) {
    sum += int64_t(code(c) - '0') * weight;
    weight = weight == 1 ? 3 : 1;
  }
  return static_cast<char>('0' + (10 - positiveMod10(sum)) % 10);
}

namespace {

TBarcodeSymbol encodeCode128(std::string_view text, bool ean128) {
  TBarcodeSymbol symbol;
  symbol.sText = std::string(text);
  // Sets A and B hold the bytes 0 to 127; the rest would need FNC4, which
  // scanners do not agree on.
  for (char c : text)
    if (code(c) >= 128) noteUnencodable(symbol, c);
  symbol.values = EncodeCode128(text, ean128);
  // Has to come before the drawing loop, so that the check value lands between the data and the
  // stop pattern.
  Code128CheckValue(symbol.values);
  for (int value : symbol.values) {
    // An unencodable byte's value lies outside the table: eleven blank modules.
    if (value < 0 || value >= static_cast<int>(kCode128.size())) {
      addElement(symbol, false, 11);
      continue;
    }
    // Each value starts with a bar again, since six alternating elements end with a space.
    bool bar = true;
    for (const char *p = kCode128[value]; *p; ++p, bar = !bar) addElement(symbol, bar, *p - '0');
  }
  bool bar = true;
  for (const char *p = kCode128Stop; *p; ++p, bar = !bar) addElement(symbol, bar, *p - '0');
  return symbol;
}

}  // namespace

TBarcodeSymbol BarcodeEncode(TBarCodeType type, std::string_view text) {
  switch (type) {
    case TBarCodeType::Code39:
      return encodeCode39(text);
    case TBarCodeType::Interleaved2Of5:
      return encodeInterleaved(text);
    case TBarCodeType::Code128:
      return encodeCode128(text, false);
    case TBarCodeType::EAN128:
      return encodeCode128(text, true);
    case TBarCodeType::PostNet:
    case TBarCodeType::PostnetZip:
    case TBarCodeType::PostNetZipPlus4:
    case TBarCodeType::Postnet11:
      return encodePostnet(type, text);
    case TBarCodeType::EAN:
    case TBarCodeType::EAN8:
    case TBarCodeType::EAN13:
      return encodeEan(text);
    case TBarCodeType::ITF14:
      return encodeItf14(text);
    case TBarCodeType::FIMA:
      return encodeFim('A');
    case TBarCodeType::FIMB:
      return encodeFim('B');
    case TBarCodeType::FIMC:
      return encodeFim('C');
  }
  // Reached for a type value outside the cases above: a default symbol.
  return {};
}

// Fills up with leading zeros to the length without a check digit, which the encoder then adds:
// "123" for EAN8 becomes "0000123". Longer texts are not cut, and the other types pass unchanged.
std::string BarcodePadBoundText(TBarCodeType type, std::string text) {
  size_t least = 0;
  if (type == TBarCodeType::EAN13 || type == TBarCodeType::ITF14) least = 12;
  if (type == TBarCodeType::EAN8) least = 7;
  if (text.size() < least) text.insert(0, least - text.size(), '0');
  return text;
}

// Gives one message at most, with bad characters before a wrong check digit; an empty string means
// there is nothing to report.
std::string BarcodeWarning(const TBarcodeSymbol &symbol) {
  if (!symbol.sUnencodable.empty())
    return "This barcode cannot hold the characters \"" + symbol.sUnencodable + "\"";
  if (symbol.bWrongCheckDigit)
    return std::string("The last digit of this EAN code should be ") + symbol.cExpectedCheckDigit +
           ": scanners will not read it";
  return {};
}

// --- Layout ---------------------------------------------------------------------

namespace {

// Puts the corners in order and drops rectangles without area, so callers may pass zero widths
// such as an absent quiet zone.
void addOp(TBarcodeDrawContext &c, TBarcodeStep step, int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left == right || top == bottom) return;
  c.ops.push_back({step, left, top, right, bottom, 0});
}

// A digit's text cell, its top-left at (x, y).
void addDigit(TBarcodeDrawContext &c, int x, int y, char digit) {
  // Pushed directly because the cell has no width of its own (left equals right), and addOp would
  // drop it.
  c.ops.push_back({TBarcodeStep::Digit, x, y, x, y + c.iDigitCellHeight, digit});
}

// One element at the x cursor, from top to bottom; the cursor moves on.
void drawElement(TBarcodeDrawContext &c, bool bar, int width, int top, int bottom) {
  addOp(c, bar ? TBarcodeStep::Bar : TBarcodeStep::Background, c.iOriginX + c.iX, top,
        c.iOriginX + c.iX + width, bottom);
  // Moves on even when addOp dropped the rectangle, so the cursor depends on the widths alone.
  c.iX += width;
}

void drawFull(TBarcodeDrawContext &c, bool bar, int width) {
  drawElement(c, bar, width, c.iOriginY, c.iOriginY + c.iHeight);
}

// --- The width ladder ---

enum class LadderKind { Code39, Interleaved };

// For Code 39, length excludes the two "*", hence the + 2: five characters at 3 to 1 take 7 * (9 +
// 7) = 112. For interleaved digits it is the padded length, with two wide and three narrow
// elements a digit and 8 narrow for start and stop.
int64_t ladderSymbolWidth(LadderKind kind, int64_t length, int64_t wide, int64_t narrow) {
  if (kind == LadderKind::Code39) return (length + 2) * (3 * wide + 7 * narrow);
  return length * (2 * wide + 3 * narrow) + 8 * narrow;
}

// The answer counts narrow elements for both sides together, as chooseWidths adds it once to the
// symbol width.
int ladderQuiet(LadderKind kind, bool clearZone, int wide) {
  if (!clearZone) return 0;
  if (kind == LadderKind::Code39) return wide > 3 ? 20 : 16;
  return wide > 3 ? 21 : wide == 3 ? 20 : 12;
}

// Chooses the wide and narrow widths that fit W, and answers the margin M in
// narrow elements on each side.
int64_t chooseWidths(TBarcodeDrawContext &c, LadderKind kind) {
  const int64_t w = c.iWidth;
  const int64_t length = c.iLength;
  WidthPair chosen = kLadderLast;
  for (size_t k = 0; k < kLadder.size(); ++k) {
    const WidthPair pair = kLadder[k];
    const int quiet = ladderQuiet(kind, c.ClearZone, pair.wide);
    // Pairs are tried widest first, so the first one that fits with its quiet zone is taken.
    if (int64_t(quiet) * pair.narrow + ladderSymbolWidth(kind, length, pair.wide, pair.narrow) > w)
      continue;
    chosen = pair;
    if (k == 0) {
      // Room for the widest pair: the widths grow with W, in steps of a module.
      const int64_t q =
          kind == LadderKind::Code39 ? (c.ClearZone ? 0 : 19) : (c.ClearZone ? 8 : 29);
      const int64_t per = kind == LadderKind::Code39 ? 145 : 75;
      int64_t m = w / ((length + 2) * per + q * 9);
      // Just above the threshold the module comes out 0, which would leave the
      // margin without a divisor; the widest pair fits, so one module does too.
      m = std::max<int64_t>(m, 1);
      chosen = {static_cast<int>(std::min<int64_t>(8 * m, INT32_MAX / 4)),
                static_cast<int>(std::min<int64_t>(3 * m, INT32_MAX / 4))};
    }
    break;
  }
  c.iWide = chosen.wide;
  c.iNarrow = chosen.narrow;
  // Kept as a count of narrow elements here, whereas BarcodeLayoutCode128 stores a width in
  // drawing units in the same field.
  c.iQuiet = ladderQuiet(kind, c.ClearZone, chosen.wide);
  const int64_t symbolWidth = ladderSymbolWidth(kind, length, c.iWide, c.iNarrow);
  // The added narrow element rounds the left margin up, and callers draw one element less on the
  // right. With 5 narrow elements left over this gives 3 and 2; with 4 it gives 2 and 1. The two
  // margins together do not exceed what is left over.
  return (w - symbolWidth + c.iNarrow) / (2 * int64_t(c.iNarrow));
}

void drawMargin(TBarcodeDrawContext &c, int64_t spaces) {
  // A margin of 0 makes the right side -1, for which the loop draws nothing.
  for (int64_t k = 0; k < spaces; ++k) drawFull(c, false, c.iNarrow);
}

void drawNarrowWide(TBarcodeDrawContext &c, const TBarcodeSymbol &symbol) {
  for (const TBarcodeElement &e : symbol.elements)
    drawFull(c, e.bBar, e.iWidth == kWide ? c.iWide : c.iNarrow);
}

void layoutInterleavedText(TBarcodeDrawContext &c, std::string_view text) {
  const TBarcodeSymbol symbol = encodeInterleaved(text);
  // The length after a possible leading zero, which the width formulas need.
  c.iLength = static_cast<int>(symbol.sText.size());
  c.iX = 0;
  // At the narrowest pair, 2 to 1, a digit takes 7 units and start and stop take 8; 8 more are
  // required as margin. Below that even the last pair would not fit, so an outline is laid out
  // instead.
  if (int64_t(c.iLength) * 7 + 16 > c.iWidth) {
    BarcodeLayoutOutline(c);
    return;
  }
  const int64_t margin = chooseWidths(c, LadderKind::Interleaved);
  drawMargin(c, margin);
  drawNarrowWide(c, symbol);
  drawMargin(c, margin - 1);
  // The bearer bars run along the top and bottom of the symbol.
  const int64_t left = c.iOriginX + std::max<int64_t>(margin, 0) * c.iNarrow;
  const int64_t right =
      left + ladderSymbolWidth(LadderKind::Interleaved, c.iLength, c.iWide, c.iNarrow);
  const int bearer = 2 * c.iNarrow;
  addOp(c, TBarcodeStep::Bar, int(left), c.iOriginY, int(right), c.iOriginY + bearer);
  addOp(c, TBarcodeStep::Bar, int(left), c.iOriginY + c.iHeight - bearer, int(right),
        c.iOriginY + c.iHeight);
}

}  // namespace

void BarcodeLayoutOutline(TBarcodeDrawContext &context) {
  // On a shared surface nothing is added, so a barcode that does not fit leaves no trace there.
  if (!context.bOwnSurface) return;
  context.ops.push_back(
      {TBarcodeStep::Outline, 0, 0, context.iControlWidth, context.iControlHeight, 0});
}

void BarcodeLayoutCode39(TBarcodeDrawContext &context, std::string_view text) {
  TBarcodeDrawContext &c = context;
  c.iLength = static_cast<int>(text.size());
  c.iX = 0;
  // At 2 to 1 a character takes 13 units, and 18 more are required as margin. Five characters need
  // 7 * 13 + 18 = 109.
  if ((int64_t(c.iLength) + 2) * 13 + 18 > c.iWidth) {
    BarcodeLayoutOutline(c);
    return;
  }
  const int64_t margin = chooseWidths(c, LadderKind::Code39);
  drawMargin(c, margin);
  drawNarrowWide(c, encodeCode39(text));
  drawMargin(c, margin - 1);
}

void BarcodeLayoutInterleaved2Of5(TBarcodeDrawContext &context, std::string_view text) {
  layoutInterleavedText(context, text);
}

void BarcodeLayoutITF14(TBarcodeDrawContext &context, std::string_view text) {
  if (text.size() < 12) {
    BarcodeLayoutOutline(context);
    return;
  }
  layoutInterleavedText(context, itf14Text(text));
}

void BarcodeLayoutPostNet(TBarcodeDrawContext &context, TBarCodeType type, std::string_view text) {
  TBarcodeDrawContext &c = context;
  const TBarcodeSymbol symbol = encodePostnet(type, text);
  c.iLength = static_cast<int>(symbol.sText.size());
  // Bar and space together make one pitch, 1/22 inch rounded to whole units: 4 at 96 per inch,
  // split 2 and 2. An odd pitch gives the extra unit to the space. Heights also come from the
  // resolution and not from iHeight: 12 and 5 at 96.
  const int pitch = (c.iPpiX + 11) / 22;
  const int barWidth = pitch / 2;
  const int spaceWidth = pitch - barWidth;
  const int tall = (c.iPpiY + 4) / 8;
  const int shortHeight = (c.iPpiY + 10) / 20;
  // Five bars a digit and two frame bars, with iLength including the check digit. The new width is
  // only reported here for the caller to apply.
  if (c.bOwnSurface && !c.bReportBarcode)
    c.iNewControlWidth = static_cast<int>((int64_t(c.iLength) * 5 + 2) * pitch + 4);
  c.iX = 0;
  const int top = c.iOriginY;
  const int bottom = c.iOriginY + tall;
  for (const TBarcodeElement &e : symbol.elements) {
    if (!e.bBar) {
      drawElement(c, false, spaceWidth, top, bottom);
    } else if (e.reach == TBarcodeReach::Tall) {
      drawElement(c, true, barWidth, top, bottom);
    } else {
      // The blank above a short bar goes through addOp, which leaves the cursor alone; the bar
      // below it then moves the cursor once for both.
      addOp(c, TBarcodeStep::Background, c.iOriginX + c.iX, top, c.iOriginX + c.iX + barWidth,
            bottom - shortHeight);
      drawElement(c, true, barWidth, bottom - shortHeight, bottom);
    }
  }
}

void BarcodeLayoutFIM(TBarcodeDrawContext &context, char letter) {
  TBarcodeDrawContext &c = context;
  const TBarcodeSymbol symbol = encodeFim(letter);
  if (symbol.elements.empty()) return;
  // One module is 1/32 inch and the bars are 5/8 inch high, both rounded: 3 and 60 units at 96 per
  // inch.
  const int w = (c.iPpiX + 16) / 32;
  const int barHeight = (5 * c.iPpiY + 4) / 8;
  if (!c.bReportBarcode) {
    if (c.bOwnSurface) {
      c.iNewControlWidth = c.iPpiX / 2 + w + 2;
      c.iNewControlHeight = barHeight;
    } else if (c.AutoPosition) {
      // Two inches in from the right edge, as the mark sits on an envelope.
      c.iOriginX = c.iControlWidth - 2 * c.iPpiX - 18 * w - 2;
      c.iOriginY = 1;
    }
  }
  c.iX = 0;
  for (const TBarcodeElement &e : symbol.elements)
    drawElement(c, e.bBar, w, c.iOriginY, c.iOriginY + barHeight);
}

void BarcodeLayoutEAN(TBarcodeDrawContext &context, std::string_view text) {
  TBarcodeDrawContext &c = context;
  const TBarcodeSymbol symbol = encodeEan(text);
  if (!symbol.bUsable) {
    BarcodeLayoutOutline(c);
    return;
  }
  // The encoder has completed the text by now, so its length is 13 or 8.
  const bool ean13 = symbol.sText.size() == 13;
  const int modules = ean13 ? kEan13Modules : kEan8Modules;
  int m = 0;
  int barHeight = 0;
  const bool autoSizing = c.AutoSizing && !c.bReportBarcode;
  if (!autoSizing) {
    // Whole units a module, rounded down: a width of 300 gives an EAN-13 module of 2 and uses 226.
    // Less than one unit a module cannot be drawn.
    m = c.iWidth / modules;
    if (m <= 0) {
      BarcodeLayoutOutline(c);
      return;
    }
    barHeight = c.iHeight - 12 * m;
  } else {
    const double ppi = c.iPpiX;
    const int least = ean13 ? static_cast<int>(ppi * 1.22 * 0.7 / 95) + 1
                            : static_cast<int>(ppi * 0.86 * 0.7 / 67) + 1;
    m = ean13 ? roundHalfEven(ppi * 1.23 * c.Magnification / 95)
              : roundHalfEven(ppi * 0.87 * c.Magnification / 67);
    // The module follows the resolution and Magnification but not below the minimum or 1. At 300
    // per inch and Magnification 1 an EAN-13 gets 3.88, rounded to 4, over a minimum of 3; the new
    // control size is then 452 by 264.
    m = std::max({m, least, 1});
    if (c.bOwnSurface) {
      c.iNewControlWidth = modules * m;
      c.iNewControlHeight = 66 * m;
    }
    barHeight = 55 * m;
  }
  c.iModule = m;
  c.iDigitCellHeight = 14 * m;

  addOp(c, TBarcodeStep::Background, c.iOriginX, c.iOriginY, c.iOriginX + modules * m,
        c.iOriginY + barHeight + 11 * m);
  if (!autoSizing && c.bOwnSurface)
    addOp(c, TBarcodeStep::Background, 0, 0, c.iControlWidth, c.iControlHeight);
  if (ean13) {
    // The first digit has no modules and so no caption entry; it goes into the left margin and has
    // to be placed before the origin moves past that margin.
    addDigit(c, c.iOriginX + 5 * m, c.iOriginY + barHeight, symbol.sText[0]);
    c.iOriginX += 11 * m;
  } else {
    c.iOriginX += 7 * m;
  }
  c.iOriginY += m;

  c.iX = 0;
  // Captions were recorded in element order, so one index moving forward finds them all in a
  // single pass.
  size_t caption = 0;
  for (size_t k = 0; k < symbol.elements.size(); ++k) {
    if (caption < symbol.captions.size() && symbol.captions[caption].iElement == k) {
      // Subtracting m undoes the shift of iOriginY above, which puts these digits level with the
      // leading one.
      addDigit(c, c.iOriginX + c.iX, c.iOriginY + barHeight - m, symbol.captions[caption].cDigit);
      ++caption;
    }
    const TBarcodeElement &e = symbol.elements[k];
    // The guards reach five modules further down than the digits' bars, between the captions.
    const int bottom = c.iOriginY + barHeight + (e.reach == TBarcodeReach::Long ? 5 * m : 0);
    drawElement(c, e.bBar, m, c.iOriginY, bottom);
  }
}

void BarcodeLayoutCode128(TBarcodeDrawContext &context, std::string_view text, bool ean128) {
  TBarcodeDrawContext &c = context;
  const TBarcodeSymbol symbol = encodeCode128(text, ean128);
  const int64_t n = static_cast<int64_t>(symbol.values.size());
  // The values already include start and check, 11 modules each; the stop is not among them. "A"
  // has three values, so 46 modules.
  const int64_t symbolModules = 11 * n + kCode128StopModules;
  int64_t x = 0;
  int64_t barHeight = 0;
  int64_t quietBefore = 0;
  int64_t quietAfter = 0;
  int64_t totalWidth = 0;
  if (c.bReportBarcode) {
    // In a report the width is given and the largest whole module that fits is used. ClearZone
    // plays no part: the quiet zones are whatever is left over, with an odd unit going to the
    // right.
    x = c.iWidth / symbolModules;
    if (x < 1) {
      BarcodeLayoutOutline(c);
      return;
    }
    barHeight = c.iHeight;
    // What the module leaves over is split into the two quiet zones.
    const int64_t leftOver = c.iWidth - x * symbolModules;
    quietBefore = leftOver / 2;
    quietAfter = leftOver - quietBefore;
    totalWidth = c.iWidth;
  } else {
    // Elsewhere the module comes from the resolution and the width follows from it: 96 per inch at
    // Magnification 1 gives 3.78, so 4 units.
    x = roundHalfEven(c.iPpiX * 0.03937 * c.Magnification);
    if (x <= 0) x = 1;
    barHeight = 32 * x;
    // EAN-128 also has a least height that does not shrink with Magnification. At 96 per inch and
    // Magnification 0.5 the module is 2 and the height 64, which is raised to 76.
    if (ean128) barHeight = std::max<int64_t>(barHeight, roundHalfEven(c.iPpiX * 0.7874));
    const int64_t quiet = c.ClearZone ? 10 : 0;
    quietBefore = quietAfter = quiet * x;
    totalWidth = x * (symbolModules + 2 * quiet);
    if (c.bOwnSurface) {
      c.iNewControlWidth = static_cast<int>(std::min<int64_t>(totalWidth, INT32_MAX));
      c.iNewControlHeight = static_cast<int>(barHeight);
    }
  }
  c.iModule = static_cast<int>(x);
  c.iQuiet = static_cast<int>(quietBefore);
  const int top = c.iOriginY;
  const int bottom = static_cast<int>(c.iOriginY + barHeight);
  addOp(c, TBarcodeStep::Background, c.iOriginX, top,
        static_cast<int>(std::min<int64_t>(c.iOriginX + totalWidth, INT32_MAX)), bottom);
  c.iX = 0;
  // The quiet zone is drawn as a blank element because that moves the cursor to where the first
  // bar belongs.
  drawElement(c, false, static_cast<int>(quietBefore), top, bottom);
  for (const TBarcodeElement &e : symbol.elements)
    drawElement(c, e.bBar, static_cast<int>(e.iWidth * x), top, bottom);
  drawElement(c, false, static_cast<int>(quietAfter), top, bottom);
}

// Uses the same grouping of types as BarcodeEncode, so a new type has to be added to both. A value
// outside the cases adds no steps.
void BarcodeLayout(TBarcodeDrawContext &context, TBarCodeType type, std::string_view text) {
  switch (type) {
    case TBarCodeType::Code39:
      BarcodeLayoutCode39(context, text);
      break;
    case TBarCodeType::Interleaved2Of5:
      BarcodeLayoutInterleaved2Of5(context, text);
      break;
    case TBarCodeType::Code128:
      BarcodeLayoutCode128(context, text, false);
      break;
    case TBarCodeType::EAN128:
      BarcodeLayoutCode128(context, text, true);
      break;
    case TBarCodeType::PostNet:
    case TBarCodeType::PostnetZip:
    case TBarCodeType::PostNetZipPlus4:
    case TBarCodeType::Postnet11:
      BarcodeLayoutPostNet(context, type, text);
      break;
    case TBarCodeType::EAN:
    case TBarCodeType::EAN8:
    case TBarCodeType::EAN13:
      BarcodeLayoutEAN(context, text);
      break;
    case TBarCodeType::ITF14:
      BarcodeLayoutITF14(context, text);
      break;
    case TBarCodeType::FIMA:
      BarcodeLayoutFIM(context, 'A');
      break;
    case TBarCodeType::FIMB:
      BarcodeLayoutFIM(context, 'B');
      break;
    case TBarCodeType::FIMC:
      BarcodeLayoutFIM(context, 'C');
      break;
  }
}
