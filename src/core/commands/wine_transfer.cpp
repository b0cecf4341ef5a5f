#include "core/commands/wine_transfer.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <vector>

#include "core/commands/cellar_page_access.h"
#include "core/commands/deletion_password.h"
#include "core/commands/file_dialog.h"
#include "core/commands/search_engine.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/page_records.h"
#include "core/model/tag_list.h"
#include "core/storage/backups.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/tag_numbers.h"
#include "core/storage/tag_routines.h"
#include "core/storage/target_places.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/storage/wine_clipboard.h"
#include "core/storage/winery_file.h"
#include "core/text/hub.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr int kIdTransfer = 3131;
constexpr int kIdMoveWines = 3132;

constexpr const char *kCRLF = "\r\n";
constexpr const char *kCellarDialogExt = "clr";
constexpr const char *kCellarDialogFilter = "Cellar (*.clr)|*.clr";
constexpr int kCellarFullError = 322;

// ---- Small record helpers ----

bool hasNames(const TCellar &record) {
  const TWineStrings &n = record.Wine.Names;
  return !n.sWinery.empty() || !n.sLabel.empty() || !n.sVariety.empty();
}

int stockOf(const TCellar &record) { return std::max<int>(0, record.Data.nwStock); }

// The four per-bottle lists of a record, split (items as stored).
struct TBottleLists {
  TStringList tags, names, cols, rows;

  explicit TBottleLists(const TCellar &record)
      : tags(CellarSplitBottleList(record.Data.sTags)),
        names(CellarSplitBottleList(record.Data.sRackNames)),
        cols(CellarSplitBottleList(record.Data.sRackCols)),
        rows(CellarSplitBottleList(record.Data.sRackRows)) {}

  void store(TCellar &record) const {
    record.Data.sTags = CellarJoinBottleList(tags);
    record.Data.sRackNames = CellarJoinBottleList(names);
    record.Data.sRackCols = CellarJoinBottleList(cols);
    record.Data.sRackRows = CellarJoinBottleList(rows);
    record.Data.sFirstTag = tags.Empty() ? std::string() : tags[0];
    TagPackBottleLists(record);
  }
  // Removes the entries of the first n bottles, so the others move up.
  void dropFirst(int n) {
    for (TStringList *list : {&tags, &names, &cols, &rows})
      for (int i = 0; i < n && !list->Empty(); ++i) list->Delete(0);
  }
  void blankBottle(int b) {
    for (TStringList *list : {&tags, &names, &cols, &rows})
      if (b < list->Count()) (*list)[b].clear();
  }
};

// Every tag the wine's bottles in stock carry is still free in the target
// (TagSameTag: "0042" and "42" are one tag); otherwise the user is told.
bool tagsAvailable(const std::string &cellarFile, const TCellar &record,
                   const std::string &suffix) {
  TStringList tags;
  TagGetBottleTags(record, tags);
  return TagIsTagAvailable(cellarFile, record, -1, &tags, {}, suffix);
}

// "/n" and "~" of a stored log as the line breaks they stand for.
std::string wineLogText(const TCellar &record) {
  std::string log = StrSlashNToCRLF(CellarGetField(record, xIDLog, 0));
  StrReplaceInPlace(log, "~", "\r");
  return log;
}

// ---- Steps of the transfer ----

// Prepares the source wine W for the target. With a quantity of 1 the one
// bottle takes the tag and the rack place the tagged source bottle had.
// False when the tag is already used in the target (the user was told).
bool prepareForTarget(TCellar &wine, const TCellarTransferRequest &r, const std::string &source,
                      const std::string &suffix) {
  TCellar original = wine;
  wine.Data.nwStock = static_cast<int16_t>(r.Quantity);
  wine.Data.nwBottlesPerCase = r.BottlesPerCase;
  CellarSetField(wine, xID2005UserField1, 0, r.UserField1);
  CellarSetField(wine, xID2005UserField2, 0, r.UserField2);
  CellarSetField(wine, xID2005Purchased, 0, r.Purchased);
  wine.Data.rPrice = r.Price;
  wine.Data.sUserNotes1 = IOCellarStoredNotes(r.Notes1);
  wine.Data.sUserNotes2 = IOCellarStoredNotes(r.Notes2);
  if (r.Quantity == 1) {
    const int b = CellarBottleIndexOfTag(source, original, r.Tag);
    const std::string rackName = CellarBottleRackName(original, b);
    const std::string rackRow = CellarBottleRackRow(original, b);
    const std::string rackCol = CellarBottleRackCol(original, b);
    RackClearRecordTagsAndLocations(wine);
    CellarSetField(wine, xIDRackName, 0, rackName);
    CellarSetField(wine, xIDRackRow, 0, rackRow);
    CellarSetField(wine, xIDRackColumn, 0, rackCol);
    if (!trimBlanks(r.Tag).empty() && !TagSetBottleTag(r.Target, wine, 0, r.Tag, suffix))
      return false;
  } else {
    TagPackBottleLists(wine);
  }
  return true;
}

