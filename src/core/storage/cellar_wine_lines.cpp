#include "core/storage/cellar_wine_lines.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/model/field_ids.h"
#include "core/model/list_record.h"
#include "core/storage/cellar_file.h"
#include "core/text/csv_codec.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

std::string IOCellarWineLineMendsText(std::vector<TWineLineMend> mends, const std::string &file) {
  std::stable_sort(mends.begin(), mends.end(),
                   [](const TWineLineMend &a, const TWineLineMend &b) { return a.Line < b.Line; });
  const std::pair<TWineLineMend::TKind, const char *> kinds[] = {
      {TWineLineMend::Kept, " was damaged and has been kept with its fields in their places."},
      {TWineLineMend::Renumbered, " had an incorrect record number and has been renumbered."},
      {TWineLineMend::Removed, " had an incorrect format and has been removed."},
      {TWineLineMend::Blank, " had a blank wine name and has been removed."}};
  std::string text;
  for (const auto &entry : kinds) {
    const TWineLineMend::TKind kind = entry.first;
    const char *sentence = entry.second;
    const auto first = std::find_if(mends.begin(), mends.end(),
                                    [kind](const TWineLineMend &m) { return m.Kind == kind; });
    if (first == mends.end()) continue;
    const auto count = std::count_if(mends.begin(), mends.end(),
                                     [kind](const TWineLineMend &m) { return m.Kind == kind; });
    if (!text.empty()) text += "\r\n\r\n";
    text += "Record " + std::to_string(first->Line) +
            (first->Wine.empty() ? "" : " (" + first->Wine + ")") +
            (count <= 1 ? "" : " (and " + std::to_string(count - 1) + " others)") + " of " + file +
            "\r\n" + sentence;
  }
  return text;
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
// Stray separators looked for in one field of a damaged line. A line with
// more fields too many than that (a run of commas) is not taken apart field
// by field.
constexpr int kMostStraySeparators = 8;
// Quotes of a damaged line, and stray bytes, each taken in turn for the one
// that did the damage; a line holding more is looked at for the first ones.
constexpr int kMostStrayQuotes = 24;
constexpr int kMostLostSeparators = 24;
// Pieces of one line a run of stray line ends may have made.
constexpr int kMostPieces = 8;
constexpr std::string_view kQuoteEntity = "&#034;";
// The length of an entity ("&#" + three digits + ";").
constexpr size_t kEntitySize = 6;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view fieldOfLine(const TStringList &fields, int k) {
  return k < fields.Count() ? std::string_view(fields[k]) : std::string_view();
}
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isBlankByte(char c) {
  return static_cast<unsigned char>(static_cast<unsigned char>(c) - 1) < 32;
}

// True when the line begins with a record number: digits (blanks around them
// allowed), then the field's end.
bool startsWithNumber(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  const size_t digits = i;
  while (i < line.size() && isDigit(line[i])) ++i;
  if (i == digits) return false;
  while (i < line.size() && line[i] == ' ') ++i;
  return i == line.size() || line[i] == ',';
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
  bool closed = true;       // a quoted field ends with its quote
  bool afterBlank = false;  // blanks stand before it, which the split leaves out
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
  extent.afterBlank = extent.start > 0 && isBlankByte(line[extent.start - 1]);
  return extent;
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
  // The split leaves off an empty field after a separator at the very end.
  while (after < line.size() && isBlankByte(line[after])) ++after;
  if (after < line.size() && line[after] == ',') ++shape.fields;
  return shape;
}

// ---- The form of each field, as the program writes it ----

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}
bool integerOrEmpty(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return text.empty() || (text.size() <= 20 && allDigits(text));
}
bool yearOrEmpty(std::string_view text) {
  return text.empty() || (text.size() == 4 && allDigits(text));
}
// An amount: digits with at most one decimal separator.
bool amountOrEmpty(std::string_view text) {
  if (text.empty()) return true;
  if (text.front() == '-') text.remove_prefix(1);
  if (text.empty() || text.size() > 20) return false;
  int separators = 0;
  for (const char c : text) {
    if (c == '.' || c == ',') {
      ++separators;
    } else if (!isDigit(c)) {
      return false;
    }
  }
  return separators <= 1 && text.find_first_of("0123456789") != std::string_view::npos;
}
// A date in any short form ("14 Dec 2026", "14/12/2026", "2026-12-14") or a
// year: short, with a digit, and words or two separators, or four digits.
bool dateOrEmpty(std::string_view text) {
  if (text.empty() || yearOrEmpty(text)) return true;
  if (text.size() > 24) return false;
  // Two to four parts: a day or month of one or two digits, a year of four,
  // or a month's or day's name.
  // A date of numbers alone has its year among them.
  int parts = 0;
  bool digits = false;
  bool year = false;
  bool name = false;
  for (size_t from = 0; from < text.size();) {
    const size_t to = std::min(text.find_first_of(" ./-", from), text.size());
    const std::string_view part = text.substr(from, to - from);
    from = to + 1;
    if (part.empty()) continue;
    ++parts;
    if (allDigits(part) && (part.size() <= 2 || part.size() == 4)) {
      digits = true;
      year = year || part.size() == 4;
    } else if (part.size() <= 9 && std::all_of(part.begin(), part.end(), isLetter)) {
      name = true;
    } else {
      return false;
    }
  }
  return digits && (year || name) && parts >= 2 && parts <= 4;
}
// A word or two: the wine type.
bool wordOrEmpty(std::string_view text) {
  return text.size() <= 24 && std::none_of(text.begin(), text.end(), [](char c) {
           return isDigit(c) || c == ';' || c == ',' || c == '"';
         });
}
// A code of letters and digits (a tag, a rack's column or row, a guide
// number) of at most length characters.
bool codeOrEmpty(std::string_view text, size_t length) {
  return text.size() <= length && std::all_of(text.begin(), text.end(), [](char c) {
           return isDigit(c) || isLetter(c) || c == '-' || c == '_' || c == '.';
         });
}
bool codeListOrEmpty(std::string_view list, size_t length) {
  for (size_t from = 0;;) {
    const size_t to = std::min(list.find(';', from), list.size());
    if (!codeOrEmpty(trimBlanks(list.substr(from, to - from)), length)) return false;
    if (to == list.size()) return true;
    from = to + 1;
  }
}
// Entry b of a list.
std::string_view entryOf(std::string_view list, int b) {
  size_t from = 0;
  for (int k = 0; k < b; ++k) {
    from = list.find(';', from);
    if (from == std::string_view::npos) return {};
    ++from;
  }
  return trimBlanks(list.substr(from, std::min(list.find(';', from), list.size()) - from));
}
int entriesOf(std::string_view list) {
  return list.empty() ? 0 : 1 + static_cast<int>(std::count(list.begin(), list.end(), ';'));
}

