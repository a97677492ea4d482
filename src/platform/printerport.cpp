#include "platform/printerport.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <thread>

#include "platform/fdwait.h"

namespace {

// The pause between tries on a device that says it is ready and then refuses the bytes (the
// parallel port driver has no readiness of its own to wait on).
constexpr auto kRetryPause = std::chrono::milliseconds(10);

// SIGPIPE blocked in this thread while it lives; one raised by a write meanwhile is taken away.
class SigpipeHeld final {
 public:
  SigpipeHeld() {
    sigemptyset(&m_pipe);
    sigaddset(&m_pipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    m_wasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
  }
  ~SigpipeHeld() {
    sigset_t pending;
    sigpending(&pending);
    if (!m_wasPending && sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{0, 0};
      while (sigtimedwait(&m_pipe, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  sigset_t m_pipe;
  sigset_t m_previous;
  bool m_wasPending = false;
};

}  // namespace

PrinterPort::~PrinterPort() { close(); }

bool PrinterPort::open(const QString& device) {
  close();
  if (device.isEmpty()) return false;
  const QByteArray path = device.toLocal8Bit();
  // Without O_CREAT a missing device stays missing; O_NONBLOCK keeps a FIFO without a reader
  // from holding the open, and lets writes wait in poll with the ticket's deadline.
  const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  return true;
}

void PrinterPort::close() {
  if (m_fd < 0) return;
  ::close(m_fd);
  m_fd = -1;
}

qint64 PrinterPort::write(QByteArrayView bytes, Deadline deadline) {
  if (m_fd < 0) return 0;
  const SigpipeHeld sigpipe;
  qint64 written = 0;
  bool saidReady = false;
  while (written < bytes.size()) {
    const ssize_t n = ::write(m_fd, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += n;
      saidReady = false;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) break;
    if (saidReady)
      std::this_thread::sleep_until(std::min(Deadline::clock::now() + kRetryPause, deadline));
    if (Deadline::clock::now() >= deadline) break;
    saidReady = waitReady(m_fd, POLLOUT, deadline);
    if (!saidReady) break;
  }
  return written;
}
