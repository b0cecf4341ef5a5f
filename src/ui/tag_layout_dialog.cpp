/*
 * Runs the designer for wine tags and labels: ShowTagLayoutDialog parses a CSV definition into a
 * template, lets the user arrange it and returns the changed CSV on Save. The template is the
 * master copy and the QLabels on the panel are its picture. LoadLayoutFromTemplate draws that
 * picture and SaveLayoutToTemplate reads places, fonts and edit boxes back. Handlers that change a
 * field save first, change the template and then load. Stored field lengths use kLblFieldPpi units
 * and are converted for the screen. Accepting, cancelling and closing all pass through done(),
 * which stores the layout once.
 */
#include "ui/tag_layout_dialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <set>

#include "core/commands/field_select.h"
#include "core/commands/file_dialog.h"
#include "core/commands/main_help.h"
#include "core/commands/print_geometry.h"
#include "core/commands/report_engine.h"
#include "core/commands/search_engine.h"
#include "core/commands/tag_layout.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/rule_csv.h"
#include "core/storage/tag_templates.h"
#include "core/storage/wine_image.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "platform/ansi_text.h"
#include "ui/barcode_controls.h"
#include "ui/flow_layout.h"
#include "ui/label_image_window.h"
#include "ui/main_window.h"
#include "ui/window_fit.h"

namespace {

// Field items.
constexpr int kName = 0;
constexpr int kWidth = 1;
constexpr int kHeight = 2;
constexpr int kAlign = 3;
constexpr int kLeft = 4;
constexpr int kTop = 5;
constexpr int kFont = 6;
constexpr int kSize = 7;
constexpr int kStyle = 8;
// Setup items.
constexpr int kSetupOffsetTop = 5;
// These numbers have to agree with the item numbers beside LblOffsetTop and LblOffsetLeft in
// buildSettings, and with the order of the edit box arrays in the load and save routines.
constexpr int kSetupOffsetLeft = 6;

constexpr const char *kCaption = "Tag Layout";
constexpr const char *kSorryFull = "Sorry, you cannot add any more fields";
constexpr const char *kSelectField = "Select Field To Print";
constexpr const char *kChangeField = "Change This Field";
constexpr const char *kEnterText = "Enter Text To Print On Every Tag";
constexpr const char *kSelectedTags = "( Selected Tags )";
constexpr const char *kHelpTopic = "How Do I\\HowdoI-Print Labels or Wine Tags";
constexpr const char *kAddBarcode = "Add a Barcode";
constexpr const char *kBarcodeOf = "Barcode of ";
constexpr const char *kNoBarcodeText = "1234567";
// A field without a font of its own shows, and keeps, the font of the
// designer's edit boxes.
constexpr const char *kEditBoxFont = "MS Sans Serif";
// The labels' own font before a field gives them one: 15 pixels high.
constexpr const char *kLabelFont = "Times New Roman";
constexpr int kLabelFontPixels = 15;
constexpr int kDefaultFontSize = 10;
// The pointer within this many pixels of a right or bottom edge sizes it.
constexpr int kEdgeGrab = 15;
constexpr int kBarcodeMostHeight = 16;
constexpr double kBarcodeMagnification = 0.2;
// The printable tag whose outline picture fits the panel.
constexpr double kTagWidthMm = 54.0;
constexpr double kTagHeightMm = 72.0;
constexpr int kTimerMs = 500;
// Panel sizes the screen's work area takes.
constexpr int kLeastPanelWidth = 40;
constexpr int kLeastPanelHeight = 10;
constexpr int kSpeedBarSpacing = 4;

// The font property a label keeps: the field's own font name, whatever face
// the system shows it with.
constexpr const char *kFieldFontProperty = "fieldFont";

QString q(const std::string &text) { return AnsiToQString(text); }
std::string a(const QString &text) { return QStringToAnsi(text); }

// A text field has no column behind it. Its name is the prefix followed by the very words to
// print, so changing the text means changing the name.
bool isTextField(const std::string &name) { return name.rfind(kLblTextPrefix, 0) == 0; }
bool isBarcodeFont(const std::string &font) { return font.rfind(kLblBarcodeFont, 0) == 0; }

// The face a field's font name is shown with: the name itself unless it is
// none or one of the markers.
QString shownFamily(const std::string &font) {
  if (font.empty() || isBarcodeFont(font) || font == kLblTextPrefix) return kEditBoxFont;
  return q(font);
}

// Drops the decimals instead of rounding: a stored font size of "9.75" becomes 9. A result of zero
// or less makes the picture use kDefaultFontSize.
int pixelsOf(const std::string &text) { return static_cast<int>(StrToFloatTolerant(text)); }

// Set for as long as a designer exists, so that a second opening is refused while the first one
// runs its modal loop.
bool &designerOpen() {
  static bool open = false;
  return open;
}

QToolButton *speedButton(QWidget *parent, const char *name, const char *text, const char *hint,
                         const char *icon, QStyle::StandardPixmap fallback) {
  auto *button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  button->setToolTip(hint);
  button->setIcon(ThemeIcon(icon, fallback));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  return button;
}

QLineEdit *lengthEdit(QWidget *parent, const char *name) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000.000")));
  return edit;
}

// The two edit boxes are handed back through the references one and two, which the callers bind to
// the dialog's own members.
QGroupBox *editGroup(QWidget *parent, const char *name, const char *title, const char *first,
                     QLineEdit *&one, const char *firstName, const char *second, QLineEdit *&two,
                     const char *secondName) {
  auto *group = new QGroupBox(title, parent);
  group->setObjectName(name);
  auto *form = new QFormLayout(group);
  one = lengthEdit(group, firstName);
  two = lengthEdit(group, secondName);
  form->addRow(first, one);
  form->addRow(second, two);
  return group;
}

// Where the default templates stand when the designer opens: Cancel puts
// them back, whatever the designer remembered meanwhile.
struct TDefaultsKept {
  std::string Printable, Adhesive, PrintTagsByDefault;
  std::string TopPrintable, LeftPrintable, TopAdhesive, LeftAdhesive;
};

// The values are matched to the struct by position. As all seven are strings, a swapped pair would
// still compile and would make Cancel write a default into the wrong setting.
TDefaultsKept keepDefaults() {
  const TIniGlobals &ini = Ini();
  return {ini.inisTagDefaultFieldsPrintable,  ini.inisTagDefaultFieldsAdhesive,
          ini.inisPrintTagsByDefault,         ini.inisTagPageTopOffsetPrintable,
          ini.inisTagPageLeftOffsetPrintable, ini.inisTagPageTopOffsetAdhesive,
          ini.inisTagPageLeftOffsetAdhesive};
}

void restoreDefaults(const TDefaultsKept &kept) {
  TIniGlobals &ini = Ini();
  ini.inisTagDefaultFieldsPrintable = kept.Printable;
  ini.inisTagDefaultFieldsAdhesive = kept.Adhesive;
  ini.inisPrintTagsByDefault = kept.PrintTagsByDefault;
  ini.inisTagPageTopOffsetPrintable = kept.TopPrintable;
  ini.inisTagPageLeftOffsetPrintable = kept.LeftPrintable;
  ini.inisTagPageTopOffsetAdhesive = kept.TopAdhesive;
  ini.inisTagPageLeftOffsetAdhesive = kept.LeftAdhesive;
}

}  // namespace

// ---- Building the form ----

