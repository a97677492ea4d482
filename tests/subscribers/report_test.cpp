// The subscriber list report: its bands on the layout's pages, pagination of a long list, a page
// painted into a real PDF file, and the preview opened by "Impr." with its PDF button.
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

#include "report/report_preview.h"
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
  // The report is laid out twice, as the preview does when it paints again: both alike.
  QList<QStringList> pages() {
    TqrLAbonados report(&form());
    QList<QStringList> laidOut[2];
    for (QList<QStringList>& pages : laidOut) {
      report.report().layOut([&](const ReportPage& page) {
        QStringList bands;
        for (const PlacedBand& band : page.bands) bands << describe(report.report(), band);
        pages << bands;
      });
    }
    EXPECT_EQ(laidOut[1], laidOut[0]) << "a second layout of the same report";
    return laidOut[0];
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

constexpr double kPointsPerMm = 72 / 25.4;

// Output of a poppler-utils program (installed with the desk's packages) run on a file.
QString popplerOutput(const char* program, const QStringList& arguments) {
  const QString path = QStandardPaths::findExecutable(QLatin1String(program));
  if (path.isEmpty()) {
    ADD_FAILURE() << program << " is missing: scripts/install-deps installs poppler-utils";
    return {};
  }
  QProcess process;
  process.start(path, arguments);
  EXPECT_TRUE(process.waitForFinished(20000)) << program;
  EXPECT_EQ(process.exitCode(), 0) << program << ": " << process.readAllStandardError().constData();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Top left corner in millimetres of each word of the PDF's first page, as pdftotext finds it.
QMap<QString, QPointF> wordCorners(const QString& pdf) {
  static const QRegularExpression word(
      QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re"));
  QMap<QString, QPointF> corners;
  const QString html = popplerOutput("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
  for (auto match = word.globalMatch(html); match.hasNext();) {
    const auto m = match.next();
    corners.insert(m.captured(3), {m.captured(1).toDouble() / kPointsPerMm,
                                   m.captured(2).toDouble() / kPointsPerMm});
  }
  return corners;
}

const QString kTitle = QStringLiteral("title@10.00 Listado de Abonados");
const QString kHeader = QStringLiteral("header@20.58 ID|DNI|Nombre y apellidos|Telefonos");

struct EdgeCase {
  const char* name;
  std::function<void()> seed;
  QStringList page;  // after the title and the headings
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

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

constexpr int kLongList = 1000;

// A long list: 1,000 subscribers with 0, 1 or 2 vehicles in turn, so that pages start on a
// subscriber, on their first vehicle and on a later one.
void addLongList() {
  constexpr int kSubscribers = kLongList;
  {
    Table subscribers(QStringLiteral("datos/abonados.db"));
    Table vehicles(QStringLiteral("datos/vehiculos.db"));
    subscribers.open();
    vehicles.open();
    for (int i = 1; i <= kSubscribers; ++i) {
      subscribers.insert();
      subscribers.fieldByName(QStringLiteral("nombre")).setAsString(QString::number(i));
      subscribers.post();
      for (int v = 0; v < i % 3; ++v) {
        vehicles.insert();
        vehicles.fieldByName(QStringLiteral("ida")).setAsInteger(i);
        vehicles.fieldByName(QStringLiteral("matricula"))
            .setAsString(QStringLiteral("%1-%2").arg(i).arg(v));
        vehicles.post();
      }
    }
  }
}

TEST_F(ReportTest, PagesHaveTheirHeadingsAndNoBandCrossesTheBottomMargin) {
  constexpr int kSubscribers = kLongList;
  addLongList();
  TqrLAbonados report(&form());
  const BandReport& r = report.report();
  QList<ReportPage> laidOut;
  const int count = report.report().layOut([&](const ReportPage& page) { laidOut << page; });
  ASSERT_EQ(count, laidOut.size());
  ASSERT_GT(count, 1);

  QStringList body;  // the detail and vehicle lines of every page, in order
  for (int p = 0; p < count; ++p) {
    const QList<PlacedBand>& bands = laidOut[p].bands;
    const int headings = p == 0 ? 2 : 1;
    ASSERT_GT(bands.size(), headings) << "page " << p + 1;
    if (p == 0) {
      EXPECT_EQ(bands[0].band, &r.title);
    }
    EXPECT_EQ(bands[headings - 1].band, &r.columnHeader) << "page " << p + 1;
    EXPECT_DOUBLE_EQ(bands[0].top, kTitleTop) << "page " << p + 1;
    for (int b = 1; b < bands.size(); ++b)
      EXPECT_NEAR(bands[b].top, bands[b - 1].top + bands[b - 1].band->height, 1e-9);
    const double bottom = bands.last().top + bands.last().band->height;
    EXPECT_LE(bottom, r.page.bottom() + 1e-9) << "page " << p + 1;
    // A page turns only for a band that would not fit.
    if (p + 1 < count) {
      EXPECT_GT(bottom + laidOut[p + 1].bands[1].band->height, r.page.bottom()) << "page " << p + 1;
    }
    for (int b = headings; b < bands.size(); ++b) {
      EXPECT_TRUE(bands[b].band == &r.detail || bands[b].band == &r.subDetail);
      body << (bands[b].band == &r.detail ? bands[b].texts[2] : bands[b].texts[1]);
    }
  }
  QStringList expected;
  for (int i = 1; i <= kSubscribers; ++i) {
    expected << QStringLiteral("%1 ").arg(i);
    if (i % 3 == 0) expected << QString();
    for (int v = 0; v < i % 3; ++v) expected << QStringLiteral("%1-%2").arg(i).arg(v);
  }
  EXPECT_EQ(body, expected);
}

// The preview lays out only the page it shows, from where the page starts: each page so laid out,
// in any order, is the same page as in a whole layout, and the starts found a few pages at a
// time are all the pages.
TEST_F(ReportTest, APageLaidOutAloneIsThatPageOfTheWholeLayout) {
  addLongList();
  TqrLAbonados report(&form());
  const BandReport& r = report.report();
  QList<QStringList> whole;
  QList<PageStart> starts;
  r.layOutFrom({}, [&](const ReportPage& page, const PageStart& start) {
    QStringList bands;
    for (const PlacedBand& band : page.bands) bands << describe(r, band);
    whole << bands;
    starts << start;
    return true;
  });
  ASSERT_GT(whole.size(), 3);
  QSet<int> bandsStartingAPage;
  for (const PageStart& start : starts) bandsStartingAPage << qMin(start.band, 2);
  EXPECT_EQ(bandsStartingAPage, QSet<int>({0, 1, 2}))
      << "a subscriber, a first and a later vehicle";

  PageIndex index(r);
  EXPECT_TRUE(index.findMore(2));
  EXPECT_EQ(index.pagesFound(), 2);
  EXPECT_EQ(index.pageCount(), whole.size());
  EXPECT_TRUE(index.complete());
  EXPECT_FALSE(index.findMore(1));

  QList<int> order;
  for (int p = int(whole.size()) - 1; p >= 0; --p) order << p;  // backwards, as paged back
  order << 2 << 0 << 1;
  for (const int p : order) {
    QStringList bands;
    for (const PlacedBand& band : index.page(p).bands) bands << describe(r, band);
    EXPECT_EQ(bands, whole[p]) << "page " << p + 1;
  }
}

// The preview opens on the first page of the long list and pages through it: the picture it shows
// of a page is that page of the whole layout, painted at the preview's zoom.
TEST_F(ReportTest, ThePreviewShowsEachPageAsTheWholeLayoutPaintsIt) {
  addLongList();
  TqrLAbonados report(&form());
  const BandReport& r = report.report();
  QList<ReportPage> whole;
  r.layOut([&](const ReportPage& page) { whole << page; });
  ReportPreview preview(r, &form());
  EXPECT_EQ(preview.currentPage(), 1);
  preview.setZoomFactor(0.5);
  const auto painted = [&](int page) {
    QImage image(preview.pagePicture().size(), preview.pagePicture().format());
    image.setDotsPerMeterX(preview.pagePicture().dotsPerMeterX());
    image.setDotsPerMeterY(preview.pagePicture().dotsPerMeterY());
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    paintPage(painter, r, whole[page - 1], preview.logicalDpiX() * 0.5);
    return image;
  };
  EXPECT_EQ(preview.pagePicture(), painted(1));
  QTest::keyClick(&preview, Qt::Key_PageDown);
  EXPECT_EQ(preview.currentPage(), 2);
  EXPECT_EQ(preview.pagePicture(), painted(2));
  preview.showPage(int(whole.size()));
  EXPECT_EQ(preview.currentPage(), whole.size());
  EXPECT_EQ(preview.pagePicture(), painted(int(whole.size())));
  EXPECT_EQ(preview.pageCount(), whole.size());
  preview.showPage(int(whole.size()) + 5);
  EXPECT_EQ(preview.currentPage(), whole.size()) << "no page past the last";
}

// A page painted into a real PDF file: its size, fonts and the places of its texts as a PDF
// reader finds them, and its picture as pdftoppm draws it.
TEST_F(ReportTest, PageInAPdfFileHasItsTextsInPlaceAndTheLineUnderTheHeadings) {
  const int ida = addSubscriber({{"dni", "12345678Z"},
                                 {"nombre", "Ana"},
                                 {"apellidos", "Pérez Gil"},
                                 {"telefono1", "600111222"}});
  addVehicle(ida, {{"idCard", 17},
                   {"matricula", "1234ABC"},
                   {"color", "rojo"},
                   {"modelo", "Ibiza"},
                   {"idplaza", "A1"}});
  TqrLAbonados report(&form());
  const QString pdf = pathOf(QStringLiteral("listado.pdf"));
  ASSERT_TRUE(exportPdf(report.report(), pdf));

  const QString info = popplerOutput("pdfinfo", {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\n"))))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
  // "Arial" prints in its metric twin, embedded.
  const QString fonts = popplerOutput("pdffonts", {pdf});
  for (const char* face : {"LiberationSans", "LiberationSans-Italic"}) {
    const QRegularExpression line(QStringLiteral("^%1 .* yes ").arg(QLatin1String(face)),
                                  QRegularExpression::MultilineOption);
    EXPECT_TRUE(fonts.contains(line)) << face << " embedded\n" << fonts.toStdString();
  }

  // Left edges from the sheet's corner: margin plus place in the band; tops within a millimetre
  // (a word's box starts at the font's ascent, a little above the letters).
  const QMap<QString, QPointF> corners = wordCorners(pdf);
  const struct {
    const char* word;
    double left, top;
  } places[] = {
      {"Listado", 10 + 55.03, kTitleTop},
      {"ID", 10 + 2.12, kHeaderTop + 4.23},
      {"Telefonos", 10 + 110.07, kHeaderTop + 4.23},
      {"12345678Z", 10 + 14.82, kFirstDetailTop + 2.12},
      {"Ana", 10 + 40.22, kFirstDetailTop + 2.12},
      {"600111222", 10 + 110.07, kFirstDetailTop + 2.12},
      {"17", 10 + 16.93, kFirstDetailTop + 7.14},
      {"A1", 10 + 158.75, kFirstDetailTop + 7.14},
  };
  for (const auto& place : places) {
    ASSERT_TRUE(corners.contains(QLatin1String(place.word))) << place.word;
    const QPointF corner = corners.value(QLatin1String(place.word));
    EXPECT_NEAR(corner.x(), place.left, 0.3) << place.word;
    EXPECT_NEAR(corner.y(), place.top, 1.0) << place.word;
  }

  // At 254 dots per inch a dot is a tenth of a millimetre.
  popplerOutput("pdftoppm", {"-png", "-r", "254", "-singlefile", pdf, pathOf("pagina")});
  const QImage page(pathOf(QStringLiteral("pagina.png")));
  ASSERT_EQ(page.width(), 2100);
  ASSERT_NEAR(page.height(), 2970, 1);
  const auto darkDots = [&](int y, int fromX, int toX) {
    int dark = 0;
    for (int x = fromX; x < toX; ++x) dark += qGray(page.pixel(x, y)) < 128;
    return dark;
  };
  const int lineY = qRound(kFirstDetailTop * 10);
  EXPECT_GE(darkDots(lineY, 100, 2000), 1890) << "the line under the headings, margin to margin";
  EXPECT_EQ(darkDots(lineY, 0, 95) + darkDots(lineY, 2005, 2100), 0);
  EXPECT_EQ(darkDots(lineY + 15, 100, 2000), 0)
      << "nothing between the line and the first subscriber";
}

// "Impr." with the subscriber file on its last subscriber, found by surname: the preview shows
// the whole list from the first subscriber, and its "Guardar PDF" writes the file chosen.
TEST_F(ReportTest, PrintButtonPreviewsEverySubscriberAndSavesThePdf) {
  for (const char* surname : {"Alonso", "Blanco", "Zamora"})
    addSubscriber({{"nombre", "N"}, {"apellidos", surname}});
  openForm();
  control<QComboBox>("SelIndex")->setCurrentIndex(1);  // apellidos
  control<QLineEdit>("Buscador")->setText(QStringLiteral("zam"));
  form().BuscadorKeyUp();
  ASSERT_EQ(currentIda(), 3);

  const QString pdf = pathOf(QStringLiteral("desde la vista previa.pdf"));
  int pagesShown = 0;
  QString suggested;
  whenModalShown([&](QWidget* window) {
    auto* preview = qobject_cast<ReportPreview*>(window);
    ASSERT_NE(preview, nullptr);
    pagesShown = preview->pageCount();
    QAction* save = nullptr;
    for (QAction* action : preview->findChildren<QAction*>()) {
      if (action->text() == QLatin1String("Guardar PDF")) save = action;
    }
    ASSERT_NE(save, nullptr);
    whenModalShown(
        [&](QWidget* dialog) {
          auto* files = qobject_cast<QFileDialog*>(dialog);
          ASSERT_NE(files, nullptr);
          suggested = files->selectedFiles().value(0);
          files->selectFile(pdf.chopped(4));       // the suffix is added
          static_cast<QDialog*>(files)->accept();  // the dialog's own checks run
        },
        preview);
    save->trigger();
    preview->close();
  });
  control<QPushButton>("BitBtn3")->click();

  EXPECT_EQ(pagesShown, 1);
  EXPECT_EQ(suggested, pathOf(QStringLiteral("Listado de Abonados.pdf")));
  const QString text = popplerOutput("pdftotext", {"-layout", pdf, "-"});
  const qsizetype alonso = text.indexOf(QStringLiteral("N Alonso"));
  EXPECT_NE(alonso, -1) << text.toStdString();
  EXPECT_LT(alonso, text.indexOf(QStringLiteral("N Blanco")));
  EXPECT_LT(text.indexOf(QStringLiteral("N Blanco")), text.indexOf(QStringLiteral("N Zamora")));
  EXPECT_EQ(currentIda(), 3) << "the subscriber file stays where it was";
}

}  // namespace

namespace {

// The preview's zoom box in the computer's number format: its list and the zoom it reaches
// written with the regional separator, and a zoom typed that way taken.
TEST_F(ReportTest, TheZoomBoxShowsAndTakesTheRegionalDecimalSeparator) {
  inBothNumberFormats([&](bool comma) {
    const QString mark = comma ? QStringLiteral(",") : QStringLiteral(".");
    QStringList listed;
    QString fitted;
    double picked = 0, typed = 0;
    whenModalShown([&](QWidget* window) {
      auto* pages = qobject_cast<ReportPreview*>(window);
      auto* zoom = window->findChild<QComboBox*>();
      ASSERT_NE(pages, nullptr);
      ASSERT_NE(zoom, nullptr);
      for (int i = 0; i < zoom->count(); ++i) listed << zoom->itemText(i);
      QCoreApplication::processEvents();
      fitted = zoom->lineEdit()->text();
      zoom->setCurrentIndex(0);
      emit zoom->activated(0);
      picked = pages->zoomFactor();
      zoom->lineEdit()->clear();
      QTest::keyClicks(zoom->lineEdit(), QStringLiteral("150") + mark + QStringLiteral("5"));
      QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
      typed = pages->zoomFactor();
      QCoreApplication::processEvents();
      window->close();
    });
    control<QPushButton>("BitBtn3")->click();
    EXPECT_EQ(listed.value(0), QStringLiteral("12") + mark + QStringLiteral("5%"));
    EXPECT_EQ(listed.value(3), QStringLiteral("100%"));
    EXPECT_TRUE(fitted.endsWith(u'%')) << fitted.toStdString();
    EXPECT_FALSE(fitted.contains(comma ? u'.' : u',')) << fitted.toStdString();
    EXPECT_DOUBLE_EQ(picked, 0.125);
    EXPECT_DOUBLE_EQ(typed, 1.505);
  });
}

// Whatever sheet the printer was set to (the printer dialog's paper and orientation), the report
// prints on its own A4 portrait sheet: on any other its lower bands would be cut.
TEST_F(ReportTest, PrintsOnTheReportsSheetWhateverThePrinterWasSetTo) {
  addSubscriber({{"nombre", "Ana"}});
  TqrLAbonados report(&form());
  const QString pdf = pathOf(QStringLiteral("hoja.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, {}));
  ASSERT_TRUE(printReport(report.report(), printer));
  EXPECT_TRUE(popplerOutput("pdfinfo", {pdf}).contains(QStringLiteral("(A4)")))
      << popplerOutput("pdfinfo", {pdf}).toStdString();
}

}  // namespace
