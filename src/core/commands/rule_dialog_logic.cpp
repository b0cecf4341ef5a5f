/*
 * Turns the controls of a dialog for rules or reports into one-line CSV definitions, keeps the
 * list of those lines, and shows or prints a preview of one. The mode word in the shared dialog
 * state decides which settings list is edited and whether a line gets a report part. Edits go to a
 * working list, which is loaded first and reaches the settings only through
 * RuleWriteBackWorkingList. Both previews change shared state before they list wines: they set the
 * sort order, drop the undo and close the transaction log.
 */
#include "core/commands/rule_dialog_logic.h"

#include <QThread>
#include <algorithm>

#include "core/commands/print_logic.h"
#include "core/commands/report_engine.h"
#include "core/commands/scheduler.h"
#include "core/commands/search_engine.h"
#include "core/commands/wine_list_display.h"
#include "core/model/field_id_enum.h"
#include "core/model/field_ids.h"
#include "core/model/grid_object.h"
#include "core/model/packed_filter.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/list_cellar.h"
#include "core/storage/record_sort.h"
#include "core/storage/rule_csv.h"
#include "core/storage/rule_engine.h"
#include "core/storage/rule_or_report.h"
#include "core/storage/tag_wizard.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr const char *kCRLF = "\r\n";
constexpr const char *kReportWord = "Report ";
constexpr const char *kHeadingName = "Name";
constexpr const char *kLastTagPrinted = "[Last-Tag-Printed]";
constexpr const char *kBarcodeFont = "Barcode:";
constexpr const char *kBarcodeHeading = "Text:[Barcode]";
constexpr const char *kBarcodeCell = "[Barcode]";
constexpr int kColumnItemsCarried = 2;  // a column's items from here on are kept as stored
// The two waits of RuleWaitForPreview: 20 rounds of 50 ms and 10 rounds of 100 ms, so about one
// second of sleep each.
constexpr int kWaitRounds = 20;
constexpr int kWaitRoundMs = 50;
constexpr int kTickRounds = 10;
constexpr int kTickRoundMs = 100;

// Pairs the wording shown in the dialog with the text kept in the line. The table is searched in
// both directions, so neither column may hold a text twice.
struct TTestWord {
  const char *shown;
  const char *stored;
};

constexpr TTestWord kTestWords[] = {
    {"Is Blank", "Is Blank"},      {"Is Not Blank", "Is Not Blank"},
    {"Contains", "Contains"},      {"Does not Contain", "Does not Contain"},
    {"Is Equal To", "="},          {"Is Not Equal To", "<>"},
    {"Is Less Than", "<"},         {"Is More Than", ">"},
    {"Is Less or Equal To", "<="}, {"Is More or Equal To", ">="},
};

// The fields that RuleIsDateField accepts; a field added here also gets "Is More or Equal To" as
// its default test.
constexpr int kDateFields[] = {xIDModified, xIDPurchased, xIDTasteNext,   xIDHoldUntil,
                               xIDDrinkBy,  xIDDateAdded, xIDDateTapveled};

TStringList listOf(std::initializer_list<std::string> items) {
  TStringList list;
  for (const std::string &item : items) list.Add(item);
  return list;
}

// A substring test in which letter case counts, so "Report Cellar Menu" and "Cellar Menu" are both
// taken as the menu type.
bool contains(const std::string &text, const char *word) {
  return text.find(word) != std::string::npos;
}

std::string modeWordLower() { return AnsiLowerCase(RuleMode()); }

// The heading is known only by its name item being "Name" in any letter case, so a rule of that
// name would be taken for it.
bool isHeadingLine(const std::string &line) {
  return AnsiSameText(RuleCsvName(line), kHeadingName);
}

// The non-blank names of a comma list.
TStringList namesOfList(const std::string &commaText) {
  TStringList list;
  list.SetCommaText(commaText);
  TStringList names;
  for (const std::string &name : list)
    if (!trimBlanks(name).empty()) names.Add(name);
  return names;
}

