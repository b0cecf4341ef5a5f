#include "platform/app_clock.h"

#include <mutex>

namespace {

std::mutex clockMutex;
std::function<QDateTime()> &clockFunction() {
  static std::function<QDateTime()> f;
  return f;
}

}  // namespace

QDateTime AppNow() {
  std::function<QDateTime()> f;
  {
    std::lock_guard lock(clockMutex);
    f = clockFunction();
  }
  return f ? f() : QDateTime::currentDateTime();
}

QDate AppToday() { return AppNow().date(); }

void SetAppClock(std::function<QDateTime()> clock) {
  std::lock_guard lock(clockMutex);
  clockFunction() = std::move(clock);
}

void SetFixedAppClock(const QDateTime &moment) {
  SetAppClock([moment] { return moment; });
}
