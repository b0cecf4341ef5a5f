/*
 * Builds and runs the modal dialog in which a wine's bottles get tags and rack places: a table
 * with one row per bottle on the left, one or two rack grids on the right. The run's data lives in
 * the state behind TagWizard(); TagFillTagGrid and TagShowTagCheckBoxes copy it into the widgets,
 * and DoTagDialogTagAndRackGridKeyUp reads the table's text back into it. One dialog object is
 * kept between runs, so TagWizardShowDialog has TagWizardSetupDialog refresh it before exec(), and
 * then answers from the state's Cancelled flag. Filling is the shared guard: while it is set, the
 * table's handlers ignore changes, as these come from code and not from the user.
 */
#include "ui/tag_wizard_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/commands/main_help.h"
#include "core/commands/tag_wizard_run.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/grid_object.h"
#include "core/model/rack_read.h"
#include "core/model/wine_colours.h"
#include "core/storage/cellar_store.h"
#include "core/storage/rack_edit.h"
#include "core/storage/rack_placement.h"
#include "core/storage/tag_wizard.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/message_table.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "ui/flow_layout.h"
#include "ui/grid_view_widget.h"
#include "ui/main_window.h"
#include "ui/pref_dialog.h"
#include "ui/rack_grid.h"
#include "ui/tag_wizard_racks.h"
#include "ui/window_fit.h"

namespace {

// The tag grid's columns.
enum TTagColumn { kColBottle = 0, kColTag, kColRack, kColColumn, kColRow, kTagColumns };
// The dialog's design size, kept within the screen's work area; its height
// stays this far above the work area's bottom.
constexpr int kDesignWidth = 900;
constexpr int kDesignHeight = 570;
constexpr int kWorkAreaMargin = 35;
// A first run takes this share of the work area (in percent) when it is larger.
constexpr int kScreenShare = 85;
// The options dialog's "Tags and Racks" page.
constexpr int kPrefTagsPage = 1;
constexpr const char *kTagsHelpTopic = "How Do I\\HowdoI-Add Tags To Wines in my Cellar";
constexpr const char *kRacksHelpTopic = "Vintrova\\Racks";
constexpr const char *kReadOnlyHint = "Click any bottle to view its details";

// What the rack side tells a new user, by the flow that opened the wizard.
constexpr const char *kTakeOutHelp =
    "Double-click the bottle to take out (a large disc in the wine's colour), answer the "
    "question, then press OK.";
constexpr const char *kPlaceHelp =
    "Click an empty grey location to place a bottle of this wine that has no place yet (drag on "
    "over empty locations to place more). Drag a bottle to move it; hold Shift to move all of "
    "this wine's bottles in the rack. Double-click a bottle to take it out.";
constexpr const char *kRackSetupHelp =
    "Choose a rack in the Rack list, or create, rename, delete or copy one from the foot of the "
    "list. The check boxes below the rack set how its columns and rows are numbered.";
constexpr const char *kCloseHelp =
    " OK (or the window's close box) keeps the changes; Cancel or Esc forgets them.";
constexpr const char *kReadOnlyHelp =
    "This cellar is read-only: nothing can be changed here. Point at a bottle to see its wine; "
    "close with Cancel.";

// Holds the one dialog for the functions below. The main window owns the dialog and may delete it;
// a QPointer then turns null by itself, so the next DoTagCreateTagDialog builds a new one instead
// of using a dangling pointer.
QPointer<TTagDialog> &dialogPointer() {
  static QPointer<TTagDialog> dialog;
  return dialog;
}

QString q(const std::string &text) { return AnsiToQString(text); }

// Buttons in a QDialog are auto-default unless told otherwise, and Return would then press
// whichever of them has the focus. Switching that off leaves OKBtn, made the default in the
// constructor, as the one that Return presses from elsewhere in the dialog. An empty hint leaves
// the button without a tooltip.
QPushButton *button(QWidget *parent, const char *name, const char *text, const char *hint = "") {
  auto *b = new QPushButton(QString::fromLatin1(text), parent);
  b->setObjectName(QString::fromLatin1(name));
  if (*hint != '\0') b->setToolTip(QString::fromLatin1(hint));
  b->setAutoDefault(false);
  return b;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const char *text) {
  auto *c = new QCheckBox(QString::fromLatin1(text), parent);
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

// A square sized from the font, so that a glyph fits at any text size: a font 16 pixels high gives
// 22 by 22. The label has to fill its own background, or the palette's Window colour set by
// paintSwatch would not show.
QLabel *swatch(QWidget *parent, const char *name) {
  auto *label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignCenter);
  const int size = label->fontMetrics().height() + 6;
  label->setFixedSize(size, size);
  label->setAutoFillBackground(true);
  label->setFrameShape(QFrame::NoFrame);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

void paintSwatch(QLabel *label, uint32_t background, const QString &glyph = QString(),
                 uint32_t glyphColor = 0) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, gridColorToQColor(background));
  palette.setColor(QPalette::WindowText, gridColorToQColor(glyphColor));
  label->setPalette(palette);
  label->setText(glyph);
}

// The dialog's bounds for the run: the stored ones when there are any, else
// the design size, and always within the work area.
void placeDialog(TTagDialog *d) {
  const TIniGlobals &ini = Ini();
  const QRect area = ScreenWorkArea(d);
  QRect bounds;
  // A stored width of 0 stands for "no bounds stored yet"; the other three values are read only
  // when the width is set.
  if (ini.IniRackWizardWidth != 0) {
    bounds = QRect(ini.IniRackWizardLeft, ini.IniRackWizardTop, ini.IniRackWizardWidth,
                   ini.IniRackWizardHeight);
  } else {
    // The design size, or most of a larger screen: the racks get the room.
    bounds = QRect(0, 0, std::max(kDesignWidth, area.width() * kScreenShare / 100),
                   std::max(kDesignHeight, area.height() * kScreenShare / 100));
    // The larger of the two sizes wins for width and height separately. A work area of 1920 by
    // 1040 gives 1632 by 884, while one of 1024 by 768 gives 900 by 652: 85 percent of 1024 is
    // only 870, so the design width holds there.
    bounds.moveCenter(area.center());
  }
  // The normal bounds are set and fitted before the window is maximized, so that leaving the
  // maximized state later brings the user back to a sensible size.
  d->setGeometry(bounds);
  FitOnScreen(d, kWorkAreaMargin);
  if (ini.IniRackWizardWidth != 0 && ini.IniRackWizardState == 1)
    d->setWindowState(Qt::WindowMaximized);
}

