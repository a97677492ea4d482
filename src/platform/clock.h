#pragma once

#include <QDate>
#include <QTime>
#include <memory>

// Today and the time of day. The system clock is installed until a test installs another.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDate today() const = 0;
  virtual QTime timeOfDay() const = 0;
};

void installClock(std::unique_ptr<Clock> clock);
const Clock& clock();
inline QDate today() { return clock().today(); }
inline QTime timeOfDay() { return clock().timeOfDay(); }
