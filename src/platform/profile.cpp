/*
 * Turns the bytes of an INI file into an ordered list of sections with their entries, and looks
 * values up in it by linear search. Reading from a path ends in the same parser as reading from
 * memory; it makes a single pass over a view of the input and copies out the trimmed pieces.
 * Duplicates stay in the list, and lookups return at the first match, so file order decides which
 * one counts.
 */
#include "platform/profile.h"

#include <QFile>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

QByteArray trimmedBlanks(QByteArrayView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.sliced(begin, end - begin).toByteArray();
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Names fold ASCII letters only; other bytes must be equal.
bool sameName(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace

IniProfile IniProfile::fromFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return fromBytes(file.readAll());
}

IniProfile IniProfile::fromBytes(const QByteArray& content) {
  IniProfile profile;
  QByteArrayView rest(content);
  // A UTF-8 byte order mark left in place would stand before the first '[' and hide that header,
  // losing its keys.
  if (rest.startsWith("\xEF\xBB\xBF")) rest = rest.sliced(3);
  Section* current = nullptr;
  while (!rest.isEmpty()) {
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != '\n' && rest[end] != '\r') ++end;
    const QByteArray line = trimmedBlanks(rest.first(end));
    rest = rest.sliced(end);
    while (!rest.isEmpty() && (rest.front() == '\n' || rest.front() == '\r')) rest = rest.sliced(1);

    if (line.startsWith('[')) {
      const qsizetype close = line.indexOf(']');
      // Without a ']' the name runs to the end of the line: "[Red" gives length 4 - 1 = 3, "Red",
      // the same as "[Red]" with its bracket at index 4.
      const QByteArray name =
          trimmedBlanks(QByteArrayView(line).sliced(1, (close < 0 ? line.size() : close) - 1));
      profile.m_sections.append({name, {}});
      // Appending may move the sections in memory, so the pointer is taken anew after each append.
      current = &profile.m_sections.back();
      continue;
    }
    const qsizetype equals = line.indexOf('=');
    if (!current || line.startsWith(';') || equals < 0) continue;
    current->entries.append({trimmedBlanks(QByteArrayView(line).first(equals)),
                             trimmedBlanks(QByteArrayView(line).sliced(equals + 1))});
  }
  return profile;
}

const IniProfile::Section* IniProfile::findSection(const QByteArray& name) const {
  for (const Section& section : m_sections) {
    if (sameName(section.name, name)) return &section;
  }
  return nullptr;
}

bool IniProfile::hasSection(const QByteArray& section) const { return findSection(section); }

std::optional<QByteArray> IniProfile::value(const QByteArray& section,
                                            const QByteArray& key) const {
  const Section* found = findSection(section);
  if (!found) return std::nullopt;
  for (const Entry& entry : found->entries) {
    if (sameName(entry.key, key)) return entry.value;
  }
  return std::nullopt;
}
