#include "core/storage/saved_wine_lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <deque>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/model/field_ids.h"
#include "core/model/list_record.h"
#include "core/storage/cellar_store.h"
#include "core/storage/multi_section_file.h"
#include "core/text/csv_codec.h"

namespace {

// Every wine line is written with every field the column header names, the
// empty last ones too: a reader tells a line that lost or gained a separator
// by its field count alone. fields: the fields the line holds.
void padToStoredFields(std::string &line, size_t fields) {
  for (; fields < static_cast<size_t>(kStoredFieldCount); ++fields) line += ',';
}

// The fields of a line the writer made: it never ends with a separator.
size_t writtenFields(std::string_view line) {
  static std::vector<TCsvFieldView> views;
  CsvSplitViewsBy(',', line, views);
  return views.size();
}

// record is scratch, reused line by line: reading a line replaces every field
// and bottle list it holds. With bottles, the line's bottles are worked out
// from the fields read.
std::string savedText(TListRecord &record, const std::string &storeLine,
                      TWineLineBottles *bottles = nullptr) {
  record.CsvToList(storeLine);
  // The raw lists as the line holds them: writing the line pads them.
  if (bottles != nullptr)
    *bottles = WineLineBottlesOfFields(record.Raw(rfRWSF), record.Raw(rfRackNameCsv),
                                       record.Raw(rfRackRowCsv), record.Raw(rfRackColCsv));
  const std::string &barcode = record.Raw(rfBarcode);
  if (barcode.find('\'') == std::string::npos) record.SetStr(rfBarcode, "'" + barcode + "'");
  std::string line = record.ToCsv();
  padToStoredFields(line, writtenFields(line));
  return line;
}

// What reading a field and writing it again may change, in a field or over
// a whole line. Reading undoes "/n" (either case), "~", "&" entities, doubled
// backslashes and doubled quotes; control bytes only stand inside quotes.
// Writing turns a line break into "/n" and quotes a field that holds a comma
// or a quote or starts with a blank. So text without control bytes, "~",
// "&", "\\" and "/N" has fields whose only escapes, "/n" and doubled quotes,
// come back as they stand.
struct TLineEscapes {
  size_t FirstOther = 0;  // where the first byte or pair outside that set stands; the size if none
  size_t Quotes = 0;      // the double quotes in the text, when nothing else stands in it
};

TLineEscapes lineEscapes(std::string_view text) {
  static constexpr std::array<bool, 256> kOther = [] {
    std::array<bool, 256> t{};
    for (int b = 0; b < 32; ++b) t[static_cast<size_t>(b)] = true;
    t['~'] = t['&'] = t['\\'] = true;
    return t;
  }();
  // A "/" before an "N" is found from the "N", which is rarer.
  const auto slashBefore = [&text](size_t k) { return k > 0 && text[k - 1] == '/'; };
  TLineEscapes found;
  size_t i = 0;
#ifdef __SSE2__
  const __m128i lastControl = _mm_set1_epi8(31);
  const __m128i tilde = _mm_set1_epi8('~');
  const __m128i ampersand = _mm_set1_epi8('&');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i capitalN = _mm_set1_epi8('N');
  for (; i + sizeof(__m128i) <= text.size(); i += sizeof(__m128i)) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + i));
    const __m128i other = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(block, lastControl), lastControl),
                     _mm_cmpeq_epi8(block, tilde)),
        _mm_or_si128(_mm_cmpeq_epi8(block, ampersand), _mm_cmpeq_epi8(block, backslash)));
    auto others = static_cast<unsigned>(_mm_movemask_epi8(other));
    for (auto ns = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, capitalN)));
         ns != 0; ns &= ns - 1) {
      if (slashBefore(i + static_cast<size_t>(std::countr_zero(ns)))) others |= ns & -ns;
    }
    if (others != 0) return {i + static_cast<size_t>(std::countr_zero(others)), 0};
    // Quotes are few: most blocks hold none to count.
    if (const auto quotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, quote))))
      found.Quotes += static_cast<size_t>(std::popcount(quotes));
  }