// The fields a user types, which may hold any character; the others have a
// form of their own.
bool isTextField(int k) {
  switch (k) {
    case rfWinery:
    case rfLabel:
    case rfVariety:
    case rfRegion:
    case rfCountry:
    case rfPurchased:
    case rfUserNotes1:
    case rfImage:
    case rfWineLog:
    case rfRackNameCsv:
    case rfUserNotes2:
    case rfUserWinemakerNotes:
    case rfSKU:
    case rfCellarWWWCsv:
      return true;
    default:
      return (k >= rfUserField1 && k <= rfUserField6) ||
             (k >= rfUserField7 && k <= rfUserField10) || k >= kWineFields;
  }
}

// A text whose stray separators stay in it as the characters they are; a
// rack's name among the per-bottle lists would name another rack.
bool keepsSeparators(int k) { return isTextField(k) && k != rfRackNameCsv; }

// True when field k reads in the form the program writes it in.
bool inTheirForm(int k, std::string_view text) {
  // Amounts may stand right-aligned in blanks, as an import writes them.
  text = trimBlanks(text);
  switch (k) {
    case rfRecordID:
    case rfMerit:
    case rfQty:
    case rfQtyPerCase:
    case rfVltID:
      return integerOrEmpty(text);
    case rfDataYr:
    case rfVintage:
    case rfBest:
      return yearOrEmpty(text);
    case rfRWSF:
      return wordOrEmpty(text);
    case rfValue:
    case rfAlc:
    case rfPrice:
    case rfActualCost:
    case rfVLTConsensus:
      return amountOrEmpty(text);
    case rfBarcode:
      return text.size() <= 64 && text.find_first_of(";,\"") == std::string_view::npos;
    case rfModified:
    case rfTasteNext:
    case rfHoldTil:
    case rfDrinkBy:
    case rfDateContributed:
    case rfDateValued:
    case rfDateLastAdded:
    case rfDateLastTapveled:
      return dateOrEmpty(text);
    case rfTagCsv:
      return codeListOrEmpty(text, 24);
    case rfRackColCsv:
    case rfRackRowCsv:
      return codeListOrEmpty(text, 8);
    case rfTapvelID:
      return text.empty() ||
             (codeOrEmpty(text, 16) && text.find_first_of("0123456789") != std::string_view::npos);
    default:
      return true;
  }
}

// How many fields of a wine stand out of their form, slot(k) giving field k's
// text (nullopt: left out, it holds damage whose form cannot be told): the
// single fields, the per-bottle lists that do not list the same bottles, and
// a wine without a name.
template <typename Slot>
int outOfForm(Slot &&slot) {
  int count = 0;
  for (int k = 0; k < kWineFields; ++k) {
    if (isTextField(k)) continue;
    const std::optional<std::string_view> text = slot(k);
    if (text && !inTheirForm(k, *text)) ++count;
  }
  // The places of a wine's bottles are listed together, its tags with them:
  // as many of each, and a bottle with a rack has a column and a row there.
  int bottles = -1;
  for (const int k : {rfRackNameCsv, rfRackColCsv, rfRackRowCsv, rfTagCsv}) {
    const std::optional<std::string_view> list = slot(k);
    if (!list || list->empty()) continue;
    const int entries = entriesOf(*list);
    if (bottles >= 0 && entries != bottles) {
      ++count;
      bottles = -2;
      break;
    }
    bottles = entries;
  }
  if (bottles > 0) {
    std::array<std::string, 3> places;
    for (size_t p = 0; p < places.size(); ++p) {
      const std::optional<std::string_view> list = slot(rfRackNameCsv + static_cast<int>(p));
      if (!list) return count;
      places[p] = std::string(*list);
    }
    if (!places[0].empty() && !places[1].empty() && !places[2].empty()) {
      for (int b = 0; b < bottles; ++b) {
        const bool placed = !entryOf(places[0], b).empty();
        if (entryOf(places[1], b).empty() == placed || entryOf(places[2], b).empty() == placed) {
          ++count;
          break;
        }
      }
    }
  }
  const auto named = [&slot](int k) {
    const std::optional<std::string_view> text = slot(k);
    return text && !trimBlanks(*text).empty();
  };
  if (!named(rfWinery) && !named(rfLabel) && !named(rfVariety)) count += kWineFields;
  return count;
}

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

