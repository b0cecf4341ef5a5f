#include "core/commands/add_wine.h"

#include <cmath>

#include "core/commands/addwine_lookup.h"
#include "core/commands/cellar_page_access.h"
#include "core/commands/hub_page_routines.h"
#include "core/commands/search_engine.h"
#include "core/commands/tag_wizard_run.h"
#include "core/commands/wine_list_display.h"
#include "core/guide/country_switch.h"
#include "core/guide/guide_notes.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/grid_object.h"
#include "core/model/page_records.h"
#include "core/model/wine_names.h"
#include "core/storage/backups.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_store.h"
#include "core/storage/record_sort.h"
#include "core/storage/rule_engine.h"
#include "core/storage/tag_wizard.h"
#include "core/storage/winery_file.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "platform/ansi_text.h"

namespace {

constexpr int kMaxBottlesPerRecord = 9999;
// The reminder of the wizard that opens on added bottles.
constexpr int kAddWineReminder = 21;
constexpr int kAddWineFirstSlot = 20;
constexpr int kCellarFirstSlot = 0;
constexpr int kOptionSlots = 12;

const char kNoTypeReminder[] =
    "CAUTION: You have not set a wine type for this wine![br][br]Unless you do this some graphs "
    "and reports will not function correctly.[br]Click on one of the bottles in the top "
    "left-hand corner to set the wine type";
const char kCellarFull[] =
    "This cellar is FULL.\r\nPlease remove entries with zero stock (See Cellar,Remove) or create "
    "a new cellar.";

// True when one of the page's twelve option slots shows the field.
bool slotShows(int firstSlot, int xID) {
  const TStringList &fields = Ini().inisOptionalFieldList;
  for (int i = firstSlot; i < firstSlot + kOptionSlots && i < fields.Count(); ++i)
    if (!fields[i].empty() && IniFieldNameToID(fields[i]) == xID) return true;
  return false;
}

// Dates that no slot of the page shows are not taken from it; a blank
// purchase date and date added become today.
void dropHiddenDates(TCellar &record, int firstSlot) {
  for (int xID : {xIDPurchased, xIDDateAdded, xIDDateTapveled})
    if (!slotShows(firstSlot, xID)) CellarSetField(record, xID, 0, "");
  if (record.Data.sPurchased.empty()) record.Data.sPurchased = Ini().sIniToday;
  if (record.Data.sDateLastAdded.empty()) record.Data.sDateLastAdded = Ini().sIniToday;
}

bool tagsOff() { return !Ini().inisTagEnable.empty() && Ini().inisTagEnable[0] == 'D'; }

bool hasTaggedBottles(const TCellar &record) {
  for (int b = 0; b < std::max<int>(record.Data.nwStock, 1); ++b)
    if (!CellarBottleTag(record, b).empty()) return true;
  return false;
}

void clearBottles(TCellar &record) {
  record.Data.sTags.clear();
  record.Data.sRackNames.clear();
  record.Data.sRackCols.clear();
  record.Data.sRackRows.clear();
  record.Data.sFirstTag.clear();
}

std::string locationText(const TCellar &record, int bottle, int mode) {
  TBottleWhere where;
  where.tag = CellarBottleTag(record, bottle);
  where.rackName = CellarBottleRackName(record, bottle);
  where.rackColumn = CellarBottleRackCol(record, bottle);
  where.rackRow = CellarBottleRackRow(record, bottle);
  where.userField1 = record.Data.asUserField[0];
  return CellarWineLocationText(CellarFullWineName(record), where, mode);
}

// Step 7: the type of the first guide wine of the page's variety, when the
// page has none; then reminder 17. False when the user cancelled.
bool ensureWineType(TCellar &page, bool readPage) {
  if ((page.Wine.bWineType & kAnyWineType) == 0 && !page.Wine.Names.sVariety.empty()) {
    TWineFilter filter = BlankFilter();
    filter.Wine.Names.sVariety = page.Wine.Names.sVariety;
    TCellar found = BlankRecord();
    if (CellarSearchNext({}, found, {}, filter, 0, 1, 1, kSearchReference) > 0 &&
        AnsiSameText(found.Wine.Names.sVariety, page.Wine.Names.sVariety)) {
      const uint8_t type = found.Wine.bWineType & kAnyWineType;
      if (AddWinePageHooks().SetAddWineTypeButtons) AddWinePageHooks().SetAddWineTypeButtons(type);
      page.Wine.bWineType = static_cast<uint8_t>((page.Wine.bWineType & ~kAnyWineType) | type);
      if (readPage) AddWineReadPage();
      // A page reading that knows no type buttons keeps the type found.
      if ((page.Wine.bWineType & kAnyWineType) == 0) page.Wine.bWineType |= type;
    }
  }
  if ((page.Wine.bWineType & kAnyWineType) != 0) return true;
  return ConfirmOK(17, kNoTypeReminder);
}

// The notes the page shows, without the guide's varietal notes. For a wine
// without notes of its own the page shows the guide's: those stay the
// guide's, as its winery details do.
std::string ownWinemakerNotes(const TCellar &page) {
  const std::string shown = RefRemoveVarietalNotesCopy(
      AddWineBox("AddWineWinemakerNotes"), page.Wine.Names.sVariety, page.Wine.bWineType);
  const auto plain = [](std::string_view notes) {
    return trimmed(StrReplace(StrDecodeCopy(notes), "\r\n", "\n"));
  };
  const std::string guide = plain(page.sGuideWineNotes);
  if (!guide.empty() && plain(shown) == guide) return {};
  return IOCellarStoredNotes(shown);
}

// Step 2: the winery details the user edited on the page go to the winery file.
std::string editedWineryDetails(TCellar &page) {
  const std::string memo = AddWineBox("AddWineWineryDetails");
  if (memo == RefWineryDetailsOfRecord(page, true)) return "*";
  IOCellarWriteWineryDetails(page, memo, false);
  page.sGuideWineryDetails = memo;
  return memo.empty() ? std::string("*") : memo;
}

void afterAdd(int oldQty) {
  TCellar &page = PageRecords().AddWinePageRecord;
  LogLine("--- AddWineAddWine: After ConfirmOK");
  page.Data.nwStock = static_cast<int16_t>(oldQty);
  IOCellarAddToDropDownLists(page);
  LogLine("--- AddWineAddWine: Field lists updated");
  SortDoTheSort("Y", Ini().inisSortList);
  LogLine("--- AddWineAddWine: Sorted");
  if (TGridObject *grid = CellarGridObject())
    IOCellarDisplayWines({}, BlankRecord(), BlankFilter(), grid, 0,
                         CsvJoin(Ini().inisCellarColumnList), kDisplayCellar, -1);
  MainHourglassOn();
  IOCellarFlushDirtyRecord();
  MainHourglassOff();
  CellarPageCleared("AddWineAddWine");
  PageRecords().CellarPageRecord.wRecordNumber = 0;
  if (TGridObject *grid = CellarGridObject()) grid->SelectRow(0);
  // The Cellar page is reset as well: a wine still standing in its fields
  // would be read back as the page's filter, and the next display of the
  // Cellar grid would list that wine alone instead of the cellar.
  MainResetCellarPage();
  LogLine("--- AddWineAddWine: Done");
}

// Step 11: the bottles join record m. Answers m, or 0 when the wizard was cancelled.
int addToExisting(TCellar match, int m, bool readPage, const std::string &wineryDetails) {
  TCellar &page = PageRecords().AddWinePageRecord;
  const int existing = match.Data.nwStock;
  const float existingPrice = match.Data.rPrice;
  if (readPage) AddWineReadPage();
  const int newStock = page.Data.nwStock + existing;
  if (newStock > kMaxBottlesPerRecord) {
    ConfirmError("You cannot have more than 9999 bottle(s) per record");
    return 0;
  }
  page.wRecordNumber = static_cast<int16_t>(m);
  match.Wine.bWineType = page.Wine.bWineType;
  match.Data.rPrice =
      MainAveragePrice(existing, existingPrice, page.Data.nwStock, page.Data.rPrice);
  match.Data.nwStock = static_cast<int16_t>(newStock);
  const std::string recordNotes1 = match.Data.sUserNotes1;
  const std::string recordNotes2 = match.Data.sUserNotes2;
  page.Data = match.Data;
  TCellar work = page;
  work.Wine.wSpare = 0;
  work.Wine.iDataYear = static_cast<int8_t>(VintageToCode(Ini().IniThisYear));
  work.Data.sCountryCode = IniValidCountryCode(work.Data.sCountryCode);
  {
    MainBlockScope screen(Hub().MainBusyScreen);
    const std::pair<const std::string *, const char *> notes[] = {{&recordNotes1, "AddWineNotes1"},
                                                                  {&recordNotes2, "AddWineNotes2"}};
    std::string merged[2];
    for (int i = 0; i < 2; ++i) {
      const std::string own = trimmed(IOCellarNotesText(*notes[i].first));
      const std::string typed = trimmed(AddWineBox(notes[i].second));
      merged[i] = MainMergeAddedNotes(own, typed, Ini().sIniToday);
      if (!merged[i].empty()) AddWineSetBox(notes[i].second, merged[i]);
    }
    work.Data.sUserNotes1 = IOCellarStoredNotes(merged[0]);
    work.Data.sUserNotes2 = IOCellarStoredNotes(merged[1]);
  }
  if (!tagsOff() || hasTaggedBottles(work)) {
    if (!TagEditTags({}, work, 0, kAddWineReminder, kTagNoActivationMessage, kTagEntryAddOrSave,
                     newStock - existing, {})) {
      page.wRecordNumber = 0;
      return 0;
    }
  }
  IOCellarStampModified(work);
  if (work.Data.sPurchased.empty()) work.Data.sPurchased = Ini().sIniToday;
  if (!IOCellarModifyRecord({}, work, m, BlankRecord(), wineryDetails, "*", false)) return 0;
  RuleAction("Added", m);
  MainReportBottlesAdded(work, existing);
  return m;
}

// Step 12: a new record. Answers its number, 0 when the wizard was cancelled,
// a negative number when the cellar is full.
int addNewRecord(bool readPage, const std::string &wineryDetails) {
  TCellar &page = PageRecords().AddWinePageRecord;
  if (IOCellarRecordCount() >= kCellarMaxWines) {
    ConfirmError(kCellarFull);
    Hub().AddWinePageState = 1;
    MainUpdateButtons();
    return -1;
  }
  if (page.Data.sPurchased.empty()) page.Data.sPurchased = Ini().sIniToday;
  page.wRecordNumber = 0;
  clearBottles(page);
  LogLine("AddWineAddWine: Create a new record");
  TWineFilter names = BlankFilter();
  names.Wine.Names = page.Wine.Names;
  TCellar guideWine = BlankRecord();
  if (CellarFindWine({}, guideWine, {}, names, 0, 1, kSearchAll, kSearchReference) <= 0)
    IOCellarAddToDropDownLists(page);
  static bool backedUp = false;
  if (!backedUp) {
    backedUp = true;
    IOCellarBackupCellarFile(Ini().inisActiveCellar);
  }
  if (readPage) AddWineReadPage();
  if (page.Data.nwStock > kMaxBottlesPerRecord) {
    ConfirmError("You cannot have more than 9999 bottle(s) per record");
    return 0;
  }
  if (page.Data.asUserField[1].find("750") == std::string::npos)
    CellarSetField(page, xID2005VltWineID, 0, "0");
  page.Data.sWinemakerNotes = ownWinemakerNotes(page);
  TCellar work = page;
  LogLine("AddWineSave:Adding Wine to new record");
  MainLogWine(work);
  if (tagsOff()) {
    MainPlayAddWineSound();
  } else if (!TagEditTags({}, work, 0, kAddWineReminder, kTagNoActivationMessage,
                          kTagEntryAddOrSave, work.Data.nwStock, {})) {
    return 0;
  }
  work.Data.sModified = page.Data.sPurchased;
  work.Data.sDateLastAdded = page.Data.sDateLastAdded;
  work.Data.sPurchased = page.Data.sPurchased;
  const int n = IOCellarAddRecord({}, work, 0, wineryDetails, "*");
  if (n < 0) {
    ConfirmError(kCellarFull);
    Hub().AddWinePageState = 1;
    MainUpdateButtons();
    return n;
  }
  IOCellarReadRecord({}, work, n);
  LogLine("AddWineSave:Added Record " + std::to_string(n));
  MainLogWine(work);
  RuleAction("Added", n);
  MainReportBottlesAdded(work, 0);
  return n;
}

}  // namespace

