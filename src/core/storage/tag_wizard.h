#pragma once
// The entry of the Tag and Rack Wizard, through which the commands give a
// record's bottles their tags and rack places, or let the user pick the bottle
// to take out.

#include <cstdint>
#include <string>

#include "core/model/packed_record.h"
#include "core/model/rack_labels.h"
#include "platform/string_list.h"

// A rack cell's paint markers: the colour that places bottles of the wizard's
// wine, and the one that makes cells empty. The third marker, which makes
// cells unavailable, is the "Rack Unavailable Color" setting. A cell holding
// another wine's bottle shows kRackOtherWineMarker.
inline constexpr uint32_t kRackThisWineMarker = 0xA2A2A2;
inline constexpr uint32_t kRackOtherWineMarker = 0xA1A1A1;
inline constexpr uint32_t kRackEmptyMarker = 0xA0A0A0;

// The wizard's entry kinds: which flow opened it.
inline constexpr int kTagEntryTakeOut = 0;      // taking out a bottle that has a place
inline constexpr int kTagEntryAddWinePage = 1;  // the Add Wine page's "Tags & Racks"
inline constexpr int kTagEntryAddOrSave = 2;    // adding, saving with more bottles, the sample
inline constexpr int kTagEntryCellarPage = 3;   // the Cellar page's "Tags & Racks"
// The activation message number that shows nothing.
inline constexpr int kTagNoActivationMessage = 2;

// What the floating rack-name list edits: the Rack cell of the tag grid's
// edited row, or the rack shown in the active grid.
enum class TRackPopupMode { TagRow, RackCombo };

// The wizard's state for the whole run, one program-wide instance: the wine
// whose bottles are being placed (its working copy, which every edit
// changes), the racks shown beside it and what the rack grids' pointer
// actions leave behind. Only one run is active at a time.
struct TTagWizardState {
  TCellar Record;        // the working record; wRecordNumber is its record id
  TCellar StartCopy;     // the record as the run found it, tidied
  int ExtraBottles = 0;  // bottles added (negative: taken out) in this run
  int EntryKind = kTagEntryAddOrSave;
  int ActivationMessage = kTagNoActivationMessage;
  int ReminderNumber = 0;
  std::string CaptionSuffix;
  // The dialog's caption (the wine and its bottles) and the wine's name line.
  std::string Caption;
  std::string Description;
  TRackRecord LeftRack;
  TRackRecord RightRack;
  bool TwoRackView = false;
  uint32_t PaintMarker = kRackThisWineMarker;
  // At most one on: a left press makes an empty cell unavailable, or an
  // unavailable one empty.
  bool MarkUnavailable = false;
  bool MarkEmpty = false;
  // The last mouse position over a rack grid, in the grid's pixels.
  int MouseX = -1;
  int MouseY = -1;
  // The last cell a click processed, rack numbers.
  int LastColumn = -1;
  int LastRow = -1;
  int MovingBottle = -1;       // the bottle being dragged; -1 none
  bool CrossRackDrag = false;  // a drag went from one grid to the other
  bool DragFill = false;       // a press on an empty cell: dragging places bottles
  bool DoubleClickPending = false;
  bool DuplicatesShown = false;
  bool EmptyHighlit = false;  // the empty locations are shown highlit
  std::string LastHighlightChoice;
  TRackPopupMode PopupMode = TRackPopupMode::RackCombo;
  std::string PopupRack;        // the rack the floating list was opened on
  TStringList BottleSelection;  // "Y" for each ticked bottle
  bool AllToggle = false;       // "All" ticked every bottle
  int EditedRow = -1;           // the tag grid's row being edited (1: the first bottle)
  int TagGridTopRow = 1;
  std::string TagEnable;  // the run's copy of "Tag Enable"
  std::string TagPerBottle;
  std::string TagNext;
  std::string TagLast;
  std::string RackAllocation;
  std::string RackAllocationName;
  std::string TakeOutDate;  // the date chosen in the last take-out popup
  bool Running = false;     // a run is active
  bool Loading = false;     // the run prepares the dialog
  bool Activated = false;   // the dialog became active in this run
  bool Cancelled = false;   // the Cancel button (or Esc) ended it
  bool ReadOnly = false;    // the cellar is read-only for the run's access text
  bool DuplicateWarningShown = false;
  bool DontShowAgain = false;  // the reminder's "Do Not Show This Reminder Again" box
  bool Printing = false;
  bool ShowHints = true;
};
TTagWizardState &TagWizard();
void ResetTagWizard();
// Hands the next tags out to the wizard's wine: from the run's "Tag Next"
// (skipping tags the cellar uses), to each bottle without a tag (only the
// first bottle when tags are per wine), among the ticked bottles when any are
// ticked, until "Tag Last" is handed out. firstPass tells of each tag skipped
// because another bottle of the cellar has it; fromButton tells when no tags
// are left. False when a tag was refused (the run's "Tag Next" then names it).
bool DoAllocateTags(bool fromButton, bool firstPass);
// DoAllocateTags as the "Allocate Selected Tags" button runs it: again,
// quietly, past each refused tag, at most once more per bottle.
void TagAllocateTags(bool fromButton);
// Takes the run's copies of "Tag Enable", "Tag Per Bottle", "Tag Next", "Tag
// Last", "Rack Allocation" and "Rack Allocation Name", and whether the rack
// grids show hints ("Rack Show Hint" not "N").
void TagCopySettings();

// The message with which the adding commands open the wizard on the bottles
// they add.
inline constexpr char kTagWizardAddMessage[] =
    "Modified Tags and Rack Locations will be saved when you press OK";

// The record the wizard wrote itself during the running take-out (0: none);
// the take-out then writes nothing more. Each take-out starts it at 0.
int &TagWizardSavedRecord();

// The definition line that prints tags: the default tag template (printable)
// or the default label template (adhesive) as the wine-tag report named name
// ("_temp_1_Record_Report_" when blank), enabled, without filter, event or
// action, with the tag report's options and no setup or sort of its own.
std::string TagMakeTagPrintReport(bool printable, const std::string &name);
