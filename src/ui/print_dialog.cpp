/*
 * Builds the print dialog and carries data between its controls and the print routines, which work
 * on plain strings and the shared PrintState(). DoPrintShowPrintDialog opens the one dialog
 * modally, fills it and saves its fields when it closes. Each handler takes a snapshot with
 * FormData(), passes it to a routine of the same name that takes arguments, and writes the answer
 * back into the controls. The current report is PrintState().Definition: choosing a report reads
 * it there first, and only then are the page settings shown. Routines reach the dialog through
 * PrintForm() and do nothing when it is null.
 */
#include "ui/print_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "core/commands/print_logic.h"
#include "core/commands/report_engine.h"
#include "core/model/grid_object.h"
#include "core/storage/list_cellar.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "platform/ansi_text.h"
#include "ui/grid_view_widget.h"
#include "ui/main_window.h"
#include "ui/report_painter.h"
#include "ui/rules_dialog.h"
#include "ui/sheet_grid.h"
#include "ui/tag_layout_dialog.h"
#include "ui/window_fit.h"

namespace {

// The first-tag grid's chosen cell: sky blue (a Windows colour).
constexpr uint32_t kSkyBlue = 0xF0CAA6;
// Given to SheetGridSetup with the column and row counts whenever the sheet is laid out again.
constexpr int kGridFrame = 1;
constexpr int kListedItems = 25;

// The dialog's single instance. It is a child of the main window, so Qt may delete it; QPointer
// then turns null by itself, and callers must test it instead of keeping a raw pointer across
// event loops.
QPointer<TFormPrint> &form() {
  static QPointer<TFormPrint> made;
  return made;
}

// q() and its counterpart a() convert between the ANSI strings of the print routines and the
// QString of the widgets.
QString q(const std::string &text) { return AnsiToQString(text); }

// The margins shown, and with size the custom paper's width and height.
void showLengths(TFormPrint *f, const TPrintPageSettings &shown, bool size) {
  f->sRepSetupCustomPaperTop->setText(q(shown.Top));
  f->sRepSetupCustomPaperBottom->setText(q(shown.Bottom));
  f->sRepSetupCustomPaperLeft->setText(q(shown.Left));
  f->sRepSetupCustomPaperRight->setText(q(shown.Right));
  // Without size, Width and Height keep what they hold, so a margin update can't overwrite a
  // custom size being typed.
  if (!size) return;
  f->sRepSetupCustomPaperWidth->setText(q(shown.CustomWidth));
  f->sRepSetupCustomPaperHeight->setText(q(shown.CustomHeight));
}
std::string a(const QString &text) { return QStringToAnsi(text); }

// The text stays under the icon, so the button remains readable when the desktop theme has no icon
// of that name and fromTheme gives an empty one.
QToolButton *toolButton(QWidget *parent, const char *name, const QString &text, const char *icon) {
  auto *button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  button->setIcon(QIcon::fromTheme(icon));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setAutoRaise(false);
  return button;
}

// Limits the width on screen, to seven characters and some padding, not the length of the text:
// longer input scrolls inside the field.
QLineEdit *lengthEdit(QWidget *parent, const char *name) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance("0000.00") + 16);
  return edit;
}

// The match is exact and case-sensitive. A text not in the list gives -1, which clears the
// selection, so FormData() then reads an empty string from that box.
void setComboText(QComboBox *combo, const std::string &text) {
  const int at = combo->findText(q(text));
  combo->setCurrentIndex(at);
}

// False also when no definition is loaded, so callers need no null test of their own.
bool isTagPrint() {
  TPrintState &s = PrintState();
  return s.Definition && s.Definition->IsReportTags();
}

}  // namespace

