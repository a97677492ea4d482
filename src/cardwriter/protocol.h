#pragma once

#include <QByteArray>
#include <QString>

// The card writer's wire protocol: control bytes, commands, failure texts, block check and
// the rule that cuts a reply.

// Control bytes of the card writer's protocol.
inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;
inline constexpr char kEot = 0x04;
inline constexpr char kAck = 0x06;
inline constexpr char kCr = 0x0D;

// Commands, sent bare: five bytes, no framing, no CR.
inline constexpr char kCmdInit[] = "/CL0/";
inline constexpr char kCmdRead[] = "/RD1/";
inline constexpr char kCmdWrite[] = "/WR1/";

// The link's failure texts stand in place of a reply; each begins with "E" and has ':' at
// position 5, which is how callers tell them from a reply.
inline constexpr char kErrNotOpen[] = "ERROR: LM no abierto";
inline constexpr char kErrTimeOut[] = "ERROR: Respuesta fuera de tiempo";
inline constexpr char kErrNotAccepted[] = "ERROR: Commando no aceptado\n";
inline constexpr char kErrNoDataReply[] = "ERROR: No se recibio respuesta despues de los datos\n";

bool IsLinkError(const QByteArray& text);
// Why an exchange failed, in a few Spanish words for the desk's user, from its failure text.
QString linkFailureReason(const QByteArray& text);

// XOR of the bytes from the first one up to and including the first ETX (all of them when
// there is no ETX).
char ComputeBcc(const QByteArray& bytes);

// How ReadReply takes the reply apart.
enum class ReplyFrame {
  Plain,     // up to the first CR
  CardData,  // STX data ETX BCC CR: the byte after the ETX is the block check, even a CR
};

// One reply taken apart as its bytes arrive: a run of ACKs at the start keeps one ACK, a CR
// ends the reply (in a card-data frame, not the block check after the ETX, unless the line is
// quiet after it: the frame came without its check byte), 75 bytes end it too, and the 20th
// read that brought nothing, counted over the whole reply, gives it up. After giving up, bytes
// that still come are dropped until a read brings nothing, so that a reply coming just after
// the limit is not taken for the next one.
class ReplyReader final {
 public:
  static constexpr int kMaxReply = 75;
  static constexpr int kMaxEmptyReads = 20;

  explicit ReplyReader(ReplyFrame frame = ReplyFrame::Plain) : m_frame(frame) {}

  bool take(char byte);  // true when the reply is complete
  bool miss();           // a read with no byte; true when the reply is complete or given up
  // The reply with its CR when one came, or the time-out text.
  QByteArray result() const;

 private:
  ReplyFrame m_frame;
  QByteArray m_bytes = QByteArray(kMaxReply, '\0');
  int m_p = 0;
  int m_emptyReads = 0;
  bool m_allAck = true;
  bool m_etxSeen = false;
  bool m_blockCheckNext = false;
  bool m_blockCheckWasCr = false;  // the last byte taken was the block check, a CR
  bool m_gaveUp = false;
  bool m_complete = false;
};