// How many fields of a wine (slot(k) its field k; nullopt where a stray
// byte stands) are not as the wines beside it have them: a cellar's wines
// mostly fill the same columns, and write their dates, amounts and counts
// alike.
template <typename Slot>
int unlikeNeighbours(Slot &&slot, const std::vector<TStringList> &neighbours, int fieldCount) {
  int unlike = 0;
  for (int k = 1; k < fieldCount; ++k) {
    const std::optional<std::string_view> text = slot(k);
    if (!text) continue;
    for (const TStringList &wine : neighbours) {
      const std::string_view beside = fieldOfLine(wine, k);
      if (isTextField(k) && k != rfPurchased ? text->empty() != beside.empty()
                                             : !sameShape(*text, beside))
        ++unlike;
    }
  }
  return unlike;
}

// The fields of one reading of a line, with what damage each holds.
struct TReadFields {
  std::string_view line;
  TStringList texts;  // as read, an empty last one after a separator at the end
  std::vector<TFieldExtent> extents;
  // Per field: holds a stray byte (whose form cannot be told), a stray line
  // end, a quote taken as a character.
  std::vector<char> stray, lineEnd, quote;

  // Fields first to last read as one, the separators between them as the
  // characters they are (and the blanks beside them, which a split drops).
  // Without separators: the text before the stray separators came.
  std::string joinedText(int first, int last, bool separators) const {
    const TFieldExtent &from = extents[static_cast<size_t>(first)];
    const TFieldExtent &to = extents[static_cast<size_t>(last)];
    bool quoted = false;
    for (int j = first; j <= last; ++j) quoted = quoted || extents[static_cast<size_t>(j)].quoted;
    if (quoted || to.end < from.start) {
      std::string text = texts[first];
      for (int j = first + 1; j <= last; ++j) text += (separators ? "," : "") + texts[j];
      return text;
    }
    // Unquoted, each comma between them is a separator.
    std::string raw(line.substr(from.start, to.end - from.start));
    if (!separators) raw.erase(std::remove(raw.begin(), raw.end(), ','), raw.end());
    std::string text;
    CsvFieldText({raw, false, true}, text);
    return text;
  }
};

// One way of reading a damaged line: its text with chosen quotes or
// separators taken as the characters they are, and where the damage stands.
struct TReading {
  std::string text;
  std::vector<size_t> strays;    // the entities of its stray bytes
  std::vector<size_t> lineEnds;  // of its stray line ends
  std::vector<size_t> quotes;    // of the quotes taken as characters
  bool ownText = true;           // the line as it stands
};

// The reading with the byte at `at` (a comma or a quote) taken as the
// character it is, as its entity.
TReading withCharacter(const TReading &from, size_t at) {
  TReading reading;
  reading.text = from.text.substr(0, at);
  appendEntity(reading.text, static_cast<unsigned char>(from.text[at]));
  reading.text.append(from.text, at + 1);
  const auto moved = [at](std::vector<size_t> positions) {
    for (size_t &p : positions)
      if (p > at) p += kEntitySize - 1;
    return positions;
  };
  reading.strays = moved(from.strays);
  reading.lineEnds = moved(from.lineEnds);
  reading.quotes = moved(from.quotes);
  if (from.text[at] == '"') reading.quotes.push_back(at);
  reading.ownText = false;
  return reading;
}

TReadFields readFields(const TReading &reading, std::vector<TCsvFieldView> &views) {
  TReadFields read;
  const std::string_view text = reading.text;
  read.line = text;
  CsvSplitViewsBy(',', text, views);
  const size_t n = views.size();
  read.texts.Items().resize(n);
  read.extents.resize(n);
  read.stray.assign(n, 0);
  read.lineEnd.assign(n, 0);
  read.quote.assign(n, 0);
  std::vector<size_t> starts(n);
  size_t after = 0;
  for (size_t k = 0; k < n; ++k) {
    CsvFieldText(views[k], read.texts.Items()[k]);
    read.extents[k] = extentOf(text, views[k]);
    starts[k] = read.extents[k].start;
    after = read.extents[k].end;
  }
  while (after < text.size() && isBlankByte(text[after])) ++after;
  if (after < text.size() && text[after] == ',') {
    read.texts.Add("");
    read.stray.push_back(0);
    read.lineEnd.push_back(0);
    read.quote.push_back(0);
    read.extents.push_back({text.size(), text.size(), false, true});
    starts.push_back(after + 1);
  }
  const auto fieldAt = [&starts](size_t pos) {
    const auto next = std::upper_bound(starts.begin(), starts.end(), pos);
    return next == starts.begin() ? size_t{0} : static_cast<size_t>(next - starts.begin() - 1);
  };
  if (starts.empty()) return read;
  for (const size_t p : reading.strays) read.stray[fieldAt(p)] = 1;
  for (const size_t p : reading.lineEnds) read.lineEnd[fieldAt(p)] = 1;
  for (const size_t p : reading.quotes) read.quote[fieldAt(p)] = 1;
  return read;
}

