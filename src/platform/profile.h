#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// An INI profile file read with the Windows profile rules: "[section]" headers and "key=value"
// lines; section and key names match regardless of (ASCII) case; a value is the text after the
// first '=', without surrounding blanks, its bytes kept as they stand. The first section of a
// name and, in it, the first key of a name are the ones read. Lines without '=' and lines
// starting with ';' are ignored, as are keys before the first section. A file that cannot be
// read is an empty profile.
class IniProfile final {
 public:
  IniProfile() = default;
  static IniProfile fromFile(const QString& path);
  static IniProfile fromBytes(const QByteArray& content);

  bool hasSection(const QByteArray& section) const;
  std::optional<QByteArray> value(const QByteArray& section, const QByteArray& key) const;

 private:
  struct Entry {
    QByteArray key;
    QByteArray value;
  };
  struct Section {
    QByteArray name;
    QList<Entry> entries;
  };
  const Section* findSection(const QByteArray& name) const;

  QList<Section> m_sections;
};
