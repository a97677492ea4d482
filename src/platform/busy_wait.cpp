/*
 * Blocks user input for the length of a scope. The constructor sets the wait cursor and puts an
 * event filter on the application object, where it sees events before their receivers do; the
 * destructor undoes both.
 */
#include "platform/busy_wait.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>

namespace {

bool isUserInput(const QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
      return true;
    case QEvent::Close:
      return event->spontaneous();  // the close box, not the program
    default:
      return false;
  }
}

}  // namespace

BusyWait::BusyWait() {
  // Override cursors stack, so each instance must restore exactly once.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  qApp->installEventFilter(this);
}

BusyWait::~BusyWait() {
  qApp->removeEventFilter(this);
  QApplication::restoreOverrideCursor();
}

void BusyWait::keepPainting() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool BusyWait::eventFilter(QObject*, QEvent* event) {
  if (!isUserInput(event)) return false;
  // A close event starts out accepted, and swallowing it alone would still let the window close.
  if (event->type() == QEvent::Close) event->ignore();
  return true;
}
