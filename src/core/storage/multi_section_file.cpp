#include "core/storage/multi_section_file.h"

#include <span>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/text/byte_words.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

namespace {

constexpr int kCR = '\r';
constexpr int kLF = '\n';
constexpr int kMaxReferenceDepth = 10;
constexpr size_t kMaxReferenceTail = 9999;
// A line "EOF" ends a section; content that reads so is written as an entity.
constexpr std::string_view kEndOfSection = "EOF";
constexpr std::string_view kEscapedEndOfSection = "&#069;OF";

std::string baseName(const std::string &path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Hex digits of the path tag in the names of the temporary copies.
constexpr int kPathTagDigits = 12;

// A tag of the file's whole path (absolute, letter case kept).
std::string pathTag(const std::string &fileName) {
  const QByteArray path = QFileInfo(QString::fromStdString(fileName)).absoluteFilePath().toUtf8();
  return QCryptographicHash::hash(path, QCryptographicHash::Sha256)
      .toHex()
      .left(kPathTagDigits)
      .toStdString();
}

std::string tempFolderFor(const std::string &fileName) {
  if (!Ini().TEMP_DIR.empty()) return Ini().TEMP_DIR;
  const auto slash = fileName.find_last_of('/');
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

bool fileExists(const std::string &path) {
  return !path.empty() && QFileInfo(QString::fromStdString(path)).isFile();
}

void deleteFile(const std::string &path) {
  if (!path.empty()) QFile::remove(QString::fromStdString(path));
}

char low7(int byte) { return static_cast<char>(byte & 0x7F); }
char plus128(int byte, bool plus) { return static_cast<char>(plus ? (byte + 128) & 0xFF : byte); }

// How a section's lines ended.
enum class TLinesEnd { EndOfSection, NextName, EndOfData, CutLine };

// Reads one section's lines into list (or the trailer text), up to its
// "EOF" or the file's end, or a line that reads as one of nextNames (the
// names of the sections still to come), which is then left in nextName.
// keepCut: a last line the end of the data cut short goes into the list too.
TLinesEnd readSectionLines(TEscapedLineReader &reader, TStringList *list, std::string *text,
                           const TStr8ListsLoadOptions &options,
                           std::vector<TLineStraySpan> *spans = nullptr,
                           std::span<const std::string_view> nextNames = {},
                           std::string *nextName = nullptr, bool keepCut = false) {
  std::string line;
  const auto add = [&] {
    if (list) {
      list->Add(line);
      if (const auto [first, end] = reader.LineStraySpan(); spans && end > first)
        spans->push_back({list->Count() - 1, first, end, reader.LinePlusStrays()});
      // The first section's lines (the only ones whose spans are asked for).
      if (spans && options.lineCommas) options.lineCommas->push_back(reader.LineCommas());
    }
    if (text) {
      *text += line;
      *text += "\r\n";
    }
  };
  while (!reader.AtEnd()) {
    const bool complete = StrReadEscapedLine(reader, line, options.entityGuard, options.plainForm);
    if (!complete) {
      // Cut short by the end of the file; an "EOF" without its line end
      // still ends the section.
      if (line == kEndOfSection) return TLinesEnd::EndOfSection;
      if (line.empty()) break;
      if (keepCut) add();
      return TLinesEnd::CutLine;
    }
    if (line == kEndOfSection) return TLinesEnd::EndOfSection;
    if (nextName && std::find(nextNames.begin(), nextNames.end(), line) != nextNames.end()) {
      *nextName = line;
      return TLinesEnd::NextName;
    }
    if (options.skipEmpty && line.empty()) continue;
    add();
  }
  return TLinesEnd::EndOfData;
}

void expandReferences(TStringList &list) {
  for (int i = 0; i < list.Count(); ++i) {
    const std::string &line = list[i];
    if (line.size() >= 3 && static_cast<unsigned char>(line[0]) >= 128) {
      list[i] = StrExpandPrefixCode(list, i);
    }
  }
}

}  // namespace

// ---- Reading one escaped line ----

namespace {

bool isOrdinaryByte(int b) {
  return b < 128 && b != '+' && b != '\\' && b != '&' && b != kCR && b != kLF;
}

// In the plain form a byte below 32 is no ordinary byte either: it goes into
// the line as its entity.
bool isOrdinaryByte(int b, bool plainForm) { return isOrdinaryByte(b) && (!plainForm || b >= 32); }

// Appends one character of a line read in the plain form: as it is, or as
// its entity where the entity escape writes one. The decoder would read an
// entity together with an "&" or an entity without its ";" right before it,
// so these are closed first, as the writer closes them, and the line reads
// as the characters it held. Answers where the entity of a stray byte went
// in, npos for a plain character.
size_t appendPlainChar(std::string &line, char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code >= 32 && code <= 127) {
    line.push_back(c);
    return std::string::npos;
  }
  size_t ampersands = 0;
  while (ampersands < line.size() && line[line.size() - 1 - ampersands] == '&') ++ampersands;
  line.resize(line.size() - ampersands);
  size_t digits = 0;
  while (digits < line.size() && IsAsciiDigit(line[line.size() - 1 - digits])) ++digits;
  const size_t afterHash = line.size() - digits;
  if (afterHash >= 2 && line[afterHash - 1] == '#' && line[afterHash - 2] == '&')
    line.push_back(';');
  for (size_t k = 0; k < ampersands; ++k) appendEntity(line, '&');
  const size_t at = line.size();
  appendEntity(line, code);
  return at;
}

// The length of the entity appendEntity writes.
constexpr size_t kEntityLength = 6;

}  // namespace

bool TEscapedLineReader::nextPiece() {
  if (m_file == nullptr) return false;
  m_data = m_file->Next();
  m_pos = 0;
  return !m_data.empty();
}

void TEscapedLineReader::countPlain(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == '"') {
      ++m_lineCommas.Quotes;
      m_lineInQuote = !m_lineInQuote;
    } else if (c == ',' && !m_lineInQuote) {
      ++m_lineCommas.Commas;
    }
  }
}

