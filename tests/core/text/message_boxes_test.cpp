/*
 * Checks the question, input and error boxes with a scripted answerer in the user's place. A test
 * queues an answer, calls the box function, and then compares the result with what the answerer
 * was shown and what the run log holds. Many cases are about questions that must be settled
 * without a dialog: by a remembered letter, by disabled prompts, by another box already showing or
 * by a closing program. The reminder letters, the hub and the settings are shared state that the
 * fixture prepares for each test.
 */
#include "core/text/message_boxes.h"

#include <gtest/gtest.h>

#include "core/text/message_test_fixture.h"

namespace {

using ConfirmYesNoTest = MessageTest;

TEST_F(ConfirmYesNoTest, AsksEntryWithYesNoAndLogsIt) {
  answerer->Answer(mrYes);
  // With an empty text the number picks the message from the table. The same number travels on to
  // the dialog as its reminder.
  EXPECT_EQ(ConfirmYesNo(11, ""), mrYes);
  ASSERT_EQ(answerer->Asked().size(), 1u);
  const AskedMessage asked = answerer->Last();
  EXPECT_EQ(asked.kind, MessageKind::Question);
  EXPECT_EQ(asked.text, "CAUTION: Deleted records cannot be recovered!");
  EXPECT_EQ(asked.caption, "Vintrova");
  EXPECT_EQ(asked.buttons, mbYesNo);
  EXPECT_EQ(asked.type, mtConfirmation);
  EXPECT_EQ(asked.reminder, 11);
  EXPECT_TRUE(Logged("ConfirmYesNo: CAUTION: Deleted records cannot be recovered!"));
}

TEST_F(ConfirmYesNoTest, WithCancelOffersCancel) {
  answerer->Answer(mrCancel);
  EXPECT_EQ(ConfirmYesNo(0, "Save first?", true), mrCancel);
  EXPECT_EQ(answerer->Last().buttons, mbYesNoCancel);
}

TEST_F(ConfirmYesNoTest, RememberedLetterAnswersWithoutShowing) {
  struct Case {
    char letter;
    int answer;
  };
  // The case of the letter matters: 'n' repeats a No, but 'N' is what a ticked OK stores, so it
  // counts as agreement. No answer is queued, so the results can come from the letters alone.
  for (const Case c : {Case{'n', mrNo}, Case{'y', mrYes}, Case{'N', mrYes}}) {
    SetPromptFlag(11, c.letter);
    EXPECT_EQ(ConfirmYesNo(11, ""), c.answer) << c.letter;
  }
  EXPECT_TRUE(answerer->Asked().empty());
  // Still logged, shown or not.
  EXPECT_TRUE(Logged("ConfirmYesNo: CAUTION"));
}

TEST_F(ConfirmYesNoTest, PromptsDisabledAnswersYesUnseen) {
  // The stored No is there to be overruled: with prompts disabled the answer is Yes all the same,
  // also for number 0, which has no letter.
  SetPromptFlag(11, 'n');
  ConfirmSetPromptsEnabled(false);
  EXPECT_EQ(ConfirmYesNo(11, ""), mrYes);
  EXPECT_EQ(ConfirmYesNo(0, "Really?"), mrYes);
  EXPECT_TRUE(answerer->Asked().empty());
}

TEST_F(ConfirmYesNoTest, TickedBoxRemembersAnswer) {
  struct Case {
    int buttons;
    int result;
    char stored;
  };
  const Case cases[] = {
      {mbYesNo, mrNo, 'n'},
      {mbYesNo, mrYes, 'y'},
      {mbOKCancel, mrOk, 'N'},
      {mbOKCancel, mrCancel, 'Y'},  // Cancel stores nothing
  };
  for (const Case &c : cases) {
    // Back to 'Y' for each row. Otherwise the 'n' of the first row would answer the second one
    // unseen, and the Cancel row could not show that the letter was left alone.
    SetPromptFlag(29, 'Y');
    answerer->Answer(c.result, true);
    EXPECT_EQ(ConfirmShowReminder(29, "", mtConfirmation, c.buttons), c.result);
    EXPECT_EQ(PromptFlag(29), c.stored) << c.result;
    // The tick is reported for Cancel too, although no letter is stored then.
    EXPECT_TRUE(ConfirmDontShowAgain());
  }
}

// Number 0 has no place among the letters, so the tick is dropped: the flags stay as they were and
// the tick is not reported either.
TEST_F(ConfirmYesNoTest, UnnumberedQuestionRemembersNothing) {
  const std::string before = Ini().PromptFlags;
  answerer->Answer(mrNo, true);
  EXPECT_EQ(ConfirmYesNo(0, "Go on?"), mrNo);
  EXPECT_EQ(Ini().PromptFlags, before);
  EXPECT_FALSE(ConfirmDontShowAgain());
}

TEST_F(ConfirmYesNoTest, QuestionRaisedWhileAnotherIsShowingAnswersNoOrCancel) {
  // Both start with values that differ from the expected answers, so the checks fail if the
  // callback never runs.
  int nestedYesNo = -1;
  bool nestedOK = true;
  // The callback runs while the first question is on screen, so its two questions arrive with a
  // box already open. They are turned down at once and do not wait, because their callers need an
  // answer now.
  answerer->WhileShowing([&] {
    nestedYesNo = ConfirmYesNo(0, "Second question?");
    nestedOK = ConfirmOK(0, "Second OK?");
  });
  answerer->Answer(mrYes);
  EXPECT_EQ(ConfirmYesNo(0, "First question?"), mrYes);
  EXPECT_EQ(nestedYesNo, mrNo);
  EXPECT_FALSE(nestedOK);
  // Only the first reached the screen; the busy counter is free again.
  ASSERT_EQ(answerer->Asked().size(), 1u);
  EXPECT_EQ(answerer->Asked()[0].text, "First question?");
  EXPECT_EQ(Hub().MainBusyPopup, 0);
  EXPECT_TRUE(Logged("ConfirmYesNo: Second question?"));
}

TEST_F(ConfirmYesNoTest, ClosingProgramAnswersNoOrCancel) {
  Ini().IniIsTerminating = true;
  // The queued Yes must stay unused. The refusal is Cancel where that button is offered and No
  // where it is not.
  answerer->Answer(mrYes);
  EXPECT_EQ(ConfirmYesNo(0, "Continue?"), mrNo);
  EXPECT_EQ(ConfirmYesNo(0, "Continue?", true), mrCancel);
  EXPECT_FALSE(ConfirmOK(0, "Continue?"));
  EXPECT_TRUE(answerer->Asked().empty());
}

TEST_F(ConfirmYesNoTest, WithoutPresenterOffscreenNothingIsAnsweredYes) {
  // With the answerer gone there is nobody to ask, and the refusing answer comes back, so neither
  // the deletion nor the overwriting goes ahead.
  answerer.reset();
  EXPECT_EQ(ConfirmYesNo(0, "Delete everything?"), mrNo);
  EXPECT_FALSE(ConfirmOK(0, "Overwrite?"));
}

using ConfirmOKTest = MessageTest;

TEST_F(ConfirmOKTest, OkOrRememberedYesIsTrue) {
  answerer->Answer(mrOk);
  EXPECT_TRUE(ConfirmOK(13, ""));
  EXPECT_EQ(answerer->Last().buttons, mbOKCancel);
  EXPECT_EQ(answerer->Last().text, "Press OK to clear this label");
  answerer->Answer(mrCancel);
  EXPECT_FALSE(ConfirmOK(13, ""));
  // No answer is queued for the third call, so its true has to come from the stored letter.
  SetPromptFlag(13, 'y');
  EXPECT_TRUE(ConfirmOK(13, ""));
  EXPECT_TRUE(Logged("ConfirmOK: Press OK to clear this label"));
}

// No number is passed that could supply a text, so an empty one means there is nothing to ask and
// the caller may go on.
TEST_F(ConfirmOKTest, EmptyTextAnswersTrueWithoutDialog) {
  EXPECT_TRUE(ConfirmOKText(""));
  EXPECT_TRUE(answerer->Asked().empty());
  answerer->Answer(mrCancel);
  EXPECT_FALSE(ConfirmOKText("Sure?"));
}

TEST_F(ConfirmOKTest, AmpersandShownAndLoggedAsPlus) {
  answerer->Answer(mrOk);
  ConfirmOK(0, "Salt & Pepper[br]Next line");
  EXPECT_EQ(answerer->Last().text, "Salt + Pepper\r\nNext line");
  EXPECT_TRUE(Logged("ConfirmOK: Salt + Pepper"));
}

using InputBoxTest = MessageTest;

TEST_F(InputBoxTest, AnswersTypedTextOrDefault) {
  answerer->AnswerInput("Shiraz");
  EXPECT_EQ(ConfirmInputBox("Variety", "Which variety?", "Merlot"), "Shiraz");
  const AskedMessage asked = answerer->Last();
  EXPECT_EQ(asked.kind, MessageKind::Input);
  EXPECT_EQ(asked.caption, "Variety");
  EXPECT_EQ(asked.text, "Which variety?");
  EXPECT_EQ(asked.defaultText, "Merlot");
  // Closed without typing, or not shown at all: the default.
  answerer->Answer(mrOk);
  EXPECT_EQ(ConfirmInputBox("", "Which variety?", "Merlot"), "Merlot");
  // An empty caption falls back to the one the question boxes carry.
  EXPECT_EQ(answerer->Last().caption, "Vintrova");
  answerer.reset();
  EXPECT_EQ(ConfirmInputBox("", "Which variety?", "Merlot"), "Merlot");
}

TEST_F(InputBoxTest, PasswordIsNeverLogged) {
  answerer->AnswerInput("s3cret-Pw");
  EXPECT_EQ(ConfirmPasswordBox("Password Entry", "Please enter the access password", ""),
            "s3cret-Pw");
  EXPECT_EQ(answerer->Last().kind, MessageKind::Password);
  const std::string log = RunLog();
  // The prompt has to be in the log, or the missing password below would prove nothing.
  EXPECT_NE(log.find("ConfirmPasswordBox: Please enter the access password"), std::string::npos);
  EXPECT_EQ(log.find("s3cret-Pw"), std::string::npos);
  // The password goes back to the caller and leaves no copy in the shared input result.
  EXPECT_EQ(ConfirmInputResult(), "");
}

using ErrorRoutinesTest = MessageTest;

TEST_F(ErrorRoutinesTest, ConfirmErrorLogsAndQueuesTextWithPlus) {
  ConfirmError(" Cannot read A & B ");
  // The error line keeps the text as given: the second blank after the colon is its own, and the
  // "&" is still there. Trimming and the "+" come in on the way to the driver.
  EXPECT_TRUE(Logged("ConfirmError:  Cannot read A & B"));
  EXPECT_TRUE(Logged("Beep 3"));
  EXPECT_TRUE(Logged("TConfirm.ShowMsgAndWait Cannot read A + B"));
  // The fixture sets the pass time to 0, so the driver has taken its step by the time ConfirmError
  // returns and the status line can be read at once.
  EXPECT_EQ(Hub().MainStatusText, "Cannot read A + B");
}

TEST_F(ErrorRoutinesTest, ErrorMsgWithoutTextNamesTheNumber) {
  ErrorMsg(7, "");
  EXPECT_TRUE(Logged("TConfirm.ShowMsgAndWait Unknown Error 7"));
}

TEST_F(ErrorRoutinesTest, IOResultOKReadsAndClearsTheResult) {
  EXPECT_TRUE(IOResultOK(311, "Cannot read X"));
  // Leaves a code pending, as a failed file operation would. The check that reports it also clears
  // it, so a failure is seen once and a second check answers true.
  SetIOResult(2);
  EXPECT_FALSE(IOResultOK(311, "Cannot read X"));
  EXPECT_TRUE(Logged(" IOResultOK: 2 : Cannot read X"));
  EXPECT_TRUE(Logged("TConfirm.ShowMsgAndWait Cannot read X"));
  EXPECT_TRUE(IOResultOK(311, "Cannot read X"));
}

TEST_F(ErrorRoutinesTest, NothingQueuedOnceTerminating) {
  Ini().IniIsTerminating = true;
  ErrorMsg(1, "Late failure");
  EXPECT_FALSE(Logged("TConfirm.ShowMsgAndWait Late failure"));
}

}  // namespace
