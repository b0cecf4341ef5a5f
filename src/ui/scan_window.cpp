/*
 * Builds the modal scanning window and ties its widgets to scanning logic that knows them by name
 * alone. Input runs from Qt signals and the event filter through small handlers into the logic;
 * the logic answers through the hook table filled by ScanInstallWindowHooks, whose functions find
 * each widget by its object name in control(). Both directions share current(), the pointer to the
 * open form, which ScanShowScanDialog must set before it sets the mode. The window's place is read
 * from the settings before it opens and written back after it closes.
 */
#include "ui/scan_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "core/commands/main_help.h"
#include "core/commands/scan_logic.h"
#include "core/commands/scan_queue.h"
#include "core/storage/cellar_store.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "platform/ansi_text.h"
#include "ui/field_events.h"
#include "ui/field_input.h"
#include "ui/main_window.h"
#include "ui/scan_multi_dialog.h"

namespace {

// The name boxes take at most this many characters and drop down this many items.
constexpr int kNameMaxLength = 47;
constexpr int kNameDropDownItems = 15;
constexpr int kBottlesMaxLength = 4;
constexpr int kVintageMaxLength = 4;
// The spins' ranges.
constexpr int kFirstVintage = 1875;
constexpr int kMaxBottles = 101;
// The field widths in characters.
constexpr int kCodeChars = 17;
constexpr int kShortChars = 6;
constexpr int kNameChars = 24;
constexpr int kLogChars = 72;
constexpr int kLogLines = 10;
// Ticks until the name lists are filled after an activation.
constexpr int kFillNameListsDelay = 2;
// The top of the window below the main window's top.
constexpr int kBelowMainTop = 30;

// A QPointer turns null by itself when the form is destroyed, so nobody has to clear it after the
// window closes. It is null before the first window and between windows, which is why users of it
// test it first.
QPointer<TFormScan> &current() {
  static QPointer<TFormScan> form;
  return form;
}

// Measures in the widget's own font, so the fields grow with it: a digit 8 pixels wide and 17
// characters give 136 pixels.
int charsWide(const QWidget *widget, int chars) {
  return widget->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars;
}

// The object name is more than a label here: control() finds widgets by it, so a changed or
// missing name cuts the logic off from that widget without any error. The parent owns the new
// widget.
template <typename W>
W *named(QWidget *parent, const char *name) {
  auto *widget = new W(parent);
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// Falls back to the style's own picture where the desktop has no icon theme or the theme lacks
// this icon.
QIcon themeIcon(const char *theme, QStyle::StandardPixmap fallback) {
  const QIcon themed = QIcon::fromTheme(QLatin1String(theme));
  return themed.isNull() ? QApplication::style()->standardIcon(fallback) : themed;
}

QToolButton *toolButton(QWidget *parent, const char *name, const char *text, const char *hint,
                        const QIcon &icon) {
  auto *button = named<QToolButton>(parent, name);
  button->setText(QLatin1String(text));
  button->setToolTip(QLatin1String(hint));
  button->setIcon(icon);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  return button;
}

QLabel *caption(QWidget *parent, const char *name, const char *text) {
  auto *label = named<QLabel>(parent, name);
  label->setText(QLatin1String(text));
  return label;
}

// An edit's spin: two small arrows, up above down.
QWidget *spin(QWidget *parent, const char *name, const std::function<void(int)> &step) {
  auto *holder = named<QWidget>(parent, name);
  auto *layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Runs for 1, then -1, so the up arrow is laid out first. Each arrow holds its own copy of the
  // step function, since the clicks come long after this call has returned.
  for (const int direction : {1, -1}) {
    auto *arrow = new QToolButton(holder);
    arrow->setObjectName(QLatin1String(name) + (direction > 0 ? "Up" : "Down"));
    arrow->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
    arrow->setAutoRaise(true);
    // Half a text line plus 4 pixels, so that the pair is about as tall as an edit: a font height
    // of 16 gives 12 for each arrow and 24 for both.
    arrow->setFixedHeight(arrow->fontMetrics().height() / 2 + 4);
    QObject::connect(arrow, &QToolButton::clicked, holder, [step, direction] { step(direction); });
    layout->addWidget(arrow);
  }
  return holder;
}

// An editable box that leaves typed text alone: no completer finishes a name, and Enter does not
// add it to the list. The box must be made editable first, because its line edit does not exist
// before that.
QComboBox *nameBox(QWidget *parent, const char *name, const char *hint) {
  auto *box = named<QComboBox>(parent, name);
  box->setEditable(true);
  box->setCompleter(nullptr);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMaxVisibleItems(kNameDropDownItems);
  box->lineEdit()->setMaxLength(kNameMaxLength);
  box->setToolTip(QLatin1String(hint));
  box->setMinimumWidth(charsWide(box, kNameChars));
  box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return box;
}

// ---- The handlers, each forwarding to the scanning logic ----

void DoScanBarcodeOrTagFieldChange() { ScanCodeChanged(); }
// Shared by the add button and the tapvel button; it makes the same call as Enter in the code
// field, so the logic tells the cases apart by its mode and not by the button.
void DoScanButtonAddOrTapvelClick() { ScanEnter(); }
void DoScanButtonUndoClick() { ScanUndo(); }
void DoScanSpeedButtonBarcodeAddClick() { ScanSwitchToAdd(); }
void DoScanSpeedButtonTagTapvelClick() { ScanSwitchToQueuedTag(); }
void DoScanSpeedButtonClearAllClick() { ScanClearAll(); }
void DoScanVintageFieldChange() { ScanVintageChanged(); }
void DoScanButtonHelpClick() { MainShowHelpTopic("Vintrova\\Barcodes"); }
void DoScansScanCountryFieldChange() { ScanCountryChanged(); }
void DoScanWineryFieldExit() { ScanWineryNames(); }
void DoScanTestScanOnlyClick() { ScanTestScanClicked(); }

// Brings the keyboard back to the code field, where a scanner's keystrokes have to land. Used
// after a click on the log and after the cellars dialog, both of which take the focus away, and by
// the logic through its hook.
void focusCodeField() {
  TFormScan *form = current();
  if (form == nullptr) return;
  QLineEdit *code = form->ScanBarcodeOrTagField;
  if (code->isEnabled() && code->isVisible()) code->setFocus();
}

void DoScanBarcodeLogMouseUp() { focusCodeField(); }

void DoScanButtonMultiCellarsClick() {
  ScanMultiShowDialog();
  focusCodeField();
}

// The spins step their edit when it takes entries.
void DoScanVintageSpinClick(int direction) {
  TFormScan *form = current();
  if (form == nullptr || !form->ScanVintageField->isEnabled()) return;
  const int year = Ini().IniThisYear;
  // With IniThisYear at 2024 the call passes 2023, 2024 and 1875. The year is read at each click,
  // so the range follows the setting.
  MainSpinValue(form->ScanVintageField, direction, year - 1, year, kFirstVintage);
}

void DoScanBottlesSpinClick(int direction) {
  TFormScan *form = current();
  if (form == nullptr || !form->sScanBottles->isEnabled()) return;
  MainSpinValue(form->sScanBottles, direction, 1, kMaxBottles, 1);
}

void DoScanTapveledDatePickerChange(const QDate &date) {
  if (TFormScan *form = current())
    form->ScanDateTapveled->setText(AnsiToQString(ConfirmDatePickerChange(date)));
}

// Runs when the picker gets the focus: the field's text goes through ConfirmDatePickerEnter, the
// result is written back to the field, and the picker is then set to the same date so that its
// calendar opens there.
void DoScanTapveledDatePickerEnter() {
  TFormScan *form = current();
  if (form == nullptr) return;
  const std::string date = ConfirmDatePickerEnter(QStringToAnsi(form->ScanDateTapveled->text()));
  form->ScanDateTapveled->setText(AnsiToQString(date));
  // Without this, setDate would emit dateChanged and DoScanTapveledDatePickerChange would write
  // the field a second time.
  const QSignalBlocker quiet(form->ScanTapveledDatePicker);
  const QDate picked = QDate::fromString(AnsiToQString(date), QStringLiteral("dd MMM yyyy"));
  // Text that does not parse as, for example, "05 Mar 2021" leaves the picker on the date it had.
  if (picked.isValid()) form->ScanTapveledDatePicker->setDate(picked);
}

// The window comes back into the work area, and its name lists are filled
// two ticks later.
void DoScanFormActivate() {
  TFormScan *form = current();
  if (form == nullptr) return;
  if (const QScreen *screen = form->screen()) {
    const QRect area = screen->availableGeometry();
    // Tests the right edge alone and moves left by the overhang: with the area ending at 1919 and
    // the frame at 2000 the window moves 81 pixels. The frame's geometry is used because x()
    // counts the frame too.
    if (area.right() < form->frameGeometry().right())
      form->move(form->x() - (form->frameGeometry().right() - area.right()), form->y());
  }
  // The delayed function looks the form up when it runs, so a window closed within the two ticks
  // does no harm: the fill finds no form and returns.
  RunAfterDelay(kFillNameListsDelay, ScanFillNameLists);
  ScanFormActivated();
}

// ---- The logic's slots ----

QWidget *control(const char *name) {
  TFormScan *form = current();
  if (form == nullptr) return nullptr;
  // The form carries this name itself, and findChild searches below the form but does not test the
  // form, so it has to be matched here. Any other name is looked for at all depths, which also
  // reaches the fields inside the description box.
  if (QLatin1String(name) == QLatin1String(scanctl::Caption)) return form;
  return form->findChild<QWidget *>(QLatin1String(name));
}

// One call serves every kind of control: the title for the form, the content of an edit, the
// current entry of a combo box, the caption of a label. A widget of another kind reads as empty.
std::string controlText(const char *name) {
  QWidget *w = control(name);
  if (w == current()) return QStringToAnsi(w->windowTitle());
  if (auto *edit = qobject_cast<QLineEdit *>(w)) return QStringToAnsi(edit->text());
  if (auto *combo = qobject_cast<QComboBox *>(w)) return QStringToAnsi(combo->currentText());
  if (auto *label = qobject_cast<QLabel *>(w)) return QStringToAnsi(label->text());
  return {};
}

void setControlText(const char *name, const std::string &text) {
  QWidget *w = control(name);
  const QString value = AnsiToQString(text);
  if (w == current()) {
    w->setWindowTitle(value);
  } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
    // setText emits textChanged when the text differs, so writing the code or vintage field runs
    // its handler, and with it the logic, before this call returns. Logic that writes these fields
    // has to expect that.
    edit->setText(value);
  } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
    if (combo->isEditable()) {
      combo->setEditText(value);
    } else {
      const QSignalBlocker quiet(combo);
      // A text that is not in the list gives index -1, which leaves the box with nothing selected.
      combo->setCurrentIndex(combo->findText(value));
    }
  } else if (auto *label = qobject_cast<QLabel *>(w)) {
    label->setText(value);
  }
}

