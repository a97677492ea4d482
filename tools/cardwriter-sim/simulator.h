#pragma once

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

// A card writer on a pseudo-terminal: answers "/CL0/", "/RD1/" and "/WR1/", takes the data
// frame of a write, keeps the last code written and gives it back on a read. Switches make it
// misbehave the ways a real writer (or its cable) can.
namespace cardsim {

struct Options {
  bool silent = false;       // reads everything, answers nothing
  int spreadMs = 0;          // pause before every byte it sends
  int passDelayMs = 0;       // time the card takes to pass, before the card data or EOT
  int firstPassDelayMs = 0;  // the same for the first card passed alone (added to passDelayMs)
  bool noBcc = false;        // card data sent without their block check
  bool badBcc = false;       // card data sent with a wrong block check
  bool errorReport = false;  // the writer's error report in place of the card data or EOT
  std::string refuse{};      // "CL0", "RD1", "WR1" or "DATA" (the data frame): NAK CR
  std::string noise{};       // bytes sent before every reply
  bool blankCard = false;    // every card passed was never written: reads give the error report
  std::string card{};        // code already on the card; empty: never written
  std::string logPath{};     // hex log of every byte received and sent; empty: stderr
  std::string linkPath{};    // a symbolic link to the device, for a fixed name in ZUL.INI
};

// Parses the command line; nullopt with a message in *error (empty for --help).
std::optional<Options> parseOptions(int argc, char** argv, std::string* error);
const char* usage();

// The writer's error report: STX, "/ER01", CR.
extern const std::string kErrorReport;

// A pseudo-terminal whose master side this process serves. It also keeps the device side open
// so that the master does not hang up between two users of the device.
class PseudoTerminal final {
 public:
  PseudoTerminal() = default;
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool open();  // false with errno set
  void close();
  int master() const { return m_master; }
  const std::string& deviceName() const { return m_device; }

 private:
  int m_master = -1;
  int m_deviceHold = -1;
  std::string m_device;
};

// Serves the writer's protocol on masterFd until *stop becomes non-zero. Every unit received
// (a command, a data frame, an acknowledgement, stray bytes) and every reply sent is one log
// line: "recv 2F 43 4C 30 2F", "sent 06 0D"; stray bytes end with " (unexpected)".
void serve(int masterFd, const Options& options, std::FILE* log,
           const volatile std::sig_atomic_t* stop);

}  // namespace cardsim
