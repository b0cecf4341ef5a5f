/*
 * Carries out the commands that change the open cellar's records: deleting, transferring, sorting,
 * clearing a field and numbering SKUs and tags, along with the check for duplicate tags. Record
 * numbers shift when records are deleted or sorted, so the deletion of a selection finds its wines
 * by content and works from the highest number down. The Cellar page holds its own copy of a wine:
 * the clearing and numbering commands ask to save it before they rewrite the store, and the bottle
 * transfers show the wine afresh afterwards.
 */
#include "core/commands/record_maintenance.h"

#include <QFile>
#include <algorithm>
#include <set>

#include "core/commands/cellar_page_access.h"
#include "core/commands/deletion_password.h"
#include "core/commands/tapvel.h"
#include "core/commands/wine_transfer.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/grid_object.h"
#include "core/model/list_record.h"
#include "core/model/page_records.h"
#include "core/storage/backups.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/list_cellar.h"
#include "core/storage/read_only_refusals.h"
#include "core/storage/record_sort.h"
#include "core/storage/rule_engine.h"
#include "core/storage/tag_numbers.h"
#include "core/storage/undo.h"
#include "core/storage/wine_clipboard.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/main_progress.h"
#include "core/text/message_boxes.h"
#include "core/text/message_table.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"

namespace {

constexpr int kReminderRemoveZeroStock = 12;
constexpr int kReminderDeleteRecords = 10;
constexpr int kMsgSkusAllocated = 74;
constexpr int kMinimumSkuDefault = 1000;
constexpr int kDuplicatesListed = 10;
constexpr size_t kTagNumberDigits = 4;
const std::string kBr = "\r\n";

void showWineLog(const std::string &text) {
  // Without a hook the text is dropped, so the commands also run where no wine log is shown.
  if (const auto &hook = RecordMaintenanceHooks().showWineLog) hook(text);
}

// The wine's stored content without its place in the cellar.
std::string identityOf(TCellar wine) {
  // The wine is passed by value, so blanking these fields leaves the caller's copy alone. A wine
  // selected as record 12 and now at 9 gives the same text. Two identical entries do so too, which
  // is why MainFindRecordOfWine is told the indexes already taken.
  wine.wRecordNumber = 0;
  CellarSetField(wine, xID2005RecordID, 0, "");
  return IOCellarRecordToCsv({}, wine, IOCellarColumnList());
}

std::string skuOf(const TCellar &record) { return trimmed(CellarGetField(record, xIDSKU, 0)); }

// True while MainRemoveZeroStockRecords is past its save question, so a second call made meanwhile
// returns at once.
bool reentered = false;

// The grid rows of the wine the Cellar page shows after a transfer are drawn
// again from the cellar: the transfer changed its stock and places in the
// file, and nothing else repaints the rows of a wine that stays listed.
void showTransferredRows() {
  if (PageRecords().CellarPageRecord.wRecordNumber > 0) MainCellarRefreshSelectedRow();
}

}  // namespace

TRecordMaintenanceHooks &RecordMaintenanceHooks() {
  static TRecordMaintenanceHooks hooks;
  return hooks;
}

// Assigning a fresh structure puts every hook back to its default in one step.
void ResetRecordMaintenanceHooks() { RecordMaintenanceHooks() = TRecordMaintenanceHooks{}; }

TSelectedRow MainCaptureSelectedRow(int row, int record) {
  // The row keeps a full copy of the wine besides its number, because the number alone no longer
  // identifies it once the records have moved.
  TSelectedRow entry{row, record, BlankRecord()};
  IOCellarReadRecord({}, entry.Wine, record);
  return entry;
}

int MainFindRecordOfWine(const TCellar &wine, int index, const std::vector<int> &taken) {
  const std::string key = identityOf(wine);
  const int count = IOCellarRecordCount();
  const auto isWine = [&](int i) {
    if (std::find(taken.begin(), taken.end(), i) != taken.end()) return false;
    TCellar record;
    IOCellarReadRecord({}, record, i);
    return identityOf(record) == key;
  };
  // The remembered index is tried first, so among identical entries the one the user selected wins
  // if it has not moved.
  if (index >= 1 && index <= count && isWine(index)) return index;
  // The rest is searched from the end, leaving out the index already tried. A wine whose stored
  // content was edited since the selection does not match either, and the answer is then 0.
  for (int i = count; i >= 1; --i)
    if (i != index && isWine(i)) return i;
  return 0;
}

