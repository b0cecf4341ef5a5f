#pragma once
// What a user of a small screen (or a large scale) must see of a window: the
// window within its screen's work area, and each of its buttons whole in
// sight, none cut by a scroll area's edge or left behind a tool bar's "»".

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QToolBar>
#include <QWidget>

#include "ui/window_fit.h"

// Each button of the part of the window, as far as shown, whole in sight:
// within the window and within the view of every scroll area it lies in.
inline void ExpectButtonsInSight(QWidget *window, QWidget *part) {
  for (QAbstractButton *button : part->findChildren<QAbstractButton *>()) {
    if (!button->isVisibleTo(window)) continue;
    const QRect place(button->mapTo(window, QPoint(0, 0)), button->size());
    EXPECT_TRUE(window->rect().contains(place))
        << button->objectName().toStdString() << " \"" << button->text().toStdString()
        << "\" lies outside its window";
    for (QWidget *up = button->parentWidget(); up != nullptr && up != window;
         up = up->parentWidget()) {
      auto *scroll = qobject_cast<QAbstractScrollArea *>(up);
      if (scroll == nullptr || !scroll->viewport()->isAncestorOf(button)) continue;
      const QRect view(scroll->viewport()->mapTo(window, QPoint(0, 0)), scroll->viewport()->size());
      EXPECT_TRUE(view.contains(place))
          << button->objectName().toStdString() << " \"" << button->text().toStdString()
          << "\" is cut by the edge of " << scroll->objectName().toStdString();
    }
  }
}

// The window, its frame included, within its screen's work area.
inline void ExpectWindowOnScreen(QWidget *window) {
  const QRect area = ScreenWorkArea(window);
  EXPECT_TRUE(area.contains(window->frameGeometry()))
      << window->objectName().toStdString() << " at " << window->x() << "," << window->y() << " "
      << window->width() << "x" << window->height() << " on " << area.width() << "x"
      << area.height();
}

inline void ExpectWholeOnScreen(QWidget *window) {
  ExpectWindowOnScreen(window);
  ExpectButtonsInSight(window, window);
  for (QToolBar *bar : window->findChildren<QToolBar *>()) {
    for (QAction *action : bar->actions()) {
      if (action->isSeparator() || !action->isVisible()) continue;
      QWidget *shown = bar->widgetForAction(action);
      EXPECT_TRUE(shown != nullptr && shown->isVisibleTo(window))
          << action->text().toStdString() << " is hidden in its tool bar";
    }
  }
}
