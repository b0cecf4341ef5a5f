#pragma once
// The field selection dialog's widget, TDlgFieldSelect. One instance is made on
// first use and kept hidden for the run; every use sets it up again from its
// designed layout, so that one mode never leaves it set up for another.

#include <QDialog>

#include "core/commands/field_select.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTextEdit;

class TDlgFieldSelect : public QDialog {
  Q_OBJECT

 public:
  explicit TDlgFieldSelect(QWidget *parent = nullptr);

  QComboBox *sFldFields;
  QLineEdit *sFldText;
  QTextEdit *FieldNotesDetails;
  QFrame *Bevel1;
  QPushButton *OKBtn;
  QPushButton *CancelBtn;
  QPushButton *ButtonClear;

  // Back to the designed layout, then set up for one use.
  void SetupFor(const TFldSelectSetup &setup);
  // What the user left in the dialog after it closed.
  TFldSelectOutcome Outcome() const;
  void ButtonClearClick();

 private:
  void resetToDesign();
  TFldSelectMode m_mode = TFldSelectMode::Item;
};

// The kept dialog, made on first use.
TDlgFieldSelect *FldSelectDialog();

// Shows the kept dialog modally, set up from its designed layout for this use.
TFldSelectOutcome FldSelectShowDialog(const TFldSelectSetup &setup);
