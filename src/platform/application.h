#pragma once

#include <QApplication>

// The desk's application object. A failure that escapes an event handler is shown in the
// standard error box and the program goes on with the window still open: connections catch
// their slots' failures themselves (connectGuarded), notify() is the last net for the rest.
// Quitting when the last window closes is off: the program ends when the main menu closes.
class DeskApplication final : public QApplication {
 public:
  DeskApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the failure being handled (call it inside a catch block) in the standard error box: the
// message of a std::exception (UTF-8), an empty box for a failure without one.
void showCurrentFailure();
