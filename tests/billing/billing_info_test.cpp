// The billing information's rules: the payment filters and the accountant's CSV.
#include <gtest/gtest.h>

#include "billing/billing_info.h"
#include "support/rules_test.h"

namespace {

// Both ends are inclusive, so a period of one day names the same date twice and still matches that
// day. Day and month are padded to two digits, and the occasional filter only adds the idc of
// ticket-desk sales, -1.
TEST(PaymentFilterTest, NamesBothEndsAsDayMonthYear) {
  EXPECT_EQ(paymentFilter(QDate(2005, 3, 1), QDate(2005, 3, 31)),
            QStringLiteral("[fechaP] >= '01/03/2005' AND [fechaP] <= '31/03/2005'"));
  EXPECT_EQ(
      occasionalPaymentFilter(QDate(2005, 3, 1), QDate(2005, 3, 1)),
      QStringLiteral("[fechaP] >= '01/03/2005' AND [fechaP] <= '01/03/2005' AND [idc] = '-1'"));
}

// One regional format and the exact bytes expected under it; comma picks the decimal mark, and
// with it the field separator.
struct CsvCase {
  const char* name;
  bool comma;
  QByteArray expected;
};

class BillingCsvTest : public RulesTest, public testing::WithParamInterface<CsvCase> {};

// Every amount with two decimals, the totals and the unpaid list's alike, so that a spreadsheet
// reads each as a number and a clerk reads them as money.
TEST_P(BillingCsvTest, WritesTotalsThenTheUnpaidListQuotingWhatNeedsIt) {
  const CsvCase& c = GetParam();
  // Must come before billingCsv, which receives only the decimal mark: the date style also
  // changes, from 1/3/2005 to 01/03/2005.
  if (!c.comma) useDecimalPoint();
  // Amounts are ten-thousandths: 12345000 is 1234.50 and 300000 is 30.00, while the zero total
  // must still show two decimals. The second row's null values must come out as empty fields, not
  // as zeros or dates.
  const BillingSheet sheet{
      QDate(2005, 3, 1),
      QDate(2005, 3, 31),
      12345000,
      0,
      {QStringLiteral("id"), QStringLiteral("Nombre"), QStringLiteral("importe"),
       QStringLiteral("Desde...")},
      {FieldType::AutoInc, FieldType::Text, FieldType::Currency, FieldType::Date},
      {{7, QStringLiteral("Ana; \"la\" de Pérez"), qlonglong(300000), QDate(2005, 3, 1)},
       {8, QVariant(), QVariant(), QVariant()}}};
  EXPECT_EQ(billingCsv(sheet, c.comma ? u',' : u'.'), c.expected);
}

// Fields are parted by a semicolon when the comma is the decimal mark, otherwise by a comma. The
// name is quoted in both cases: its inner quotes, doubled in the output, require it even where the
// semicolon is no separator. The leading three bytes are the UTF-8 byte order mark.
INSTANTIATE_TEST_SUITE_P(
    Cases, BillingCsvTest,
    testing::Values(CsvCase{"DecimalComma", true,
                            "\xEF\xBB\xBF"
                            "Periodo:;1/3/2005;31/3/2005\r\n"
                            "Facturaci\xC3\xB3n por Abonados:;1234,50\r\n"
                            "Facturaci\xC3\xB3n por Ocacionales:;0,00\r\n"
                            "\r\n"
                            "Impagados\r\n"
                            "id;Nombre;importe;Desde...\r\n"
                            "7;\"Ana; \"\"la\"\" de P\xC3\xA9rez\";30,00;1/3/2005\r\n"
                            "8;;;\r\n"},
                    CsvCase{"DecimalPoint", false,
                            "\xEF\xBB\xBF"
                            "Periodo:,01/03/2005,31/03/2005\r\n"
                            "Facturaci\xC3\xB3n por Abonados:,1234.50\r\n"
                            "Facturaci\xC3\xB3n por Ocacionales:,0.00\r\n"
                            "\r\n"
                            "Impagados\r\n"
                            "id,Nombre,importe,Desde...\r\n"
                            "7,\"Ana; \"\"la\"\" de P\xC3\xA9rez\",30.00,01/03/2005\r\n"
                            "8,,,\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