float MainAveragePrice(int existing, float oldPrice, int added, float addedPrice) {
  const int total = existing + added;
  if (total <= 0) return oldPrice;
  const double sum =
      static_cast<double>(existing) * oldPrice + static_cast<double>(added) * addedPrice;
  return static_cast<float>(sum / total);
}

std::string MainMergeAddedNotes(const std::string &recordNotes, const std::string &pageNotes,
                                const std::string &today) {
  if (recordNotes.empty()) return pageNotes;
  if (pageNotes.empty() || recordNotes == pageNotes) return recordNotes;
  return recordNotes + "\r\n----Notes for wine added " + today + " start here----\r\n" + pageNotes;
}

std::string MainBottlesAddedText(const TCellar &record, int existing) {
  const int added = record.Data.nwStock - existing;
  const std::string wine =
      added == 1 ? locationText(record, existing, 1) : CellarFullWineName(record);
  const std::string prefix =
      added == 1 ? std::string("One bottle of ") : std::to_string(added) + " bottles of ";
  return prefix + wine + "\r\n... added to your cellar.\r\nNew total is " +
         std::to_string(record.Data.nwStock) + " bottle(s)";
}

void MainReportBottlesAdded(const TCellar &record, int existing) {
  const std::string text = MainBottlesAddedText(record, existing);
  MainPumpAndIsClosing();
  MainSetStatus(text);
  ConfirmMsg(22, text);
}

