/*
 * Turns barcodes and bottle tags entered in the scan window into wines added to the cellar or
 * bottles taken out of it. ScanSetMode sets two flags; ScanEnter follows them and either queues
 * the tag or runs the add or take-out at once, after which the cellar that was open before is
 * opened again. Between Enters, ScanTimerTick looks up the code being typed and reads the results
 * of the tag queue. ScanState carries the typed texts, the scan's record and the log from step to
 * step, while the main window's page records hold the wine being worked on, so they must be filled
 * before they are shown or stored.
 */
#include "core/commands/scan_logic.h"

#include <exception>

#include "core/commands/add_wine.h"
#include "core/commands/addwine_lookup.h"
#include "core/commands/cellar_commands.h"
#include "core/commands/cellar_guide_values.h"
#include "core/commands/cellar_names.h"
#include "core/commands/cellar_page_commands.h"
#include "core/commands/hub_page_routines.h"
#include "core/commands/hub_wine_routines.h"
#include "core/commands/main_menu.h"
#include "core/commands/page_entry.h"
#include "core/commands/scan_queue.h"
#include "core/commands/scheduler.h"
#include "core/commands/search_engine.h"
#include "core/commands/tapvel.h"
#include "core/guide/country_switch.h"
#include "core/guide/guide_load.h"
#include "core/guide/guide_lookup.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_id_enum.h"
#include "core/model/guide_interface.h"
#include "core/model/page_records.h"
#include "core/model/scan_prompts.h"
#include "core/model/wine_names.h"
#include "core/storage/cellar_store.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/tag_routines.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "platform/ansi_text.h"

