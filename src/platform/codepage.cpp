#include "platform/codepage.h"

#include <iconv.h>
#include <QSysInfo>

#include <cstring>

namespace {

// The character of one byte alone, or nothing when the byte is no character by itself.
std::optional<char32_t> characterOf(iconv_t converter, unsigned char byte) {
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  char in = static_cast<char>(byte);
  char out[8];
  char* inPtr = &in;
  char* outPtr = out;
  size_t inLeft = 1;
  size_t outLeft = sizeof out;
  if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
    return std::nullopt;
  }
  if (inLeft != 0 || sizeof out - outLeft != 4) return std::nullopt;
  char32_t character = 0;
  std::memcpy(&character, out, 4);
  return character;
}

}  // namespace

std::optional<CodePage> CodePage::named(const QString& name) {
  const QByteArray iconvName = name.trimmed().toLatin1();
  if (iconvName.isEmpty()) return std::nullopt;
  // Native-endian UTF-32 without a byte order mark.
  const iconv_t converter = iconv_open(
      QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-32LE" : "UTF-32BE", iconvName.data());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;

  CodePage page;
  page.m_name = name.trimmed();
  bool keepsAscii = true;
  int highCharacters = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const auto character = characterOf(converter, static_cast<unsigned char>(byte));
    if (byte < 0x80) keepsAscii = keepsAscii && character == char32_t(byte);
    if (byte >= 0x80 && character) ++highCharacters;
    page.m_characters[byte] = character.value_or(char32_t(byte));
  }
  iconv_close(converter);
  // A multi-byte encoding (UTF-8, GBK) has no byte above 0x7F that is a character alone.
  if (!keepsAscii || highCharacters == 0) return std::nullopt;
  for (int byte = 255; byte >= 0; --byte) {
    page.m_bytes.insert(page.m_characters[byte], static_cast<unsigned char>(byte));
  }
  return page;
}

const CodePage& CodePage::windows1252() {
  static const CodePage page = [] {
    if (auto known = named(QStringLiteral("Windows-1252"))) return *known;
    // Without the iconv module, Latin-1: the same page but for the bytes 80 to 9F.
    CodePage latin1;
    latin1.m_name = QStringLiteral("ISO-8859-1");
    for (int byte = 0; byte < 256; ++byte) {
      latin1.m_characters[byte] = char32_t(byte);
      latin1.m_bytes.insert(char32_t(byte), static_cast<unsigned char>(byte));
    }
    return latin1;
  }();
  return page;
}

QString CodePage::decode(QByteArrayView bytes) const {
  QString text;
  text.reserve(bytes.size());
  for (char byte : bytes) {
    const char32_t character = m_characters[static_cast<unsigned char>(byte)];
    text += QString::fromUcs4(&character, 1);
  }
  return text;
}

QByteArray CodePage::encode(QStringView text, char missing) const {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (const char32_t character : text.toUcs4()) {
    const auto found = m_bytes.constFind(character);
    bytes += found == m_bytes.cend() ? missing : static_cast<char>(*found);
  }
  return bytes;
}
