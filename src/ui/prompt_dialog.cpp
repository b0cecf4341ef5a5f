/*
 * Builds message, question and input boxes at run time and picks the window they belong to.
 * ConfirmCreateMessageDialog measures the text, derives the layout from the dialog's font and adds
 * one push button for each requested bit. Button clicks and Escape both end in done(), which
 * reports the reminder check box before the dialog closes. Edits of the input field go to
 * ConfirmEditBoxChange, and the date picker writes its text through that same field. The owner and
 * centring routines at the end share one guarded pointer to the main window.
 */
#include "ui/prompt_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <array>
#include <bit>
#include <memory>

#include "core/text/date_routines.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "ui/control_routines.h"
#include "ui/window_fit.h"

namespace {

// One standard button: the bit that asks for it in the buttons mask, the caption that also becomes
// its object name, and the code done() gets when it is clicked.
struct ButtonSpec {
  int bit;
  const char *caption;
  int result;
};

// The fixed left-to-right order of the standard buttons.
constexpr std::array<ButtonSpec, 11> kButtons = {{
    {mbYes, "Yes", mrYes},
    {mbNo, "No", mrNo},
    {mbOK, "OK", mrOk},
    {mbCancel, "Cancel", mrCancel},
    {mbAbort, "Abort", mrAbort},
    {mbRetry, "Retry", mrRetry},
    {mbIgnore, "Ignore", mrIgnore},
    {mbAll, "All", mrAll},
    {mbNoToAll, "NoToAll", mrNoToAll},
    {mbYesToAll, "YesToAll", mrYesToAll},
    {mbHelp, "Help", mrNone},
}};

// The reminder check box's design left and width: a text narrower than this
// leaves the box no room.
constexpr int kCheckBoxDesignExtent = 80 + 97;
constexpr int kCheckBoxHeight = 20;
constexpr int kIconSize = 32;
// A reminder needs room for its check box below the text.
constexpr int kReminderExtraHeight = 25;

// The QPointer turns null when the window is destroyed, so ConfirmMainForm falls back to its
// search instead of returning a dead window.
QPointer<QWidget> &mainForm() {
  static QPointer<QWidget> form;
  return form;
}

// value * numerator / denominator to the nearest whole number.
int mulDiv(int value, int numerator, int denominator) {
  // The 64-bit product cannot overflow, and adding half the denominator rounds to nearest for
  // values of zero or more: mulDiv(50, 7, 4) gives (350 + 2) / 4 = 88.
  const long long product = static_cast<long long>(value) * numerator;
  return static_cast<int>((product + denominator / 2) / denominator);
}

// The caller asks for an icon only when the type is not mtCustom; a type without a case of its own
// gets the question mark.
QStyle::StandardPixmap iconOf(TMsgDlgType type) {
  switch (type) {
    case mtWarning:
      return QStyle::SP_MessageBoxWarning;
    case mtError:
      return QStyle::SP_MessageBoxCritical;
    case mtInformation:
      return QStyle::SP_MessageBoxInformation;
    default:
      return QStyle::SP_MessageBoxQuestion;
  }
}

}  // namespace

// The controls are children of the dialog, so Qt frees them with it. They get no positions here;
// ConfirmCreateMessageDialog places and shows what a box needs.
TOKBottomDlg1::TOKBottomDlg1(QWidget *parent)
    : QDialog(parent),
      Label1(new QLabel(this)),
      Image1(new QLabel(this)),
      CheckBox1(new QCheckBox(this)),
      sEditBox(new QLineEdit(this)),
      LabelFieldname(new QLabel(this)),
      DateSelectPicker(new QDateEdit(this)) {
  setObjectName("OKBottomDlg1");
  Label1->setObjectName("Label1");
  Image1->setObjectName("Image1");
  CheckBox1->setObjectName("CheckBox1");
  sEditBox->setObjectName("sEditBox");
  LabelFieldname->setObjectName("LabelFieldname");
  DateSelectPicker->setObjectName("DateSelectPicker");
  Label1->setWordWrap(true);
  // Plain text keeps a message with markup-like characters from being drawn as rich text.
  Label1->setTextFormat(Qt::PlainText);
  sEditBox->setEchoMode(QLineEdit::Password);
  LabelFieldname->hide();
  DateSelectPicker->hide();
  DateSelectPicker->installEventFilter(this);
  // textChanged also fires for setText, so a default text and a date written by the picker reach
  // ConfirmEditBoxChange just as typing does.
  connect(sEditBox, &QLineEdit::textChanged, this, &TOKBottomDlg1::sEditBoxChange);
  connect(DateSelectPicker, &QDateEdit::dateChanged, this, &TOKBottomDlg1::DateSelectPickerChange);
}

