/*
 * Edits rules and report definitions, one CSV line per definition, in a single modal dialog that
 * serves both modes. Showing a line fills the controls. An edit rebuilds RuleCurrentCsv from the
 * controls, and for a report it also lays out the preview heading, leaves a pending line and
 * starts a countdown. RuleTimerRefresh later takes that pending line and fills the preview grid
 * with wines. Handlers do nothing while the Filling flag is set, so code that sets controls must
 * hold a TFilling. Previews also need the Activated flag, which openMode clears and
 * DoRuleFormActivate sets. Edits reach the stored rules through DoRuleSaveRuleOrReport.
 */
#include "ui/rules_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "core/commands/field_select.h"
#include "core/commands/file_dialog.h"
#include "core/commands/grid_columns.h"
#include "core/commands/main_help.h"
#include "core/commands/print_logic.h"
#include "core/commands/report_engine.h"
#include "core/model/field_ids.h"
#include "core/model/grid_object.h"
#include "core/model/packed_conversion.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/rule_csv.h"
#include "core/storage/rule_engine.h"
#include "core/storage/rule_or_report.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "ui/control_routines.h"
#include "ui/field_input.h"
#include "ui/grid_view_widget.h"
#include "ui/main_window.h"
#include "ui/pref_dialog.h"
#include "ui/sort_dialog.h"
#include "ui/tag_layout_dialog.h"
#include "ui/window_fit.h"

namespace {

// The action words older rules may hold, shown as the words offered now.
constexpr const char *kOldActionMove = "Move wine with tags";
constexpr const char *kOldActionCopy = "Copy wine without tags";
constexpr const char *kHelpReports = "How Do I\\HowdoI-Print a Report";
constexpr const char *kHelpRules = "Vintrova\\Rules";
// The form's smallest size in report mode.
constexpr int kReportMinimumWidth = 684;
constexpr int kReportMinimumHeight = 480;
// The criteria rows' field and value boxes ask for half a field's length and
// give way down to this many characters where the screen is narrower (a
// small screen, or twice the scale), so that the form and its Close fit it.
constexpr int kRuleBoxNarrowestChars = 12;
// A heading's column edge within this many pixels of the pointer is grabbed.
constexpr int kResizeGrip = 4;
// Must stay larger than kResizeGrip. At 8 pixels wide, a pointer on a column's right edge is 8
// away from the edge before it, outside the grip of 4, so edgeAt still finds the narrow column and
// the user can widen it again.
constexpr int kSmallestColumnWidth = 8;
// The grid's fill and layout run this many ticks after a default-column or reset step.
constexpr int kRefreshDelayTicks = 2;
// The heading row and one row below it: the grid gets one fixed row, and that row needs another
// beneath it.
constexpr int kGridPreviewRows = 2;
constexpr uint32_t kHeadingFontBlack = 0x000000;

// The QPointer turns null when the dialog is destroyed, for instance along with its parent window.
// The null checks on dlg() in the handlers and in delayed calls rest on this.
QPointer<TRuleDialog> &dialogInstance() {
  static QPointer<TRuleDialog> dialog;
  return dialog;
}

TRuleDialogState &st() { return RuleDialogState(); }

// Definitions are held as ANSI strings and Qt's controls hold Unicode, so text goes through q on
// its way to a control and through a on its way back.
QString q(const std::string &text) { return AnsiToQString(text); }
std::string a(const QString &text) { return QStringToAnsi(text); }

// Sets the filling flag for the scope and puts back what it was.
class TFilling {
 public:
  // The earlier value is kept because these scopes nest. showLine holds one while
  // showReportSettings opens and closes its own; writing plain false at the inner end would let
  // signals through for the rest of showLine.
  TFilling() : m_was(st().Filling) { st().Filling = true; }
  ~TFilling() { st().Filling = m_was; }
  // A copy would put the flag back a second time, possibly while another scope still relies on it.
  TFilling(const TFilling &) = delete;
  TFilling &operator=(const TFilling &) = delete;