bool MainDeleteRecord(int n, bool redisplay) {
  TCellar record;
  if (!IOCellarReadRecord({}, record, n)) return false;
  // The rule action is given the number while record n is still this wine; after the deletion the
  // number would belong to another record.
  RuleAction("Deleted", n);
  // The store deletes only while the stored record is still this wine; the
  // transaction log takes its before-image there.
  const bool deleted = IOCellarDeleteRecord(record, n, redisplay);
  if (deleted) showWineLog("=== Record deleted ===");
  // From here on the steps run whether or not the store deleted the record; only an unreadable
  // record returns earlier.
  UndoCantUndo();
  CellarPageCleared("MainDeleteRecord");
  return deleted;
}

int MainDeleteSelectedRecords(const TRowSelection &selection) {
  TDeletionCommandScope deleting;
  if (selection.empty() || !MainDeletionPasswordOk()) return 0;
  // Every wine is found first, by what it is, before anything is deleted:
  // a deletion renumbers the records after it, and a sort since the selection
  // may have moved them.
  std::vector<std::pair<int, TCellar>> targets;
  std::vector<int> taken;
  for (const TSelectedRow &row : selection) {
    const int index = MainFindRecordOfWine(row.Wine, row.Record, taken);
    if (index <= 0) {
      LogLine("MainDeleteSelectedRecords: no longer in the cellar: " +
              CellarFullWineName(row.Wine));
      continue;
    }
    // An index taken by one row is refused to the next, so two selected copies of the same wine
    // lead to two different records.
    taken.push_back(index);
    targets.emplace_back(index, row.Wine);
  }
  // Highest number first: for records 3, 7 and 5 the order is 7, 5, 3, and deleting 7 leaves 3 and
  // 5 where they were found.
  std::sort(targets.begin(), targets.end(),
            [](const auto &a, const auto &b) { return a.first > b.first; });
  int deleted = 0;
  for (size_t i = 0; i < targets.size(); ++i) {
    // Only the last deletion asks for a redisplay, so the display is not asked to follow each
    // step.
    const bool last = i + 1 == targets.size();
    if (MainDeleteRecord(targets[i].first, last)) ++deleted;
  }
  UndoCantUndo();
  IOCellarFlushDirtyRecord();
  CellarPageCleared("MainDeleteSelectedRecords");
  return deleted;
}

void MainCollectSelectedRecords(const TRowSelection &selection, TListCellar &list) {
  // An empty selection leaves the list as it was; any other replaces its contents.
  if (selection.empty()) return;
  list.Clear();
  for (const TSelectedRow &row : selection) {
    TListRecord record;
    // The number is used as captured, without the search by content that the deletion makes. The
    // cellar must therefore not be sorted or shortened between the capture and this call.
    record.FromCellarIndex(row.Record);
    list.Add(record, row.Record, "*");
  }
}

void DoMainMenuCellarDeleteRecordClick(const TRowSelection &selection, TGridObject *grid) {
  MainBlockScope busy(Hub().MainBusyCommand);
  if (!busy.Acquired()) return;
  TDeletionCommandScope deleting;
  if (!MainDeletionPasswordOk()) return;
  // The scroll position is read before the deletion, which can redraw the grid, and is put back
  // afterwards.
  const int top = grid != nullptr ? grid->TopRow() : 0;
  bool hourglass = false;
  if (!selection.empty() &&
      ConfirmOK(kReminderDeleteRecords,
                "CAUTION: Deleted records and their history cannot be recovered!")) {
    MainHourglassOn();
    hourglass = true;
    int row = selection.front().Row;
    MainDeleteSelectedRecords(selection);
    if (grid != nullptr) {
      // The rows have become fewer: if row 18 was selected and 17 rows remain, the selection goes
      // to row 16, the last index.
      if (row >= grid->RowCount()) row = grid->RowCount() - 1;
      grid->SetTopRow(top);
      if (row > 1) {
        grid->SelectRow(row);
        MainCancelDisplay();
      }
    }
  }
  IOCellarFlushDirtyRecord();
  if (hourglass) MainHourglassOff();
  // The deletion cleared the page; a Cancel leaves the wine shown and any
  // edit of it as they were.
  MainUpdateButtons();
}

