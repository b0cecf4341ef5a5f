#include "platform/app_clock.h"

#include <ctime>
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

QDate AppToday() {
  std::function<QDateTime()> f;
  {
    std::lock_guard lock(clockMutex);
    f = clockFunction();
  }
  if (f) return f().date();
  // Date readers ask for today on every call; asking Qt each time re-reads the
  // time zone, so the day is worked out once a second per thread.
  thread_local std::time_t cachedAt = -1;
  thread_local QDate cached;
  const std::time_t now = std::time(nullptr);
  if (now != cachedAt) {
    std::tm local{};
    ::localtime_r(&now, &local);
    cached = QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    cachedAt = now;
  }
  return cached;
}

QTime AppTimeOfDay() {
  std::function<QDateTime()> f;
  {
    std::lock_guard lock(clockMutex);
    f = clockFunction();
  }
  if (f) return f().time();
  // The log stamps every line with the time of day: the local time is worked
  // out once a second per thread, as the day is above.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  thread_local std::time_t cachedAt = -1;
  thread_local std::tm local{};
  if (now.tv_sec != cachedAt) {
    ::localtime_r(&now.tv_sec, &local);
    cachedAt = now.tv_sec;
  }
  return QTime(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 1000000));
}

void SetAppClock(std::function<QDateTime()> clock) {
  std::lock_guard lock(clockMutex);
  clockFunction() = std::move(clock);
}

void SetFixedAppClock(const QDateTime &moment) {
  SetAppClock([moment] { return moment; });
}