namespace {

// The set bits of each byte value.
constexpr std::array<uint8_t, 256> kBitsOfByte = [] {
  std::array<uint8_t, 256> bits{};
  for (unsigned b = 0; b < 256; ++b) bits[b] = static_cast<uint8_t>(std::popcount(b));
  return bits;
}();

// Counts the commas outside quotes and the quotes among sixteen bytes (bit k
// of each mask: byte k), each quote opening or closing a quoted stretch.
void countMasks(unsigned quoteBits, unsigned commaBits, bool &inQuote, TLineCommas &counts) {
  unsigned outside = 0;
  unsigned from = 0;
  for (unsigned quotes = quoteBits; quotes != 0; quotes &= quotes - 1) {
    const auto bit = static_cast<unsigned>(__builtin_ctz(quotes));
    if (inQuote) {
      from = bit + 1;
    } else {
      outside |= ((1U << bit) - 1) & ~((1U << from) - 1);
    }
    inQuote = !inQuote;
    ++counts.Quotes;
  }
  if (!inQuote) outside |= ~((1U << from) - 1);
  const unsigned found = commaBits & outside;
  counts.Commas += kBitsOfByte[found & 0xFF] + kBitsOfByte[(found >> 8) & 0xFF];
}

#ifdef __SSE2__
// The bytes of a block the line reader treats specially (see
// TakeOrdinaryRun), bit k for byte k.
inline unsigned specialBytesOf(__m128i block, bool plainForm) {
  __m128i special = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('+')),
                   _mm_cmpeq_epi8(block, _mm_set1_epi8('\\'))),
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('&')),
                                _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kCR)))),
                   _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kLF)))));
  if (plainForm) {
    const __m128i lastControl = _mm_set1_epi8(31);
    special = _mm_or_si128(special, _mm_cmpeq_epi8(_mm_max_epu8(block, lastControl), lastControl));
  }
  // A byte above 127 has its top bit set, which the mask reads too.
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(special, block)));
}
#endif

}  // namespace

std::string_view TEscapedLineReader::TakeOrdinaryRun(bool plainForm) {
  const size_t start = m_pos;
  const size_t end = m_data.size();
  const char *bytes = m_data.data();
  // In the plain form the run's separators are counted as it is taken
  // (LineCommas): from `counted` on they are still to count.
  size_t counted = start;
#ifdef __SSE2__
  // Sixteen bytes at a time where the processor compares them at once.
  bool stopped = false;
  if (!plainForm) {
    while (m_pos + sizeof(__m128i) <= end) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + m_pos));
      if (const unsigned stops = specialBytesOf(block, false); stops != 0) {
        m_pos += static_cast<size_t>(__builtin_ctz(stops));
        return m_data.substr(start, m_pos - start);
      }
      m_pos += sizeof(__m128i);
    }
  } else {
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i quote = _mm_set1_epi8('"');
    bool inQuote = m_lineInQuote;
    TLineCommas counts = m_lineCommas;
    // A block without quotes, outside quotes, adds its commas (each a 1,
    // summed across the block) to two 64-bit counters.
    const __m128i one = _mm_set1_epi8(1);
    __m128i commas = _mm_setzero_si128();
    while (m_pos + sizeof(__m128i) <= end) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + m_pos));
      const unsigned stops = specialBytesOf(block, true);
      const __m128i commaBytes = _mm_cmpeq_epi8(block, comma);
      const auto quoteBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, quote)));
      if ((stops | quoteBits) == 0) {
        if (!inQuote)
          commas = _mm_add_epi64(commas,
                                 _mm_sad_epu8(_mm_and_si128(commaBytes, one), _mm_setzero_si128()));
        m_pos += sizeof(__m128i);
        continue;
      }
      // The bytes of the block before its first special one are the run's.
      const unsigned taken = stops != 0 ? (1U << __builtin_ctz(stops)) - 1 : 0xFFFFU;
      countMasks(quoteBits & taken, static_cast<unsigned>(_mm_movemask_epi8(commaBytes)) & taken,
                 inQuote, counts);
      if (stops != 0) {
        m_pos += static_cast<size_t>(__builtin_ctz(stops));
        stopped = true;
        break;
      }
      m_pos += sizeof(__m128i);
    }
    counts.Commas += static_cast<uint32_t>(_mm_cvtsi128_si64(commas) +
                                           _mm_cvtsi128_si64(_mm_unpackhi_epi64(commas, commas)));
    m_lineCommas = counts;
    m_lineInQuote = inQuote;
    counted = m_pos;
  }
  if (stopped) return m_data.substr(start, m_pos - start);
