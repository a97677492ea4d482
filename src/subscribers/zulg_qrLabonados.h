#pragma once

#include <QWidget>

#include "report/band_report.h"

class Table;

// The subscriber list report: every subscriber in ida order, whatever their status, each followed
// by their vehicles in idCard order, on A4 pages. The subscriber file builds it for one preview
// and destroys it after; its cursors are its own and open only for the preview.
class TqrLAbonados final : public QWidget {
  Q_OBJECT

 public:
  explicit TqrLAbonados(QWidget* owner);
  ~TqrLAbonados() override;

  Table* const TbAbonados;   // primary order (ida)
  Table* const TbVehiculos;  // detail of TbAbonados, order iAbonados (ida, then idCard)

  const BandReport& report() const { return m_report; }

  // Opens the cursors, lays the report out and shows it in the preview window, from which the
  // user pages through it, prints it or saves it as PDF. Returns when the preview closes.
  void Preview();

 private:
  void defineBands();

  BandReport m_report;
};
