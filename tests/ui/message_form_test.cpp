// The real message form, offscreen, under the driver's watchdog.

#include "ui/message_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <vector>

#include "core/text/message_driver.h"
#include "core/text/message_test_fixture.h"
#include "ui/prompt_dialog.h"
#include "ui/when_shown.h"

namespace {

// A watchdog that never closes a form while a test waits for it.
constexpr int kPatientWatchdogMs = 2 * kConditionWaitMs;

// The real form, offscreen, with a short watchdog.
class MessageFormWatchdogTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    answerer.reset();
    SetMessagePresenter(&WidgetMessagePresenter());
    StartupDone();
    Confirm().SetWatchdogMs(300);
  }
  void TearDown() override {
    SetMessagePresenter(nullptr);
    MessageTest::TearDown();
  }
};

// Waits, inside the form's own loop, for the form to close without an answer
// from the test; false when it is still up after the generous limit.
bool ClosesByItself(TMsgForm *form) {
  return QTest::qWaitFor([form] { return !form->isVisible(); }, kConditionWaitMs);
}

TEST_F(MessageFormWatchdogTest, UnansweredFormClosesItselfAsCancel) {
  bool closed = false;
  WhenShown<TMsgForm>([&closed](TMsgForm *form) { closed = ClosesByItself(form); });
  ConfirmMsg(34, "");
  EXPECT_TRUE(closed);
  EXPECT_FALSE(Confirm().FormOpen());
  EXPECT_TRUE(Logged("TConfirm AntiFreeze CloseModal"));
  // Closed by the watchdog: no answer, no reminder letter changed.
  EXPECT_EQ(PromptFlag(34), 'Y');
}

TEST_F(MessageFormWatchdogTest, TickedBoxAndOkStoreTheLetter) {
  Confirm().SetWatchdogMs(kPatientWatchdogMs);
  WhenShown<TMsgForm>([](TMsgForm *form) {
    EXPECT_EQ(form->sDlgMessage->text().toStdString(),
              "The number of bottles of this wine was not changed");
    EXPECT_FALSE(form->BtnCancel->isVisible());
    EXPECT_TRUE(form->CheckBoxDontShowAgain->isVisible());
    form->CheckBoxDontShowAgain->setChecked(true);
    form->BtnOk->click();
  });
  ConfirmMsg(34, "");
  EXPECT_EQ(PromptFlag(34), 'N');
  EXPECT_FALSE(Logged("TConfirm AntiFreeze CloseModal"));
}

// The form's watchdog would wait far longer than the test does: the form
// closes because the program is closing.
TEST_F(MessageFormWatchdogTest, ClosingTheProgramClosesTheFormBeforeItsWatchdog) {
  Confirm().SetWatchdogMs(kPatientWatchdogMs);
  bool closed = false;
  WhenShown<TMsgForm>([&closed](TMsgForm *form) {
    Ini().IniIsTerminating = true;
    closed = ClosesByItself(form);
  });
  ConfirmMessage("Waiting for nobody");
  EXPECT_TRUE(closed);
  EXPECT_FALSE(Confirm().FormOpen());
}

// A box raised from a modal window (the Tag and Rack Wizard, say) belongs to
// that window, so that it stands in front of it; a question does the same.
// Each box is answered once it is up, whatever the window under it.
TEST_F(MessageFormWatchdogTest, ABoxRaisedFromAModalWindowIsItsOwn) {
  Confirm().SetWatchdogMs(kPatientWatchdogMs);
  QDialog window;
  std::vector<QWidget *> owners;
  const auto answerWithOwner = [&owners](QDialog *box) {
    owners.push_back(box->parentWidget());
    box->accept();
  };
  QTimer::singleShot(0, [&] {
    WhenShown<TMsgForm>(answerWithOwner);
    ConfirmMessage("Tag X9 is duplicated or already in use.");
    WhenShown<TOKBottomDlg1>(answerWithOwner);
    ConfirmYesNo(0, "Delete Rack Cave ?");
    window.accept();
  });
  window.exec();
  EXPECT_EQ(owners, (std::vector<QWidget *>{&window, &window}));
  EXPECT_FALSE(Logged("TConfirm AntiFreeze CloseModal"));
}

// A message raised while a form is on screen (by a timer, or by a box's
// check as the form takes the keyboard) waits for it; the form on screen
// still closes itself in its time, and the waiting message comes up on the
// next step and closes itself too.
TEST_F(MessageFormWatchdogTest, AMessageRaisedUnderAnOpenFormWaitsAndBothCloseThemselves) {
  std::vector<std::string> closed;
  const auto leaveIt = [&closed](TMsgForm *form) {
    if (ClosesByItself(form)) closed.push_back(form->sDlgMessage->text().toStdString());
  };
  WhenShown<TMsgForm>([&](TMsgForm *form) {
    ConfirmMessage("The second");
    leaveIt(form);
  });
  ConfirmMessage("The first");
  EXPECT_EQ(Confirm().PendingMessage(), "The second");
  WhenShown<TMsgForm>(leaveIt);
  Confirm().Tick();
  EXPECT_EQ(closed, (std::vector<std::string>{"The first", "The second"}));
  EXPECT_FALSE(Confirm().FormOpen());
}

// A question raised over a message that nobody answers (by a timer, say)
// stays in front of the user when the message under it closes itself, and its
// answer is the user's.
TEST_F(MessageFormWatchdogTest, AQuestionOverAMessageOutlivesItsClosingItself) {
  bool messageClosed = false;
  bool questionStayed = false;
  int answer = mrNone;
  WhenShown<TMsgForm>([&](TMsgForm *message) {
    WhenShown<TOKBottomDlg1>([&, message](TOKBottomDlg1 *question) {
      messageClosed = ClosesByItself(message);
      questionStayed = question->isVisible() && QApplication::activeModalWidget() == question;
      question->findChild<QPushButton *>("Yes")->click();
    });
    answer = ConfirmYesNo(0, "Save the changes?");
  });
  ConfirmMessage("Cellar saved");
  EXPECT_TRUE(messageClosed);
  EXPECT_TRUE(questionStayed);
  EXPECT_EQ(answer, mrYes);
  EXPECT_FALSE(Confirm().FormOpen());
}

}  // namespace
