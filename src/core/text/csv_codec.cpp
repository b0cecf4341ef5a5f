#include "core/text/csv_codec.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr unsigned char byteOf(char c) { return static_cast<unsigned char>(c); }

// A blank in this codec: any byte of code 1 to 32.
bool isBlank(char c) { return static_cast<unsigned char>(byteOf(c) - 1) < 32; }

// Reading a field: "/n" (either case) becomes CR LF and "~" a lone CR, then
// the entity escape is undone. "~" is read before the entities (not after, as
// older versions did) so that a "~" the writer protected as "&#126;" survives;
// no older writer ever produced "&#126;", so their files read as before.
void decodeField(std::string &field) {
  bool hasEntityOrBackslash = false;
  // "/n" and "~" keep the length, so they are replaced in place.
  const size_t n = field.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = field[i];
    if (c == '/' && i + 1 < n && (field[i + 1] == 'n' || field[i + 1] == 'N')) {
      field[i] = '\r';
      field[++i] = '\n';
    } else if (c == '~') {
      field[i] = '\r';
    } else if (c == '&' || c == '\\') {
      hasEntityOrBackslash = true;
    }
  }
  if (hasEntityOrBackslash) StrDecode(field);
}

// The bytes of one 64-byte stretch of a line that a split looks for, one bit
// per byte (bit k for the stretch's byte k): what ends an unquoted field (the
// separator and every byte below code 32), the double quotes, and the bytes
// that make a field need decoding ("/", "~", "&", "\").
struct TFieldMarks {
  uint64_t Stops = 0;
  uint64_t Quotes = 0;
  uint64_t Escapes = 0;
};

constexpr size_t kMarkedBytes = 64;

#ifdef __SSE2__
TFieldMarks marksOf(const char *bytes, char separator) {
  const __m128i ends = _mm_set1_epi8(separator);
  const __m128i lastControl = _mm_set1_epi8(31);
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i slash = _mm_set1_epi8('/');
  const __m128i tilde = _mm_set1_epi8('~');
  const __m128i ampersand = _mm_set1_epi8('&');
  const __m128i backslash = _mm_set1_epi8('\\');
  TFieldMarks marks;
  for (size_t k = 0; k < kMarkedBytes; k += sizeof(__m128i)) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + k));
    const __m128i stops = _mm_or_si128(
        _mm_cmpeq_epi8(block, ends), _mm_cmpeq_epi8(_mm_max_epu8(block, lastControl), lastControl));
    const __m128i escapes = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, slash), _mm_cmpeq_epi8(block, tilde)),
        _mm_or_si128(_mm_cmpeq_epi8(block, ampersand), _mm_cmpeq_epi8(block, backslash)));
    const auto bits = [](__m128i found) {
      return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(found)));
    };
    marks.Stops |= bits(stops) << k;
    marks.Quotes |= bits(_mm_cmpeq_epi8(block, quote)) << k;
    marks.Escapes |= bits(escapes) << k;
  }
  return marks;
}
#else
TFieldMarks marksOf(const char *bytes, char separator) {
  TFieldMarks marks;
  for (size_t k = 0; k < kMarkedBytes; ++k) {
    const char c = bytes[k];
    const uint64_t bit = uint64_t{1} << k;
    if (c == separator || byteOf(c) < 32) marks.Stops |= bit;
    if (c == '"') marks.Quotes |= bit;
    if (c == '/' || c == '~' || c == '&' || c == '\\') marks.Escapes |= bit;
  }
  return marks;
}
#endif

// Walks the marks of a text stretch by stretch, forward only: each stretch is
// marked once however many fields it holds, so the cost per field is a few
// bit operations rather than the set-up of a scan.
class TFieldMarker {
 public:
  TFieldMarker(std::string_view text, char separator) : m_text(text), m_separator(separator) {
    markStretch(0);
  }

