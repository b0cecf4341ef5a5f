/*
 * Builds the message form and serves the message driver's requests with modal dialogs. A request
 * of kind Message gets a TMsgForm laid out for its text, Tapvel goes to its own confirmation, and
 * the other kinds get a prompt dialog; each comes back as a MessageAnswer. While a message form
 * waits, it is registered with Confirm() together with a way to close it, and a timer drives the
 * watchdog that may close it. The registration has to be undone before the form goes out of scope.
 */
#include "ui/message_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "core/commands/startup_window.h"
#include "core/text/date_routines.h"
#include "core/text/message_boxes.h"
#include "core/text/message_driver.h"
#include "core/text/run_log.h"
#include "platform/ansi_text.h"
#include "ui/confirm_tapvel.h"
#include "ui/control_routines.h"
#include "ui/prompt_dialog.h"

namespace {

// The design positions of the form's controls.
constexpr int kMessageLeft = 80;
constexpr int kMessageWidth = 457;
constexpr int kMessageTop = 16;
constexpr int kMessageDesignHeight = 57;
constexpr int kImageSize = 49;
constexpr int kLeftWhenNegative = 64;

}  // namespace

// The child widgets belong to the form through their parent, so nothing deletes them by hand.
// Positions are absolute; MsgFormLayoutForMessage and FormActivate move or resize from them later.
TMsgForm::TMsgForm(QWidget *parent)
    : QDialog(parent),
      Image1(new QLabel(this)),
      sDlgMessage(new QLabel(this)),
      sDlgFieldname(new QLabel(this)),
      sDlgFieldValue(new QLineEdit(this)),
      DateSelectPicker(new QDateEdit(this)),
      ComboBoxAppendNote(new QComboBox(this)),
      sDlgAppendTapvelText(new QTextEdit(this)),
      CheckBoxDontShowAgain(new QCheckBox(QStringLiteral("Do not show this reminder again"), this)),
      BtnCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      BtnOk(new QPushButton(QStringLiteral("OK"), this)) {
  setObjectName("MsgForm");
  Image1->setObjectName("Image1");
  sDlgMessage->setObjectName("sDlgMessage");
  sDlgFieldname->setObjectName("sDlgFieldname");
  sDlgFieldValue->setObjectName("sDlgFieldValue");
  DateSelectPicker->setObjectName("DateSelectPicker");
  ComboBoxAppendNote->setObjectName("ComboBoxAppendNote");
  sDlgAppendTapvelText->setObjectName("sDlgAppendTapvelText");
  CheckBoxDontShowAgain->setObjectName("CheckBoxDontShowAgain");
  BtnCancel->setObjectName("BtnCancel");
  BtnOk->setObjectName("BtnOk");

  Image1->setGeometry(16, kMessageTop, kImageSize, kImageSize);
  Image1->setPixmap(
      style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(kImageSize, kImageSize));
  sDlgMessage->setWordWrap(true);
  // Plain text keeps a message that contains "<" or "&" from being read as markup.
  sDlgMessage->setTextFormat(Qt::PlainText);
  sDlgMessage->setGeometry(kMessageLeft, kMessageTop, kMessageWidth, kMessageDesignHeight);
  sDlgFieldname->setGeometry(kMessageLeft, 88, 120, 21);
  sDlgFieldValue->setGeometry(kMessageLeft + 124, 88, 150, 21);
  DateSelectPicker->setGeometry(kMessageLeft + 280, 88, 120, 21);
  DateSelectPicker->setToolTip(QStringLiteral("Select a date"));
  DateSelectPicker->setCalendarPopup(true);
  ComboBoxAppendNote->setGeometry(kMessageLeft, 116, kMessageWidth, 21);
  sDlgAppendTapvelText->setGeometry(kMessageLeft, 144, kMessageWidth, 80);
  sDlgAppendTapvelText->setToolTip(QStringLiteral("Tapvel Notes"));
  sDlgAppendTapvelText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  CheckBoxDontShowAgain->setGeometry(kMessageLeft, 232, 300, 17);
  BtnCancel->setGeometry(kMessageLeft + kMessageWidth - 160, 260, 75, 25);
  BtnOk->setGeometry(kMessageLeft + kMessageWidth - 80, 260, 75, 25);
  BtnOk->setDefault(true);
  resize(kMessageLeft + kMessageWidth + 8, 300);

  connect(BtnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(DateSelectPicker, &QDateEdit::dateChanged, this, &TMsgForm::DateSelectPickerChange);
  connect(ComboBoxAppendNote, &QComboBox::currentTextChanged, this,
          &TMsgForm::ComboBoxAppendNoteChange);
  DateSelectPicker->installEventFilter(this);
}

// QDialog calls this for Escape and for closing the window. Its own version would end exec() with
// Rejected, while the answer passes exec()'s value on as mrOk or mrCancel.
void TMsgForm::reject() { done(mrCancel); }

bool TMsgForm::event(QEvent *event) {
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) {
    // Show and WindowActivate both arrive, and activation returns each time the user switches
    // back; the flag lets the sizing run for the first of them alone.
    if (!m_activated) {
      m_activated = true;
      FormActivate();
    }
  }
  return QDialog::event(event);
}

