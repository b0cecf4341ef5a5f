#include "core/storage/cellar_wine_lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/model/field_ids.h"
#include "core/model/list_record.h"
#include "core/model/rack_model.h"
#include "core/model/stored_field_forms.h"
#include "core/storage/cellar_file.h"
#include "core/text/csv_codec.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// The sentences that say what became of the wines, by kind.
std::string_view mendSentence(TWineLineMend::TKind kind) {
  switch (kind) {
    case TWineLineMend::Kept:
      return " was damaged and has been kept with its fields in their places.";
    case TWineLineMend::KeptParted:
      return " was damaged and has been kept, but the texts of neighbouring fields may now be "
             "parted at another place: please check them.";
    case TWineLineMend::Renumbered:
      return " had an incorrect record number and has been renumbered.";
    case TWineLineMend::Removed:
      return " had an incorrect format and has been removed.";
    case TWineLineMend::Blank:
      return " had a blank wine name and has been removed.";
    case TWineLineMend::Piece:
      return " was no part of any wine and has been removed.";
    case TWineLineMend::CutShort:
      return " was cut short by the end of the file and has been removed.";
    case TWineLineMend::EndsEarly:
      break;
  }
  return {};
}

std::string recordNamed(const TWineLineMend &mend) {
  return "Record " + std::to_string(mend.Line) + (mend.Wine.empty() ? "" : " (" + mend.Wine + ")");
}

}  // namespace

std::string IOCellarWineLineMendsText(std::vector<TWineLineMend> mends, const std::string &file) {
  std::stable_sort(mends.begin(), mends.end(),
                   [](const TWineLineMend &a, const TWineLineMend &b) { return a.Line < b.Line; });
  std::string text;
  // The early end first: it says why wines may be missing at all.
  for (const TWineLineMend &mend : mends) {
    if (mend.Kind != TWineLineMend::EndsEarly) continue;
    text = file + " ends early: " +
           (mend.Line > 0 ? "the last wine read whole is " + recordNamed(mend) + "."
                          : std::string("no wine of it could be read whole.")) +
           "\r\nWhat stood after it in the file is missing.";
    break;
  }
  for (const TWineLineMend::TKind kind :
       {TWineLineMend::Kept, TWineLineMend::KeptParted, TWineLineMend::Renumbered,
        TWineLineMend::Removed, TWineLineMend::Blank, TWineLineMend::Piece,
        TWineLineMend::CutShort}) {
    const auto first = std::find_if(mends.begin(), mends.end(),
                                    [kind](const TWineLineMend &m) { return m.Kind == kind; });
    if (first == mends.end()) continue;
    const auto count = std::count_if(mends.begin(), mends.end(),
                                     [kind](const TWineLineMend &m) { return m.Kind == kind; });
    if (!text.empty()) text += "\r\n\r\n";
    // A piece is named by the wine it stood after: it is no wine itself.
    if (kind == TWineLineMend::Piece) {
      text += first->Line > 0 ? "A line after " + recordNamed(*first)
                              : std::string("A line before the first wine");
    } else {
      text += recordNamed(*first);
    }
    text += (count <= 1 ? "" : " (and " + std::to_string(count - 1) + " others)") + " of " + file +
            "\r\n" + std::string(mendSentence(kind));
  }
  return text;
}

bool IOCellarWineLineMendsLoseLines(const std::vector<TWineLineMend> &mends) {
  return std::any_of(mends.begin(), mends.end(), [](const TWineLineMend &m) {
    return m.Kind == TWineLineMend::Removed || m.Kind == TWineLineMend::Piece ||
           m.Kind == TWineLineMend::CutShort || m.Kind == TWineLineMend::EndsEarly;
  });
}

