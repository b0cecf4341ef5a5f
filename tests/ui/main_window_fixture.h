#pragma once
// The main window on a test home: the program wired as it runs, start-up done,
// the window shown and activated (which opens the start cellar) by Show().

#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/commands/cellar_restore_export.h"
#include "core/commands/ini_startup.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "support/test_support.h"
#include "ui/main_window.h"
#include "ui/page_fields.h"
#include "ui/startup_load_hold.h"

// The box the Cellar page shows for option slot n: its drop-down or its edit.
inline QWidget *SlotBox(int n) {
  TField *field = MainOptionField(n);
  return field->IsDropDown() ? field->Combo() : field->Field();
}

class MainWindowTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    ResetCellarSaveState();
    ResetRestoreExportHooks();
    CellarSaveState().CloseWaitSteps = 3;
    CellarSaveState().WaitStepMs = 1;
    InstallProgramHooks();
    StartupDone();
    Hub().MainStartupFinished = true;
  }
  void TearDown() override {
    form.reset();
    hold.reset();
    ResetRestoreExportHooks();
    ResetCellarSaveState();
    CellarTest::TearDown();
  }

  TMainForm &Show(std::vector<std::string> arguments = {}) {
    hold = std::make_unique<TStartupLoadHold>();
    form = std::make_unique<TMainForm>(std::move(arguments));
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
  // The "== EVENT" lines logged while the action ran.
  std::string EventsOf(const std::function<void()> &action) {
    const size_t before = RunLog().size();
    action();
    return RunLog().substr(before);
  }

  std::unique_ptr<TStartupLoadHold> hold;
  std::unique_ptr<TMainForm> form;
};