// Covers check boxes, push buttons and tool buttons alike through their common base. A name that
// is not found, or is no button, reads as not checked.
bool controlChecked(const char *name) {
  auto *button = qobject_cast<QAbstractButton *>(control(name));
  return button != nullptr && button->isChecked();
}

void setControlChecked(const char *name, bool down) {
  if (auto *button = qobject_cast<QAbstractButton *>(control(name))) {
    // Holds back the toggled signal of a change made by the logic. The release of the other mode
    // button does not depend on signals, so the pair still switches over.
    const QSignalBlocker quiet(button);
    button->setChecked(down);
  }
}

TStringList comboItems(const char *name) {
  TStringList items;
  if (auto *combo = qobject_cast<QComboBox *>(control(name)))
    for (int i = 0; i < combo->count(); ++i) items.Add(QStringToAnsi(combo->itemText(i)));
  return items;
}

// Swaps the list but keeps what the user sees. The text has to be saved before clear(), which
// empties it, and put back after addItems(), which would otherwise select the first entry. An
// editable box keeps even a name the new list lacks; a fixed one then shows no selection.
void setComboItems(const char *name, const TStringList &items) {
  auto *combo = qobject_cast<QComboBox *>(control(name));
  if (combo == nullptr) return;
  const QSignalBlocker quiet(combo);
  const QString text = combo->currentText();
  QStringList entries;
  for (const std::string &item : items) entries << AnsiToQString(item);
  combo->clear();
  combo->addItems(entries);
  if (combo->isEditable())
    combo->setEditText(text);
  else
    combo->setCurrentIndex(combo->findText(text));
}