 private:
  bool m_was;
};

// Selects the item whose text is exactly the text, else none.
void selectExact(QComboBox *combo, const std::string &text) {
  // findText gives -1 for a text the list lacks, and index -1 leaves the box with no selection. A
  // blank text picks the blank item where the list has one.
  combo->setCurrentIndex(combo->findText(q(text), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Selects the item of the text (ignoring case), added when the list lacks it.
void selectOrAdd(QComboBox *combo, const std::string &text) {
  // Used for report types and field names, so that a stored name which the present list does not
  // offer is still shown and still read back when the line is rebuilt, instead of being lost.
  int at = ComboIndexOf(combo, text);
  if (at < 0) {
    combo->addItem(q(text));
    at = combo->count() - 1;
  }
  ComboItemIndex(combo, at);
}

std::string comboText(const QComboBox *combo) { return a(combo->currentText()); }

QComboBox *makeList(QWidget *parent, const QString &name, const QStringList &items) {
  auto *combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->addItems(items);
  combo->setMaxVisibleItems(25);
  return combo;
}

QToolButton *makeToolButton(QWidget *parent, const char *name, const char *caption) {
  auto *button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(QString::fromLatin1(caption));
  // The object name also picks the icon, so renaming a button changes its picture as well.
  button->setIcon(MainToolIcon(name));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  return button;
}

QPushButton *makeButton(QWidget *parent, const char *name, const char *caption) {
  auto *button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(name);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
  // the one that has the focus. With this off, Enter goes to the button made default, which is
  // Close.
  button->setAutoDefault(false);
  return button;
}

QCheckBox *makeCheck(QWidget *parent, const char *name, const char *caption, const char *hint) {
  auto *box = new QCheckBox(QString::fromLatin1(caption), parent);
  box->setObjectName(name);
  box->setToolTip(QString::fromLatin1(hint));
  return box;
}

QStringList qList(const TStringList &list) {
  QStringList out;
  for (const std::string &item : list) out << q(item);
  return out;
}

TRuleDialog *dlg() { return dialogInstance(); }

bool isReport() { return RuleIsReportMode(); }

std::string currentName() { return RuleCsvName(RuleCurrentCsv()); }

// The report type the controls follow: the type box's, "Cellar Contents" when blank.
std::string reportTypeText() {
  const std::string &type = st().ReportTypeText;
  return type.empty() ? std::string("Cellar Contents") : type;
}

// A case-sensitive search inside the type name, so a longer type that contains the word matches
// too.
bool typeIs(const char *word) { return reportTypeText().find(word) != std::string::npos; }

// True when a definition is current; else the message that asks for one.
bool haveCurrent() {
  if (!RuleCurrentCsv().empty()) return true;
  RuleSaySelectFirst();
  return false;
}

// A list button's work: the open cellar marked modified first, one at a
// time, never inside the dialog's own filling of its controls (a preview's
// fill lets waiting clicks through).
void listButton(const std::function<void()> &work) {
  if (dlg() == nullptr || st().Filling) return;
  IOCellarSetModified();
  // A click that gets through while an earlier button's work still runs does not acquire the flag,
  // and is dropped rather than queued.
  MainBlockScope busy(st().BusyListButton);
  if (busy.Acquired()) work();
}

// ---- Reading the controls ----

TRuleDialogControls readControls() {
  // The dialog must exist, as there is no null check here. Columns come from the dialog's own list
  // and not from the grid, so a width changed in the grid has to be written to Columns before the
  // line is rebuilt.
  TRuleDialog *d = dlg();
  TRuleDialogControls c;
  c.Enabled = CheckBoxIsChecked(d->RuleEnabledCheckBox);
  for (int r = 0; r < kRuleFilterRows; ++r) {
    TRuleDialogRow &row = c.Rows[static_cast<size_t>(r)];
    // The first row's And/Or box is hidden, so its word is fixed here instead of being read.
    row.AndOr = r == 0 ? std::string("And") : comboText(d->RuleFilterAnd[static_cast<size_t>(r)]);
    row.Field = comboText(d->RuleFilterField[static_cast<size_t>(r)]);
    row.Test = comboText(d->RuleFilterTest[static_cast<size_t>(r)]);
    row.Value = a(d->RuleFilterValue[static_cast<size_t>(r)]->text());
  }
  c.Event = comboText(d->sRuleEvent);
  c.EventCellar = a(d->sRuleEventCellar->text());
  c.Action = comboText(d->sRuleAction);
  c.ActionCellar = a(d->sRuleActionCellar->text());
  c.ReportType = comboText(d->sReportType);
  c.FontSize = comboText(d->ReportFontSize);
  // The options follow the order of ReportOptions, which is also the order of the letters that
  // showReportSettings reads back from the line.
  for (int i = 0; i < kRuleReportOptions; ++i)
    c.Options[static_cast<size_t>(i)] =
        CheckBoxFromYesNo(d->ReportOptions[static_cast<size_t>(i)], "") == "Y";
  c.Columns = d->Columns;
  return c;
}

// The name is passed in because no control holds it. Giving the current name rebuilds the current
// definition; giving a new one makes a copy of what is shown, as DoRuleRuleNewBtnClick does.
// Nothing is stored here.
std::string lineFromDialog(const std::string &name) {
  return RuleCsvFromDialog(name, readControls());
}

// ---- Showing a line ----

void setEnabledCaption() {
  // A definition named "Reds" gives "Reds Enabled". With none current, the word of the mode takes
  // the place of the name.
  const std::string name = currentName();
  dlg()->RuleEnabledCheckBox->setText(q((name.empty() ? RuleMode() : name) + " Enabled"));
}

void applyGridFontSize(const std::string &text) {
  // Text that is blank or reads as 0 gives the default size. Other sizes below the smallest,
  // negative ones included, are raised to it.
  int size = StrToIntTolerant(text);
  if (trimBlanks(text).empty() || size == 0) size = kRuleDefaultFontSize;
  dlg()->PreviewGrid()->SetFontSize(std::max(size, kRuleSmallestFontSize));
}

// The report part's type, setup, font size, option letters and sort list
// into the state and the print-style controls.
void showReportSettings(const std::string &line) {
  TRuleDialog *d = dlg();
  TFilling filling;
  // Item 7 of a line is the report part, itself a CSV list: 0 the type, 1 the setup, 2 the font
  // size, 3 the option letters, 4 the columns, 5 the sort list. The columns are left to
  // setColumnsFromItems.
  const TStringList report = CsvSplit(RuleCsvGetItem(7, line));
  st().ReportTypeText = RuleShownReportType(StrListGet(0, report));
  if (!st().ReportTypeText.empty()) selectOrAdd(d->sReportType, st().ReportTypeText);
  st().ReportSetupText = StrListGet(1, report);
  std::string font = trimmed(StrListGet(2, report));
  if (font.empty() || font == "0") font = StrFromInt(kRuleDefaultFontSize);
  d->ReportFontSize->setCurrentText(q(font));
  applyGridFontSize(font);
  const std::string options = StrListGet(3, report);
  for (int i = 0; i < kRuleReportOptions; ++i) {
    // A letter past the end of the text counts as "N". For "XY" the background goes on, as X is
    // not "N", the wine notes go on, and the boxes after them go off.
    const std::string letter = i < static_cast<int>(options.size()) ? options.substr(i, 1) : "N";
    // The coloured background is on unless its letter says "N".
    const bool on = i == 0 ? letter != "N" : letter == "Y";
    CheckBoxSetChecked(d->ReportOptions[static_cast<size_t>(i)], on);
  }
  st().SortList = CsvSplit(StrListGet(5, report));
}

// The columns of the line (blank names take the Cellar grid's column of the
// same place) into the dialog and the grid's heading row.
void setColumnsFromItems(const TStringList &items) {
  // Replaces the dialog's column list only; the grid follows when layOutGridColumns is called.
  // Items beyond kRuleMostColumns are ignored.
  TRuleDialog *d = dlg();
  d->Columns.clear();
  for (int i = 0; i < items.Count() && i < kRuleMostColumns; ++i) {
    TStringList item = CsvSplit(items[i]);
    // A blank item may split into no parts at all, and item[0] is read and written just below.
    if (item.Empty()) item.Add("");
    if (trimBlanks(item[0]).empty()) item[0] = RuleDefaultColumn(i);
    // No name in the line and no default for this place either: the item is dropped, so the
    // columns after it move one to the left.
    if (trimBlanks(item[0]).empty()) continue;
    // A width that is missing, zero or negative becomes the default width.
    const int width = StrToIntTolerant(StrListGet(1, item));
    // Item keeps the column's whole CSV text, with the name as its first part, so users of the
    // list split it to get the name. Width is the live number that drags and autofits change.
    d->Columns.push_back({CsvJoin(item), width > 0 ? width : kRuleDefaultColumnWidth});
  }
}

void layOutGridColumns() {
  TRuleDialog *d = dlg();
  TGridObject *grid = d->PreviewGrid();
  // The grid keeps one column even when the list is empty, so its column count can be larger than
  // Columns.size(). Code that walks both has to check both limits.
  grid->SetColCount(std::max<int>(1, static_cast<int>(d->Columns.size())));
  for (int col = 0; col < static_cast<int>(d->Columns.size()); ++col) {
    const TRuleDialogColumn &column = d->Columns[static_cast<size_t>(col)];
    const std::string name = StrListGet(0, CsvSplit(column.Item));
    const std::string caption = IniColumnCaption(name);
    // A field without a caption of its own is headed by its name.
    grid->SetCell(col, 0, caption.empty() ? name : caption);
    grid->SetColWidth(col, column.Width);
  }
}

void setDefaultColumns() {
  const std::string defaults = RuleDefaultColumnsOfType(reportTypeText());
  // A type without default columns leaves the present list as it is, rather than emptying it.
  if (defaults.empty()) return;
  setColumnsFromItems(CsvSplit(defaults));
}

// RuleShowPreviewColumns: the line's print style and columns onto the grid;
// the scheduler then runs its preview (with pending, the line's own).
void RuleShowPreviewColumns(std::string line, bool pending) {
  TRuleDialog *d = dlg();
  // Until activation the controls are still being set up, and during a refresh a new layout would
  // start the countdown again. A rule has no preview, so callers need not check the mode.
  if (d == nullptr || !st().Activated || st().RefreshRunning || !isReport()) return;
  try {
    TGridObject *grid = d->PreviewGrid();
    grid->BeginUpdate();
    // This sets the print-style controls from the line, so an edit must already be in the line or
    // it is undone here. DoRuleRuleChange rebuilds the line first for that reason.
    showReportSettings(line);
    const TStringList report = CsvSplit(RuleCsvGetItem(7, line));
    const TStringList columns = CsvSplit(StrListGet(4, report));
    setColumnsFromItems(columns);
    if (d->Columns.empty()) {
      setDefaultColumns();
      // Shown, not stored: opening a definition does not change it.
      if (!RuleCurrentCsv().empty()) {
        // The parameter is a copy because callers pass RuleCurrentCsv() itself, which is
        // overwritten here. The copy is then set again, so that the pending preview gets the
        // default columns too.
        RuleCurrentCsv() = lineFromDialog(currentName());
        line = RuleCurrentCsv();
      }
    }
    grid->Empty();
    grid->SetRowCount(kGridPreviewRows);
    layOutGridColumns();
    grid->EndUpdate();
    // Each call starts the countdown anew and replaces the pending line, so a burst of quick edits
    // ends in one fill with the latest line instead of one fill per key.
    Hub().CountdownRules = kRulePreviewCountdown;
    if (pending) RulePendingPreview() = line;
  } catch (...) {
    LogLine("RuleShowPreviewColumns: the preview columns could not be laid out");
  }
}

// Brings the criteria rows in step with their contents: the lists of tests and fields, the default
// tests, the date pickers and which boxes can be used. It reads the rows as they stand, so it runs
// both before a line is put in, to fill the lists, and after, to adjust to the values.
void RuleShowFilterFields() {
  TRuleDialog *d = dlg();
  TFilling filling;
  LogLine(" > RuleShowFilterFields");
  // The fields on offer depend on the report type held in the state, so that text must be up to
  // date before this call. A rule passes a blank type.
  const QStringList fields = qList(RuleFilterFieldNames(isReport() ? reportTypeText() : ""));
  QStringList tests = {QString()};
  tests << qList(RuleTestWords());
  for (int r = 0; r < kRuleFilterRows; ++r) {
    const auto i = static_cast<size_t>(r);
    QComboBox *andOr = d->RuleFilterAnd[i];
    QComboBox *field = d->RuleFilterField[i];
    QComboBox *test = d->RuleFilterTest[i];
    QLineEdit *value = d->RuleFilterValue[i];
    // Clearing the list also drops its selection, so the chosen word is remembered and picked
    // again. A blank word picks the blank item at the top.
    const std::string kept = comboText(test);
    test->clear();
    test->addItems(tests);
    selectExact(test, kept);
    if (r == 0) selectExact(andOr, "And");
    value->setToolTip(a(value->text()) == "[Last-Tag-Printed]"
                          ? q("Last tag printed was " + Ini().inisPreviousPrintedTag)
                          : QString());
    const std::string fieldText = comboText(field);
    const bool hasField = !trimBlanks(fieldText).empty();
    d->RuleFilterDateTimePicker[i]->setVisible(hasField && RuleIsDateField(fieldText));
    // A field without a test gets the default test for that field, so that picking a field is
    // enough to make a usable row.
    if (hasField && trimBlanks(comboText(test)).empty())
      selectExact(test, RuleDefaultTestWord(fieldText));
    // The field list is refilled just for rows without a field. Refilling a row that has one would
    // drop a field which the new report type does not offer.
    if (!hasField) {
      field->clear();
      field->addItem(QString());
      field->addItems(fields);
      field->setCurrentIndex(0);
    }
    // A row after the first counts once its And/Or is chosen. Until then its test, value and
    // picker are greyed, while the field box stays as it is.
    const bool used = r == 0 || !trimBlanks(comboText(andOr)).empty();
    test->setEnabled(used);
    value->setEnabled(used);
    d->RuleFilterDateTimePicker[i]->setEnabled(used);
  }
  LogLine(" < RuleShowFilterFields");
}

void RuleUpdateReportControls() {
  TRuleDialog *d = dlg();
  // For "Wine Tags", Sort and the one line per bottle option stay usable, while font size, notes,
  // shading, background, wrapping and Report Setup are greyed. "Rack Contents" greys the one line
  // per bottle option, and "Cellar Transactions" greys Sort.
  const bool tags = typeIs("Wine Tags");
  d->ButtonSortReport->setEnabled(typeIs("Cellar Contents") || typeIs("Rack Contents") || tags);
  d->ReportOneLinePerTag->setEnabled(!typeIs("Rack Contents"));
  for (QWidget *w : std::initializer_list<QWidget *>{
           d->ReportFontSize, d->LabelFontsize, d->ReportWineNotes, d->ReportWineryDetails,
           d->ReportShadeAltWines, d->ReportColoredBackground, d->ReportWordWrap})
    w->setEnabled(!tags);
  d->ButtonPrintReport->setVisible(isReport());
  d->ButtonReportSetup->setEnabled(!tags);
  setEnabledCaption();
}

void RuleShowModeControls() {
  TRuleDialog *d = dlg();
  // Delete, Rename, Copy and Save need a definition to work on. New stays usable with an empty
  // list, being the way to get the first name.
  const bool names = d->RuleListRuleNames->count() > 0;
  for (QWidget *w : std::initializer_list<QWidget *>{d->RuleDeleteBtn, d->RuleRenameBtn,
                                                     d->RuleCopyBtn, d->RuleSaveBtn})
    w->setEnabled(names);
  const bool report = isReport();
  d->ReportBox2->setVisible(report);
  d->ReportBox3->setVisible(report);
  d->ButtonPrintReport->setVisible(report);
  d->ButtonRefresh->setVisible(report);
  d->RuleResetButton->setVisible(report);
  d->ButtonReportSetup->setVisible(report);
  d->RuleEventBox->setVisible(!report);
  d->RuleActionBox->setVisible(!report);
  d->RuleEnabledCheckBox->setVisible(!report);
  // The box is hidden for reports, yet readControls still reads it, so it is ticked here.
  // RuleShowRule may set it again from the line shown.
  if (report) CheckBoxSetChecked(d->RuleEnabledCheckBox, true);
}

// The first selected name of the list; blank when none.
std::string selectedName() {
  // The selected items need not come in row order, so the one highest in the list is looked for:
  // with rows 5 and 2 selected, the name in row 2 is returned.
  const QList<QListWidgetItem *> items = dlg()->RuleListRuleNames->selectedItems();
  const QListWidgetItem *first = nullptr;
  for (const QListWidgetItem *item : items) {
    if (first == nullptr ||
        dlg()->RuleListRuleNames->row(item) < dlg()->RuleListRuleNames->row(first))
      first = item;
  }
  return first == nullptr ? std::string() : a(first->text());
}

// Moves the highlight without showing the line, because the list's selection signal finds Filling
// set. The name must match exactly; if it is not in the list, nothing stays selected, which
// DoRuleFormActivate uses to detect a missing name.
void selectName(const std::string &name) {
  QListWidget *list = dlg()->RuleListRuleNames;
  TFilling filling;
  list->clearSelection();
  for (int i = 0; i < list->count(); ++i) {
    if (a(list->item(i)->text()) != name) continue;
    list->setCurrentRow(i);
    list->item(i)->setSelected(true);
    list->scrollToItem(list->item(i));
    return;
  }
}

// RuleRefreshNameList / RuleReloadNameList: the working list sorted, the name
// set and the list box rebuilt, the current name selected again.
void RuleReloadNameList() {
  TRuleDialog *d = dlg();
  const TStringList names = RuleRefreshNameSet();
  {
    // Emptying the list changes its selection, and without the flag the handler would load the
    // dialog from a selection that is just going away.
    TFilling filling;
    d->RuleListRuleNames->clear();
    d->RuleListRuleNames->addItems(qList(names));
  }
  // The name comes from RuleCurrentCsv, so callers set or clear that before they rebuild the list.
  selectName(currentName());
  RuleShowModeControls();
}

// Every box of the six rows emptied, event and action unselected, their
// cellars cleared.
void clearFields() {
  // Changes the controls only. The caller must rebuild the line with DoRuleRuleChange or, as after
  // a delete, have cleared the current line already.
  TRuleDialog *d = dlg();
  TFilling filling;
  for (int r = 0; r < kRuleFilterRows; ++r) {
    const auto i = static_cast<size_t>(r);
    if (r > 0) d->RuleFilterAnd[i]->setCurrentIndex(-1);
    d->RuleFilterField[i]->setCurrentIndex(-1);
    d->RuleFilterTest[i]->setCurrentIndex(-1);
    d->RuleFilterValue[i]->clear();
  }
  d->sRuleEvent->setCurrentIndex(-1);
  d->sRuleAction->setCurrentIndex(-1);
  d->sRuleEventCellar->clear();
  d->sRuleActionCellar->clear();
  // With the fields now blank, this refills their lists, hides the date pickers and greys the rows
  // that have no And/Or.
  RuleShowFilterFields();
}

void RuleShowRule(const std::string &line) {
  TRuleDialog *d = dlg();
  // The first pass fills the lists, because the selections below can only find items that are
  // already there.
  RuleShowFilterFields();
  // Item 1 is the enabled flag, 2 the criteria rows, 3 the event and 4 the action. The list is
  // padded to five so that the direct indexing below holds for a short or empty line, which then
  // shows as blank boxes.
  TStringList items = CsvSplit(line);
  while (items.Count() < 5) items.Add("");
  {
    TFilling filling;
    CheckBoxSetChecked(d->RuleEnabledCheckBox, items[1] == "Y");
    const TStringList rows = CsvSplit(items[2]);
    for (int r = 0; r < kRuleFilterRows; ++r) {
      const auto i = static_cast<size_t>(r);
      // A criteria row is a CSV list of field, operator, value and And/Or word. Rows the line does
      // not have come out blank.
      const TStringList row = CsvSplit(StrListGet(r, rows));
      const std::string field = trimmed(StrListGet(0, row));
      if (field.empty())
        d->RuleFilterField[i]->setCurrentIndex(d->RuleFilterField[i]->count() > 0 ? 0 : -1);
      else
        selectOrAdd(d->RuleFilterField[i], IniDecoratedFieldName(field));
      const std::string test = RuleTestWordOfOperator(StrListGet(1, row));
      if (!test.empty()) selectExact(d->RuleFilterTest[i], test);
      d->RuleFilterValue[i]->setText(q(StrListGet(2, row)));
      if (r > 0) selectExact(d->RuleFilterAnd[i], StrListGet(3, row));
    }
    const TStringList event = CsvSplit(items[3]);
    selectExact(d->sRuleEvent, StrListGet(0, event));
    d->sRuleEventCellar->setText(q(StrListGet(1, event)));
    const TStringList action = CsvSplit(items[4]);
    std::string actionWord = StrListGet(0, action);
    // The action box is set by exact text and offers just the newer words, so an older word left
    // as it is would show as no action and be lost at the next rebuild.
    if (actionWord == kOldActionMove) actionWord = "Move wine";
    if (actionWord == kOldActionCopy) actionWord = "Copy wine";
    selectExact(d->sRuleAction, actionWord);
    d->sRuleActionCellar->setText(q(StrListGet(1, action)));
  }
  // The second pass works from the values just set: it shows the pickers of date fields, fills in
  // missing tests and enables the rows whose And/Or is set.
  RuleShowFilterFields();
  selectName(RuleCsvName(line));
  // Has an effect in report mode after activation; otherwise the call returns at once.
  RuleShowPreviewColumns(line, true);
}

// Shows the line as the name list's click does, and makes it current rebuilt
// from the controls.
void showLine(const std::string &line) {
  TFilling filling;
  // Made current before the controls are filled, because RuleShowPreviewColumns looks at the
  // current line and its name while RuleShowRule runs.
  RuleCurrentCsv() = line;
  // The report settings come first: they put the report type into the state, and the list of
  // filter fields built in RuleShowRule depends on it.
  if (isReport()) showReportSettings(line);
  RuleShowRule(line);
  const std::string name = RuleCsvName(line);
  // Rebuilding from the controls puts the line into the form later edits give it. A line without a
  // name leaves nothing current, and haveCurrent then asks for a selection.
  RuleCurrentCsv() = name.empty() ? std::string() : lineFromDialog(name);
  RuleUpdateReportControls();
}

// Store a line, refresh the list and show it.
void storeAndShow(const std::string &line) {
  // The order matters: the line is stored first so that the rebuilt name list contains it, and
  // made current before the rebuild so that its name is the one selected.
  RuleUpdateRule(line);
  RuleCurrentCsv() = line;
  RuleReloadNameList();
  showLine(line);
}

void autofitColumn(int col) {
  TRuleDialog *d = dlg();
  TGridObject *grid = d->PreviewGrid();
  // The clicked column may lie outside the list, and the grid and the list may differ in length,
  // so both limits are checked.
  if (col < 0 || col >= static_cast<int>(d->Columns.size()) || col >= grid->ColCount()) return;
  grid->AutoFitCol(col);
  // Lines are built from Columns, so a width left in the grid alone would be lost at the next
  // layout.
  d->Columns[static_cast<size_t>(col)].Width = grid->GetColWidth(col);
}

void scheduleRefresh() {
  RunAfterDelay(kRefreshDelayTicks, [] {
    // The dialog may have been closed or destroyed by the time the delay ends, so both are checked
    // inside the delayed call and not before it.
    if (dlg() != nullptr && dlg()->isVisible()) DoRuleButtonRefreshClick();
  });
}

// The column list's names and widths, for the Cellar grid's column routines.
void columnLists(TStringList &names, TStringList &widths) {
  // Adds to the lists handed in, one name and one width per column, so that the same index in both
  // means the same column.
  for (const TRuleDialogColumn &column : dlg()->Columns) {
    names.Add(StrListGet(0, CsvSplit(column.Item)));
    widths.Add(StrFromInt(column.Width));
  }
}

// Lets the user pick a field and inserts it as a column before col; the
// index used, or -1.
int insertColumn(int col) {
  TStringList names, widths;
  columnLists(names, widths);
  // Transaction reports pick from a field list of their own.
  const std::string &choices =
      typeIs("Cellar Transactions") ? Ini().sIniTransactionFieldChoices : Ini().sIniFieldChoices;
  // The routine works on the two copies and returns the index where it put the new name and width.
  // Columns is untouched so far, so a cancelled pick needs no undoing.
  const int used = MainInsertColumnIntoList(col, choices, names, widths);
  if (used < 0) return -1;
  auto &columns = dlg()->Columns;
  const auto at = columns.begin() + std::min<int>(used, static_cast<int>(columns.size()));
  columns.insert(at, {names[used], StrToIntTolerant(widths[used])});
  return used;
}

// RuleShowReportPreview: the line's print style, columns and first wines.
void RuleShowReportPreview(const std::string &line) {
  TRuleDialog *d = dlg();
  MainBlockScope busy(st().BusyDialog);
  MainHourglassOn();
  // The fill starts now, so a countdown still running must not start another one.
  Hub().CountdownRules = 0;
  // Held until the end: setting the controls here would otherwise count as edits, and list buttons
  // pressed during the fill return without doing anything.
  TFilling filling;
  LogLine("> RuleShowReportPreview");
  LogLine("Rule= " + line);
  const std::string report = RuleCsvGetItem(7, line);
  LogLine("Report= " + report);
  TGridObject *grid = d->PreviewGrid();
  if (!trimBlanks(report).empty()) {
    showReportSettings(line);
    // Item 14 reaches the column list inside the report part directly; it is the same list as part
    // 4 of item 7.
    setColumnsFromItems(CsvSplit(RuleCsvGetItem(14, line)));
    if (d->Columns.empty()) setDefaultColumns();
    layOutGridColumns();
    LogLine("  Before RuleReportTimerDisplayWines");
    grid->BeginUpdate();
    RuleReportTimerDisplayWines(line, grid);
    // The fill laid the heading out anew: the columns keep their widths.
    for (int col = 0; col < static_cast<int>(d->Columns.size()) && col < grid->ColCount(); ++col)
      grid->SetColWidth(col, d->Columns[static_cast<size_t>(col)].Width);
    grid->EndUpdate();
    LogLine("  After RuleReportTimerDisplayWines");
  }
  // A fill without wines can leave fewer rows than the heading needs, so the row count is raised
  // before one row is fixed.
  if (grid->RowCount() < kGridPreviewRows) grid->SetRowCount(kGridPreviewRows);
  grid->SetFixedRows(1);
  for (int col = 0; col < grid->ColCount(); ++col)
    grid->SetCellFontColor(col, 0, kHeadingFontBlack);
  LogLine("< RuleShowReportPreview");
  MainHourglassOff();
}

// The preview grid: a press on the heading row grabs a column's edge to size
// it or the column to move it; the release rebuilds the line with them.
class TRulePreviewGrid : public TGridViewWidget {
 public:
  using TGridViewWidget::TGridViewWidget;

 protected:
  void mousePressEvent(QMouseEvent *event) override {
    const QPoint at = event->position().toPoint();
    int col = 0;
    int row = 0;
    mouseToCell(at.x(), at.y(), col, row);
    // The clicked cell is recorded for every mouse button, as the popup menu's commands later act
    // on the recorded column.
    DoRulePrintPreviewReportGridMouseDown(col, row);
    m_edge = -1;
    m_moving = -1;
    if (event->button() == Qt::LeftButton && row == 0) {
      // Near an edge, sizing wins over moving. Neither kind of press reaches the base class, so
      // the grid does not treat it as a click on a cell.
      m_edge = edgeAt(at.x());
      if (m_edge >= 0) {
        m_startX = at.x();
        // The width at the press is kept so that the drag is measured from a fixed start instead
        // of adding up small steps.
        m_startWidth = columnWidth(m_edge);
      } else {
        m_moving = col;
      }
      return;
    }
    TGridViewWidget::mousePressEvent(event);
  }

  void mouseMoveEvent(QMouseEvent *event) override {
    const QPoint at = event->position().toPoint();
    if (m_edge >= 0) {
      // With a width of 60 and a press at x 100, a pointer at 130 gives 60 + 130 - 100 = 90. At 40
      // the sum is 0, and the column stops at 8.
      setColumnWidth(m_edge, std::max(kSmallestColumnWidth, m_startWidth + at.x() - m_startX));
      return;
    }
    const bool onEdge = rowAt(at.y()) == 0 && edgeAt(at.x()) >= 0;
    viewport()->setCursor(onEdge ? Qt::SplitHCursor : Qt::ArrowCursor);
    // While a column is being moved, the base class does not see the drag and cannot turn it into
    // a cell selection.
    if (m_moving < 0) TGridViewWidget::mouseMoveEvent(event);
  }

  void mouseReleaseEvent(QMouseEvent *event) override {
    // The drag is taken over into locals and cleared first, so it has ended whatever the code
    // below sets off.
    const int moving = m_moving;
    const int sized = m_edge;
    m_edge = -1;
    m_moving = -1;
    if (sized < 0 && moving < 0) {
      TGridViewWidget::mouseReleaseEvent(event);
      DoRulePrintPreviewReportGridMouseUp();
      return;
    }
    TRuleDialog *d = dlg();
    // The list learns the new width at the release; during the drag only the grid changed.
    if (d != nullptr && sized >= 0 && sized < static_cast<int>(d->Columns.size()))
      d->Columns[static_cast<size_t>(sized)].Width = columnWidth(sized);
    const int to = columnAt(event->position().toPoint().x());
    if (d != nullptr && moving >= 0 && to >= 0 && to != moving &&
        to < static_cast<int>(d->Columns.size()) && moving < static_cast<int>(d->Columns.size())) {
      // The column takes its width along.
      const TRuleDialogColumn column = d->Columns[static_cast<size_t>(moving)];
      // Erasing before inserting puts the column at place "to" in both directions. With A B C D,
      // moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C.
      d->Columns.erase(d->Columns.begin() + moving);
      d->Columns.insert(d->Columns.begin() + to, column);
      layOutGridColumns();
    }
    // Comes after Columns has changed, because it rebuilds the line from that list.
    DoRulePrintPreviewReportGridMouseUp();
  }

 private:
  // The column whose right edge is under x, or -1.
  int edgeAt(int x) const {
    // Positions are relative to the visible part of the grid, as the pointer's are. For a column
    // at 0 that is 60 wide, x from 56 to 64 hits its edge. Where two edges are in reach, the
    // column further left wins.
    for (int col = 0; col < colCount(); ++col) {
      const int edge = columnViewportPosition(col) + columnWidth(col);
      if (std::abs(x - edge) <= kResizeGrip) return col;
    }
    return -1;
  }

  // -1 means no drag of that kind. A press sets at most one of m_edge and m_moving, and the start
  // values have a meaning only while m_edge is set.
  int m_edge = -1;
  int m_moving = -1;
  int m_startX = 0;
  int m_startWidth = 0;
};

}  // namespace

// ---- The form ----

TRuleDialog::TRuleDialog(QWidget *parent) : QDialog(parent) {
  setObjectName("RuleDialog");
  setWindowTitle(QStringLiteral("Rules"));
  setModal(true);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  // The names.
  RuleRuleBox = new QGroupBox(QStringLiteral("Rules"), this);
  RuleRuleBox->setObjectName("RuleRuleBox");
  RuleListRuleNames = new QListWidget(RuleRuleBox);
  RuleListRuleNames->setObjectName("RuleListRuleNames");
  // Several names can be selected together; the buttons then work on the topmost one, as
  // selectedName returns it.
  RuleListRuleNames->setSelectionMode(QAbstractItemView::ExtendedSelection);
  RuleNewBtn = makeToolButton(RuleRuleBox, "RuleNewBtn", "New");
  RuleDeleteBtn = makeToolButton(RuleRuleBox, "RuleDeleteBtn", "Delete");
  RuleRenameBtn = makeToolButton(RuleRuleBox, "RuleRenameBtn", "Rename");
  RuleCopyBtn = makeToolButton(RuleRuleBox, "RuleCopyBtn", "Copy");
  RuleSaveBtn = makeToolButton(RuleRuleBox, "RuleSaveBtn", "Save");
  RuleResetButton = makeToolButton(RuleRuleBox, "RuleResetButton", "Reset");
  RuleResetButton->setToolTip(QStringLiteral("Reset this report to factory default"));
  ButtonRefresh = makeToolButton(RuleRuleBox, "ButtonRefresh", "Refresh");
  RuleEnabledCheckBox = new QCheckBox(QStringLiteral("Rule Enabled"), RuleRuleBox);
  RuleEnabledCheckBox->setObjectName("RuleEnabledCheckBox");
  ButtonPrintReport = makeButton(RuleRuleBox, "ButtonPrintReport", "Print Preview");
  auto *listButtons = new QGridLayout();
  const std::array<QToolButton *, 7> tools = {RuleNewBtn,   RuleDeleteBtn, RuleRenameBtn,
                                              RuleCopyBtn,  RuleSaveBtn,   RuleResetButton,
                                              ButtonRefresh};
  for (size_t i = 0; i < tools.size(); ++i) {
    tools[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Two buttons to a row: the seventh, at index 6, goes to row 3, column 0.
    listButtons->addWidget(tools[i], static_cast<int>(i / 2), static_cast<int>(i % 2));
  }
  auto *nameLayout = new QVBoxLayout(RuleRuleBox);
  nameLayout->addWidget(RuleListRuleNames, 1);
  nameLayout->addLayout(listButtons);
  nameLayout->addWidget(RuleEnabledCheckBox);
  nameLayout->addWidget(ButtonPrintReport);

  // The criteria rows.
  RuleWineBox = new QGroupBox(QStringLiteral("If Wine Matches This"), this);
  RuleWineBox->setObjectName("RuleWineBox");
  auto *rows = new QGridLayout(RuleWineBox);
  rows->addWidget(new QLabel(QStringLiteral("Field"), RuleWineBox), 0, 1);
  rows->addWidget(new QLabel(QStringLiteral("Test"), RuleWineBox), 0, 2);
  rows->addWidget(new QLabel(QStringLiteral("Compare With"), RuleWineBox), 0, 3);
  const int fieldChars = kRuleFieldMaxLength / 2;
  const int narrowest = fontMetrics().averageCharWidth() * kRuleBoxNarrowestChars;
  for (int r = 0; r < kRuleFilterRows; ++r) {
    const auto i = static_cast<size_t>(r);
    const QString n = QString::number(r + 1);
    // The first row's list has no blank entry, as that row is joined with "And" and its box is
    // hidden. The others start blank, which marks the row as unused.
    RuleFilterAnd[i] = makeList(RuleWineBox, "RuleFilterAnd" + n,
                                r == 0 ? QStringList{"And", "Or"} : QStringList{"", "And", "Or"});
    RuleFilterAnd[i]->setVisible(r > 0);
    RuleFilterField[i] = makeList(RuleWineBox, "RuleFilterField" + n, {});
    RuleFilterField[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    RuleFilterField[i]->setMinimumContentsLength(fieldChars);
    RuleFilterField[i]->setMinimumWidth(narrowest);
    RuleFilterTest[i] = makeList(RuleWineBox, "RuleFilterTest" + n, {});
    RuleFilterTest[i]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    RuleFilterValue[i] = new QLineEdit(RuleWineBox);
    RuleFilterValue[i]->setObjectName("RuleFilterValue" + n);
    RuleFilterValue[i]->setMaxLength(kRuleFieldMaxLength);
    RuleFilterValue[i]->setMinimumWidth(narrowest);
    RuleFilterDateTimePicker[i] = new QDateEdit(RuleWineBox);
    RuleFilterDateTimePicker[i]->setObjectName("RuleFilterDateTimePicker" + n);
    RuleFilterDateTimePicker[i]->setCalendarPopup(true);
    RuleFilterDateTimePicker[i]->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    RuleFilterDateTimePicker[i]->setToolTip(QStringLiteral("Select a date"));
    RuleFilterDateTimePicker[i]->setVisible(false);
    // The picker keeps its place when hidden, so the rows do not jump.
    QSizePolicy keep = RuleFilterDateTimePicker[i]->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    RuleFilterDateTimePicker[i]->setSizePolicy(keep);
    rows->addWidget(RuleFilterAnd[i], r + 1, 0);
    rows->addWidget(RuleFilterField[i], r + 1, 1);
    rows->addWidget(RuleFilterTest[i], r + 1, 2);
    rows->addWidget(RuleFilterValue[i], r + 1, 3);
    rows->addWidget(RuleFilterDateTimePicker[i], r + 1, 4);
  }
  rows->setColumnStretch(3, 1);

  // Event and action.
  RuleEventBox = new QGroupBox(QStringLiteral("and is"), this);
  RuleEventBox->setObjectName("RuleEventBox");
  // The event and action words are stored as they are shown and found again by exact text.
  // Changing a word here leaves older lines with nothing selected unless RuleShowRule translates
  // it, as it does for two actions.
  sRuleEvent =
      makeList(RuleEventBox, "sRuleEvent", {"", "Added", "Deleted", "Modified", "Tapveled"});
  sRuleEventCellar = new QLineEdit(RuleEventBox);
  sRuleEventCellar->setObjectName("sRuleEventCellar");
  ButtonRuleEventBrowse = makeButton(RuleEventBox, "ButtonRuleEventBrowse", "...");
  auto *eventLayout = new QHBoxLayout(RuleEventBox);
  eventLayout->addWidget(sRuleEvent);
  eventLayout->addWidget(new QLabel(QStringLiteral("In Cellar"), RuleEventBox));
  eventLayout->addWidget(sRuleEventCellar, 1);
  eventLayout->addWidget(ButtonRuleEventBrowse);
  RuleActionBox = new QGroupBox(QStringLiteral("Then do this Action"), this);
  RuleActionBox->setObjectName("RuleActionBox");
  sRuleAction = makeList(RuleActionBox, "sRuleAction", {"", "Copy wine", "Move wine"});
  sRuleActionCellar = new QLineEdit(RuleActionBox);
  sRuleActionCellar->setObjectName("sRuleActionCellar");
  ButtonRuleActionBrowse = makeButton(RuleActionBox, "ButtonRuleActionBrowse", "...");
  auto *actionLayout = new QHBoxLayout(RuleActionBox);
  actionLayout->addWidget(sRuleAction);
  actionLayout->addWidget(new QLabel(QStringLiteral("To Cellar"), RuleActionBox));
  actionLayout->addWidget(sRuleActionCellar, 1);
  actionLayout->addWidget(ButtonRuleActionBrowse);
  for (QComboBox *combo : {sRuleEvent, sRuleAction})
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);

  // Print style.
  ReportBox3 = new QGroupBox(QStringLiteral("Print Style"), this);
  ReportBox3->setObjectName("ReportBox3");
  sReportType = makeList(ReportBox3, "sReportType", qList(RuleReportTypes()));
  sReportType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  ButtonSortReport = makeButton(ReportBox3, "ButtonSortReport", "Sort");
  ButtonSortReport->setToolTip(QStringLiteral("Sort Report by ..."));
  LabelFontsize = new QLabel(QStringLiteral("Font Size"), ReportBox3);
  LabelFontsize->setObjectName("LabelFontsize");
  ReportFontSize = makeList(ReportBox3, "ReportFontSize", {"6", "8", "10", "12", "14", "18"});
  ReportColoredBackground =
      makeCheck(ReportBox3, "ReportColoredBackground", "Colored background",
                "Use background colors to show wine types and maturity in the report");
  ReportWineNotes = makeCheck(ReportBox3, "ReportWineNotes", "Wine Notes",
                              "Print the winemaker notes associated with each wine");
  ReportWineryDetails = makeCheck(ReportBox3, "ReportWineryDetails", "Winery Details",
                                  "Print winery address etc for each wine");
  ReportShadeAltWines = makeCheck(ReportBox3, "ReportShadeAltWines", "Shade alternate lines",
                                  "Give every second wine a grey background");
  ReportWordWrap = makeCheck(ReportBox3, "ReportWordWrap", "Wrap Text",
                             "Minimise the lines in the report by truncating fields if needed");
  ReportOneLinePerTag =
      makeCheck(ReportBox3, "ReportOneLinePerTag", "One line/bottle",
                "Print a line for each bottle you have of each wine - one line per tag");
  // The order is part of the stored format: position 0 is the first option letter, and
  // showReportSettings treats it differently from the rest. Reordering the boxes here would change
  // what existing lines mean.
  ReportOptions = {ReportColoredBackground, ReportWineNotes, ReportWineryDetails,
                   ReportShadeAltWines,     ReportWordWrap,  ReportOneLinePerTag};
  // Not offered to the user, but still one of the options, so its letter keeps its place in the
  // line.
  ReportWineryDetails->setVisible(false);
  auto *style = new QGridLayout(ReportBox3);
  auto *typeRow = new QHBoxLayout();
  typeRow->addWidget(sReportType);
  typeRow->addWidget(ButtonSortReport);
  typeRow->addSpacing(ButtonSortReport->sizeHint().width() / 2);
  typeRow->addWidget(LabelFontsize);
  typeRow->addWidget(ReportFontSize);
  typeRow->addStretch(1);
  style->addLayout(typeRow, 0, 0, 1, 3);
  // Three columns: notes over winery details, shading over one line a bottle,
  // wrapping over the coloured background.
  style->addWidget(ReportWineNotes, 1, 0);
  style->addWidget(ReportWineryDetails, 2, 0);
  style->addWidget(ReportShadeAltWines, 1, 1);
  style->addWidget(ReportOneLinePerTag, 2, 1);
  style->addWidget(ReportWordWrap, 1, 2);
  style->addWidget(ReportColoredBackground, 2, 2);

  // The mini preview.
  ReportBox2 = new QGroupBox(
      QStringLiteral("Report Mini Preview  - up to 50 wines (Right click for menu)"), this);
  ReportBox2->setObjectName("ReportBox2");
  PrintPreviewReportGrid =
      new TRulePreviewGrid(QStringLiteral("PrintPreviewReportGrid"), ReportBox2);
  PrintPreviewReportGrid->setToolTip(QStringLiteral("Sample view of selected fields in report"));
  RulePopupMenu = new QMenu(PrintPreviewReportGrid);
  RulePopupMenu->setObjectName("RulePopupMenu");
  QAction *insert =
      RulePopupMenu->addAction(QStringLiteral("Insert a Column Before This Column ..."));
  insert->setObjectName("Insertacolumnbeforethiscoulmn1");
  QAction *change = RulePopupMenu->addAction(QStringLiteral("Change This Column"));
  change->setObjectName("ChangeThisColumn1");
  QAction *remove = RulePopupMenu->addAction(QStringLiteral("Remove This Column"));
  remove->setObjectName("DeleteThisColumn1");
  QAction *defaults = RulePopupMenu->addAction(QStringLiteral("Display Default Columns"));
  defaults->setObjectName("DisplayDefaultColumns1");
  PrintPreviewReportGrid->setPopupMenu(RulePopupMenu);
  GridObjectSetup(PrintPreviewReportGrid, kRuleMostColumns, kGridPreviewRows, 0, 1, kGridKeepValue);
  auto *previewLayout = new QVBoxLayout(ReportBox2);
  previewLayout->addWidget(PrintPreviewReportGrid);

  // The buttons at the bottom, right to left: Close, Cancel, Clear All
  // Fields, Report Setup, Help.
  OKBtn = makeButton(this, "OKBtn", "Close");
  // The other push buttons have auto-default off, so Enter presses Close, which saves as well as
  // closing.
  OKBtn->setDefault(true);
  CancelBtn = makeButton(this, "CancelBtn", "Cancel");
  ButtonRuleClearFields = makeButton(this, "ButtonRuleClearFields", "Clear All Fields");
  ButtonRuleClearFields->setToolTip(QStringLiteral("Clear all wine selection fields"));
  ButtonRuleHelp = makeButton(this, "ButtonRuleHelp", "Help");
  ButtonReportSetup = makeButton(this, "ButtonReportSetup", "Report Setup");
  auto *bottom = new QHBoxLayout();
  bottom->addStretch(1);
  for (QPushButton *button :
       {ButtonRuleHelp, ButtonReportSetup, ButtonRuleClearFields, CancelBtn, OKBtn})
    bottom->addWidget(button);

  auto *right = new QVBoxLayout();
  right->addWidget(RuleWineBox);
  right->addWidget(RuleEventBox);
  right->addWidget(RuleActionBox);
  right->addWidget(ReportBox3);
  right->addStretch(1);
  auto *top = new QHBoxLayout();
  top->addWidget(RuleRuleBox, 1);
  top->addLayout(right, 3);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(ReportBox2, 1);
  layout->addLayout(bottom);

  // Each handler forwards to its routine.
  connect(RuleNewBtn, &QToolButton::clicked, this, [] { DoRuleRuleNewBtnClick(); });
  connect(RuleDeleteBtn, &QToolButton::clicked, this, [] { DoRuleRuleDeleteBtnClick(); });
  connect(RuleRenameBtn, &QToolButton::clicked, this, [] { DoRuleRuleRenameBtnClick(); });
  connect(RuleCopyBtn, &QToolButton::clicked, this, [] { DoRuleRuleCopyBtnClick(); });
  connect(RuleSaveBtn, &QToolButton::clicked, this, [] { DoRuleSaveRuleOrReport(true); });
  connect(RuleResetButton, &QToolButton::clicked, this, [] { DoRuleRuleResetButtonClick(); });
  connect(ButtonRefresh, &QToolButton::clicked, this, [] { DoRuleButtonRefreshClick(); });
  // This signal also fires when code changes the selection, so code that does so without wanting
  // the line shown holds a TFilling.
  connect(RuleListRuleNames, &QListWidget::itemSelectionChanged, this,
          [] { DoRuleRuleListRuleNamesClick(); });
  // The clicked, activated and textEdited signals used below come from the user's actions and not
  // from values set by code. Code that sets such a control and wants the line rebuilt has to call
  // DoRuleRuleChange itself.
  connect(RuleEnabledCheckBox, &QCheckBox::clicked, this, [] { DoRuleRuleChange(true); });
  connect(ButtonPrintReport, &QPushButton::clicked, this, [] { DoRuleButtonPrintReportClick(); });
  for (int r = 0; r < kRuleFilterRows; ++r) {
    const auto i = static_cast<size_t>(r);
    connect(RuleFilterField[i], &QComboBox::activated, this, [] { DoRuleRuleFilterFieldChange(); });
    connect(RuleFilterTest[i], &QComboBox::activated, this, [] { DoRuleRuleFilterTestChange(); });
    connect(RuleFilterAnd[i], &QComboBox::activated, this, [] { DoRuleRuleFilterFieldChange(); });
    connect(RuleFilterValue[i], &QLineEdit::textEdited, this,
            [] { DoRuleRuleFilterValueChange(); });
    // dateChanged also fires when code sets the date, so DoRuleFormActivate sets today's date
    // under a TFilling. The row is captured by value because the handler outlives the loop.
    connect(RuleFilterDateTimePicker[i], &QDateEdit::dateChanged, this,
            [r] { DoRuleRuleFilterDateTimePickerChange(r); });
    // Leaving a box ("exit") rebuilds the line.
    WatchFieldLeft(RuleFilterValue[i], [] { DoRuleRuleChange(true); });
  }
  connect(sRuleEvent, &QComboBox::activated, this, [] { DoRuleRuleChange(true); });
  connect(sRuleAction, &QComboBox::activated, this, [] { DoRuleRuleChange(true); });
  connect(sRuleEventCellar, &QLineEdit::textEdited, this, [] { DoRuleRuleChange(true); });
  connect(sRuleActionCellar, &QLineEdit::textEdited, this, [] { DoRuleRuleChange(true); });
  connect(ButtonRuleEventBrowse, &QPushButton::clicked, this,
          [] { DoRuleButtonRuleEventBrowseClick(); });
  connect(ButtonRuleActionBrowse, &QPushButton::clicked, this,
          [] { DoRuleButtonRuleActionBrowseClick(); });
  connect(sReportType, &QComboBox::activated, this, [] { DoRulesReportTypeChange(); });
  connect(ButtonSortReport, &QPushButton::clicked, this, [] { DoRuleButtonSortReportClick(); });
  connect(ReportFontSize, &QComboBox::activated, this, [] { DoRuleReportFontSizeChange(); });
  // The option boxes share the field handler because it rebuilds the line and also brings the
  // controls that depend on the report type up to date.
  for (QCheckBox *box : ReportOptions)
    connect(box, &QCheckBox::clicked, this, [] { DoRuleRuleFilterFieldChange(); });
  connect(insert, &QAction::triggered, this, [] { DoRuleInsertacolumnbeforethiscoulmn1Click(); });
  connect(change, &QAction::triggered, this, [] { DoRuleChangeThisColumn1Click(); });
  connect(remove, &QAction::triggered, this, [] { DoRuleDeleteThisColumn1Click(); });
  connect(defaults, &QAction::triggered, this, [] { DoRuleDisplayDefaultColumns1Click(); });
  connect(OKBtn, &QPushButton::clicked, this, [] { DoRuleOKBtnClick(); });
  // Rejecting ends exec, and runModal then puts back the line that was current before the dialog
  // opened.
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonRuleClearFields, &QPushButton::clicked, this,
          [] { DoRuleButtonRuleClearFieldsClick(); });
  connect(ButtonRuleHelp, &QPushButton::clicked, this, [] { DoRuleButtonRuleHelpClick(); });
  connect(ButtonReportSetup, &QPushButton::clicked, this, [] { DoRuleButtonReportSetupClick(); });
}

TGridObject *TRuleDialog::PreviewGrid() const { return GridObjectOf(PrintPreviewReportGrid); }

void TRuleDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Its frame known now, the dialog fits the screen with it.
  if (!event->spontaneous()) FitOnScreen(this);
  // Clears ActivationDone, so it must run before the activation work queued below.
  DoRuleFormShow();
  // Without a window manager a dialog is never activated: its activation
  // work runs once it is shown.
  QTimer::singleShot(0, this, [] { DoRuleFormActivate(); });
}

bool TRuleDialog::event(QEvent *event) {
  // Comes again when the user returns from a message box or another window. ActivationDone keeps
  // that from loading the selected line over the edits on screen.
  if (event->type() == QEvent::WindowActivate) DoRuleFormActivate();
  return QDialog::event(event);
}

void TRuleDialog::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Alt) {
    LogLine("ALT pressed");
    CancelBtn->repaint();
  }
  QDialog::keyPressEvent(event);
}