void MainRemoveZeroStockRecords() {
  if (MainRefuseIfCreatingSample() || reentered) return;
  if (!MainConfirmSaveCellarChanges("Remove entries with zero stock")) return;
  // The flag is set after the save question, so a refusal there has nothing to reset. No path
  // returns between here and the line that clears it; an early return added in between would block
  // the command for the rest of the run.
  reentered = true;
  TDeletionCommandScope deleting;
  if (MainDeletionPasswordOk() &&
      ConfirmOK(kReminderRemoveZeroStock, MessageText(kReminderRemoveZeroStock))) {
    const std::string &cellar = CellarStore().sCellarFileName;
    const std::string old =
        IOCellarFolder(cellar) + "Backup of " + IOCellarBaseName(cellar) + ".csv";
    // The earlier backup of this name is removed first, so a file found there after the command
    // comes from this run. For the base name "Home" it is "Backup of Home.csv" in the cellar's
    // folder.
    if (QFile::exists(QString::fromStdString(old))) QFile::remove(QString::fromStdString(old));
    MainHourglassOn();
    {
      // The arm exists for this one call only; its block ends before the page is reset.
      TRemoveEmptyWinesArm arm;
      IOCellarBackupAndRemoveEmptyWines();
    }
    MainResetCellarPage();
    UndoCantUndo();
    MainHourglassOff();
  }
  reentered = false;
}

void MainMoveZeroStockRecords() {
  if (MainRefuseIfCreatingSample()) return;
  MainBlockScope busy(Hub().MainBusyCommand);
  if (!busy.Acquired()) return;
  MainHourglassOn();
  // The stored sort order is applied again only when the transfer reports success; otherwise the
  // records keep their order.
  if (CellarTransferZeroStockWines()) SortDoTheSort("Y", Ini().inisSortList);
  MainHourglassOff();
}

void MainSortByClickedColumn(int clickedCol) {
  const TStringList &columns = Ini().inisCellarColumnList;
  if (clickedCol < 0 || clickedCol >= columns.Count() || trimBlanks(columns[clickedCol]).empty())
    return;
  MainBlockScope busy(Hub().MainBusyCommand);
  if (!busy.Acquired()) return;
  MainHourglassOn();
  // The request is an empty first entry followed by pairs of column and direction. The loop fills
  // the unused pairs with a blank column and "Up" until there are kSortRequestPairs of them: "",
  // "Vintage", "Up", "", "Up" and so on. A click always sorts upwards; a second click on the same
  // column does not reverse it.
  TStringList request{"", columns[clickedCol], "Up"};
  while (request.Count() < 1 + 2 * kSortRequestPairs) request.Add(request.Count() % 2 ? "" : "Up");
  SortDoTheSort("Y", request);
  MainHourglassOff();
}

void MainAutofitClickedColumn(TGridObject *grid, int clickedCol) {
  if (grid != nullptr && clickedCol >= 0) grid->AutoFitCol(clickedCol);
}

void MainAutofitAllColumns(TGridObject *grid) {
  if (grid != nullptr) grid->AutoFitColsAndSave();
}

void MainMoveOneBottle(int record) {
  if (record <= 0) return;
  MainBlockScope busy(Hub().MainBusyCommand);
  if (!busy.Acquired()) return;
  // The tag is read before the record is shown, because showing it can replace the text in the
  // box; it is put back for the transfer below.
  const std::string tag = MainPageBoxText(TPageBox::CellarTag);
  CellarPageShowRecord(record);
  // This copy keeps the true stock. With 6 bottles, the page's record says 1 so that one bottle is
  // requested, while the display afterwards is given the wine with its 6.
  const TCellar wine = PageRecords().CellarPageRecord;
  PageRecords().CellarPageRecord.Data.nwStock = 1;
  MainSetPageBoxText(TPageBox::CellarTag, tag);
  CellarTransferWineToCellar();
  // The page held one bottle for the request; it shows the wine as it is now.
  CellarPageShowTransferredWine(record, wine);
  showTransferredRows();
  UndoCantUndo();
}

