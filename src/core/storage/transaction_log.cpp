#include "core/storage/transaction_log.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <thread>

#include "core/model/field_ids.h"
#include "core/model/packed_conversion.h"
#include "core/model/wine_names.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/undo.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "core/text/wine_type.h"
#include "platform/ansi_text.h"
#include "platform/app_clock.h"
#include "platform/atomic_file.h"

namespace {

constexpr std::string_view kHeader =
    "Year,Month,Day,Type,Vintage,Winery,Label,Variety,OldQty,NewQty,Old$,New$,Red$,White$,Blush$,"
    "Sparkling$,Other$,Total$,Adjust,Tags,Racks,Rack Cols, Rack Rows,Field 1,Field 2,Field 3,"
    "Field 4,Field 5,Field 6,Field 7,Field 8,Field 9,Field 10,SKU";
constexpr std::string_view kEof = "EOF";

// Field positions of a transaction line.
enum TLogField : int {
  lfYear = 0,
  lfMonth = 1,
  lfDay = 2,
  lfType = 3,
  lfVintage = 4,
  lfWinery = 5,
  lfLabel = 6,
  lfVariety = 7,
  lfOldQty = 8,
  lfNewQty = 9,
  lfOldValue = 10,
  lfNewValue = 11,
  lfRedTotal = 12,
  lfTotal = 17,
  lfAdjust = 18,
  lfTags = 19,
  lfRacks = 20,
  lfRackCols = 21,
  lfRackRows = 22,
  lfUserField1 = 23,
  lfSKU = 33,
  lfFieldCount = 34,
};

// Bottle entries of the difference record are joined with this, and a bottle
// without tag or place is four empty parts.
constexpr std::string_view kEntrySeparator = "=|=";
constexpr std::string_view kEmptyEntry = "=|==|==|=";
// The longest part of a difference entry kept.
constexpr size_t kEntryPartLimit = 99;
// An older-format line was split where it grew past this many fields.
constexpr int kOldFormatSplitFields = 17;
// Trimming keeps M months, counted generously as 31 days, plus a quarter.
constexpr int kTrimDaysPerMonth = 31;
constexpr int kTrimExtraDays = 93;

struct TTransactionLog {
  std::string openName;  // blank when no log is open
  TStringList lines;     // item 0 the header, item n transaction line n
  int readCursor = -1;
  int knownCount = -1;
  // The pending change.
  std::string pendingFile;
  std::string pendingDate;  // blank: nothing pending
  TListRecord before;
  TListRecord after;
  bool committing = false;
  TStringList parsed;  // fields of the line LogLineToRecord took apart last
};

TTransactionLog &L() {
  static TTransactionLog log;
  return log;
}

bool fileExists(const std::string &path) {
  return !path.empty() && QFileInfo(QString::fromStdString(path)).isFile();
}

std::string trimmedFloat(double value) { return std::string(trimBlanks(StrFromFloat(value))); }

// The value of one bottle: the value, or the price when no value is set.
float bottleValue(const TListRecord &record) {
  const float value = record.rValue();
  return value != 0.0F ? value : record.rPrice();
}

bool endsWithNoCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && AnsiSameText(text.substr(text.size() - end.size()), end);
}

// Loads a log file into a list without its name line. A cellar without its
// log (copied alone, restored, read-only) is normal: a missing log reads as
// none, without a message.
bool loadLogFile(const std::string &path, TStringList &list) {
  if (!fileExists(path)) return false;
  std::string name;
  StrListLoadFromFile(path, name, list);
  return !list.Empty() || !name.empty();
}

// The stored form of the lines: empty lines left out and each line without
// its trailing separators, so lines may end before their last fields.
TStringList storedLines(const TStringList &lines) {
  TStringList out;
  for (const std::string &line : lines) {
    if (line.empty()) continue;
    out.Add(CsvTrimTrailingSeparators(line));
  }
  return out;
}

// A write that fails leaves the log as it was on disk; the caller keeps the
// lines counted as unwritten, so the next flush tries again.
bool writeLogFile(const std::string &path, const TStringList &lines) {
  // The log of a cellar with an access password tells its wines as the
  // cellar does: it is kept as private as the cellar.
  TSafeWriteOptions options;
  options.privateFile = !CellarStore().AccessPassword.empty();
  if (StrListSaveToFile(path, storedLines(lines), std::string(kLogNameLine), options)) return true;
  LogLine("Transaction log not written: " + path);
  ConfirmError("Cannot write the transaction log " + path);
  return false;
}

