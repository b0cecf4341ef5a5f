#pragma once
// The wine lines of a cellar file as every reader takes them: the opening, a
// rule's look at another cellar's stock and the import of a cellar or a backup.
// They are read in the plain form (stray bytes kept as the characters they
// are, text another program wrote as UTF-8 read as such), unscrambled, and
// read by what the writer makes of every wine: one line of exactly the column
// header's fields, in printable ASCII, with no line end inside it.
//   - A line of the header's count whose quotes stand as the writer puts them
//     is whole; a stray byte in it (a NUL too) is a character of its field,
//     and a stray quote one of a text's (a number's, a date's or a list's
//     loses it, and so does a rack's name where the cellar has the rack
//     without it). Only in a per-bottle list whose count then differs from
//     the other lists' or falls short of the stock does a stray byte stand
//     for the list's separator it took the place of.
//   - Neighbouring pieces that are no whole line make one line where they add
//     up to one: with the separator or the quote a stray line end took the
//     place of, without where it was put in or took another byte's place. A
//     whole line whose record number follows the wine before it is never
//     joined; one followed by a piece that, put at the end of its last field
//     (with a byte lost between them, or none), gives that field its form is
//     joined to it, unless with a digit lost between them it begins the next
//     wine's number.
//   - In a line of more or fewer fields, the stray bytes mark where the damage
//     is (each read as the separator or the quote it took the place of); a
//     quote the writer puts nowhere is dropped; without them (a printable byte
//     over a separator, a stray comma) the forms of the fields find it. Each
//     field's form is what the writer writes into it (stored_field_forms): a
//     wine type is one letter, a date "dd mmm yyyy", an amount has its two
//     decimals, a bottle stands in a rack of the cellar.
//   - A stray separator is no part of a text; beside an empty field it is an
//     empty field more, and a placement joining texts that look like two
//     (wilder guesses, more damage, stray quotes kept) is less likely.
//   - A damaged wine is kept where one way of placing its fields is likelier
//     than every other, but for where neighbouring free texts part (which the
//     wines beside it and the look of the texts decide, and the message then
//     tells may be wrong); where two ways of placing them in the writer's
//     forms are as likely, the wine is removed and named, and so is a piece
//     that is neither a wine nor part of one.
// Every mend is reported (TWineLineMend), and only mends: a line kept as it
// stands is named nowhere. Scrambled lines broken by a stray line end cannot
// be unscrambled, and are not joined.

#include <string>
#include <string_view>
#include <vector>

#include "core/storage/cellar_file.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/wine_line_mends.h"
#include "platform/string_list.h"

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
