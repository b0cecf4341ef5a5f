/*
 * Builds and runs the modal dialog that sets one wine's cellar values beside the suggested ones,
 * with a tick box for each row. UpdateShowDialog drives it: ShowForm fills the controls from a
 * TUpdateForm, exec waits for an answer, and ReadForm writes the edited suggestions and the ticks
 * back. The arrays of CellarEdits, ReferenceEdits and CheckBoxes tie a control to its row by
 * position alone, so they must keep the same order as the arrays of the form.
 */
#include "ui/update_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "platform/ansi_text.h"

namespace {

// Row captions in the order of TUpdateField.
constexpr const char *kRowCaptions[] = {"Peak",  "Hold Until", "Taste Next", "Drink By",
                                        "Merit", "Value",      "Barcode"};

// The parent owns the edit and deletes it with itself, so the pointers kept in the dialog's
// members need no delete.
QLineEdit *makeEdit(QWidget *parent, const char *name, bool readOnly) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setReadOnly(readOnly);
  return edit;
}

// Both memos are read-only, which is why ReadForm takes no text back from them.
QPlainTextEdit *makeMemo(QWidget *parent, const char *name) {
  auto *memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  memo->setMinimumHeight(70);
  return memo;
}

// A box starts ticked, so a row counts as accepted until ShowForm sets the tick of the wine.
QCheckBox *makeBox(QWidget *parent, const char *name, const char *caption) {
  auto *box = new QCheckBox(QString::fromLatin1(caption), parent);
  box->setObjectName(name);
  box->setChecked(true);
  return box;
}

// Changes a copy of the widget's font and hands it back, so family and size stay as they were and
// only the weight moves.
void setBold(QWidget *widget, bool bold) {
  QFont font = widget->font();
  font.setBold(bold);
  widget->setFont(font);
}

}  // namespace