TFormPrint::TFormPrint(QWidget *parent) : QDialog(parent) {
  setObjectName("FormPrint");
  setWindowTitle("Print");
  setModal(true);

  PrintButton = toolButton(this, "PrintButton", "&Print", "document-print");
  PreviewButton = toolButton(this, "PreviewButton", "Pre&view", "document-print-preview");
  ButtonReportWizard =
      toolButton(this, "ButtonReportWizard", "Report &Wizard", "document-properties");
  ButtonReportWizard->setToolTip(
      "Print Preview of the current view (Clear all fields to print all wines)");
  auto *tools = new QHBoxLayout;
  tools->addWidget(PrintButton);
  tools->addWidget(PreviewButton);
  tools->addWidget(ButtonReportWizard);
  tools->addStretch();

  ComboReportName = new QComboBox(this);
  ComboReportName->setObjectName("ComboReportName");
  sRepSetupPrinter = new QComboBox(this);
  sRepSetupPrinter->setObjectName("sRepSetupPrinter");
  PrinterNote = new QLabel(this);
  PrinterNote->setObjectName("PrinterNote");
  PrinterNote->setWordWrap(true);
  PrinterNote->hide();
  ComboOrientation = new QComboBox(this);
  ComboOrientation->setObjectName("ComboOrientation");
  ComboOrientation->addItems({"Portrait", "Landscape"});
  ComboOrientation->setToolTip("Set to Portrait for printable tags");
  ComboPaperSize = new QComboBox(this);
  ComboPaperSize->setObjectName("ComboPaperSize");
  ComboPaperSize->setToolTip("Set to A4 for printable tags");
  for (QComboBox *combo : {ComboReportName, sRepSetupPrinter, ComboOrientation, ComboPaperSize})
    combo->setMaxVisibleItems(kListedItems);
  Label3 =
      new QLabel("Hint: Select Portrait Orientation and A4 Paper Size for Printable Tags", this);
  Label3->setObjectName("Label3");
  Label3->setWordWrap(true);
  Label3->setEnabled(false);
  auto *choices = new QFormLayout;
  choices->addRow("Report To Print", ComboReportName);
  choices->addRow("Printer", sRepSetupPrinter);
  choices->addRow(QString(), PrinterNote);
  choices->addRow("Page Orientation", ComboOrientation);
  choices->addRow("Paper Size", ComboPaperSize);
  choices->addRow(Label3);

  auto *margins = new QGroupBox("Margins and Custom Page Size", this);
  margins->setObjectName("GroupBoxMargins");
  sRepSetupCustomPaperLeft = lengthEdit(margins, "sRepSetupCustomPaperLeft");
  sRepSetupCustomPaperRight = lengthEdit(margins, "sRepSetupCustomPaperRight");
  sRepSetupCustomPaperTop = lengthEdit(margins, "sRepSetupCustomPaperTop");
  sRepSetupCustomPaperBottom = lengthEdit(margins, "sRepSetupCustomPaperBottom");
  RadioInches = new QRadioButton("Inches", margins);
  RadioInches->setObjectName("RadioInches");
  RadioMillimeters = new QRadioButton("Millimeters", margins);
  RadioMillimeters->setObjectName("RadioMillimeters");
  // The two unit buttons exclude each other because both have the margins box as parent; under
  // different parents both could be checked at once.
  RadioInches->setChecked(true);
  RepSetupCustomPaperSize = new QGroupBox("Custom Paper Size", margins);
  RepSetupCustomPaperSize->setObjectName("RepSetupCustomPaperSize");
  // Starts disabled; DoPrintComboPaperSizeChange decides from the chosen paper whether it opens.
  RepSetupCustomPaperSize->setEnabled(false);
  sRepSetupCustomPaperWidth = lengthEdit(RepSetupCustomPaperSize, "sRepSetupCustomPaperWidth");
  sRepSetupCustomPaperHeight = lengthEdit(RepSetupCustomPaperSize, "sRepSetupCustomPaperHeight");
  auto *custom = new QFormLayout(RepSetupCustomPaperSize);
  custom->addRow("Width", sRepSetupCustomPaperWidth);
  custom->addRow("Height", sRepSetupCustomPaperHeight);
  auto *marginGrid = new QGridLayout(margins);
  const std::pair<const char *, QLineEdit *> edits[] = {{"Left", sRepSetupCustomPaperLeft},
                                                        {"Right", sRepSetupCustomPaperRight},
                                                        {"Top", sRepSetupCustomPaperTop},
                                                        {"Bottom", sRepSetupCustomPaperBottom}};
  // Two label and edit pairs go on each row. For Bottom, at is 3: row 3 / 2 = 1, label in column
  // (3 % 2) * 2 = 2, edit in column 3.
  int at = 0;
  for (const auto &[text, edit] : edits) {
    auto *label = new QLabel(text, margins);
    label->setBuddy(edit);
    marginGrid->addWidget(label, at / 2, (at % 2) * 2);
    marginGrid->addWidget(edit, at / 2, (at % 2) * 2 + 1);
    // Labels take the even slots and edits the odd ones, 0 to 7 for the four margins.
    // SetMarginsEnabled walks this array, so a fifth pair would need a larger one.
    m_marginWidgets[2 * at] = label;
    m_marginWidgets[2 * at + 1] = edit;
    ++at;
  }
  marginGrid->addWidget(RadioInches, 2, 0, 1, 2);
  marginGrid->addWidget(RadioMillimeters, 2, 2, 1, 2);
  marginGrid->addWidget(RepSetupCustomPaperSize, 3, 0, 1, 4);

  GroupBoxTags = new QGroupBox("Tags", this);
  GroupBoxTags->setObjectName("GroupBoxTags");
  ButtonTagLayout = toolButton(GroupBoxTags, "ButtonTagLayout", "Tag &Layout", "document-edit");
  LabelSelectFirstTag = new QLabel("Select the first tag to print", GroupBoxTags);
  LabelSelectFirstTag->setObjectName("LabelSelectFirstTag");
  Print_LblReportGrid = new TGridViewWidget("Print_LblReportGrid", GroupBoxTags);
  Print_LblReportGrid->setToolTip("Click on the first tag to print");
  Print_LblReportGrid->setShowGrid(true);
  // Qt's own selection is off because SelectFirstTag marks the chosen cell through
  // SheetGridShowFirst. The pressed signal still arrives without a selection.
  Print_LblReportGrid->setSelectionMode(QAbstractItemView::NoSelection);
  Print_LblReportGrid->setFocusPolicy(Qt::NoFocus);
  Print_LblReportGrid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
  ButtonFactoryDefault = new QPushButton("Factory Default", GroupBoxTags);
  ButtonFactoryDefault->setObjectName("ButtonFactoryDefault");
  ButtonSaveAsDefault = new QPushButton("Save As Tag Default", GroupBoxTags);
  ButtonSaveAsDefault->setObjectName("ButtonSaveAsDefault");
  auto *tags = new QVBoxLayout(GroupBoxTags);
  tags->addWidget(ButtonTagLayout, 0, Qt::AlignLeft);
  tags->addWidget(LabelSelectFirstTag);
  tags->addWidget(Print_LblReportGrid, 0, Qt::AlignHCenter);
  tags->addWidget(ButtonFactoryDefault);
  tags->addWidget(ButtonSaveAsDefault);
  tags->addStretch();

  CancelBtn = new QPushButton("Close", this);
  CancelBtn->setObjectName("CancelBtn");
  // Return in the dialog prints nothing by surprise: no button is its default.
  for (QPushButton *button : {ButtonFactoryDefault, ButtonSaveAsDefault, CancelBtn})
    button->setAutoDefault(false);
  auto *left = new QVBoxLayout;
  left->addLayout(choices);
  left->addWidget(margins);
  left->addStretch();
  auto *middle = new QHBoxLayout;
  middle->addLayout(left, 1);
  middle->addWidget(GroupBoxTags);
  auto *bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(tools);
  layout->addLayout(middle, 1);
  layout->addLayout(bottom);

  // Each handler forwards to its routine.
  connect(PrintButton, &QToolButton::clicked, this, [] { DoPrintButtonClick(false); });
  connect(PreviewButton, &QToolButton::clicked, this, [] { DoPrintButtonClick(true); });
  connect(ButtonReportWizard, &QToolButton::clicked, this,
          [] { DoPrintButtonReportWizardClick(); });
  connect(ButtonTagLayout, &QToolButton::clicked, this, [] { DoPrintButtonTagLayoutClick(); });
  connect(ButtonFactoryDefault, &QPushButton::clicked, this, [this] {
    // The routine gets the unit now selected; the refresh after it brings the resulting values
    // into the controls.
    DoPrintButtonFactoryDefaultClick(RadioMillimeters->isChecked());
    DoPrintShowPageSettings();
  });
  connect(ButtonSaveAsDefault, &QPushButton::clicked, this,
          [this] { DoPrintButtonSaveAsDefaultClick(FormData()); });
  // textActivated is sent for a user's choice only. Filling the boxes from code therefore doesn't
  // run these handlers, which would otherwise reread a report in the middle of a refresh.
  connect(ComboPaperSize, &QComboBox::textActivated, this, [] { DoPrintComboPaperSizeChange(); });
  connect(ComboReportName, &QComboBox::textActivated, this, [] { DoPrintComboReportNameChange(); });
  // clicked, unlike toggled, isn't sent by setChecked(), so DoPrintShowPageSettings can set the
  // unit without starting the unit handler. Both buttons share one handler, which finds the unit
  // in FormData().
  connect(RadioMillimeters, &QRadioButton::clicked, this, [] { DoPrintRadioMillimetersClick(); });
  connect(RadioInches, &QRadioButton::clicked, this, [] { DoPrintRadioMillimetersClick(); });
  // The handler takes the column first, the reverse of Qt's usual row and column order.
  connect(Print_LblReportGrid, &QTableView::pressed, this, [](const QModelIndex &cell) {
    DoPrintPrint_LblReportGridMouseDown(cell.column(), cell.row());
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] {
    DoPrintFormCloseQuery();
    reject();
  });
}