namespace {

constexpr const char *kCrLf = "\r\n";
constexpr int kNotFoundReminder = 23;
constexpr int kStockUnchangedReminder = 34;
constexpr int kNewBarcodesReminder = 50;
constexpr int kRemoveSound = 3;

// The hints the log shows until the first scan of an add or a take-out.
const TStringList &tagHint() {
  static const TStringList hint{
      "Scan the Barcode on the tag to tapvel the specific bottle in your cellar",
      "with that tag.",
      "",
      "Hint:",
      "To look up a wine by its tag without tapveling it, scan the wine tag",
      "barcode in the tag field on the main cellar page"};
  return hint;
}

const TStringList &addHint() {
  static const TStringList hint{
      "Scan the Barcode on the bottle to add a wine to your cellar.",
      "",
      "Hints:",
      "* Enter the vintage, number of bottles, purchase price and country, then",
      "  click on the barcode field before scanning the barcode on the bottle.",
      "* If a matching barcode is not found in the database, place the ",
      "  bottle to one side then add the wine manually on the Add Wine ",
      "  screen after you have completed scanning the rest of your bottles."};
  return hint;
}

// ---- The window's controls ----

const TScanWindowHooks &window() { return ScanWindowHooks(); }

bool formExists() { return window().formExists && window().formExists(); }

// A hook that is not set reads as blank or false and swallows writes, here and in the helpers
// around it, so callers need no test of their own.
std::string text(const char *control) {
  return window().text ? window().text(control) : std::string();
}

void setText(const char *control, const std::string &value) {
  if (window().setText) window().setText(control, value);
}

bool checked(const char *control) { return window().checked && window().checked(control); }

void setChecked(const char *control, bool down) {
  if (window().setChecked) window().setChecked(control, down);
}

void setEnabled(std::initializer_list<const char *> controls, bool enabled) {
  if (!window().setEnabled) return;
  for (const char *control : controls) window().setEnabled(control, enabled);
}

void setVisible(const char *control, bool visible) {
  if (window().setVisible) window().setVisible(control, visible);
}

void focusCode() {
  if (window().focusCodeField) window().focusCodeField();
}

void showLog() {
  if (window().showLog) window().showLog();
}

bool mainActionEnabled(const char *action) {
  return window().mainActionEnabled && window().mainActionEnabled(action);
}

void setDescriptionEnabled(bool enabled) { setEnabled({scanctl::Description}, enabled); }

// ---- The main window's pages ----

void showPage(int page) {
  if (CellarCommandHooks().MainShowPageIndex) CellarCommandHooks().MainShowPageIndex(page);
}

void readCellarPage() {
  if (TapvelWindowHooks().readCellarPage) TapvelWindowHooks().readCellarPage();
}

// The main window's Clear: the current page's display reset.
void clearMainWindow() {
  if (TapvelWindowHooks().resetPageDisplay) TapvelWindowHooks().resetPageDisplay();
}

void addWineEntryState() {
  if (Scheduler().Window.AddWineEntryState) Scheduler().Window.AddWineEntryState();
}

bool isTagMode() { return ScanState().ModeWord == kScanModeTag; }

// The wine-type bits of the five type buttons.
int typeBits() {
  // Buttons that are down together have their bits combined into one value, and 0 means that none
  // is down. ScanShowWine does the reverse.
  int bits = 0;
  for (const TScanTypeButton &button : kScanTypeButtons)
    if (checked(button.Name)) bits |= button.Bit;
  return bits;
}

// Blanks do not count as typed. A region alone is not enough either: ScanFindWineToAdd then still
// goes by the barcode.
bool namesTyped() {
  return !trimmed(text(scanctl::Winery)).empty() || !trimmed(text(scanctl::Label)).empty() ||
         !trimmed(text(scanctl::Variety)).empty();
}

// ---- The add ----

// The guide wine of the Add Wine page's names lends what the add needs when
// no price was typed.
void takeGuideValues(TCellar &record) {
  TWineFilter filter = BlankFilter();
  MainAddWinePageNameFilter(filter);
  TCellar guide = BlankRecord();
  // With no guide wine of these names the record keeps the type, value and prices it came with.
  if (CellarSearchNext({}, guide, nullptr, filter, 0, 1, 1, kSearchReference) <= 0) return;
  record.Wine.bWineType = guide.Wine.bWineType;
  record.Wine.rValue = guide.Wine.rValue;
  record.Data.rPrice = guide.Data.rPrice;
  record.Data.rActualCost = guide.Data.rActualCost;
}

// The first wine of the open cellar with the Add Wine page's names; 0 when none.
int sameWineInCellar(TCellar &match) {
  TWineFilter filter = BlankFilter();
  MainAddWinePageNameFilter(filter);
  match = BlankRecord();
  return CellarFindWine({}, match, {}, filter, 0, 1, kSearchAll, kSearchCellar);
}

// What the record takes before it is added (Algorithms of the add, step 7).
void completeForAdd(TCellar &record) {
  const TScanState &s = ScanState();
  // A typed price serves as both price and value, and the guide is then not asked.
  if (!trimmed(s.TypedPrice).empty()) {
    CellarSetField(record, xID2005Price, 0, s.TypedPrice);
    CellarSetField(record, xID2005Value, 0, s.TypedPrice);
  } else {
    takeGuideValues(record);
  }
  // The record comes from a search or from the form, so its user fields and notes are first set to
  // the defaults of a new wine. This has to happen before the cellar's own wine lends its values
  // below, or the defaults would wipe them out.
  const TCellar defaults = MainNewAddWineRecord();
  record.Data.asUserField = defaults.Data.asUserField;
  record.Data.sUserNotes1 = defaults.Data.sUserNotes1;
  record.Data.sUserNotes2 = defaults.Data.sUserNotes2;
  CellarSetField(record, xID2005Purchased, 0, Ini().sIniToday);
  CellarSetField(record, xID2005TasteNext, 0, CellarGetField(record, xIDEst_TasteNext, 0));
  CellarSetField(record, xID2005HoldUntil, 0, CellarGetField(record, xIDEst_HoldTil, 0));
  CellarSetField(record, xID2005DrinkBy, 0, CellarGetField(record, xIDEst_DrinkBy, 0));
  TCellar same = BlankRecord();
  // A wine of the same names already in the cellar overrides the defaults, today's purchase date
  // and the estimated dates set above. This block must therefore stay behind them. Without such a
  // wine they stand as they are.
  if (sameWineInCellar(same) > 0) {
    constexpr int kLent[] = {xID2005UserNotes1, xID2005UserNotes2, xID2005UserField1,
                             xID2005UserField2, xID2005UserField3, xID2005UserField4,
                             xID2005UserField5, xID2005UserField6, xID2005UserField7,
                             xID2005UserField8, xID2005UserField9, xID2005UserField10,
                             xID2005Purchased,  xID2005Best,       xID2005Merit,
                             xID2005TasteNext,  xID2005HoldUntil,  xID2005DrinkBy};
    for (const int xID : kLent) CellarSetField(record, xID, 0, CellarGetField(same, xID, 0));
  }
  // ScanFindWineToAdd replaced the page's record with its own result, and a wine made from typed
  // names has no barcode in it. The code is taken back from the scan's record.
  if (!trimmed(s.TypedCode).empty())
    CellarSetField(record, xID2005Barcode, 0, CellarGetField(s.ScanRecord, xID2005Barcode, 0));
  // The wine goes in with at least one bottle: "0" adds 1, "6" adds 6.
  const int bottles = StrToIntTolerant(trimmed(text(scanctl::Bottles)));
  record.Data.nwStock = static_cast<int16_t>(bottles < 1 ? 1 : bottles);
}

// The add of the typed barcode; processed (true) unless the wine was not
// found; n the record number of the added wine.
bool scanAdd(int &n) {
  TScanState &s = ScanState();
  TPageRecords &pages = PageRecords();
  // The vintage is compared as a four-digit number, before a page record is touched. A refusal
  // counts as processed, so processCode clears the boxes for the next scan, while n stays 0.
  if (StrToIntTolerant(s.TypedVintage) > Ini().IniThisYear) {
    ScanLogError("You cannot add wines with a vintage later than this year");
    return true;
  }
  // This must run before the search: ScanFindWineToAdd puts the scan's record on the Add Wine page
  // first, and completeForAdd later reads the barcode from it.
  ScanResetScanRecord();
  // Asked now because ScanShowWine below writes the found wine's names into the same boxes. Asked
  // later, a wine known by its barcode would look typed and be counted as a new barcode.
  const bool namesFromForm = namesTyped();
  ScanFreeSearches();
  ScanFindWineToAdd();
  // A reference to the shared page record, not a copy: the vintage, the peak and what
  // completeForAdd sets all land on the wine that the Add Wine page holds.
  TCellar &record = pages.AddWinePageRecord;
  // A peak already known is kept; the guide's answer replaces just the no-year code.
  if (record.Wine.iPeak == kNoYearCode)
    record.Wine.iPeak = static_cast<int8_t>(YearTextToCode(MainGuidePeak(record)));
  // A test scan ends here, before the pages are redrawn or the prompts switched off. With the code
  // 123 the log gets "Barcode 123 - " and the wine's name, or "not found".
  if (s.TestScan) {
    const std::string name = CellarFullWineName(record);
    const std::string code = trimmed(s.TypedCode).empty() ? "" : "Barcode " + s.TypedCode + " ";
    ScanLogAdd(code + "- " + (trimmed(name).empty() ? std::string("not found") : name));
    return true;
  }
  AddWineDisplayPage();
  ScanShowWine(record);
  MainUpdateButtons();
  // The record now is the found wine, without the vintage that ScanResetScanRecord had set, so the
  // typed one is applied again and the page redrawn with it.
  if (!trimmed(s.TypedVintage).empty()) {
    IOCellarSetVintageAndEstimate({}, record, static_cast<int8_t>(YearTextToCode(s.TypedVintage)));
    AddWineDisplayPage();
  }
  // The prompts stay off until the add is over. Both the normal end and the catch below switch
  // them on again, or an exception would leave them off after the scan.
  ScanSetPrompts(false);
  bool processed = true;
  try {
    // A wine found or typed has a name; the add button itself takes every
    // click and says what is missing.
    const TWineStrings &names = record.Wine.Names;
    const bool named = !trimmed(names.sWinery).empty() || !trimmed(names.sLabel).empty() ||
                       !trimmed(names.sVariety).empty();
    if (named && mainActionEnabled(scanctl::AddAWine)) {
      ScanFreeSearches();
      completeForAdd(record);
      AddWineDisplayPage();
      // The text is put together after completeForAdd, which sets the stock, and before the add
      // runs, so it names the wine as it was offered, such as "(2) " and the full name.
      const std::string wine =
          "(" + std::to_string(record.Data.nwStock) + ") " + CellarFullWineName(record);
      const int number = AddWineAddWine(false);
      LogLine("Add " + wine);
      // The log says what happened: an add the user cancelled added nothing.
      ScanLogAdd((number > 0 ? "Add " : "Not added ") + wine);
      if (!trimmed(CellarGetField(record, xIDFullName, 0)).empty()) clearMainWindow();
      if (number > 0) {
        // A positive number is handed back so that processCode can read the stored record and show
        // it. After a cancelled add n stays 0.
        n = number;
        // A barcode the guide did not know, added with the names typed.
        if (namesFromForm && !trimmed(s.TypedCode).empty()) ++s.NewBarcodes;
      }
      setDescriptionEnabled(false);
      setText(scanctl::Bottles, "1");
    } else {
      const std::string message = "Bottle Barcode " + s.TypedCode + " not found" + kCrLf +
                                  "Manually add on the \"Add Wine to Cellar\" page";
      ConfirmMsg(kNotFoundReminder, message);
      // ScanLogAdd puts each line on top, so the instruction goes in first and ends up below the
      // line that names the barcode.
      ScanLogAdd("Manually add on the \"Add Wine to Cellar\" page");
      ScanLogAdd("Bottle Barcode " + s.TypedCode + " not found");
      pages.AddWinePageRecord = BlankRecord();
      AddWineDisplayPage();
      ScanShowWine(BlankRecord());
      setDescriptionEnabled(true);
      // With false, processCode leaves the code, vintage and price in their boxes and does not arm
      // the undo.
      processed = false;
    }
  } catch (...) {
    ScanSetPrompts(true);
    throw;
  }
  ScanSetPrompts(true);
  return processed;
}

// ---- The immediate take-out ----

// The wine that carries the tag: in the open cellar, then in the other
// cellars, each opened in turn (foundIn names the one it was found in); 0
// when none.
int findTaggedWine(const std::string &code, int vintageCode, std::string &foundIn) {
  ScanFreeSearches();
  if (!ScanState().FormOpen) return 0;
  int n = ScanFindTagCandidate(code, vintageCode);
  if (n == 0 && ScanSearchOtherCellars()) {
    // Opening a cellar replaces the one that was open. On a hit the loop stops with that cellar
    // still open, because n is a record number in it and the take-out works there. processCode
    // goes back to the first cellar at the end.
    for (const std::string &other : ScanMultiCellars()) {
      if (n > 0) break;
      // Blank names and cellars that do not open are passed over, and the search goes on with the
      // next one.
      if (other.empty() || !IOCellarEnsureOpen(other)) continue;
      CellarCaption();
      ScanFreeSearches();
      n = ScanFindTagCandidate(code, vintageCode);
      if (n > 0) foundIn = other;
    }
  }
  return n;
}

// The take-out of the typed tag; processed unless nothing was found.
bool scanTakeOut() {
  TScanState &s = ScanState();
  TPageRecords &pages = PageRecords();
  ScanResetScanRecord();
  const std::string code = trimmed(s.TypedCode);
  // A blank vintage becomes the no-year code, which ScanFindTagCandidate takes as a match for
  // whatever vintage the wine has.
  const int vintage =
      trimmed(s.TypedVintage).empty() ? kNoYearCode : YearTextToCode(s.TypedVintage);
  std::string foundIn;
  const int n = findTaggedWine(code, vintage, foundIn);
  if (n > 0) {
    // Either way the wine has to be in the Cellar page's record afterwards, as the rest of the
    // take-out reads and changes it there. Without the hook it is read in directly.
    if (TapvelWindowHooks().displayCellarWine) {
      TapvelWindowHooks().displayCellarWine(n);
    } else {
      IOCellarReadRecord({}, pages.CellarPageRecord, n);
      pages.CellarPageShown = pages.CellarPageRecord;
    }
    CellarPageShowsWine();
    TCellar &wine = pages.CellarPageRecord;
    // The stored tag of the bottle that matched is used, not the typed text. ScanFindTagCandidate
    // already made sure that record n has such a bottle, so the index is not negative.
    wine.Data.sFirstTag = CellarBottleTag(wine, CellarFindBottleOfTag(wine, code));
    AddWineSetBox("sCellarTag", code);
    // The bottle goes out on the window's take-out date.
    const double day = StrToDateTolerant(text(scanctl::Date));
    // Without a usable date in the box the record's own date is left alone.
    if (day > 0) CellarSetField(wine, xIDDateTapveled, 0, StrDateDMY(day));
  }
  // A tag hit is not enough: the wine also needs a winery and at least one bottle. The test of n
  // comes first because after a miss the page's record still holds the wine shown earlier.
  const TCellar &candidate = pages.CellarPageRecord;
  const bool found =
      n > 0 && !trimmed(candidate.Wine.Names.sWinery).empty() && candidate.Data.nwStock > 0;
  if (!found) {
    if (!code.empty()) ScanLogAdd(text(scanctl::LabelCode) + " " + code + " - Not found");
    setText(scanctl::Code, "");
    return false;
  }
  MainUpdateButtons();
  if (!mainActionEnabled(scanctl::TapvelOrModify)) return true;
  // Kept as a number because the candidate refers to the page's record, which the take-out works
  // on; read from there afterwards it could already be the new stock.
  const int stockBefore = candidate.Data.nwStock;
  ScanShowWine(candidate);
  ScanSetPrompts(false);
  if (s.TestScan) {
    ScanLogAdd("Barcode " + code + " - " + CellarFullWineName(candidate));
    // The prompts were switched off just above, so this early return has to switch them on itself.
    ScanSetPrompts(true);
    return true;
  }
  try {
    MainTapvelOrModifyRecord(true, true, true);
  } catch (...) {
    ScanSetPrompts(true);
    throw;
  }
  ScanSetPrompts(true);
  // The blank line goes in first and so ends up under the status text, parting it from the earlier
  // scan's lines.
  ScanLogAdd("");
  ScanLogAdd(Hub().MainStatusText);
  // A blank name means that the bottle came from the cellar that was open anyway. Another cellar
  // is saved here, before processCode switches back to the first one.
  if (!foundIn.empty()) {
    ScanLogFromCellar(foundIn);
    ScanSaveOtherCellar(foundIn, code);
  }
  // The stock is read again from the cellar rather than from the page. The same number as before,
  // say 6 and 6, brings the reminder; a record that cannot be read brings none.
  TCellar after = BlankRecord();
  if (IOCellarReadRecord({}, after, n) && after.Data.nwStock == stockBefore)
    ConfirmMsg(kStockUnchangedReminder, "The number of bottles of this wine was not changed");
  return true;
}

// The log tidied before a scan's result goes on it.
void tidyLog() {
  TScanState &s = ScanState();
  TStringList &log = s.Log;
  // The first scan of a session drops the whole hint. Later scans keep earlier results and take
  // away just an error on top.
  if (s.HintsShown) {
    log.Clear();
    s.LogWhite = true;
    s.HintsShown = false;
  } else {
    // ScanLogError leaves its message on top with a blank line under it, so the two are removed as
    // a pair before the next result is written.
    if (!log.Empty() && log[0].starts_with("***")) {
      log.Delete(0);
      if (!log.Empty() && trimmed(log[0]).empty()) log.Delete(0);
    }
    // Both hints contain these words, so a hint that is still in the log goes as a whole.
    if (log.Text().find("Scan the Barcode") != std::string::npos) log.Clear();
  }
  showLog();
}

// Enter in add or immediate take-out mode.
void processCode() {
  TScanState &s = ScanState();
  const std::string code = text(scanctl::Code);
  if (trimmed(code).empty()) return;
  // Remembered before the scan starts, as a take-out may leave another cellar open.
  const std::string remembered = CellarStore().IsOpen ? CellarStore().sCellarFileName : "";
  // Stops the countdown so that no live look-up of this code falls due during the scan.
  // ScanTimerTick also steps aside while an Enter is running.
  Hub().CountdownScan = 0;
  ScanFreeSearches();
  try {
    s.TypedCode = trimmed(code);
    // The year is widened to four digits here because scanAdd compares it with this year as a
    // plain number.
    s.TypedVintage = StrYear2To4(trimmed(text(scanctl::Vintage)));
    // Read as the wine pages' price boxes are: "1,5" is one and a half in
    // either locale, where the reading of a stored amount takes it for 0.
    s.TypedPrice = typedToDotDecimal(trimmed(text(scanctl::Price)));
    tidyLog();
    // The add alone fills this in. A take-out leaves it 0, which selects the Cellar page further
    // down.
    int n = 0;
    const bool processed = s.AddFlag == 1 ? scanAdd(n) : scanTakeOut();
    if (processed) {
      ScanArmUndo(2);
      setEnabled({scanctl::AddAWine, scanctl::TapvelOrModify}, false);
      MainBlockScope pageUpdate(Hub().MainBusyScreen);
      ScanClearFields();
      AddWineSetBox("sAddWineVintage", "");
    }
    TPageRecords &pages = PageRecords();
    // 0 also covers a test scan, a refused vintage and an add that added nothing: the window goes
    // back to the Cellar page's wine. A positive number is read back from the cellar, so the page
    // and the window show the wine as it was stored.
    if (n == 0) {
      readCellarPage();
      ScanShowWine(pages.CellarPageRecord);
      ClearSome();
      ScanResetScanRecord();
    } else {
      addWineEntryState();
      IOCellarReadRecord({}, pages.AddWinePageRecord, n);
      AddWineDisplayPage();
      ScanShowWine(pages.AddWinePageRecord);
    }
  } catch (const std::exception &e) {
    LogLine(std::string("Scan: ") + e.what());
  } catch (...) {
    LogLine("Scan: the scan ended early");
  }
  // Reached after a good scan and after both catches, since neither throws on, so a failed scan
  // does not leave another cellar open. With no cellar open at the start there is nothing to go
  // back to.
  if (!remembered.empty()) ScanReopenCellar(remembered);
}

// Enter in queued tag mode: the tag is queued and the field cleared.
void queueCode() {
  const std::string code = trimmed(text(scanctl::Code));
  if (code.empty()) return;
  LogLine("Tag Entered:" + code);
  // The form is read before the code box is emptied: ScanCodeChanged, which answers a change of
  // that box, blanks the winery, label, variety and region boxes that go into this record.
  const TCellar record = ScanRecordFromForm(code);
  setText(scanctl::Code, "");
  setEnabled({scanctl::TapvelOrModify}, false);
  // Comes before the new entry is queued, so that it judges the queue as it stood without this
  // tag.
  ScanResetQueueWhenDone();
  ScanQueueTagAction({}, record, kScanActionTapvel);
}

// The live look-ups of a code while it is typed.
void lookUpTag(const std::string &code) {
  TWineFilter filter = BlankFilter();
  filter.Data.sFirstTag = code;
  TCellar found = BlankRecord();
  const int n = CellarFindTag(found, kSearchCellar, 1, filter);
  // An unknown or half-typed tag leaves the page as it is; a hit is just displayed, with no change
  // to the stock.
  if (n <= 0) return;
  if (TapvelWindowHooks().displayCellarWine) {
    TapvelWindowHooks().displayCellarWine(n);
  } else {
    IOCellarReadRecord({}, PageRecords().CellarPageRecord, n);
  }
}

void lookUpBarcode(const std::string &code) {
  TCellar found = BlankRecord();
  // A code that is not found leaves the Add Wine page's record untouched.
  if (CellarFindBarcode({}, found, code) <= 0) return;
  // The wine is shown on the Add Wine page: a guide's wine is no wine of
  // the cellar that the Cellar page could take a bottle of.
  PageRecords().AddWinePageRecord = found;
  AddWineDisplayPage();
}

}  // namespace

