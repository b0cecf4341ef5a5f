#pragma once
// Taking a bottle out of the cellar ("tapveling" it), the Cellar page's main
// button that also deletes a wine without stock and saves an edited wine, the
// take-out question with its date and note, and the save of an edited record
// with its tag and winery-name checks.
//
// The commands work on the program's page records (core/model/page_records.h)
// and the open cellar; they reach the Cellar page's controls only through
// TTapvelWindowHooks, which the window installs. User-interface thread only.

#include <functional>
#include <string>

#include "core/model/packed_record.h"

// The take-out question: "Tapvel one bottle of <wine>?" with OK (and Cancel
// when Buttons is 1), the date the bottle was taken out and an optional note
// for "User Notes 1" or "User Notes 2". It is reminder idPrompt: once the
// user ticked "Do not show this reminder again", later questions answer from
// the remembered letter without showing anything.
class TConfirmTapvelClass {
 public:
  TConfirmTapvelClass();

  // Shows the question when its reminder asks for it; true for OK or Yes.
  // A question that cannot be shown, or that fails while shown, answers false.
  bool ConfirmPopup();
  void Clear() {}

  int idPrompt = 0;
  std::string Msg;
  int Buttons = 0;  // 1: OK and Cancel; anything else: OK only
  std::string sFieldName = "Date Tapveled";
  std::string sFieldValue;  // today's date text by default
  std::string sFieldResult;
  std::string sAddNoteField;  // "User Notes 1", "User Notes 2" or blank
  std::string sAddNoteResult;
  // The wine taken out; the note typed last is offered again only for it.
  std::string sWine;
};

// The date the take-out question offers ("dd mmm yyyy"); blank offers today.
// The scanning window offers the take-out date typed in it while it scans.
std::string &TapvelOfferedDate();

// The take-out question as reminder number reminder with the message; on OK
// (true) the record takes the date chosen ("Date Tapveled") and the note,
// appended to the notes field chosen.
bool TapvelConfirmPopup(TCellar &record, int reminder, const std::string &message, int buttons);

// "Add Note To " and the display name of the notes field ("User Notes 1
// (Tasting)"); blank for a blank field.
std::string TapvelNoteChoice(const std::string &notesField);
// The notes field a note choice names: "Add Note To " removed (any case) and
// the user's caption cut off; blank for a blank choice.
std::string TapvelNoteFieldOfChoice(const std::string &choice);

// What the take-out and the save reach of the Cellar page; installed by the
// window. An uninstalled slot does nothing (a text reads blank, a question
// about the page answers false); showing a wine without the window still
// reads it into the page records.
// A memo's text not given: the record keeps what it stores.
inline constexpr const char *kKeepStoredText = "*";

struct TTapvelWindowHooks {
  std::function<void()> readCellarPage;           // the page's controls into CellarPageRecord
  std::function<void()> displayCellarPageRecord;  // CellarPageRecord into the page
  std::function<void(int n)> displayCellarWine;   // record n read and shown on the page
  std::function<bool()> cellarTabShowing;         // the Cellar tab is on screen
  std::function<void()> focusSearchField;
  std::function<void()> focusTagBox;  // and drops its list down
  std::function<void()> focusStockBox;
  std::function<void()> wineLogCaretToEnd;
  std::function<std::string()> tagBoxText;
  std::function<void()> clearTagBox;
  // The winery-details and wine-log memos as their fields store them, or
  // kKeepStoredText while the user has not changed them.
  std::function<std::string()> wineryDetailsText;
  std::function<std::string()> wineLogText;
  std::function<void()> cellarClearAll;    // the Cellar page cleared
  std::function<void()> resetPageDisplay;  // the current page's display reset
};
TTapvelWindowHooks &TapvelWindowHooks();

// The Cellar page's main button (its callers hold the command counter and
// refused a read-only cellar): reads the page, then takes a bottle out,
// offers to delete a wine without stock, or saves the edited wine.
void MainTapvelOrSaveCellarPage();
// The action by page state: 1 shown takes a bottle out (stock 0: the
// deletion question), 2 modified saves. silent: no question, no tag refusal,
// no end message (the take-out scanning).
void MainTapvelOrModifyRecord(bool noTagGiven, bool interactive, bool silent);
// Takes one bottle of record n out; wine is the page's record of it. bottle -1:
// the page's tag (or the wizard) chooses the bottle.
void MainTapvelABottle(TCellar &wine, int n, int bottle, bool silent);
// The deletion question (and the deletion password when one is set); on OK
// deletes record n.
void MainConfirmDeleteRecord(int n);
// Repaints the Cellar grid's rows of the two records after a change.
void MainCellarGridUpdateRows(const TCellar &oldRecord, const TCellar &newRecord);
// Repaints the rows of the shown record and shows its wine log.
void MainCellarRefreshSelectedRow();

// Saves the edited Cellar page wine over its stored record.
void MainSaveModifiedRecord(bool noTagGiven, bool interactive);
// True when the winery names are the same ignoring case, or the user answers
// Yes to changing it.
bool MainConfirmWineryRename(const std::string &storedWinery, const std::string &pageWinery);