#endif
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (kOther[static_cast<unsigned char>(c)] || (c == 'N' && slashBefore(i))) return {i, 0};
    if (c == '"') ++found.Quotes;
  }
  found.FirstOther = text.size();
  return found;
}

// Whether the writer puts the field's text between quotes.
bool writerQuotes(const TCsvFieldView &field) {
  const std::string_view raw = field.Raw;
  return field.Doubled || (!raw.empty() && raw[0] == ' ') ||
         raw.find(',') != std::string_view::npos;
}

// Whether the line, whose escapes are as found, is exactly what writing its
// fields gives: each field read back writes as the bytes that stand for it,
// quoted just when the writer quotes it, joined by single commas, the last
// one not empty, and separators after it only up to a wine's fields. Then
// the save writes the line as it stands, without reading and writing its
// fields.
bool isOwnWrittenForm(std::string_view line, const std::vector<TCsvFieldView> &fields,
                      const TLineEscapes &escapes) {
  if (fields.empty() || escapes.FirstOther < line.size()) return false;
  size_t pos = 0;
  size_t quotes = 0;
  for (size_t k = 0; k < fields.size(); ++k) {
    const std::string_view raw = fields[k].Raw;
    if (pos < line.size() && line[pos] == '"' && raw.data() == line.data() + pos + 1) {
      const size_t end = pos + 1 + raw.size();
      if (!writerQuotes(fields[k]) || end >= line.size() || line[end] != '"') return false;
      quotes += 2;
      if (fields[k].Doubled) quotes += static_cast<size_t>(std::count(raw.begin(), raw.end(), '"'));
      pos = end + 1;
    } else {
      // Unquoted, so neither a comma nor a leading blank; a quote in it is
      // found by the count below.
      if (raw.data() != line.data() + pos) return false;
      pos += raw.size();
    }
    if (k + 1 < fields.size()) {
      if (pos >= line.size() || line[pos] != ',') return false;
      ++pos;
    }
  }
  // The split leaves off the empty fields the separators at the end make.
  const size_t padding = line.size() - pos;
  if (line.find_first_not_of(',', pos) != std::string_view::npos) return false;
  if (padding > 0 && fields.size() + padding != static_cast<size_t>(kStoredFieldCount))
    return false;
  // Every quote of the line is one of the quoted fields': no unquoted field
  // holds one, which the writer would quote.
  return quotes == escapes.Quotes && !fields.back().Raw.empty();
}

// Appends the fields of a line as the writer writes the texts they read as,
// where that is their raw bytes, between quotes where the writer quotes
// them: so the notes and logs, whose line breaks stand as "/n", are neither
// decoded nor escaped again in a line that needs some other field rewritten.
class TFieldsAsWritten {
 public:
  TFieldsAsWritten(std::string_view line, const TLineEscapes &escapes)
      : m_line(line), m_other(escapes.FirstOther) {}

  // False, with nothing appended, for a field the writer spells otherwise.
  // The fields come in the line's order.
  bool Append(std::string &out, const TCsvFieldView &field) {
    const auto start = static_cast<size_t>(field.Raw.data() - m_line.data());
    // The next byte that reads otherwise than written, from the field on.
    if (m_other < start) m_other = start + lineEscapes(m_line.substr(start)).FirstOther;
    if (m_other < start + field.Raw.size()) return false;
    // A quote stands in the raw bytes of a field only doubled, or in an
    // unquoted field, which the writer would quote.
    if (!field.Doubled && field.Raw.find('"') != std::string_view::npos) return false;
    const bool quoted = writerQuotes(field);
    if (quoted) out += '"';
    out += field.Raw;
    if (quoted) out += '"';
    return true;
  }

 private:
  std::string_view m_line;
  size_t m_other;
};

