/*
 * Splits a wine line into fields with their places in it, judges whether its quotes look as
 * written, and builds altered copies in which one piece of the line is read otherwise. A reading
 * holds a text and the marks of the damage in it; readFields splits that text and carries each
 * mark over to the field it falls in. The functions that alter a reading return a new one whose
 * marks have moved with the bytes.
 */
#include "core/storage/wine_line_readings.h"

#include <algorithm>

#include "core/model/stored_field_forms.h"
#include "core/text/text_routines.h"

namespace winelines {

// Gives -1 where no digits lead the line or where other text follows them before the comma: 42x,
// gives -1. A thirteenth digit is left unread and so fails that same test, which keeps a longer
// number from being cut short.
long long leadingNumber(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  // The writer never quotes a record number: a quote there is stray.
  if (i < line.size() && line[i] == '"') ++i;
  const size_t digits = i;
  long long number = 0;
  while (i < line.size() && IsAsciiDigit(line[i]) && i - digits < 12)
    number = number * 10 + (line[i++] - '0');
  if (i == digits) return -1;
  if (i < line.size() && line[i] == '"') ++i;
  while (i < line.size() && line[i] == ' ') ++i;
  return i == line.size() || line[i] == ',' ? number : -1;
}

// The view must point into this very line, as the start comes from subtracting the two pointers. A
// quoted field's extent takes in its quotes: in a,"b",c the view of b starts at 3, and the extent
// runs from 2 to 5.
TFieldExtent extentOf(std::string_view line, const TCsvFieldView &view) {
  TFieldExtent extent;
  extent.start = static_cast<size_t>(view.Raw.data() - line.data());
  extent.end = extent.start + view.Raw.size();
  extent.quoted = extent.start > 0 && line[extent.start - 1] == '"';
  if (extent.quoted) {
    --extent.start;
    extent.closed = extent.end < line.size() && line[extent.end] == '"';
    if (extent.closed) ++extent.end;
  }
  return extent;
}

bool endsWithSeparator(std::string_view line, size_t after) {
  while (after < line.size() && isBlankByte(line[after])) ++after;
  return after < line.size() && line[after] == ',';
}

// An opening quote must stand at the line's start or right after a comma, a closing one right
// before a comma or the line's end. A blank after a closing quote, which shapeOf lets pass, fails
// here.
bool quotesAsWritten(std::string_view line) {
  const size_t n = line.size();
  for (size_t open = line.find('"'); open != std::string_view::npos;) {
    if (open > 0 && line[open - 1] != ',') return false;
    size_t close = open + 1;
    for (;;) {
      close = line.find('"', close);
      if (close == std::string_view::npos) return false;
      // A doubled quote is a character of the text: in "a""b" the search steps over bytes 2 and 3
      // and closes at 5.
      if (close + 1 < n && line[close + 1] == '"') {
        close += 2;
        continue;
      }
      break;
    }
    if (close + 1 < n && line[close + 1] != ',') return false;
    open = line.find('"', close + 1);
  }
  return true;
}

TLineShape shapeOf(std::string_view line, bool plain, std::vector<TCsvFieldView> &views) {
  TLineShape shape;
  if (line.empty()) return shape;
  if (line.find(',') == std::string_view::npos) {
    // No wine line is without commas; such a piece is one field.
    shape.fields = 1;
    shape.soundQuotes = line.find('"') == std::string_view::npos;
    return shape;
  }
  if (plain && line.find('"') == std::string_view::npos) {
    shape.fields = 1 + static_cast<int>(std::count(line.begin(), line.end(), ','));
    return shape;
  }
  CsvSplitViewsBy(',', line, views);
  shape.fields = static_cast<int>(views.size());
  size_t after = 0;
  for (const TCsvFieldView &view : views) {
    const TFieldExtent extent = extentOf(line, view);
    after = extent.end;
    if (!extent.quoted) {
      shape.quoteInField = shape.quoteInField || view.Raw.find('"') != std::string_view::npos;
      continue;
    }
    if (!extent.closed) {
      shape.soundQuotes = false;
      continue;
    }
    size_t next = extent.end;
    while (next < line.size() && isBlankByte(line[next])) ++next;
    if (next < line.size() && line[next] != ',') shape.soundQuotes = false;
  }
  // A comma after the last view stands for one more, empty field, so 1,a, counts as three.
  if (endsWithSeparator(line, after)) ++shape.fields;
  return shape;
}

int TReadFields::Count() const { return texts.Count(); }

// With a quoted field in the range the decoded texts are strung together; otherwise the raw bytes
// are joined first and decoded once, so an escape that a comma split is whole again. The comma
// between two undamaged fields is dropped, Cha,blis giving Chablis, while one beside damage stays.
std::string TReadFields::joined(int first, int last) const {
  bool quoted = false;
  for (int j = first; j <= last; ++j) quoted = quoted || extents[static_cast<size_t>(j)].quoted;
  if (quoted) {
    std::string text = texts[first];
    for (int j = first + 1; j <= last; ++j)
      text += (damaged[static_cast<size_t>(j - 1)] || damaged[static_cast<size_t>(j)] ? "," : "") +
              texts[j];
    return text;
  }
  const auto raw = [this](int j) {
    const TFieldExtent &extent = extents[static_cast<size_t>(j)];
    return line.substr(extent.start, extent.end - extent.start);
  };
  std::string bytes(raw(first));
  for (int j = first + 1; j <= last; ++j) {
    const size_t from = extents[static_cast<size_t>(j) - 1].end;
    std::string separator(line.substr(from, extents[static_cast<size_t>(j)].start - from));
    if (!damaged[static_cast<size_t>(j - 1)] && !damaged[static_cast<size_t>(j)])
      separator.erase(std::remove(separator.begin(), separator.end(), ','), separator.end());
    bytes += separator;
    bytes += raw(j);
  }
  std::string text;
  CsvFieldText({bytes, false, true}, text);
  return text;
}

// Counts pairs of neighbouring non-empty texts, first those that read on as one text, then those
// that look like two. Merlot before 2015 (letter, digit) counts as between, Pinot before noir as
// inside. Empty fields are passed over, so a pair may lie several fields apart.
std::pair<int, int> TReadFields::seams(int first, int last) const {
  int inside = 0;
  int between = 0;
  int previous = -1;
  for (int j = first; j <= last; ++j) {
    if (texts[j].empty()) continue;
    if (previous >= 0) {
      const TFieldExtent &a = extents[static_cast<size_t>(previous)];
      const TFieldExtent &b = extents[static_cast<size_t>(j)];
      const size_t after = line.find(',', a.end);
      const size_t before = b.start > 0 ? line.rfind(',', b.start - 1) : std::string_view::npos;
      char end = a.quoted || after == std::string_view::npos || after == 0 ? texts[previous].back()
                                                                           : line[after - 1];
      // A line break inside a text, as the writer escapes it.
      if (!a.quoted && after != std::string_view::npos && after >= 2 &&
          line.substr(after - 2, 2) == "/n")
        end = '\n';
      const char begin = b.quoted || before == std::string_view::npos || before + 1 >= line.size()
                             ? texts[j].front()
                             : line[before + 1];
      // An escaped break has become a line end by now; its n, taken as a lower-case letter, would
      // make a capital after it look like a new text.
      const bool meeting =
          (IsAsciiLetter(end) && IsAsciiDigit(begin)) ||
          (IsAsciiDigit(end) && IsAsciiLetter(begin)) ||
          (IsAsciiUpper(begin) && (IsAsciiLower(end) || end == '.' || end == '!' || end == '?'));
      ++(meeting ? between : inside);
    }
    previous = j;
  }
  return {inside, between};
}

bool TReadFields::anyDamaged(int first, int last) const {
  for (int j = first; j <= last; ++j)
    if (damaged[static_cast<size_t>(j)]) return true;
  return false;
}

TReadFields readFields(const TReading &reading, std::vector<TCsvFieldView> &views) {
  TReadFields read;
  const std::string_view text = reading.text;
  read.line = text;
  read.damages = reading.Damages();
  CsvSplitViewsBy(',', text, views);
  const size_t n = views.size();
  read.texts.Items().resize(n);
  read.extents.resize(n);
  size_t after = 0;
  for (size_t k = 0; k < n; ++k) {
    CsvFieldText(views[k], read.texts.Items()[k]);
    read.extents[k] = extentOf(text, views[k]);
    after = read.extents[k].end;
  }
  if (n > 0 && endsWithSeparator(text, after)) {
    read.texts.Add("");
    read.extents.push_back({text.size(), text.size(), false, true});
  }
  // Marks are placed only now because fieldAt searches the finished extents, the added empty field
  // among them.
  read.damaged.assign(read.extents.size(), 0);
  for (const size_t mark : reading.marks) {
    const int k = read.fieldAt(mark);
    if (k >= 0) read.damaged[static_cast<size_t>(k)] = 1;
  }
  return read;
}

// Finds the last field starting at or before the byte, which needs the extents in ascending order.
// With starts 0, 2 and 5, byte 3 gives field 1; a byte before the first start gives -1.
int TReadFields::fieldAt(size_t at) const {
  const auto next =
      std::upper_bound(extents.begin(), extents.end(), at,
                       [](size_t byte, const TFieldExtent &extent) { return byte < extent.start; });
  return static_cast<int>(next - extents.begin()) - 1;
}

// Only an entity's start has to lie within span. Codes 32 to 127 and from 256 up are passed over:
// &#009; is returned as byte 9, &#065; is not.
std::vector<std::pair<size_t, unsigned char>> strayEntities(std::string_view line,
                                                            std::pair<size_t, size_t> span) {
  std::vector<std::pair<size_t, unsigned char>> strays;
  for (size_t at = line.find("&#", span.first); at != std::string_view::npos && at < span.second;
       at = line.find("&#", at + 1)) {
    if (at + kEntitySize > line.size() || line[at + kEntitySize - 1] != ';' ||
        !StoredAllDigits(line.substr(at + 2, 3)))
      continue;
    const int code = (line[at + 2] - '0') * 100 + (line[at + 3] - '0') * 10 + (line[at + 4] - '0');
    if (code < 32 || (code > 127 && code < 256))
      strays.emplace_back(at, static_cast<unsigned char>(code));
  }
  return strays;
}

namespace {

// The reading with the damage marked at `at`, which `length` bytes there
// stand for (a stray byte's entity, or none), taken for `instead`.
TReading withDamageRead(const TReading &line, size_t at, size_t length, std::string_view instead) {
  TReading reading;
  reading.text = line.text.substr(0, at);
  reading.text += instead;
  reading.text.append(line.text, at + length);
  // Marks behind the damage move by the change in length, which is negative where a whole entity
  // gives way to one byte, hence the signed type.
  const long shift = static_cast<long>(instead.size()) - static_cast<long>(length);
  bool read = false;
  for (const size_t mark : line.marks) {
    // A stray byte may stand right after a line end: only one of them is read.
    if (mark == at && !read) {
      read = true;
      continue;
    }
    reading.marks.push_back(mark > at ? static_cast<size_t>(static_cast<long>(mark) + shift)
                                      : mark);
  }
  reading.rank = 1;
  reading.explained = line.explained + 1;
  return reading;
}

}  // namespace

TReading withStrayReplaced(const TReading &line, size_t at, std::string_view instead) {
  return withDamageRead(line, at, kEntitySize, instead);
}

TReading withLostByte(const TReading &line, size_t at, char lost) {
  return withDamageRead(line, at, 0, std::string_view(&lost, 1));
}

// Drops no mark, yet counts one more damage as explained. The position must lie inside the text,
// or the append throws.
TReading withoutByte(const TReading &from, size_t at, int rank) {
  TReading reading;
  reading.text = from.text.substr(0, at);
  reading.text.append(from.text, at + 1);
  for (const size_t mark : from.marks) reading.marks.push_back(mark > at ? mark - 1 : mark);
  reading.rank = rank;
  reading.explained = from.explained + 1;
  return reading;
}

// Writes the byte as an entity, so that a comma or quote no longer parts or encloses fields when
// the text is split. The new mark goes at the end of the list, which may then no longer ascend.
TReading withCharacter(const TReading &from, size_t at, int rank) {
  TReading reading;
  reading.text = from.text.substr(0, at);
  appendEntity(reading.text, static_cast<unsigned char>(from.text[at]));
  reading.text.append(from.text, at + 1);
  for (const size_t mark : from.marks)
    reading.marks.push_back(mark > at ? mark + kEntitySize - 1 : mark);
  reading.marks.push_back(at);
  reading.rank = rank;
  reading.explained = from.explained;
  return reading;
}

std::optional<TReading> withDamageAsCharacters(const TReading &line) {
  constexpr size_t kNear = 3;
  std::optional<TReading> reading;
  // The marks stand in the order of the line's bytes.
  const std::vector<size_t> &strays = line.marks;
  // Runs backwards because each replacement lengthens the text: bytes before i keep their places,
  // so i and the original line's marks still hold for the reading built so far.
  for (size_t i = line.text.size(); i-- > 0;) {
    const char c = line.text[i];
    if (c != ',' && c != '"') continue;
    const auto next = std::lower_bound(strays.begin(), strays.end(), i);
    if (next == strays.begin() || next == strays.end()) continue;
    // At most three bytes may lie between the character and the damage on each side. After an
    // entity that ends at 20, a comma at 23 counts and one at 24 does not; for the one at 23 the
    // next mark may be at 27 at most. Where i lies before that end, the unsigned difference wraps
    // to a huge number and the character is passed over.
    if (i - (*(next - 1) + kEntitySize) > kNear || *next - i > kNear + 1) continue;
    reading = withCharacter(reading ? *reading : line, i, 1);
  }
  return reading;
}

// Lists quotes only of quoted fields that never close or have text between the closing quote and
// the comma: the opening one, then those up to the extent's end, the closing one included.
std::vector<size_t> strayQuotes(std::string_view text, std::vector<TCsvFieldView> &views) {
  std::vector<size_t> quotes;
  if (text.find('"') == std::string_view::npos) return quotes;
  CsvSplitViewsBy(',', text, views);
  for (const TCsvFieldView &view : views) {
    const TFieldExtent extent = extentOf(text, view);
    if (!extent.quoted) continue;
    size_t next = extent.end;
    while (next < text.size() && isBlankByte(text[next])) ++next;
    if (extent.closed && (next == text.size() || text[next] == ',')) continue;
    quotes.push_back(extent.start);
    for (size_t i = extent.start + 1; i < extent.end && quotes.size() < kMostStrayQuotes; ++i)
      if (text[i] == '"') quotes.push_back(i);
  }
  return quotes;
}

std::vector<size_t> marksOf(const std::vector<TStray> &strays) {
  std::vector<size_t> marks;
  marks.reserve(strays.size());
  for (const TStray &stray : strays) marks.push_back(stray.At);
  return marks;
}

}  // namespace winelines
