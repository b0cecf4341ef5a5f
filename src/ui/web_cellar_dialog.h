#pragma once
// The "Open or Create a Web Cellar" dialog (TDlgOpenWebCellar) and the
// new-account dialog (TWebNewWebAccountDialog): the web account is created,
// logged in and out, its e-mail address changed and its password mailed; the
// account's web cellars are listed, opened, created, deleted, and the open
// cellar converted. All server traffic goes through the web layer's immediate
// commands. The account password is never logged or shown in the clear.

#include <QDialog>
#include <string>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TDlgOpenWebCellar : public QDialog {
  Q_OBJECT

 public:
  explicit TDlgOpenWebCellar(QWidget *parent = nullptr);

  QPushButton *ButtonWebCreateAccount;
  QCheckBox *CheckBoxTestWebCellars;
  QLineEdit *EditWebUsername;
  QLineEdit *EditWebPassword;
  QPushButton *ButtonLogin;
  QPushButton *ButtonLogoff;
  QLineEdit *EditWebEmail;
  QPushButton *ButtonWebUpdateEmail;
  QPushButton *ButtonWebResendPassword;
  QListWidget *ListboxWebCellars;
  QLineEdit *EditWebCellar;
  QPushButton *BtnNewWebCellar;
  QPushButton *BtnOpen;
  QPushButton *ButtonDelete;
  QPushButton *ButtonWebListCellars;
  QPushButton *ButtonSaveAsWebCellar;
  QPushButton *BtnCancel;
  QPushButton *Button1;
  QPushButton *ButtonOK;
  QPlainTextEdit *Memo7;
  // Entered by every button's handler; a click while one runs is ignored.
  int Busy = 0;
};

class TWebNewWebAccountDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TWebNewWebAccountDialog(QWidget *parent = nullptr);

  QLineEdit *WebNewAccountsWebEmail;
  QLineEdit *WebNewAccountsPassword;
  QLineEdit *WebNewAccountsRepeatPassword;
  QLineEdit *WebNewAccountsUserName;
  QPushButton *OKBtn;
  QPushButton *CancelBtn;
  QPlainTextEdit *Memo;
  bool Cancelled = false;

  // OK closes only when the entries pass their checks (each failure says why).
  void done(int result) override;
};

// Shows the dialog modally; true for OK (installed as WebOpenHooks().Dialog).
bool WebOpenShowDialog();

// Fills the list from the server; with the flag, says the login succeeded.
void WebCellarRefresh(bool announce);
// Tells the user why an account command failed.
void WebOpenShowError(const std::string &reply, const std::string &operation);
// NEWEMAIL: on success the new address becomes the account name.
void WebOpenSendNewEmail(const std::string &address);
// Runs the new-account dialog and NEWUSER; the reply, or "1" when cancelled.
std::string WebNewAccountDlg();
// The checks of the new-account dialog's OK: blank when they pass, else the message.
std::string DoWebNewAccountCheck(const std::string &email, const std::string &password,
                                 const std::string &repeat);

// The button handlers of the web-cellar dialog.
void DoWebOpenButtonLoginClick();
void DoWebOpenButtonLogoffClick();
void DoWebOpenButtonRefreshClick();
void DoWebOpenListWebCellarsClick();
void DoWebOpenListWebCellarsDblClick();
void DoWebOpenBtnOpenClick();
void DoWebOpenButtonOKClick();
void DoWebOpenBtnNewWebCellarClick();
void DoWebOpenButtonDeleteClick();
void DoWebOpenButtonSaveAsWebCellarClick();
void DoWebOpenButtonWebUpdateEmailClick();
void DoWebOpenButtonWebResendPasswordClick();
void DoWebOpenButtonWebCreateAccountClick();
void DoWebOpenButton1Click();
