#pragma once
// The widget application offscreen, for benchmarks that draw; made before the
// bench home would make the plain application.

#include <QApplication>
#include <cstdlib>

inline void MakeWidgetApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "vintrova_bench";
  static char *argv[] = {name, nullptr};
  new QApplication(argc, argv);
}