std::string locationQuestion(const std::string &target, const TCellar &found) {
  const std::string location = CellarGetField(found, xID2005UserField1, 0);
  if (!location.empty() && AnsiUpperCase(IniFieldCaption(xID2005UserField1)) == "LOCATION")
    return "This wine is already in " + target + " at location " + location + "." + kCRLF + kCRLF +
           "Add to existing stock record at " + location + "?";
  return "This wine is already in " + target + "." + kCRLF + kCRLF +
         "Add to existing stock record?";
}

// Every merged notes text still fits the cellar's notes limit: a join never
// cuts the notes that the two records bring together.
bool notesFit(const TCellar &record) {
  const TCellarData &d = record.Data;
  for (const std::string *notes : {&d.sUserNotes1, &d.sUserNotes2, &d.sWinemakerNotes})
    if (static_cast<int>(StrDecodeCopy(*notes).size()) > kCellarNotesLimit) return false;
  return true;
}

// Joins the bottles to the target's record F. Answers 1 when joined, 0 when
// the join would cut notes (the caller adds a record instead), -1 on failure.
int joinExisting(TCellarTransferRequest &r, const TCellar &wine, int found,
                 const std::string &suffix) {
  TCellar target;
  IOCellarReadRecord(r.Target, target, found);
  const TCellar expected = target;
  TCellarData &d = target.Data;
  d.sUserNotes1 = IOCellarMergeNotes(d.sUserNotes1, wine.Data.sUserNotes1);
  d.sUserNotes2 = IOCellarMergeNotes(d.sUserNotes2, wine.Data.sUserNotes2);
  d.sWinemakerNotes = IOCellarMergeNotes(d.sWinemakerNotes, wine.Data.sWinemakerNotes);
  if (!notesFit(target)) {
    LogLine("CellarTransfer: joined notes would exceed the limit; adding a new record");
    return 0;
  }
  const int before = stockOf(target);
  d.nwStock = static_cast<int16_t>(before + r.Quantity);
  IOCellarStampModified(target);
  if (r.Quantity == 1) {
    if (!trimBlanks(r.Tag).empty() &&
        !TagSetBottleTag(r.Target, target, stockOf(target) - 1, r.Tag, suffix))
      return -1;
  } else {
    // The moved bottles keep their tags (not their rack places, which belong
    // to the source's racks); they follow the target's own bottles.
    for (int b = 0; b < r.Quantity; ++b) {
      const std::string tag = CellarBottleTag(wine, b);
      if (trimBlanks(tag).empty()) continue;
      if (!TagSetBottleTag(r.Target, target, before + b, tag, suffix)) return -1;
    }
  }
  if (!IOCellarModifyRecord(r.Target, target, found, expected, r.WineryDetails, "*", false))
    return -1;
  r.LookupRecord = target;
  return 1;
}

// Adds the wine as a new record beside the target's existing one.
bool addSeparately(TCellarTransferRequest &r, TCellar wine, const std::string &source,
                   const std::string &suffix) {
  const std::string log = wineLogText(wine) + "Moved from " + source + kCRLF;
  if (!prepareForTarget(wine, r, source, suffix)) return false;
  if (r.Quantity != 1 && !tagsAvailable(r.Target, wine, suffix)) return false;
  r.Unplaced = TTargetPlaces(r.Target).TakePlaces(wine, r.Quantity);
  IOCellarStampModified(wine);
  if (IOCellarAddRecord(r.Target, wine, 0, r.WineryDetails, log) < 1) {
    ErrorMsg(kCellarFullError, "Cellar is FULL");
    return false;
  }
  return true;
}

