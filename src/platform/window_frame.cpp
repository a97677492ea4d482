/*
 * Replaces a dialog's window flags, pins its present size and centres it, so it must be sized
 * before the call.
 */
#include "platform/window_frame.h"

#include <QDialog>
#include <QScreen>

void useFixedDialogFrame(QDialog* window) {
  window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
  window->setFixedSize(window->size());
  if (const QScreen* display = window->screen())
    window->move(display->availableGeometry().center() - window->rect().center());
}