namespace {

// The fields a wine line has, and the fewest the column header may name: a
// damaged header does not make the wines' lines damaged.
constexpr int kWineFields = kStoredFieldCount;
// The most a wine line holds: a record writes its stored extras after the
// columns.
constexpr int kMostFields = kListRecordFieldCount;
// A wine named in a message is cut to this length: a damaged line's names may
// be long.
constexpr size_t kNamedWineLength = 80;
// Stray separators looked for in one damaged line. A line with more fields
// too many than that (a run of commas) is not taken apart field by field.
constexpr int kMostStraySeparators = 8;
// Quotes of a damaged line, and stray bytes, each taken in turn for the one
// that did the damage; a line holding more is looked at for the first ones.
constexpr int kMostStrayQuotes = 24;
constexpr int kMostStrayBytes = 24;
// Pieces of one line a run of stray line ends may have made, and the most
// bytes they are joined into.
constexpr int kMostPieces = 8;
constexpr size_t kMostPieceBytes = 1 << 20;
// The length of an entity ("&#" + three digits + ";").
constexpr size_t kEntitySize = 6;
// The longest text a field of a form of its own holds (a barcode).
constexpr size_t kLongestFormText = 64;
// The column header's first names: a line that begins so is the header, never
// a wine.
constexpr std::string_view kHeaderStart = "Record ID,";
constexpr std::string_view kHeaderNames = ",Vintage,Winery,Label,";

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isCodeByte(char c) { return isLetter(c) || isDigit(c) || c == '.' || c == '-'; }
bool isBlankByte(char c) {
  return static_cast<unsigned char>(static_cast<unsigned char>(c) - 1) < 32;
}

std::string_view fieldOfLine(const TStringList &fields, int k) {
  return k < fields.Count() ? std::string_view(fields[k]) : std::string_view();
}

// The record number a line begins with: digits (blanks around them allowed),
// then the field's end; -1 for any other beginning.
long long leadingNumber(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  const size_t digits = i;
  long long number = 0;
  while (i < line.size() && isDigit(line[i]) && i - digits < 12)
    number = number * 10 + (line[i++] - '0');
  if (i == digits) return -1;
  while (i < line.size() && line[i] == ' ') ++i;
  return i == line.size() || line[i] == ',' ? number : -1;
}

bool looksLikeColumnHeader(std::string_view line) {
  return line.starts_with(kHeaderStart) || line.find(kHeaderNames) != std::string_view::npos;
}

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

// True when a separator ends the line after `after` (blanks apart): the
// split leaves off the empty field after it.
bool endsWithSeparator(std::string_view line, size_t after) {
  while (after < line.size() && isBlankByte(line[after])) ++after;
  return after < line.size() && line[after] == ',';
}

// True when every quote of a line stands where the writer puts one: opening
// a field right after a separator (or at the line's start), closing it right
// before a separator (or at its end), or doubled inside it.
bool quotesAsWritten(std::string_view line) {
  const size_t n = line.size();
  for (size_t open = line.find('"'); open != std::string_view::npos;) {
    if (open > 0 && line[open - 1] != ',') return false;
    size_t close = open + 1;
    for (;;) {
      close = line.find('"', close);
      if (close == std::string_view::npos) return false;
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

// The shape of a line. plain: the line is in the plain form the reader
// gives, which holds no byte below 32 (every one is an entity), so a line
// without quotes has a field more than it has commas.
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
  if (endsWithSeparator(line, after)) ++shape.fields;
  return shape;
}

// ---- The form of each field, as the program writes it ----
//
// Two strengths: the writer's own (strict), which every wine line this
// program writes meets, and a lenient one for the short lines of another
// writer that leaves empty fields off, which only a line without any sign of
// damage is read by.

bool allDigits(std::string_view text) { return StoredAllDigits(text); }

bool inTheirForm(int k, std::string_view text, bool strict, bool typedDates = false) {
  return strict ? StoredFieldInForm(k, text, typedDates) : StoredFieldInLenientForm(k, text);
}

bool isTextField(int k) { return StoredFieldIsText(k); }

// Texts that may part anywhere: neighbouring ones of them tell no place of
// a lost or stray separator. The racks' names are no such texts: each names
// a rack of the cellar.
bool isFreeText(int k) { return isTextField(k) && k != rfRackNameCsv; }

// The size of each rack of the cellar, by name.
struct TRackSize {
  std::string Name;
  int Cols = 0;
  int Rows = 0;
};

std::vector<TRackSize> rackSizesOf(const TStringList *rackLines) {
  std::vector<TRackSize> sizes;
  if (!rackLines) return sizes;
  for (const std::string &line : *rackLines) {
    TCellarRack rack;
    rack.CSV2Rack(line);
    if (rack.sRackName.empty() || rack.GetColCount() <= 0 || rack.GetRowCount() <= 0) continue;
    sizes.push_back({rack.sRackName, rack.GetColCount(), rack.GetRowCount()});
  }
  return sizes;
}

// A wine's fields as one way of placing them gives them: field k's text, and
// whether damage stands in it (a stray byte, a line end that took a byte's
// place), whose form can then not be told.
struct TWineFields {
  TStringList Texts;
  std::vector<char> Damaged;
  std::string_view operator[](int k) const { return fieldOfLine(Texts, k); }
  bool damaged(int k) const {
    return static_cast<size_t>(k) < Damaged.size() && Damaged[static_cast<size_t>(k)] != 0;
  }
};

// What a wine must be to be kept from a damaged line: each field with a form
// of its own in it, a name, the record number the wine should have, and its
// bottles listed alike in every per-bottle list, in places its racks have.
class TWineForm {
 public:
  TWineForm(int fieldCount, const TStringList *rackLines)
      : m_fieldCount(fieldCount), m_rackLines(rackLines) {}

  int FieldCount() const { return m_fieldCount; }
  // True when every name of a list of racks' names names a rack of the
  // cellar (any does, where the cellar has none).
  bool NamesRacks(std::string_view names) const {
    if (racks().empty()) return true;
    for (int b = 0; b < StoredListEntries(names); ++b) {
      const std::string_view name = StoredListEntry(names, b);
      if (!name.empty() && !rackNamed(name)) return false;
    }
    return true;
  }
  void SetNumbers(std::vector<long long> numbers) { m_numbers = std::move(numbers); }

  // Field k alone. Damaged, its form cannot be told, but the characters
  // beside the damage are still those of its form.
  // Dates from now on may be as a user types them (see StoredFieldInForm).
  void SetTypedDates(bool typed) { m_typedDates = typed; }

  bool FieldFits(int k, std::string_view text, bool damaged, bool strict) const {
    if (isTextField(k)) return true;
    return damaged ? StoredFieldDamagedInForm(k, text) : inTheirForm(k, text, strict, m_typedDates);
  }

  // numbers: the record numbers it may have, when not those set. A wine
  // placed again has a name; a line read as it stands may lack one, which
  // the opening's check then removes as a wine without a name.
  bool WineFits(const TWineFields &wine, bool strict,
                const std::vector<long long> *numbers = nullptr, bool withName = true) const {
    for (int k = 0; k < m_fieldCount; ++k)
      if (!FieldFits(k, wine[k], wine.damaged(k), strict)) return false;
    return (!withName || named(wine)) && numbered(wine, numbers ? *numbers : m_numbers) &&
           bottlesFit(wine, strict);
  }

 private:
  static bool named(const TWineFields &wine) {
    for (const int k : {rfWinery, rfLabel, rfVariety})
      if (!trimBlanks(wine[k]).empty()) return true;
    return false;
  }

  static bool numbered(const TWineFields &wine, const std::vector<long long> &numbers) {
    if (wine.damaged(rfRecordID) || numbers.empty()) return true;
    const std::string_view text = trimBlanks(wine[rfRecordID]);
    if (!allDigits(text) || text.size() > 12) return false;
    const long long number = std::stoll(std::string(text));
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
  }

  // The racks are read only for a damaged wine's bottles.
  const std::vector<TRackSize> &racks() const {
    if (!m_racks) m_racks = rackSizesOf(m_rackLines);
    return *m_racks;
  }
  const TRackSize *rackNamed(std::string_view name) const {
    for (const TRackSize &rack : racks())
      if (AnsiSameText(rack.Name, name)) return &rack;
    return nullptr;
  }

  static bool positionIn(std::string_view text, int count) {
    if (!allDigits(text) || text.size() > 4) return false;
    const int position = std::stoi(std::string(text));
    return position >= 1 && position <= count;
  }

  // The places of a wine's bottles are listed together, its tags with them:
  // as many of each, at least one for each bottle in stock, and a bottle with
  // a rack has a column and a row there.
  bool bottlesFit(const TWineFields &wine, bool strict) const {
    constexpr std::array<int, 4> kLists = {rfRackNameCsv, rfRackColCsv, rfRackRowCsv, rfTagCsv};
    for (const int k : kLists)
      if (wine.damaged(k)) return true;
    int bottles = -1;
    for (const int k : kLists) {
      if (wine[k].empty()) continue;
      const int entries = StoredListEntries(wine[k]);
      if (bottles >= 0 && entries != bottles) return false;
      bottles = entries;
    }
    if (bottles <= 0) return true;
    if (strict && !wine.damaged(rfQty)) {
      const std::string_view qty = trimBlanks(wine[rfQty]);
      if (allDigits(qty) && qty.size() <= 5 && std::stoi(std::string(qty)) > bottles) return false;
    }
    // A bottle placed in a rack has a column and a row there; one without
    // either may still name its rack.
    const std::string_view names = wine[rfRackNameCsv];
    const std::string_view cols = wine[rfRackColCsv];
    const std::string_view rows = wine[rfRackRowCsv];
    for (int b = 0; b < bottles; ++b) {
      const std::string_view name = StoredListEntry(names, b);
      const std::string_view col = StoredListEntry(cols, b);
      const std::string_view row = StoredListEntry(rows, b);
      if (col.empty() != row.empty() || (!col.empty() && name.empty())) return false;
      if (name.empty()) continue;
      const TRackSize *rack = rackNamed(name);
      // The writer names only the cellar's racks (another writer's line may
      // name one the cellar no longer has).
      if (!rack) {
        if (strict && !racks().empty()) return false;
        continue;
      }
      if (!col.empty() && (!positionIn(col, rack->Cols) || !positionIn(row, rack->Rows)))
        return false;
    }
    return true;
  }

  int m_fieldCount;
  const TStringList *m_rackLines;
  mutable std::optional<std::vector<TRackSize>> m_racks;
  std::vector<long long> m_numbers;
  bool m_typedDates = false;
};

// ---- Placing the fields of a damaged line ----

// The shape of a text's start: each run of letters one "a", each digit a
// "9", any other character itself ("14 Dec 2026" is "99 a 9999"). The next
// character of it from i on, 0 at its end.
constexpr size_t kShapeLength = 32;
char nextOfShape(std::string_view text, size_t &i) {
  if (i >= std::min(text.size(), kShapeLength)) return 0;
  const char c = text[i++];
  if (!isLetter(c)) return isDigit(c) ? '9' : c;
  while (i < text.size() && isLetter(text[i])) ++i;
  return 'a';
}
bool sameShape(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  for (;;) {
    const char c = nextOfShape(a, i);
    if (c != nextOfShape(b, j)) return false;
    if (c == 0) return true;
  }
}

// How unlike the wines beside it a wine's fields are: a cellar's wines mostly
// fill the same columns, and with values alike. A text counts by whether it is
// filled as theirs is, then by being the same text (a country, a bottle size,
// a location) or of the same shape (a log's dates, a size's digits); a field
// of a form of its own by its shape.
int unlikeNeighbours(const TWineFields &wine, const std::vector<TStringList> &neighbours,
                     int fieldCount) {
  int unlike = 0;
  for (int k = 1; k < fieldCount; ++k) {
    for (const TStringList &beside : neighbours) {
      const std::string_view other = fieldOfLine(beside, k);
      if (!isTextField(k)) {
        unlike += sameShape(wine[k], other) ? 0 : 2;
      } else if (wine[k].empty() != other.empty()) {
        unlike += 4;
      } else if (!other.empty() && wine[k] != other) {
        unlike += sameShape(wine[k], other) ? 1 : 2;
      }
    }
  }
  return unlike;
}

// How likely a free text parts at byte c, which took the place of the
// separator between two texts: not at a blank, which is text; between a
// word and the capital of the next one run together ("CellarslCove"); at
// either end, where an empty text stood beside a full one.
int partingScore(std::string_view text, size_t c) {
  const char dropped = text[c];
  const char before = c > 0 ? text[c - 1] : 0;
  const char after = c + 1 < text.size() ? text[c + 1] : 0;
  int score = 0;
  if (dropped == ' ') score -= 4;
  if (before == ' ') score -= 2;
  if (after == ' ') score -= 2;
  if (after == 0 || before == 0) score += 1;
  if (after != 0 && (isUpper(after) || isDigit(after))) score += 1;
  if (isLower(before) && isUpper(after)) score += 2;
  if ((isLetter(before) || before == 0) && !isLetter(dropped)) score += 1;
  return score;
}

}  // namespace

namespace {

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
  int Count() const { return texts.Count(); }

  // Fields first to last read as one text, without the stray separators
  // between them: the writer never leaves a separator unquoted in a text, so
  // such a one was put in by the damage (the blanks beside it, which a split
  // drops, are the text's own). One beside a field that holds damage came
  // with it, and stays the character it is, as the stray bytes do.
  std::string joined(int first, int last) const {
    bool quoted = false;
    for (int j = first; j <= last; ++j) quoted = quoted || extents[static_cast<size_t>(j)].quoted;
    if (quoted) {
      std::string text = texts[first];
      for (int j = first + 1; j <= last; ++j)
        text +=
            (damaged[static_cast<size_t>(j - 1)] || damaged[static_cast<size_t>(j)] ? "," : "") +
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
  // Where stray separators between fields first to last part two texts
  // that are not empty: how many seams look like the inside of one text
  // ("7|50 ml", "C|edar", "Cove| Cellars", "1000123;|1000124") and how many
  // like the meeting of two ("finish.|Copper", "Cellars|Cove", "2026|Gold",
  // "Cellar|750 ml"), told by the bytes beside the separator as the line
  // holds them.
  std::pair<int, int> seams(int first, int last) const {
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
        char end = a.quoted || after == std::string_view::npos || after == 0
                       ? texts[previous].back()
                       : line[after - 1];
        // A line break inside a text, as the writer escapes it.
        if (!a.quoted && after != std::string_view::npos && after >= 2 &&
            line.substr(after - 2, 2) == "/n")
          end = '\n';
        const char begin = b.quoted || before == std::string_view::npos || before + 1 >= line.size()
                               ? texts[j].front()
                               : line[before + 1];
        const bool meeting =
            (isLetter(end) && isDigit(begin)) || (isDigit(end) && isLetter(begin)) ||
            (isUpper(begin) && (isLower(end) || end == '.' || end == '!' || end == '?'));
        ++(meeting ? between : inside);
      }
      previous = j;
    }
    return {inside, between};
  }
  bool anyDamaged(int first, int last) const {
    for (int j = first; j <= last; ++j)
      if (damaged[static_cast<size_t>(j)]) return true;
    return false;
  }
};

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
  read.damaged.assign(read.extents.size(), 0);
  for (const size_t mark : reading.marks) {
    // The field the mark stands in: the last one that starts at or before it.
    const auto next =
        std::upper_bound(read.extents.begin(), read.extents.end(), mark,
                         [](size_t at, const TFieldExtent &extent) { return at < extent.start; });
    if (next != read.extents.begin())
      read.damaged[static_cast<size_t>(next - read.extents.begin() - 1)] = 1;
  }
  return read;
}

// One way of placing a damaged line's fields that gives every field with a
// form of its own a value of that form.
struct TCandidate {
  TWineFields Wine;  // exactly a wine's fields
  // The fields of a form of their own as placed, and the text of each run of
  // neighbouring free texts without its separators, quotes and blanks: two
  // placements with the same key differ only in where neighbouring free
  // texts part.
  std::string Key;
  // How much it guesses beyond the damage seen: only where nothing fits
  // with less are more guesses weighed.
  int Tier = 0;
  int Rank = 0;  // the reading's
  // The damage it takes the line to hold: the fewer, the likelier.
  int Damages = 0;
  // Texts joined into one field where they look like two (see
  // TReadFields::seams): a stray separator among empty fields, or inside a
  // text, joins none such.
  int Seams = 0;
  // Quotes its fields hold: the writer leaves none unpaired, so a reading
  // that keeps a stray one as a character guesses against it.
  int Quotes = 0;
  int Score = 0;   // how likely its partings of free texts are
  int Unlike = 0;  // fields unlike the neighbours'
  int Order = 0;
  int Lines = 1;  // the file's lines it takes
  bool AsItStands = false;
  // Two free texts parted by a likeness alone (a printable byte took the
  // separator between them).
  bool Parted = false;
};

// A byte of the line that the placement takes for a lost separator, between
// field After and the next: it belongs to their text.
struct TDropped {
  int After = -1;
  char Byte = 0;
};

// What a placement decided, for the placements taking that many lines.
struct TPlacing {
  int Classes = 0;  // ways of placing that differ in more than free texts' partings
  TCandidate *Best = nullptr;
  // The best one's free texts may part elsewhere: another placement of its
  // kind, as likely, parts them otherwise.
  bool Parted = false;
};

class TLinePlacer {
 public:
  explicit TLinePlacer(const TWineForm &form) : m_form(form) {}

