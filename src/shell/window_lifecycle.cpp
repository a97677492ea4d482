/*
 * Registers the compiled pictures and centres windows.
 */
#include "shell/window_lifecycle.h"

#include <QGuiApplication>
#include <QScreen>

void initShellResources() { Q_INIT_RESOURCE(images); }

void placeCentred(QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // move() takes the corner of the frame, so the frame's rectangle is centred, not the client
  // area.
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}