void TRuleDialog::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  DoRuleFormResize();
}

void TRuleDialog::done(int result) {
  // Accept and reject both pass through here. The close work comes before the base call hides the
  // dialog, because RuleTimerRefresh returns at once when the preview grid is not visible.
  DoRuleFormClose();
  QDialog::done(result);
}

// ---- Opening ----

void DoRuleCreateRuleDialog() {
  if (dialogInstance() != nullptr) return;
  LogLine("> DoRuleCreateRuleDialog");
  // Created once and used again by later openings in both modes. The main window is its parent and
  // owns it.
  dialogInstance() = new TRuleDialog(MainForm());
}

namespace {

// Steps 1 and 2 of both openings: the mode, the dialog, the preview grid.
void openMode(const char *mode) {
  // The dialog is reused, so flags, the pending line and the grid of the last opening have to be
  // reset. With Activated off, the setup in runModal cannot start a preview.
  st().Activated = false;
  st().RefreshRunning = false;
  RuleMode() = mode;
  RulePendingPreview().clear();
  DoRuleCreateRuleDialog();
  TGridObject *grid = dlg()->PreviewGrid();
  grid->Setup(kRuleMostColumns, kGridPreviewRows, 0, 1, kGridKeepValue);
}

// Shows the dialog modally; Cancel leaves the line the caller had current.
bool runModal() {
  TRuleDialog *d = dlg();
  // Edits change the current line directly, so a copy is needed for Cancel.
  const std::string before = RuleCurrentCsv();
  // Loaded before the name list is rebuilt, which shows the working list's names.
  RuleLoadWorkingList();
  d->setWindowTitle(q(RuleModeCaption()));
  RuleReloadNameList();
  RuleUpdateReportControls();
  RuleShowFilterFields();
  if (isReport()) {
    // A previous opening for rules leaves the SetMinimumSize constraint on the layout, which would
    // override the report's minimum size, so it is undone first.
    d->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    d->setMinimumSize(kReportMinimumWidth, kReportMinimumHeight);
    // Wide enough for the rows' boxes at their own width, and the preview.
    const QSize wanted = d->sizeHint().expandedTo(QSize(kReportMinimumWidth, kReportMinimumHeight));
    // Grows the dialog where needed but does not shrink it, so a larger size from an earlier
    // opening is kept.
    if (!d->isVisible()) d->resize(d->size().expandedTo(wanted));
  } else {
    // As large as the rule's boxes ask, and no smaller than they need; the
    // screen may leave less room than they ask for.
    d->setMinimumSize(0, 0);
    d->layout()->setSizeConstraint(QLayout::SetMinimumSize);
    d->layout()->activate();
    d->resize(d->sizeHint());
  }
  FitOnScreen(d);
  const bool ok = d->exec() == QDialog::Accepted;
  // Puts back the current line and nothing else. Changes already written by the Save button stay.
  if (!ok) RuleCurrentCsv() = before;
  return ok;
}

}  // namespace

