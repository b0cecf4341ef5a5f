#include "ui/field_input.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace {

// Focus taken by another window (a box coming up), the menu bar, a menu or a
// drop-down's list: the keyboard comes back to the window where it was.
bool keyboardLentOut(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
         reason == Qt::MenuBarFocusReason;
}

class TFieldLeftWatcher : public QObject {
 public:
  TFieldLeftWatcher(QWidget *control, std::function<void()> left)
      : QObject(control), m_control(control), m_left(std::move(left)) {
    control->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { keyboardBack(now); });
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::FocusIn) m_lent = false;
    if (event->type() == QEvent::FocusOut) {
      m_lent = keyboardLentOut(static_cast<QFocusEvent *>(event)->reason());
      if (!m_lent) m_left();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void keyboardBack(QWidget *now) {
    if (!m_lent || now == nullptr || m_control == nullptr || now->window() != m_control->window())
      return;
    // The menu bar has the keyboard only while its menus are used, and gives
    // it back when they close: it is lent to it still.
    if (qobject_cast<QMenuBar *>(now) != nullptr) return;
    m_lent = false;
    if (now == m_control) return;
    // Not inside the window's activation, which the handler's own box would
    // hold up.
    QTimer::singleShot(0, this, [this] { m_left(); });
  }

  QPointer<QWidget> m_control;
  std::function<void()> m_left;
  bool m_lent = false;
};

// The key as the keyboard tells it: the same for its press and its release
// whatever the modifiers did in between; key codes where no keyboard did
// (events made by the program).
quint32 keyOf(const QKeyEvent &key) {
  return key.nativeScanCode() != 0 ? key.nativeScanCode() : static_cast<quint32>(key.key());
}

}  // namespace

void WatchFieldLeft(QWidget *control, std::function<void()> left) {
  if (control != nullptr) new TFieldLeftWatcher(control, std::move(left));
}

bool TKeysDown::ReleasedHere(const QEvent &event) {
  switch (event.type()) {
    case QEvent::KeyPress: {
      const quint32 key = keyOf(static_cast<const QKeyEvent &>(event));
      if (!m_down.contains(key)) m_down.append(key);
      return false;
    }
    case QEvent::KeyRelease:
      return m_down.removeAll(keyOf(static_cast<const QKeyEvent &>(event))) > 0;
    case QEvent::FocusOut:
      m_down.clear();
      return false;
    default:
      return false;
  }
}