// Rebuilds the whole log text from the logic's lines at each call, so the widget holds no log
// state of its own.
void showLog() {
  TFormScan *form = current();
  if (form == nullptr) return;
  const TScanState &s = ScanState();
  QString text;
  for (int i = 0; i < s.Log.Count(); ++i) {
    if (i > 0) text += QLatin1Char('\n');
    text += AnsiToQString(s.Log[i]);
  }
  QTextEdit *log = form->ScanBarcodeLog;
  // The style sheet overrides the tool tip colour set in the constructor and stays for the life of
  // this form; the next window starts with the tool tip colours again.
  if (s.LogWhite) log->setStyleSheet(QStringLiteral("QTextEdit { background: white; }"));
  log->setPlainText(text);
  // The newest line is on top: show the top.
  log->moveCursor(QTextCursor::Start);
  // Paints at once instead of at the next turn of the event loop, so a line shows even while the
  // logic is still busy with the scan.
  log->repaint();
}

void showProgress() {
  TFormScan *form = current();
  if (form == nullptr) return;
  const TScanProgress &p = ScanState().Progress;
  QProgressBar *bar = form->ScanProgressBar;
  // The range goes first because a progress bar ignores a value outside it: with an old range of 0
  // to 10, a position of 50 would be lost.
  bar->setRange(p.Minimum, p.Maximum);
  bar->setValue(p.Position);
  bar->setVisible(p.Visible);
}