int AddWineAddWine(bool readPage) {
  TCellar &page = PageRecords().AddWinePageRecord;
  THub &hub = Hub();
  dropHiddenDates(page, kAddWineFirstSlot);
  const std::string wineryDetails = editedWineryDetails(page);
  LogLine("AddWineAddWine:" + std::to_string(page.Wine.TapvelID()));
  MainLogWine(page);
  const int oldQty = page.Data.nwStock;
  hub.AddWinePageState = 2;
  MainUpdateButtons();
  if (typedDecimalValue(AddWineBox("sAddWineValue")) == 0 && page.Data.rPrice > 0)
    AddWineSetBox("sAddWineValue", StrFromFloatOrBlank(2, page.Data.rPrice));
  if (readPage) AddWineReadPage();
  if (!ensureWineType(page, readPage)) {
    page.wRecordNumber = 0;
    hub.AddWinePageState = 1;
    return 0;
  }
  TWineFilter filter = BlankFilter();
  MainAddWinePageNameFilter(filter);
  TCellar match = BlankRecord();
  int position = CellarFindWine({}, match, {}, filter, 0, 1, kSearchAll, kSearchCellar);
  if (position <= 0) page.wRecordNumber = 0;
  int answer = mrNo;
  while (position > 0) {
    const std::string text = std::to_string(match.Data.nwStock) + " bottle(s) of " +
                             locationText(match, 0, 1) +
                             "\r\n\r\n... is already in your cellar.\r\n\r\nDo you want to add to "
                             "existing stock record";
    answer = ConfirmYesNo(18, text, true);
    if (answer == mrYes) break;
    if (answer != mrNo) {
      MainSetStatus("");
      hub.AddWinePageState = 1;
      break;
    }
    page.wRecordNumber = 0;
    match = BlankRecord();
    position = CellarFindWine({}, match, {}, filter, position, 1, kSearchAll, kSearchCellar);
  }
  if (answer != mrYes && answer != mrNo) {
    page.wRecordNumber = 0;
    return 0;
  }
  int result = 0;
  if (answer == mrYes && position > 0)
    result = addToExisting(match, position, readPage, wineryDetails);
  else
    result = addNewRecord(readPage, wineryDetails);
  afterAdd(oldQty);
  return result;
}

