#pragma once
// Writes a country's wine guide in the guide's own byte formats: the
// mask-packed wine file, the vintage file with its header and chains, the list
// files, the scrambled winery names and varietal notes, and the texts of
// "wine.hxt" coded against the word dictionary "word.dat". The guide generator
// that makes the shipped sample guide, the tests and the benchmarks all write
// through it, so the bytes they load are the bytes the program ships.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/guide_interface.h"
#include "platform/string_list.h"

using TVintageSlot = std::array<uint8_t, 4>;

// One vintage of a chain as a writer gives it; 0 for a best year means none
// (the entry keeps the previous entry's distance between vintage and best
// year), 0 for a rating keeps the previous entry's rating.
struct TGuideVintage {
  int year = 0;
  int best = 0;
  int rating = 0;
  uint8_t carried = 0;  // low 7 bits only: bit 7 marks the start of a chain
};

// One country's guide as its files hold it. Item 0 of each list is the
// "none" line that number 0 points to.
struct TGuideFiles {
  TStringList labels{""};
  TStringList varietals{""};
  // When set, "type.dat" holds only this line and names the shared list.
  std::string varietyRedirect;
  // Plain winery names; "-" stands for no winery and is written scrambled too.
  TStringList wineries{"-"};
  TStringList wineryRegions{"0"};
  TStringList wineryDetails{"0"};
  TStringList wineryDataYears{"0"};
  TStringList regions{""};
  TStringList barcodes{""};
  TStringList consensus{""};
  // Wines 1..n.
  std::vector<TGuideWine> wines;
  // Slot 0 is the header: data-year code, unused, 7, unused.
  std::vector<TVintageSlot> vintages{{26, 0, 7, 0}};
  // "word.dat" and "wine.hxt"; neither is written while both are empty.
  TStringList words;
  std::string hxt;
};

// The names of a country's guide files after the country code, in a fixed
// order (the fuzz target's inputs name a file by its place here).
inline constexpr std::array<const char *, 13> kRefCountryFileNames = {
    "wine.ref",  "vint.dat",  "labl.dat",  "type.dat",  "regn.dat", "barc.dat", "cons.dat",
    "winy1.dat", "winy2.dat", "winy3.dat", "winy4.dat", "word.dat", "wine.hxt"};

// The words of a text, split at blanks; runs of blanks count as one.
std::vector<std::string> RefWordsOfText(std::string_view text);

// ---- Byte formats ----

// One wine in the packed form: five masks, then the bytes whose bit is set.
// Zero bytes are left out.
std::string RefPackWineRecord(const TGuideWine &wine);
// The vintage slot of one entry; first marks the start of a chain.
TVintageSlot RefVintageSlot(const TGuideVintage &vintage, bool first);
// Appends a wine's chain (in increasing years) to the vintage table and sets
// the wine's chain start and count; an empty chain leaves both 0.
void RefAppendVintageChain(std::vector<TVintageSlot> &table, TGuideWine &wine,
                           std::vector<TGuideVintage> chain);
// The vintage file's header slot for a data year.
TVintageSlot RefVintageHeader(int dataYear);
// A list file: its name line, then the lines.
std::string RefListFileBytes(const TStringList &lines, const std::string &name = "List");
// The stored line of a winery name ("winy1.dat").
std::string RefScrambledWineryLine(std::string_view name);
// The stored line of a varietal note: name, unused, related variety, notes.
std::string RefVarietalNotesLine(std::string_view name, std::string_view related,
                                 std::string_view notes);
// The dictionary line of one word: characters the dictionary gives a meaning
// ("\", "!", "#", ";", "&", "~" and bytes outside 32..126) are written as "!"
// and two letters.
std::string RefDictionaryLine(std::string_view word);

// The coded texts of one country's "wine.hxt" and the dictionary they use.
// Byte 0 of the file is 0, so that position 0 means "no text".
class THxtWriter {
 public:
  THxtWriter();
  // Writes a text and answers its position; words are taken from (and added
  // to) the dictionary. A text written before is not written again: its
  // position is answered. A literal text is stored as its characters.
  uint32_t AddText(std::string_view text, bool literal = false);
  // A winery's details entry: its notes, the 24-bit field mask and the fields
  // that are not blank, in field order. Fields given as "literal" are stored
  // as characters (addresses, numbers); the others by words.
  uint32_t AddWineryEntry(std::string_view notes, const std::array<std::string, 24> &fields);
  // The word number of a word, added to the dictionary when new.
  int WordNumber(const std::string &word);
  const std::string &Bytes() const { return m_bytes; }
  const TStringList &Words() const { return m_words; }

 private:
  // Appends the tokens of a text, ending it; a text written before is stored
  // as a reference to it when it fits the reference's one-byte limit.
  void appendText(std::string_view text, bool literal);
  void appendWordToken(int n);
  static std::string textKey(std::string_view text, bool literal);

  std::string m_bytes;
  TStringList m_words;
  std::map<std::string, int> m_wordNumbers;
  // Texts written so far: (literal flag + text) -> position and length.
  std::map<std::string, std::pair<uint32_t, size_t>> m_texts;
};

// The bytes of every file of the guide, keyed by the file name after the
// country code ("wine.ref", "vint.dat", "labl.dat" ...).
std::map<std::string, std::string> RefGuideFileBytes(const TGuideFiles &guide);
// Writes the guide of one country into refDir as code + name, keeping the
// letter case of the names ("AUSlabl.dat"), as installations hold them.
// False when a file cannot be written.
bool RefWriteGuideFiles(const std::string &refDir, const std::string &code,
                        const TGuideFiles &guide);
// Writes bytes to a file whole; false on failure.
bool RefWriteFileBytes(const std::string &path, const std::string &bytes);