TDlgUpdate::TDlgUpdate(QWidget *parent) : QDialog(parent) {
  setObjectName("DlgUpdate");
  setWindowTitle(QStringLiteral("Update Cellar from Reference"));
  // Naming the flags replaces the default ones: the dialog asks for a title bar and a close box
  // and for no other title bar buttons.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  LabelCellarWine = new QLabel(this);
  LabelCellarWine->setObjectName("LabelCellarWine");
  setBold(LabelCellarWine, true);

  auto *cellar = new QGroupBox(QStringLiteral(" Current information in Cellar"), this);
  auto *reference = new QGroupBox(QStringLiteral(" Suggested change to Cellar"), this);
  // The cellar's side is for reading only. On the other side the suggestions can be edited before
  // they are accepted, and ReadForm returns the edited text.
  sCellarPeak = makeEdit(cellar, "sCellarPeak", true);
  sCellarHoldTil = makeEdit(cellar, "sCellarHoldTil", true);
  sCellarTasteNext = makeEdit(cellar, "sCellarTasteNext", true);
  sCellarDrinkBy = makeEdit(cellar, "sCellarDrinkBy", true);
  sCellarMerit = makeEdit(cellar, "sCellarMerit", true);
  sCellarValue = makeEdit(cellar, "sCellarValue", true);
  sCellarBarcode = makeEdit(cellar, "sCellarBarcode", true);
  MemoCellarWineryDetails = makeMemo(cellar, "MemoCellarWineryDetails");
  sReferencePeak = makeEdit(reference, "sReferencePeak", false);
  sReferenceHoldTil = makeEdit(reference, "sReferenceHoldTil", false);
  sReferenceTasteNext = makeEdit(reference, "sReferenceTasteNext", false);
  sReferenceDrinkBy = makeEdit(reference, "sReferenceDrinkBy", false);
  sReferenceMerit = makeEdit(reference, "sReferenceMerit", false);
  sReferenceValue = makeEdit(reference, "sReferenceValue", false);
  // The suggested barcode can be accepted or refused through its tick but not edited.
  sReferenceBarcode = makeEdit(reference, "sReferenceBarcode", true);
  MemoReferenceWineryDetails = makeMemo(reference, "MemoReferenceWineryDetails");

  CheckBoxPeak = makeBox(this, "CheckBoxPeak", "Peak");
  CheckBoxHoldTil = makeBox(this, "CheckBoxHoldTil", "Hold Until");
  CheckboxTasteNext = makeBox(this, "CheckboxTasteNext", "Taste Next");
  CheckBoxDrinkBy = makeBox(this, "CheckBoxDrinkBy", "Drink By");
  CheckBoxMerit = makeBox(this, "CheckBoxMerit", "Merit");
  CheckBoxValue = makeBox(this, "CheckBoxValue", "Value");
  CheckBoxBarcode = makeBox(this, "CheckBoxBarcode", "Barcode");
  CheckboxDetails = makeBox(this, "CheckboxDetails", "Winery Details");

  // These two captions are members because ShowForm replaces their text for each wine. The other
  // captions are fixed and need no pointer.
  LabelReferencePeak = new QLabel(QStringLiteral("Peak"), reference);
  LabelReferencePeak->setObjectName("LabelReferencePeak");
  LabelReferenceMerit = new QLabel(QStringLiteral("Merit"), reference);
  LabelReferenceMerit->setObjectName("LabelReferenceMerit");

  auto *cellarGrid = new QGridLayout(cellar);
  auto *referenceGrid = new QGridLayout(reference);
  auto *ticks = new QVBoxLayout();
  // The arrays copy the member pointers, so they can be taken only after every edit and box above
  // has been created.
  const auto cellarEdits = CellarEdits();
  const auto referenceEdits = ReferenceEdits();
  const auto boxes = CheckBoxes();
  // The last field, the winery details, has no one-line edit. With eight fields the loop fills
  // grid rows 0 to 6, and the memo goes below them in row 7 across both columns.
  for (int row = 0; row < kUpdateFieldCount - 1; ++row) {
    cellarGrid->addWidget(new QLabel(QString::fromLatin1(kRowCaptions[row]), cellar), row, 0);
    cellarGrid->addWidget(cellarEdits[static_cast<size_t>(row)], row, 1);
    QLabel *caption = row == ufPeak ? LabelReferencePeak
                      : row == ufMerit
                          ? LabelReferenceMerit
                          : new QLabel(QString::fromLatin1(kRowCaptions[row]), reference);
    referenceGrid->addWidget(caption, row, 0);
    referenceGrid->addWidget(referenceEdits[static_cast<size_t>(row)], row, 1);
  }
  for (QCheckBox *box : boxes) ticks->addWidget(box);
  ticks->addStretch();
  cellarGrid->addWidget(MemoCellarWineryDetails, kUpdateFieldCount - 1, 0, 1, 2);
  referenceGrid->addWidget(MemoReferenceWineryDetails, kUpdateFieldCount - 1, 0, 1, 2);

  ButtonChange = new QPushButton(QStringLiteral("Change"), this);
  ButtonChange->setObjectName("ButtonChange");
  ButtonChange->setDefault(true);
  ButtonChangeAll = new QPushButton(QStringLiteral("Change All"), this);
  ButtonChangeAll->setObjectName("ButtonChangeAll");
  ButtonIgnore = new QPushButton(QStringLiteral("Ignore"), this);
  ButtonIgnore->setObjectName("ButtonIgnore");
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName("CancelBtn");
  // Each button ends exec with its own code. UpdateShowDialog turns QDialog::Rejected (0) into
  // Cancel, so the codes of the other three answers must not be 0.
  connect(ButtonChange, &QPushButton::clicked, this, [this] { done(kUpdateChange); });
  connect(ButtonChangeAll, &QPushButton::clicked, this, [this] { done(kUpdateChangeAll); });
  connect(ButtonIgnore, &QPushButton::clicked, this, [this] { done(kUpdateIgnore); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(kUpdateCancel); });

  // The clicked signal comes from the user's clicks and not from setChecked, so code that sets a
  // tick has to call the handler itself. The details box has no handler: its suggestion keeps one
  // colour.
  connect(CheckBoxPeak, &QCheckBox::clicked, this, &TDlgUpdate::CheckBoxPeakClick);
  connect(CheckBoxMerit, &QCheckBox::clicked, this, &TDlgUpdate::CheckBoxMeritClick);
  connect(CheckBoxValue, &QCheckBox::clicked, this, &TDlgUpdate::CheckBoxValueClick);
  connect(CheckBoxBarcode, &QCheckBox::clicked, this, &TDlgUpdate::CheckBoxBarcodeClick);
  connect(CheckBoxHoldTil, &QCheckBox::clicked, this, &TDlgUpdate::CheckBoxHoldTilClick);
  connect(CheckboxTasteNext, &QCheckBox::clicked, this, &TDlgUpdate::CheckboxTasteNextClick);
  connect(CheckBoxDrinkBy, &QCheckBox::clicked, this, &TDlgUpdate::CheckBoxDrinkByClick);
  CheckBoxPeakClick();
  CheckBoxValueClick();
  CheckBoxMeritClick();
  CheckBoxBarcodeClick();

  auto *panels = new QHBoxLayout();
  panels->addWidget(cellar, 1);
  panels->addLayout(ticks);
  panels->addWidget(reference, 1);
  auto *buttons = new QHBoxLayout();
  buttons->addStretch();
  for (QPushButton *button : {ButtonChange, ButtonChangeAll, ButtonIgnore, CancelBtn})
    buttons->addWidget(button);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(LabelCellarWine);
  layout->addLayout(panels);
  layout->addLayout(buttons);
}

