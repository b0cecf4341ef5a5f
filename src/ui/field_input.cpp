#include "ui/field_input.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <utility>

#include "core/text/system_utils.h"

namespace {

// Focus taken by another window (a box coming up), the menu bar, a menu or a
// drop-down's list: the keyboard comes back to the window where it was.
bool keyboardLentOut(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
         reason == Qt::MenuBarFocusReason;
}

// Set by a left that refused what its control held.
bool &exitRefused() {
  static bool refused = false;
  return refused;
}

class TFieldLeftWatcher;

// The watched controls, for the finish of the one that holds the keyboard.
QHash<const QWidget *, TFieldLeftWatcher *> &watchers() {
  static QHash<const QWidget *, TFieldLeftWatcher *> all;
  return all;
}

class TFieldLeftWatcher : public QObject {
 public:
  TFieldLeftWatcher(QWidget *control, std::function<void()> left)
      : QObject(control), m_control(control), m_key(control), m_left(std::move(left)) {
    control->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { keyboardBack(now); });
    // What the user changes: the typing and the pick of a box; a memo's text
    // is compared with the text it had.
    const auto edited = [this] { m_edited = true; };
    m_memo = qobject_cast<QTextEdit *>(control);
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
      connect(edit, &QLineEdit::textEdited, this, edited);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
      if (combo->lineEdit() != nullptr)
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, edited);
      connect(combo, &QComboBox::activated, this, edited);
    } else if (m_memo == nullptr) {
      // A control whose changes are not told apart is taken as changed.
      m_edited = true;
      m_alwaysEdited = true;
    }
    watchers().insert(control, this);
  }
  ~TFieldLeftWatcher() override { watchers().remove(m_key); }

  bool Finish() {
    if (!edited()) return true;
    const bool kept = runLeft();
    m_finished = true;
    return kept;
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::FocusIn) {
      // Taken again after a box or a menu had it, the control goes on as it
      // was; taken anew, it starts unchanged.
      if (!std::exchange(m_lent, false)) entered();
    }
    if (event->type() == QEvent::FocusOut) {
      m_lent = keyboardLentOut(static_cast<QFocusEvent *>(event)->reason());
      if (!m_lent) left();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool edited() const {
    if (m_memo != nullptr) return m_memo->toPlainText() != m_memoText;
    return m_edited;
  }
  void entered() {
    m_finished = false;
    unchanged();
  }
  void unchanged() {
    m_edited = m_alwaysEdited;
    if (m_memo != nullptr) m_memoText = m_memo->toPlainText();
  }
  // The user left the control: a control finished by a command and not
  // changed since is done with.
  void left() {
    const bool done = m_finished && !edited();
    m_finished = false;
    if (!done) runLeft();
  }
  // False when left refused what the control held.
  bool runLeft() {
    const QPointer<TFieldLeftWatcher> alive(this);
    exitRefused() = false;
    {
      const UtilUserInputHold hold;
      m_left();
    }
    const bool refused = std::exchange(exitRefused(), false);
    if (alive) unchanged();
    return !refused;
  }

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
    QTimer::singleShot(0, this, [this] { left(); });
  }

  QPointer<QWidget> m_control;
  // The control as the list of watchers knows it, also while it is destroyed.
  const QWidget *m_key;
  std::function<void()> m_left;
  QTextEdit *m_memo = nullptr;
  QString m_memoText;
  bool m_lent = false;
  bool m_edited = false;
  bool m_alwaysEdited = false;
  bool m_finished = false;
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

bool FinishFieldInUse(QWidget *window) {
  if (window == nullptr) return true;
  // The control or a part of it (a drop-down's edit) holds the keyboard.
  for (QWidget *w = window->focusWidget(); w != nullptr; w = w->parentWidget()) {
    if (TFieldLeftWatcher *watcher = watchers().value(w)) return watcher->Finish();
    if (w == window) break;
  }
  return true;
}

void RefuseFieldLeft() { exitRefused() = true; }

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