void MainMoveAllBottlesOfRecord(int record) {
  if (record <= 0) return;
  MainBlockScope busy(Hub().MainBusyCommand);
  if (!busy.Acquired()) return;
  TCellar wine;
  // The wine is read before the transfer lowers its stock, and this earlier state is handed to the
  // page afterwards. Unlike MainMoveOrCopyRecord, this command does not delete the emptied record.
  IOCellarReadRecord({}, wine, record);
  std::string target;
  int unplaced = 0;
  CellarMoveRecordToCellar(record, true, target, unplaced);
  CellarPageShowTransferredWine(record, wine);
  showTransferredRows();
  UndoCantUndo();
}

std::string MainMoveOrCopyRecord(bool move, int record) {
  if (record <= 0) return {};
  MainBlockScope busy(Hub().MainBusyCommand);
  if (!busy.Acquired()) return {};
  Hub().MainBusyScreen = 0;
  TDeletionCommandScope deleting;
  if (move && !MainDeletionPasswordOk()) return {};
  TCellar wine;
  IOCellarReadRecord({}, wine, record);
  std::string target;
  int unplaced = 0;
  const bool transferred = CellarMoveRecordToCellar(record, move, target, unplaced);
  // Without a target name the command ends here and leaves the page and the undo state alone.
  if (target.empty()) return {};
  // A target that did not take the bottles keeps the record here. One that
  // took them holds the wine on disk: the record, lowered to no stock by the
  // transfer, leaves this cellar at once.
  bool gone = false;
  if (transferred && move) {
    TCellar left;
    // The transfer has changed the stored record, so it is looked up again from its earlier state.
    // The deletion gets the current content in left; the store would not accept the earlier copy
    // as the same wine.
    const int index = CellarFindTransferredRecord({}, wine, record, left);
    if (index > 0 && IOCellarDeleteRecord(left, index, true)) {
      gone = true;
      IOCellarFlushDirtyRecord();
      IOCellarSave(true);
    }
  }
  // For a record that has left the cellar the page gets number 0 and a blank wine, so it holds no
  // number that now belongs to another record.
  CellarPageShowTransferredWine(gone ? 0 : record, gone ? BlankRecord() : wine);
  if (gone) showWineLog("=== Record Moved ===");
  UndoCantUndo();
  IOCellarFlushDirtyRecord();
  if (transferred && !move) {
    // The count comes from the copy read before the transfer, and a negative stock is shown as 0.
    std::string message = std::to_string(std::max<int>(0, wine.Data.nwStock)) + " bottle(s) of " +
                          CellarFullWineName(wine) + " (plus their Tag and Rack information)" +
                          " copied to " + target;
    // One message for the copy: the bottles whose places were taken there
    // did not take their rack information with them.
    if (unplaced > 0) message += kBr + kBr + CellarTransferUnplacedMessage(unplaced, target);
    ConfirmMessage(message);
  }
  return target;
}

void MainClearFieldInAllRecords(int xID, const std::string &name, const std::string &questionName) {
  MainBlockScope busy(Hub().MainBusyCommand);
  // A read-only cellar is refused as the other removals refuse it: cleared
  // fields would show as removed and then never reach the file.
  if (!busy.Acquired() || MainRefuseIfReadOnly()) return;
  if (!MainConfirmSaveCellarChanges("Remove " + questionName + " from this cellar")) return;
  if (!ConfirmOK(0, "Are you sure you want to remove " + questionName +
                        " from this cellar?\r\n\r\nThis cannot be undone."))
    return;
  LogLine("Remove " + name);
  MainHourglassOn();
  const int count = IOCellarRecordCount();
  MainProgressStart(kProgressJobRemoval, 0, count, "Remove " + name,
                    "Removing " + name + " From Bottles");
  for (int n = 1; n <= count; ++n) {
    MainProgressStep(kProgressJobRemoval, n);
    TCellar record;
    IOCellarReadRecord({}, record, n);
    // A record whose field is already blank is not rewritten.
    if (trimBlanks(CellarGetField(record, xID, 0)).empty()) continue;
    CellarSetField(record, xID, 0, "");
    IOCellarRewriteRecord({}, record, n);
  }
  // The tag list and its box are rebuilt whichever field was cleared, since that field may have
  // held the tags.
  TagBuildTagList({});
  TagFillTagDropDown({});
  MainHourglassOff();
  MainResetCellarPage();
  MainProgressEnd(kProgressJobRemoval);
}

