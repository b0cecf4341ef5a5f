// The main of every test program: an offscreen Qt application, a throw-away
// home, the fixed clock and the test locale, before any test runs.

#include <gtest/gtest.h>

// The window's tests name their application class (QApplication) and its
// header; every other test program runs on Qt Core alone.
#ifndef VINTROVA_TEST_APPLICATION
#include <QCoreApplication>
#define VINTROVA_TEST_APPLICATION QCoreApplication
#else
#include VINTROVA_TEST_APPLICATION_HEADER
#endif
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

  VINTROVA_TEST_APPLICATION app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
