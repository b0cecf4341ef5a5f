#pragma once
// How the reader of a cellar file's wine lines joins the pieces a stray line
// end broke a wine's line into: neighbouring lines whose fields add up to one
// wine's, joined with a comma where a line end took a separator's place and
// without where it was put in; and a whole line whose last field a line end
// cut, with the piece after it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/wine_line_placer.h"
#include "core/storage/wine_line_readings.h"
#include "platform/string_list.h"

namespace winelines {

// Pieces of one line a run of stray line ends may have made.
constexpr int kMostPieces = 8;

// Lines first to last of the file joined as mask says (bit s: the line end
// after piece s was put in a field or took a byte's place, else it took a
// separator's place). seams: receives where the line ends of the first kind
// stood, which the reading marks as damage.
TReading piecesRead(const TWineLineSource &lines, int first, int last, unsigned mask,
                    std::vector<size_t> *seams = nullptr);

// Offers the placer the ways the pieces from line i on make one wine's line:
// with each line after it, before line last, up to the first that ends
// says is no piece of it (the next wine's line).
void offerPieces(TLinePlacer &placer, const TWineLineSource &lines, int i, int last,
                 const std::function<bool(int)> &ends);

// What the placements of pieces offered decide: the most pieces that make one
// wine for certain (Lines 0: none, or several ways for the most that fit),
// and whether any pieces add up to a wine at all.
struct TPiecesPlacing {
  int Lines = 0;
  TPlacing Placing;
  bool Fit = false;
};
TPiecesPlacing decidePieces(TLinePlacer &placer);

// The fields of a whole line whose last field a stray line end cut, with the
// piece that followed it put at the end of that field, where it gives the
// field its form ("CA" and "2007"); none where it does not.
std::optional<TStringList> joinedTail(const TWineLineSource &lines, int i, int fieldCount);

}  // namespace winelines
