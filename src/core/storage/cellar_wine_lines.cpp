#include "core/storage/cellar_wine_lines.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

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

// The most fields a wine line has: those of the column header, and never
// fewer than a record writes (its stored extras stand after the columns; a
// header may be damaged too).
constexpr int kStoredFields = kListRecordFieldCount;
// A wine named in a message is cut to this length: a damaged line's names may
// be long.
constexpr size_t kNamedWineLength = 80;
// Stray separators a damaged line is looked at for beyond those it must hold:
// a wine's line leaves its empty last fields off, so its count alone does not
// tell.
constexpr int kMostStraySeparators = 3;
// A stray line end is kept in the joined line as the character it was.
constexpr std::string_view kStrayLineEnd = "&#010;";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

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

bool digitsOrEmpty(std::string_view text, bool sign = false) {
  if (sign && !text.empty() && text.front() == '-') text.remove_prefix(1);
  return std::all_of(text.begin(), text.end(), isDigit);
}

std::string_view fieldOf(const TStringList &fields, int k) {
  return k < fields.Count() ? std::string_view(fields[k]) : std::string_view();
}

// True when the fields stand where a wine's fields stand: a name, the
// reference year and the counts as numbers, tag numbers in the tags.
bool fieldsInPlace(const TStringList &fields, int fieldCount) {
  if (fields.Count() > fieldCount) return false;
  if (fieldOf(fields, rfWinery).empty() && fieldOf(fields, rfLabel).empty() &&
      fieldOf(fields, rfVariety).empty())
    return false;
  if (!digitsOrEmpty(fieldOf(fields, rfDataYr)) || !digitsOrEmpty(fieldOf(fields, rfQty), true) ||
      !digitsOrEmpty(fieldOf(fields, rfQtyPerCase)))
    return false;
  const std::string_view tags = fieldOf(fields, rfTagCsv);
  return std::all_of(tags.begin(), tags.end(), [](char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ';' || c == '"' ||
           c == ' ';
  });
}

bool numberOrEmpty(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return isDigit(c) || c == '.' || c == '-'; });
}

bool listEntriesMatch(const TStringList &fields, int k, int names) {
  const std::string_view list = fieldOf(fields, k);
  return list.empty() || static_cast<int>(std::count(list.begin(), list.end(), ';')) == names;
}

// How many of the fields that have a form of their own stand in it where they
// stand: fields shifted by a stray separator stand in the wrong form.
int fieldsInTheirForm(const TStringList &fields) {
  const auto shortWithDigit = [](std::string_view text) {
    return text.empty() || (text.size() <= 20 && std::any_of(text.begin(), text.end(), isDigit) &&
                            text.find(';') == std::string_view::npos);
  };
  const std::string_view names = fieldOf(fields, rfRackNameCsv);
  const int separators = static_cast<int>(std::count(names.begin(), names.end(), ';'));
  int count = 0;
  for (const int k : {rfDataYr, rfVintage, rfBest, rfQty, rfQtyPerCase, rfVLTConsensus})
    count += digitsOrEmpty(fieldOf(fields, k), true);
  for (const int k : {rfValue, rfAlc, rfPrice, rfActualCost})
    count += numberOrEmpty(fieldOf(fields, k));
  for (const int k : {rfModified, rfTasteNext, rfHoldTil, rfDrinkBy, rfDateValued})
    count += shortWithDigit(fieldOf(fields, k));
  count += fieldOf(fields, rfRWSF).size() <= 2;
  count += listEntriesMatch(fields, rfRackColCsv, separators);
  count += listEntriesMatch(fields, rfRackRowCsv, separators);
  return count;
}

// What fieldsInTheirForm answers when every field stands in its form.
const int kAllInForm = fieldsInTheirForm(TStringList());

// The fields a damaged line's extra pieces may belong to: texts a user types,
// which may hold any character.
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
    case rfUserNotes2:
    case rfUserWinemakerNotes:
    case rfSKU:
    case rfCellarWWWCsv:
      return true;
    default:
      return (k >= rfUserField1 && k <= rfUserField6) || (k >= rfUserField7 && k <= rfUserField10);
  }
}

