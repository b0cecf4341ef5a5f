/*
 * Keeps a cellar's wines in memory as owned records in slots 1 to n, with slot 0 null so that a
 * wine's position is its index. Lists are filled from lines, from one delimited text or by Add,
 * and read through SelectRecord or AccessNextRecord. Add and ModifyRecord are the full edits: as
 * the list's flags ask, they extend the wine's own log and bracket the change in the transaction
 * log, which Commit closes, while SetRecord only swaps a record. Sorting builds a text key for
 * each wine, orders the keys and then moves the records.
 */
#include "core/storage/list_cellar.h"

#include <algorithm>
#include <cstdlib>

#include "core/model/field_ids.h"
#include "core/model/list_filter.h"
#include "core/model/packed_conversion.h"
#include "core/model/rack_labels.h"
#include "core/model/wine_colours.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_store.h"
#include "core/storage/sort_keys.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/storage/winery_file.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "platform/ansi_text.h"

namespace {

// Wine-log kinds of the wine-log line.
constexpr int kLogKindTakenOut = 2;
constexpr int kLogKindModified = 3;
constexpr int kLogKindAdded = 4;
// ModifyRecord's call id in the store's busy trace.
constexpr int kModifyRecordCallId = 3081;
constexpr std::string_view kCrLf = "\r\n";
// Passed as winery details, this leaves the winery file alone. Empty text is different: Add
// compares it with the stored details and may write it, and ModifyRecord takes it as a deletion
// when deleteDetails is set.
constexpr std::string_view kNoDetails = "*";

// An empty log gets no line break, so its first entry starts at the top.
void appendCrLfIfNeeded(std::string &log) {
  if (log.size() >= 2 && !log.ends_with(kCrLf)) log += kCrLf;
}

// The change date: the modified text read as a date, today when it is none.
std::string changeDate(const std::string &modified) {
  double date = StrToDateTolerant(modified);
  if (date == 0) date = dateToday();
  return StrDateDMY(date);
}

std::string wineLogLine(int kind, int stock, double value, std::string_view date) {
  return IOCellarWineLogLine(kind, stock, std::string(date), value);
}

// An installed hook replaces the lookup in the winery file.
std::string packedDetails(const TCellar &packed) {
  const auto &hook = ListCellarNeighbours().wineryDetailsOfRecord;
  return hook ? hook(packed) : IOCellarReadWineryDetails(packed);
}

void writeWineryDetails(const TCellar &packed, std::string_view details, bool deleteDetails) {
  IOCellarWriteWineryDetails(packed, std::string(details), deleteDetails);
}

bool isOneOf(int f, std::initializer_list<int> fields) {
  return std::find(fields.begin(), fields.end(), f) != fields.end();
}

}  // namespace

// One shared object stands in for every position outside a list. Writing to it would change what
// all later lookups of that kind return, so callers must only read it.
TListRecord &ListCellarBlankRecord() {
  static TListRecord blank;
  return blank;
}

TListCellarNeighbours &ListCellarNeighbours() {
  static TListCellarNeighbours neighbours;
  return neighbours;
}

TCellarDisplayState &CellarDisplayState() {
  static TCellarDisplayState state;
  return state;
}

void ResetCellarDisplayState() { CellarDisplayState() = TCellarDisplayState(); }

// ---- The list ----

TListCellar::TListCellar() {
  m_columnMap.fill(-1);
  ensureSlotZero();
}

TListCellar::~TListCellar() = default;

// Whatever pushes into m_records directly must call this first, or the first wine would land at
// index 0 and count as the empty slot.
void TListCellar::ensureSlotZero() {
  if (m_records.empty()) m_records.push_back(nullptr);
}

int TListCellar::recordCount() {
  ensureSlotZero();
  return static_cast<int>(m_records.size()) - 1;
}

// Slot 0 goes too and comes back with the next ensureSlotZero. A walk with AccessNextRecord starts
// over.
void TListCellar::Clear() {
  m_records.clear();
  iAccessIndex = -1;
  IsDirty = false;
}

void TListCellar::Commit() {
  LogCommitChange();
  LogCloseLogfile();
}

// Counts slot 0 along with the wines, but gives 0 for an empty list: three wines give 4. The last
// position is therefore Count() - 1, which is -1 when there are none.
int TListCellar::Count() {
  const int n = recordCount();
  return n == 0 ? 0 : n + 1;
}

