#pragma once
// The scanning window's logic. A barcode scanner is a keyboard: it types a
// code into the window's code field and presses Enter. The window has three
// modes:
//  - add: the code is the barcode printed on a bottle; the wine is found (the
//    window's typed names, the cellar, the alternate cellar, the wine guide,
//    then every country's barcode list) and its bottles are added to the open
//    cellar through the Add Wine page;
//  - immediate take-out: the code is read from a bottle's tag; the wine that
//    carries the tag is found, in the open cellar or else in up to four other
//    cellars, shown on the Cellar page and one bottle is taken out at once;
//  - queued tag: Enter only queues the tag (core/commands/scan_queue.h); the
//    scheduler's ticks take the bottles out one a tick while scanning goes on.
// Every result goes on top of the window's scan log.
//
// The window (ui/scan_window) only forwards its events here and reaches the
// controls of this unit's choosing through TScanWindowHooks, by control name;
// the main window's pages are reached through the page commands' own slots.
// User-interface thread only.

#include <functional>
#include <string>
#include <string_view>

#include "core/model/packed_record.h"
#include "platform/string_list.h"

// The tick count the poll countdown is armed with: the scheduler calls
// ScanTimerTick two ticks later.
inline constexpr int kScanPollTicks = 3;
// The code field takes at most this many characters.
inline constexpr int kScanCodeMaxLength = 15;
// "Speed Barcode" that opens the take-out in queued tag mode.
inline constexpr std::string_view kScanSpeedTag = "Tag";
// The mode word of the two take-out modes (the add's is "Barcode").
inline constexpr std::string_view kScanModeTag = "Tag";

// Control names of the scanning window.
namespace scanctl {
inline constexpr const char *Caption = "FormScan";  // the window's title
inline constexpr const char *LabelCode = "LabelBarcodeOrTag";
inline constexpr const char *Code = "ScanBarcodeOrTagField";
inline constexpr const char *Vintage = "ScanVintageField";
inline constexpr const char *VintageSpin = "ScanVintageSpin";
inline constexpr const char *VintageLabel = "LabelScanVintage";
inline constexpr const char *Bottles = "sScanBottles";
inline constexpr const char *BottlesSpin = "ScanBottlesSpin";
inline constexpr const char *BottlesLabel = "LabelScanBottles";
inline constexpr const char *Price = "ScanPriceField";
inline constexpr const char *PriceLabel = "LabelScanPrice";
inline constexpr const char *Country = "sScanCountryField";
inline constexpr const char *CountryLabel = "LabelScanCountry";
inline constexpr const char *Date = "ScanDateTapveled";
inline constexpr const char *DateLabel = "LabelScanDateTapveled";
inline constexpr const char *DatePicker = "ScanTapveledDatePicker";
inline constexpr const char *ShowTagsRacks = "ScanShowTagsRacks";
inline constexpr const char *MultiCellars = "ButtonMultiCellars";
inline constexpr const char *TestScanOnly = "ScanTestScanOnly";
inline constexpr const char *Description = "GroupBoxScanWineDescription";
inline constexpr const char *Winery = "ScanWineryField";
inline constexpr const char *Label = "ScanLabelField";
inline constexpr const char *Variety = "ScanVarietyField";
inline constexpr const char *Region = "ScanRegionField";
inline constexpr const char *Red = "ButtonScanRed";
inline constexpr const char *White = "ButtonScanWhite";
inline constexpr const char *Sparkling = "ButtonScanSparkling";
inline constexpr const char *Other = "ButtonScanOther";
inline constexpr const char *Blush = "ButtonScanBlush";
inline constexpr const char *TagTapvel = "SpeedButtonTagTapvel";    // "-"
inline constexpr const char *BarcodeAdd = "SpeedButtonBarcodeAdd";  // "+"
inline constexpr const char *Undo = "SpeedButtonUndo";
inline constexpr const char *AddAWine = "SpeedButtonAddAWine";
inline constexpr const char *TapvelOrModify = "SpeedButtonTapvelOrModify";
}  // namespace scanctl