// The line with every comma and double quote between its stray bytes kept as
// characters: they came with the damage and separate or quote nothing.
std::string withDamageAsCharacters(std::string_view line, std::pair<size_t, size_t> span) {
  std::string out(line.substr(0, span.first));
  for (size_t i = span.first; i < span.second && i < line.size(); ++i) {
    if (line[i] == ',' || line[i] == '"') {
      appendEntity(out, static_cast<unsigned char>(line[i]));
    } else {
      out.push_back(line[i]);
    }
  }
  if (span.second < line.size()) out.append(line.substr(span.second));
  return out;
}

// The fields of a line with too many, the extra pieces joined again into the
// text field that held them, when one field can take them so that every
// field stands in its place. Where several could, the one whose fields stand
// most in their form, then the one holding the damage, else the longest (a
// log or notes, where damage mostly falls).
std::optional<TStringList> realigned(std::string_view line, std::pair<size_t, size_t> span,
                                     int extra, int fieldCount) {
  std::vector<TCsvFieldView> views;
  CsvSplitViews(line, views);
  TStringList fields;
  CsvSplit(line, fields);
  if (extra <= 0 || fields.Count() - extra < rfTagCsv ||
      static_cast<int>(views.size()) != fields.Count())
    return std::nullopt;
  std::optional<TStringList> best;
  std::tuple<int, bool, size_t> bestRank{};
  for (int k = 1; k + extra < fields.Count(); ++k) {
    if (!isTextField(k)) continue;
    TStringList placed;
    for (int j = 0; j < k; ++j) placed.Add(fields[j]);
    std::string merged = fields[k];
    for (int j = k + 1; j <= k + extra; ++j) merged += "," + fields[j];
    placed.Add(merged);
    for (int j = k + extra + 1; j < fields.Count(); ++j) placed.Add(fields[j]);
    if (!fieldsInPlace(placed, fieldCount)) continue;
    const auto start = static_cast<size_t>(views[static_cast<size_t>(k)].Raw.data() - line.data());
    const TCsvFieldView &last = views[static_cast<size_t>(k + extra)];
    const auto end = static_cast<size_t>(last.Raw.data() - line.data()) + last.Raw.size();
    const bool holdsDamage = span.second > span.first && start <= span.first && span.first < end;
    const std::tuple<int, bool, size_t> rank{fieldsInTheirForm(placed), holdsDamage, merged.size()};
    if (best && rank <= bestRank) continue;
    best = std::move(placed);
    bestRank = rank;
  }
  return best;
}

// The fields of a damaged line in their places, or nullopt when they cannot
// be told. The commas and quotes among its stray bytes are taken as stray
// too where the fields then stand in their form at least as well (better,
// for a line not known to be broken); extra pieces are joined again only
// where that puts more fields in their form. changed says whether the
// fields are other than the line's own.
std::optional<TStringList> mendedFields(const std::string &line, std::pair<size_t, size_t> span,
                                        int fieldCount, bool broken, bool &changed) {
  std::optional<TStringList> best;
  std::pair<int, int> bestRank{-1, -1};  // fields in their form, then the form's preference
  changed = false;
  // The form as it stands, and with each number of stray separators a few
  // stray bytes may hold taken out again.
  const auto consider = [&](const std::string &form, bool own, int preference) {
    TStringList fields;
    CsvSplit(form, fields);
    const int fewest = std::max(0, fields.Count() - fieldCount);
    for (int extra = fewest; extra <= fewest + kMostStraySeparators; ++extra) {
      std::optional<TStringList> placed;
      if (extra == 0) {
        placed = fields;
      } else {
        placed = realigned(form, span, extra, fieldCount);
      }
      if (!placed || !fieldsInPlace(*placed, fieldCount)) continue;
      const std::pair<int, int> rank{fieldsInTheirForm(*placed), extra == 0 ? preference : 0};
      if (rank <= bestRank) continue;
      best = std::move(placed);
      bestRank = rank;
      changed = !own || extra > 0;
    }
  };
  consider(line, true, broken ? 1 : 2);
  const std::string_view damage =
      std::string_view(line).substr(span.first, span.second - span.first);
  if (damage.find_first_of(",\"") != std::string_view::npos)
    consider(withDamageAsCharacters(line, span), false, broken ? 2 : 1);
  return best;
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
    const std::string text(trimBlanks(fieldOf(fields, k)));
    if (text.empty()) continue;
    if (!name.empty()) name += " ";
    name += text;
  }
  if (name.size() > kNamedWineLength) name = name.substr(0, kNamedWineLength) + "...";
  return name;
}

