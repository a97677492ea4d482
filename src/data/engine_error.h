#pragma once

#include <QString>
#include <stdexcept>

// The one error of the table layer: a Spanish message that names the table and, where there is
// one, the field. what() gives the full message in UTF-8, ready for the error box: a NUL the
// message holds is shown as "␀" there, so that a reader of the C string gets all of it.
class EngineError final : public std::runtime_error {
 public:
  explicit EngineError(const QString& message, const QString& table = {},
                       const QString& field = {});

  QString message() const { return m_message; }
  QString table() const { return m_table; }
  QString field() const { return m_field; }

 private:
  QString m_message;
  QString m_table;
  QString m_field;
};

// An input (typed, stored by another program, a filter) as a message quotes it: its first
// characters, enough to recognise it, with its control characters visible.
QString quotedInput(const QString& text);