// Adds a wine the target does not hold yet.
bool addNew(TCellarTransferRequest &r, TCellar wine, const std::string &source,
            const std::string &suffix) {
  if (!prepareForTarget(wine, r, source, suffix)) return false;
  // The bottles a whole record brings must not take tags the target already
  // uses: two bottles with one tag could no longer be told apart.
  if (r.Quantity != 1 && !tagsAvailable(r.Target, wine, suffix)) return false;
  r.Unplaced = TTargetPlaces(r.Target).TakePlaces(wine, r.Quantity);
  // The wine's log starts afresh in the target with the bottles that came:
  // its history stays with the source's record, and the add line of the
  // source's own bottles would otherwise stand there a second time.
  IOCellarSetWineLog(wine, "");
  IOCellarStampModified(wine);
  if (IOCellarAddOrMergeWine(r.Target, wine) < 1) {
    ErrorMsg(kCellarFullError, "Sorry, Cellar is FULL");
    return false;
  }
  return true;
}

// The open cellar's record that is the moved wine (same key and stock),
// preferring the index it was collected at; 0 when none is.
int findMovedRecord(const TCellar &moved, int index) {
  const std::string key = CellarWineNameWithUserFields(moved);
  auto isMoved = [&](int i) {
    TCellar record;
    IOCellarReadRecord({}, record, i);
    return record.Data.nwStock == moved.Data.nwStock && CellarWineNameWithUserFields(record) == key;
  };
  const int count = IOCellarRecordCount();
  if (index >= 1 && index <= count && isMoved(index)) return index;
  for (int i = count; i >= 1; --i)
    if (isMoved(i)) return i;
  return 0;
}

// Looks the wine up in the target and joins the bottles to its record there or
// adds a record; true when the target holds them on disk.
bool addToTarget(TCellarTransferRequest &r, const TCellar &wine, const std::string &source,
                 const std::string &suffix) {
  TWineFilter lookup = BlankFilter();
  lookup.Wine.Names.sWinery = wine.Wine.Names.sWinery;
  lookup.Wine.Names.sLabel = wine.Wine.Names.sLabel;
  lookup.Wine.Names.sVariety = wine.Wine.Names.sVariety;
  lookup.Wine.iVintage = wine.Wine.iVintage;
  lookup.Wine.iVintageCopy = wine.Wine.iVintage;
  const int found =
      CellarFindWine(r.Target, r.LookupRecord, {}, lookup, 0, 0, kSearchAll, kSearchCellar);
  if (found <= 0) r.LookupRecord = BlankRecord();

  bool ok;
  if (found > 0) {
    int answer;
    if (CellarWineNameWithUserFields(r.LookupRecord) == CellarWineNameWithUserFields(wine)) {
      answer = mrYes;
    } else if (r.AddSeparately) {
      answer = mrNo;
    } else {
      answer = ConfirmYesNo(0, locationQuestion(r.Target, r.LookupRecord), true);
    }
    if (answer == mrYes) {
      const int joined = joinExisting(r, wine, found, suffix);
      ok = joined > 0 || (joined == 0 && addSeparately(r, wine, source, suffix));
    } else if (answer == mrNo) {
      ok = addSeparately(r, wine, source, suffix);
    } else {
      ok = false;
    }
  } else {
    ok = addNew(r, wine, source, suffix);
  }
  if (!ok) return false;
  IOCellarFlushDirtyRecord();
  IOCellarSave(true);
  if (CellarStore().IsChanged) {
    // The target kept its bottles only in memory: they stay where they are,
    // in the source only, and the source is not adjusted.
    LogLine("CellarTransfer: the target could not be saved; the source is not adjusted");
    IOCellarCloseDroppingChanges();
    return false;
  }
  return true;
}

// Source and target are one file (same folder and ".clr" name); the user is told.
bool refusedAsSameCellar(const std::string &target, const std::string &source) {
  if (IOCellarFolder(target) != IOCellarFolder(source) ||
      IOCellarClrFileName(target) != IOCellarClrFileName(source))
    return false;
  ErrorMsg(0, std::string("You cannot transfer wine within the same cellar") + kCRLF +
                  "Please choose another cellar to transfer the wine to");
  return true;
}

// The target must be a cellar file that is there: a missing one is named
// before the source is closed, instead of failing later as a full cellar.
bool targetExists(const std::string &target) {
  if (QFileInfo(QString::fromStdString(target)).isFile()) return true;
  ConfirmError("Cannot Open " + target);
  return false;
}

