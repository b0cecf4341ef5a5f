/*
 * Tests the prompt dialog at two levels. The first tests build the dialog directly and read its
 * widgets without running it, or place a bare form over a main window. The
 * PromptDialogQuestionTest cases call the blocking question functions instead, so each registers
 * an action through WhenShown before it asks; the action checks the dialog and closes it, and the
 * test then compares the returned answer.
 */
#include "ui/prompt_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <memory>

#include "core/text/message_test_fixture.h"
#include "ui/message_form.h"
#include "ui/when_shown.h"

namespace {

std::vector<std::string> buttonNames(const TOKBottomDlg1 &dlg) {
  std::vector<std::string> names;
  for (const QPushButton *b : dlg.Buttons) names.push_back(b->objectName().toStdString());
  return names;
}

TEST(PromptDialog, YesNoReminderLayout) {
  std::unique_ptr<TOKBottomDlg1> dlg(
      ConfirmCreateMessageDialog(11, "Delete & go?", mtConfirmation, "", false, false, mbYesNo));
  EXPECT_EQ(buttonNames(*dlg), (std::vector<std::string>{"Yes", "No"}));
  EXPECT_TRUE(dlg->Buttons[0]->isDefault());
  EXPECT_EQ(dlg->EscapeResult, mrNo);
  // The dialog is built but not shown, so isVisible would be false for every child; isHidden tells
  // whether the widget itself was hidden.
  EXPECT_FALSE(dlg->CheckBox1->isHidden());
  EXPECT_EQ(dlg->CheckBox1->text(), "Remember my answer and dont remind me again");
  EXPECT_TRUE(dlg->sEditBox->isHidden());
  EXPECT_FALSE(dlg->Image1->pixmap().isNull());
  EXPECT_EQ(dlg->Label1->text(), "Delete & go?");
  // Buttons sit side by side, centred, below the check box.
  const QRect yes = dlg->Buttons[0]->geometry();
  const QRect no = dlg->Buttons[1]->geometry();
  EXPECT_EQ(yes.top(), no.top());
  EXPECT_LT(yes.right(), no.left());
  // QRect::right() is left + width - 1, hence the extra 1 in the right margin. In a dialog 300
  // wide, a last button ending at 249 leaves 300 - 1 - 249 = 50, to match a first button at 50.
  // The tolerance of 1 allows for an odd remainder when halving.
  EXPECT_NEAR(yes.left(), dlg->width() - 1 - no.right(), 1);
  EXPECT_GT(yes.top(), dlg->CheckBox1->geometry().bottom());
  EXPECT_LE(no.bottom(), dlg->height());
}

TEST(PromptDialog, CheckBoxCaptionAndButtonsFollowTheSet) {
  struct Case {
    int n;
    int buttons;
    bool checkBoxShown;
    const char *caption;
    std::vector<std::string> names;
    int escape;
  };
  // Number 0 gives no check box, while 5 does. The caption depends on the buttons: OK alone has no
  // answer to remember, so it speaks of the reminder. Escape gives Cancel where there is one, and
  // OK when that is the only button.
  const Case cases[] = {
      {5, mbOK, true, "Do not show this reminder again", {"OK"}, mrOk},
      {5,
       mbOKCancel,
       true,
       "Remember my answer and dont remind me again",
       {"OK", "Cancel"},
       mrCancel},
      {0,
       mbYesNoCancel,
       false,
       "Remember my answer and dont remind me again",
       {"Yes", "No", "Cancel"},
       mrCancel},
  };
  for (const Case &c : cases) {
    std::unique_ptr<TOKBottomDlg1> dlg(
        ConfirmCreateMessageDialog(c.n, "Text", mtInformation, "", false, false, c.buttons));
    EXPECT_EQ(!dlg->CheckBox1->isHidden(), c.checkBoxShown) << c.buttons;
    EXPECT_EQ(dlg->CheckBox1->text().toStdString(), c.caption);
    EXPECT_EQ(buttonNames(*dlg), c.names);
    EXPECT_EQ(dlg->EscapeResult, c.escape);
  }
}

TEST(PromptDialog, CentredOverMainWindowAwayFromScreenEdge) {
  QMainWindow main;
  main.setGeometry(300, 200, 800, 600);
  main.show();
  SetConfirmMainForm(&main);
  QDialog form;
  form.resize(200, 100);
  ConfirmCentreOnMainForm(&form);
  const QRect frame = main.frameGeometry();
  EXPECT_EQ(form.x(), frame.left() + (frame.width() - 200) / 2);
  EXPECT_EQ(form.y(), frame.top() + (frame.height() - 100) / 2);
  // Wider than the main window: at its left edge.
  form.resize(1000, 100);
  // Centring would give a negative offset here, (800 - 1000) / 2 = -100 for a frame 800 wide, so
  // the left edge is the limit.
  ConfirmCentreOnMainForm(&form);
  EXPECT_EQ(form.x(), frame.left());
  // The main window is a local of this test, so its pointer is withdrawn before it is destroyed.
  SetConfirmMainForm(nullptr);
}

// Questions on the real dialog, answered once it is up, as a person would.
class PromptDialogQuestionTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    answerer.reset();
    SetMessagePresenter(&WidgetMessagePresenter());
  }
  // The widget presenter is removed before the base fixture is torn down, the reverse of the order
  // in SetUp.
  void TearDown() override {
    SetMessagePresenter(nullptr);
    MessageTest::TearDown();
  }
  // Runs action on the dialog once it is on screen.
  static void WhenShown(std::function<void(TOKBottomDlg1 &)> action) {
    ::WhenShown<TOKBottomDlg1>([action](TOKBottomDlg1 *dlg) { action(*dlg); });
  }
};