// isHidden reads the check box's own flag, so it tells whether the reminder was offered even while
// the dialog is not on screen. The report comes before QDialog::done ends the dialog.
void TOKBottomDlg1::done(int result) {
  ConfirmFormCloseQuery(!CheckBox1->isHidden(), CheckBox1->isChecked());
  QDialog::done(result);
}

// Qt calls this for Escape. Going through done() keeps the check box report; with mrNone the key
// is ignored and the box stays open.
void TOKBottomDlg1::reject() {
  if (EscapeResult != mrNone) done(EscapeResult);
}

bool TOKBottomDlg1::eventFilter(QObject *watched, QEvent *event) {
  if (watched == DateSelectPicker && event->type() == QEvent::FocusIn) DateSelectPickerEnter();
  return QDialog::eventFilter(watched, event);
}

void TOKBottomDlg1::sEditBoxChange() { ConfirmEditBoxChange(QStringToAnsi(sEditBox->text())); }

void TOKBottomDlg1::DateSelectPickerChange() {
  sEditBox->setText(AnsiToQString(ConfirmDatePickerChange(DateSelectPicker->date())));
}

void TOKBottomDlg1::DateSelectPickerEnter() {
  const std::string text = ConfirmDatePickerEnter(QStringToAnsi(sEditBox->text()));
  sEditBox->setText(AnsiToQString(text));
  // Without the blocker setDate would emit dateChanged, and DateSelectPickerChange would overwrite
  // the text just put in the field.
  const QSignalBlocker blocker(DateSelectPicker);
  DateSelectPicker->setDate(qDateFromDate(StrToDateTolerant(text)));
}