// This body runs before QWidget deletes the children, so the grid pointer passed on is still valid
// here.
TFormPrint::~TFormPrint() { GridObjectRemove(Print_LblReportGrid); }

// A copy of the controls as they stand, with lengths as typed text: nothing is parsed or checked
// here.
TPrintFormData TFormPrint::FormData() const {
  TPrintFormData data;
  data.ReportName = a(ComboReportName->currentText());
  data.Printer = a(sRepSetupPrinter->currentText());
  // An orientation box with nothing selected has index -1, which counts as 0, Portrait.
  data.OrientationIndex = ComboOrientation->currentIndex() == 1 ? 1 : 0;
  data.Paper = a(ComboPaperSize->currentText());
  data.Top = a(sRepSetupCustomPaperTop->text());
  data.Bottom = a(sRepSetupCustomPaperBottom->text());
  data.Left = a(sRepSetupCustomPaperLeft->text());
  data.Right = a(sRepSetupCustomPaperRight->text());
  data.CustomWidth = a(sRepSetupCustomPaperWidth->text());
  data.CustomHeight = a(sRepSetupCustomPaperHeight->text());
  data.Millimetres = RadioMillimeters->isChecked();
  data.FirstTagPosition = DoPrintFirstTagPosition();
  // The number of tags on a sheet: 3 columns by 8 rows give 24.
  data.SheetCells = m_columns * m_rows;
  return data;
}

