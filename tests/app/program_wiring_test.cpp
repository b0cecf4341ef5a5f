// The program's own wiring fills every slot the core declares. The core reaches
// what lies above it only through slot structs (every struct of a header that
// holds a std::function, whatever its name); a slot that nothing installs does nothing,
// so the feature behind it silently does not happen. This test runs what the
// program runs at start-up (InstallProgramHooks, the window side, the main
// window's creation) and then asks every slot whether it is filled.
//
// Slots that wait for a part of the program not built yet are named below with
// what they wait for; the list shrinks as those parts land. A slot of the list
// that is filled now fails the test until it is taken off the list; a new slot
// fails it until the program fills it or the list names it. A few slots are
// seams for tests (a dialog answered in place of the user) that the program
// leaves empty by design.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/window_installation.h"
#include "core/commands/addwine_lookup.h"
#include "core/commands/cellar_background.h"
#include "core/commands/cellar_commands.h"
#include "core/commands/cellar_guide_values.h"
#include "core/commands/cellar_page_access.h"
#include "core/commands/cellar_page_commands.h"
#include "core/commands/cellar_restore_export.h"
#include "core/commands/field_select.h"
#include "core/commands/file_dialog.h"
#include "core/commands/guide_update.h"
#include "core/commands/ini_startup.h"
#include "core/commands/list_cellar_import.h"
#include "core/commands/print_entry.h"
#include "core/commands/print_geometry.h"
#include "core/commands/record_maintenance.h"
#include "core/commands/report_engine.h"
#include "core/commands/restore_options.h"
#include "core/commands/scan_logic.h"
#include "core/commands/scheduler.h"
#include "core/commands/startup_window.h"
#include "core/commands/tag_wizard_run.h"
#include "core/commands/tapvel.h"
#include "core/commands/web_open.h"
#include "core/commands/wine_list_display.h"
#include "core/commands/wine_transfer.h"
#include "core/model/cellar_field_access.h"
#include "core/model/list_record.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_records.h"
#include "core/storage/list_cellar.h"
#include "core/storage/rack_placement.h"
#include "core/storage/record_sort.h"
#include "core/storage/rule_engine.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/storage/web_progress.h"
#include "core/storage/wine_clipboard.h"
#include "core/storage/wine_html.h"
#include "core/storage/wine_image.h"
#include "core/storage/winery_file.h"
#include "core/text/hub.h"
#include "core/text/message_driver.h"
#include "core/text/window_interface.h"
#include "support/test_support.h"
#include "ui/main_window.h"

