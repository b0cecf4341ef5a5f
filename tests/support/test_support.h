#pragma once
// What every test relies on: a throw-away home folder, the fixed clock and the
// fixed locale. The test main installs them before any test runs; a fixture that
// needs its own home derives from TempHomeTest.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

namespace testsupport {

// The moment every test's clock shows unless it sets its own: 14 Dec 2026 10:30.
QDateTime DefaultTestMoment();

// The locale of this test run: English, with "." or, when the environment says
// VINTROVA_TEST_DECIMAL=",", a decimal comma.
void InstallTestLocale();
char TestDecimalSeparator();

// Points HOME and the XDG folders at dir, in a session without a bus.
void PointHomeAt(const std::string &dir);

// The path of a fixture under tests/data/.
std::string TestDataPath(const std::string &relative);

// Puts back the program-wide state of every layer this test program links.
// Each test program links the one definition for its layer
// (tests/support/program_state_*.cpp); TempHomeTest calls it around each test.
void ResetProgramState();

}  // namespace testsupport

// How long a test waits for a condition that needs the event loop: enough for
// a heavily loaded machine. A wait ends as soon as its condition holds.
inline constexpr int kConditionWaitMs = 120000;
// Runs the action once, from the event loop of whatever the test waits in
// meanwhile, as soon as the condition holds: a test acts on the state it
// needs, never after a time. The watch ends with the returned timer.
std::unique_ptr<QTimer> WhenTrue(std::function<bool()> condition, std::function<void()> action);
// Scheduler ticks the main window's start-up load waits in a window test:
// longer than any test runs.
inline constexpr int kStartupLoadHeld = 1 << 30;

// A test with its own empty home folder, the default fixed clock and the test
// locale; everything is put back afterwards.
class TempHomeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The home folder, ending in "/".
  std::string Home() const { return m_home; }

 private:
  std::unique_ptr<QTemporaryDir> m_dir;
  std::string m_home;
  std::string m_previousHome;
};
