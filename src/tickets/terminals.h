#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The addresses of a terminal list of ZUL.INI ("1;3;"), each ended by ';'. Every entry that is
// not a whole number is left out with the message "La configuración de direcciones VUMO'S es
// incorrecta", once per entry; text after the last ';' is not an entry.
QList<int> ParseAddressList(const QString& text);

// The terminal commands of the drop-down list: "Entrada ;O" and the address for each entry
// terminal, then "Salida  ;O" and the address for each exit terminal.
QStringList terminalItems(const QList<int>& entryTerminals, const QList<int>& exitTerminals);

// The clipboard text for a terminal command: "Morvil:" and the item's last five characters.
QString terminalCommand(const QString& item);
