/*
 * Fixes a dialog's frame and size, and holds a window to a requested outer height by correcting
 * its inner height whenever the measured frame turns out different.
 */
#include "platform/window_frame.h"

#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QTimer>

void useFixedDialogFrame(QDialog* window) {
  // Qt hides a visible window when its flags change, so this belongs before the dialog is shown.
  window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
  window->setFixedSize(window->size());
  if (const QScreen* display = window->screen())
    window->move(display->availableGeometry().center() - window->rect().center());
}

OuterHeight::OuterHeight(QWidget* window, int height) : m_window(window), m_requested(height) {
  window->installEventFilter(this);
}

int OuterHeight::get() const { return m_window->frameGeometry().height(); }

void OuterHeight::set(int height) {
  m_requested = height;
  // Zero until the frame is known: a request for 600 first gives an inner height of 600; once a 30
  // pixel frame appears, the next pass makes it 570.
  const int frame = m_window->frameGeometry().height() - m_window->height();
  m_window->resize(m_window->width(), height - frame);
  // Read back, not computed, because the window's size limits may have altered the resize.
  m_requestedClient = m_window->height();
}

void OuterHeight::windowShown() {
  applyRequested();
  QTimer::singleShot(100, m_window, [this] { applyRequested(); });
}

bool OuterHeight::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_window && event->type() == QEvent::Move) applyRequested();
  return false;
}

void OuterHeight::applyRequested() {
  // A different inner height means something else resized the window, so its size stands.
  if (m_window->height() == m_requestedClient && get() != m_requested) set(m_requested);
}
