/*
 * Runs the tag and rack wizard for one wine: a working copy of the record receives tags and rack
 * places, and an accepted run hands them back. TagEditTags leads the run: it resets the shared
 * state, draws the racks, allocates what is automatic, shows the dialog through a hook and keeps
 * the result. The button routines work on that same state while the dialog is open. In it Record
 * is the copy being edited and StartCopy the measure of whether its bottles changed, so both must
 * be set together and have their bottles in the same order.
 */
#include "core/commands/tag_wizard_run.h"

#include <algorithm>
#include <utility>

#include "core/commands/field_select.h"
#include "core/commands/hub_page_routines.h"
#include "core/commands/print_entry.h"
#include "core/commands/rack_allocate.h"
#include "core/commands/report_engine.h"
#include "core/commands/report_rows.h"
#include "core/commands/tapvel.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/packed_conversion.h"
#include "core/model/page_records.h"
#include "core/model/rack_labels.h"
#include "core/model/rack_read.h"
#include "core/model/scan_prompts.h"
#include "core/model/tag_list.h"
#include "core/model/tag_next.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/storage/image_threads.h"
#include "core/storage/list_cellar.h"
#include "core/storage/rack_edit.h"
#include "core/storage/rack_generate.h"
#include "core/storage/rack_placement.h"
#include "core/storage/tag_numbers.h"
#include "core/storage/tag_routines.h"
#include "core/storage/tag_wizard.h"
#include "core/text/csv_codec.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/message_table.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// The cellar-busy call id of a run.
constexpr int kTagWizardBusyId = 5001;
// Automatic tags and places before the dialog opens stop at this many bottles.
constexpr int kAutoAllocateLimit = 150;
constexpr const char *kAutoAllocateLimitMessage =
    "You cannot auto-allocate more than 150 bottles per record";
// The reminders and messages of the message table the wizard uses.
constexpr int kSaveEditsMessage = 49;
constexpr int kAllocateHelpMessage = 78;
constexpr int kRackSummaryMessage = 89;
// The reminder that is always off: a run given it is never shown.
constexpr int kAlwaysOffReminder = 2;
constexpr const char *kDirections = "Bottom,Top,Left,Right";
constexpr const char *kRackSummaryReport = "Rack Summary";
constexpr const char *kCrLf = "\r\n";

// A "D" or "d" at the front switches tags off. An empty setting is read as a blank and so leaves
// them on.
bool tagsEnabled(const std::string &tagEnable) {
  return AnsiUpperChar(tagEnable.empty() ? ' ' : tagEnable.front()) != 'D';
}
// A "Y" counts wherever it stands, so this test alone is not enough: "DY" passes here although its
// first letter switches tags off. prepareRacks asks tagsEnabled as well.
bool tagsAutomatic(const std::string &tagEnable) {
  return tagEnable.find('Y') != std::string::npos;
}
// Only the first letter decides. The default "YL" is automatic, and the whole text is later handed
// to RackAutoAllocate.
bool racksAutomatic(const std::string &rackAllocation) {
  return !rackAllocation.empty() && rackAllocation.front() == 'Y';
}

void refreshTagGrid() {
  if (const auto &refresh = RackPlacementHooks().refreshTagGrid)
    refresh(TagWizard().LeftRack, true);
}

// A button's click that arrives once the run is over (a shortcut's click
// comes a moment after its key) finds nothing to change.
bool runOver() { return !TagWizard().Running; }

bool anySelected() {
  const TTagWizardState &w = TagWizard();
  for (int b = 0; b < w.Record.Data.nwStock; ++b)
    if (StrListGet(b, w.BottleSelection) == "Y") return true;
  return false;
}

// The bottles a "selected" command acts on: the ticked ones, or all.
bool actsOn(int bottle, bool someTicked) {
  // With nothing ticked the command covers the whole record. Callers work out someTicked once
  // before their loop, so the answer cannot change between bottles.
  return !someTicked || StrListGet(bottle, TagWizard().BottleSelection) == "Y";
}

// The record's column and row labels read and stored again (in the style of
// each bottle's rack, "0" as blank), so that two copies compare by place.
TCellar withNormalisedPlaces(TCellar record, int bottles) {
  // The record comes in by value, so the labels are rewritten in a copy and the wizard's own
  // records stay as they are.
  for (int b = 0; b < bottles; ++b) {
    const std::string column = CellarGetField(record, xIDRackColumn, b);
    const std::string row = CellarGetField(record, xIDRackRow, b);
    CellarSetField(record, xIDRackColumn, b, column);
    CellarSetField(record, xIDRackRow, b, row);
  }
  return record;
}