// A way of putting the fields read into a wine's fields: as they stand, with
// a run of them joined into field `at` (stray separators), or with field `at`
// cut in two where a stray byte stands in place of a lost separator.
struct TPlacement {
  enum TKind { AsTheyStand, Joined, Cut } Kind = AsTheyStand;
  int At = 0;
  int Extra = 0;     // Joined: the fields joined into it beyond the first
  size_t CutAt = 0;  // Cut: where in field At's text the stray byte stands
  int Fields = 0;    // the wine's fields it gives
};

// The wine's fields of a placement. What damage left in a field of a form
// of its own (a stray line end, a quote, a stray separator) is no part of it
// and is left out; in a text field it stays, as the character it is.
class TPlacedFields {
 public:
  TPlacedFields(const TReadFields &read, const TPlacement &placement)
      : m_read(read), m_placement(placement) {}

  // The text of wine field k as a form check takes it; nullopt where a stray
  // byte stands in it.
  std::optional<std::string_view> operator()(int k) {
    const int from = source(k);
    if (from < 0) return std::string_view();
    if (isCut(k)) {
      m_scratch = cutPart(k == m_placement.At);
      return std::string_view(m_scratch);
    }
    const int last = isJoined(k) ? from + m_placement.Extra : from;
    for (int j = from; j <= last; ++j)
      if (m_read.stray[static_cast<size_t>(j)]) return std::nullopt;
    const auto k0 = static_cast<size_t>(from);
    if (last == from && (isTextField(k) || (!m_read.lineEnd[k0] && !m_read.quote[k0])))
      return std::string_view(m_read.texts[from]);
    m_scratch = last == from ? m_read.texts[from] : m_read.joinedText(from, last, false);
    if (!isTextField(k)) withoutDamage(m_scratch);
    return std::string_view(m_scratch);
  }

  // Wine field k as it is kept.
  std::string text(int k) const {
    const int from = source(k);
    if (from < 0) return {};
    if (isCut(k)) return cutPart(k == m_placement.At);
    std::string field = isJoined(k)
                            ? m_read.joinedText(from, from + m_placement.Extra, keepsSeparators(k))
                            : m_read.texts[from];
    // A rack's name is no text a stray quote stands in as a character: it
    // would name another rack.
    const bool quoteTaken = m_read.quote[static_cast<size_t>(from)] != 0;
    if (!keepsSeparators(k) && (!isTextField(k) || quoteTaken)) withoutDamage(field);
    return field;
  }

 private:
  bool isCut(int k) const {
    return m_placement.Kind == TPlacement::Cut && (k == m_placement.At || k == m_placement.At + 1);
  }
  bool isJoined(int k) const {
    return m_placement.Kind == TPlacement::Joined && k == m_placement.At;
  }
  // A field of a form of its own holds no line end and no quote: those the
  // damage left there are no part of it.
  static void withoutDamage(std::string &field) {
    field.erase(std::remove_if(field.begin(), field.end(),
                               [](char c) { return c == '\n' || c == '\r' || c == '"'; }),
                field.end());
  }
  // The field read that wine field k begins with; -1 beyond them.
  int source(int k) const {
    int from = k;
    if (m_placement.Kind == TPlacement::Joined && k > m_placement.At) from = k + m_placement.Extra;
    if (m_placement.Kind == TPlacement::Cut && k > m_placement.At) from = k - 1;
    return from < m_read.texts.Count() ? from : -1;
  }
  // The part of the cut field before or after the stray byte, which stood
  // in place of the separator.
  std::string cutPart(bool before) const {
    const std::string &field = m_read.texts[m_placement.At];
    return before ? field.substr(0, m_placement.CutAt) : field.substr(m_placement.CutAt + 1);
  }

  const TReadFields &m_read;
  const TPlacement &m_placement;
  std::string m_scratch;
};

// The best placement found for a damaged line.
struct TBestPlacement {
  std::optional<TStringList> Fields;
  int OutOfForm = 0;
  bool AsItStands = false;  // the line's own fields, as they stand
  // Where its damage was seen: no separator or quote was guessed to be stray.
  bool Seen = false;
};

class TLinePlacer {
  using TRank = std::tuple<int, int, int, int, int, int, int, int, int, int, int, int>;

 public:
  explicit TLinePlacer(int fieldCount) : m_fieldCount(fieldCount) {}

  // The best placement of the line's fields among the readings of it: the
  // line as it stands, with the commas and quotes among its stray bytes
  // taken as characters, and with each quote of a field whose quotes are
  // not as the writer puts them taken as a character in turn.
  // number: the record number the line should hold; neighbours: the wines
  // beside it.
  TBestPlacement Place(const TReading &line, int number, std::vector<TStringList> neighbours) {
    m_best = {};
    m_rank = {};
    m_number = std::to_string(number);
    m_neighbours = std::move(neighbours);
    consider(line, 0);
    if (std::optional<TReading> burst = withDamageAsCharacters(line)) consider(*burst, 1);
    int tried = 0;
    for (const size_t at : strayQuotes(line.text)) {
      if (++tried > kMostStrayQuotes) break;
      consider(withCharacter(line, at), 1, false);
    }
    return std::move(m_best);
  }

