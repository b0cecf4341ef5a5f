/*
 * Answers the core's window requests on top of Qt's application-wide services. The methods of
 * TWidgetWindow keep no state of their own: they ask QGuiApplication, QFontDatabase or
 * QDesktopServices afresh at each call. What lasts between calls is the override cursor held by
 * Qt, the one sound effect, and the pointer to the main window. UtilSetMainFormWindow has to set
 * that pointer before MainFormMonitor can name a screen other than 0.
 */
#include "ui/window_side.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>
#include <QWindow>

#include "core/text/screen_cursor.h"
#include "platform/ansi_text.h"

// Defined beside the widgets (beep_window.cpp).
void platformBeep();

namespace {

// Not owned. QPointer turns null by itself when the window is destroyed, after which
// MainFormMonitor answers 0.
QPointer<QWindow> mainFormWindow;

Qt::CursorShape shapeOf(int cursor) {
  switch (cursor) {
    case crCross:
      return Qt::CrossCursor;
    case crIBeam:
      return Qt::IBeamCursor;
    case crSizeNESW:
      return Qt::SizeBDiagCursor;
    case crSizeNS:
      return Qt::SizeVerCursor;
    case crSizeNWSE:
      return Qt::SizeFDiagCursor;
    case crSizeWE:
      return Qt::SizeHorCursor;
    case crUpArrow:
      return Qt::UpArrowCursor;
    case crHourGlass:
      return Qt::WaitCursor;
    case crSQLWait:
      return Qt::WaitCursor;
    case crDrag:
      return Qt::DragCopyCursor;
    case crMultiDrag:
      return Qt::DragCopyCursor;
    case crNoDrop:
      return Qt::ForbiddenCursor;
    case crNo:
      return Qt::ForbiddenCursor;
    case crHSplit:
      return Qt::SplitHCursor;
    case crVSplit:
      return Qt::SplitVCursor;
    case crAppStart:
      return Qt::BusyCursor;
    case crHelp:
      return Qt::WhatsThisCursor;
    case crHandPoint:
      return Qt::PointingHandCursor;
    case crSizeAll:
      return Qt::SizeAllCursor;
    default:
      return Qt::ArrowCursor;
  }
}

// Without an application object the cast gives null and the && stops before thread() is reached; a
// plain QCoreApplication fails the cast too.
bool onGuiThread() {
  return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
         QThread::currentThread() == QCoreApplication::instance()->thread();
}

// A new shape replaces the top of Qt's cursor stack instead of being pushed, so hourglass followed
// by cross leaves one entry. crDefault empties the whole stack, whoever pushed the entries. Calls
// from other threads do nothing.
void show(int cursor) {
  if (!onGuiThread()) return;
  // One override cursor at most stands for the screen cursor.
  if (cursor == crDefault) {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  } else if (QGuiApplication::overrideCursor()) {
    QGuiApplication::changeOverrideCursor(QCursor(shapeOf(cursor)));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(shapeOf(cursor)));
  }
}

}  // namespace

void TWidgetWindow::ShowCursor(int cursor) { show(cursor); }

void TWidgetWindow::PlaySoundFile(const std::string &path) {
  // One effect for the run: it must outlive the call to finish playing.
  static QSoundEffect *effect = new QSoundEffect(QCoreApplication::instance());
  effect->stop();
  // The path arrives as bytes in the file system's encoding, hence decodeName before it becomes a
  // URL.
  effect->setSource(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
  effect->play();
}

void TWidgetWindow::PlaySystemBeep(int /*kind*/) { platformBeep(); }

TWidgetWindow &WidgetWindow() {
  static TWidgetWindow window;
  return window;
}

int TWidgetWindow::PixelsPerInch() {
  QScreen *screen = QGuiApplication::primaryScreen();
  return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

int TWidgetWindow::WorkAreaHeight(int monitor) {
  const auto screens = QGuiApplication::screens();
  // An index counts only with two screens or more and within the list; otherwise the primary
  // screen answers, with 0 if there is none.
  if (screens.size() < 2 || monitor < 0 || monitor >= screens.size()) {
    QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->availableGeometry().height() : 0;
  }
  return screens[monitor]->geometry().height();
}

int TWidgetWindow::WorkAreaWidth(int monitor) {
  const auto screens = QGuiApplication::screens();
  if (screens.size() < 2 || monitor < 0 || monitor >= screens.size()) {
    QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->availableGeometry().width() : 0;
  }
  return screens[monitor]->geometry().width();
}

void UtilSetMainFormWindow(QWindow *window) { mainFormWindow = window; }

int TWidgetWindow::MainFormMonitor() {
  if (!mainFormWindow) return 0;
  const int index = QGuiApplication::screens().indexOf(mainFormWindow->screen());
  // indexOf gives -1 for a screen no longer in the list, which becomes monitor 0.
  return index < 0 ? 0 : index;
}

std::string TWidgetWindow::MonitorList() {
  std::string list;
  const auto screens = QGuiApplication::screens();
  for (int i = 0; i < screens.size(); ++i) {
    const QRect r = screens[i]->geometry();
    // One line a screen, such as "0: IsPrimary True L=0 T=0 W=1920 H=1080", ended by CR LF.
    list += std::to_string(i) + ": IsPrimary " +
            (screens[i] == QGuiApplication::primaryScreen() ? "True" : "False") +
            " L=" + std::to_string(r.left()) + " T=" + std::to_string(r.top()) +
            " W=" + std::to_string(r.width()) + " H=" + std::to_string(r.height()) + "\r\n";
  }
  return list;
}

int TWidgetWindow::ScreenDepth() {
  // Without a GUI application there is no screen to ask, so the depth is 0.
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return 0;
  const QScreen *screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 0;
}

void TWidgetWindow::ScreenFontList(TStringList &list) {
  for (const QString &family : QFontDatabase::families()) list.Add(QStringToAnsi(family));
}

bool TWidgetWindow::OpenUrl(const QUrl &url) { return QDesktopServices::openUrl(url); }
