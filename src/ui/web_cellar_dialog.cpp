/*
 * Runs the dialog for a web cellar account: logging in and out, creating an account, and listing,
 * opening, creating, deleting and saving web cellars. WebOpenShowDialog puts the dialog into
 * g_dialog while it runs, and the button handlers, which are free functions, reach it there, most
 * of them through guarded, which lets one run at a time. A handler checks the fields, sends its
 * request under an hourglass, tests the status of the reply and then shows an error or refreshes
 * the list. The account name and password live in the settings and not in the dialog, so a handler
 * that changes them must also update the edits.
 */
#include "ui/web_cellar_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "core/commands/about_support.h"
#include "core/commands/cellar_commands.h"
#include "core/commands/main_help.h"
#include "core/commands/web_open.h"
#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/undo.h"
#include "core/storage/web_commands.h"
#include "core/storage/web_http.h"
#include "core/storage/web_progress.h"
#include "core/storage/web_protocol.h"
#include "core/storage/web_queue.h"
#include "core/storage/web_state.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/message_table.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr const char *kCrLf = "\r\n";
constexpr const char *kCrLf2 = "\r\n\r\n";

// Points to the dialog on the stack of WebOpenShowDialog and is null outside its run; it owns
// nothing. Code that may process messages compares it again before touching the dialog.
TDlgOpenWebCellar *g_dialog = nullptr;

std::string textOf(const QLineEdit *edit) { return QStringToAnsi(edit->text()); }
void setText(QLineEdit *edit, const std::string &text) { edit->setText(AnsiToQString(text)); }

std::string status(const std::string &reply) { return TResponse(reply).sStatus(); }
bool isOk(const std::string &reply) { return status(reply) == kWebStatusOk; }

// " because " + the server's reason, when it gave one.
std::string because(const std::string &reply) {
  // The text starts with a blank so that it can follow a sentence directly: a reason "the name is
  // taken" gives " because the name is taken", and no reason adds nothing.
  const std::string reason = TResponse(reply).sMessage();
  return reason.empty() ? std::string() : " because " + reason;
}

std::string accountName() { return Ini().inisWebCellarAccountName; }

bool openCellarIsWeb() {
  // The mark is looked for in the whole path of the open cellar and not only in its file name.
  return AnsiFindText(CellarStore().sCellarFileName, "www.") != std::string::npos;
}

// Letters, digits (characters 128 and above count as letters) and, with the
// flag, blanks only.
bool onlyAlnum(std::string_view text, bool blanks) {
  // An empty text passes, so callers that need a name must test for that themselves. "My Reds 2"
  // passes with the blanks flag and fails without it; "Reds.clr" fails either way because of the
  // dot.
  for (char c : text) {
    // A plain char can be signed, and then the bytes from 128 up would be negative and miss the
    // test for 128 below.
    const unsigned char u = static_cast<unsigned char>(c);
    const bool ok = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                    u >= 128 || AnsiIsLetter(c) || (blanks && c == ' ');
    if (!ok) return false;
  }
  return true;
}

bool validEmail(const std::string &address) {
  return !address.empty() && address.find('@') != std::string::npos &&
         address.find('.') != std::string::npos;
}

