#pragma once
// What the user does to a control, told apart from what a box does to it. A
// message box, a question or another window that takes the keyboard, and a
// menu or a drop-down's list that borrows it, do not leave the control: the
// user leaves it only by moving the keyboard to another control of its window.
// And a key's release belongs to the control that saw the key pressed: the
// Return that answers a box is released over whatever control has the
// keyboard once the box has gone.

#include <QList>
#include <functional>

class QEvent;
class QWidget;

// Runs left each time the user leaves the control. While another window, a
// menu or a list has the keyboard, the control is not left; when the keyboard
// comes back to its window at another control, it was left meanwhile, and
// left runs then (once that event is done). While left runs, the user's keys
// and clicks wait: the click that took the keyboard from the control reaches
// the control clicked whole once left is done.
void WatchFieldLeft(QWidget *control, std::function<void()> left);

// A command of the window reads what the window shows: the control that holds
// its keyboard is first finished as the user leaving it would, its left run
// when the user changed it since it took the keyboard (or was last finished),
// and only once: leaving it unchanged afterwards runs left no more. The
// control keeps the keyboard. False when left refused what the control held
// (RefuseFieldLeft): the command stops there.
bool FinishFieldInUse(QWidget *window);

// Said by a left that refused what its control held (and put back what the
// control held before).
void RefuseFieldLeft();

// The keys a control has seen pressed and not yet released.
class TKeysDown {
 public:
  // Takes every event the control receives; true for the release of a key
  // whose press it saw. Losing the keyboard forgets the keys held: their
  // releases go elsewhere.
  bool ReleasedHere(const QEvent &event);

 private:
  QList<quint32> m_down;
};