// True when the working record's bottles differ from the start copy's.
bool bottlesChanged() {
  const TTagWizardState &w = TagWizard();
  // Both copies are normalised over the start copy's stock. Should the working record hold another
  // number of bottles, the stock comparison below already makes them differ.
  const int bottles = w.StartCopy.Data.nwStock;
  const TCellar a = withNormalisedPlaces(w.Record, bottles);
  const TCellar b = withNormalisedPlaces(w.StartCopy, bottles);
  return a.Data.nwStock != b.Data.nwStock || a.Data.sTags != b.Data.sTags ||
         a.Data.sRackNames != b.Data.sRackNames || a.Data.sRackCols != b.Data.sRackCols ||
         a.Data.sRackRows != b.Data.sRackRows;
}

// Where the wine read from place `was` stands now, found by its stored line
// (its number apart, which a removal changes): at that place or above it,
// else further down; 0 when it is gone.
int wineIndexAgain(const TCellar &wine, int was) {
  const auto standsAt = [&wine](int n) {
    TCellar stored;
    if (!IOCellarReadRecord({}, stored, n)) return false;
    // The comparison covers the whole record, its number included, so the number is made equal
    // first. Otherwise a wine that only moved up a place would never be found.
    stored.wRecordNumber = wine.wRecordNumber;
    return stored == wine;
  };
  const int count = IOCellarRecordCount();
  // Removals move a wine up, so the search starts at its old place and goes towards 1. A wine read
  // from place 8 that now stands at 7 is found on the second try. The start is capped at the
  // count, as the old place may lie past the end by now.
  for (int n = std::min(was, count); n >= 1; --n)
    if (standsAt(n)) return n;
  for (int n = was + 1; n <= count; ++n)
    if (standsAt(n)) return n;
  return 0;
}

// The rack list's names, the blank one for the unnamed rack included.
int rackNameCount() { return Ini().inisCellarRackNameList.Count(); }

void showTwoRacks() {
  TTagWizardState &w = TagWizard();
  w.TwoRackView = true;
  w.RightRack.Shown = true;
}

// Places the wine's free bottles in the allocation rack before the dialog
// opens: in the grid that shows it, else in the left grid.
void allocateRacks() {
  TTagWizardState &w = TagWizard();
  const TIniGlobals &ini = Ini();
  const std::string allocation = w.RackAllocationName;
  const int id = w.Record.wRecordNumber;
  // Two-rack view needs the setting and at least two names in the list; the blank name of the
  // unnamed rack counts as one of them.
  const bool dual = ini.inisRackDualView == "Y" && rackNameCount() >= 2;
  // The left grid already shows the allocation rack, so the bottles go in without a redraw. In the
  // other cases the grid is first switched to that rack, because RackAutoAllocate is given a grid
  // and not a rack name.
  if (RackSameName(w.LeftRack.RackName, allocation)) {
    RackAutoAllocate(w.LeftRack, w.Record, id, w.RackAllocation);
  } else if (RackSameName(ini.inisRackRightRack, allocation) && dual) {
    showTwoRacks();
    RackRedrawRack(w.RightRack, allocation, true);
    RackAutoAllocate(w.RightRack, w.Record, id, w.RackAllocation);
    RackSetActiveRack(1);
    RackRedrawRack(w.LeftRack, ini.inisRackLeftRack, true);
  } else {
    // Neither grid is meant for the allocation rack, so the left one takes it. In two-rack view
    // the right grid still opens on its own remembered rack.
    if (dual) {
      showTwoRacks();
      RackRedrawRack(w.RightRack, ini.inisRackRightRack, true);
      RackSetActiveRack(1);
    }
    RackRedrawRack(w.LeftRack, allocation, true);
    RackAutoAllocate(w.LeftRack, w.Record, id, w.RackAllocation);
  }
}

// The record's tags as the availability test leaves them to it.
void collectRecordTags() {
  TagSortBottles(TagWizard().Record);
  TagGetBottleTags(TagWizard().Record, TagWizardRecordTags());
}

// Writes a changed record back as a Cellar page edit does (undo snapshot,
// log mark, rules); the take-out then writes nothing more.
bool saveEditedRecord(TCellar &record, int id) {
  // The save works on a copy, which replaces the caller's record only on success. A refused save
  // therefore leaves the edits in the working record untouched, and the saved record number is not
  // set.
  TCellar saved = record;
  if (!MainSaveEditedRecord(saved, id)) return false;
  TagWizardSavedRecord() = saved.wRecordNumber;
  record = saved;
  return true;
}