void TListCellar::Add(const TListRecord &record, int recordID, std::string_view wineryDetails) {
  auto copy = std::make_unique<TListRecord>();
  copy->CopyFrom(record);
  addRecord(std::move(copy), recordID, wineryDetails);
}

// Takes the record's contents instead of copying them. The reference stays good while the list
// grows, since the slots hold pointers; it ends when the record is replaced or the list cleared.
TListRecord &TListCellar::Add(TListRecord &&record, int recordID, std::string_view wineryDetails) {
  auto taken = std::make_unique<TListRecord>();
  taken->TakeFrom(std::move(record));
  TListRecord &added = *taken;
  addRecord(std::move(taken), recordID, wineryDetails);
  return added;
}

// Both Add forms end here with a record the list will own. The record is completed first, so the
// winery details, undo and transaction log all work from its final values.
void TListCellar::addRecord(std::unique_ptr<TListRecord> copy, int recordID,
                            std::string_view wineryDetails) {
  const TListCellarNeighbours &hooks = ListCellarNeighbours();
  ensureSlotZero();
  if (recordID > 0) copy->wID(static_cast<int16_t>(recordID));

  std::string date;
  if (IsLogChangesToRecord || IsLogChangesToLogfile) {
    date = changeDate(copy->sModified());
    copy->sModified(date);
    copy->iDataYr(VintageToCode(CurrentYear()));
  }
  if (IsLogChangesToRecord) {
    // A wine without a price gets the estimate, which also becomes its value if that is 0 too.
    // With no hook both stay as they are.
    if (copy->rPrice() == 0) {
      TCellar packed;
      ToOldRecord(*copy, packed);
      copy->rPrice(hooks.estimateValue ? hooks.estimateValue(packed) : 0.0F);
      if (copy->rValue() == 0) copy->rValue(copy->rPrice());
    }
    std::string log = copy->sWineLog();
    appendCrLfIfNeeded(log);
    const int stock = copy->nwQty();
    // A wine added with no stock is logged as modified, not as added.
    log += wineLogLine(stock >= 1 ? kLogKindAdded : kLogKindModified, stock, copy->rValue(), date);
    copy->SetStr(rfWineLog, log);
  }
  // Without a file name there is no log to open, and the flag stays off for later edits of this
  // list as well.
  if (sCellarFileName.empty()) IsLogChangesToLogfile = false;
  if (IsLogChangesToLogfile) {
    LogOpenLogfile(sCellarFileName);
    LogSetBeforeOldRecord(BlankRecord());
  }
  // The packed form serves the winery details, undo and the transaction log
  // only: an import adding thousands of wines with none of them converts none.
  TCellar packed;
  const bool packedNeeded = (!CellarStore().IOCellarImportRunning && wineryDetails != kNoDetails) ||
                            IsUndoEnabled || IsLogChangesToLogfile;
  if (packedNeeded) ToOldRecord(*copy, packed);
  if (!CellarStore().IOCellarImportRunning && wineryDetails != kNoDetails) {
    // Written only when the trimmed texts differ, so unchanged details do not touch the winery
    // file.
    if (trimmed(packedDetails(packed)) != trimmed(wineryDetails))
      writeWineryDetails(packed, wineryDetails, false);
  }
  IsDirty = true;
  // The slot push_back is about to fill: with three wines the vector holds four entries, and the
  // new wine gets position 4.
  const int position = static_cast<int>(m_records.size());
  LogLine("---- Add Record: " + StrFromInt(position) + " : " + StrFromInt(copy->wID()) + " : " +
          copy->sWineName());
  // Read now, because copy is null once it has moved into the list.
  const std::string modified = copy->sModified();
  m_records.push_back(std::move(copy));
  if (IsUndoEnabled) UndoSaveAdd(sCellarFileName, packed, position);
  if (IsLogChangesToLogfile) LogSetAfterOldRecord(sCellarFileName, packed, modified);
}

