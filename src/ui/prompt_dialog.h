#pragma once
// The prompt dialog of the reminders, questions and input boxes: text, icon,
// optional input field, reminder check box and a row of standard buttons, laid
// out at run time in proportion to the dialog's font.

#include <QDialog>
#include <string>
#include <vector>

#include "core/text/message_boxes.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class TOKBottomDlg1 : public QDialog {
  Q_OBJECT

 public:
  explicit TOKBottomDlg1(QWidget *parent = nullptr);

  QLabel *Label1;
  QLabel *Image1;
  QCheckBox *CheckBox1;
  QLineEdit *sEditBox;
  // Neither is ever shown; the date picker fills the input field.
  QLabel *LabelFieldname;
  QDateEdit *DateSelectPicker;
  // The buttons left to right, each named after its caption.
  std::vector<QPushButton *> Buttons;

  // The result Escape gives (mrNone when Escape does nothing).
  int EscapeResult = mrNone;

  void done(int result) override;
  void reject() override;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void sEditBoxChange();
  void DateSelectPickerChange();
  void DateSelectPickerEnter();
};

// A new, unshown prompt dialog for reminder n (0: none) laid out for the text,
// the type's icon, the input field and the buttons. The caller shows and frees it.
TOKBottomDlg1 *ConfirmCreateMessageDialog(int n, const std::string &text, TMsgDlgType type,
                                          const std::string &defaultText, bool password,
                                          bool inputField, int buttons);

// The main window that dialogs centre on (set by the main window when it starts).
void SetConfirmMainForm(QWidget *mainForm);
QWidget *ConfirmMainForm();
// The window a box belongs to and stands in front of: the modal window the
// user is in (the Tag and Rack Wizard's boxes are its own), else the main window.
QWidget *ConfirmOwnerForm();
// Places the form over the main window: centred where it is smaller, else at the
// main window's left or top. Without a main window, centred on the screen.
void ConfirmCentreOnMainForm(QWidget *form);