namespace {

// The number of members of an aggregate, counted by how many initialisers its
// braces take: a slot added to a struct changes the count.
struct TAnyMember {
  // Converts to whatever type a member has, so one kind of value can stand for a callback, a flag
  // or a number alike. It has no body because MemberCount asks only whether the braces would
  // compile.
  template <typename T>
  operator T() const;  // only ever named in unevaluated checks
};

// Counts upwards by recursion, with one more TAnyMember in the pack each time. For a struct of two
// callbacks, one initialiser compiles, two compile, three do not, so the pack stops at two and the
// result is 2. T has to be an aggregate: with a constructor of its own the braces would choose
// that constructor, and the number would no longer be that of the members. A base class would take
// an initialiser as well and be counted.
template <typename T, typename... Members>
consteval std::size_t MemberCount() {
  // The requires expression turns braces that do not fit into false instead of a compile error. An
  // aggregate accepts fewer initialisers than it has members, so a success proves only that there
  // are at least that many; the first failure marks the end.
  if constexpr (requires { T{Members{}..., TAnyMember{}}; })
    return MemberCount<T, Members..., TAnyMember>();
  else
    return sizeof...(Members);
}

// Only Slot entries are asked whether they are filled. TestSeam and Data entries are listed so
// that the number of lines for a struct can match its number of members: a seam is a callback the
// program leaves empty, and Data is a member that is no callback to install.
enum class TKind { Slot, TestSeam, Data };

// One member of a slot struct, as both tests see it: the first asks Filled, the second only counts
// the entries of each Owner.
struct TSlot {
  // The struct's type name as text. It must be spelt like the key in StructSizes(), since the
  // second test joins the two by this string.
  std::string Owner;
  std::string Name;
  TKind Kind;
  // Looks at the live struct at the moment of the call, so the answer follows whatever has been
  // installed by then. It is null for TestSeam and Data entries; Kind must be checked before it is
  // called.
  bool (*Filled)();
};

// The access argument is the expression that reaches the program's instance, and Type is used only
// as text. For TPrintHooks the entry reads "TPrintHooks", "ShowPrintDialog" and a lambda that
// tests PrintHooks().ShowPrintDialog; a std::function converts to true when it holds something to
// call. The lambda captures nothing, which is what lets it become the plain function pointer in
// TSlot. A member that is renamed in its struct stops this from compiling until the entry follows.
#define FILLED_BY_PROGRAM(Type, access, member)                                  \
  TSlot {                                                                        \
#Type, #member, TKind::Slot, [] { return static_cast<bool>(access.member); } \
  }
// Takes no access expression, because nothing is asked of the member. Both arguments become text
// only, so a rename in the struct has to be carried over here by hand.
#define TEST_SEAM(Type, member) \
  TSlot { #Type, #member, TKind::TestSeam, nullptr }
// Like a seam it has a null Filled and counts as one member of its struct; the separate kind tells
// the reader that the member is a value or a record, not a callback.
#define DATA_MEMBER(Type, member) \
  TSlot { #Type, #member, TKind::Data, nullptr }

// The table both tests work from, with one line for each member of a struct that StructSizes()
// counts. TFileDialogHooks shows the three kinds together: Answer is a seam, ShowWindow a slot and
// Asked data, which makes three lines for three members. A member added to such a struct needs its
// line here, of the right kind. The order of the lines does not matter to the tests, but a line
// given twice would raise the count of its struct.
const std::vector<TSlot> &Slots() {
  // Built at the first call and shared from then on. Building it stores only names and function
  // pointers and touches no hook, so it makes no difference whether the program's wiring has run
  // before.
  static const std::vector<TSlot> table = {
      FILLED_BY_PROGRAM(TMainHooks, Hub().Hooks, ClearAll),
      FILLED_BY_PROGRAM(TMainHooks, Hub().Hooks, MainTapvelOrSaveCellarPage),
      FILLED_BY_PROGRAM(TMainHooks, Hub().Hooks, MainDoHourglassOn),
      FILLED_BY_PROGRAM(TMainHooks, Hub().Hooks, MainDoHourglassOff),
      FILLED_BY_PROGRAM(TMainHooks, Hub().Hooks, MainDoRefreshPage),
      FILLED_BY_PROGRAM(TMainHooks, Hub().Hooks, MainDoUpdateButtons),
      FILLED_BY_PROGRAM(TMainHooks, Hub().Hooks, MainDoResetCellarPage),
      FILLED_BY_PROGRAM(TMainPageRecordAccess, Hub().PageRecords, AddWineVintageCode),
      FILLED_BY_PROGRAM(TMainPageRecordAccess, Hub().PageRecords, CellarShownWinery),
      FILLED_BY_PROGRAM(TMainPageRecordAccess, Hub().PageRecords, CellarRecordWinery),
      FILLED_BY_PROGRAM(TMainPageRecordAccess, Hub().PageRecords, CellarAcceptRecord),
      FILLED_BY_PROGRAM(TMainPageRecordAccess, Hub().PageRecords, CellarDropEdit),
      FILLED_BY_PROGRAM(TMainStoreAccess, Hub().Store, UndoCantUndo),
      FILLED_BY_PROGRAM(THub, Hub(), CloseQuery),
      FILLED_BY_PROGRAM(THub, Hub(), AddWineGridSelectSearch),
      FILLED_BY_PROGRAM(THub, Hub(), AddWineSearchText),
      FILLED_BY_PROGRAM(TConfirmWindowHooks, Confirm().WindowHooks(), paintStatusLine),
      FILLED_BY_PROGRAM(TConfirmWindowHooks, Confirm().WindowHooks(), paintProgressPanel),
      FILLED_BY_PROGRAM(TConfirmWindowHooks, Confirm().WindowHooks(), progressBarVisible),
      FILLED_BY_PROGRAM(TConfirmWindowHooks, Confirm().WindowHooks(), setProgressBarVisible),
      FILLED_BY_PROGRAM(TConfirmWindowHooks, Confirm().WindowHooks(), setProgressBar),
      FILLED_BY_PROGRAM(TListRecordNeighbours, ListRecordNeighbours(), wineryDetails),
      FILLED_BY_PROGRAM(TCellarFieldNeighbours, CellarFieldNeighbours(), busyEnter),
      FILLED_BY_PROGRAM(TCellarFieldNeighbours, CellarFieldNeighbours(), busyLeave),
      FILLED_BY_PROGRAM(TCellarFieldNeighbours, CellarFieldNeighbours(), readRecord),
      FILLED_BY_PROGRAM(TCellarFieldNeighbours, CellarFieldNeighbours(), rewriteRecord),
      FILLED_BY_PROGRAM(TCellarFieldNeighbours, CellarFieldNeighbours(), setModified),
      FILLED_BY_PROGRAM(TCellarFieldNeighbours, CellarFieldNeighbours(), recordCount),
      FILLED_BY_PROGRAM(TCellarFieldNeighbours, CellarFieldNeighbours(), columnIndexOf),
      FILLED_BY_PROGRAM(TCellarFieldNeighbours, CellarFieldNeighbours(), readLineFields),
      FILLED_BY_PROGRAM(TCellarFieldNeighbours, CellarFieldNeighbours(), wineryNotesEntry),
      FILLED_BY_PROGRAM(TCellarFieldNeighbours, CellarFieldNeighbours(), cellarWineryDetails),
      FILLED_BY_PROGRAM(TCellarFieldNeighbours, CellarFieldNeighbours(), findWine),
      FILLED_BY_PROGRAM(TCellarFieldNeighbours, CellarFieldNeighbours(), refWineNotes),
      FILLED_BY_PROGRAM(TCellarFieldNeighbours, CellarFieldNeighbours(), wineryDetailField),
      FILLED_BY_PROGRAM(TCellarFieldNeighbours, CellarFieldNeighbours(), readNotesEntry),
      FILLED_BY_PROGRAM(TCellarFieldNeighbours, CellarFieldNeighbours(), winerySentence),
      FILLED_BY_PROGRAM(TCellarFieldNeighbours, CellarFieldNeighbours(), recordOfTapvelID),
      FILLED_BY_PROGRAM(TCellarLockHooks, CellarLockHooks(), deleteWebStamp),
      FILLED_BY_PROGRAM(TCellarFileHooks, CellarFileHooks(), progressStart),
      FILLED_BY_PROGRAM(TCellarFileHooks, CellarFileHooks(), progressStep),
      FILLED_BY_PROGRAM(TCellarFileHooks, CellarFileHooks(), progressEnd),
      FILLED_BY_PROGRAM(TTransactionLogHooks, TransactionLogHooks(), queueWebUpload),
      FILLED_BY_PROGRAM(TRecordSortNeighbours, RecordSortNeighbours(), progressStart),
      FILLED_BY_PROGRAM(TRecordSortNeighbours, RecordSortNeighbours(), progressStep),
      FILLED_BY_PROGRAM(TRecordSortNeighbours, RecordSortNeighbours(), progressEnd),
      FILLED_BY_PROGRAM(TWineClipboardHooks, WineClipboardHooks(), wineryDetailsOfRecord),
      FILLED_BY_PROGRAM(TCellarOpenUserHooks, CellarOpenUserHooks(), webLock),
      FILLED_BY_PROGRAM(TCellarOpenUserHooks, CellarOpenUserHooks(), webForceLogout),
      FILLED_BY_PROGRAM(TCellarOpenUserHooks, CellarOpenUserHooks(), webUploadFile),
      FILLED_BY_PROGRAM(TCellarOpenUserHooks, CellarOpenUserHooks(), webDownloadFile),
      FILLED_BY_PROGRAM(TCellarOpenUserHooks, CellarOpenUserHooks(), webProgressBegin),
      FILLED_BY_PROGRAM(TCellarOpenUserHooks, CellarOpenUserHooks(), webProgressEnd),
      FILLED_BY_PROGRAM(TCellarOpenUserHooks, CellarOpenUserHooks(), hideSplash),
      FILLED_BY_PROGRAM(TCellarOpenUserHooks, CellarOpenUserHooks(), forgetCellarPageRecord),
      FILLED_BY_PROGRAM(TCellarOpenUserHooks, CellarOpenUserHooks(), clearCellarPage),
      FILLED_BY_PROGRAM(TCellarOpenUserHooks, CellarOpenUserHooks(), cellarCaption),
      FILLED_BY_PROGRAM(TCellarOpenUserHooks, CellarOpenUserHooks(), displayWines),
      FILLED_BY_PROGRAM(TCellarOpenUserHooks, CellarOpenUserHooks(), progressStart),
      FILLED_BY_PROGRAM(TCellarOpenUserHooks, CellarOpenUserHooks(), progressStep),
      FILLED_BY_PROGRAM(TCellarOpenUserHooks, CellarOpenUserHooks(), progressEnd),
      FILLED_BY_PROGRAM(TCellarRecordsHooks, CellarRecordsHooks(), guideWineOfTapvelID),
      FILLED_BY_PROGRAM(TCellarRecordsHooks, CellarRecordsHooks(), estimateWineValue),
      FILLED_BY_PROGRAM(TCellarRecordsHooks, CellarRecordsHooks(), removeVarietalNotes),
      FILLED_BY_PROGRAM(TCellarRecordsHooks, CellarRecordsHooks(), alternateCellar),
      FILLED_BY_PROGRAM(TCellarRecordsHooks, CellarRecordsHooks(), displayWines),
      FILLED_BY_PROGRAM(TListCellarNeighbours, ListCellarNeighbours(), estimateValue),
      FILLED_BY_PROGRAM(TListCellarNeighbours, ListCellarNeighbours(), wineryDetailsOfRecord),
      FILLED_BY_PROGRAM(TListCellarNeighbours, ListCellarNeighbours(), countryCodeToName),
      FILLED_BY_PROGRAM(TListCellarNeighbours, ListCellarNeighbours(), regionForGrouping),
      FILLED_BY_PROGRAM(TListCellarNeighbours, ListCellarNeighbours(), showTotals),
      FILLED_BY_PROGRAM(TDropDownHooks, DropDownHooks(), fillFieldDropDowns),
      FILLED_BY_PROGRAM(TDropDownHooks, DropDownHooks(), fillTagDropDown),
      FILLED_BY_PROGRAM(TDropDownHooks, DropDownHooks(), fillCountryAndTagLists),
      FILLED_BY_PROGRAM(TDropDownHooks, DropDownHooks(), fieldText),
      FILLED_BY_PROGRAM(TDropDownHooks, DropDownHooks(), setFieldText),
      FILLED_BY_PROGRAM(TDropDownHooks, DropDownHooks(), changeCellarTag),
      FILLED_BY_PROGRAM(TWineryGuideHooks, WineryGuideHooks(), wineryHxtEntryNumber),
      FILLED_BY_PROGRAM(TUndoHooks, UndoHooks(), MainSetUndoButton),
      FILLED_BY_PROGRAM(TUndoHooks, UndoHooks(), MainSetLastShownRecord),
      FILLED_BY_PROGRAM(TUndoHooks, UndoHooks(), MainShowCellarLog),
      FILLED_BY_PROGRAM(TUndoHooks, UndoHooks(), CellarRedisplayAll),
      FILLED_BY_PROGRAM(TWineTransferHooks, WineTransferHooks(), displayCellarPageRecord),
      FILLED_BY_PROGRAM(TWineTransferHooks, WineTransferHooks(), showNames),
      FILLED_BY_PROGRAM(TWineTransferHooks, WineTransferHooks(), showCellarPage),
      FILLED_BY_PROGRAM(TTapvelWindowHooks, TapvelWindowHooks(), readCellarPage),
      FILLED_BY_PROGRAM(TTapvelWindowHooks, TapvelWindowHooks(), displayCellarPageRecord),
      FILLED_BY_PROGRAM(TTapvelWindowHooks, TapvelWindowHooks(), displayCellarWine),
      FILLED_BY_PROGRAM(TTapvelWindowHooks, TapvelWindowHooks(), cellarTabShowing),
      FILLED_BY_PROGRAM(TTapvelWindowHooks, TapvelWindowHooks(), focusSearchField),
      FILLED_BY_PROGRAM(TTapvelWindowHooks, TapvelWindowHooks(), focusTagBox),
      FILLED_BY_PROGRAM(TTapvelWindowHooks, TapvelWindowHooks(), focusStockBox),
      FILLED_BY_PROGRAM(TTapvelWindowHooks, TapvelWindowHooks(), wineLogCaretToEnd),
      FILLED_BY_PROGRAM(TTapvelWindowHooks, TapvelWindowHooks(), tagBoxText),
      FILLED_BY_PROGRAM(TTapvelWindowHooks, TapvelWindowHooks(), clearTagBox),
      FILLED_BY_PROGRAM(TTapvelWindowHooks, TapvelWindowHooks(), wineryDetailsText),
      FILLED_BY_PROGRAM(TTapvelWindowHooks, TapvelWindowHooks(), wineLogText),
      FILLED_BY_PROGRAM(TTapvelWindowHooks, TapvelWindowHooks(), cellarClearAll),
      FILLED_BY_PROGRAM(TTapvelWindowHooks, TapvelWindowHooks(), resetPageDisplay),
      FILLED_BY_PROGRAM(TPageBoxHooks, PageBoxHooks(), boxText),
      FILLED_BY_PROGRAM(TPageBoxHooks, PageBoxHooks(), setBoxText),
      FILLED_BY_PROGRAM(TRecordMaintenanceHooks, RecordMaintenanceHooks(), showWineLog),
      FILLED_BY_PROGRAM(TRecordMaintenanceHooks, RecordMaintenanceHooks(), searchCellarFor),
      FILLED_BY_PROGRAM(TCellarPageWindowHooks, CellarPageWindowHooks(), fieldText),
      FILLED_BY_PROGRAM(TCellarPageWindowHooks, CellarPageWindowHooks(), setFieldText),
      FILLED_BY_PROGRAM(TCellarPageWindowHooks, CellarPageWindowHooks(), clearWineryDetails),
      FILLED_BY_PROGRAM(TCellarPageWindowHooks, CellarPageWindowHooks(), setWineLog),
      FILLED_BY_PROGRAM(TCellarPageWindowHooks, CellarPageWindowHooks(), setOnlyTypeButtonDown),
      FILLED_BY_PROGRAM(TCellarPageWindowHooks, CellarPageWindowHooks(), addWineFieldChanged),
      TEST_SEAM(TFileDialogHooks, Answer),
      FILLED_BY_PROGRAM(TFileDialogHooks, FileDialogHooks(), ShowWindow),
      DATA_MEMBER(TFileDialogHooks, Asked),
      FILLED_BY_PROGRAM(TWineListDisplayHooks, WineListDisplayHooks(), searchCellarWords),
      FILLED_BY_PROGRAM(TWineListDisplayHooks, WineListDisplayHooks(), showCellarWineFromRow),
      FILLED_BY_PROGRAM(TAddWinePageHooks, AddWinePageHooks(), BoxText),
      FILLED_BY_PROGRAM(TAddWinePageHooks, AddWinePageHooks(), SetBoxText),
      FILLED_BY_PROGRAM(TAddWinePageHooks, AddWinePageHooks(), ReadAddWinePage),
      FILLED_BY_PROGRAM(TAddWinePageHooks, AddWinePageHooks(), DisplayAddWinePage),
      FILLED_BY_PROGRAM(TAddWinePageHooks, AddWinePageHooks(), ReadCellarPage),
      FILLED_BY_PROGRAM(TAddWinePageHooks, AddWinePageHooks(), SetAddWineTypeButtons),
      FILLED_BY_PROGRAM(TAddWinePageHooks, AddWinePageHooks(), SetAddWineLabelChoices),
      FILLED_BY_PROGRAM(TAddWinePageHooks, AddWinePageHooks(), FocusAddWineVintage),
      TEST_SEAM(TFldSelectHooks, Answer),
      FILLED_BY_PROGRAM(TFldSelectHooks, FldSelectHooks(), ShowDialog),
      FILLED_BY_PROGRAM(TWineImageHooks, WineImageHooks(), PictureDecodes),
      FILLED_BY_PROGRAM(TWebOpenHooks, WebOpenHooks(), Dialog),
      FILLED_BY_PROGRAM(TWebOpenHooks, WebOpenHooks(), Login),
      FILLED_BY_PROGRAM(TStartupWindowHooks, StartupWindowHooks(), show),
      FILLED_BY_PROGRAM(TStartupWindowHooks, StartupWindowHooks(), hide),
      FILLED_BY_PROGRAM(TStartupWindowHooks, StartupWindowHooks(), setText),
      FILLED_BY_PROGRAM(TImportHooks, ImportHooks(), showCellarPage),
      FILLED_BY_PROGRAM(TImportHooks, ImportHooks(), showWine),
      FILLED_BY_PROGRAM(TImportHooks, ImportHooks(), progressStart),
      FILLED_BY_PROGRAM(TImportHooks, ImportHooks(), progressStep),
      FILLED_BY_PROGRAM(TImportHooks, ImportHooks(), progressEnd),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, MainBgndResize),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, MainFormHasFocus),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, MainSetPageOrder),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, ShowHelpTopic),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, MainClearAddWineFields),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, FillAddWineDropDowns),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, AfterDropDowns),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, CaptionWineryWebsiteTabs),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, ShowWineryWebsitePage),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, ShowWebSearchPage),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, ActiveTabPageNumber),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, UpdatePageRecordFromScreen),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, AddWineGridShowFilter),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, AddWineEntryState),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, AddWineGridDisplayActive),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, AddWineGridDisplayTick),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, BgndDisplayCellarSearchTask),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, ScanTimerTick),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, RuleTimerRefresh),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, RackRunDelayedCall),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, TagRunPendingResize),
      FILLED_BY_PROGRAM(TSchedulerWindowHooks, Scheduler().Window, StartupTicksEnded),
      FILLED_BY_PROGRAM(TCellarCommandHooks, CellarCommandHooks(), MainLayoutCoolBar),
      FILLED_BY_PROGRAM(TCellarCommandHooks, CellarCommandHooks(), MainFocusPageField),
      FILLED_BY_PROGRAM(TCellarCommandHooks, CellarCommandHooks(), MainShowPageIndex),
      FILLED_BY_PROGRAM(TCellarCommandHooks, CellarCommandHooks(), MainShowCellarPage),
      FILLED_BY_PROGRAM(TCellarCommandHooks, CellarCommandHooks(), CellarCaption),
      FILLED_BY_PROGRAM(TCellarCommandHooks, CellarCommandHooks(), AddWineGridDisplayPause),
      FILLED_BY_PROGRAM(TCellarCommandHooks, CellarCommandHooks(), ReopenMenuChanged),
      FILLED_BY_PROGRAM(TRestoreExportHooks, RestoreExportHooks(), fileNew),
      FILLED_BY_PROGRAM(TRestoreExportHooks, RestoreExportHooks(), cellarPageCaption),
      FILLED_BY_PROGRAM(TRestoreExportHooks, RestoreExportHooks(), displayCellarPageRecord),
      FILLED_BY_PROGRAM(TRestoreExportHooks, RestoreExportHooks(), resetPageDisplay),
      FILLED_BY_PROGRAM(TUpdateHooks, UpdateHooks(), ShowDialog),
      FILLED_BY_PROGRAM(TUpdateHooks, UpdateHooks(), ShowCellarWine),
      FILLED_BY_PROGRAM(TUpdateHooks, UpdateHooks(), ProgressStart),
      FILLED_BY_PROGRAM(TUpdateHooks, UpdateHooks(), ProgressStep),
      FILLED_BY_PROGRAM(TUpdateHooks, UpdateHooks(), ProgressEnd),
      FILLED_BY_PROGRAM(TCellarGuideValuesNeighbours, CellarGuideValuesNeighbours(), progressStart),
      FILLED_BY_PROGRAM(TCellarGuideValuesNeighbours, CellarGuideValuesNeighbours(), progressStep),
      FILLED_BY_PROGRAM(TCellarGuideValuesNeighbours, CellarGuideValuesNeighbours(), progressEnd),
      FILLED_BY_PROGRAM(THtmlHooks, HtmlHooks(), guideWinemakerNotes),
      FILLED_BY_PROGRAM(TRuleEngineHooks, RuleEngineHooks(), transfer),
      FILLED_BY_PROGRAM(TRackPlacementHooks, RackPlacementHooks(), setCellColor),
      FILLED_BY_PROGRAM(TRackPlacementHooks, RackPlacementHooks(), refreshTagGrid),
      FILLED_BY_PROGRAM(TRackPlacementHooks, RackPlacementHooks(), endPointer),
      FILLED_BY_PROGRAM(TRackPlacementHooks, RackPlacementHooks(), displayRack),
      FILLED_BY_PROGRAM(TRackPlacementHooks, RackPlacementHooks(), clearHighlight),
      FILLED_BY_PROGRAM(TRackPlacementHooks, RackPlacementHooks(), highlightCell),
      FILLED_BY_PROGRAM(TRackPlacementHooks, RackPlacementHooks(), repaint),
      FILLED_BY_PROGRAM(TRackPlacementHooks, RackPlacementHooks(), confirmTakeOut),
      FILLED_BY_PROGRAM(TRackPlacementHooks, RackPlacementHooks(), resizeDisplayedRack),
      FILLED_BY_PROGRAM(TTagWizardHooks, TagWizardHooks(), ShowDialog),
      FILLED_BY_PROGRAM(TScanWindowHooks, ScanWindowHooks(), formExists),
      FILLED_BY_PROGRAM(TScanWindowHooks, ScanWindowHooks(), text),
      FILLED_BY_PROGRAM(TScanWindowHooks, ScanWindowHooks(), setText),
      FILLED_BY_PROGRAM(TScanWindowHooks, ScanWindowHooks(), checked),
      FILLED_BY_PROGRAM(TScanWindowHooks, ScanWindowHooks(), setChecked),
      FILLED_BY_PROGRAM(TScanWindowHooks, ScanWindowHooks(), setEnabled),
      FILLED_BY_PROGRAM(TScanWindowHooks, ScanWindowHooks(), setVisible),
      FILLED_BY_PROGRAM(TScanWindowHooks, ScanWindowHooks(), items),
      FILLED_BY_PROGRAM(TScanWindowHooks, ScanWindowHooks(), setItems),
      FILLED_BY_PROGRAM(TScanWindowHooks, ScanWindowHooks(), setHint),
      FILLED_BY_PROGRAM(TScanWindowHooks, ScanWindowHooks(), focusCodeField),
      FILLED_BY_PROGRAM(TScanWindowHooks, ScanWindowHooks(), showLog),
      FILLED_BY_PROGRAM(TScanWindowHooks, ScanWindowHooks(), showProgress),
      FILLED_BY_PROGRAM(TScanWindowHooks, ScanWindowHooks(), fillNameLists),
      FILLED_BY_PROGRAM(TScanWindowHooks, ScanWindowHooks(), mainActionEnabled),
      DATA_MEMBER(TRestoreOptions, RestoreSupportMode),
      TEST_SEAM(TRestoreOptions, Answer),
      FILLED_BY_PROGRAM(TRestoreOptions, RestoreOptions(), ShowDialog),
      DATA_MEMBER(TCellarBackgroundState, WebSyncCountdown),
      DATA_MEMBER(TCellarBackgroundState, FinalWaitSteps),
      TEST_SEAM(TCellarBackgroundState, Sleep),
      DATA_MEMBER(TCellarBackgroundState, Initialized),
      FILLED_BY_PROGRAM(TWebProgressWindow, WebProgressWindow(), exists),
      FILLED_BY_PROGRAM(TWebProgressWindow, WebProgressWindow(), isVisible),
      FILLED_BY_PROGRAM(TWebProgressWindow, WebProgressWindow(), setVisible),
      FILLED_BY_PROGRAM(TWebProgressWindow, WebProgressWindow(), showPicture),
      FILLED_BY_PROGRAM(TWebProgressWindow, WebProgressWindow(), showCommands),
      FILLED_BY_PROGRAM(TWebProgressWindow, WebProgressWindow(), acceptsInput),
      FILLED_BY_PROGRAM(TReportMeasureHooks, ReportMeasureHooks(), TextSize),
      FILLED_BY_PROGRAM(TReportMeasureHooks, ReportMeasureHooks(), BarcodeWidth),
      FILLED_BY_PROGRAM(TReportMeasureHooks, ReportMeasureHooks(), FitPicture),
      FILLED_BY_PROGRAM(TReportHooks, ReportHooks(), OpenDevice),
      FILLED_BY_PROGRAM(TReportHooks, ReportHooks(), Output),
      FILLED_BY_PROGRAM(TLabelSheetHooks, LabelSheetHooks(), SelectFirstTag),
      FILLED_BY_PROGRAM(TPrintHooks, PrintHooks(), ShowPrintDialog),
  };
  return table;
}

