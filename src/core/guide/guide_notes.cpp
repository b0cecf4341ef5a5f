/*
 * Decodes the guide's compressed text file through a country's word dictionary, and builds winery
 * details and grape variety notes from it and from a scrambled list. One open file with its read
 * position, one dictionary and one set of winery fields are shared by the calls, so what a call
 * returns can depend on the call before it. A winery lookup runs from name to list line, to entry
 * position, to decoded notes, then to a bit mask and the fields it announces. Variety notes are
 * appended to a wine's notes as a block, and removed again by matching that block's exact text.
 */
#include "core/guide/guide_notes.h"

#include <QFile>
#include <QFileInfo>
#include <array>

#include "core/guide/country_switch.h"
#include "core/guide/guide_load.h"
#include "core/guide/guide_lookup.h"
#include "core/model/food_match.h"
#include "core/model/guide_interface.h"
#include "core/storage/cellar_store.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/plain_text_file.h"
#include "core/storage/winery_file.h"
#include "core/text/csv_codec.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/string_list.h"

namespace {

constexpr int kCallWineryDetails = 1005;
constexpr int kCallReadHxt = 1006;

// A prefix reference deeper than this gives an empty word.
constexpr int kMaxWordDepth = 10;
// Referenced texts nest at most this deep, so that a damaged file that refers
// to itself cannot recurse without end.
constexpr int kMaxTextDepth = 32;
// The last of the 32 field slots; it repeats the loaded mark, so that a full list of the fields
// carries it too.
constexpr int kLoadedMarkField = 31;

struct THxtFile {
  // The name as the caller gave it, before RefResolvedFileName. Empty means that no file is held.
  std::string path;
  std::string data;
  // Kept between calls: a decode with start 0 goes on from here. It may run past the end of data.
  size_t pos = 0;
  int counted = 0;  // bytes read by the text being decoded
};

THxtFile &hxt() {
  static THxtFile file;
  return file;
}

struct TDetailsCache {
  // The winery name as last asked for, before normalising. A repeated request for it ends at once,
  // even if nothing was found.
  std::string lastWinery;
  // "YES" once a lookup has finished, whether or not it found anything; empty when the fields
  // belong to no finished lookup.
  std::string loadedMark;
  // The record the fields were fetched for; its country code picks the text file and the
  // dictionary.
  TCellar details;
  std::array<std::string, 32> fields;
};

TDetailsCache &cache() {
  static TDetailsCache c;
  return c;
}

// The varietal notes: three parallel lists, item 0 never looked up.
struct TVarietalNotes {
  TStringList names;
  TStringList related;
  TStringList notes;
  // Set once the file was read or found missing: a guide without varietal
  // notes is not an error, and every shown wine would otherwise ask again.
  bool tried = false;
};

TVarietalNotes &varietalNotes() {
  static TVarietalNotes v;
  return v;
}

constexpr std::string_view kVarietalHeading = "Varietal Notes:";

bool startsWithText(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && AnsiSameText(s.substr(0, prefix.size()), prefix);
}

// The country of the loaded guide, or the one from the settings while no guide has named its own.
std::string guideCountry() {
  return Guide().sCountry.empty() ? Ini().inisCountry : Guide().sCountry;
}

// Past the end of the data this gives 0 and still moves on, so a cut-off file reads as zeros and
// the byte limits of the decoder still end its loops.
uint8_t readByte() {
  THxtFile &f = hxt();
  if (f.pos >= f.data.size()) {
    ++f.pos;
    return 0;
  }
  return static_cast<uint8_t>(f.data[f.pos++]);
}

// Counts towards the limit of the text being decoded. The mask bytes behind a winery's notes
// belong to no text and are read with readByte instead.
uint8_t readCountedByte() {
  ++hxt().counted;
  return readByte();
}

// A first byte with its high bit set is a whole token: 0x85 gives 5. Otherwise two bytes form the
// number, high byte first, less the offset, so frequent words can take one byte.
int readToken() {
  const uint8_t b1 = readCountedByte();
  if (b1 & 0x80) return b1 & 0x7F;
  const uint8_t b2 = readCountedByte();
  return b1 * 256 + b2 - kTwoByteTokenOffset;
}

int readWord16() {
  // The high byte is read in a statement of its own, because C++ does not fix the order in which
  // the two operands of a sum are evaluated.
  const int hi = readCountedByte();
  return hi * 256 + readCountedByte();
}

int readWord24() {
  const int hi = readCountedByte();
  const int mid = readCountedByte();
  return (hi << 16) | (mid << 8) | readCountedByte();
}

// Loads the word dictionary of a country unless it is the one held.
void useDictionary(std::string_view country) {
  TGuideState &g = Guide();
  // An empty country stands for the guide's own, so both ways of asking for it share the
  // dictionary already held.
  const std::string code = country.empty() ? guideCountry() : std::string(country);
  if (code == g.wordsCountry) return;
  // The dictionary's own prefix references ("word N and more") are resolved
  // word by word, so the file's lines are taken as stored.
  std::array<TFileSection, 8> sections{};
  std::string name;
  sections[0] = {&name, &g.words};
  TStr8ListsLoadOptions options;
  options.returnHeader = true;
  options.expandReferences = false;
  const std::string path = RefResolvedFileName(RefCountryFileName(code, "word.dat"));
  g.words.Clear();
  if (QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).isFile())
    Str8ListsLoadFromFile(path, sections, nullptr, nullptr, options);
  // Set even when the file is missing: the dictionary then stays empty, and the disk is not asked
  // again for each text. RefResetNotes clears it to force a new load.
  g.wordsCountry = code;
}

