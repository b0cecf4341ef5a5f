#include "core/commands/tapvel.h"

#include <exception>

#include "core/commands/bgnd_grid.h"
#include "core/commands/cellar_guide_values.h"
#include "core/commands/cellar_page_commands.h"
#include "core/commands/deletion_password.h"
#include "core/commands/grid_columns.h"
#include "core/commands/hub_page_routines.h"
#include "core/commands/record_maintenance.h"
#include "core/commands/tag_wizard_run.h"
#include "core/commands/wine_list_display.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_id_enum.h"
#include "core/model/field_ids.h"
#include "core/model/grid_object.h"
#include "core/model/page_records.h"
#include "core/model/scan_prompts.h"
#include "core/model/tag_list.h"
#include "core/model/wine_names.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/storage/list_cellar.h"
#include "core/storage/rule_engine.h"
#include "core/storage/tag_routines.h"
#include "core/storage/tag_wizard.h"
#include "core/storage/undo.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/message_driver.h"
#include "core/text/message_table.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr const char *kCrLf = "\r\n";
constexpr const char *kAddNoteTo = "Add Note To ";
constexpr const char *kUserNotes1 = "User Notes 1";
constexpr const char *kUserNotes2 = "User Notes 2";
constexpr int kTapvelReminder = 15;
constexpr int kEndReminder = 14;
constexpr int kDeleteCaution = 11;
constexpr int kWizardTapvelMessage = 35;
constexpr int kMaxStock = 9999;

// The record number of the wine the Cellar page shows (0: none).
int16_t &cellarCurrentIndex() { return PageRecords().CellarPageRecord.wRecordNumber; }

template <typename F, typename... A>
void call(const F &slot, A &&...args) {
  if (slot) slot(std::forward<A>(args)...);
}

std::string hookText(const std::function<std::string()> &slot) { return slot ? slot() : ""; }

std::string memoText(const std::function<std::string()> &slot) {
  return slot ? slot() : kKeepStoredText;
}

bool cellarPageActive() { return Hub().ActivePageNumber == kCellarPage; }

bool cellarTabShowing() {
  const TTapvelWindowHooks &h = TapvelWindowHooks();
  return cellarPageActive() && h.cellarTabShowing && h.cellarTabShowing();
}

bool isYes(const std::string &setting) { return AnsiSameText(trimmed(setting), "Y"); }

std::string upperName(const TCellar &record) { return AnsiUpperCase(CellarFullWineName(record)); }

// The start of a message that the page's edit of the wine was not saved.
std::string notSaved(const TCellar &wine) {
  return "Your changes to " + CellarFullWineName(wine) + " have not been saved" + kCrLf + kCrLf;
}

// Record n of the open cellar when there is one. None while a command works in
// another cellar: the page's wines are the user's cellar's.
bool readStored(TCellar &record, int n) {
  if (IOCellarUserCellarSetAside() || n <= 0 || n > IOCellarRecordCount()) return false;
  TCellar read = BlankRecord();
  if (!IOCellarReadRecord({}, read, n)) return false;
  record = read;
  return true;
}

// Record n into the page records and onto the page.
void showCellarWine(int n) {
  const TTapvelWindowHooks &h = TapvelWindowHooks();
  if (h.displayCellarWine) {
    h.displayCellarWine(n);
    return;
  }
  TPageRecords &pages = PageRecords();
  if (readStored(pages.CellarPageRecord, n)) pages.CellarPageShown = pages.CellarPageRecord;
}

void refuseMismatch(const std::string &what, const TCellar &stored, const TCellar &page,
                    const TCellar *tapveled) {
  ConfirmError(what + kCrLf + kCrLf + "Please reselect the wine and tapvel it again");
  LogLine("Error: Old Record=" + CellarFullWineName(stored));
  LogLine("Error: Wine to tapvel=" + CellarFullWineName(page));
  if (tapveled) LogLine("Error: Wine tapveled=" + CellarFullWineName(*tapveled));
}

bool confirmTapvel(TCellar &record, const std::string &wineText, int buttons) {
  return TapvelConfirmPopup(record, kTapvelReminder, "Tapvel one bottle of " + wineText + "?",
                            buttons);
}

// The name of the setting's notes field as the note choice shows it.
// A field without a caption of the user's shows its bare name, not "()".
std::string noteFieldDisplayName(const std::string &field) {
  std::string name = IniDecoratedFieldName(field);
  if (name.size() > 3 && name.ends_with(" ()")) name.resize(name.size() - 3);
  return name;
}

}  // namespace