// A missing main window or an unknown action counts as disabled, so a caller needs no test of its
// own.
bool mainActionEnabled(const char *name) {
  TMainForm *main = MainForm();
  QAction *action = main != nullptr ? main->Action(QLatin1String(name)) : nullptr;
  return action != nullptr && action->isEnabled();
}

TStringList mainComboItems(const char *name) {
  TStringList items;
  TMainForm *main = MainForm();
  auto *combo = main != nullptr ? main->findChild<QComboBox *>(QLatin1String(name)) : nullptr;
  if (combo != nullptr)
    for (int i = 0; i < combo->count(); ++i) items.Add(QStringToAnsi(combo->itemText(i)));
  return items;
}

// The tool bar's barcode button's left edge in the main window.
int barcodeButtonLeft(TMainForm &main) {
  QAction *barcode = main.Action(QStringLiteral("SpeedButtonBarcode"));
  if (barcode == nullptr) return 0;
  // An action can be shown by several widgets; the first one that is a tool button gives the
  // position, converted from its own corner to main window coordinates. With none, the result is 0
  // and the form lines up with the main window's left edge.
  for (QObject *shown : barcode->associatedObjects())
    if (auto *button = qobject_cast<QToolButton *>(shown))
      return button->mapTo(&main, QPoint(0, 0)).x();
  return 0;
}

void place(TFormScan &form) {
  const TIniGlobals &ini = Ini();
  // Two zero settings mean that no place is stored, and the default place is used. With the main
  // window at 100, 50 and the barcode button 240 pixels in, that is 340, 80.
  if (ini.IniScanFormTop + ini.IniScanFormLeft != 0) {
    form.move(ini.IniScanFormLeft, ini.IniScanFormTop);
    return;
  }
  if (TMainForm *main = MainForm())
    form.move(main->x() + barcodeButtonLeft(*main), main->y() + kBelowMainTop);
}

}  // namespace