bool RuleRulesDlg() {
  // Without a running application object no window can be shown; the caller gets the same answer
  // as for Cancel.
  if (QApplication::instance() == nullptr) return false;
  openMode(kRuleModeRule);
  const bool ok = runModal();
  // The dialog object lives on after exec returns, so the save can still read its controls.
  if (ok) DoRuleSaveRuleOrReport(false);
  return ok;
}

bool RuleReportDlg(const std::string &reportName) {
  if (QApplication::instance() == nullptr) return false;
  LogLine("> RuleReportDlg");
  // DoRuleFormActivate looks for this name once the dialog is shown and selects it if the list has
  // it.
  if (!reportName.empty()) Ini().inisReportName = reportName;
  openMode(kRuleModeReport);
  LogLine("RuleReportDlg: 1 Created");
  LogLine("RuleReportDlg: 2 ShowFilter");
  const bool ok = runModal();
  LogLine("Rule: " + RuleWorkingList().Text());
  if (ok) {
    DoRuleSaveRuleOrReport(false);
    // Remembers the report left selected, so that the next opening can start with it. Blank when
    // nothing is selected.
    Ini().inisReportName = dlg() != nullptr ? selectedName() : std::string();
  }
  LogLineFlush("< RuleReportDlg");
  return ok;
}

