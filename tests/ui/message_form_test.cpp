// The real message form, offscreen, under the driver's watchdog.

#include "ui/message_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <vector>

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

// A box raised from a modal window (the Tag and Rack Wizard, say) belongs to
// that window, so that it stands in front of it; a question does the same.
TEST_F(MessageFormWatchdogTest, ABoxRaisedFromAModalWindowIsItsOwn) {
  Confirm().SetWatchdogMs(10000);
  QDialog window;
  std::vector<QWidget *> owners;
  const auto answerWithOwner = [&owners] {
    QTimer::singleShot(50, [&owners] {
      auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      owners.push_back(box->parentWidget());
      box->accept();
    });
  };
  QTimer::singleShot(0, [&] {
    answerWithOwner();
    ConfirmMessage("Tag X9 is duplicated or already in use.");
    answerWithOwner();
    ConfirmYesNo(0, "Delete Rack Cave ?");
    window.accept();
  });
  window.exec();
  EXPECT_EQ(owners, (std::vector<QWidget *>{&window, &window}));
}

}  // namespace
