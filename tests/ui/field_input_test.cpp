// A control left by the user, not by a box that takes the keyboard, and a key
// released where it was pressed; real widgets, offscreen.

#include "ui/field_input.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "core/text/system_utils.h"
#include "support/test_support.h"
#include "ui/when_shown.h"

namespace {

class FieldLeftTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    box = new QLineEdit(window.get());
    other = new QLineEdit(window.get());
    layout->addWidget(box);
    layout->addWidget(other);
    WatchFieldLeft(box, [this] {
      ++left;
      inputHeld = UtilUserInputHeld();
    });
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kConditionWaitMs));
    Focus(box);
  }
  static void Focus(QWidget *w) {
    w->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->hasFocus(); }, kConditionWaitMs));
  }
  // A box of the program's kind over the window, closed by the action.
  void BoxComesUp(std::function<void()> whileUp) {
    WhenShown<QDialog>([whileUp](QDialog *dialog) {
      EXPECT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; },
                                  kConditionWaitMs));
      whileUp();
      dialog->accept();
    });
    QDialog dialog(window.get());
    dialog.exec();
    // Without a window manager the user gives the window the keyboard back.
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), kConditionWaitMs));
  }

  std::unique_ptr<QWidget> window;
  QLineEdit *box = nullptr;
  QLineEdit *other = nullptr;
  int left = 0;
  bool inputHeld = false;
};

TEST_F(FieldLeftTest, ABoxOrAMenuThatTakesTheKeyboardLeavesTheBoxAlone) {
  int leftWhileUp = -1;
  BoxComesUp([&] { leftWhileUp = left; });
  EXPECT_EQ(leftWhileUp, 0);
  EXPECT_TRUE(QTest::qWaitFor([this] { return box->hasFocus(); }, kConditionWaitMs));
  QMenu menu(window.get());
  menu.addAction("Item");
  menu.popup(box->mapToGlobal(QPoint(0, 0)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu, kConditionWaitMs));
  QTest::keyClick(&menu, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([this] { return box->hasFocus(); }, kConditionWaitMs));
  QApplication::processEvents();
  EXPECT_EQ(left, 0);
  // The menu bar, as Alt gives it the keyboard for its menus, hands it back.
  auto *bar = new QMenuBar(window.get());
  bar->addMenu("&View")->addAction("Item");
  bar->show();
  bar->setFocus(Qt::MenuBarFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->hasFocus(); }, kConditionWaitMs));
  box->setFocus(Qt::MenuBarFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([this] { return box->hasFocus(); }, kConditionWaitMs));
  QApplication::processEvents();
  EXPECT_EQ(left, 0);

  // The user leaves it.
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_TRUE(other->hasFocus());
  EXPECT_EQ(left, 1);
}

// The keyboard came back elsewhere: the box was left meanwhile, and its exit
// runs then, not while the box had the keyboard.
TEST_F(FieldLeftTest, ABoxLeftWhileAnotherWindowHadTheKeyboardIsLeftOnItsReturn) {
  int leftWhileUp = -1;
  BoxComesUp([&] {
    other->setFocus();
    leftWhileUp = left;
  });
  EXPECT_EQ(leftWhileUp, 0);
  EXPECT_TRUE(QTest::qWaitFor([this] { return left == 1; }, kConditionWaitMs));
  EXPECT_TRUE(other->hasFocus());
}

// A command finishes the box in use as leaving it would, only when the user
// changed it, and once: leaving it unchanged afterwards does not run its exit
// again, while a change made since does. The exit runs with the user's keys
// and clicks waiting, and a refusal it says stops the command.
TEST_F(FieldLeftTest, ACommandFinishesAChangedBoxOnce) {
  EXPECT_TRUE(FinishFieldInUse(window.get()));
  EXPECT_EQ(left, 0);  // unchanged
  QTest::keyClicks(box, "9");
  EXPECT_TRUE(FinishFieldInUse(window.get()));
  EXPECT_EQ(left, 1);
  EXPECT_TRUE(inputHeld);
  EXPECT_FALSE(UtilUserInputHeld());
  EXPECT_TRUE(box->hasFocus());
  EXPECT_TRUE(FinishFieldInUse(window.get()));
  EXPECT_EQ(left, 1);
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_EQ(left, 1);
  // Changed after the finish, it is left as ever.
  Focus(box);
  QTest::keyClicks(box, "1");
  EXPECT_TRUE(FinishFieldInUse(window.get()));
  QTest::keyClicks(box, "2");
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_EQ(left, 3);
  // Another control than a watched box: nothing to finish.
  EXPECT_TRUE(other->hasFocus());
  EXPECT_TRUE(FinishFieldInUse(window.get()));
  EXPECT_EQ(left, 3);

  auto *refusing = new QLineEdit(window.get());
  window->layout()->addWidget(refusing);
  WatchFieldLeft(refusing, [] { RefuseFieldLeft(); });
  Focus(refusing);
  QTest::keyClicks(refusing, "1800");
  EXPECT_FALSE(FinishFieldInUse(window.get()));
  EXPECT_TRUE(refusing->hasFocus());
}

TEST(KeysDownTest, AReleaseIsTheControlsOnlyAfterItsPress) {
  struct Step {
    QEvent::Type Type;
    Qt::Key Key;
    bool Released;  // what ReleasedHere answers
  };
  const struct {
    const char *Name;
    std::vector<Step> Steps;
  } cases[] = {
      {"pressed and released",
       {{QEvent::KeyPress, Qt::Key_Down, false}, {QEvent::KeyRelease, Qt::Key_Down, true}}},
      {"the Return that answered a box", {{QEvent::KeyRelease, Qt::Key_Return, false}}},
      {"another key's release",
       {{QEvent::KeyPress, Qt::Key_Down, false},
        {QEvent::KeyRelease, Qt::Key_Return, false},
        {QEvent::KeyRelease, Qt::Key_Down, true},
        {QEvent::KeyRelease, Qt::Key_Down, false}}},
      {"the keyboard lost in between",
       {{QEvent::KeyPress, Qt::Key_Return, false},
        {QEvent::FocusOut, Qt::Key_unknown, false},
        {QEvent::KeyRelease, Qt::Key_Return, false}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TKeysDown keys;
    for (const Step &step : c.Steps) {
      if (step.Type == QEvent::FocusOut) {
        EXPECT_FALSE(keys.ReleasedHere(QFocusEvent(QEvent::FocusOut)));
      } else {
        EXPECT_EQ(keys.ReleasedHere(QKeyEvent(step.Type, step.Key, Qt::NoModifier)), step.Released);
      }
    }
  }
}

}  // namespace