// The bottle of a tag grid row; -1 for none.
int bottleOfRow(int row) { return row >= 0 && row < TagWizard().Record.Data.nwStock ? row : -1; }

// A cell without an item reads as empty text, so callers can read any row and column without
// testing first.
QString cellText(const QTableWidget *grid, int row, int col) {
  const QTableWidgetItem *item = grid->item(row, col);
  return item != nullptr ? item->text() : QString();
}

// The help line of the rack side for the run.
std::string rackHelp() {
  // Read-only is tested before the kind of entry, and its text returns without kCloseHelp: that
  // sentence promises that OK keeps the changes, but TagWizardSetupDialog disables OK in a
  // read-only cellar.
  const TTagWizardState &w = TagWizard();
  if (w.ReadOnly) return kReadOnlyHelp;
  std::string help;
  switch (w.EntryKind) {
    case kTagEntryTakeOut:
      help = kTakeOutHelp;
      break;
    case kTagEntryAddWinePage:
      help = kRackSetupHelp;
      break;
    default:
      help = kPlaceHelp;
      break;
  }
  return help + kCloseHelp;
}

// The legend swatches in the wine's colours.
void paintLegend(TTagDialog *d) {
  // Both bottle swatches carry the colour of the wine's type and differ in the glyph, a capital
  // "O" for this wine and a small "o" for others, and in the background. The empty and unavailable
  // swatches show a background alone. The colours depend on the wine, so this runs again at each
  // set-up.
  const TTagWizardState &w = TagWizard();
  const uint32_t typeColour = WineTypeColor(w.Record.Wine.bWineType);
  paintSwatch(d->RackThisWineColor, kRackThisWineMarker, QStringLiteral("O"), typeColour);
  paintSwatch(d->RackUsedColor, kRackOtherWineMarker, QStringLiteral("o"), typeColour);
  paintSwatch(d->RackEmptyColor, kRackEmptyMarker);
  paintSwatch(d->RackUnavailableColor, RackUnavailableMarker());
}

// The last step of showing the dialog, called from showEvent once the grids have their sizes. It
// marks the run as activated and starts it with no empty locations highlighted.
void activate(TTagDialog *d) {
  TTagWizardState &w = TagWizard();
  d->PanelRack->LabelRackColumnRow->clear();
  w.Activated = true;
  w.EmptyHighlit = false;
  // The message comes once the dialog is on screen, so that it stands over it.
  if (w.ActivationMessage != kTagNoActivationMessage) {
    // The number is copied because the timer's function runs after this one has returned. By then
    // the run may be over, hence the test of Running; and with the dialog as the timer's context,
    // the call is dropped if the dialog is deleted first.
    const int message = w.ActivationMessage;
    QTimer::singleShot(0, d, [message] {
      if (TagWizard().Running) ConfirmMsg(message, ConfirmPromptText(message));
    });
  }
  LogLine("< DoTagDialogFormActivate");
}

// The scrolled content's layout. A layout that has a height for its width
// makes the scroll area ask it that height, which sums what the tables would
// like rather than what they need: the content then scrolled, its last rows
// of buttons cut at the window's foot, on a screen with room for all of it.
// Without, the content takes the view's height as long as its minimum fits;
// the word-wrapped texts and wrapped rows inside still get their heights.
class TContentLayout : public QVBoxLayout {
 public:
  using QVBoxLayout::QVBoxLayout;
  bool hasHeightForWidth() const override { return false; }
};

}  // namespace

// ---- The form ----

