#include "ui/window_fit.h"

#include <gtest/gtest.h>

#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/flow_layout.h"
#include "ui/on_screen.h"

namespace {

// A window of forty buttons on one row, as wide as three screens.
struct TWideWindow {
  QWidget Window;
  QWidget *Bar = new QWidget(&Window);
  TWideWindow() {
    auto *flow = new TFlowLayout(Bar);
    for (int i = 0; i < 40; ++i) {
      auto *button = new QToolButton(Bar);
      button->setText(QStringLiteral("Button %1").arg(i));
      button->setObjectName(button->text());
      flow->addWidget(button);
    }
    auto *layout = new QVBoxLayout(&Window);
    layout->addWidget(Bar);
    layout->addStretch();
  }
};

// A window saved larger than the screen and beyond its right and bottom
// edges comes back whole on the screen; one that fits stays where it was.
TEST(WindowFit, AWindowIsMadeToFitAndPlacedOnTheScreen) {
  TWideWindow wide;
  const QRect area = ScreenWorkArea(&wide.Window);
  ASSERT_GT(wide.Window.sizeHint().width(), area.width());
  wide.Window.setGeometry(area.right() - 50, area.bottom() - 50, 3 * area.width(), 200);
  FitOnScreen(&wide.Window);
  wide.Window.show();
  // Shown, the window has its frame.
  FitOnScreen(&wide.Window);
  ExpectWholeOnScreen(&wide.Window);
  // The buttons wrapped onto rows: the window is as high as they need.
  EXPECT_GE(wide.Window.height(), wide.Bar->heightForWidth(wide.Bar->width()));

  QWidget small;
  small.setGeometry(area.left() + 40, area.top() + 30, 200, 100);
  FitOnScreen(&small);
  EXPECT_EQ(small.geometry(), QRect(area.left() + 40, area.top() + 30, 200, 100));
  // A margin kept free at the bottom.
  small.setGeometry(area.left(), area.top(), 200, area.height());
  FitOnScreen(&small, 35);
  EXPECT_EQ(small.geometry().bottom(), area.bottom() - 35);
}

// The row of buttons wraps where it is narrow and keeps one row where it has
// the room; hidden buttons take no place.
TEST(WindowFit, AFlowLayoutWrapsItsButtons) {
  TWideWindow wide;
  auto *flow = static_cast<TFlowLayout *>(wide.Bar->layout());
  const QSize row = flow->sizeHint();
  EXPECT_EQ(flow->heightForWidth(row.width()), row.height());
  EXPECT_GT(flow->heightForWidth(row.width() / 3), 3 * row.height());
  EXPECT_LE(flow->minimumSize().width(), row.width() / 10);
  wide.Bar->findChild<QToolButton *>("Button 0")->hide();
  EXPECT_LT(flow->sizeHint().width(), row.width());
}

}  // namespace
