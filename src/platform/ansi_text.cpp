#include "platform/ansi_text.h"

#include <array>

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

std::string QStringToAnsi(const QString &text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      ++i;  // outside the Basic Plane: never in Windows-1252
      out.push_back('?');
      continue;
    }
    out.push_back(UnicodeToAnsiChar(c.unicode()));
  }
  return out;
}

char AnsiUpperChar(char c) { return tables().upper[static_cast<unsigned char>(c)]; }
char AnsiLowerChar(char c) { return tables().lower[static_cast<unsigned char>(c)]; }
bool AnsiIsLetter(char c) { return tables().letter[static_cast<unsigned char>(c)]; }

std::string AnsiUpperCase(std::string_view s) {
  std::string out(s);
  for (char &c : out) c = AnsiUpperChar(c);
  return out;
}

std::string AnsiLowerCase(std::string_view s) {
  std::string out(s);
  for (char &c : out) c = AnsiLowerChar(c);
  return out;
}

int AnsiCompareText(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(AnsiUpperChar(a[i]));
    const auto cb = static_cast<unsigned char>(AnsiUpperChar(b[i]));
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
  const char first = AnsiUpperChar(needle[0]);
  for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
    if (AnsiUpperChar(hay[i]) != first) continue;
    size_t k = 1;
    while (k < needle.size() && AnsiUpperChar(hay[i + k]) == AnsiUpperChar(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}