TTagDialog::TTagDialog(QWidget *parent) : QDialog(parent) {
  // The widgets are made first, then the layouts, and the handlers are connected last, so no
  // signal sent during construction reaches a handler that uses a member not yet set. What depends
  // on the run, such as texts, visibility and enabled states, is set in TagWizardSetupDialog,
  // since this constructor does not run again for a reused dialog.
  setObjectName("TagDialog");
  setWindowTitle("Tag and Rack Wizard");
  setModal(true);
  setSizeGripEnabled(true);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);

  // The tag side.
  PanelTagsLeft = new QWidget(this);
  PanelTagsLeft->setObjectName("PanelTagsLeft");
  MemoRackHelp = new QLabel(q(std::string(kRackSetupHelp)), PanelTagsLeft);
  MemoRackHelp->setObjectName("MemoRackHelp");
  MemoRackHelp->setWordWrap(true);
  MemoRackHelp->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  GroupBoxTags = new QGroupBox("&Tags", PanelTagsLeft);
  GroupBoxTags->setObjectName("GroupBoxTags");
  TagLabelAll = checkBox(GroupBoxTags, "TagLabelAll", "All");
  TagLabelAll->setToolTip("Tick or untick every bottle");
  TagAndRackGrid = new QTableWidget(0, kTagColumns, GroupBoxTags);
  TagAndRackGrid->setObjectName("TagAndRackGrid");
  TagAndRackGrid->setHorizontalHeaderLabels({"", "Tag", "Rack", "Column", "Row"});
  TagAndRackGrid->verticalHeader()->hide();
  TagAndRackGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  // The bar is shown even for a few bottles, so the room reserved for it in the minimum width
  // below is right for any stock.
  TagAndRackGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  TagAndRackGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
  {
    // Every column whole: the widths in characters of the font.
    QHeaderView *header = TagAndRackGrid->horizontalHeader();
    // With digits 7 pixels wide and a font height of 16, the columns get 49, 70, 84, 49 and 42
    // pixels, 294 together. The first is the widest for its text because it holds a check box
    // beside the bottle number.
    const QFontMetrics metrics = TagAndRackGrid->fontMetrics();
    const int character = metrics.horizontalAdvance(QLatin1Char('0'));
    const int widths[kTagColumns] = {character * 3 + metrics.height() + 12, character * 10,
                                     character * 12, character * 7, character * 6};
    int total = 0;
    for (int c = 0; c < kTagColumns; ++c) {
      header->setSectionResizeMode(c, QHeaderView::Interactive);
      header->resizeSection(c, widths[c]);
      total += widths[c];
    }
    header->setStretchLastSection(true);
    TagAndRackGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TagAndRackGrid->verticalHeader()->setDefaultSectionSize(metrics.height() + 6);
    // The horizontal bar is off, so a column that did not fit could not be scrolled to. The
    // minimum width therefore adds the vertical bar and the frame on both sides to the columns;
    // any width beyond that goes to the stretched last column.
    TagAndRackGrid->setMinimumWidth(total +
                                    TagAndRackGrid->verticalScrollBar()->sizeHint().width() +
                                    2 * TagAndRackGrid->frameWidth() + 2);
  }
  TagAndRackGrid->installEventFilter(this);
  // Leaving the grid checks the tags, but a box coming up (the check's own
  // among them) leaves it not.
  WatchFieldLeft(TagAndRackGrid, [this] {
    // Nothing is queued while code fills the table, nor while the rack name list is open: that
    // list belongs to a cell of this table, so moving the focus to it does not count as leaving.
    if (!Filling && !PopUpRackNameComboBox->isVisible()) QueueDuplicateTagCheck();
  });
  PanelBottomTagButtons = new QWidget(GroupBoxTags);
  PanelBottomTagButtons->setObjectName("PanelBottomTagButtons");
  TagClearButton = button(PanelBottomTagButtons, "TagClearButton", "&Clear Selected Tags",
                          "Clear Selected Tags");
  ButtonClearRack =
      button(PanelBottomTagButtons, "ButtonClearRack", "Clear Selected Rack Location&s",
             "Remove Rack Name, Rack Row and Rack Column details from the ticked bottles");
  TagAutoButton = button(PanelBottomTagButtons, "TagAutoButton", "&Allocate Selected Tags",
                         "Allocate Numbers to Selected Tags");
  TagAutoButton->installEventFilter(this);
  RackAllocateButton =
      button(PanelBottomTagButtons, "RackAllocateButton", "A&llocate Bottles to Rack",
             "Allocate Rack Name, Rack Row and Rack Column details to bottles which do not already "
             "have one");
  TagPrintButton =
      button(PanelBottomTagButtons, "TagPrintButton", "&Print Tags", "Print Selected Tags");
  RackButtonInsertColumnOrRow = button(PanelBottomTagButtons, "RackButtonInsertColumnOrRow",
                                       "Insert/Remove Column or &Row", "Change the rack size");
  ButtonHighlightRack =
      button(PanelBottomTagButtons, "ButtonHighlightRack", "&Highlight Locations...",
             "Highlight Locations that do not contain a bottle");
  ButtonHighlightMultiples =
      button(PanelBottomTagButtons, "ButtonHighlightMultiples", "Check for &Duplicate Locations",
             "Check for Multiple bottles allocated to a single location");
  ButtonResizeRack = button(PanelBottomTagButtons, "ButtonResizeRack", "Resi&ze Rack",
                            "Set the number of columns and rows of the rack");
  ButtonHelpTags =
      button(PanelBottomTagButtons, "ButtonHelpTags", "Help on Tags", "Help about Tags");
  auto *tagButtons = new QGridLayout(PanelBottomTagButtons);
  tagButtons->setContentsMargins(0, 0, 0, 0);
  // The order in this array is the order on screen, two to a row. Entry 5,
  // RackButtonInsertColumnOrRow, lands in row 5 / 2 = 2 and column 5 % 2 = 1; a button added in
  // the middle shifts those after it.
  const QPushButton *order[] = {TagClearButton,      ButtonClearRack,
                                TagAutoButton,       RackAllocateButton,
                                TagPrintButton,      RackButtonInsertColumnOrRow,
                                ButtonHighlightRack, ButtonHighlightMultiples,
                                ButtonResizeRack,    ButtonHelpTags};
  for (int i = 0; i < static_cast<int>(std::size(order)); ++i)
    tagButtons->addWidget(const_cast<QPushButton *>(order[i]), i / 2, i % 2);
  auto *tagsLayout = new QVBoxLayout(GroupBoxTags);
  tagsLayout->addWidget(TagLabelAll);
  tagsLayout->addWidget(TagAndRackGrid, 1);
  tagsLayout->addWidget(PanelBottomTagButtons);
  auto *leftLayout = new QVBoxLayout(PanelTagsLeft);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(MemoRackHelp);
  leftLayout->addWidget(GroupBoxTags, 1);

  // The rack side.
  GroupBoxRack = new QGroupBox("Rack Selection", this);
  GroupBoxRack->setObjectName("GroupBoxRack");
  LabelRackname = new QLabel("Rack:", GroupBoxRack);
  LabelRackname->setObjectName("LabelRackname");
  sRackLeftProperName = new TRackNameCombo("sRackLeftProperName", true, GroupBoxRack);
  sRackRightProperName = new TRackNameCombo("sRackRightProperName", false, GroupBoxRack);
  ButtonSearch =
      button(GroupBoxRack, "ButtonSearch", "Search", "Highlight the bottles of a winery");
  RackMaturity = new QToolButton(GroupBoxRack);
  RackMaturity->setObjectName("RackMaturity");
  RackMaturity->setText("Maturity");
  RackMaturity->setToolTip("Colour the bottles by their maturity");
  RackMaturity->setCheckable(true);
  ButtonHighlightRack2 = button(GroupBoxRack, "ButtonHighlightRack2", "&Highlight Locations...",
                                "Highlight Locations that do not contain a bottle");
  ButtonLegend = button(GroupBoxRack, "ButtonLegend", "Colour Le&gend...",
                        "What the colours of the highlighted bottles stand for");
  LabelRackHelp = new QLabel(GroupBoxRack);
  LabelRackHelp->setObjectName("LabelRackHelp");
  LabelRackHelp->setWordWrap(true);
  PanelRack = new TRackGridPanel(GroupBoxRack);
  PanelRackBottom = new QWidget(GroupBoxRack);
  PanelRackBottom->setObjectName("PanelRackBottom");
  CheckThisWine = checkBox(PanelRackBottom, "CheckThisWine", "This Wine");
  CheckThisWine->setToolTip("A click places a bottle of this wine");
  RackThisWineColor = swatch(PanelRackBottom, "RackThisWineColor");
  RackUsedColor = swatch(PanelRackBottom, "RackUsedColor");
  auto *usedLabel = new QLabel("In Use", PanelRackBottom);
  CheckEmpty = checkBox(PanelRackBottom, "CheckEmpty", "Empty");
  CheckEmpty->setToolTip("A click makes an unavailable location empty again");
  RackEmptyColor = swatch(PanelRackBottom, "RackEmptyColor");
  CheckUnavailable = checkBox(PanelRackBottom, "CheckUnavailable", "Unavailable");
  CheckUnavailable->setToolTip("A click makes an empty location unavailable");
  RackUnavailableColor = swatch(PanelRackBottom, "RackUnavailableColor");
  CheckBoxColAlphabetic = checkBox(PanelRackBottom, "CheckBoxColAlphabetic", "Numeric Columns");
  CheckBoxRowAlphabetic = checkBox(PanelRackBottom, "CheckBoxRowAlphabetic", "Numeric Rows");
  CheckBoxColOneAtLeft = checkBox(PanelRackBottom, "CheckBoxColOneAtLeft", "Column 1 at Left");
  CheckboxRowOneAtTop = checkBox(PanelRackBottom, "CheckboxRowOneAtTop", "Row 1 at Top");
  RackRowDepthLabel = new QLabel("Row depth:", PanelRackBottom);
  RackRowDepthLabel->setObjectName("RackRowDepthLabel");
  RackRowDepthSpinEdit = new QSpinBox(PanelRackBottom);
  RackRowDepthSpinEdit->setObjectName("RackRowDepthSpinEdit");
  RackRowDepthSpinEdit->setRange(1, kRackMaxDepth);
  RackRowDepthSpinEdit->setToolTip("Bottles one behind the other in each row");
  RackRowDepthLabel->setBuddy(RackRowDepthSpinEdit);
  auto *legend = new QHBoxLayout();
  for (QWidget *w : std::initializer_list<QWidget *>{
           RackThisWineColor, CheckThisWine, RackUsedColor, usedLabel, RackEmptyColor, CheckEmpty,
           RackUnavailableColor, CheckUnavailable})
    legend->addWidget(w);
  legend->addStretch(1);
  auto *style = new QGridLayout();
  style->addWidget(CheckBoxColAlphabetic, 0, 0);
  style->addWidget(CheckBoxRowAlphabetic, 0, 1);
  style->addWidget(RackRowDepthLabel, 0, 2);
  style->addWidget(RackRowDepthSpinEdit, 0, 3);
  style->addWidget(CheckBoxColOneAtLeft, 1, 0);
  style->addWidget(CheckboxRowOneAtTop, 1, 1);
  // Column 4 holds no widget. It takes the spare width, which keeps the check boxes and the depth
  // box together at the left.
  style->setColumnStretch(4, 1);
  auto *bottom = new QVBoxLayout(PanelRackBottom);
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->addLayout(legend);
  bottom->addLayout(style);
  // The rack's names and buttons wrap onto a second row where the rack side
  // is too narrow for one, whole rather than cut by the window's edge.
  auto *rackTop = new TFlowLayout();
  for (QWidget *w : std::initializer_list<QWidget *>{
           LabelRackname, sRackLeftProperName, sRackRightProperName, RackMaturity, ButtonSearch,
           ButtonHighlightRack2, ButtonLegend})
    rackTop->addWidget(w);
  auto *rackLayout = new QVBoxLayout(GroupBoxRack);
  rackLayout->addLayout(rackTop);
  rackLayout->addWidget(LabelRackHelp);
  rackLayout->addWidget(PanelRack, 1);
  rackLayout->addWidget(PanelRackBottom);
  PopUpRackNameComboBox = RackMakeFloatingCombo(this);

  // The bottom.
  LabelDescription = new QLabel(this);
  LabelDescription->setObjectName("LabelDescription");
  QFont bold = LabelDescription->font();
  bold.setBold(true);
  LabelDescription->setFont(bold);
  CheckBoxPromptEnable = checkBox(this, "CheckBoxPromptEnable", "Do Not Show This Reminder Again");
  ButtonHelpRacks = button(this, "ButtonHelpRacks", "Help on Racks");
  ButtonSplitView = button(this, "ButtonSplitView", "&View two racks");
  ButtonSingleRackView = button(this, "ButtonSingleRackView", "&View one rack");
  ButtonSetupTagsandRacks = button(this, "ButtonSetupTagsandRacks", "Set&up Tags and Racks");
  ButtonRackSummary = button(this, "ButtonRackSummary", "Rack Summary",
                             "How many locations every rack has, and how many are free");
  OKBtn = button(this, "OKBtn", "O&K");
  OKBtn->setDefault(true);
  CancelBtn = button(this, "CancelBtn", "Cancel");
  auto *description = new QHBoxLayout();
  description->addWidget(LabelDescription, 1);
  description->addWidget(CheckBoxPromptEnable);
  auto *commands = new QHBoxLayout();
  for (QWidget *w :
       std::initializer_list<QWidget *>{ButtonHelpRacks, ButtonSplitView, ButtonSingleRackView,
                                        ButtonSetupTagsandRacks, ButtonRackSummary})
    commands->addWidget(w);
  commands->addStretch(1);
  auto *sides = new QHBoxLayout();
  sides->addWidget(PanelTagsLeft, 0);
  sides->addWidget(GroupBoxRack, 1);
  // Everything but OK and Cancel scrolls on a screen too small for it.
  auto *content = new QWidget();
  content->setObjectName("TagDialogContent");
  auto *contentLayout = new TContentLayout(content);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  contentLayout->addLayout(sides, 1);
  contentLayout->addLayout(description);
  contentLayout->addLayout(commands);
  auto *scroll = new QScrollArea(this);
  scroll->setObjectName("TagDialogScroll");
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the content grow with the view, so the scroll bars appear only when the content's minimum
  // size no longer fits. OK and Cancel are laid out beside the scroll area and not in it, and stay
  // reachable on a small screen.
  scroll->setWidgetResizable(true);
  scroll->setWidget(content);
  auto *buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(scroll, 1);
  layout->addLayout(buttons);

  // The tag side's handlers.
  connect(TagLabelAll, &QCheckBox::clicked, this, [this] {
    if (Filling) return;
    LogEvent(TagLabelAll, "TagLabelAllClick");
    DoTagDialogTagLabelAllClick();
    TagShowTagCheckBoxes();
  });
  connect(TagAndRackGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
    // itemChanged also comes for texts, ticks and flags set by code. Without the Filling test,
    // TagFillTagGrid would store half-filled rows back into the record while it is still writing
    // them.
    if (Filling || item == nullptr) return;
    const int bottle = bottleOfRow(item->row());
    if (bottle < 0) return;
    if (item->column() == kColBottle) {
      const bool ticked = item->checkState() == Qt::Checked;
      // The signal tells that the item changed, not what changed. Only a tick that differs from
      // the stored "Y" is passed on, so a change that leaves the tick as it was does not count as
      // a click.
      if (ticked != (StrListGet(bottle, TagWizard().BottleSelection) == "Y")) {
        LogEvent(TagAndRackGrid, "ChkTag1Click");
        DoTagDialogChkTag1Click(bottle);
        TagShowTagCheckBoxes();
      }
      return;
    }
    DoTagDialogTagAndRackGridKeyUp(0);
  });
  connect(TagAndRackGrid, &QTableWidget::cellPressed, this, [this](int row, int col) {
    if (Filling) return;
    LogEvent(TagAndRackGrid, "TagAndRackGridMouseDown");
    TTagWizardState &w = TagWizard();
    // EditedRow counts from 1, while the table's rows and the bottle indexes count from 0:
    // pressing the first row stores 1.
    w.EditedRow = row + 1;
    // The rack cell is not editable in place, as TagFillTagGrid gives it no edit flag; a press
    // opens the list of rack names over it instead. The table has an item in every cell once
    // filled, so the item looked up here exists for a valid bottle.
    if (col == kColRack && bottleOfRow(row) >= 0 && !w.ReadOnly) {
      const QRect cell = TagAndRackGrid->visualItemRect(TagAndRackGrid->item(row, col));
      // The cell's rectangle is relative to the table's viewport, but the floating list is a child
      // of the dialog, so the point is converted to the dialog's coordinates. This also accounts
      // for any scrolling of the content.
      const QPoint at = TagAndRackGrid->viewport()->mapTo(this, cell.topLeft());
      RackShowPopupRackCombo(TRackPopupMode::TagRow, at.x(), at.y(),
                             CellarBottleRackName(w.Record, row), cell.width() + 3);
    }
  });
  connect(TagAndRackGrid, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
    if (Filling || row < 0) return;
    LogLine("TagAndRackGridSelectCellar : " + std::to_string(col) + "," + std::to_string(row + 1));
    // Queued and not run here, because this signal arrives in the middle of the table's own cell
    // change.
    QueueDuplicateTagCheck();
    TTagWizardState &w = TagWizard();
    w.EditedRow = row + 1;
    const int bottle = bottleOfRow(row);
    // The rack column is left out because pressing it opens the list of names, and switching the
    // shown rack at that moment would get in its way. The row is still recorded as the edited one
    // above.
    if (bottle < 0 || col == kColRack) return;
    // The bottle's rack comes into view; an unplaced bottle keeps the rack shown.
    const std::string rack = StrProperCase(trimmed(CellarBottleRackName(w.Record, bottle)));
    if (rack.empty()) return;
    // In the two-rack view a rack already shown on the right stays there. Any other rack is
    // brought into the left grid, and one that is already there is neither drawn again nor
    // scrolled.
    if (w.TwoRackView && rack == w.RightRack.RackName) return;
    if (rack != w.LeftRack.RackName) {
      RackDisplayRack(w.LeftRack, rack, true);
      RackScrollToWine(w.LeftRack, w.Record);
    }
  });
  connect(TagClearButton, &QPushButton::clicked, this, [this] {
    LogEvent(TagClearButton, "TagClearButtonClick");
    DoTagDialogTagClearButtonClick();
  });
  connect(ButtonClearRack, &QPushButton::clicked, this, [this] {
    LogEvent(ButtonClearRack, "ButtonClearRackClick");
    DoTagDialogButtonClearRackClick();
  });
  connect(TagAutoButton, &QPushButton::clicked, this, [this] {
    LogEvent(TagAutoButton, "TagAutoButtonClick");
    DoTagDialogTagAutoButtonClick();
  });
  connect(RackAllocateButton, &QPushButton::clicked, this, [this] {
    LogEvent(RackAllocateButton, "RackAllocateButtonClick");
    DoTagDialogRackAllocateButtonClick();
  });
  connect(TagPrintButton, &QPushButton::clicked, this, [this] {
    LogEvent(TagPrintButton, "TagPrintButtonClick");
    // Key 0 stands for "no key": the table is read back first, so that printing works from the
    // texts the user sees in the cells.
    DoTagDialogTagAndRackGridKeyUp(0);
    DoTagDialogTagPrintButtonClick();
  });
  connect(ButtonRackSummary, &QPushButton::clicked, this, [this] {
    LogEvent(ButtonRackSummary, "ButtonRackSummaryClick");
    DoTagDialogButtonRackSummaryClick();
  });
  for (QPushButton *help : {ButtonHelpTags, ButtonHelpRacks}) {
    connect(help, &QPushButton::clicked, this, [this, help] {
      const bool tags = help == ButtonHelpTags;
      LogEvent(help, tags ? "ButtonHelpTagsClick" : "ButtonHelpRacksClick");
      MainShowHelpTopic(tags ? kTagsHelpTopic : kRacksHelpTopic);
    });
  }
  connect(ButtonSetupTagsandRacks, &QPushButton::clicked, this, [this] {
    LogEvent(ButtonSetupTagsandRacks, "ButtonSetupTagsandRacksClick");
    // When the options dialog answers false, nothing is refreshed. Otherwise the settings are
    // copied into the run first, since the hints and the button states that follow are worked out
    // after that copy.
    if (!PrefShowOptions(kPrefTagsPage)) return;
    TagCopySettings();
    RackSetGridHints(1);
    TagEnableTagButtons();
  });
  connect(CheckBoxPromptEnable, &QCheckBox::toggled, this,
          [](bool ticked) { TagWizard().DontShowAgain = ticked; });
  connect(RackMaturity, &QToolButton::clicked, this, [this] {
    DoTagDialogRackMaturityClick();
    // A checkable button flips itself on a click. Setting it from the stored setting afterwards
    // keeps the button and the setting in step, whatever the command made of the click.
    RackMaturity->setChecked(Ini().inisRackShowMaturity == "Y");
  });
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    LogEvent(OKBtn, "OKBtnClick");
    // The cells are read back before the OK command runs, so the last edits are part of what it
    // deals with. If it answers false the dialog stays open and the user can go on.
    DoTagDialogTagAndRackGridKeyUp(0);
    if (DoTagDialogOKBtnClick()) accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] {
    LogEvent(CancelBtn, "CancelBtnClick");
    DoTagDialogCancelBtnClick();
    // The base class's reject() is called on purpose: the dialog's own reject() would run
    // DoTagDialogCancelBtnClick a second time.
    QDialog::reject();
  });
  TagWizardConnectRacks(this);
  resize(kDesignWidth, kDesignHeight);
}

