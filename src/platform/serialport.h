#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A serial port on a device path (a COM port of the desk maps to /dev/ttySn, a USB adapter or a
// pseudo-terminal to its own path). Synchronous, one owner at a time.
class SerialPort final {
 public:
  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Read and write access, no controlling terminal, not shared: a port that another program
  // (or another SerialPort) holds is refused. False when the device cannot be opened.
  bool open(const QString& device);
  void close();

  // The card writer's line: raw, 9600 baud, 7 data bits, even parity checked, one stop bit, no
  // flow control, no CR or NL translation, and one-byte reads that return as soon as a byte is
  // there or after readTimeoutMs with nothing (VMIN 0, VTIME in tenths of a second). The
  // settings are read back: false when the port refused any of them (it keeps what it took).
  bool configureCardWriterLine(int readTimeoutMs);

  // DTR, then RTS (TIOCMBIS). A device without modem lines (a pseudo-terminal) ignores it.
  void raiseDtrRts();

  // One byte, or nothing after timeoutMs. The wait is bounded here too, so a port that kept
  // blocking settings of its own never holds the caller longer.
  std::optional<char> readByte(int timeoutMs);
  // Writes every byte it can; the count written is given back.
  qint64 write(const QByteArray& bytes);
  // Drops the bytes received and not read yet (TCIFLUSH).
  void discardInput();

 private:
  int m_fd = -1;
};
