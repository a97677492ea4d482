#include "cardwriter/cardlink.h"

#include <algorithm>
#include <chrono>

namespace {

const QByteArray kAckCr = QByteArray(1, kAck) + kCr;
const QByteArray kEotCr = QByteArray(1, kEot) + kCr;

bool accepted(const QByteArray& reply) { return reply.startsWith(kAckCr); }

// The card-data reply is checked unless it is the writer's error report or lacks the frame's
// ETX or closing CR (a failure text, for one).
bool carriesBlockCheck(const QByteArray& reply) {
  return !reply.startsWith("\x02/ER") && reply.endsWith(kCr) && reply.contains(kEtx);
}

QByteArray hex(char byte) { return QByteArray::number(static_cast<unsigned char>(byte), 16); }

}  // namespace

bool CardWriterLink::OpenPort(const QString& device) {
  if (m_portOpen) return true;
  if (!m_port.open(device)) return false;
  m_portOpen = true;
  if (!m_port.configureCardWriterLine(m_readTimeoutMs)) return false;
  m_port.raiseDtrRts();
  return true;
}

void CardWriterLink::ClosePort() {
  if (!m_portOpen) return;
  m_port.close();
  m_portOpen = false;
}

void CardWriterLink::prompt(const QString& soundFile) const {
  if (m_prompt) m_prompt(soundFile);
}

QByteArray CardWriterLink::ReadReply(ReplyFrame frame) {
  if (!m_portOpen) return kErrNotOpen;
  ReplyReader reader(frame);
  for (;;) {
    const std::optional<char> byte = readByte();
    if (byte ? reader.take(*byte) : reader.miss()) return reader.result();
  }
}

std::optional<char> CardWriterLink::readByte() {
  if (!m_whileWaiting) return m_port.readByte(m_readTimeoutMs);
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + milliseconds(m_readTimeoutMs);
  for (;;) {
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    const int slice = static_cast<int>(std::clamp<long long>(left, 0, kWaitSliceMs));
    if (const std::optional<char> byte = m_port.readByte(slice)) return byte;
    if (steady_clock::now() >= deadline) return std::nullopt;
    m_whileWaiting();
  }
}

QByteArray CardWriterLink::SendBytes(const QByteArray& bytes, bool withTerminator) {
  if (!m_portOpen) return kErrNotOpen;
  const qsizetype length = qstrnlen(bytes.constData(), bytes.size());
  QByteArray wire = bytes.left(length);
  if (withTerminator) wire.append('\0');
  // What came after the last reply (a reply later than its limit) is not this one's.
  m_port.discardInput();
  m_port.write(wire);
  return ReadReply();
}

QByteArray CardWriterLink::ReadCard() {
  if (!accepted(SendCommand(kCmdRead))) return kErrNotAccepted;
  prompt(QStringLiteral("snd/inserta_card_leer.wav"));
  const QByteArray card = ReadReply(ReplyFrame::CardData);
  QByteArray result = card;
  if (carriesBlockCheck(card)) {
    const char computed = ComputeBcc(card.mid(1));
    const char received = card[card.size() - 2];
    if (computed != received)
      result = "Error: BCC recibido es incorrecto BCC(" + hex(computed) + ") != R(" +
               hex(received) + ")\n";
  }
  SendCommand(QByteArray(1, kAck));  // a read closes with ACK alone
  return result;
}

QByteArray CardWriterLink::WriteCard(const QByteArray& code) {
  if (!accepted(SendCommand(kCmdWrite))) return kErrNotAccepted;
  const QByteArray checked = code + kEtx;
  const char bcc = ComputeBcc(checked);
  // A zero block check goes out as the terminating zero byte: the frame is always the code's
  // length plus three bytes.
  const QByteArray frame = kStx + checked + (bcc == 0 ? QByteArray() : QByteArray(1, bcc));
  if (!accepted(SendBytes(frame, bcc == 0))) return kErrNoDataReply;
  prompt(QStringLiteral("snd/inserta_card_grabar.wav"));
  const QByteArray outcome = ReadReply();
  const QByteArray result = outcome == kEotCr ? outcome : "Error: " + outcome + "\n";
  SendCommand(kAckCr);  // a write closes with ACK CR
  return result;
}
