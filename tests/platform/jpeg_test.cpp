/*
 * Encodes small pictures in memory and decodes them again, comparing size and colours within a
 * tolerance because JPEG is lossy. The two entry points fail differently: decodeJpeg() returns a
 * null image and fills in a reason, while decodeJpegFile() throws an error that names the file.
 * Damaged or foreign input is derived from the same test picture where possible.
 */
#include <gtest/gtest.h>
#include <QBuffer>
#include <QImage>

#include "platform/jpeg.h"
#include "support/desk_test.h"

namespace {

// Quality 95 keeps the loss small enough for the colour tolerances below. A failed save is
// recorded, but the bytes are still returned.
QByteArray encodedJpeg(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "JPG", 95));
  return bytes;
}

// Columns 0 to 19 are red and 20 to 39 blue, so swapped colour channels or a mirrored picture
// would show.
QImage twoColourPicture() {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(QColor(200, 30, 30));
  for (int y = 0; y < 30; ++y) {
    for (int x = 20; x < 40; ++x) image.setPixelColor(x, y, QColor(20, 40, 220));
  }
  return image;
}

TEST(JpegTest, DecodesSizeAndColours) {
  QString reason;
  const QImage image = decodeJpeg(encodedJpeg(twoColourPicture()), &reason);
  ASSERT_FALSE(image.isNull()) << reason.toStdString();
  EXPECT_EQ(image.size(), QSize(40, 30));
  // Sampled at x = 5 and x = 35, well away from the edge at x = 20, where compression mixes the
  // two colours.
  const QColor left = image.pixelColor(5, 15);
  const QColor right = image.pixelColor(35, 15);
  EXPECT_NEAR(left.red(), 200, 12);
  EXPECT_NEAR(left.blue(), 30, 12);
  EXPECT_NEAR(right.red(), 20, 12);
  EXPECT_NEAR(right.blue(), 220, 12);
}

TEST(JpegTest, DecodesGreyscale) {
  QImage grey(16, 16, QImage::Format_Grayscale8);
  grey.fill(128);
  // Passes no place for a reason, which a successful decode must accept.
  const QImage image = decodeJpeg(encodedJpeg(grey), nullptr);
  ASSERT_FALSE(image.isNull());
  EXPECT_NEAR(image.pixelColor(8, 8).green(), 128, 4);
}

struct BadJpeg {
  const char* name;
  // A function, so the pictures are encoded when the test runs and not while the global table is
  // initialised before main().
  QByteArray (*bytes)();
};

void PrintTo(const BadJpeg& c, std::ostream* out) { *out << c.name; }

// The PNG is a valid picture in the wrong format; the last two cases are JPEG data cut short.
// first(200) requires the encoded picture to be at least 200 bytes long.
const BadJpeg kBad[] = {
    {"empty", [] { return QByteArray(); }},
    {"text", [] { return QByteArray("not a picture at all\n"); }},
    {"png",
     [] {
       QByteArray png;
       QBuffer buffer(&png);
       buffer.open(QIODevice::WriteOnly);
       twoColourPicture().save(&buffer, "PNG");
       return png;
     }},
    {"truncated",
     [] {
       const QByteArray whole = encodedJpeg(twoColourPicture());
       return whole.first(whole.size() / 2);
     }},
    {"header only", [] { return encodedJpeg(twoColourPicture()).first(200); }},
};

class BadJpegTest : public testing::TestWithParam<BadJpeg> {};

TEST_P(BadJpegTest, FailsWithAReason) {
  QString reason;
  // A partly decoded picture would fail here too: damaged input must give no image at all.
  EXPECT_TRUE(decodeJpeg(GetParam().bytes(), &reason).isNull());
  EXPECT_FALSE(reason.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BadJpegTest, testing::ValuesIn(kBad),
                         [](const auto& info) { return testName(info.param.name); });

class JpegFileTest : public DeskTest {};

// Covers a file that does not exist and one that exists but holds no JPEG. An exception not
// derived from std::runtime_error escapes the catch and fails the test.
TEST_F(JpegFileTest, FileFailuresNameTheFile) {
  writeFile("text.jpg", "hello");
  for (const char* name : {"missing.jpg", "text.jpg"}) {
    try {
      decodeJpegFile(QString::fromLatin1(name));
      // Reached only if nothing was thrown; it does not end the test, so the next name is still
      // tried.
      ADD_FAILURE() << name << " decoded";
    } catch (const std::runtime_error& failure) {
      EXPECT_TRUE(QString::fromUtf8(failure.what()).contains(QLatin1String(name)))
          << failure.what();
    }
  }
  // The counterpart to the failures: a good file addressed by the same kind of relative name
  // decodes.
  writeFile("good.jpg", encodedJpeg(twoColourPicture()));
  EXPECT_EQ(decodeJpegFile("good.jpg").size(), QSize(40, 30));
}

}  // namespace
