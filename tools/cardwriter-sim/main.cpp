// cardwriter-sim: a card writer on a pseudo-terminal, for tests and for a desk without the
// device. Prints the device it serves and answers until SIGINT or SIGTERM.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "simulator.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void requestStop(int) { g_stop = 1; }

// Replaces an old symbolic link at `path`, never a file that is something else.
bool makeLink(const std::string& path, const std::string& target) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      std::fprintf(stderr, "cardwriter-sim: %s existe y no es un enlace\n", path.c_str());
      return false;
    }
    ::unlink(path.c_str());
  }
  if (::symlink(target.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "cardwriter-sim: %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

// Removes the link while it still leads to `target`: a simulator started later on the same
// link has taken it over.
void removeOwnLink(const std::string& path, const std::string& target) {
  char current[256];
  const ssize_t n = ::readlink(path.c_str(), current, sizeof current);
  if (n >= 0 && std::string(current, static_cast<std::size_t>(n)) == target) ::unlink(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const std::optional<cardsim::Options> options = cardsim::parseOptions(argc, argv, &error);
  if (!options) {
    std::fputs(error.empty() ? cardsim::usage() : (error + "\n").c_str(),
               error.empty() ? stdout : stderr);
    return error.empty() ? 0 : 2;
  }

  cardsim::PseudoTerminal pty;
  if (!pty.open()) {
    std::fprintf(stderr, "cardwriter-sim: pseudo-terminal: %s\n", std::strerror(errno));
    return 1;
  }
  if (!options->linkPath.empty() && !makeLink(options->linkPath, pty.deviceName())) return 1;

  std::FILE* log = stderr;
  if (!options->logPath.empty()) {
    log = std::fopen(options->logPath.c_str(), "w");
    if (!log) {
      std::fprintf(stderr, "cardwriter-sim: %s: %s\n", options->logPath.c_str(),
                   std::strerror(errno));
      return 1;
    }
  }

  struct sigaction action {};
  action.sa_handler = requestStop;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);

  std::printf("%s\n", pty.deviceName().c_str());
  std::fflush(stdout);
  cardsim::serve(pty.master(), *options, log, &g_stop);

  if (log != stderr) std::fclose(log);
  if (!options->linkPath.empty()) removeOwnLink(options->linkPath, pty.deviceName());
  return 0;
}
