/*
 * Follows progress jobs from start through steps to end and reads the outcome from the message
 * driver behind Confirm(). The number given to MainProgressStart claims the bar, and a step or end
 * with another number leaves it alone. Starting needs both the main window and the scheduler flag
 * in Hub(). The driver, the job number and the hub are global, so each test builds on what the
 * fixture has set.
 */
#include "core/text/main_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/hub.h"
#include "core/text/message_driver.h"
#include "support/test_support.h"

namespace {

class MainProgressTest : public TempHomeTest {
 protected:
  // The flags are raised after the base set-up, which resets the program's state. With either one
  // down, MainProgressStart does nothing and the bar tests would have no bar.
  void SetUp() override {
    TempHomeTest::SetUp();
    Hub().MainFormExists = true;
    Hub().MainSchedulerAllowed = true;
  }
};

TEST_F(MainProgressTest, TheBarMovesOncePerTwentiethOfItsRange) {
  // Range 100 from 0: the first step may show -2 (0 - 100 / 40), then every 5.
  MainProgressStart(9, 0, 100, "Sorting", "Sorting Records");
  struct Step {
    int position;
    int shown;
  };
  // The rows are one run and not separate cases, since each move sets the mark for the next.
  // Reaching -2 makes the mark 3, so 0 and 2 change nothing; 3 makes it 8, and 8 makes it 13.
  const std::vector<Step> steps = {{-3, 0}, {-2, -2}, {0, -2}, {2, -2},  {3, 3},
                                   {7, 3},  {8, 8},   {12, 8}, {13, 13}, {100, 100}};
  for (const Step &s : steps) {
    MainProgressStep(9, s.position);
    EXPECT_EQ(Confirm().position, s.shown) << "step to " << s.position;
  }
  // A position that has reached the next step moves the bar without
  // advancing the step: the next step to 18 still moves it.
  MainProgressStart(9, 0, 100, "Sorting", "Sorting Records");
  MainProgressStep(9, -2);
  MainProgressPosition(9, 4);
  EXPECT_EQ(Confirm().position, 4);
  // The mark is still 3, so 2 is ignored, while the step to 3 below moves the bar even though that
  // takes it back from 4.
  MainProgressPosition(9, 2);
  EXPECT_EQ(Confirm().position, 4);
  MainProgressStep(9, 3);
  EXPECT_EQ(Confirm().position, 3);
}

TEST_F(MainProgressTest, StartFillsTheDriverWithoutAspxInTheCaption) {
  // The second case holds "Aspx" twice: it is cut wherever it stands, not just at the front.
  struct Case {
    const char *caption;
    const char *shown;
  };
  for (const Case &c :
       {Case{"AspxLOGOUT", "LOGOUT"}, Case{"AspxUPLOADAspx Cellar", "UPLOAD Cellar"},
        Case{"Opening Cellar", "Opening Cellar"}}) {
    MainProgressStart(20, 1, 60, c.caption, "Logging out");
    const TConfirm &confirm = Confirm();
    EXPECT_EQ(confirm.progressCaption, c.shown);
    EXPECT_EQ(confirm.progressHint, "Logging out");
    EXPECT_EQ(confirm.progressOwner, 20);
    EXPECT_EQ(confirm.minimum, 1);
    EXPECT_EQ(confirm.maximum, 60);
    EXPECT_EQ(confirm.position, 1);
  }
}

TEST_F(MainProgressTest, OnlyTheJobThatStartedTheBarMovesOrEndsIt) {
  MainProgressStart(11, 0, 6, "Opening Cellar", "Opening");
  // The store's pass takes the bar over while the opening runs.
  MainProgressStart(2, 1, 40, "Checking Cellar", "Checking");
  MainProgressStep(11, 5);
  MainProgressEnd(11);
  EXPECT_EQ(Confirm().progressCaption, "Checking Cellar");
  EXPECT_EQ(Confirm().position, 1);
  MainProgressStep(2, 30);
  EXPECT_EQ(Confirm().position, 30);

  // Set by hand so that the clearing done by the end can be seen.
  Hub().MainStatusText = "Checking";
  MainProgressEnd(2);
  EXPECT_EQ(Confirm().progressCaption, "");
  EXPECT_EQ(Hub().MainStatusText, "");
  // Ending keeps the job's number: a late step of it still reaches the driver,
  // another job's does not.
  EXPECT_EQ(MainProgressJob(), 2);
  // The same position is sent for both jobs, so the job number alone decides which step moves the
  // bar.
  MainProgressStep(11, 38);
  EXPECT_EQ(Confirm().position, 30);
  MainProgressStep(2, 38);
  EXPECT_EQ(Confirm().position, 38);
}

TEST_F(MainProgressTest, NothingMovesBeforeTheWindowAndTheSchedulerOrWhileClosing) {
  struct Case {
    bool formExists;
    bool schedulerAllowed;
  };
  for (const Case &c : {Case{false, true}, Case{true, false}}) {
    // The caption lives in the driver and the job number apart from it, so both are reset for a
    // case to show its own effect.
    ResetConfirm();
    ResetMainProgress();
    Hub().MainFormExists = c.formExists;
    Hub().MainSchedulerAllowed = c.schedulerAllowed;
    MainProgressStart(3, 0, 10, "Importing Records", "Importing");
    EXPECT_EQ(Confirm().progressCaption, "");
    EXPECT_EQ(MainProgressJob(), 0);
  }
  Hub().MainFormExists = true;
  Hub().MainSchedulerAllowed = true;
  MainProgressStart(3, 0, 10, "Importing Records", "Importing");
  // Closing is flagged after the start, so there is a caption for the ignored end to leave
  // standing.
  Hub().MainClosing = true;
  MainProgressEnd(3);
  EXPECT_EQ(Confirm().progressCaption, "Importing Records");
}

TEST_F(MainProgressTest, ACountingJobStepsOnePastItsLastPosition) {
  MainProgressStart(7, 1, 60, "Creating Sample Cellar", "");
  // The job passes no position: the count is kept between calls and goes on from the starting 1.
  // The ninth call sends 10, which falls short of the next mark at 12.
  for (int i = 0; i < 9; ++i) mainProgressStepOne(7);
  // Positions 2 to 10; the bar moves at 2 (first step from 0), 3, 6 and 9.
  EXPECT_EQ(Confirm().position, 9);
  mainProgressStepOne(9);
  EXPECT_EQ(Confirm().position, 9);
}

}  // namespace
