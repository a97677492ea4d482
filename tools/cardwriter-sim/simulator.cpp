/*
 * Plays the device side of a card writer on a pseudo-terminal, answering the host as the options
 * say. serve() polls the master and feeds each byte to a Writer, which gathers bytes into units,
 * logs them and hands whole commands and frames to the methods that reply. What may come next is
 * kept in m_expect, and a code written to the card stays in m_card for later reads. A
 * PseudoTerminal has to be open before its master goes to serve(), and the options must outlive
 * that call.
 */
#include "simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace cardsim {

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kEot = 0x04;
constexpr char kAck = 0x06;
constexpr char kCr = 0x0D;
constexpr char kNak = 0x15;
// A frame whose 65th byte, STX included, is still not ETX is given up, so a lost ETX cannot
// swallow all that follows.
constexpr std::size_t kLongestFrame = 64;

// The braces make a string of these two characters; parentheses would mean a count and a
// character, here six CRs.
const std::string kAckCr{kAck, kCr};
const std::string kNakCr{kNak, kCr};
const std::string kEotCr{kEot, kCr};

// XOR of the bytes: "A" and ETX give 0x41 ^ 0x03 = 0x42.
char blockCheck(const std::string& bytes) {
  char bcc = 0;
  for (char byte : bytes) bcc ^= byte;
  return bcc;
}

bool parseMs(const char* text, int* ms) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // Refuses text without digits or with anything after them. A number too big for long comes back
  // from strtol as its largest value and fails the range test, so errno need not be read.
  if (end == text || *end != '\0' || value < 0 || value > 60000) return false;
  *ms = static_cast<int>(value);
  return true;
}