// ---- The form's events ----

void DoRuleFormShow() {
  TRuleDialog *d = dlg();
  if (d == nullptr) return;
  QString caption = d->windowTitle();
  // Turns either word in the caption into the word of the mode. If that word is "Report", "Rules"
  // becomes "Reports", and the second replacement leaves it so.
  caption.replace(QStringLiteral("Rule"), q(RuleMode()));
  caption.replace(QStringLiteral("Report"), q(RuleMode()));
  d->setWindowTitle(caption);
  d->RuleRuleBox->setTitle(caption);
  // Lets the activation work run once for this showing of the dialog.
  st().ActivationDone = false;
}

void DoRuleFormActivate() {
  TRuleDialog *d = dlg();
  if (d == nullptr || !d->isVisible() || st().ActivationDone) return;
  // Set before the work starts, so that an activation arriving during it returns at once.
  st().ActivationDone = true;
  LogLine("DoRule Activate: 1");
  {
    TFilling filling;
    const QDate today = qDateFromDate(dateToday());
    // Done under the filling flag, since dateChanged would otherwise write today's date into the
    // value boxes.
    for (QDateEdit *picker : d->RuleFilterDateTimePicker) picker->setDate(today);
    if (RuleCurrentCsv().empty() && isReport()) {
      const std::string &wanted = Ini().inisReportName;
      // With no current line, the report named in the settings is tried first, then the default
      // report. If neither is found, nothing is current.
      std::string line = wanted.empty() ? std::string() : RuleFindRule(wanted, RuleWorkingList());
      if (line.empty()) line = RuleFindRule(kRuleDefaultReport, RuleWorkingList());
      RuleCurrentCsv() = line;
    }
    if (isReport()) {
      d->RuleResetButton->setVisible(true);
      if (!st().Activated) {
        RuleReloadNameList();
        RuleUpdateReportControls();
      }
      if (Ini().inisReportName.empty()) Ini().inisReportName = currentName();
      selectName(Ini().inisReportName);
      // A name the list lacks (a built-in view) leaves the current line shown.
      if (selectedName().empty()) selectName(currentName());
    }
    LogLine("DoRule Activated");
  }
  // Must come before the call below, because RuleShowPreviewColumns does nothing until the flag is
  // set. That call in turn has to be outside the filling scope above, as the handler returns while
  // Filling is set.
  st().Activated = true;
  DoRuleRuleListRuleNamesClick();
}

