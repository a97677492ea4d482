/*
 * Builds the table layer's exception, with NULs replaced in what() but kept in message(), and cuts
 * quoted input through visibleText() with kQuotedLength.
 */
#include "data/engine_error.h"

#include "platform/visible_text.h"

namespace {

constexpr qsizetype kQuotedLength = 100;

}  // namespace

EngineError::EngineError(const QString& message, const QString& table, const QString& field)
    : std::runtime_error(QString(message).replace(QChar(0), QChar(0x2400)).toStdString()),
      m_message(message),
      m_table(table),
      m_field(field) {}

QString quotedInput(const QString& text) { return visibleText(text, kQuotedLength); }