TLabelDlg::TLabelDlg(QWidget *parent) : QDialog(parent) {
  setObjectName("LabelDlg");
  setWindowTitle(kCaption);
  setSizeGripEnabled(true);

  buildSpeedBar();
  auto *settings = new QWidget(this);
  settings->setObjectName("Settings");
  buildSettings(settings);
  buildPanel();
  buildMenus();

  auto *tagColumn = new QWidget(this);
  auto *tagLayout = new QVBoxLayout(tagColumn);
  tagLayout->setContentsMargins(0, 0, 0, 0);
  TagHint1 = new QLabel("Hint: Right click over the label to add or remove fields", tagColumn);
  TagHint1->setObjectName("TagHint1");
  Hint2 = new QLabel("Click and drag over a field to resize or move it", tagColumn);
  Hint2->setObjectName("Hint2");
  TagHint1->setWordWrap(true);
  Hint2->setWordWrap(true);
  auto *scroll = new QScrollArea(tagColumn);
  scroll->setObjectName("TagArea");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto *holder = new QWidget(scroll);
  auto *holderLayout = new QVBoxLayout(holder);
  // Adding the panel here moves it from the dialog into the scrolled holder, so a tag larger than
  // the visible area can be scrolled. Its fixed size keeps the layout from stretching it.
  holderLayout->addWidget(LblPanel, 0, Qt::AlignLeft | Qt::AlignTop);
  holderLayout->addStretch();
  scroll->setWidget(holder);
  LblBarcodeWarning = new QLabel(tagColumn);
  LblBarcodeWarning->setObjectName("LblBarcodeWarning");
  LblBarcodeWarning->setWordWrap(true);
  LblBarcodeWarning->setStyleSheet(QStringLiteral("color: #a00000"));
  LblFontNote = new QLabel(tagColumn);
  LblFontNote->setObjectName("LblFontNote");
  LblFontNote->setWordWrap(true);
  tagLayout->addWidget(TagHint1);
  tagLayout->addWidget(Hint2);
  tagLayout->addWidget(scroll, 1);
  tagLayout->addWidget(LblBarcodeWarning);
  tagLayout->addWidget(LblFontNote);

  auto *body = new QHBoxLayout;
  body->addWidget(settings, 0, Qt::AlignTop);
  body->addWidget(tagColumn, 1);

  SpeedButtonHelp = speedButton(this, "SpeedButtonHelp", "Help", "Help", "help-contents",
                                QStyle::SP_DialogHelpButton);
  BtnOK = new QPushButton("Save", this);
  BtnOK->setObjectName("BtnOK");
  BtnOK->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(SpeedButtonHelp);
  buttons->addWidget(BtnOK);
  buttons->addWidget(CancelBtn);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(SpeedBar);
  layout->addLayout(body, 1);
  layout->addLayout(buttons);

  Timer2PerSec = new QTimer(this);
  Timer2PerSec->setObjectName("Timer2PerSec");
  Timer2PerSec->setInterval(kTimerMs);
  connect(Timer2PerSec, &QTimer::timeout, this, [this] { Timer2PerSecTimer(); });
  // Ticks arrive once the modal loop runs. By then ShowStep may have set NewTagPending, the one
  // thing the timer looks at.
  Timer2PerSec->start();

  connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(SpeedButtonHelp, &QToolButton::clicked, this, [this] { SpeedButtonHelpClick(); });

  // Moving over the form outside the tag empties the position readout.
  for (QWidget *w : {static_cast<QWidget *>(this), SpeedBar, static_cast<QWidget *>(LabelSize),
                     static_cast<QWidget *>(GroupBox1), static_cast<QWidget *>(GroupBox2),
                     static_cast<QWidget *>(GroupBox3)}) {
    // Without tracking, Qt sends move events only while a button is held, and the readout would
    // keep the last position over the tag.
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
}

TLabelDlg::~TLabelDlg() = default;

void TLabelDlg::buildSpeedBar() {
  SpeedBar = new QWidget(this);
  SpeedBar->setObjectName("SpeedBar");
  // The buttons wrap onto a second row where the screen is too narrow.
  auto *bar = new TFlowLayout(SpeedBar);
  bar->setContentsMargins(0, 0, 0, 0);
  bar->setSpacing(kSpeedBarSpacing);
  SpeedButtonNewTag = speedButton(SpeedBar, "SpeedButtonNewTag", "New Tag", "Create a New Tag",
                                  "document-new", QStyle::SP_FileIcon);
  SpeedButtonNewLabel = speedButton(SpeedBar, "SpeedButtonNewLabel", "New Label",
                                    "Create a New Label", "document-new", QStyle::SP_FileIcon);
  SpeedButtonOpen =
      speedButton(SpeedBar, "SpeedButtonOpen", "Open...", "Open an Existing Tag Template",
                  "document-open", QStyle::SP_DialogOpenButton);
  SpeedButtonSave = speedButton(SpeedBar, "SpeedButtonSave", "Save As...", "Save This Tag Template",
                                "document-save-as", QStyle::SP_DialogSaveButton);
  SpeedButtonField = speedButton(SpeedBar, "SpeedButtonField", "Field", "Add a Field", "list-add",
                                 QStyle::SP_FileDialogNewFolder);
  SpeedButtonText = speedButton(SpeedBar, "SpeedButtonText", "Text", "Add Text", "insert-text",
                                QStyle::SP_FileDialogDetailedView);
  SpeedButtonBarcode = speedButton(SpeedBar, "SpeedButtonBarcode", "Barcode", kAddBarcode,
                                   "insert-object", QStyle::SP_FileDialogListView);
  SpeedButtonTagOutline =
      speedButton(SpeedBar, "SpeedButtonTagOutline", "Outline", "Hide Tag Outline", "view-preview",
                  QStyle::SP_FileDialogContentsView);
  PrintButton = speedButton(SpeedBar, "PrintButton", "Print", "Print These Tags or Labels",
                            "document-print", QStyle::SP_DialogYesButton);
  ButtonBack = speedButton(SpeedBar, "ButtonBack", "Previous", "Previous Wine", "go-previous",
                           QStyle::SP_ArrowLeft);
  ButtonForward =
      speedButton(SpeedBar, "ButtonForward", "Next", "Next Wine", "go-next", QStyle::SP_ArrowRight);
  LabelXY = new QLabel("X:      Y:", SpeedBar);
  LabelXY->setObjectName("LabelXY");
  LabelXY->setToolTip("Cursor position, or top-left corner of the field");
  // Reserves the width of a long reading, so the label takes the same room whether it is empty or
  // shows a large position.
  LabelXY->setMinimumWidth(
      LabelXY->fontMetrics().horizontalAdvance(QStringLiteral("X: 0000.00    Y: 0000.00")));
  for (QWidget *w : std::initializer_list<QWidget *>{
           SpeedButtonNewTag, SpeedButtonNewLabel, SpeedButtonOpen, SpeedButtonSave,
           SpeedButtonField, SpeedButtonText, SpeedButtonBarcode, SpeedButtonTagOutline,
           PrintButton, ButtonBack, ButtonForward, LabelXY})
    bar->addWidget(w);

  connect(SpeedButtonNewTag, &QToolButton::clicked, this, [this] { SpeedButtonNewTagClick(); });
  connect(SpeedButtonNewLabel, &QToolButton::clicked, this, [this] { SpeedButtonNewLabelClick(); });
  connect(SpeedButtonOpen, &QToolButton::clicked, this, [this] { SpeedButtonOpenClick(); });
  connect(SpeedButtonSave, &QToolButton::clicked, this, [this] { SpeedButtonSaveClick(); });
  connect(SpeedButtonField, &QToolButton::clicked, this, [this] { SpeedButtonFieldClick(); });
  connect(SpeedButtonText, &QToolButton::clicked, this, [this] { SpeedButtonTextClick(); });
  connect(SpeedButtonBarcode, &QToolButton::clicked, this, [this] { SpeedButtonBarcodeClick(); });
  connect(SpeedButtonTagOutline, &QToolButton::clicked, this,
          [this] { SpeedButtonTagOutlineClick(); });
  connect(PrintButton, &QToolButton::clicked, this, [this] { PrintButtonClick(); });
  connect(ButtonBack, &QToolButton::clicked, this, [this] { ButtonBackClick(); });
  connect(ButtonForward, &QToolButton::clicked, this, [this] { ButtonForwardClick(); });
}

void TLabelDlg::buildSettings(QWidget *parent) {
  // Two groups a row, so that the tag's settings fit a low screen.
  auto *grid = new QGridLayout(parent);
  grid->setContentsMargins(0, 0, 0, 0);
  LabelSize = editGroup(parent, "LabelSize", "Tag or Label Size", "Width", LblWidth, "LblWidth",
                        "Height", LblHeight, "LblHeight");
  GroupBox2 = editGroup(parent, "GroupBox2", "Space Between Tags", "Width", LblGapWidth,
                        "LblGapWidth", "Height", LblGapHeight, "LblGapHeight");
  GroupBox3 = editGroup(parent, "GroupBox3", "Columns and Rows", "Columns", LblColumns,
                        "LblColumns", "Rows", LblRows, "LblRows");
  GroupBox1 = editGroup(parent, "GroupBox1", "Page Offsets", "Left", LblOffsetLeft, "LblOffsetLeft",
                        "Top", LblOffsetTop, "LblOffsetTop");
  RadioGroup1 = new QGroupBox("Units", parent);
  RadioGroup1->setObjectName("RadioGroup1");
  auto *units = new QVBoxLayout(RadioGroup1);
  RadioButtonInches = new QRadioButton("Inches", RadioGroup1);
  RadioButtonInches->setObjectName("RadioButtonInches");
  RadioButtonInches->setChecked(true);
  RadioMillimeters = new QRadioButton("Millimeters", RadioGroup1);
  RadioMillimeters->setObjectName("RadioMillimeters");
  units->addWidget(RadioButtonInches);
  units->addWidget(RadioMillimeters);
  ButtonDefaultTag = new QPushButton("Default Tag", parent);
  ButtonDefaultTag->setObjectName("ButtonDefaultTag");
  ButtonDefaultLabel4x14 = new QPushButton("Default Label (4x14)", parent);
  ButtonDefaultLabel4x14->setObjectName("ButtonDefaultLabel4x14");
  grid->addWidget(LabelSize, 0, 0);
  grid->addWidget(GroupBox2, 0, 1);
  grid->addWidget(GroupBox3, 1, 0);
  grid->addWidget(GroupBox1, 1, 1);
  grid->addWidget(RadioGroup1, 2, 0);
  auto *defaults = new QVBoxLayout;
  defaults->addWidget(ButtonDefaultTag);
  defaults->addWidget(ButtonDefaultLabel4x14);
  defaults->addStretch();
  grid->addLayout(defaults, 2, 1);
  grid->setRowStretch(3, 1);

  // Width and height have handlers of their own because they change the panel's size and therefore
  // need the picture rebuilt at each change. The remaining lengths do not alter the picture and
  // are just stored.
  connect(LblWidth, &QLineEdit::textChanged, this, [this] { LblWidthChange(); });
  connect(LblHeight, &QLineEdit::textChanged, this, [this] { LblHeightChange(); });
  // The other lengths go into the template as they are typed, so that a
  // rebuild shows them as typed.
  const std::pair<QLineEdit *, int> kept[] = {{LblGapHeight, 3}, {LblGapWidth, 4},
                                              {LblOffsetTop, 5}, {LblOffsetLeft, 6},
                                              {LblColumns, 7},   {LblRows, 8}};
  for (const auto &[edit, item] : kept) {
    // The box and its item number are copied into the lambda, since the loop's own names are gone
    // when the signal arrives. While m_filling is set the text comes from the template and is not
    // written back.
    connect(edit, &QLineEdit::textChanged, this, [this, edit = edit, item = item] {
      if (!m_filling) Template.SetSetupItem(item, a(edit->text()));
    });
  }
  // The offsets become remembered defaults when editing is finished, by Enter or by leaving the
  // box, and not at each keystroke.
  connect(LblOffsetLeft, &QLineEdit::editingFinished, this, [this] { LblOffsetLeftExit(); });
  connect(LblOffsetTop, &QLineEdit::editingFinished, this, [this] { LblOffsetTopExit(); });
  // clicked is sent for the user's clicks and not for setChecked, so showing the template's unit
  // does not start a conversion.
  connect(RadioButtonInches, &QRadioButton::clicked, this, [this] { RadioMillimetersClick(); });
  connect(RadioMillimeters, &QRadioButton::clicked, this, [this] { RadioMillimetersClick(); });
  connect(ButtonDefaultTag, &QPushButton::clicked, this, [this] { ButtonDefaultTagClick(); });
  connect(ButtonDefaultLabel4x14, &QPushButton::clicked, this,
          [this] { ButtonDefaultLabel4x14Click(); });
}

void TLabelDlg::buildPanel() {
  LblPanel = new QFrame(this);
  LblPanel->setObjectName("LblPanel");
  LblPanel->setAutoFillBackground(true);
  QPalette panelColours = LblPanel->palette();
  panelColours.setColor(QPalette::Window, panelColours.color(QPalette::Base));
  LblPanel->setPalette(panelColours);
  LblPanel->setMouseTracking(true);
  LblPanel->installEventFilter(this);
  // A starting size of about 204 by 272 pixels at 96 pixels per inch. applyPanelSize replaces it,
  // but it stays in force for a dimension that applyPanelSize refuses.
  LblPanel->setFixedSize(PrintUnitsToPixels(kTagWidthMm, true, ppi()),
                         PrintUnitsToPixels(kTagHeightMm, true, ppi()));

  // The outline picture lies under the fields; its mouse goes to the panel.
  LblTagImage = new QLabel(LblPanel);
  LblTagImage->setObjectName("LblTagImage");
  LblTagImage->setScaledContents(true);
  LblTagImage->setAttribute(Qt::WA_TransparentForMouseEvents);
  LblTagImage->setGeometry(0, 0, LblPanel->width(), LblPanel->height());

  QFont labelFont(kLabelFont);
  labelFont.setPixelSize(kLabelFontPixels);
  // The labels are made once and reused. Label i stands for field i of the template, so an
  // insertion or deletion in the template is followed by a rebuild before the labels are read
  // again.
  for (int i = 0; i < kFieldLabels; ++i) {
    auto *label = new QLabel(LblPanel);
    label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    label->setFont(labelFont);
    label->setCursor(Qt::PointingHandCursor);
    label->setMouseTracking(true);
    label->setContextMenuPolicy(Qt::CustomContextMenu);
    label->installEventFilter(this);
    label->hide();
    connect(label, &QWidget::customContextMenuRequested, this, [this, label](const QPoint &at) {
      // The menu acts on the field last pressed: the selection itself ends.
      SelectedIndex = -1;
      LblFieldPopupMenu->popup(label->mapToGlobal(at));
    });
    Labels[static_cast<size_t>(i)] = label;
  }

  // One control draws the barcode for the whole tag. BarcodeIndex tells which field it stands for,
  // or -1 when there is none.
  Barcode1 = new TPrintBarcode(LblPanel);
  Barcode1->setObjectName("Barcode1");
  Barcode1->SetBarCodeType(TBarCodeType::Code128);
  Barcode1->SetText(kNoBarcodeText);
  Barcode1->SetMagnification(kBarcodeMagnification);
  Barcode1->SetAutoPosition(true);
  Barcode1->SetAutoSizing(false);
  // The limit of 16 is in field units and is scaled to the screen. It also holds down the height
  // that the rebuild takes from the field's font.
  Barcode1->setMaximumHeight(static_cast<int>(
      std::lround(static_cast<double>(kBarcodeMostHeight) * ppi() / kLblFieldPpi)));
  Barcode1->setContextMenuPolicy(Qt::CustomContextMenu);
  Barcode1->hide();
  connect(Barcode1, &TPrintBarcode::MouseDown, this,
          [this](QMouseEvent *e) { Barcode1MouseDown(e); });
  connect(Barcode1, &TPrintBarcode::MouseMove, this,
          [this](QMouseEvent *e) { Barcode1MouseMove(e); });
  connect(Barcode1, &TPrintBarcode::MouseUp, this, [this](QMouseEvent *e) { Barcode1MouseUp(e); });
  connect(Barcode1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    SelectedIndex = -1;
    LblBarcodePopupMenu->popup(Barcode1->mapToGlobal(at));
  });
  LblPanel->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(LblPanel, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    LblCanvasPopupMenuPopup();
    LblCanvasPopupMenu->popup(LblPanel->mapToGlobal(at));
  });
}

