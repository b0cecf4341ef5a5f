/*
 * Turns a guide held in memory into the bytes of its files and writes them under a country code.
 * THxtWriter codes the long texts as word numbers and builds the dictionary as it goes, so the
 * word list is complete only after the last text has been added. Wines, vintages and list lines
 * have packers of their own, and RefGuideFileBytes gathers the results by file name before
 * anything touches the disk.
 */
#include "core/guide/guide_writer.h"

#include <QDir>
#include <QFile>
#include <algorithm>

#include "core/guide/guide_load.h"
#include "core/guide/guide_notes.h"
#include "core/storage/multi_section_file.h"
#include "core/text/csv_codec.h"
#include "core/text/text_routines.h"

namespace {

constexpr size_t kMaskBytes = 5;
constexpr int kNoYearCode = -127;
constexpr uint8_t kNewChainBit = 0x80;
constexpr uint8_t kCarriedBits = 0x7F;

constexpr int kOneByteTokenLimit = 128;
// A reference carries its text's length in one byte.
constexpr size_t kMaxReferencedLength = 255;
// A reference takes five bytes; shorter texts are written again.
constexpr size_t kMinReferencedLength = 6;

// Token values with a meaning of their own: no word can carry them.
bool reservedToken(int n) {
  return n == kTokenEnd || n == kTokenLiteral || n == kTokenRef24 || n == kTokenRef16 ||
         n == kTokenHighWord;
}

// Real years stop at -126, so none can be mistaken for the no-year code -127: 2012 gives 12, 1850
// gives -126 and 0 gives -127.
int8_t yearCode(int year) {
  return year == 0 ? int8_t{kNoYearCode} : static_cast<int8_t>(std::clamp(year - 2000, -126, 127));
}

}  // namespace