bool TMsgForm::eventFilter(QObject *watched, QEvent *event) {
  if (watched == DateSelectPicker && event->type() == QEvent::FocusIn) DateSelectPickerEnter();
  return QDialog::eventFilter(watched, event);
}

void TMsgForm::FormActivate() {
  LogLine("Old MsgForm Height = " + std::to_string(height()));
  LogLine("Old MsgForm Width = " + std::to_string(width()));
  LogLine("Old MsgForm Message Left = " + std::to_string(sDlgMessage->x()));
  // Must come before the width is worked out, which starts from the message's left edge.
  if (sDlgMessage->x() < 0) sDlgMessage->move(kLeftWhenNegative, sDlgMessage->y());
  // The height leaves two button heights below OK: with OK at 260 and 25 high it is 335, and the
  // width is 80 + 457 + 8 = 545.
  const int newWidth = sDlgMessage->x() + sDlgMessage->width() + 8;
  const int newHeight = BtnOk->height() * 3 + BtnOk->y();
  LogLine("New MsgForm Height = " + std::to_string(newHeight));
  LogLine("New MsgForm Width = " + std::to_string(newWidth));
  LogLine("New MsgForm Message Left = " + std::to_string(sDlgMessage->x()));
  LogLine("MsgForm Message Width = " + std::to_string(sDlgMessage->width()));
  LogLine("MsgForm OK Top = " + std::to_string(BtnOk->y()));
  LogLine("MsgForm OK Height = " + std::to_string(BtnOk->height()));
  resize(newWidth, newHeight);
}

void TMsgForm::DateSelectPickerChange() {
  sDlgFieldValue->setText(AnsiToQString(ConfirmDatePickerChange(DateSelectPicker->date())));
}

void TMsgForm::DateSelectPickerEnter() {
  const std::string text = ConfirmDatePickerEnter(QStringToAnsi(sDlgFieldValue->text()));
  sDlgFieldValue->setText(AnsiToQString(text));
  // Without the blocker, setDate() would emit dateChanged, and DateSelectPickerChange would
  // overwrite the text just put in the field.
  const QSignalBlocker blocker(DateSelectPicker);
  DateSelectPicker->setDate(qDateFromDate(StrToDateTolerant(text)));
}

void TMsgForm::ComboBoxAppendNoteChange() {
  sDlgAppendTapvelText->setEnabled(!ComboText(ComboBoxAppendNote, kComboUnchanged).empty());
}