// ---- The take-out question ----

TConfirmTapvelClass::TConfirmTapvelClass()
    : sFieldValue(TapvelOfferedDate().empty() ? Ini().sIniToday : TapvelOfferedDate()) {}

std::string &TapvelOfferedDate() {
  static std::string date;
  return date;
}

namespace {
// The wine the kept note was typed for; blank until a note is typed in this run.
std::string &noteWine() {
  static std::string wine;
  return wine;
}
}  // namespace

std::string TapvelNoteChoice(const std::string &notesField) {
  if (trimmed(notesField).empty()) return {};
  return kAddNoteTo + noteFieldDisplayName(notesField);
}

std::string TapvelNoteFieldOfChoice(const std::string &choice) {
  std::string field = trimmed(choice);
  const std::string prefix = trimmed(kAddNoteTo);
  if (field.size() >= prefix.size() && AnsiSameText(field.substr(0, prefix.size()), prefix))
    field = trimmed(field.substr(prefix.size()));
  return IniStripFieldCaption(field);
}

bool TConfirmTapvelClass::ConfirmPopup() {
  TIniGlobals &ini = Ini();
  sFieldResult = sFieldValue;
  sAddNoteResult = ini.inisTapvelAppendNoteText;
  const char letter = idPrompt > 0 ? PromptFlag(idPrompt) : 'Y';
  const bool enabled = ConfirmPromptsEnabled();
  if (!enabled || (idPrompt > 0 && letter != 'Y')) {
    LogLine(" TConfirmTapvelClass simple confirmenabled ");
    return !(enabled && letter == 'n');
  }

  LogLine(" TConfirmTapvelClass Prompt");
  MainBlockScope popup(Hub().MainBusyPopup);
  // Another question is on screen, or the program closes: nobody can answer
  // this one, and a take-out never goes through unconfirmed.
  if (!popup.Acquired() || ini.IniIsTerminating) {
    LogLine(" TConfirmTapvelClass not shown: another question is open");
    return false;
  }
  LogLine(" TConfirmTapvelClass ResetWaitCursor");
  EndWaitCursor();

  MessageRequest request;
  request.kind = MessageKind::Tapvel;
  request.caption = kProductName;
  request.text = ConfirmPromptText(idPrompt, Msg);
  request.reminder = idPrompt;
  request.type = mtConfirmation;
  request.buttons = Buttons == 1 ? mbOKCancel : mbOK;
  request.defaultText = sFieldValue;
  request.fieldName = sFieldName;
  request.noteItems = {std::string(), TapvelNoteChoice(kUserNotes1), TapvelNoteChoice(kUserNotes2)};
  request.noteChoice = TapvelNoteChoice(ini.inisTapvelAppendNoteTo);
  // A note typed for one wine is not offered when another is taken out.
  const bool sameWine = !sWine.empty() && AnsiSameText(sWine, noteWine());
  request.noteText = sameWine ? ini.inisTapvelAppendNoteText : std::string();

  MessageAnswer answer;
  try {
    LogLine(" TConfirmTapvelClass > ShowModal GETS TO HERE");
    answer = PresentMessage(request);
    LogLine(" TConfirmTapvelClass < ShowModal closed");
  } catch (const std::exception &error) {
    // A question that failed on screen was not answered: Cancel.
    LogLine(std::string(" TConfirmTapvelClass > ShowModal exception ") + error.what());
    LogLine(" TConfirmTapvelClass MainEndGuard ");
    return false;
  }
  const bool ok = answer.result == mrOk || answer.result == mrYes;
  if (idPrompt > 0 && answer.dontShowAgain) {
    LogLine(" TConfirmTapvelClass Dont Show Again");
    if (answer.result == mrOk) SetPromptFlag(idPrompt, 'N');
    if (answer.result == mrYes) SetPromptFlag(idPrompt, 'y');
    if (answer.result == mrNo) SetPromptFlag(idPrompt, 'n');
  }
  LogLine(" TConfirmTapvelClass before read AppendNote");
  if (!trimmed(answer.noteChoice).empty()) {
    sAddNoteField = TapvelNoteFieldOfChoice(answer.noteChoice);
    ini.inisTapvelAppendNoteTo = sAddNoteField;
    sAddNoteResult = answer.noteText;
    ini.inisTapvelAppendNoteText = answer.noteText;
    noteWine() = sWine;
  }
  LogLine(" TConfirmTapvelClass AppendNote = " + sAddNoteField);
  sFieldResult = answer.input;
  LogLine(" TConfirmTapvelClass FieldValue = " + sFieldResult);
  LogLine(" TConfirmTapvelClass MainEndGuard ");
  return ok;
}