// Turns a stored line into the word with its following space. A final "~" that is not escaped
// drops that space, so the next word joins on: "wine~" gives "wine", while "wine\~" gives "wine~
// ".
std::string decodePlainWord(const std::string &line) {
  if (line == "/@") return "@";
  std::string word = line;
  const bool joins =
      !word.empty() && word.back() == '~' && (word.size() < 2 || word[word.size() - 2] != '\\');
  if (joins)
    word.pop_back();
  else
    word += ' ';
  std::string out;
  out.reserve(word.size() + 2);
  for (size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    const bool hasNext = i + 1 < word.size();
    if (c == '\\' && hasNext) {
      const char next = word[++i];
      out += next == 'n' ? std::string("\r\n") : std::string(1, next);
    } else if (c == '!' && i + 2 < word.size()) {
      // Two letters counted from "A" hold the high and low half of a byte: "!EJ" gives 4 * 16 + 9
      // = 73, the character "I".
      out += static_cast<char>((word[i + 1] - 65) * 16 + (word[i + 2] - 65));
      i += 2;
    } else if (c == '&' && hasNext && word[i + 1] == '#') {
      // An entity is copied through whole; its ";" is no apostrophe.
      size_t end = i + 2;
      while (end < word.size() && word[end] >= '0' && word[end] <= '9') ++end;
      // For "&#233;" end stops at the ";" and all six characters are copied. Without a digit or
      // the ";", just "&#" is copied and the rest goes through the normal rules.
      if (end < word.size() && end > i + 2 && word[end] == ';') {
        out.append(word, i, end - i + 1);
        i = end;
      } else {
        out += "&#";
        ++i;
      }
    } else if (c == '&' && hasNext) {
      out += c;
      // The character after "&" is taken as it is, so a "#" or ";" there is not turned into a
      // quote.
      out += word[++i];
    } else if (c == '#') {
      out += '"';
    } else if (c == ';') {
      out += '\'';
    } else {
      out += c;
    }
  }
  return out;
}

