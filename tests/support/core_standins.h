#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

#include "platform/clock.h"
#include "platform/location.h"

// Test counterparts of the core platform stand-ins, the ones rules libraries and tools reach.
// RulesTest installs fresh ones for every test; see rules_test.h.

// A clock that shows what the test sets; it does not move by itself.
class SettableClock final : public Clock {
 public:
  SettableClock(QDate date, QTime time) : m_date(date), m_time(time) {}
  void set(QDate date, QTime time) {
    m_date = date;
    m_time = time;
  }
  QDate today() const override { return m_date; }
  QTime timeOfDay() const override { return m_time; }

 private:
  QDate m_date;
  QTime m_time;
};

// Puts the "executable's directory" (where ZUL.INI is looked for) at a chosen folder.
class FixedProgramLocation final : public ProgramLocation {
 public:
  explicit FixedProgramLocation(QString directory) : m_directory(std::move(directory)) {}
  QString executableDirectory() const override { return m_directory; }

 private:
  QString m_directory;
};

// Regional settings with a decimal comma (Spanish: 1.234,56) or a decimal point (1,234.56).
QLocale decimalCommaLocale();
QLocale decimalPointLocale();