void DoRuleFormClose() {
  st().ActivationDone = false;
  Hub().CountdownRules = 0;
  // A last refresh while the grid is still visible: it runs the pending preview or, with none
  // pending, rebuilds the line from the controls.
  RuleTimerRefresh(false);
}

void DoRuleFormResize() {
  TRuleDialog *d = dlg();
  if (d == nullptr) return;
  LogLine("DoRule Form Resize: 1");
  LogLine("DoRule Form Resized: " + StrFromInt(d->width()) + "x" + StrFromInt(d->height()));
}

// ---- The scheduler's refresh ----

void RuleTimerRefresh(bool flag) {
  TRuleDialog *d = dlg();
  // In rule mode the preview box is hidden, so this returns there. RefreshRunning stops a refresh
  // from starting inside another one.
  if (d == nullptr || !st().Activated || st().RefreshRunning ||
      !d->PrintPreviewReportGrid->isVisible())
    return;
  st().RefreshRunning = true;
  if (!RulePendingPreview().empty()) {
    // Copied before the slot is cleared, as the preview still needs the text afterwards.
    const std::string line = RulePendingPreview();
    RulePendingPreview().clear();
    RuleShowReportPreview(line);
    RuleUpdateReportControls();
    d->update();
  } else {
    MainBlockScope busy(st().BusyDialog);
    // While another routine holds the dialog its controls may be half filled, so the line is left
    // alone until a later tick.
    if (busy.Acquired() && !RuleCurrentCsv().empty()) {
      // The columns are laid out again by the next change; laying them out
      // here would arm the countdown and refresh again every other tick.
      RuleCurrentCsv() = lineFromDialog(currentName());
      if (flag) LogLine("RuleTimerRefresh: line rebuilt");
    }
  }
  st().RefreshRunning = false;
}

