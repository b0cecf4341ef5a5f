#pragma once
// How the reader of a cellar file's wine lines reads one line: how many
// fields it has and where each stands, and the readings of a damaged one,
// each taking some of its bytes for what the damage made of them (a stray
// byte for the separator or quote it took the place of, a stray quote for
// none, the commas and quotes of a burst of stray bytes for characters).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text/csv_codec.h"
#include "core/text/text_routines.h"
#include "platform/string_list.h"

namespace winelines {

// The length of an entity ("&#" + three digits + ";").
constexpr size_t kEntitySize = 6;
// Quotes of a damaged line, and stray bytes, each taken in turn for the one
// that did the damage; a line holding more is looked at for the first ones.
constexpr int kMostStrayQuotes = 24;
constexpr int kMostStrayBytes = 24;

inline bool isCodeByte(char c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '.' || c == '-';
}
inline bool isBlankByte(char c) {
  return static_cast<unsigned char>(static_cast<unsigned char>(c) - 1) < 32;
}
inline std::string_view fieldOfLine(const TStringList &fields, int k) {
  return k < fields.Count() ? std::string_view(fields[k]) : std::string_view();
}

// The record number a line begins with: digits (blanks and a stray quote
// around them allowed), then the field's end; -1 for any other beginning.
long long leadingNumber(std::string_view line);

// ---- The shape of a line: how many fields it has ----

// What the field count of a line needs: its fields as the split finds them,
// a separator at its very end adding an empty last one (the writer's line
// of a wine whose last field is empty ends so), and whether every quoted
// field ends with its quote right before a separator or the line's end, as
// the writer quotes them (a stray quote opens or ends a field elsewhere).
struct TLineShape {
  int fields = 0;
  bool soundQuotes = true;
  bool quoteInField = false;  // a quote stands inside a field, as a character
};

// Where field k of the views stands in the line, its quotes included, and
// whether it is quoted.
struct TFieldExtent {
  size_t start = 0;
  size_t end = 0;
  bool quoted = false;
  bool closed = true;  // a quoted field ends with its quote
};

TFieldExtent extentOf(std::string_view line, const TCsvFieldView &view);

// True when a separator ends the line after `after` (blanks apart): the
// split leaves off the empty field after it.
bool endsWithSeparator(std::string_view line, size_t after);

// True when every quote of a line stands where the writer puts one: opening
// a field right after a separator (or at the line's start), closing it right
// before a separator (or at its end), or doubled inside it.
bool quotesAsWritten(std::string_view line);

// The shape of a line. plain: the line is in the plain form the reader
// gives, which holds no byte below 32 (every one is an entity), so a line
// without quotes has a field more than it has commas.
TLineShape shapeOf(std::string_view line, bool plain, std::vector<TCsvFieldView> &views);

// ---- The lines as read ----

// A stray byte of a line read in the plain form: where its entity stands in
// the line, the byte, and whether a "+" escape made it (a "+" written over a
// separator reads so with the byte after it).
struct TStray {
  size_t At = 0;
  unsigned char Byte = 0;
  bool Plus = false;
};

// The lines of a file as the reader walks them: each one's text, shape and
// stray bytes.
class TWineLineSource {
 public:
  virtual ~TWineLineSource() = default;
  virtual const std::string &Line(int i) const = 0;
  virtual const TLineShape &Shape(int i) const = 0;
  virtual const std::vector<TStray> &Strays(int i) const = 0;
};

// Where the stray bytes stand: each marks damage in the field it stands in.
std::vector<size_t> marksOf(const std::vector<TStray> &strays);

// ---- Readings of a damaged line ----

// One way of reading a damaged line: its text with chosen bytes taken for
// what they were, and where damage stands in it.
struct TReading {
  std::string text;
  // Where a stray byte's entity stands, or a line end that took a byte's
  // place: the field there holds damage.
  std::vector<size_t> marks;
  // 0: the line as it stands; more: more guessed.
  int rank = 0;
  // The damage it takes for what it was (a stray byte read as the separator
  // or quote it took the place of, a quote dropped, a line end over a
  // separator); each mark is damage too.
  int explained = 0;
  int Damages() const { return explained + static_cast<int>(marks.size()); }
};

// The fields of a reading as the split reads them, where each stands, and
// which hold damage.
struct TReadFields {
  std::string_view line;
  TStringList texts;
  std::vector<TFieldExtent> extents;
  std::vector<char> damaged;
  int damages = 0;  // the reading's
  int Count() const;

  // Fields first to last read as one text, without the stray separators
  // between them: the writer never leaves a separator unquoted in a text, so
  // such a one was put in by the damage (the blanks beside it, which a split
  // drops, are the text's own). One beside a field that holds damage came
  // with it, and stays the character it is, as the stray bytes do.
  std::string joined(int first, int last) const;
  // Where stray separators between fields first to last part two texts
  // that are not empty: how many seams look like the inside of one text
  // ("7|50 ml", "C|edar", "Cove| Cellars", "1000123;|1000124") and how many
  // like the meeting of two ("finish.|Copper", "Cellars|Cove", "2026|Gold",
  // "Cellar|750 ml"), told by the bytes beside the separator as the line
  // holds them.
  std::pair<int, int> seams(int first, int last) const;
  bool anyDamaged(int first, int last) const;
  // The field byte `at` of the line stands in: the last one that starts at
  // or before it (-1: none).
  int fieldAt(size_t at) const;
};

TReadFields readFields(const TReading &reading, std::vector<TCsvFieldView> &views);
// The fields point into the reading's text, which must outlive them.
TReadFields readFields(TReading &&reading, std::vector<TCsvFieldView> &views) = delete;

// The positions of the stray bytes' entities in a line, within the span the
// reader found them in, with the byte each stands for.
std::vector<std::pair<size_t, unsigned char>> strayEntities(std::string_view line,
                                                            std::pair<size_t, size_t> span);

// The reading with the stray byte's entity at `at` taken for what put it
// there: the separator or the quote it took the place of, or a "+" written
// over a separator, which the file's escape read as the byte after it plus
// 128 (the separator and that byte).
TReading withStrayReplaced(const TReading &line, size_t at, std::string_view instead);

// The reading with the byte a line end took the place of, where the damage
// mark at `at` stands for it, put back as `lost` (a separator, a quote).
TReading withLostByte(const TReading &line, size_t at, char lost);

// The reading without the byte at `at`: a quote the writer never puts there.
TReading withoutByte(const TReading &from, size_t at, int rank);

// The reading with the byte at `at` (a comma or a quote) taken as the
// character it is, as its entity.
TReading withCharacter(const TReading &from, size_t at, int rank);

// The line with the commas and quotes that stand among its stray bytes (a
// stray byte close before and after) taken as characters: they came with a
// burst of damage and separate or quote nothing.
std::optional<TReading> withDamageAsCharacters(const TReading &line);

// The quotes of a line that may be stray: those opening or closing a quoted
// field that does not end right before a separator, or is not closed, and
// those doubled inside it.
std::vector<size_t> strayQuotes(std::string_view text, std::vector<TCsvFieldView> &views);

}  // namespace winelines
