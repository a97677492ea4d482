#include "cardwriter/cardcode.h"

#include <cstdio>

QByteArray BuildCardCode(int cardNumber) {
  char code[16];
  std::snprintf(code, sizeof code, "%02d%08d%02d", 20, cardNumber, 0);
  return code;
}

QString cardNumberRefusal(int cardNumber) {
  return QStringLiteral(
             "El número de tarjeta %1 no cabe en el código de la tarjeta "
             "(de 0 a %2): no se escribe.")
      .arg(cardNumber)
      .arg(kMaxCardNumber);
}