// Works in two passes: the first collects the SKUs in use and the largest number, the second
// numbers the records without one. A start above 0 is used as given, with no question for the
// number and no closing message; 0 or less asks the user.
void MainAllocateSKUs(int start) {
  if (!MainConfirmSaveCellarChanges("Allocate a unique SKU to each record")) return;
  if (CellarStore().ClipboardMode) IOCellarClipboardModeOff();
  MainHourglassOn();
  TStringList used;
  int largest = 0;
  const int count = IOCellarRecordCount();
  for (int n = 1; n <= count; ++n) {
    MainPumpAndIsClosing();
    TCellar record;
    IOCellarReadRecord({}, record, n);
    const std::string sku = skuOf(record);
    if (sku.empty()) continue;
    used.Add(sku);
    largest = std::max(largest, StrToIntTolerant(sku));
  }
  used.Sort();
  MainHourglassOff();
  // The proposal is never below 1001: a cellar without SKUs offers 1001, one whose largest is 1500
  // offers 1501.
  largest = std::max(largest, kMinimumSkuDefault);
  const bool asked = start <= 0;
  if (asked)
    start = StrToIntTolerant(ConfirmInputBox("Allocate an SKU to every record",
                                             "Starting SKU Number", std::to_string(largest + 1)));
  // This stands before the second pass, so a refused start leaves every record unchanged.
  if (start < 1) {
    ConfirmMessage("The Minimum SKU is 1");
    return;
  }
  MainHourglassOn();
  for (int n = 1; n <= count; ++n) {
    TCellar record;
    IOCellarReadRecord({}, record, n);
    // Only a blank SKU is given a number: an SKU the user wrote in any form
    // ("CH-12", "A0042") is the user's own and stays.
    if (!skuOf(record).empty()) continue;
    CellarSetField(record, xIDSKU, 0, std::to_string(start));
    IOCellarRewriteRecord({}, record, n);
    // The following number passes over those in use: after 1005, with 1006 and 1007 taken, the
    // next blank record gets 1008.
    do {
      ++start;
    } while (used.IndexOf(std::to_string(start)) >= 0);
  }
  MainHourglassOff();
  MainResetCellarPage();
  if (asked) ConfirmMsg(0, MessageText(kMsgSkusAllocated));
}

std::string MainNormaliseTagStart(const std::string &tagNext) {
  // The mark for no tags left passes through unchanged, so that the loops of
  // MainAllocateTagNumbers stop before the first record.
  if (tagNext == kTagNoneLeft) return tagNext;
  if (trimBlanks(tagNext).empty()) return TagNextTag("");
  // The text is split before its last four characters, and only digits are kept of those. "xy00z7"
  // splits into "xy" and "00z7", which becomes 0007. A text of four characters or fewer has no
  // front part, so "27" gives "0027".
  const size_t cut = tagNext.size() > kTagNumberDigits ? tagNext.size() - kTagNumberDigits : 0;
  const std::string digits = StrZeroPad(StrToIntTolerant(StrKeepNumeric(tagNext.substr(cut))),
                                        static_cast<int>(kTagNumberDigits));
  // Of a longer number only its last four digits are kept.
  return StrProperCase(
      trimmed(tagNext.substr(0, cut) + digits.substr(digits.size() - kTagNumberDigits)));
}

