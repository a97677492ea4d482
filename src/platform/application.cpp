#include "platform/application.h"

#include <QFont>
#include <exception>

#include "platform/dialogs.h"

DeskApplication::DeskApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("ZUL"));
  setQuitOnLastWindowClosed(false);
  // The forms name the classic Windows faces; these are their nearest free counterparts.
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  QFont::insertSubstitutions(QStringLiteral("Arial Black"),
                             {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  // Liberation Sans has Arial's metrics, so printed texts keep the widths they were placed for.
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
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
    throw;
  } catch (const std::exception& failure) {
    text = QString::fromUtf8(failure.what());
  } catch (...) {
  }
  showErrorBox(text);
}