void TLabelDlg::buildMenus() {
  // Each entry calls a member function without arguments, so the handlers find their field through
  // ActionField, BarcodeIndex or PanelClickPoint.
  auto item = [this](QMenu *menu, const char *name, const char *text,
                     void (TLabelDlg::*handler)()) {
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return action;
  };
  LblFieldPopupMenu = new QMenu(this);
  LblFieldPopupMenu->setObjectName("LblFieldPopupMenu");
  Changefieldtodisplay1 = item(LblFieldPopupMenu, "Changefieldtodisplay1",
                               "Change Field to &Display", &TLabelDlg::Changefieldtodisplay1Click);
  Align1 = item(LblFieldPopupMenu, "Align1", "Align &Left", &TLabelDlg::Align1Click);
  AlignRight1 =
      item(LblFieldPopupMenu, "AlignRight1", "Align &Right", &TLabelDlg::AlignRight1Click);
  AlignCenter1 =
      item(LblFieldPopupMenu, "AlignCenter1", "Align &Center", &TLabelDlg::AlignCenter1Click);
  Font1 = item(LblFieldPopupMenu, "Font1", "&Font", &TLabelDlg::Font1Click);
  Width1 = item(LblFieldPopupMenu, "Width1", "Field &Width", &TLabelDlg::Width1Click);
  Left1 = item(LblFieldPopupMenu, "Left1", "Field L&eft", &TLabelDlg::Left1Click);
  Top1 = item(LblFieldPopupMenu, "Top1", "Field &Top", &TLabelDlg::Top1Click);
  Delete1 = item(LblFieldPopupMenu, "Delete1", "Remo&ve Field", &TLabelDlg::Delete1Click);

  LblCanvasPopupMenu = new QMenu(this);
  LblCanvasPopupMenu->setObjectName("LblCanvasPopupMenu");
  InsertBarcode1 =
      item(LblCanvasPopupMenu, "InsertBarcode1", "Insert Barcode", &TLabelDlg::InsertBarcode1Click);
  InsertField1 =
      item(LblCanvasPopupMenu, "InsertField1", "Insert Field", &TLabelDlg::InsertField1Click);
  InsertText1 =
      item(LblCanvasPopupMenu, "InsertText1", "Insert Text", &TLabelDlg::InsertText1Click);
  ClearAllFields1 = item(LblCanvasPopupMenu, "ClearAllFields1", "Clear All Fields",
                         &TLabelDlg::SpeedButtonNewLabelClick);

  LblBarcodePopupMenu = new QMenu(this);
  LblBarcodePopupMenu->setObjectName("LblBarcodePopupMenu");
  ChangeBarcodeField1 = LblBarcodePopupMenu->addAction("Change field to display");
  ChangeBarcodeField1->setObjectName("ChangeBarcodeField1");
  connect(ChangeBarcodeField1, &QAction::triggered, this, [this] {
    // The barcode's menu acts on the barcode, whichever field was pressed last.
    LastSelectedIndex = BarcodeIndex;
    // SelectedIndex became -1 when the menu was opened, so ActionField returns the barcode's index
    // set just above.
    Changefieldtodisplay1Click();
  });
  BarcodeLeft1 =
      item(LblBarcodePopupMenu, "BarcodeLeft1", "Barcode Left", &TLabelDlg::BarcodeLeft1Click);
  BarcodeTop1 =
      item(LblBarcodePopupMenu, "BarcodeTop1", "Barcode Top", &TLabelDlg::BarcodeTop1Click);
  RemoveBarcode1 = item(LblBarcodePopupMenu, "RemoveBarcode1", "Remove Barcode",
                        &TLabelDlg::RemoveBarcode1Click);
}

// ---- Small helpers ----

bool TLabelDlg::inMm() const { return LblTemplateInMm(Template); }

// A template without a unit is made in the unit new tag layouts take.
bool TLabelDlg::factoryInMm() const {
  const std::string units = Template.sReportSetupUnits();
  return units.empty() ? AnsiSameText(Ini().inisPrinterMmOrInches, "mm") : units == "M";
}