// Makes the widgets from top to bottom and connects the signals last, so that starting values
// cannot run a handler: setting today's date, for instance, would otherwise write it into the date
// field. The names from scanctl are the ones the logic passes to the hooks, so they must match
// exactly.
TFormScan::TFormScan(QWidget *parent) : QDialog(parent) {
  setObjectName(QLatin1String(scanctl::Caption));
  setWindowTitle(QStringLiteral("Add Wines by Scanning Barcodes"));
  setModal(true);
  auto *layout = new QVBoxLayout(this);

  // The tool row.
  auto *tools = new QHBoxLayout;
  // The two modes' buttons show the scanner beside their sign.
  SpeedButtonTagTapvel =
      toolButton(this, scanctl::TagTapvel, "-", "Tapvel Wines By Scanning Barcodes On The Tag",
                 MainToolIcon("SpeedButtonBarcode"));
  SpeedButtonBarcodeAdd =
      toolButton(this, scanctl::BarcodeAdd, "+", "Add Wines By Scanning Barcodes On The Bottle",
                 MainToolIcon("SpeedButtonBarcode"));
  // Auto-exclusive buttons with the same parent release each other, so pressing one mode button
  // lifts the other and a second click on the pressed one does not lift it.
  for (QToolButton *mode : {SpeedButtonTagTapvel, SpeedButtonBarcodeAdd}) {
    mode->setCheckable(true);
    mode->setAutoExclusive(true);
  }
  SpeedButtonUndo =
      toolButton(this, scanctl::Undo, "Undo", "Can't Undo", MainToolIcon("SpeedButtonUndo"));
  // Starts disabled to match its hint; the hooks can change both by the button's name.
  SpeedButtonUndo->setEnabled(false);
  SpeedButtonClearAll = toolButton(this, "SpeedButtonClearAll", "Clear", "Clear all fields",
                                   MainToolIcon("SpeedButtonClearAll"));
  SpeedButtonAddAWine = toolButton(this, scanctl::AddAWine, "+", "Add a wine to your cellar",
                                   MainToolIcon("SpeedButtonAddAWine"));
  SpeedButtonTapvelOrModify =
      toolButton(this, scanctl::TapvelOrModify, "Tapvel", "Tapvel or modify a wine in your cellar",
                 MainToolIcon("SpeedButtonTapvelOrModify"));
  // Neither can be pressed until the logic enables it through the setEnabled hook.
  for (QToolButton *enter : {SpeedButtonAddAWine, SpeedButtonTapvelOrModify})
    enter->setEnabled(false);
  // The add button's picture is its "+".
  SpeedButtonAddAWine->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ButtonHelp = toolButton(this, "ButtonHelp", "Help", "Help",
                          themeIcon("help-browser", QStyle::SP_DialogHelpButton));
  for (QToolButton *button : {SpeedButtonTagTapvel, SpeedButtonBarcodeAdd, SpeedButtonUndo,
                              SpeedButtonClearAll, SpeedButtonAddAWine, SpeedButtonTapvelOrModify})
    tools->addWidget(button);
  tools->addStretch(1);
  tools->addWidget(ButtonHelp);
  layout->addLayout(tools);

  // The fields.
  auto *fields = new QGridLayout;
  LabelBarcodeOrTag = caption(this, scanctl::LabelCode, "Barcode on the Bottle");
  ScanBarcodeOrTagField = named<QLineEdit>(this, scanctl::Code);
  ScanBarcodeOrTagField->setMaxLength(kScanCodeMaxLength);
  ScanBarcodeOrTagField->setMinimumWidth(charsWide(ScanBarcodeOrTagField, kCodeChars));
  fields->addWidget(LabelBarcodeOrTag, 0, 0);
  fields->addWidget(ScanBarcodeOrTagField, 0, 1, 1, 3);

  ScanVintageField = named<QLineEdit>(this, scanctl::Vintage);
  ScanVintageField->setMaxLength(kVintageMaxLength);
  sScanBottles = named<QLineEdit>(this, scanctl::Bottles);
  sScanBottles->setMaxLength(kBottlesMaxLength);
  sScanBottles->setText(QStringLiteral("1"));
  ScanPriceField = named<QLineEdit>(this, scanctl::Price);
  for (QLineEdit *edit : {ScanVintageField, sScanBottles, ScanPriceField})
    edit->setMinimumWidth(charsWide(edit, kShortChars));
  fields->addWidget(caption(this, scanctl::VintageLabel, "Vintage"), 1, 0);
  auto *vintage = new QHBoxLayout;
  vintage->setSpacing(0);
  vintage->addWidget(ScanVintageField);
  vintage->addWidget(spin(this, scanctl::VintageSpin, DoScanVintageSpinClick));
  fields->addLayout(vintage, 1, 1);
  fields->addWidget(caption(this, scanctl::BottlesLabel, "Bottles"), 1, 2);
  auto *bottles = new QHBoxLayout;
  bottles->setSpacing(0);
  bottles->addWidget(sScanBottles);
  bottles->addWidget(spin(this, scanctl::BottlesSpin, DoScanBottlesSpinClick));
  fields->addLayout(bottles, 1, 3);
  fields->addWidget(caption(this, scanctl::PriceLabel, "Price"), 2, 0);
  fields->addWidget(ScanPriceField, 2, 1);
  fields->addWidget(caption(this, scanctl::CountryLabel, "Country"), 2, 2);
  sScanCountryField = named<QComboBox>(this, scanctl::Country);
  sScanCountryField->setToolTip(QStringLiteral("Select a new Country"));
  sScanCountryField->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  fields->addWidget(sScanCountryField, 2, 3);
  fields->addWidget(caption(this, scanctl::DateLabel, "Date Tapveled"), 3, 0);
  ScanDateTapveled = named<QLineEdit>(this, scanctl::Date);
  // 17 - 4 gives 13 characters, two more than a date such as "05 Mar 2021" needs.
  ScanDateTapveled->setMinimumWidth(charsWide(ScanDateTapveled, kCodeChars - 4));
  ScanTapveledDatePicker = named<QDateEdit>(this, scanctl::DatePicker);
  ScanTapveledDatePicker->setCalendarPopup(true);
  ScanTapveledDatePicker->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
  ScanTapveledDatePicker->setDate(QDate::currentDate());
  ScanTapveledDatePicker->setToolTip(QStringLiteral("Select a date"));
  auto *date = new QHBoxLayout;
  date->addWidget(ScanDateTapveled, 1);
  date->addWidget(ScanTapveledDatePicker);
  fields->addLayout(date, 3, 1, 1, 3);
  fields->setColumnStretch(1, 1);
  fields->setColumnStretch(3, 1);
  layout->addLayout(fields);

  auto *options = new QHBoxLayout;
  ScanShowTagsRacks = named<QCheckBox>(this, scanctl::ShowTagsRacks);
  ScanShowTagsRacks->setText(QStringLiteral("Show Tags and Racks"));
  ScanShowTagsRacks->setChecked(true);
  ButtonMultiCellars = named<QPushButton>(this, scanctl::MultiCellars);
  ButtonMultiCellars->setText(QStringLiteral("Multiple Cellars"));
  // A push button in a dialog is auto-default unless told otherwise, and Enter in another field
  // could then press it. The tool buttons have no such behaviour.
  ButtonMultiCellars->setAutoDefault(false);
  ScanTestScanOnly = named<QCheckBox>(this, scanctl::TestScanOnly);
  ScanTestScanOnly->setText(QStringLiteral("Test scan only"));
  ScanTestScanOnly->setToolTip(
      QStringLiteral("Enable to quickly find if barcode exists - Do not Add or Tapvel"));
  options->addWidget(ScanShowTagsRacks);
  options->addWidget(ScanTestScanOnly);
  options->addStretch(1);
  options->addWidget(ButtonMultiCellars);
  layout->addLayout(options);

  ScanProgressBar = named<QProgressBar>(this, "ScanProgressBar");
  ScanProgressBar->setTextVisible(false);
  ScanProgressBar->setVisible(false);
  layout->addWidget(ScanProgressBar);

  ScanBarcodeLog = named<QTextEdit>(this, "ScanBarcodeLog");
  ScanBarcodeLog->setReadOnly(true);
  ScanBarcodeLog->setLineWrapMode(QTextEdit::NoWrap);
  ScanBarcodeLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ScanBarcodeLog->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QPalette tip = ScanBarcodeLog->palette();
  // Changes a copy of the log's palette, so the tool tip colours apply to the log and not to the
  // other widgets.
  tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
  tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
  ScanBarcodeLog->setPalette(tip);
  ScanBarcodeLog->setMinimumSize(charsWide(ScanBarcodeLog, kLogChars),
                                 ScanBarcodeLog->fontMetrics().lineSpacing() * kLogLines);
  // A text edit gets its mouse events on the viewport, so a filter on the edit itself would miss
  // the clicks.
  ScanBarcodeLog->viewport()->installEventFilter(this);
  layout->addWidget(ScanBarcodeLog, 1);

  GroupBoxScanWineDescription = named<QGroupBox>(this, scanctl::Description);
  GroupBoxScanWineDescription->setTitle(QStringLiteral(" Wine Description "));
  // Disabling the box disables everything inside it, so the logic can open or close all the
  // description fields with one call.
  GroupBoxScanWineDescription->setEnabled(false);
  auto *description = new QGridLayout(GroupBoxScanWineDescription);
  auto *types = new QHBoxLayout;
  const std::pair<const char *, const char *> typeButtons[] = {{scanctl::Red, "Red"},
                                                               {scanctl::White, "White"},
                                                               {scanctl::Sparkling, "Sparkling"},
                                                               {scanctl::Blush, "Blush"},
                                                               {scanctl::Other, "Other"}};
  for (const auto &[name, text] : typeButtons) {
    auto *type = named<QPushButton>(GroupBoxScanWineDescription, name);
    type->setText(QLatin1String(text));
    // Checkable but not auto-exclusive, unlike the mode buttons: as far as Qt is concerned none or
    // several can be down. No handler is connected to them here; their state is reached by name
    // through the hooks.
    type->setCheckable(true);
    type->setAutoDefault(false);
    types->addWidget(type);
  }
  types->addStretch(1);
  description->addLayout(types, 0, 0, 1, 4);
  ScanWineryField =
      nameBox(GroupBoxScanWineDescription, scanctl::Winery, "Winery Name (eg: Penfolds)");
  ScanLabelField =
      nameBox(GroupBoxScanWineDescription, scanctl::Label, "Wine label name (eg: Grange)");
  ScanVarietyField =
      nameBox(GroupBoxScanWineDescription, scanctl::Variety, "Wine Variety (eg: Shiraz)");
  ScanRegionField = nameBox(GroupBoxScanWineDescription, scanctl::Region,
                            "Wine Region (eg: AUS SA Barossa Valley)");
  const std::pair<const char *, QComboBox *> names[] = {{"Winery", ScanWineryField},
                                                        {"Label", ScanLabelField},
                                                        {"Variety", ScanVarietyField},
                                                        {"Region", ScanRegionField}};
  // Row 0 holds the type buttons. Each name takes two columns, caption and box, and column 4 wraps
  // to the next row: Winery and Label land in row 1, Variety and Region in row 2.
  int row = 1;
  int column = 0;
  for (const auto &[text, box] : names) {
    description->addWidget(new QLabel(QLatin1String(text), GroupBoxScanWineDescription), row,
                           column);
    description->addWidget(box, row, column + 1);
    column += 2;
    if (column == 4) {
      column = 0;
      ++row;
    }
  }
  description->setColumnStretch(1, 1);
  description->setColumnStretch(3, 1);
  layout->addWidget(GroupBoxScanWineDescription);

  // The handlers.
  ScanBarcodeOrTagField->installEventFilter(this);
  WatchFieldLeft(ScanWineryField, DoScanWineryFieldExit);
  ScanTapveledDatePicker->installEventFilter(this);
  connect(ScanBarcodeOrTagField, &QLineEdit::textChanged, this, DoScanBarcodeOrTagFieldChange);
  connect(SpeedButtonAddAWine, &QToolButton::clicked, this, DoScanButtonAddOrTapvelClick);
  connect(SpeedButtonTapvelOrModify, &QToolButton::clicked, this, DoScanButtonAddOrTapvelClick);
  connect(SpeedButtonUndo, &QToolButton::clicked, this, DoScanButtonUndoClick);
  connect(SpeedButtonBarcodeAdd, &QToolButton::clicked, this, DoScanSpeedButtonBarcodeAddClick);
  connect(SpeedButtonTagTapvel, &QToolButton::clicked, this, DoScanSpeedButtonTagTapvelClick);
  connect(SpeedButtonClearAll, &QToolButton::clicked, this, DoScanSpeedButtonClearAllClick);
  connect(ScanVintageField, &QLineEdit::textChanged, this, DoScanVintageFieldChange);
  connect(ButtonHelp, &QToolButton::clicked, this, DoScanButtonHelpClick);
  // activated fires on a choice by the user and not when code sets the index, so a country set by
  // the logic does not come back as a change.
  connect(sScanCountryField, &QComboBox::activated, this, DoScansScanCountryFieldChange);
  connect(ButtonMultiCellars, &QPushButton::clicked, this, DoScanButtonMultiCellarsClick);
  connect(ScanTestScanOnly, &QCheckBox::clicked, this, DoScanTestScanOnlyClick);
  connect(ScanTapveledDatePicker, &QDateEdit::dateChanged, this, DoScanTapveledDatePickerChange);
  // Comes last because all the widgets must exist by now. ScanShowScanDialog has not yet stored
  // this form in current(), so the hooks cannot reach it during this call.
  ScanFormCreated();
}