// The seven one-line fields, without the winery details. A new field needs its place here, in
// ReferenceEdits, in CheckBoxes and in kRowCaptions alike, or a value would show beside the wrong
// caption.
std::array<QLineEdit *, kUpdateFieldCount - 1> TDlgUpdate::CellarEdits() const {
  return {sCellarPeak,  sCellarHoldTil, sCellarTasteNext, sCellarDrinkBy,
          sCellarMerit, sCellarValue,   sCellarBarcode};
}

std::array<QLineEdit *, kUpdateFieldCount - 1> TDlgUpdate::ReferenceEdits() const {
  return {sReferencePeak,  sReferenceHoldTil, sReferenceTasteNext, sReferenceDrinkBy,
          sReferenceMerit, sReferenceValue,   sReferenceBarcode};
}

// One entry more than the edits: the details box stands last, so that index f means the same row
// here and in the form's Ticked.
std::array<QCheckBox *, kUpdateFieldCount> TDlgUpdate::CheckBoxes() const {
  return {CheckBoxPeak,  CheckBoxHoldTil, CheckboxTasteNext, CheckBoxDrinkBy,
          CheckBoxMerit, CheckBoxValue,   CheckBoxBarcode,   CheckboxDetails};
}

// Fills every control from the form and can be called again for another wine, since nothing of the
// previous one is kept: texts, weights, ticks, hints and colours are all set anew.
void TDlgUpdate::ShowForm(const TUpdateForm &form) {
  LabelCellarWine->setText(AnsiToQString(form.LabelCellarWine));
  LabelReferencePeak->setText(AnsiToQString(form.LabelReferencePeak));
  LabelReferenceMerit->setText(AnsiToQString(form.LabelReferenceMerit));
  const auto cellarEdits = CellarEdits();
  const auto referenceEdits = ReferenceEdits();
  for (size_t f = 0; f < cellarEdits.size(); ++f) {
    cellarEdits[f]->setText(AnsiToQString(form.Cellar[f]));
    referenceEdits[f]->setText(AnsiToQString(form.Suggested[f]));
    setBold(referenceEdits[f], form.Bold[f]);
  }
  MemoCellarWineryDetails->setPlainText(AnsiToQString(form.Cellar[ufDetails]));
  MemoReferenceWineryDetails->setPlainText(AnsiToQString(form.Suggested[ufDetails]));
  setBold(MemoCellarWineryDetails, form.Bold[ufDetails]);
  const auto boxes = CheckBoxes();
  for (size_t f = 0; f < boxes.size(); ++f) boxes[f]->setChecked(form.Ticked[f]);
  // Setting the ticks above raised no clicked signal. Without these calls the hints and colours
  // would still tell of the earlier state of the boxes.
  CheckBoxPeakClick();
  CheckBoxMeritClick();
  CheckBoxValueClick();
  CheckBoxBarcodeClick();
  CheckBoxHoldTilClick();
  CheckboxTasteNextClick();
  CheckBoxDrinkByClick();
}