// The safety copy kept before a trim or a conversion rewrites a log; false
// when it could not be made, and then the log must stay as it is.
bool backupLogFile(const std::string &path) {
  if (!IOCellarBackupCellarFile(path).empty()) return true;
  LogLine("Log left as it is: no safety copy of " + path);
  return false;
}

// The per-bottle entries of a record: tag, rack name, column and row joined.
TStringList bottleEntries(const TListRecord &source) {
  TListRecord record = source;
  TStringList entries;
  const int stock = record.nwQty();
  for (int i = 0; i < stock; ++i) {
    entries.Add(record.GetBottleTag(i) + std::string(kEntrySeparator) +
                record.GetBottleRackName(i) + std::string(kEntrySeparator) +
                record.GetBottleRackCol(i) + std::string(kEntrySeparator) +
                record.GetBottleRackRow(i));
  }
  return entries;
}

bool containsNoCase(const TStringList &list, std::string_view entry) {
  for (const std::string &item : list) {
    if (AnsiSameText(item, entry)) return true;
  }
  return false;
}

// The four joined lists (tags, rack names, columns, rows) of the bottles that
// differ between the two versions: the earlier's first, then the changed's.
std::array<std::string, 4> bottleDifference(const TListRecord &changed,
                                            const TListRecord &earlier) {
  const TStringList oldEntries = bottleEntries(earlier);
  const TStringList newEntries = bottleEntries(changed);
  TStringList differing;
  for (const std::string &entry : oldEntries) {
    if (entry != kEmptyEntry && !containsNoCase(newEntries, entry)) differing.Add(entry);
  }
  for (const std::string &entry : newEntries) {
    if (entry != kEmptyEntry && !containsNoCase(oldEntries, entry)) differing.Add(entry);
  }
  std::array<TStringList, 4> parts;
  for (const std::string &entry : differing) {
    std::string_view rest = entry;
    for (size_t k = 0; k < parts.size(); ++k) {
      const size_t at = k + 1 < parts.size() ? rest.find(kEntrySeparator) : std::string::npos;
      std::string_view part = rest.substr(0, at);
      if (k > 0) part = part.substr(0, kEntryPartLimit);
      parts[k].Add(std::string(part));
      rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 3);
    }
  }
  return {CsvJoin(parts[0]), CsvJoin(parts[1]), CsvJoin(parts[2]), CsvJoin(parts[3])};
}

// The running totals of the open cellar: red, white, blush, sparkling, other
// and all, each the sum of stock times value.
std::array<float, 6> cellarTotals() {
  std::array<float, 6> totals{};
  const int count = IOCellarRecordCount();
  const int typeColumn = IOCellarColumnIndexOf(xID2005WineType);
  const int valueColumn = IOCellarColumnIndexOf(xID2005Value);
  const int stockColumn = IOCellarColumnIndexOf(xID2005Qty);
  TStringList fields;
  for (int i = 1; i <= count; ++i) {
    IOCellarReadLineFields(i, fields, false);
    const std::string type = StrListItem(typeColumn, fields);
    const float amount = static_cast<float>(StrToIntTolerant(StrListItem(stockColumn, fields))) *
                         static_cast<float>(StrToFloatTolerant(StrListItem(valueColumn, fields)));
    int slot = 4;
    switch (WineTypeFromText(type)) {
      case kWineTypeRed:
        slot = 0;
        break;
      case kWineTypeWhite:
        slot = 1;
        break;
      case kWineTypeBlush:
        slot = 2;
        break;
      case kWineTypeSparkling:
        slot = 3;
        break;
      default:
        break;
    }
    totals[static_cast<size_t>(slot)] += amount;
    totals[5] += amount;
  }
  return totals;
}

std::array<float, 6> lastLineTotals() {
  const TTransactionLog &log = L();
  const std::string last = log.lines.Empty() ? std::string() : log.lines[log.lines.Count() - 1];
  const TStringList fields = CsvSplit(last);
  std::array<float, 6> totals{};
  for (size_t k = 0; k < totals.size(); ++k)
    totals[k] = static_cast<float>(
        StrToFloatTolerant(StrListItem(lfRedTotal + static_cast<int>(k), fields)));
  return totals;
}

std::string quoted(const std::string &text) { return "'" + text + "'"; }