// ---- State ----

TScanState &ScanState() {
  static TScanState state;
  return state;
}

// Assigns fresh values into the one static object, so references to the state taken earlier stay
// valid.
void ResetScanState() { ScanState() = TScanState{}; }

TScanWindowHooks &ScanWindowHooks() {
  static TScanWindowHooks hooks;
  return hooks;
}

// ---- The session ----

TScanSession::TScanSession()
    : m_cellar(CellarStore().IsOpen ? CellarStore().sCellarFileName : std::string()),
      m_maxVintages(Ini().IniMaxVintages) {
  TScanState &s = ScanState();
  s.NewBarcodes = 0;
  s.TestScan = false;
  // Has to be set before ScanSetMode runs, which writes the mode's hint into the emptied log while
  // this is true.
  s.HintsShown = true;
  s.Activated = false;
  s.LastLookedUp.clear();
  s.Log.Clear();
  s.LogWhite = false;
  // Held at 1 for as long as the session lives. The earlier limit was saved in the member list
  // above, and the destructor puts it back.
  Ini().IniMaxVintages = 1;
}

// The limit is restored first because reopening the cellar may throw. That exception is caught and
// logged here: one that left a destructor would end the program.
TScanSession::~TScanSession() {
  Ini().IniMaxVintages = m_maxVintages;
  try {
    if (!m_cellar.empty()) ScanReopenCellar(m_cellar);
  } catch (...) {
    LogLine("Scan: " + m_cellar + " was not opened again");
  }
}

