#include "core/storage/saved_wine_lines.h"

#include <deque>

#include "core/model/field_ids.h"
#include "core/model/list_record.h"
#include "core/storage/multi_section_file.h"

namespace {

// record is scratch, reused line by line: reading a line replaces every field
// and bottle list it holds.
std::string savedText(TListRecord &record, const std::string &storeLine) {
  record.CsvToList(storeLine);
  const std::string &barcode = record.Raw(rfBarcode);
  if (barcode.find('\'') == std::string::npos) record.SetStr(rfBarcode, "'" + barcode + "'");
  return record.ToCsv();
}

TSavedWineLine &keptEntry(int n) {
  // A deque: growing it keeps the entries in place, so an entry handed out
  // stays valid while later lines are worked out.
  static std::deque<TSavedWineLine> kept;
  if (kept.size() <= static_cast<size_t>(n)) kept.resize(static_cast<size_t>(n) + 1);
  return kept[static_cast<size_t>(n)];
}

// Whether the line a record just wrote reads back into a record that writes
// it again byte for byte, with the barcode the save wants. Each field reads
// back as written, its line ends as CR LF, which write as before; what can
// differ is the last field, which reading always empties, a barcode without
// apostrophes, which the save adds, and a per-bottle list of other than one
// entry per bottle: the last of its trailing empty entries does not read
// back, and only padding to the stock puts it back.
bool readsBackAsWritten(const TListRecord &record) {
  if (record.Raw(rfBarcode).find('\'') == std::string::npos) return false;
  if (!record.Raw(rfLast).empty()) return false;
  const int stock = record.nwQty();
  for (const TStringList *list :
       {&record.TagList(), &record.RackNameList(), &record.RackColList(), &record.RackRowList()}) {
    if (!list->Empty() && list->Count() != stock) return false;
  }
  return true;
}

}  // namespace

std::string SavedWineLineText(const std::string &storeLine) {
  TListRecord record;
  return savedText(record, storeLine);
}

void SavedWineLineKeepWritten(int n, const std::string &storeLine, const std::string &line,
                              const TListRecord &record) {
  if (n < 1 || storeLine.empty() || !readsBackAsWritten(record)) return;
  TSavedWineLine &entry = keptEntry(n);
  // The store line is the line entity-escaped already: only the line escapes
  // are left to add for the file.
  entry.Written =
      storeLine == line ? StrContentLineFileForm(line) : StrEscapeContentLine(storeLine);
  entry.Bottles = WineLineBottles(storeLine);
  entry.Stored = storeLine;
}

const TSavedWineLine &SavedWineLine(int n, const std::string &storeLine) {
  static TListRecord record;
  TSavedWineLine &entry = keptEntry(n);
  if (entry.Stored.empty() || entry.Stored != storeLine) {
    entry.Written = StrContentLineFileForm(savedText(record, storeLine));
    entry.Bottles = WineLineBottles(storeLine);
    entry.Stored = storeLine;
  }
  return entry;
}