int TLabelDlg::ppi() const { return UtilPixelsPerInch(); }

// Converts a stored length to whole screen pixels. On a screen with twice kLblFieldPpi, "10.4"
// becomes 20.8 and is rounded to 21.
int TLabelDlg::onScreen(const std::string &length) const {
  return static_cast<int>(std::lround(StrToFloatTolerant(length) * ppi() / kLblFieldPpi));
}

// The way back is not exact: on the same doubled screen 21 pixels become 10.5 and round to 11, not
// the stored 10.4. That is why storeLabelPlace writes just the lengths that changed.
int TLabelDlg::fieldUnits(int pixels) const {
  return static_cast<int>(std::lround(static_cast<double>(pixels) * kLblFieldPpi / ppi()));
}

// A label can be drawn wider than its field so that the whole text shows. Take a 50-pixel field
// whose text needs 80: while the label is still 80 wide, the field's own 50 is returned; once
// dragged to 70, it is 70.
QRect TLabelDlg::fieldPlace(int i) const {
  const auto n = static_cast<size_t>(i);
  QRect place = Labels[n]->geometry();
  if (place.width() == m_shownWidth[n]) place.setWidth(m_builtPlace[n].width());
  return place;
}

void TLabelDlg::storeLabelPlace(int i, const QRect &place) {
  // BarcodeIndex may be -1, and a template could hold more fields than there are labels; both end
  // here.
  if (i < 0 || i >= kFieldLabels) return;
  const auto n = static_cast<size_t>(i);
  // A length nobody changed stays as stored: exact, with the decimals of a
  // width typed in millimetres, and a height kept whatever the screen's
  // pixels round it to.
  const QRect built = m_builtPlace[n];
  // Compares pixels with pixels, so a length is rounded to field units when it really moved or had
  // no stored value yet.
  const auto put = [&](int item, int now, int was) {
    if (now != was || LblFieldItem(Template, i, item).empty())
      LblSetFieldItem(Template, i, item, StrFromInt(fieldUnits(now)));
  };
  put(kLeft, place.left(), built.left());
  put(kTop, place.top(), built.top());
  put(kWidth, place.width(), built.width());
  put(kHeight, place.height(), built.height());
  // The stored place becomes the new basis for comparison; a second save without a drag in between
  // then writes nothing.
  m_builtPlace[n] = place;
  m_shownWidth[n] = Labels[n]->width();
}

// Replaces the stored heights, from the given field on, by those of the last rebuild.
// LoadLayoutFromTemplate has to run first, because it measures the text and fills m_builtPlace.
void TLabelDlg::takeLabelHeights(int from) {
  const int count = std::min(LblFieldCount(Template), kFieldLabels);
  for (int i = std::max(from, 0); i < count; ++i) {
    if (LblFieldItem(Template, i, kName).empty()) continue;
    const int height = m_builtPlace[static_cast<size_t>(i)].height();
    LblSetFieldItem(Template, i, kHeight, StrFromInt(fieldUnits(height)));
  }
}

int TLabelDlg::PanelWidth() const { return LblPanel->width(); }

int TLabelDlg::PanelHeight() const { return LblPanel->height(); }

// The field being pressed comes first, then the one pressed last. With neither, the answer is 0
// even for a template without fields, so callers compare it with the field count.
int TLabelDlg::ActionField() const {
  if (SelectedIndex >= 0) return SelectedIndex;
  if (LastSelectedIndex >= 0) return LastSelectedIndex;
  return 0;
}

// Width and height are judged separately, and a refused one keeps its former value. On a work area
// 1920 pixels wide, widths from 41 to 1911 are taken. Half-typed sizes therefore do not collapse
// the panel.
void TLabelDlg::applyPanelSize() {
  const QRect work = ScreenWorkArea(this);
  const int w = PrintUnitsToPixels(StrToFloatTolerant(Template.sReportSetupWidth()), inMm(), ppi());
  const int h =
      PrintUnitsToPixels(StrToFloatTolerant(Template.sReportSetupHeight()), inMm(), ppi());
  if (w > kLeastPanelWidth && w < work.width() - 8) LblPanel->setFixedWidth(w);
  if (h > kLeastPanelHeight && h < work.height() - 10) LblPanel->setFixedHeight(h);
  LblTagImage->setGeometry(0, 0, LblPanel->width(), LblPanel->height());
}

// Goes through all labels so that the one lit before goes dark again; a null pointer darkens them
// all. An unlit label needs no palette change, as its background is not painted.
void TLabelDlg::highlight(QWidget *hovered) {
  const QPalette colours = palette();
  for (QLabel *label : Labels) {
    const bool lit = label == hovered;
    label->setAutoFillBackground(lit);
    if (lit) {
      QPalette p = label->palette();
      p.setColor(QPalette::Window, colours.color(QPalette::Midlight));
      label->setPalette(p);
    }
  }
  Barcode1->SetColor(colours.color(hovered == Barcode1 ? QPalette::Midlight : QPalette::Base));
}

// ---- The picture and the template ----