  // A new line to place; the wines beside it (worked out when asked for)
  // tell, among placements that differ only in their free texts, which the
  // cellar's wines are like.
  void Begin(std::function<std::vector<TStringList>()> neighbours) {
    m_candidates.clear();
    m_tier = 0;
    m_neighboursOf = std::move(neighbours);
    m_neighbours.reset();
  }

  // The fields as they stand: a wine's, or one fewer (an older writer left
  // an empty last field off).
  void AsTheyStand(const TReadFields &read, int rank, bool asItStands, int lines = 1) {
    const int fields = m_form.FieldCount();
    if (read.Count() != fields && read.Count() != fields - 1) return;
    TWineFields wine;
    wine.Texts = read.texts;
    wine.Damaged = read.damaged;
    if (!m_form.WineFits(pad(wine), true)) return;
    add(std::move(wine), {read.damages, rank, 0, 0, lines, asItStands, false}, {});
  }

  // One field fewer than a wine has: a printable byte took a separator's
  // place, at any byte of any field.
  void Cuts(const TReadFields &read, int rank) {
    const int fields = m_form.FieldCount();
    const int count = read.Count();
    if (count != fields - 1) return;
    // The wine's fields from k on are read one place earlier.
    const auto [before, after] = fitting(read, count, fields, -1);
    for (int j = 0; j < count; ++j) {
      if (!before[static_cast<size_t>(j)] || !after[static_cast<size_t>(j) + 2]) continue;
      if (read.damaged[static_cast<size_t>(j)]) continue;
      const std::string &text = read.texts[j];
      if (text.empty()) continue;
      if (isFreeText(j) && isFreeText(j + 1)) {
        // Both parts are free texts: every byte could have been the
        // separator; the likeliest one stands for them all.
        size_t best = 0;
        int bestScore = 0;
        for (size_t c = 0; c < text.size(); ++c) {
          const int score =
              partingScore(text, c) + neighboursAgree(j, c == 0, c + 1 == text.size());
          if (c == 0 || score > bestScore) {
            best = c;
            bestScore = score;
          }
        }
        // Parting a text in two, where neither part is empty, is a guess.
        tryCut(read, j, best, rank, bestScore, best > 0 && best + 1 < text.size());
        continue;
      }
      for (size_t c = 0; c < text.size(); ++c) {
        if (!isTextField(j) && c > kLongestFormText) break;
        if (!isTextField(j + 1) && text.size() - c - 1 > kLongestFormText) continue;
        const std::string_view part(text);
        if (!m_form.FieldFits(j, part.substr(0, c), false, true) ||
            !m_form.FieldFits(j + 1, part.substr(c + 1), false, true))
          continue;
        tryCut(read, j, c, rank, 0, false);
      }
    }
  }

  // More fields than target: stray separators within one field, whose
  // fields are joined again into it.
  void Joins(const TReadFields &read, int rank, int target, int lines = 1) {
    const int count = read.Count();
    const int extra = count - target;
    if (extra < 1 || extra > kMostStraySeparators) return;
    // The wine's fields after the joined one are read `extra` places on.
    const auto [before, after] = fitting(read, target, target, extra);
    for (int j = 0; j < target; ++j) {
      if (!before[static_cast<size_t>(j)] || !after[static_cast<size_t>(j) + 1]) continue;
      const bool damaged = read.anyDamaged(j, j + extra);
      std::string text = read.joined(j, j + extra);
      if (!m_form.FieldFits(j, text, damaged, true)) continue;
      TWineFields wine;
      wine.Texts.Items().reserve(static_cast<size_t>(target));
      for (int k = 0; k < target; ++k) {
        const int from = k < j ? k : k == j ? j : k + extra;
        wine.Texts.Add(k == j ? text : read.texts[from]);
        wine.Damaged.push_back(k == j ? damaged : read.damaged[static_cast<size_t>(from)]);
      }
      if (!m_form.WineFits(pad(wine), true)) continue;
      const auto [inside, between] = read.seams(j, j + extra);
      add(std::move(wine), {read.damages + extra, rank, between, inside, lines, false, false}, {});
    }
  }

  // The placements offered from now on guess that much more (see TCandidate).
  void SetTier(int tier) { m_tier = tier; }

  int MostLines() const {
    int most = 0;
    for (const TCandidate &c : m_candidates) most = std::max(most, c.Lines);
    return most;
  }

