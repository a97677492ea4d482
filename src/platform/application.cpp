/*
 * Turns exceptions that would leave an event handler into an error box. notify() and runGuarded()
 * both catch everything and call showCurrentFailure(), which rethrows the exception in flight to
 * read its message.
 */
#include "platform/application.h"

#include <exception>

#include "platform/dialogs.h"
#include "platform/faces.h"
#include "platform/guarded_connect.h"

DeskApplication::DeskApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("ZUL"));
  setQuitOnLastWindowClosed(false);
  installFaceSubstitutes();
}

bool DeskApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    showCurrentFailure();
    return false;
  }
}

void showCurrentFailure() {
  QString text;
  try {
    // With no exception being handled, a bare throw ends in std::terminate.
    throw;
  } catch (const std::exception& failure) {
    text = QString::fromUtf8(failure.what());
  } catch (...) {
  }
  showErrorBox(text);
}

void runGuarded(const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
    showCurrentFailure();
  }
}
