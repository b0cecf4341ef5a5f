/*
 * Remembers the current cursor number and mirrors it onto Qt's override cursor. A request runs
 * from MainScreenCursor through show to shapeOf. The number is stored even when no GUI application
 * runs, so a caller can keep the returned value and pass it back later to restore the earlier
 * cursor.
 */
#include "pages/screen_cursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace {

int screenCursor = crDefault;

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

bool onGuiThread() {
  // The cast gives null when there is no application object or only a console one.
  return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
         QThread::currentThread() == QCoreApplication::instance()->thread();
}

void show(int cursor) {
  if (!onGuiThread()) return;
  // One override cursor at most stands for the screen cursor.
  if (cursor == crDefault) {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  } else if (QGuiApplication::overrideCursor()) {
    // Replaces the top entry; setting again would push another onto Qt's override stack.
    QGuiApplication::changeOverrideCursor(QCursor(shapeOf(cursor)));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(shapeOf(cursor)));
  }
}

}  // namespace

int MainScreenCursor(int cursor) {
  const int before = screenCursor;
  // -1 only asks: the cursor stays and its number is returned.
  if (cursor != -1) {
    screenCursor = cursor;
    show(cursor);
  }
  return before;
}

void MainResetCursor() {
  // The hourglass is left alone, so a wait in progress keeps its cursor; crSQLWait, though it
  // looks the same, is reset.
  if (screenCursor != crHourGlass && screenCursor != crDefault) MainScreenCursor(crDefault);
}