TOKBottomDlg1 *ConfirmCreateMessageDialog(int n, const std::string &text, TMsgDlgType type,
                                          const std::string &defaultText, bool password,
                                          bool inputField, int buttons) {
  auto *dlg = new TOKBottomDlg1(ConfirmOwnerForm());
  dlg->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

  // Sizes in proportion to the dialog's font.
  const QFontMetrics fm(dlg->font());
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // The average letter width w and the height h are the units: widths scale by w/4, heights by
  // h/8. With w = 7 and h = 16, HM is 35, HS 53, BW 88, BS 7, VM 16, VS 20 and BH 28.
  const int w = fm.horizontalAdvance(letters) / 52;
  const int h = fm.height();
  const int HM = mulDiv(20, w, 4);
  const int VM = mulDiv(8, h, 8);
  const int HS = mulDiv(30, w, 4);
  const int VS = mulDiv(10, h, 8);
  const int BW = mulDiv(50, w, 4);
  const int BH = mulDiv(14, h, 8);
  const int BS = mulDiv(4, w, 4);

  // The decoded text is what the label shows, so it is also what gets measured, wrapped at half
  // the width of the screen's work area.
  const std::string shown = StrDecodeCopy(text);
  const QRect textBox =
      fm.boundingRect(QRect(0, 0, ScreenWorkArea(dlg).width() / 2, 0),
                      Qt::TextWordWrap | Qt::TextExpandTabs, AnsiToQString(shown));
  int tw = textBox.width();
  int th = textBox.height();

  int blockWidth = tw;
  int blockHeight = th;
  if (n > 0) blockHeight += kReminderExtraHeight;
  const bool hasIcon = type != mtCustom;
  if (hasIcon) {
    blockWidth += HS + kIconSize;
    blockHeight = std::max(blockHeight, kIconSize);
  }
  // The text's left edge: the margin plus what stands before the text. With the numbers above an
  // icon gives 35 + 53 + 32 = 120. It is taken before the check box widens the block, so that
  // widening leaves it alone.
  const int L = blockWidth - tw + HM;

  int extra = 0;
  if (inputField || password) {
    dlg->sEditBox->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    dlg->sEditBox->setText(AnsiToQString(defaultText));
    const int fieldHeight = dlg->sEditBox->sizeHint().height();
    dlg->sEditBox->setGeometry(L, VM + th + VS, tw, fieldHeight);
    th += VS + fieldHeight;
    extra = fieldHeight + VS;
    dlg->sEditBox->show();
  } else {
    dlg->sEditBox->hide();
  }

  dlg->CheckBox1->setText((buttons & (mbYes | mbCancel))
                              ? QStringLiteral("Remember my answer and dont remind me again")
                              : QStringLiteral("Do not show this reminder again"));
  if (n > 0) {
    // With L = 120 and a text 250 wide, 297 exceeds 250, so block and text width both grow by 177
    // and the check box gets 427.
    if (L + kCheckBoxDesignExtent > tw) {
      blockWidth += kCheckBoxDesignExtent;
      tw += kCheckBoxDesignExtent;
    }
    dlg->CheckBox1->setGeometry(L, extra + blockHeight + VM + VS + 4, tw, kCheckBoxHeight);
    dlg->CheckBox1->show();
  } else {
    dlg->CheckBox1->hide();
  }

  // Three buttons make a row of 3 * 88 + 2 * 7 = 278. The max keeps a box without buttons from
  // getting a negative gap.
  const int count = std::popcount(static_cast<unsigned>(buttons & 0x7FF));
  const int groupWidth = count * BW + std::max(0, count - 1) * BS;
  const int clientWidth = std::max(blockWidth, groupWidth) + 2 * HM;
  const int clientHeight = 2 * blockHeight + extra + BH + 3 * VS + 2 * VM;
  dlg->setFixedSize(clientWidth, clientHeight);
  const QRect area = ScreenWorkArea(dlg);
  dlg->move(area.x() + (area.width() - clientWidth) / 2,
            area.y() + (area.height() - clientHeight) / 2);
  dlg->setWindowTitle(QApplication::applicationDisplayName());

  if (hasIcon) {
    dlg->Image1->setPixmap(dlg->style()->standardIcon(iconOf(type)).pixmap(kIconSize, kIconSize));
    dlg->Image1->setGeometry(HM, VM, kIconSize, kIconSize);
  } else {
    dlg->Image1->hide();
  }

  ObjCaption(dlg->Label1, shown);
  dlg->Label1->setGeometry(L, VM, tw, th);

  // Enter takes OK, else Yes, else Retry; Escape takes Cancel, else No, else OK. If the chosen
  // escape button is not in the mask, as with Abort, Retry and Ignore, EscapeResult stays mrNone
  // and Escape does nothing.
  const int defaultBit = (buttons & mbOK) ? mbOK : (buttons & mbYes) ? mbYes : mbRetry;
  const int escapeBit = (buttons & mbCancel) ? mbCancel : (buttons & mbNo) ? mbNo : mbOK;
  int x = (clientWidth - groupWidth) / 2;
  // The row ends at top + BH, exactly VS above the bottom edge given by clientHeight; the two sums
  // have to change together.
  const int top = extra + 2 * blockHeight + 2 * VM + 2 * VS;
  for (const ButtonSpec &spec : kButtons) {
    if (!(buttons & spec.bit)) continue;
    auto *button = new QPushButton(QString::fromLatin1(spec.caption), dlg);
    button->setObjectName(QString::fromLatin1(spec.caption));
    button->setGeometry(x, top, BW, BH);
    const int result = spec.result;
    // The result is captured by value because the loop variable is gone by the time of the click.
    QObject::connect(button, &QPushButton::clicked, dlg, [dlg, result] { dlg->done(result); });
    if (spec.bit == defaultBit) button->setDefault(true);
    if (spec.bit == escapeBit) dlg->EscapeResult = result;
    dlg->Buttons.push_back(button);
    x += BW + BS;
  }
  return dlg;
}

void SetConfirmMainForm(QWidget *form) { mainForm() = form; }

// Without a registered window, or after it was destroyed, the first visible QMainWindow stands in;
// the result can still be nullptr.
QWidget *ConfirmMainForm() {
  if (!mainForm().isNull()) return mainForm().data();
  for (QWidget *w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow *>(w) != nullptr && w->isVisible()) return w;
  return nullptr;
}

QWidget *ConfirmOwnerForm() {
  // A box owned by the main window can end up under the modal window that
  // raised it, where its clicks go nowhere. A window that deletes itself when
  // closed could take a box it owns with it, so it owns none.
  QWidget *modal = QApplication::activeModalWidget();
  if (modal != nullptr && modal->isVisible() && !modal->testAttribute(Qt::WA_DeleteOnClose))
    return modal;
  return ConfirmMainForm();
}

void ConfirmCentreOnMainForm(QWidget *form) {
  QWidget *main = ConfirmMainForm();
  if (main == nullptr || main == form) {
    const QRect area = ScreenWorkArea(form);
    form->move(area.x() + (area.width() - form->width()) / 2,
               area.y() + (area.height() - form->height()) / 2);
    return;
  }
  // Width and height are decided separately. A frame at left 100 and 1000 wide puts a form 400
  // wide at 400, while a form 1200 wide starts at 100.
  const QRect frame = main->frameGeometry();
  int left = frame.left();
  int top = frame.top();
  if (form->width() < frame.width()) left = frame.left() + (frame.width() - form->width()) / 2;
  if (form->height() < frame.height()) top = frame.top() + (frame.height() - form->height()) / 2;
  form->move(left, top);
}