// Changes the caller's record as well as the list: dates, ids and the wine log are brought up to
// date in record before it is stored. A record with winery, label and variety all blank is refused
// before anything happens.
void TListCellar::ModifyRecord(int position, TListRecord &record, TListRecord &expected,
                               std::string_view wineryDetails, std::string_view wineLog,
                               bool deleteDetails) {
  if (record.sWinery().empty() && record.sLabel().empty() && record.sVariety().empty()) {
    LogLine("Attempt to write blank cellar record " + StrFromInt(position));
    return;
  }
  // Refers to the slot's own record, which SetRecord frees when it stores the new one, so stored
  // must not be read after that. The old stock and the transaction log's before image are taken
  // here while they still hold.
  TListRecord &stored = *SelectRecord(position);
  TCellarBusyScope busy(kModifyRecordCallId);
  record.LimitNotesSize();
  const int oldStock = stored.nwQty();
  if (IsLogChangesToLogfile) LogSetBeforeRecord(stored);

  // A change in any of these fields makes it another wine, and the contribution date no longer
  // applies.
  if (!(record.iVintage() == stored.iVintage() && record.sWinery() == stored.sWinery() &&
        record.sVariety() == stored.sVariety() && record.sLabel() == stored.sLabel() &&
        record.sBarcode() == stored.sBarcode() && record.iVltID() == stored.iVltID()))
    record.sDateContributed("");
  // The ids are dropped when a filled-in field names something else. Case does not count and
  // neither does an emptied field: "Shiraz" to "SHIRAZ" or to "" keeps them, "Shiraz" to "Merlot"
  // clears both.
  if (record.iTapvelID() != 0) {
    const auto differs = [](const std::string &mine, const std::string &theirs) {
      return !mine.empty() && !AnsiSameText(mine, theirs);
    };
    if (differs(record.sCountry(), stored.sCountry()) ||
        differs(record.sWinery(), stored.sWinery()) || differs(record.sLabel(), stored.sLabel()) ||
        differs(record.sVariety(), stored.sVariety())) {
      record.sTapvelID("");
      record.sVltID("");
    }
  }
  const std::string date = changeDate(record.sModified());
  record.sModified(date);
  const int newStock = record.nwQty();
  // The dates follow the stock only where the caller left them alone: going from 3 to 5 stamps the
  // date last added, unless the record already brings a different one.
  if (newStock > oldStock && record.sDateLastAdded() == stored.sDateLastAdded())
    record.sDateLastAdded(date);
  if (newStock < oldStock && record.sDateLastTapveled() == stored.sDateLastTapveled())
    record.sDateLastTapveled(date);
  if (IsLogChangesToRecord) {
    // "*" continues the record's own log; any other text, even an empty one, takes its place
    // before the new line is added.
    std::string log = wineLog == "*" ? record.sWineLog() : std::string(wineLog);
    appendCrLfIfNeeded(log);
    // Only a drop of exactly one bottle is logged as taken out: 6 to 5 is, while 6 to 4 is logged
    // as modified.
    log += wineLogLine(newStock + 1 == oldStock ? kLogKindTakenOut : kLogKindModified, newStock,
                       record.rValue(), date);
    record.SetStr(rfWineLog, log);
  }
  if (position <= Count() - 1) {
    if (wineryDetails != kNoDetails) {
      TCellar packed;
      ToOldRecord(record, packed);
      if (!wineryDetails.empty() && wineryDetails != packedDetails(packed)) {
        writeWineryDetails(packed, wineryDetails, deleteDetails);
      } else if (wineryDetails.empty() && deleteDetails) {
        // Empty details remove the winery's line only when deletion was asked for. DetailsChanged
        // is set by hand, since the list is edited directly here.
        const int line = IOCellarWineryIndexOf(record.sRegionWineryName());
        if (line >= 0) {
          WineryState().WineryList.Delete(line);
          WineryState().DetailsChanged = true;
        }
      }
    }
    // With any of the three texts given, expected says which wine the caller believes is at this
    // position, and the record is stored only if the slot still holds it. With all three blank it
    // is stored without that check.
    const bool guarded =
        !expected.sWinery().empty() || !expected.sLabel().empty() || !expected.sVariety().empty();
    TListRecord &now = *SelectRecord(position);
    if (!guarded || (now.sWinery() == expected.sWinery() && now.sLabel() == expected.sLabel() &&
                     now.sVariety() == expected.sVariety()))
      SetRecord(position, record);
  }
  if (IsLogChangesToLogfile) LogSetAfterRecord(sCellarFileName, record, record.sModified());
  IsDirty = true;
}

