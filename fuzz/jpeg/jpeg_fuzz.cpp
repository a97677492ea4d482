// Feeds arbitrary bytes to the JPEG decoder. Whatever the bytes, it gives a whole picture or a
// null one with the decoder's reason; a picture has every row it claims.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "platform/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QString reason;
  const QImage image = decodeJpeg(bytes, &reason);
  if (image.isNull()) {
    if (reason.isEmpty()) std::abort();
    return 0;
  }
  if (image.width() <= 0 || image.height() <= 0) std::abort();
  // Touch the last pixel: the buffer holds every row.
  volatile QRgb last = image.pixel(image.width() - 1, image.height() - 1);
  (void)last;
  return 0;
}
