#pragma once
// The program's own message boxes in a window test, in place of the scripted
// answerer: the real form comes up, takes the keyboard and closes itself
// after the watchdog's time, as it does for a user.

#include <QApplication>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

#include "core/text/message_driver.h"
#include "core/text/scripted_answerer.h"
#include "ui/message_form.h"

// From now on the window's boxes answer, each closing itself after
// watchdogMs unless the test answers it first.
inline void UseProgramBoxes(std::unique_ptr<ScriptedAnswerer> &answerer, int watchdogMs) {
  answerer.reset();
  SetMessagePresenter(&WidgetMessagePresenter());
  Confirm().SetPassMs(TConfirm::kDefaultPassMs);
  Confirm().SetWatchdogMs(watchdogMs);
}

// The text of each message box as it comes up, in whatever loop runs then.
// (A timer does not fire again while its own call runs, so the eyes have one
// of their own.)
class TBoxesSeen {
 public:
  TBoxesSeen() {
    QObject::connect(&m_eyes, &QTimer::timeout, [this] {
      auto *box = qobject_cast<TMsgForm *>(QApplication::activeModalWidget());
      if (box != nullptr && box->isVisible() &&
          (m_texts.empty() || m_texts.back() != box->sDlgMessage->text()))
        m_texts.push_back(box->sDlgMessage->text());
    });
    m_eyes.start(5);
  }
  void Stop() { m_eyes.stop(); }
  const std::vector<QString> &Texts() const { return m_texts; }

 private:
  QTimer m_eyes;
  std::vector<QString> m_texts;
};