TEST_F(PromptDialogQuestionTest, TickedNoIsRemembered) {
  WhenShown([](TOKBottomDlg1 &dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Vintrova");
    EXPECT_EQ(dlg.Label1->text(), "CAUTION: Deleted records cannot be recovered!");
    dlg.CheckBox1->setChecked(true);
    dlg.Buttons[1]->click();  // No
  });
  EXPECT_EQ(ConfirmYesNo(11, ""), mrNo);
  EXPECT_EQ(PromptFlag(11), 'n');
  // No action is registered for this second call, so the stored 'n' has to supply the answer
  // without a dialog.
  EXPECT_EQ(ConfirmYesNo(11, ""), mrNo);  // answered from the letter
}

TEST_F(PromptDialogQuestionTest, EscapeAnswersCancel) {
  WhenShown([](TOKBottomDlg1 &dlg) { dlg.reject(); });
  EXPECT_FALSE(ConfirmOK(0, "Overwrite the file?"));
}

TEST_F(PromptDialogQuestionTest, PasswordBoxHidesTypedCharacters) {
  WhenShown([](TOKBottomDlg1 &dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Password Entry");
    EXPECT_EQ(dlg.sEditBox->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dlg.CheckBox1->isHidden());
    dlg.sEditBox->setText("pinot");
    dlg.Buttons[0]->click();  // OK
  });
  EXPECT_EQ(ConfirmPasswordBox("Password Entry", "Enter the password", ""), "pinot");
  // The typed password must come back to the caller but leave no trace in the log.
  EXPECT_FALSE(Logged("pinot"));
}

TEST_F(PromptDialogQuestionTest, InputBoxStartsWithDefault) {
  WhenShown([](TOKBottomDlg1 &dlg) {
    EXPECT_EQ(dlg.sEditBox->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(dlg.sEditBox->text(), "Cellar 2");
    dlg.reject();  // Escape is OK here: the field's text is the answer
  });
  EXPECT_EQ(ConfirmInputBox("", "Name of the new cellar", "Cellar 2"), "Cellar 2");
}

}  // namespace
