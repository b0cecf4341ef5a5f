#pragma once
// The wine lines of a cellar file as every reader takes them: the opening, a
// rule's look at another cellar's stock and the import of a cellar or a backup.
// They are read in the plain form (stray bytes kept as the characters they
// are, text another program wrote as UTF-8 read as such), unscrambled, and
// read by what the writer makes of every wine: one line of exactly the column
// header's fields, in printable ASCII, with no line end inside it.
//   - A line of the header's count is whole; a stray byte in it (a NUL too)
//     is a character of its field.
//   - Neighbouring pieces that are no whole line make one line where they add
//     up to one: with a comma where a stray line end took a separator's place,
//     without where it was put in. A whole line whose record number follows
//     the wine before it is never joined.
//   - In a line of more or fewer fields, the stray bytes mark where the damage
//     is; without them (a printable byte over a separator, a stray comma) the
//     forms of the fields find it.
//   - A damaged wine is kept only where the places of its fields are certain:
//     every way of placing them that gives each field with a form of its own
//     (numbers, money, years, dates, stock, the per-bottle lists counting the
//     same bottles in the cellar's racks, the wine type, the record number in
//     sequence, the guide number) a value of that form places them alike, but
//     for where neighbouring free texts part. Otherwise it is removed, and so
//     is a piece that is neither a wine nor part of one.
// Every mend is reported (TWineLineMend), and only mends: a line kept as it
// stands is named nowhere. Scrambled lines broken by a stray line end cannot
// be unscrambled, and are not joined.

#include <string>
#include <string_view>
#include <vector>

#include "core/storage/cellar_file.h"
#include "core/storage/multi_section_file.h"
#include "platform/string_list.h"

// What the reader did with one damaged wine, or a line that was none.
struct TWineLineMend {
  enum TKind {
    Kept,        // its fields placed again
    KeptParted,  // placed again, two neighbouring free texts parted by a guess
    Renumbered,  // a whole line under a new record number
    Removed,     // a wine whose fields could not be placed
    Blank,       // a wine without a name (the opening's check)
    Piece,       // a line that is no wine nor part of one: Line and Wine
                 // name the wine it stood after (0: before the first)
    CutShort,    // the wine the end of the file cut short
    EndsEarly    // the file ends early: Line and Wine name the last wine read
  };
  TKind Kind = Kept;
  int Line = 0;      // its record number, as the file numbers its wines
  std::string Wine;  // vintage, winery and label, as the user knows the wine
};

// What the reading of a cellar file found beside its wine lines.
struct TWineLinesContext {
  // The file's rack lines: the places of a damaged wine's bottles lie in them.
  const TStringList *Racks = nullptr;
  // How the file ended (a cut last wine line is the lines' last one).
  TSectionsEnd End;
  // The separators the reader counted in each line, when it did.
  const std::vector<TLineCommas> *Commas = nullptr;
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
// one's number and wine, " (and n others)", " of " the file, and what became
// of them; the file's early end first.
std::string IOCellarWineLineMendsText(std::vector<TWineLineMend> mends, const std::string &file);
// True when a mend lost a line of the file (a wine or a piece removed, a
// wine cut short), which only a copy of the file as read still holds.
bool IOCellarWineLineMendsLoseLines(const std::vector<TWineLineMend> &mends);
// The options the wine lines of a cellar file are read with; strayBytes and
// spans receive what the reading found, for IOCellarMendWineLines,
// unendedSections whether a section of the file lacked its "EOF" and end how
// the file ended, and commas the separators of each line.
TStr8ListsLoadOptions IOCellarWineLineOptions(size_t *strayBytes,
                                              std::vector<TLineStraySpan> *spans,
                                              bool *unendedSections = nullptr,
                                              TSectionsEnd *end = nullptr,
                                              std::vector<TLineCommas> *commas = nullptr);
// Makes the lines as read (line 0 the column header) the cellar's wine lines:
// unscrambled with the key, and every damaged wine mended or removed (see
// above), which read reports. Each wine mended is written with exactly the
// header's fields.
void IOCellarMendWineLines(TStringList &lines, const std::vector<TLineStraySpan> &spans,
                           const TCellarLineKey &key, TWineLinesRead &read,
                           const TWineLinesContext &context = {});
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