// Record copies with the stock set, for the two lines of an identity change.
TListRecord withStock(const TListRecord &record, int stock) {
  TListRecord copy = record;
  copy.nwQty(static_cast<int16_t>(stock));
  return copy;
}

void clearTagsAndLocations(TListRecord &record) {
  record.sTagCSV("");
  record.sRackNameCSV("");
  record.sRackColCsv("");
  record.sRackRowCsv("");
}

int monthNumberOf(const QDate &date) { return date.year() * 12 + date.month(); }

// The log of the loaded cellar while that cellar is read-only: its file is
// never written, so its log must not list changes the file does not hold.
bool isReadOnlyCellarLog(const std::string &logName) {
  const TCellarStore &s = CellarStore();
  return s.IsOpen && !logName.empty() && logName == LogLogfileName(s.sCellarFileName) &&
         IOCellarIsReadOnly();
}

}  // namespace

TTransactionLogHooks &TransactionLogHooks() {
  static TTransactionLogHooks hooks;
  return hooks;
}

void ResetTransactionLog() {
  TTransactionLog &log = L();
  log.openName.clear();
  log.lines.Clear();
  log.readCursor = -1;
  log.knownCount = -1;
  log.pendingFile.clear();
  log.pendingDate.clear();
  log.before.Clear();
  log.after.Clear();
  log.committing = false;
  log.parsed.Clear();
}

std::string LogOpenLogfileName() { return L().openName; }

std::string LogLogfileName(const std::string &cellarFile) {
  const std::string source = cellarFile.empty() ? CellarStore().sCellarFileName : cellarFile;
  std::string name = IOCellarFileNamePart(source);
  if (name.empty()) return {};
  // The cellar's own name, letter case kept: on a case-sensitive file system
  // a proper-cased name would be another file.
  if (endsWithNoCase(name, ".clr")) name.resize(name.size() - 4);
  std::string folder = name.size() < source.size() ? IOCellarFolder(source) : std::string();
  if (folder.empty()) folder = IOCellarDefaultFolder();
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder + name + ".log";
}

std::string LogHeaderLine() { return std::string(kHeader); }

void LogOpenLogfile(const std::string &cellarFile) {
  TTransactionLog &log = L();
  const std::string name = LogLogfileName(cellarFile);
  LogLine("LogOpenLogfile");
  LogLine("LogOpenLogfile filename = " + name);
  if (name.empty() || name == log.openName) return;
  LogCloseLogfile();
  log.lines.Clear();
  if (fileExists(name)) {
    if (!loadLogFile(name, log.lines)) {
      UtilProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      UtilProcessMessages();
      LogLine("LogOpenLogfile retry");
      loadLogFile(name, log.lines);
    }
  } else {
    // A safe write that was interrupted leaves the new log as "Prewrite " in
    // the work folder (or, from older versions, in the log's own folder). The
    // work folder's copy is named after the log's whole path, so a copy of
    // another cellar's log of the same name is never taken; and only a
    // transaction log is taken at all.
    for (const std::string &recovery : {StrPrewriteName(name), IOCellarFolder(name) + "/Prewrite " +
                                                                   IOCellarFileNamePart(name)}) {
      LogLine("LogOpenLogfile recovery name = " + recovery);
      if (!fileExists(recovery)) continue;
      std::string recoveredName;
      StrListLoadFromFile(recovery, recoveredName, log.lines);
      if (CsvItem(0, recoveredName) != kLogMarker) {
        LogLine("LogOpenLogfile not a transaction log: " + recovery);
        log.lines.Clear();
        continue;
      }
      LogLine("LogOpenLogfile rename from " + recovery + " to " + name);
      const QString from = QString::fromStdString(recovery);
      const QString to = QString::fromStdString(name);
      if (!QFile::rename(from, to) && QFile::copy(from, to)) QFile::remove(from);
      LogLine("LogOpenLogfile renamed");
      break;
    }
  }
  if (log.lines.Empty()) log.lines.Add(LogHeaderLine());
  log.openName = name;
  log.readCursor = 1;
  log.knownCount = log.lines.Count();
}

