#include "platform/ansi_text.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// Windows-1252 0x80-0x9F; the five undefined codes keep their C1 value.
constexpr std::array<char16_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

struct CaseTables {
  std::array<char, 256> upper{};
  std::array<char, 256> lower{};
  std::array<bool, 256> letter{};
  CaseTables() {
    for (int i = 0; i < 256; ++i) {
      upper[i] = lower[i] = static_cast<char>(i);
    }
    auto pair = [this](int lo, int up) {
      upper[lo] = static_cast<char>(up);
      lower[up] = static_cast<char>(lo);
      letter[lo] = letter[up] = true;
    };
    for (int c = 'a'; c <= 'z'; ++c) pair(c, c - 32);
    pair(0x9A, 0x8A);  // s caron
    pair(0x9C, 0x8C);  // oe
    pair(0x9E, 0x8E);  // z caron
    pair(0xFF, 0x9F);  // y diaeresis
    for (int c = 0xE0; c <= 0xFE; ++c) {
      if (c != 0xF7) pair(c, c - 32);  // 0xF7 is the division sign
    }
    letter[0x83] = letter[0xAA] = letter[0xBA] = letter[0xB5] = letter[0xDF] = true;
  }
};

// Whether composing the text may cut it before position i: the character
// there is a base (no combining mark, no surrogate) that never joins the one
// before it. Hangul vowels and final consonants join the syllable before, as do
// a few vowel signs of South and Southeast Asian scripts; three Tibetan vowel
// signs come apart into combining marks.
bool isCompositionCut(const QString &text, qsizetype i) {
  const QChar c = text.at(i);
  if (c.isSurrogate() || c.combiningClass() != 0) return false;
  const char16_t u = c.unicode();
  if (u < 0x0300) return true;
  if ((u >= 0x1161 && u <= 0x1175) || (u >= 0x11A8 && u <= 0x11C2)) return false;
  static constexpr char16_t kJoinsBefore[] = {
      0x09BE, 0x09D7, 0x0B3E, 0x0B56, 0x0B57, 0x0BBE, 0x0BD7, 0x0C56, 0x0CC2, 0x0CD5, 0x0CD6,
      0x0D3E, 0x0D57, 0x0DCA, 0x0DCF, 0x0DDF, 0x0F73, 0x0F75, 0x0F81, 0x102E, 0x1B35};
  return std::find(std::begin(kJoinsBefore), std::end(kJoinsBefore), u) == std::end(kJoinsBefore);
}

// The text in composed form (a letter and its combining accent become one
// letter). The library composes a whole string in time that grows with the
// square of its length once it holds a decomposed letter, which a file of a
// few megabytes written that way turns into minutes; so the text is composed a
// few hundred characters at a time, cut only where composing cannot join
// across the cut. A run of more than 64 combining marks in a row, which no
// written language has, is cut anyway.
QString composedText(const QString &text) {
  constexpr qsizetype kPiece = 256;
  constexpr qsizetype kLongestMarks = 64;
  QString out;
  out.reserve(text.size());
  qsizetype from = 0;
  while (from < text.size()) {
    qsizetype cut = std::min(from + kPiece, text.size());
    const qsizetype latest = std::min(cut + kLongestMarks, text.size());
    while (cut < latest && !isCompositionCut(text, cut)) ++cut;
    if (cut < text.size() && text.at(cut).isLowSurrogate()) ++cut;
    out += text.sliced(from, cut - from).normalized(QString::NormalizationForm_C);
    from = cut;
  }
  return out;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEBom = "\xFF\xFE";
constexpr std::string_view kUtf16BEBom = "\xFE\xFF";

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no
// cut sequence at the end.
bool isValidUtf8(std::string_view bytes) {
  size_t i = 0;
  const size_t n = bytes.size();
  auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
  auto continuation = [&](size_t k) { return k < n && (at(k) & 0xC0) == 0x80; };
  while (i < n) {
    const unsigned char b = at(i);
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;  // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + 1 >= n || at(i + 1) < low || at(i + 1) > high) return false;
    for (size_t k = 2; k < length; ++k) {
      if (!continuation(i + k)) return false;
    }
    i += length;
  }
  return true;
}

const CaseTables &tables() {
  static const CaseTables t;
  return t;
}

}  // namespace

