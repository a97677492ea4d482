#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Card numbers. A subscriber card is owner id * 64 + version * 2 (bit 0 clear); a ticket card
// is odd (the ticket number) and has no version.
inline constexpr int kMaxCardNumber = 99999999;  // what the eight digits of the code hold

inline bool isTicketCard(int cardNumber) { return (cardNumber & 1) != 0; }
// Beyond 32 bits for owners from 2^25 on: test it with cardNumberFits before storing it.
inline qint64 newCardNumber(int ownerId) { return qint64{ownerId} * 64; }
inline int cardVersion(int cardNumber) { return (cardNumber >> 1) & 31; }
// 0 to 31 whatever the stored version, the same as the number's bits 1 to 5 then carry.
inline int nextCardVersion(int version) { return ((version & 31) + 1) & 31; }
// The same number with bits 1 to 5 replaced by `version`; owner bits and bit 0 stay.
inline int withCardVersion(int cardNumber, int version) {
  return (cardNumber & ~0x3E) | ((version & 31) << 1);
}

// The twelve characters written onto a card: "20", the number in eight digits, "00".
inline bool cardNumberFits(qint64 cardNumber) {
  return cardNumber >= 0 && cardNumber <= kMaxCardNumber;
}
QByteArray BuildCardCode(int cardNumber);        // cardNumber must fit
QString cardNumberRefusal(qint64 cardNumber);    // why a number that does not fit is not written
QString cardCreationRefusal(qint64 cardNumber);  // and why no card record is made for it