// Decodes from start, or from the current position when start is 0 or less, until an end token,
// the stop value or the byte limit. The limit is tested between tokens, so the last token may run
// a few bytes over it.
std::string decodeText(int start, int limit, int stop, int depth) {
  THxtFile &f = hxt();
  if (start > 0) f.pos = static_cast<size_t>(start);
  // A nested text counts its own bytes from 0. The caller's count is put back at the end, so the
  // caller pays for the reference and not for the text it points to.
  const int savedCount = f.counted;
  f.counted = 0;
  std::string out;
  while (f.counted < limit) {
    const int v = readToken();
    if (v == kTokenEnd || v == stop) break;
    // Literal bytes are copied without the dictionary up to a zero byte, and that zero ends the
    // whole text, not just the literal part.
    if (v == kTokenLiteral) {
      bool ended = false;
      while (f.counted < limit) {
        const uint8_t b = readCountedByte();
        if (b == 0) {
          ended = true;
          break;
        }
        out += static_cast<char>(b);
      }
      if (ended || f.counted >= limit) break;
    } else if (v == kTokenRef24 || v == kTokenRef16) {
      // A reference is a length byte and a position. With length 20 and position 5000, the text at
      // 5000 is decoded until 20 bytes are used, and reading then resumes behind the reference.
      const int k = readCountedByte();
      const int p = v == kTokenRef24 ? readWord24() : readWord16();
      const size_t resume = f.pos;
      // Position 0 must not be followed, since decodeText would take it as "go on from here" and
      // read the caller's own bytes.
      if (depth < kMaxTextDepth && p > 0) out += decodeText(p, k, stop, depth + 1);
      f.pos = resume;
    } else if (v == kTokenHighWord) {
      out += RefWordOfDictionary(readWord16() + kHighWordBase);
    } else {
      out += RefWordOfDictionary(v);
    }
  }
  f.counted = savedCount;
  return out;
}

const std::string &field(int n) { return cache().fields[static_cast<size_t>(n)]; }

// Masked-out fields are not written by the decoder, so without this they would still show the
// previous winery's values.
void clearDetailFields() {
  TDetailsCache &c = cache();
  for (int i = 0; i < kWineryDetailFields; ++i) c.fields[static_cast<size_t>(i)].clear();
  c.fields[kWineryNotesField].clear();
}

// The web address with "www." in front (unless it was given with "="), and
// the e-mail fields completed with its domain.
void completeWebAddress() {
  std::array<std::string, 32> &f = cache().fields;
  std::string &web = f[16];
  if (web.empty()) return;
  if (!startsWithText(web, "www.")) {
    if (web[0] == '=')
      web.erase(0, 1);
    else
      web = "www." + web;
  }
  if (!startsWithText(web, "www.")) return;
  const std::string domain = web.substr(4, 99);
  for (const int mail : {12, 6}) {
    std::string &address = f[static_cast<size_t>(mail)];
    if (!address.empty() && address.find('@') == std::string::npos) address += "@" + domain;
  }
}

}  // namespace

// ---- File ----

bool RefOpenTextFile(const std::string &path) {
  THxtFile &f = hxt();
  // The name is compared unresolved, and an open file keeps its read position: callers that need a
  // certain text must pass its start.
  if (!f.path.empty() && path == f.path) return true;
  RefCloseTextFile();
  LogLineFlush("> RefOpenTextFile: " + path);
  QFile file(QFile::decodeName(QByteArray::fromStdString(RefResolvedFileName(path))));
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = file.readAll();
    f.data.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    // Set after a successful read only, so a file that could not be opened is tried again by the
    // next call.
    f.path = path;
  }
  f.pos = 0;
  LogLineFlush("< RefOpenTextFile: " + path);
  return true;
}

void RefCloseTextFile() {
  THxtFile &f = hxt();
  if (!f.path.empty()) LogLine("RefCloseTextFile: " + f.path);
  f.path.clear();
  f.data.clear();
  f.pos = 0;
}

const std::string &RefOpenTextFileName() { return hxt().path; }

// ---- Decoding ----