// Positions build on one another downwards: message, check box, OK, form height. On a fresh form a
// message of up to 57 pixels leaves the check box at 116, OK at 116 + 3 * 17 = 167 and the form
// 167 + 75 = 242 high; one 200 high moves them to 224 and 275 and the form to 350.
void MsgFormLayoutForMessage(TMsgForm &form, const std::string &text, int reminder) {
  form.setWindowTitle(QString::fromLatin1(kProductName));
  ObjCaption(form.sDlgMessage, text);
  // A long message pushes the controls below it down rather than being cut off.
  const int textHeight =
      std::max(kMessageDesignHeight, form.sDlgMessage->heightForWidth(kMessageWidth));
  form.sDlgMessage->resize(kMessageWidth, textHeight);
  form.sDlgFieldname->hide();
  form.sDlgFieldValue->hide();
  form.DateSelectPicker->hide();
  form.sDlgAppendTapvelText->hide();
  form.ComboBoxAppendNote->hide();
  form.BtnCancel->hide();
  const int checkTop =
      std::max(form.ComboBoxAppendNote->y(), form.sDlgMessage->y() + textHeight + 8);
  form.CheckBoxDontShowAgain->move(form.CheckBoxDontShowAgain->x(), checkTop);
  form.BtnOk->move(form.BtnOk->x(), checkTop + 3 * form.CheckBoxDontShowAgain->height());
  form.resize(form.width(), form.BtnOk->y() + 3 * form.BtnOk->height());
  form.CheckBoxDontShowAgain->setVisible(reminder > 0);
}

namespace {

class WidgetPresenter : public MessagePresenter {
 public:
  MessageAnswer Present(const MessageRequest &request) override {
    // The start-up window stays on top, and without a window manager it would
    // stand beside the box for as long as the box waits: a box ends it.
    StartupHide();
    if (request.kind == MessageKind::Tapvel) return ShowConfirmTapvelForm(request);
    return request.kind == MessageKind::Message ? showMessageForm(request)
                                                : showPromptDialog(request);
  }

 private:
  static MessageAnswer showMessageForm(const MessageRequest &request) {
    MessageAnswer answer;
    TMsgForm form(ConfirmOwnerForm());
    MsgFormLayoutForMessage(form, request.text, request.reminder);
    ConfirmCentreOnMainForm(&form);

    TConfirm &confirm = Confirm();
    confirm.SetOpenForm(&form);
    // The closer captures the local form by reference; leaving it set after this function would
    // let a later call reach a dead object, hence the two resets after exec().
    confirm.SetCloseOpenForm([&form] { form.done(mrCancel); });
    // The watchdog counts while the form waits in its modal loop.
    QTimer watchdog;
    // A limit below the usual step becomes the step itself, so the form does not overstay it by
    // most of a tick; at least 1 ms, as a zero interval would fire on every pass of the event
    // loop.
    const int step = std::max(1, std::min(TConfirm::kWatchdogStepMs, confirm.WatchdogMs()));
    watchdog.setInterval(step);
    QObject::connect(&watchdog, &QTimer::timeout, [&confirm, step] {
      if (confirm.WatchdogStep(step)) confirm.CloseModal();
    });
    watchdog.start();
    answer.result = form.exec();
    watchdog.stop();
    confirm.SetCloseOpenForm(nullptr);
    confirm.SetOpenForm(nullptr);

    // isHidden() asks whether the check box itself was hidden. isVisible() would be false here in
    // either case, because the form has closed by now.
    answer.dontShowAgain =
        !form.CheckBoxDontShowAgain->isHidden() && form.CheckBoxDontShowAgain->isChecked();
    return answer;
  }

  static MessageAnswer showPromptDialog(const MessageRequest &request) {
    MessageAnswer answer;
    // Whatever reaches here and is not a Question asks for typed text, Password included; such a
    // request passes its reminder as 0.
    const bool input = request.kind != MessageKind::Question;
    const bool password = request.kind == MessageKind::Password;
    std::unique_ptr<TOKBottomDlg1> dlg(
        ConfirmCreateMessageDialog(input ? 0 : request.reminder, request.text, request.type,
                                   request.defaultText, password, input, request.buttons));
    dlg->setWindowTitle(AnsiToQString(request.caption));
    ConfirmCentreOnMainForm(dlg.get());
    answer.result = dlg->exec();
    answer.dontShowAgain = !dlg->CheckBox1->isHidden() && dlg->CheckBox1->isChecked();
    // The text is returned whichever button closed the dialog, so a caller has to look at result
    // before using it.
    answer.input = input ? QStringToAnsi(dlg->sEditBox->text()) : std::string();
    return answer;
  }
};

}  // namespace

MessagePresenter &WidgetMessagePresenter() {
  static WidgetPresenter presenter;
  return presenter;
}