#endif
  // Eight bytes at a time while none of them is special (a byte above 127 has
  // its top bit set).
  while (m_pos + sizeof(uint64_t) <= end) {
    uint64_t word;
    std::memcpy(&word, bytes + m_pos, sizeof word);
    if ((word & kWordHighs) != 0 || WordHasByte(word, '+') || WordHasByte(word, '\\') ||
        WordHasByte(word, '&') || WordHasByte(word, kCR) || WordHasByte(word, kLF) ||
        (plainForm && WordHasByteBelow(word, 32)))
      break;
    m_pos += sizeof word;
  }
  while (m_pos < end && isOrdinaryByte(static_cast<unsigned char>(bytes[m_pos]), plainForm))
    ++m_pos;
  if (plainForm) countPlain(std::string_view(bytes + counted, m_pos - counted));
  return m_data.substr(start, m_pos - start);
}

void TEscapedLineReader::NoteStrayByte(size_t pos, unsigned char byte, bool plusEscaped) {
  ++m_strayBytes;
  if (plusEscaped) m_linePlusStrays.push_back(pos);
  if (!m_lineHasStrays) m_lineStraySpan.first = pos;
  m_lineStraySpan.second = pos + kEntityLength;
  m_lineHasStrays = true;
  if (!m_lineMayBeUtf8) return;
  // A first look at the bytes' shape (a lead byte, then its continuation
  // bytes side by side); the UTF-8 check proper follows at the line's end.
  const bool besideLast = !m_lineStrays.empty() && m_lineStrays.back().first + kEntityLength == pos;
  if (byte < 0x80) {
    m_lineMayBeUtf8 = m_utf8Needs == 0;
  } else if (byte < 0xC0) {
    m_lineMayBeUtf8 = m_utf8Needs > 0 && besideLast;
    --m_utf8Needs;
  } else if (byte >= 0xC2 && byte <= 0xF4 && m_utf8Needs == 0) {
    m_utf8Needs = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
  } else {
    m_lineMayBeUtf8 = false;
  }
  if (m_lineMayBeUtf8) {
    m_lineStrays.emplace_back(pos, byte);
  } else {
    m_lineStrays.clear();
  }
}

void TEscapedLineReader::EndPlainLine(std::string &line) {
  if (m_utf8Needs > 0) m_lineMayBeUtf8 = false;
  if (!m_lineHasStrays || !m_lineMayBeUtf8) return;
  // The bytes above 127 in runs, each run the entities standing side by side.
  std::vector<std::pair<size_t, size_t>> runs;  // first and last stray of each run
  bool utf8 = true;
  for (size_t k = 0; k < m_lineStrays.size(); ++k) {
    if (m_lineStrays[k].second < 128) continue;
    if (!runs.empty() && runs.back().second + 1 == k &&
        m_lineStrays[k - 1].first + kEntityLength == m_lineStrays[k].first) {
      runs.back().second = k;
    } else {
      runs.emplace_back(k, k);
    }
  }
  std::vector<std::string> runText;
  for (const auto &[first, last] : runs) {
    std::string bytes;
    for (size_t k = first; k <= last; ++k)
      bytes.push_back(static_cast<char>(m_lineStrays[k].second));
    if (DetectTextEncoding(bytes) != TTextEncoding::Utf8) {
      utf8 = false;
      break;
    }
    runText.push_back(TextBytesToAnsi(bytes, TTextEncoding::Utf8, nullptr));
  }
  if (runs.empty() || !utf8) return;
  // Text that another program wrote as UTF-8: each run becomes the characters
  // it encodes, in the form the writer gives them; the control bytes among
  // them stay stray bytes.
  m_lineStraySpan = {};
  m_linePlusStrays.clear();
  std::string read;
  read.reserve(line.size());
  size_t from = 0;
  size_t run = 0;
  bool control = false;
  for (size_t k = 0; k < m_lineStrays.size(); ++k) {
    const size_t at = m_lineStrays[k].first;
    if (m_lineStrays[k].second < 128) {
      read.append(line, from, at - from);
      from = at;
      if (!control) m_lineStraySpan.first = read.size();
      control = true;
      m_lineStraySpan.second = read.size() + kEntityLength;
      continue;
    }
    if (run >= runs.size() || k != runs[run].first) continue;
    read.append(line, from, at - from);
    for (const char c : runText[run]) {
      const auto code = static_cast<unsigned char>(c);
      if (code < 32 || code > 127) {
        appendEntity(read, code);
      } else {
        read.push_back(c);
      }
    }
    from = m_lineStrays[runs[run].second].first + kEntityLength;
    ++run;
  }
  read.append(line, from);
  line = std::move(read);
}