std::string RefWordOfDictionary(int n, int depth) {
  const TStringList &words = Guide().words;
  if (n <= 0 || n > words.Count()) return " ";
  const std::string &line = words[n - 1];
  if (line.empty()) return " ";
  if (static_cast<unsigned char>(line[0]) >= 128) {
    if (depth > kMaxWordDepth || line.size() < 2) return {};
    // Bytes 0x81 0x05 give 1 * 256 + 5 + 1 = 262. If word 262 is "wine" and the rest of the line
    // is "ry", the result is "winery "; trimming removes the space that the prefix brought along.
    const int ref =
        (static_cast<unsigned char>(line[0]) - 128) * 256 + static_cast<unsigned char>(line[1]) + 1;
    return trimmed(RefWordOfDictionary(ref, depth + 1)) + line.substr(2) + " ";
  }
  return decodePlainWord(line);
}

std::string RefDecodeHxtText(int start, int limit, int stop) {
  return decodeText(start, limit, stop, 0);
}

std::string RefDecodeHxtTextTrimmed(int start, int limit, int stop, std::string_view country) {
  // Must come before decoding, because word numbers mean nothing without the matching dictionary.
  // The switch lasts: later decodes use this country until another one is asked for.
  useDictionary(country);
  return trimmed(RefDecodeHxtText(start, limit, stop));
}

std::string RefDecodeHxtEntry(int start, int limit) {
  return RefDecodeHxtTextTrimmed(start, limit, 0, {}) + "\r\n";
}

std::string RefReadHxtEntry(int position, const std::string &file) {
  TCellarBusyScope busy(kCallReadHxt);
  const std::string path = RefResolvedFileName(file);
  if (!QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).isFile()) return {};
  RefOpenTextFile(file);
  // A position of 0 would otherwise decode from wherever the last read stopped.
  if (position <= 0) return {};
  std::string text = RefDecodeHxtEntry(position, kHxtNotesLimit);
  for (char &c : text)
    if (c == '{') c = ' ';
  return text;
}

std::string RefReadWineHxtEntry(int position) {
  return RefReadHxtEntry(position, RefFiles().sHxtFile);
}

// Takes the zero-based line in the winery list and gives the entry's position in the text file; 0
// means that there is none.
int RefWineryHxtEntryNumber(int wineryNumber) {
  const TStringList &lines = IniRefWineries().siWineryILText();
  if (wineryNumber < 0 || wineryNumber >= lines.Count()) return 0;
  return StrToIntTolerant(lines[wineryNumber]);
}

// ---- Winery details ----

