/*
 * Carries out adding, modifying, restoring and deleting one wine in the open cellar's line list,
 * and builds the text of the wine's own log. Adding and modifying share one path: normalise the
 * record, take a before-image for the transaction log, append a wine-log line, write the record,
 * then mark the cellar modified and give the after-image. Once the before-image is taken, a
 * refusal cancels that logged change. Restoring skips stamping and logging, and deleting logs the
 * wine with its stock at zero. Guide lookups, value estimates and redisplay go through a shared
 * set of hooks, each tested before it is called.
 */
#include "core/storage/cellar_records.h"

#include "core/model/guide_interface.h"

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/storage/backups.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_store.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/storage/winery_file.h"
#include "core/text/date_routines.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"

namespace {

// Call ids in the store's busy trace.
constexpr int kIdAddRecord = 3121;
constexpr int kIdModifyRecord = 3122;
constexpr int kIdDeleteRecord = 3123;
constexpr int kIdRestoreRecord = 3125;

constexpr const char *kClipboardFileName = "Wine Clipboard.clr";
constexpr const char *kCRLF = "\r\n";

std::string todayText() { return StrDateDMY(dateToday()); }

// Accepts both slash kinds, and a path without a folder comes back whole.
std::string baseName(const std::string &path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A record without winery, label and variety counts as blank. Modify and restore refuse to write
// one, and an expected record without names switches their guard off.
bool hasNames(const TCellar &record) {
  const TWineStrings &n = record.Wine.Names;
  return !n.sWinery.empty() || !n.sLabel.empty() || !n.sVariety.empty();
}

// A non-empty text of the record that differs from the other's, letter case
// ignored.
bool differsWhenGiven(const std::string &mine, const std::string &theirs) {
  // An empty text never counts as a difference, so a partly filled record keeps its guide
  // identifiers.
  return !mine.empty() && !StrSameText(mine, theirs);
}

// The record's country code, winery, label or variety is given and differs
// from the other wine's: the guide identifiers no longer describe it.
bool identityDiffers(const TCellar &record, const TCellar &other) {
  const TWineStrings &a = record.Wine.Names;
  const TWineStrings &b = other.Wine.Names;
  return differsWhenGiven(record.Data.sCountryCode, other.Data.sCountryCode) ||
         differsWhenGiven(a.sWinery, b.sWinery) || differsWhenGiven(a.sLabel, b.sLabel) ||
         differsWhenGiven(a.sVariety, b.sVariety);
}

// Both identifiers point to the same guide wine, so they are cleared together; 0 stands for none.
void clearGuideIds(TCellar &record) {
  record.Wine.SetTapvelID(0);
  record.Wine.SetConsensusIndex(0);
}

// Cuts an entity-escaped stored text to the limit in characters; true when cut.
bool cutNotes(std::string &stored) {
  // The limit applies to the decoded text, because entities make the stored form longer and a cut
  // there could split one. The stored result may therefore still exceed 10000 characters after
  // encoding.
  std::string plain = StrDecodeCopy(stored);
  if (static_cast<int>(plain.size()) <= kCellarNotesLimit) return false;
  plain.resize(kCellarNotesLimit);
  stored = StrEncode(plain);
  return true;
}

// Decoding before encoding gives one common form, so a plain text and its escaped equivalent
// compare equal.
std::string encodedNormal(const std::string &stored) { return StrEncode(StrDecodeCopy(stored)); }

// Looser than IOCellarHoldsExpectedWine on escaping, but it also compares the vintage, so two
// years of the same wine are not confused.
bool isExpectedForDelete(const TCellar &stored, const TCellar &expected) {
  const TWineStrings &a = stored.Wine.Names;
  const TWineStrings &b = expected.Wine.Names;
  return encodedNormal(a.sWinery) == encodedNormal(b.sWinery) &&
         encodedNormal(a.sLabel) == encodedNormal(b.sLabel) &&
         encodedNormal(a.sVariety) == encodedNormal(b.sVariety) &&
         stored.Wine.iVintage == expected.Wine.iVintage;
}

std::string namesJoined(const TCellar &record) {
  const TWineStrings &n = record.Wine.Names;
  return StrDecodeCopy(n.sWinery) + " " + StrDecodeCopy(n.sLabel) + " " + StrDecodeCopy(n.sVariety);
}

// Trimmed because callers compare it with trimmed new details; a difference in outer blanks alone
// causes no write.
std::string currentWineryDetails(const TCellar &record) {
  return trimmed(IOCellarReadWineryDetails(record));
}

}  // namespace

TCellarRecordsHooks &CellarRecordsHooks() {
  static TCellarRecordsHooks hooks;
  return hooks;
}

// ---- The wine log ----

std::string IOCellarGetWineLog(const TCellar &record) {
  return CellarGetField(record, xID2005Log, 0);
}

void IOCellarSetWineLog(TCellar &record, const std::string &wineLog) {
  CellarSetField(record, xID2005Log, 0, wineLog);
}

// The total is number times value: 3 bottles at 12.5 give a total of 37.5. The CR LF here also
// ends each wine-log line built on this text.
std::string IOCellarStockValueText(int number, double value) {
  return trimmed(StrFromFloat(value)) + " [Total " +
         trimmed(StrFromFloat(static_cast<double>(number) * value)) + "]" + kCRLF;
}

// For the tapveled and modified kinds the number is the stock after the change, not the bottles
// moved. For the two added kinds it is printed as the bottles added.
std::string IOCellarWineLogLine(int kind, int number, const std::string &date, double value) {
  const std::string n = std::to_string(number);
  switch (kind) {
    case kWineLogAdded:
    case kWineLogBottlesAdded:
      return date + " - " + n + " Bottles added at " + IOCellarStockValueText(number, value);
    case kWineLogTapveled:
      return date + " - 1 Bottle Tapveled - Stock is " + n + " valued at " +
             IOCellarStockValueText(number, value);
    case kWineLogModified:
      return date + " - Record Modified - Stock is " + n + " valued at " +
             IOCellarStockValueText(number, value);
    default:
      return {};
  }
}

void IOCellarAppendWineLog(const std::string &cellarFile, TCellar &record, int kind,
                           const std::string &wineLog, double value, const std::string &date,
                           int number) {
  const TCellarRecordsHooks &hooks = CellarRecordsHooks();
  // A wine of the alternate cellar gets no log line. The return comes before the log is touched,
  // so a replacement text passed in wineLog is dropped as well.
  if (hooks.alternateCellar) {
    const std::string alternate = hooks.alternateCellar();
    const std::string file = cellarFile.empty() ? CellarStore().sCellarFileName : cellarFile;
    if (!alternate.empty() && baseName(file) == alternate) return;
  }
  std::string log = wineLog == "*" ? IOCellarGetWineLog(record) : wineLog;
  // The new entry goes on a line of its own, and on only one: a log read
  // back from the page's log box ends its last line with a line feed alone.
  if (log.size() > 1 && log.back() != '\n' && log.back() != '\r') log += kCRLF;
  log += IOCellarWineLogLine(kind, number, date, value);
  IOCellarSetWineLog(record, log);
}

// ---- Notes ----

void IOCellarLimitNotesSize(TCellar &record) {
  // The varietal block is removed before measuring, so it takes up none of the user's allowance.
  if (CellarRecordsHooks().removeVarietalNotes) CellarRecordsHooks().removeVarietalNotes(record);
  TCellarData &d = record.Data;
  bool cut = cutNotes(d.sUserNotes1);
  // The call stands before the "or" on purpose: with the flag first, an earlier cut would skip
  // this field and leave it over the limit.
  cut = cutNotes(d.sUserNotes2) || cut;
  cut = cutNotes(d.sWinemakerNotes) || cut;
  if (cut)
    ConfirmMessage("Your notes for " + CellarFullWineName(record) +
                   " have been truncated to 10,000 characters (about 3-4 pages)");
}

// ---- Adding ----

int IOCellarAddRecord(const std::string &cellarFile, TCellar &record, int /*unused*/,
                      const std::string &wineryDetails, const std::string &wineLog) {
  TCellarBusyScope busy(kIdAddRecord);
  TCellarStore &store = CellarStore();
  if (store.ClipboardMode) {
    // An empty clipboard gets its column header first, so the wine never
    // takes the header's line.
    if (store.ClipboardLines.Empty()) IOCellarSetHeaderLine();
    // The count before the append is the new line's index. With only the header present it is 1,
    // so the first wine is number 1.
    const int id = store.ClipboardLines.Count();
    record.wRecordNumber = static_cast<int16_t>(id);
    store.ClipboardLines.Add("");
    store.ClipboardLines[id] =
        IOCellarRecordToCsv(kClipboardFileName, record, IOCellarColumnList());
    store.ClipboardChanged = true;
    return id;
  }
  // Runs before the capacity check and before the new index is taken, since removing wines alters
  // the count both depend on.
  IOCellarBackupAndRemoveEmptyWines();
  if (!IOCellarEnsureOpen(cellarFile)) return -1;
  if (IOCellarRecordCount(cellarFile) >= kCellarMaxWines) return -1;

  const TCellarRecordsHooks &hooks = CellarRecordsHooks();
  const uint32_t tapvelId = record.Wine.TapvelID();
  // A TapvelID of 0 means no guide wine, so nothing is looked up. Otherwise the identifiers
  // survive only while the given names and country code still match the guide's wine.
  if (tapvelId != 0 && hooks.guideWineOfTapvelID) {
    const std::optional<TCellar> guideWine = hooks.guideWineOfTapvelID(tapvelId);
    if (guideWine && identityDiffers(record, *guideWine)) clearGuideIds(record);
  }
  // Replaces the caller's country code with one derived from the region. The guide comparison must
  // come first, as it judges the code the caller supplied.
  record.Data.sCountryCode = GuideValidCountryCode(record.Wine.Names.sRegion);
  TWineStrings &names = record.Wine.Names;
  for (std::string *text : {&names.sWinery, &names.sVariety, &names.sLabel, &names.sRegion})
    *text = trimmed(*text);
  IOCellarLimitNotesSize(record);

  // A price of 0 means not known and is estimated first, because the value below falls back on it.
  // With price and value both 0 and an estimate of 20, both become 20; a given price of 15 sets
  // only an empty value to 15.
  if (record.Data.rPrice == 0.0F && hooks.estimateWineValue)
    record.Data.rPrice = hooks.estimateWineValue(record);
  if (record.Wine.rValue == 0.0F) record.Wine.rValue = record.Data.rPrice;
  // The field is a single signed byte, too small for a full year, so the year goes in as a vintage
  // code.
  record.Wine.iDataYear = static_cast<int8_t>(VintageToCode(Ini().IniThisYear));

  // A new wine has no earlier state, so a blank record serves as its before-image.
  LogSetBeforeOldRecord(BlankRecord());
  // A readable date from the caller is kept and rewritten in day-month-year form; otherwise today
  // is used. The last-added date and the log line below both take this settled text.
  double date = StrToDateTolerant(StrDecodeCopy(record.Data.sModified));
  if (date == 0) date = dateToday();
  record.Data.sModified = StrDateDMY(date);
  if (record.Data.sDateLastAdded.empty()) record.Data.sDateLastAdded = record.Data.sModified;
  IOCellarAppendWineLog(cellarFile, record, kWineLogAdded, wineLog, record.Wine.rValue,
                        record.Data.sModified, record.Data.nwStock);
  LogLine("   IOCellarAddRecord 3");

  // An import leaves winery details alone. An empty text is not "*", so it counts as given and is
  // compared like any other.
  if (!store.IOCellarImportRunning && wineryDetails != "*" &&
      trimmed(wineryDetails) != currentWineryDetails(record))
    IOCellarWriteWineryDetails(record, wineryDetails, false);

  IOCellarFlushDirtyRecord();
  store.Lines.Add("");
  // Counted after the empty line was added, so the count is the new wine's index: with 5 wines
  // stored, it is now 6.
  const int index = IOCellarRecordCount(cellarFile);
  record.wRecordNumber = static_cast<int16_t>(index);
  if (!IOCellarWriteRecord(cellarFile, record, index, false, false)) {
    // The store refused the wine: take the empty line back so no blank wine
    // is left behind, and record no change.
    store.Lines.Delete(store.Lines.Count() - 1);
    LogCancelChange();
    return -1;
  }
  IOCellarSetModified();
  // The undo snapshot and the after-image follow only a successful write, so neither describes a
  // wine that was never stored.
  UndoSaveAdd(cellarFile, record, index);
  LogSetAfterOldRecord(cellarFile, record, record.Data.sModified);
  LogLine("   IOCellarAddRecord 4");
  return index;
}

// ---- Modifying ----

bool IOCellarHoldsExpectedWine(const std::string &cellarFile, int index, const TCellar &expected) {
  if (!hasNames(expected)) return true;
  TCellar current;
  IOCellarGetRecord(cellarFile, current, index, false);
  const TWineStrings &e = expected.Wine.Names;
  const TWineStrings &c = current.Wine.Names;
  if (e.sWinery == c.sWinery && e.sLabel == c.sLabel && e.sVariety == c.sVariety) return true;
  LogLine("Attempt to modify cellar record " + std::to_string(index) + " [" +
          std::to_string(expected.wRecordNumber) + "] FROM " + CellarFullWineName(expected) +
          " -TO- " + CellarFullWineName(current));
  return false;
}

bool IOCellarModifyRecord(const std::string &cellarFile, TCellar &record, int index,
                          const TCellar &expected, const std::string &wineryDetails,
                          const std::string &wineLog, bool deleteDetails) {
  TCellarBusyScope busy(kIdModifyRecord);
  if (!hasNames(record)) {
    LogLine("Attempt to write blank cellar record " + std::to_string(index));
    return false;
  }
  if (!IOCellarEnsureOpen(cellarFile)) return false;
  // All changes are made on copies. The caller's record is assigned only after the write succeeds,
  // so a refusal leaves it as it was.
  TCellar wanted = record;
  IOCellarLimitNotesSize(wanted);
  TCellar stored;
  IOCellarReadRecord(cellarFile, stored, index);
  const int storedStock = stored.Data.nwStock;
  LogSetBeforeOldRecord(stored);

  const TWinedata &w = wanted.Wine;
  const TWinedata &s = stored.Wine;
  // A change of vintage, names, barcode or iVltID makes it a different wine, so the contributed
  // mark no longer applies. Letter case counts here, unlike in the guide check below.
  if (w.iVintage != s.iVintage || w.Names.sWinery != s.Names.sWinery ||
      w.Names.sVariety != s.Names.sVariety || w.Names.sLabel != s.Names.sLabel ||
      wanted.Data.sBarcode != stored.Data.sBarcode || w.iVltID != s.iVltID)
    wanted.Data.sContributed.clear();
  // The comparison is with the wine as stored, not with the guide as when adding: a renamed wine
  // loses its guide identifiers.
  if (wanted.Wine.TapvelID() != 0 && identityDiffers(wanted, stored)) clearGuideIds(wanted);

  // The change date is the one the caller stamped; the record itself is
  // stamped with today.
  double changeDate = StrToDateTolerant(StrDecodeCopy(wanted.Data.sModified));
  if (changeDate == 0) changeDate = dateToday();
  const std::string today = todayText();
  wanted.Data.sModified = today;
  // Stamped only when the stock rose and the caller left the date as stored; a date the caller
  // changed is kept. Going from 6 to 8 bottles with the old date gives today. The tapveled date
  // follows the same rule for a falling stock.
  if (wanted.Data.nwStock > storedStock && wanted.Data.sDateLastAdded == stored.Data.sDateLastAdded)
    wanted.Data.sDateLastAdded = today;
  if (wanted.Data.nwStock < storedStock &&
      wanted.Data.sDateLastTapveled == stored.Data.sDateLastTapveled)
    wanted.Data.sDateLastTapveled = today;

  // Starting from the stored record preserves whatever it holds outside the Wine and Data parts.
  TCellar toStore = stored;
  toStore.Wine = wanted.Wine;
  toStore.Data = wanted.Data;

  // Only a drop of exactly one counts as tapveled: 6 to 5 does, while 6 to 4 or 6 to 8 is logged
  // as a modification.
  const int kind = wanted.Data.nwStock == storedStock - 1 ? kWineLogTapveled : kWineLogModified;
  IOCellarAppendWineLog(cellarFile, toStore, kind, wineLog, wanted.Wine.rValue,
                        StrDateDMY(changeDate), wanted.Data.nwStock);
  // Drops the image folder from the stored path. The folder is encoded first because the record's
  // texts are held entity-escaped and would otherwise not match.
  if (!Ini().WINE_IMAGE_DIR.empty())
    StrReplaceInPlace(toStore.Data.sImage, StrEncode(Ini().WINE_IMAGE_DIR), "");

  // A modify beyond the last record would store nothing; it records no change
  // either.
  if (index < 1 || index > IOCellarRecordCount(cellarFile)) {
    LogCancelChange();
    return false;
  }

  if (wineryDetails != "*") {
    // Compared using the new names, so after a change of winery the details belong to the winery
    // now named in the record.
    if (trimmed(wineryDetails) != currentWineryDetails(toStore))
      IOCellarWriteWineryDetails(toStore, wineryDetails, deleteDetails);
  } else if (deleteDetails && IOCellarWineryIndexOf(IOCellarWineryKey(toStore)) >= 0) {
    IOCellarWriteWineryDetails(toStore, "", true);
  }

  if (!IOCellarHoldsExpectedWine(cellarFile, index, expected)) {
    LogCancelChange();
    return false;
  }
  if (!IOCellarWriteRecord(cellarFile, toStore, index, true, true)) {
    LogCancelChange();
    return false;
  }
  IOCellarSetModified();
  record = toStore;
  LogSetAfterOldRecord(cellarFile, toStore, wanted.Data.sModified);
  return true;
}

bool IOCellarRestoreRecord(const std::string &cellarFile, const TCellar &record, int index,
                           const TCellar &expected) {
  TCellarBusyScope busy(kIdRestoreRecord);
  if (!hasNames(record)) {
    LogLine("Attempt to write blank cellar record " + std::to_string(index));
    return false;
  }
  if (!IOCellarEnsureOpen(cellarFile)) return false;
  // No before-image has been taken here, so refusals simply return without cancelling a logged
  // change.
  if (index < 1 || index > IOCellarRecordCount(cellarFile)) return false;
  if (!IOCellarHoldsExpectedWine(cellarFile, index, expected)) return false;
  return IOCellarWriteRecord(cellarFile, record, index, false, false);
}

// ---- Deleting ----

bool IOCellarDeleteRecord(const TCellar &expected, int index, bool redisplay) {
  TCellarBusyScope busy(kIdDeleteRecord);
  LogLine("IOCellarDeleteRecord " + std::to_string(index) + " " + namesJoined(expected));
  TCellarStore &store = CellarStore();
  // Index 0 is the header line, so the wines start at 1.
  if (index < 1 || index > IOCellarRecordCount()) return false;
  TCellar stored;
  IOCellarReadRecord({}, stored, index);
  const bool isExpected = isExpectedForDelete(stored, expected);
  if (store.ClipboardMode) {
    if (!isExpected) return false;
    store.ClipboardLines.Delete(index);
    store.ClipboardChanged = true;
    return true;
  }
  if (!isExpected) {
    LogLine("**** Blocked attempt to delete " + CellarFullWineName(stored));
    return false;
  }
  LogSetBeforeOldRecord(stored);
  // Only this local copy is emptied, after the before-image was taken. The transaction log thus
  // sees the stock fall to zero, for example from 6 to 0, dated today.
  stored.Data.nwStock = 0;
  LogSetAfterOldRecord({}, stored, todayText());
  // Pending edits are tied to a line index, so they must reach their line before the deletion
  // shifts the lines.
  IOCellarFlushDirtyRecord();
  store.Lines.Delete(index);
  CellarResetIDs();
  IOCellarSetModified();
  if (redisplay && CellarRecordsHooks().displayWines) CellarRecordsHooks().displayWines();
  return true;
}
