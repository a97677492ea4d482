/*
 * Turns configured terminal addresses into drop-down items, and a chosen item into clipboard text.
 */
#include "tickets/terminals.h"

#include "config/zul_ini.h"
#include "platform/dialogs.h"

QList<int> ParseAddressList(const QString& text) {
  const NumberList list = parseNumberList(text);
  for (int i = 0; i < list.rejected; ++i)
    showMessage(QStringLiteral("La configuración de direcciones VUMO'S es incorrecta"));
  return list.values;
}

QStringList terminalItems(const QList<int>& entryTerminals, const QList<int>& exitTerminals) {
  QStringList items;
  for (int address : entryTerminals)
    items << QStringLiteral("Entrada ;O") + QString::number(address);
  // The second blank makes this label as long as "Entrada ", eight characters, so the addresses of
  // both kinds start at the same position.
  for (int address : exitTerminals)
    items << QStringLiteral("Salida  ;O") + QString::number(address);
  return items;
}

QString terminalCommand(const QString& item) { return QStringLiteral("Morvil:") + item.right(5); }
