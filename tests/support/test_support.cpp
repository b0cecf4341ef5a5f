/*
 * Builds the fixed surroundings the tests run in: clock moment, locale, home folder and fixture
 * paths. TempHomeTest combines these into a per-test cycle, making a new folder, pointing the
 * environment at it and resetting program state, then undoing this in TearDown. WhenTrue stands
 * apart and polls a condition through a Qt timer, so it needs a running event loop.
 */
#include "support/test_support.h"

#include <QDir>
#include <cstdlib>

#include "platform/app_clock.h"
#include "platform/app_locale.h"

namespace testsupport {

QDateTime DefaultTestMoment() { return QDateTime(QDate(2026, 12, 14), QTime(10, 30, 0)); }

char TestDecimalSeparator() {
  const char *d = std::getenv("VINTROVA_TEST_DECIMAL");
  return (d && *d == ',') ? ',' : '.';
}

void InstallTestLocale() {
  TAppLocale l = EnglishAppLocale();
  l.DecimalSeparator = TestDecimalSeparator();
  // The thousand separator takes whichever sign the decimal one leaves free, so "," as decimal
  // gives "." here and the two never clash.
  l.ThousandSeparator = l.DecimalSeparator == ',' ? '.' : ',';
  SetAppLocale(l);
}

void PointHomeAt(const std::string &dir) {
  ::setenv("HOME", dir.c_str(), 1);
  const std::string base = dir.back() == '/' ? dir : dir + "/";
  ::setenv("XDG_CONFIG_HOME", (base + ".config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (base + ".local/share").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (base + ".cache").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (base + ".runtime").c_str(), 1);
  ::setenv("XDG_DOCUMENTS_DIR", (base + "Documents").c_str(), 1);
  // The test's session has no bus of its own (its runtime folder holds none),
  // so no test reaches the user's keyring or waits for one.
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  QDir().mkpath(QString::fromStdString(base + "Documents"));
  QDir().mkpath(QString::fromStdString(base + ".runtime"));
  // The XDG rules ask for a runtime folder that its owner alone can enter.
  QFile::setPermissions(QString::fromStdString(base + ".runtime"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

std::string TestDataPath(const std::string &relative) {
  return std::string(VINTROVA_TEST_DATA_DIR) + "/" + relative;
}

}  // namespace testsupport

std::unique_ptr<QTimer> WhenTrue(std::function<bool()> condition, std::function<void()> action) {
  // Often enough that the wait around it is not lengthened.
  constexpr int kWatchStepMs = 10;
  auto watch = std::make_unique<QTimer>();
  QTimer *timer = watch.get();
  QObject::connect(timer, &QTimer::timeout, [timer, condition, action] {
    if (!condition()) return;
    // Stopped before the action runs: an action that opens its own event loop would otherwise be
    // started again by the next tick.
    timer->stop();
    action();
  });
  timer->start(kWatchStepMs);
  return watch;
}

void TempHomeTest::SetUp() {
  m_dir = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(m_dir->isValid());
  m_home = m_dir->path().toStdString() + "/";
  const char *old = std::getenv("HOME");
  m_previousHome = old ? old : "";
  testsupport::PointHomeAt(m_home);
  SetFixedAppClock(testsupport::DefaultTestMoment());
  testsupport::InstallTestLocale();
  testsupport::ResetProgramState();
}

void TempHomeTest::TearDown() {
  testsupport::ResetProgramState();
  SetFixedAppClock(testsupport::DefaultTestMoment());
  testsupport::PointHomeAt(m_previousHome);
  // The folder is deleted last, once HOME no longer points into it.
  m_dir.reset();
}
