/*
 * Between its constructor and destructor a ToolkitWarnings stands in as Qt's message handler,
 * keeping warnings and critical messages and passing every message on. The handler is static, so
 * s_recorder leads it to the object.
 */
#include "support/warnings.h"

namespace {

ToolkitWarnings* s_recorder = nullptr;

}  // namespace

ToolkitWarnings::ToolkitWarnings() {
  s_recorder = this;
  m_previous = qInstallMessageHandler(&ToolkitWarnings::record);
}

ToolkitWarnings::~ToolkitWarnings() {
  qInstallMessageHandler(m_previous);
  s_recorder = nullptr;
}

void ToolkitWarnings::record(QtMsgType type, const QMessageLogContext& context,
                             const QString& text) {
  if (s_recorder && (type == QtWarningMsg || type == QtCriticalMsg)) s_recorder->m_seen << text;
  if (s_recorder && s_recorder->m_previous) s_recorder->m_previous(type, context, text);
}
