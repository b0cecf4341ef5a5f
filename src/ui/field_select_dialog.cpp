/*
 * Runs one reusable modal dialog that asks for a pick from a list, a line of text or a longer
 * text. FldSelectShowDialog passes a setup record to SetupFor, which puts the controls back to
 * their designed state and then adapts them to the mode; after exec, Outcome reads the answer
 * straight from the controls. The dialog is kept between uses, so its controls hold the last
 * answer until the next SetupFor clears them. Callers deal in ANSI strings, the controls in
 * QString.
 */
#include "ui/field_select_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

#include "platform/ansi_text.h"

namespace {

// The designed layout, in pixels of the client area.
constexpr int kClientWidth = 381;
constexpr int kClientHeight = 117;
constexpr int kTextBoxClientHeight = 150;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kEditHeight = 21;
constexpr int kListDropDownLines = 25;
constexpr int kButtonLeft = 287;
constexpr int kClearLeft = 288;
constexpr int kCancelTop = 12;
constexpr int kClearTop = 12;
constexpr int kOKTop = 44;
constexpr int kListLeft = 26;
constexpr int kListTop = 28;
constexpr int kListWidth = 207;

const char *const kDesignCaption = "Select field for this column";

QString fromCrLf(const std::string &text) {
  QString q = AnsiToQString(text);
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return q;
}

// Every kind of line end is first brought to LF and only then to CR LF, so "a\r\nb\rc" becomes
// "a\nb\nc" and then "a\r\nb\r\nc". Replacing lone CRs before the pairs would turn one break into
// two.
std::string toCrLf(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return QStringToAnsi(text);
}

// The widget must have its final size by now. With an available area of 1920 by 1040 at the origin
// the centre is (959, 519), and a 381 by 117 dialog goes to (769, 461). Without a screen it stays
// where it is.
void centreOnScreen(QWidget *w) {
  const QScreen *screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
}

}  // namespace

TDlgFieldSelect::TDlgFieldSelect(QWidget *parent) : QDialog(parent) {
  setObjectName("DlgFieldSelect");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameShape(QFrame::Box);
  Bevel1->setFrameShadow(QFrame::Sunken);

  sFldFields = new QComboBox(this);
  sFldFields->setObjectName("sFldFields");
  sFldFields->setEditable(false);
  sFldFields->setMaxVisibleItems(kListDropDownLines);

  sFldText = new QLineEdit(this);
  sFldText->setObjectName("sFldText");

  FieldNotesDetails = new QTextEdit(this);
  FieldNotesDetails->setObjectName("FieldNotesDetails");
  // Pasted text loses its formatting on the way in, which fits Outcome, where only the plain text
  // is read.
  FieldNotesDetails->setAcceptRichText(false);
  FieldNotesDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName("CancelBtn");
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  ButtonClear = new QPushButton(QStringLiteral("Clear"), this);
  ButtonClear->setObjectName("ButtonClear");
  connect(ButtonClear, &QPushButton::clicked, this, &TDlgFieldSelect::ButtonClearClick);

  resetToDesign();
}

// Whatever a mode changes in SetupFor (place, size, visibility, content) has to be restored here,
// or it would carry over into the next use of the kept dialog. The state set here is that of the
// list modes, which therefore change no layout themselves.
void TDlgFieldSelect::resetToDesign() {
  setWindowTitle(QString::fromLatin1(kDesignCaption));
  setFixedSize(kClientWidth, kClientHeight);

  Bevel1->setGeometry(9, 8, 249, 61);
  Bevel1->setVisible(true);
  sFldFields->setGeometry(kListLeft, kListTop, kListWidth, kEditHeight);
  sFldFields->clear();
  sFldFields->setVisible(true);
  sFldText->setGeometry(24, 56, 209, kEditHeight);
  sFldText->clear();
  sFldText->setVisible(false);
  FieldNotesDetails->setGeometry(8, 16, 265, 97);
  FieldNotesDetails->clear();
  FieldNotesDetails->setVisible(false);

  OKBtn->setGeometry(kButtonLeft, kOKTop, kButtonWidth, kButtonHeight);
  OKBtn->setVisible(true);
  CancelBtn->setGeometry(kButtonLeft, kCancelTop, kButtonWidth, kButtonHeight);
  CancelBtn->setVisible(true);
  // Clear lies almost exactly over Cancel, at 288 against 287 with the same top, so it stays
  // hidden until the EditText mode has a separate place for Cancel.
  ButtonClear->setGeometry(kClearLeft, kClearTop, kButtonWidth, kButtonHeight);
  ButtonClear->setVisible(false);
}

