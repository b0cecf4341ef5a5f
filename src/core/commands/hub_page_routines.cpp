/*
 * Turns the records behind the Cellar and Add Wine pages into search filters, display texts and
 * stored changes. Filters start from the blank filter and take the name criteria first, then the
 * full ones. An edited wine is written back by reading the stored record, then passing it to
 * IOCellarModifyRecord as the wine expected at that number. A dropped picture is checked, copied
 * to the wine-image folder and linked to the stored wine, and only then does the page's record
 * take the image. A waiting re-sort and the finished backup are remembered between calls in one
 * shared state.
 */
#include "core/commands/hub_page_routines.h"

#include <QFileInfo>
#include <algorithm>

#include "core/commands/cellar_page_access.h"
#include "core/commands/hub_wine_routines.h"
#include "core/commands/search_average.h"
#include "core/commands/search_engine.h"
#include "core/commands/wine_transfer.h"
#include "core/guide/country_switch.h"
#include "core/guide/guide_lookup.h"
#include "core/guide/guide_notes.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_id_enum.h"
#include "core/model/list_filter.h"
#include "core/model/list_record.h"
#include "core/model/maturity.h"
#include "core/model/packed_conversion.h"
#include "core/model/page_records.h"
#include "core/storage/backups.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/storage/record_sort.h"
#include "core/storage/rule_engine.h"
#include "core/storage/undo.h"
#include "core/storage/wine_image.h"
#include "core/storage/winery_file.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