// The first steps of a run: the state made fresh for the record.
void prepareRun(TCellar &record, int recordIndex, int reminderNumber, int activationMessage,
                int entryKind, int extraBottles, const std::string &captionSuffix) {
  TIniGlobals &ini = Ini();
  // The last highlight choice outlives the run; the rest starts afresh.
  const std::string lastHighlight = TagWizard().LastHighlightChoice;
  ResetTagWizard();
  TTagWizardState &w = TagWizard();
  w.LastHighlightChoice = lastHighlight;
  w.Running = true;
  w.Loading = true;
  w.EntryKind = entryKind;
  w.ActivationMessage = activationMessage;
  w.ReminderNumber = reminderNumber;
  w.CaptionSuffix = captionSuffix;
  w.ExtraBottles = extraBottles;
  // A run starts and ends with the direction override on this name, so an override from one run
  // does not reach the next.
  RackDirectionOverride().sRackName = std::string(kRackNeverMatch);
  // These three highlight choices do not carry over into a new run; any other maturity setting is
  // kept.
  const std::string &maturity = ini.inisRackShowMaturity;
  if (maturity == "Country" || maturity == "Region" || maturity == "Varietal")
    ini.inisRackShowMaturity.clear();
  w.LeftRack.IsLeft = true;
  w.LeftRack.Shown = true;
  w.LeftRack.Active = true;
  w.RightRack.IsLeft = false;
  SetPromptFlag(kAlwaysOffReminder, 'N');
  w.StartCopy = record;
  w.Record = record;
  // An index of 0 leaves the record with its own number. Any other index is put into both copies,
  // so that they still describe the same wine.
  if (recordIndex != 0) {
    w.StartCopy.wRecordNumber = static_cast<int16_t>(recordIndex);
    w.Record.wRecordNumber = static_cast<int16_t>(recordIndex);
  }
  // Both copies in one bottle order: an untouched run changes nothing.
  TagTidyBottleLists({}, w.StartCopy);
  TagSortBottles(w.StartCopy);
  // The defaults have to be in place before TagCopySettings runs. A blank leaves tags on but not
  // automatic, while "YL" makes the rack places automatic.
  if (ini.inisTagEnable.empty()) ini.inisTagEnable = " ";
  if (ini.inisRackAllocation.empty()) ini.inisRackAllocation = "YL";
  TagCopySettings();
  // This also sorts the working record's bottles, as was done for the start copy above. Without it
  // bottlesChanged could report a mere difference in order as an edit.
  collectRecordTags();
  w.Caption = TagWizardCaption();
}

// The racks the dialog opens on, and the automatic tags and places.
void prepareRacks(bool limited) {
  // TagEditTags calls this twice: with the limit before it knows whether the dialog will be shown,
  // and without it just before the dialog opens. The limited pass still allocates for 150 bottles;
  // at 151 it shows the message instead.
  TTagWizardState &w = TagWizard();
  const int bottles = w.Record.Data.nwStock;
  if (bottles <= 0) return;
  if (tagsEnabled(w.TagEnable) && tagsAutomatic(w.TagEnable) && w.EntryKind == kTagEntryAddOrSave) {
    if (limited && bottles > kAutoAllocateLimit) {
      ConfirmMessage(kAutoAllocateLimitMessage);
    } else {
      MainHourglassOn();
      TagAllocateTags(false);
      MainHourglassOff();
    }
  }
  if (!racksAutomatic(w.RackAllocation)) return;
  if (limited) {
    if (bottles > kAutoAllocateLimit) {
      ConfirmMessage(kAutoAllocateLimitMessage);
    } else if (w.EntryKind == kTagEntryAddOrSave) {
      MainHourglassOn();
      allocateRacks();
      MainHourglassOff();
    }
    LogLine("  TagEditTags 9");
    return;
  }
  // The unlimited pass fills a rack only if no visible grid shows it. When the limited pass has
  // placed the bottles, their rack is already on screen and nothing is placed a second time.
  const bool shown = RackSameName(w.LeftRack.RackName, w.RackAllocationName) ||
                     (w.TwoRackView && RackSameName(w.RightRack.RackName, w.RackAllocationName));
  if (w.EntryKind == kTagEntryAddOrSave && !shown) {
    RackRedrawRack(w.LeftRack, w.RackAllocationName, true);
    RackAutoAllocate(w.LeftRack, w.Record, w.Record.wRecordNumber, w.RackAllocation);
  }
}