bool StrReadEscapedLine(TEscapedLineReader &reader, std::string &line, bool entityGuard,
                        bool plainForm) {
  line.clear();
  if (plainForm) reader.BeginLine();
  int b = reader.ReadByte();
  if (b < 0) return false;
  if (b == kLF) {
    b = reader.ReadByte();
    if (b < 0) return false;
  }
  if (b >= 128 && !plainForm) {
    // A back-reference: two bytes kept as they are.
    line.push_back(static_cast<char>(b));
    const int second = reader.ReadByte();
    if (second < 0) return false;
    line.push_back(static_cast<char>(second));
    b = reader.ReadByte();
  } else if (b == '?') {
    b = reader.ReadByte();
  }

  // One character of the line as the escapes gave it.
  bool plus = false;
  const auto put = [&line, &reader, &plus, plainForm](char c) {
    if (!plainForm) {
      line.push_back(c);
      return;
    }
    reader.NoteEscapedByte(c);
    if (const size_t at = appendPlainChar(line, c); at != std::string::npos)
      reader.NoteStrayByte(at, static_cast<unsigned char>(c), plus);
  };
  for (;; b = reader.ReadByte()) {
    if (b < 0) return false;
    // Most bytes of a line are plain text: they and the run after them go in whole.
    if (!plus && isOrdinaryByte(b, plainForm)) {
      line.push_back(static_cast<char>(b));
      if (plainForm) reader.NotePlainByte(static_cast<char>(b));
      line.append(reader.TakeOrdinaryRun(plainForm));
      continue;
    }
    if (b == '+' && !plus && reader.PlusEscapes()) {
      plus = true;
      continue;
    }
    if (b == '\\') {
      const int next = reader.ReadByte();
      if (next < 0) return false;
      put(plus128(next, plus));
    } else if (b >= 128 && plainForm) {
      put(plus128(b, plus));
    } else if (b >= 128) {
      // The end mark of the compact form.
      line.push_back(plus128(b - 128, plus));
      break;
    } else if (b == '&') {
      int next = reader.ReadByte();
      if (next < 0) {
        line.push_back('&');
        return false;
      }
      if (!entityGuard && next == '#') {
        line += "&#";
        bool ended = false;
        for (;;) {
          const int d = reader.ReadByte();
          if (d < 0) return false;
          if (d == kCR || d == kLF) {
            ended = true;
            break;
          }
          put(plainForm ? static_cast<char>(d) : low7(d));
          if (d >= 128 && !plainForm) {
            ended = true;
            break;
          }
          if (d < '0' || d > '9') break;
        }
        if (ended) break;
      } else {
        line.push_back('&');
        if (next == '\\') {
          next = reader.ReadByte();
          if (next < 0) return false;
        }
        if ((next == kCR || next == kLF) && !plus) break;
        if (plainForm) {
          put(plus128(next, plus));
        } else {
          line.push_back(plus ? plus128(low7(next), true) : low7(next));
          if (next >= 128) break;
        }
      }
    } else if ((b == kCR || b == kLF) && !plus) {
      break;
    } else {
      put(plus128(b, plus));
    }
    plus = false;
  }
  if (line == "\r") line.clear();
  if (plainForm) reader.EndPlainLine(line);
  return true;
}

void StrResetBuffer() { LogLine("StrResetBuffer"); }

std::string StrExpandPrefixCode(const TStringList &list, int index, int depth) {
  if (index < 0 || index >= list.Count()) return "";
  const std::string &line = list[index];
  if (line.size() < 2 || static_cast<unsigned char>(line[0]) < 128) return line;
  if (depth > kMaxReferenceDepth) return "";
  const int target =
      (static_cast<unsigned char>(line[0]) - 128) * 256 + static_cast<unsigned char>(line[1]);
  std::string head;
  if (target < list.Count()) {
    const std::string &referenced = list[target];
    head = (referenced.size() >= 2 && static_cast<unsigned char>(referenced[0]) >= 128)
               ? StrExpandPrefixCode(list, target, depth + 1)
               : referenced;
  }
  return head + line.substr(2, kMaxReferenceTail);
}

void StrListEncodeLines(TStringList &list) {
  for (auto &line : list) {
    if (line.size() >= 3 && static_cast<unsigned char>(line[0]) >= 128) line = StrDecodeCopy(line);
    line = StrEncode(line);
  }
}

namespace {

// Appends the line with every "+" as "&#43;"; the runs between the "+" signs
// go out as they are.
void appendPlusSignsEscaped(std::string &out, std::string_view line) {
  const size_t start = out.size();
  size_t from = 0;
  for (size_t plus = line.find('+'); plus != std::string_view::npos; plus = line.find('+', from)) {
    out.append(line, from, plus - from);
    // The reader pairs an "&" with the character after it, so an "&" right
    // before the "&#43;" would swallow its "&" ("R&+D" came back as
    // "R&&#43;D"): such "&" go out as entities too, a whole run of them.
    size_t ampersands = 0;
    while (out.size() - ampersands > start && out[out.size() - 1 - ampersands] == '&') ++ampersands;
    out.resize(out.size() - ampersands);
    for (size_t k = 0; k < ampersands; ++k) appendEntity(out, '&');
    out += "&#43;";
    from = plus + 1;
  }
  out.append(line, from);
}

}  // namespace