// Returns a reference into the settings, so an assignment through it replaces the stored list of
// the current mode.
TStringList &modeList() { return RuleIsReportMode() ? Ini().inisReportList : Ini().inisRuleList; }

// One criteria row of the line as the filter stores it; ",,," when unused.
std::string criteriaRowCsv(const TRuleDialogRow &row) {
  const std::string field = RuleStoredFieldName(trimmed(row.Field));
  // A row without a field is stored as four blank items even if a test or value was entered. It
  // still takes its place, so the rows after it do not move up.
  if (field.empty()) return CsvJoin(listOf({"", "", "", ""}));
  return CsvJoin(listOf({field, RuleOperatorOfTestWord(row.Test), row.Value, row.AndOr}));
}

// The stored column item whose name is the column's, for the items after
// its width; a column the line does not know yet carries none.
std::string columnCsv(const TRuleDialogColumn &column) {
  // Only the width is taken from the dialog. A stored item "Stock", 80, blank, R, 410 with a
  // dialog width of 95 keeps all its items but the second, which becomes 95.
  TStringList items = CsvSplit(column.Item);
  if (items.Empty() || trimBlanks(items[0]).empty()) return {};
  TStringList out = listOf({items[0], StrFromInt(column.Width)});
  for (int i = kColumnItemsCarried; i < items.Count(); ++i) out.Add(items[i]);
  return CsvJoin(out);
}

bool hasBarcodeFont(const std::string &columnItem) {
  return AnsiFindText(StrListGet(6, CsvSplit(columnItem)), kBarcodeFont) == 0;
}

}  // namespace

// ---- State ----

TRuleDialogState &RuleDialogState() {
  // One state for the whole run, built on first use. The accessors below return references into
  // it, so writing through them changes the state itself.
  static TRuleDialogState state;
  return state;
}

// The reset assigns into the existing object, so references taken earlier stay valid and see the
// fresh values.
void ResetRuleDialogState() { RuleDialogState() = TRuleDialogState{}; }

std::string &RuleMode() { return RuleDialogState().Mode; }
std::string &RuleCurrentCsv() { return RuleDialogState().CurrentCsv; }
std::string &RulePendingPreview() { return RuleDialogState().PendingPreview; }
// The comparison is exact; any mode text other than the report word is handled as rules.
bool RuleIsReportMode() { return RuleMode() == kRuleModeReport; }
std::string RuleModeCaption() { return RuleMode() + "s"; }

// ---- Criteria rows ----

const TStringList &RuleTestWords() {
  // Built once from kTestWords, so the words keep the order of that table.
  static const TStringList words = [] {
    TStringList list;
    for (const TTestWord &word : kTestWords) list.Add(word.shown);
    return list;
  }();
  return words;
}

// Looks for the exact wording: "Is Less Than" gives "<", and an unknown word gives an empty text,
// which criteriaRowCsv then stores as the operator.
std::string RuleOperatorOfTestWord(const std::string &word) {
  for (const TTestWord &entry : kTestWords)
    if (word == entry.shown) return entry.stored;
  return {};
}

// The reverse of RuleOperatorOfTestWord, also empty when the operator is not in the table.
std::string RuleTestWordOfOperator(const std::string &op) {
  for (const TTestWord &entry : kTestWords)
    if (op == entry.stored) return entry.shown;
  return {};
}

TStringList RuleFilterFieldNames(const std::string &reportType) {
  IniInitialiseIDLists();
  const TIniGlobals &ini = Ini();
  // Transaction reports offer their own choice of fields; every other type, and a blank one, uses
  // the general choice.
  const std::string &choices = contains(reportType, "Cellar Transactions")
                                   ? ini.sIniTransactionFieldChoices
                                   : ini.sIniFieldChoices;
  TStringList names;
  // The names are decorated for showing, so a chosen one must go through RuleStoredFieldName
  // before it is put into a line.
  for (const std::string &name : namesOfList(choices)) names.Add(IniDecoratedFieldName(name));
  return names;
}