// ---- Window slots ----

TTapvelWindowHooks &TapvelWindowHooks() {
  static TTapvelWindowHooks hooks;
  return hooks;
}

// ---- The Cellar page's main button ----

void MainTapvelOrSaveCellarPage() {
  if (MainRefuseIfCreatingSample()) return;
  TPageRecords &pages = PageRecords();
  call(TapvelWindowHooks().readCellarPage);
  const int n = pages.CellarPageRecord.wRecordNumber;
  const TCellar before = pages.CellarPageRecord;
  MainTapvelOrModifyRecord(trimBlanks(pages.CellarPageRecord.Data.sFirstTag).empty(), true, false);
  if (!cellarPageActive()) return;
  call(TapvelWindowHooks().focusSearchField);
  // A save that was refused leaves its edit on the page, cleared or not; one a
  // command asked for leaves the wine to the command.
  if (isYes(Ini().inisAutoClearAllCellarFieldsAfterModify) &&
      Hub().CellarPageState != kCellarPageModified && !Hub().CellarSaveForCommand) {
    call(TapvelWindowHooks().resetPageDisplay);
  } else if (cellarCurrentIndex() > 0 && readStored(pages.CellarPageRecord, n)) {
    MainCellarGridUpdateRows(before, pages.CellarPageRecord);
  }
}

void MainTapvelOrModifyRecord(bool noTagGiven, bool interactive, bool silent) {
  // The record at the page's place is another cellar's while a command works
  // there: nothing is taken out or saved, and the page keeps its changes.
  if (IOCellarUserCellarSetAside()) {
    LogLine("MainTapvelOrModifyRecord: another cellar is open; the page waits");
    return;
  }
  const TTapvelWindowHooks &h = TapvelWindowHooks();
  TPageRecords &pages = PageRecords();
  TCellar &page = pages.CellarPageRecord;
  const int n = page.wRecordNumber;
  bool deleted = false;
  MainHourglassOn();
  try {
    if (Hub().CellarPageState == 1) {
      if (page.Data.nwStock <= 0) {
        const int count = IOCellarRecordCount();
        MainConfirmDeleteRecord(cellarCurrentIndex());
        deleted = IOCellarRecordCount() < count;
      } else {
        MainTapvelABottle(page, cellarCurrentIndex(), -1, silent);
      }
      if (deleted) {
        // The record is gone and the one after it has its number now: the
        // page must not show that wine as if it were this one.
        page = BlankRecord();
        pages.CellarPageShown = BlankRecord();
        cellarCurrentIndex() = 0;
      } else if (readStored(page, n)) {
        pages.CellarPageShown = page;
      }
      if (isYes(Ini().inisAutoClearAllCellarFieldsAfterTapvel)) page = BlankRecord();
      call(h.displayCellarPageRecord);
    } else if (page.Data.nwStock > kMaxStock) {
      ConfirmError("You cannot have more than 9999 bottle(s) per record");
    } else if (Hub().CellarPageState == 2) {
      MainSaveModifiedRecord(noTagGiven, interactive);
    }
    call(h.wineLogCaretToEnd);
    MainUpdateButtons();
  } catch (...) {
    MainHourglassOff();
    throw;
  }
  MainHourglassOff();
  if (deleted) return;
  // Two record reads need no hourglass, whose "Please wait..." would wipe
  // the take-out's own status line.
  if (readStored(page, n)) pages.CellarPageShown = page;
  readStored(pages.CellarPageShown, cellarCurrentIndex());
}

