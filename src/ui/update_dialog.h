#pragma once
// The dialog of the update from the wine guide, TDlgUpdate: the cellar's values
// beside the guide's suggestions for one wine, a tick for each row, and the
// answers Change, Change All, Ignore and Cancel.

#include <QDialog>
#include <array>

#include "core/commands/guide_update.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TDlgUpdate : public QDialog {
  Q_OBJECT

 public:
  explicit TDlgUpdate(QWidget *parent = nullptr);

  QLabel *LabelCellarWine;
  QLineEdit *sCellarPeak, *sCellarHoldTil, *sCellarTasteNext, *sCellarDrinkBy, *sCellarMerit,
      *sCellarValue, *sCellarBarcode;
  QPlainTextEdit *MemoCellarWineryDetails;
  QLineEdit *sReferencePeak, *sReferenceHoldTil, *sReferenceTasteNext, *sReferenceDrinkBy,
      *sReferenceMerit, *sReferenceValue, *sReferenceBarcode;
  QPlainTextEdit *MemoReferenceWineryDetails;
  QCheckBox *CheckBoxPeak, *CheckBoxHoldTil, *CheckboxTasteNext, *CheckBoxDrinkBy, *CheckBoxMerit,
      *CheckBoxValue, *CheckBoxBarcode, *CheckboxDetails;
  QLabel *LabelReferencePeak;
  QLabel *LabelReferenceMerit;
  QPushButton *ButtonChange, *ButtonChangeAll, *ButtonIgnore, *CancelBtn;

  // The controls of each row, in the order of TUpdateField.
  std::array<QLineEdit *, kUpdateFieldCount - 1> CellarEdits() const;
  std::array<QLineEdit *, kUpdateFieldCount - 1> ReferenceEdits() const;
  std::array<QCheckBox *, kUpdateFieldCount> CheckBoxes() const;

  // Shows the wine of the form, its ticks and what differs in bold.
  void ShowForm(const TUpdateForm &form);
  // The suggestions as edited and the ticks back into the form.
  void ReadForm(TUpdateForm &form) const;

  void CheckBoxPeakClick();
  void CheckBoxMeritClick();
  void CheckBoxValueClick();
  void CheckBoxBarcodeClick();
  void CheckBoxHoldTilClick();
  void CheckboxTasteNextClick();
  void CheckBoxDrinkByClick();

 private:
  // The hint of the box and the colour of the suggestion it governs.
  void UpdateSetCheckBoxHint(QCheckBox *box, const char *name, QWidget *suggestion);
};

// Shows the dialog modally for one wine; answers Change, Change All, Ignore or
// Cancel (also for the close box) and leaves the edits and ticks in form.
int UpdateShowDialog(TUpdateForm &form);