  // What the placements taking that many lines (0: any) decide. Of the
  // fewest guesses, each way of placing the fields counts by its placement
  // that joins the fewest texts looking like two: where one way joins fewer
  // than every other, it is certain; where several join as few, none is.
  // Among the placements of the way taken, which differ only in where
  // neighbouring free texts part, the likeliest has the fewest such joins,
  // its fields most like the neighbours', the line as it stands before a
  // reading of its bytes, and its partings looking most like the inside of
  // a text.
  TPlacing Decide(int lines = 0) {
    TPlacing placing;
    const int tier = lowestTier(lines);
    const auto taking = [&](const TCandidate &c) {
      return (lines == 0 || c.Lines == lines) && c.Tier == tier;
    };
    std::map<std::string_view, std::tuple<int, int, int>> ways;
    for (const TCandidate &c : m_candidates) {
      if (!taking(c)) continue;
      const auto guesses = std::tuple(c.Damages, c.Seams, c.Quotes);
      const auto [at, added] = ways.emplace(c.Key, guesses);
      if (!added) at->second = std::min(at->second, guesses);
    }
    if (ways.empty()) return placing;
    auto fewest = ways.begin()->second;
    for (const auto &[key, guesses] : ways) fewest = std::min(fewest, guesses);
    for (const auto &[key, guesses] : ways) placing.Classes += guesses == fewest ? 1 : 0;
    // Fields like the neighbours' choose only among several.
    if (m_candidates.size() > 1) {
      for (TCandidate &c : m_candidates)
        if (taking(c)) c.Unlike = unlikeNeighbours(c.Wine, neighbours(), m_form.FieldCount());
    }
    const auto weight = [](const TCandidate &c) {
      return std::tuple(c.Damages, c.Seams, c.Quotes, c.Unlike, c.Rank);
    };
    for (TCandidate &c : m_candidates) {
      if (!taking(c) || ways[c.Key] != fewest) continue;
      if (!placing.Best ||
          std::tuple(weight(c), -c.Score, c.Order) <
              std::tuple(weight(*placing.Best), -placing.Best->Score, placing.Best->Order))
        placing.Best = &c;
    }
    const TCandidate &best = *placing.Best;
    placing.Parted = best.Parted;
    for (const TCandidate &c : m_candidates) {
      if (taking(c) && c.Key == best.Key && weight(c) == weight(best) && c.Score >= best.Score &&
          !(c.Wine.Texts == best.Wine.Texts))
        placing.Parted = true;
    }
    return placing;
  }

 private:
  // What add() needs to know of a placement beside its fields.
  struct TWeights {
    int damages = 0;
    int rank = 0;
    int seams = 0;
    int score = 0;
    int lines = 1;
    bool asItStands = false;
    bool parted = false;
  };

  TWineFields &pad(TWineFields &wine) const {
    const int fields = m_form.FieldCount();
    while (wine.Texts.Count() < fields) wine.Texts.Add("");
    wine.Damaged.resize(static_cast<size_t>(fields), 0);
    return wine;
  }

  // Which of the wine's fields fit their forms as read: before[j] when each
  // field before j (j up to first) fits as read in its own place, after[k]
  // when each from k on (up to last) fits as read `shift` places on.
  std::pair<std::vector<char>, std::vector<char>> fitting(const TReadFields &read, int first,
                                                          int last, int shift) const {
    const auto fits = [&](int k, int from) {
      return m_form.FieldFits(k, read.texts[from], read.damaged[static_cast<size_t>(from)], true);
    };
    std::vector<char> before(static_cast<size_t>(first) + 1, 0);
    before[0] = 1;
    for (int j = 0; j < first; ++j) before[static_cast<size_t>(j) + 1] = before[j] && fits(j, j);
    std::vector<char> after(static_cast<size_t>(last) + 1, 0);
    after[static_cast<size_t>(last)] = 1;
    for (int k = last - 1; k >= 1; --k)
      after[static_cast<size_t>(k)] = after[static_cast<size_t>(k) + 1] && fits(k, k + shift);
    return {std::move(before), std::move(after)};
  }

  // Points for a parting of the free texts j and j + 1 that leaves them
  // empty where the wines beside have them empty.
  int neighboursAgree(int j, bool firstEmpty, bool secondEmpty) {
    int agree = 0;
    for (const TStringList &beside : neighbours()) {
      if (fieldOfLine(beside, j).empty() == firstEmpty) agree += 2;
      if (fieldOfLine(beside, j + 1).empty() == secondEmpty) agree += 2;
    }
    return agree;
  }

  void tryCut(const TReadFields &read, int j, size_t c, int rank, int score, bool parted) {
    const int fields = m_form.FieldCount();
    TWineFields wine;
    wine.Texts.Items().reserve(static_cast<size_t>(fields));
    const std::string &text = read.texts[j];
    for (int k = 0; k < fields; ++k) {
      if (k == j) {
        wine.Texts.Add(text.substr(0, c));
      } else if (k == j + 1) {
        wine.Texts.Add(text.substr(c + 1));
      } else {
        const int from = k < j ? k : k - 1;
        wine.Texts.Add(read.texts[from]);
      }
      const int from = k <= j ? k : k == j + 1 ? j : k - 1;
      wine.Damaged.push_back(k == j || k == j + 1 ? 0 : read.damaged[static_cast<size_t>(from)]);
    }
    if (!m_form.WineFits(wine, true)) return;
    add(std::move(wine), {read.damages + 1, rank, 0, score, 1, false, parted}, {j, text[c]});
  }

  void add(TWineFields wine, const TWeights &weights, TDropped dropped) {
    pad(wine);
    TCandidate candidate;
    candidate.Tier = m_tier;
    const int fields = m_form.FieldCount();
    for (int k = 0; k < fields; ++k) {
      if (!isFreeText(k)) {
        candidate.Quotes += static_cast<int>(std::count(wine[k].begin(), wine[k].end(), '"'));
        candidate.Key.append(wine[k]);
        candidate.Key.push_back('\x1F');
        continue;
      }
      // A run of free texts: its text, however its fields part it (and
      // whatever blanks beside a separator the split left off, and a line
      // break as the writer escapes it, which a split in its middle leaves).
      for (const char c : wine[k]) {
        if (c == '"') ++candidate.Quotes;
        if (c == '\n') {
          candidate.Key.append("/n");
        } else if (c != ',' && c != '"' && c != ' ' && c != '\r') {
          candidate.Key.push_back(c);
        }
      }
      if (dropped.After == k && k + 1 < fields && isFreeText(k + 1))
        candidate.Key.push_back(dropped.Byte);
      if (k + 1 == fields || !isFreeText(k + 1)) candidate.Key.push_back('\x1E');
    }
    candidate.Wine = std::move(wine);
    candidate.Rank = weights.rank;
    candidate.Damages = weights.damages;
    candidate.Seams = weights.seams;
    candidate.Score = weights.score;
    candidate.Order = static_cast<int>(m_candidates.size());
    candidate.Lines = weights.lines;
    candidate.AsItStands = weights.asItStands;
    candidate.Parted = weights.parted;
    m_candidates.push_back(std::move(candidate));
  }

  int lowestTier(int lines) const {
    int tier = std::numeric_limits<int>::max();
    for (const TCandidate &c : m_candidates)
      if (lines == 0 || c.Lines == lines) tier = std::min(tier, c.Tier);
    return tier;
  }

  const std::vector<TStringList> &neighbours() {
    if (!m_neighbours)
      m_neighbours = m_neighboursOf ? m_neighboursOf() : std::vector<TStringList>();
    return *m_neighbours;
  }