int MainAddWineToCellar() {
  MainBlockScope command(Hub().MainBusyCommand);
  if (!command.Acquired()) return 0;
  // The add clears the Cellar page, and may add to the very wine it shows:
  // the edit there is saved or dropped first.
  if (!MainConfirmSaveCellarChanges("Add a wine")) return 0;
  // The add reads the page itself: a display the typing asked for and that
  // has not begun is not waited for, and its request must not throttle the
  // add's own look-up of the variety's type in the guide.
  THub &hub = Hub();
  if (!hub.MainDisplayRunning && !hub.MainSearchRunning) hub.MainDisplayInterrupt = false;
  return AddWineAddWine(true);
}

int MainAddCellarPageBottles() {
  const std::string name = CellarGetField(PageRecords().CellarPageRecord, xIDFullName, 0);
  if (trimmed(name).empty()) {
    ConfirmMessage("No wine selected");
    return 0;
  }
  // More bottles of the wine shown: an edit of it is saved or dropped first,
  // as the user says, rather than taken for the wine to add (whose names
  // alone would then reach the wine already in the cellar).
  if (!MainConfirmSaveCellarChanges("Add bottles of this wine")) return 0;
  if (AddWinePageHooks().ReadCellarPage) AddWinePageHooks().ReadCellarPage();
  // The add works on a copy: a cancelled add leaves the page's wine with its
  // tags and places, which a later save of the page writes back.
  TCellar cellar = PageRecords().CellarPageRecord;
  clearBottles(cellar);
  dropHiddenDates(cellar, kCellarFirstSlot);
  int count = cellar.Data.nwStock > 0 ? cellar.Data.nwStock : 1;
  if (count > kMaxBottlesPerRecord) {
    ConfirmError("You cannot have more than 9999 bottle(s) per record");
    return 0;
  }
  const std::string typed =
      ConfirmInputBox("Adding " + name, "Add how many bottles?", std::to_string(count));
  count = StrToIntTolerant(trimmed(typed));
  if (count <= 0) return 0;
  if (count > kMaxBottlesPerRecord) {
    ConfirmError("You cannot have more than 9999 bottle(s) per record");
    return 0;
  }
  if (!ConfirmOK(16, "Caution: This will add " + std::to_string(count) + " bottle(s) of " + name +
                         " to your cellar\r\n\r\nTo add a new wine, clear all fields and enter "
                         "details of the new wine before pressing the \"Add Wine\" button"))
    return 0;
  cellar.Data.nwStock = static_cast<int16_t>(count);
  cellar.sGuideWineryDetails = AddWineBox("CellarWineryDetailsMemo");
  PageRecords().AddWinePageRecord = cellar;
  AddWineDisplayPage();
  // The notes as the save reads them: the boxes show an empty line after each.
  AddWineSetBox("AddWineNotes1", MainPageBoxText(TPageBox::CellarNotes1));
  AddWineSetBox("AddWineNotes2", MainPageBoxText(TPageBox::CellarNotes2));
  const int result = AddWineAddWine(true);
  CellarPageCleared("MainAddCellarPageBottles");
  PageRecords().CellarPageRecord.wRecordNumber = 0;
  if (TGridObject *grid = CellarGridObject()) grid->SelectRow(0);
  return result;
}

int MainAddCellarPageBottlesGuarded() {
  MainBlockScope command(Hub().MainBusyCommand);
  if (!command.Acquired()) return 0;
  return MainAddCellarPageBottles();
}
