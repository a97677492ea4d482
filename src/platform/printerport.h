#pragma once

#include <QByteArrayView>
#include <QString>
#include <chrono>

// The printer device behind "LPT1" (/dev/lp0, /dev/usb/lp0, a FIFO or a file). Writes never
// wait past the caller's deadline, so a printer that stops taking bytes cannot hold the desk.
class PrinterPort final {
 public:
  using Deadline = std::chrono::steady_clock::time_point;

  PrinterPort() = default;
  ~PrinterPort();
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;

  // Write only, appending, not shared, never created: false when the device does not exist,
  // cannot be written, is held by another opener or is a FIFO that nobody reads.
  bool open(const QString& device);
  void close();
  bool isOpen() const { return m_fd >= 0; }

  // Writes the bytes as the device takes them until all are written, a write fails or the
  // deadline passes; the count written is given back. A reader that went away is a failed
  // write, not a signal that ends the program.
  qint64 write(QByteArrayView bytes, Deadline deadline);

 private:
  int m_fd = -1;
};