void TLabelDlg::LoadLayoutFromTemplate() {
  if (m_rebuilding) return;
  m_rebuilding = true;
  m_filling = true;
  applyPanelSize();
  const bool mm = inMm();
  RadioMillimeters->setChecked(mm);
  RadioButtonInches->setChecked(!mm);
  // The order is that of setup items 1 to 8, so item n belongs to edits[n - 1].
  // SaveLayoutToTemplate repeats the array and has to keep the same order.
  QLineEdit *const edits[] = {LblHeight,    LblWidth,      LblGapHeight, LblGapWidth,
                              LblOffsetTop, LblOffsetLeft, LblColumns,   LblRows};
  for (int item = 1; item <= 8; ++item) edits[item - 1]->setText(q(Template.SetupItem(item)));

  Barcode1->hide();
  BarcodeIndex = -1;
  const int count = LblFieldCount(Template);
  const int panelWidth = PanelWidth();
  const int panelHeight = PanelHeight();
  QFont labelFont(kLabelFont);
  labelFont.setPixelSize(kLabelFontPixels);
  // The height of one line in the labels' default font spaces out fields without a top: field 3
  // starts three such lines down, whatever its own font.
  const int stackHeight = QFontMetrics(labelFont).height();
  std::set<QString> substitutes;
  for (int i = 0; i < kFieldLabels; ++i) {
    QLabel *label = Labels[static_cast<size_t>(i)];
    label->hide();
    const std::string name = LblFieldItem(Template, i, kName);
    // Unused labels and fields with a blank name stay hidden.
    if (i >= count || name.empty()) continue;
    // A field without a top stacks under the ones before it.
    if (LblFieldItem(Template, i, kTop).empty())
      LblSetFieldItem(Template, i, kTop, StrFromInt(fieldUnits(i * stackHeight)));
    const int left = onScreen(LblFieldItem(Template, i, kLeft));
    const int top = onScreen(LblFieldItem(Template, i, kTop));
    const std::string font = LblFieldItem(Template, i, kFont);
    const int size = pixelsOf(LblFieldItem(Template, i, kSize));
    label->setText(QString());
    label->move(left, top);
    QFont shown(shownFamily(font), size > 0 ? size : kDefaultFontSize);
    const TLblFontStyle style = LblFontStyleOf(LblFieldItem(Template, i, kStyle));
    shown.setBold(style.Bold);
    shown.setItalic(style.Italic);
    shown.setUnderline(style.Underline);
    shown.setStrikeOut(style.StrikeOut);
    label->setFont(shown);
    label->setProperty(kFieldFontProperty, q(font.empty() ? kEditBoxFont : font));

    if (isBarcodeFont(font)) {
      // If several fields carry the barcode font, the last one takes the control.
      BarcodeIndex = i;
      const std::string hint = kBarcodeOf + name;
      // RecordNumber 0 means there is no wine to show. The sample digits then keep the barcode
      // visible, as they do for a wine whose field is empty.
      std::string text = RecordNumber > 0 ? CellarGetField(Record, IniFieldNameToID(name), 0) : "";
      Barcode1->SetText(text.empty() ? kNoBarcodeText : text);
      Barcode1->SetAutoSizing(true);
      Barcode1->setToolTip(q(hint));
      SpeedButtonBarcode->setToolTip(q("Remove " + hint));
      // The barcode is as high as the label asks for in the field's font, at least 1 pixel and at
      // most the maximum set in buildPanel.
      Barcode1->resize(Barcode1->width(), std::max(1, label->sizeHint().height()));
      Barcode1->DrawBarcode(nullptr, 0);
      // The stored left is the barcode's centre: with a left of 120 and a barcode 100 wide, the
      // control goes to 70. Drawing comes first because the shift depends on the control's width.
      Barcode1->move(left - Barcode1->width() / 2, top);
      Barcode1->show();
      // The barcode's label stays hidden but keeps the field's geometry, with its left at the
      // centre. Saving can then treat this field like the others.
      label->setGeometry(left, top, onScreen(LblFieldItem(Template, i, kWidth)),
                         Barcode1->height());
      m_builtPlace[static_cast<size_t>(i)] = label->geometry();
      m_shownWidth[static_cast<size_t>(i)] = label->width();
      continue;
    }

    // The text hangs from the field's top, as it prints: a field cut at the
    // tag's foot loses its foot only.
    const std::string align = LblFieldItem(Template, i, kAlign);
    label->setAlignment((align == "R"   ? Qt::AlignRight
                         : align == "C" ? Qt::AlignHCenter
                                        : Qt::AlignLeft) |
                        Qt::AlignTop);
    std::string caption;
    if (isTextField(name)) {
      caption = name.substr(std::string(kLblTextPrefix).size());
    } else if (RecordNumber > 0) {
      caption = CellarGetField(Record, IniFieldNameToID(name), 0);
    }
    // A field without a value shows its name in brackets, so that it can still be seen, clicked
    // and moved.
    if (caption.empty() && !isTextField(name)) caption = "[" + name + "]";
    label->setText(q(caption));
    label->setToolTip(q(caption));
    LogLine(StrFromInt(i) + " " + caption);
    // QFontInfo reports the face the system really uses. The set keeps one note for each replaced
    // font, however many fields share it.
    if (QFontInfo(shown).family().compare(shown.family(), Qt::CaseInsensitive) != 0)
      substitutes.insert(shown.family() + " → " + QFontInfo(shown).family());
    label->show();

    // Every field keeps its own width, whatever its alignment; a field
    // without one is as wide as its text.
    const QSize text = label->sizeHint();
    const int own = onScreen(LblFieldItem(Template, i, kWidth));
    QRect place(left, top, own > 0 ? own : text.width(), text.height());
    // A field that runs past the tag ends inside it.
    bool clamped = false;
    if (place.left() + place.width() > panelWidth) {
      // On a panel 200 wide, a field at 150 with width 80 would end at 230; it is cut to 200 - 150
      // - 1 = 49.
      place.setWidth(panelWidth - place.left() - 1);
      clamped = true;
    }
    if (place.top() + place.height() > panelHeight) {
      place.setHeight(panelHeight - place.top() - 1);
      clamped = true;
    }
    // Only shortened fields are rewritten. The others keep their stored text with its decimals.
    if (clamped) {
      LblSetFieldItem(Template, i, kTop, StrFromInt(fieldUnits(place.top())));
      LblSetFieldItem(Template, i, kLeft, StrFromInt(fieldUnits(place.left())));
      LblSetFieldItem(Template, i, kWidth, StrFromInt(fieldUnits(place.width())));
      LblSetFieldItem(Template, i, kHeight, StrFromInt(fieldUnits(place.height())));
    }
    // Recorded before the label is widened for its text: fieldPlace needs both this true width and
    // the shown width kept below.
    m_builtPlace[static_cast<size_t>(i)] = place;
    // A tag's field prints whole, however narrow the field: the picture shows
    // the whole text too, as far as the tag goes.
    place.setWidth(std::max(place.width(), std::min(text.width(), panelWidth - place.left() - 1)));
    label->setGeometry(place);
    m_shownWidth[static_cast<size_t>(i)] = place.width();
  }
  if (BarcodeIndex < 0) {
    SpeedButtonBarcode->setToolTip(kAddBarcode);
    LblBarcodeWarning->clear();
  } else {
    // The warning is read after the barcode has been given its text and drawn.
    LblBarcodeWarning->setText(q(Barcode1->Warning()));
  }
  LblBarcodeWarning->setVisible(!LblBarcodeWarning->text().isEmpty());
  // The menu entry repeats the button's hint, so both offer to add a barcode or to remove the
  // present one.
  InsertBarcode1->setText(SpeedButtonBarcode->toolTip());
  QStringList notes;
  for (const QString &note : substitutes) notes << note;
  LblFontNote->setText(notes.isEmpty() ? QString()
                                       : QStringLiteral("Fonts shown and printed as: ") +
                                             notes.join(QStringLiteral(", ")));
  LblFontNote->setVisible(!notes.isEmpty());

  // The outline picture fits a printable tag's size only.
  const QSize tagSize(PrintUnitsToPixels(kTagWidthMm, true, ppi()),
                      PrintUnitsToPixels(kTagHeightMm, true, ppi()));
  const char *picture = kImageNoTag;
  if (TagOutline) {
    SpeedButtonTagOutline->setToolTip("Hide Tag Outline");
    // The comparison is exact, in pixels. With another size the outline button is disabled and the
    // picture without an outline is chosen, while TagOutline keeps the user's wish.
    const bool fits = LblPanel->size() == tagSize;
    SpeedButtonTagOutline->setEnabled(fits);
    if (fits) picture = kImageTagShape;
  } else {
    SpeedButtonTagOutline->setToolTip("Show Tag Outline");
  }
  const std::string file = Ini().IMG_DIR + picture;
  QImage image;
  // A missing or unreadable picture leaves the background empty, and the fields can still be
  // edited.
  if (QFileInfo::exists(q(file)) && DoImageLoadPicture(image, file))
    LblTagImage->setPixmap(QPixmap::fromImage(image));
  else
    LblTagImage->clear();
  LblTagImage->setProperty("picture", QString::fromLatin1(picture));
  LblTagImage->lower();

  const bool room = count < kLblMaxFields;
  SpeedButtonField->setEnabled(room);
  SpeedButtonText->setEnabled(room);
  SpeedButtonBarcode->setEnabled(room);
  m_filling = false;
  m_rebuilding = false;
  update();
}

// Reads the labels and edit boxes into the template. It must run while labels and fields still
// match by index, which means before a field is deleted and after a rebuild that followed an
// addition.
void TLabelDlg::SaveLayoutToTemplate() {
  const int count = std::min(LblFieldCount(Template), kFieldLabels);
  const int panelWidth = PanelWidth();
  const int panelHeight = PanelHeight();
  for (int i = 0; i < count; ++i) {
    if (LblFieldItem(Template, i, kName).empty()) continue;
    QLabel *label = Labels[static_cast<size_t>(i)];
    QRect place = fieldPlace(i);
    const QRect unclamped = place;
    // The margin here is one pixel wider than in the rebuild. A field at 150 on a 200-pixel panel,
    // cut to 49 there, becomes 48 here; later passes leave it at 48.
    if (place.left() + place.width() >= panelWidth - 2)
      place.setWidth(std::max(0, panelWidth - place.left() - 2));
    if (place.top() + place.height() >= panelHeight)
      place.setHeight(std::max(0, panelHeight - place.top() - 1));
    // The barcode's hidden label is not resized, since the visible control is placed separately.
    if (i != BarcodeIndex && place != unclamped) label->setGeometry(place);
    const QFont font = label->font();
    storeLabelPlace(i, place);
    LblSetFieldItem(Template, i, kFont, a(label->property(kFieldFontProperty).toString()));
    // The rebuild gives each shown field a font in points. A label still wearing its default
    // pixel-sized font would answer -1 here.
    LblSetFieldItem(Template, i, kSize, StrFromInt(font.pointSize()));
    LblSetFieldItem(
        Template, i, kStyle,
        LblFontStyleLetters(font.bold(), font.italic(), font.underline(), font.strikeOut()));
  }
  Template.set_sReportSetupUnits(RadioMillimeters->isChecked() ? "M" : "I");
  QLineEdit *const edits[] = {LblHeight,    LblWidth,      LblGapHeight, LblGapWidth,
                              LblOffsetTop, LblOffsetLeft, LblColumns,   LblRows};
  for (int item = 1; item <= 8; ++item) Template.SetSetupItem(item, a(edits[item - 1]->text()));
}

// Makes sure there is a usable tag before the first drawing. A template without a height gets the
// whole factory tag; m_showing blocks a nested call meanwhile.
void TLabelDlg::ShowStep() {
  if (m_showing) return;
  m_showing = true;
  if (Template.sReportSetupHeight().empty()) factoryTag(true);
  if (StrToFloatTolerant(Template.sReportSetupHeight()) == 0 ||
      StrToFloatTolerant(Template.sReportSetupWidth()) == 0) {
    // A size that reads as zero gets the factory measurements at once, so that the panel can be
    // drawn. The fields follow at the next timer tick through NewTagPending.
    LblApplyFactorySetup(Template, LblFactoryTagSetup(), true);
    TagMode = true;
    NewTagPending = true;
  }
  LoadLayoutFromTemplate();
  m_showing = false;
}

// ---- The mouse ----

bool TLabelDlg::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                     type == QEvent::MouseButtonRelease;
  // Everything but press, move and release goes on as usual, including the separate event that
  // opens a context menu.
  if (!mouse) return QDialog::eventFilter(watched, event);
  auto *e = static_cast<QMouseEvent *>(event);
  for (int i = 0; i < kFieldLabels; ++i) {
    if (watched != Labels[static_cast<size_t>(i)]) continue;
    if (type == QEvent::MouseButtonPress) Label1MouseDown(i, e);
    if (type == QEvent::MouseMove) Label1MouseMove(i, e);
    if (type == QEvent::MouseButtonRelease) Label1MouseUp(i, e);
    // The field takes its own mouse: a press on it is no press on the tag.
    return true;
  }
  if (watched == LblPanel) {
    if (type == QEvent::MouseButtonPress) LblPanelMouseDown(e);
    if (type == QEvent::MouseMove) LblPanelMouseMove(e);
    if (type == QEvent::MouseButtonRelease) LblPanelMouseUp(e);
    // Returning false lets the panel handle the event itself as well.
    return false;
  }
  if (type == QEvent::MouseMove) FormMouseMove();
  return QDialog::eventFilter(watched, event);
}

