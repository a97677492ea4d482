#pragma once

// The billing windows on real tables in the test's datos/, which the subscriber file has
// created; rows are seeded and read back with the subscriber file tests' helpers.

#include "data/schema.h"
#include "subscribers/subscriber_fixture.h"

class BillingTest : public SubscriberFileTest {
 protected:
  void SetUp() override {
    SubscriberFileTest::SetUp();
    for (const TableSchema* schema : {&abonadosSchema(), &facturasSchema()}) {
      Table table(QStringLiteral("datos/%1.db").arg(schema->name));
      applyCreationRule(table, *schema);
    }
  }

  // An invoice row paid on fechaP (none: unpaid); idc -1 is a ticket-desk sale.
  static int addPaidRow(int idc, Money importe, const QDate& fechaP) {
    const QDate period = fechaP.isValid() ? fechaP : QDate(2025, 3, 1);
    const int id = addInvoice(idc, period, period, importe, fechaP.isValid());
    if (fechaP.isValid()) {
      Table invoices(QStringLiteral("datos/TbFacturas.db"));
      invoices.open();
      invoices.locate(QStringLiteral("id"), id);
      invoices.fieldByName(QStringLiteral("fechaP")).setAsDateTime(dateToDateTime(fechaP));
      invoices.post();
    }
    return id;
  }
};

// One billing window, built by the test.
template <class Window>
class BillingWindowTest : public BillingTest {
 protected:
  void TearDown() override {
    m_window.reset();
    BillingTest::TearDown();
  }
  Window& openWindow() {
    m_window = std::make_unique<Window>(nullptr);
    return *m_window;
  }
  template <class W>
  W* part(const char* name) {
    return ::control<W>(*m_window, name);
  }

  std::unique_ptr<Window> m_window;
};
