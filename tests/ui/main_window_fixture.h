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
#include "ui/main_window.h"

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
    ResetRestoreExportHooks();
    ResetCellarSaveState();
    CellarTest::TearDown();
  }

  TMainForm &Show(std::vector<std::string> arguments = {}) {
    form = std::make_unique<TMainForm>(std::move(arguments));
    form->show();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return *form;
  }
  // The "== EVENT" lines logged while the action ran.
  std::string EventsOf(const std::function<void()> &action) {
    const size_t before = RunLog().size();
    action();
    return RunLog().substr(before);
  }

  std::unique_ptr<TMainForm> form;
};