char32_t AnsiCharToUnicode(unsigned char c) {
  if (c >= 0x80 && c <= 0x9F) return kHighTable[c - 0x80];
  return c;
}

char UnicodeToAnsiChar(char32_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
  for (size_t i = 0; i < kHighTable.size(); ++i) {
    if (kHighTable[i] == u) return static_cast<char>(0x80 + i);
  }
  return '?';
}

QString AnsiToQString(std::string_view ansi) {
  QString out;
  out.reserve(static_cast<qsizetype>(ansi.size()));
  for (unsigned char c : ansi) out.append(QChar(static_cast<char16_t>(AnsiCharToUnicode(c))));
  return out;
}

std::string QStringToAnsi(const QString &text, int *replaced) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  int lost = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      ++i;  // outside the Basic Plane: never in Windows-1252
      out.push_back('?');
      ++lost;
      continue;
    }
    out.push_back(UnicodeToAnsiChar(c.unicode()));
    if (out.back() == '?' && c != u'?') ++lost;
  }
  if (replaced) *replaced = lost;
  return out;
}

TTextEncoding DetectTextEncoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) return TTextEncoding::Utf8;
  if (bytes.starts_with(kUtf16LEBom)) return TTextEncoding::Utf16LE;
  if (bytes.starts_with(kUtf16BEBom)) return TTextEncoding::Utf16BE;
  const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return !ascii && isValidUtf8(bytes) ? TTextEncoding::Utf8 : TTextEncoding::Ansi;
}

std::string TextBytesToAnsi(std::string_view bytes, TTextEncoding encoding, int *replaced) {
  if (replaced) *replaced = 0;
  QString text;
  switch (encoding) {
    case TTextEncoding::Ansi:
      return std::string(bytes);
    case TTextEncoding::Utf8:
      if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
      text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
      break;
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
      if (bytes.starts_with(kUtf16LEBom) || bytes.starts_with(kUtf16BEBom)) bytes.remove_prefix(2);
      const bool little = encoding == TTextEncoding::Utf16LE;
      text.reserve(static_cast<qsizetype>(bytes.size() / 2 + 1));
      for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text.append(
            QChar(static_cast<char16_t>(little ? first | second << 8 : first << 8 | second)));
      }
      // A cut last character.
      if (bytes.size() % 2 != 0) text.append(QChar::ReplacementCharacter);
      break;
    }
  }
  return QStringToAnsi(composedText(text), replaced);
}

char AnsiUpperChar(char c) { return tables().upper[static_cast<unsigned char>(c)]; }
char AnsiLowerChar(char c) { return tables().lower[static_cast<unsigned char>(c)]; }
bool AnsiIsLetter(char c) { return tables().letter[static_cast<unsigned char>(c)]; }

// The loops below look the tables up once, not once a character.
std::string AnsiUpperCase(std::string_view s) {
  const auto &upper = tables().upper;
  std::string out(s);
  for (char &c : out) c = upper[static_cast<unsigned char>(c)];
  return out;
}

std::string AnsiLowerCase(std::string_view s) {
  const auto &lower = tables().lower;
  std::string out(s);
  for (char &c : out) c = lower[static_cast<unsigned char>(c)];
  return out;
}

int AnsiCompareText(std::string_view a, std::string_view b) {
  const auto &upper = tables().upper;
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(upper[static_cast<unsigned char>(a[i])]);
    const auto cb = static_cast<unsigned char>(upper[static_cast<unsigned char>(b[i])]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool AnsiSameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AnsiCompareText(a, b) == 0;
}

size_t AnsiFindText(std::string_view hay, std::string_view needle, size_t from) {
  if (needle.empty()) return from <= hay.size() ? from : std::string_view::npos;
  if (needle.size() > hay.size()) return std::string_view::npos;
  const auto &upper = tables().upper;
  const auto up = [&upper](char c) { return upper[static_cast<unsigned char>(c)]; };
  const char first = up(needle[0]);
  for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
    if (up(hay[i]) != first) continue;
    size_t k = 1;
    while (k < needle.size() && up(hay[i + k]) == up(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}
