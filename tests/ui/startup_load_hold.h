#pragma once
// Holds the main window's start-up load in a window test, whatever the
// machine's speed. The window arms the load for the 4th scheduler tick as its
// first start ends; a wait for the first start could see all four ticks pass
// on a loaded machine, and the load (which needs the data files a test home
// lacks) would then run inside the test. The hold is set when the first tick
// arrives, before the tick runs.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "core/text/hub.h"
#include "support/test_support.h"

class TStartupLoadHold : public QObject {
 public:
  TStartupLoadHold() { QCoreApplication::instance()->installEventFilter(this); }
  ~TStartupLoadHold() override {
    if (QCoreApplication *app = QCoreApplication::instance()) app->removeEventFilter(this);
  }
  TStartupLoadHold(const TStartupLoadHold &) = delete;
  TStartupLoadHold &operator=(const TStartupLoadHold &) = delete;

  // Holds it now, once the first start has ended, if no tick has yet; a test
  // may then arm the load again.
  void Hold() {
    if (m_held) return;
    Hub().CountdownBgndInit = kStartupLoadHeld;
    m_held = true;
  }

  bool eventFilter(QObject *watched, QEvent *event) override {
    // "Timer1" is the scheduler's tick; the first start arms the load before
    // it starts that timer.
    if (event->type() == QEvent::Timer && watched->objectName() == "Timer1") Hold();
    return false;
  }

 private:
  bool m_held = false;
};