// Covers the four margin edits and their labels. The unit buttons and the custom size box are not
// in the array and keep their own state.
void TFormPrint::SetMarginsEnabled(bool enabled) {
  for (QWidget *widget : m_marginWidgets) widget->setEnabled(enabled);
}

// Lays out the grid for the report's tag sheet. Counts below 1 are raised to 1, so SheetCells
// never becomes zero after this call.
void TFormPrint::SetSheet(int columns, int rows) {
  m_columns = std::max(1, columns);
  m_rows = std::max(1, rows);
  // A position on the old sheet may not exist on the new one, so the choice returns to the first
  // tag. DoPrintShowPageSettings comes through here, so each refresh of the page settings also
  // drops the user's choice.
  m_firstTag = 0;
  SheetGridSetup(Print_LblReportGrid, m_columns, m_rows, kGridFrame);
}

void TFormPrint::SelectFirstTag(int column, int row) {
  // A cell outside the sheet is ignored and the earlier choice stays. With 3 columns, column 2 is
  // the last one accepted.
  if (column < 0 || row < 0 || column >= m_columns || row >= m_rows) return;
  m_firstTag = DoPrintFirstTagPositionOf(column, row, m_rows);
  SheetGridShowFirst(Print_LblReportGrid, m_columns, m_rows, m_firstTag, kSkyBlue);
}

void TFormPrint::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Spontaneous shows come from the window system, for example on restoring a minimised window;
  // fitting again then would undo the user's own placing.
  if (!event->spontaneous()) FitOnScreen(this);
  FormPrintActivate();
}