std::string chooseTargetCellar(const std::string &title) {
  return FileDialogOpen(title, IOCellarDefaultFolder(), kCellarDialogExt, kCellarDialogFilter, "");
}

void sayUnplaced(int bottles, const std::string &target) {
  if (bottles > 0) ConfirmMessage(CellarTransferUnplacedMessage(bottles, target));
}

// The request of the Cellar page's wine as shown.
TCellarTransferRequest pageRequest(const std::string &target) {
  const TCellar &rec = PageRecords().CellarPageRecord;
  TCellarTransferRequest r;
  r.Target = target;
  r.Source = CellarStore().sCellarFileName;
  r.SourceFilter = MainCellarPageFilter();
  r.RecordIndex = static_cast<uint16_t>(std::max<int>(0, rec.wRecordNumber));
  r.Notes1 = MainPageBoxText(TPageBox::CellarNotes1);
  r.Notes2 = MainPageBoxText(TPageBox::CellarNotes2);
  r.WineryDetails = MainPageBoxText(TPageBox::CellarWineryDetails);
  r.Quantity = static_cast<uint16_t>(stockOf(rec));
  r.BottlesPerCase = rec.Data.nwBottlesPerCase;
  r.UserField1 = CellarGetField(rec, xID2005UserField1, 0);
  r.UserField2 = CellarGetField(rec, xID2005UserField2, 0);
  r.Purchased = CellarGetField(rec, xID2005Purchased, 0);
  r.Price = rec.Data.rPrice;
  r.Tag = MainPageBoxText(TPageBox::CellarTag);
  r.AdjustSource = true;
  return r;
}

}  // namespace

TWineTransferHooks &WineTransferHooks() {
  static TWineTransferHooks hooks;
  return hooks;
}

std::string CellarTransferUnplacedMessage(int bottles, const std::string &target) {
  return std::to_string(bottles) + " bottle(s) arrived in " + target + " without a rack location" +
         kCRLF + "Their places there are already taken, or its racks do not have them" + kCRLF +
         kCRLF + "Their tags are kept. Select the wine there and press \"Tags and Racks\"" +
         " to give them a place";
}

std::string CellarTransferTagConflictSuffix(const std::string &target) {
  return std::string("\"") + " is already in use in " + target + kCRLF + kCRLF +
         "Wine has not been transferred";
}

int CellarFindTransferredRecord(const std::string &source, const TCellar &transferred, int index,
                                TCellar &record) {
  const std::string key = CellarWineNameWithUserFields(transferred);
  if (index >= 1 && index <= IOCellarRecordCount(source)) {
    IOCellarReadRecord(source, record, index);
    if (CellarWineNameWithUserFields(record) == key) return index;
  }
  const int count = IOCellarRecordCount(source);
  for (int i = 1; i <= count; ++i) {
    IOCellarReadRecord(source, record, i);
    if (CellarWineNameWithUserFields(record) == key) return i;
  }
  record = BlankRecord();
  return 0;
}