 private:
  // The reading's placements: as they stand, with stray separators joined
  // again into one field, or with a field cut where a stray byte took a
  // separator's place; each for a line of every field and for one whose
  // empty last field is left off.
  // seen: the reading takes as characters only what stands among stray
  // bytes, not a quote guessed to be stray.
  void consider(const TReading &reading, int readingRank, bool seen = true) {
    m_seenReading = seen;
    const TLineShape shape = shapeOf(reading.text, false, m_views);
    if (shape.fields == 0 || shape.fields > kMostFields + kMostStraySeparators) return;
    const TReadFields read = readFields(reading, m_views);
    const int count = read.texts.Count();
    if (count > kMostFields + kMostStraySeparators) return;
    if (count <= std::max(m_fieldCount, kMostFields)) {
      take(read, {TPlacement::AsTheyStand, 0, 0, 0, count}, reading.ownText, readingRank);
    }
    // A wine's fields, the last one left off when empty, or those a line of
    // stored extras has less a stray separator.
    const std::array<int, 3> counts = {m_fieldCount, m_fieldCount - 1,
                                       count - 1 > m_fieldCount ? count - 1 : m_fieldCount};
    for (size_t c = 0; c < counts.size(); ++c) {
      const int fields = counts[c];
      if (c == 2 && fields == m_fieldCount) break;
      if (count - fields > kMostStraySeparators) continue;
      if (count > fields) {
        const int extra = count - fields;
        for (int at = 0; at + extra < count; ++at)
          take(read, {TPlacement::Joined, at, extra, 0, fields}, false, readingRank);
      } else if (count + 1 == fields) {
        for (int at = 0; at < count; ++at) {
          if (!read.stray[static_cast<size_t>(at)]) continue;
          const std::string &field = read.texts[at];
          int tried = 0;
          for (size_t cut = 0; cut < field.size() && tried < kMostLostSeparators; ++cut) {
            const auto byte = static_cast<unsigned char>(field[cut]);
            if (byte >= 32 && byte < 128) continue;
            ++tried;
            take(read, {TPlacement::Cut, at, 0, cut, fields}, false, readingRank);
          }
        }
      }
    }
  }

  // The separators joined at field `at` that stand inside a text rather than
  // at its edge or before a capital (where a field's text mostly begins),
  // or after a blank (where it seldom ends): a stray comma falls inside a
  // text far more often than at its edge.
  static int seamsInText(const TReadFields &read, int at, int extra) {
    int seams = 0;
    for (int j = at; j < at + extra; ++j) {
      const std::string &before = read.texts[j];
      const std::string &next = read.texts[j + 1];
      if (before.empty() || next.empty()) continue;
      if (!(next[0] >= 'A' && next[0] <= 'Z') || before.back() == ' ') ++seams;
    }
    return seams;
  }

  static int joinedHoldsDamage(const TReadFields &read, int at, int extra) {
    for (int j = at; j <= at + extra; ++j) {
      const auto k = static_cast<size_t>(j);
      if (read.stray[k] || read.lineEnd[k] || read.quote[k]) return 1;
    }
    return 0;
  }

  void take(const TReadFields &read, const TPlacement &placement, bool asItStands,
            int readingRank) {
    TPlacedFields placed(read, placement);
    const int bad = outOfForm(placed);
    const bool joined = placement.Kind == TPlacement::Joined;
    // Fields as they stand beyond a wine's columns may be a record's stored
    // extras, or fields a stray separator moved on: nothing says which.
    const int holdsDamage = joined ? joinedHoldsDamage(read, placement.At, placement.Extra)
                            : placement.Kind == TPlacement::AsTheyStand
                                ? (placement.Fields <= m_fieldCount ? 1 : 0)
                                : 1;
    const int seams = joined ? seamsInText(read, placement.At, placement.Extra) : 0;
    // Fields the writer never leaves empty.
    int emptyWritten = 0;
    for (const int k : {rfDataYr, rfRWSF, rfAlc, rfQty, rfQtyPerCase, rfBarcode, rfVLTConsensus}) {
      const std::optional<std::string_view> text = placed(k);
      if (text && text->empty()) ++emptyWritten;
    }
    // A field read with blanks before it, which the split drops: the writer
    // quotes a text that begins with a blank, so only a stray separator
    // leaves one there, and the field is the rest of a text.
    int blanksLost = 0;
    for (int j = 0; j < read.texts.Count(); ++j) {
      const bool rest = joined && j > placement.At && j <= placement.At + placement.Extra;
      if (!rest && read.extents[static_cast<size_t>(j)].afterBlank) ++blanksLost;
    }
    const std::optional<std::string_view> number = placed(rfRecordID);
    const bool numbered = number && trimBlanks(*number) == m_number;
    const int unlike = unlikeNeighbours(placed, m_neighbours, m_fieldCount);
    // Fewest fields out of their form; a wine's whole line (a line cut short
    // by a quote left open lost the fields after it); the record number the
    // line should hold; a guess that puts the damage where it was seen; the
    // fewest fields empty that the writer fills, or filled otherwise than
    // beside it; the line as it stands, then its own reading; texts cut
    // short of their blanks; stray separators inside a text; a wine of every
    // field; the earliest field.
    const TRank rank{-bad,
                     placement.Fields >= m_fieldCount - 1 ? 1 : 0,
                     numbered ? 1 : 0,
                     holdsDamage,
                     -emptyWritten,
                     -unlike,
                     asItStands ? 1 : 0,
                     -readingRank,
                     -blanksLost,
                     seams,
                     placement.Fields,
                     -placement.At};
    if (m_best.Fields && rank <= m_rank) return;
    TStringList fields;
    for (int k = 0; k < placement.Fields; ++k) fields.Add(placed.text(k));
    m_best = {std::move(fields), bad, asItStands, m_seenReading && holdsDamage == 1};
    m_rank = rank;
  }