// The line with its barcode field between apostrophes, as the save writes
// it; false when the field is not there as plain text to wrap in place.
bool withBarcodeApostrophes(const std::string &line, const std::vector<TCsvFieldView> &fields,
                            std::string_view barcode, std::string &out) {
  if (fields.size() <= static_cast<size_t>(rfBarcode)) return false;
  const TCsvFieldView &field = fields[static_cast<size_t>(rfBarcode)];
  const auto start = static_cast<size_t>(field.Raw.data() - line.data());
  // Unquoted and needing no escape, the field's text between apostrophes
  // needs none either.
  if (!field.Plain() || field.Raw != barcode || (start > 0 && line[start - 1] == '"')) return false;
  out.reserve(line.size() + 2);
  out.assign(line, 0, start);
  out += '\'';
  out += barcode;
  out += '\'';
  out.append(line, start + field.Raw.size());
  return true;
}

// savedText, worked out from the line's fields without a record where its
// per-bottle lists read, pad and join again unchanged (plain entries, none
// missing), as in nearly every line: the fields as read, the barcode between
// apostrophes, joined as the record joins them (trailing empty fields left
// off). Also the line's bottles. False, with nothing worked out, for any
// other line.
bool savedTextOfFields(const std::string &storeLine, std::string &saved,
                       TWineLineBottles &bottles) {
  static std::vector<TCsvFieldView> views;
  static std::vector<std::string> texts;
  static std::array<std::vector<std::string_view>, 4> lists;
  CsvSplitViews(storeLine, views);
  const size_t count = views.size();
  // Reading empties the last field of a record, which a line this long holds.
  if (count >= static_cast<size_t>(rfLast)) return false;
  // The fields a line lacks read as empty.
  const size_t fields = std::max(count, static_cast<size_t>(rfRackRowCsv) + 1);
  if (texts.size() < fields) texts.resize(fields);
  const auto read = [&](size_t k) -> const std::string & {
    if (k < count) {
      CsvFieldText(views[k], texts[k]);
    } else {
      texts[k].clear();
    }
    return texts[k];
  };
  const int stock = ListRecordStockOf(read(rfQty));
  const std::array<int, 4> listFields = {rfTagCsv, rfRackNameCsv, rfRackRowCsv, rfRackColCsv};
  for (size_t l = 0; l < lists.size(); ++l) {
    if (!BottleListPlainEntries(read(static_cast<size_t>(listFields[l])), lists[l])) return false;
    if (!lists[l].empty() && static_cast<int>(lists[l].size()) < stock) return false;
  }
  std::string &barcode = texts[rfBarcode];
  read(rfBarcode);
  const bool barcodeWrapped = barcode.find('\'') != std::string::npos;
  bottles = WineLineBottlesOfEntries(read(rfRWSF), lists[1], lists[2], lists[3]);
  // Nearly every line is the form its fields write as, with the barcode
  // wrapped already or plain text to wrap in place.
  const TLineEscapes escapes = lineEscapes(storeLine);
  if (count > static_cast<size_t>(rfBarcode) && isOwnWrittenForm(storeLine, views, escapes)) {
    // Its last field is not empty: the separators after it are empty fields.
    const size_t padding = storeLine.size() - storeLine.find_last_not_of(',') - 1;
    if (barcodeWrapped) {
      saved = storeLine;
      padToStoredFields(saved, count + padding);
      return true;
    }
    if (withBarcodeApostrophes(storeLine, views, barcode, saved)) {
      padToStoredFields(saved, count + padding);
      return true;
    }
  }
  if (!barcodeWrapped) barcode = "'" + barcode + "'";
  // The line's fields up to its last one that is not empty: the barcode at
  // least, which is never empty now.
  size_t last = fields - 1;
  while (last > static_cast<size_t>(rfBarcode) && read(last).empty()) --last;
  saved.clear();
  saved.reserve(storeLine.size() + 8);
  TFieldsAsWritten asWritten(storeLine, escapes);
  for (size_t k = 0; k <= last; ++k) {
    if (k > 0) saved += ',';
    const bool barcodeField = k == static_cast<size_t>(rfBarcode);
    if (!barcodeField && k < count && asWritten.Append(saved, views[k])) continue;
    CsvAppendLineItem(saved, barcodeField ? texts[k] : read(k));
  }
  padToStoredFields(saved, last + 1);
  return true;
}