// The racks shown first: the wine's first bottle's rack, and for the Cellar
// page's run in two-rack view the right rack beside it.
void drawFirstRacks() {
  TTagWizardState &w = TagWizard();
  const TIniGlobals &ini = Ini();
  const std::string first = StrProperCase(RackDefaultRackName());
  LogLine("sRackname=" + first);
  // The name list is loaded before the two-rack test below, which counts its entries.
  RackLoadRackNameList();
  if (w.EntryKind == kTagEntryCellarPage && ini.inisRackDualView == "Y" && rackNameCount() >= 2) {
    showTwoRacks();
    RackRedrawRack(w.RightRack, ini.inisRackRightRack, false);
    std::string left = first;
    // The wine's first rack is already in the right grid, so the left one takes the allocation
    // rack instead of repeating it. Names are compared in proper case, so differences in capitals
    // do not matter.
    if (StrProperCase(first) == StrProperCase(ini.inisRackRightRack)) {
      left = ini.inisRackAllocationName;
      RackSetActiveRack(1);
    }
    RackRedrawRack(w.LeftRack, left, false);
  } else {
    RackRedrawRack(w.LeftRack, first, false);
  }
  // Drawing the opening racks is no edit by the user, so both grids start as unchanged.
  w.LeftRack.PictureChanged = false;
  w.RightRack.PictureChanged = false;
}

// Step 23: what an accepted run keeps.
void keepAcceptedRun(TCellar &record) {
  TTagWizardState &w = TagWizard();
  TIniGlobals &ini = Ini();
  const int id = w.Record.wRecordNumber;
  const bool sameWinery =
      CellarGetField(w.Record, xID2005Winery, 0) == CellarGetField(w.StartCopy, xID2005Winery, 0);
  // The bottles are written back from here only if they differ from the start copy and the winery
  // is still the same. An accepted run without changes thus causes no page save.
  if (bottlesChanged() && sameWinery) {
    if (w.EntryKind == kTagEntryTakeOut || w.EntryKind == kTagEntryCellarPage) {
      // The Cellar page's wine: shown with its edits and written as a page
      // edit is, once.
      CellarPageTakesEdit();
      // A read-only cellar or a record without a number skips the save, yet the page still takes
      // the edited record and shows it. The save comes first because it may change the record, and
      // the lines after it pass on that final form.
      if (!w.ReadOnly && id > 0 && saveEditedRecord(w.Record, id)) CellarPageSaved();
      record = w.Record;
      PageRecords().CellarPageRecord = w.Record;
      if (const auto &show = TapvelWindowHooks().displayCellarPageRecord) show();
    } else {
      // The adding flows write the record themselves.
      record = w.Record;
    }
  }
  if (w.ReminderNumber != 0 && w.DontShowAgain) SetPromptFlag(w.ReminderNumber, 'N');
  LogLine("Rack: RackWriteDisplayedRack - Left");
  RackWriteDisplayedRack(w.LeftRack);
  LogLine("Rack: RackWriteDisplayedRack - Right");
  RackWriteDisplayedRack(w.RightRack);
  LogLine("Rack: RackWriteDisplayedRack - Done");
  w.RackAllocationName = ini.inisRackAllocationName;
  TagAddTagsToList(w.Record.Data.sTags);
  collectRecordTags();
  // The Add Wine page takes the record only through the branch above, when bottles changed, and
  // this step leaves the next-tag setting as it was for that flow.
  if (w.EntryKind != kTagEntryAddWinePage) {
    record = w.Record;
    ini.inisTagNext = w.TagNext;
  }
}

}  // namespace

// The widget layer sets the dialog here. With no ShowDialog installed, TagEditTags goes on as if
// the dialog had been accepted.
TTagWizardHooks &TagWizardHooks() {
  static TTagWizardHooks hooks;
  return hooks;
}