void pause(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The writer's side of the protocol, fed one received byte at a time.
class Writer final {
 public:
  Writer(int fd, const Options& options, std::FILE* log)
      : m_fd(fd), m_options(options), m_log(log), m_card(options.card) {}

  void feed(char byte);
  void finish();  // logs a unit left incomplete

 private:
  // Expect says what may open the next unit; Unit says what is being gathered now.
  enum class Expect { Command, Frame, ReadClose, WriteClose };
  enum class Unit { None, Command, Frame, WriteClose };

  void command(const std::string& bytes);
  void frame(const std::string& bytes);
  void passCard();
  void reply(const std::string& bytes);
  void logLine(const char* direction, const std::string& bytes, bool unexpected = false);
  void endUnit(bool unexpected = false);

  int m_fd;
  const Options& m_options;
  std::FILE* m_log;
  // Bare code without STX, ETX or block check; empty means a card never written.
  std::string m_card;
  Expect m_expect = Expect::Command;
  Unit m_unit = Unit::None;
  std::string m_bytes;
  bool m_etxSeen = false;
  bool m_passed = false;  // a card has passed
};

// The first byte picks the kind of unit and later bytes join it until it is whole. A '/' between
// units starts a command whatever was expected, so the host can abandon an exchange and begin
// again.
void Writer::feed(char byte) {
  if (m_unit == Unit::None) {
    m_bytes.assign(1, byte);
    m_etxSeen = false;
    if (byte == '/') {
      m_unit = Unit::Command;
    } else if (byte == kStx && m_expect == Expect::Frame) {
      m_unit = Unit::Frame;
    } else if (byte == kAck && m_expect == Expect::WriteClose) {
      m_unit = Unit::WriteClose;
    } else if (byte == kAck && m_expect == Expect::ReadClose) {
      // A read is closed by ACK alone, a write by ACK and CR.
      endUnit();
      m_expect = Expect::Command;
      reply(kAckCr);
    } else {
      // A stray byte is logged as a unit of its own and leaves m_expect as it was.
      endUnit(true);
    }
    return;
  }
  m_bytes += byte;
  switch (m_unit) {
    case Unit::Command:
      if (m_bytes.size() == 5) {
        // Copied first because endUnit() clears m_bytes; ending the unit before acting also logs
        // what was received ahead of the reply.
        const std::string bytes = m_bytes;
        endUnit();
        command(bytes);
      }
      break;
    case Unit::Frame:
      // Tested before ETX because the block check can itself be 0x03, as it is for the data "AA".
      if (m_etxSeen) {  // the block check, whatever its value
        const std::string bytes = m_bytes;
        endUnit();
        frame(bytes);
      } else if (byte == kEtx) {
        m_etxSeen = true;
      } else if (m_bytes.size() > kLongestFrame) {
        endUnit(true);
        m_expect = Expect::Command;
      }
      break;
    case Unit::WriteClose:
      m_expect = Expect::Command;
      if (byte == kCr) {
        endUnit();
        reply(kAckCr);
      } else {
        endUnit(true);
      }
      break;
    case Unit::None:
      break;
  }
}

void Writer::finish() {
  if (m_unit != Unit::None) endUnit(true);
}

// A name without its closing '/' becomes empty and gets NAK like an unknown one. When silent,
// m_expect stays at Command, so a frame sent anyway is logged as unexpected.
void Writer::command(const std::string& bytes) {
  if (m_options.silent) return;
  const std::string name = bytes.back() == '/' ? bytes.substr(1, 3) : std::string();
  m_expect = Expect::Command;
  if (name == m_options.refuse || (name != "CL0" && name != "RD1" && name != "WR1")) {
    reply(kNakCr);
  } else if (name == "CL0") {
    reply(kAckCr);
  } else if (name == "WR1") {
    reply(kAckCr);
    m_expect = Expect::Frame;
  } else {
    reply(kAckCr);
    passCard();
    if (m_options.errorReport || m_options.blankCard || m_card.empty()) {
      reply(kErrorReport);
    } else {
      const std::string checked = m_card + kEtx;
      // The check covers data and ETX, not STX: card "123" gives 0x33, and the flipped bit of
      // --bad-bcc makes it 0x13.
      const char bcc = static_cast<char>(blockCheck(checked) ^ (m_options.badBcc ? 0x20 : 0));
      reply(kStx + checked + (m_options.noBcc ? std::string() : std::string(1, bcc)) + kCr);
    }
    m_expect = Expect::ReadClose;
  }
}

// Of STX "12" ETX and check, five bytes, substr(1, 3) keeps "12" and ETX. After a NAK the card is
// unchanged and the host must send WR1 again.
void Writer::frame(const std::string& bytes) {
  const std::string checked = bytes.substr(1, bytes.size() - 2);  // data and ETX
  if (blockCheck(checked) != bytes.back() || m_options.refuse == "DATA") {
    m_expect = Expect::Command;
    reply(kNakCr);
    return;
  }
  reply(kAckCr);
  passCard();
  if (m_options.errorReport) {
    reply(kErrorReport);
  } else {
    m_card = checked.substr(0, checked.size() - 1);
    reply(kEotCr);
  }
  m_expect = Expect::WriteClose;
}

void Writer::passCard() {
  // With delays of 200 and 1000 the first pass takes 1200 ms and later ones 200, reads and writes
  // counted together.
  pause(m_options.passDelayMs + (m_passed ? 0 : m_options.firstPassDelayMs));
  m_passed = true;
}

void Writer::reply(const std::string& bytes) {
  const std::string sent = m_options.noise + bytes;
  for (char byte : sent) {
    pause(m_options.spreadMs);
    // A signal can interrupt the write; without the retry that byte would be lost.
    while (::write(m_fd, &byte, 1) < 0 && errno == EINTR) {
    }
  }
  logLine("sent", sent);
}

void Writer::logLine(const char* direction, const std::string& bytes, bool unexpected) {
  std::fputs(direction, m_log);
  // Unsigned, or a byte such as 0x80 would print as FFFFFF80.
  for (unsigned char byte : bytes) std::fprintf(m_log, " %02X", byte);
  std::fputs(unexpected ? " (unexpected)\n" : "\n", m_log);
  std::fflush(m_log);
}

void Writer::endUnit(bool unexpected) {
  logLine("recv", m_bytes, unexpected);
  m_bytes.clear();
  m_unit = Unit::None;
}

}  // namespace

const std::string kErrorReport = std::string{kStx} + "/ER01" + kCr;