bool fileExists(const std::string &path) {
  // With an error code the test answers false for a path that cannot be looked up instead of
  // throwing. A folder of that name also gives false.
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

std::string fileNameOf(const std::string &path) {
  // Both kinds of slash end a folder. "C:\Wine\Reds.clr" gives "Reds.clr", a name without a slash
  // comes back whole, and a path that ends in a slash gives an empty name.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The hourglass for one handler.
struct THourglass {
  // The destructor takes the hourglass off on every way out, early returns included. Copying is
  // barred because a copy would take it off a second time. Handlers often put it in an inner block
  // so that it is gone before a message box opens.
  THourglass() { MainHourglassOn(); }
  ~THourglass() { MainHourglassOff(); }
  THourglass(const THourglass &) = delete;
  THourglass &operator=(const THourglass &) = delete;
};

// Runs a handler of the dialog under its busy counter; a click while another
// handler runs is ignored.
template <typename Handler>
void guarded(Handler handler) {
  // A handler must not call another guarded routine, because the counter is taken and the inner
  // call would do nothing. That is why handlers call WebCellarRefresh and openChosenCellar
  // directly.
  if (g_dialog == nullptr) return;
  MainBlockScope busy(g_dialog->Busy);
  if (!busy.Acquired()) return;
  handler(*g_dialog);
}

// An open web cellar is given up before the account changes under it.
void closeOpenWebCellar() {
  // A local cellar stays open, as it does not depend on the account. For a web cellar the name is
  // cleared after the close, so openCellarIsWeb no longer takes it for open.
  if (!openCellarIsWeb()) return;
  MainCloseCellar();
  CellarStore().sCellarFileName.clear();
  MainResetCellarPage();
}

void needAccountMessage(const char *routine, const char *what) {
  LogLine(std::string("== EVENT: ") + routine + " - " + what + " is blank");
  ConfirmMessage(MessageText(70));
}

// False (after message 70) when the account lacks its name or password.
bool accountComplete(const char *routine) {
  // The name is tested first, so an account that lacks both brings up one message and not two.
  if (accountName().empty()) {
    needAccountMessage(routine, "_inisWebCellarAccountName");
    return false;
  }
  if (WebAccountPassword().empty()) {
    needAccountMessage(routine, "_inisWebCellarPassword");
    return false;
  }
  return true;
}

QPushButton *makeButton(QWidget *parent, const char *name, const char *caption) {
  auto *button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(name);
  // Buttons in a dialog are auto-default otherwise, and Enter in one of the edits would press one
  // of them.
  button->setAutoDefault(false);
  return button;
}

QLineEdit *makeEdit(QWidget *parent, const char *name, bool password = false) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(name);
  if (password) edit->setEchoMode(QLineEdit::Password);
  return edit;
}

QPlainTextEdit *makeMemo(QWidget *parent, const char *name, const QString &text) {
  auto *memo = new QPlainTextEdit(text, parent);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  return memo;
}

// Turns the name in the Cellar field into a full path and opens it. Each refusal comes before the
// hourglass, so no message box appears under it.
void openChosenCellar(TDlgOpenWebCellar &d) {
  if (accountName().empty()) {
    ConfirmOK(79, MessageText(79));
    return;
  }
  std::string name = trimmed(textOf(d.EditWebCellar));
  if (name.empty()) {
    ConfirmMessage("Please login then click on a cellar name to select it.");
    return;
  }
  // A name of the server's list (or typed) becomes a file of the cellar
  // folder, never a path elsewhere.
  if (!WebServerNameIsSafe(name)) {
    LogLine("openChosenCellar: the name is no file name: " + WebPrintableName(name));
    ConfirmMessage("Sorry, a web cellar of that name cannot be kept on this computer.");
    return;
  }
  THourglass hourglass;
  if (!AnsiSameText(name.size() >= 4 ? name.substr(name.size() - 4) : name, ".clr"))
    name += "." + std::string("clr");
  if (!WebIsWwwFileName(name)) name = "www." + name;
  name = IOCellarDefaultFolder() + name;
  // The comparison needs the full path, so it comes after the name is built. Choosing the cellar
  // that is already open does nothing.
  if (AnsiSameText(name, CellarStore().sCellarFileName)) return;
  WebProgressBegin();
  MainSetStatus("Opening " + name);
  MainUserOpenWebCellar(name);
}

}  // namespace

// ---- The windows ----