void TDlgFieldSelect::SetupFor(const TFldSelectSetup &setup) {
  resetToDesign();
  // Kept for Outcome, which picks the control to read the text from by it.
  m_mode = setup.Mode;
  setWindowTitle(AnsiToQString(setup.Caption));
  // Without the button the dialog can still be rejected, by Escape or the window's close button.
  CancelBtn->setVisible(setup.ShowCancel);

  switch (setup.Mode) {
    case TFldSelectMode::Item:
    case TFldSelectMode::Field:
      for (const std::string &item : setup.Items) sFldFields->addItem(AnsiToQString(item));
      // Set after the items are in, since the index counts into the filled list from 0; -1 leaves
      // nothing picked.
      sFldFields->setCurrentIndex(setup.Selected);
      sFldFields->setFocus();
      break;
    case TFldSelectMode::Text:
      // The text box takes the list's place inside the frame. At its designed top of 56 it would
      // reach down to 77, past the frame's bottom edge at 69.
      sFldText->move(sFldFields->x(), sFldFields->y());
      sFldText->setText(AnsiToQString(setup.Text));
      sFldText->setVisible(true);
      sFldFields->setVisible(false);
      sFldText->setFocus();
      break;
    case TFldSelectMode::EditText: {
      FieldNotesDetails->setVisible(true);
      ButtonClear->setVisible(true);
      sFldFields->setVisible(false);
      Bevel1->setVisible(false);
      // Clear keeps its place; Cancel drops to OK's place and OK below it.
      const int cancelTop = kOKTop;
      CancelBtn->move(kButtonLeft, cancelTop);
      // Repeats the step from Clear to Cancel: with tops of 12 and 44 this gives 2 * 44 - 12 = 76,
      // so the three buttons stand 32 pixels apart.
      OKBtn->move(kButtonLeft, 2 * cancelTop - ButtonClear->y());
      setFixedSize(kClientWidth, kTextBoxClientHeight);
      FieldNotesDetails->setPlainText(fromCrLf(setup.Text));
      FieldNotesDetails->setFocus();
      break;
    }
  }
  // Comes after the mode's changes because EditText makes the dialog taller, and the position
  // depends on the height.
  centreOnScreen(this);
}

TFldSelectOutcome TDlgFieldSelect::Outcome() const {
  TFldSelectOutcome outcome;
  outcome.Accepted = result() == QDialog::Accepted;
  // In the text modes the list was cleared and never filled, so this is -1 there. Selection and
  // text are filled in after a cancel too; only Accepted tells whether they count.
  outcome.Selected = sFldFields->currentIndex();
  if (m_mode == TFldSelectMode::Text) {
    outcome.Text = QStringToAnsi(sFldText->text());
  } else if (m_mode == TFldSelectMode::EditText) {
    outcome.Text = toCrLf(FieldNotesDetails->toPlainText());
  }
  return outcome;
}

// QTextEdit drops its undo history along with the text, so the user can't take this back except by
// cancelling the dialog.
void TDlgFieldSelect::ButtonClearClick() { FieldNotesDetails->clear(); }

TDlgFieldSelect *FldSelectDialog() {
  // QPointer turns null when the dialog is deleted, so a later call makes a new one instead of
  // returning a dangling pointer.
  static QPointer<TDlgFieldSelect> dialog;
  if (dialog.isNull()) {
    dialog = new TDlgFieldSelect();
    // Kept hidden for the run and freed with the application.
    if (QCoreApplication *app = QCoreApplication::instance()) {
      QObject::connect(app, &QCoreApplication::aboutToQuit, dialog.data(), &QObject::deleteLater);
    }
  }
  return dialog.data();
}

TFldSelectOutcome FldSelectShowDialog(const TFldSelectSetup &setup) {
  // No widget can be made without an application; the caller gets a default outcome.
  if (QApplication::instance() == nullptr) return {};
  TDlgFieldSelect *dialog = FldSelectDialog();
  dialog->SetupFor(setup);
  dialog->exec();
  const TFldSelectOutcome outcome = dialog->Outcome();
  dialog->hide();
  return outcome;
}
