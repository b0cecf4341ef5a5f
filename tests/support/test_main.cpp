// The main of every test program: an offscreen Qt application, a throw-away
// home, the fixed clock and the test locale, before any test runs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/app_clock.h"
#include "support/test_support.h"

int main(int argc, char **argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QTemporaryDir home;
  testsupport::PointHomeAt(home.path().toStdString());
  SetFixedAppClock(testsupport::DefaultTestMoment());
  testsupport::InstallTestLocale();

  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
