#include "core/storage/saved_wine_lines.h"

#include <deque>
#include <vector>

#include "core/model/field_ids.h"
#include "core/model/list_record.h"
#include "core/storage/cellar_store.h"
#include "core/storage/multi_section_file.h"
#include "core/text/csv_codec.h"

namespace {

// record is scratch, reused line by line: reading a line replaces every field
// and bottle list it holds.
std::string savedText(TListRecord &record, const std::string &storeLine) {
  record.CsvToList(storeLine);
  const std::string &barcode = record.Raw(rfBarcode);
  if (barcode.find('\'') == std::string::npos) record.SetStr(rfBarcode, "'" + barcode + "'");
  return record.ToCsv();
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
    entry.Written = StrContentLineFileForm(savedText(record, storeLine));
    keepBottles(entry, WineLineBottles(storeLine));
    entry.Stamp = stamp;
  }
  return entry;
}