bool TagEditTags(const std::string &accessText, TCellar &record, int recordIndex,
                 int reminderNumber, int activationMessage, int entryKind, int extraBottles,
                 const std::string &captionSuffix) {
  LogLine("> TagEditTags");
  // This reference is held across the ResetTagWizard call in prepareRun, so the reset must refill
  // the same object and not put another in its place.
  TTagWizardState &w = TagWizard();
  w.MarkEmpty = false;
  w.MarkUnavailable = false;
  // A second call is turned away before the cellar is marked busy, so it has nothing to undo and
  // the open run keeps its record and settings.
  if (w.Running) {
    ConfirmMessage(
        "The Tag and Rack Wizard is open already. Finish with it (OK or Cancel) before you open "
        "it again.");
    return false;
  }
  TIniGlobals &ini = Ini();
  TagNextBeforeWizard() = ini.inisTagNext;
  TagWizardSavedRecord() = 0;
  // From here on the closing lines at the end have to run, or the cellar would stay busy. The work
  // therefore sits in a try block whose handler turns a failure into a result of false.
  IOCellarBusyEnter(kTagWizardBusyId);
  TagWizardSetRunning(true);
  bool accepted = false;
  try {
    MainHourglassOn();
    prepareRun(record, recordIndex, reminderNumber, activationMessage, entryKind, extraBottles,
               captionSuffix);
    drawFirstRacks();
    prepareRacks(true);
    // With tags in use the dialog cannot be switched off.
    if (tagsEnabled(w.TagEnable) && w.ReminderNumber != kAlwaysOffReminder) w.ReminderNumber = 0;
    // The store's read-only test covers every access the cellar was opened with.
    w.ReadOnly = IOCellarIsReadOnly(accessText);
    // A reminder that is switched off skips the dialog, and the run counts as accepted without
    // passing through keepAcceptedRun. Reminder 2 always ends here, because prepareRun sets its
    // flag to 'N'. Number 0 never does, which is why the line for tags in use sets it.
    const bool skipped = w.ReminderNumber != 0 && PromptFlag(w.ReminderNumber) != 'Y';
    if (skipped) {
      MainHourglassOff();
      accepted = true;
    } else {
      prepareRacks(false);
      w.Caption = TagWizardCaption();
      MainHourglassOff();
      LogLine("Wait 1: " + std::to_string(WaitCursorSet(0)));
      // Scanning with "Show Tags and Racks" off: the wizard is not shown.
      if (!ScanShowTagsAndRacks()) {
        MainPlayAddWineSound();
        accepted = true;
      } else {
        LogLine("Rack: Opening Dialog");
        // The loading mark ends just before the dialog takes over. The cancel mark is cleared at
        // the same point, so that only a click in this dialog can set it.
        w.Loading = false;
        w.Cancelled = false;
        const auto &show = TagWizardHooks().ShowDialog;
        accepted = show ? show() : true;
        // The Cancel button's mark overrules the result of the dialog, so a run counts as accepted
        // only if both agree.
        accepted = accepted && !w.Cancelled;
        LogLine("Rack: Back from Dialog");
      }
      if (accepted) {
        // Stays on while the result is stored. It is cleared after the try block, so a failure
        // during the writing cannot leave it on.
        Hub().TagWizardWriting = true;
        keepAcceptedRun(record);
      }
      TagWizardRecordTags().Clear();
    }
    // The sample cellar is saved once, when it is closed, not after each wine.
    if (CellarStore().IsChanged && ini.inisCreateSampleCellar != "Y") IOCellarSave(true);
    RackDirectionOverride().sRackName = std::string(kRackNeverMatch);
  } catch (...) {
    LogLine("TagEditTags: the run failed");
    accepted = false;
  }
  Hub().TagWizardWriting = false;
  w.RackAllocationName = ini.inisRackAllocationName;
  // While the sample cellar is being made, the caller gets the working record and the next tag
  // whatever the outcome, including a run that skipped the dialog.
  if (ini.inisCreateSampleCellar == "Y") {
    record = w.Record;
    ini.inisTagNext = w.TagNext;
  }
  LogLine("Rack: Done");
  w.Running = false;
  w.Loading = false;
  TagWizardSetRunning(false);
  IOCellarBusyLeave();
  return accepted;
}

// ---- The dialog's buttons ----

bool TagWizardTagsEnabled() { return tagsEnabled(TagWizard().TagEnable); }

std::string TagWizardCaption() {
  const TTagWizardState &w = TagWizard();
  const std::string name = CellarFullWineName(w.Record);
  // A record without a name keeps the caption it had.
  if (trimBlanks(name).empty()) return w.Caption;
  // The extra bottles are part of the stock and are shown apart. A stock of 12 with 3 extra reads
  // "(9 +3 bottles)"; a stock of 10 with -2 reads "(12 -2 bottles)", the minus coming from the
  // number itself.
  std::string caption = name + " (" + std::to_string(w.Record.Data.nwStock - w.ExtraBottles) + " ";
  if (w.ExtraBottles > 0) caption += "+";
  if (w.ExtraBottles != 0) caption += std::to_string(w.ExtraBottles) + " ";
  caption += "bottles)";
  // A caption is one line: the message table's line breaks become blanks.
  const std::string suffix =
      trimmed(StrReplace(StrReplace(w.CaptionSuffix, "[br][br]", " "), "[br]", " "));
  if (!suffix.empty()) caption += " - " + suffix;
  return caption;
}

bool TagCheckDuplicateTags() {
  TTagWizardState &w = TagWizard();
  // After one warning the check passes for the rest of the wine, so the user is not stopped again.
  // TagWizardSwitchToWine clears the mark for the next wine.
  if (w.DuplicateWarningShown) return true;
  for (int b = 0; b < w.Record.Data.nwStock; ++b) {
    const std::string tag = trimmed(CellarBottleTag(w.Record, b));
    if (tag.empty()) continue;
    if (TagIsTagAvailable({}, w.Record, b, nullptr, tag, "")) continue;
    // Told once a run: marked before the box, whose wait may ask again.
    w.DuplicateWarningShown = true;
    ErrorMsg(0, "Tag " + tag + " is duplicated or already in use." + kCrLf + kCrLf +
                    "Clear this entry then search for Tag " + tag + " on the cellar page.");
    return false;
  }
  return true;
}

