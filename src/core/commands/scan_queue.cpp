#include "core/commands/scan_queue.h"

#include "core/commands/cellar_guide_values.h"
#include "core/commands/scan_logic.h"
#include "core/commands/search_engine.h"
#include "core/commands/tapvel.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_id_enum.h"
#include "core/model/field_ids.h"
#include "core/model/page_records.h"
#include "core/model/scan_prompts.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/tag_numbers.h"
#include "core/storage/tag_routines.h"
#include "core/storage/undo.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/file_routines.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// The fields of an action, in the order its line lists them.
constexpr int kActionFields[] = {xIDTag,       xID2005Barcode, xID2005Vintage,
                                 xID2005Qty,   xID2005Price,   xID2005Winery,
                                 xID2005Label, xID2005Variety, xID2005Region};

const TScanWindowHooks &window() { return ScanWindowHooks(); }

bool formExists() { return window().formExists && window().formExists(); }

void showProgress() {
  if (window().showProgress) window().showProgress();
}

void advanceProgress(int by) {
  ScanState().Progress.Position += by;
  showProgress();
}

std::string windowText(const char *control) {
  return window().text ? window().text(control) : std::string();
}

void setWindowText(const char *control, const std::string &text) {
  if (window().setText) window().setText(control, text);
}

// The cellar the record routines mean by a blank name.
const std::string &openCellar() { return CellarStore().sCellarFileName; }

bool isOpenCellar(const std::string &cellar) {
  return cellar.empty() || (CellarStore().IsOpen && cellar == openCellar());
}

// The record n of the open cellar on the Cellar page, and its wine on the
// scanning window.
void showOnCellarPage(int n) {
  const TTapvelWindowHooks &h = TapvelWindowHooks();
  TPageRecords &pages = PageRecords();
  if (h.displayCellarWine) {
    h.displayCellarWine(n);
  } else {
    IOCellarReadRecord({}, pages.CellarPageRecord, n);
    pages.CellarPageShown = pages.CellarPageRecord;
  }
  ScanShowWine(pages.CellarPageRecord);
}

// The take-out of bottle "tag" of record n of the open cellar, with its
// confirmation, and what the scan log says of it.
void takeOut(int n, const TCellar &found, const std::string &tag, const std::string &cellar) {
  TPageRecords &pages = PageRecords();
  const int stockBefore = found.Data.nwStock;
  const int countBefore = IOCellarRecordCount();
  // The bottle is named by its tag: the take-out asks no wizard which one.
  ScanShowTagsAndRacks() = false;
  if (!formExists()) return;
  const std::string name = CellarFullWineName(found);
  const std::string tagText = trimBlanks(tag).empty() ? std::string() : "Tag " + tag + " ";
  if (ScanState().TestScan) {
    ScanLogAdd(tagText + "- " + name);
    return;
  }
  std::string date = windowText(scanctl::Date);
  if (trimmed(date).empty()) {
    date = Ini().sIniToday;
    setWindowText(scanctl::Date, date);
  }
  const double day = StrToDateTolerant(date);
  const std::string taken = day > 0 ? StrDateDMY(day) : Ini().sIniToday;
  TCellar &wine = pages.CellarPageRecord;
  CellarSetField(wine, xIDDateTapveled, 0, taken);
  // The page's tag names the bottle: the found bottle's tag as stored.
  wine.Data.sFirstTag = found.Data.sFirstTag;
  {
    // The question offers the window's take-out date, not today's.
    struct TOffered {
      ~TOffered() { TapvelOfferedDate().clear(); }
    } offered;
    TapvelOfferedDate() = taken;
    MainTapvelABottle(wine, n, -1, false);
  }
  const std::string line = tagText + "Tapveled - " + name;
  TStringList &log = ScanState().Log;
  if (!log.Empty() && log[0] == "Tag " + tag)
    log[0] = line;
  else
    log.Insert(0, line);
  if (!cellar.empty()) ScanLogFromCellar(cellar);
  if (window().showLog) window().showLog();
  if (IOCellarRecordCount() != countBefore) return;
  TCellar after = BlankRecord();
  IOCellarReadRecord({}, after, n);
  if (after.Data.nwStock == stockBefore) {
    ScanLogAdd("Warning - Number of bottles not changed");
    ScanLogAdd("");
  } else if (cellar.empty() && UndoState().Action == kUndoTapvel && UndoState().Position == n) {
    // The question offered OK only: Undo takes the bottle back.
    ScanArmUndo(1);
  }
}

}  // namespace