std::string RuleStoredFieldName(const std::string &shown) {
  return IniStripFieldCaption(IniCanonicalFieldName(shown));
}

bool RuleIsDateField(const std::string &fieldName) {
  // The name is first brought to its stored form, so a decorated name from the field list and a
  // plain one give the same answer.
  const int id = IniFieldNameToID(RuleStoredFieldName(trimmed(fieldName)));
  return std::find(std::begin(kDateFields), std::end(kDateFields), id) != std::end(kDateFields);
}

std::string RuleDateValue(const QDate &date) { return StrDateDMY(dateFromQDate(date)); }

std::string RuleDefaultTestWord(const std::string &fieldName) {
  return RuleIsDateField(fieldName) ? "Is More or Equal To" : "Contains";
}

// ---- Report types and columns ----

const TStringList &RuleReportTypes() {
  static const TStringList types = listOf(
      {"Cellar Contents", "Cellar Menu", "Cellar Transactions", "Rack Contents", "Wine Tags"});
  return types;
}

std::string RuleShownReportType(const std::string &storedType) {
  // These two must be tested before the prefix is cut off, or "Report Cellar" would be shown as
  // "Cellar". "Report Cellar Menu" falls through and becomes "Cellar Menu".
  if (storedType == "Report" || storedType == "Report Cellar") return "Cellar Contents";
  if (storedType.rfind(kReportWord, 0) == 0)
    return storedType.substr(std::string(kReportWord).size());
  return storedType;
}

std::string RuleDefaultColumnsOfType(const std::string &type) {
  IniInitialiseIDLists();
  const TIniGlobals &ini = Ini();
  const std::string *list = nullptr;
  // The tests are independent, so the last match wins. A type that matches none, such as "Wine
  // Tags", leaves the pointer null and gets an empty list.
  if (contains(type, "Cellar Contents")) list = &ini.sIniDefaultCellarColumns;
  if (contains(type, "Cellar Menu")) list = &ini.sIniDefaultMenuFields;
  if (contains(type, "Cellar Transactions")) list = &ini.sIniDefaultTransactionFields;
  if (contains(type, "Rack Contents")) list = &ini.sIniDefaultRackFields;
  return list == nullptr ? std::string() : CsvJoin(namesOfList(*list));
}

std::string RuleDefaultColumn(int n) { return StrListGet(n, Ini().inisCellarColumnList); }

char RuleColumnAlignment(const std::string &columnItem) {
  const TStringList items = CsvSplit(columnItem);
  const std::string align = AnsiUpperCase(trimmed(StrListGet(3, items)));
  // An L or R stored in item 3 wins, in either letter case. Anything else, including a blank,
  // falls back to the usual side for the field.
  if (align == "L" || align == "R") return align[0];
  const std::string name = IniStripFieldCaption(IniCanonicalFieldName(StrListGet(0, items)));
  return ReportRightAlignedByDefault(name) ? 'R' : 'L';
}

// ---- The line built from the dialog ----

void RuleCaptureImage(const std::string &name, const TRuleDialogControls &controls) {
  // This refers to the shared image, so each capture overwrites the one before it.
  TRuleOrReportDialogImage &image = RuleDialogState().Image;
  image.sName = name;
  image.sEnabled = controls.Enabled ? "Y" : "N";
  TStringList rows;
  for (const TRuleDialogRow &row : controls.Rows) rows.Add(criteriaRowCsv(row));
  // Each row is already a CSV text of its own; joining them nests the rows, so the whole filter
  // fits into one item of the line.
  image.sFilter = CsvJoin(rows);
  image.sEvent = controls.Event;
  image.sEventCellar = controls.EventCellar;
  image.sAction = controls.Action;
  image.sActionCellar = controls.ActionCellar;
  image.sReportType = controls.ReportType;
  image.iFontSize = StrToIntTolerant(controls.FontSize);
  // The sort order comes from the dialog state and not from the controls, so it must be up to date
  // there before a capture.
  image.sSortCsv = CsvJoin(RuleDialogState().SortList);
  // The letters are appended below, so the old text has to go first. Options on, off, on give
  // "YNY".
  image.sOptions.clear();
  for (bool on : controls.Options) image.sOptions += on ? "Y" : "N";
  TStringList columns;
  for (const TRuleDialogColumn &column : controls.Columns) {
    const std::string item = columnCsv(column);
    // Columns without a stored name give an empty text and are left out, so they take no place in
    // the list.
    if (!item.empty()) columns.Add(item);
  }
  image.sColumns = CsvJoin(columns);
}

