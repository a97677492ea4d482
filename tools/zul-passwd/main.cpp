// zul-passwd: reads the administrative password from standard input (without echo on a
// terminal, where it is asked twice) and prints the value of ZUL.INI's cfgPWDHash key for it.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "config/password_hash.h"

namespace {

// One line of standard input without its line end; on a terminal, prompted and not echoed.
std::optional<std::string> readSecretLine(const char* prompt) {
  const bool terminal = isatty(STDIN_FILENO);
  termios saved{};
  if (terminal) {
    std::fputs(prompt, stderr);
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  const bool read = static_cast<bool>(std::getline(std::cin, line));
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fputs("\n", stderr);
  }
  if (!read) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

int main() {
  const auto password = readSecretLine("Contraseña: ");
  if (!password || password->empty()) {
    std::fputs("zul-passwd: la contraseña no puede estar vacía\n", stderr);
    return 1;
  }
  if (isatty(STDIN_FILENO)) {
    const auto again = readSecretLine("Repita la contraseña: ");
    if (!again || *again != *password) {
      std::fputs("zul-passwd: las contraseñas no coinciden\n", stderr);
      return 1;
    }
  }
  const QString value = encodePasswordHash(QString::fromStdString(*password));
  std::printf("%s\n", value.toLatin1().constData());
  return 0;
}
