#include "core/text/message_driver.h"

#include <gtest/gtest.h>

#include "core/text/message_test_fixture.h"

namespace {

using MessageDriverTest = MessageTest;

TEST_F(MessageDriverTest, BeforeStartupMessageReachesOnlyLogAndStatusLine) {
  ConfirmMessage("Cellar opened");
  EXPECT_TRUE(answerer->Asked().empty());
  EXPECT_TRUE(Logged("ConfirmMsg: Cellar opened"));
  EXPECT_TRUE(Logged("TConfirm.ShowMsgAndWait Cellar opened"));
  EXPECT_EQ(Hub().MainStatusText, "Cellar opened");
  // Nothing is left pending to hold back the next message.
  EXPECT_TRUE(Confirm().PendingMessage().empty());
  ConfirmMessage("Second note");
  EXPECT_EQ(Hub().MainStatusText, "Second note");
}

TEST_F(MessageDriverTest, AfterStartupMessageIsShownInTheForm) {
  StartupDone();
  answerer->Answer(mrOk);
  ConfirmMsg(0, "Inventory written\\nDone & dusted");
  ASSERT_EQ(answerer->Asked().size(), 1u);
  const AskedMessage asked = answerer->Last();
  EXPECT_EQ(asked.kind, MessageKind::Message);
  EXPECT_EQ(asked.caption, "Vintrova");
  EXPECT_EQ(asked.text, "Inventory written.Done + dusted");
  EXPECT_EQ(asked.buttons, mbOK);
  EXPECT_TRUE(Logged("TConfirm.ShowMsgNow Inventory written\\nDone & dusted"));
  EXPECT_TRUE(Logged("TConfirm not ticked - "));
  EXPECT_FALSE(Confirm().Armed());
}

// A text made by the program breaks its lines at "[br]" as the table's do,
// in the box and on the status line alike.
TEST_F(MessageDriverTest, AGivenTextBreaksItsLinesAtBr) {
  StartupDone();
  answerer->Answer(mrOk);
  ConfirmMsg(0, "One bottle taken out[br][br]It has been moved");
  ASSERT_EQ(answerer->Asked().size(), 1u);
  EXPECT_EQ(answerer->Last().text, "One bottle taken out\r\n\r\nIt has been moved");
  EXPECT_EQ(Hub().MainStatusText.find("[br]"), std::string::npos) << Hub().MainStatusText;
}

TEST_F(MessageDriverTest, MessagesRaisedWhileFormIsOpenWaitOrAreDropped) {
  StartupDone();
  answerer->WhileShowing([] {
    ConfirmMessage("Second");
    ConfirmMessage("Third");
  });
  answerer->Answer(mrOk);
  answerer->Answer(mrOk);
  ConfirmMessage("First");
  // Never a second form over the first: "Second" waits for the next step.
  ASSERT_EQ(answerer->Asked().size(), 1u);
  EXPECT_EQ(Confirm().PendingMessage(), "Second");
  // "Third" arrived while one was pending: logged and on the status line only.
  EXPECT_TRUE(Logged("ConfirmMsg: Third"));
  EXPECT_FALSE(Logged("TConfirm.ShowMsgAndWait Third"));
  EXPECT_EQ(Hub().MainStatusText, "Third");
  Confirm().Tick();
  ASSERT_EQ(answerer->Asked().size(), 2u);
  EXPECT_EQ(answerer->Asked()[1].text, "Second");
  Confirm().Tick();
  EXPECT_EQ(answerer->Asked().size(), 2u);
}

TEST_F(MessageDriverTest, ReminderOneShowsAllRemindersOnStatusLine) {
  ConfirmMsg(1, "");
  EXPECT_EQ(Hub().MainStatusText, "All optional reminders will be shown");
}

TEST_F(MessageDriverTest, NumberedMessageTickedOkIsNotShownAgain) {
  StartupDone();
  answerer->Answer(mrOk, true);
  ConfirmMsg(34, "");
  ASSERT_EQ(answerer->Asked().size(), 1u);
  EXPECT_EQ(answerer->Last().text, "The number of bottles of this wine was not changed");
  EXPECT_EQ(answerer->Last().reminder, 34);
  EXPECT_EQ(PromptFlag(34), 'N');
  ConfirmMsg(34, "");
  EXPECT_EQ(answerer->Asked().size(), 1u);
}

TEST_F(MessageDriverTest, ProgressBarShownAndHiddenFromCaption) {
  Hub().MainFormExists = true;
  bool visible = false;
  std::string panel;
  std::string painted = "unpainted";
  int shownMin = -1, shownMax = -1, shownPos = -1;
  std::string shownHint;
  TConfirmWindowHooks hooks;
  hooks.paintProgressPanel = [&](const std::string &t) { panel = t; };
  hooks.progressBarVisible = [&] { return visible; };
  hooks.setProgressBarVisible = [&](bool v) { visible = v; };
  hooks.setProgressBar = [&](const std::string &hint, int mn, int mx, int pos) {
    shownHint = hint;
    shownMin = mn;
    shownMax = mx;
    shownPos = pos;
  };
  hooks.paintStatusLine = [&](const std::string &t) { painted = t; };
  Confirm().SetWindowHooks(hooks);

  TConfirm &c = Confirm();
  c.progressCaption = "Importing";
  c.minimum = 5;
  c.maximum = 5;
  c.position = 0;
  c.progressOwner = 3;
  c.Tick();
  EXPECT_TRUE(visible);
  EXPECT_EQ(panel, " Importing");
  EXPECT_EQ(shownHint, "Importing");
  // Minimum at or above maximum, position at or below minimum: both corrected.
  EXPECT_EQ(shownMin, 5);
  EXPECT_EQ(shownPos, 6);
  EXPECT_EQ(shownMax, 7);
  EXPECT_EQ(Hub().MainStatusText, "Importing");

  c.statusText = "CLEAR";
  c.progressCaption.clear();
  c.Tick();
  EXPECT_FALSE(visible);
  EXPECT_EQ(c.progressOwner, 0);
  EXPECT_EQ(painted, "");
  c.statusText = "Saved";
  c.Tick();
  EXPECT_EQ(painted, "  Saved");
}

TEST_F(MessageDriverTest, WatchdogCountsOnlyWhileArmed) {
  TConfirm &c = Confirm();
  c.SetWatchdogMs(500);
  EXPECT_FALSE(c.WatchdogStep());
  c.ShowMsgAndWait(0, "x");  // arms, then disarms after its pass
  EXPECT_FALSE(c.Armed());
  EXPECT_FALSE(c.WatchdogStep());
}

// The watchdog's countdown belongs to the form on screen. A message raised
// meanwhile (by a timer, or by a box's check as the form takes the keyboard)
// only waits: it neither stops nor restarts that countdown, so the form still
// closes itself in its time. The form that shows it later has the whole time
// again, also when the form before it was answered with time left.
TEST_F(MessageDriverTest, TheWatchdogCountsForTheFormOnScreenOnly) {
  StartupDone();
  TConfirm &c = Confirm();
  c.SetWatchdogMs(1000);
  bool armedUnder = false;
  int countdownUnder = 0;
  answerer->WhileShowing([&] {
    EXPECT_FALSE(c.WatchdogStep(250));
    ConfirmMessage("Second");
    armedUnder = c.Armed();
    countdownUnder = c.Countdown();
  });
  answerer->Answer(mrOk);
  ConfirmMessage("First");
  EXPECT_TRUE(armedUnder);
  EXPECT_EQ(countdownUnder, 750);
  EXPECT_EQ(c.PendingMessage(), "Second");
  EXPECT_FALSE(c.Armed());

  // "Second" comes up on the next step; answered with time left, it leaves
  // no countdown behind for "Third".
  answerer->WhileShowing([&] {
    EXPECT_FALSE(c.WatchdogStep(250));
    ConfirmMessage("Third");
  });
  answerer->Answer(mrOk);
  c.Tick();
  EXPECT_FALSE(c.Armed());
  answerer->WhileShowing([&] {
    armedUnder = c.Armed();
    countdownUnder = c.Countdown();
  });
  answerer->Answer(mrOk);
  c.Tick();
  ASSERT_EQ(answerer->Asked().size(), 3u);
  EXPECT_EQ(answerer->Last().text, "Third");
  EXPECT_TRUE(armedUnder);
  EXPECT_EQ(countdownUnder, 1000);
  EXPECT_FALSE(c.Armed());
}

}  // namespace
