/*
 * Drives the progress callbacks of six long-running commands and checks that they land on one
 * shared main progress bar. A table pairs the start, step and end calls of a hook set with the job
 * number, caption and hint the bar should show once the job has started. The loop runs the entries
 * one after another on the same bar, so an end call has to blank the caption before the next entry
 * starts. Set-up connects the hooks through InstallProgramHooks, and the outcome is read back from
 * MainProgressJob and Confirm().
 */
#include "core/commands/progress_slots.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/commands/cellar_guide_values.h"
#include "core/commands/guide_update.h"
#include "core/commands/ini_startup.h"
#include "core/commands/list_cellar_import.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/record_sort.h"
#include "core/text/hub.h"
#include "core/text/main_progress.h"
#include "core/text/message_driver.h"
#include "support/test_support.h"

namespace {

class ProgressSlotsTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    InstallProgramHooks();
    Hub().MainFormExists = true;
    Hub().MainSchedulerAllowed = true;
  }
};

TEST_F(ProgressSlotsTest, EachLongJobReportsOnTheBarWithItsJobNumber) {
  struct Case {
    const char *name;
    std::function<void()> start;
    std::function<void()> step;
    std::function<void()> end;
    int job;
    const char *caption;
    const char *hint;
  };
  // The two texts do not come in the same order everywhere: sort and import pass the caption
  // first, the other four pass the hint first. The store pass, opening and import hooks are given
  // no job number, so 2, 11 and 3 must come from the wiring behind them; the 6 passed by opening,
  // for example, is not its job 11.
  const std::vector<Case> cases = {
      {"store pass",
       [] { CellarFileHooks().progressStart(3, "Opening Home.clr", "Opening Cellar"); },
       [] { CellarFileHooks().progressStep(2); }, [] { CellarFileHooks().progressEnd(); }, 2,
       "Opening Cellar", "Opening Home.clr"},
      {"sort", [] { RecordSortNeighbours().progressStart(9, 1, 3, "Sorting", "Sorting Records"); },
       [] { RecordSortNeighbours().progressStep(9); },
       [] { RecordSortNeighbours().progressEnd(9); }, 9, "Sorting", "Sorting Records"},
      {"opening",
       [] { CellarOpenUserHooks().progressStart(6, "Opening /c/Home.clr", "Opening Home"); },
       [] { CellarOpenUserHooks().progressStep(); }, [] { CellarOpenUserHooks().progressEnd(); },
       11, "Opening Home", "Opening /c/Home.clr"},
      {"import", [] { ImportHooks().progressStart(3, "Importing Records", "Importing"); },
       [] { ImportHooks().progressStep(); }, [] { ImportHooks().progressEnd(); }, 3,
       "Importing Records", "Importing"},
      {"values",
       [] {
         CellarGuideValuesNeighbours().progressStart(14, 1, 3, "Computing",
                                                     "Computing Wine Values");
       },
       [] { CellarGuideValuesNeighbours().progressStep(14, 2); },
       [] { CellarGuideValuesNeighbours().progressEnd(14); }, 14, "Computing Wine Values",
       "Computing"},
      {"guide update",
       [] { UpdateHooks().ProgressStart(16, 3, "Updating from the guide", "Updating"); },
       [] { UpdateHooks().ProgressStep(16, 1); }, [] { UpdateHooks().ProgressEnd(16); }, 16,
       "Updating", "Updating from the guide"},
  };
  for (const Case &c : cases) {
    c.start();
    const TConfirm &confirm = Confirm();
    EXPECT_EQ(MainProgressJob(), c.job) << c.name;
    EXPECT_EQ(confirm.progressOwner, c.job) << c.name;
    EXPECT_EQ(confirm.progressCaption, c.caption) << c.name;
    EXPECT_EQ(confirm.progressHint, c.hint) << c.name;
    // The confirm reference follows the live bar, so the position is copied here to have something
    // to compare with after the step.
    const int before = confirm.position;
    c.step();
    EXPECT_GT(confirm.position, before) << c.name;
    c.end();
    EXPECT_EQ(confirm.progressCaption, "") << c.name;
  }
}

}  // namespace