// ---- Changes ----

void DoRuleRuleChange(bool withPreview) {
  // The shared last step of an edit: the controls become the current line. The working list is not
  // touched; the line gets there through RuleUpdateRule. With nothing current there is no name to
  // build a line for, so the call does nothing.
  if (dlg() == nullptr || st().Filling || RuleCurrentCsv().empty()) return;
  RuleCurrentCsv() = lineFromDialog(currentName());
  if (withPreview) RuleShowPreviewColumns(RuleCurrentCsv(), true);
}

void DoRuleRuleListRuleNamesClick() {
  if (dlg() == nullptr || st().Filling) return;
  // Keeps RuleTimerRefresh from rebuilding the line while the controls are between two
  // definitions.
  MainBlockScope busy(st().BusyDialog);
  const std::string name = selectedName();
  showLine(RuleFindRule(name, RuleWorkingList()));
}

void DoRuleRuleFilterFieldChange() {
  if (dlg() == nullptr || st().Filling) return;
  MainBlockScope busy(st().BusyDialog);
  if (!haveCurrent()) return;
  // Must run before the rebuild: a newly picked field gets its default test here, and the rebuilt
  // line then carries that test.
  RuleShowFilterFields();
  DoRuleRuleChange(true);
  RuleShowFilterFields();
  RuleUpdateReportControls();
}

void DoRuleRuleFilterValueChange() {
  if (dlg() == nullptr || st().Filling) return;
  if (!haveCurrent()) return;
  DoRuleRuleChange(true);
}

void DoRuleRuleFilterTestChange() {
  if (dlg() == nullptr || st().Filling) return;
  if (!haveCurrent()) return;
  DoRuleRuleChange(true);
}

void DoRuleRuleFilterDateTimePickerChange(int row) {
  TRuleDialog *d = dlg();
  if (d == nullptr || st().Filling || row < 0 || row >= kRuleFilterRows) return;
  const auto i = static_cast<size_t>(row);
  // A hidden picker belongs to a row without a date field, and its date must not overwrite the
  // value there.
  if (!d->RuleFilterDateTimePicker[i]->isVisible()) return;
  d->RuleFilterValue[i]->setText(q(RuleDateValue(d->RuleFilterDateTimePicker[i]->date())));
  DoRuleRuleChange(true);
}

void DoRuleReportFontSizeChange() {
  TRuleDialog *d = dlg();
  if (d == nullptr || st().Filling) return;
  // Font size changes the look and not the contents, so it is applied to the grid at once and the
  // line is rebuilt without a new fill.
  applyGridFontSize(comboText(d->ReportFontSize));
  if (!haveCurrent()) return;
  DoRuleRuleChange(false);
}

void DoRulesReportTypeChange() {
  TRuleDialog *d = dlg();
  if (d == nullptr || st().Filling) return;
  if (!haveCurrent()) return;
  // Ignored while other work holds the dialog, because a new type changes fields, columns and
  // options together.
  if (!MainBlockIsFree(st().BusyDialog)) return;
  // The state has to hold the new type before the calls below, since the field list, the default
  // columns and the greyed options follow it and not the box. Answering No keeps the present
  // columns under the new type.
  st().ReportTypeText = comboText(d->sReportType);
  RuleShowFilterFields();
  if (ConfirmYesNo(0, "Display default columns for " + st().ReportTypeText + " style reports?") ==
      mrYes)
    DoRuleDisplayDefaultColumns1Click();
  RuleUpdateReportControls();
  DoRuleRuleChange(true);
}

// ---- The list buttons ----

void DoRuleRuleNewBtnClick() {
  listButton([] {
    const std::string name = RuleAskNewName();
    if (name.empty()) return;
    // A new definition starts as a copy of the one shown.
    storeAndShow(lineFromDialog(name));
    dlg()->RuleListRuleNames->setFocus();
    applyGridFontSize(comboText(dlg()->ReportFontSize));
    setEnabledCaption();
    DoRuleRuleChange(true);
  });
}

void DoRuleRuleDeleteBtnClick() {
  listButton([] {
    const std::string name = selectedName();
    if (name.empty()) {
      RuleSaySelectFirst();
      return;
    }
    if (RuleRefuseAutomaticRule(name)) return;
    RuleRemoveRule(name);
    // Cleared before the list is rebuilt, so that no name is selected again. With nothing current,
    // later edits do nothing until the user picks or makes a definition.
    RuleCurrentCsv().clear();
    RuleReloadNameList();
    dlg()->RuleListRuleNames->setFocus();
    clearFields();
    RuleUpdateReportControls();
  });
}

namespace {

void copyOrRename(bool rename) {
  listButton([rename] {
    const std::string selected = selectedName();
    // Read from the controls, so the routine is handed the definition with the edits on screen.
    // Without a selection it gets a blank line.
    const std::string dialogLine = selected.empty() ? std::string() : lineFromDialog(selected);
    const std::string name = RuleCopyOrRename(rename, selected, dialogLine);
    if (name.empty()) return;
    RuleReloadNameList();
    selectName(name);
    setEnabledCaption();
  });
}

}  // namespace

void DoRuleRuleRenameBtnClick() { copyOrRename(true); }
void DoRuleRuleCopyBtnClick() { copyOrRename(false); }

bool DoRuleSaveRuleOrReport(bool saySaved) {
  if (dlg() == nullptr) return false;
  LogLine("DoRuleSaveRuleOrReport " + RuleCurrentCsv());
  IOCellarSetModified();
  // Waits for an outstanding preview first, since a preview sets Columns and the controls from its
  // own line, and the save reads both.
  RuleWaitForPreview();
  const std::string name = currentName();
  if (!name.empty()) {
    const std::string line = lineFromDialog(name);
    const std::string refusal = RuleTargetRefusal(line);
    // A refusal ends the save before anything is stored. The false result keeps the dialog open
    // after Close and stops a print.
    if (!refusal.empty()) {
      ConfirmMessage(refusal);
      return false;
    }
    RuleUpdateRule(line);
    RuleCurrentCsv() = line;
  }
  // Runs even when nothing is current, so that a deletion, which leaves no current line, is
  // written too.
  RuleWriteBackWorkingList();
  RuleReloadNameList();
  if (saySaved) ConfirmMessage("Saved");
  return true;
}

namespace {

// The line of the current name as the factory makes it, stored and shown.
void resetToFactory() {
  const std::string name = currentName();
  if (name.empty()) {
    RuleSaySelectFirst();
    return;
  }
  TRuleOrReport factory;
  factory.DefaultReport(name, false);
  const std::string line = factory.ToCsv();
  LogLine("1: " + line);
  storeAndShow(line);
  LogLine("2: " + RuleCurrentCsv());
  // Waits for the preview so that the autofit below measures the wines and not an empty grid.
  RuleWaitForPreview();
  LogLine("2a: " + RuleCurrentCsv());
  DoRuleAutofitAllColumnWidths1Click();
  LogLine("3: " + RuleCurrentCsv());
  // The autofit changed widths in Columns only; this puts them into the current line.
  DoRuleRuleChange(true);
  LogLine("4: " + RuleCurrentCsv());
  scheduleRefresh();
}

}  // namespace

void DoRuleRuleResetButtonClick() {
  if (isReport()) listButton(resetToFactory);
}

