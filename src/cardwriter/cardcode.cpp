/*
 * Formats card numbers as the code written onto a card and words the refusals for numbers that do
 * not fit.
 */
#include "cardwriter/cardcode.h"

#include <cstdio>

QByteArray BuildCardCode(int cardNumber) {
  char code[16];
  // Number 640 gives 200000064000. The width of eight is a minimum, so a longer number would
  // lengthen the code.
  std::snprintf(code, sizeof code, "%02d%08d%02d", 20, cardNumber, 0);
  return code;
}

namespace {

QString refusal(qint64 cardNumber, const char* outcome) {
  return QStringLiteral(
             "El número de tarjeta %1 no cabe en el código de la tarjeta (de 0 a %2): %3.")
      .arg(cardNumber)
      .arg(kMaxCardNumber)
      .arg(QString::fromUtf8(outcome));
}

}  // namespace

QString cardNumberRefusal(qint64 cardNumber) { return refusal(cardNumber, "no se escribe"); }

QString cardCreationRefusal(qint64 cardNumber) {
  return refusal(cardNumber, "no se crea la tarjeta");
}
