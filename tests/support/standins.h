#pragma once

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/dialogs.h"
#include "platform/file_dialogs.h"
#include "platform/sound.h"
#include "support/core_standins.h"

// Test counterparts of the windows' platform stand-ins. DeskTest installs fresh ones for every
// test; see desk_test.h.

// One box the program showed.
struct ShownBox {
  enum class Kind { Message, Confirm, Input, Error };
  Kind kind;
  QString title;
  QString text;  // the message, or the prompt of a confirmation or an input box
  bool masked = false;
};

// Answers boxes from queues and records every box shown, error boxes included. A confirmation or
// input box with no answer queued fails the test (and answers Cancel).
class ScriptedResponder final : public Responder {
 public:
  void queueConfirm(bool ok) { m_confirms.enqueue(ok); }
  void queueInput(std::optional<QString> answer) { m_inputs.enqueue(std::move(answer)); }
  qsizetype pendingAnswers() const { return m_confirms.size() + m_inputs.size(); }

  const QList<ShownBox>& shown() const { return m_shown; }
  QStringList texts() const;     // every box, in order
  QStringList messages() const;  // plain message boxes only
  QStringList errors() const;    // standard error boxes only
  void clear() { m_shown.clear(); }

  void message(const QString& text, const QString& title) override;
  bool confirm(const QString& text, const QString& title) override;
  std::optional<QString> input(const QString& title, const QString& prompt, const QString& initial,
                               bool masked) override;
  void error(const QString& text) override;

 private:
  QStringList textsOf(ShownBox::Kind kind) const;

  QQueue<bool> m_confirms;
  QQueue<std::optional<QString>> m_inputs;
  QList<ShownBox> m_shown;
};

// Answers the save dialog from a queue (a path, or nullopt for Cancel) and records the suggested
// names asked with; a dialog with no answer queued fails the test and answers Cancel.
class ScriptedSaveChooser final : public SaveFileChooser {
 public:
  void queueAnswer(std::optional<QString> path) { m_answers.enqueue(std::move(path)); }
  const QStringList& suggestedNames() const { return m_suggested; }
  std::optional<QString> chooseSaveFile(QWidget* owner, const QString& title,
                                        const QString& nameFilter,
                                        const QString& suggestedName) override;

 private:
  QQueue<std::optional<QString>> m_answers;
  QStringList m_suggested;
};

// Records the sounds asked for, in order, as the path was given.
class SoundRecorder final : public SoundPlayer {
 public:
  void play(const QString& path) override { m_played.append(path); }
  const QStringList& played() const { return m_played; }

 private:
  QStringList m_played;
};