bool CellarTransfer(TCellarTransferRequest &r) {
  r.Unplaced = 0;
  const std::string source = r.Source.empty() ? CellarStore().sCellarFileName : r.Source;
  const std::string suffix = CellarTransferTagConflictSuffix(r.Target);
  if (refusedAsSameCellar(r.Target, source) || !targetExists(r.Target)) return false;
  // The transfer works on the cellars themselves, not on the clipboard.
  if (CellarStore().ClipboardMode) IOCellarClipboardModeOff();

  TCellar wine;
  if (r.GivenRecord.wRecordNumber == r.RecordIndex && hasNames(r.GivenRecord)) {
    wine = r.GivenRecord;
  } else {
    IOCellarReadRecord(source, wine, r.RecordIndex);
  }
  if (!hasNames(wine)) {
    LogLine("CellarTransfer: no wine at record " + std::to_string(r.RecordIndex));
    return false;
  }
  const int tagged = TagCountTaggedBottles(wine);
  if (r.Quantity >= 2 && tagged >= 2 && r.Quantity != wine.Data.nwStock) {
    ErrorMsg(0, std::string("Sorry, This record has multiple tags.") + kCRLF + kCRLF +
                    "Please transfer wines one at a time." + kCRLF + kCRLF +
                    "You can also transfer the entire stock at once.");
    return false;
  }
  if (r.Quantity == 1 && tagged >= 1 && trimBlanks(r.Tag).empty()) {
    ErrorMsg(0, "Please specify the tag to transfer.");
    return false;
  }

  TCellarBusyScope busy(kIdTransfer);
  LogLine("> CellarIO: CellarTransfer to " + r.Target);
  IOCellarFlushDirtyRecord();
  IOCellarSave(true);
  bool ok = false;
  {
    // From the close of the source to its reopening the store holds the
    // target, while the questions and messages let keys and timers through.
    TCellarSetAsideScope aside;
    // A source that could not be written stays open: closing it now would
    // leave its changes behind, and moving bottles out of it would duplicate
    // or lose them. One opened read-only is never written, and loses nothing.
    if ((CellarStore().IsChanged && !IOCellarIsReadOnly()) || !IOCellarClose()) {
      LogLine("- CellarIO: CellarTransfer stopped, the source was not saved and closed");
      return false;
    }
    ok = addToTarget(r, wine, source, suffix);
    if (!ok) r.Unplaced = 0;  // no bottle arrived
    LogLine("- CellarIO: CellarTransfer");
    // The user's cellar is the one open afterwards, whatever happened.
    IOCellarEnsureOpen(source);
  }
  if (ok) {
    CellarTransferAdjustSource(r, wine);
    LogLine("< CellarIO: CellarTransfer");
    if (r.Unplaced > 0)
      LogLine("CellarTransfer: " + std::to_string(r.Unplaced) +
              " bottle(s) arrived without a rack location");
  }
  return ok;
}

void CellarTransferAdjustSource(const TCellarTransferRequest &r, const TCellar &transferred) {
  const std::string source = r.Source.empty() ? CellarStore().sCellarFileName : r.Source;
  if (!r.AdjustSource) {
    MainSetStatus(std::to_string(r.Quantity) + " bottle(s) " + " copied to " + r.Target);
    return;
  }
  if (r.Quantity == 0 || r.GivenRecord.wRecordNumber > 0) return;

  TCellar record;
  const int index = CellarFindTransferredRecord(source, transferred, r.RecordIndex, record);
  if (index == 0) {
    ConfirmMessage(std::string("Transferred wine was not in this cellar") + kCRLF +
                   "Wine added to " + r.Target + " anyway");
    return;
  }
  const TCellar expected = record;
  int newStock = stockOf(record) - r.Quantity;
  TBottleLists lists(record);
  if (newStock < 0) {
    std::string message = std::string("You transferred more than you have in this cellar") + kCRLF +
                          "Total in " + source + " has been set to zero";
    if (TagCountTaggedBottles(record) > 0) message += " and all tags cleared";
    ConfirmMessage(message);
    newStock = 0;
  }
  if (newStock == 0) {
    RackClearRecordTagsAndLocations(record);
  } else if (r.Quantity == 1) {
    lists.blankBottle(CellarBottleIndexOfTag(source, record, r.Tag));
    lists.store(record);
  } else {
    // The target took the entries of the first bottles: they leave here.
    lists.dropFirst(r.Quantity);
    lists.store(record);
  }
  record.Data.nwStock = static_cast<int16_t>(newStock);
  record.Data.sUserNotes1 = IOCellarStoredNotes(r.Notes1);
  record.Data.sUserNotes2 = IOCellarStoredNotes(r.Notes2);
  IOCellarStampModified(record);
  if (!IOCellarModifyRecord(source, record, index, expected, r.WineryDetails, "*", false)) {
    LogLine("CellarTransferAdjustSource: record " + std::to_string(index) + " was not changed");
    return;
  }
  LogCloseLogfile();
  IOCellarFlushDirtyRecord();
  IOCellarSave(true);
  MainSetStatus(std::to_string(r.Quantity) + " bottle(s) of " + CellarFullWineName(record) +
                " transferred to " + r.Target);
}

// ---- The Cellar page's commands ----

TWineFilter MainCellarPageFilter() {
  const TCellarPageFilter &custom = CellarPageFilter();
  if (custom.CustomFilterActive) return custom.CustomFilter;
  const TCellar &record = PageRecords().CellarPageRecord;
  TWineFilter filter = BlankFilter();
  filter.Wine = record.Wine;
  filter.Data = record.Data;
  return filter;
}