// The order matters: the flag is cleared after the cancel, so that the next search starts with it
// down.
void ScanFreeSearches() {
  MainCancelDisplay();
  Hub().MainDisplayInterrupt = false;
}

// When the cellar is already the open one nothing is redrawn. Otherwise the caption and page are
// refreshed even if opening failed, so they do not go on showing the cellar left behind.
bool ScanReopenCellar(const std::string &cellar) {
  const TCellarStore &store = CellarStore();
  if (store.IsOpen && store.sCellarFileName == cellar) return true;
  const bool open = IOCellarEnsureOpen(cellar);
  CellarCaption();
  MainResetCellarPage();
  MainRequestDisplay();
  return open;
}

// ---- The window's life ----

void ScanSetMode(int tagFlag, int addFlag) {
  TScanState &s = ScanState();
  // The flags 0 and 1 mean adding by barcode, 1 and 0 queued tags, 0 and 0 the immediate take-out.
  // ScanEnter chooses by the first flag, processCode by the second.
  s.TagFlag = tagFlag;
  s.AddFlag = addFlag;
  setText(scanctl::Date, Ini().sIniToday);
  const bool add = tagFlag != 1 && addFlag == 1;
  if (add) {
    setText(scanctl::LabelCode, "Barcode on the Bottle");
    setEnabled({scanctl::MultiCellars}, false);
    s.ModeWord = "Barcode";
  } else {
    setText(scanctl::LabelCode, "Wine Tag Barcode");
    setEnabled({scanctl::MultiCellars}, true);
    s.ModeWord = std::string(kScanModeTag);
    if (s.HintsShown) s.Log = tagHint();
  }
  s.Verb = addFlag == 1 ? "Add" : "Tapvel";
  setText(scanctl::Caption, s.Verb + " Wines By Scanning the " + s.ModeWord);
  if (addFlag == 1) {
    setEnabled(
        {scanctl::Bottles, scanctl::BottlesLabel, scanctl::BottlesSpin, scanctl::Price,
         scanctl::PriceLabel, scanctl::Country, scanctl::CountryLabel, scanctl::ShowTagsRacks},
        true);
    // The blank first entry goes into a copy, so that no country can be chosen here while the ini
    // list stays as it is.
    TStringList countries = Ini().inisCountries;
    countries.Insert(0, "");
    if (window().setItems) window().setItems(scanctl::Country, countries);
    setText(scanctl::Country, AddWineBox("sAddWineCountry"));
    showPage(kAddWinePage);
    if (s.HintsShown) s.Log = addHint();
  } else {
    showPage(kCellarPage);
    setEnabled({scanctl::Bottles, scanctl::BottlesLabel, scanctl::BottlesSpin, scanctl::Price,
                scanctl::PriceLabel, scanctl::Country, scanctl::CountryLabel},
               false);
    setChecked(scanctl::ShowTagsRacks, true);
    setText(scanctl::Country, "");
    if (trimmed(text(scanctl::Date)).empty()) setText(scanctl::Date, Ini().sIniToday);
  }
  // One of the two action buttons is visible, depending on the add flag.
  setVisible(scanctl::AddAWine, addFlag == 1);
  setVisible(scanctl::TapvelOrModify, addFlag != 1);
  setEnabled({scanctl::Price}, addFlag == 1);
  setEnabled({scanctl::Date, scanctl::DateLabel, scanctl::DatePicker}, addFlag != 1);
  setEnabled({scanctl::Vintage, scanctl::VintageLabel, scanctl::VintageSpin}, tagFlag != 1);
  setEnabled({scanctl::TagTapvel}, tagFlag == 1);
  setEnabled({scanctl::BarcodeAdd}, tagFlag != 1);
  s.HintText = s.HintsShown ? s.Log.Text() : std::string();
  showLog();
}

