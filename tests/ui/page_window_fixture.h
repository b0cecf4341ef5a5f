#pragma once
// A main window on a temporary home with the program's own wiring, for the
// tests of the page events, the grids and the tool buttons.

#include <QDir>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "core/commands/ini_startup.h"
#include "core/commands/scheduler.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "support/test_support.h"
#include "ui/main_window.h"
#include "ui/page_display.h"
#include "ui/startup_load_hold.h"

// Start-up is over: from now on only the scheduler ticks a test gives run.
inline void StartTestTicking() {
  THub &hub = Hub();
  hub.CountdownBgndInit = 0;
  hub.CountdownStartPages = hub.CountdownContribute = hub.CountdownUpdateCheck = 0;
  hub.CountdownStartHold = hub.CountdownIdleHold = hub.CountdownResize = 0;
  hub.CountdownPageDisplay = 0;
  hub.MainSchedulerAllowed = true;
  hub.MainTimerHold = false;
}

class PageWindowTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    ResetCellarSaveState();
    InstallProgramHooks();
    StartupDone();
    Hub().MainStartupFinished = true;
    // The templates folder the program sets at start: the tag layout keeps
    // its files there, never in the folder the test runs in.
    Ini().TEMPLATE_DIR = Home() + "Templates/";
    QDir().mkpath(QString::fromStdString(Ini().TEMPLATE_DIR));
  }
  void TearDown() override {
    form.reset();
    hold.reset();
    ResetCellarSaveState();
    CellarTest::TearDown();
  }

  TMainForm &Show() {
    hold = std::make_unique<TStartupLoadHold>();
    form = std::make_unique<TMainForm>();
    form->show();
    form->activateWindow();
    // The window starts once shown; its start-up load would then run in the
    // 4th tick, inside whatever a test pumps. It waits (holding the
    // scheduler's jobs, not its delayed calls) until a test arms it again
    // (MainSchedulerArm).
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->FirstStartDone(); }, kConditionWaitMs));
    hold->Hold();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), kConditionWaitMs));
    return *form;
  }
  // Wine n of the open cellar shown on the Cellar page.
  static void ShowWine(int n) {
    TPageRecords &pages = PageRecords();
    ASSERT_TRUE(IOCellarReadRecord({}, pages.CellarPageRecord, n));
    pages.CellarPageRecord.wRecordNumber = static_cast<int16_t>(n);
    pages.CellarPageShown = pages.CellarPageRecord;
    MainDisplayCellarPageRecord();
    PutCellarPage(1);
  }
  static void StartTicking() { StartTestTicking(); }
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) DoMainTimer1Timer();
  }
  // What the run log gained while the action ran.
  std::string LogOf(const std::function<void()> &action) {
    const size_t before = RunLog().size();
    action();
    return RunLog().substr(before);
  }

  std::unique_ptr<TStartupLoadHold> hold;
  std::unique_ptr<TMainForm> form;
};