std::string StrEscapeContentLine(std::string_view line) {
  if (line.empty()) return {};
  if (line == kEndOfSection) return std::string(kEscapedEndOfSection);
  std::string out;
  out.reserve(line.size() + 8);
  const auto first = static_cast<unsigned char>(line[0]);
  if (first == '?' || first == '!' || first >= 128 || line.size() == 1) out.push_back('?');
  appendPlusSignsEscaped(out, line);
  return out;
}

std::string StrEscapePlusSigns(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  appendPlusSignsEscaped(out, text);
  return out;
}

// ---- Multi-section files ----

namespace {

// Empties what a reading fills.
void clearSections(std::array<TFileSection, 8> &sections, std::string *trailerName,
                   std::string *trailerText, std::string *header) {
  if (header) header->clear();
  for (auto &s : sections) {
    if (s.list) s.list->Clear();
  }
  if (trailerName && !trailerName->empty() && trailerText) trailerText->clear();
}

// The sections of a cellar file a full save always closes: the wines and the
// six after them. An eighth section, the "Config" one, may be left off.
constexpr size_t kClosedSections = 7;

// The sections and the trailer as the reader gives them, in the file's order.
void readSections(TEscapedLineReader &reader, std::array<TFileSection, 8> &sections,
                  std::string *trailerName, std::string *trailerText,
                  const TStr8ListsLoadOptions &options, std::string *header) {
  const bool wantTrailer = trailerName && !trailerName->empty();
  // The name line of a section whose "EOF" before it is missing, read as the
  // last line of the section before.
  std::string nextName;
  const std::span<const std::string_view> names = options.laterSectionNames;
  if (options.unendedSections) *options.unendedSections = false;
  TSectionsEnd ended;
  // Only a file of named sections closes them: a file of one unnamed
  // section (an export of wines) ends where its lines end.
  const bool named = !(sections[0].name && *sections[0].name == kNoMarker);
  for (size_t i = 0; i < sections.size(); ++i) {
    TFileSection &s = sections[i];
    if (i > 0 && !s.list) break;
    if (!s.list && (!s.name || s.name->empty())) continue;
    const bool hasNameLine = !(s.name && *s.name == kNoMarker);
    reader.SetPlusEscapes(true);
    std::string name;
    if (hasNameLine) {
      if (nextName.empty()) {
        const bool whole = StrReadEscapedLine(reader, name, options.entityGuard, options.plainForm);
        if (!whole && named && (i < kClosedSections || !name.empty())) {
          // No name line, or one the end cut short: the file ends before
          // this section.
          ended.Early = true;
          name.clear();
        }
      } else if (i > 0 && i - 1 < names.size() && names[i - 1] == nextName) {
        name = std::move(nextName);
        nextName.clear();
      } else {
        // A later section's name: this one is not in the file.
        if (s.name) s.name->clear();
        continue;
      }
      if (s.name) *s.name = name;
      if (i == 0 && options.returnHeader && header) *header = name;
      reader.SetPlusEscapes(options.plainPlusSection.empty() || name != options.plainPlusSection);
    }
    if (i == 0 && options.straySpans) options.straySpans->clear();
    if (i == 0 && options.lineCommas) options.lineCommas->clear();
    const auto later = i < names.size() ? names.subspan(i) : std::span<const std::string_view>();
    const bool first = i == 0;
    const TLinesEnd end = readSectionLines(
        reader, s.list, nullptr, options, first ? options.straySpans : nullptr, later,
        later.empty() ? nullptr : &nextName, first && options.sectionsEnd != nullptr);
    if (!nextName.empty() && options.unendedSections) *options.unendedSections = true;
    if (options.expandReferences && s.list) expandReferences(*s.list);
    if (!named) continue;
    // A section a full save closes that ends with the data. The eighth (the
    // settings' one line, or the unnamed empty one of a new cellar) may end
    // there: only a line cut short says the file was cut in it.
    if (end == TLinesEnd::CutLine || (end == TLinesEnd::EndOfData && i < kClosedSections)) {
      ended.Early = true;
      if (first) ended.InFirstSection = true;
      if (first && end == TLinesEnd::CutLine && options.sectionsEnd) ended.LastLineCut = true;
    }
  }
  if (wantTrailer) {
    std::string name;
    reader.SetPlusEscapes(true);
    if (StrReadEscapedLine(reader, name, options.entityGuard, options.plainForm)) {
      *trailerName = name;
      reader.SetPlusEscapes(options.plainPlusSection.empty() || name != options.plainPlusSection);
      readSectionLines(reader, nullptr, trailerText, options);
    }
  }
  if (options.strayBytes) *options.strayBytes = reader.StrayBytes();
  if (options.sectionsEnd) *options.sectionsEnd = ended;
}

}  // namespace