// Only the blank separates words, so line ends and punctuation stay inside them. Runs of blanks
// and blanks at either end leave no empty words.
std::vector<std::string> RefWordsOfText(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    const size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// Writes a bit mask of the non-zero bytes, then just those bytes. A non-zero byte 10 sets bit 2 of
// mask byte 1; an all-zero wine takes five bytes. Records therefore differ in length and can only
// be found by reading from the start. Five masks cover at most 40 bytes of wine block.
std::string RefPackWineRecord(const TGuideWine &wine) {
  std::array<uint8_t, kMaskBytes> masks{};
  std::string stored;
  for (size_t j = 0; j < kGuideWineSize; ++j) {
    if (wine.bytes[j] == 0) continue;
    masks[j / 8] = static_cast<uint8_t>(masks[j / 8] | (1U << (j % 8)));
    stored += static_cast<char>(wine.bytes[j]);
  }
  return std::string(masks.begin(), masks.end()) + stored;
}

// The top bit of the last byte marks the start of a chain, so it is cut from the carried bits
// before being set.
TVintageSlot RefVintageSlot(const TGuideVintage &vintage, bool first) {
  return {static_cast<uint8_t>(yearCode(vintage.year)),
          static_cast<uint8_t>(yearCode(vintage.best)),
          static_cast<uint8_t>(std::clamp(vintage.rating, 0, 255)),
          static_cast<uint8_t>((vintage.carried & kCarriedBits) | (first ? kNewChainBit : 0))};
}

void RefAppendVintageChain(std::vector<TVintageSlot> &table, TGuideWine &wine,
                           std::vector<TGuideVintage> chain) {
  // Vintages without a year (0) come first, and equal years keep their given order. Sorting before
  // the cut means that the latest years are the ones dropped beyond 255.
  std::stable_sort(chain.begin(), chain.end(),
                   [](const TGuideVintage &a, const TGuideVintage &b) { return a.year < b.year; });
  // The vintage count is one byte.
  if (chain.size() > 255) chain.resize(255);
  // Start 0 stands for no chain, so the table must already hold its header slot when the first
  // chain is added.
  const int32_t start = chain.empty() ? 0 : static_cast<int32_t>(table.size());
  for (size_t i = 0; i < chain.size(); ++i) table.push_back(RefVintageSlot(chain[i], i == 0));
  // Low byte first: start 300 is stored as 44, 1, 0, 0.
  for (size_t i = 0; i < 4; ++i)
    wine.bytes[guideblock::kVintageChainStart + i] =
        static_cast<uint8_t>(static_cast<uint32_t>(start) >> (8 * i));
  wine.bytes[guideblock::kVintageCount] = static_cast<uint8_t>(chain.size());
}

TVintageSlot RefVintageHeader(int dataYear) {
  return {static_cast<uint8_t>(yearCode(dataYear)), 0, kVintageHeaderMark, 0};
}

std::string RefListFileBytes(const TStringList &lines, const std::string &name) {
  return StrListFileText(lines, name);
}

// Scrambled first and encoded second; a reader has to undo them in the opposite order.
std::string RefScrambledWineryLine(std::string_view name) { return StrEncode(StrScramble(name)); }

std::string RefVarietalNotesLine(std::string_view name, std::string_view related,
                                 std::string_view notes) {
  const std::string line =
      CsvJoin(TStringList{std::string(name), "", std::string(related), std::string(notes)});
  // The joined line is encoded before scrambling as well as after it, one layer more than a winery
  // name gets.
  return StrEncode(StrScramble(StrEncode(line)));
}

std::string RefDictionaryLine(std::string_view word) {
  std::string line;
  // Two letters from A to P carry the high and low half of the byte: a backslash, 92, is 5 and 12
  // and becomes "!FM".
  const auto coded = [&line](unsigned char c) {
    line += '!';
    line += static_cast<char>('A' + c / 16);
    line += static_cast<char>('A' + c % 16);
  };
  for (const char ch : word) {
    const auto c = static_cast<unsigned char>(ch);
    // Line ends are coded too ("!AN", "!AK"): a backslash in a stored line is
    // itself escaped by the list file.
    if (c < 32 || c > 126 || c == '\\' || c == '!' || c == '#' || c == ';' || c == '&' ||
        c == '~') {
      coded(c);
    } else {
      line += static_cast<char>(c);
    }
  }
  // "/@" alone stands for "@" without its blank.
  if (line == "/@") line = "!CP@";
  return line;
}

// ---- THxtWriter ----

THxtWriter::THxtWriter() : m_bytes(1, '\0') {}

// Numbers are line numbers from 1, and a word keeps its first one. Starting from an empty list,
// the first word gets 1, the second 3 because 2 is reserved, and the fifth 9 because 6, 7 and 8
// are skipped.
int THxtWriter::WordNumber(const std::string &word) {
  const auto found = m_wordNumbers.find(word);
  if (found != m_wordNumbers.end()) return found->second;
  // Word numbers equal to the codes of the token stream cannot be named by a
  // token: those lines stay empty.
  while (reservedToken(m_words.Count() + 1)) m_words.Add("");
  m_words.Add(RefDictionaryLine(word));
  const int n = m_words.Count();
  m_wordNumbers.emplace(word, n);
  return n;
}

// The top bit of the first byte tells the forms apart. Word 300 becomes 307, stored as 1 and 51;
// word 32760 becomes 32767, the last value that leaves the top bit clear. Higher numbers follow a
// marker as a two-byte rest, which reaches up to word 98296.
void THxtWriter::appendWordToken(int n) {
  if (n < kOneByteTokenLimit) {
    m_bytes += static_cast<char>(0x80 | n);
  } else if (n < kHighWordBase) {
    const int value = n + kTwoByteTokenOffset;
    m_bytes += static_cast<char>(value >> 8);
    m_bytes += static_cast<char>(value & 0xFF);
  } else {
    const int rest = n - kHighWordBase;
    m_bytes += static_cast<char>(0x80 | kTokenHighWord);
    m_bytes += static_cast<char>(rest >> 8);
    m_bytes += static_cast<char>(rest & 0xFF);
  }
}

// The prefix keeps a literal text apart from a word text with the same characters, since their
// stored bytes differ.
std::string THxtWriter::textKey(std::string_view text, bool literal) {
  if (literal) return "L" + std::string(text);
  // Texts of the same words are the same text.
  std::string key = "W";
  for (const std::string &word : RefWordsOfText(text)) key += word + " ";
  return key;
}

// Writes the text at the current end, as a reference to an earlier copy where that copy is 6 to
// 255 bytes long. Something is written in either case, because the parts of a winery entry are
// read one after another.
void THxtWriter::appendText(std::string_view text, bool literal) {
  const std::string key = textKey(text, literal);
  const auto written = m_texts.find(key);
  if (written != m_texts.end() && written->second.second <= kMaxReferencedLength &&
      written->second.second >= kMinReferencedLength) {
    const uint32_t at = written->second.first;
    // Two position bytes reach 65535; beyond that a third is needed, so 70000 is written as 1, 17,
    // 112.
    if (at <= 0xFFFF) {
      m_bytes += static_cast<char>(0x80 | kTokenRef16);
      m_bytes += static_cast<char>(written->second.second);
    } else {
      m_bytes += static_cast<char>(0x80 | kTokenRef24);
      m_bytes += static_cast<char>(written->second.second);
      m_bytes += static_cast<char>((at >> 16) & 0xFF);
    }
    m_bytes += static_cast<char>((at >> 8) & 0xFF);
    m_bytes += static_cast<char>(at & 0xFF);
    m_bytes += static_cast<char>(0x80 | kTokenEnd);
    return;
  }
  const auto start = static_cast<uint32_t>(m_bytes.size());
  // An empty literal takes the other branch and becomes a lone end token.
  if (literal && !text.empty()) {
    // A literal run ends the whole text at its 0 byte; a text cannot hold one.
    m_bytes += static_cast<char>(0x80 | kTokenLiteral);
    for (char c : text)
      if (c != '\0') m_bytes += c;
    m_bytes += '\0';
  } else {
    for (const std::string &word : RefWordsOfText(text)) appendWordToken(WordNumber(word));
    m_bytes += static_cast<char>(0x80 | kTokenEnd);
  }
  // Only full copies are recorded, and emplace keeps the first, so a reference never points to
  // another reference.
  m_texts.emplace(key, std::make_pair(start, m_bytes.size() - start));
}

// A repeated text returns its first position and writes nothing, whatever its length. The buffer
// starts with one filler byte, so no text gets position 0, which readers take as no entry.
uint32_t THxtWriter::AddText(std::string_view text, bool literal) {
  const std::string key = textKey(text, literal);
  const auto written = m_texts.find(key);
  if (written != m_texts.end()) return written->second.first;
  const auto start = static_cast<uint32_t>(m_bytes.size());
  appendText(text, literal);
  return start;
}

// Lays out the notes, a three-byte mask of the filled fields and then those fields in order,
// without gaps. Returns the position of the notes. Fields 0 and 4 alone give the mask bytes 17, 0,
// 0.
uint32_t THxtWriter::AddWineryEntry(std::string_view notes,
                                    const std::array<std::string, 24> &fields) {
  // Contact fields are stored as characters: they are never shared as words.
  static constexpr std::array<bool, 24> kLiteral = {
      false, false, false, false, true, true,  true,  false, false, false, false, false,
      true,  false, false, false, true, false, false, false, false, false, false, false};
  const auto start = static_cast<uint32_t>(m_bytes.size());
  appendText(notes, false);
  uint32_t mask = 0;
  for (size_t i = 0; i < fields.size(); ++i)
    if (!fields[i].empty()) mask |= 1U << i;
  m_bytes += static_cast<char>(mask & 0xFF);
  m_bytes += static_cast<char>((mask >> 8) & 0xFF);
  m_bytes += static_cast<char>((mask >> 16) & 0xFF);
  for (size_t i = 0; i < fields.size(); ++i)
    if (!fields[i].empty()) appendText(fields[i], kLiteral[i]);
  return start;
}

// ---- Files ----

std::map<std::string, std::string> RefGuideFileBytes(const TGuideFiles &guide) {
  std::map<std::string, std::string> files;
  files["labl.dat"] = RefListFileBytes(guide.labels, "Labels");
  // A redirected country gets an empty list whose name is the redirect itself.
  files["type.dat"] = guide.varietyRedirect.empty() ? RefListFileBytes(guide.varietals, "Varieties")
                                                    : RefListFileBytes({}, guide.varietyRedirect);
  TStringList scrambled;
  for (const std::string &name : guide.wineries) scrambled.Add(RefScrambledWineryLine(name));
  files["winy1.dat"] = RefListFileBytes(scrambled, "Wineries");
  files["winy2.dat"] = RefListFileBytes(guide.wineryRegions, "Winery Regions");
  files["winy3.dat"] = RefListFileBytes(guide.wineryDetails, "Winery Details");
  files["winy4.dat"] = RefListFileBytes(guide.wineryDataYears, "Winery Data Years");
  files["regn.dat"] = RefListFileBytes(guide.regions, "Regions");
  files["barc.dat"] = RefListFileBytes(guide.barcodes, "Barcodes");
  files["cons.dat"] = RefListFileBytes(guide.consensus, "Consensus");
  // The dictionary and the coded texts go out as a pair, since neither can be read without the
  // other.
  if (!guide.words.Empty() || !guide.hxt.empty()) {
    files["word.dat"] = RefListFileBytes(guide.words, "Words");
    files["wine.hxt"] = guide.hxt;
  }
  std::string wines;
  for (const TGuideWine &wine : guide.wines) wines += RefPackWineRecord(wine);
  files["wine.ref"] = std::move(wines);
  std::string vintages;
  vintages.reserve(guide.vintages.size() * 4);
  for (const TVintageSlot &slot : guide.vintages) vintages.append(slot.begin(), slot.end());
  files["vint.dat"] = std::move(vintages);
  return files;
}

bool RefWriteFileBytes(const std::string &path, const std::string &bytes) {
  RefForgetFolderListings();
  QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // A short write or a failed flush counts as failure. The old contents are gone by then, as
  // opening truncates the file.
  return file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
             static_cast<qint64>(bytes.size()) &&
         file.flush();
}

// The path is joined without a separator, so refDir must end in one.
bool RefWriteGuideFiles(const std::string &refDir, const std::string &code,
                        const TGuideFiles &guide) {
  QDir().mkpath(QFile::decodeName(QByteArray::fromStdString(refDir)));
  bool ok = true;
  // The write comes before the test of ok, so one failure doesn't keep the remaining files from
  // being written.
  for (const auto &[name, bytes] : RefGuideFileBytes(guide))
    ok = RefWriteFileBytes(refDir + code + name, bytes) && ok;
  return ok;
}