// Takes the texts of one grid row into the bottle, without the blanks around them. The rack name
// is not part of the row and stays; a bottle number outside the stock is ignored.
void TagWizardStoreBottle(int bottle, const std::string &tag, const std::string &column,
                          const std::string &row) {
  if (runOver()) return;
  TCellar &record = TagWizard().Record;
  if (bottle < 0 || bottle >= record.Data.nwStock) return;
  CellarSetField(record, xID2005TagN, bottle, trimmed(tag));
  CellarSetField(record, xIDRackColumn, bottle, trimmed(column));
  CellarSetField(record, xIDRackRow, bottle, trimmed(row));
}

void DoTagDialogChkTag1Click(int bottle) {
  if (runOver()) return;
  TTagWizardState &w = TagWizard();
  if (bottle < 0) return;
  while (w.BottleSelection.Count() <= bottle) w.BottleSelection.Add("");
  // The loop above fills the list up with blanks, so that this index exists. Ticking bottle 3 in
  // an empty list gives three blanks and a "Y". A single tick also ends the "all" state, since the
  // ticks may no longer cover every bottle.
  w.BottleSelection[bottle] = w.BottleSelection[bottle] == "Y" ? "" : "Y";
  w.AllToggle = false;
}

void DoTagDialogTagLabelAllClick() {
  if (runOver()) return;
  LogEvent(nullptr, "TagLabelAllClick");
  TTagWizardState &w = TagWizard();
  // Each click turns the "all" state round: the first ticks every bottle in stock, the next leaves
  // the list empty, which the other commands again read as all bottles.
  w.AllToggle = !w.AllToggle;
  w.BottleSelection.Clear();
  if (w.AllToggle)
    for (int b = 0; b < w.Record.Data.nwStock; ++b) w.BottleSelection.Add("Y");
}

void DoTagDialogTagClearButtonClick() {
  if (runOver()) return;
  LogEvent(nullptr, "TagClearButtonClick");
  TTagWizardState &w = TagWizard();
  if (w.ReadOnly) return;
  w.EditedRow = 1;
  // In the "all" state the record's tags are cleared in one call. Otherwise they go bottle by
  // bottle, for the ticked ones or for all if none is ticked.
  if (w.AllToggle) {
    TagClearRecordTags(w.Record);
  } else {
    const bool someTicked = anySelected();
    for (int b = 0; b < w.Record.Data.nwStock; ++b)
      if (actsOn(b, someTicked)) CellarSetField(w.Record, xID2005TagN, b, "");
  }
  refreshTagGrid();
}

void DoTagDialogButtonClearRackClick() {
  if (runOver()) return;
  LogEvent(nullptr, "ButtonClearRackClick");
  TTagWizardState &w = TagWizard();
  if (w.ReadOnly) return;
  w.EditedRow = 0;
  TIniGlobals &ini = Ini();
  // A highlight is taken off if empty places were marked or a maturity colouring was on. The
  // maturity setting is emptied first, so that the redraw below does not find it again.
  bool clearHighlight = w.EmptyHighlit;
  if (!ini.inisRackShowMaturity.empty()) {
    ini.inisRackShowMaturity.clear();
    clearHighlight = true;
  }
  if (clearHighlight) {
    if (const auto &clear = RackPlacementHooks().clearHighlight) {
      clear(w.LeftRack, false);
      if (w.TwoRackView) clear(w.RightRack, false);
    }
  }
  const bool someTicked = anySelected();
  for (int b = 0; b < w.Record.Data.nwStock; ++b) {
    if (!actsOn(b, someTicked)) continue;
    // Rack name, column and row go together: a bottle left with only some of them would have half
    // a place.
    for (const int xID : {xIDRackName, xIDRackColumn, xIDRackRow})
      CellarSetField(w.Record, xID, b, "");
  }
  // The grids are redrawn after the fields are cleared, so that they show the places as given up.
  RackRedrawRack(w.LeftRack, w.LeftRack.RackName, true);
  if (w.TwoRackView) RackRedrawRack(w.RightRack, w.RightRack.RackName, true);
  w.LeftRack.PictureChanged = true;
  IOCellarSetModified();
  refreshTagGrid();
}

void DoTagDialogTagAutoButtonClick() {
  if (runOver()) return;
  LogEvent(nullptr, "TagAutoButtonClick");
  if (TagWizard().ReadOnly) return;
  TagAllocateTags(true);
  refreshTagGrid();
}

std::string TagWizardAutoButtonHint() { return "Allocate Selected Tags from " + Ini().inisTagNext; }