// Esc and the window's close box both end here, the latter through QDialog::closeEvent. The
// m_closingByFrame flag tells them apart: Esc cancels, the close box keeps the changes. Both
// finish with the same Rejected result, which is why TagWizardShowDialog looks at the state's
// Cancelled flag and not at what exec() returns.
void TTagDialog::reject() {
  TTagWizardState &w = TagWizard();
  // The close box keeps what was done, except where nothing may be kept.
  if (m_closingByFrame && !w.ReadOnly) {
    LogLine("Rack: closed by its close box");
  } else {
    DoTagDialogCancelBtnClick();
  }
  QDialog::reject();
}

void TTagDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for instance when a minimized window is
  // restored. The run must not be activated again then, or its message would come up a second
  // time.
  if (event->spontaneous()) return;
  LogLine("> DoTagDialogFormActivate");
  FitOnScreen(this, kWorkAreaMargin);
  // Laid out now: the grids take their cells' sizes and show the wine.
  TagTimerResizeRacks();
  TTagWizardState &w = TagWizard();
  // Scrolling to the wine comes after the resize, because the position of a cell is only settled
  // once the grids have their final cell sizes.
  RackScrollToWine(w.LeftRack, w.Record);
  if (w.TwoRackView) RackScrollToWine(w.RightRack, w.Record);
  activate(this);
}