// ---- The queue ----

TScanQueue &ScanQueue() {
  static TScanQueue queue;
  return queue;
}

void ResetScanQueue() { ScanQueue() = TScanQueue{}; }

void ScanAddActionField(TScanTagAction &action, const TCellar &record, int xID) {
  const std::string text = CellarGetField(record, xID, 0);
  if (trimBlanks(text).empty()) return;
  action.Fields.push_back({xID, fieldExportName(xID), text});
}

TScanTagAction ScanTagActionOf(const std::string &cellar, const TCellar &record,
                               const std::string &action) {
  TScanTagAction made;
  made.Action = action;
  made.Cellar = cellar;
  for (const int xID : kActionFields) {
    if (xID == xID2005Qty && record.Data.nwStock <= 0) continue;
    ScanAddActionField(made, record, xID);
  }
  return made;
}

std::string ScanTagActionLine(const TScanTagAction &action) {
  TStringList items;
  items.Add("Action=" + action.Action);
  if (!action.Cellar.empty()) items.Add("Cellar=" + action.Cellar);
  for (const TScanActionField &field : action.Fields) items.Add(field.Name + "=" + field.Value);
  return CsvJoin(items);
}

std::string ScanParseTagAction(const TScanTagAction &action, TCellar &record) {
  record = BlankRecord();
  // The stock first: the bottle lists are as long as the stock.
  for (const bool stockPass : {true, false})
    for (const TScanActionField &field : action.Fields)
      if ((field.xID == xID2005Qty) == stockPass) CellarSetField(record, field.xID, 0, field.Value);
  return trimmed(action.Action);
}

void ScanQueueTagAction(const std::string &cellar, const TCellar &record,
                        const std::string &action) {
  TScanTagAction made = ScanTagActionOf(cellar, record, action);
  LogLine("Tag Add Q:" + ScanTagActionLine(made));
  ScanQueue().Actions.push_back(std::move(made));
  ScanState().Progress.Maximum += kScanProgressPerAction;
  showProgress();
}

void ScanResetQueueWhenDone() {
  TScanQueue &queue = ScanQueue();
  if (queue.HasUnread()) return;
  queue.Actions.clear();
  queue.ReadIndex = 0;
  TScanProgress &bar = ScanState().Progress;
  bar.Position = 0;
  bar.Minimum = 0;
  bar.Maximum = 1;
  bar.Visible = true;
  showProgress();
}

int ScanProgressAfterAction(int position) { return (position + 1 + 11) / 10 * 10; }

bool ScanReadTagQueue() {
  TScanQueue &queue = ScanQueue();
  if (!queue.HasUnread()) return false;
  // The cellar open now is open again when the action ends, also when a
  // step of it fails: a search over other cellars opens them in its place.
  const std::string remembered = openCellar();
  struct TReopen {
    const std::string &cellar;
    ~TReopen() {
      try {
        if (!cellar.empty()) ScanReopenCellar(cellar);
      } catch (...) {
        LogLine("ScanReadTagQueue: " + cellar + " was not opened again");
      }
    }
  } reopen{remembered};
  const TScanTagAction action = queue.Actions[static_cast<size_t>(queue.ReadIndex)];
  ++queue.ReadIndex;
  LogLine("Tag Read Q:" + ScanTagActionLine(action));
  TCellar record = BlankRecord();
  if (AnsiUpperCase(ScanParseTagAction(action, record)) == "TAPVEL") ScanTapvelQueuedTag(record);
  return true;
}