void RefGetWineryDetails(const TCellar &record, bool normalise) {
  TDetailsCache &c = cache();
  const std::string &winery = record.Wine.Names.sWinery;
  if (trimmed(winery).empty() || AnsiSameText(winery, c.lastWinery)) return;
  TCellarBusyScope busy(kCallWineryDetails);
  c.lastWinery = winery;
  std::string name = winery;
  std::string name2;
  bool decoded = false;
  // The name is compared with the winery held in three steps: as given, normalised, then decoded.
  // A match at any step keeps the loaded fields and saves reading the file again.
  bool same = AnsiSameText(name, field(0));
  if (!same) {
    if (normalise) {
      TCellar copy = BlankRecord();
      copy.Wine.Names.sWinery = name;
      copy.Data.sCountryCode = record.Data.sCountryCode;
      RefNormaliseWineNames(copy, true);
      name = copy.Wine.Names.sWinery;
      same = AnsiSameText(name, field(0));
    }
    if (!same) {
      name2 = StrDecodeCopy(name);
      same = AnsiSameText(name2, field(0));
      decoded = !AnsiSameText(name2, name);
      if (!same) {
        c.details = record;
        // Clearing the mark is what lets the lookup below run; with "YES" still set, the fields
        // held are taken as the answer.
        c.loadedMark.clear();
      }
    }
  }
  if (c.loadedMark == "YES") return;

  clearDetailFields();
  const std::string country = IniValidCountryCode(record.Data.sCountryCode);
  // A country without an installed guide has no wineries to look up.
  if (Hub().CountdownPageDisplay <= 0 &&
      (country == guideCountry() || IniCheckCountryGuide(country))) {
    // The winery lists switch to the wine's own country, also back to the
    // loaded guide's after a wine of another country; lists that no switch
    // has named are the loaded guide's own.
    const std::string &listed = IniRefWineries().sCountryLoaded();
    if (country != (listed.empty() ? guideCountry() : listed))
      IniRefWineries().RefDataLoad(country);
    const TStringList &names = IniRefWineries().sWineryName();
    const TStringList &positions = IniRefWineries().siWineryILText();
    // The names and positions lists run in parallel, so the line found in one is the index into
    // the other.
    int line = names.IndexOf(name);
    if (line < 0 && decoded) line = names.IndexOf(name2);
    const int entry = line >= 0 && line < positions.Count() ? StrToIntTolerant(positions[line]) : 0;
    if (trimmed(record.Data.sCountryCode).empty()) c.details.Data.sCountryCode = guideCountry();
    const std::string detailsCountry = c.details.Data.sCountryCode;
    const std::string file = RefCountryFileName(detailsCountry, "wine.hxt");
    const bool exists =
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(RefResolvedFileName(file)))).isFile();
    if (entry < 1) {
      LogLine("refgetwinerydetails: Cant find " + name + " : " + field(0));
    } else if (exists && RefOpenTextFile(file)) {
      c.fields[kWineryNotesField] =
          RefDecodeHxtTextTrimmed(entry, kHxtNotesLimit, 0, detailsCountry);
      // The notes decode leaves the position right behind their end, where three mask bytes
      // follow, lowest first. Bytes 0x11 0x20 0x00 give bits 0, 4 and 13, so just fields 0, 4 and
      // 13 are stored.
      const uint32_t low = readByte();
      const uint32_t mid = readByte();
      const uint32_t mask = low | (mid << 8) | (static_cast<uint32_t>(readByte()) << 16);
      for (int i = 0; i < kWineryDetailFields; ++i) {
        std::string &text = c.fields[static_cast<size_t>(i)];
        // Start 0 continues at the current position. The fields lie one after another in mask
        // order, so they must be read in that order and none may be skipped.
        if (mask & (1U << i)) text = RefDecodeHxtTextTrimmed(0, kHxtFieldLimit, 0, detailsCountry);
        text = StrFoldAccents(text);
        StrDecodeHtmlEntities(text);
      }
    }
    // Waits until all the fields are read, since the mail fields need the domain from field 16.
    completeWebAddress();
  }
  // Also set when nothing was found or the country has no guide, so that the same winery is not
  // searched for again.
  c.loadedMark = "YES";
  c.fields[kLoadedMarkField] = c.loadedMark;
}

void RefWineryDetailsToList(const TCellar &record, TStringList &list, bool normalise, bool all) {
  RefGetWineryDetails(record, normalise);
  list.Clear();
  // With all set, the list has all 32 slots, including the notes and the loaded mark; otherwise it
  // stops after the decoded detail fields.
  const int last = all ? 31 : kWineryDetailFields - 1;
  for (int i = 0; i <= last; ++i) list.Add(field(i));
}

std::string RefGetWineryDetailField(const TCellar &record, int n) {
  if (trimmed(record.Wine.Names.sWinery).empty() || n < 0 || n > kLoadedMarkField) return {};
  RefGetWineryDetails(record, true);
  return trimmed(StrDecodeCopy(field(n)));
}

std::string RefGuideWineryDetailsText(const TCellar &record, bool normalise) {
  if (Hub().CountdownPageDisplay > 0 || MainIsClosing()) return {};
  RefGetWineryDetails(record, normalise);
  // No name in field 0 means that the lookup failed. It is tried once more with a normalised copy,
  // and normalise is off there because the work is already done.
  if (field(0).empty()) {
    TCellar copy = record;
    RefNormaliseWineNames(copy, true);
    RefGetWineryDetails(copy, false);
  }
  std::string block;
  const auto line = [&block](const std::string &prefix, const std::string &value) {
    // Empty values and "n/a" drop the whole line with its label, so an unknown winery gives an
    // empty text.
    if (!value.empty() && value != "n/a") block += prefix + value + "\r\n";
  };
  line("", field(0));
  const std::string address =
      field(2) + (!field(2).empty() && !field(3).empty() ? "," : "") + field(3);
  line("", address);
  line("Phone: ", field(4));
  line("Fax: ", field(5));
  line("Email: ", field(6));
  line("", field(16));
  line("Winemaker: ", field(8));
  line("Established ", field(13));
  line("Cases/year: ", field(14));
  line("Open: ", field(15));
  StrDecode(block);
  return block;
}