void TFormPrint::closeEvent(QCloseEvent *event) {
  // The window's own close button comes this way, while the Close button calls the same routine
  // before reject().
  DoPrintFormCloseQuery();
  QDialog::closeEvent(event);
}

// ---- Opening ----

TFormPrint *PrintForm() { return form().data(); }

void DoPrintCreatePrintDialog() {
  // The dialog is hidden, not deleted, when it closes, and later openings use it again. The paper
  // names are therefore added once here, while the report and printer boxes are cleared before
  // each filling.
  if (form()) return;
  LogLine("> DoPrintCreatePrintDialog");
  form() = new TFormPrint(MainForm());
  TFormPrint &f = *form();
  for (const char *paper : kPrintPaperNames) f.ComboPaperSize->addItem(paper);
}

// Opens the dialog and returns after it is closed. DoPrintOpen comes first because the report list
// and page settings shown next depend on the state it works on.
void DoPrintShowPrintDialog(const std::string &name, TListCellar *records) {
  MainBlockScope busy(PrintState().Busy);
  // busy lives until this function returns, so the whole modal run is covered. A second request in
  // that time ends here, before it can refill the open dialog.
  if (!busy.Acquired()) return;
  DoPrintCreatePrintDialog();
  TFormPrint &f = *form();
  const std::string chosen = DoPrintOpen(name, records);
  (void)chosen;
  std::string selected;
  f.ComboReportName->clear();
  for (const std::string &report : DoPrintFillReportList(name, selected))
    f.ComboReportName->addItem(q(report));
  setComboText(f.ComboReportName, selected);
  // Does nothing without a definition in PrintState(), and must come before exec(), which blocks
  // until the dialog ends.
  DoPrintShowPageSettings();
  f.exec();
  // exec() runs an event loop in which the main window and its child dialog can be deleted, so
  // form() is asked again instead of using f. The fields are saved however the dialog ended, by
  // printing or by Close.
  if (form()) DoPrintSaveFormData(form()->FormData());
  DoPrintClosed(!name.empty());
}

// Runs at each show but fills the lists only while FirstActivation is set. It clears the flag
// before the work, so being shown again doesn't refill the boxes and lose what the user chose.
void FormPrintActivate() {
  LogLine("-> FormPrintActivate ");
  TPrintState &s = PrintState();
  TFormPrint *f = PrintForm();
  if (f != nullptr && s.FirstActivation) {
    s.FirstActivation = false;
    f->ComboReportName->setFocus();
    std::string selected;
    // The list is built again around the loaded definition's own name, which can differ from the
    // name the dialog was opened with.
    const std::string name = s.Definition ? s.Definition->sName() : std::string();
    f->ComboReportName->clear();
    for (const std::string &report : DoPrintFillReportList(name, selected))
      f->ComboReportName->addItem(q(report));
    setComboText(f->ComboReportName, selected);
    DoPrintFillPrinterList();
  }
  LogLine("<- FormPrintActivate ");
}

std::vector<std::string> DoPrintPrinterList() {
  std::vector<std::string> printers;
  for (const QString &printer : QPrinterInfo::availablePrinterNames())
    printers.push_back(a(printer));
  // The PDF entry is added after the installed printers, so the list is never empty even on a
  // machine without a printer.
  printers.push_back(kReportPdfPrinter);
  // The default printer first: it stands in for an unknown or blank choice.
  const std::string standard = a(QPrinterInfo::defaultPrinterName());
  auto found = std::find(printers.begin(), printers.end(), standard);
  // Moves one entry to the front and keeps the order of the others: A, B, C, PDF with default C
  // becomes C, A, B, PDF. An empty default name, or one not listed, leaves the order alone.
  if (!standard.empty() && found != printers.end()) std::rotate(printers.begin(), found, found + 1);
  return printers;
}

// Needs no dialog: it builds the list afresh and lets DoPrintChoosePrinter pick an index into it.
// That routine also fills note, which the caller receives.
std::string DoPrintChosenPrinter(std::string &note) {
  const std::vector<std::string> printers = DoPrintPrinterList();
  return printers[static_cast<size_t>(DoPrintChoosePrinter(printers, note))];
}