void CellarPageShowRecord(int recordIndex) {
  TCellar &record = PageRecords().CellarPageRecord;
  IOCellarReadRecord({}, record, recordIndex);
  record.wRecordNumber = static_cast<int16_t>(recordIndex);
  // The boxes first, so that the commands find them even before the page is
  // painted; the display writes the same texts again.
  MainSetPageBoxText(TPageBox::CellarNotes1, IOCellarNotesText(record.Data.sUserNotes1));
  MainSetPageBoxText(TPageBox::CellarNotes2, IOCellarNotesText(record.Data.sUserNotes2));
  MainSetPageBoxText(TPageBox::CellarWineryDetails, IOCellarReadWineryDetails(record));
  MainSetPageBoxText(TPageBox::CellarTag, CellarBottleTag(record, record.Data.wAccessBottleIndex));
  // What the page read, and where: a save writes over this wine only.
  PageRecords().CellarPageShown = record;
  if (WineTransferHooks().displayCellarPageRecord) WineTransferHooks().displayCellarPageRecord();
  // The wine stays shown after the transfer: what is typed there is an edit.
  CellarPageShowsWine();
}

void CellarPageShowTransferredWine(int recordIndex, const TCellar &wine) {
  TCellar record;
  const int index = hasNames(wine) ? CellarFindTransferredRecord({}, wine, recordIndex, record) : 0;
  if (index > 0) {
    CellarPageShowRecord(index);
    return;
  }
  if (!CellarPageCleared("CellarPageShowTransferredWine")) return;
  TPageRecords &pages = PageRecords();
  pages.CellarPageRecord = BlankRecord();
  pages.CellarPageShown = BlankRecord();
  if (WineTransferHooks().displayCellarPageRecord) WineTransferHooks().displayCellarPageRecord();
}

void CellarTransferWineToCellar() {
  const std::string target = chooseTargetCellar("Transfer Wine To Cellar");
  if (target.empty()) return;
  {
    MainBlockScope block(Hub().MainBusyTransfer);
    if (block.Acquired()) {
      TCellarTransferRequest r = pageRequest(target);
      if (CellarTransfer(r)) sayUnplaced(r.Unplaced, target);
      MainRequestDisplay();
      MainUpdateButtons();
    }
  }
}

bool CellarMoveRecordToCellar(int recordIndex, bool adjustSource, std::string &target,
                              int &unplaced) {
  unplaced = 0;
  target = chooseTargetCellar("Move Record To Cellar");
  if (target.empty()) return false;
  CellarPageShowRecord(recordIndex);
  TCellarTransferRequest r = pageRequest(target);
  r.SourceFilter.Data.sCountryCode.clear();
  r.AddSeparately = true;
  r.RecordIndex = static_cast<uint16_t>(recordIndex);
  r.AdjustSource = adjustSource;
  const bool ok = CellarTransfer(r);
  unplaced = r.Unplaced;
  if (ok && adjustSource) sayUnplaced(unplaced, target);
  MainRequestDisplay();
  MainUpdateButtons();
  return ok;
}

// ---- Moving many wines ----