// Accepting, rejecting and closing the window all pass through here. The close query runs while
// the window is still up, ScanFormClosed after it is hidden; in both the form still exists,
// because it is destroyed after exec() returns.
void TFormScan::done(int result) {
  ScanFormCloseQuery();
  QDialog::done(result);
  ScanFormClosed();
}

// Any dialog opened over the window, such as the cellars dialog, deactivates it and activates it
// again on closing, so both calls can come many times in one session and the name lists are
// refilled each time.
bool TFormScan::event(QEvent *event) {
  if (event->type() == QEvent::WindowActivate) DoScanFormActivate();
  if (event->type() == QEvent::WindowDeactivate) ScanFormDeactivated();
  return QDialog::event(event);
}

bool TFormScan::eventFilter(QObject *watched, QEvent *event) {
  if (watched == ScanBarcodeOrTagField && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Returning true ends the event here. Enter therefore goes to the logic alone, and the dialog
    // does not also handle it as a press of a default button.
    if (key == Qt::Key_Escape) {
      reject();
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      ScanEnter();
      return true;
    }
    // Keys without text, such as arrows or Shift, do not count as typing. The filter sees the key
    // before the field does, so ScanCodeKeyTyped comes ahead of the ScanCodeChanged that the same
    // key causes.
    if (!static_cast<QKeyEvent *>(event)->text().isEmpty()) ScanCodeKeyTyped();
  } else if (watched == ScanTapveledDatePicker && event->type() == QEvent::FocusIn) {
    DoScanTapveledDatePickerEnter();
  } else if (watched == ScanBarcodeLog->viewport() && event->type() == QEvent::MouseButtonRelease) {
    DoScanBarcodeLogMouseUp();
  }
  return QDialog::eventFilter(watched, event);
}

