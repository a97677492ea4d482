#pragma once

// DeskTest: the base fixture of every test that touches windows: RulesTest's working directory,
// ZUL.INI, clock and locale (see rules_test.h), with the boxes and sounds of the windows.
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
//     ... build the window, call its handlers ...
//     EXPECT_EQ(answers().messages(), QStringList{"..."});
//     EXPECT_EQ(sounds().played(), QStringList{"snd/card_verify_ok.wav"});
//   }
//
// Defaults for each test besides RulesTest's: no boxes answered, no sounds played. At the end of
// a test, answers queued but never asked for fail it.
//
// Windows shown modally: whenModalShown(action) runs action on the next modal window that
// appears (a QDialog in exec(), the menu), from inside its event loop; close it there.

#include <gtest/gtest.h>
#include <QObject>
#include <functional>

#include "support/rules_test.h"
#include "support/standins.h"

class QWidget;

class DeskTest : public RulesTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  ScriptedResponder& answers() { return *m_responder; }
  SoundRecorder& sounds() { return *m_sounds; }

 private:
  ScriptedResponder* m_responder = nullptr;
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

// Installs the stand-ins that apply outside any test: the core ones, and boxes recorded and never
// shown.
void installTestStandIns();
