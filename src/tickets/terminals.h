#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "config/zul_ini.h"

// What the desk says once for each entry of a terminal list that is not a whole number.
inline constexpr char kBadAddressMessage[] = "La configuración de direcciones VUMO'S es incorrecta";

// The addresses of a terminal list of ZUL.INI ("1;3;"), each ended by ';'. Every entry that is
// not a whole number is left out and counted as rejected; text after the last ';' is not an
// entry.
NumberList ParseAddressList(const QString& text);

// The terminal commands of the drop-down list: "Entrada ;O" and the address for each entry
// terminal, then "Salida  ;O" and the address for each exit terminal.
QStringList terminalItems(const QList<int>& entryTerminals, const QList<int>& exitTerminals);

// The clipboard text for a terminal command: "Morvil:" and the item's last five characters.
QString terminalCommand(const QString& item);
