#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// JPEG decoding with libjpeg. A file that is missing, unreadable, not a JPEG picture or damaged
// (a truncated file included: libjpeg only warns about it) throws std::runtime_error whose
// message, in Spanish and UTF-8, names the file.
QImage decodeJpegFile(const QString& path);

// Decodes bytes; on failure returns a null image and puts libjpeg's reason in *reason.
QImage decodeJpeg(const QByteArray& data, QString* reason);