void CellarMoveWinesToCellar(const std::string &target, bool all) {
  TCellarBusyScope busy(kIdMoveWines);
  TCellarStore &store = CellarStore();
  if (store.ClipboardMode) IOCellarClipboardModeOff();
  IOCellarFlushDirtyRecord();
  IOCellarSave(true);
  UndoCantUndo();
  MainHourglassOn();
  MainSetStatus("Collecting wine records");
  const std::string source = store.sCellarFileName;
  // Moving a cellar's wines into itself would add them and then remove them.
  if (refusedAsSameCellar(target, source) || !targetExists(target)) {
    MainHourglassOff();
    return;
  }

  struct TMoved {
    int index;
    TCellar record;
    std::string line;
  };
  std::vector<TMoved> moved;
  bool closing = false;
  const int count = IOCellarRecordCount();
  for (int i = 1; i <= count && !closing; ++i) {
    if (MainPumpAndIsClosing()) {
      closing = true;
      break;
    }
    if (Hub().ActivePageNumber != 1 && WineTransferHooks().showCellarPage)
      WineTransferHooks().showCellarPage();
    TCellar record;
    IOCellarReadRecord({}, record, i);
    if (!(all || record.Data.nwStock == 0)) continue;
    if (trimBlanks(CellarWineName(record)).empty()) continue;
    std::string line = IOCellarRecordToCsv(source, record, IOCellarColumnList());
    LogLine("Move record=" + line);
    moved.push_back({i, record, std::move(line)});
  }
  if (closing) {
    MainHourglassOff();
    return;
  }

  IOCellarFlushDirtyRecord();
  IOCellarSave(true);
  // The store holds the target until the source is open again.
  std::optional<TCellarSetAsideScope> aside;
  aside.emplace();
  if ((store.IsChanged && !IOCellarIsReadOnly()) || !IOCellarClose()) {
    LogLine("CellarMoveWinesToCellar: the source was not saved and closed; nothing moved");
    MainHourglassOff();
    return;
  }

  bool allAdded = true;
  int added = 0;
  int unplaced = 0;
  std::optional<TTargetPlaces> places;
  for (const TMoved &m : moved) {
    TCellar record;
    IOCellarCsvToRecord(record, m.line);
    MainSetPageBoxText(TPageBox::AddWineNotes1, IOCellarNotesText(record.Data.sUserNotes1));
    if (WineTransferHooks().showNames) WineTransferHooks().showNames(record);
    if (!places) places.emplace(target);
    unplaced += places->TakePlaces(record, stockOf(record));
    // The wine keeps its own log: moving it does not erase its history.
    const int index = IOCellarAddRecord(target, record, 0, "*", "*");
    LogLine("Add record =" + m.line);
    if (MainIsClosing()) {
      MainHourglassOff();
      return;
    }
    if (index < 1) {
      ConfirmMessage(target + " is full and could not accept all records");
      allAdded = false;
      break;
    }
    ++added;
  }

  IOCellarWaitForWebQueue();
  IOCellarFlushDirtyRecord();
  IOCellarSave(true);
  const bool targetSaved = !store.IsChanged;
  if (targetSaved) {
    MainSetStatus("Backing up " + target + " after adding records");
    IOCellarBackupChangedCsv(target);
  }
  // A target that could not be saved gives the wines up: they stay in the source.
  if (targetSaved)
    IOCellarClose();
  else
    IOCellarCloseDroppingChanges();
  const bool sourceOpen = IOCellarEnsureOpen(source) && store.sCellarFileName == source;
  aside.reset();

  // Wines leave the source only once the target holds them on disk, and only
  // from the source itself.
  if (allAdded && targetSaved && sourceOpen && added > 0) {
    if (!all) {
      MainSetStatus("Removing records with zero stock");
      TRemoveEmptyWinesArm arm;
      IOCellarBackupAndRemoveEmptyWines();
    } else {
      // Exactly the moved wines go, last first so the earlier indexes stay;
      // each is found again by what it is, not only by where it stood.
      for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        const int index = findMovedRecord(it->record, it->index);
        if (index > 0) IOCellarDeleteRecord(it->record, index, true);
      }
    }
    IOCellarFlushDirtyRecord();
    IOCellarSave(true);
  } else if (!targetSaved) {
    // The failed save was reported by the save itself.
    LogLine("CellarMoveWinesToCellar: " + target + " was not saved; nothing removed from " +
            source);
  }
  UndoCantUndo();
  MainResetCellarPage();
  MainHourglassOff();
  if (targetSaved) sayUnplaced(unplaced, target);
}

bool CellarTransferZeroStockWines() {
  // The move saves, closes and redisplays the cellar: an edit of the wine
  // shown is saved or dropped before anything is chosen, as the user says.
  if (!MainConfirmSaveCellarChanges("Move entries with zero stock to another cellar")) return false;
  TDeletionCommandScope deleting;
  if (!MainDeletionPasswordOk()) return true;
  const std::string target = chooseTargetCellar("Transfer Wines With Zero Stock To Cellar");
  if (!target.empty()) CellarMoveWinesToCellar(target, false);
  return true;
}

void CellarTransferAllWines() {
  if (!MainConfirmSaveCellarChanges("Move all entries to another cellar")) return;
  TDeletionCommandScope deleting;
  if (!MainDeletionPasswordOk()) return;
  const std::string target = chooseTargetCellar("Transfer All Wines to Cellar");
  if (!target.empty()) CellarMoveWinesToCellar(target, true);
}