bool TapvelConfirmPopup(TCellar &record, int reminder, const std::string &message, int buttons) {
  TConfirmTapvelClass popup;
  popup.idPrompt = reminder;
  popup.sWine = CellarFullWineName(record);
  popup.Msg = message;
  popup.Buttons = buttons;
  const bool ok = popup.ConfirmPopup();
  // A date the user typed that reads as no date keeps the default (today).
  const std::string date = trimmed(popup.sFieldResult);
  if (StrToDateTolerant(date) > 0) CellarSetField(record, xIDDateTapveled, 0, date);
  // A note box left empty adds nothing, not even a line break.
  if (!trimmed(popup.sAddNoteResult).empty()) {
    std::string *notes = nullptr;
    if (popup.sAddNoteField == kUserNotes1) notes = &record.Data.sUserNotes1;
    if (popup.sAddNoteField == kUserNotes2) notes = &record.Data.sUserNotes2;
    if (notes) *notes += IOCellarStoredNotes(popup.sAddNoteResult);
  }
  return ok;
}

void MainConfirmDeleteRecord(int n) {
  // The deletion after the last bottle is a deletion like any other: the
  // deletion password is asked when one is set.
  TDeletionCommandScope deleting;
  // The question names the wine and what OK does: the button that takes a
  // bottle out deletes a wine that has none left.
  TCellar wine = BlankRecord();
  const std::string name =
      IOCellarReadRecord({}, wine, n) ? CellarFullWineName(wine) : std::string();
  const std::string question = "There are no bottles left of " + name +
                               ".[br][br]Press OK to delete this wine from the cellar.[br][br]" +
                               MessageText(kDeleteCaution);
  if (!ConfirmOK(kDeleteCaution, name.empty() ? MessageText(kDeleteCaution) : question)) return;
  if (!MainDeletionPasswordOk()) return;
  MainDeleteRecord(n, true);
}

