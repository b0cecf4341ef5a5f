/*
 * Shows the modal dialog that removes bottle tag numbers and rack locations, and hands its clicks
 * to the core clearing routines. DoClearTagsShowDialog builds the form, puts in a proposed tag
 * range and the rack names, then runs it. The handlers are free functions; those that read the
 * form's fields find it through openForm(). Picking a rack refills and enables the row and column
 * combos. A removal starts at the click, so OK only closes the dialog and takes nothing back.
 */
#include "ui/clear_tags_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QVBoxLayout>
#include <memory>

#include "core/commands/record_maintenance.h"
#include "core/model/field_ids.h"
#include "core/storage/tag_clear.h"
#include "core/storage/tag_numbers.h"
#include "core/text/hub.h"
#include "platform/ansi_text.h"
#include "platform/string_list.h"
#include "ui/main_window.h"
#include "ui/window_fit.h"

namespace {

// The help beside the three groups, in their order.
constexpr const char *kHelp =
    "<p><b>Clear Tag Numbers</b><br>Removes the tag numbers of the bottles of the wine records "
    "in this cellar: those numbered within a range, or all of them. The bottles stay in your "
    "inventory; only their tag numbers are removed.</p>"
    "<p><b>Clear Rack locations in a given rack</b><br>Removes the rack locations of the bottles "
    "in the chosen rack, within the rows and columns you select, or every allocated location of "
    "that rack. The wine records keep their bottles; only their rack locations are removed.</p>"
    "<p><b>Clear Rack locations in every rack</b><br>Removes the rack location of every bottle "
    "of every wine record in this cellar. No bottle is removed from your inventory.</p>";

// The range combos list a rack's labels; a chosen rack is needed first.
constexpr int kRangeComboMinimumCharacters = 6;

// The form now on show, or null. Being a QPointer it also turns null if the form is destroyed, so
// a handler needs only a null test.
QPointer<TFormClearTagsOrRacks> &openForm() {
  static QPointer<TFormClearTagsOrRacks> form;
  return form;
}

// Push buttons in a QDialog are auto-default unless told otherwise. Switching that off keeps Enter
// from pressing a removal button and leaves it to OK.
QPushButton *makeButton(QWidget *parent, const char *name, const char *caption) {
  auto *button = new QPushButton(AnsiToQString(caption), parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

// Starts disabled and empty; DoClearTagsRackNameChange fills and enables it once a rack is picked.
QComboBox *makeRangeCombo(QWidget *parent, const char *name) {
  auto *combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setEnabled(false);
  combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  combo->setMinimumContentsLength(kRangeComboMinimumCharacters);
  return combo;
}

QGroupBox *makeGroup(QWidget *parent, const char *name, const char *caption) {
  auto *group = new QGroupBox(AnsiToQString(caption), parent);
  group->setObjectName(name);
  return group;
}

QLabel *makeLabel(QWidget *parent, const char *caption) {
  return new QLabel(AnsiToQString(caption), parent);
}

// Gives an empty string while nothing is selected (index -1), so callers pass unpicked combos on
// as empty text.
std::string comboText(const QComboBox *combo) { return QStringToAnsi(combo->currentText()); }

// Leaves nothing selected. Adding the first item to an empty combo makes Qt select it, so the
// index goes from -1 to 0 and needs the reset at the end. Both moves emit currentIndexChanged,
// which is why callers set Filling around this.
void fillCombo(QComboBox *combo, const TStringList &items) {
  combo->clear();
  for (const std::string &item : items) combo->addItem(AnsiToQString(item));
  combo->setCurrentIndex(-1);
}

}  // namespace

TFormClearTagsOrRacks::TFormClearTagsOrRacks(QWidget *parent) : QDialog(parent) {
  setObjectName("FormClearTagsOrRacks");
  setWindowTitle(QStringLiteral("Remove Bottle Tag Numbers Or Rack Locations"));
  setModal(true);

  GroupTags = makeGroup(this, "GroupTags", "Remove Bottle Tag Numbers");
  ButtonRemoveTagRange =
      makeButton(GroupTags, "ButtonRemoveTagRange", "Remove Tag Numbers Between");
  EditClearTagFrom = new QLineEdit(GroupTags);
  EditClearTagFrom->setObjectName("EditClearTagFrom");
  EditClearTagTo = new QLineEdit(GroupTags);
  EditClearTagTo->setObjectName("EditClearTagTo");
  ButtonRemoveAllTags = makeButton(GroupTags, "ButtonRemoveAllTags", "Remove ALL Tag Numbers");
  auto *tagRange = new QHBoxLayout();
  tagRange->addWidget(ButtonRemoveTagRange);
  tagRange->addWidget(EditClearTagFrom, 1);
  tagRange->addWidget(makeLabel(GroupTags, "and"));
  tagRange->addWidget(EditClearTagTo, 1);
  auto *tagLayout = new QVBoxLayout(GroupTags);
  tagLayout->addLayout(tagRange);
  // The alignment keeps the button at its own width; without it the layout would stretch it across
  // the group.
  tagLayout->addWidget(ButtonRemoveAllTags, 0, Qt::AlignLeft);

  GroupRack = makeGroup(this, "GroupRack", "Remove Bottle Rack Locations from Selected Rack");
  ButtonRemoveSelectedRackLocations =
      makeButton(GroupRack, "ButtonRemoveSelectedRackLocations", "Remove Rack Locations in Rack");
  ComboRackName = new QComboBox(GroupRack);
  ComboRackName->setObjectName("ComboRackName");
  ComboRackName->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  ComboRackName->setMinimumContentsLength(kRangeComboMinimumCharacters * 2);
  ClearRowFrom = makeRangeCombo(GroupRack, "ClearRowFrom");
  ClearRowTo = makeRangeCombo(GroupRack, "ClearRowTo");
  ClearColFrom = makeRangeCombo(GroupRack, "ClearColFrom");
  ClearColTo = makeRangeCombo(GroupRack, "ClearColTo");
  ButtonRemoveRackName =
      makeButton(GroupRack, "ButtonRemoveRackName", "Remove ALL Allocated Locations in This Rack");
  auto *ranges = new QGridLayout();
  ranges->addWidget(ButtonRemoveSelectedRackLocations, 0, 0);
  ranges->addWidget(ComboRackName, 0, 1, 1, 3);
  ranges->addWidget(makeLabel(GroupRack, "Between Rows"), 1, 0, Qt::AlignRight);
  ranges->addWidget(ClearRowFrom, 1, 1);
  ranges->addWidget(makeLabel(GroupRack, "and"), 1, 2);
  ranges->addWidget(ClearRowTo, 1, 3);
  ranges->addWidget(makeLabel(GroupRack, "And Columns"), 2, 0, Qt::AlignRight);
  ranges->addWidget(ClearColFrom, 2, 1);
  ranges->addWidget(makeLabel(GroupRack, "and"), 2, 2);
  ranges->addWidget(ClearColTo, 2, 3);
  // Column 4 holds no widget and takes up the spare width, so the labels and combos stay together
  // at the left.
  ranges->setColumnStretch(4, 1);
  auto *rackLayout = new QVBoxLayout(GroupRack);
  rackLayout->addLayout(ranges);
  rackLayout->addWidget(ButtonRemoveRackName, 0, Qt::AlignLeft);

  GroupAllRacks = makeGroup(this, "GroupAllRacks", "Remove Bottle Rack Locations from All Racks");
  ButtonRemoveAllRacks =
      makeButton(GroupAllRacks, "ButtonRemoveAllRacks", "Remove ALL Rack Locations from ALL Racks");
  auto *allLayout = new QVBoxLayout(GroupAllRacks);
  allLayout->addWidget(ButtonRemoveAllRacks, 0, Qt::AlignLeft);

  Memo3 = new QTextEdit(this);
  Memo3->setObjectName("Memo3");
  Memo3->setReadOnly(true);
  Memo3->setHtml(QString::fromLatin1(kHelp));
  // A changed copy: the tooltip colours show only once setPalette hands it back.
  QPalette info = Memo3->palette();
  info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
  info.setColor(QPalette::Text, info.color(QPalette::ToolTipText));
  Memo3->setPalette(info);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName("OKButton");
  // With auto-default off on the removal buttons, Enter in a tag number field closes the dialog
  // and removes nothing.
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  auto *groups = new QVBoxLayout();
  groups->addWidget(GroupTags);
  groups->addWidget(GroupRack);
  groups->addWidget(GroupAllRacks);
  groups->addStretch(1);
  auto *body = new QHBoxLayout();
  body->addLayout(groups);
  body->addWidget(Memo3, 1);
  auto *buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addLayout(buttons);
  // As wide again as the groups need, for the help beside them.
  const QSize groupsSize = groups->sizeHint();
  // Groups of 400 by 300 with an OK button 25 high open at 800 by 350; the second button height
  // leaves room for margins and spacing.
  resize(groupsSize.width() * 2, groupsSize.height() + OKButton->sizeHint().height() * 2);

  // Each handler only calls its routine.
  connect(ButtonRemoveTagRange, &QPushButton::clicked, this, [] { DoClearTagsRemoveTagRange(); });
  connect(ButtonRemoveAllTags, &QPushButton::clicked, this, [] { DoClearTagsRemoveAllTags(); });
  // Fires for changes made by code as well as by the user, so the handler tests Filling. The index
  // it sends is dropped; the handler reads the combo itself.
  connect(ComboRackName, &QComboBox::currentIndexChanged, this,
          [] { DoClearTagsRackNameChange(); });
  connect(ButtonRemoveSelectedRackLocations, &QPushButton::clicked, this,
          [] { DoClearTagsRemoveSelectedRackLocations(); });
  connect(ButtonRemoveRackName, &QPushButton::clicked, this, [] { DoClearTagsRemoveRackName(); });
  connect(ButtonRemoveAllRacks, &QPushButton::clicked, this, [] { DoClearTagsRemoveAllRacks(); });
}

// Spontaneous show events come from the window system, such as a restore after minimizing. They
// are passed over so that a size the user has set stays.
void TFormClearTagsOrRacks::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // The help beside the groups gives way where the screen is narrower.
  if (!event->spontaneous()) FitOnScreen(this);
}

// Runs the dialog from start to finish and returns once it is closed. It does nothing without an
// application object, or when the save confirmation answers false.
void DoClearTagsShowDialog() {
  if (QApplication::instance() == nullptr) return;
  // The removals rewrite the wines and clear the Cellar page.
  if (!MainConfirmSaveCellarChanges("Remove bottle tag or rack information")) return;
  // The main form is the parent, but the unique_ptr deletes the dialog on return; a QObject
  // destroyed first takes itself off its parent's list, so it is not deleted twice.
  auto form = std::make_unique<TFormClearTagsOrRacks>(MainForm());
  // Must be set before exec(), since the handlers that run inside it look the form up here.
  openForm() = form.get();
  // Holds the rack handler back while the rack names go in; otherwise selecting the first name for
  // a moment would load that rack's ranges and enable the combos.
  form->Filling = true;
  MainHourglassOn();
  // Comes before the proposal, which is worked out from CellarTagList().Tags.
  TagBuildTagList({});
  const TClearTagRange range = ClearTagsProposedRange(CellarTagList().Tags);
  MainHourglassOff();
  form->EditClearTagFrom->setText(QString::number(range.Low));
  form->EditClearTagTo->setText(QString::number(range.High));
  fillCombo(form->ComboRackName, ClearRackNameChoices());
  form->Filling = false;
  FitOnScreen(form.get());
  form->exec();
  // Cleared while the form still exists; from here the handlers that need it return at once.
  openForm() = nullptr;
}

// Passes both fields on as typed; no number check or ordering of the two happens here.
void DoClearTagsRemoveTagRange() {
  TFormClearTagsOrRacks *form = openForm();
  if (form == nullptr) return;
  ClearTagsRemoveTagRange(QStringToAnsi(form->EditClearTagFrom->text()),
                          QStringToAnsi(form->EditClearTagTo->text()));
}

// Needs nothing from the dialog, so unlike the range removal it doesn't look the form up.
void DoClearTagsRemoveAllTags() {
  MainClearFieldInAllRecords(xID2005Tags, "Tag Numbers", "ALL Tag Numbers");
}

// Loads the picked rack's labels into the four range combos. Earlier row and column choices are
// lost, since they belonged to another rack.
void DoClearTagsRackNameChange() {
  TFormClearTagsOrRacks *form = openForm();
  // An index below 0 means no rack is picked; the range combos then keep their contents and state.
  if (form == nullptr || form->Filling || form->ComboRackName->currentIndex() < 0) return;
  TStringList columns;
  TStringList rows;
  ClearRackRangeLabels(comboText(form->ComboRackName), columns, rows);
  form->Filling = true;
  // From and To get the same list and both start blank, so the user has to pick each end.
  for (QComboBox *combo : {form->ClearColFrom, form->ClearColTo}) {
    fillCombo(combo, columns);
    combo->setEnabled(true);
  }
  for (QComboBox *combo : {form->ClearRowFrom, form->ClearRowTo}) {
    fillCombo(combo, rows);
    combo->setEnabled(true);
  }
  form->Filling = false;
}

// Rows go before columns in this call, while ClearRackRangeLabels takes columns first. All five
// arguments are strings, so the compiler would not catch a swap.
void DoClearTagsRemoveSelectedRackLocations() {
  TFormClearTagsOrRacks *form = openForm();
  if (form == nullptr) return;
  ClearRackLocationsFromCellar(comboText(form->ComboRackName), comboText(form->ClearRowFrom),
                               comboText(form->ClearRowTo), comboText(form->ClearColFrom),
                               comboText(form->ClearColTo));
}

// Takes only the rack name from the form. Fixed bounds of 1 to 999 replace the row and column
// combos, so whatever is picked there has no effect.
void DoClearTagsRemoveRackName() {
  TFormClearTagsOrRacks *form = openForm();
  if (form == nullptr) return;
  ClearRackLocationsFromCellar(comboText(form->ComboRackName), "1", "999", "1", "999");
}

// Same fixed bounds, with kClearAnyRack in place of a rack name; the rack picked in the combo
// plays no part.
void DoClearTagsRemoveAllRacks() {
  ClearRackLocationsFromCellar(std::string(kClearAnyRack), "1", "999", "1", "999");
}
