#pragma once
// A fresh message driver, hub, settings and run log for each message test (the
// program's state reset by TempHomeTest), with every reminder switched on and a
// scripted answerer in front of the user.

#include <QFile>
#include <memory>
#include <string>

#include "core/text/cellar_page_state.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/message_driver.h"
#include "core/text/message_table.h"
#include "core/text/run_log.h"
#include "core/text/scripted_answerer.h"
#include "support/test_support.h"

// Puts the Cellar page in a state through the steps the program takes to it:
// a wine shown, then edited, or a sort under the page.
inline void PutCellarPage(int state) {
  CellarPageReset();
  if (state == kCellarPageSorted) CellarPageSortedUnder("a test");
  if (state == kCellarPageShown || state == kCellarPageModified) CellarPageShowsWine();
  if (state == kCellarPageModified) CellarPageUserEdited();
}

class MessageTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    Ini().PromptFlags = PadPromptFlags("");
    // No confirm timer runs in tests: the driver steps itself at once.
    Confirm().SetPassMs(0);
    answerer = std::make_unique<ScriptedAnswerer>();
  }
  void TearDown() override {
    // No step of the program cleared the Cellar page or showed another wine
    // over an edit the user had not settled.
    // The run log's lines up to the first refusal show what led to it.
    if (!Hub().CellarPageRefusals.empty()) {
      const std::string log = RunLog();
      const size_t at = log.find("Cellar page: an unsettled edit kept");
      size_t from = at == std::string::npos ? log.size() : at;
      for (int lines = 0; from > 0 && lines < 40; ++lines) from = log.rfind('\n', from - 1);
      ADD_FAILURE() << log.substr(from == std::string::npos ? 0 : from, at - from + 200);
    }
    for (const std::string &refused : Hub().CellarPageRefusals) ADD_FAILURE() << refused;
    answerer.reset();
    Ini().IniIsTerminating = false;
    ResetConfirm();
    ResetHub();
    TempHomeTest::TearDown();
  }

  // The run log as written so far.
  static std::string RunLog() {
    LogLineFlush();
    QFile file(QString::fromStdString(LogFileName()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
  }
  static bool Logged(const std::string &text) { return RunLog().find(text) != std::string::npos; }

  // The main window is up and start-up is done: queued messages are shown.
  static void StartupDone() {
    Hub().MainFormExists = true;
    Hub().MainRunningFlag = true;
    Confirm().enabled = true;
  }

  std::unique_ptr<ScriptedAnswerer> answerer;
};
