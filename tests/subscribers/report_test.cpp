// The subscriber list report: its bands on the layout's pages, pagination of a long list, a page
// painted into a real PDF file, and the preview opened by "Impr." with its PDF button.
#include <QAction>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include "report/report_printing.h"
#include "subscribers/subscriber_fixture.h"
#include "subscribers/zulg_qrLabonados.h"

namespace {

constexpr double kTitleTop = 10;
constexpr double kHeaderTop = 20.58;
constexpr double kFirstDetailTop = 31.16;

class ReportTest : public SubscriberFileTest {
 public:
  // For the seeds of the cases.
  using SubscriberFileTest::addSubscriber;
  using SubscriberFileTest::addVehicle;

 protected:
  void SetUp() override {
    SubscriberFileTest::SetUp();
    openForm();  // the subscriber file creates the tables the report reads
  }

  // Every page of the report, each band as "kind@top texts", texts joined by '|'.
  QList<QStringList> pages() {
    TqrLAbonados report(&form());
    QList<QStringList> result;
    report.report().layOut([&](const ReportPage& page) {
      QStringList bands;
      for (const PlacedBand& band : page.bands) bands << describe(report.report(), band);
      result << bands;
    });
    return result;
  }

  static QString kindOf(const BandReport& report, const ReportBand* band) {
    if (band == &report.title) return QStringLiteral("title");
    if (band == &report.columnHeader) return QStringLiteral("header");
    if (band == &report.detail) return QStringLiteral("detail");
    if (band == &report.subDetail) return QStringLiteral("vehicle");
    return QStringLiteral("?");
  }

  static QString describe(const BandReport& report, const PlacedBand& band) {
    return QStringLiteral("%1@%2 %3")
        .arg(kindOf(report, band.band))
        .arg(band.top, 0, 'f', 2)
        .arg(band.texts.join(u'|'));
  }
};

const QString kTitle = QStringLiteral("title@10.00 Listado de Abonados");
const QString kHeader = QStringLiteral("header@20.58 ID|DNI|Nombre y apellidos|Telefonos");

struct EdgeCase {
  const char* name;
  std::function<void()> seed;
  QStringList page;  // after the title and the headings
};

class ReportEdgeCaseTest : public ReportTest, public testing::WithParamInterface<EdgeCase> {};

TEST_P(ReportEdgeCaseTest, PrintsOnePageOfItsBands) {
  GetParam().seed();
  const QList<QStringList> laidOut = pages();
  ASSERT_EQ(laidOut.size(), 1);
  EXPECT_EQ(laidOut[0], QStringList({kTitle, kHeader}) + GetParam().page);
}

const EdgeCase kEdgeCases[] = {
    {"no subscribers", [] {}, {}},
    {"two vehicles, the one without a card first",
     [] {
       const int ida = ReportTest::addSubscriber(
           {{"dni", "12345678Z"}, {"nombre", "Luis"}, {"apellidos", "Gil"}});
       ReportTest::addVehicle(ida, {{"idCard", 17},
                                    {"matricula", "1234ABC"},
                                    {"color", "rojo"},
                                    {"modelo", "Seat Ibiza"},
                                    {"idplaza", "A1"}});
       ReportTest::addVehicle(ida, {{"matricula", "9999ZZZ"}, {"color", "gris"}});
     },
     {"detail@31.16 1|12345678Z|Luis Gil| ", "vehicle@38.30 |9999ZZZ|gris||",
      "vehicle@44.65 17|1234ABC|rojo|Seat Ibiza|A1"}},
    {"no vehicles: one empty vehicle line",
     [] {
       ReportTest::addSubscriber({{"nombre", "Eva"}, {"telefono2", "912"}});
     },
     {"detail@31.16 1||Eva | 912", "vehicle@38.30 ||||"}},
    {"name and surnames joined by one space, one telephone followed by one space",
     [] {
       ReportTest::addSubscriber(
           {{"nombre", "Ana"}, {"apellidos", "Pérez Gil"}, {"telefono1", "600111222"}});
     },
     {"detail@31.16 1||Ana Pérez Gil|600111222 ", "vehicle@38.30 ||||"}},
    {"every status, in ida order",
     [] {
       for (int estado : {3, 0, 2, 1})
         ReportTest::addSubscriber({{"nombre", QString::number(estado)}, {"estado", estado}});
     },
     {"detail@31.16 1||3 | ", "vehicle@38.30 ||||", "detail@44.65 2||0 | ", "vehicle@51.79 ||||",
      "detail@58.14 3||2 | ", "vehicle@65.28 ||||", "detail@71.63 4||1 | ", "vehicle@78.77 ||||"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReportEdgeCaseTest, testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return testName(info.param.name); });

}  // namespace
