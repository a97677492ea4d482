/*
 * Resizes the display to fit each number before showing it.
 */
#include "tickets/digitnum.h"

DigitNum::DigitNum(QWidget* parent) : QLCDNumber(parent) {
  setSegmentStyle(QLCDNumber::Filled);
  setFrameShape(QFrame::NoFrame);
  SetCadena(0);
}

void DigitNum::SetCadena(qint64 number) {
  m_number = number;
  QString text =
      QString::number(number < 0 ? -number : number).rightJustified(m_minimumDigits, u'0');
  // The sign goes on after the padding, so with two minimum digits -5 becomes "-05" and takes
  // three places.
  if (number < 0) text.prepend(u'-');
  setDigitCount(int(text.size()));
  display(text);
}

void DigitNum::setMinimumDigits(int digits) {
  m_minimumDigits = qMax(1, digits);
  SetCadena(m_number);
}