void LogFlushDirtyLogfile() {
  TTransactionLog &log = L();
  if (log.openName.empty()) return;
  LogLine("LogFlushDirtyLogfile");
  if (log.lines.Count() == log.knownCount) return;
  if (isReadOnlyCellarLog(log.openName)) {
    LogLine("LogFlushDirtyLogfile: " + log.openName +
            " belongs to a read-only cellar: not written");
    return;
  }
  if (!writeLogFile(log.openName, log.lines)) return;
  log.knownCount = log.lines.Count();
  if (TransactionLogHooks().queueWebUpload) TransactionLogHooks().queueWebUpload(log.openName);
}

void LogCloseLogfile() {
  TTransactionLog &log = L();
  LogCommitChange();
  LogFlushDirtyLogfile();
  log.openName.clear();
  log.readCursor = -1;
  log.knownCount = -1;
}

void LogDeleteLogfile(const std::string &cellarFile) {
  TTransactionLog &log = L();
  LogLine("LogDeleteLogfile");
  LogCloseLogfile();
  const std::string name = LogLogfileName(cellarFile);
  if (fileExists(name)) QFile::remove(QString::fromStdString(name));
  log.lines.Clear();
  log.lines.Add(LogHeaderLine());
  log.knownCount = log.lines.Count();
}

void LogCreateLogfile(const std::string &cellarFile) {
  const std::string name = LogLogfileName(cellarFile);
  if (name.empty()) return;
  LogDeleteLogfile(cellarFile);
  const TStringList lines{std::string(kLogMarker), LogHeaderLine()};
  if (!StrListSaveToFile(name, lines, std::string(kNoMarker))) {
    ConfirmError("Cannot write the transaction log " + name);
    return;
  }
  LogLine("Created log for " + cellarFile);
}

// ---- The pending change ----

void LogSetBeforeOldRecord(const TCellar &record) {
  LogCommitChange();
  TCellar copy = record;
  TListRecord before;
  FromOldRecord(before, copy);
  L().before = before;
}

void LogSetBeforeRecord(const TListRecord &record) {
  LogCommitChange();
  L().before = record;
}

void LogSetAfterOldRecord(const std::string &cellarFile, const TCellar &record,
                          std::string_view date) {
  TCellar copy = record;
  TListRecord after;
  FromOldRecord(after, copy);
  LogSetAfterRecord(cellarFile, after, date);
}

void LogSetAfterRecord(const std::string &cellarFile, const TListRecord &record,
                       std::string_view date) {
  TTransactionLog &log = L();
  log.pendingFile = cellarFile;
  log.pendingDate = StrDecodeCopy(date);
  log.after = record;
}

bool LogChangePending() { return !L().pendingDate.empty(); }

bool LogPendingImages(TListRecord &before, TListRecord &after) {
  const TTransactionLog &log = L();
  if (log.pendingDate.empty()) return false;
  before = log.before;
  after = log.after;
  return true;
}

void LogCommitChange() {
  TTransactionLog &log = L();
  if (log.committing || log.pendingDate.empty()) return;
  log.committing = true;
  const TListRecord before = log.before;
  const TListRecord after = log.after;
  const std::string file = log.pendingFile;
  const std::string date = log.pendingDate;
  const bool newWine =
      before.sWinery().empty() && before.sLabel().empty() && before.sVariety().empty();
  const bool sameIdentity =
      after.bRedOrWhite() == before.bRedOrWhite() && after.sWinery() == before.sWinery() &&
      after.sLabel() == before.sLabel() && after.sVariety() == before.sVariety() &&
      after.iVintage() == before.iVintage();
  if (newWine || sameIdentity) {
    LogLogChange(file, after, before, date, 0);
  } else {
    // The old identity leaves with all its bottles, the new one arrives.
    TListRecord leaving = withStock(before, 0);
    clearTagsAndLocations(leaving);
    LogLogChange(file, leaving, before, date, -before.nwQty());
    LogLogChange(file, after, withStock(after, 0), date, after.nwQty());
  }
  log.pendingDate.clear();
  log.committing = false;
}

void LogCancelChange() { L().pendingDate.clear(); }

// ---- Lines ----

TListRecord LogChangeRecord(const TListRecord &changed, const TListRecord &earlier) {
  TListRecord result;
  result.nwQty(static_cast<int16_t>(changed.nwQty() - earlier.nwQty()));
  const std::array<std::string, 4> lists = bottleDifference(changed, earlier);
  result.sTagCSV(lists[0]);
  result.sRackNameCSV(lists[1]);
  result.sRackColCsv(lists[2]);
  result.sRackRowCsv(lists[3]);
  return result;
}