void DoTagDialogRackAllocateButtonClick() {
  if (runOver()) return;
  LogEvent(nullptr, "RackAllocateButtonClick");
  TTagWizardState &w = TagWizard();
  if (w.ReadOnly) {
    ConfirmMessage(RackReadOnlyMessage());
    return;
  }
  if (!ConfirmOK(kAllocateHelpMessage, MessageText(kAllocateHelpMessage))) return;
  LogLine("Wait 0: " + std::to_string(WaitCursorSet(0)));
  // The names are loaded afresh before they are offered for picking.
  RackLoadRackNameList();
  const std::string rack = FldSelectPickFieldOrText(
      w.RackAllocationName, CsvJoin(Ini().inisCellarRackNameList), "Rack to add bottles to", true);
  const std::string direction = FldSelectPickField(RackAllocationDirectionWord(w.RackAllocation),
                                                   kDirections, "Allocate bottles from the....");
  // Without a direction the command ends before anything is drawn or placed. The rack name is not
  // tested, because blank is the name of the unnamed rack.
  if (direction.empty()) return;
  // The highlight of empty places is off while the rack is drawn and filled, and the user's choice
  // is put back afterwards.
  const bool highlit = w.EmptyHighlit;
  w.EmptyHighlit = false;
  RackRedrawRack(w.LeftRack, rack, true);
  RackAutoAllocate(w.LeftRack, w.Record, w.Record.wRecordNumber, direction);
  RackRedrawRack(w.LeftRack, w.LeftRack.RackName, true);
  w.EmptyHighlit = highlit;
  WaitCursorSet(0);
  refreshTagGrid();
}

void DoTagDialogTagPrintButtonClick() {
  if (runOver()) return;
  LogEvent(nullptr, "TagPrintButtonClick");
  TTagWizardState &w = TagWizard();
  // The print dialog may let further clicks through while it is open; this mark keeps a second one
  // from starting another print.
  if (w.Printing) return;
  w.Printing = true;
  TagSortBottles(w.Record);
  const bool someTicked = anySelected();
  // The four lists grow in step, so one index means the same bottle in each. Adding to only some
  // of them would give a tag another bottle's place.
  TStringList tags, names, columns, rows;
  for (int b = 0; b < w.Record.Data.nwStock; ++b) {
    if (!actsOn(b, someTicked)) continue;
    tags.Add(CellarBottleTag(w.Record, b));
    names.Add(CellarBottleRackName(w.Record, b));
    columns.Add(CellarBottleRackCol(w.Record, b));
    rows.Add(CellarBottleRackRow(w.Record, b));
  }
  TCellar print = w.Record;
  // The stock has to match the shortened lists: with 2 of 6 bottles ticked the copy holds a stock
  // of 2 and lists of two entries, which ExpandBottleListTo then spreads over single entries. The
  // working record keeps all 6.
  print.Data.nwStock = static_cast<int16_t>(tags.Count());
  print.Data.sTags = CellarJoinBottleList(tags);
  print.Data.sRackNames = CellarJoinBottleList(names);
  print.Data.sRackCols = CellarJoinBottleList(columns);
  print.Data.sRackRows = CellarJoinBottleList(rows);
  TListRecord listed;
  FromOldRecord(listed, print);
  TListCellar wrapped;
  wrapped.Add(listed, 0, "*");
  TListCellar perBottle;
  wrapped.ExpandBottleListTo(perBottle);
  DoPrintShowSelectedTags(perBottle);
  w.Printing = false;
  refreshTagGrid();
}

void DoTagDialogButtonRackSummaryClick() {
  LogEvent(nullptr, "ButtonRackSummaryClick");
  const int answer = ConfirmYesNo(kRackSummaryMessage, MessageText(kRackSummaryMessage), true);
  // Yes and No are both real answers and choose the kind of summary; any other way of closing the
  // question stops here.
  if (answer != mrYes && answer != mrNo) return;
  // The built-in list report "Rack Summary", in the report preview.
  const TStringList lines = CsvSplit(RackSummary(answer == mrYes));
  LogLine("RackSummary: " + std::to_string(lines.Count()) + " lines");
  RunNamedReport(kRackSummaryReport, BlankRecord(), BuildListReportFields(kRackSummaryReport),
                 false, true, false, &lines);
}

