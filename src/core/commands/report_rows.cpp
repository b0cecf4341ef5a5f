/*
 * Builds the rows of reports that do not simply follow the open cellar's wines, and turns prepared
 * lines back into numbers. The rack and per-tag builders first collect the matching record and
 * bottle pairs in a set, then write comma lines whose item positions the ReportRowOf functions
 * rely on. The transaction reader keeps no position of its own: it uses the log's shared read
 * cursor, so each call goes on from where the last one stopped. The list report builder only
 * composes a definition line and reads no cellar.
 */
#include "core/commands/report_rows.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/commands/cellar_guide_values.h"
#include "core/commands/search_engine.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/packed_conversion.h"
#include "core/model/packed_filter.h"
#include "core/model/rack_labels.h"
#include "core/storage/cellar_store.h"
#include "core/storage/record_sort.h"
#include "core/storage/rule_csv.h"
#include "core/storage/transaction_log.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/vintage_code.h"

namespace {

// Rack column and row numbers are written plus this, so that they sort as
// text in numeric order.
constexpr int kRackNumberOffset = 1000;
// This many pairs of field name and direction are read from the sort list, as items 1 to 12; item
// 0 is not used.
constexpr int kPerTagSortKeys = 6;
constexpr const char *kEndOfLog = "EOF";

// The filter of the bottle rows: any vintage and best year, bottle by bottle.
TWineFilter bottleFilter(const TWineFilter &filter) {
  TWineFilter bottles = filter;
  bottles.Wine.iVintage = kNoYearCode;
  bottles.Wine.iVintageCopy = kNoYearCode;
  bottles.Wine.iPeak = kNoYearCode;
  // The flag is added to the caller's flags, so the other filter settings stay in force; only the
  // vintage fields and the peak year are opened up.
  bottles.Data.bFlags |= kFilterPerBottle;
  return bottles;
}

// Every record and bottle of the cellar that the filter passes.
std::set<std::pair<int, int>> matchingBottles(const std::string &cellarFile,
                                              const TWineFilter &filter) {
  // The set drops repeated pairs and orders them by record and then bottle, and it gives
  // ReportPerTagRows a quick membership test.
  std::set<std::pair<int, int>> bottles;
  TWineFilter walk = bottleFilter(filter);
  TCellar record;
  // The callback takes no arguments and reads record by reference, so record must be the same
  // object that is handed to the search.
  CellarSearchNext(
      cellarFile, record,
      [&] { bottles.emplace(record.wRecordNumber, record.Data.wAccessBottleIndex); }, walk, 0, 0,
      kSearchAll, kSearchCellar);
  return bottles;
}

std::string field(int index, const std::string &line) { return CsvItem(index, line); }

}  // namespace

// Skips log lines until one passes the filter. The caller's record is written only just before
// true is returned, so it is unchanged after false.
bool ReportNextTransaction(const std::string &cellarFile, const TWineFilter &filter,
                           bool lookUpPrice, bool lookUpDates, TCellar &record) {
  // An already open log stays where its read cursor is.
  if (LogOpenLogfileName().empty()) LogOpenLogfile(cellarFile);
  if (LogOpenLogfileName().empty()) return false;
  for (;;) {
    const std::string line = LogReadNextLine(cellarFile);
    if (line.empty() || line == kEndOfLog) return false;
    TListRecord listRecord = LogLineToRecord(line);
    // Each line starts from a blank record, so nothing is carried over from a line that was
    // rejected before it.
    TCellar candidate = BlankRecord();
    ToOldRecord(listRecord, candidate);
    // The filter runs before the look-ups: it judges the price and dates as logged, and the cellar
    // is searched only for lines that will be returned.
    if (!CellarIsFilterMatch(candidate, filter, false, false, false, false)) continue;
    if ((lookUpPrice && candidate.Data.rPrice == 0.0F) || lookUpDates) {
      TWineFilter wine = IOCellarFilterFromRecord(candidate);
      TCellar found = BlankRecord();
      // A wine that is not found in the cellar is no failure; the line is still returned with its
      // logged values.
      if (CellarFindWine(cellarFile, found, {}, wine, 0, 1, 1, kSearchCellar) > 0) {
        // A logged price of 9 stays 9 whatever the cellar says; a logged 0 becomes 12.5 when the
        // cellar wine costs 12.5, and stays 0 when that price is 0 too.
        if (lookUpPrice && candidate.Data.rPrice == 0.0F && found.Data.rPrice > 0.0F)
          candidate.Data.rPrice = found.Data.rPrice;
        if (lookUpDates) {
          // A blank date in the cellar does not wipe out the date the log line gave.
          if (!found.Data.sDateLastAdded.empty())
            candidate.Data.sDateLastAdded = found.Data.sDateLastAdded;
          if (!found.Data.sDateLastTapveled.empty())
            candidate.Data.sDateLastTapveled = found.Data.sDateLastTapveled;
        }
      }
    }
    record = std::move(candidate);
    return true;
  }
}

