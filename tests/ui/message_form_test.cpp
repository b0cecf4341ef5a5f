// The real message form, offscreen, under the driver's watchdog.

#include "ui/message_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "core/text/message_driver.h"
#include "core/text/message_test_fixture.h"

namespace {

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

TEST_F(MessageFormWatchdogTest, UnansweredFormClosesItselfAsCancel) {
  QElapsedTimer clock;
  clock.start();
  ConfirmMsg(34, "");
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_FALSE(Confirm().FormOpen());
  EXPECT_TRUE(Logged("TConfirm AntiFreeze CloseModal"));
  // Closed by the watchdog: no answer, no reminder letter changed.
  EXPECT_EQ(PromptFlag(34), 'Y');
}

TEST_F(MessageFormWatchdogTest, TickedBoxAndOkStoreTheLetter) {
  Confirm().SetWatchdogMs(10000);
  QTimer::singleShot(50, [] {
    auto *form = qobject_cast<TMsgForm *>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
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

TEST_F(MessageFormWatchdogTest, ClosingTheProgramClosesTheFormWithinOneStep) {
  Confirm().SetWatchdogMs(60000);
  QElapsedTimer clock;
  QTimer::singleShot(50, [&clock] {
    clock.start();
    Ini().IniIsTerminating = true;
  });
  ConfirmMessage("Waiting for nobody");
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_FALSE(Confirm().FormOpen());
}

}  // namespace