bool Str8ListsLoadFromFile(const std::string &fileName, std::array<TFileSection, 8> sections,
                           std::string *trailerName, std::string *trailerText,
                           const TStr8ListsLoadOptions &options, std::string *header) {
  LogLine("Str8ListsLoadFromFile: " + fileName);
  clearSections(sections, trailerName, trailerText, header);
  const bool wantTrailer = trailerName && !trailerName->empty();

  if (fileName.empty() || !fileExists(fileName)) {
    for (int i = 0; i < 4; ++i) {
      if (sections[static_cast<size_t>(i)].list) sections[static_cast<size_t>(i)].list->Add("");
    }
    if (!fileName.empty()) {
      LogLine("StrListLoad: Cannot Open " + fileName);
      ConfirmError("Cannot Open " + fileName);
    }
    return false;
  }

  const auto cannotRead = [&](int error) {
    SetIOResult(error ? error : EIO);
    IOResultOK(0, "Cannot read " + fileName + "\r\n" +
                      "Check that you do not have the file already open in another application");
    return false;
  };
  TFilePieces file(fileName);
  if (!file.IsOpen()) return cannotRead(errno);
  TEscapedLineReader reader(file);
  readSections(reader, sections, trailerName, trailerText, options, header);
  if (file.Failed()) {
    // What was read before the failure is not the file: none of it is kept.
    for (auto &s : sections) {
      if (s.list) s.list->Clear();
    }
    if (header) header->clear();
    if (wantTrailer && trailerText) trailerText->clear();
    return cannotRead(file.Error());
  }
  return true;
}

void Str8ListsLoadFromText(std::string text, std::array<TFileSection, 8> sections,
                           std::string *trailerName, std::string *trailerText,
                           const TStr8ListsLoadOptions &options, std::string *header) {
  clearSections(sections, trailerName, trailerText, header);
  TEscapedLineReader reader(std::move(text));
  readSections(reader, sections, trailerName, trailerText, options, header);
}

bool StrListLoadFromFile(const std::string &fileName, std::string &name, TStringList &list) {
  LogLine(">StrListLoadFromFile: " + fileName);
  std::array<TFileSection, 8> sections{};
  sections[0] = {&name, &list};
  TStr8ListsLoadOptions options;
  options.entityGuard = true;
  options.returnHeader = true;
  options.skipEmpty = false;
  options.expandReferences = true;
  const bool read = Str8ListsLoadFromFile(fileName, sections, nullptr, nullptr, options);
  LogLine("<StrListLoadFromFile: " + fileName);
  if (!read) {
    list.Clear();
    name.clear();
    return false;
  }
  return !name.empty();
}

std::string StrPrewriteName(const std::string &fileName) {
  return tempFolderFor(fileName) + "Prewrite [" + pathTag(fileName) + "] " + baseName(fileName);
}

std::string StrPreviousName(const std::string &fileName) {
  return tempFolderFor(fileName) + "Previous [" + pathTag(fileName) + "] " + baseName(fileName);
}

namespace {

// Appends the content line's file form; scratch is reused from line to line.
// True when the entity escape and the line escape leave the line as it is:
// no byte that becomes an entity, no backslash (doubled) and no "+"
// (written as an entity). An apostrophe or an "&" before a plain byte stays.
bool escapesChangeNothing(std::string_view line) {
  const auto changes = [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 32 || b > 127 || c == '\\' || c == '+';
  };
  size_t i = 0;
#ifdef __SSE2__
  // Sixteen bytes at a time: a full save checks every wine line.
  const __m128i lastControl = _mm_set1_epi8(31);
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i plus = _mm_set1_epi8('+');
  for (; i + sizeof(__m128i) <= line.size(); i += sizeof(__m128i)) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line.data() + i));
    const __m128i changed =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(block, lastControl), lastControl),
                     _mm_or_si128(_mm_cmpeq_epi8(block, backslash), _mm_cmpeq_epi8(block, plus)));
    // A byte above 127 has its top bit set, which the mask reads too.
    if (_mm_movemask_epi8(_mm_or_si128(changed, block)) != 0) return false;
  }
#endif
  for (; i + sizeof(uint64_t) <= line.size(); i += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, line.data() + i, sizeof word);
    if ((word & kWordHighs) != 0 || WordHasByteBelow(word, 32) || WordHasByte(word, '\\') ||
        WordHasByte(word, '+'))
      return false;
  }
  return std::none_of(line.begin() + static_cast<ptrdiff_t>(i), line.end(), changes);
}

void appendContentLine(std::string &out, std::string_view line, std::string &scratch) {
  // Most lines hold nothing either escape changes: they go out as they are.
  if (line.size() > 1 && line[0] != '?' && line[0] != '!' && line != kEndOfSection &&
      escapesChangeNothing(line)) {
    out += line;
    return;
  }
  scratch.assign(line);
  StrEncodeInPlace(scratch);
  out += StrEscapeContentLine(scratch);
}

}  // namespace

std::string StrContentLineFileForm(std::string_view line) {
  std::string out;
  std::string scratch;
  appendContentLine(out, line, scratch);
  return out;
}

