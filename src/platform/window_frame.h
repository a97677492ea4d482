#pragma once

#include <QObject>

class QDialog;
class QWidget;

// The frame of a business window of fixed size: a title bar whose only button is the close box,
// the designed size kept, centred on its screen.
void useFixedDialogFrame(QDialog* window);

// A top-level window's outer height (title bar and borders included), which the window manager
// makes known only once the window has its frame: the height asked for before is applied again
// when the window is shown, again as soon as the window manager moves the window into its frame
// (most add the frame only after mapping the window), and once more shortly after for one that
// moves nothing; not when the window was resized meanwhile.
class OuterHeight final : public QObject {
 public:
  OuterHeight(QWidget* window, int height);

  int get() const;
  void set(int height);
  // Call from the window's showEvent.
  void windowShown();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyRequested();

  QWidget* m_window;
  int m_requested;
  int m_requestedClient = 0;  // the inner height set for m_requested
};