void TTagDialog::closeEvent(QCloseEvent *event) {
  // Closing keeps the maturity colouring the button shows.
  if (RackMaturity->isChecked()) Ini().inisRackShowMaturity = "Y";
  TagWizard().EmptyHighlit = false;
  // The flag is up only during the base call, which calls reject() before it returns. Left set, it
  // would make a later Esc in this reused dialog keep the changes.
  m_closingByFrame = true;
  QDialog::closeEvent(event);
  m_closingByFrame = false;
}

void TTagDialog::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  RackRequestResize();
}

bool TTagDialog::eventFilter(QObject *watched, QEvent *event) {
  if (watched == TagAutoButton && event->type() == QEvent::Enter) {
    // The hint is asked for each time the pointer enters the button, so it reflects the run at
    // that moment; Qt shows a tooltip only after a delay, by which time the new text is in place.
    TagAutoButton->setToolTip(q(TagWizardAutoButtonHint()));
    DoTagDialogFormMouseMove();
  }
  // Only a key the grid saw pressed: the Return that answered a box comes up
  // over the grid too.
  if (watched == TagAndRackGrid && m_gridKeys.ReleasedHere(*event) && !Filling) {
    // ReleasedHere is asked before Filling in the test above, so it gets to see the table's events
    // even while the table is being filled and does not lose track of a pressed key.
    const auto *key = static_cast<QKeyEvent *>(event);
    // Not while a cell is being edited: its editor has the keys.
    if (QApplication::focusWidget() == TagAndRackGrid) DoTagDialogTagAndRackGridKeyUp(key->key());
  }
  // The filter only watches: the events go on to the table and the button as usual.
  return QDialog::eventFilter(watched, event);
}