// The members each slot struct has, as its braces count them. THub holds the
// hub's whole state besides its three slots, so only its slots are listed.
const std::map<std::string, std::size_t> &StructSizes() {
  // The numbers are worked out at compile time, as MemberCount is consteval, so they follow the
  // headers this test was built with. The second test compares counts for the types of this map
  // alone: a new slot struct therefore needs a line here as well as its entries in Slots(). The
  // key must be the same text that the macros make from Type.
  static const std::map<std::string, std::size_t> sizes = {
      {"TMainHooks", MemberCount<TMainHooks>()},
      {"TWineImageHooks", MemberCount<TWineImageHooks>()},
      {"TMainPageRecordAccess", MemberCount<TMainPageRecordAccess>()},
      {"TMainStoreAccess", MemberCount<TMainStoreAccess>()},
      {"TConfirmWindowHooks", MemberCount<TConfirmWindowHooks>()},
      {"TListRecordNeighbours", MemberCount<TListRecordNeighbours>()},
      {"TCellarFieldNeighbours", MemberCount<TCellarFieldNeighbours>()},
      {"TCellarLockHooks", MemberCount<TCellarLockHooks>()},
      {"TCellarFileHooks", MemberCount<TCellarFileHooks>()},
      {"TTransactionLogHooks", MemberCount<TTransactionLogHooks>()},
      {"TRecordSortNeighbours", MemberCount<TRecordSortNeighbours>()},
      {"TWineClipboardHooks", MemberCount<TWineClipboardHooks>()},
      {"TCellarOpenUserHooks", MemberCount<TCellarOpenUserHooks>()},
      {"TCellarRecordsHooks", MemberCount<TCellarRecordsHooks>()},
      {"TListCellarNeighbours", MemberCount<TListCellarNeighbours>()},
      {"TDropDownHooks", MemberCount<TDropDownHooks>()},
      {"TWineryGuideHooks", MemberCount<TWineryGuideHooks>()},
      {"TUndoHooks", MemberCount<TUndoHooks>()},
      {"TWineTransferHooks", MemberCount<TWineTransferHooks>()},
      {"TTapvelWindowHooks", MemberCount<TTapvelWindowHooks>()},
      {"TPageBoxHooks", MemberCount<TPageBoxHooks>()},
      {"TRecordMaintenanceHooks", MemberCount<TRecordMaintenanceHooks>()},
      {"TCellarPageWindowHooks", MemberCount<TCellarPageWindowHooks>()},
      {"TFileDialogHooks", MemberCount<TFileDialogHooks>()},
      {"TWineListDisplayHooks", MemberCount<TWineListDisplayHooks>()},
      {"TAddWinePageHooks", MemberCount<TAddWinePageHooks>()},
      {"TFldSelectHooks", MemberCount<TFldSelectHooks>()},
      {"TWebOpenHooks", MemberCount<TWebOpenHooks>()},
      {"TStartupWindowHooks", MemberCount<TStartupWindowHooks>()},
      {"TImportHooks", MemberCount<TImportHooks>()},
      {"TSchedulerWindowHooks", MemberCount<TSchedulerWindowHooks>()},
      {"TCellarCommandHooks", MemberCount<TCellarCommandHooks>()},
      {"TRestoreExportHooks", MemberCount<TRestoreExportHooks>()},
      {"TUpdateHooks", MemberCount<TUpdateHooks>()},
      {"TCellarGuideValuesNeighbours", MemberCount<TCellarGuideValuesNeighbours>()},
      {"THtmlHooks", MemberCount<THtmlHooks>()},
      {"TRuleEngineHooks", MemberCount<TRuleEngineHooks>()},
      {"TRestoreOptions", MemberCount<TRestoreOptions>()},
      {"TCellarBackgroundState", MemberCount<TCellarBackgroundState>()},
      {"TRackPlacementHooks", MemberCount<TRackPlacementHooks>()},
      {"TTagWizardHooks", MemberCount<TTagWizardHooks>()},
      {"TWebProgressWindow", MemberCount<TWebProgressWindow>()},
      {"TScanWindowHooks", MemberCount<TScanWindowHooks>()},
      {"TReportMeasureHooks", MemberCount<TReportMeasureHooks>()},
      {"TReportHooks", MemberCount<TReportHooks>()},
      {"TLabelSheetHooks", MemberCount<TLabelSheetHooks>()},
      {"TPrintHooks", MemberCount<TPrintHooks>()},
  };
  return sizes;
}