void ScanFormCreated() { ScanState().FormOpen = true; }

// The countdown starts at once if the queue holds unread results; otherwise typing starts it,
// through ScanCodeChanged.
void ScanFormActivated() {
  TScanState &s = ScanState();
  s.FormOpen = true;
  ScanDeleteTagIndexFiles();
  // The log keeps what it holds: the mode's hint until the first scan, then
  // the results, also when the window comes back from another one.
  Hub().CountdownScan = ScanQueue().HasUnread() ? kScanPollTicks : 0;
  s.Activated = true;
}

void ScanFormDeactivated() { Hub().CountdownScan = 0; }

// The flag goes down as soon as closing begins: from then on ScanEnter refuses, a tag search gives
// up and a late tick does no look-up.
void ScanFormCloseQuery() {
  Hub().CountdownScan = 0;
  ScanState().FormOpen = false;
}

void ScanFormClosed() {
  TScanState &s = ScanState();
  s.FormOpen = false;
  Hub().CountdownScan = 0;
  MainResetCellarPage();
  // ScanSetPrompts copied the window's tick box into this setting. Setting it back to true ends
  // that choice with the window.
  ScanShowTagsAndRacks() = true;
  if (s.NewBarcodes > 0)
    ConfirmMsg(kNewBarcodesReminder,
               "You have added " + std::to_string(s.NewBarcodes) + " new barcode(s)" + kCrLf +
                   "With \"Anonymously contribute my wine names and images\" ticked in Tools, "
                   "Options, they are sent to the wine guide, so that other users find these "
                   "wines by their barcodes too.");
  s.NewBarcodes = 0;
}