  // The first position from `from` on whose byte is marked in the chosen
  // marks (the end of the text when none is), and whether a byte needing
  // decoding stands before it, from `from` on.
  size_t next(uint64_t TFieldMarks::*which, size_t from, bool &escaped) {
    const size_t n = m_text.size();
    if (from >= n) return n;
    size_t stretch = from / kMarkedBytes;
    if (stretch != m_stretch) markStretch(stretch);
    // Bit k of these stands for the byte k places after `from`.
    const auto shift = static_cast<unsigned>(from % kMarkedBytes);
    uint64_t found = (m_marks.*which) >> shift;
    uint64_t escapes = m_marks.Escapes >> shift;
    if (found != 0) {
      // Most fields end in the stretch they start in. The NULs that pad the
      // last stretch mark a stop at the end of the text, so a stop found here
      // never lies beyond it, and a quote never stands in the padding.
      const auto length = static_cast<unsigned>(__builtin_ctzll(found));
      if ((escapes & ((uint64_t{1} << length) - 1)) != 0) escaped = true;
      assert(from + length <= n);
      return from + length;
    }
    if (escapes != 0) escaped = true;
    for (;;) {
      ++stretch;
      if (stretch * kMarkedBytes >= n) return n;
      markStretch(stretch);
      found = m_marks.*which;
      escapes = m_marks.Escapes;
      if (found != 0) break;
      if (escapes != 0) escaped = true;
    }
    const auto bit = static_cast<unsigned>(__builtin_ctzll(found));
    if ((escapes & ((uint64_t{1} << bit) - 1)) != 0) escaped = true;
    return std::min(stretch * kMarkedBytes + bit, n);
  }

 private:
  void markStretch(size_t stretch) {
    m_stretch = stretch;
    const size_t start = stretch * kMarkedBytes;
    if (start + kMarkedBytes <= m_text.size()) {
      m_marks = marksOf(m_text.data() + start, m_separator);
      return;
    }
    // The last stretch is read from a copy padded with NULs, which mark stops
    // beyond the text that the callers never pass.
    std::array<char, kMarkedBytes> padded{};
    if (start < m_text.size())
      std::memcpy(padded.data(), m_text.data() + start, m_text.size() - start);
    m_marks = marksOf(padded.data(), m_separator);
  }

  std::string_view m_text;
  char m_separator;
  size_t m_stretch = 0;
  TFieldMarks m_marks;
};

// Scans text for its fields, at most maxFields of them, and hands each to
// onField(k, raw, doubled, decode): raw the bytes between its quotes (or of
// the unquoted field), doubled whether a doubled quote stands in them, decode
// whether reading them must undo escapes. The answer is the number of fields.
template <typename OnField>
size_t scanFields(char separator, std::string_view text, size_t maxFields, OnField onField) {
  // A NUL ends the text, as it always did for the stored lines.
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  const size_t n = text.size();
  if (n == 0 || maxFields == 0) return 0;
  TFieldMarker marker(text, separator);
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < n && text[i] != separator && isBlank(text[i])) ++i;
  };
  skipBlanks();
  size_t count = 0;
  while (i < n && count < maxFields) {
    bool decode = false;
    bool doubled = false;
    std::string_view raw;
    if (text[i] == '"') {
      const size_t start = i + 1;
      size_t end = marker.next(&TFieldMarks::Quotes, start, decode);
      // A doubled quote stands for one and does not close the field.
      while (end + 1 < n && text[end + 1] == '"') {
        doubled = true;
        end = marker.next(&TFieldMarks::Quotes, end + 2, decode);
      }
      raw = std::string_view(text.data() + start, end - start);
      i = end < n ? end + 1 : n;  // past the closing quote
    } else {
      const size_t end = marker.next(&TFieldMarks::Stops, i, decode);
      raw = std::string_view(text.data() + i, end - i);
      i = end;
    }
    onField(count, raw, doubled, decode);
    ++count;
    // Blanks may stand around the separator; mostly a field ends right at it
    // and the next starts right after it.
    if (i < n && text[i] != separator) skipBlanks();
    if (i < n && text[i] == separator) ++i;
    if (i < n && isBlank(text[i])) skipBlanks();
  }
  return count;
}

// The text a field reads as, into slot.
void readField(std::string &slot, std::string_view raw, bool doubled, bool decode) {
  if (doubled) {
    slot.clear();
    slot.reserve(raw.size());
    for (size_t k = 0; k < raw.size(); ++k) {
      slot.push_back(raw[k]);
      if (raw[k] == '"') ++k;  // the second of a doubled pair
    }
  } else {
    slot.assign(raw);
  }
  if (decode) decodeField(slot);
}

// Splits text into fields, at most maxFields of them. slotFor(k) hands out the
// string that receives field k; the answer is the number of fields read.
template <typename SlotFor>
size_t splitFields(char separator, std::string_view text, size_t maxFields, SlotFor slotFor) {
  return scanFields(separator, text, maxFields,
                    [&](size_t k, std::string_view raw, bool doubled, bool decode) {
                      readField(slotFor(k), raw, doubled, decode);
                    });
}

char separatorFor(std::string_view text) {
  return text.find(',') != std::string_view::npos ? ',' : ';';
}

// Field 0 of text as CsvItem reads it, without splitting the rest.
std::string firstField(std::string_view text) {
  std::string field;
  splitFields(separatorFor(text), text, 1, [&](size_t) -> std::string & { return field; });
  return field;
}