void TLabelDlg::Label1MouseDown(int index, QMouseEvent *event) {
  // Any button marks the field, so a right click chooses the one its menu will act on. Just the
  // left button goes on to start a drag.
  SelectedIndex = index;
  LastSelectedIndex = index;
  if (event->button() != Qt::LeftButton) return;
  PressPoint = event->position().toPoint();
  // The cursor set while hovering decides whether this drag sizes or moves the field.
  WidthResize = Labels[static_cast<size_t>(index)]->cursor().shape() == Qt::SizeHorCursor;
}

void TLabelDlg::Label1MouseMove(int index, QMouseEvent *event) {
  QLabel *label = Labels[static_cast<size_t>(index)];
  const QPoint at = event->position().toPoint();
  if (!(event->buttons() & Qt::LeftButton)) {
    // Near the right edge the field is sized, elsewhere moved; what a press
    // starts stays for the whole drag.
    WidthResize = label->width() - at.x() < kEdgeGrab;
    label->setCursor(WidthResize ? Qt::SizeHorCursor : Qt::PointingHandCursor);
    PressPoint = {-1, -1};
  } else if (SelectedIndex == index && WidthResize) {
    // Positions are relative to the label, so the pointer's x is the new width. The minimum of 1
    // keeps a drag to the left from making it vanish.
    label->resize(std::max(1, at.x()), label->height());
  } else if (SelectedIndex == index && PressPoint.x() >= 0) {
    // Keeps the grabbed spot under the pointer: a label at 40, grabbed at 10 and now pointed at
    // 25, moves to 40 + 25 - 10 = 55.
    label->move(label->pos() + at - PressPoint);
  }
  highlight(label);
  LabelXY->setText(q(PrintPositionText(label->x(), label->y(), inMm(), ppi())));
}

void TLabelDlg::Label1MouseUp(int index, QMouseEvent *event) {
  (void)event;
  // A plain click stores no new lengths, as the place equals the one last built. The count test
  // covers a label whose field is no longer in the template.
  if (SelectedIndex == index && index < LblFieldCount(Template))
    storeLabelPlace(index, fieldPlace(index));
  SelectedIndex = -1;
  PressPoint = {-1, -1};
}

void TLabelDlg::Barcode1MouseDown(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton) return;
  PressPoint = event->position().toPoint();
  SelectedIndex = BarcodeIndex;
  LastSelectedIndex = BarcodeIndex;
}

// The barcode control drags and sizes itself (a band shows where it goes);
// the field follows it when the button is let go.
void TLabelDlg::Barcode1MouseMove(QMouseEvent *event) {
  (void)event;
  highlight(Barcode1);
  LabelXY->setText(q(PrintPositionText(Barcode1->x(), Barcode1->y(), inMm(), ppi())));
}

void TLabelDlg::Barcode1MouseUp(QMouseEvent *event) {
  (void)event;
  // The other fields are saved first because the load below redraws them from the template. It
  // also writes the barcode's old place, which storeLabelPlace then replaces.
  SaveLayoutToTemplate();
  if (BarcodeIndex >= 0) {
    const QRect place = Barcode1->geometry();
    // The reverse of the rebuild: a control at 70 with width 100 is stored with its left at 120,
    // its centre.
    const QRect field(place.left() + place.width() / 2, place.top(), place.width(), place.height());
    Labels[static_cast<size_t>(BarcodeIndex)]->setGeometry(field);
    storeLabelPlace(BarcodeIndex, field);
  }
  SelectedIndex = -1;
  PressPoint = {-1, -1};
  LoadLayoutFromTemplate();
}

void TLabelDlg::LblPanelMouseDown(QMouseEvent *event) {
  // Set for every button, so after a right click the "Insert" commands put the new field where the
  // menu was opened.
  PanelClickPoint = event->position().toPoint();
  SelectedIndex = -1;
  if (event->button() != Qt::LeftButton) return;
  const Qt::CursorShape shape = LblPanel->cursor().shape();
  // 1 sizes the width, 2 the height and 0 neither. As with the fields, the hover cursor decides.
  PanelResize = shape == Qt::SizeHorCursor ? 1 : shape == Qt::SizeVerCursor ? 2 : 0;
}

void TLabelDlg::LblPanelMouseMove(QMouseEvent *event) {
  // Sizing below changes an edit box, whose handler rebuilds the picture and resizes the panel
  // under the pointer. A move event arriving from that is dropped.
  if (m_panelMoving) return;
  m_panelMoving = true;
  const QPoint at = event->position().toPoint();
  // With no left button down no drag can be in progress, so leftovers from a release that did not
  // arrive here are cleared.
  if (!(event->buttons() & Qt::LeftButton)) {
    PressPoint = {-1, -1};
    SelectedIndex = -1;
    WidthResize = false;
    PanelResize = 0;
  }
  if (PanelResize == 0) {
    // The right edge is tested first, so in the bottom right corner the width is sized.
    if (PanelWidth() - at.x() < kEdgeGrab)
      LblPanel->setCursor(Qt::SizeHorCursor);
    else if (PanelHeight() - at.y() < kEdgeGrab)
      LblPanel->setCursor(Qt::SizeVerCursor);
    else
      LblPanel->setCursor(Qt::ArrowCursor);
  }
  highlight(nullptr);
  LabelXY->setText(q(PrintPositionText(at.x(), at.y(), inMm(), ppi())));
  if (PanelResize != 0) {
    LabelXY->setText("Size");
    // The drag writes the new length into the edit box, and the box's change handler stores it and
    // resizes the panel. Dragging and typing thus share one path and one set of limits.
    if (PanelResize == 1)
      LblWidth->setText(q(PrintPixelsToUnitText(std::max(1, at.x()), inMm(), ppi())));
    else
      LblHeight->setText(q(PrintPixelsToUnitText(std::max(1, at.y()), inMm(), ppi())));
  }
  m_panelMoving = false;
}

void TLabelDlg::LblPanelMouseUp(QMouseEvent *event) {
  (void)event;
  PanelResize = 0;
}

void TLabelDlg::FormMouseMove() { LabelXY->clear(); }

// ---- Fields ----

void TLabelDlg::addField(const std::string &name, const std::string &font, QPoint at) {
  // An empty name means that nothing was chosen, and nothing is added.
  if (name.empty()) return;
  if (!LblAddField(Template, name, font, fieldUnits(at.x()), fieldUnits(at.y()),
                   fieldUnits(PanelWidth()), fieldUnits(PanelHeight()))) {
    ConfirmMessage(kSorryFull);
    return;
  }
  LoadLayoutFromTemplate();
  // The height is known after the rebuild has measured the new field, which is the last in the
  // list.
  takeLabelHeights(LblFieldCount(Template) - 1);
}

void TLabelDlg::addTextField(QPoint at) {
  // Tested before the question, so the user does not enter a text that could not be added.
  if (LblFieldCount(Template) >= kLblMaxFields) {
    ConfirmMessage(kSorryFull);
    return;
  }
  const std::string text = FldSelectPickField("", kLblTextPrefix, kEnterText);
  // The prefix alone means that no words were entered. The prefix also serves as the font marker,
  // which shownFamily turns into the edit boxes' font.
  if (text.size() > std::string(kLblTextPrefix).size()) addField(text, kLblTextPrefix, at);
}

void TLabelDlg::addBarcode(QPoint at) {
  if (LblFieldCount(Template) >= kLblMaxFields) {
    ConfirmMessage(kSorryFull);
    return;
  }
  const std::string name = FldSelectPickField("", Ini().sIniBarcodeFieldChoices, kSelectField);
  // The field's left is the barcode's centre: a new barcode starts at the point.
  addField(name, kLblBarcodeFont, {at.x() + PanelWidth() / 4, at.y()});
}

void TLabelDlg::removeBarcode(bool ask) {
  if (BarcodeIndex < 0) return;
  if (ask && !ConfirmOK(29, "Remove the barcode from the tag?")) return;
  // Deleting moves the later fields down by one while the labels stay put. Saved afterwards, the
  // places would land on the wrong fields; the rebuild then matches both again. The remembered
  // indexes are dropped for the same reason.
  SaveLayoutToTemplate();
  LblDeleteField(Template, BarcodeIndex);
  SelectedIndex = LastSelectedIndex = -1;
  LoadLayoutFromTemplate();
}

void TLabelDlg::InsertField1Click() {
  if (LblFieldCount(Template) >= kLblMaxFields) {
    ConfirmMessage(kSorryFull);
    return;
  }
  addField(FldSelectPickField("", Ini().sIniFieldChoices, kSelectField), "", PanelClickPoint);
}

void TLabelDlg::SpeedButtonFieldClick() {
  if (LblFieldCount(Template) >= kLblMaxFields) {
    ConfirmMessage(kSorryFull);
    return;
  }
  addField(FldSelectPickField("", Ini().sIniFieldChoices, kSelectField), "", {0, 0});
}

void TLabelDlg::InsertText1Click() { addTextField(PanelClickPoint); }

void TLabelDlg::SpeedButtonTextClick() { addTextField({0, 0}); }

// The menu command removes the barcode without asking, whereas the speed button asks first.
void TLabelDlg::InsertBarcode1Click() {
  if (BarcodeIndex >= 0)
    removeBarcode(false);
  else
    addBarcode(PanelClickPoint);
}

void TLabelDlg::SpeedButtonBarcodeClick() {
  if (BarcodeIndex >= 0)
    removeBarcode(true);
  else
    addBarcode({0, 0});
}