  const TWineForm &m_form;
  std::function<std::vector<TStringList>()> m_neighboursOf;
  std::optional<std::vector<TStringList>> m_neighbours;
  std::vector<TCandidate> m_candidates;
  int m_tier = 0;
};

// The positions of the stray bytes' entities in a line, within the span the
// reader found them in, with the byte each stands for.
std::vector<std::pair<size_t, unsigned char>> strayEntities(std::string_view line,
                                                            std::pair<size_t, size_t> span) {
  std::vector<std::pair<size_t, unsigned char>> strays;
  for (size_t at = line.find("&#", span.first); at != std::string_view::npos && at < span.second;
       at = line.find("&#", at + 1)) {
    if (at + kEntitySize > line.size() || line[at + kEntitySize - 1] != ';' ||
        !allDigits(line.substr(at + 2, 3)))
      continue;
    const int code = (line[at + 2] - '0') * 100 + (line[at + 3] - '0') * 10 + (line[at + 4] - '0');
    if (code < 32 || (code > 127 && code < 256))
      strays.emplace_back(at, static_cast<unsigned char>(code));
  }
  return strays;
}

// The reading with the stray byte's entity at `at` taken for what put it
// there: the separator or the quote it took the place of, or a "+" written
// over a separator, which the file's escape read as the byte after it plus
// 128 (the separator and that byte).
TReading withStrayReplaced(const TReading &line, size_t at, std::string_view instead) {
  TReading reading;
  reading.text = line.text.substr(0, at);
  reading.text += instead;
  reading.text.append(line.text, at + kEntitySize);
  const long shift = static_cast<long>(instead.size()) - static_cast<long>(kEntitySize);
  for (const size_t mark : line.marks) {
    if (mark == at) continue;
    reading.marks.push_back(mark > at ? static_cast<size_t>(static_cast<long>(mark) + shift)
                                      : mark);
  }
  reading.rank = 1;
  reading.explained = line.explained + 1;
  return reading;
}

// The reading without the byte at `at`: a quote the writer never puts there.
TReading withoutByte(const TReading &from, size_t at, int rank) {
  TReading reading;
  reading.text = from.text.substr(0, at);
  reading.text.append(from.text, at + 1);
  for (const size_t mark : from.marks) reading.marks.push_back(mark > at ? mark - 1 : mark);
  reading.rank = rank;
  reading.explained = from.explained + 1;
  return reading;
}

// The reading with the byte at `at` (a comma or a quote) taken as the
// character it is, as its entity.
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

// The line with the commas and quotes that stand among its stray bytes (a
// stray byte close before and after) taken as characters: they came with a
// burst of damage and separate or quote nothing.
std::optional<TReading> withDamageAsCharacters(const TReading &line) {
  constexpr size_t kNear = 3;
  std::optional<TReading> reading;
  // The marks stand in the order of the line's bytes.
  const std::vector<size_t> &strays = line.marks;
  for (size_t i = line.text.size(); i-- > 0;) {
    const char c = line.text[i];
    if (c != ',' && c != '"') continue;
    const auto next = std::lower_bound(strays.begin(), strays.end(), i);
    if (next == strays.begin() || next == strays.end()) continue;
    if (i - (*(next - 1) + kEntitySize) > kNear || *next - i > kNear + 1) continue;
    reading = withCharacter(reading ? *reading : line, i, 1);
  }
  return reading;
}

// The quotes of a line that may be stray: those opening or closing a quoted
// field that does not end right before a separator, or is not closed, and
// those doubled inside it.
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

// The line of a wine's fields, numbered n, in the form the store holds: every
// field the header names, the empty last ones too.
std::string numberedLine(TStringList fields, int n) {
  StrListPut(std::to_string(n), rfRecordID, fields);
  return StrEncode(CsvJoin(fields));
}

}  // namespace

std::string IOCellarWineLineName(const TStringList &fields) {
  std::string name;
  for (const int k : {rfVintage, rfWinery, rfLabel}) {
    const std::string text(trimBlanks(fieldOfLine(fields, k)));
    if (text.empty()) continue;
    if (!name.empty()) name += " ";
    name += text;
  }
  if (name.size() > kNamedWineLength) name = name.substr(0, kNamedWineLength) + "...";
  return name;
}

TStr8ListsLoadOptions IOCellarWineLineOptions(size_t *strayBytes,
                                              std::vector<TLineStraySpan> *spans,
                                              bool *unendedSections, TSectionsEnd *end,
                                              std::vector<TLineCommas> *commas) {
  // The sections of a cellar file after its wines, and its trailer, which
  // the eighth section takes for its name line.
  static constexpr std::array<std::string_view, 7> kLaterSections = {
      kCellarLogSection,       kWineryDetailsSection, kRacksSection, kRulesSection,
      kReportTemplatesSection, kBackupsSection,       kConfigTrailer};
  TStr8ListsLoadOptions options;
  options.entityGuard = true;
  options.returnHeader = true;
  options.skipEmpty = true;
  options.expandReferences = false;
  // A byte of a damaged line never splits it or ends a field early: one
  // line stays one wine.
  options.plainForm = true;
  options.strayBytes = strayBytes;
  options.straySpans = spans;
  // Older versions wrote the settings' "+" as it stands: there it is a "+".
  options.plainPlusSection = kConfigTrailer;
  // A file that lost its "EOF" lines still has its sections: no rack line
  // or log line is taken for a wine.
  options.laterSectionNames = kLaterSections;
  options.unendedSections = unendedSections;
  options.sectionsEnd = end;
  options.lineCommas = commas;
  return options;
}

namespace {

// The reading of one file's wine lines into the wines kept.
class TWineLinesMender {
 public:
  TWineLinesMender(TStringList &lines, const std::vector<TLineStraySpan> &spans,
                   const TCellarLineKey &key, TWineLinesRead &read,
                   const TWineLinesContext &context)
      : m_lines(lines),
        m_spans(spans),
        m_read(read),
        m_end(context.End),
        m_plain(key.empty()),
        m_count(lines.Count()),
        m_header(headerLine()),
        m_form(std::max(shapeOf(lines[m_header], false, m_views).fields, kWineFields),
               context.Racks),
        m_placer(m_form) {
    // The lines up to the one the end of the file cut short.
    m_last = m_end.LastLineCut ? m_count - 1 : m_count;
    m_shapes.resize(static_cast<size_t>(m_count));
    // The reader counted the separators of each line as it took its bytes: a
    // line whose quotes stand as the writer puts them has a field more than
    // those; any other is split.
    const std::vector<TLineCommas> *counted =
        m_plain && context.Commas && context.Commas->size() == static_cast<size_t>(m_count)
            ? context.Commas
            : nullptr;
    for (int i = m_header + 1; i < m_count; ++i) {
      if (!m_plain) m_lines[i] = IOCellarUnscrambleLine(i - m_header, m_lines[i], key);
      TLineShape &shape = m_shapes[static_cast<size_t>(i)];
      if (counted) {
        const TLineCommas &commas = (*counted)[static_cast<size_t>(i)];
        if (commas.Counted && (commas.Quotes == 0 || quotesAsWritten(m_lines[i]))) {
          shape.fields = static_cast<int>(commas.Commas) + 1;
          continue;
        }
      }
      shape = shapeOf(m_lines[i], m_plain, m_views);
    }
  }

  void Run() {
    for (int h = 0; h < m_header; ++h) piece(h);
    for (int i = m_header + 1; i < m_last;) i = next(i);
    if (m_end.Early) {
      m_read.Mends.push_back({TWineLineMend::EndsEarly, m_expected - 1, lastName()});
      LogLine("**** The file ends early after record " + std::to_string(m_expected - 1));
      m_changes = true;
    }
    if (m_last < m_count) cutShort(m_last);
    if (m_changes) keep();
  }

 private:
  // The wines as they are kept: each a file line, as it stands, under a new
  // number, or with its fields placed again.
  struct TKept {
    int fileLine = 0;
    bool renumber = false;
    std::optional<TStringList> fields;  // a damaged line's, placed
    std::optional<std::string> text;    // a whole line's, mended
  };

  int fieldCount() const { return m_form.FieldCount(); }
  const TLineShape &shape(int i) const { return m_shapes[static_cast<size_t>(i)]; }

  // The column header: line 0, unless lines that are none (a long damaged
  // line) stand before it.
  int headerLine() const {
    if (looksLikeColumnHeader(m_lines[0])) return 0;
    for (int h = 1; h < m_count && h <= kMostPieces; ++h)
      if (looksLikeColumnHeader(m_lines[h])) return h;
    return 0;
  }

  std::vector<size_t> marksOf(int i) const {
    std::vector<size_t> marks;
    for (const auto &[at, byte] : straysOf(i)) marks.push_back(at);
    return marks;
  }
  std::vector<std::pair<size_t, unsigned char>> straysOf(int i) const {
    const TLineStraySpan *span = spanOf(i);
    return span ? strayEntities(m_lines[i], {span->first, span->end})
                : std::vector<std::pair<size_t, unsigned char>>();
  }
  // The reader found stray bytes in line i.
  bool hasStrays(int i) const { return spanOf(i) != nullptr; }
  const TLineStraySpan *spanOf(int i) const {
    const auto found =
        std::lower_bound(m_spans.begin(), m_spans.end(), i,
                         [](const TLineStraySpan &span, int index) { return span.index < index; });
    return found == m_spans.end() || found->index != i ? nullptr : &*found;
  }

  // A line of the header's fields is whole, whatever bytes stand in it; so
  // is a line that holds the stored extras after them.
  bool whole(int i) const {
    const TLineShape &s = shape(i);
    if (s.fields > fieldCount()) return s.soundQuotes && extrasInPlace(i);
    return s.fields == fieldCount() && s.soundQuotes;
  }

  // A line of more fields than the header's: a record writes its stored
  // extras after the columns (the two old rating bytes after the blank ones,
  // numbers), and never an empty last field. A stray separator adds one field
  // only, and where two stray ones added two, the fields after the columns
  // are rarely two ratings.
  bool extrasInPlace(int i) const {
    const TLineShape &s = shape(i);
    if (s.fields < fieldCount() + 2 || s.fields > kMostFields || hasStrays(i)) return false;
    const TStringList fields = CsvSplit(m_lines[i]);
    if (fields.Count() != s.fields || fields[fields.Count() - 1].empty()) return false;
    return StoredRatingOrEmpty(fields[fieldCount()], 3) &&
           StoredRatingOrEmpty(fields[fieldCount() + 1], 3);
  }

