/*
 * Plays the user's part in tests: each box or save dialog is recorded, then answered at once from
 * a queue filled beforehand. Recording comes first, so a box that finds its queue empty still
 * shows up in the record. An empty queue adds a test failure and returns the cancelling answer,
 * which lets the code under test carry on.
 */
#include "support/standins.h"

#include <gtest/gtest.h>

QStringList ScriptedResponder::texts() const {
  QStringList result;
  for (const ShownBox& box : m_shown) result.append(box.text);
  return result;
}

// Keeps the order in which the boxes were shown.
QStringList ScriptedResponder::textsOf(ShownBox::Kind kind) const {
  QStringList result;
  for (const ShownBox& box : m_shown) {
    if (box.kind == kind) result.append(box.text);
  }
  return result;
}

QStringList ScriptedResponder::messages() const { return textsOf(ShownBox::Kind::Message); }

QStringList ScriptedResponder::errors() const { return textsOf(ShownBox::Kind::Error); }

void ScriptedResponder::message(const QString& text, const QString& title) {
  m_shown.append({ShownBox::Kind::Message, title, text});
}

bool ScriptedResponder::confirm(const QString& text, const QString& title) {
  m_shown.append({ShownBox::Kind::Confirm, title, text});
  if (m_confirms.isEmpty()) {
    ADD_FAILURE() << "confirmation without a scripted answer: " << text.toStdString();
    return false;
  }
  // Confirmations and inputs have separate queues, so the order between the two kinds is not
  // checked.
  return m_confirms.dequeue();
}

std::optional<QString> ScriptedResponder::input(const QString& title, const QString& prompt,
                                                const QString&, bool masked) {
  m_shown.append({ShownBox::Kind::Input, title, prompt, masked});
  if (m_inputs.isEmpty()) {
    ADD_FAILURE() << "input box without a scripted answer: " << prompt.toStdString();
    return std::nullopt;
  }
  // A queued nullopt is a scripted Cancel and, unlike an empty queue, adds no failure.
  return m_inputs.dequeue();
}

void ScriptedResponder::error(const QString& text) {
  // Error boxes carry no title of their own, so an empty one is stored.
  m_shown.append({ShownBox::Kind::Error, QString(), text});
}

// Only the suggested name is recorded; the owner, title and filter are ignored.
std::optional<QString> ScriptedSaveChooser::chooseSaveFile(QWidget*, const QString&, const QString&,
                                                           const QString& suggestedName) {
  m_suggested.append(suggestedName);
  if (m_answers.isEmpty()) {
    ADD_FAILURE() << "save dialog without a scripted answer: " << suggestedName.toStdString();
    return std::nullopt;
  }
  return m_answers.dequeue();
}
