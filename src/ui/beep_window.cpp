/*
 * Sounds the desktop beep, and does nothing without a widgets application.
 */
#include <QApplication>

void platformBeep() {
  if (qobject_cast<QApplication *>(QCoreApplication::instance())) QApplication::beep();
}
