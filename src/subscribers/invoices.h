#pragma once

#include <QDate>
#include <optional>

#include "data/table.h"
#include "values/datetime.h"
#include "values/money.h"

// The idc of a ticket-desk sale; every other row of TbFacturas is a subscriber's invoice, its
// idc the subscriber's ida.
inline constexpr int kOccasionalIdc = -1;

// A row of TbFacturas. An empty date is a null QDate, an empty time or amount nullopt: each is
// stored as an empty field.
struct InvoiceRecord {
  int id = 0;  // given by the table when the row is appended
  int idc = 0;
  QDate fechaE;
  QDate fechaS;
  std::optional<DateTime> horaE;  // the fraction of a day
  std::optional<DateTime> horaS;
  std::optional<Money> importe;
  bool pagado = false;
  QDate fechaP;

  bool operator==(const InvoiceRecord&) const = default;
};

// The current row of the invoice table.
InvoiceRecord readInvoice(Table& invoices);

// Appends the invoice as a new row and gives its id; the cursor stays on it. Empty fields are
// left empty. A write that fails leaves no row and the table browsing, and is thrown on.
int appendInvoice(Table& invoices, const InvoiceRecord& invoice);

// The fields an append writes, looked up once on the open invoice table for a run of appends
// (valid while the table stays open).
class InvoiceAppender final {
 public:
  explicit InvoiceAppender(Table& invoices);
  // As appendInvoice.
  int append(const InvoiceRecord& invoice);

 private:
  Table& m_invoices;
  Field m_id, m_idc, m_fechaE, m_horaE, m_fechaS, m_horaS, m_importe, m_pagado, m_fechaP;
};
