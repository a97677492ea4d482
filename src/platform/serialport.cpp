#include "platform/serialport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/fdwait.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The fields configureCardWriterLine sets, compared after reading the settings back.
constexpr tcflag_t kInputMask = IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                IXOFF | IXANY | IGNPAR | INPCK;
constexpr tcflag_t kOutputMask = OPOST;
constexpr tcflag_t kLocalMask = ECHO | ECHONL | ICANON | ISIG | IEXTEN;
constexpr tcflag_t kControlMask = CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CREAD | CLOCAL;

}  // namespace

SerialPort::~SerialPort() { close(); }

bool SerialPort::open(const QString& device) {
  close();
  if (device.isEmpty()) return false;
  const QByteArray path = device.toLocal8Bit();
  // Non-blocking so that opening a modem line does not wait for its carrier; reads and writes
  // wait in poll with their own limits.
  const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // Not shared: the lock keeps out every program that locks as well (root included); TIOCEXCL
  // keeps out the other non-root openers of a terminal.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  ::ioctl(fd, TIOCEXCL);
  ::tcflush(fd, TCIOFLUSH);  // bytes left on the line by an earlier user are not a reply
  m_fd = fd;
  return true;
}

void SerialPort::close() {
  if (m_fd < 0) return;
  ::ioctl(m_fd, TIOCNXCL);
  ::close(m_fd);
  m_fd = -1;
}

bool SerialPort::configureCardWriterLine(int readTimeoutMs) {
  termios wanted{};
  if (m_fd < 0 || ::tcgetattr(m_fd, &wanted) != 0) return false;
  wanted.c_iflag &= ~kInputMask;
  wanted.c_iflag |= INPCK;
  wanted.c_oflag &= ~kOutputMask;
  wanted.c_lflag &= ~kLocalMask;
  wanted.c_cflag &= ~kControlMask;
  wanted.c_cflag |= CS7 | PARENB | CREAD | CLOCAL;
  ::cfsetispeed(&wanted, B9600);
  ::cfsetospeed(&wanted, B9600);
  wanted.c_cc[VMIN] = 0;
  wanted.c_cc[VTIME] = static_cast<cc_t>(std::clamp((readTimeoutMs + 99) / 100, 1, 255));
  if (::tcsetattr(m_fd, TCSANOW, &wanted) != 0) return false;

  // tcsetattr succeeds when the port took any part of the settings: only the read-back tells.
  termios got{};
  if (::tcgetattr(m_fd, &got) != 0) return false;
  return (got.c_iflag & kInputMask) == (wanted.c_iflag & kInputMask) &&
         (got.c_oflag & kOutputMask) == (wanted.c_oflag & kOutputMask) &&
         (got.c_lflag & kLocalMask) == (wanted.c_lflag & kLocalMask) &&
         (got.c_cflag & kControlMask) == (wanted.c_cflag & kControlMask) &&
         ::cfgetispeed(&got) == B9600 && ::cfgetospeed(&got) == B9600 &&
         got.c_cc[VMIN] == wanted.c_cc[VMIN] && got.c_cc[VTIME] == wanted.c_cc[VTIME];
}

void SerialPort::raiseDtrRts() {
  if (m_fd < 0) return;
  int dtr = TIOCM_DTR;
  ::ioctl(m_fd, TIOCMBIS, &dtr);
  int rts = TIOCM_RTS;
  ::ioctl(m_fd, TIOCMBIS, &rts);
}

std::optional<char> SerialPort::readByte(int timeoutMs) {
  if (m_fd < 0) return std::nullopt;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  if (!waitReady(m_fd, POLLIN, deadline)) return std::nullopt;
  char byte = 0;
  if (::read(m_fd, &byte, 1) == 1) return byte;
  return std::nullopt;
}

void SerialPort::discardInput() {
  if (m_fd >= 0) ::tcflush(m_fd, TCIFLUSH);
}

qint64 SerialPort::write(const QByteArray& bytes) {
  if (m_fd < 0) return 0;
  // The card writer's write limit: 10 ms a byte plus one second.
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(10 * bytes.size() + 1000);
  qint64 written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(m_fd, bytes.constData() + written, bytes.size() - written);
    if (n > 0) {
      written += n;
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      break;
    } else if (!waitReady(m_fd, POLLOUT, deadline)) {
      break;
    }
  }
  return written;
}