std::string RefWineryDetailsOfRecord(const TCellar &record, bool normalise) {
  if (Hub().CountdownPageDisplay > 0 || MainIsClosing()) return {};
  if (trimmed(record.Wine.Names.sWinery).empty()) return {};
  std::string text = IOCellarReadWineryDetails(record);
  // Details stored in the cellar come first; the guide is asked when those are blank.
  if (trimmed(text).empty()) text = RefGuideWineryDetailsText(record, normalise);
  StrDecode(text);
  return text;
}

std::string RefWinerySentence(const TCellar &record) {
  RefGetWineryDetails(record, true);
  const std::string region = RefRegionOfRecord(record);
  // The sentence needs a region; the founding year is optional and just adds "Established in 1870,
  // " in front.
  if (trimmed(region).empty()) return {};
  std::string sentence;
  if (!trimmed(field(13)).empty()) sentence = "Established in " + field(13) + ", ";
  return sentence + record.Wine.Names.sWinery + " produces wines from " + region + ".\r\n";
}

void RefClearWineryDetailsCache(std::string_view wineryName) {
  TDetailsCache &c = cache();
  if (wineryName == field(0) || c.loadedMark.empty()) return;
  // The last name has to go together with the fields: left behind, it would make the next request
  // for that winery return at once with empty fields.
  c.lastWinery.clear();
  c.loadedMark.clear();
  for (std::string &f : c.fields) f.clear();
}

// Drops everything held here, so that the next request reads the files again, for instance the
// dictionary and the varietal notes.
void RefResetNotes() {
  RefCloseTextFile();
  cache() = TDetailsCache{};
  varietalNotes() = TVarietalNotes{};
  Guide().words.Clear();
  Guide().wordsCountry.clear();
}

// ---- Varietal notes ----

void RefLoadVarietalNotes() {
  TVarietalNotes &v = varietalNotes();
  if (v.tried) return;
  v.tried = true;
  const std::string path = RefResolvedFileName(Ini().REF_DIR + AnsiUpperCase("VarietalNotes.hxt"));
  if (!FileExistsNonEmpty(path)) {
    LogLine("No varietal notes: " + path);
    return;
  }
  TStringList lines;
  std::string name;
  StrListLoadFromFile(path, name, lines);
  for (const std::string &line : lines) {
    // Stored scrambled like the winery names, in the escaped form.
    const TStringList fields = CsvSplit(StrDecodeCopy(StrScramble(StrDecodeCopy(line))));
    // Each line adds one item to all three lists, which keeps one index valid for name, related
    // variety and notes.
    v.names.Add(StrListGet(0, fields));
    v.related.Add(StrListGet(2, fields));
    v.notes.Add(StrListGet(3, fields));
  }
}

