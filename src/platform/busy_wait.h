#pragma once

#include <QObject>

// While an instance lives the desk waits on a device: the mouse shows it is busy, and what the
// user clicks or types, and the window system's close requests, are dropped, so that nothing
// starts a second operation or closes a window meanwhile. keepPainting() lets every window repaint
// and follow its other events during the wait.
class BusyWait final : public QObject {
 public:
  BusyWait();
  ~BusyWait() override;
  BusyWait(const BusyWait&) = delete;
  BusyWait& operator=(const BusyWait&) = delete;

  static void keepPainting();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
