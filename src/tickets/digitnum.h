#pragma once

#include <QLCDNumber>

// A seven-segment number display: shows the whole integer given to SetCadena, with as many
// digits as it needs and at least minimumDigits, and gives back the number it shows.
class DigitNum final : public QLCDNumber {
  Q_OBJECT
 public:
  explicit DigitNum(QWidget* parent = nullptr);

  void SetCadena(qint64 number);
  qint64 number() const { return m_number; }

  void setMinimumDigits(int digits);  // 2 unless set; shorter numbers get leading zeros
  int minimumDigits() const { return m_minimumDigits; }

 private:
  qint64 m_number = 0;
  int m_minimumDigits = 2;
};