TDlgOpenWebCellar::TDlgOpenWebCellar(QWidget *parent) : QDialog(parent) {
  setObjectName("DlgOpenWebCellar");
  setWindowTitle(QStringLiteral("Open or Create a Web Cellar"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  resize(732, 452);

  auto *step1 = new QGroupBox(QStringLiteral("Step 1. Create a Web Cellar Account"), this);
  ButtonWebCreateAccount = makeButton(step1, "ButtonWebCreateAccount", "Create New Account");
  CheckBoxTestWebCellars = new QCheckBox(QStringLiteral("Use Test Web Cellar Scripts"), step1);
  CheckBoxTestWebCellars->setObjectName("CheckBoxTestWebCellars");
  CheckBoxTestWebCellars->hide();
  auto *step1Layout = new QHBoxLayout(step1);
  step1Layout->addWidget(ButtonWebCreateAccount);
  step1Layout->addWidget(CheckBoxTestWebCellars);
  step1Layout->addStretch();

  auto *step2 = new QGroupBox(QStringLiteral("Step 2. Web Cellar Account Details"), this);
  EditWebUsername = makeEdit(step2, "EditWebUsername");
  EditWebPassword = makeEdit(step2, "EditWebPassword", true);
  ButtonLogin = makeButton(step2, "ButtonLogin", "Login");
  ButtonLogoff = makeButton(step2, "ButtonLogoff", "Logout");
  auto *step2Layout = new QGridLayout(step2);
  step2Layout->addWidget(new QLabel(QStringLiteral("Email"), step2), 0, 0);
  step2Layout->addWidget(EditWebUsername, 0, 1);
  step2Layout->addWidget(ButtonLogin, 0, 2);
  step2Layout->addWidget(new QLabel(QStringLiteral("Password"), step2), 1, 0);
  step2Layout->addWidget(EditWebPassword, 1, 1);
  step2Layout->addWidget(ButtonLogoff, 1, 2);

  auto *maintenance = new QGroupBox(QStringLiteral("Account Maintenance"), this);
  EditWebEmail = makeEdit(maintenance, "EditWebEmail");
  // Shows the address of the account only. A new one is asked for in an input box and appears here
  // once the server has accepted it.
  EditWebEmail->setReadOnly(true);
  EditWebEmail->setEnabled(false);
  ButtonWebUpdateEmail = makeButton(maintenance, "ButtonWebUpdateEmail", "New Email Address");
  ButtonWebResendPassword =
      makeButton(maintenance, "ButtonWebResendPassword", "Send my password by email");
  auto *maintenanceLayout = new QGridLayout(maintenance);
  maintenanceLayout->addWidget(new QLabel(QStringLiteral("Email"), maintenance), 0, 0);
  maintenanceLayout->addWidget(EditWebEmail, 0, 1, 1, 2);
  maintenanceLayout->addWidget(ButtonWebUpdateEmail, 1, 1);
  maintenanceLayout->addWidget(ButtonWebResendPassword, 1, 2);

  auto *step3 = new QGroupBox(QStringLiteral("Step 3. Create or Select Web Cellar"), this);
  ListboxWebCellars = new QListWidget(step3);
  ListboxWebCellars->setObjectName("ListboxWebCellars");
  ListboxWebCellars->setSortingEnabled(true);
  EditWebCellar = makeEdit(step3, "EditWebCellar");
  BtnNewWebCellar = makeButton(step3, "BtnNewWebCellar", "Create Web Cellar");
  BtnOpen = makeButton(step3, "BtnOpen", "Open Web Cellar");
  ButtonDelete = makeButton(step3, "ButtonDelete", "Delete Cellar");
  ButtonWebListCellars = makeButton(step3, "ButtonWebListCellars", "Refresh");
  ButtonSaveAsWebCellar =
      makeButton(step3, "ButtonSaveAsWebCellar", "Save Current Cellar as a Web Cellar");
  auto *step3Layout = new QGridLayout(step3);
  // The list spans the five rows of controls beside it, and the save button takes row 5 across
  // both columns. Another control in the right column needs both numbers moved.
  step3Layout->addWidget(ListboxWebCellars, 0, 0, 5, 1);
  auto *cellarRow = new QHBoxLayout;
  cellarRow->addWidget(new QLabel(QStringLiteral("Cellar"), step3));
  cellarRow->addWidget(EditWebCellar);
  step3Layout->addLayout(cellarRow, 0, 1);
  step3Layout->addWidget(BtnOpen, 1, 1);
  step3Layout->addWidget(BtnNewWebCellar, 2, 1);
  step3Layout->addWidget(ButtonDelete, 3, 1);
  step3Layout->addWidget(ButtonWebListCellars, 4, 1);
  step3Layout->addWidget(ButtonSaveAsWebCellar, 5, 0, 1, 2);

  Memo7 = makeMemo(
      this, "Memo7",
      QStringLiteral(
          "Step 1. If you do not have a Web Cellar Account yet, press \"Create Account\".\n\n"
          "Step 2. Log in with your e-mail address and password.\n\n"
          "Step 3. Pick a web cellar from the list and press \"Open Web Cellar\".\n\n"
          "Cellars on this computer whose names start with \"www.\" are web cellars. Saving a "
          "cellar under such a name (for example www.My Web Cellar.clr) converts it into a web "
          "cellar.\n\n"
          "Your e-mail address is used only to log in and to resend your password."));
  QPalette info = Memo7->palette();
  info.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));
  Memo7->setPalette(info);

  BtnCancel = makeButton(this, "BtnCancel", "Cancel");
  Button1 = makeButton(this, "Button1", "Help");
  ButtonOK = makeButton(this, "ButtonOK", "OK");

  auto *left = new QVBoxLayout;
  left->addWidget(step1);
  left->addWidget(step2);
  left->addWidget(maintenance);
  auto *top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addWidget(Memo7, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(BtnCancel);
  buttons->addWidget(Button1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(step3, 1);
  layout->addLayout(buttons);

  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Slots of one signal run in the order of their connection, so the chosen cellar is opened
  // before the next line closes the dialog. The dialog closes even when the handler opened
  // nothing.
  connect(ButtonOK, &QPushButton::clicked, this, [] { DoWebOpenButtonOKClick(); });
  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button1, &QPushButton::clicked, this, [] { DoWebOpenButton1Click(); });
  // The lambdas capture nothing, since the handlers find the dialog through g_dialog.
  connect(ButtonLogin, &QPushButton::clicked, this, [] { DoWebOpenButtonLoginClick(); });
  connect(ButtonLogoff, &QPushButton::clicked, this, [] { DoWebOpenButtonLogoffClick(); });
  connect(ButtonWebListCellars, &QPushButton::clicked, this, [] { DoWebOpenButtonRefreshClick(); });
  connect(BtnOpen, &QPushButton::clicked, this, [] { DoWebOpenBtnOpenClick(); });
  connect(BtnNewWebCellar, &QPushButton::clicked, this, [] { DoWebOpenBtnNewWebCellarClick(); });
  connect(ButtonDelete, &QPushButton::clicked, this, [] { DoWebOpenButtonDeleteClick(); });
  connect(ButtonSaveAsWebCellar, &QPushButton::clicked, this,
          [] { DoWebOpenButtonSaveAsWebCellarClick(); });
  connect(ButtonWebUpdateEmail, &QPushButton::clicked, this,
          [] { DoWebOpenButtonWebUpdateEmailClick(); });
  connect(ButtonWebResendPassword, &QPushButton::clicked, this,
          [] { DoWebOpenButtonWebResendPasswordClick(); });
  connect(ButtonWebCreateAccount, &QPushButton::clicked, this,
          [] { DoWebOpenButtonWebCreateAccountClick(); });
  connect(ListboxWebCellars, &QListWidget::itemClicked, this,
          [] { DoWebOpenListWebCellarsClick(); });
  connect(ListboxWebCellars, &QListWidget::itemDoubleClicked, this,
          [] { DoWebOpenListWebCellarsDblClick(); });
}

TWebNewWebAccountDialog::TWebNewWebAccountDialog(QWidget *parent) : QDialog(parent) {
  setObjectName("WebNewWebAccountDialog");
  setWindowTitle(QStringLiteral("Dialog"));
  setModal(true);
  resize(583, 187);
  WebNewAccountsWebEmail = makeEdit(this, "WebNewAccountsWebEmail");
  WebNewAccountsPassword = makeEdit(this, "WebNewAccountsPassword", true);
  WebNewAccountsRepeatPassword = makeEdit(this, "WebNewAccountsRepeatPassword", true);
  WebNewAccountsUserName = makeEdit(this, "WebNewAccountsUserName");
  // The user name field stays hidden and is not read: WebNewAccountDlg sends the address in small
  // letters as the user name.
  WebNewAccountsUserName->hide();
  OKBtn = makeButton(this, "OKBtn", "Create New Account");
  OKBtn->setDefault(true);
  CancelBtn = makeButton(this, "CancelBtn", "Cancel");
  Memo = makeMemo(this, "Memo",
                  QStringLiteral("Enter your email address and password, then \n"
                                 "press 'Create New Account'.\n\n"
                                 "We will send your account details to you by \n"
                                 "email so that you may keep them for your records."));
  auto *fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Email Address"), this), 0, 0);
  fields->addWidget(WebNewAccountsWebEmail, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("Password"), this), 1, 0);
  fields->addWidget(WebNewAccountsPassword, 1, 1);
  fields->addWidget(new QLabel(QStringLiteral("Repeat Password"), this), 2, 0);
  fields->addWidget(WebNewAccountsRepeatPassword, 2, 1);
  auto *buttons = new QVBoxLayout;
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addStretch();
  auto *layout = new QHBoxLayout(this);
  layout->addLayout(fields, 1);
  layout->addWidget(Memo, 1);
  layout->addLayout(buttons);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  // The flag makes done skip the field checks, and WebNewAccountDlg tests it besides the result.
  // Escape and the close box do not set it; they are known by the Rejected result alone.
  connect(CancelBtn, &QPushButton::clicked, this, [this] {
    Cancelled = true;
    reject();
  });
}

