#include "core/storage/wine_line_pieces.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "core/model/stored_field_forms.h"
#include "core/text/csv_codec.h"

namespace winelines {

namespace {

// The most bytes pieces of one line are joined into.
constexpr size_t kMostPieceBytes = 1 << 20;

// Offers the placer a reading of pieces that took `lines` of the file.
void offerPiecesRead(TLinePlacer &placer, const TReadFields &read, int lines) {
  const int fieldCount = placer.FieldCount();
  const int count = read.Count();
  if (count == fieldCount || count == fieldCount - 1) {
    placer.SetTier(0);
    placer.AsTheyStand(read, 0, false, lines);
  } else if (count == fieldCount + 1) {
    // And a stray separator among the damage: a guess beyond what is seen.
    placer.SetTier(1);
    placer.Joins(read, 1, fieldCount, lines);
  }
}

}  // namespace

TReading piecesRead(const TWineLineSource &lines, int first, int last, unsigned mask,
                    std::vector<size_t> *seams) {
  TReading reading;
  for (int k = first; k <= last; ++k) {
    if (k > first) {
      if (mask & (1U << (k - first - 1))) {
        reading.marks.push_back(reading.text.size());
        if (seams) seams->push_back(reading.text.size());
      } else {
        reading.text += ',';
        ++reading.explained;
      }
    }
    // The commas and quotes among a piece's stray bytes came with them.
    TReading piece{lines.Line(k), marksOf(lines.Strays(k)), 0};
    if (std::optional<TReading> burst = withDamageAsCharacters(piece)) piece = std::move(*burst);
    const size_t at = reading.text.size();
    for (const size_t mark : piece.marks) reading.marks.push_back(at + mark);
    reading.explained += piece.explained;
    reading.text += piece.text;
  }
  return reading;
}

void offerPieces(TLinePlacer &placer, const TWineLineSource &lines, int i, int last,
                 const std::function<bool(int)> &ends) {
  const int fieldCount = placer.FieldCount();
  std::vector<TCsvFieldView> views;
  int fields = lines.Shape(i).fields;
  size_t bytes = lines.Line(i).size();
  // A line end inside a quoted text, or over one of its quotes, leaves its
  // pieces' quotes unpaired, and their fields are counted only once they are
  // joined.
  const auto paired = [&lines](int k) {
    return lines.Shape(k).soundQuotes && !lines.Shape(k).quoteInField;
  };
  bool unpaired = !paired(i);
  for (int j = i + 1; j < last && j - i < kMostPieces; ++j) {
    if (ends(j)) break;
    fields += lines.Shape(j).fields;
    bytes += lines.Line(j).size();
    unpaired = unpaired || !paired(j);
    const int seams = j - i;
    if (bytes > kMostPieceBytes) break;
    if (!unpaired) {
      if (fields - seams > fieldCount + kMostStraySeparators) break;
      if (fields < fieldCount - 1) continue;
    }
    // Each way of taking the line ends: over a separator or put in a field
    // (each bit of mask one put in), where it may give a wine's fields.
    const int taken = j - i + 1;
    for (unsigned mask = 0; mask < (1U << seams); ++mask) {
      const int estimate = fields - std::popcount(mask);
      if (!unpaired && (estimate < fieldCount - 1 || estimate > fieldCount + 1)) continue;
      std::vector<size_t> within;
      const TReading reading = piecesRead(lines, i, j, mask, &within);
      const TReadFields read = readFields(reading, views);
      offerPiecesRead(placer, read, taken);
      // A line end put in a field may have taken the place of a byte there,
      // which is lost: a per-bottle list's separator, or a quote that the
      // writer closes or opens a field with, the reading then leaves unpaired.
      const bool quotes = unpaired && !quotesAsWritten(reading.text);
      for (const size_t seam : within) {
        for (const char lost : {';', '"'}) {
          if (lost == ';' ? !isBottleList(read.fieldAt(seam)) : !quotes) continue;
          const TReading mended = withLostByte(reading, seam, lost);
          offerPiecesRead(placer, readFields(mended, views), taken);
        }
      }
    }
  }
}

TPiecesPlacing decidePieces(TLinePlacer &placer) {
  TPiecesPlacing pieces;
  for (int lines = placer.MostLines(); lines >= 2; --lines) {
    TPlacing placing = placer.Decide(lines);
    if (placing.Classes == 0) continue;
    pieces.Fit = true;
    if (placing.Classes == 1) {
      pieces.Lines = lines;
      pieces.Placing = placing;
    }
    break;
  }
  return pieces;
}

std::optional<TStringList> joinedTail(const TWineLineSource &lines, int i, int fieldCount) {
  const int last = fieldCount - 1;
  if (isTextField(last)) return std::nullopt;
  std::vector<TCsvFieldView> views;
  const TReading line{lines.Line(i), marksOf(lines.Strays(i)), 0};
  TReadFields read = readFields(line, views);
  if (read.Count() != fieldCount) return std::nullopt;
  std::string &text = read.texts.Items()[static_cast<size_t>(last)];
  const std::string piece = CsvSplit(lines.Line(i + 1)).Items().front();
  // Nothing but the characters of a code: the form's test would take the
  // blanks and line ends of a line of junk for the field's edges.
  if (piece.empty() || !std::all_of(piece.begin(), piece.end(), isCodeByte)) return std::nullopt;
  // The line end was put in the field, or took the place of one of its
  // bytes, which is lost ("C" and "2007" of "CA2007").
  bool fits = StoredFieldInForm(last, text + piece);
  for (char c = ' '; !fits && c < '\x7F'; ++c)
    fits = isCodeByte(c) && StoredFieldInForm(last, text + c + piece);
  if (!fits) return std::nullopt;
  text += piece;
  return std::move(read.texts);
}

}  // namespace winelines