// The copy is finished before the old record is freed, so record may be the slot's own record. A
// position outside 1 to n stores nothing.
void TListCellar::SetRecord(int position, const TListRecord &record) {
  auto copy = std::make_unique<TListRecord>();
  copy->CopyFrom(record);
  const std::string name = copy->sWineName();
  if (position >= 1 && position <= Count() - 1)
    m_records[static_cast<size_t>(position)] = std::move(copy);
  LogLine("SetRecord " + StrFromInt(position) + " : " + name);
  IsDirty = true;
}

// The caller owns the copy, and changing it leaves the list alone. A position outside the list
// gives a copy of the blank record, not null.
std::unique_ptr<TListRecord> TListCellar::GetRecord(int position) {
  auto copy = std::make_unique<TListRecord>();
  copy->CopyFrom(*SelectRecord(position));
  return copy;
}

// Searches by the stored wID, not by position, and takes the first match. Without one the result
// is a blank copy, as slot 0 is no wine.
std::unique_ptr<TListRecord> TListCellar::GetRecordID(int recordID) {
  const int n = recordCount();
  for (int a = 1; a <= n; ++a)
    if (m_records[static_cast<size_t>(a)]->wID() == recordID) return GetRecord(a);
  return GetRecord(0);
}

// Hands out the list's own record: changes to it take effect at once, without setting IsDirty or
// writing any log.
TListRecord *TListCellar::SelectRecord(int position) {
  if (position >= 1 && position <= recordCount())
    return m_records[static_cast<size_t>(position)].get();
  return &ListCellarBlankRecord();
}

// Walks the list one call at a time. With two wines the calls return 1, 2 and then -1 with the
// blank record, and the next call starts again at 1. A walk left early goes on from where it
// stopped.
int TListCellar::AccessNextRecord(TListRecord *&record) {
  if (iAccessIndex <= 1) iAccessIndex = 1;
  const int p = iAccessIndex++;
  if (p <= recordCount()) {
    record = m_records[static_cast<size_t>(p)].get();
    return p;
  }
  record = &ListCellarBlankRecord();
  iAccessIndex = -1;
  return -1;
}

// Finds the first wine equal in these six fields, case included. Stock, dates and record number
// play no part, so two purchases of one wine can match each other.
int TListCellar::IndexOf(const TListRecord &record) {
  const int n = recordCount();
  for (int a = 1; a <= n; ++a) {
    const TListRecord &r = *m_records[static_cast<size_t>(a)];
    if (r.sWinery() == record.sWinery() && r.sLabel() == record.sLabel() &&
        r.sVariety() == record.sVariety() && r.sVintage() == record.sVintage() &&
        r.sUserField1() == record.sUserField1() && r.sUserField2() == record.sUserField2())
      return a;
  }
  return -1;
}

// ---- Lines and delimited text ----

void TListCellar::StringlistToListCellar(const TStringList &lines, bool useDirtyRecord) {
  Clear();
  ensureSlotZero();
  TCellarStore &store = CellarStore();
  for (int i = 1; i < lines.Count(); ++i) {
    auto record = std::make_unique<TListRecord>();
    if (useDirtyRecord && store.DirtyIndex == i) {
      TCellar dirty = store.DirtyRecord;
      FromOldRecord(*record, dirty);
    } else {
      record->CsvToList(StrListItem(i, lines));
    }
    m_records.push_back(std::move(record));
  }
}

void TListCellar::CsvToListCellar(std::string_view csv) {
  Clear();
  ensureSlotZero();
  // Each item is a record line already decoded once by the split; the record
  // reads it as it reads a stored line, so nothing is decoded twice.
  const TStringList items = CsvSplit(csv);
  // Item 0 is the heading, as in the line form.
  for (int i = 1; i < items.Count(); ++i) {
    auto record = std::make_unique<TListRecord>();
    record->CsvToList(items[i]);
    m_records.push_back(std::move(record));
  }
}

// Removes "2005" wherever it occurs in the field names. ListCellarSortFields puts it back when a
// name is not known without it.
std::string TListCellar::sHeadingCsv() {
  const std::string heading = IOCellarFieldNamesCsv(CellarColumnIDs, xIDEndExport);
  std::string out;
  out.reserve(heading.size());
  for (size_t i = 0; i < heading.size();) {
    if (i + 4 <= heading.size() && AnsiSameText(std::string_view(heading).substr(i, 4), "2005")) {
      i += 4;
    } else {
      out += heading[i++];
    }
  }
  return out;
}

