// The billing information's rules: the payment filters and the accountant's CSV.
#include <gtest/gtest.h>

#include "billing/billing_info.h"

namespace {

TEST(PaymentFilterTest, NamesBothEndsAsDayMonthYear) {
  EXPECT_EQ(paymentFilter(QDate(2005, 3, 1), QDate(2005, 3, 31)),
            QStringLiteral("[fechaP] >= '01/03/2005' AND [fechaP] <= '31/03/2005'"));
}

struct CsvCase {
  const char* name;
  QChar decimal;
  QByteArray expected;
};

class BillingCsvTest : public testing::TestWithParam<CsvCase> {};

TEST_P(BillingCsvTest, WritesTotalsThenTheUnpaidListQuotingWhatNeedsIt) {
  const CsvCase& c = GetParam();
  const QString comma = c.decimal == u',' ? QStringLiteral("1234,5") : QStringLiteral("1234.5");
  const BillingSheet sheet{QStringLiteral("01/03/2005"),
                           QStringLiteral("31/03/2005"),
                           comma,
                           QStringLiteral("0"),
                           {QStringLiteral("id"), QStringLiteral("Nombre")},
                           {{QStringLiteral("7"), QStringLiteral("Ana; \"la\" de Pérez")},
                            {QStringLiteral("8"), QString()}}};
  EXPECT_EQ(billingCsv(sheet, c.decimal), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BillingCsvTest,
                         testing::Values(CsvCase{"DecimalComma", u',',
                                                 "\xEF\xBB\xBF"
                                                 "Periodo:;01/03/2005;31/03/2005\r\n"
                                                 "Facturaci\xC3\xB3n por Abonados:;1234,5\r\n"
                                                 "Facturaci\xC3\xB3n por Ocacionales:;0\r\n"
                                                 "\r\n"
                                                 "Impagados\r\n"
                                                 "id;Nombre\r\n"
                                                 "7;\"Ana; \"\"la\"\" de P\xC3\xA9rez\"\r\n"
                                                 "8;\r\n"},
                                         CsvCase{"DecimalPoint", u'.',
                                                 "\xEF\xBB\xBF"
                                                 "Periodo:,01/03/2005,31/03/2005\r\n"
                                                 "Facturaci\xC3\xB3n por Abonados:,1234.5\r\n"
                                                 "Facturaci\xC3\xB3n por Ocacionales:,0\r\n"
                                                 "\r\n"
                                                 "Impagados\r\n"
                                                 "id,Nombre\r\n"
                                                 "7,\"Ana; \"\"la\"\" de P\xC3\xA9rez\"\r\n"
                                                 "8,\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
