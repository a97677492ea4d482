#pragma once

// RulesTest: the base fixture of every test of a rules library or a tool, which links no widgets
// (DeskTest, in desk_test.h, adds the boxes and sounds of the windows).
//
//   #include "support/rules_test.h"
//
//   class StayPricingTest : public RulesTest {};
//
//   TEST_F(StayPricingTest, ChargesTheStay) {
//     writeZulIni("[ZUL_c]\r\nIDsVumoE=1;3;\r\n");  // ZUL.INI that the config reader finds
//     testClock().set(QDate(2025, 3, 14), QTime(18, 5));
//     useDecimalPoint();                             // 1,234.56 instead of the default 1.234,56
//     ...
//   }
//
// Every test runs in a fresh temporary working directory (the process chdir's into it) that
// holds an empty datos/ and the installation defaults file. The platform's executable directory
// points at that same folder, so ZulIni() reads the ZUL.INI written there; without writeZulIni
// there is none and every setting takes its fallback. Defaults for each test: clock at
// 14/03/2025 09:30:00, decimal comma locale, every engine context on SQLite (registrations a
// test leaves are ended when it ends).

#include <gtest/gtest.h>
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "support/core_standins.h"

class RulesTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QString workDir() const { return m_dir.path(); }
  QString pathOf(const QString& relative) const { return QDir(m_dir.path()).filePath(relative); }

  // Writes ZUL.INI beside the "executable", as the bytes given.
  void writeZulIni(const QByteArray& content) const;
  void removeZulIni() const;
  // Writes any file of the working directory (relative path), creating its folders.
  void writeFile(const QString& relative, const QByteArray& content) const;

  SettableClock& testClock() { return *m_clock; }
  void useDecimalComma();
  void useDecimalPoint();
  // Runs body with the decimal comma, then with the point, each under a trace naming it.
  void inBothNumberFormats(const std::function<void(bool comma)>& body);

 private:
  QString m_previousDir;
  QTemporaryDir m_dir;
  SettableClock* m_clock = nullptr;
};

// A case label as a parameterised test's name: every character other than a letter or a digit
// becomes '_'. Use: INSTANTIATE_TEST_SUITE_P(Cases, T, ValuesIn(kCases),
//                        [](const auto& info) { return testName(info.param.name); });
std::string testName(std::string label);

// Installs the core stand-ins that apply outside any test: the fixed clock and locale, the
// program's real location.
void installCoreTestStandIns();