std::string DoWebNewAccountCheck(const std::string &email, const std::string &password,
                                 const std::string &repeat) {
  // Answers the first refusal found, or an empty text when the entries will do. Blanks at the ends
  // do not count towards the length: "abc12 " has five characters and is refused, "abc123" has six
  // and goes on to the next test.
  const std::string secret = trimmed(password);
  if (secret.size() < 6)
    return "You must enter a password of at least 6 characters for your Web Cellar Account";
  if (trimmed(repeat) != secret) return "Your repeated password does not match";
  if (!onlyAlnum(repeat, false))
    return "Your password must contain only alpha-numeric characters. (a-z, A-Z or 0-9)";
  if (!validEmail(trimmed(email))) return "Please enter a valid email address";
  return {};
}

void TWebNewWebAccountDialog::done(int result) {
  // Accepting and rejecting both arrive here. On a refusal the base class is not called, so the
  // dialog stays open with what was typed; a cancel is never checked.
  if (result == QDialog::Accepted && !Cancelled) {
    const std::string refusal =
        DoWebNewAccountCheck(textOf(WebNewAccountsWebEmail), textOf(WebNewAccountsPassword),
                             textOf(WebNewAccountsRepeatPassword));
    if (!refusal.empty()) {
      ConfirmMessage(refusal);
      return;
    }
  }
  QDialog::done(result);
}