void MainTapvelABottle(TCellar &wine, int n, int bottle, bool silent) {
  const TTapvelWindowHooks &h = TapvelWindowHooks();
  TagWizardSavedRecord() = 0;
  RuleRemovedRecordNumber() = 0;
  RuleLastAction().clear();
  TCellar stored = BlankRecord();
  IOCellarReadRecord({}, stored, n);
  const TCellar before = stored;
  if (upperName(wine) != upperName(before)) {
    refuseMismatch("Wine record does not match the wine selected", before, wine, nullptr);
    return;
  }
  const int stockBefore = before.Data.nwStock;
  if (wine.Data.nwStock <= 0) return;

  const std::string tag = trimmed(wine.Data.sFirstTag);
  const auto refuseTag = [&](const std::string &text) {
    ConfirmError(text);
    if (cellarTabShowing()) call(h.focusTagBox);
    CellarPageShowsWine();
  };
  if (!silent && ConfirmPromptsEnabled() && TagCountTaggedBottles(stored) > 0 && tag.empty() &&
      bottle < 0) {
    refuseTag("Please specify a tag for this wine");
    return;
  }
  // A tag the wine does not have names no bottle of it; taking the first
  // bottle instead would take out a bottle the user did not pick.
  if (bottle < 0 && !tag.empty() && CellarFindBottleOfTag(wine, tag) < 0) {
    refuseTag("The tag " + tag + " is not in this wine");
    return;
  }

  UndoSaveTapvel({}, stored, n);
  IOCellarReadRecord({}, stored, n);
  // The stored wine takes the page's values. They come from the page's own
  // record: its search filter clears ratings and values that the wine keeps.
  stored.Wine.Names = wine.Wine.Names;
  stored.Wine.iVintage = wine.Wine.iVintage;
  stored.Wine.iVintageCopy = wine.Wine.iVintage;
  stored.Wine.iPeak = wine.Wine.iPeak;
  stored.Wine.iMeritPoints = wine.Wine.iMeritPoints;
  stored.Wine.iAlcohol10 = wine.Wine.iAlcohol10;
  stored.Wine.bConsensusRating = wine.Wine.bConsensusRating;
  stored.Data = wine.Data;
  stored.Wine.iDataYear = static_cast<int8_t>(Ini().IniThisVintageCode);

  int chosen = 0;
  bool withLocation = true;
  if (bottle >= 0) {
    chosen = bottle;
  } else if (!tag.empty()) {
    chosen = CellarFindBottleOfTag(wine, tag);
  } else if (stored.Data.nwStock > 1 && TagCountTaggedBottles(wine) > 1) {
    withLocation = false;
  }
  const TBottleWhere where = CellarBottleWhere(before, chosen);
  const bool hasWhere =
      !trimBlanks(where.tag + where.rackName + where.rackRow + where.rackColumn).empty();
  const std::string wineText =
      CellarWineLocationText(CellarFullWineName(before), where, withLocation && hasWhere ? 1 : 0);

  bool ok = true;
  if (tag.empty() && bottle < 0) {
    // The bottle to take out is picked in the wizard's racks.
    if (ScanShowTagsAndRacks() && RackCountLocatedBottles(stored) > 0) {
      ok = TagEditTags({}, stored, n, 0, kWizardTapvelMessage, kTagEntryTakeOut, 0,
                       MessageText(kWizardTapvelMessage));
      wine.Data.sFirstTag.clear();
    }
  } else {
    TagTakeOutBottle(stored, chosen);
    LogLine("  MainTapvelABottle < Unique Tags ");
    if (!silent) {
      LogLine("  MainTapvelABottle > Confirm Tapvel 1 bottle ");
      ok = confirmTapvel(stored, wineText, 0);
      LogLine("  MainTapvelABottle < Confirm Tapvel 1 bottle ");
    }
  }
  // The wizard writes the bottles it took out itself; a bottle taken out here
  // after it (the wizard closed with none taken) is written here.
  bool takenHere = false;
  if (ok && stored.Data.nwStock == stockBefore && !silent) {
    LogLine("  MainTapvelABottle > Confirm Tapvel ONE bottle ????? ");
    ok = confirmTapvel(stored, wineText, 1);
    takenHere = ok;
    LogLine("  MainTapvelABottle < Confirm Tapvel ONE bottle ????? ");
  }

  if (ok) {
    MainPlayTapvelSound();
    std::string status = "Changes to " + CellarFullWineName(before) + " saved ";
    const bool pickedInRacks =
        TagWizardSavedRecord() != 0 && stored.Data.nwStock == stockBefore - 1;
    if (stored.Data.nwStock == stockBefore) {
      if (stored.Data.nwStock > 0) stored.Data.nwStock = static_cast<int16_t>(stockBefore - 1);
      if (stored.Data.nwStock == stockBefore - 1)
        status = "One bottle of " + wineText + " tapveled";
    } else if (pickedInRacks) {
      // The bottle was picked in the racks: the first bottle's place is not its.
      status = "One bottle of " + CellarFullWineName(before) + " tapveled";
    } else if (stored.Data.nwStock == stockBefore - 1) {
      // The bottle named by its tag went out above: say so, with its place.
      const std::string name = CellarFullWineName(before);
      status = "1 bottle of " + name + " taken out" + wineText.substr(name.size());
    }
    TagPackBottleLists(stored);
    // The packed lists' first tag is the wine's first tag again.
    const TStringList tags = CellarSplitBottleList(stored.Data.sTags);
    stored.Data.sFirstTag = tags.Empty() ? std::string() : tags[0];
    IOCellarStampModified(stored);
    if (upperName(stored) != upperName(before)) {
      refuseMismatch("Wine record does not match the wine being tapveled", before, wine, &stored);
      return;
    }
    if ((TagWizardSavedRecord() == 0 || takenHere) && RuleRemovedRecordNumber() == 0) {
      if (!IOCellarModifyRecord({}, stored, n, BlankRecord(), "*", IOCellarGetWineLog(wine),
                                false)) {
        LogLine("MainTapvelABottle: the record was not written");
        CellarPageShowsWine();
        return;
      }
      if (cellarPageActive()) MainCellarGridUpdateRows(before, stored);
      RuleAction("Tapveled", n);
    }
    // The bottle is out of the cellar file before anything says so: a stop
    // of the program after the message must not bring it back. A save that
    // failed said why, and the take-out stays to be saved.
    const bool saved = IOCellarSave(true);
    MainSetStatus(status);
    // Said once the bottle is out: a rule that moved the wine (the last
    // bottle into "Previous Wines.clr") says where it went, whatever the
    // reminder says.
    if (!silent && saved) {
      const std::string &went = RuleLastAction();
      if (went.empty()) {
        ConfirmMsg(kEndReminder, status);
      } else {
        ConfirmMsg(0, status + "[br][br]" + CellarFullWineName(before) + " has been " + went);
      }
    }
    if (RuleRemovedRecordNumber() != 0) {
      wine.Data.nwStock = 0;
      wine.Data.sTags.clear();
      wine.Data.sRackNames.clear();
      wine.Data.sRackCols.clear();
      wine.Data.sRackRows.clear();
      wine.Data.sFirstTag.clear();
      call(h.displayCellarPageRecord);
    } else {
      wine.Data.sFirstTag = stored.Data.sFirstTag;
      call(h.displayCellarPageRecord);
      MainCellarRefreshSelectedRow();
      call(h.wineLogCaretToEnd);
    }
  }
  CellarPageShowsWine();
}