// Writes the layout StringlistToListCellar reads: the heading, then one line for each wine in list
// order.
void TListCellar::ToCsvList(TStringList &list) {
  list.Clear();
  list.Add(sHeadingCsv());
  const int n = recordCount();
  for (int a = 1; a <= n; ++a) list.Add(m_records[static_cast<size_t>(a)]->ToCsv());
}

std::string TListCellar::ToCsv() {
  TStringList lines;
  ToCsvList(lines);
  return CsvJoin(lines);
}

// ---- Copies ----

void TListCellar::ExpandBottleListTo(TListCellar &target) {
  target.Clear();
  const int n = recordCount();
  for (int a = 1; a <= n; ++a) {
    TListRecord &source = *m_records[static_cast<size_t>(a)];
    const int q = StrToIntTolerant(source.sQty());
    if (q <= 0) continue;
    TListRecord copy;
    copy.CopyFrom(source);
    // Split before the loop, which blanks these very fields for each bottle.
    const TStringList tags = BottleListSplit(copy.sTagCSV());
    const TStringList names = BottleListSplit(copy.sRackNameCSV());
    const TStringList cols = BottleListSplit(copy.sRackColCsv());
    const TStringList rows = BottleListSplit(copy.sRackRowCsv());
    for (int i = 0; i < q; ++i) {
      // Each entry through its own setter, so a tag holding "," or ";" stays one tag.
      for (const int field : {rfTagCsv, rfRackNameCsv, rfRackColCsv, rfRackRowCsv})
        copy.SetFieldStr(field, "");
      copy.SetBottleTag(0, StrListItem(i, tags));
      copy.SetBottleRackName(0, StrListItem(i, names));
      copy.SetBottleRackCol(0, StrListItem(i, cols));
      copy.SetBottleRackRow(0, StrListItem(i, rows));
      target.Add(copy, 0, kNoDetails);
    }
  }
}

// The copies are numbered by their position in this list, not in the target, so a selected wine
// can be traced back to its source. The target's own logging flags apply to each Add.
void TListCellar::SelectTo(TListCellar &target, const TWineFilter &filter) {
  target.Clear();
  target.ensureSlotZero();
  TListFilter criteria;
  criteria.FromOldFilter(filter);
  const int n = recordCount();
  for (int a = 1; a <= n; ++a) {
    TListRecord &record = *m_records[static_cast<size_t>(a)];
    if (!criteria.IsMatch(record)) continue;
    target.Add(record, a, kNoDetails);
  }
}

void TListCellar::CopyTo(TListCellar &target) {
  target.Clear();
  target.ensureSlotZero();
  const int n = recordCount();
  for (int a = 1; a <= n; ++a) target.Add(*m_records[static_cast<size_t>(a)], a, kNoDetails);
}

// ---- Sorting ----

std::vector<int> ListCellarSortFields(std::string_view sortText) {
  const TStringList items = CsvSplit(sortText);
  std::vector<int> keys;
  for (int i = 1; i + 1 < items.Count(); i += 2) {
    const std::string &name = items[i];
    int index = 0;
    if (name == "Tag") {
      index = rfTagCsv;
    } else {
      index = TListRecord::xIDToRecordFieldIndex(IniFieldNameToID(name));
      if (index < 0) index = TListRecord::xIDToRecordFieldIndex(IniFieldNameToID("2005" + name));
      if (index < 0) index = 0;
    }
    const std::string &direction = items[i + 1];
    const bool descending = direction.find_first_of("Dd") != std::string::npos;
    keys.push_back(descending ? -index : index);
  }
  return keys;
}

