#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "cardwriter/protocol.h"
#include "platform/serialport.h"

// The serial link to the card writer: one port, opened once, every exchange synchronous.
class CardWriterLink final {
 public:
  static constexpr int kDefaultReadTimeoutMs = 2000;  // limit of one one-byte read
  static constexpr int kWaitSliceMs = 50;             // between two calls of the waiting hook

  // Asks the person at the writer to insert the card: the sound file to play, relative to the
  // working directory. The link itself plays nothing.
  using PromptCard = std::function<void(const QString& soundFile)>;

  // readTimeoutMs bounds each one-byte read; the port's own VTIME takes it at OpenPort.
  explicit CardWriterLink(int readTimeoutMs = kDefaultReadTimeoutMs, PromptCard prompt = {})
      : m_readTimeoutMs(readTimeoutMs), m_prompt(std::move(prompt)) {}

  // Opens and configures the port on `device` (an empty device names no port). True when
  // everything was set; a port that opens but refuses its settings stays open (PortOpen) with
  // DTR and RTS left as they were, and the exchanges run with what the port has.
  bool OpenPort(const QString& device);
  void ClosePort();
  bool PortOpen() const { return m_portOpen; }

  // Called every kWaitSliceMs while a read waits for its byte, so that the caller keeps its
  // windows alive; the time limit of the read stays what it is.
  void setWhileWaiting(std::function<void()> whileWaiting) {
    m_whileWaiting = std::move(whileWaiting);
  }

  QByteArray ReadReply(ReplyFrame frame = ReplyFrame::Plain);
  // The bytes of `bytes` up to its first zero byte, then a zero byte when withTerminator is
  // set; then one reply.
  QByteArray SendBytes(const QByteArray& bytes, bool withTerminator);
  QByteArray SendCommand(const QByteArray& bytes) { return SendBytes(bytes, false); }

  // The two card exchanges, each after the caller has sent "/CL0/": the card-data reply or the
  // EOT reply, else a failure text. Each prompts for the card once the writer has accepted.
  QByteArray ReadCard();
  QByteArray WriteCard(const QByteArray& code);

 private:
  std::optional<char> readByte();

  SerialPort m_port;
  std::function<void()> m_whileWaiting;
  bool m_portOpen = false;
  void prompt(const QString& soundFile) const;

  int m_readTimeoutMs;
  PromptCard m_prompt;
};