// ---- The Cellar grid ----

void MainCellarGridUpdateRows(const TCellar &oldRecord, const TCellar &newRecord) {
  TGridObject *grid = CellarGridObject();
  if (grid == nullptr) return;
  const auto &map = CellarDisplayState().RowRecordMap;
  const int rows = std::min<int>(grid->RowCount(), static_cast<int>(map.size()));
  const uint32_t color = static_cast<uint32_t>(Ini().IniCellarColor);
  bool mapped = false;
  for (int row = 1; row < rows; ++row) {
    const int record = map[static_cast<size_t>(row)];
    if (record == oldRecord.wRecordNumber && oldRecord.wRecordNumber != newRecord.wRecordNumber)
      CellarDisplayWineRow(oldRecord, grid, 0, color, row, kDisplayCellar);
    cellarCurrentIndex() = newRecord.wRecordNumber;
    if (record == newRecord.wRecordNumber) {
      if (!mapped) CellarSetColumnMap(CsvJoin(Ini().inisCellarColumnList));
      mapped = true;
      CellarDisplayWineRow(newRecord, grid, 0, color, row, kDisplayCellar);
    }
  }
}

void MainCellarRefreshSelectedRow() {
  const int n = cellarCurrentIndex();
  TCellar record = BlankRecord();
  if (!readStored(record, n)) return;
  // For the grid only: the guide's estimate of the wine, never written.
  const auto &estimate = CellarRecordsHooks().estimateWineValue;
  if (estimate) {
    const float value = estimate(record);
    if (value > 0) record.Wine.rValue = value;
  }
  if (TGridObject *grid = CellarGridObject()) {
    const auto &map = CellarDisplayState().RowRecordMap;
    const int rows = std::min<int>(grid->RowCount(), static_cast<int>(map.size()));
    CellarSetColumnMap(CsvJoin(Ini().inisCellarColumnList));
    for (int row = 1; row < rows; ++row)
      if (map[static_cast<size_t>(row)] == n)
        CellarDisplayWineRow(record, grid, 0, static_cast<uint32_t>(Ini().IniCellarColor), row,
                             kDisplayCellar);
  }
  MainShowCellarLog(IOCellarGetWineLog(record));
}

// ---- Saving an edited wine ----

bool MainConfirmWineryRename(const std::string &storedWinery, const std::string &pageWinery) {
  if (AnsiSameText(storedWinery, pageWinery)) return true;
  return ConfirmYesNo(0,
                      "Do you want to change the winery name from \"" + storedWinery + "\" to \"" +
                          pageWinery + "\"",
                      true) == mrYes;
}