// Builds one field's key so that comparing bytes gives the field's natural order. Whole numbers
// are padded to five digits, which puts 9 ("00009") before 10 ("00010"). The result is then
// encoded, reversed for a descending key.
std::string TListCellar::SortKey(TListRecord &record, int signedFieldIndex) {
  const int f = std::abs(signedFieldIndex);
  std::string t = AnsiUpperCase(record.GetStr(f));
  // This free field counts as a number only where it reads as one above zero; other wines keep its
  // text.
  bool numberField =
      isOneOf(f, {0, 1, 2, 9, 13, 14, 51, 52}) || (f == rfUserField2 && StrToIntTolerant(t) > 0);
  // Sorts by the computed maturity value and not by the word shown, whose alphabetical order would
  // mean nothing.
  if (f == rfMaturityWord) {
    TCellar packed;
    ToOldRecord(record, packed);
    const double value = CellarMaturityValue(CellarMaturityWindow(packed));
    t = trimmed(StrFromFloat(value));
    if (value != 0) t = StrZeroPadFloat(7, value);
  }
  // Only the first bottle's place decides, and its label is turned into a number so that lettered
  // and numbered racks both sort by position.
  if (f == rfRackColCsv || f == rfRackRowCsv) {
    t = StrFromInt(RackLabelToNumber(CsvItem(0, t)));
    numberField = true;
  } else if (f == rfRegion) {
    const auto &hook = ListCellarNeighbours().regionForGrouping;
    if (hook) {
      TCellar packed;
      ToOldRecord(record, packed);
      t = hook(packed);
    } else {
      t = record.sRegion();
    }
  } else if (isOneOf(f, {11, 22, 27, 28, 29, 30, 35, 42, 46, 47})) {
    t = AnsiUpperCase(CellarSortDateKey(t));
  } else if (f == rfTagCsv || f == rfRackNameCsv) {
    t = CsvItem(0, t);
  }
  // Other text that reads as a number other than zero is padded as well, to keep amounts in
  // numeric order; the rest sorts as text.
  if (numberField) {
    t = StrZeroPad(StrToIntTolerant(t), 5);
  } else if (const double v = StrToFloatTolerant(t); v != 0) {
    t = StrZeroPadFloat(12, v);
  }
  return encodeSortKey(t, signedFieldIndex < 0);
}

void TListCellar::SortCreateSortedList(TStringList &order, std::string_view sortText) {
  const std::vector<int> keys = ListCellarSortFields(sortText);
  const int n = recordCount();
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(n));
  // Reading the per-bottle lists pads them and the maturity may rewrite the
  // drink-by year, so keys of those fields are read from a copy; the list's
  // own records stay as they are. Other stored fields read without changing.
  const bool readFromCopy = std::any_of(keys.begin(), keys.end(), [](int key) {
    const int f = std::abs(key);
    return (f >= rfTagCsv && f <= rfRackRowCsv) || f >= rfEndOfColumns;
  });
  TListRecord copy;
  for (int a = 1; a <= n; ++a) {
    TListRecord *source = m_records[static_cast<size_t>(a)].get();
    if (readFromCopy) {
      copy = *source;
      source = &copy;
    }
    // A line is the keys followed by a comma and the padded position, as in ",00012". Wines with
    // equal keys therefore stay in their present order, and with no sort keys at all the order
    // does not change.
    std::string line;
    for (const int key : keys) {
      line += SortKey(*source, key);
      line += ' ';
    }
    line += ',';
    line += StrZeroPad(a, 5);
    lines.push_back(std::move(line));
  }
  // Keys hold only digits, so plain byte order is the order they were built for.
  std::sort(lines.begin(), lines.end());
  LogLine("TListCellar Sorted list done");
  order.Clear();
  // The position is what follows the last comma.
  for (const std::string &line : lines)
    order.Add(StrFromInt(StrToIntTolerant(line.substr(line.rfind(',') + 1))));
  LogLine("Sort order done");
}

// Every position appears in the order exactly once, so each record is moved once and none is lost.
// Pointers to records stay good, but positions and record numbers noted before the sort no longer
// fit.
void TListCellar::SortBy(std::string_view sortText) {
  TStringList order;
  SortCreateSortedList(order, sortText);
  // The records move into their sorted slots as they are; no copy is needed,
  // since the order is complete before anything moves.
  std::vector<std::unique_ptr<TListRecord>> sorted;
  sorted.reserve(m_records.size());
  // Slot 0 must be put back first, so that the first sorted wine lands at position 1.
  sorted.push_back(nullptr);
  for (const std::string &item : order)
    sorted.push_back(std::move(m_records[static_cast<size_t>(StrToIntTolerant(item))]));
  m_records = std::move(sorted);
  for (int i = 1; i <= order.Count(); ++i) {
    TListRecord &record = *m_records[static_cast<size_t>(i)];
    // Numbered from 1: 0 means "no wine" everywhere else.
    record.SetStr(rfRecordID, StrFromInt(i));
    LogLine("SetRecord " + StrFromInt(i) + " : " + record.sWineName());
  }
  IsDirty = true;
}
