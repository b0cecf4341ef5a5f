#pragma once
// Drives a modal dialog from inside its own event loop: the action runs once
// the dialog of that type is on screen, and a dialog the action left open is
// closed as by its close box.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

template <class TDialog>
void WhenShown(std::function<void(TDialog *)> action) {
  QTimer::singleShot(0, [action] {
    auto *dialog = qobject_cast<TDialog *>(QApplication::activeModalWidget());
    // Events may be processed before the dialog is up; wait for it.
    if (dialog == nullptr) {
      WhenShown<TDialog>(action);
      return;
    }
    action(dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}
