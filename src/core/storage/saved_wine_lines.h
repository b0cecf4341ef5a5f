#pragma once
// What a full save works out from each wine line of the open cellar: the
// line's saved form as the file holds it and the bottles it places in the
// racks. Both depend on the line's text alone, so they are kept by line index
// with the line's stamp, and a save after one change works out only the
// changed line again: any write of a line, by whatever path, gives it a new
// stamp.

#include <cstdint>
#include <string>

#include "core/model/rack_model.h"

class TListRecord;

struct TSavedWineLine {
  uint64_t Stamp = 0;   // the stamp of the store line the entry was worked out from
  std::string Written;  // the saved form, escaped as the file stores it
  TWineLineBottles Bottles;
};

// The entry of wine line n, worked out again unless storeLine is the open
// cellar's line n (the very string its lines hold) and bears the stamp the
// entry was worked out from; it stays in place until line n is worked out
// again. A text held elsewhere is worked out each time.
const TSavedWineLine &SavedWineLine(int n, const std::string &storeLine);
// Counts the changes of the kept entries' bottles: while it stays the same,
// the bottles of every entry are what they were.
uint64_t SavedWineLinesBottlesChanges();
// Keeps the entry of wine line n when storeLine is the open cellar's line n
// and StrEncode(line), line being what record.ToCsv() just gave: when reading
// the line back gives a record that writes the same line again, the saved
// form is the line itself (with the barcode between apostrophes), and the
// save does not read and write it once more. Otherwise nothing is kept and
// SavedWineLine works it out.
void SavedWineLineKeepWritten(int n, const std::string &storeLine, const std::string &line,
                              const TListRecord &record);
// The saved form of a store line, not escaped for the file: read into a wine
// record and written back from it, the form other readers of cellar files
// expect (per-bottle lists padded to the stock, trailing empty fields left
// off, one level of escaping), with the barcode between apostrophes.
std::string SavedWineLineText(const std::string &storeLine);
