#pragma once

// DeskTest: the base fixture of every test that touches windows, tables, settings or devices.
//
//   #include "support/desk_test.h"
//
//   class TicketDeskTest : public DeskTest {};
//
//   TEST_F(TicketDeskTest, ChargesTheTicket) {
//     writeZulIni("[ZUL_c]\r\nIDsVumoE=1;3;\r\n");  // ZUL.INI that the config reader finds
//     answers().queueConfirm(true);                  // the next OK / Cancel box answers OK
//     answers().queueInput(QString("pimento"));      // the next input box answers this text
//     testClock().set(QDate(2025, 3, 14), QTime(18, 5));
//     useDecimalPoint();                             // 1,234.56 instead of the default 1.234,56
//     ... build the window, call its handlers ...
//     EXPECT_EQ(answers().messages(), QStringList{"..."});
//     EXPECT_EQ(sounds().played(), QStringList{"snd/card_verify_ok.wav"});
//   }
//
// Every test runs in a fresh temporary working directory (the process chdir's into it) that
// holds an empty datos/ and the installation defaults file. The platform's executable directory
// points at that same folder, so ZulIni() reads the ZUL.INI written there; without writeZulIni
// there is none and every setting takes its fallback. Defaults for each test: clock at
// 14/03/2025 09:30:00, decimal comma locale, no boxes answered, no sounds played. At the end of
// a test, answers queued but never asked for fail it.
//
// Windows shown modally: whenModalShown(action) runs action on the next modal window that
// appears (a QDialog in exec(), the menu), from inside its event loop; close it there.

#include <gtest/gtest.h>
#include <QDir>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "support/standins.h"

class QWidget;

class DeskTest : public testing::Test {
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

  ScriptedResponder& answers() { return *m_responder; }
  SettableClock& testClock() { return *m_clock; }
  SoundRecorder& sounds() { return *m_sounds; }
  void useDecimalComma();
  void useDecimalPoint();
  // Runs body with the decimal comma, then with the point, each under a trace naming it.
  void inBothNumberFormats(const std::function<void(bool comma)>& body);

 private:
  QString m_previousDir;
  QTemporaryDir m_dir;
  ScriptedResponder* m_responder = nullptr;
  SettableClock* m_clock = nullptr;
  SoundRecorder* m_sounds = nullptr;
};

// The control of window whose object name is name, as the form names it; a test that finds none
// fails.
template <class W>
W* control(const QObject& window, const char* name) {
  W* widget = window.findChild<W*>(QLatin1String(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

// Runs action on the next modal window other than `besides` once it is shown and its event loop
// runs; fails the test if none appears within timeoutMs.
void whenModalShown(std::function<void(QWidget*)> action, const QWidget* besides = nullptr,
                    int timeoutMs = 5000);

// A case label as a parameterised test's name: every character other than a letter or a digit
// becomes '_'. Use: INSTANTIATE_TEST_SUITE_P(Cases, T, ValuesIn(kCases),
//                        [](const auto& info) { return testName(info.param.name); });
std::string testName(std::string label);

// Installs the stand-ins that apply outside any DeskTest: boxes are recorded and never shown.
void installTestStandIns();