std::string RefVarietalNotesOfVarieties(std::string_view varieties, int wineTypeBits) {
  RefLoadVarietalNotes();
  const TVarietalNotes &v = varietalNotes();
  // Brackets are ignored for the lookup only: "(Syrah)" is found as "Syrah" but keeps its brackets
  // in the heading of its note.
  const auto bare = [](std::string name) {
    name = StrRemoveChar(StrRemoveChar(name, '('), ')');
    return trimmed(name);
  };
  TStringList names;
  const std::string proper = StrProperCase(varieties);
  size_t start = 0;
  while (start <= proper.size()) {
    const size_t comma = proper.find(',', start);
    const size_t end = comma == std::string::npos ? proper.size() : comma;
    const std::string item = trimmed(std::string_view(proper).substr(start, end - start));
    if (!item.empty()) names.Add(item);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  TStringList related;
  for (const std::string &name : names) {
    const int at = v.names.IndexOf(bare(name));
    // Each related variety is taken once. Those are collected before any is added to names, so a
    // related variety's own relation is not followed.
    if (at > 0 && !trimmed(v.related[at]).empty() && related.IndexOf(v.related[at]) < 0)
      related.Add(v.related[at]);
  }
  for (const std::string &extra : related)
    if (names.IndexOf(extra) < 0) names.Add(extra);

  std::string text;
  for (int i = 0; i < names.Count(); ++i) {
    const int at = v.names.IndexOf(bare(names[i]));
    if (at <= 0) continue;
    if (i > 0) text += "\r\n";
    text += names[i] + ":\r\n" + v.notes[at] + "\r\n";
  }
  FoodInitTables();
  // Even with no note found the result holds a line end, so callers trim it before they test for
  // empty.
  return text + "\r\n" + TFood().NotesWithHeading(varieties, wineTypeBits);
}

std::string RefVarietalNotesBlock(std::string_view varieties, int wineTypeBits) {
  const std::string notes = RefVarietalNotesOfVarieties(varieties, wineTypeBits);
  // The heading is also what RefRemoveVarietalNotes searches for; with another wording, blocks
  // already saved in notes would no longer be recognised.
  if (trimmed(notes).empty()) return {};
  return "\r\n\r\n" + std::string(kVarietalHeading) + "\r\n\r\n" + notes;
}

namespace {

// The block (decoded, trimmed) as notes may hold it: with CR LF, with CR or LF
// alone (a memo box gives back LF alone), or with the "\n" of older files.
// The first form is the one the notes are shown with.
std::array<std::string, 4> varietalBlockForms(const std::string &block) {
  const std::string crlf = StrReplace(block, "\\n", "\r\n");
  const std::string cr = StrReplace(crlf, "\r\n", "\r");
  return {crlf, StrReplace(crlf, "\r\n", "\n"), cr, StrReplace(cr, "\r", "\\n")};
}

}  // namespace

// Removal works by exact text: the block is built again from the same varieties and type bits, so
// a block that was edited, or made for other varieties, stays in the notes. The result is trimmed
// and encoded in either case.
void RefRemoveVarietalNotes(std::string &notes, std::string_view varieties, int wineTypeBits) {
  StrDecode(notes);
  // Cheap test first: building the block needs the varietal file and the food tables.
  if (AnsiFindText(notes, kVarietalHeading) != std::string::npos) {
    const std::string block = trimmed(RefVarietalNotesBlock(varieties, wineTypeBits));
    if (!block.empty()) {
      for (const std::string &form : varietalBlockForms(StrDecodeCopy(block)))
        if (!form.empty()) notes = StrReplace(notes, form, "");
      // Notes saved before may hold the block in its escaped form.
      notes = StrDecodeCopy(StrReplace(StrEncode(notes), StrEncode(block), ""));
    }
  }
  notes = StrEncode(trimmed(notes));
}

std::string RefRemoveVarietalNotesCopy(std::string_view notes, std::string_view varieties,
                                       int wineTypeBits) {
  std::string copy(notes);
  RefRemoveVarietalNotes(copy, varieties, wineTypeBits);
  return copy;
}

std::string RefRefreshVarietalNotes(std::string_view notes, const TCellar &record) {
  if (Ini().inisAddVarietalNotesToWinemakerNotes != "Y") return std::string(notes);
  const std::string block = StrDecodeCopy(trimmed(
      RefVarietalNotesBlock(StrDecodeCopy(record.Wine.Names.sVariety), record.Wine.bWineType)));
  // The block as it may have been saved with any of the line-end forms.
  const std::array<std::string, 4> forms = varietalBlockForms(block);
  if (trimmed(notes).empty()) return forms[0];
  std::string text = StrDecodeCopy(notes);
  // The old block is taken out before the new one is appended, so repeated refreshes leave one
  // block at the end instead of piling up copies.
  for (const std::string &form : forms)
    if (!form.empty()) text = StrReplace(text, form, "");
  return StrEncode(trimmed(text) + "\r\n\r\n" + forms[0]);
}