namespace {

// A line being gathered: its text, the span of its damage, and whether
// pieces were joined into it.
struct TGathered {
  std::string text;
  std::pair<size_t, size_t> span;
  bool damaged = false;
  int fileLine = 0;  // its first line in the file
  int lastLine = 0;  // and its last
};

}  // namespace

TStr8ListsLoadOptions IOCellarWineLineOptions(size_t *strayBytes,
                                              std::vector<TLineStraySpan> *spans) {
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
  return options;
}

void IOCellarMendWineLines(TStringList &lines, const std::vector<TLineStraySpan> &spans,
                           const TCellarLineKey &key, TWineLinesRead &read) {
  read.Mends.clear();
  read.FileLines.clear();
  if (lines.Empty()) return;
  const int fieldCount = std::max(CsvSplit(lines[0]).Count(), static_cast<int>(kStoredFields));
  auto spanOf = [&spans, next = size_t{0}](int index) mutable -> std::pair<size_t, size_t> {
    while (next < spans.size() && spans[next].index < index) ++next;
    if (next < spans.size() && spans[next].index == index)
      return {spans[next].first, spans[next].end};
    return {};
  };
  // Most lines are whole: they stay where they are, and the list is only
  // built again from the first damaged one.
  std::vector<TGathered> gathered;
  bool rebuilt = false;
  int kept = 0;  // the lines kept before the first damaged one
  TStringList fields;
  std::vector<TCsvFieldView> views;
  const int count = lines.Count();
  for (int i = 1; i < count; ++i) {
    if (!key.empty()) lines[i] = IOCellarUnscrambleLine(i, lines[i], key);
    const std::string &line = lines[i];
    const bool numbered = startsWithNumber(line);
    // Stray bytes with a comma or a quote among them may have shifted fields,
    // or added more than a wine has. (A line without stray bytes has its
    // fields as a writer wrote them: it is not scanned again.)
    const auto [first, end] = spanOf(i);
    bool strayQuoteOrComma = false;
    bool tooManyFields = false;
    if (end > first) {
      strayQuoteOrComma = std::string_view(line).substr(first, end - first).find_first_of(",\"") !=
                          std::string_view::npos;
      if (std::count(line.begin(), line.end(), ',') >= fieldCount) {
        CsvSplitViews(line, views, static_cast<size_t>(fieldCount) + 1);
        tooManyFields = views.size() > static_cast<size_t>(fieldCount);
      }
    }
    if (numbered && !tooManyFields && !strayQuoteOrComma && !rebuilt) {
      ++kept;
      continue;
    }
    if (!rebuilt) {
      for (int k = 1; k <= kept; ++k) gathered.push_back({std::move(lines[k]), {}, false, k, k});
      rebuilt = true;
    }
    if (numbered) {
      gathered.push_back(
          {std::move(lines[i]), {first, end}, tooManyFields || strayQuoteOrComma, i, i});
      continue;
    }
    CsvSplit(line, fields);
    const bool whole = fieldsInPlace(fields, fieldCount);
    // The rest of the line before, broken off by a stray line end: the
    // fields of a wine's line (a separator), or the end of a line whose
    // damage runs on over the line end. A line that is a whole wine in
    // every field's form is one, though its number is damaged.
    const bool damageRunsOn = !gathered.empty() &&
                              gathered.back().span.second > gathered.back().span.first &&
                              gathered.back().span.second >= gathered.back().text.size();
    const bool joins = !gathered.empty() && gathered.back().lastLine == i - 1 &&
                       (line.find(',') != std::string::npos || damageRunsOn) &&
                       !(whole && fieldsInTheirForm(fields) == kAllInForm);
    if (!joins && whole) {
      read.Mends.push_back({TWineLineMend::Renumbered, i, IOCellarWineLineName(fields)});
      LogLine("**** Renumbered record " + std::to_string(i) + " " + read.Mends.back().Wine);
      gathered.push_back({numberedLine(fields, i), {}, false, i, i});
      continue;
    }
    // Any other line is left to the opening's check, which removes it.
    if (!joins) {
      gathered.push_back({std::move(lines[i]), {first, end}, false, i, i});
      continue;
    }
    TGathered &before = gathered.back();
    const size_t at = before.text.size();
    before.span.first = before.span.second > before.span.first ? before.span.first : at;
    before.span.second = at + kStrayLineEnd.size() + (end > first ? end : 0);
    before.text += kStrayLineEnd;
    before.text += line;
    before.damaged = true;
    before.lastLine = i;
  }
  if (!rebuilt) return;

  TStringList mended;
  mended.Items().reserve(gathered.size() + 1);
  mended.Add(std::move(lines[0]));
  read.FileLines.assign(1, 0);
  for (TGathered &line : gathered) {
    if (line.damaged) {
      bool changed = false;
      const auto placed =
          mendedFields(line.text, line.span, fieldCount, line.fileLine != line.lastLine, changed);
      const int n = mended.Count();
      const bool overCount = CsvSplit(line.text).Count() > fieldCount;
      if (line.fileLine == line.lastLine && ((placed && !changed) || (!placed && !overCount))) {
        // Stray bytes only: the line reads as it stands.
        mended.Add(std::move(line.text));
        read.FileLines.push_back(line.fileLine);
        continue;
      }
      if (!placed) {
        CsvSplit(line.text, fields);
        read.Mends.push_back({TWineLineMend::Removed, line.fileLine, IOCellarWineLineName(fields)});
        LogLine("**** Damaged record " + std::to_string(line.fileLine) + " removed " +
                read.Mends.back().Wine);
        continue;
      }
      read.Mends.push_back({TWineLineMend::Kept, line.fileLine, IOCellarWineLineName(*placed)});
      LogLine("**** Damaged record " + std::to_string(line.fileLine) + " kept " +
              read.Mends.back().Wine);
      line.text = numberedLine(*placed, n);
    }
    mended.Add(std::move(line.text));
    read.FileLines.push_back(line.fileLine);
  }
  std::stable_sort(read.Mends.begin(), read.Mends.end(),
                   [](const TWineLineMend &a, const TWineLineMend &b) { return a.Line < b.Line; });
  lines = std::move(mended);
}