// ---- Typing and Enter ----

void ScanCodeChanged() {
  // A further change sets the countdown back to its full length, so the look-up waits for a pause
  // in the typing.
  Hub().CountdownScan = kScanPollTicks;
  if (!ScanState().FormOpen) return;
  // Names left from the previous code must go: namesTyped would take them for typed ones, and
  // ScanFindWineToAdd would then use them instead of the new barcode.
  for (const char *box : {scanctl::Winery, scanctl::Label, scanctl::Variety, scanctl::Region})
    setText(box, "");
}

// A finished scan switches both buttons off. The next key typed in the code box makes them usable
// again.
void ScanCodeKeyTyped() {
  if (ScanState().FormOpen) setEnabled({scanctl::AddAWine, scanctl::TapvelOrModify}, true);
}

void ScanEnter() {
  TScanState &s = ScanState();
  // A scan pumps window messages while it works: an Enter that arrives
  // meanwhile must not start a second scan inside the first.
  if (!s.FormOpen || ScanState().EnterRunning) return;
  ScanState().EnterRunning = true;
  try {
    if (s.TagFlag == 1)
      queueCode();
    else
      processCode();
  } catch (...) {
    // The flag has to come down before the exception goes on, or later Enters would be refused and
    // ticks would do nothing.
    ScanState().EnterRunning = false;
    throw;
  }
  ScanState().EnterRunning = false;
}

void ScanTimerTick() {
  TScanState &s = ScanState();
  THub &hub = Hub();
  if (!s.FormOpen) {
    // A closed window gets no work, but the countdown is set again so that the tick comes back.
    hub.CountdownScan = kScanPollTicks;
    return;
  }
  // The countdown stays at 0 during the work and is set again on the last line. A tick that gives
  // way to a running Enter, or that fails, leaves it at 0 until something else, such as
  // ScanCodeChanged, sets it.
  hub.CountdownScan = 0;
  if (ScanState().EnterRunning) return;
  ScanFreeSearches();
  try {
    const std::string code = trimmed(text(scanctl::Code));
    // A code resting in the box is looked up once, not on every tick, and not while the queue
    // holds actions.
    if (ScanQueue().Actions.empty() && !code.empty() && code != s.LastLookedUp) {
      // Noted before the look-up, so that a code whose look-up throws is not tried again on the
      // next tick.
      s.LastLookedUp = code;
      if (s.TagFlag == 1)
        lookUpTag(code);
      else
        lookUpBarcode(code);
    }
    if (ScanQueue().HasUnread()) {
      ScanReadTagQueue();
      clearMainWindow();
      ScanShowWine(BlankRecord());
      // The main window was just cleared, so a code typed in the meantime is put back into its
      // boxes, and for a tag into the page's record too.
      s.TypedCode = text(scanctl::Code);
      if (s.TagFlag == 1) {
        AddWineSetBox("sCellarTag", s.TypedCode);
        PageRecords().CellarPageRecord.Data.sFirstTag = s.TypedCode;
      } else {
        AddWineSetBox("sAddwineBarcode", s.TypedCode);
        AddWineSetBox("sCellarBarcode", s.TypedCode);
      }
    }
  } catch (const std::exception &e) {
    LogLine(std::string("ScanTimerTick: ") + e.what());
    return;
  } catch (...) {
    LogLine("ScanTimerTick: the tick ended early");
    return;
  }
  hub.CountdownScan = kScanPollTicks;
}

// ---- Buttons and fields ----

void ScanArmUndo(int lines) {
  ScanState().UndoLogLines = lines;
  setEnabled({scanctl::Undo}, true);
  if (window().setHint) window().setHint(scanctl::Undo, "Undo the last bottle scanned");
}

void ScanUndo() {
  // A refused undo leaves the scan standing, and its lines in the log.
  if (MainEditUndo()) {
    TStringList &log = ScanState().Log;
    // The newest lines are at the top, so the scan's own lines are the first to go. The loop also
    // ends when the log runs empty.
    for (int i = 0; i < ScanState().UndoLogLines && !log.Empty(); ++i) log.Delete(0);
    showLog();
  }
  // Switched off after a refusal as well; the next processed scan arms it again.
  setEnabled({scanctl::Undo}, false);
  if (window().setHint) window().setHint(scanctl::Undo, "Can't Undo");
}

