#pragma once

#include <sys/types.h>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "simulator.h"

// The card writer simulator serving its pseudo-terminal from a child process of the test.
class SimulatorProcess final {
 public:
  // The log goes to logPath; options.logPath is ignored.
  SimulatorProcess(const cardsim::Options& options, const QString& logPath);
  ~SimulatorProcess();
  SimulatorProcess(const SimulatorProcess&) = delete;
  SimulatorProcess& operator=(const SimulatorProcess&) = delete;

  bool started() const { return m_pid > 0; }
  QString device() const { return m_device; }
  // Ends the child and gives its log, one line per unit received or reply sent.
  QStringList stop();

 private:
  pid_t m_pid = -1;
  QString m_device;
  QString m_logPath;
};

// The far end of a pseudo-terminal driven by the test itself, for replies no writer would
// give on its own.
class RawLine final {
 public:
  bool open() { return m_pty.open(); }
  QString device() const { return QString::fromStdString(m_pty.deviceName()); }
  int master() const { return m_pty.master(); }
  void write(const QByteArray& bytes) const;
  // What the device side sent, gathered until nothing more comes for quietMs.
  QByteArray received(int quietMs = 50) const;

 private:
  cardsim::PseudoTerminal m_pty;
};

// Log lines of the simulator for the bytes given: "recv 2F 43 ...", "sent 06 0D".
QString recvLine(const QByteArray& bytes);
QString sentLine(const QByteArray& bytes);
// What the simulator logs for a write or a read that reached the card's outcome.
QStringList writeLog(const QByteArray& dataFrame, const QByteArray& outcome);
QStringList readLog(const QByteArray& cardReply);
// STX, the code, ETX and the block check given (not computed: the figures are the point).
QByteArray cardFrame(const QByteArray& code, char bcc);
