#include "core/storage/cellar_wine_lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/field_ids.h"
#include "core/model/list_record.h"
#include "core/model/stored_field_forms.h"
#include "core/storage/cellar_file.h"
#include "core/storage/wine_line_pieces.h"
#include "core/storage/wine_line_placer.h"
#include "core/storage/wine_line_readings.h"
#include "core/text/csv_codec.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

using namespace winelines;

namespace {

// The fields a wine line has, and the fewest the column header may name: a
// damaged header does not make the wines' lines damaged.
constexpr int kWineFields = kStoredFieldCount;
// The most a wine line holds: a record writes its stored extras after the
// columns.
constexpr int kMostFields = kListRecordFieldCount;
// The longest date a user types ("14 December 2026").
constexpr size_t kLongestTypedDate = 24;
// The column header's first names: a line that begins so is the header, never
// a wine.
constexpr std::string_view kHeaderStart = "Record ID,";
constexpr std::string_view kHeaderNames = ",Vintage,Winery,Label,";

// True when a piece of a line and the line after it begin a wine of one of
// the numbers, but for a digit between them that a line end took the place of
// ("1" and ",2026,..." for wine 10).
bool beginsWithLostDigit(std::string_view piece, std::string_view after,
                         const std::array<long long, 2> &numbers) {
  const std::string_view rest = after.substr(0, after.find(','));
  if (!StoredAllDigits(piece) || (!rest.empty() && !StoredAllDigits(rest))) return false;
  return std::any_of(numbers.begin(), numbers.end(), [&](long long number) {
    const std::string digits = std::to_string(number);
    return digits.size() == piece.size() + 1 + rest.size() && digits.starts_with(piece) &&
           digits.ends_with(rest);
  });
}

bool looksLikeColumnHeader(std::string_view line) {
  return line.starts_with(kHeaderStart) || line.find(kHeaderNames) != std::string_view::npos;
}

// The line of a wine's fields, numbered n, in the form the store holds: every
// field the header names, the empty last ones too.
std::string numberedLine(TStringList fields, int n) {
  StrListPut(std::to_string(n), rfRecordID, fields);
  return StrEncode(CsvJoin(fields));
}

}  // namespace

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
class TWineLinesMender : public TWineLineSource {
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

  const std::string &Line(int i) const override { return m_lines[i]; }
  const TLineShape &Shape(int i) const override { return shape(i); }
  // A damaged line's stray bytes are looked at again for each reading of it
  // and of the pieces beside it: they are found once a line.
  const std::vector<TStray> &Strays(int i) const override {
    const auto [found, added] = m_strays.try_emplace(i);
    if (!added) return found->second;
    const TLineStraySpan *span = spanOf(i);
    if (!span) return found->second;
    // Both lists stand in the order of the line's bytes.
    auto plus = span->plusEscaped.begin();
    for (const auto &[at, byte] : strayEntities(m_lines[i], {span->first, span->end})) {
      while (plus != span->plusEscaped.end() && *plus < at) ++plus;
      found->second.push_back({at, byte, plus != span->plusEscaped.end() && *plus == at});
    }
    return found->second;
  }
  std::vector<size_t> marksOf(int i) const { return winelines::marksOf(Strays(i)); }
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

  // Line i, or the piece after it, holds a date as a user types it.
  bool holdsTypedDate(int i) const {
    for (int j = i; j < std::min(i + 2, m_last); ++j) {
      // A line of far more fields than a wine has is no wine's.
      if (shape(j).fields > fieldCount() + kMostStraySeparators) continue;
      std::vector<TCsvFieldView> views;
      CsvSplitViewsBy(',', m_lines[j], views);
      for (const TCsvFieldView &view : views)
        if (view.Raw.size() <= kLongestTypedDate && StoredTypedDate(view.Raw)) return true;
    }
    return false;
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
    m_strays.clear();
    if (whole(i)) {
      if (tailJoined(i)) return i + 2;
      if (!listsPlaced(i)) keepWhole(i);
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
      m_placer.OfferLine(m_lines[i], shape(i), Strays(i));
      placing = m_placer.Decide();
      if (piecesFit || placing.Classes > 0 || !holdsTypedDate(i)) break;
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
    if (!m_plain || i + 1 >= m_last || shape(i).fields != fieldCount() ||
        shape(i + 1).fields != 1 || hasStrays(i + 1) || whole(i + 1))
      return false;
    // A piece that may begin the next wine (a line end after the first
    // digits of its record number, or over one of them) is left to it.
    const std::array<long long, 2> numbers = {m_expected + 1, leadingNumber(m_lines[i]) + 1};
    const auto begins = [&](const std::string &text) {
      const long long number = leadingNumber(text);
      // The writer puts no zero before a number: "0" and "11" are no "011".
      return (number == numbers[0] || number == numbers[1]) &&
             text[text.find_first_not_of(" \"")] != '0';
    };
    if (begins(m_lines[i + 1]) ||
        (i + 2 < m_last && (!whole(i + 2) || begins(m_lines[i + 1] + m_lines[i + 2]) ||
                            beginsWithLostDigit(m_lines[i + 1], m_lines[i + 2], numbers))))
      return false;
    std::optional<TStringList> fields = joinedTail(*this, i, fieldCount());
    if (!fields) return false;
    mended(i, std::move(*fields), false);
    return true;
  }

  // A whole line i whose per-bottle lists differ in their count where a
  // stray byte stands in one: the byte took the place of the list's
  // separator where the lists then agree. True when so placed again.
  bool listsPlaced(int i) {
    if (!hasStrays(i) || shape(i).fields != fieldCount()) return false;
    const TReading line{m_lines[i], marksOf(i), 0};
    const TReadFields read = readFields(line, m_views);
    if (!read.anyDamaged(rfTagCsv, rfRackRowCsv) || listedBottles(wineOf(read), true) >= 0)
      return false;
    m_form.SetNumbers(numbersAt(i));
    m_placer.Begin([this, i] { return neighboursOf(i, i); });
    m_placer.OfferLine(m_lines[i], shape(i), Strays(i));
    const TPlacing placing = m_placer.Decide();
    if (placing.Classes != 1 || placing.Best->AsItStands) return false;
    mended(i, placing);
    return true;
  }

  // Pieces of one line that stray line ends broke, from line i on (see
  // offerPieces): the lines the wine takes; 0 where no pieces add up to one
  // wine for certain (fit: where any pieces add up to one at all).
  int placePieces(int i, bool &fit) {
    if (!m_plain) return 0;
    m_placer.Begin([this, i] { return neighboursOf(i, i); });
    // Never a whole line in sequence, nor the next wine's line.
    offerPieces(m_placer, *this, i, m_last, [this](int j) {
      const long long number = leadingNumber(m_lines[j]);
      const bool nextWine = number == m_expected + 1 || number == m_lastNumber + 2;
      const bool thisWine = number == m_expected || number == m_lastNumber + 1;
      return whole(j) ? nextWine || thisWine
                      : nextWine && readsAsAWine(j, {m_expected + 1, m_lastNumber + 2});
    });
    const TPiecesPlacing pieces = decidePieces(m_placer);
    fit = pieces.Fit;
    if (pieces.Lines > 0) mended(i, pieces.Placing);
    return pieces.Lines;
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
    const TReading line{m_lines[i], marksOf(i), 0};
    return m_form.WineFits(wineOf(readFields(line, m_views)), false, &numbers, false);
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
  mutable std::map<int, std::vector<TStray>> m_strays;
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
