#pragma once
// What the rules and reports dialog decides without a widget. The dialog
// edits one definition line at a time (RuleCurrentCsv) in a working copy of
// the rules list or of the report-templates list (RuleWorkingList of the rule
// engine), rebuilds that line from its controls after every change and writes
// the working copy back into the real list on Save, on Close and before a
// print. Its mini preview is not drawn in the change handlers: a change leaves
// a pending line and arms the scheduler's CountdownRules, and the scheduler's
// next ticks run it (RuleTimerRefresh of the window).
//
// Here: the dialog's state for the run, the test words and the date fields of
// the criteria rows, the line built from the controls' texts, the working
// list's upkeep (update, remove, copy and rename, write-back), the preview's
// fill of a grid and the wait for a pending preview. User-interface thread only.

#include <QDate>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/string_list.h"

class TGridObject;

// The two modes and their words.
inline constexpr const char *kRuleModeRule = "Rule";
inline constexpr const char *kRuleModeReport = "Report";
// Criteria rows, print-style option letters and preview columns the dialog has.
inline constexpr int kRuleFilterRows = 6;
inline constexpr int kRuleReportOptions = 6;
inline constexpr int kRuleMostColumns = 20;
// Longest text of a criteria row's field and value boxes.
inline constexpr int kRuleFieldMaxLength = 47;
// The preview runs when the scheduler's countdown falls from this value.
inline constexpr int kRulePreviewCountdown = 2;
// A preview column without a width of its own, and the grid's font size
// without one.
inline constexpr int kRuleDefaultColumnWidth = 40;
inline constexpr int kRuleDefaultFontSize = 10;
inline constexpr int kRuleSmallestFontSize = 6;
// Rows the preview shows at most, by report type.
inline constexpr int kRulePreviewWines = 20;
inline constexpr int kRulePreviewTransactions = 50;
// The automatic rule's name and the one shown in report mode when nothing else is.
inline constexpr const char *kRuleDefaultReport = "[ Inventory Check ]";

// The dialog's snapshot of its controls, refreshed before every rebuild; only
// its report type and sort list are read back.
struct TRuleOrReportDialogImage {
  std::string sName;
  std::string sEnabled;
  std::string sFilter;
  std::string sEvent;
  std::string sEventCellar;
  std::string sAction;
  std::string sActionCellar;
  std::string sReportType;
  int32_t iFontSize = 0;
  std::string sSortCsv;
  std::string sOptions;
  std::string sSpare = "????";
  std::string sColumns;
};

// One criteria row as its four boxes show it: the test as its word.
struct TRuleDialogRow {
  std::string AndOr;
  std::string Field;
  std::string Test;
  std::string Value;
};

// One preview column: its stored description (a field list item, name
// first) and the width the grid shows it at.
struct TRuleDialogColumn {
  std::string Item;
  int Width = 0;
};

// The texts of the dialog's controls, from which a line is built.
struct TRuleDialogControls {
  bool Enabled = false;
  std::array<TRuleDialogRow, kRuleFilterRows> Rows;
  std::string Event;
  std::string EventCellar;
  std::string Action;
  std::string ActionCellar;
  // Report mode: the type box's text (without "Report "), the font size box's
  // text, and for each of the six print-style boxes whether it is checked and
  // enabled.
  std::string ReportType;
  std::string FontSize;
  std::array<bool, kRuleReportOptions> Options{};
  std::vector<TRuleDialogColumn> Columns;
};

// The dialog's state for the whole run: one dialog, created on first use.
struct TRuleDialogState {
  std::string Mode = kRuleModeRule;
  // The line being edited, blank when none; it outlives the dialog.
  std::string CurrentCsv;
  // A line whose mini preview the scheduler's next refresh runs.
  std::string PendingPreview;
  // The report part's type without "Report ", its setup (carried through
  // unchanged: the dialog has no controls for it) and its sort list.
  std::string ReportTypeText;
  std::string ReportSetupText;
  TStringList SortList;
  // The preview cell of the last mouse press.
  int ClickedCol = 0;
  int ClickedRow = 0;
  TRuleOrReportDialogImage Image;
  // Set at the end of the first activation, cleared when a mode opens.
  bool Activated = false;
  // One activation per show.
  bool ActivationDone = false;
  // Set while the dialog fills its own controls: the change handlers do nothing.
  bool Filling = false;
  bool RefreshRunning = false;
  // Busy counters: the dialog's own work, the list buttons, the print preview.
  int BusyDialog = 0;
  int BusyListButton = 0;
  int BusyPrint = 0;
};
TRuleDialogState &RuleDialogState();
void ResetRuleDialogState();

std::string &RuleMode();
std::string &RuleCurrentCsv();
std::string &RulePendingPreview();
bool RuleIsReportMode();
// "Rules" or "Reports".
std::string RuleModeCaption();

// ---- Criteria rows ----