void LogLogChange(const std::string &cellarFile, const TListRecord &changed,
                  const TListRecord &earlier, std::string_view date, int adjust) {
  IOCellarFlushDirtyRecord();
  const int oldStock = earlier.nwQty();
  const int newStock = changed.nwQty();
  const float oldValue = bottleValue(earlier);
  const float newValue = bottleValue(changed);
  const std::string logName = LogLogfileName(cellarFile);
  if (logName.empty()) return;
  if (isReadOnlyCellarLog(logName)) {
    LogLine("LogLogChange: the cellar is read-only, the change is not logged");
    return;
  }
  LogOpenLogfile(cellarFile);

  int year = 1899, month = 12, day = 30;
  const double when = StrToDateTolerant(date);
  if (when != 0.0) {
    const QDate d = qDateFromDate(when);
    year = d.year();
    month = d.month();
    day = d.day();
  }

  const std::array<float, 6> totals =
      (oldStock + newStock == 0 || oldValue + newValue == 0.0F) ? lastLineTotals() : cellarTotals();
  const std::array<std::string, 4> bottles = bottleDifference(changed, earlier);

  TStringList fields;
  fields.Add(StrFromInt(year));
  fields.Add(StrFromInt(month));
  fields.Add(StrFromInt(day));
  fields.Add(changed.sRWSF());
  fields.Add(changed.sVintage());
  fields.Add(changed.sWinery());
  fields.Add(changed.sLabel());
  fields.Add(changed.sVariety());
  fields.Add(StrFromInt(oldStock));
  fields.Add(StrFromInt(newStock));
  fields.Add(trimmedFloat(oldValue));
  fields.Add(trimmedFloat(newValue));
  for (float total : totals) fields.Add(trimmedFloat(total));
  fields.Add(StrFromInt(adjust));
  for (const std::string &list : bottles) fields.Add(quoted(list));
  for (int n = 1; n <= 10; ++n) fields.Add(changed.sUserField(n));
  fields.Add(changed.sSKU());

  const std::string line = StrEncode(CsvJoin(fields));
  LogOpenLogfile(cellarFile);
  L().lines.Add(line);
  LogLine("====== LogLogChange ======");
  LogLine("sDate = " + std::string(date));
  LogLine("Line  = " + line);
}

void LogAddLine(const std::string &cellarFile, const std::string &text) {
  if (LogLogfileName(cellarFile).empty()) return;
  LogOpenLogfile(cellarFile);
  L().lines.Add(text);
}

std::string LogReadLine(const std::string &cellarFile, int lineNumber) {
  if (LogLogfileName(cellarFile).empty()) return std::string(kEof);
  LogOpenLogfile(cellarFile);
  const std::string line = StrListItem(lineNumber, L().lines);
  return line.empty() ? std::string(kEof) : line;
}

std::string LogReadNextLine(const std::string &cellarFile) {
  const std::string line = LogReadLine(cellarFile, L().readCursor);
  if (line != kEof) ++L().readCursor;
  return line;
}

std::string LogLineField(int fieldNumber) { return StrListItem(fieldNumber, L().parsed); }

TListRecord LogLineToRecord(const std::string &line) {
  TTransactionLog &log = L();
  CsvSplit(line, log.parsed);
  TListRecord record;
  if (line == kEof || line.find(kLogMarker) != std::string::npos) return record;
  auto field = [&](int n) { return StrListItem(n, log.parsed); };

  const int year = StrToSmallTolerant(field(lfYear));
  const int month = StrToSmallTolerant(field(lfMonth));
  const int day = StrToSmallTolerant(field(lfDay));
  double date = dateToday();
  if (year != 0 || month != 0 || day != 0) {
    const double given = dateFromYmd(year, month == 0 ? 1 : month, day == 0 ? 1 : day);
    if (given != 0.0) date = given;
  }
  const std::string modified = StrDateDMY(date);
  record.sModified(modified);

  const std::string type = field(lfType);
  uint8_t bits = kWineTypeOther;
  if (type == "R")
    bits = kWineTypeRed;
  else if (type == "W")
    bits = kWineTypeWhite;
  else if (type == "B")
    bits = kWineTypeBlush;
  else if (type == "S")
    bits = kWineTypeSparkling;
  record.bRedOrWhite(bits);
  record.iVintage(static_cast<int8_t>(YearTextToCode(field(lfVintage))));
  record.sWinery(field(lfWinery));
  record.sLabel(field(lfLabel));
  record.sVariety(field(lfVariety));

  const int stock = StrToIntTolerant(field(lfNewQty)) - StrToIntTolerant(field(lfOldQty)) -
                    StrToIntTolerant(field(lfAdjust));
  record.nwQty(static_cast<int16_t>(stock));
  record.sPrice(field(lfNewValue));
  record.sValue(field(lfNewValue));

  record.sTagCSV(StrRemoveChar(field(lfTags), '\''));
  record.sRackNameCSV(StrRemoveChar(field(lfRacks), '\''));
  record.sRackColCsv(StrRemoveChar(field(lfRackCols), '\''));
  record.sRackRowCsv(StrRemoveChar(field(lfRackRows), '\''));
  for (int n = 1; n <= 10; ++n) record.sUserField(n, field(lfUserField1 + n - 1));
  record.sSKU(field(lfSKU));

  if (stock < 0) record.sDateLastTapveled(modified);
  if (stock > 0) record.sDateLastAdded(modified);
  return record;
}

