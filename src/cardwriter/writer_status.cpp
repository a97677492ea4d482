#include "cardwriter/writer_status.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

void colourForWriterStatus(QWidget* line, WriterStatus::Outcome outcome) {
  QPalette colours = line->palette();
  const QColor usual = QApplication::palette(line).color(QPalette::WindowText);
  colours.setColor(QPalette::WindowText, outcome == WriterStatus::Outcome::Good  ? QColor(0, 110, 0)
                                         : outcome == WriterStatus::Outcome::Bad ? QColor(170, 0, 0)
                                                                                 : usual);
  line->setPalette(colours);
}