TStringList ReportRackContentsRows(const std::string &cellarFile, const TWineFilter &filter,
                                   bool rowFirst) {
  TStringList rows;
  for (const auto &[recordNumber, bottle] : matchingBottles(cellarFile, filter)) {
    TCellar record;
    if (!IOCellarReadRecord(cellarFile, record, recordNumber)) continue;
    const std::string rack = CellarBottleRackName(record, bottle);
    const std::string column = CellarBottleRackCol(record, bottle);
    const std::string row = CellarBottleRackRow(record, bottle);
    // A bottle is left out only when rack, column and row are all blank; any one of them is enough
    // to list it.
    if (rack.empty() && column.empty() && row.empty()) continue;
    // Label numbers 3 and 12 become 1003 and 1012, which sort in that order, while plain "12"
    // would come before "3". This holds while the sums keep four digits.
    const std::string columnNumber = StrFromInt(RackLabelToNumber(column) + kRackNumberOffset);
    const std::string rowNumber = StrFromInt(RackLabelToNumber(row) + kRackNumberOffset);
    TStringList items;
    // The item order is also the sort order, as whole lines are compared. Record and bottle must
    // stay items 3 and 4, where ReportRowOfRackLine looks for them.
    items.Add(rack);
    items.Add(rowFirst ? rowNumber : columnNumber);
    items.Add(rowFirst ? columnNumber : rowNumber);
    items.Add(StrFromInt(recordNumber));
    items.Add(StrFromInt(bottle));
    rows.Add(CsvJoin(items));
  }
  rows.Sort();
  for (const std::string &row : rows) LogLine("Rack row: " + row);
  return rows;
}

TStringList ReportPerTagRows(const std::string &cellarFile, const TWineFilter &filter,
                             const std::string &sortCsv) {
  TSortKeyIDs keys;
  keys.fill(-1);
  std::string direction;
  const TStringList sort = CsvSplit(sortCsv);
  for (int k = 0; k < kPerTagSortKeys; ++k) {
    // Names sit at the odd items and directions at the even ones: key 0 uses items 1 and 2, key 5
    // items 11 and 12.
    keys[static_cast<size_t>(k)] = IniFieldNameToID(StrListItem(1 + 2 * k, sort));
    const std::string way = StrListItem(2 + 2 * k, sort);
    // Each key adds one character: a space for "Up" or a missing direction, R for anything else. A
    // list with "Up", then "Down", then nothing gives a space, an R and four spaces.
    direction += way.empty() || way == "Up" ? ' ' : 'R';
  }
  const std::set<std::pair<int, int>> matching = matchingBottles(cellarFile, filter);
  TCellar work;
  TStringList order;
  CellarBuildSortOrder(cellarFile, work, true, order, direction, keys);
  TStringList rows;
  for (const std::string &entry : order) {
    const TReportRowRef row = ReportRowOfTagLine(entry);
    // The filter is applied after sorting by dropping entries, so the remaining bottles keep their
    // sorted order.
    if (matching.count({row.Record, row.Bottle}) == 0) continue;
    rows.Add(StrFromInt(row.Record) + "," + StrFromInt(row.Bottle));
  }
  return rows;
}

TReportRowRef ReportRowOfRackLine(const std::string &line) {
  return {StrToIntTolerant(field(3, line)), StrToIntTolerant(field(4, line))};
}

TReportRowRef ReportRowOfTagLine(const std::string &line) {
  return {StrToIntTolerant(field(0, line)), StrToIntTolerant(field(1, line))};
}

std::string BuildListReportFields(const std::string &listName) {
  int fontSize = StrToIntTolerant(Ini().inisReportSummaryFontsize);
  // A blank, zero or negative setting falls back to 10, so the width worked out from it is never
  // zero.
  if (fontSize <= 0) fontSize = 10;
  // Number columns widen with the font: size 10 gives 80, size 12 gives 96.
  const std::string w = StrFromInt(8 * fontSize);
  const auto fieldItem = [](const std::string &name, const std::string &width,
                            const std::string &align, const std::string &left) {
    return CsvJoin(TStringList{name, width, "", align, left});
  };
  TStringList fields;
  if (listName == "Wines Updated") {
    fields.Add(fieldItem("Wines Updated", "700", "L", "10"));
  } else if (listName == "Rack Summary") {
    fields.Add(fieldItem("Rack Name", "200", "L", "10"));
    for (const char *name : {"Capacity", "In Use", "Available"})
      fields.Add(fieldItem(name, w, "R", "0"));
  } else if (listName == "Cellar Summary") {
    fields.Add(fieldItem("Variety", "200", "L", "10"));
    fields.Add(fieldItem("Stock", w, "R", "410"));
    fields.Add(fieldItem("Total Price", w, "R", "500"));
    fields.Add(fieldItem("Total Value", w, "R", "600"));
  }
  std::string line;
  // The field list is joined into one text first, so that it fills the single item 14. Indexes
  // that do not appear, such as 7 to 9, are not set here.
  const std::pair<int, std::string> items[] = {
      {0, listName},   {1, "Y"},
      {2, ""},         {3, ""},
      {4, ""},         {5, ""},
      {6, "---"},      {10, "List Report"},
      {11, ""},        {12, ""},
      {13, "NNNNNNN"}, {14, fields.Empty() ? std::string() : CsvJoin(fields)},
      {15, ""},        {20, ""},
      {21, ""},        {22, ""},
      {23, "0"},       {24, "0"},
      {25, ""},        {27, ""},
      {28, ""},        {29, "3"},
      {30, ""}};
  for (const auto &[index, value] : items) line = RuleCsvSetItem(index, line, value);
  return line;
}
