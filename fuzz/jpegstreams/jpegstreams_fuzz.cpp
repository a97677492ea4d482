// The system libjpeg is not built for coverage, so the fuzzer cannot see which of its paths an
// input reaches, and arbitrary bytes rarely get past a stream's headers. Here the input chooses
// the stream instead: size, colour or grey, subsampling, progressive or arithmetic coding,
// restart markers and quality, the pixels, and then up to three bytes to change. The system
// encoder makes the stream, so every input reaches the decoder's scans.
//
// Input: [width][height][flags][quality][changes] ([position high][position low][byte]) x
// changes, then the pixels (cycled to fill the picture).
#include <QByteArray>
#include <QImage>
#include <QString>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>  // after <cstdio>: it names FILE and size_t

#include "platform/jpeg.h"

namespace {

struct Choices {
  int width;
  int height;
  bool grey;
  bool progressive;
  bool arithmetic;
  bool optimize;
  int subsampling;  // 0: 4:4:4, 1: 4:2:2, 2: 4:2:0, 3: 4:1:1
  bool restarts;
  int quality;
};

struct EncoderError {
  jpeg_error_mgr manager;
  std::jmp_buf exit;
};

void encoderExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<EncoderError*>(info->err)->exit, 1);
}

// The stream the encoder makes of these choices and pixels, in a buffer the caller frees; null
// when the encoder refuses.
unsigned char* encode(const Choices& c, const uint8_t* pixels, size_t pixelCount,
                      unsigned long* size) {
  const int components = c.grey ? 1 : 3;
  const size_t rowBytes = size_t(c.width) * size_t(components);
  auto* row = static_cast<JSAMPLE*>(std::malloc(rowBytes));
  unsigned char* out = nullptr;
  *size = 0;
  jpeg_compress_struct info;
  EncoderError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = encoderExit;
  if (setjmp(error.exit)) {
    jpeg_destroy_compress(&info);
    std::free(row);
    std::free(out);
    return nullptr;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &out, size);
  info.image_width = JDIMENSION(c.width);
  info.image_height = JDIMENSION(c.height);
  info.input_components = components;
  info.in_color_space = c.grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, c.quality, TRUE);
  if (!c.grey) {
    static const int factors[4][2] = {{1, 1}, {2, 1}, {2, 2}, {4, 1}};
    info.comp_info[0].h_samp_factor = factors[c.subsampling][0];
    info.comp_info[0].v_samp_factor = factors[c.subsampling][1];
  }
  info.arith_code = c.arithmetic ? TRUE : FALSE;
  info.optimize_coding = c.optimize ? TRUE : FALSE;
  if (c.restarts) info.restart_in_rows = 1;
  if (c.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  size_t next = 0;
  while (info.next_scanline < info.image_height) {
    for (size_t i = 0; i < rowBytes; ++i) row[i] = pixelCount ? pixels[next++ % pixelCount] : 0;
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::free(row);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const Choices c{data[0] % 64 + 1,   data[1] % 64 + 1,    (data[2] & 1) != 0,
                  (data[2] & 2) != 0, (data[2] & 4) != 0,  (data[2] & 8) != 0,
                  (data[2] >> 4) & 3, (data[2] & 64) != 0, data[3] % 100 + 1};
  const size_t changes = data[4] % 4;
  size_t at = 5;
  if (size < at + changes * 3) return 0;
  const uint8_t* edits = data + at;
  at += changes * 3;
  unsigned long encodedSize = 0;
  unsigned char* encoded = encode(c, data + at, size - at, &encodedSize);
  if (!encoded) return 0;
  QByteArray stream(reinterpret_cast<const char*>(encoded), qsizetype(encodedSize));
  std::free(encoded);
  for (size_t i = 0; i < changes; ++i) {
    const size_t position = (size_t(edits[3 * i]) << 8 | edits[3 * i + 1]) % size_t(stream.size());
    stream[qsizetype(position)] = char(edits[3 * i + 2]);
  }
  QString reason;
  const QImage image = decodeJpeg(stream, &reason);
  if (image.isNull()) {
    // A stream the encoder made, unchanged, always decodes.
    if (changes == 0 || reason.isEmpty()) std::abort();
    return 0;
  }
  if (changes == 0 && (image.width() != c.width || image.height() != c.height)) std::abort();
  // Touch the last pixel: the buffer holds every row.
  volatile QRgb last = image.pixel(image.width() - 1, image.height() - 1);
  (void)last;
  return 0;
}
