/*
 * Checks menu lookup by caption and the switching of items on and off, against a small real menu
 * bar built afresh for each test.
 */
#include "ui/menu_helpers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

class MenuHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QMenu *view = window.menuBar()->addMenu("&View");
    view->addAction("&Refresh");
    view->addSeparator();
    // The menu owns this action, so the pointer is good only while the window lives.
    item = view->addAction("&Selected Wine In Browser");
    window.menuBar()->addMenu("&Cellar")->addAction("&Open");
  }
  QMainWindow window;
  QAction *item = nullptr;
};

TEST_F(MenuHelpersTest, FindsItemsByTheirCaptionsWithoutShortcutMarks) {
  EXPECT_EQ(MenuFindTopItem(window.menuBar(), "VIEW", "selected wine in browser"), item);
  // The item exists, but under View: the search must stay within the named top menu.
  EXPECT_EQ(MenuFindTopItem(window.menuBar(), "Cellar", "Selected Wine In Browser"), nullptr);
  EXPECT_EQ(MenuFindTopItem(window.menuBar(), "Help", "About"), nullptr);
  EXPECT_EQ(MenuFindItem(nullptr, "Open"), nullptr);
}

TEST_F(MenuHelpersTest, SetItemEnabledAnswersTheStateBefore) {
  // The item goes from enabled to disabled to enabled through these calls, so their order matters;
  // each answer is the state before its call.
  EXPECT_TRUE(MenuSetItemEnabled(&window, "View", "Selected Wine In Browser", 2));
  EXPECT_FALSE(item->isEnabled());
  EXPECT_FALSE(MenuSetItemEnabled(&window, "View", "Selected Wine In Browser", 0));
  EXPECT_FALSE(item->isEnabled());
  EXPECT_FALSE(MenuSetItemEnabled(&window, "View", "Selected Wine In Browser", 1));
  EXPECT_TRUE(item->isEnabled());
  // A caption not in the menu answers false and changes nothing.
  EXPECT_FALSE(MenuSetItemEnabled(&window, "View", "Nothing Like It", 2));
  EXPECT_TRUE(item->isEnabled());
  QMainWindow bare;
  EXPECT_FALSE(MenuSetItemEnabled(&bare, "View", "Selected Wine In Browser", 1));
  // menuWidget() is asked because menuBar() would itself create a missing bar and hide whether the
  // call had added one.
  EXPECT_EQ(bare.menuWidget(), nullptr);
}

}  // namespace