void DoPrintFillPrinterList() {
  TFormPrint *f = PrintForm();
  if (f == nullptr) return;
  const std::vector<std::string> printers = DoPrintPrinterList();
  std::string note;
  const int chosen = DoPrintChoosePrinter(printers, note);
  // The index belongs to this very vector. The box is filled below in the same order, so the index
  // also selects the right row there.
  PrintState().PrinterShown = printers[static_cast<size_t>(chosen)];
  f->sRepSetupPrinter->clear();
  for (const std::string &printer : printers) f->sRepSetupPrinter->addItem(q(printer));
  f->sRepSetupPrinter->setCurrentIndex(chosen);
  f->PrinterNote->setText(q(note));
  // An empty note hides the label, so a message from an earlier filling doesn't remain on screen.
  f->PrinterNote->setVisible(!note.empty());
}

// ---- Page settings ----

void DoPrintShowPageSettings() {
  TFormPrint *f = PrintForm();
  TPrintState &s = PrintState();
  if (f == nullptr || !s.Definition) return;
  // This overload, with a definition as argument, works out the values; the one without arguments
  // only puts them into the controls.
  const TPrintPageSettings shown = DoPrintShowPageSettings(*s.Definition);
  f->ButtonReportWizard->setEnabled(shown.ReportWizardEnabled);
  for (QWidget *tag :
       {static_cast<QWidget *>(f->ButtonSaveAsDefault), static_cast<QWidget *>(f->GroupBoxTags),
        static_cast<QWidget *>(f->ButtonTagLayout), static_cast<QWidget *>(f->LabelSelectFirstTag),
        static_cast<QWidget *>(f->Print_LblReportGrid)})
    tag->setEnabled(shown.IsTagPrint);
  // Tag controls and margin fields are opposites: a tag report enables the first group and locks
  // the margins, another report does the reverse. Factory Default isn't listed above but follows
  // GroupBoxTags, its parent.
  f->SetMarginsEnabled(!shown.IsTagPrint);
  f->SetSheet(shown.SheetColumns, shown.SheetRows);
  (shown.Millimetres ? f->RadioMillimeters : f->RadioInches)->setChecked(true);
  setComboText(f->ComboOrientation, shown.Orientation);
  setComboText(f->ComboPaperSize, shown.Paper);
  showLengths(f, shown, true);
  // Must stay last: it reads the form back through FormData(), so paper, unit and lengths have to
  // be in place. It is called directly because setting the box from code sends no textActivated.
  DoPrintComboPaperSizeChange();
}

void DoPrintComboPaperSizeChange() {
  TFormPrint *f = PrintForm();
  if (f == nullptr) return;
  // The whole form goes in, since the answer may depend on more than the paper. Only the margins
  // and the state of the custom size box are taken from it.
  const TPrintPageSettings shown = DoPrintComboPaperSizeChange(f->FormData(), isTagPrint());
  f->RepSetupCustomPaperSize->setEnabled(shown.CustomEnabled);
  showLengths(f, shown, false);
}

void DoPrintComboReportNameChange() {
  TFormPrint *f = PrintForm();
  TPrintState &s = PrintState();
  if (f == nullptr || !s.Definition) return;
  // Reads into the shared definition in place. The refresh below then replaces the lengths, paper
  // and orientation on screen with those of the new report.
  s.Definition->ReadReport(a(f->ComboReportName->currentText()));
  DoPrintShowPageSettings();
}

void DoPrintRadioMillimetersClick() {
  TFormPrint *f = PrintForm();
  if (f == nullptr) return;
  // The button has already changed when clicked arrives, so Millimetres in the snapshot is the
  // newly chosen unit. Width and Height are rewritten along with the margins, so that one unit
  // holds for all six lengths.
  const TPrintPageSettings shown = DoPrintRadioMillimetersClick(f->FormData());
  showLengths(f, shown, true);
}

void DoPrintPrint_LblReportGridMouseDown(int column, int row) {
  if (TFormPrint *f = PrintForm()) f->SelectFirstTag(column, row);
}