void DoRuleButtonRefreshClick() { DoRuleRuleChange(true); }

void DoRuleButtonRuleClearFieldsClick() {
  if (dlg() == nullptr || RuleCurrentCsv().empty()) return;
  clearFields();
  // For a report, clearing also brings back the default columns, and that routine rebuilds the
  // line itself.
  if (isReport())
    DoRuleDisplayDefaultColumns1Click();
  else
    DoRuleRuleChange(true);
}

void DoRuleButtonRuleHelpClick() { MainShowHelpTopic(isReport() ? kHelpReports : kHelpRules); }

void DoRuleButtonReportSetupClick() { PrefShowOptions(2); }

void DoRuleOKBtnClick() {
  TRuleDialog *d = dlg();
  if (d == nullptr) return;
  LogLine("OK Pressed " + RuleCurrentCsv());
  // A rule whose target is refused keeps the dialog open.
  if (DoRuleSaveRuleOrReport(false)) d->accept();
}

namespace {

void browseCellar(QLineEdit *edit) {
  const std::string chosen =
      FileDialogOpen("Select Wine Cellar", IOCellarDefaultFolder(), "clr", "Cellar (*.clr)|*.clr");
  if (chosen.empty()) return;
  // setText does not send textEdited, so the line is rebuilt by hand below.
  edit->setText(q(chosen));
  DoRuleRuleChange(true);
}

}  // namespace

void DoRuleButtonRuleEventBrowseClick() {
  if (dlg() != nullptr) browseCellar(dlg()->sRuleEventCellar);
}

void DoRuleButtonRuleActionBrowseClick() {
  if (dlg() != nullptr) browseCellar(dlg()->sRuleActionCellar);
}

void DoRuleButtonSortReportClick() {
  TRuleDialog *d = dlg();
  if (d == nullptr) return;
  if (!haveCurrent()) return;
  st().SortList = CsvSplit(st().Image.sSortCsv);
  DoRuleRuleChange(false);
  // A reference into the state: the sort dialogs edit the list in place, and the rebuild at the
  // end picks the result up from there.
  TStringList &sort = st().SortList;
  if (typeIs("Cellar Contents")) {
    SortGuardedDlg("Sort Report by", sort);
  } else if (typeIs("Wine Tags")) {
    SortGuardedDlg("Sort Tags by", sort);
  } else if (typeIs("Rack Contents")) {
    // The line stores "Row" or "Column" while the user sees longer phrases. A stored word other
    // than "Row", or none, shows as "Column by Column". A blank pick leaves the list unchanged.
    const std::string current = StrListGet(0, sort) == "Row" ? "Row by Row" : "Column by Column";
    const std::string picked =
        FldSelectPickItem(current, "Column by Column,Row by Row", "Print Rack Contents", true);
    if (!picked.empty()) StrListPut(picked == "Row by Row" ? "Row" : "Column", 0, sort);
  }
  DoRuleRuleChange(true);
}

// ---- The preview grid and its menu ----

void DoRulePrintPreviewReportGridMouseDown(int col, int row) {
  st().ClickedCol = col;
  st().ClickedRow = row;
}

void DoRulePrintPreviewReportGridMouseUp() {
  // Sizing and moving start on the heading row, so a click on a wine's cell needs no rebuild.
  if (st().ClickedRow == 0) DoRuleRuleChange(true);
}

void DoRuleAutofitThisColumnWidth1Click() {
  if (dlg() == nullptr) return;
  autofitColumn(st().ClickedCol);
  DoRuleRuleChange(true);
}

void DoRuleAutofitAllColumnWidths1Click() {
  TRuleDialog *d = dlg();
  if (d == nullptr) return;
  // Updates the grid and Columns but not the line. Callers follow it with DoRuleRuleChange or a
  // save, and both build the line anew.
  for (int col = 0; col < static_cast<int>(d->Columns.size()); ++col) autofitColumn(col);
}

void DoRuleInsertacolumnbeforethiscoulmn1Click() {
  if (dlg() == nullptr || RuleCurrentCsv().empty()) return;
  const int used = insertColumn(st().ClickedCol);
  if (used < 0) return;
  // The later autofit works on the recorded column, so that must now be the new one.
  st().ClickedCol = used;
  DoRuleRuleChange(false);
  RuleShowPreviewColumns(RuleCurrentCsv(), true);
  // The widths can be fitted only once the new column has its contents, so the fill has to finish
  // first. The save at the end carries the fitted widths into the stored line.
  RuleWaitForPreview();
  DoRuleAutofitThisColumnWidth1Click();
  DoRuleAutofitAllColumnWidths1Click();
  DoRuleSaveRuleOrReport(false);
}

void DoRuleChangeThisColumn1Click() {
  TRuleDialog *d = dlg();
  if (d == nullptr || RuleCurrentCsv().empty()) return;
  const int col = st().ClickedCol;
  if (col < 0 || col >= static_cast<int>(d->Columns.size())) return;
  const int used = insertColumn(col);
  if (used < 0) return;
  RuleTimerRefresh(false);
  // A change is an insert followed by removing the old column, which the insert has pushed one
  // place to the right. With A B C, changing place 1 to X gives A X B C, and erasing place 2
  // leaves A X C.
  d->Columns.erase(d->Columns.begin() + used + 1);
  layOutGridColumns();
  DoRuleRuleChange(true);
  DoRuleAutofitAllColumnWidths1Click();
  DoRuleSaveRuleOrReport(false);
}

void DoRuleDeleteThisColumn1Click() {
  TRuleDialog *d = dlg();
  if (d == nullptr || RuleCurrentCsv().empty()) return;
  TStringList names, widths;
  columnLists(names, widths);
  const int count = names.Count();
  const int col = MainDeleteColumn(st().ClickedCol, names, &widths);
  // An unchanged count means that nothing was deleted. The routine worked on copies, so Columns
  // needs no undoing.
  if (names.Count() == count || col < 0 || col >= static_cast<int>(d->Columns.size())) return;
  d->Columns.erase(d->Columns.begin() + col);
  // The column list without the column, into the line as it stands.
  RuleCurrentCsv() =
      RuleCsvSetItem(kRuleCsvReportBase + 4, RuleCurrentCsv(),
                     RuleCsvGetItem(kRuleCsvReportBase + 4, lineFromDialog(currentName())));
  // Showing the line sets Columns from it again, so the shortened list had to be put into the line
  // first; otherwise the removed column would come back.
  RuleShowRule(RuleCurrentCsv());
  DoRuleRuleChange(true);
  DoRuleAutofitAllColumnWidths1Click();
  DoRuleSaveRuleOrReport(false);
}

void DoRuleDisplayDefaultColumns1Click() {
  TRuleDialog *d = dlg();
  if (d == nullptr) return;
  d->PreviewGrid()->Empty();
  if (typeIs("Rack Contents")) st().ReportSetupText.clear();
  setDefaultColumns();
  d->PreviewGrid()->SetRowCount(kGridPreviewRows);
  layOutGridColumns();
  // The line must carry the new columns before the wait, because the preview sets Columns from its
  // pending line.
  DoRuleRuleChange(true);
  RuleWaitForPreview();
  DoRuleAutofitAllColumnWidths1Click();
  // Stores the fitted widths without starting a fill here; the delayed refresh below does that
  // once.
  DoRuleRuleChange(false);
  scheduleRefresh();
}

// ---- Printing ----

void DoRuleButtonPrintReportClick() {
  if (dlg() == nullptr || !haveCurrent()) return;
  if (typeIs("Wine Tags")) {
    // Tags print from the tag layout, on the wines the report picks.
    RuleCurrentCsv() = RuleTagPrintDefinition(RuleCurrentCsv());
    TRuleOrReport definition;
    definition.FromCsv(RuleCurrentCsv());
    DoPrintPrepareReport(definition);
    DoRuleButtonTagLayoutClick();
    return;
  }
  MainBlockScope print(st().BusyPrint);
  // A second press while a print preview is still running is logged and ignored.
  if (!print.Acquired()) {
    LogLine("DoRuleButtonPrintReportClick: a preview is running");
    return;
  }
  const std::string current = RuleCurrentCsv();
  const std::string line = lineFromDialog(currentName());
  RuleUpdateRule(line);
  RuleCurrentCsv() = line;
  if (!DoRuleSaveRuleOrReport(false)) return;
  RulePreviewReport(line);
  RuleCurrentCsv() = current;
}

void DoRuleButtonTagLayoutClick() {
  TRuleDialog *d = dlg();
  if (d == nullptr || !haveCurrent()) return;
  // Brings the line up to date before its parts are read through the reference below.
  DoRuleRuleChange(true);
  std::string &current = RuleCurrentCsv();
  st().ReportSetupText = RuleCsvGetItem(kRuleCsvReportBase + 1, current);
  // The placeholder is replaced in the designer's copy alone. Just the report part comes back from
  // that copy, so the criteria in the current line keep the placeholder and follow the next tag
  // printed.
  std::string definition = StrReplace(current, "[Last-Tag-Printed]", Ini().inisPreviousPrintedTag);
  LogLine("===");
  LogLine(RuleCsvGetItem(7, current));
  LogLine(StrReplace(current, "|_|", " "));
  TCellar wine = BlankRecord();
  TListCellar &wines = ReportEngine().PrintList;
  // With fewer than two entries in the print list, the designer gets the blank record.
  if (wines.Count() > 1) ToOldRecord(*wines.SelectRecord(1), wine);
  // Cancel in the designer leaves the report as it was.
  if (ShowTagLayoutDialog(wine, definition, true)) {
    st().ReportSetupText = RuleCsvGetItem(kRuleCsvReportBase + 1, definition);
    current = RuleCsvSetItem(7, current, RuleCsvGetItem(7, definition));
    // Stored in the working list before the names are reloaded and the new setup is previewed.
    RuleUpdateRule(current);
    RuleReloadNameList();
    RuleShowPreviewColumns(current, true);
  }
  const TStringList items = CsvSplit(current);
  for (int i = 0; i < items.Count(); ++i) LogLine(StrFromInt(i) + ": " + items[i]);
  LogLine("----");
  LogLine(RuleCsvGetItem(7, current));
}
