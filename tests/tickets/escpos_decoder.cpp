/*
 * Walks the stream with a single index and turns each command, control byte or run of printable
 * bytes into one string. Each branch moves the index past what it has named, so the next turn of
 * the loop starts on a new command. A command cut short by the end of the stream leaves the loop
 * with the index still on it, and that is what adds the closing "truncated".
 */
#include "tickets/escpos_decoder.h"

#include "platform/codepage.h"

namespace {

constexpr char kLf = 0x0A;
constexpr char kEsc = 0x1B;
constexpr char kGs = 0x1D;

QString hex(unsigned char byte) {
  return "0x" + QString::number(byte, 16).toUpper().rightJustified(2, u'0');
}

bool isText(unsigned char byte) { return byte >= 0x20 && byte != 0x7F; }

}  // namespace

QStringList decodeEscPos(const QByteArray& bytes) {
  QStringList commands;
  // The cast keeps bytes from 0x80 up positive where char is signed: 0xF1 is 241, not -15.
  const auto byteAt = [&](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
  qsizetype i = 0;
  // A command letter with one parameter byte, as in "ESC E 1"; false when the stream ends.
  const auto withParameter = [&](const QString& prefix) {
    if (i + 2 >= bytes.size()) return false;
    commands.append(prefix + QChar(bytes.at(i + 1)) + ' ' + QString::number(byteAt(i + 2)));
    i += 3;
    return true;
  };
  while (i < bytes.size()) {
    const char byte = bytes.at(i);
    if (byte == kLf) {
      commands.append("LF");
      ++i;
    } else if (byte == '\0') {
      commands.append("NUL");
      ++i;
    } else if (byte == kEsc && i + 1 < bytes.size() &&
               QByteArray("r!EMa").contains(bytes.at(i + 1))) {
      if (!withParameter("ESC ")) break;
    } else if (byte == kGs && i + 1 < bytes.size() && bytes.at(i + 1) == 'V') {
      // GS V m: the cuts 65 and 66 take a feed parameter, 0, 1, 48 and 49 none.
      if (i + 2 >= bytes.size()) break;
      const unsigned char mode = byteAt(i + 2);
      if ((mode == 65 || mode == 66) && i + 3 < bytes.size()) {
        commands.append(QStringLiteral("GS V %1 %2").arg(mode).arg(byteAt(i + 3)));
        i += 4;
      } else {
        commands.append(QStringLiteral("GS V %1").arg(mode));
        i += 3;
      }
    } else if (byte == kEsc || byte == kGs) {
      // ESC as the last byte gives "ESC end". The index then passes the size by one, so no
      // "truncated" follows.
      commands.append(QString(byte == kEsc ? "ESC " : "GS ") +
                      (i + 1 < bytes.size() ? hex(byteAt(i + 1)) : QString("end")));
      i += 2;
    } else if (isText(byteAt(i))) {
      // Bytes from 0x80 up count as text, so an accented letter does not split a run.
      const qsizetype start = i;
      while (i < bytes.size() && isText(byteAt(i))) ++i;
      commands.append("text:" + CodePage::windows1252().decode(bytes.mid(start, i - start)));
    } else {
      commands.append(hex(byteAt(i)));
      ++i;
    }
  }
  if (i < bytes.size()) commands.append("truncated");
  return commands;
}
