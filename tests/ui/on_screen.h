#pragma once
// What a user of a small screen (or a large scale) must see of a window: the
// window within its screen's work area, and each of its buttons whole within
// the window, none left behind a tool bar's "»".

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QToolBar>
#include <QWidget>

#include "ui/window_fit.h"

inline void ExpectWholeOnScreen(QWidget *window) {
  const QRect area = ScreenWorkArea(window);
  EXPECT_TRUE(area.contains(window->frameGeometry()))
      << window->objectName().toStdString() << " at " << window->x() << "," << window->y() << " "
      << window->width() << "x" << window->height() << " on " << area.width() << "x"
      << area.height();
  for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
    if (!button->isVisibleTo(window)) continue;
    const QRect place(button->mapTo(window, QPoint(0, 0)), button->size());
    EXPECT_TRUE(window->rect().contains(place))
        << button->objectName().toStdString() << " \"" << button->text().toStdString()
        << "\" lies outside its window";
  }
  for (QToolBar *bar : window->findChildren<QToolBar *>()) {
    for (QAction *action : bar->actions()) {
      if (action->isSeparator() || !action->isVisible()) continue;
      QWidget *shown = bar->widgetForAction(action);
      EXPECT_TRUE(shown != nullptr && shown->isVisibleTo(window))
          << action->text().toStdString() << " is hidden in its tool bar";
    }
  }
}
