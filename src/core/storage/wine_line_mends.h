#pragma once
// What the reader of a cellar file's wine lines tells of them: each damaged
// wine mended or removed, each line that was no wine, and a file that ends
// early, named as the user knows the wines.

#include <string>
#include <vector>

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