void TTagDialog::QueueDuplicateTagCheck() {
  // The check's box waits in a loop of its own, which takes the keyboard from
  // the cell's editor and lets Qt delete it. Run from inside the cell change
  // or the focus change that asked for it, the view would then go on with the
  // deleted editor; so it runs once that event is done, and once for all the
  // asks made meanwhile.
  if (m_duplicateCheckQueued) return;
  m_duplicateCheckQueued = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the check starts, so that a cell or focus change during the check's own box
    // can queue another one. The dialog may also have been closed since the request, hence the
    // test that it is visible and the run still going.
    m_duplicateCheckQueued = false;
    if (isVisible() && TagWizard().Running) TagCheckDuplicateTags();
  });
}

// ---- The dialog's life ----

TTagDialog *TagWizardDialog() { return dialogPointer(); }

// Reuses the dialog of an earlier run when there is one, which is why each run has to pass through
// TagWizardSetupDialog. A new dialog becomes a child of the main window.
TTagDialog *DoTagCreateTagDialog() {
  QPointer<TTagDialog> &dialog = dialogPointer();
  if (!dialog) dialog = new TTagDialog(MainForm());
  return dialog;
}

// Deletes the dialog at once, so it must not be called from within one of the dialog's own
// handlers or while exec() is running. Deleting null does nothing, so calling it without a dialog
// is allowed.
void ResetTagWizardDialog() {
  QPointer<TTagDialog> &dialog = dialogPointer();
  delete dialog.data();
  dialog = nullptr;
}