void MainAllocateTagNumbers(bool perBottle) {
  const std::string word = perBottle ? "Bottle" : "Record";
  // The shown wine gains tags in the store: a later save of the page's copy
  // would write its old tags back over them.
  if (!MainConfirmSaveCellarChanges("Allocate a tag number to every " + word)) return;
  TIniGlobals &ini = Ini();
  // The answer goes straight into the setting, and the loop below moves it on, so the next run
  // proposes the tag that follows the last one given.
  ini.inisTagNext = ConfirmInputBox("Allocate a tag number to every " + word, "Starting Tag Number",
                                    ini.inisTagNext);
  LogLine("Adding Tag Numbers to Every " + word);
  TagBuildTagList({});
  // This refers to the list itself, which is not rebuilt until the loop has ended; tags given
  // during the run are not looked up in it.
  const TStringList &known = CellarTagList().Tags;
  const auto isUsed = [&known](const std::string &tag) {
    for (int i = 1; i < known.Count(); ++i)
      if (known[i] == tag) return true;
    return false;
  };
  ini.inisTagNext = MainNormaliseTagStart(ini.inisTagNext);
  const int count = IOCellarRecordCount();
  for (int n = 1; n <= count && ini.inisTagNext != kTagNoneLeft; ++n) {
    TCellar record;
    IOCellarReadRecord({}, record, n);
    int bottles = record.Data.nwStock;
    // With one tag per record, a record of 6 bottles gets a tag on its first bottle only, and a
    // record without stock gets none.
    if (!perBottle) bottles = bottles > 0 ? 1 : 0;
    bool changed = false;
    for (int b = 0; b < bottles && ini.inisTagNext != kTagNoneLeft; ++b) {
      // Only an untagged bottle is given a number: a tag the user wrote in any
      // form stays.
      if (!trimBlanks(CellarBottleTag(record, b)).empty()) continue;
      CellarSetField(record, xID2005TagN, b, ini.inisTagNext);
      changed = true;
      const std::string given = ini.inisTagNext;
      // Moves on to the next tag not yet listed. The comparison with the tag just given ends the
      // search if the series comes round to it, which would otherwise loop for ever when all tags
      // are taken.
      do {
        ini.inisTagNext = TagNextTag(ini.inisTagNext);
      } while (isUsed(ini.inisTagNext) && ini.inisTagNext != given &&
               ini.inisTagNext != kTagNoneLeft);
    }
    if (changed) IOCellarRewriteRecord({}, record, n);
  }
  // The list is built again so that it holds the tags just given.
  TagBuildTagList({});
  // After numbering by record, a setting of one tag per bottle no longer fits the cellar, so it is
  // switched and the user is told.
  if (!perBottle && ini.inisTagPerBottle == "Y") {
    ini.inisTagPerBottle = "N";
    ConfirmOK(0,
              "Tag options have been set to 1 tag per record (See Tools, Options, Tags and Racks)");
  }
}

void MainCheckDuplicatedTags() {
  if (CellarStore().sCellarFileName.empty() || !CellarStore().IsOpen) {
    ConfirmMessage("Open a Cellar first");
    return;
  }
  MainHourglassOn();
  TagBuildTagList({});
  const TStringList dups = CsvSplit(TagFindDuplicateTags(CellarTagList().Tags));
  MainHourglassOff();
  // An answer without duplicates may arrive as no entry or as one empty entry, and both mean that
  // the tags are unique.
  if (dups.Count() == 0 || (dups.Count() == 1 && dups[0].empty())) {
    ConfirmOK(0, "All tag numbers in this cellar are unique");
    return;
  }
  // The search runs before the message is shown, so the Cellar page already lists the wines that
  // the message speaks of.
  if (!trimBlanks(dups[0]).empty())
    if (const auto &hook = RecordMaintenanceHooks().searchCellarFor) hook(dups[0]);
  const std::string advice = kBr + kBr + "Correct these tag(s) then check again" + kBr + kBr;
  const std::string select =
      kBr + "Select a wine then press \"Tags and Racks\" to correct the tag number";
  std::string text;
  // Ten duplicates are still listed in full; from eleven on, only the first ten are named.
  if (dups.Count() <= kDuplicatesListed) {
    text = "This tag number is duplicated" + kBr + kBr;
    for (int i = 0; i < dups.Count(); ++i) text += (i > 0 ? kBr : "") + dups[i];
    text += advice + "The Cellar page will show the wines containing the duplicated tag" + select;
  } else {
    text = "The first 10 duplicated tag numbers are " + kBr + kBr;
    for (int i = 0; i < kDuplicatesListed; ++i) text += dups[i] + kBr;
    text +=
        advice + "The Cellar page will show the wines containing the first duplicated tag" + select;
  }
  ConfirmMessage(text);
}