  // The record numbers a damaged wine at line i may have: the one after the
  // wine before it, and the one before the next whole wine's.
  std::vector<long long> numbersAt(int i) const {
    std::vector<long long> numbers = {m_expected, m_lastNumber + 1};
    if (const long long next = nextWholeNumber(i); next > 0) numbers.push_back(next - 1);
    return numbers;
  }

  // The whole wines nearest before and after line i, which tell what the
  // cellar's wines are like.
  std::vector<TStringList> neighboursOf(int first, int last) const {
    std::vector<TStringList> wines;
    for (int k = first - 1; k > m_header && k >= first - kMostPieces; --k) {
      if (!whole(k)) continue;
      wines.push_back(CsvSplit(m_lines[k]));
      break;
    }
    for (int k = last + 1; k < m_last && k <= last + kMostPieces; ++k) {
      if (!whole(k)) continue;
      wines.push_back(CsvSplit(m_lines[k]));
      break;
    }
    return wines;
  }

  // Takes line i and what follows it that belongs to it; the next line.
  int next(int i) {
    if (whole(i)) {
      if (tailJoined(i)) return i + 2;
      keepWhole(i);
      return i + 1;
    }
    m_form.SetNumbers(numbersAt(i));
    // The program writes its own dates as "dd mmm yyyy"; only where no way of
    // placing the fields fits so are dates read as a user may type them.
    TPlacing placing;
    for (const bool typed : {false, true}) {
      m_form.SetTypedDates(typed);
      bool piecesFit = false;
      if (const int taken = placePieces(i, piecesFit); taken > 0) {
        m_form.SetTypedDates(false);
        return i + taken;
      }
      m_placer.Begin([this, i] { return neighboursOf(i, i); });
      placeLine(i);
      placing = m_placer.Decide();
      if (piecesFit || placing.Classes > 0) break;
    }
    m_form.SetTypedDates(false);
    if (placing.Classes == 1) {
      if (placing.Best->AsItStands) {
        keepWhole(i);
      } else {
        mended(i, placing);
      }
      return i + 1;
    }
    // No placement fits the writer's forms: a line of another writer that
    // leaves empty fields off is kept as it stands where nothing in it is
    // out of place.
    if (placing.Classes == 0 && readsAsItStands(i)) {
      keepWhole(i);
      return i + 1;
    }
    removed(i, TWineLineMend::Removed, placing.Best);
    return i + 1;
  }

  // A whole line i whose last field a stray line end cut: the line after it
  // is a piece of one field, no wine, and put at the end of that field it
  // gives the field its form ("CA" and "2007"). True when so joined.
  bool tailJoined(int i) {
    const int last = fieldCount() - 1;
    if (!m_plain || i + 1 >= m_last || isTextField(last) || shape(i).fields != fieldCount() ||
        shape(i + 1).fields != 1 || hasStrays(i + 1) || whole(i + 1))
      return false;
    // A piece that may begin the next wine (a line end after the first
    // digits of its record number) is left to it.
    const long long next = leadingNumber(m_lines[i]) + 1;
    const auto begins = [&](const std::string &text) {
      const long long number = leadingNumber(text);
      return number == m_expected + 1 || number == next;
    };
    if (begins(m_lines[i + 1]) ||
        (i + 2 < m_last && (!whole(i + 2) || begins(m_lines[i + 1] + m_lines[i + 2]))))
      return false;
    TReadFields read = readFields({m_lines[i], marksOf(i), 0}, m_views);
    if (read.Count() != fieldCount()) return false;
    std::string &text = read.texts.Items()[static_cast<size_t>(last)];
    const std::string piece = CsvSplit(m_lines[i + 1]).Items().front();
    // Nothing but the characters of a code: the form's test would take the
    // blanks and line ends of a line of junk for the field's edges.
    if (piece.empty() || !std::all_of(piece.begin(), piece.end(), isCodeByte) ||
        !StoredFieldInForm(last, text + piece))
      return false;
    text += piece;
    mended(i, std::move(read.texts), false);
    return true;
  }

  // Pieces of one line that stray line ends broke, from line i on: the lines
  // whose fields add up to one wine's, joined with a comma where a line end
  // took a separator's place, without where it was put in. The lines the
  // wine takes; 0 where no pieces add up to one wine for certain (fit: where
  // any pieces add up to one at all).
  int placePieces(int i, bool &fit) {
    if (!m_plain) return 0;
    m_placer.Begin([this, i] { return neighboursOf(i, i); });
    int fields = shape(i).fields;
    size_t bytes = m_lines[i].size();
    // A line end inside a quoted text leaves its pieces' quotes unpaired, and
    // their fields are counted only once they are joined.
    bool unpaired = !shape(i).soundQuotes;
    for (int j = i + 1; j < m_last && j - i < kMostPieces; ++j) {
      // Never a whole line in sequence, nor the next wine's line.
      const long long number = leadingNumber(m_lines[j]);
      const bool nextWine = number == m_expected + 1 || number == m_lastNumber + 2;
      const bool thisWine = number == m_expected || number == m_lastNumber + 1;
      if (whole(j) ? nextWine || thisWine
                   : nextWine && readsAsAWine(j, {m_expected + 1, m_lastNumber + 2}))
        break;
      fields += shape(j).fields;
      bytes += m_lines[j].size();
      unpaired = unpaired || !shape(j).soundQuotes;
      const int seams = j - i;
      if (bytes > kMostPieceBytes) break;
      if (!unpaired) {
        if (fields - seams > fieldCount() + kMostStraySeparators) break;
        if (fields < fieldCount() - 1) continue;
      }
      // Each way of taking the line ends: over a separator or put in a field
      // (each bit of mask one put in), where it may give a wine's fields.
      for (unsigned mask = 0; mask < (1U << seams); ++mask) {
        const int estimate = fields - std::popcount(mask);
        if (!unpaired && (estimate < fieldCount() - 1 || estimate > fieldCount() + 1)) continue;
        const TReading reading = piecesRead(i, j, mask);
        const TReadFields read = readFields(reading, m_views);
        const int count = read.Count();
        if (count == fieldCount() || count == fieldCount() - 1) {
          m_placer.SetTier(0);
          m_placer.AsTheyStand(read, 0, false, j - i + 1);
        } else if (count == fieldCount() + 1) {
          // And a stray separator among the damage: a guess beyond what is
          // seen.
          m_placer.SetTier(1);
          m_placer.Joins(read, 1, fieldCount(), j - i + 1);
        }
      }
    }
    // The most pieces that make one wine for certain; none where the most
    // that fit make several.
    for (int lines = m_placer.MostLines(); lines >= 2; --lines) {
      const TPlacing placing = m_placer.Decide(lines);
      if (placing.Classes == 0) continue;
      fit = true;
      if (placing.Classes > 1) return 0;
      mended(i, placing);
      return lines;
    }
    return 0;
  }

  // Lines first to last joined as mask says (bit s: the line end after piece
  // s was put in a field, else it took a separator's place).
  TReading piecesRead(int first, int last, unsigned mask) const {
    TReading reading;
    for (int k = first; k <= last; ++k) {
      if (k > first) {
        if (mask & (1U << (k - first - 1))) {
          reading.marks.push_back(reading.text.size());
        } else {
          reading.text += ',';
          ++reading.explained;
        }
      }
      // The commas and quotes among a piece's stray bytes came with them.
      TReading piece{m_lines[k], marksOf(k), 0};
      if (std::optional<TReading> burst = withDamageAsCharacters(piece)) piece = std::move(*burst);
      const size_t at = reading.text.size();
      for (const size_t mark : piece.marks) reading.marks.push_back(at + mark);
      reading.explained += piece.explained;
      reading.text += piece.text;
    }
    return reading;
  }