namespace {

// Hands the bytes of a multi-section file to put, a piece at a time, and
// those that stay in place until the end (the lines in the file's form and
// their line ends) to putKept.
template <typename Put, typename PutKept>
void emitSections(int sectionCount,
                  const std::array<std::pair<std::string, const TStringList *>, 8> &sections,
                  const std::string &trailerName, const std::string &trailerText,
                  const TFileFormLines *firstSectionLines, Put &&put, PutKept &&putKept) {
  std::string pending;  // the line ends and marker lines between the lists' lines
  auto addLine = [&](std::string_view line) {
    pending += line;
    pending += "\r\n";
  };
  auto flush = [&] {
    put(std::string_view(pending));
    pending.clear();
  };
  std::string encoded;
  for (const auto &[name, list] : sections) {
    const bool inFileForm = firstSectionLines && &name == &sections[0].first;
    if (!list && !inFileForm) continue;
    const bool noMarker = name == kNoMarker;
    if (!name.empty() && !noMarker) addLine(name);
    if (inFileForm) {
      // Already in the file's form, and the wine section is most of the
      // file: its lines go out as they stand, never copied into one text.
      flush();
      for (const std::string_view line : *firstSectionLines) {
        putKept(line);
        putKept(std::string_view("\r\n"));
      }
    } else {
      for (const auto &line : *list) {
        appendContentLine(pending, line, encoded);
        pending += "\r\n";
      }
    }
    if (sectionCount > 1 && !noMarker) addLine(kEndOfSection);
  }
  if (!trailerName.empty() && trailerName != kNoMarker) {
    addLine(trailerName);
    pending += trailerText;
    if (!trailerText.empty() && trailerText.back() != '\n') pending += "\r\n";
    addLine(kEndOfSection);
  }
  flush();
}

}  // namespace

std::string Str8ListsText(
    int sectionCount, const std::array<std::pair<std::string, const TStringList *>, 8> &sections,
    const std::string &trailerName, const std::string &trailerText,
    const TFileFormLines *firstSectionLines) {
  std::string out;
  size_t estimate = 0;
  for (const auto &s : sections) {
    if (s.second) {
      for (const auto &line : *s.second) estimate += line.size() + 8;
    }
  }
  if (firstSectionLines)
    for (const std::string_view line : *firstSectionLines) estimate += line.size() + 2;
  out.reserve(estimate + trailerText.size() + 256);
  const auto append = [&out](std::string_view piece) { out += piece; };
  emitSections(sectionCount, sections, trailerName, trailerText, firstSectionLines, append, append);
  return out;
}

std::string StrListFileText(const TStringList &list, const std::string &name) {
  std::array<std::pair<std::string, const TStringList *>, 8> sections{};
  sections[0] = {name, &list};
  return Str8ListsText(1, sections, "", "");
}

