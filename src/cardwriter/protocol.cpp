#include "cardwriter/protocol.h"

bool IsLinkError(const QByteArray& text) {
  return text.size() > 5 && text[0] == 'E' && text[5] == ':';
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
  m_bytes[m_p] = byte;
  if (m_blockCheckNext) {  // the frame's block check, whatever its value
    m_blockCheckNext = false;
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

bool ReplyReader::miss() { return ++m_emptyReads == kMaxEmptyReads; }

QByteArray ReplyReader::result() const { return m_complete ? m_bytes : QByteArray(kErrTimeOut); }
