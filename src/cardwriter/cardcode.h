#pragma once

#include <QByteArray>
#include <QString>

// Card numbers. A subscriber card is owner id * 64 + version * 2 (bit 0 clear); a ticket card
// is odd (the ticket number) and has no version.
inline constexpr int kMaxCardNumber = 99999999;  // what the eight digits of the code hold

inline bool isTicketCard(int cardNumber) { return (cardNumber & 1) != 0; }
inline int newCardNumber(int ownerId) { return ownerId * 64; }
inline int cardVersion(int cardNumber) { return (cardNumber >> 1) & 31; }
inline int nextCardVersion(int version) { return (version + 1) % 32; }
// The same number with bits 1 to 5 replaced by `version`; owner bits and bit 0 stay.
inline int withCardVersion(int cardNumber, int version) {
  return (cardNumber & ~0x3E) | ((version & 31) << 1);
}

// The twelve characters written onto a card: "20", the number in eight digits, "00".
inline bool cardNumberFits(int cardNumber) {
  return cardNumber >= 0 && cardNumber <= kMaxCardNumber;
}
QByteArray BuildCardCode(int cardNumber);   // cardNumber must fit
QString cardNumberRefusal(int cardNumber);  // why a number that does not fit is not written
