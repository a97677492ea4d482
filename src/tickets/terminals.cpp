#include "tickets/terminals.h"

NumberList ParseAddressList(const QString& text) { return parseNumberList(text); }

QStringList terminalItems(const QList<int>& entryTerminals, const QList<int>& exitTerminals) {
  QStringList items;
  for (int address : entryTerminals)
    items << QStringLiteral("Entrada ;O") + QString::number(address);
  for (int address : exitTerminals)
    items << QStringLiteral("Salida  ;O") + QString::number(address);
  return items;
}

QString terminalCommand(const QString& item) { return QStringLiteral("Morvil:") + item.right(5); }
