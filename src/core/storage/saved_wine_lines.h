#pragma once
// What a full save works out from each wine line of the open cellar: the
// line's saved form as the file holds it and the bottles it places in the
// racks. Both depend on the line's bytes alone, so they are kept by line index
// while the line stays byte-equal, and a save after one change works out only
// the changed line again. Any change of a line, by whatever path, makes it
// differ from the kept copy.

#include <cstdint>
#include <string>

#include "core/model/rack_model.h"

class TListRecord;

struct TSavedWineLine {
  std::string Stored;   // the store's line the entry was worked out from
  std::string Written;  // the saved form, escaped as the file stores it
  TWineLineBottles Bottles;
};

// The entry of wine line n, worked out again when storeLine differs from it;
// it stays in place until line n is worked out again.
const TSavedWineLine &SavedWineLine(int n, const std::string &storeLine);
// Counts the changes of the kept entries' bottles: while it stays the same,
// the bottles of every entry are what they were.
uint64_t SavedWineLinesBottlesChanges();
// Keeps the entry of wine line n whose store line is StrEncode(line), line
// being what record.ToCsv() just gave: when reading the line back gives a
// record that writes the same line again, the saved form is the line itself
// (with the barcode between apostrophes), and the save does not read and write
// it once more. Otherwise nothing is kept and SavedWineLine works it out.
void SavedWineLineKeepWritten(int n, const std::string &storeLine, const std::string &line,
                              const TListRecord &record);
// The saved form of a store line, not escaped for the file: read into a wine
// record and written back from it, the form other readers of cellar files
// expect (per-bottle lists padded to the stock, trailing empty fields left
// off, one level of escaping), with the barcode between apostrophes.
std::string SavedWineLineText(const std::string &storeLine);
