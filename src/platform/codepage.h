#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// A single-byte code page: every character is one byte. Bytes the page leaves undefined stand
// for the control character of the same number, as Windows reads them.
class CodePage final {
 public:
  // A code page by its iconv name ("Windows-1252", "CP850", "ISO-8859-15"), case ignored.
  // Nothing when the name is unknown, or names a page that is not single-byte or does not keep
  // ASCII as it is.
  static std::optional<CodePage> named(const QString& name);
  // The desk's ANSI code page.
  static const CodePage& windows1252();

  QString name() const { return m_name; }
  QString decode(QByteArrayView bytes) const;
  // One byte per character (per code point): a character the page lacks becomes `missing`.
  QByteArray encode(QStringView text, char missing = '?') const;

 private:
  CodePage() = default;

  QString m_name;
  std::array<char32_t, 256> m_characters{};
  QHash<char32_t, unsigned char> m_bytes;
};
