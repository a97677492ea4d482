#include "tickets/terminals.h"

#include "config/zul_ini.h"

AddressList ParseAddressList(const QString& text) {
  NumberList list = parseNumberList(text);
  return {std::move(list.values), std::move(list.rejected)};
}

namespace {

// Control characters (a NUL above all) as their visible symbols, so that none ends or breaks the
// message: U+0000 is shown as U+2400, DEL as U+2421.
QString visible(QString text) {
  for (QChar& c : text) {
    if (c.unicode() < 0x20)
      c = QChar(0x2400 + c.unicode());
    else if (c.unicode() == 0x7F)
      c = QChar(0x2421);
  }
  return text;
}

}  // namespace

QString badAddressesMessage(const QStringList& badEntries) {
  if (badEntries.isEmpty()) return {};
  QStringList quoted;
  for (const QString& entry : badEntries) quoted << u'«' + visible(entry) + u'»';
  return QStringLiteral("La configuración de direcciones VUMO'S es incorrecta: ") +
         quoted.join(QStringLiteral(", ")) + u'.';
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
