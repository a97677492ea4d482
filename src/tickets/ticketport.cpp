#include "tickets/ticketport.h"

#include <array>

namespace {

struct ControlToken {
  const char* token;
  QByteArray bytes;
};

// In the order they are replaced. The font tokens have four characters and three command
// bytes: their closing ']' becomes a NUL byte, which the printer ignores, so the line keeps
// its length.
const std::array<ControlToken, 15>& controlTokens() {
  static const std::array<ControlToken, 15> tokens{{
      {"[r]", QByteArray("\x1B\x72\x01", 3)},
      {"[n]", QByteArray("\x1B\x72\x00", 3)},
      {"[fc]", QByteArray("\x1D\x56\x42\x00", 4)},
      {"[F]", QByteArray("\x1B\x21\x11", 3)},
      {"[f]", QByteArray("\x1B\x21\x00", 3)},
      {"[B]", QByteArray("\x1B\x45\x01", 3)},
      {"[b]", QByteArray("\x1B\x45\x00", 3)},
      {"[E]", QByteArray("\x1B\x45\x01", 3)},
      {"[e]", QByteArray("\x1B\x45\x00", 3)},
      {"[fA]", QByteArray("\x1B\x4D\x00\x00", 4)},
      {"[fB]", QByteArray("\x1B\x4D\x01\x00", 4)},
      {"[fC]", QByteArray("\x1B\x4D\x02\x00", 4)},
      {"[L]", QByteArray("\x1B\x61\x00", 3)},
      {"[C]", QByteArray("\x1B\x61\x01", 3)},
      {"[R]", QByteArray("\x1B\x61\x02", 3)},
  }};
  return tokens;
}

constexpr char kLptName[] = "LPT1";

}  // namespace

QByteArray PrinterLineBytes(const QString& text, const CodePage& codePage) {
  QByteArray line = codePage.encode(text);
  for (const ControlToken& control : controlTokens()) {
    const QByteArrayView token(control.token);
    // Searched by length, not up to a zero byte, so a token after an earlier command is found.
    for (qsizetype at = line.indexOf(token); at >= 0; at = line.indexOf(token, at)) {
      line.replace(at, token.size(), control.bytes);
      at += control.bytes.size();
    }
  }
  line.replace('\xFF', '\x00');
  return line;
}

PrinterJob::PrinterJob(const PrinterSettings& settings)
    : m_device(settings.device),
      m_codePage(CodePage::named(settings.codePage).value_or(CodePage::windows1252())) {}

bool PrinterJob::OpenPrinterPort(const QString& name) {
  m_deadline = PrinterPort::Deadline::clock::now() + kTicketWriteBound;
  m_givenUp = name != QLatin1String(kLptName) || !PrinterHandle.open(m_device);
  return !m_givenUp;
}

bool PrinterJob::SendPrinterLine(const QString& text) {
  if (text.isEmpty()) return true;
  if (PrinterPort::Deadline::clock::now() >= m_deadline) m_givenUp = true;
  if (m_givenUp) return false;
  const QByteArray line = PrinterLineBytes(text, m_codePage);
  // Past a line the printer did not take whole, the rest of the ticket is dropped: what was
  // printed stays the start of the ticket.
  m_givenUp = PrinterHandle.write(line, m_deadline) != line.size();
  return !m_givenUp;
}

void PrinterJob::ClosePrinterPort() { PrinterHandle.close(); }
