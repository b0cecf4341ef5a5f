#pragma once
// The wine lines of a cellar file as every reader takes them: the opening, a
// rule's look at another cellar's stock and the import of a cellar or a backup.
// They are read in the plain form (stray bytes kept as the characters they
// are, text another program wrote as UTF-8 read as such), unscrambled, and
// every damaged wine is made one line again with its fields in their places:
//   - a line broken by a stray line end (the next line does not begin with a
//     record number) is joined again, the line end kept as its character;
//   - a line with more fields than a wine has (a stray comma or quote) gets
//     them back in place, the damaged field holding the stray characters;
//   - a whole wine whose record number is damaged keeps its fields and gets a
//     number again.
// A damaged wine whose fields cannot be told so is removed whole; a line that
// is no part of a wine is left to the opening's check, which removes it. Each
// such wine is named by its vintage, winery and label. Scrambled lines broken
// by a stray line end cannot be unscrambled, and are not joined.

#include <string>
#include <string_view>
#include <vector>

#include "core/storage/cellar_file.h"
#include "core/storage/multi_section_file.h"
#include "platform/string_list.h"

// What the reader did with one damaged wine.
struct TWineLineMend {
  enum TKind { Kept, Renumbered, Removed, Blank };
  TKind Kind = Kept;
  int Line = 0;      // its (first) line among the file's wine lines, 1 the first
  std::string Wine;  // vintage, winery and label, as the user knows the wine
};

struct TWineLinesRead {
  std::vector<TWineLineMend> Mends;
  // The file's wine line each line stands for (its first line), by index;
  // empty when every line is the file's line of that index.
  std::vector<int> FileLines;
  // The stray bytes the lines held (see TEscapedLineReader::StrayBytes).
  size_t StrayBytes = 0;
  // The file line of wine line n.
  int FileLine(int n) const {
    return n >= 0 && static_cast<size_t>(n) < FileLines.size() ? FileLines[static_cast<size_t>(n)]
                                                               : n;
  }
};

// "2019 Penfolds Bin 28": the vintage, winery and label of a wine line's
// fields, as a message names a damaged wine (cut when long).
std::string IOCellarWineLineName(const TStringList &fields);
// What a message says of the wines: for each kind, "Record ", the first
// one's line and wine, " (and n others)", " of " the file, and what became of
// them.
std::string IOCellarWineLineMendsText(std::vector<TWineLineMend> mends, const std::string &file);
// The options the wine lines of a cellar file are read with; strayBytes and
// spans receive what the reading found, for IOCellarMendWineLines, and
// unendedSections whether a section of the file lacked its "EOF".
TStr8ListsLoadOptions IOCellarWineLineOptions(size_t *strayBytes,
                                              std::vector<TLineStraySpan> *spans,
                                              bool *unendedSections = nullptr);
// Makes the lines as read (line 0 the column header) the cellar's wine lines:
// unscrambled with the key, and every damaged wine mended or removed (see
// above), which read reports.
void IOCellarMendWineLines(TStringList &lines, const std::vector<TLineStraySpan> &spans,
                           const TCellarLineKey &key, TWineLinesRead &read);
// Reads the wine lines of a cellar file, a whole one or its wines alone (an
// export), as the opening reads them, line 0 the column header; key null: the
// key its header's passwords give (IOCellarLineKey). False when the file
// cannot be read.
bool IOCellarReadWineLines(const std::string &path, TStringList &lines, TWineLinesRead *read,
                           const TCellarLineKey *key = nullptr);
// The same reading of a cellar file's text that the import has already read and
// turned into the program's text. fromUnicode: the file was UTF-8 or UTF-16
// (saved again by a spreadsheet), so its characters above 127 are characters
// that program wrote, never stray bytes of a damaged line.
void IOCellarReadWineLinesOfText(std::string_view text, bool fromUnicode, TStringList &lines,
                                 TWineLinesRead &read, const TCellarLineKey &key);
// Puts text as field k of a wine line in the store's form, every other byte
// of the line as it was (a line that leaves its last fields off gets empty
// ones up to it): a check that mends one field of a wine leaves the others
// as the line holds them.
void IOCellarSetLineField(std::string &line, int k, std::string_view text);
