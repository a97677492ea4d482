#include "cardwriter/protocol.h"

bool IsLinkError(const QByteArray& text) {
  return text.size() > 5 && text[0] == 'E' && text[5] == ':';
}

QString linkFailureReason(const QByteArray& text) {
  if (text.contains(kErrTimeOut)) return QStringLiteral("el grabador no responde");
  if (text == kErrNotOpen) return QStringLiteral("el puerto no está abierto");
  if (text == kErrNotAccepted) return QStringLiteral("el grabador no aceptó la orden");
  if (text == kErrNoDataReply) return QStringLiteral("el grabador no confirmó los datos");
  if (text.startsWith("Error: \x02/ER")) return QStringLiteral("el grabador informó de un error");
  return QStringLiteral("el grabador respondió algo inesperado");
}

char ComputeBcc(const QByteArray& bytes) {
  char bcc = 0;
  for (char byte : bytes) {
    bcc ^= byte;
    if (byte == kEtx) break;
  }
  return bcc;
}

bool ReplyReader::take(char byte) {
  if (m_gaveUp) return false;  // drained
  m_bytes[m_p] = byte;
  m_blockCheckWasCr = false;
  if (m_blockCheckNext) {  // the frame's block check, whatever its value
    m_blockCheckNext = false;
    m_blockCheckWasCr = byte == kCr;
  } else {
    if (m_allAck && byte != kAck) m_allAck = false;
    if (byte == kCr) {
      m_complete = true;
      m_bytes.truncate(m_p + 1);
      return true;
    }
    if (m_frame == ReplyFrame::CardData && !m_etxSeen && m_p > 0 && m_bytes[0] == kStx &&
        byte == kEtx) {
      m_etxSeen = true;
      m_blockCheckNext = true;
    }
    // The ACKs after the first of a leading run overwrite position 1.
    if (m_allAck && m_p > 0) return false;
  }
  ++m_p;
  m_complete = m_p == kMaxReply;
  return m_complete;
}

bool ReplyReader::miss() {
  if (m_gaveUp) return true;  // quiet after the time-out
  if (m_blockCheckWasCr) {    // STX data ETX CR and nothing more: the CR ends the frame
    m_complete = true;
    m_bytes.truncate(m_p);
    return true;
  }
  m_gaveUp = ++m_emptyReads == kMaxEmptyReads;
  return false;
}

QByteArray ReplyReader::result() const { return m_complete ? m_bytes : QByteArray(kErrTimeOut); }
