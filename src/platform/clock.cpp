/*
 * Reads the date and time through one replaceable clock shared by the whole program.
 */
#include "platform/clock.h"
#include "platform/installed_slot.h"

#include <QDateTime>

namespace {

class SystemClock final : public Clock {
 public:
  QDate today() const override { return QDate::currentDate(); }
  QTime timeOfDay() const override { return QTime::currentTime(); }
};

// The slot is built on first use, so it is ready however early it is called.
InstalledSlot<Clock, SystemClock>& installedClock() {
  static InstalledSlot<Clock, SystemClock> slot;
  return slot;
}

}  // namespace

void installClock(std::unique_ptr<Clock> clock) { installedClock().install(std::move(clock)); }

const Clock& deskClock() { return installedClock().get(); }