void TLabelDlg::RemoveBarcode1Click() { removeBarcode(true); }

void TLabelDlg::Changefieldtodisplay1Click() { Field1Click(); }

// A text field asks for its text, a barcode for the field it carries, any
// other field for the field it shows.
void TLabelDlg::Field1Click() {
  const int field = ActionField();
  // With no fields ActionField answers 0, and this test ends the command.
  if (field >= LblFieldCount(Template)) return;
  const std::string current = LblFieldItem(Template, field, kName);
  std::string chosen;
  if (isTextField(current))
    chosen = FldSelectPickField(current, current, kEnterText);
  else if (field == BarcodeIndex)
    chosen = FldSelectPickField(current, Ini().sIniBarcodeFieldChoices, kChangeField);
  else
    chosen = FldSelectPickField(current, Ini().sIniFieldChoices, kChangeField);
  // A cancelled choice, the same choice or a text without words leaves the field as it is.
  if (chosen.empty() || chosen == current || chosen == kLblTextPrefix) return;
  SaveLayoutToTemplate();
  LblSetFieldItem(Template, field, kName, chosen);
  LoadLayoutFromTemplate();
}

// Alignment is drawn in the rebuild, so the code is just stored between the save and the load.
void TLabelDlg::setAlignment(const char *code) {
  const int field = ActionField();
  if (field >= LblFieldCount(Template)) return;
  SaveLayoutToTemplate();
  LblSetFieldItem(Template, field, kAlign, code);
  LoadLayoutFromTemplate();
}

void TLabelDlg::Align1Click() { setAlignment("L"); }
void TLabelDlg::AlignRight1Click() { setAlignment("R"); }
void TLabelDlg::AlignCenter1Click() { setAlignment("C"); }

void TLabelDlg::Font1Click() {
  const int field = ActionField();
  // A barcode is recognised by its font name, so giving it an ordinary font would turn it into a
  // text column.
  if (field >= LblFieldCount(Template) || field == BarcodeIndex) return;
  QLabel *label = Labels[static_cast<size_t>(field)];
  // Fonts that scale, as a printer's do; colour, underline and strike-out
  // are no part of a tag's field.
  QFontDialog dialog(label->font(), this);
  dialog.setObjectName("FontDialog");
  dialog.setOptions(QFontDialog::ScalableFonts | QFontDialog::DontUseNativeDialog);
  for (QGroupBox *group : dialog.findChildren<QGroupBox *>()) {
    // The group is found by its English title. If no title matches, the effects stay visible, and
    // the two calls after the dialog still remove underline and strike-out.
    if (group->title().contains(QStringLiteral("Effects"), Qt::CaseInsensitive)) group->hide();
  }
  if (dialog.exec() != QDialog::Accepted) return;
  QFont chosen = dialog.selectedFont();
  chosen.setUnderline(false);
  chosen.setStrikeOut(false);
  label->setFont(chosen);
  // The marker or old name is replaced together with the label's font; otherwise the save would
  // write the former name back.
  label->setProperty(kFieldFontProperty, chosen.family());
  // The field is as high as its new font: the height is stored with it.
  label->resize(label->width(), label->sizeHint().height());
  SaveLayoutToTemplate();
  LoadLayoutFromTemplate();
}

// Asks for one length in the template's unit. Saving first makes the offered value match the
// picture. The conversion uses kLblFieldPpi and not the screen's resolution, so the answer does
// not depend on the monitor.
void TLabelDlg::askLength(int field, int item, const char *prompt) {
  if (field < 0 || field >= LblFieldCount(Template)) return;
  SaveLayoutToTemplate();
  const double pixels = StrToFloatTolerant(LblFieldItem(Template, field, item));
  const std::string shown = PrintPixelsToUnitText(pixels, inMm(), kLblFieldPpi);
  const std::string answer = ConfirmInputBox(kCaption, prompt, shown);
  // Confirming the offered text changes nothing, which keeps a stored value more exact than the
  // text shown.
  if (answer.empty() || answer == shown) return;
  // Two decimals are kept: one inch is stored as the value of kLblFieldPpi followed by ".00", and
  // millimetres keep their fraction.
  LblSetFieldItem(Template, field, item,
                  StrFromFloatDecimals(2, PrintUnitTextToPixels(answer, inMm(), kLblFieldPpi)));
  LoadLayoutFromTemplate();
}

void TLabelDlg::Width1Click() { askLength(ActionField(), kWidth, "Enter Field Width"); }
void TLabelDlg::Left1Click() { askLength(ActionField(), kLeft, "Enter Left of Field"); }
void TLabelDlg::Top1Click() { askLength(ActionField(), kTop, "Enter Top of Field"); }
// Without a barcode the index is -1, which askLength refuses.
void TLabelDlg::BarcodeLeft1Click() { askLength(BarcodeIndex, kLeft, "Enter Left of Barcode"); }
void TLabelDlg::BarcodeTop1Click() { askLength(BarcodeIndex, kTop, "Enter Top of Barcode"); }

void TLabelDlg::Delete1Click() {
  const int field = ActionField();
  if (field >= LblFieldCount(Template)) return;
  SaveLayoutToTemplate();
  LblDeleteField(Template, field);
  SelectedIndex = LastSelectedIndex = -1;
  // ShowStep instead of a plain load also checks that the template still has a usable size.
  ShowStep();
}

void TLabelDlg::LblCanvasPopupMenuPopup() { SelectedIndex = -1; }

// ---- Size, units and offsets ----

void TLabelDlg::LblWidthChange() {
  // The rebuild fills this box too; without the test it would store its own text and call itself
  // again. No save is needed before the load, since finished drags are already stored.
  if (m_filling) return;
  Template.set_sReportSetupWidth(a(LblWidth->text()));
  LoadLayoutFromTemplate();
}

void TLabelDlg::LblHeightChange() {
  if (m_filling) return;
  Template.set_sReportSetupHeight(a(LblHeight->text()));
  LoadLayoutFromTemplate();
}

// A click on the unit already shown changes nothing.
void TLabelDlg::RadioMillimetersClick() {
  // Compares the button with the template's unit, which still holds the old one after a real
  // change.
  if (m_rebuilding || RadioMillimeters->isChecked() == inMm()) return;
  LblSwitchUnits(Template, m_lengths);
  LogLine("TLabelDlg.RadioMillimetersClick " + Template.sReportSetupUnits());
  LoadLayoutFromTemplate();
}

// The offset as given, in millimetres: one shown in inches and not typed
// over is remembered as it was, not as its rounded conversion.
void TLabelDlg::LblOffsetLeftExit() {
  m_lengths.Take(Template);
  LblRememberOffsetLeft(TagMode, StrToFloatTolerant(m_lengths.Shown(kSetupOffsetLeft, true)));
}

void TLabelDlg::LblOffsetTopExit() {
  m_lengths.Take(Template);
  LblRememberOffsetTop(TagMode, StrToFloatTolerant(m_lengths.Shown(kSetupOffsetTop, true)));
  // Leaving the top offset also marks the template as a tag or a label, following the current
  // mode.
  if (TagMode)
    Template.set_sReportSetupIsTag("Y");
  else
    Template.set_sReportSetupIsLabel("Y");
}

// ---- Default layouts ----

void TLabelDlg::applyFactorySetup(const TLblFactorySetup &setup) {
  // Read before the factory setup overwrites the template's unit. The factory lengths are in
  // millimetres, so they are noted in m_lengths first and then converted if inches were in use.
  const bool mm = factoryInMm();
  LblApplyFactorySetup(Template, setup, true);
  m_lengths.Take(Template);
  if (!mm) LblSwitchUnits(Template, m_lengths);
}

void TLabelDlg::factoryTag(bool fields) {
  applyFactorySetup(LblFactoryTagSetup());
  TagMode = true;
  if (fields) {
    // The placing needs the panel's final size and the drawn barcode's height, so both come before
    // it.
    applyPanelSize();
    Barcode1->DrawBarcode(nullptr, 0);
    LblPlaceFactoryTagFields(Template, kLblFieldPpi, fieldUnits(PanelWidth()),
                             fieldUnits(PanelHeight()), fieldUnits(Barcode1->height()));
    TagOutline = true;
    // The order matters: the load measures the texts, their heights are stored and the save cuts
    // what runs past the edge. The finished CSV then becomes the remembered default, which Cancel
    // puts back.
    LoadLayoutFromTemplate();
    takeLabelHeights(0);
    SaveLayoutToTemplate();
    Ini().inisTagDefaultFieldsPrintable = Template.ToCsv();
  }
  LoadLayoutFromTemplate();
}

void TLabelDlg::factoryLabel() {
  applyFactorySetup(LblFactoryLabelSetup());
  TagMode = false;
  TagOutline = false;
  applyPanelSize();
  // Like the factory tag but without a barcode, so no barcode height is passed and none has to be
  // drawn.
  LblPlaceFactoryLabelFields(Template, kLblFieldPpi, fieldUnits(PanelWidth()),
                             fieldUnits(PanelHeight()));
  LoadLayoutFromTemplate();
  takeLabelHeights(0);
  SaveLayoutToTemplate();
  Ini().inisTagDefaultFieldsAdhesive = Template.ToCsv();
  LoadLayoutFromTemplate();
}