  // The ways of placing line i's fields by itself.
  void placeLine(int i) {
    // Far more fields than a wine has (a run of commas): no reading of the
    // line gives a wine's fields, and it is not split.
    if (shape(i).soundQuotes &&
        shape(i).fields > fieldCount() + kMostStraySeparators + kMostStrayBytes)
      return;
    TReading line{m_lines[i], marksOf(i), 0};
    // A line whose quotes stand where the writer puts none holds a stray
    // one: read as it stands, that is damage too, and every reading of it,
    // as it stands or without one of its quotes, guesses as much.
    const int quoted = shape(i).soundQuotes ? 0 : 1;
    TReadFields read = readFields(line, m_views);
    read.damages += quoted;
    const int count = read.Count();
    const int fields = fieldCount();
    // Older versions left an empty guide number off, so a line of one field
    // fewer that ends in the average rating (which they always wrote) is one
    // of theirs as it stands, wherever its fields are in their forms. A line
    // whose separator a printable byte took ends in its guide number or an
    // empty field: as it stands it is only one guess among the others.
    const bool olderForm = line.marks.empty() && count == fields - 1 &&
                           !trimBlanks(read.texts[count - 1]).empty() &&
                           inTheirForm(rfVLTConsensus, read.texts[count - 1], true);
    const auto tier = [&](int guess) { m_placer.SetTier(std::max(guess, quoted)); };
    tier(line.marks.empty() && count == fields - 1 && !olderForm ? 1 : 0);
    m_placer.AsTheyStand(read, 0, true);
    if (line.marks.empty()) {
      // Nothing marks the damage: the fields' forms find it.
      tier(count == fields - 1 ? 1 : 0);
      if (count == fields - 1) m_placer.Cuts(read, 0);
      if (count > fields) m_placer.Joins(read, 0, fields);
    } else {
      // A stray byte over a separator or a quote, or a "+" over one, which
      // the file's escape read as the byte after it plus 128: the byte after
      // it is the one the "+" left whole.
      tier(0);
      if (line.marks.size() <= static_cast<size_t>(kMostStrayBytes)) {
        const TLineStraySpan *span = spanOf(i);
        for (const auto &[at, byte] : straysOf(i)) {
          const bool plus = byte >= 128 + 32 && span &&
                            std::find(span->plusEscaped.begin(), span->plusEscaped.end(), at) !=
                                span->plusEscaped.end();
          const std::string after = plus ? std::string(1, static_cast<char>(byte - 128)) : "";
          for (const char took : {',', '"'}) {
            const TReadFields placed =
                readFields(withStrayReplaced(line, at, took + after), m_views);
            m_placer.AsTheyStand(placed, 1, false);
          }
        }
      }
      if (const std::optional<TReading> burst = withDamageAsCharacters(line)) {
        const TReadFields placed = readFields(*burst, m_views);
        m_placer.AsTheyStand(placed, burst->rank, false);
        if (placed.Count() > fields) m_placer.Joins(placed, burst->rank, fields);
      }
    }
    if (quoted) {
      // The writer quotes only whole fields, and never leaves a quote
      // unpaired: a stray one is no part of the text it stands in.
      tier(1);
      int tried = 0;
      for (const size_t at : strayQuotes(line.text, m_views)) {
        if (++tried > kMostStrayQuotes) break;
        const TReading without = withoutByte(line, at, 2);
        const TReadFields placed = readFields(without, m_views);
        m_placer.AsTheyStand(placed, without.rank, false);
        if (placed.Count() > fields) m_placer.Joins(placed, without.rank, fields);
      }
    }
  }

  // A short line of another writer, read as it stands: numbered, named, and
  // each field in a form of its own (its stray bytes' fields apart).
  bool readsAsItStands(int i) {
    // Only a line without a sign of damage: a stray byte in a short line
    // says it is a piece, or a wine whose separators the damage took.
    if (hasStrays(i) || !shape(i).soundQuotes || !readsAsAWine(i, numbersAt(i))) return false;
    // A short line that adds up to a wine's fields with the line after it,
    // which is no wine, is a piece of a broken line.
    if (i + 1 < m_last && !whole(i + 1) &&
        shape(i).fields + shape(i + 1).fields >= fieldCount() - 1 &&
        !readsAsAWine(i + 1, {m_expected + 1, m_lastNumber + 2}))
      return false;
    return true;
  }
  // True when line i reads as a wine of numbers as it stands.
  bool readsAsAWine(int i, const std::vector<long long> &numbers) const {
    const long long number = leadingNumber(m_lines[i]);
    if (shape(i).fields > fieldCount() ||
        std::find(numbers.begin(), numbers.end(), number) == numbers.end())
      return false;
    const TReadFields read = readFields({m_lines[i], marksOf(i), 0}, m_views);
    TWineFields wine;
    wine.Texts = read.texts;
    wine.Damaged = read.damaged;
    return m_form.WineFits(wine, false, &numbers, false);
  }

  // A whole line: a quote in a field of a form of its own is no part of it
  // (the writer quotes no number, date or list), and a wine whose record
  // number is damaged keeps every other byte of its line under a new number.
  void keepWhole(int i) {
    const TLineShape &s = shape(i);
    std::optional<std::string> text;
    TStringList fields;
    if (s.quoteInField) {
      CsvSplit(m_lines[i], fields);
      for (int k = 0; k < std::min(fields.Count(), fieldCount()); ++k) {
        if (fields[k].find('"') == std::string::npos) continue;
        // A rack's name holds a stray quote where the cellar has the rack
        // without it.
        if (isTextField(k) && (k != rfRackNameCsv || m_form.NamesRacks(fields[k]) ||
                               !m_form.NamesRacks(StrRemoveChar(fields[k], '"'))))
          continue;
        if (!text) text = m_lines[i];
        IOCellarSetLineField(*text, k, StrRemoveChar(fields[k], '"'));
      }
    }
    if (text) {
      CsvSplit(*text, fields);
      tell(TWineLineMend::Kept, m_expected, IOCellarWineLineName(fields), "kept");
    }
    const std::string &line = text ? *text : m_lines[i];
    const long long number = leadingNumber(line);
    bool renumber = false;
    if (number < 0 && s.fields >= fieldCount() - 1) {
      CsvSplit(line, fields);
      const bool nameless = trimBlanks(fieldOfLine(fields, rfWinery)).empty() &&
                            trimBlanks(fieldOfLine(fields, rfLabel)).empty() &&
                            trimBlanks(fieldOfLine(fields, rfVariety)).empty();
      renumber = !nameless;
      if (renumber && !text)
        tell(TWineLineMend::Renumbered, m_expected, IOCellarWineLineName(fields), "renumbered");
    }
    keepEntry({i, renumber, std::nullopt, std::move(text)});
    m_changes = m_changes || renumber;
    m_lastNumber = number > 0 ? number : m_expected;
    ++m_expected;
    // Its name only where a message needs it.
    m_lastWine = i;
    m_lastName.clear();
  }

  // A damaged wine placed again.
  void mended(int i, const TPlacing &placing) {
    mended(i, std::move(placing.Best->Wine.Texts), placing.Parted);
  }
  void mended(int i, TStringList fields, bool parted) {
    const std::string name = IOCellarWineLineName(fields);
    tell(parted ? TWineLineMend::KeptParted : TWineLineMend::Kept, m_expected, name, "kept");
    keepEntry({i, false, std::move(fields), std::nullopt});
    m_lastNumber = m_expected;
    ++m_expected;
    m_lastWine = -1;
    m_lastName = name;
  }

  // A line that cannot be placed: a wine where it begins with the record
  // number one should have, else a piece.
  // likeliest: the likeliest of several ways of placing its fields, which
  // names it as the user knows it.
  void removed(int i, TWineLineMend::TKind kind, const TCandidate *likeliest = nullptr) {
    const long long number = leadingNumber(m_lines[i]);
    const std::vector<long long> numbers = numbersAt(i);
    const long long next = nextWholeNumber(i);
    std::string name;
    if (likeliest) {
      name = IOCellarWineLineName(likeliest->Wine.Texts);
    } else {
      // A line that begins with the number the wine there should have, or
      // stands where its line should and has about as many fields, is that
      // wine's; any other is a piece.
      const bool numbered =
          number >= 0 && std::find(numbers.begin(), numbers.end(), number) != numbers.end();
      const bool inItsPlace = shape(i).fields >= fieldCount() / 2 &&
                              (i + 1 >= m_last || next == m_lastNumber + 2 ||
                               leadingNumber(m_lines[i + 1]) == m_lastNumber + 2);
      if (!numbered && !inItsPlace) {
        piece(i);
        return;
      }
      name = nameAt(m_lines[i], 0);
    }
    tell(kind, m_expected, name, "removed");
    m_lastWine = -1;
    m_lastName = name;
    ++m_lastNumber;
    ++m_expected;
    // A stray byte over a line end made the wines after it part of this line:
    // the numbers the next whole wine skips are theirs, named where their
    // number stands in the line.
    while (next > m_lastNumber + 1 && next - m_lastNumber <= kMostPieces &&
           shape(i).fields >= (next - m_lastNumber) * (fieldCount() / 2)) {
      const std::string found = "," + std::to_string(m_lastNumber + 1) + ",";
      const size_t at = m_lines[i].find(found);
      name = at == std::string::npos ? std::string() : nameAt(m_lines[i], at + 1);
      tell(kind, m_expected, name, "removed");
      m_lastName = name;
      ++m_lastNumber;
      ++m_expected;
    }
  }

