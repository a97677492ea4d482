/*
 * Waits in poll() on one descriptor, working out the remaining time afresh on each pass so that an
 * interrupted wait resumes with what is left.
 */
#include "platform/fdwait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

bool waitReady(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, events, 0};
    // A deadline already past gives 0: poll checks once without blocking.
    const int n = ::poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count())));
    if (n > 0) return (p.revents & events) != 0 || (p.revents & (POLLHUP | POLLERR)) != 0;
    if (n == 0) return false;
    if (errno != EINTR) return false;
  }
}
