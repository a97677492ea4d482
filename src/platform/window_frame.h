#pragma once

class QDialog;
class QWidget;

// The frame of a business window of fixed size: a title bar whose only button is the close box,
// the designed size kept, centred on its screen.
void useFixedDialogFrame(QDialog* window);

// A top-level window's outer height (title bar and borders included), which the window manager
// makes known only once the window has its frame: the height asked for before is applied again
// when the window is shown, and once more shortly after for a window manager that adds the
// frame only after mapping the window; not when the window was resized meanwhile.
class OuterHeight final {
 public:
  OuterHeight(QWidget* window, int height) : m_window(window), m_requested(height) {}

  int get() const;
  void set(int height);
  // Call from the window's showEvent.
  void windowShown();

 private:
  void applyRequested();

  QWidget* m_window;
  int m_requested;
  int m_requestedClient = 0;  // the inner height set for m_requested
};