// 0, the first tag, when there is no dialog, so printing code can ask without one.
int DoPrintFirstTagPosition() {
  const TFormPrint *f = PrintForm();
  return f != nullptr ? f->FirstTagPosition() : 0;
}

// ---- The buttons ----

void DoPrintButtonClick(bool preview) {
  TFormPrint *f = PrintForm();
  if (f == nullptr) return;
  // The overload taking the form data does the work, and its result says only what the dialog
  // should do next.
  switch (DoPrintButtonClick(f->FormData(), preview)) {
    case TPrintClickResult::Close:
      LogLine("  Before FormPrint.close");
      // accept() ends the exec() in DoPrintShowPrintDialog, which then saves the fields. The form
      // is looked up again because it may have gone during the printing.
      if (PrintForm() != nullptr) PrintForm()->accept();
      LogLine("  After FormPrint.close");
      break;
    case TPrintClickResult::StayOpen:
      // A preview stays in front of the dialog until it is closed.
      if (TReportPreviewForm *preview = ReportPreviewForm(); preview && preview->isVisible()) {
        preview->raise();
        preview->activateWindow();
      } else {
        f->raise();
      }
      f->CancelBtn->setFocus();
      break;
    case TPrintClickResult::FocusPrinter:
      f->sRepSetupPrinter->setFocus();
      break;
    case TPrintClickResult::FocusReport:
      f->ComboReportName->setFocus();
      break;
  }
}

void DoPrintButtonReportWizardClick() {
  TFormPrint *f = PrintForm();
  TPrintState &s = PrintState();
  if (f == nullptr || !s.Definition) return;
  const std::string name = s.Definition->sName();
  // Puts the box back on the loaded definition, so the report read, the fields saved and the
  // template opened in the wizard belong together.
  setComboText(f->ComboReportName, name);
  s.Definition->ReadReport(a(f->ComboReportName->currentText()));
  DoPrintSaveFormData(f->FormData());
  RuleReportDlg(name);
  // The templates may have been added to, renamed or changed there: the
  // report box lists them again, on the one chosen in the dialog.
  std::string selected;
  f->ComboReportName->clear();
  // Uses the report name from the settings, not the local name, which is out of date once the
  // template was renamed or another one chosen.
  for (const std::string &report : DoPrintFillReportList(Ini().inisReportName, selected))
    f->ComboReportName->addItem(q(report));
  setComboText(f->ComboReportName, selected);
  // Read again even if the name is the same, because the template's contents may have changed;
  // without it the page settings would show the old values.
  s.Definition->ReadReport(a(f->ComboReportName->currentText()));
  DoPrintShowPageSettings();
  LogLine("< DoPrintButtonReportWizardClick");
}

// The current definition's layout in the designer; a layout saved there is
// stored under the definition's name (a tag view's as the default tag or
// label template), and the page settings shown again.
void DoPrintButtonTagLayoutClick() {
  TFormPrint *f = PrintForm();
  TPrintState &s = PrintState();
  if (f == nullptr || !s.Definition) return;
  TRuleOrReport &definition = *s.Definition;
  // The comparison ignores case. The selected tags view shows its real wine record in the
  // designer, and other definitions show a blank one; record is a copy either way.
  const std::string name = definition.sName();
  const TCellar record =
      AnsiSameText(name, kPrintSelectedTags) ? s.SelectedTagsRecord : BlankRecord();
  definition.ReadReport(name);
  DoPrintSaveFormData(f->FormData());
  const std::string units = definition.sReportSetupUnits();
  // No unit in the definition means the one from the settings; "M" gives "mm" and anything else
  // gives "in".
  definition.ReportSetTagLayout(units.empty()  ? Ini().inisPrinterMmOrInches
                                : units == "M" ? "mm"
                                               : "in");
  // The designer edits this CSV line, not the definition. Only on true is the line read back and
  // saved under the name taken at the start; on false it is dropped.
  std::string line = definition.ToCsv();
  if (ShowTagLayoutDialog(record, line, false)) {
    definition.FromCsv(line);
    definition.SaveReport(name);
  }
  DoPrintShowPageSettings();
}

// Clears the flag even if the dialog closes before its first filling; a later show fills the lists
// only after FirstActivation is set again.
void DoPrintFormCloseQuery() { PrintState().FirstActivation = false; }
