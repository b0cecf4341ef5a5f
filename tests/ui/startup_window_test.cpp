/*
 * Follows the start-up splash through one show and hide, checking both the text kept by the module
 * and the label on screen.
 */
#include "core/commands/startup_window.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>

namespace {

// Answers null when the window is absent, hidden or not a QLabel.
QLabel *shownSplash() {
  for (QWidget *widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "StartupWindow" && widget->isVisible())
      return qobject_cast<QLabel *>(widget);
  }
  return nullptr;
}

}  // namespace

TEST(StartupWindow, ShowsProgressOffscreenAndGoesAwayOnHide) {
  StartupInstallWidget();
  StartupShowProgress(1, 4);  // without the window: nothing
  EXPECT_EQ(StartupText(), "");

  StartupShow();
  ASSERT_NE(shownSplash(), nullptr);
  // A total of zero leaves out the step part.
  StartupShowProgress(0, 0);
  EXPECT_EQ(StartupText(), "Updating database");
  StartupShowProgress(2, 4);
  EXPECT_EQ(StartupText(), "Updating database - Step 2 of 4");
  EXPECT_TRUE(shownSplash()->text().contains("Updating database - Step 2 of 4"));

  StartupHide();
  EXPECT_FALSE(StartupIsShown());
  EXPECT_EQ(shownSplash(), nullptr);
  StartupHide();  // a second hide is harmless
  // The hooks outlive this test, so they return to their default values here.
  StartupWindowHooks() = TStartupWindowHooks{};
}
