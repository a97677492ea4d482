#pragma once

#include <QByteArray>
#include <QStringList>

// Names each receipt-printer command of a byte stream, for tests to compare whole tickets:
// "ESC E 1", "ESC ! 17", "GS V 66 0", "LF", "NUL", a run of printable bytes as "text:..." (read
// as Windows-1252), and anything else as "0xNN" (a command's unknown letter included, as
// "ESC 0xNN").
QStringList decodeEscPos(const QByteArray& bytes);
