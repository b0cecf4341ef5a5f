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

}  // namespace

std::string SavedWineLineText(const std::string &storeLine) {
  TListRecord record;
  return savedText(record, storeLine);
}

const TSavedWineLine &SavedWineLine(int n, const std::string &storeLine) {
  // A deque: growing it keeps the entries in place, so an entry handed out
  // stays valid while later lines are worked out.
  static std::deque<TSavedWineLine> kept;
  static TListRecord record;
  if (kept.size() <= static_cast<size_t>(n)) kept.resize(static_cast<size_t>(n) + 1);
  TSavedWineLine &entry = kept[static_cast<size_t>(n)];
  if (entry.Stored.empty() || entry.Stored != storeLine) {
    entry.Written = StrContentLineFileForm(savedText(record, storeLine));
    entry.Bottles = WineLineBottles(storeLine);
    entry.Stored = storeLine;
  }
  return entry;
}
