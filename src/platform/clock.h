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

// Installing nullptr restores the system clock.
void installClock(std::unique_ptr<Clock> clock);
// Not named clock(): that would clash with ::clock() of <ctime>, which Qt's headers bring in.
const Clock& deskClock();
inline QDate today() { return deskClock().today(); }
inline QTime timeOfDay() { return deskClock().timeOfDay(); }
