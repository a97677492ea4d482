#pragma once

#include <QString>

class QWidget;

// Where a write or a verify stands: waiting for the writer, or how it came out. The card writer
// window says it in its status line; the ticket desk, which drives that window unseen, says the
// same on its own face.
struct WriterStatus {
  enum class Outcome { Waiting, Good, Bad };
  QString text;
  Outcome outcome = Outcome::Waiting;
};

// Colours the text of `line` for the outcome: green when good, red when bad, the line's usual
// colour while waiting.
void colourForWriterStatus(QWidget* line, WriterStatus::Outcome outcome);