bool DoTagDialogOKBtnClick() {
  if (runOver()) return false;
  LogEvent(nullptr, "OKBtnClick");
  TTagWizardState &w = TagWizard();
  // A read-only cellar cannot be accepted: the result false keeps the dialog open, and Cancel is
  // the way out.
  if (w.ReadOnly) {
    ConfirmMessage(RackReadOnlyMessage());
    return false;
  }
  if (w.EntryKind == kTagEntryAddOrSave && !w.ReadOnly) {
    const bool tagsOn = tagsEnabled(w.TagEnable);
    // Tags per bottle are completed only when some are missing, for example 5 tagged out of 6.
    // With one tag per record the allocation is called whenever there is stock. Both need the
    // setting to be exactly "Y".
    if (w.TagEnable == "Y" && w.TagPerBottle == "Y" &&
        TagCountTaggedBottles(w.Record) < w.Record.Data.nwStock && tagsOn) {
      LogLine("Rack: TagAutoButtonClick per Bottle");
      TagAllocateTags(false);
    } else if (w.TagEnable == "Y" && w.TagPerBottle != "Y" && w.Record.Data.nwStock > 0 && tagsOn) {
      LogLine("Rack: TagAutoButtonClick per record");
      TagAllocateTags(false);
    }
    if (racksAutomatic(w.RackAllocation)) {
      // The automatic places go through the left grid, so it must show the allocation rack before
      // the bottles are placed.
      if (!RackSameName(w.LeftRack.RackName, w.RackAllocationName))
        RackRedrawRack(w.LeftRack, w.RackAllocationName, true);
      LogLine("Rack: Allocatenames");
      RackAutoAllocate(w.LeftRack, w.Record, w.Record.wRecordNumber, w.RackAllocation);
    }
  }
  LogLine("Rack: MainRunAfterDelay");
  MainCancelDelays();
  LogLine("< OKBtnClick Done");
  return true;
}

// Only sets marks. TagEditTags sees Cancelled once the dialog has closed and then leaves out
// keepAcceptedRun, so the edits in the working record are not handed back by it.
void DoTagDialogCancelBtnClick() {
  LogEvent(nullptr, "CancelBtnClick");
  TTagWizardState &w = TagWizard();
  w.Cancelled = true;
  w.LeftRack.PictureChanged = false;
  w.RightRack.PictureChanged = false;
}

void TagWizardSwitchToWine(int index) {
  if (runOver()) return;
  TTagWizardState &w = TagWizard();
  if (index <= 0 || index == w.Record.wRecordNumber) return;
  const int id = w.Record.wRecordNumber;
  // The clicked wine as it stands before the save below: a rule the save runs
  // may take the wine left behind out of the cellar, and the clicked wine
  // then stands a place higher.
  TCellar clicked;
  if (!IOCellarReadRecord({}, clicked, index)) return;
  if (bottlesChanged()) {
    if (const auto &end = RackPlacementHooks().endPointer) end();
    // Declining does not stop the switch: the edits of the wine left behind are then dropped when
    // the working record is replaced below.
    if (!w.ReadOnly && ConfirmOK(kSaveEditsMessage, MessageText(kSaveEditsMessage))) {
      CellarPageTakesEdit();
      PageRecords().CellarPageRecord = w.Record;
      if (const auto &show = TapvelWindowHooks().displayCellarPageRecord) show();
      if (id > 0 && saveEditedRecord(w.Record, id)) CellarPageSaved();
      // The search that follows reads stored records, so the saved record has to reach the store
      // first. The index may come back smaller than it was clicked.
      IOCellarFlushDirtyRecord();
      index = wineIndexAgain(clicked, index);
      if (index <= 0) {
        LogLine("Rack: " + CellarFullWineName(clicked) + " is no longer in the cellar");
        return;
      }
    }
  }
  TCellar next;
  if (!IOCellarReadRecord({}, next, index)) return;
  next.wRecordNumber = static_cast<int16_t>(index);
  LogLine("Rack: switched to " + CellarFullWineName(next));
  // The extra bottles belonged to the wine the run was opened for. They are cleared before the
  // caption is made, which would otherwise subtract them from the new wine's stock.
  w.ExtraBottles = 0;
  w.Record = next;
  // The stored record becomes the new start copy as well, so the wine begins without changes. The
  // start copy is sorted here and the working record in collectRecordTags, which brings both into
  // one order again.
  w.StartCopy = next;
  TagTidyBottleLists({}, w.StartCopy);
  TagSortBottles(w.StartCopy);
  // Ticks, the edited row and the duplicate warning belong to the bottles of the previous wine and
  // must not act on this one.
  w.BottleSelection.Clear();
  w.AllToggle = false;
  w.EditedRow = -1;
  w.DuplicateWarningShown = false;
  collectRecordTags();
  w.Caption = TagWizardCaption();
  RackRedrawRack(w.LeftRack, w.LeftRack.RackName, true);
  if (w.TwoRackView) RackRedrawRack(w.RightRack, w.RightRack.RackName, true);
  if (const auto &show = TapvelWindowHooks().displayCellarWine) show(index);
  refreshTagGrid();
}
