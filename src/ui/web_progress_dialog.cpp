/*
 * Draws the modeless-style wait window and connects it to the core's progress logic through a
 * table of callbacks. WebProgressInstallWindow fills that table, and the callbacks reach the
 * dialog through one shared guarded pointer, which WebProgressDialog fills on first need. Control
 * also flows back: showing the window or losing activation is reported to the core, and the Cancel
 * button asks it to end the requests. The main window must exist before a dialog can be made;
 * until then the callbacks do nothing or answer false.
 */
#include "ui/web_progress_dialog.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "core/storage/web_http.h"
#include "core/storage/web_progress.h"
#include "platform/ansi_text.h"
#include "ui/main_window.h"

namespace {

// QPointer turns null by itself when the main window deletes its child dialog, so later callers
// see null instead of a dangling pointer.
QPointer<TfWebUploadDialog> &dialogPointer() {
  static QPointer<TfWebUploadDialog> dialog;
  return dialog;
}

void centreOnScreen(QWidget &window) {
  const QScreen *screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // The frame rectangle is used because move() positions the window including its frame. With an
  // available area of 1920x1040 at 0,0 and a 323x206 frame, the centre is 959,519 and the top left
  // becomes 798,417.
  QRect frame = window.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

}  // namespace

TfWebUploadDialog::TfWebUploadDialog(QWidget *parent) : QDialog(parent) {
  setObjectName("fWebUploadDialog");
  setWindowTitle(QStringLiteral("Web Cellar Progress"));
  // It goes by itself; its one button ends a request the user will not wait for.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  setFixedSize(323, 206);

  PanelWaiting = new QWidget(this);
  PanelWaiting->setObjectName("PanelWaiting");
  LabelWaiting =
      new QLabel(QStringLiteral("Please wait while we synchronize your Web Cellar"), PanelWaiting);
  LabelWaiting->setObjectName("LabelWaiting");
  LabelWaiting->setAlignment(Qt::AlignCenter);
  LabelWaiting->setWordWrap(true);
  WebWaitImage = new QLabel(PanelWaiting);
  WebWaitImage->setObjectName("WebWaitImage");
  WebWaitImage->setFixedSize(55, 55);
  WebWaitImage->setAttribute(Qt::WA_TranslucentBackground);
  fWebFileListMemo = new QPlainTextEdit(PanelWaiting);
  fWebFileListMemo->setObjectName("fWebFileListMemo");
  fWebFileListMemo->setReadOnly(true);
  fWebFileListMemo->setFixedWidth(281);
  fWebFileListMemo->hide();
  WebProgressBar = new QProgressBar(PanelWaiting);
  WebProgressBar->setObjectName("WebProgressBar");
  WebProgressBar->setToolTip(QStringLiteral("Downloading from web"));
  WebProgressBar->hide();

  auto *panel = new QVBoxLayout(PanelWaiting);
  panel->addWidget(LabelWaiting);
  panel->addWidget(WebWaitImage, 0, Qt::AlignHCenter);
  panel->addWidget(fWebFileListMemo);
  panel->addWidget(WebProgressBar);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  ButtonCancel->setObjectName("ButtonCancel");
  ButtonCancel->setToolTip(QStringLiteral("Stop waiting for the web cellar server"));
  connect(ButtonCancel, &QPushButton::clicked, this, [] { WebCancelRequests(); });
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  layout->addWidget(PanelWaiting);
  layout->addWidget(ButtonCancel, 0, Qt::AlignHCenter);
}

void TfWebUploadDialog::showEvent(QShowEvent *event) {
  centreOnScreen(*this);
  QDialog::showEvent(event);
  // The offscreen platform never activates a window: showing counts as it.
  WebDialogActivate();
}

void TfWebUploadDialog::changeEvent(QEvent *event) {
  // ActivationChange arrives for gaining as well as losing activation; the isActiveWindow test
  // lets only the loss through.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) WebDialogDeactivate();
  QDialog::changeEvent(event);
}

TfWebUploadDialog *WebProgressDialog() {
  QPointer<TfWebUploadDialog> &dialog = dialogPointer();
  TMainForm *form = MainForm();
  if (form == nullptr) return nullptr;
  // The parent check also replaces a dialog that belongs to a different main window than the
  // current one.
  if (dialog.isNull() || dialog->parent() != form) dialog = new TfWebUploadDialog(form);
  return dialog.data();
}

void WebProgressInstallWindow() {
  TWebProgressWindow &window = WebProgressWindow();
  window.exists = [] { return WebProgressDialog() != nullptr; };
  window.isVisible = [] {
    const TfWebUploadDialog *dialog = dialogPointer().data();
    // Reads the pointer directly, so asking about visibility never creates the dialog, whereas the
    // exists slot may.
    return dialog != nullptr && dialog->isVisible();
  };
  window.setVisible = [](bool visible) {
    if (TfWebUploadDialog *dialog = WebProgressDialog()) dialog->setVisible(visible);
  };
  window.showPicture = [](const std::string &file) {
    TfWebUploadDialog *dialog = WebProgressDialog();
    if (dialog == nullptr) return;
    QPixmap picture;
    if (picture.load(AnsiToQString(file)))
      dialog->WebWaitImage->setPixmap(picture);
    else
      dialog->WebWaitImage->clear();
  };
  window.acceptsInput = [](const QObject *target) {
    const TfWebUploadDialog *dialog = dialogPointer().data();
    // Walks up the parents, so a click on ButtonCancel matches at its parent, the dialog. The
    // native window handle is compared separately because it is a QWindow, not a child of the
    // widget. A null target gives false.
    for (const QObject *at = target; dialog != nullptr && at != nullptr; at = at->parent())
      if (at == dialog || at == static_cast<const QObject *>(dialog->windowHandle())) return true;
    return false;
  };
  window.showCommands = [](const TStringList &commands) {
    TfWebUploadDialog *dialog = WebProgressDialog();
    if (dialog == nullptr) return;
    QStringList lines;
    // Rebuilds the whole text on every call, so an empty list clears the memo.
    for (int i = 0; i < commands.Count(); ++i) lines << AnsiToQString(commands[i]);
    dialog->fWebFileListMemo->setPlainText(lines.join('\n'));
  };
}