namespace {

std::string folderPartOf(const std::string &path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

bool Str8ListsSaveToFile(const std::string &fileName, int sectionCount,
                         const std::array<std::pair<std::string, const TStringList *>, 8> &sections,
                         const std::string &trailerName, const std::string &trailerText,
                         const TSafeWriteOptions &options,
                         const TFileFormLines *firstSectionLines) {
  LogLine("Write " + fileName);
  const std::string prewrite = StrPrewriteName(fileName);
  const std::string previous = StrPreviousName(fileName);

  const unsigned modeLimit = options.privateFile ? kPrivateFileMode : kAnyFileMode;
  // Whatever fails, no temporary copy is left behind: the target is either
  // the old file or the new one, whole, and the copies would only pile up.
  auto failed = [&](const std::string &logText, const std::string &error) {
    const std::string reason = std::strerror(errno ? errno : EIO);
    LogLine(logText + fileName + " (" + error + ")");
    deleteFile(previous);
    deleteFile(prewrite);
    if (options.reason) *options.reason = reason;
    return false;
  };
  auto done = [&](const TFileIdentity &identity) {
    if (options.written) *options.written = identity;
    return true;
  };
  // The file's bytes, written as they are made, so the wine section is not
  // copied into one text first.
  auto writeTo = [&](TAtomicFileWriter &writer) {
    emitSections(
        sectionCount, sections, trailerName, trailerText, firstSectionLines,
        [&writer](std::string_view piece) { writer.Write(piece); },
        [&writer](std::string_view piece) { writer.WriteKept(piece); });
  };

  // The new content is written once, whole and synced, as the "Prewrite "
  // copy (a copy left by a killed save goes first, so its mode is not kept;
  // the copy has the target's mode from its first byte). The copy's folder is
  // not synced: the copy counts only once it is renamed onto the target,
  // whose folder is.
  std::string error;
  deleteFile(prewrite);
  TAtomicFileWriter writer;
  bool prewritten = writer.Open(prewrite, modeLimit, &error, fileName);
  if (!prewritten && errno == ENOENT && !folderPartOf(prewrite).empty()) {
    // The work folder was removed while the program ran: it is made again.
    UtilForceFolder(folderPartOf(prewrite));
    prewritten = writer.Open(prewrite, modeLimit, &error, fileName);
  }
  if (prewritten) {
    writeTo(writer);
    prewritten = writer.Commit(&error, false);
  }
  if (!prewritten) {
    // The work folder cannot take the copy (a full disk, say): the atomic
    // write needs no more than the target's own folder, so the file is
    // written there, and a failure then is the target's folder's.
    LogLine("Write Prewrite not OK in " + folderPartOf(prewrite) + " (" + error +
            ") - writing beside " + fileName);
    deleteFile(prewrite);
    TAtomicFileWriter beside;
    if (!beside.Open(fileName, modeLimit, &error)) return failed("Write Rewrite not OK - ", error);
    writeTo(beside);
    if (!beside.Commit(&error)) return failed("Write Rewrite not OK - ", error);
    return done(beside.Committed());
  }
  // The "Previous " copy is the old file under a second name where the file
  // system allows it, rather than its bytes read back and written again.
  deleteFile(previous);
  if (fileExists(fileName) && !LinkOrCopyFile(fileName, previous, &error, modeLimit))
    return failed("Write Rename to Previous not OK - ", error);
  // The target itself is replaced by one rename, so it is always whole. A
  // work folder on another file system cannot be renamed across: the
  // content is then copied beside the target.
  TFileIdentity written = writer.Committed();
  if (!AtomicMoveFile(prewrite, fileName, &error, modeLimit)) {
    std::string out;
    TAtomicFileWriter copy;
    if (errno != EXDEV || !ReadWholeFile(prewrite, out) ||
        !copy.Open(fileName, modeLimit, &error) || !copy.Write(out) || !copy.Commit(&error))
      return failed("Write Write Prewrite not OK - ", error);
    written = copy.Committed();
  }
  // The old file now has no other name than the "Previous " copy; the file
  // system frees its blocks after the save has returned.
  if (!previous.empty()) RemoveFileFreeingInBackground(previous);
  deleteFile(prewrite);
  return done(written);
}

bool StrListSaveToFile(const std::string &fileName, const TStringList &list,
                       const std::string &name, const TSafeWriteOptions &options) {
  std::array<std::pair<std::string, const TStringList *>, 8> sections{};
  sections[0] = {name, &list};
  return Str8ListsSaveToFile(fileName, 1, sections, "", "", options);
}

// ---- TStrBuffer ----

namespace {

// One line as the counter reads it (entities kept), from the file's bytes
// held whole: plain runs are taken at once. last is the last byte read of the
// line before, so that a CR LF pair ends one line only.
bool readCountedLine(TEscapedLineReader &reader, std::string &line, int &last) {
  line.clear();
  int b = reader.ReadByte();
  if (b < 0) return false;
  if (b == kLF && last == kCR) b = reader.ReadByte();
  if (b < 0) return false;
  if (b >= 128) {
    line.push_back(static_cast<char>(b));
    const int second = reader.ReadByte();
    if (second >= 0) line.push_back(static_cast<char>(second));
    b = reader.ReadByte();
  } else if (b == '?') {
    b = reader.ReadByte();
  }
  bool plus = false;
  for (;; b = reader.ReadByte()) {
    if (b < 0) break;
    last = b;
    if (!plus && isOrdinaryByte(b)) {
      line.push_back(static_cast<char>(b));
      const std::string_view run = reader.TakeOrdinaryRun();
      line.append(run);
      if (!run.empty()) last = static_cast<unsigned char>(run.back());
      continue;
    }
    if (b == '+' && !plus) {
      plus = true;
      continue;
    }
    if (b == '\\') {
      const int next = reader.ReadByte();
      if (next < 0) break;
      line.push_back(plus128(next, plus));
    } else if (b >= 128) {
      line.push_back(plus128(b - 128, plus));
      break;
    } else if (b == '&') {
      line.push_back('&');
      const int next = reader.ReadByte();
      if (next < 0) break;
      last = next;
      if ((next == kCR || next == kLF) && !plus) break;
      line.push_back(plus128(next, plus));
    } else if ((b == kCR || b == kLF) && !plus) {
      break;
    } else {
      line.push_back(plus128(b, plus));
    }
    plus = false;
  }
  if (line == "\r") line.clear();
  return true;
}

}  // namespace

int TStrBuffer::BufFastLinesTilFirstEOF(const std::string &fileName) {
  UtilProcessMessages();
  TFilePieces file(fileName);
  if (!file.IsOpen()) return 0;
  TEscapedLineReader reader(file);
  int last = 0;
  int count = 0;
  std::string line;
  while (readCountedLine(reader, line, last)) {
    if (line == kEndOfSection) break;
    if (++count >= kLineCountLimit) {
      count = 0;
      break;
    }
  }
  // A file that could not be read to its end has no count to give.
  return file.Failed() ? 0 : count;
}

int StrCountLinesTilFirstEOF(const std::string &fileName) {
  TStrBuffer buffer;
  return buffer.BufFastLinesTilFirstEOF(fileName);
}

int StrFileLineCount(const std::string &fileName) { return StrCountLinesTilFirstEOF(fileName); }
