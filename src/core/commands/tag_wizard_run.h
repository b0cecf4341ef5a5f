#pragma once
// A run of the Tag and Rack Wizard without its window: the wine's bottles get
// their tags and rack places on a working copy of its record (TagWizard(),
// core/storage/tag_wizard.h), automatic tags and places are handed out, the
// dialog is shown through the window's slot, and an accepted run writes the
// edits back. The dialog (ui/tag_wizard_dialog) calls the routines below for
// its buttons; they change the working record and ask the grids to show it
// through the rack placement's slots. One run at a time.

#include <functional>
#include <string>

#include "core/model/packed_record.h"

// What the run reaches of the wizard's window (installed by the window).
struct TTagWizardHooks {
  // Shows the dialog modally on the run's state; true unless the user
  // cancelled it. Empty, the run goes on unseen, as accepted.
  std::function<bool()> ShowDialog;
};
TTagWizardHooks &TagWizardHooks();

// The wizard on one record. accessText is the access text given for the
// open cellar (the read-only test); recordIndex 0 takes the record's own id;
// reminderNumber 0 shows the dialog always, otherwise its "Prompts" letter
// decides; activationMessage is the message shown when the dialog comes up
// (kTagNoActivationMessage: none); entryKind is kTagEntryTakeOut ..
// kTagEntryCellarPage; extraBottles the bottles the caller has just added;
// captionSuffix follows the caption after " - ". True when the run was
// accepted (OK, the close box of a writable cellar, or a run not shown):
// then the record carries the edits (the Add Wine page's run: only when its
// bottles changed). For a take-out or the Cellar page's run a changed record
// is written here (MainSaveEditedRecord, TagWizardSavedRecord names it); the
// adding flows write it themselves. False on Cancel, or while another run is
// open (which is said).
bool TagEditTags(const std::string &accessText, TCellar &record, int recordIndex,
                 int reminderNumber, int activationMessage, int entryKind, int extraBottles,
                 const std::string &captionSuffix);

// ---- What the dialog's buttons do to the working record ----

// True when the run's copy of "Tag Enable" leaves tags in use (not "D...").
bool TagWizardTagsEnabled();

// The caption: the wine's name and its bottles ("(10 +2 bottles)"), then
// " - " and the caption suffix.
std::string TagWizardCaption();
// Checks the working record's tags against the cellar's and its own;
// false, after telling once per run, for a duplicated or used tag.
bool TagCheckDuplicateTags();
// Stores the tag grid's row of the bottle: its tag, column and row labels.
void TagWizardStoreBottle(int bottle, const std::string &tag, const std::string &column,
                          const std::string &row);
// Ticks or unticks one bottle ("All" off); "All" ticks every bottle or none.
void DoTagDialogChkTag1Click(int bottle);
void DoTagDialogTagLabelAllClick();
// "Clear Selected Tags", "Clear Selected Rack Locations": the ticked
// bottles', or every bottle's when none is ticked.
void DoTagDialogTagClearButtonClick();
void DoTagDialogButtonClearRackClick();
// "Allocate Selected Tags".
void DoTagDialogTagAutoButtonClick();
// The hint of "Allocate Selected Tags": the next tag.
std::string TagWizardAutoButtonHint();
// "Allocate Bottles to Rack": asks for the rack and the side, and fills it.
void DoTagDialogRackAllocateButtonClick();
// "Print Tags": the ticked bottles (or all) of the wine to the print dialog.
void DoTagDialogTagPrintButtonClick();
// "Rack Summary": every rack's locations, with the free ones when asked.
void DoTagDialogButtonRackSummaryClick();
// OK's own steps: the adding run's automatic tags and places. False when the
// dialog may not close (a read-only cellar).
bool DoTagDialogOKBtnClick();
// Cancel: nothing of the edits is kept.
void DoTagDialogCancelBtnClick();
// The Cellar page's run moves on to the wine of record index, offering to
// save the edits of the wine it leaves.
void TagWizardSwitchToWine(int index);
