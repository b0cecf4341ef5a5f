// The main window's four timers. They belong to the window (children of it, so
// they end with it) and do nothing but call the scheduler's handlers.

#include <QPointer>
#include <QTimer>
#include <array>

#include "core/commands/scheduler.h"
#include "core/text/hub.h"

namespace {

// Intervals in milliseconds.
constexpr int kTickMs = 100;
// The start-up's ticks follow each other as soon as the event loop is idle.
constexpr int kStartTickMs = 0;
constexpr int kOneSecondMs = 1000;
constexpr int kWebProgressMs = 100;
constexpr int kConfirmFirstMs = 200;
constexpr int kConfirmMs = 100;

struct TTimerSlot {
  const char *Name;
  void (*Handler)();
  QPointer<QTimer> Timer;
};

std::array<TTimerSlot, 4> &timers() {
  static std::array<TTimerSlot, 4> list{{{"Timer1", DoMainTimer1Timer, {}},
                                         {"Timer1Sec", DoMainTimer1SecTimer, {}},
                                         {"Timer0p5Sec", DoMainTimer0p5SecTimer, {}},
                                         {"TimerConfirm", DoMainTimerConfirmTimer, {}}}};
  return list;
}

QTimer *timer(int index) { return timers()[static_cast<size_t>(index)].Timer.data(); }

constexpr int kTimer1 = 0;
constexpr int kTimer1Sec = 1;
constexpr int kTimer0p5Sec = 2;
constexpr int kTimerConfirm = 3;

void keepInterval(QTimer *t, int ms) {
  if (t != nullptr && t->interval() != ms) t->setInterval(ms);
}

void start(QTimer *t, int ms) {
  if (t == nullptr) return;
  t->setInterval(ms);
  t->start();
}

}  // namespace

void MainStartTimers(QObject *owner) {
  for (TTimerSlot &slot : timers()) {
    if (slot.Timer) continue;
    auto *t = new QTimer(owner);
    t->setObjectName(QString::fromLatin1(slot.Name));
    QObject::connect(t, &QTimer::timeout, t, slot.Handler);
    slot.Timer = t;
  }
  Hub().MainTimerHold = false;
  start(timer(kTimer1), MainStartupTicking() ? kStartTickMs : kTickMs);
  start(timer(kTimer0p5Sec), kWebProgressMs);
  start(timer(kTimer1Sec), kOneSecondMs);
}

void MainSchedulerActivate() {
  Hub().MainSchedulerAllowed = true;
  MainKeepSchedulerPace();
  TSchedulerState &s = Scheduler();
  // An activation while the start cellar still opens (a message of the
  // opening lets it through) comes before the timers exist: the confirm
  // timer then starts with the first call that finds it.
  QTimer *confirm = timer(kTimerConfirm);
  if (s.Activated || confirm == nullptr) return;
  s.Activated = true;
  start(confirm, kConfirmFirstMs);
}

void MainSchedulerStop() {
  Hub().MainSchedulerAllowed = false;
  for (TTimerSlot &slot : timers())
    if (slot.Timer) slot.Timer->stop();
}

void MainKeepSchedulerPace() {
  keepInterval(timer(kTimer1), MainStartupTicking() ? kStartTickMs : kTickMs);
}

void MainKeepTimerIntervals() {
  MainKeepSchedulerPace();
  keepInterval(timer(kTimer1Sec), kOneSecondMs);
  // The confirm timer's first step keeps its own 200 ms, however soon the
  // scheduler ticks after the activation.
  QTimer *confirm = timer(kTimerConfirm);
  if (confirm != nullptr && confirm->interval() != kConfirmFirstMs)
    keepInterval(confirm, kConfirmMs);
}

void MainKeepConfirmInterval() { keepInterval(timer(kTimerConfirm), kConfirmMs); }

QTimer *MainTimer(const std::string &name) {
  for (TTimerSlot &slot : timers())
    if (name == slot.Name) return slot.Timer.data();
  return nullptr;
}