std::string readPlaceholders(std::string item) {
  if (item.find('|') == std::string::npos) return item;
  std::string out = StrReplace(item, "|_|", " ");
  return StrReplace(out, "|_", " ");
}

// Whether an "&" before c must be written as an entity: the reader would
// otherwise take "&" and what the writer puts for c as the start of an
// entity, or swallow the entity written for c.
bool ampersandNeedsEscape(char c) {
  return byteOf(c) < 32 || c == '#' || c == '&' || c == '~' || c == '/' || c == '\\' || c == ',';
}

// The bytes appendEscapedItem may write otherwise than as they are; a comma
// too when the separator is another.
constexpr std::array<bool, 256> kEscapedByte = [] {
  std::array<bool, 256> t{};
  for (int b = 0; b < 32; ++b) t[static_cast<size_t>(b)] = true;
  t['/'] = t['~'] = t['&'] = t['\\'] = t['"'] = true;
  return t;
}();

bool isEscapedByte(char c, char separator) {
  return kEscapedByte[byteOf(c)] || (c == ',' && separator != ',');
}

// Where the next byte that appendEscapedItem may change stands, from i on.
size_t nextEscapedByte(std::string_view item, size_t i, char separator) {
  while (i < item.size() && !isEscapedByte(item[i], separator)) ++i;
  return i;
}

void appendLineBreaksAsSlashN(std::string &out, std::string_view item) {
  for (size_t i = 0; i < item.size(); ++i) {
    const char c = item[i];
    if (c == '\r' || c == '\n') {
      out += "/n";
      if (c == '\r' && i + 1 < item.size() && item[i + 1] == '\n') ++i;
    } else {
      out.push_back(c);
    }
  }
}

// Writes one item so that the reader gives it back byte for byte (line ends
// as CR LF). The older writer only quoted; typed text such as "Y/N", "~",
// "&#44;", a leading blank or "\\server" then came back changed. What the
// reader would misread is written as an "&#" entity, which every reader of
// these lines already decodes, so the files stay readable by older versions.
// readAsSemicolon: the line will hold no comma, so CsvSplit will cut it at ";".
void appendEscapedItem(std::string &out, std::string_view item, char separator,
                       bool readAsSemicolon) {
  bool quoted =
      item.find(separator) != std::string_view::npos || item.find('"') != std::string_view::npos;
  // The reader skips leading blanks of an unquoted field.
  if (!item.empty() && item[0] == ' ') quoted = true;
  if (quoted) out.push_back('"');
  const size_t start = out.size();
  const size_t firstEscaped = nextEscapedByte(item, 0, separator);
  if (firstEscaped == item.size()) {
    out.append(item);
  } else {
    const size_t n = item.size();
    for (size_t i = 0; i < n; ++i) {
      // The run up to the next byte that may change goes in at once.
      const size_t next = i == 0 ? firstEscaped : nextEscapedByte(item, i, separator);
      out.append(item, i, next - i);
      if (next == n) break;
      i = next;
      const char c = item[i];
      const unsigned char b = byteOf(c);
      const bool hasNext = i + 1 < n;
      if (c == '\r' || c == '\n') {
        out += "/n";
        if (c == '\r' && hasNext && item[i + 1] == '\n') ++i;
      } else if (b < 32) {
        appendEntity(out, b);
      } else if (c == '"') {
        out += "\"\"";
      } else if (c == '/' && hasNext && (item[i + 1] == 'n' || item[i + 1] == 'N')) {
        appendEntity(out, '/');
      } else if (c == '~') {
        appendEntity(out, '~');
      } else if (c == '&' && hasNext && ampersandNeedsEscape(item[i + 1])) {
        appendEntity(out, '&');
      } else if (c == ',' && separator != ',') {
        appendEntity(out, ',');
      } else if (c == '\\') {
        // The reader halves doubled backslashes, and so does the reading of a
        // line that went through the stored-value escape: a lone backslash is
        // safe both ways, a run is written as twice as many entities.
        size_t run = 1;
        while (i + run < n && item[i + run] == '\\') ++run;
        if (run == 1) {
          out.push_back('\\');
        } else {
          for (size_t k = 0; k < 2 * run; ++k) appendEntity(out, '\\');
          i += run - 1;
        }
      } else {
        out.push_back(c);
      }
    }
  }
  // An escape written for a "," line holds no comma, and an item with one is
  // quoted already.
  if (!quoted && (separator != ',' || readAsSemicolon)) {
    // An entity may hold the separator ("&" or ";"); and a line cut at ";"
    // would lose the ";" of the entities, also of those the stored-value
    // escape adds later for bytes of 128 or more.
    for (size_t k = start; k < out.size(); ++k) {
      if (out[k] == separator || (readAsSemicolon && (out[k] == ';' || byteOf(out[k]) >= 128))) {
        out.insert(start, 1, '"');
        quoted = true;
        break;
      }
    }
  }
  if (quoted) out.push_back('"');
}