namespace {

constexpr int kRegionFormatReminder = 27;
// "Prompts" is padded past this many letters so every reminder has one.
constexpr size_t kPromptLettersMin = 100;
// Pictures from this size on are refused: the label service takes no more.
constexpr qint64 kDropImageMaxBytes = 4'000'001;

// Both marks last as long as the program runs and start out false.
struct THubPageState {
  bool resortPending = false;
  bool backupDone = false;
};

THubPageState &state() {
  static THubPageState s;
  return s;
}

// Year codes are signed 8-bit numbers: -128 to -126 mean no year, and -125 is the lowest code that
// stands for one.
bool isNoYear(int code) { return code < -125; }

// One of the three names is enough. A region, vintage or country alone does not make a record
// named.
bool hasName(const TCellar &record) {
  const TWineStrings &n = record.Wine.Names;
  return !n.sWinery.empty() || !n.sLabel.empty() || !n.sVariety.empty();
}

// Index 1 is the second user field. The name is trimmed and upper-cased first, so " Bottle Size "
// matches too; a list of fewer than two names gives false.
bool userField2IsBottleSize() {
  const TStringList &names = Ini().inisUserFieldNames;
  return names.Count() > 1 && AnsiUpperCase(trimmed(names[1])) == "BOTTLE SIZE";
}

// The criteria both full filters add to a name filter.
void addFullCriteria(const TCellar &record, TWineFilter &filter) {
  const TWinedata &w = record.Wine;
  const TCellarData &d = record.Data;
  filter.Wine.iPeak = w.iPeak;
  filter.Wine.iMeritPoints = w.iMeritPoints;
  filter.Wine.bMerit2 = w.bMerit2;
  filter.Wine.bConsensusRating = w.bConsensusRating;
  filter.Wine.iAlcohol10 = w.iAlcohol10;
  filter.Wine.rValue = w.rValue;
  filter.Data.nwStock = d.nwStock;
  filter.Data.rPrice = d.rPrice;
  filter.Data.rActualCost = d.rActualCost;
  filter.Data.sFirstTag = d.sFirstTag;
  filter.Data.sBarcode = d.sBarcode;
  filter.Data.sSKU = d.sSKU;
  // Replaces the whole array, including a bottle size that MainRecordToFilter may already have put
  // in user field 2.
  filter.Data.asUserField = d.asUserField;
  filter.Data.sRackNames = d.sRackNames;
  filter.Data.sRackCols = d.sRackCols;
  filter.Data.sRackRows = d.sRackRows;
  // A named wine is looked for by its names: its rating and value would hide
  // the other vintages and bottles of it.
  if (hasName(record)) {
    // Has to come after the copies above, which would otherwise bring the rating and value back.
    filter.Wine.iMeritPoints = 0;
    filter.Wine.bMerit2 = 0;
    filter.Wine.bConsensusRating = 0;
    filter.Wine.rValue = 0.0F;
  }
}

// The vintage is held in two fields of the filter; setting them here together keeps them from
// drifting apart.
void setVintage(TWineFilter &filter, int8_t code) {
  filter.Wine.iVintage = code;
  filter.Wine.iVintageCopy = code;
}

// A positive whole number of at most four digits: a year as the pages show it.
bool readsAsYear(std::string_view text, int &year) {
  const std::string t = trimmed(text);
  // The limit of four digits also keeps std::stoi below from overflowing. Signs, decimal points
  // and date separators fail the digit test.
  if (t.empty() || t.size() > 4 ||
      !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  year = std::stoi(t);
  // "0" and "0000" pass the digit test but are no year.
  return year > 0;
}

// With a delta of 3, "2010" becomes "2013". A text that is no year stays untouched, and a result
// of 0 or less becomes "n/a", which later shifts then leave alone.
void shiftYearText(std::string &text, int delta) {
  int year = 0;
  if (!readsAsYear(text, year)) return;
  const int shifted = year + delta;
  text = shifted > 0 ? std::to_string(shifted) : "n/a";
}

std::string lowerExtension(const std::string &file) {
  // The dot is put in front here, so "Label.JPG" gives ".jpg" and a name without an extension
  // gives just ".", which matches none of the accepted types.
  return AnsiLowerCase("." + QFileInfo(QString::fromStdString(file)).suffix().toStdString());
}

// Gives -1 for a file that does not exist, so a caller's test for a size above 0 leaves out
// missing and empty files alike.
qint64 fileSize(const std::string &file) {
  const QFileInfo info(QString::fromStdString(file));
  qint64 size = info.exists() ? info.size() : -1;
  // A file still being written by the program it was dropped from reads 0 once.
  if (size == 0) {
    // A fresh, refreshed QFileInfo is used because the first one may keep the size it has already
    // read.
    QFileInfo again(QString::fromStdString(file));
    again.refresh();
    size = again.size();
  }
  return size;
}

// Stores the picture kept in the wine-image folder as the image of record
// index, which must still hold the expected wine, and of the record. Only the
// image field changes, through the save path: unsaved edits on the page stay
// unsaved. False, after telling the user, when the cellar did not store the
// change.
bool linkLabelImage(TCellar &record, int index, const TCellar &expected, const std::string &target,
                    const std::string &file) {
  // The record keeps the path relative to the wine-image folder, cut off by length alone. The
  // target must therefore begin with exactly that folder.
  const std::string image = StrEncode(target.substr(Ini().WINE_IMAGE_DIR.size()));
  // Without a record number there is no stored wine to change, and only the record in memory takes
  // the image.
  if (index > 0) {
    TCellar stored = BlankRecord();
    bool linked = IOCellarReadRecord({}, stored, index);
    if (linked) {
      // The change is made on the record just read from the cellar, not on the page's record,
      // which may carry unsaved edits.
      stored.Data.sImage = image;
      IOCellarStampModified(stored);
      linked = IOCellarModifyRecord({}, stored, index, expected, "*", "*", false);
    }
    if (!linked) {
      ConfirmError("Unable to link " + file + " to " + CellarFullWineName(expected) +
                   "\r\n\r\nThe cellar did not store the change.");
      return false;
    }
  }
  // Reached only after the cellar took the change, so a failed link leaves the caller's record as
  // it was.
  record.Data.sImage = image;
  return true;
}

// Files the picture in the wine-image folder under the wine's own image name
// and links it as above. False, after telling the user, when the copy failed
// or the cellar did not store the change.
bool fileLabelImage(TCellar &record, int index, const TCellar &expected, const std::string &file) {
  TListRecord list;
  FromOldRecord(list, record);
  std::string error;
  const std::string target = WineImageFilePicture(list, file, &error);
  // An empty target means the copy failed and the reason is in error. The cellar has not been
  // touched at this point.
  if (target.empty()) {
    ConfirmError("Unable to upload " + file + "\r\n\r\n" + error);
    return false;
  }
  return linkLabelImage(record, index, expected, target, file);
}

}  // namespace

bool MainLinkCellarWineImage(const std::string &keptFile) {
  TPageRecords &records = PageRecords();
  const int index = records.CellarPageRecord.wRecordNumber;
  if (!linkLabelImage(records.CellarPageRecord, index, records.CellarPageShown, keptFile, keptFile))
    return false;
  // The shown copy is what the next link passes as the expected wine, so it has to take the new
  // image as well.
  records.CellarPageShown.Data.sImage = records.CellarPageRecord.Data.sImage;
  return true;
}

// ---- Page state ----

bool MainCellarHasWine() {
  THub &hub = Hub();
  // States other than 1 and 2 answer false without a look at the record, so names left in it do
  // not count.
  if (hub.CellarPageState != 1 && hub.CellarPageState != 2) return false;
  if (hasName(PageRecords().CellarPageRecord)) return true;
  // Names the user emptied are an edit still: a save then says what it lacks.
  if (hub.CellarPageState == kCellarPageShown) CellarPageCleared("MainCellarHasWine");
  return false;
}

void MainCycleRegionFormat() {
  std::string &format = Ini().inisRegionFormat;
  if (format.empty())
    format = "S";
  else if (format == "S")
    format = "R";
  else if (format == "R")
    format = "C";
  else if (format == "C")
    format.clear();
  else
    format = "C";
  // This text belongs to the empty format; the three tests below replace it for the other values.
  std::string text = "Country code will not be displayed in the region name";
  if (format == "C") text = "Country code will be displayed in the region name";
  if (format == "S") text = "Only the sub region will be displayed in the region name";
  if (format == "R") text = "Only the major region will be displayed in the region name";
  ConfirmMsg(kRegionFormatReminder, text);
}

// ---- Filters ----

void MainRecordToFilter(const TCellar &record, TWineFilter &filter) {
  // Wipes whatever the caller's filter held, so criteria of an earlier search cannot leak into
  // this one.
  filter = BlankFilter();
  filter.Wine.Names.sWinery = record.Wine.Names.sWinery;
  filter.Wine.Names.sLabel = record.Wine.Names.sLabel;
  filter.Wine.Names.sVariety = record.Wine.Names.sVariety;
  filter.Data.sCountryCode = record.Data.sCountryCode;
  setVintage(filter, record.Wine.iVintage);
  filter.Wine.bWineType = record.Wine.bWineType;
  // Bottle size tells apart wines that are otherwise named alike; other meanings of user field 2
  // are no part of a name filter.
  if (userField2IsBottleSize()) filter.Data.asUserField[1] = record.Data.asUserField[1];
}

void MainRecordToFullFilter(const TCellar &record, TWineFilter &filter) {
  // Must run first, because it resets the filter and would wipe the criteria set below.
  MainRecordToFilter(record, filter);
  filter.Wine.Names.sRegion = RefRegionForGrouping(record);
  filter.Wine.SetTapvelID(record.Wine.TapvelID());
  addFullCriteria(record, filter);
}

// Works on CellarPageRecord rather than CellarPageShown, so names changed on the page but not yet
// saved are the ones searched for.
void MainCellarPageNameFilter(TWineFilter &filter) {
  MainRecordToFilter(PageRecords().CellarPageRecord, filter);
}

// Empties every user field, the bottle size in field 2 included, so the search no longer tells
// sizes apart.
void MainFilterClearUserFields(TWineFilter &filter) {
  for (std::string &field : filter.Data.asUserField) field.clear();
}

// Differs from MainRecordToFilter in leaving out the country code and in taking all user fields,
// whatever field 2 is named.
void MainAddWinePageNameFilter(TWineFilter &filter) {
  const TCellar &record = PageRecords().AddWinePageRecord;
  filter = BlankFilter();
  filter.Wine.Names.sWinery = record.Wine.Names.sWinery;
  filter.Wine.Names.sLabel = record.Wine.Names.sLabel;
  filter.Wine.Names.sVariety = record.Wine.Names.sVariety;
  setVintage(filter, record.Wine.iVintage);
  filter.Wine.bWineType = record.Wine.bWineType;
  filter.Data.asUserField = record.Data.asUserField;
  SearchState().PageFilters[0] = filter;
}

void MainAddWinePageFilter(TWineFilter &filter) {
  MainAddWinePageNameFilter(filter);
  const TCellar &record = PageRecords().AddWinePageRecord;
  filter.Wine.Names.sRegion = record.Wine.Names.sRegion;
  addFullCriteria(record, filter);
  // Overwrites the name filter that MainAddWinePageNameFilter has just stored in the same slot.
  SearchState().PageFilters[0] = filter;
  if (CellarPageFilter().CustomFilterActive) filter = CellarPageFilter().CustomFilter;
  // Slot 0 keeps the filter built from the page, while slot 1 holds the one handed back, which is
  // the custom filter when that is active.
  SearchState().PageFilters[1] = filter;
}

void MainClearAddWineServiceId() { PageRecords().AddWinePageRecord.Wine.iVltID = 0; }

// ---- Sorting ----

void MainSetResortPending(bool pending) { state().resortPending = pending; }
bool MainResortPending() { return state().resortPending; }

void MainResortIfPending() {
  if (!state().resortPending) return;
  // The scope object holds the sort counter until the function returns, so a second sort cannot
  // start from within this one.
  MainBlockScope sort(Hub().MainBusySort);
  if (!sort.Acquired()) {
    LogLine("Main Sort blocked");
    return;
  }
  // Cleared only once the counter is held, so a blocked call loses nothing, and before the sort,
  // so a request made while sorting stays waiting.
  state().resortPending = false;
  MainHourglassOn();
  SortDoTheSort("Y", Ini().inisSortList);
  IOCellarFlushDirtyRecord();
  IOCellarSave(true);
  MainHourglassOff();
}

// ---- Text routines ----

void MainListAddUnique(TStringList &list, std::string_view text) {
  // Decoding comes before the lookup, so "&#65;" and "A" count as the same entry.
  const std::string decoded = StrDecodeCopy(text);
  if (list.IndexOf(decoded) < 0) list.Add(decoded);
}

std::string MainFieldChoicesCsv(int xID) {
  // The position in this table selects the pick list: xIDUserField3 stands at index 2 and takes
  // UserFields[2]. Keep the order when adding IDs.
  static constexpr int kUserFieldIDs[kCellarUserFieldCount] = {
      xIDUserField1, xIDUserField2,     xIDUserField3,     xIDUserField4,     xIDUserField5,
      xIDUserField6, xID2005UserField7, xID2005UserField8, xID2005UserField9, xID2005UserField10};
  const TPickLists &lists = PickLists();
  const TStringList *list = nullptr;
  for (int i = 0; i < kCellarUserFieldCount; ++i)
    if (kUserFieldIDs[i] == xID) list = &lists.UserFields[static_cast<size_t>(i)];
  // The leading comma puts an empty choice before the fixed ones.
  if (xID == xIDWineType || xID == xID2005WineType) return ",Red,White,Blush,Sparkling,Other";
  if (xID == xIDBottlesCase) return ",1,3,6,12";
  if (xID == xIDRackName) list = &lists.RackNames;
  if (xID == xIDRackColumn) list = &lists.RackColumns;
  if (xID == xIDRackRow) list = &lists.RackRows;
  // Asked only when no pick list matched. A field with a pick list that is empty gets " ," instead
  // of the date marker.
  if (list == nullptr && isDateFieldID(xID)) return "Date_Field";
  if (list == nullptr || list->Empty()) return " ,";
  return list->CommaText();
}

// ---- Record routines ----

void MainShiftYearsWithVintage(TCellar &newRecord, const TCellar &oldRecord) {
  const int newCode = newRecord.Wine.iVintage;
  const int oldCode = oldRecord.Wine.iVintage;
  // Without a year on both sides there is no distance to move by.
  if (newCode == oldCode || isNoYear(newCode) || isNoYear(oldCode)) return;
  // Codes step by one per year, so going from code 10 to 12 gives 2 and moves a "Drink By" of
  // "2020" to "2022".
  const int delta = newCode - oldCode;
  shiftYearText(newRecord.Data.sHoldUntil, delta);
  shiftYearText(newRecord.Data.sDrinkBy, delta);
  shiftYearText(newRecord.Data.sTasteNext, delta);
  const int peak = newRecord.Wine.iPeak;
  // A peak that differs from the old record's was changed along with the vintage and is kept as
  // entered.
  if (peak == oldRecord.Wine.iPeak && !isNoYear(peak)) {
    // Without the clamp, 120 + 10 = 130 would wrap to -126 in the 8-bit field and read as no year;
    // it becomes 127 instead. The lower bound likewise keeps clear of the no-year codes.
    const int moved = std::clamp(peak + delta, -125, 127);
    newRecord.Wine.iPeak = static_cast<int8_t>(moved);
  }
}

void MainGuideValueAndPeak(const TCellar &record, std::string &peak, std::string &value) {
  value = CellarGetField(record, xIDValue, 0);
  peak = MainGuidePeak(record);
  // The peak is already filled in here, so both outputs are set even when the record has a value
  // of its own.
  if (StrToFloatTolerant(value) != 0.0) return;
  TWineFilter filter = BlankFilter();
  setVintage(filter, record.Wine.iVintage);
  filter.Wine.Names.sWinery = record.Wine.Names.sWinery;
  filter.Wine.Names.sLabel = record.Wine.Names.sLabel;
  // A placeholder label would match hardly anything in the guide; cleared, it lets the average
  // cover the winery's wines of that vintage.
  if (AnsiFindText(filter.Wine.Names.sLabel, "Unknown") != std::string::npos)
    filter.Wine.Names.sLabel.clear();
  int8_t best = -127;
  int merit = 0;
  double average = 0.0;
  RefSearchAverage(filter, best, merit, false, average);
  // The star marks a guide average. Without one, the record's own text for its zero value stays.
  if (average > 0.0) value = trimmed(StrFromFloat(average)) + "*";
}

bool MainSaveEditedRecord(TCellar &record, int number) {
  TCellar stored = BlankRecord();
  // A number that is out of range or cannot be read falls back to the search by name below.
  if (number < 1 || !IOCellarReadRecord({}, stored, number)) number = 0;
  // The number may by now belong to another wine, so the full names must agree before anything is
  // overwritten.
  if (number == 0 || CellarFullWineName(stored) != CellarFullWineName(record)) {
    TWineFilter filter = BlankFilter();
    filter.Wine.Names = record.Wine.Names;
    setVintage(filter, record.Wine.iVintage);
    number = CellarFindWine({}, stored, {}, filter, 0, 1, 0, 0);
    if (number <= 0) {
      LogLine("MainSaveEditedRecord: " + CellarFullWineName(record) + " not found");
      return false;
    }
  }
  // The stored version has to be kept for undo before the write below replaces it.
  UndoSaveWineDetails({}, stored, number);
  IOCellarStampModified(record);
  record.wRecordNumber = stored.wRecordNumber;
  const std::string details = IOCellarReadWineryDetails(record);
  // The log comes from the stored wine, so whatever log the edited record carries is replaced and
  // not written.
  IOCellarSetWineLog(record, IOCellarGetWineLog(stored));
  const int before = stored.Data.nwStock;
  const int after = record.Data.nwStock;
  if (!IOCellarModifyRecord({}, record, number, stored, details.empty() ? "*" : details, "*",
                            false))
    return false;
  // The stock decides the rule: 6 bottles before and 5 after run "Tapveled", 5 before and 6 after
  // "Added", and an equal count "Modified". A failed write runs none.
  RuleAction(after < before ? "Tapveled" : after > before ? "Added" : "Modified", number);
  return true;
}

int MainYearOverrideForName(std::string_view) { return kNoYearCode; }

void MainSwitchGuideToRecordCountry(const TCellar &record) {
  // A record without a country code leaves the guide on the country in use.
  if (!record.Data.sCountryCode.empty()) IniSwitchRefCountry(record.Data.sCountryCode);
}

void MainBackupCellarOnce() {
  if (state().backupDone) return;
  // Marked before the work starts, so a backup that fails is not tried again until the mark is
  // reset.
  state().backupDone = true;
  MainHourglassOn();
  UndoCantUndo();
  try {
    // Lives only for the length of the try block, so it is gone again even when the call throws.
    TRemoveEmptyWinesArm arm;
    IOCellarBackupAndRemoveEmptyWines();
  } catch (...) {
    // The failure goes no further than the log, so the page reset and the end of the hourglass
    // below still run.
    LogLine("MainBackupCellarOnce: the backup failed");
  }
  MainResetCellarPage();
  UndoCantUndo();
  MainHourglassOff();
}

// Replaces the whole state, so a waiting re-sort is dropped together with the backup mark.
void MainResetBackupCellarOnce() { state() = THubPageState{}; }

void MainHideAllReminders() {
  std::string &prompts = Ini().PromptFlags;
  while (prompts.size() <= kPromptLettersMin) prompts += 'N';
  // Only "Y" changes, which is what keeps other letters as remembered answers: "YNA" becomes
  // "NNA".
  std::replace(prompts.begin(), prompts.end(), 'Y', 'N');
}

void MainLogRecordRack() {}

void MainRefreshRowNotes(TCellar &record) {
  IOCellarLimitNotesSize(record);
  record.Data.sWinemakerNotes = RefRefreshVarietalNotes(record.Data.sWinemakerNotes, record);
}

// ---- What the pages show ----

TMaturityLabel MainMaturityLabel(const TCellar &record) {
  TMaturityLabel label;
  // The untouched default label goes back, with Shown false.
  if (isNoYear(record.Wine.iVintage) || isNoYear(record.Wine.iPeak)) return label;
  struct TStage {
    uint32_t color;
    const char *word;
    uint32_t text;
  };
  // The colour is the key that leads to the word, so each stage needs a colour of its own. The
  // last number is the text colour, white or black, to be readable on the panel.
  static constexpr TStage kStages[] = {
      {kMaturityColorYoung, "YOUNG", 0xFFFFFF}, {kMaturityColorImproving, "IMPROVING", 0xFFFFFF},
      {kMaturityColorDrinkNow, "DRINK NOW", 0}, {kMaturityColorMature, "MATURE", 0},
      {kMaturityColorAged, "AGED", 0xFFFFFF},
  };
  const uint32_t color = CellarMaturityColor(record);
  // A colour that is not in the table leaves the default label hidden.
  for (const TStage &stage : kStages) {
    if (stage.color != color) continue;
    label.Word = stage.word;
    label.PanelColor = stage.color;
    label.TextColor = stage.text;
    label.Shown = true;
  }
  return label;
}

std::string MainMeritText(int points, const TCellar &record) {
  if (Ini().inisVLTRatingOrMerit != "Merit") {
    // The top bit is not part of the rating: a stored 219 shows as 91.
    const int rating = record.Wine.bConsensusRating & 0x7F;
    return rating == 0 ? std::string() : std::to_string(rating);
  }
  // 69 points give a blank box, 70 points give "70".
  return points >= 70 ? std::to_string(points) : std::string();
}

// Unlike MainMeritText, this has no lower limit of 70 and takes the points from the record itself.
std::string MainCellarMeritText(const TCellar &record) {
  if (Ini().inisVLTRatingOrMerit == "Merit") {
    const int points = record.Wine.iMeritPoints;
    // 50 is what a new unnamed record carries: the bottom of the scale, not a score.
    if (points == 0 || (!hasName(record) && points == 50)) return {};
    return std::to_string(points);
  }
  const int rating = record.Wine.bConsensusRating & 0x7F;
  // An unnamed record shows no rating, even if it carries one.
  return rating == 0 || !hasName(record) ? std::string() : std::to_string(rating);
}

// ---- Dropped pictures ----

void MainDropImageOnCellarWine(const std::string &file) {
  LogLine("MainDropImageOnCellarWine " + file);
  if (!MainCellarHasWine()) {
    ConfirmMessage("Please select a wine before you drop the image");
    return;
  }
  const std::string ext = lowerExtension(file);
  if (ext != ".jpg" && ext != ".jpeg" && ext != ".png" && ext != ".gif" && ext != ".bmp") {
    ConfirmMessage("You can drop GIF, JPEG or PNG image files");
    return;
  }
  UndoCantUndo();
  const qint64 size = fileSize(file);
  // A file of exactly 4,000,000 bytes still passes; one byte more is refused.
  if (size >= kDropImageMaxBytes) {
    ConfirmMessage("Please select a smaller file (less than 4Mb");
    return;
  }
  TPageRecords &records = PageRecords();
  const int index = records.CellarPageRecord.wRecordNumber;
  // Only a picture the wine took runs the rules of a linked label.
  if (size > 0 && fileLabelImage(records.CellarPageRecord, index, records.CellarPageShown, file)) {
    records.CellarPageShown.Data.sImage = records.CellarPageRecord.Data.sImage;
    RuleAction("Linked to a label", index);
  }
}

void MainDropImageOnAddWine(const std::string &file) {
  LogLine("MainDropImageOnAddWine " + file);
  const int pageState = Hub().AddWinePageState;
  if (pageState != 1 && pageState != 2) {
    ConfirmMessage("Please select a wine before you drop the image");
    return;
  }
  ConfirmMessage(file);
  const std::string ext = lowerExtension(file);
  if (ext != ".jpg" && ext != ".jpeg" && ext != ".png" && ext != ".gif") {
    ConfirmMessage("You can only drop JPEG, PNG or GIF image files");
    return;
  }
  TWineFilter filter = BlankFilter();
  // This also stores the filter as the first of the search's page filters.
  MainAddWinePageNameFilter(filter);
  TCellar found = BlankRecord();
  const int index = CellarFindWine({}, found, {}, filter, 0, 1, 0, 0);
  // The found wine serves both as the record to update and as the expected one. That works because
  // linkLabelImage changes the record's image only after the cellar has compared and stored it.
  if (index > 0 && fileLabelImage(found, index, found, file)) {
    // The page's record takes just the image, so its other fields stay as the user entered them.
    PageRecords().AddWinePageRecord.Data.sImage = found.Data.sImage;
    MainUpdateButtons();
  }
  UndoCantUndo();
}