// ---- The dialog's run ----

bool WebOpenShowDialog() {
  LogLine("-> WebOpenDlg");
  TDlgOpenWebCellar dialog;
  // Has to be set before the first refresh, which finds the dialog through it, and is cleared
  // after exec while the dialog still exists, so that it never points to a destroyed one.
  g_dialog = &dialog;
  const std::string account = accountName();
  const std::string password = WebAccountPassword();
  setText(dialog.EditWebUsername, account);
  setText(dialog.EditWebPassword, password);
  // The maintenance address is filled only for an account that has both its name and its password.
  if (!account.empty() && !password.empty()) setText(dialog.EditWebEmail, account);
  dialog.ButtonSaveAsWebCellar->setVisible(true);
  // Decided once, as the dialog opens: a cellar that is already a web cellar needs no saving as
  // one.
  dialog.ButtonSaveAsWebCellar->setEnabled(!openCellarIsWeb());
  if (WebHasAccount()) {
    LogLine("   WebOpenDlg DoWebOpenButtonRefreshClick");
    // Runs before exec, so the list is filled when the dialog appears, and so is an error message
    // if the request fails. The announcement of success is left out here.
    WebCellarRefresh(false);
  }
  // True after OK, and also after a save as a web cellar, which accepts the dialog itself.
  const bool ok = dialog.exec() == QDialog::Accepted;
  g_dialog = nullptr;
  return ok;
}