// Slots that wait for a part of the program that is not built yet, one line a
// slot with what it waits for. Take a line off as its part lands.
const std::map<std::string, std::string> &Waiting() {
  // A key has the form Owner.Name, for example "TPrintHooks.ShowPrintDialog", and the value is a
  // reason for the reader that no check looks at. While the map is empty, each entry of kind Slot
  // has to be filled for the first test to pass.
  static const std::map<std::string, std::string> waiting = {};
  return waiting;
}

// Puts the program in its state after start-up before a test body runs. GoogleTest makes a new
// fixture object for each test, so the hooks are installed and the main window is made again for
// the second test, and within one process the installation may run more than once.
class ProgramWiringTest : public TempHomeTest {
 protected:
  void SetUp() override {
    // The base fixture goes first here and last in TearDown, so the window exists only inside the
    // span the base has prepared.
    TempHomeTest::SetUp();
    // What main() installs before the window is made, then the window itself.
    InstallProgramHooks();
    InstallWindowSide();
    // Made after both installations, in the program's own order. Slots that the window fills while
    // it is created can be found filled only from here on.
    form = std::make_unique<TMainForm>();
    form->show();
    // Waiting runs the event loop, so events posted while the window was made and shown get their
    // turn before the slots are asked. If the window is not exposed within kConditionWaitMs, the
    // fatal failure ends SetUp; GoogleTest then skips the test body but still calls TearDown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), kConditionWaitMs));
  }
  void TearDown() override {
    // Destroys the window before the base fixture cleans up. Left to the destructor of the
    // fixture, it would go only after TempHomeTest::TearDown. The reset also does no harm when
    // SetUp failed before the window was made, since the pointer is then null.
    form.reset();
    TempHomeTest::TearDown();
  }
  // Owns the main window for the length of one test. The test bodies never use it directly; it has
  // to stay alive because slots may be filled on its behalf.
  std::unique_ptr<TMainForm> form;
};