// The five type buttons with the wine-type bit each stands for.
struct TScanTypeButton {
  const char *Name;
  int Bit;
};
inline constexpr TScanTypeButton kScanTypeButtons[] = {{scanctl::Red, 1},
                                                       {scanctl::White, 2},
                                                       {scanctl::Sparkling, 4},
                                                       {scanctl::Other, 8},
                                                       {scanctl::Blush, 16}};

// The window's progress bar of the tag queue.
struct TScanProgress {
  int Minimum = 0;
  int Maximum = 1;
  int Position = 0;
  bool Visible = false;
};

// The scanning unit's state: one set for the run; the window exists only
// while it is shown.
struct TScanState {
  int TagFlag = 0;                   // 1: queued tag mode
  int AddFlag = 0;                   // 1: add mode
  std::string ModeWord = "Barcode";  // "Barcode" in add mode, else "Tag"
  std::string Verb = "Add";          // "Add" or "Tapvel"
  // Typed codes, Enter and ticks are handled only while set: from the
  // window's creation to its close query.
  bool FormOpen = false;
  bool Activated = false;     // the window was activated; log changes pump messages
  bool HintsShown = false;    // the log still shows the mode's hint
  bool TestScan = false;      // "Test scan only"
  bool EnterRunning = false;  // an Enter is being processed
  // The record that carries the typed code (see ScanResetScanRecord).
  TCellar ScanRecord = BlankRecord();
  std::string TypedCode;
  std::string TypedVintage;  // four digits, or blank
  std::string TypedPrice;
  std::string LastLookedUp;  // the last code looked up while it was typed
  std::string HintText;      // what activation shows in the log
  int NewBarcodes = 0;
  TStringList Log;       // the scan log, newest line first
  int UndoLogLines = 2;  // the lines the scan that Undo takes back put on top
  bool LogWhite = false;
  TScanProgress Progress;
};
TScanState &ScanState();
// A fresh state (tests); the tag queue is reset by ResetScanQueue.
void ResetScanState();

// What the logic reaches of the scanning window, installed by the window; an
// uninstalled slot does nothing (a text reads blank, a state false).
struct TScanWindowHooks {
  std::function<bool()> formExists;
  // Texts of edits, boxes and labels; scanctl::Caption is the window's title.
  std::function<std::string(const char *control)> text;
  std::function<void(const char *control, const std::string &text)> setText;
  // Check boxes and the buttons that stay down.
  std::function<bool(const char *control)> checked;
  std::function<void(const char *control, bool down)> setChecked;
  std::function<void(const char *control, bool enabled)> setEnabled;
  std::function<void(const char *control, bool visible)> setVisible;
  std::function<TStringList(const char *control)> items;
  std::function<void(const char *control, const TStringList &items)> setItems;
  std::function<void(const char *control, const std::string &hint)> setHint;
  std::function<void()> focusCodeField;  // when it can take the focus
  std::function<void()> showLog;         // ScanState().Log into the scan log
  std::function<void()> showProgress;    // ScanState().Progress into the bar
  // The four name boxes' lists from the pages' lists (ScanFillNameLists).
  std::function<void()> fillNameLists;
  // Whether the main window's tool button of that name is enabled now.
  std::function<bool(const char *action)> mainActionEnabled;
};
TScanWindowHooks &ScanWindowHooks();

// ---- The session of one opening ----

// What one opening of the window changes and must put back however it ends:
// "Max Vintages" is 1 while the window is open, and the cellar that was open
// is open again when it closes (a search over other cellars may have opened
// another one). The new-barcode count and the test-scan flag start afresh.
class TScanSession {
 public:
  TScanSession();
  ~TScanSession();
  TScanSession(const TScanSession &) = delete;
  TScanSession &operator=(const TScanSession &) = delete;