TListRecord LogReadRecord(const std::string &cellarFile, int lineNumber) {
  return LogLineToRecord(LogReadLine(cellarFile, lineNumber));
}

int LogLineCount(const std::string &cellarFile) {
  TTransactionLog &log = L();
  const std::string name = LogLogfileName(cellarFile);
  // The lines in memory answer only for the cellar whose log they are.
  if (!name.empty() && name == log.openName && log.lines.Count() == log.knownCount)
    return log.knownCount - 1;
  LogCloseLogfile();
  TStringList list;
  if (!name.empty()) loadLogFile(name, list);
  log.knownCount = list.Count();
  return list.Empty() ? 0 : list.Count() - 1;
}

// ---- Upkeep ----

void LogTrimOldLines(const std::string &cellarFile) {
  const std::string name = LogLogfileName(cellarFile);
  LogCloseLogfile();
  if (name.empty() || !fileExists(name)) return;
  TStringList list;
  loadLogFile(name, list);
  if (list.Count() < 2) return;

  const double oldest =
      dateTimeNow() - (Ini().IniMonthsOfTransactions * kTrimDaysPerMonth + kTrimExtraDays);
  int first = 1;
  for (; first < list.Count(); ++first) {
    const TStringList fields = CsvSplit(list[first]);
    const int year = StrToIntTolerant(StrListItem(lfYear, fields));
    const int month = StrToIntTolerant(StrListItem(lfMonth, fields));
    if (year > 1900 && month != 0 && dateFromYmd(year, month, 1) > oldest) break;
  }
  if (first == 1) return;

  TStringList kept;
  kept.Add(list[0]);
  for (int i = first; i < list.Count(); ++i) {
    if (list[i] != kEof) kept.Add(list[i]);
  }
  LogLine("LogTrimOldLines " + name + " drops " + std::to_string(first - 1) + " lines");
  LogCloseLogfile();
  if (!backupLogFile(name)) return;
  writeLogFile(name, kept);
}