  // The number of the next whole wine after line i; -1 when none is near.
  long long nextWholeNumber(int i) const {
    for (int j = i + 1; j < m_last && j <= i + kMostPieces + 1; ++j)
      if (whole(j)) return leadingNumber(m_lines[j]);
    return -1;
  }

  // The name of the wine whose fields begin at byte `at` of a line, by the
  // fields it begins with: a line of a million commas is not split whole.
  std::string nameAt(std::string_view line, size_t at) const {
    CsvSplitViewsBy(',', line.substr(at), m_views, rfLabel + 1);
    TStringList fields;
    for (const TCsvFieldView &view : m_views) CsvFieldText(view, fields.Items().emplace_back());
    return IOCellarWineLineName(fields);
  }

  // A line that is no wine nor part of one, named by the wine before it.
  void piece(int i) {
    m_read.Mends.push_back({TWineLineMend::Piece, m_expected - 1, lastName()});
    LogLine("**** A line of " + std::to_string(m_lines[i].size()) + " bytes after record " +
            std::to_string(m_expected - 1) + " removed");
    m_changes = true;
  }

  // The last line, which the end of the file cut short.
  void cutShort(int i) { removed(i, TWineLineMend::CutShort); }

  void tell(TWineLineMend::TKind kind, int number, const std::string &name, const char *what) {
    m_read.Mends.push_back({kind, number, name});
    LogLine(std::string("**** Damaged record ") + std::to_string(number) + " " + what + " " + name);
    m_changes = true;
  }

  // The name of the last wine kept.
  const std::string &lastName() {
    if (m_lastWine >= 0) {
      m_lastName = nameAt(m_lines[m_lastWine], 0);
      m_lastWine = -1;
    }
    return m_lastName;
  }

  // Most lines are whole and stay where they are: the wines kept are listed
  // only from the first that is not, those before it counted.
  void keepEntry(TKept wine) {
    const bool asItStands = !wine.renumber && !wine.fields && !wine.text;
    if (!m_listed) {
      if (asItStands && wine.fileLine == m_header + 1 + m_leading) {
        ++m_leading;
        return;
      }
      listLeading();
    }
    m_kept.push_back(std::move(wine));
  }
  void listLeading() {
    if (m_listed) return;
    m_listed = true;
    m_kept.reserve(static_cast<size_t>(m_count));
    for (int k = 0; k < m_leading; ++k) m_kept.push_back({m_header + 1 + k, false, {}, {}});
  }

  void keep() {
    listLeading();
    TStringList kept;
    kept.Items().reserve(m_kept.size() + 1);
    kept.Add(std::move(m_lines[m_header]));
    m_read.FileLines.assign(1, m_header);
    for (TKept &wine : m_kept) {
      const int n = kept.Count();
      if (wine.fields) {
        TStringList &fields = *wine.fields;
        fields.Items().resize(static_cast<size_t>(fieldCount()));
        kept.Add(numberedLine(std::move(fields), n));
      } else {
        std::string &text = wine.text ? *wine.text : m_lines[wine.fileLine];
        if (wine.renumber) IOCellarSetLineField(text, rfRecordID, std::to_string(n));
        kept.Add(std::move(text));
      }
      m_read.FileLines.push_back(wine.fileLine);
    }
    std::stable_sort(
        m_read.Mends.begin(), m_read.Mends.end(),
        [](const TWineLineMend &a, const TWineLineMend &b) { return a.Line < b.Line; });
    m_lines = std::move(kept);
  }

  TStringList &m_lines;
  const std::vector<TLineStraySpan> &m_spans;
  TWineLinesRead &m_read;
  TSectionsEnd m_end;
  bool m_plain;
  int m_count;
  int m_last = 0;
  mutable std::vector<TCsvFieldView> m_views;
  int m_header;
  TWineForm m_form;
  TLinePlacer m_placer;
  std::vector<TLineShape> m_shapes;
  std::vector<TKept> m_kept;
  int m_leading = 0;  // the whole lines before the first listed in m_kept
  bool m_listed = false;
  bool m_changes = false;
  // The number the next wine kept gets, and the one the file gave the last.
  int m_expected = 1;
  long long m_lastNumber = 0;
  // The last wine's line, or (-1) its name.
  int m_lastWine = -1;
  std::string m_lastName;
};

}  // namespace

void IOCellarMendWineLines(TStringList &lines, const std::vector<TLineStraySpan> &spans,
                           const TCellarLineKey &key, TWineLinesRead &read,
                           const TWineLinesContext &context) {
  read.Mends.clear();
  read.FileLines.clear();
  if (lines.Empty()) {
    if (context.End.Early) read.Mends.push_back({TWineLineMend::EndsEarly, 0, {}});
    return;
  }
  TWineLinesMender(lines, spans, key, read, context).Run();
}

void IOCellarSetLineField(std::string &line, int k, std::string_view text) {
  std::vector<TCsvFieldView> views;
  CsvSplitViewsBy(',', line, views, static_cast<size_t>(k) + 1);
  std::string item;
  CsvAppendLineItem(item, text);
  item = StrEncode(item);
  if (static_cast<size_t>(k) < views.size()) {
    const TFieldExtent extent = extentOf(line, views[static_cast<size_t>(k)]);
    line.replace(extent.start, extent.end - extent.start, item);
    return;
  }
  // The fields the line leaves off, empty up to field k.
  int fields = static_cast<int>(views.size());
  if (!views.empty()) {
    size_t after = extentOf(line, views.back()).end;
    while (after < line.size() && isBlankByte(line[after])) ++after;
    if (after < line.size() && line[after] == ',') {
      line.erase(after + 1);
      ++fields;
    } else {
      line.erase(extentOf(line, views.back()).end);
    }
  }
  if (fields == 0 && !line.empty()) line.clear();
  for (int j = std::max(fields, 1); j <= k; ++j) line += ',';
  line += item;
}

namespace {

// The wine lines a load of the file's sections reads, mended. A whole cellar
// file begins with its header line; an export of its wines alone with the
// column header.
template <typename Load>
bool readWineLinesWith(std::string_view header, TStringList &lines, const TCellarLineKey &key,
                       TWineLinesRead &read, Load &&load) {
  std::string name =
      IOCellarHeaderWord(header) == kCellarMagic ? std::string() : std::string(kNoMarker);
  // The sections up to the racks, whose places a damaged wine's bottles lie
  // in, as the opening reads them.
  std::string logName, detailsName, racksName;
  TStringList passed;
  TStringList racks;
  std::array<TFileSection, 8> sections{};
  sections[0] = {&name, &lines};
  sections[1] = {&logName, &passed};
  sections[2] = {&detailsName, &passed};
  sections[3] = {&racksName, &racks};
  size_t strayBytes = 0;
  std::vector<TLineStraySpan> spans;
  TWineLinesContext context;
  context.Racks = &racks;
  std::vector<TLineCommas> commas;
  context.Commas = &commas;
  if (!load(sections, IOCellarWineLineOptions(&strayBytes, &spans, nullptr, &context.End, &commas)))
    return false;
  // Only the wines are taken from the file: one that ends after them (a
  // backup without its later sections) lost none of them.
  if (!context.End.InFirstSection && !lines.Empty()) context.End = {};
  IOCellarMendWineLines(lines, spans, key, read, context);
  read.StrayBytes = strayBytes;
  return true;
}

}  // namespace

bool IOCellarReadWineLines(const std::string &path, TStringList &lines, TWineLinesRead *read,
                           const TCellarLineKey *key) {
  lines.Clear();
  std::string header;
  if (!IOCellarReadHeaderLine(path, header)) return false;
  const TCellarLineKey lineKey = key ? *key : IOCellarLineKey(IOCellarHeaderPassword(header));
  TWineLinesRead own;
  return readWineLinesWith(
      header, lines, lineKey, read ? *read : own,
      [&path](std::array<TFileSection, 8> &sections, const TStr8ListsLoadOptions &options) {
        return Str8ListsLoadFromFile(path, sections, nullptr, nullptr, options);
      });
}

void IOCellarReadWineLinesOfText(std::string_view text, bool fromUnicode, TStringList &lines,
                                 TWineLinesRead &read, const TCellarLineKey &key) {
  // The decoded characters reach the line reader in UTF-8, the form in which it
  // takes another program's text for the characters it holds; a bare byte above
  // 127 it would take for a stray byte of damage.
  std::string readable =
      fromUnicode ? AnsiToQString(text).toUtf8().toStdString() : std::string(text);
  readWineLinesWith(
      text.substr(0, text.find_first_of("\r\n")), lines, key, read,
      [&readable](std::array<TFileSection, 8> &sections, const TStr8ListsLoadOptions &options) {
        Str8ListsLoadFromText(std::move(readable), sections, nullptr, nullptr, options);
        return true;
      });
}
