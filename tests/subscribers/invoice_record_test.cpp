// The invoice row of TbFacturas as a value: appended and read back, empty fields stored empty,
// and an append that fails leaves no row.
#include <gtest/gtest.h>

#include "data/schema.h"
#include "data/table_fixture.h"
#include "subscribers/invoices.h"

// Beside the type, where GoogleTest looks for it.
void PrintTo(const InvoiceRecord& r, std::ostream* os) {
  *os << "{id " << r.id << ", idc " << r.idc << ", " << r.fechaE.toString(Qt::ISODate).toStdString()
      << " " << r.horaE.value_or(-1) << " to " << r.fechaS.toString(Qt::ISODate).toStdString()
      << " " << r.horaS.value_or(-1) << ", importe " << r.importe.value_or(-1) << ", pagado "
      << r.pagado << " on " << r.fechaP.toString(Qt::ISODate).toStdString() << "}";
}

namespace {

class InvoiceRecordTest : public TableTest {};

TEST_F(InvoiceRecordTest, AnAppendedRowReadsBackAsWritten) {
  InvoiceRecord sale;
  sale.idc = kOccasionalIdc;
  sale.fechaE = QDate(2025, 3, 14);
  sale.horaE = timeToDateTime(QTime(9, 30, 15, 250));
  sale.fechaS = QDate(2025, 3, 15);
  sale.horaS = timeToDateTime(QTime(18, 5));
  sale.importe = 12 * kMoneyScale + 3456;
  sale.pagado = true;
  sale.fechaP = QDate(2025, 3, 15);
  InvoiceRecord invoice;
  invoice.idc = 7;
  invoice.fechaE = QDate(2025, 4, 1);
  invoice.fechaS = QDate(2025, 5, 1);
  invoice.importe = 30 * kMoneyScale;

  auto table = openTable(facturasSchema());
  for (InvoiceRecord written : {sale, invoice}) {
    written.id = appendInvoice(*table, written);
    EXPECT_GT(written.id, 0);
    EXPECT_EQ(readInvoice(*table), written);
    ASSERT_TRUE(table->locate(facturas::kId, written.id));
    EXPECT_EQ(readInvoice(*table), written);
  }
  EXPECT_EQ(RawFile(pathOf("datos/TbFacturas.db"))
                .rows("SELECT idc, horaE, horaS, pagado, fechaP FROM TbFacturas ORDER BY id"),
            "-1|09:30:15.250|18:05:00.000|1|2025-03-15\n7|NULL|NULL|0|NULL");
}

// A file whose table lacks a field the row gives: the append stops with the engine's error and
// leaves neither a row nor the table in insert.
TEST_F(InvoiceRecordTest, AnAppendThatFailsLeavesNoRow) {
  {
    Table older(QStringLiteral("datos/TbFacturas.db"));
    for (const FieldDef& field : facturasSchema().fields) {
      if (field.name != QLatin1String(facturas::kHoraE)) older.addFieldDef(field);
    }
    older.createTable();
  }
  Table table(QStringLiteral("datos/TbFacturas.db"));
  table.open();
  InvoiceRecord sale;
  sale.idc = kOccasionalIdc;
  sale.fechaE = QDate(2025, 3, 14);
  sale.horaE = timeToDateTime(QTime(9, 30));
  EXPECT_THROW(appendInvoice(table, sale), EngineError);
  EXPECT_EQ(table.state(), TableState::Browse);
  EXPECT_EQ(table.recordCount(), 0);
}

}  // namespace
