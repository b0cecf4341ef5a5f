#include "core/storage/saved_wine_lines.h"

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

#include "core/model/field_ids.h"
#include "core/model/list_record.h"
#include "core/storage/cellar_store.h"
#include "core/storage/multi_section_file.h"
#include "core/text/csv_codec.h"

namespace {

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
  return record.ToCsv();
}

// Appends a field that reads as its raw bytes as CsvJoin writes it, when
// none of them is one the writer escapes: as it stands, or between quotes
// when it holds a comma. False, with nothing appended, for any other.
bool appendPlainLineItem(std::string &out, std::string_view raw) {
  for (const char c : raw) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || c == '/' || c == '~' || c == '&' || c == '\\' || c == '"') return false;
  }
  const bool quoted = raw.find(',') != std::string_view::npos || (!raw.empty() && raw[0] == ' ');
  if (quoted) out += '"';
  out += raw;
  if (quoted) out += '"';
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
  if (barcode.find('\'') == std::string::npos) barcode = "'" + barcode + "'";
  // The line's fields up to its last one that is not empty: the barcode at
  // least, which is never empty now.
  size_t last = fields - 1;
  while (last > static_cast<size_t>(rfBarcode) && read(last).empty()) --last;
  saved.clear();
  saved.reserve(storeLine.size() + 8);
  for (size_t k = 0; k <= last; ++k) {
    if (k > 0) saved += ',';
    const bool barcodeField = k == static_cast<size_t>(rfBarcode);
    if (!barcodeField && k < count && views[k].Plain() && appendPlainLineItem(saved, views[k].Raw))
      continue;
    CsvAppendLineItem(saved, barcodeField ? texts[k] : read(k));
  }
  bottles = WineLineBottlesOfEntries(read(rfRWSF), lists[1], lists[2], lists[3]);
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

// The line with its barcode field between apostrophes, as the save writes
// it; false when the field is not there as plain text to wrap in place.
bool withBarcodeApostrophes(const std::string &line, const std::string &barcode, std::string &out) {
  static std::vector<TCsvFieldView> fields;
  CsvSplitViews(line, fields);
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
    if (!withBarcodeApostrophes(line, barcode, saved)) return;
  } else {
    saved = line;
  }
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