// ---- The entry points ----

bool ScanShowScanDialog(int tagFlag, int addFlag) {
  // Put back however the window ends: "Max Vintages" and the open cellar.
  TScanSession session;
  auto form = std::make_unique<TFormScan>(MainForm());
  // Has to come before ScanSetMode, since the logic reaches the widgets through current().
  current() = form.get();
  // The tag flag wins: flags 1, 1 and 1, 0 press the tag button and 0, 1 the add button. Flags 0,
  // 0 press the tag button too, but ScanSetMode still gets both flags and can tell that case
  // apart.
  const bool add = tagFlag != 1 && addFlag == 1;
  form->SpeedButtonBarcodeAdd->setChecked(add);
  form->SpeedButtonTagTapvel->setChecked(!add);
  ScanSetMode(tagFlag, addFlag);
  place(*form);
  // The scanner types into the code field as soon as the window has the keyboard.
  form->ScanBarcodeOrTagField->setFocus();
  int result = QDialog::Rejected;
  // An exception that leaves exec() is logged and ends as a rejected dialog; the steps below still
  // run, so the place is stored and the form is destroyed.
  try {
    result = form->exec();
  } catch (...) {
    LogLine("ScanShowScanDialog: the scanning window ended early");
  }
  // Read while the form still exists, for place() to use at the next opening.
  Ini().IniScanFormTop = form->y();
  Ini().IniScanFormLeft = form->x();
  form.reset();
  return result == QDialog::Accepted;
}