bool isAsciiSameText(std::string_view a, std::string_view b) { return StrSameText(a, b); }

}  // namespace

// ---- Splitting and joining ----

void CsvSplitInto(char separator, std::string_view text, TStringList &list) {
  std::vector<std::string> &items = list.Items();
  // Reading into the list's own strings would overwrite the text it came from.
  for (const std::string &item : items) {
    if (!text.empty() && std::greater_equal<const char *>()(text.data(), item.data()) &&
        std::less_equal<const char *>()(text.data(), item.data() + item.size())) {
      const std::string copy(text);
      CsvSplitInto(separator, copy, list);
      return;
    }
  }
  // The list's strings are reused, so splitting line after line into one list
  // allocates only when a field outgrows its slot.
  const size_t count = splitFields(separator, text, std::numeric_limits<size_t>::max(),
                                   [&](size_t k) -> std::string & {
                                     if (k == items.size()) items.emplace_back();
                                     return items[k];
                                   });
  items.resize(count);
}

void CsvSplit(std::string_view text, TStringList &list) {
  CsvSplitInto(separatorFor(text), text, list);
}

void CsvSplitViews(std::string_view text, std::vector<TCsvFieldView> &fields, size_t maxFields) {
  CsvSplitViewsBy(separatorFor(text), text, fields, maxFields);
}

void CsvSplitViewsBy(char separator, std::string_view text, std::vector<TCsvFieldView> &fields,
                     size_t maxFields) {
  fields.clear();
  scanFields(separator, text, maxFields,
             [&](size_t, std::string_view raw, bool doubled, bool decode) {
               fields.push_back({raw, doubled, decode});
             });
}

void CsvFieldText(const TCsvFieldView &field, std::string &text) {
  readField(text, field.Raw, field.Doubled, field.Escaped);
}

TStringList CsvSplit(std::string_view text) {
  TStringList list;
  CsvSplit(text, list);
  return list;
}

std::string CsvQuoteField(char separator, std::string_view field) {
  if (field.find(separator) == std::string_view::npos &&
      field.find('"') == std::string_view::npos) {
    return std::string(field);
  }
  std::string out;
  out.reserve(field.size() + 4);
  out.push_back('"');
  for (char c : field) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  out.push_back('"');
  return out;
}

std::string CsvJoinList(char separator, const TStringList &list, bool quote,
                        bool dropTrailingEmpty) {
  if (list.Empty()) return {};
  int last = list.Count() - 1;
  if (dropTrailingEmpty) {
    while (last > 0 && list[last].empty()) --last;
  }
  size_t size = 0;
  for (int k = 0; k <= last; ++k) size += list[k].size() + 1;
  std::string out;
  out.reserve(size + size / 8 + 8);
  // CsvSplit reads a line without a comma with ";" as separator: a lone item
  // without a comma, or any line of a writer whose separator is not ",".
  const bool readAsSemicolon =
      separator != ',' || (last == 0 && list[0].find(',') == std::string::npos);
  for (int k = 0; k <= last; ++k) {
    if (k > 0) out.push_back(separator);
    if (quote) {
      appendEscapedItem(out, list[k], separator, readAsSemicolon);
    } else {
      appendLineBreaksAsSlashN(out, list[k]);
    }
  }
  return out;
}

std::string CsvJoin(const TStringList &list) { return CsvJoinList(',', list, true, false); }

std::string CsvJoinTrimmed(const TStringList &list) { return CsvJoinList(',', list, true, true); }

void CsvAppendLineItem(std::string &out, std::string_view item) {
  appendEscapedItem(out, item, ',', false);
}

std::string StrListToLines(const TStringList &list) { return list.Text(); }