namespace {

// The month number (year x 12 + month) of a log line, read from its first two
// fields alone; -1 when those are quoted, which only the whole split reads.
int lineMonthNumber(std::string_view line) {
  const char separator = line.find(',') != std::string_view::npos ? ',' : ';';
  const size_t first = line.find(separator);
  const size_t second = first == std::string_view::npos ? first : line.find(separator, first + 1);
  const std::string_view head = line.substr(0, second);
  if (head.find('"') != std::string_view::npos) return -1;
  const std::string_view year = head.substr(0, first);
  const std::string_view month =
      first == std::string_view::npos ? std::string_view() : head.substr(first + 1);
  return StrToIntTolerant(year) * 12 + StrToIntTolerant(month);
}

// The monthly totals of bottles, of values or of both from one reading of
// the open cellar's log; a null table is not counted. False when nothing was
// read: logging is off or no cellar is open.
bool monthlyTotals(std::string_view direction, TLogMonthlyTotals *bottles,
                   TLogMonthlyTotals *values) {
  if (!runlog::LoggingOn()) return false;
  UndoCantUndo();
  const std::string name = LogLogfileName({});
  if (name.empty() || CellarStore().sCellarFileName.empty()) return false;
  for (TLogMonthlyTotals *table : {bottles, values})
    if (table != nullptr) table->fill(0.0F);
  const int current = monthNumberOf(AppToday());

  if ((bottles != nullptr || values != nullptr) && fileExists(name)) {
    TTransactionLog &log = L();
    LogCloseLogfile();
    loadLogFile(name, log.lines);
    for (int i = 1; i < log.lines.Count(); ++i) {
      const std::string &line = log.lines[i];
      if (trimBlanks(line).empty()) continue;
      // Most lines of a long log are older than a year: they are not split.
      const int quick = lineMonthNumber(line);
      if (quick >= 0 && (quick <= current - 12 || quick > current)) continue;
      const TStringList fields = CsvSplit(line);
      auto number = [&](int n) { return StrToFloatTolerant(StrListItem(n, fields)); };
      const int month = StrToIntTolerant(StrListItem(lfYear, fields)) * 12 +
                        StrToIntTolerant(StrListItem(lfMonth, fields));
      if (month <= current - 12 || month > current) continue;
      if (StrToIntTolerant(StrListItem(lfAdjust, fields)) != 0) continue;
      const size_t row = static_cast<size_t>(month - (current - 12) - 1);
      const int column = WineTypeNumber(StrListItem(lfType, fields).substr(0, 1), 0);
      const double o = number(lfOldQty);
      const double n = number(lfNewQty);
      const auto add = [&](TLogMonthlyTotals &table, double up) {
        float &ofType = table[row * kLogTotalsColumns + static_cast<size_t>(column - 1)];
        if (direction == "+" && n > o)
          ofType += static_cast<float>(up);
        else if (direction == "-" && n < o)
          ofType += static_cast<float>(-up);
        else if (direction == " ")
          ofType += static_cast<float>(up);
      };
      if (bottles != nullptr) {
        (*bottles)[row * kLogTotalsColumns + 5] += static_cast<float>(n - o);
        add(*bottles, n - o);
      }
      if (values != nullptr) {
        (*values)[row * kLogTotalsColumns + 5] = static_cast<float>(number(lfTotal));
        add(*values, n * number(lfNewValue) - o * number(lfOldValue));
      }
    }
  }
  LogCloseLogfile();
  return true;
}

}  // namespace

void LogMonthlyTotals(std::string_view mode, std::string_view direction, TLogMonthlyTotals &table) {
  const char kind = mode.empty() ? ' ' : (mode.front() == 'A' ? 'V' : mode.front());
  const bool read =
      monthlyTotals(direction, kind == 'B' ? &table : nullptr, kind == 'V' ? &table : nullptr);
  // Another measure counts nothing: the table is only cleared.
  if (read && kind != 'B' && kind != 'V') table.fill(0.0F);
}

void LogMonthlyBottleAndValueTotals(std::string_view direction, TLogMonthlyTotals &bottles,
                                    TLogMonthlyTotals &values) {
  monthlyTotals(direction, &bottles, &values);
}

void LogConvertOldLogfile(const std::string &cellarFile) {
  LogCloseLogfile();
  L().parsed.Clear();
  const std::string name = LogLogfileName(cellarFile);
  if (name.empty() || !fileExists(name)) return;
  std::string data;
  if (!ReadWholeFile(name, data)) return;
  TStringList physical;
  physical.SetText(data);
  if (physical.Empty() || physical[0].empty()) return;
  const std::string version = CsvItem(1, physical[0]);
  if (StrToIntTolerant(version) >= kLogFirstCurrentFormat) return;

  int next = 0;
  if (version.empty()) ++next;  // the name line alone: the next line comes first
  TStringList converted;
  while (next < physical.Count()) {
    std::string line = physical[next++];
    if (line.empty() || line == kEof) break;
    while (CsvSplit(line).Count() <= kOldFormatSplitFields && next < physical.Count()) {
      std::string more = physical[next++];
      StrDecode(more);
      // The older writer marked the last character before a split with its
      // top bit.
      auto &last = reinterpret_cast<unsigned char &>(line.back());
      if (last >= 128) last = static_cast<unsigned char>(last - 128);
      line += more;
      if (more.empty() || more == kEof) break;
    }
    converted.Add(line);
  }
  if (converted.Count() <= 1) return;
  LogLine("LogConvertOldLogfile " + name + " " + std::to_string(converted.Count()) + " lines");
  if (!backupLogFile(name)) return;
  converted[0] = LogHeaderLine();
  writeLogFile(name, converted);
}
