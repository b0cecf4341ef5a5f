#pragma once
// The message form: the modal dialog that the message driver shows its queued
// messages in, and that the take-out confirmation fills with its date field and
// note fields. At most one is open at a time.

#include <QDialog>

#include "core/text/message_driver.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

class TMsgForm : public QDialog {
  Q_OBJECT

 public:
  explicit TMsgForm(QWidget *parent = nullptr);

  QLabel *Image1;
  QLabel *sDlgMessage;
  QLabel *sDlgFieldname;
  QLineEdit *sDlgFieldValue;
  QDateEdit *DateSelectPicker;
  QComboBox *ComboBoxAppendNote;
  QTextEdit *sDlgAppendTapvelText;
  QCheckBox *CheckBoxDontShowAgain;
  QPushButton *BtnCancel;
  QPushButton *BtnOk;

  // Closing the window answers Cancel, as the Cancel button does.
  void reject() override;

 protected:
  bool event(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void FormActivate();
  void DateSelectPickerChange();
  void DateSelectPickerEnter();
  void ComboBoxAppendNoteChange();

  bool m_activated = false;
};

// Lays the form out for a plain message: text, the check box (for a reminder
// above 0) and OK; the date, note and Cancel controls hidden.
void MsgFormLayoutForMessage(TMsgForm &form, const std::string &text, int reminder);

// The program's dialogs, as the message driver's presenter.
MessagePresenter &WidgetMessagePresenter();