bool IOCellarReadWineLines(const std::string &path, TStringList &lines, TWineLinesRead *read,
                           const TCellarLineKey *key) {
  lines.Clear();
  std::string header;
  if (!IOCellarReadHeaderLine(path, header)) return false;
  // A whole cellar file begins with its header line; an export of its wines
  // alone with the column header.
  std::string name =
      IOCellarHeaderWord(header) == kCellarMagic ? std::string() : std::string(kNoMarker);
  std::array<TFileSection, 8> sections{};
  sections[0] = {&name, &lines};
  size_t strayBytes = 0;
  std::vector<TLineStraySpan> spans;
  const TStr8ListsLoadOptions options = IOCellarWineLineOptions(&strayBytes, &spans);
  if (!Str8ListsLoadFromFile(path, sections, nullptr, nullptr, options)) return false;
  const TCellarLineKey lineKey = key ? *key : IOCellarLineKey(IOCellarHeaderPassword(header));
  TWineLinesRead own;
  TWineLinesRead &result = read ? *read : own;
  IOCellarMendWineLines(lines, spans, lineKey, result);
  result.StrayBytes = strayBytes;
  return true;
}

void IOCellarReadWineLinesOfText(std::string_view text, bool fromUnicode, TStringList &lines,
                                 TWineLinesRead &read, const TCellarLineKey &key) {
  const std::string_view header = text.substr(0, text.find_first_of("\r\n"));
  std::string name =
      IOCellarHeaderWord(header) == kCellarMagic ? std::string() : std::string(kNoMarker);
  std::array<TFileSection, 8> sections{};
  sections[0] = {&name, &lines};
  size_t strayBytes = 0;
  std::vector<TLineStraySpan> spans;
  // The decoded characters reach the line reader in UTF-8, the form in which it
  // takes another program's text for the characters it holds; a bare byte above
  // 127 it would take for a stray byte of damage.
  std::string readable =
      fromUnicode ? AnsiToQString(text).toUtf8().toStdString() : std::string(text);
  Str8ListsLoadFromText(std::move(readable), sections, nullptr, nullptr,
                        IOCellarWineLineOptions(&strayBytes, &spans));
  IOCellarMendWineLines(lines, spans, key, read);
  read.StrayBytes = strayBytes;
}
