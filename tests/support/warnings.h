#pragma once

#include <QStringList>
#include <QtGlobal>

// The toolkit's warnings while it lives (those it would print on standard error), for a test to
// expect none: a warning such as "closeEditor called with an editor that does not belong to this
// view" tells of a fault that the visible outcome may not show yet.
//
//   const ToolkitWarnings warnings;
//   ... drive the window ...
//   EXPECT_EQ(warnings.seen(), QStringList());
class ToolkitWarnings {
 public:
  ToolkitWarnings();
  ~ToolkitWarnings();
  ToolkitWarnings(const ToolkitWarnings&) = delete;
  ToolkitWarnings& operator=(const ToolkitWarnings&) = delete;

  const QStringList& seen() const { return m_seen; }

 private:
  static void record(QtMsgType type, const QMessageLogContext& context, const QString& text);

  QStringList m_seen;
  QtMessageHandler m_previous = nullptr;
};
