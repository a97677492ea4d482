/*
 * Runs the card writer simulator in a forked child and rebuilds the log lines a test expects from
 * it. The constructor opens the pseudo-terminal, then forks; the child serves the master end until
 * SIGTERM sets a flag, while the parent keeps the process id and device name. stop() must come
 * before the log is read, because it waits for the child to end. RawLine instead drives the master
 * end from the test itself.
 */
#include "simulator_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

namespace {

volatile std::sig_atomic_t g_childStop = 0;

void childStop(int) { g_childStop = 1; }

QString logLine(const char* direction, const QByteArray& bytes) {
  // The bytes 06 0D logged as "sent" give "sent 06 0D".
  return QString::fromLatin1(direction) + u' ' + QString::fromLatin1(bytes.toHex(' ').toUpper());
}

}  // namespace

SimulatorProcess::SimulatorProcess(const cardsim::Options& options, const QString& logPath)
    : m_logPath(logPath) {
  cardsim::PseudoTerminal pty;
  if (!pty.open()) return;
  m_device = QString::fromStdString(pty.deviceName());
  const QByteArray log = logPath.toLocal8Bit();

  // SIGTERM stays blocked until the child's handler is in place, so a quick stop is not lost.
  sigset_t term, previous;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  sigprocmask(SIG_BLOCK, &term, &previous);
  m_pid = ::fork();
  if (m_pid == 0) {
    struct sigaction action {};
    action.sa_handler = childStop;
    sigaction(SIGTERM, &action, nullptr);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    std::FILE* file = std::fopen(log.constData(), "w");
    if (!file) ::_exit(1);
    cardsim::serve(pty.master(), options, file, &g_childStop);
    // _exit does not flush stdio buffers, so the log has to be closed first.
    std::fclose(file);
    ::_exit(0);
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

SimulatorProcess::~SimulatorProcess() { stop(); }

QStringList SimulatorProcess::stop() {
  if (m_pid <= 0) return {};
  ::kill(m_pid, SIGTERM);
  int status = 0;
  ::waitpid(m_pid, &status, 0);
  // Marks the child as reaped: a second stop(), such as the destructor's, returns at once and
  // signals no other process that took the number.
  m_pid = -1;
  QFile file(m_logPath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void RawLine::write(const QByteArray& bytes) const {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master(), bytes.constData() + done, bytes.size() - done);
    if (n <= 0) break;
    done += n;
  }
}

QByteArray RawLine::received(int quietMs) const {
  QByteArray bytes;
  pollfd p{master(), POLLIN, 0};
  // The timeout starts again after each chunk, so quietMs limits the gap between bytes, not the
  // whole wait.
  while (::poll(&p, 1, quietMs) > 0 && (p.revents & POLLIN)) {
    char chunk[256];
    const ssize_t n = ::read(master(), chunk, sizeof chunk);
    if (n <= 0) break;
    bytes.append(chunk, n);
  }
  return bytes;
}

QString recvLine(const QByteArray& bytes) { return logLine("recv", bytes); }
QString sentLine(const QByteArray& bytes) { return logLine("sent", bytes); }

QStringList writeLog(const QByteArray& dataFrame, const QByteArray& outcome) {
  const QByteArray ackCr("\x06\r");
  return {recvLine("/WR1/"), sentLine(ackCr), recvLine(dataFrame), sentLine(ackCr),
          sentLine(outcome), recvLine(ackCr), sentLine(ackCr)};
}

QStringList readLog(const QByteArray& cardReply) {
  const QByteArray ackCr("\x06\r");
  return {recvLine("/RD1/"), sentLine(ackCr), sentLine(cardReply), recvLine("\x06"),
          sentLine(ackCr)};
}

QByteArray cardFrame(const QByteArray& code, char bcc) { return '\x02' + code + '\x03' + bcc; }