// Compares each slot's state with the waiting list. Filled and not listed passes, and so does
// empty and listed; the other two pairs fail, so the list can neither lag behind the program nor
// hide a slot that lost its wiring. The failures are non-fatal, which lets one run report all of
// them.
TEST_F(ProgramWiringTest, EverySlotIsFilledOrWaitsForItsPart) {
  // Gathers the names first, so they are reported in alphabetical order and once each, whatever
  // the order of the table.
  std::set<std::string> unfilled;
  for (const TSlot &slot : Slots()) {
    // Must be built the same way as the keys of Waiting(), with a single dot between the two
    // names.
    const std::string name = slot.Owner + "." + slot.Name;
    // Has to come before the calls of Filled below: for seams and data members that pointer is
    // null.
    if (slot.Kind != TKind::Slot) continue;
    const bool waits = Waiting().count(name) > 0;
    if (slot.Filled() && waits)
      ADD_FAILURE() << name << " is filled now: take it off the waiting list";
    // Only a slot that is both empty and unlisted is a fault of the wiring; an empty one on the
    // waiting list is expected and passes in silence.
    if (!slot.Filled() && !waits) unfilled.insert(name);
  }
  for (const std::string &name : unfilled)
    ADD_FAILURE() << name << " is not filled by the program's wiring";
  // The check in the other direction. A key with a spelling slip, or one whose slot has since been
  // renamed or removed, would match nothing in the loop above and go unnoticed there. With an
  // empty waiting list this loop has nothing to do.
  for (const auto &[name, reason] : Waiting()) {
    bool known = false;
    // Compares with entries of all three kinds, so what is asked here is only whether the name
    // stands in the table, not whether it is a slot to be filled.
    for (const TSlot &slot : Slots()) known = known || slot.Owner + "." + slot.Name == name;
    EXPECT_TRUE(known) << name << " on the waiting list is no slot";
  }
  // The window interface is an object with virtual methods, not a struct of callbacks, so the
  // table has no line for it. One test of the installed pointer covers it instead.
  EXPECT_NE(Window(), nullptr) << "the window interface is not installed";
}