void MainSaveModifiedRecord(bool noTagGiven, bool interactive) {
  const TTapvelWindowHooks &h = TapvelWindowHooks();
  TPageRecords &pages = PageRecords();
  TCellar &page = pages.CellarPageRecord;
  const int index = cellarCurrentIndex();
  if (index == 0) return;
  THub &hub = Hub();
  const bool heldBefore = hub.MainTimerHold;
  hub.MainTimerHold = true;
  bool clearAfter = false;
  TCellar saved = BlankRecord();
  readStored(saved, index);
  const int oldStock = saved.Data.nwStock;
  const int pageStock = page.Data.nwStock;
  // The page's changes go over the wine it read from this cellar at that
  // place, never over another one (a sort, a transfer, another program).
  const TCellar expected = pages.CellarPageShown;

  if (!IOCellarHoldsExpectedWine({}, index, expected)) {
    ConfirmError("Wine record does not match the wine shown" + std::string(kCrLf) + kCrLf +
                 notSaved(page) + "Please reselect the wine and make the changes again");
    // Said above: the edit cannot go over another wine, and is gone.
    CellarPageEditDropped();
    showCellarWine(index);
  } else if (pageStock < oldStock - 1 && TagCountTaggedBottles(saved) > 1 && pageStock != 0 &&
             interactive) {
    ConfirmError(std::string("Sorry, This record has multiple tags.") + kCrLf + kCrLf +
                 "Please remove wines by tapveling one at a time" + kCrLf + kCrLf +
                 "You may remove the entire record by setting \"Total Bottles\" to zero");
    if (cellarTabShowing()) call(h.focusStockBox);
  } else if (trimBlanks(CellarWineName(page)).empty()) {
    // The store keeps no wine without a name; the edit stays for the user to
    // name the wine or to drop.
    ConfirmError(notSaved(pages.CellarPageShown) + "Please enter the Winery Name, the Label or " +
                 "the Varietal of the wine");
  } else {
    readStored(saved, index);
    const std::string storedLog = IOCellarGetWineLog(saved);
    bool ok = MainConfirmWineryRename(CellarGetField(saved, xID2005Winery, 0),
                                      CellarGetField(page, xID2005Winery, 0));
    bool raised = false;
    const std::string suffix = TagInUseMessage('N');
    if (ok) {
      UndoSaveWineDetails({}, saved, index);
      page.wRecordNumber = saved.wRecordNumber;
      page.Wine.iVintageCopy = page.Wine.iVintage;
      page.Wine.iDataYear = static_cast<int8_t>(Ini().IniThisVintageCode);
      // Another bottle size is another wine of the online service.
      if (CellarGetField(page, xID2005UserField2, 0) != CellarGetField(saved, xID2005UserField2, 0))
        CellarSetField(page, xID2005VltWineID, 0, "0");
      saved = page;
      if (saved.Data.nwStock == 0) {
        saved.Data.sTags.clear();
        saved.Data.sFirstTag.clear();
        call(h.clearTagBox);
        CellarTagBox().CellarShownTag.clear();
      } else if (noTagGiven) {
        ok = TagReplaceTag(saved, CellarTagBox().CellarShownTag, hookText(h.tagBoxText), suffix);
      }
      raised = pageStock > oldStock;
    }
    if (ok && raised && noTagGiven)
      ok = TagEditTags({}, saved, 0, 0, kTagNoActivationMessage, kTagEntryAddOrSave,
                       pageStock - oldStock, "Modified record will be saved when you press OK");
    if (ok && !trimBlanks(saved.Data.sFirstTag).empty())
      ok = TagReplaceTag(saved, CellarTagBox().CellarShownTag, StrDecodeCopy(saved.Data.sFirstTag),
                         suffix);
    if (ok) {
      // The guide's own notes of the wine are not stored again with it.
      TCellar withoutBlock = saved;
      call(CellarRecordsHooks().removeVarietalNotes, withoutBlock);
      const std::string notes = CellarGetField(withoutBlock, xIDWinemakerNotes, 0);
      TWineFilter filter = BlankFilter();
      MainRecordToFilter(saved, filter);
      const bool guideText = !trimBlanks(notes).empty() &&
                             trimmed(notes) == trimmed(LoadWinemakerNotes(saved, filter));
      saved.Data.sWinemakerNotes = guideText ? std::string() : withoutBlock.Data.sWinemakerNotes;
      IOCellarStampModified(saved);
      // A memo the user left alone gives the record's stored text: the log
      // keeps every earlier line, the winery keeps its details. The details
      // box is the winery's only once the winery display has run for the wine
      // shown; until then it may still hold another winery's.
      const std::string details = BgndWineryDetailsShownFor(pages.CellarPageShown)
                                      ? memoText(h.wineryDetailsText)
                                      : std::string(kKeepStoredText);
      std::string log = memoText(h.wineLogText);
      if (log == kKeepStoredText) log = storedLog;
      if (IOCellarModifyRecord({}, saved, index, expected, details, log,
                               trimBlanks(details).empty())) {
        RuleAction("Modified", index);
        MainSetStatus("Changes to " + CellarFullWineName(pages.CellarPageShown) + " saved ");
        clearAfter = interactive && isYes(Ini().inisAutoClearAllCellarFieldsAfterModify) &&
                     !hub.CellarSaveForCommand;
        CellarPageSaved();
        if (clearAfter)
          page = BlankRecord();
        else
          showCellarWine(index);
      } else {
        LogLine("MainSaveModifiedRecord: the record was not written");
        ConfirmError(notSaved(pages.CellarPageShown) +
                     "They are still on the page: save them again, or press Clear to drop them");
      }
    }
  }
  MainUpdateButtons();
  if (clearAfter) {
    cellarCurrentIndex() = 0;
    pages.CellarPageShown = BlankRecord();
    call(TapvelWindowHooks().cellarClearAll);
  } else {
    readStored(pages.CellarPageShown, index);
  }
  hub.MainTimerHold = heldBefore;
  MainCellarRefreshSelectedRow();
}