 private:
  std::string m_cellar;
  int m_maxVintages = 0;
};

// A scan searches at once: a page display asked for before it waits, and
// that request does not end the scan's searches early.
void ScanFreeSearches();
// Opens the cellar again when another one is open now; the Cellar page's
// caption follows and its wine and search fields are cleared. True when the
// cellar is open afterwards.
bool ScanReopenCellar(const std::string &cellar);

// ---- The window's life ----

// Sets the mode: flags, labels, caption, which fields take entries, the page
// shown and the hint in the log.
void ScanSetMode(int tagFlag, int addFlag);
// The window was made: codes are handled.
void ScanFormCreated();
// The window became active: the tag index files go (they are built again when
// next needed), the first activation shows the mode's hint, the poll stops
// until the code field changes, and codes are handled again (also after
// another window of the program took the keyboard for a while).
void ScanFormActivated();
// Another window took the keyboard: the poll stops until the code changes.
void ScanFormDeactivated();
// The close query: no more codes or ticks are handled.
void ScanFormCloseQuery();
// The window closes: the Cellar page reset and the show-tags-and-racks flag
// on again; reminder 50 when new barcodes were added.
void ScanFormClosed();

// ---- Typing and Enter ----

// The code field changed: the poll is armed; the name boxes are blanked.
void ScanCodeChanged();
// A key other than Enter in the code field: the add and take-out buttons.
void ScanCodeKeyTyped();
// Enter in the code field (or the add and take-out buttons): queued tag mode
// queues the tag, the other modes add or take out at once.
void ScanEnter();
// The scheduler's call two ticks after the poll was armed: the code is
// looked up while it is typed, and one queued tag is taken out.
void ScanTimerTick();

// ---- Buttons and fields ----

// Arms Undo for the scan just processed, which put lines on top of the log.
void ScanArmUndo(int lines);
// Undo: the main window's undo, and the log's lines of the scan it takes back go.
void ScanUndo();
// "Clear all fields": the fields cleared and the current page reset.
void ScanClearAll();
// The "+" button: add mode.
void ScanSwitchToAdd();
// The "-" button: queued tag mode, remembered in "Speed Barcode".
void ScanSwitchToQueuedTag();
// The vintage field changed: kept as four digits.
void ScanVintageChanged();
// "Test scan only" clicked.
void ScanTestScanClicked();
// A country was chosen: the guide switches to it and the name lists follow.
void ScanCountryChanged();
// The winery box was left: the region and the winery's labels and varieties
// from the guide.
void ScanWineryNames();

// ---- The scan log, newest line first ----

void ScanLogAdd(const std::string &line);
// The remove sound, then "*** " + message + " ***" on top with a blank line
// below it (unless an error line is on top already); the next Enter removes
// both.
void ScanLogError(const std::string &message);

// ---- The wine of a scan ----

// The scan record afresh from the typed code, vintage and price.
void ScanResetScanRecord();
// The record a queued tag action is made of: the code as bottle 1's tag and
// the window's fields.
TCellar ScanRecordFromForm(const std::string &code);
// The wine's type, names and region on the window.
void ScanShowWine(const TCellar &record);
// The vintage, price, code, bottles, names and type buttons cleared.
void ScanClearFields();
// Prompts for an add or a take-out: false switches reminders off (each then
// answers Yes unseen) unless "Show Tags and Racks" is ticked, which the
// show-tags-and-racks flag follows; true switches them on again.
void ScanSetPrompts(bool on);

// Finds the wine of the typed barcode for the add (see above) into the Add
// Wine page's record; a barcode of another country's list switches the guide
// and the Add Wine page's country to it. True when found.
bool ScanFindWineToAdd();
// The wine of the open cellar that carries the tag (compared as TagSameTag
// does) on a bottle in stock, of the vintage's code unless that is
// kNoYearCode: the record number, 0 when none.
int ScanFindTagCandidate(const std::string &tag, int vintageCode);