void ScanTapvelQueuedTag(const TCellar &record) {
  TScanState &s = ScanState();
  s.ScanRecord = record;
  const std::string tag = CellarGetField(record, xID2005TagN, 0);
  const TWineFilter filter = IOCellarFilterFromRecordFull(record);
  TCellar found = BlankRecord();
  int n = 0;
  std::string foundIn;
  const auto findHere = [&] {
    ScanFreeSearches();
    TWineFilter work = filter;
    n = CellarFindTag(found, kSearchCellar, 1, work);
  };
  // In the open cellar the search itself is the test: it finds the tag as
  // the cellar holds it now, which a tag index made for it would only repeat.
  findHere();
  advanceProgress(1);
  if (n == 0 && ScanSearchOtherCellars()) {
    const std::string first = openCellar();
    for (const std::string &other : ScanMultiCellars()) {
      advanceProgress(1);
      if (n > 0 || other.empty() || other == openCellar() || other == first) continue;
      if (ScanCellarHasTag(other, tag) && IOCellarEnsureOpen(other)) {
        findHere();
        if (n > 0) foundIn = other;
      }
    }
  }
  if (n > 0) {
    showOnCellarPage(n);
    takeOut(n, found, tag, foundIn);
    if (!foundIn.empty()) ScanSaveOtherCellar(foundIn, tag);
    TPageRecords &pages = PageRecords();
    IOCellarReadRecord({}, pages.CellarPageRecord, n);
    pages.CellarPageShown = pages.CellarPageRecord;
    s.ScanRecord = pages.CellarPageRecord;
    if (TapvelWindowHooks().displayCellarPageRecord) TapvelWindowHooks().displayCellarPageRecord();
  } else {
    ScanLogAdd("Tag " + tag + " not found");
  }
  TScanProgress &bar = s.Progress;
  const int next = ScanProgressAfterAction(bar.Position);
  if (next < bar.Maximum)
    bar.Position = next;
  else
    bar.Visible = false;
  if (!ScanQueue().HasUnread()) bar.Visible = false;
  showProgress();
}

bool ScanCellarHasTag(const std::string &cellar, const std::string &tag) {
  if (trimBlanks(tag).empty()) return false;
  if (isOpenCellar(cellar)) {
    // The open cellar's tag list as it stands, brought up to date when a
    // wine line changed since it was made: a tag taken in the list is one
    // the cellar holds.
    if (!CellarStore().IsOpen) return false;
    return !TagIsTagAvailable({}, BlankRecord(), -1, nullptr, trimmed(tag), "");
  }
  const std::string index = IOCellarTaglistFileName(cellar);
  if (!FileExistsNonEmpty(index)) {
    if (!IOCellarEnsureOpen(cellar)) return false;
    TagBuildTagList({});
  }
  // The index file has a blank name line: its load answers false, and the
  // tags read are what counts.
  std::string name;
  TStringList tags;
  StrListLoadFromFile(index, name, tags);
  for (const std::string &held : tags)
    if (TagSameTag(held, tag)) return true;
  return false;
}

void ScanDeleteTagIndexFiles() {
  if (CellarStore().IsOpen) FileDeleteIfExists(IOCellarTaglistFileName({}));
  for (const std::string &other : ScanMultiCellars())
    if (!other.empty()) FileDeleteIfExists(IOCellarTaglistFileName(other));
}

// ---- The other cellars ----

bool ScanMultiCellarEnabled() { return AnsiSameText(trimmed(Ini().inisMultiCellarEnabled), "Y"); }

std::array<std::string, kScanMultiCellarCount> ScanMultiCellars() {
  std::array<std::string, kScanMultiCellarCount> cellars;
  for (int i = 0; i < kScanMultiCellarCount; ++i)
    cellars[static_cast<size_t>(i)] = trimmed(CsvItem(i, Ini().inisMultiCellars));
  return cellars;
}

void ScanStoreMultiCellars(bool enabled,
                           const std::array<std::string, kScanMultiCellarCount> &cellars) {
  std::string text = Ini().inisMultiCellars;
  for (int i = 0; i < kScanMultiCellarCount; ++i)
    text = CsvSetItem(trimmed(cellars[static_cast<size_t>(i)]), i, text);
  Ini().inisMultiCellars = text;
  Ini().inisMultiCellarEnabled = enabled ? "Y" : "N";
}

void ScanLogFromCellar(const std::string &cellar) {
  TStringList &log = ScanState().Log;
  log.Insert(log.Empty() ? 0 : 1, "  from the cellar " + IOCellarBaseName(cellar));
  if (window().showLog) window().showLog();
}

void ScanSaveOtherCellar(const std::string &cellar, const std::string &tag) {
  if (!CellarStore().IsChanged || IOCellarSave(true)) return;
  ScanLogError("The cellar " + IOCellarBaseName(cellar) +
               " could not be saved: the bottle of tag " + tag + " was not taken out");
  // The take-out is given up: the other cellar closes without it, so the
  // first cellar can open again.
  IOCellarCloseDroppingChanges();
}

bool ScanSearchOtherCellars() {
  if (!ScanMultiCellarEnabled()) return false;
  for (const std::string &other : ScanMultiCellars())
    if (!other.empty()) return true;
  return false;
}
