#pragma once
// Today's date and the time of day come from here, so that tests can fix them.

#include <QDateTime>
#include <functional>

// The current local date and time.
QDateTime AppNow();
QDate AppToday();
// The time of day of AppNow(). Without an installed clock it reads the system
// clock directly, far cheaper than AppNow(): the run log stamps every line.
QTime AppTimeOfDay();
// Install a clock (tests); an empty function restores the system clock.
void SetAppClock(std::function<QDateTime()> clock);
// A clock that always answers the given moment.
void SetFixedAppClock(const QDateTime &moment);
