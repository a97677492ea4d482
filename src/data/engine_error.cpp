/*
 * Gives the base class the message as UTF-8 and keeps the QString for display.
 */
#include "data/engine_error.h"

EngineError::EngineError(const QString& message, const QString& table, const QString& field)
    : std::runtime_error(message.toStdString()),
      m_message(message),
      m_table(table),
      m_field(field) {}