// Builds the report part of a line: type, setup text, font size, options, columns and sort order.
// RuleReportTimerDisplayWines reads the options as item 3 and the columns as item 4, so this order
// must not change.
std::string RuleReportCsvFromDialog(const TRuleDialogControls &controls) {
  if (!RuleIsReportMode()) return {};
  const TRuleDialogState &state = RuleDialogState();
  // Captures the controls again under the name already in the image, so the columns and options
  // used below are current and the name is kept.
  RuleCaptureImage(state.Image.sName, controls);
  const TRuleOrReportDialogImage &image = state.Image;
  return CsvJoin(listOf({kReportWord + controls.ReportType, state.ReportSetupText,
                         controls.FontSize, image.sOptions, image.sColumns, image.sSortCsv}));
}

std::string RuleCsvFromDialog(const std::string &name, const TRuleDialogControls &controls) {
  // The capture comes first because the enabled letter and the filter below are read from the
  // image, not from the controls.
  RuleCaptureImage(name, controls);
  const TRuleOrReportDialogImage &image = RuleDialogState().Image;
  // A cellar typed by hand is stored as the "..." button stores its choice,
  // so the target test and the engine see the file the name means.
  return CsvJoin(
      listOf({name, image.sEnabled, image.sFilter,
              CsvJoin(listOf({controls.Event, RuleFullCellarPath(controls.EventCellar)})),
              CsvJoin(listOf({controls.Action, RuleFullCellarPath(controls.ActionCellar)})), "",
              "---", RuleReportCsvFromDialog(controls)}));
}

// ---- Messages ----

std::string RuleSelectFirstText() {
  return "Please select a " + modeWordLower() + " or create a new " + modeWordLower() +
         " by pressing the button marked \"New\"";
}

void RuleSaySelectFirst() { ConfirmMessage(RuleSelectFirstText()); }

std::string RuleDuplicateNameText(const std::string &name) {
  return name + " already exists." + kCRLF + kCRLF + "Please choose another name.";
}

// True means refused, with the reason already shown, so the caller just stops. The name must match
// exactly, letter case included.
bool RuleRefuseAutomaticRule(const std::string &name) {
  if (name != kRulePreviousWines) return false;
  ConfirmMessage(std::string(kRulePreviousWines) + " is created automatically." + kCRLF + kCRLF +
                 "Please disable it if you do not wish to move wines with zero stock to the "
                 "historic cellar.");
  return true;
}

// Returns the text of the refusal, or an empty text when the line may be saved. Nothing is shown
// here, so the caller has to display the text.
std::string RuleTargetRefusal(const std::string &line) {
  if (RuleIsReportMode()) return {};
  TWineFilter filter;
  TRuleParts rule;
  RuleParseRule(line, filter, rule);
  const std::string &target = rule.TargetCellar;
  // A rule without an action needs no target, so it passes before the target is looked at.
  if (trimBlanks(rule.Action).empty()) return {};
  const std::string name = RuleCsvName(line);
  // The engine skips a rule without a target: saved, it would never act.
  if (trimBlanks(target).empty())
    return "The rule " + name + " cannot be saved: it has no target cellar." + kCRLF + kCRLF +
           "Please choose a cellar with the button \"...\".";
  if (!RuleIsCellarFileName(target))
    return "The rule " + name + " cannot be saved: its target " + target +
           " is not a cellar file (.clr)." + kCRLF + kCRLF +
           "Please choose a cellar with the button \"...\".";
  const TCellarStore &store = CellarStore();
  // The comparison with the open cellar is made only while one is open; otherwise a target with a
  // cellar file name passes.
  if (store.IsOpen && RuleIsSameCellarFile(target, store.sCellarFileName))
    return "The rule " + name + " cannot be saved: its target " + target +
           " is the cellar that is open." + kCRLF + kCRLF +
           "A rule moves or copies wines into another cellar.";
  return {};
}