// Copies back the seven suggestions and the eight ticks. The cellar values, the bold flags and the
// suggested winery details of the form stay as the caller passed them.
void TDlgUpdate::ReadForm(TUpdateForm &form) const {
  const auto referenceEdits = ReferenceEdits();
  for (size_t f = 0; f < referenceEdits.size(); ++f)
    form.Suggested[f] = QStringToAnsi(referenceEdits[f]->text());
  const auto boxes = CheckBoxes();
  for (size_t f = 0; f < boxes.size(); ++f) form.Ticked[f] = boxes[f]->isChecked();
}

void TDlgUpdate::UpdateSetCheckBoxHint(QCheckBox *box, const char *name, QWidget *suggestion) {
  box->setToolTip(AnsiToQString(UpdateCheckBoxHint(box->isChecked(), name)));
  QPalette palette = suggestion->palette();
  // An unticked row gets the button colour and so looks switched off, though its edit still takes
  // text. The colours come from the application's palette because the widget's own Base may
  // already have been replaced by an earlier call.
  palette.setColor(QPalette::Base, QApplication::palette().color(
                                       box->isChecked() ? QPalette::Base : QPalette::Button));
  suggestion->setPalette(palette);
}

// This handler and the ones below differ only in the box, the field name used in the hint and the
// suggestion they pair. A wrong pairing would colour another row's suggestion.
void TDlgUpdate::CheckBoxPeakClick() {
  UpdateSetCheckBoxHint(CheckBoxPeak, "Peak", sReferencePeak);
}
void TDlgUpdate::CheckBoxMeritClick() {
  UpdateSetCheckBoxHint(CheckBoxMerit, "Merit", sReferenceMerit);
}
void TDlgUpdate::CheckBoxValueClick() {
  UpdateSetCheckBoxHint(CheckBoxValue, "Value", sReferenceValue);
}
void TDlgUpdate::CheckBoxBarcodeClick() {
  UpdateSetCheckBoxHint(CheckBoxBarcode, "Barcode", sReferenceBarcode);
}
void TDlgUpdate::CheckBoxHoldTilClick() {
  UpdateSetCheckBoxHint(CheckBoxHoldTil, "Hold Until", sReferenceHoldTil);
}
void TDlgUpdate::CheckboxTasteNextClick() {
  UpdateSetCheckBoxHint(CheckboxTasteNext, "Taste Next", sReferenceTasteNext);
}
void TDlgUpdate::CheckBoxDrinkByClick() {
  UpdateSetCheckBoxHint(CheckBoxDrinkBy, "Drink By", sReferenceDrinkBy);
}

int UpdateShowDialog(TUpdateForm &form) {
  // Widgets cannot be created without an application object, so a run without one answers Cancel
  // and leaves the form untouched.
  if (QApplication::instance() == nullptr) return kUpdateCancel;
  auto dialog = std::make_unique<TDlgUpdate>();
  dialog->ShowForm(form);
  const int result = dialog->exec();
  // Runs whatever the answer was, so the form carries the edits and ticks even after Ignore or
  // Cancel. A caller must look at the answer before using them.
  dialog->ReadForm(form);
  // The close box answers as Cancel does.
  return result == QDialog::Rejected ? kUpdateCancel : result;
}