// Brings the dialog to the state of the current run. The grids are attached to the racks before
// any rack is drawn, and the racks are drawn before the table is filled. Filling stays set
// throughout, so the table's handlers do not take these changes for edits.
void TagWizardSetupDialog() {
  TTagDialog *d = DoTagCreateTagDialog();
  TTagWizardState &w = TagWizard();
  const TIniGlobals &ini = Ini();
  d->Filling = true;
  // The run's racks in the dialog's grids.
  w.LeftRack.Grid = GridObjectOf(static_cast<TGridControl *>(d->PanelRack->RackLeftGrid));
  w.RightRack.Grid = GridObjectOf(static_cast<TGridControl *>(d->PanelRack->RackRightGrid));
  w.LeftRack.IsLeft = true;
  w.RightRack.IsLeft = false;
  placeDialog(d);
  d->PanelRack->LabelRackColumnRow->clear();
  d->RackMaturity->setChecked(ini.inisRackShowMaturity == "Y");
  const bool addWinePage = w.EntryKind == kTagEntryAddWinePage;
  d->GroupBoxTags->setVisible(!addWinePage);
  d->LabelDescription->setVisible(!addWinePage);
  d->MemoRackHelp->setVisible(addWinePage);
  d->CheckBoxPromptEnable->setVisible(w.ReminderNumber != 0);
  d->CheckBoxPromptEnable->setChecked(false);
  // Set here as well as by the check box, because toggled is sent only when the tick really
  // changes: a box that was already unticked would leave the previous run's answer in place.
  w.DontShowAgain = false;
  d->LabelRackHelp->setText(q(rackHelp()));
  paintLegend(d);
  RackSetGridHints(1);
  // Comes after RackSetGridHints, whose hint it removes from the left grid; the other way round
  // the hint would return. The read-only hint further down is set later still and so wins over
  // both.
  if (addWinePage) d->PanelRack->RackLeftGrid->setToolTip(QString());
  // The racks as the run left them, now in their grids.
  const bool leftChanged = w.LeftRack.PictureChanged;
  // Both flags are saved before the racks are shown and put back afterwards. Drawing a rack into a
  // fresh grid is no change made by the user and must not alter what the run has recorded.
  const bool rightChanged = w.RightRack.PictureChanged;
  // The argument is negated: it is true when one rack is shown and false for two.
  RackShowSplitView(!w.TwoRackView);
  RackDisplayRack(w.LeftRack, w.LeftRack.RackName, false);
  if (w.TwoRackView) RackDisplayRack(w.RightRack, w.RightRack.RackName, false);
  w.LeftRack.PictureChanged = leftChanged;
  w.RightRack.PictureChanged = rightChanged;
  RackSetPaintMode(kRackThisWineMarker);
  TagFillTagGrid();
  TagEnableTagButtons();
  // A read-only cellar: only looking and Cancel.
  const bool writable = !w.ReadOnly;
  for (QWidget *control : std::initializer_list<QWidget *>{
           d->OKBtn, d->TagClearButton, d->TagAutoButton, d->ButtonClearRack, d->RackAllocateButton,
           d->ButtonResizeRack, d->RackButtonInsertColumnOrRow, d->CheckEmpty, d->CheckUnavailable,
           d->CheckBoxColAlphabetic, d->CheckBoxRowAlphabetic, d->CheckBoxColOneAtLeft,
           d->CheckboxRowOneAtTop, d->RackRowDepthSpinEdit})
    control->setEnabled(writable);
  // Disabling the buttons does not stop typing into the cells, so the table's edit triggers are
  // switched off as well. TagFillTagGrid also leaves out the edit flag for a read-only cellar.
  d->TagAndRackGrid->setEditTriggers(writable ? QAbstractItemView::AllEditTriggers
                                              : QAbstractItemView::NoEditTriggers);
  if (!writable) d->PanelRack->RackLeftGrid->setToolTip(QString::fromLatin1(kReadOnlyHint));
  d->OKBtn->setFocus();
  TagWizardShowRackControls();
  d->Filling = false;
}

// Runs the wizard to its end and answers true unless it was cancelled. The closed dialog is
// hidden, not deleted, so its bounds can still be read after exec(). The floating name list is
// hidden too, or it would still be open when the same dialog is shown for the next run.
bool TagWizardShowDialog() {
  TagWizardSetupDialog();
  TTagDialog *d = TagWizardDialog();
  // The command that opened the wizard holds the user-command counter; the
  // grids' double clicks take it while the dialog is up.
  MainBlockReleaseScope release(Hub().MainBusyCommand);
  d->exec();
  TagWizardStoreBounds();
  MainCancelDelays();
  d->PopUpRackNameComboBox->hide();
  return !TagWizard().Cancelled;
}

void TagWizardStoreBounds() {
  TTagDialog *d = TagWizardDialog();
  if (d == nullptr) return;
  TIniGlobals &ini = Ini();
  // For a maximized window only the state is stored. The earlier bounds are left alone, since the
  // screen-filling ones would otherwise replace the size the window returns to when it is no
  // longer maximized.
  if (d->isMaximized()) {
    ini.IniRackWizardState = 1;
    return;
  }
  ini.IniRackWizardState = 0;
  // geometry() leaves out the window frame, and placeDialog puts the values back with
  // setGeometry(), which does so too. Using the outer frame on one side only would make the window
  // drift at each run.
  const QRect bounds = d->geometry();
  ini.IniRackWizardTop = bounds.top();
  ini.IniRackWizardLeft = bounds.left();
  ini.IniRackWizardWidth = bounds.width();
  ini.IniRackWizardHeight = bounds.height();
}

// ---- The tag grid ----