// ---- The working list ----

void RuleLoadWorkingList() { RuleWorkingList() = modeList(); }

void RuleWriteBackWorkingList() {
  // The mode must still be the one the working list was loaded in, or the lines would replace the
  // other list.
  modeList() = RuleWorkingList();
  RuleLoadWorkingList();
}

// Sorts the working list in place and rebuilds the name set from it. The returned list is a copy,
// so changing it does not touch the shared set.
TStringList RuleRefreshNameSet() {
  TStringList &working = RuleWorkingList();
  // The heading line stays first: the engine reads the rules from line 1 on.
  std::string heading;
  if (!working.Empty() && isHeadingLine(working[0])) {
    heading = working[0];
    working.Delete(0);
  }
  // Letter case does not count in the order, and the stable sort keeps lines with equal names in
  // the order they had.
  std::stable_sort(working.begin(), working.end(), [](const std::string &a, const std::string &b) {
    return AnsiCompareText(RuleCsvName(a), RuleCsvName(b)) < 0;
  });
  if (!heading.empty()) working.Insert(0, heading);
  TStringList &names = RuleNameSet();
  names.Clear();
  for (const std::string &line : working) {
    const std::string name = RuleCsvName(line);
    // Blank names and the heading are no choices for the user, so they stay in the working list
    // but do not enter the name set.
    if (trimBlanks(name).empty() || AnsiSameText(name, kHeadingName)) continue;
    if (names.IndexOf(name) < 0) names.Add(name);
  }
  names.Sort();
  return names;
}

bool RuleNameTaken(const std::string &name) {
  for (const std::string &line : RuleWorkingList())
    if (AnsiSameText(RuleCsvName(line), name)) return true;
  return false;
}

bool RuleRemoveRule(const std::string &name) {
  TStringList &working = RuleWorkingList();
  // Searches from the end and removes one line at most: the last whose name matches exactly, with
  // letter case counting.
  for (int i = working.Count() - 1; i >= 0; --i) {
    if (RuleCsvName(working[i]) != name) continue;
    working.Delete(i);
    return true;
  }
  return false;
}

bool RuleUpdateRule(const std::string &line) {
  const std::string name = RuleCsvName(line);
  // A line without a name is turned away before anything is removed or marked as changed.
  if (name.empty()) return false;
  // Replacing is removing and adding: when no line has this name, the call does nothing and the
  // line is simply new. The refresh below then moves the added line to its sorted place.
  RuleRemoveRule(name);
  RuleWorkingList().Add(line);
  LogLine("RuleUpdateRule " + line);
  RuleRefreshNameSet();
  IOCellarSetModified();
  return true;
}

// Cancelling, a blank entry and a name already in use all return an empty text; only the last one
// shows a message.
std::string RuleAskNewName() {
  std::string name;
  if (!UtilInputQuery("New " + RuleMode(), "Enter the " + RuleMode() + " name", name)) return {};
  name = trimmed(name);
  if (name.empty()) return {};
  if (RuleNameTaken(name)) {
    ConfirmMessage(RuleDuplicateNameText(name));
    return {};
  }
  return name;
}