  // The line with the commas and quotes that stand among its stray bytes (a
  // stray byte close before and after) taken as characters: they came with
  // a burst of damage and separate or quote nothing.
  static std::optional<TReading> withDamageAsCharacters(const TReading &line) {
    constexpr size_t kNear = 3;
    std::optional<TReading> reading;
    const std::vector<size_t> &strays = line.strays;
    for (size_t i = line.text.size(); i-- > 0;) {
      const char c = line.text[i];
      if (c != ',' && c != '"') continue;
      const auto next = std::lower_bound(strays.begin(), strays.end(), i);
      if (next == strays.begin() || next == strays.end()) continue;
      if (i - (*(next - 1) + kEntitySize) > kNear || *next - i > kNear + 1) continue;
      reading = withCharacter(reading ? *reading : line, i);
    }
    return reading;
  }

  // The quotes that may be stray: those opening or closing a quoted field
  // that does not end right before a separator, or is not closed, and those
  // doubled inside it.
  std::vector<size_t> strayQuotes(std::string_view text) {
    std::vector<size_t> quotes;
    if (text.find('"') == std::string_view::npos) return quotes;
    CsvSplitViewsBy(',', text, m_views);
    for (const TCsvFieldView &view : m_views) {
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

  int m_fieldCount;
  std::vector<TCsvFieldView> m_views;
  TBestPlacement m_best;
  TRank m_rank{};
  std::string m_number;
  bool m_seenReading = true;
  std::vector<TStringList> m_neighbours;
};

// The positions of the stray bytes' entities in a line, within the span the
// reader found them in.
std::vector<size_t> strayEntities(std::string_view line, std::pair<size_t, size_t> span) {
  std::vector<size_t> strays;
  for (size_t at = line.find("&#", span.first); at != std::string_view::npos && at < span.second;
       at = line.find("&#", at + 1)) {
    if (at + kEntitySize > line.size() || line[at + kEntitySize - 1] != ';' ||
        !allDigits(line.substr(at + 2, 3)))
      continue;
    const int code = std::stoi(std::string(line.substr(at + 2, 3)));
    if (code < 32 || code > 127) strays.push_back(at);
  }
  return strays;
}

// The line of the fields, numbered n, in the form the store holds.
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
                                              bool *unendedSections) {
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
  return options;
}

void IOCellarMendWineLines(TStringList &lines, const std::vector<TLineStraySpan> &spans,
                           const TCellarLineKey &key, TWineLinesRead &read) {
  read.Mends.clear();
  read.FileLines.clear();
  if (lines.Empty()) return;
  const int count = lines.Count();
  std::vector<TCsvFieldView> views;
  const int fieldCount = std::max(shapeOf(lines[0], false, views).fields, kWineFields);
  // Scrambled lines are read without their stray bytes found; the plain form
  // holds no byte below 32, which lets a line without quotes be counted by
  // its commas.
  const bool plain = key.empty();
  std::vector<TLineShape> shapes(static_cast<size_t>(count));
  for (int i = 1; i < count; ++i) {
    if (!plain) lines[i] = IOCellarUnscrambleLine(i, lines[i], key);
    shapes[static_cast<size_t>(i)] = shapeOf(lines[i], plain, views);
  }
  const auto shape = [&shapes](int i) { return shapes[static_cast<size_t>(i)]; };
  const auto strays = [&spans, &lines](int i) {
    const auto found =
        std::lower_bound(spans.begin(), spans.end(), i,
                         [](const TLineStraySpan &span, int index) { return span.index < index; });
    if (found == spans.end() || found->index != i) return std::vector<size_t>();
    return strayEntities(lines[i], {found->first, found->end});
  };
  TLinePlacer placer(fieldCount);
  // The fields of a line as they stand stand in their form (its stray
  // bytes' fields apart).
  const auto inForm = [&](const TReading &reading) {
    const TReadFields fields = readFields(reading, views);
    return outOfForm(TPlacedFields(fields, TPlacement{})) == 0;
  };
  // A line that is a wine by itself: numbered, not too long, its quotes as
  // the writer puts them and its fields in their form.
  const auto standsAlone = [&](int i) {
    const TLineShape s = shape(i);
    return startsWithNumber(lines[i]) && s.fields <= fieldCount && s.soundQuotes &&
           inForm({lines[i], strays(i), {}, {}, true});
  };
  // The wines on either side of a damaged one, whose fields tell which of
  // them a wine of this cellar fills.
  const auto neighbours = [&](int before, int after) {
    std::vector<TStringList> wines;
    for (const int k : {before, after}) {
      if (k < 1 || k >= count || !standsAlone(k)) continue;
      wines.push_back(CsvSplit(lines[k]));
    }
    return wines;
  };
  // The pieces a stray line end (or a few) broke line i into: the lines from
  // i on whose fields add up to one wine line, with every field in its form.
  // A piece that is a whole wine by itself is one only where it and those
  // before it add up to one line. i when there are none. The line ends go:
  // the writer never puts one in a line, so they only broke it.
  const auto piecesOf = [&](int i, TBestPlacement &placed, bool &wineAmong) {
    wineAmong = false;
    if (!plain || i + 1 >= count) return i;
    int fields = shape(i).fields;
    const bool openQuote = !shape(i).soundQuotes;
    if (!openQuote && fields + shape(i + 1).fields > fieldCount + 2) return i;
    TReading reading{lines[i], strays(i), {}, {}, true};
    // The pieces that are whole wines by themselves.
    std::vector<int> wines;
    if (standsAlone(i)) wines.push_back(i);
    for (int j = i + 1; j < count && j < i + kMostPieces; ++j) {
      if (!openQuote && fields + shape(j).fields > fieldCount + 2) break;
      const bool alone = standsAlone(j);
      if (alone) wines.push_back(j);
      wineAmong = wineAmong || alone;
      reading.lineEnds.push_back(reading.text.size());
      const size_t at = reading.text.size();
      for (const size_t p : strays(j)) reading.strays.push_back(at + p);
      reading.text += lines[j];
      fields = shapeOf(reading.text, false, views).fields;
      if (fields > (alone ? fieldCount : fieldCount + 1)) break;
      if (fields < fieldCount - 1) {
        if (alone) break;
        continue;
      }
      const std::vector<TStringList> beside = neighbours(i - 1, j + 1);
      TBestPlacement best = placer.Place(reading, i, beside);
      // Nothing but the line ends guessed: a stray separator or quote on top
      // of them is not told from a line that is no piece of this one.
      if (!best.Fields || best.OutOfForm > 0 || !best.Seen) break;
      // Whole wines among the pieces (the short lines of a writer that
      // leaves empty fields off may add up to one line) are one wine only
      // where it is like the wines beside it and each of them is not.
      if (std::any_of(wines.begin(), wines.end(), [i](int k) { return k > i; })) {
        const auto slotsOf = [](const TStringList &wine) {
          return [&wine](int k) { return std::optional<std::string_view>(fieldOfLine(wine, k)); };
        };
        const int unlike = unlikeNeighbours(slotsOf(*best.Fields), beside, fieldCount);
        if (std::any_of(wines.begin(), wines.end(), [&](int k) {
              return unlikeNeighbours(slotsOf(CsvSplit(lines[k])), beside, fieldCount) <= unlike;
            }))
          break;
      }
      placed = std::move(best);
      return j;
    }
    return i;
  };

  // The wines as they are kept: each a file line, as it stands, under a new
  // number, or with its fields mended. Nothing is made until a line needs
  // more than to stay where it is.
  struct TKept {
    int fileLine = 0;
    bool renumber = false;
    std::optional<TStringList> fields;  // a damaged line's, placed
    std::optional<std::string> text;    // a whole line's, mended
  };
  std::vector<TKept> wines;
  bool changes = false;
  const auto named = [](const TStringList &fields) { return IOCellarWineLineName(fields); };
  TStringList fields;
  // A whole line: a quote in a field of a form of its own is no part of it
  // (the writer quotes no number, date or list), and a wine whose record
  // number is damaged keeps every other byte of its line under a new
  // number. A line of fewer fields is no wine (another section's line in a
  // file that lost its "EOF"): the opening's check removes it.
  const auto keepWhole = [&](int i) {
    const TLineShape s = shape(i);
    std::optional<std::string> text;
    if (s.quoteInField) {
      CsvSplit(lines[i], fields);
      for (int k = 0; k < std::min(fields.Count(), fieldCount); ++k) {
        if (isTextField(k) || fields[k].find('"') == std::string::npos) continue;
        if (!text) text = lines[i];
        IOCellarSetLineField(*text, k, StrRemoveChar(fields[k], '"'));
      }
    }
    if (text) {
      CsvSplit(*text, fields);
      read.Mends.push_back({TWineLineMend::Kept, i, named(fields)});
      LogLine("**** Damaged record " + std::to_string(i) + " kept " + read.Mends.back().Wine);
      changes = true;
    }
    const std::string &line = text ? *text : lines[i];
    bool renumber = false;
    if (!startsWithNumber(line) && s.fields >= fieldCount - 1) {
      CsvSplit(line, fields);
      const bool nameless = trimBlanks(fieldOfLine(fields, rfWinery)).empty() &&
                            trimBlanks(fieldOfLine(fields, rfLabel)).empty() &&
                            trimBlanks(fieldOfLine(fields, rfVariety)).empty();
      renumber = !nameless;
      if (renumber && !text) {
        read.Mends.push_back({TWineLineMend::Renumbered, i, named(fields)});
        LogLine("**** Renumbered record " + std::to_string(i) + " " + read.Mends.back().Wine);
      }
    }
    wines.push_back({i, renumber, std::nullopt, std::move(text)});
    changes = changes || renumber;
  };
  const auto mended = [&](int i, TBestPlacement &placed) {
    read.Mends.push_back({TWineLineMend::Kept, i, named(*placed.Fields)});
    LogLine("**** Damaged record " + std::to_string(i) + " kept " + read.Mends.back().Wine);
    wines.push_back({i, false, std::move(placed.Fields), std::nullopt});
    changes = true;
  };
  wines.reserve(static_cast<size_t>(count));
  for (int i = 1; i < count; ++i) {
    TBestPlacement placed;
    bool wineAmong = false;
    int last = piecesOf(i, placed, wineAmong);
    // A whole wine's line followed by pieces that add up to a line of their
    // own (a stray line end early in the next wine's line) stays as it is.
    if (last > i && standsAlone(i)) {
      TBestPlacement nextPlaced;
      bool wineAmongNext = false;
      if (piecesOf(i + 1, nextPlaced, wineAmongNext) > i + 1 && !wineAmongNext) last = i;
    }
    if (last > i) {
      // One wine whose line a stray line end broke.
      mended(i, placed);
      i = last;
      continue;
    }
    const TLineShape s = shape(i);
    const std::string &line = lines[i];
    // The field count decides: a line of as many fields as the wines have is
    // whole, whatever bytes stand in it, unless it is a line that leaves its
    // empty last field off (it ends in the average rating, a number, not
    // in a guide number) with a stray separator in it; a line of fewer is
    // whole when nothing in it is stray (a line of fewer columns, written
    // so), or its fields stand in their form all the same.
    bool whole = true;
    std::vector<size_t> lineStrays;
    if (s.fields > fieldCount) {
      // Stored extras after the columns, as the wines beside it have them.
      const auto extras = [&](int k) {
        return k >= 1 && k < count && shape(k).fields > fieldCount;
      };
      lineStrays = strays(i);
      whole = s.fields <= kMostFields && (extras(i - 1) || extras(i + 1)) &&
              inForm({line, lineStrays, {}, {}, true});
    } else if (s.fields == fieldCount) {
      const size_t comma = line.rfind(',');
      const std::string_view tail = comma == std::string::npos
                                        ? std::string_view()
                                        : std::string_view(line).substr(comma + 1);
      if (allDigits(tail)) {
        lineStrays = strays(i);
        whole = inForm({line, lineStrays, {}, {}, true});
      }
    } else {
      // A quote left open may have cut the line short, a stray byte may
      // stand where a separator stood: the line's readings are weighed.
      lineStrays = strays(i);
      whole = s.soundQuotes && lineStrays.empty();
    }
    if (!whole) {
      placed = placer.Place({line, lineStrays, {}, {}, true}, i, neighbours(i - 1, i + 1));
      // Stray bytes only: the line reads as it stands.
      whole = placed.Fields && placed.AsItStands;
    }
    if (whole) {
      keepWhole(i);
      continue;
    }
    if (placed.Fields && placed.OutOfForm == 0) {
      mended(i, placed);
      continue;
    }
    if (s.fields == fieldCount) {
      // Whole by its count, though its fields are not where a wine has them.
      keepWhole(i);
      continue;
    }
    // Fields that cannot be placed: the wine goes whole, and is named by the
    // fields it begins with (a line of a million commas is not split whole).
    if (!placed.Fields) {
      CsvSplitViewsBy(',', line, views, rfLabel + 1);
      fields.Clear();
      for (const TCsvFieldView &view : views) CsvFieldText(view, fields.Items().emplace_back());
    }
    read.Mends.push_back(
        {TWineLineMend::Removed, i, named(placed.Fields ? *placed.Fields : fields)});
    LogLine("**** Damaged record " + std::to_string(i) + " removed " + read.Mends.back().Wine);
    changes = true;
  }
  if (!changes) return;

  TStringList kept;
  kept.Items().reserve(wines.size() + 1);
  kept.Add(std::move(lines[0]));
  read.FileLines.assign(1, 0);
  for (TKept &wine : wines) {
    const int n = kept.Count();
    if (wine.fields) {
      kept.Add(numberedLine(std::move(*wine.fields), n));
    } else {
      std::string &text = wine.text ? *wine.text : lines[wine.fileLine];
      if (wine.renumber) IOCellarSetLineField(text, rfRecordID, std::to_string(n));
      kept.Add(std::move(text));
    }
    read.FileLines.push_back(wine.fileLine);
  }
  std::stable_sort(read.Mends.begin(), read.Mends.end(),
                   [](const TWineLineMend &a, const TWineLineMend &b) { return a.Line < b.Line; });
  lines = std::move(kept);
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
  std::array<TFileSection, 8> sections{};
  sections[0] = {&name, &lines};
  size_t strayBytes = 0;
  std::vector<TLineStraySpan> spans;
  if (!load(sections, IOCellarWineLineOptions(&strayBytes, &spans))) return false;
  IOCellarMendWineLines(lines, spans, key, read);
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
