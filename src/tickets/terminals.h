#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A terminal list of ZUL.INI ("1;3;") as read: the addresses, each ended by ';', and the entries
// that are not whole numbers, as written, which are left out. Text after the last ';' is not an
// entry.
struct AddressList {
  QList<int> addresses;
  QStringList badEntries;
};
AddressList ParseAddressList(const QString& text);

// The one message for the bad entries of the desk's terminal lists, each quoted: "La
// configuración de direcciones VUMO'S es incorrecta" and the entries; empty when there are none.
QString badAddressesMessage(const QStringList& badEntries);

// The terminal commands of the drop-down list: "Entrada ;O" and the address for each entry
// terminal, then "Salida  ;O" and the address for each exit terminal.
QStringList terminalItems(const QList<int>& entryTerminals, const QList<int>& exitTerminals);

// The clipboard text for a terminal command: "Morvil:" and the item's last five characters.
QString terminalCommand(const QString& item);