const char* usage() {
  return "uso: cardwriter-sim [opciones]\n"
         "Abre un pseudo-terminal, escribe su nombre de dispositivo y contesta como el grabador.\n"
         "  --log FICHERO     registro en hexadecimal de lo recibido y enviado (si no, stderr)\n"
         "  --link RUTA       enlace simbolico al dispositivo, para un nombre fijo en ZUL.INI\n"
         "  --card CODIGO     codigo que ya lleva la tarjeta (si no, nunca fue escrita)\n"
         "  --pass-delay MS   tiempo que tarda en pasar la tarjeta\n"
         "  --first-pass-delay MS  tiempo de mas que tarda solo la primera tarjeta\n"
         "  --silent          no contesta nada\n"
         "  --spread MS       pausa antes de cada byte enviado\n"
         "  --bad-bcc         datos de la tarjeta con BCC erroneo\n"
         "  --no-bcc          datos de la tarjeta sin BCC\n"
         "  --error-report    informe de error del grabador en lugar de datos o EOT\n"
         "  --refuse QUE      contesta NAK CR a CL0, RD1, WR1 o DATA (la trama de datos)\n"
         "  --noise TEXTO     bytes antes de cada respuesta\n"
         "  --blank-card      la tarjeta pasada nunca fue escrita\n";
}

// No options with an empty error means help was asked for; with a text, the arguments were wrong.
std::optional<Options> parseOptions(int argc, char** argv, std::string* error) {
  Options options;
  error->clear();
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    auto needValue = [&]() {
      if (!value) *error = "falta el valor de " + flag;
      return value != nullptr;
    };
    if (flag == "--help") {
      return std::nullopt;
    } else if (flag == "--silent") {
      options.silent = true;
    } else if (flag == "--bad-bcc") {
      options.badBcc = true;
    } else if (flag == "--no-bcc") {
      options.noBcc = true;
    } else if (flag == "--error-report") {
      options.errorReport = true;
    } else if (flag == "--blank-card") {
      options.blankCard = true;
    } else if (int* ms = flag == "--spread"             ? &options.spreadMs
                         : flag == "--pass-delay"       ? &options.passDelayMs
                         : flag == "--first-pass-delay" ? &options.firstPassDelayMs
                                                        : nullptr) {
      if (!needValue()) return std::nullopt;
      if (!parseMs(value, ms)) {
        *error = flag + ": milisegundos de 0 a 60000";
        return std::nullopt;
      }
      // Steps over the value so that it is not read as a flag.
      ++i;
    } else if (flag == "--refuse") {
      if (!needValue()) return std::nullopt;
      options.refuse = value;
      if (options.refuse != "CL0" && options.refuse != "RD1" && options.refuse != "WR1" &&
          options.refuse != "DATA") {
        *error = "--refuse: CL0, RD1, WR1 o DATA";
        return std::nullopt;
      }
      ++i;
    } else if (std::string* text = flag == "--noise"  ? &options.noise
                                   : flag == "--card" ? &options.card
                                   : flag == "--log"  ? &options.logPath
                                   : flag == "--link" ? &options.linkPath
                                                      : nullptr) {
      if (!needValue()) return std::nullopt;
      *text = value;
      ++i;
    } else {
      *error = "opcion desconocida: " + flag;
      return std::nullopt;
    }
  }
  return options;
}

PseudoTerminal::~PseudoTerminal() { close(); }

bool PseudoTerminal::open() {
  close();
  m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
  char name[128];
  if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
      ::ptsname_r(m_master, name, sizeof name) != 0) {
    close();
    return false;
  }
  // Holding the device side open keeps the terminal alive between hosts; on Linux, reading the
  // master fails once the last holder closes it.
  m_deviceHold = ::open(name, O_RDWR | O_NOCTTY);
  if (m_deviceHold < 0) {
    close();
    return false;
  }
  m_device = name;
  return true;
}

void PseudoTerminal::close() {
  if (m_deviceHold >= 0) ::close(m_deviceHold);
  if (m_master >= 0) ::close(m_master);
  m_deviceHold = m_master = -1;
  m_device.clear();
}

void serve(int masterFd, const Options& options, std::FILE* log,
           const volatile std::sig_atomic_t* stop) {
  Writer writer(masterFd, options, log);
  while (!*stop) {
    pollfd p{masterFd, POLLIN, 0};
    // The time limit bounds how long a stop request can go unnoticed when it arrives just before
    // the poll.
    if (::poll(&p, 1, 100) <= 0) continue;
    char bytes[256];
    const ssize_t n = (p.revents & POLLIN) ? ::read(masterFd, bytes, sizeof bytes) : -1;
    if (n <= 0) {
      pause(20);  // nobody on the device side
      continue;
    }
    for (ssize_t i = 0; i < n; ++i) writer.feed(bytes[i]);
  }
  // Units are logged only when they end, so a partial one would otherwise be missing from the log.
  writer.finish();
}

}  // namespace cardsim