void ScanClearAll() {
  ScanClearFields();
  clearMainWindow();
  focusCode();
}

void ScanSwitchToAdd() {
  ScanSetMode(0, 1);
  focusCode();
}

void ScanSwitchToQueuedTag() {
  Ini().inisSpeedBarcode = std::string(kScanSpeedTag);
  ScanSetMode(1, 0);
}

void ScanVintageChanged() {
  ScanState().TypedVintage = StrYear2To4(trimmed(text(scanctl::Vintage)));
}

void ScanTestScanClicked() {
  ScanState().TestScan = checked(scanctl::TestScanOnly);
  focusCode();
}

void ScanCountryChanged() {
  const std::string country = text(scanctl::Country);
  AddWineSetBox("sAddWineCountry", country);
  // The blank entry that ScanSetMode added is not in the ini list. Choosing it stores the blank
  // but loads no guide.
  if (Ini().inisCountries.IndexOf(country) >= 0) {
    MainHourglassOn();
    try {
      RefInitData(IniCountryToCode(country));
      MainBgndInit(false);
      if (window().fillNameLists) window().fillNameLists();
    } catch (...) {
      // The hourglass has to be switched off on this path too before the exception goes on.
      MainHourglassOff();
      throw;
    }
    MainHourglassOff();
  }
  focusCode();
}

// Offers the labels and varieties of the typed winery. RefIndexOfNames gives a first guide record,
// and the loop reads on from there until the winery changes, which relies on one winery's wines
// standing next to each other in the guide.
void ScanWineryNames() {
  const std::string winery = trimmed(text(scanctl::Winery));
  if (winery.empty() || !window().items || !window().setItems) return;
  TWineFilter filter = BlankFilter();
  filter.Wine.Names.sWinery = winery;
  TCellar wine = BlankRecord();
  int n = RefIndexOfNames(wine, filter);
  if (n <= 0) return;
  setText(scanctl::Region, StrDecodeCopy(RefRegionForGrouping(wine)));
  // Works on copies of the lists as they stand and adds the names they lack, so earlier entries
  // remain. The window gets both lists once the walk is over.
  TStringList labels = window().items(scanctl::Label);
  TStringList varieties = window().items(scanctl::Variety);
  // Record numbers start at 1, so the last guide wine is the one numbered GuideWineCount().
  while (n > 0 && n <= GuideWineCount()) {
    ID2Record(n, 0, wine);
    if (CellarNameMismatch(wine.Wine.Names.sWinery, winery)) break;
    ListIndexOrAddProper(labels, wine.Wine.Names.sLabel);
    ListIndexOrAddProper(varieties, wine.Wine.Names.sVariety);
    ++n;
  }
  window().setItems(scanctl::Label, labels);
  window().setItems(scanctl::Variety, varieties);
}

// ---- The scan log ----

void ScanLogAdd(const std::string &line) {
  ScanState().Log.Insert(0, line);
  showLog();
}

void ScanLogError(const std::string &message) {
  MainPlaySound(kRemoveSound);
  TStringList &log = ScanState().Log;
  // An error already on top has brought its own blank line, so errors in a row stand together
  // without gaps.
  if (log.Empty() || !log[0].starts_with("***")) log.Insert(0, "");
  log.Insert(0, "*** " + message + " ***");
  showLog();
}

// ---- The wine of a scan ----

void ScanResetScanRecord() {
  TScanState &s = ScanState();
  TCellar record = BlankRecord();
  // Works from the texts stored in the state, not from the boxes, so processCode has to store them
  // before it calls an add or a take-out.
  const std::string code = trimmed(s.TypedCode);
  // The code goes to a different place in each mode: the tag field for queued tags, the first tag
  // for the immediate take-out, the barcode for an add. The flag is tested first because
  // ScanSetMode gives both tag modes the same mode word.
  if (s.TagFlag == 1) {
    record.Data.nwStock = 1;
    CellarSetField(record, xID2005TagN, 0, code);
  } else if (isTagMode()) {
    // A tag of the immediate take-out is looked for among the bottles' tags,
    // where the Cellar page's search finds it (without leading zeros, which
    // the tags compare without).
    record.Data.sFirstTag = StrStripLeadingZeros(code);
  } else {
    CellarSetField(record, xID2005Barcode, 0, code);
  }
  if (s.AddFlag == 1 && !s.TypedPrice.empty())
    CellarSetField(record, xID2005Price, 0, s.TypedPrice);
  if (!s.TypedVintage.empty()) CellarSetField(record, xID2005Vintage, 0, s.TypedVintage);
  s.ScanRecord = record;
}

TCellar ScanRecordFromForm(const std::string &code) {
  TCellar record = BlankRecord();
  CellarSetField(record, xID2005Qty, 0, text(scanctl::Bottles));
  // A bottle count below 1 becomes one bottle.
  if (record.Data.nwStock < 1) record.Data.nwStock = 1;
  CellarSetField(record, xID2005TagN, 0, code);
  CellarSetField(record, xID2005Vintage, 0, text(scanctl::Vintage));
  CellarSetField(record, xID2005Price, 0, text(scanctl::Price));
  CellarSetField(record, xID2005Country, 0, text(scanctl::Country));
  CellarSetField(record, xID2005Winery, 0, text(scanctl::Winery));
  CellarSetField(record, xID2005Label, 0, text(scanctl::Label));
  CellarSetField(record, xID2005Variety, 0, text(scanctl::Variety));
  CellarSetField(record, xID2005Region, 0, text(scanctl::Region));
  // A blank date is filled in on the window as well, so the record and the box show the same day.
  if (trimmed(text(scanctl::Date)).empty()) setText(scanctl::Date, Ini().sIniToday);
  CellarSetField(record, xIDDateTapveled, 0, text(scanctl::Date));
  record.Wine.bWineType = static_cast<uint8_t>(typeBits());
  return record;
}

