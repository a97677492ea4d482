// The report component's pagination at its edges: bands that fill a page to the last hundredth
// of a millimetre stay on it, and a band taller than a page still prints and ends the report.
#include "report/band_report.h"
#include "data/table.h"
#include "support/desk_test.h"

namespace {

class BandReportTest : public DeskTest {
 protected:
  // A table of `rows` numbered rows.
  void makeRows(int rows) {
    m_rows.addFieldDef({"id", FieldType::AutoInc});
    m_rows.addIndexDef({"Primary", "id", IndexOption::Primary | IndexOption::Unique});
    m_rows.createTable();
    m_rows.open();
    for (int i = 0; i < rows; ++i) {
      m_rows.insert();
      m_rows.post();
    }
  }

  // A sheet 100 mm high with 10 mm margins: 80 mm for bands, 60 of them below the headings.
  BandReport report(double detailHeight) {
    BandReport r;
    r.page.height = 100;
    r.title = {10.1, {}, false};
    r.columnHeader = {9.9, {}, true};
    r.detail = {detailHeight, {{0, 0, {}, {}, fieldValue(&m_rows, QStringLiteral("id"))}}, false};
    r.masterData = &m_rows;
    return r;
  }

  // The first text of each detail band, page by page.
  static QList<QStringList> detailsByPage(const BandReport& r) {
    QList<QStringList> pages;
    r.layOut([&](const ReportPage& page) {
      QStringList ids;
      for (const PlacedBand& band : page.bands) {
        if (band.band == &r.detail) ids << band.texts.value(0);
      }
      pages << ids;
    });
    return pages;
  }

  Table m_rows{QStringLiteral("datos/filas.db")};
};

QStringList numbers(int from, int to) {
  QStringList list;
  for (int i = from; i <= to; ++i) list << QString::number(i);
  return list;
}

TEST_F(BandReportTest, BandsThatFillThePageExactlyStayOnIt) {
  makeRows(51);
  // 50 bands of 1.2 mm make 60 mm; added up in binary fractions they reach a little more.
  EXPECT_EQ(detailsByPage(report(1.2)), QList<QStringList>({numbers(1, 50), {"51"}}));
}

TEST_F(BandReportTest, BandTallerThanAPagePrintsBelowTheHeadingsOfAPageOfItsOwn) {
  makeRows(2);
  EXPECT_EQ(detailsByPage(report(150)), QList<QStringList>({{"1"}, {"2"}}));
}

}  // namespace
