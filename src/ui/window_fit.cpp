#include "ui/window_fit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// The work area when no screen answers: the smallest common laptop screen.
constexpr QRect kNoScreen(0, 0, 1366, 768);

}  // namespace

QRect ScreenWorkArea(const QWidget *widget) {
  const QScreen *screen = widget != nullptr ? widget->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : kNoScreen;
}

void FitOnScreen(QWidget *window, int bottomMargin) {
  if (window == nullptr || window->isMaximized() || window->isFullScreen()) return;
  // The room for the window within its frame (once a window manager gave it
  // one): the frame's left and top before it, the rest after it.
  const QRect frame = window->frameGeometry();
  const QRect inside = window->geometry();
  const QRect room = ScreenWorkArea(window).adjusted(
      inside.left() - frame.left(), inside.top() - frame.top(), inside.right() - frame.right(),
      inside.bottom() - frame.bottom() - bottomMargin);
  QRect bounds = inside;
  bounds.setWidth(std::max(1, std::min(bounds.width(), room.width())));
  if (QLayout *layout = window->layout(); layout != nullptr && layout->hasHeightForWidth())
    bounds.setHeight(std::max(bounds.height(), layout->totalHeightForWidth(bounds.width())));
  bounds.setHeight(std::max(1, std::min(bounds.height(), room.height())));
  if (bounds.right() > room.right()) bounds.moveRight(room.right());
  if (bounds.bottom() > room.bottom()) bounds.moveBottom(room.bottom());
  if (bounds.left() < room.left()) bounds.moveLeft(room.left());
  if (bounds.top() < room.top()) bounds.moveTop(room.top());
  if (bounds != inside) window->setGeometry(bounds);
}