void ScanShowWine(const TCellar &record) {
  if (!formExists()) return;
  // A button goes down if its bit is set and up if not, so a blank record also clears what the
  // last wine left.
  for (const TScanTypeButton &button : kScanTypeButtons)
    setChecked(button.Name, (record.Wine.bWineType & button.Bit) != 0);
  setText(scanctl::Winery, StrDecodeCopy(record.Wine.Names.sWinery));
  setText(scanctl::Label, StrDecodeCopy(record.Wine.Names.sLabel));
  setText(scanctl::Variety, StrDecodeCopy(record.Wine.Names.sVariety));
  setText(scanctl::Region, StrDecodeCopy(RefRegionForGrouping(record)));
}

// The date and the country are left standing for the next bottle of a series, and the count goes
// back to 1 rather than to blank.
void ScanClearFields() {
  for (const char *box : {scanctl::Vintage, scanctl::Price, scanctl::Code, scanctl::Winery,
                          scanctl::Label, scanctl::Variety, scanctl::Region})
    setText(box, "");
  setText(scanctl::Bottles, "1");
  for (const TScanTypeButton &button : kScanTypeButtons) setChecked(button.Name, false);
}

void ScanSetPrompts(bool on) {
  // Read anew on each call, so a change of the tick box takes effect with the next scan.
  const bool ticked = checked(scanctl::ShowTagsRacks);
  ScanShowTagsAndRacks() = ticked;
  ScanPromptsEnabled(on, ticked);
}

bool ScanFindWineToAdd() {
  TScanState &s = ScanState();
  TPageRecords &pages = PageRecords();
  // The scan's record is on the page before MainAddWinePageNameFilter asks for that page's names;
  // the result replaces it at the end.
  pages.AddWinePageRecord = s.ScanRecord;
  TCellar work = BlankRecord();
  bool found = false;
  // Typed names win over the barcode and count as found without a search.
  if (namesTyped()) {
    work.Wine.Names.sWinery = trimmed(text(scanctl::Winery));
    work.Wine.Names.sLabel = trimmed(text(scanctl::Label));
    work.Wine.Names.sVariety = trimmed(text(scanctl::Variety));
    const std::string region = trimmed(text(scanctl::Region));
    if (!region.empty()) {
      // The typed region has to be in the record first, because RefRegionFromRegionList is given
      // the whole record. Its answer then replaces the text.
      work.Wine.Names.sRegion = region;
      work.Wine.Names.sRegion = RefRegionFromRegionList(work);
    }
    work.Data.sCountryCode = IniCountryToCode(text(scanctl::Country));
    work.Wine.bWineType = static_cast<uint8_t>(typeBits());
    found = true;
  } else {
    const std::string code = trimmed(s.TypedCode);
    const std::string stripped = StrStripLeadingZeros(code);
    TWineFilter filter = BlankFilter();
    MainAddWinePageNameFilter(filter);
    filter.Data.sBarcode = stripped;
    filter.Data.nwStock = 0;
    // The direct look-up comes first. The country lists below are read if it finds nothing, and
    // the loop stops at the first hit.
    found = !code.empty() && CellarFindBarcode({}, work, code) > 0;
    // Every country's barcode list, the last one's too.
    const TStringList codes = Ini().inisCountryCode;
    for (int i = 0; !found && !stripped.empty() && i < codes.Count(); ++i) {
      const std::string file = RefResolvedFileName(RefCountryFileName(codes[i], "barc.dat"));
      std::string name;
      TStringList lines;
      // A country without a readable barcode list is passed over.
      if (!FileExistsNonEmpty(file) || !StrListLoadFromFile(file, name, lines)) continue;
      // A line lists one wine's codes, one or several.
      bool listed = false;
      for (const std::string &line : lines)
        for (const std::string &entry : CsvSplit(line))
          listed = listed || AnsiSameText(StrStripLeadingZeros(trimBlanks(entry)), stripped);
      // The text list is checked before the guide is switched, so a country that does not list the
      // code costs no switch. If the search after a switch finds nothing, the loop goes on with
      // the next country.
      if (!listed) continue;
      IniSwitchRefCountry(codes[i]);
      TWineFilter work2 = filter;
      if (CellarSearchBarcode({}, work, kSearchReference, 1, work2) > 0) {
        AddWineSetBox("sAddWineCountry", IniCountryCodeToName(codes[i]));
        found = true;
      }
    }
  }
  // After a miss the page gets a blank record, and scanAdd recognises the miss by its missing
  // names.
  pages.AddWinePageRecord = found ? work : BlankRecord();
  const TCellar &record = pages.AddWinePageRecord;
  const std::string country =
      IniCountryCodeToName(CellarGuessCountry(record.Data.sCountryCode, record.Wine.Names.sRegion));
  // A country that cannot be told leaves the page's choice as it was.
  if (!trimmed(country).empty()) AddWineSetBox("sAddWineCountry", country);
  // The window's country box shows the country the page switched to.
  setText(scanctl::Country, AddWineBox("sAddWineCountry"));
  return found;
}

int ScanFindTagCandidate(const std::string &tag, int vintageCode) {
  if (trimBlanks(tag).empty()) return 0;
  TWineFilter filter = BlankFilter();
  filter.Data.sFirstTag = tag;
  TCellar found = BlankRecord();
  const int n = CellarFindTag(found, kSearchCellar, 1, filter);
  if (n <= 0) return 0;
  TCellar wine = BlankRecord();
  // The hit is checked again on the stored record: one of its bottles must really carry the tag,
  // or the answer is 0.
  if (!IOCellarReadRecord({}, wine, n) || CellarFindBottleOfTag(wine, tag) < 0) return 0;
  // A hit of another vintage than the one typed answers 0; the search does not go on to a further
  // wine with that tag.
  if (vintageCode != kNoYearCode && wine.Wine.iVintage != vintageCode) return 0;
  return n;
}
