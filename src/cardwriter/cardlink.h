#pragma once

#include <QByteArray>
#include <QString>

#include "platform/serialport.h"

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

// XOR of the bytes from the first one up to and including the first ETX (all of them when
// there is no ETX).
char ComputeBcc(const QByteArray& bytes);

// How ReadReply takes the reply apart.
enum class ReplyFrame {
  Plain,     // up to the first CR
  CardData,  // STX data ETX BCC CR: the byte after the ETX is the block check, even a CR
};

// One reply taken apart as its bytes arrive: a run of ACKs at the start keeps one ACK, a CR
// ends the reply (in a card-data frame, not the block check after the ETX), 75 bytes end it
// too, and the 20th read that brought nothing, counted over the whole reply, gives it up.
class ReplyReader final {
 public:
  static constexpr int kMaxReply = 75;
  static constexpr int kMaxEmptyReads = 20;

  explicit ReplyReader(ReplyFrame frame = ReplyFrame::Plain) : m_frame(frame) {}

  bool take(char byte);  // true when the reply is complete
  bool miss();           // a read with no byte; true when that gave the reply up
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
  bool m_complete = false;
};

// The serial link to the card writer: one port, opened once, every exchange synchronous.
class CardWriterLink final {
 public:
  static constexpr int kDefaultReadTimeoutMs = 2000;  // limit of one one-byte read

  CardWriterLink() = default;

  // A link setting, made before OpenPort; a shorter limit only shortens the waits.
  void setReadTimeoutMs(int ms) { m_readTimeoutMs = ms; }
  int readTimeoutMs() const { return m_readTimeoutMs; }

  // Opens and configures the port on `device` (an empty device names no port). True when
  // everything was set; a port that opens but refuses its settings stays open (PortOpen) with
  // DTR and RTS left as they were, and the exchanges run with what the port has.
  bool OpenPort(const QString& device);
  void ClosePort();
  bool PortOpen() const { return m_portOpen; }
  const SerialPort& PortHandle() const { return m_port; }

  QByteArray ReadReply(ReplyFrame frame = ReplyFrame::Plain);
  // The bytes of `bytes` up to its first zero byte, then a zero byte when withTerminator is
  // set; then one reply.
  QByteArray SendBytes(const QByteArray& bytes, bool withTerminator);
  QByteArray SendCommand(const QByteArray& bytes) { return SendBytes(bytes, false); }

  // The two card exchanges, each after the caller has sent "/CL0/": the card-data reply or the
  // EOT reply, else a failure text.
  QByteArray ReadCard();
  QByteArray WriteCard(const QByteArray& code);

 private:
  SerialPort m_port;
  bool m_portOpen = false;
  int m_readTimeoutMs = kDefaultReadTimeoutMs;
};