// The ten test words in the order the Test boxes offer them.
const TStringList &RuleTestWords();
// A test word to the operator stored in a criteria row and back; both compare
// exactly and answer blank for anything outside the table.
std::string RuleOperatorOfTestWord(const std::string &word);
std::string RuleTestWordOfOperator(const std::string &op);
// The field names the Field boxes offer, in their display form: the
// transaction fields for a "Cellar Transactions" report, else every field.
TStringList RuleFilterFieldNames(const std::string &reportType);
// A Field box's text as a criteria row stores it: user fields and notes
// without the user's caption.
std::string RuleStoredFieldName(const std::string &shown);
// The fields whose rows pick a date: Modified, Purchased, Taste Next, Hold
// Until, Drink By, Date Added and Date Tapveled.
bool RuleIsDateField(const std::string &fieldName);
// A picked date as a criteria value: "dd mmm yyyy".
std::string RuleDateValue(const QDate &date);
// The test a row with a field but no test gets.
std::string RuleDefaultTestWord(const std::string &fieldName);

// ---- Report types and columns ----

// The report types offered in report mode.
const TStringList &RuleReportTypes();
// A stored report type as the type box shows it: without "Report ";
// "Report" and "Report Cellar" show "Cellar Contents".
std::string RuleShownReportType(const std::string &storedType);
// The default column list of a report type; blank for a type without one.
std::string RuleDefaultColumnsOfType(const std::string &type);
// The Cellar grid's column n (0 the first), blank past its end.
std::string RuleDefaultColumn(int n);
// "R" or "L": a column's stored alignment, else its field's default.
char RuleColumnAlignment(const std::string &columnItem);

// ---- The line built from the dialog ----

// Refreshes RuleDialogState().Image from the controls.
void RuleCaptureImage(const std::string &name, const TRuleDialogControls &controls);
// The report part of the line: blank in rule mode; in report mode "Report " +
// type, the carried setup, font size, the six option letters, the columns
// (heading, width, the rest of the stored item; blank names left out) and the
// sort list.
std::string RuleReportCsvFromDialog(const TRuleDialogControls &controls);
// The whole line under the name: name, "Y"/"N", six criteria rows (",,," for
// an unused one), event, action, a blank item, "---", the report part.
std::string RuleCsvFromDialog(const std::string &name, const TRuleDialogControls &controls);

// ---- Messages ----

// "Please select a rule or create a new rule by pressing the button marked "New"".
std::string RuleSelectFirstText();
void RuleSaySelectFirst();
// name + " already exists." + empty line + "Please choose another name."
std::string RuleDuplicateNameText(const std::string &name);
// Refuses to delete or rename the automatic rule, with its message; true when refused.
bool RuleRefuseAutomaticRule(const std::string &name);
// The engine's target test for a rule about to be saved: blank when the line
// may be stored, else the message that refuses it (its target is no ".clr"
// file, or is the open cellar).
std::string RuleTargetRefusal(const std::string &line);

// ---- The working list ----

// RuleWorkingList() := the lines of the mode's list.
void RuleLoadWorkingList();
// The mode's list := the working list, which is then reloaded from it.
void RuleWriteBackWorkingList();
// Sorts the working list by name ignoring case, its heading line kept first,
// and rebuilds RuleNameSet() from it: every name but blank ones and the
// heading's "Name". Answers the names in order.
TStringList RuleRefreshNameSet();
// True when a line of the working list carries the name (ignoring case).
bool RuleNameTaken(const std::string &name);
// Removes the last working-list line named exactly name; true when one went.
bool RuleRemoveRule(const std::string &name);
// Stores the line in the working list in place of the line of its name and
// marks the open cellar modified; false (nothing done) for a blank name.
bool RuleUpdateRule(const std::string &line);
// Asks for a new definition's name (caption "New " + mode word); blank when
// cancelled, blank or already taken (with the duplicate message).
std::string RuleAskNewName();
// Rename or Copy of the selected definition: asks for the new name, stores
// dialogLine (the line built from the dialog under the old name) under it
// (a rename removes the old line first) and makes it current. Answers the
// new name, blank when nothing was done (with the message that says why).
std::string RuleCopyOrRename(bool rename, const std::string &selected,
                             const std::string &dialogLine);

// ---- The mini preview ----

// Sets the open cellar's access sort order for the line's report (every
// key ascending for a menu, the sort list's fields otherwise).
void RuleSetPreviewSortOrder(const std::string &line);
// Fills the grid (heading row kept) with the first wines the line's report
// would print; answers the number of rows shown.
int RuleReportTimerDisplayWines(const std::string &line, TGridObject *grid);
// Lets the pending preview run: pumps messages while the countdown is above 0,
// then runs scheduler ticks itself; ends at once when the program closes.
void RuleWaitForPreview();

// ---- Printing ----

// The tag print of a "Wine Tags" report: the program's tag print definition
// with the line's name, enabled flag, filter, event, action, mark, type,
// setup, options and sort list.
std::string RuleTagPrintDefinition(const std::string &line);
// Runs the line's report into the preview window, its rows in the report's
// sort order.
void RulePreviewReport(const std::string &line);