// Stores the dialog's current line under a new name, so changes made in the dialog go along with
// it. Returns the new name, or an empty text when nothing was changed.
std::string RuleCopyOrRename(bool rename, const std::string &selected,
                             const std::string &dialogLine) {
  if (RuleCurrentCsv().empty() || selected.empty()) {
    RuleSaySelectFirst();
    return {};
  }
  // Only renaming is refused for the automatic rule; it may still be copied under another name.
  if (rename && RuleRefuseAutomaticRule(selected)) return {};
  std::string name;
  const std::string verb = rename ? "Rename" : "Copy";
  if (!UtilInputQuery(verb + " " + RuleMode() + " " + selected, verb + " to ", name)) return {};
  name = trimmed(name);
  if (name.empty()) return {};
  // A taken name passes only when a rename changes nothing but letter case: "reds" to "Reds" is
  // accepted, "reds" to "reds" is a duplicate, and a copy to "Reds" is refused.
  if (RuleNameTaken(name) && !(rename && AnsiSameText(name, selected) && name != selected)) {
    ConfirmMessage(RuleDuplicateNameText(name));
    return {};
  }
  const std::string line = RuleCsvSetItem(0, dialogLine, name);
  // RuleUpdateRule removes only a line with the new name, so without this step a rename would
  // leave the old line beside the new one.
  if (rename) RuleRemoveRule(selected);
  RuleUpdateRule(line);
  // The current line follows the change, so the next action starts from the new name.
  RuleCurrentCsv() = line;
  return name;
}

// ---- The mini preview ----

void RuleSetPreviewSortOrder(const std::string &line) {
  TRuleOrReport definition;
  // The line is parsed into a full definition only because DoPrintMenuGrouping works on one.
  definition.FromCsv(line);
  DoPrintMenuGrouping(definition);
}

// Lists a short sample of the wines or transactions of a line into the grid and returns the number
// of rows shown. Without a grid or an open cellar it only logs and returns 0.
int RuleReportTimerDisplayWines(const std::string &line, TGridObject *grid) {
  LogLine("> RuleReportTimerDisplayWines " + line);
  int shown = 0;
  if (grid != nullptr && CellarStore().IsOpen) {
    // The preview lists into its own grid: the page shown keeps its filter.
    const TPageFiltersKept pages;
    TWineFilter filter;
    TRuleParts parts;
    RuleParseRule(line, filter, parts);
    for (std::string &row : parts.Criteria)
      row = StrReplace(row, kLastTagPrinted, Ini().inisPreviousPrintedTag);
    UndoCantUndo();
    // An open log would keep its read cursor, so closing it stops a transaction preview from going
    // on where an earlier walk ended.
    LogCloseLogfile();

    const TStringList report = CsvSplit(parts.Report);
    const std::string type = RuleGetReportType(line);
    const TStringList columns = CsvSplit(StrListGet(4, report));
    TStringList names;
    int barcodeColumn = -1;
    for (const std::string &column : columns) {
      const std::string name = StrListGet(0, CsvSplit(column));
      if (trimBlanks(name).empty()) continue;
      // Only the first column with a barcode font gets the barcode heading; a later one is listed
      // under its field name like any other column.
      if (barcodeColumn < 0 && hasBarcodeFont(column)) {
        barcodeColumn = names.Count();
        names.Add(kBarcodeHeading);
      } else {
        names.Add(name);
      }
    }
    // Shrinks the grid to the heading and one row, so that rows of a longer preview before it do
    // not remain.
    grid->SetRowCount(2);

    RuleSetPreviewSortOrder(line);
    // The colour setting is global and only borrowed for the fill: a first option letter N
    // switches it off, anything else on. It is put back below, so the two lines belong together.
    bool &colours = Ini().fIniShowTypeColors;
    const bool coloursBefore = colours;
    colours = StrListGet(3, report).substr(0, 1) != "N";
    const std::string list = CsvJoin(names);
    const bool tags = contains(type, "Rack Contents") || contains(type, "Wine Tags");
    const bool transactions = contains(type, "Cellar Transactions");
    // Tag and transaction previews share one limit, and the other types have their own.
    const int limit = transactions || tags ? kRulePreviewTransactions : kRulePreviewWines;
    if (tags && barcodeColumn < 0) {
      // A tag report without a barcode column lists no wines: its headings only.
      CellarSetGridColumns(grid, list);
    } else {
      IOCellarDisplayWines({}, BlankRecord(), filter, grid, limit, list,
                           transactions ? kDisplayLogfile : kDisplayCellar,
                           contains(type, "Cellar Menu") ? xIDVariety : -1);
      // The rows the fill wrote, no more than the preview shows (the search
      // does not count the log's transactions against the limit).
      const TCellarDisplayState &display = CellarDisplayState();
      shown = std::min(display.DisplayedCount, limit);
      // One row for the column headings, then the shown rows and the heading rows among them: 5
      // wines with 2 headings need 8 rows. With nothing to show the grid still keeps 2.
      grid->SetRowCount(std::max(2, 1 + shown + display.HeadingRows));
      if (barcodeColumn >= 0) {
        const std::string name = StrListGet(0, CsvSplit(StrListGet(barcodeColumn, columns)));
        const std::string caption = IniColumnCaption(name);
        // The fill was given the barcode heading instead of a field, so the column's caption is
        // written afterwards, or the field name when it has no caption.
        grid->SetCell(barcodeColumn, 0, caption.empty() ? name : caption);
        for (int row = 1; row < grid->RowCount(); ++row)
          grid->SetCell(barcodeColumn, row, kBarcodeCell);
      }
    }
    colours = coloursBefore;

    int col = 0;
    for (const std::string &column : columns) {
      // Columns without a name were not passed to the fill, so they are skipped without counting;
      // otherwise the alignments would land one column too far right.
      if (trimBlanks(StrListGet(0, CsvSplit(column))).empty()) continue;
      const char align = RuleColumnAlignment(column);
      for (int row = 1; row < grid->RowCount(); ++row) grid->SetCellAlignment(col, row, align);
      ++col;
    }
    // Takes back the sort order set for this preview, so that later listings do not inherit it.
    IOCellarAccessResetSortOrder();
  }
  LogLine("< RuleReportTimerDisplayWines");
  return shown;
}

