/*
 * Decodes JPEG data into a QImage with libjpeg, whose fatal errors are turned into a jump back to
 * runJob instead of ending the process. decodeJpeg keeps the job on the heap, runs it and hands
 * the pixels to the image; decodeJpegFile adds the file reading and turns a failure into an
 * exception.
 */
#include "platform/jpeg.h"

#include <QFile>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace {

// Everything the decoding touches between setjmp and longjmp is plain data: no object with a
// destructor lives in those frames.
struct JpegJob {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  std::jmp_buf exit;
  char reason[JMSG_LENGTH_MAX];
  const unsigned char* data;
  unsigned long size;
  unsigned char* pixels;
  int width;
  int height;
};

// Far beyond any splash picture; keeps a forged header from asking for gigabytes.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

JpegJob* jobOf(j_common_ptr info) { return static_cast<JpegJob*>(info->client_data); }

[[noreturn]] void failJob(j_common_ptr info) {
  JpegJob* job = jobOf(info);
  (*info->err->format_message)(info, job->reason);
  // libjpeg requires that error_exit does not return, so control goes back to the setjmp in
  // runJob, which then takes its failure branch.
  std::longjmp(job->exit, 1);
}

// A warning (a truncated file, a corrupt segment) makes the picture unusable as well.
void warnJob(j_common_ptr info, int level) {
  // Warnings come with level -1; trace messages, from 0 up, are ignored.
  if (level < 0) failJob(info);
}

// Returns true with job->pixels (malloc'ed RGBX rows) filled, or false with job->reason set.
bool runJob(JpegJob* job) {
  job->info.err = jpeg_std_error(&job->errors);
  job->errors.error_exit = failJob;
  job->errors.emit_message = warnJob;
  job->info.client_data = job;
  // Cleared before setjmp, so an error ahead of the allocation frees a null pointer, which is
  // harmless.
  job->pixels = nullptr;
  // Zero on the first pass, nonzero when failJob jumps here. The job is on the heap, so its fields
  // keep their latest values across the jump.
  if (setjmp(job->exit)) {
    jpeg_destroy_decompress(&job->info);
    std::free(job->pixels);
    job->pixels = nullptr;
    return false;
  }
  jpeg_create_decompress(&job->info);
  jpeg_mem_src(&job->info, job->data, job->size);
  jpeg_read_header(&job->info, TRUE);
  // Must be set between reading the header and starting the decompression; it gives four bytes per
  // pixel, so a row of 100 pixels takes 400.
  job->info.out_color_space = JCS_EXT_RGBX;
  jpeg_start_decompress(&job->info);
  job->width = static_cast<int>(job->info.output_width);
  job->height = static_cast<int>(job->info.output_height);
  const size_t stride = static_cast<size_t>(job->width) * 4;
  if (static_cast<long long>(job->width) * job->height > kMaxPixels) {
    std::snprintf(job->reason, sizeof job->reason, "imagen demasiado grande");
    jpeg_destroy_decompress(&job->info);
    return false;
  }
  job->pixels = static_cast<unsigned char*>(std::malloc(stride * job->height));
  if (!job->pixels) {
    std::snprintf(job->reason, sizeof job->reason, "sin memoria");
    jpeg_destroy_decompress(&job->info);
    return false;
  }
  while (job->info.output_scanline < job->info.output_height) {
    JSAMPROW row = job->pixels + stride * job->info.output_scanline;
    jpeg_read_scanlines(&job->info, &row, 1);
  }
  jpeg_finish_decompress(&job->info);
  jpeg_destroy_decompress(&job->info);
  return true;
}

}  // namespace

QImage decodeJpeg(const QByteArray& data, QString* reason) {
  JpegJob* job = static_cast<JpegJob*>(std::calloc(1, sizeof(JpegJob)));
  if (!job) {
    if (reason) *reason = QStringLiteral("sin memoria");
    return {};
  }
  job->data = reinterpret_cast<const unsigned char*>(data.constData());
  job->size = static_cast<unsigned long>(data.size());
  QImage image;
  if (runJob(job)) {
    // The image uses the buffer without copying it and calls std::free on it when the last copy
    // goes, so only the job is freed below.
    image = QImage(job->pixels, job->width, job->height, job->width * 4, QImage::Format_RGBX8888,
                   std::free, job->pixels);
  } else if (reason) {
    *reason = QString::fromLocal8Bit(job->reason);
  }
  std::free(job);
  return image;
}

QImage decodeJpegFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error(
        QStringLiteral("No se puede abrir la imagen %1").arg(path).toStdString());
  }
  QString reason;
  QImage image = decodeJpeg(file.readAll(), &reason);
  if (image.isNull()) {
    throw std::runtime_error(
        QStringLiteral("%1 no es una imagen JPEG válida (%2)").arg(path, reason).toStdString());
  }
  return image;
}
