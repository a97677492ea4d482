#pragma once

#include <chrono>

// Waits until the descriptor is ready for `events` (poll flags) or reports a hang-up or an
// error, but no later than `deadline`; false when the deadline came first. Signals do not
// shorten the wait.
bool waitReady(int fd, short events, std::chrono::steady_clock::time_point deadline);