// Gives a pending preview time to run, and returns when the countdown reaches zero, the program is
// closing or both loops are used up. The caller cannot tell which of these happened.
void RuleWaitForPreview() {
  // A reference, not a copy: the countdown changes while messages are processed, and the loops
  // must see the new value.
  const int &countdown = Hub().CountdownRules;
  for (int round = 0; round < kWaitRounds && countdown > 0; ++round) {
    if (MainIsClosing()) return;
    UtilProcessMessages(true);
    QThread::msleep(kWaitRoundMs);
  }
  // Reached with time still on the countdown, this loop calls the timer's handler itself instead
  // of waiting for the timer to fire.
  for (int round = 0; round < kTickRounds && countdown > 0; ++round) {
    if (MainIsClosing()) return;
    DoMainTimer1Timer();
    UtilProcessMessages(true);
    QThread::msleep(kTickRoundMs);
  }
}

// ---- Printing ----

std::string RuleTagPrintDefinition(const std::string &line) {
  // Starts from a tag print definition and lays the listed items of the given line over it. Report
  // items base + 2 and base + 4 are not in the list, so those stay as the tag definition has them.
  std::string definition = TagMakeTagPrintReport(Ini().inisPrintTagsByDefault != "N", "");
  for (int index : {0, 1, 2, 3, 4, 6, kRuleCsvReportBase, kRuleCsvReportBase + 1,
                    kRuleCsvReportBase + 3, kRuleCsvReportBase + 5})
    definition = RuleCsvSetItem(index, definition, RuleCsvGetItem(index, line));
  return definition;
}

void RulePreviewReport(const std::string &line) {
  // Sort order, undo and log are prepared as for the mini preview, and this must be done before
  // the report runs.
  RuleSetPreviewSortOrder(line);
  UndoCantUndo();
  LogCloseLogfile();
  // The run puts the cellar back in file order when it ends.
  RunNamedReport(RuleCsvName(line), BlankRecord(), line, false, true, false);
}