// Guards the table itself, since the first test can judge only what is listed. Two checks do this:
// the number of lines for each known struct against its real number of members, and a search
// through the headers for slot structs the table does not mention. Neither looks at whether a slot
// is filled.
TEST_F(ProgramWiringTest, TheListNamesEveryMemberOfEverySlotStruct) {
  std::map<std::string, std::size_t> listed;
  // A new key starts at 0, so this counts the lines for each struct, with seams and data included.
  for (const TSlot &slot : Slots()) ++listed[slot.Owner];
  // If TPrintHooks gained a second member, MemberCount would give 2 against the 1 line listed, and
  // the test would fail until the line is added. A type without any line is read as 0, which fails
  // in the same way. Reading it through the brackets also adds the key to the map, so the header
  // search below then takes that type as known.
  for (const auto &[type, members] : StructSizes())
    EXPECT_EQ(listed[type], members)
        << type << " has " << members << " members, the list names " << listed[type];
  // A slot struct the list does not know yet: any struct of a header with a
  // std::function among its members, whatever its name. (A class owns its
  // callbacks; a struct hands them to whoever fills them.)
  const QRegularExpression declaration(
      R"(^struct (T\w+)[^;{\n]*\{(.*?)^\};)",
      QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
  // Takes in the headers of all subdirectories. They are read as text, so a struct is found even
  // if this test does not include its header.
  QDirIterator headers(VINTROVA_SOURCE_DIR, {"*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (headers.hasNext()) {
    QFile header(headers.next());
    // A fatal check: going on past a header that cannot be read would leave its structs
    // unexamined.
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    // A match needs "struct T..." at the very start of a line with the opening brace on that same
    // line, so a forward declaration, which has a semicolon instead, is passed over. The body runs
    // to the first "};" that starts a line; an indented "};" of a nested type does not end it.
    // From "struct TPrintHooks {" the first capture is TPrintHooks and the second is the text
    // between the braces.
    auto found = declaration.globalMatch(QString::fromUtf8(header.readAll()));
    while (found.hasNext()) {
      const QRegularExpressionMatch match = found.next();
      // Leaves plain data structs out. The search is for this exact text, so a callback has to be
      // declared with std::function spelt out in the struct for its type to be noticed; a plain
      // function pointer, such as the one in TSlot, does not count.
      if (!match.captured(2).contains(QLatin1String("std::function<"))) continue;
      const std::string type = match.captured(1).toStdString();
      // Uses count and not the brackets, which would add the unknown type and let a second struct
      // of the same name pass. The check is non-fatal, so all unlisted structs are named in one
      // run, each with the header it stands in.
      EXPECT_TRUE(listed.count(type) > 0)
          << type << " in " << header.fileName().toStdString() << " is not on the list";
    }
  }
}

}  // namespace