void TLabelDlg::SpeedButtonNewTagClick() {
  std::string &remembered = Ini().inisTagDefaultFieldsPrintable;
  // A remembered layout is used if there is one and the template already has a height. Otherwise
  // the factory tag is built, which also fills the remembered default.
  if (!Template.sReportSetupHeight().empty() && !remembered.empty()) {
    LblTakeRememberedDefault(Template, remembered, OneRecord);
    TagMode = true;
    TagOutline = true;
    LoadLayoutFromTemplate();
    return;
  }
  factoryTag(true);
}

void TLabelDlg::SpeedButtonNewLabelClick() {
  std::string &remembered = Ini().inisTagDefaultFieldsAdhesive;
  // The default label's name stands in the setting for "no layout of its own yet". factoryLabel
  // later replaces it with a full CSV, so the next new label takes that one.
  if (remembered.empty()) remembered = kLblDefaultLabelName;
  if (remembered != kLblDefaultLabelName) {
    LblTakeRememberedDefault(Template, remembered, OneRecord);
    TagMode = false;
    TagOutline = false;
    LoadLayoutFromTemplate();
    return;
  }
  factoryLabel();
}

void TLabelDlg::ButtonDefaultTagClick() {
  // Forgets the user's default tag. factoryTag then stores the factory layout in its place, and
  // Cancel still brings the old one back.
  Ini().inisTagDefaultFieldsPrintable.clear();
  factoryTag(true);
  Template.set_sReportSetupIsTag("Y");
  SpeedButtonTagOutline->setEnabled(true);
}

void TLabelDlg::ButtonDefaultLabel4x14Click() {
  Ini().inisTagDefaultFieldsAdhesive = kLblDefaultLabelName;
  Template.set_sReportSetupIsLabel("Y");
  factoryLabel();
  SpeedButtonTagOutline->setEnabled(false);
}

// ---- Other buttons ----

void TLabelDlg::SpeedButtonTagOutlineClick() {
  TagOutline = !TagOutline;
  // The save keeps the current layout; the load then chooses the picture from the new TagOutline.
  SaveLayoutToTemplate();
  LoadLayoutFromTemplate();
}

void TLabelDlg::stepWine(bool forward) {
  // With a single record there is no filter to step through, even if this is called while the
  // buttons are disabled.
  if (OneRecord) return;
  if (forward)
    CellarFindNextMatch(Record, RecordNumber, Filter);
  else
    CellarFindPreviousMatch(Record, RecordNumber, Filter);
  SaveLayoutToTemplate();
  LoadLayoutFromTemplate();
}

void TLabelDlg::ButtonBackClick() { stepWine(false); }
void TLabelDlg::ButtonForwardClick() { stepWine(true); }

// The template as it stands, previewed with the first tag of the sheet
// asked for. Its tags are the wines' own: printing them moves "Previous
// Printed Tag" only on, never back.
void TLabelDlg::PrintButtonClick() {
  // The load between the two saves measures and shortens the fields once more, so the CSV handed
  // to the report agrees with the picture on the screen.
  SaveLayoutToTemplate();
  LoadLayoutFromTemplate();
  SaveLayoutToTemplate();
  RunNamedReport("", Record, Template.ToCsv(), true, true, false);
}

void TLabelDlg::SpeedButtonOpenClick() {
  const std::string path =
      FileDialogOpen(kLblLoadTitle, IOCellarDefaultFolder(), kLblFileExt, kLblFileFilter);
  TTagTemplateFile file;
  // Nothing in the template has changed up to here, so a cancelled choice or a failed load keeps
  // the present layout.
  if (path.empty() || !LoadTagTemplateFile(path, file)) return;
  TagOutline = file.Outline;
  Template.set_sReportSetup(file.Setup);
  Template.set_sReportFieldListCsv(file.FieldList);
  // Anything not marked "Y" as a label counts as a tag.
  TagMode = Template.sReportSetupIsLabel() != "Y";
  SelectedIndex = LastSelectedIndex = -1;
  // There is no save before this load: the labels still hold the old layout's places and would
  // overwrite the opened one.
  LoadLayoutFromTemplate();
}

void TLabelDlg::SpeedButtonSaveClick() {
  SaveLayoutToTemplate();
  const std::string path =
      FileDialogSave(kLblSaveTitle, IOCellarDefaultFolder(), kLblFileExt, kLblFileFilter);
  if (path.empty()) return;
  Template.ToCsv();
  SaveTagTemplateFile(path, {TagOutline, Template.sReportSetup(), Template.sReportFieldListCsv()});
}

void TLabelDlg::SpeedButtonHelpClick() { MainShowHelpTopic(kHelpTopic); }

void TLabelDlg::Timer2PerSecTimer() {
  if (!NewTagPending) return;
  // Cleared before the work starts, so a later tick cannot build the tag a second time.
  NewTagPending = false;
  SpeedButtonNewTagClick();
}

// ---- Closing ----

void TLabelDlg::CancelBtnClick() {
  Cancelled = true;
  reject();
}

void TLabelDlg::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Its frame known now, the dialog fits the screen with it.
  if (!event->spontaneous()) FitOnScreen(this);
}

void TLabelDlg::closeEvent(QCloseEvent *event) {
  // The close box closes without Cancel: the defaults are stored, but the
  // caller hears that nothing was saved.
  m_closing = true;
  // Qt's close handler calls reject(), which reaches done() while m_closing is still set. Escape
  // calls reject() without it and therefore counts as Cancel.
  QDialog::closeEvent(event);
  m_closing = false;
}

void TLabelDlg::done(int result) {
  // Decided before storing, because StoreSelectedTagTemplate is told whether the user cancelled.
  if (result != QDialog::Accepted && !m_closing) Cancelled = true;
  // The layout is stored at the first call only. The timer is stopped before it, so a pending new
  // tag cannot replace the layout while it is being saved.
  if (!m_closeStored) {
    m_closeStored = true;
    Timer2PerSec->stop();
    SaveLayoutToTemplate();
    StoreSelectedTagTemplate(Template, TagMode, Cancelled);
  }
  QDialog::done(result);
}

// ---- Opening ----

bool ShowTagLayoutDialog(const TCellar &record, std::string &definition, bool printButtonVisible) {
  if (designerOpen()) return false;
  designerOpen() = true;
  // Copied before the dialog exists, because ShowStep may already replace a remembered default
  // when it builds a factory tag.
  const TDefaultsKept kept = keepDefaults();
  const std::string given = definition;
  bool saved = false;
  {
    // The inner block destroys the dialog before designerOpen is cleared, so two designers cannot
    // exist at once.
    TLabelDlg dialog(MainForm());
    TRuleOrReport &tmpl = dialog.Template;
    dialog.Record = record;
    tmpl.IsReport = true;
    tmpl.FromCsv(definition);
    // A template marked as neither kind is treated as a tag, and the mark is written into the
    // definition as well.
    if (tmpl.sReportSetupIsTag() != "Y" && tmpl.sReportSetupIsLabel() != "Y") {
      tmpl.set_sReportSetupIsTag("Y");
      definition = tmpl.ToCsv();
    }
    dialog.TagMode = tmpl.sReportSetupIsLabel() != "Y";
    dialog.TagOutline = dialog.TagMode;
    dialog.PrintButton->setVisible(printButtonVisible);
    // The template's own rule becomes the filter that "Previous" and "Next" search with.
    RuleParseRule(tmpl.ToCsv(), dialog.Filter, dialog.FilterParts);
    dialog.OneRecord = tmpl.sReportOptionOneRecordOnly() == "Y" || tmpl.sName() == kSelectedTags;
    if (dialog.OneRecord) {
      // Here 1 just says that a wine is present, which makes the rebuild show the record's values.
      dialog.RecordNumber = 1;
      dialog.ButtonBack->setEnabled(false);
      dialog.ButtonForward->setEnabled(false);
    } else {
      dialog.RecordNumber = 0;
      // The search starts before the first record. If no wine matches, the number 0 makes the
      // fields show their names in brackets.
      if (!CellarFindNextMatch(dialog.Record, dialog.RecordNumber, dialog.Filter)) {
        dialog.RecordNumber = 0;
        dialog.Record = BlankRecord();
      }
    }
    tmpl.ToCsv();
    // A template without a setup borrows it from the remembered default tag. It has to happen
    // before ShowStep, which would otherwise find no height and build the factory tag.
    if (tmpl.sReportSetup().empty())
      tmpl.set_sReportSetup(
          RuleCsvGetItem(kRuleCsvReportBase + 1, Ini().inisTagDefaultFieldsPrintable));
    LblEnsureWineTagsReportType();
    dialog.ShowStep();
    // As large as its controls ask, as far as the screen goes.
    dialog.resize(dialog.sizeHint());
    FitOnScreen(&dialog);
    if (dialog.exec() == QDialog::Accepted) {
      LblEnsureWineTagsReportType();
      definition = tmpl.ToCsv();
      // The saved layout also becomes the remembered default of its kind, which the next new tag
      // or label starts from.
      if (tmpl.sReportSetupIsTag() == "Y") Ini().inisTagDefaultFieldsPrintable = definition;
      if (tmpl.sReportSetupIsLabel() == "Y") Ini().inisTagDefaultFieldsAdhesive = definition;
      LblEnsureWineTagsReportType();
      saved = true;
    } else if (dialog.Cancelled) {
      restoreDefaults(kept);
      definition = given;
    }
  }
  designerOpen() = false;
  return saved;
}