void WebCellarRefresh(bool announce) {
  // Keeps the pointer of this run, to be compared with g_dialog after the request.
  TDlgOpenWebCellar *d = g_dialog;
  if (d == nullptr) return;
  LogLine("-> WebCellarRefresh");
  if (d->EditWebUsername->text().isEmpty()) {
    LogLine("== EVENT: WebCellarRefresh - EditWebUsername is blank");
    ConfirmMessage(MessageText(70));
    return;
  }
  if (d->EditWebPassword->text().isEmpty()) {
    LogLine("== EVENT: WebCellarRefresh - EditWebPassword is blank");
    ConfirmMessage(MessageText(70));
    return;
  }
  // Emptied before the request, so after a failed refresh the list is blank and shows no outdated
  // names.
  d->ListboxWebCellars->clear();
  std::string reply;
  {
    THourglass hourglass;
    UtilProcessMessages(true);
    LogLine("   WebCellarRefresh WebImmediateCellarList");
    reply = WebGetCellarList();
    LogLine("   WebCellarRefresh WebImmediateCellarList Response=" + WebRedactedReply(reply));
  }
  // Messages are processed during the request, and the dialog may have ended meanwhile. Its list
  // must not be touched then.
  if (g_dialog != d) return;
  if (!isOk(reply)) {
    WebOpenShowError(reply, "Refresh");
  } else {
    const std::string list = TResponse(reply).sMessage();
    // One comma anywhere makes the comma the separator, otherwise it is the semicolon. With
    // "2,Red,White" the search starts at the comma after the 2 and yields Red and White. A reply
    // with the count alone has no separator, and the loop is not entered.
    const char separator = list.find(',') != std::string::npos ? ',' : ';';
    // The first item is the count, no cellar name.
    size_t at = list.find(separator);
    while (at != std::string::npos) {
      const size_t next = list.find(separator, at + 1);
      // The last item has no separator behind it, so it takes the rest of the text.
      const std::string item = trimmed(
          list.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
      // A name that is no file name of the cellar folder is left out.
      if (!item.empty() && !WebServerNameIsSafe("www." + item + ".clr")) {
        LogLine("WebCellarRefresh: the server listed a name that is left out: " +
                WebPrintableName(item));
      } else if (!item.empty()) {
        LogLine("WebCellar www." + item);
        d->ListboxWebCellars->addItem(AnsiToQString("www." + item));
      }
      // Moves on for empty and left-out items too, so one of them does not end the list.
      at = next;
    }
    if (announce) ConfirmMessage(MessageText(71));
  }
  LogLine("<- WebCellarRefresh");
}

void WebOpenShowError(const std::string &reply, const std::string &operation) {
  ConfirmMessage(WebOpenErrorText(reply, operation));
}

void WebOpenSendNewEmail(const std::string &address) {
  THourglass hourglass;
  // Kept so that a refusal can put the old address back into the settings.
  const std::string old = accountName();
  const std::string reply = WebNewEmail(address);
  if (!isOk(reply)) {
    Ini().inisWebCellarAccountName = old;
    ConfirmMessage("Sorry, we were unable to update your web cellar account details" +
                   because(reply) + kCrLf2 +
                   "Please try again later and if the problem persists, send a request for help "
                   "to " +
                   kSupportEmail);
    return;
  }
  // The new address is stored, published and shown only after the server has accepted it. The
  // dialog is tested for null because this routine does not depend on an open one.
  Ini().inisWebCellarAccountName = address;
  WebPublishAccount();
  if (g_dialog != nullptr) {
    setText(g_dialog->EditWebUsername, address);
    setText(g_dialog->EditWebEmail, address);
  }
}

std::string WebNewAccountDlg() {
  // This preset reply is the answer when the dialog is cancelled, before any request is made.
  std::string reply = "1";
  TWebNewWebAccountDialog dialog(g_dialog);
  setText(dialog.WebNewAccountsWebEmail, accountName());
  if (dialog.exec() != QDialog::Accepted || dialog.Cancelled) return reply;
  THourglass hourglass;
  // The web cellar of the present account is closed and the queue run empty first, so that no
  // waiting work meets the new account.
  if (openCellarIsWeb()) {
    closeOpenWebCellar();
    WebWaitForQueueEmpty();
  }
  // The dialog has closed but its object still exists, so its fields can be read.
  const std::string email = trimmed(textOf(dialog.WebNewAccountsWebEmail));
  const std::string password = trimmed(textOf(dialog.WebNewAccountsPassword));
  reply = WebNewUser(email, password, AnsiLowerCase(email));
  if (!isOk(reply)) {
    ConfirmMessage(TResponse(reply).sMessage());
    return reply;
  }
  ConfirmMessage("Your web cellar account details have been sent to " + email);
  // The account in the settings is replaced only after the server has created the new one. A
  // refusal returns above and leaves the old name and password in place.
  Ini().inisWebCellarAccountName = email;
  WebSetAccountPassword(password);
  WebPublishAccount();
  return reply;
}

// ---- The handlers ----

void DoWebOpenButtonLoginClick() {
  guarded([](TDlgOpenWebCellar &d) {
    if (d.EditWebUsername->text().isEmpty()) {
      ConfirmMessage("Please enter your Web Cellar Email Address");
      return;
    }
    if (d.EditWebPassword->text().isEmpty()) {
      ConfirmMessage("Please enter your Web Cellar Password");
      return;
    }
    std::string reply;
    {
      THourglass hourglass;
      // The edits were not empty, but they may hold blanks only. Then the stored name or password
      // is kept and used for the login.
      const std::string name = trimmed(textOf(d.EditWebUsername));
      const std::string password = trimmed(textOf(d.EditWebPassword));
      if (!name.empty()) Ini().inisWebCellarAccountName = name;
      if (!password.empty()) WebSetAccountPassword(password);
      WebPublishAccount();
      closeOpenWebCellar();
      reply = WebImmediateLogin();
    }
    if (!isOk(reply)) {
      WebOpenShowError(reply, "Login");
      return;
    }
    // Called directly because the busy counter is held here. This is the one refresh that
    // announces its success, with message 71.
    WebCellarRefresh(true);
  });
}

void DoWebOpenButtonLogoffClick() {
  guarded([](TDlgOpenWebCellar &d) {
    if (openCellarIsWeb()) MainCloseCellar();
    IOCellarClose();
    // Sent while the stored account still stands, as the lines below wipe it. The reply is not
    // looked at, so the user is logged out on this computer even if the server gives no answer.
    WebImmediateCommand("AspxLOGOUT", "", "");
    ConfirmMessage(MessageText(80));
    MainResetCellarPage();
    d.ListboxWebCellars->clear();
    d.EditWebUsername->clear();
    d.EditWebPassword->clear();
    d.EditWebEmail->clear();
    Ini().inisWebCellarAccountName.clear();
    WebSetAccountPassword("");
    WebClearLogin();
    // Comes last, so that the emptied name and password are what is published.
    WebPublishAccount();
  });
}

void DoWebOpenButtonRefreshClick() {
  guarded([](TDlgOpenWebCellar &) { WebCellarRefresh(false); });
}

void DoWebOpenListWebCellarsClick() {
  if (g_dialog == nullptr) return;
  // Only copies the text of the chosen entry and sends nothing, so it needs no guard. Without a
  // selection the Cellar field keeps what it holds.
  const QList<QListWidgetItem *> chosen = g_dialog->ListboxWebCellars->selectedItems();
  if (!chosen.isEmpty()) g_dialog->EditWebCellar->setText(chosen.first()->text());
}

void DoWebOpenListWebCellarsDblClick() {
  // The choice has to reach the Cellar field first, because opening reads the name from there and
  // not from the list.
  DoWebOpenListWebCellarsClick();
  DoWebOpenBtnOpenClick();
}

void DoWebOpenBtnOpenClick() { guarded(openChosenCellar); }

void DoWebOpenButtonOKClick() {
  guarded([](TDlgOpenWebCellar &d) {
    // OK with no account or no name just lets the dialog close. The Open button runs the same
    // routine without this test and tells the user what is lacking.
    if (!accountName().empty() && !d.EditWebCellar->text().trimmed().isEmpty()) openChosenCellar(d);
  });
}

void DoWebOpenBtnNewWebCellarClick() {
  guarded([](TDlgOpenWebCellar &d) {
    if (accountName().empty()) {
      ConfirmOK(79, MessageText(79));
      return;
    }
    // Asks for a name only when the field is blank. A cancelled box answers its default, here an
    // empty text, and the handler then ends quietly.
    if (d.EditWebCellar->text().trimmed().isEmpty())
      setText(d.EditWebCellar,
              trimmed(ConfirmInputBox("New Web Cellar",
                                      "Please enter the name of the new web cellar ", "")));
    const std::string name = trimmed(textOf(d.EditWebCellar));
    if (name.empty()) return;
    std::string tidied = trimmed(WebOpenCheckCellarName(name));
    if (tidied.empty()) return;
    if (!WebIsWwwFileName(tidied)) tidied = "www." + tidied;
    CellarCreateCellar(IOCellarDefaultFolder() + IOCellarClrFileName(tidied));
    // The dialog is tested again because creating a cellar may take a while and the refresh writes
    // into its list.
    if (g_dialog == &d) WebCellarRefresh(false);
  });
}

void DoWebOpenButtonDeleteClick() {
  if (MainRefuseIfCreatingSample()) return;
  guarded([](TDlgOpenWebCellar &d) {
    UndoCantUndo();
    const std::string name = trimmed(textOf(d.EditWebCellar));
    if (name.empty()) {
      ConfirmMessage("Please enter the name of the web cellar in the \"Cellar\" field.");
      return;
    }
    if (AnsiSameText(name + ".clr", fileNameOf(CellarStore().sCellarFileName))) {
      ConfirmMessage("Cannot delete " + name + kCrLf2 + "It is the current open cellar");
      return;
    }
    if (accountName().empty()) {
      ConfirmMessage(MessageText(79));
      return;
    }
    if (!ConfirmOK(9, std::string("Caution") + kCrLf + "Pressing OK will PERMANENTLY remove " +
                          name + " from the web server." + kCrLf2 + "You cannot UNDO this action"))
      return;
    std::string reply;
    {
      THourglass hourglass;
      // The server's copy goes first. If that fails the handler stops, and the file on this
      // computer has not been touched.
      reply = WebDeleteWebCellar(IOCellarDefaultFolder() + name + ".clr");
    }
    if (!isOk(reply)) {
      ConfirmMessage("Sorry, we were unable to delete your web cellar" + because(reply) + kCrLf2 +
                     "Please try again later");
      return;
    }
    WebCellarRefresh(false);
    const std::string local = IOCellarDefaultFolder() + name + ".clr";
    // The local copy has a question of its own, asked only when the file exists. Answering no
    // keeps it, although the web cellar is gone.
    if (fileExists(local) && ConfirmOK(9, "Also delete the local copy of " + name + "?" + kCrLf2 +
                                              "CAUTION: You cannot UNDO this action"))
      IOCellarDeleteCellar(local);
    MainSetStatus(name + " deleted");
    // OK opens whatever name stands in this field, so the deleted one must not stay there.
    d.EditWebCellar->clear();
  });
}

void DoWebOpenButtonSaveAsWebCellarClick() {
  guarded([](TDlgOpenWebCellar &d) {
    if (!accountComplete("DoWebOpenButtonSaveAsWebCellarClick")) return;
    const std::string path = CellarStore().sCellarFileName;
    const std::string name = fileNameOf(path);
    if (name.empty() || AnsiSameText(name, "www.")) {
      ConfirmMessage("Please open a cellar first via the menu command \"Cellar, Open\"");
      return;
    }
    if (WebOpenCheckCellarName(path).empty()) return;
    // The ending is taken off for the character test, whose dot would fail it: "My Reds.clr" is
    // tested as "My Reds". A name shorter than four characters has no ending to take off.
    const std::string bare =
        AnsiSameText(name.size() >= 4 ? name.substr(name.size() - 4) : "", ".clr")
            ? name.substr(0, name.size() - 4)
            : name;
    if (!onlyAlnum(bare, true)) {
      ConfirmMessage("Web Cellar names can only contain Alpha-numeric characters.");
      return;
    }
    if (AnsiFindText(path, "www.") != std::string::npos) {
      ConfirmMessage(path + " is already saved as a web cellar");
      return;
    }
    const std::string newPath = path.substr(0, path.size() - name.size()) + "www." + name;
    const std::string kind = WebOpenLoginForSave(false);
    if (kind == kWebKindCancel) return;
    // The answer has three meanings: the cancel word ends quietly, an empty text means saved, and
    // anything else is an error to show.
    const std::string error = MainSaveCellarAs(newPath, kind);
    if (error == kWebKindCancel) return;
    if (!error.empty()) {
      ConfirmMessage(error);
      return;
    }
    ConfirmMessage(path + " saved as " + newPath + kCrLf2 +
                   "You can revert to your previous local cellar by re-opening " + path);
    // Closes the dialog with a true result. The OK handler does not run, as it hangs on the
    // button's click and not on the accept.
    d.accept();
  });
}

void DoWebOpenButtonWebUpdateEmailClick() {
  guarded([](TDlgOpenWebCellar &) {
    if (!accountComplete("DoWebOpenButtonWebUpdateEmailClick")) return;
    const std::string answer = ConfirmInputBox("New Email Address", "Email Address", accountName());
    // A cancelled box answers its default, the address unchanged: nothing to send.
    if (answer == accountName()) return;
    // Tidied only after the comparison above, so a change in nothing but capital letters is still
    // sent.
    const std::string address = AnsiLowerCase(trimmed(answer));
    if (!validEmail(address)) {
      ConfirmMessage("Please enter a valid email address");
      return;
    }
    WebOpenSendNewEmail(address);
  });
}

void DoWebOpenButtonWebResendPasswordClick() {
  guarded([](TDlgOpenWebCellar &d) {
    const std::string address =
        trimmed(ConfirmInputBox("Resend Web Cellar Password", "Email Address", accountName()));
    Ini().inisWebCellarAccountName = address;
    if (address.empty()) return;
    std::string reply;
    {
      THourglass hourglass;
      reply = WebResendPassword(address, address);
    }
    if (!isOk(reply)) {
      ConfirmMessage("Sorry, we were unable to send your web cellar account details." +
                     because(reply) + kCrLf2 + "Please request " + kSupportEmail +
                     " to retrieve your details");
      return;
    }
    // The mailed password is the user's to type in: nothing is stored.
    setText(d.EditWebUsername, address);
    ConfirmMessage("We have sent your password by email to " + address + "." + kCrLf2);
  });
}

void DoWebOpenButtonWebCreateAccountClick() {
  guarded([](TDlgOpenWebCellar &d) {
    const std::string reply = WebNewAccountDlg();
    // Creating the account ran a dialog and a request of its own, so this dialog is tested again
    // before it is written to.
    if (!isOk(reply) || g_dialog != &d) return;
    // The edits must be filled before the refresh, which stops with message 70 when either the
    // address or the password is blank.
    setText(d.EditWebUsername, accountName());
    setText(d.EditWebPassword, WebAccountPassword());
    setText(d.EditWebEmail, accountName());
    WebCellarRefresh(false);
  });
}

void DoWebOpenButton1Click() {
  // Not guarded, so help can be opened while another handler is busy; it touches nothing of the
  // dialog.
  MainShowHelpTopic("How do I\\HowdoI-Access My Cellar on the Internet");
}