// The stamp of storeLine when it is the open cellar's line n itself; 0, which
// no line bears, for any other text.
uint64_t storeStamp(int n, const std::string &storeLine) {
  const TStoreLines &lines = CellarStore().Lines;
  return n > 0 && n < lines.Count() && &lines[n] == &storeLine ? lines.Stamp(n) : 0;
}

TSavedWineLine &keptEntry(int n) {
  // A deque: growing it keeps the entries in place, so an entry handed out
  // stays valid while later lines are worked out.
  static std::deque<TSavedWineLine> kept;
  if (kept.size() <= static_cast<size_t>(n)) kept.resize(static_cast<size_t>(n) + 1);
  return kept[static_cast<size_t>(n)];
}

// Whether the line a record just wrote reads back into a record that writes
// it again byte for byte. Each field reads back as written, its line ends as
// CR LF, which write as before; what can differ is the last field, which
// reading always empties, and a per-bottle list of other than one
// entry per bottle: the last of its trailing empty entries does not read
// back, and only padding to the stock puts it back.
bool readsBackAsWritten(const TListRecord &record) {
  if (!record.Raw(rfLast).empty()) return false;
  const int stock = record.nwQty();
  for (const TStringList *list :
       {&record.TagList(), &record.RackNameList(), &record.RackColList(), &record.RackRowList()}) {
    if (!list->Empty() && list->Count() != stock) return false;
  }
  return true;
}

uint64_t bottlesChanges = 0;

void keepBottles(TSavedWineLine &entry, TWineLineBottles bottles) {
  if (entry.Bottles == bottles) return;
  entry.Bottles = std::move(bottles);
  ++bottlesChanges;
}

}  // namespace

uint64_t SavedWineLinesBottlesChanges() { return bottlesChanges; }

std::string SavedWineLineText(const std::string &storeLine) {
  TListRecord record;
  return savedText(record, storeLine);
}

void SavedWineLineKeepWritten(int n, const std::string &storeLine, const std::string &line,
                              const TListRecord &record) {
  const uint64_t stamp = storeStamp(n, storeLine);
  if (stamp == 0 || storeLine.empty()) return;
  TSavedWineLine &entry = keptEntry(n);
  // An entry worked out for this very line is right as it stands.
  if (entry.Stamp == stamp || !readsBackAsWritten(record)) return;
  const std::string &barcode = record.Raw(rfBarcode);
  std::string saved;
  if (barcode.find('\'') == std::string::npos) {
    static std::vector<TCsvFieldView> fields;
    CsvSplitViews(line, fields);
    if (!withBarcodeApostrophes(line, fields, barcode, saved)) return;
  } else {
    saved = line;
  }
  padToStoredFields(saved, writtenFields(saved));
  entry.Written = StrContentLineFileForm(saved);
  keepBottles(entry, WineLineBottles(storeLine));
  entry.Stamp = stamp;
}

const TSavedWineLine &SavedWineLine(int n, const std::string &storeLine) {
  static TListRecord record;
  const uint64_t stamp = storeStamp(n, storeLine);
  TSavedWineLine &entry = keptEntry(n);
  if (stamp == 0 || entry.Stamp != stamp) {
    static std::string saved;
    TWineLineBottles bottles;
    if (!savedTextOfFields(storeLine, saved, bottles))
      saved = savedText(record, storeLine, &bottles);
    entry.Written = StrContentLineFileForm(saved);
    keepBottles(entry, std::move(bottles));
    entry.Stamp = stamp;
  }
  return entry;
}