std::string CsvQuoteAllFields(std::string_view text, char separator) {
  const size_t n = text.size();
  // Reading past the end gives a NUL, as the position walk always did.
  auto at = [&](size_t pos) { return pos < n ? text[pos] : '\0'; };
  std::string out;
  size_t pos = 0;
  while (pos < n) {
    while (at(pos) == ' ') ++pos;
    std::string_view field;
    if (at(pos) == '"') {
      const size_t start = pos + 1;
      size_t end = start;
      while (end < n && text[end] != '"') ++end;
      field = text.substr(std::min(start, n), end - std::min(start, n));
      pos = end + 2;  // the closing quote and the character after it
    } else {
      const size_t start = pos;
      size_t end = start;
      while (end < n && text[end] != separator && text[end] != '\r' && text[end] != '\n') ++end;
      field = text.substr(std::min(start, n), end - std::min(start, n));
      pos = end + 1;
    }
    if (!out.empty()) out.push_back(',');
    out.push_back('"');
    out.append(field);
    out.push_back('"');
  }
  return out;
}

// ---- Items of a string list ----

std::string StrListGet(int index, const TStringList &list) {
  if (index < 0 || index >= list.Count()) return {};
  return list[index];
}

std::string StrListItem(int index, const TStringList &list) {
  return readPlaceholders(StrListGet(index, list));
}

void StrListPut(std::string_view value, int index, TStringList &list) {
  if (index < 0) return;
  while (list.Count() <= index) list.Add(std::string());
  list[index] = std::string(value);
}

int StrListCountNonEmpty(const TStringList &list) {
  int count = 0;
  for (int i = 0; i < list.Count(); ++i) {
    if (!StrListItem(i, list).empty()) ++count;
  }
  return count;
}

void StrListDeleteEmpty(TStringList &list) {
  for (int i = list.Count() - 1; i >= 0; --i) {
    if (StrListItem(i, list).empty()) list.Delete(i);
  }
}

// ---- Fields of a delimited text ----

std::string CsvItem(int index, std::string_view text) {
  if (index < 0) return {};
  std::string field;
  const size_t wanted = static_cast<size_t>(index) + 1;
  // Only the wanted field is read out: the fields before it are passed over.
  const size_t read = scanFields(separatorFor(text), text, wanted,
                                 [&](size_t k, std::string_view raw, bool doubled, bool decode) {
                                   if (k + 1 == wanted) readField(field, raw, doubled, decode);
                                 });
  if (read < wanted) return {};
  return readPlaceholders(std::move(field));
}

std::string CsvSetItem(std::string_view value, int index, std::string_view text) {
  TStringList list = CsvSplit(text);
  if (index >= 0) StrListPut(value, index, list);
  return CsvJoin(list);
}

std::string CsvDeleteItem(int index, std::string_view text) {
  TStringList list = CsvSplit(text);
  list.Delete(index);
  return CsvJoin(list);
}

int CsvIndexOf(std::string_view value, std::string_view text) {
  return CsvSplit(text).IndexOf(value);
}

std::string CsvFirstItem(std::string_view text) {
  if (text.size() == 1) return std::string(text);
  size_t pos = text.find(',');
  if (pos == std::string_view::npos) pos = text.find(';');
  return std::string(text.substr(0, pos));
}

int CsvListIndexOfFirstField(std::string_view keyLine, const TStringList &lines) {
  const std::string keyFirst = readPlaceholders(firstField(keyLine));
  char keyLetter = ',';
  if (!keyLine.empty()) {
    keyLetter = keyLine[0];
    if ((keyLetter == '"' || keyLetter == '\'') && keyLine.size() > 1) keyLetter = keyLine[1];
  }
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string &line = lines[i];
    // Most lines are passed over on their first letter without being split.
    if (line.size() >= 3) {
      char letter = line[0];
      if (letter == '"' || letter == '\'') letter = line[1];
      if (letter != keyLetter && UpCaseChar(letter) != UpCaseChar(keyLetter)) continue;
    }
    const std::string field = readPlaceholders(firstField(line));
    if ((field.size() == keyLine.size() && isAsciiSameText(field, keyLine)) ||
        (field.size() == keyFirst.size() && isAsciiSameText(field, keyFirst))) {
      return i;
    }
  }
  return -1;
}

// ---- Tidying ----

std::string CsvTrimTrailingSeparators(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == ',' || text[end - 1] == ';')) --end;
  return std::string(text.substr(0, end));
}

std::string CsvSeparatorsToSpaces(std::string_view text) {
  std::string out(text);
  for (char &c : out) {
    if (c == ',' || c == ';') c = ' ';
  }
  return std::string(trimBlanks(out));
}

std::string StrStripLeadingE(std::string_view text) {
  // Tag numbers are short; each removal keeps at most the next 999 characters,
  // as the scanner code has always done.
  constexpr size_t kKeptAfterPrefix = 999;
  std::string_view rest = text;
  while (!rest.empty() && (rest[0] == 'E' || rest[0] == 'e')) {
    rest = rest.substr(1, kKeptAfterPrefix);
  }
  return std::string(rest);
}