void TagFillTagGrid() {
  TTagDialog *d = TagWizardDialog();
  if (d == nullptr || !TagWizard().Running) return;
  const TTagWizardState &w = TagWizard();
  const TCellar &record = w.Record;
  // The guard's former value is saved and put back at the end. This function also runs inside
  // TagWizardSetupDialog, which has set the guard itself; a plain reset to false would let the
  // rest of the set-up look like user edits.
  const bool filling = d->Filling;
  d->Filling = true;
  QTableWidget *grid = d->TagAndRackGrid;
  // A negative stock gives an empty table. Lowering the row count also deletes the items of the
  // rows that go.
  const int bottles = std::max<int>(record.Data.nwStock, 0);
  grid->setRowCount(bottles);
  const Qt::ItemFlags plain = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const Qt::ItemFlags editable = w.ReadOnly ? plain : plain | Qt::ItemIsEditable;
  for (int b = 0; b < bottles; ++b) {
    const std::string rackName = StrProperCase(trimmed(CellarBottleRackName(record, b)));
    // The record keeps column and row as stored values, and how they are written depends on the
    // rack, so each bottle's own rack is looked up to format its two labels. The texts below
    // follow the order of TTagColumn, and the bottle number counts from 1: index 0 shows as "1".
    const TRackRecord &rack = RackCachedRack(rackName);
    const std::string texts[kTagColumns] = {
        std::to_string(b + 1), CellarBottleTag(record, b), rackName,
        RackFormatColumnLabel(rack, CellarBottleRackCol(record, b)),
        RackFormatRowLabel(rack, CellarBottleRackRow(record, b))};
    for (int c = 0; c < kTagColumns; ++c) {
      QTableWidgetItem *item = grid->item(b, c);
      // Items are made only for new cells; on a refill the existing ones just get new text, so the
      // current cell and the selection survive.
      if (item == nullptr) {
        item = new QTableWidgetItem();
        grid->setItem(b, c, item);
      }
      item->setText(q(texts[c]));
      // The first column can be ticked even in a read-only cellar, where tags may still be
      // printed. The rack name has no edit flag in any case, as it is chosen from the floating
      // list. Only tag, column and row are typed in, and those only when the cellar can be
      // changed.
      if (c == kColBottle)
        item->setFlags(plain | Qt::ItemIsUserCheckable);
      else if (c == kColRack)
        item->setFlags(plain);
      else
        item->setFlags(editable);
    }
  }
  const std::string caption = TagWizardCaption();
  d->setWindowTitle(w.EntryKind == kTagEntryAddWinePage
                        ? QStringLiteral("Tags & Racks")
                        : q(caption.empty() ? "Tag and Rack Wizard" : caption));
  const std::string name = CellarFullWineName(record);
  d->LabelDescription->setText(q(trimBlanks(name).empty() ? std::string() : name));
  TagShowTagCheckBoxes();
  d->Filling = filling;
}

// Draws the ticks from the run's selection, never the other way round. The handlers that change
// the selection call this afterwards, and the guard keeps the ticks set here from being taken for
// clicks.
void TagShowTagCheckBoxes() {
  TTagDialog *d = TagWizardDialog();
  if (d == nullptr) return;
  const TTagWizardState &w = TagWizard();
  const bool filling = d->Filling;
  d->Filling = true;
  QTableWidget *grid = d->TagAndRackGrid;
  bool any = false;
  for (int b = 0; b < grid->rowCount(); ++b) {
    const bool ticked = StrListGet(b, w.BottleSelection) == "Y";
    any = any || ticked;
    if (QTableWidgetItem *item = grid->item(b, kColBottle))
      item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
  // The "All" box shows the run's own toggle and is not worked out from the rows: ticking the
  // bottles one after the other does not tick it by itself.
  d->TagLabelAll->setChecked(w.AllToggle);
  d->TagPrintButton->setText(any ? "&Print Selected Tags" : "&Print Tags");
  d->Filling = filling;
}

void TagEnableTagButtons() {
  TTagDialog *d = TagWizardDialog();
  if (d == nullptr) return;
  const TTagWizardState &w = TagWizard();
  const bool tags = TagWizardTagsEnabled();
  // Printing changes nothing in the cellar and needs only tags to be enabled; giving out and
  // clearing tags also needs a cellar that can be written.
  d->TagPrintButton->setEnabled(tags);
  d->TagAutoButton->setEnabled(tags && !w.ReadOnly);
  d->TagClearButton->setEnabled(tags && !w.ReadOnly);
}

// Reads the whole table back into the record and redraws this wine in the racks. The order
// matters: its old cells are emptied, then the bottles are stored, then they are drawn at their
// new places. Without the first step a bottle moved from column 2 to column 3 would show in both.
// The key is only logged, and callers that act for no key pass 0.
void DoTagDialogTagAndRackGridKeyUp(int key) {
  TTagDialog *d = TagWizardDialog();
  if (d == nullptr || d->Filling) return;
  TTagWizardState &w = TagWizard();
  if (w.ReadOnly) return;
  QTableWidget *grid = d->TagAndRackGrid;
  LogLine("TagAndRackGridKeyUp : " + std::to_string(key));
  if (grid->rowCount() > 1)
    LogLine("TagAndRackGridKeyUp : [1,1]=" + QStringToAnsi(cellText(grid, 0, kColTag)));
  const int id = w.Record.wRecordNumber;
  // This wine's cells are emptied and its bottles drawn again where the
  // grid now places them.
  for (TRackRecord *rack : {&w.LeftRack, &w.RightRack}) {
    // The right rack is skipped unless two racks are shown. The second loop below uses the same
    // test, and the two have to stay alike: each BeginUpdate here needs its EndUpdate there, or a
    // grid would be left without repainting.
    if (rack->Grid == nullptr || (!rack->IsLeft && !w.TwoRackView)) continue;
    rack->Grid->BeginUpdate();
    for (int c = 1; c <= rack->ColumnCount; ++c)
      for (int r = 1; r <= rack->RowCount; ++r)
        if (rack->Cell(c, r) == id)
          RackSetCellColor(*rack, c, r, kRackCellEmpty, kRackEmptyMarker, 0);
  }
  // The smaller of the two counts is used, since the table may not yet match a stock that has just
  // changed: 12 rows with a stock of 10 store bottles 0 to 9. The rack name is not passed on, as
  // it is not typed into the table.
  for (int b = 0; b < std::min<int>(grid->rowCount(), w.Record.Data.nwStock); ++b)
    TagWizardStoreBottle(b, QStringToAnsi(cellText(grid, b, kColTag)),
                         QStringToAnsi(cellText(grid, b, kColColumn)),
                         QStringToAnsi(cellText(grid, b, kColRow)));
  for (TRackRecord *rack : {&w.LeftRack, &w.RightRack}) {
    if (rack->Grid == nullptr || (!rack->IsLeft && !w.TwoRackView)) continue;
    RackShowCurrentWine(*rack);
    rack->Grid->EndUpdate();
  }
  // Reached on each read-back of a writable cellar, whether or not a text differs from what was
  // stored, so a caller should not take the modified mark as proof of an edit.
  IOCellarSetModified();
}