bool ScanAddWinesByBarcode() { return ScanShowScanDialog(0, 1); }

bool ScanTapvelWines() {
  // A reference to the setting itself: an empty one is set to the tag word for later calls as
  // well. The tag word opens with flags 1, 0 and any other word with 0, 0.
  std::string &speed = Ini().inisSpeedBarcode;
  if (speed.empty()) speed = std::string(kScanSpeedTag);
  return speed == kScanSpeedTag ? ScanShowScanDialog(1, 0) : ScanShowScanDialog(0, 0);
}

bool ScanTapvelWinesByTag() { return ScanShowScanDialog(1, 0); }

TFormScan *ScanForm() { return current(); }

void ScanFillNameLists() {
  TFormScan *form = current();
  if (form == nullptr) return;
  // The mode is read when the lists are filled, so a delayed fill follows a mode change made in
  // the meantime.
  const bool tag = ScanState().ModeWord == kScanModeTag;
  const std::pair<const char *, const char *> lists[] = {
      {scanctl::Winery, tag ? "sFieldCellarWinery" : "sAddWineWinery"},
      {scanctl::Label, tag ? "sFieldCellarlabel" : nullptr},
      {scanctl::Variety, tag ? "sFieldCellarvariety" : "sAddWineVariety"},
      {scanctl::Region, tag ? "sFieldCellarRegion" : "sAddWineRegion"}};
  // A box without a source, the label box outside tag mode, gets an empty list; setComboItems
  // keeps its typed text either way.
  for (const auto &[box, page] : lists)
    setComboItems(box, page != nullptr ? mainComboItems(page) : TStringList{});
}

// Connects the logic to the window without the logic including any widget header. The functions
// look up the form at each call, so the table holds no pointer to a window and serves every later
// one.
void ScanInstallWindowHooks() {
  TScanWindowHooks &h = ScanWindowHooks();
  h.formExists = [] { return ScanForm() != nullptr; };
  h.text = controlText;
  h.setText = setControlText;
  h.checked = controlChecked;
  h.setChecked = setControlChecked;
  h.setEnabled = [](const char *name, bool enabled) {
    if (QWidget *w = control(name)) w->setEnabled(enabled);
  };
  h.setVisible = [](const char *name, bool visible) {
    if (QWidget *w = control(name)) w->setVisible(visible);
  };
  h.items = comboItems;
  h.setItems = setComboItems;
  h.setHint = [](const char *name, const std::string &hint) {
    if (QWidget *w = control(name)) w->setToolTip(AnsiToQString(hint));
  };
  h.focusCodeField = focusCodeField;
  h.showLog = showLog;
  h.showProgress = showProgress;
  h.fillNameLists = ScanFillNameLists;
  h.mainActionEnabled = mainActionEnabled;
}
