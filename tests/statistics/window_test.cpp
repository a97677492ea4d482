// The statistics window on a small installation: what each page shows when first shown, a day
// chosen, a chart saved as PNG and looked at, the numbers saved as CSV in the computer's number
// format.
#include "platform/date_edit.h"
#include "statistics/zulg_estadisticas.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>

#include "billing/billing_info.h"
#include "billing/zulg_ifact.h"
#include "statistics/aggregates.h"
#include "statistics_fixture.h"

namespace {

using StatisticsTest = StatisticsTables<DeskTest>;

const QDate kToday(2025, 3, 14);

class StatisticsWindowTest : public StatisticsTest {
 protected:
  // The raw pointer is taken before the chooser is moved away. The installed chooser belongs to
  // the receiver from then on, and m_chooser is a view through which tests queue answers.
  void SetUp() override {
    StatisticsTest::SetUp();
    auto chooser = std::make_unique<ScriptedSaveChooser>();
    m_chooser = chooser.get();
    installSaveFileChooser(std::move(chooser));
  }
  void TearDown() override {
    // The window goes first, while the files and settings of the desk still exist.
    m_window.reset();
    StatisticsTest::TearDown();
  }
  // The window on screen, on its first page as it opens.
  TfEstadisticas& openWindow() {
    // On a second call the new window is complete before the assignment destroys the old one.
    m_window = std::make_unique<TfEstadisticas>(nullptr);
    m_window->show();
    return *m_window;
  }
  void showPage(const char* name) {
    part<QTabWidget>("PageControl1")->setCurrentWidget(part<QWidget>(name));
  }
  template <class W>
  W* part(const char* name) {
    return ::control<W>(*m_window, name);
  }
  QString text(const char* label) { return part<QLabel>(label)->text(); }
  // Presses a save button and returns what landed in the file. The answer has to be queued before
  // the click, since the click itself asks for the path. A file that cannot be opened gives an
  // empty array, which the callers' checks then reject.
  QByteArray saved(const char* button, const QString& name) {
    const QString path = pathOf(name);
    m_chooser->queueAnswer(path);
    part<QPushButton>(button)->click();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Pixels of the entries' bar colour in a saved picture.
  static int entryPixels(const QImage& image) {
    // Counts exact colour matches, so blended edge pixels are left out.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == QColor(0x2e, 0x7d, 0x32)) ++count;
    return count;
  }

  ScriptedSaveChooser* m_chooser = nullptr;
  std::unique_ptr<TfEstadisticas> m_window;
};

TEST_F(StatisticsWindowTest, OpensOnTodayAndEachPageShowsItsNumbersWhenFirstShown) {
  addAccess(kToday, QTime(8, 15), kToday, QTime(9, 0));
  addAccess(kToday, QTime(9, 10));
  addSubscriber(0, true);
  addSubscriber(2);
  addInvoice(1, 30 * kMoneyScale, QDate(2025, 3, 1));
  openWindow();
  EXPECT_EQ(part<QTabWidget>("PageControl1")->currentWidget()->objectName(), "TabOcupacion");
  EXPECT_EQ(part<DateEdit>("fDia")->date(), kToday);
  EXPECT_EQ((QStringList{text("lDentro"), text("lTickets"), text("lAbonados")}),
            (QStringList{"2", "1", "1"}));
  // Payments made while the window is open count on the pages not yet shown.
  addInvoice(kOccasionalIdc, 2 * kMoneyScale + 5000, kToday);
  addInvoice(2, 57 * kMoneyScale + 5000, std::nullopt);
  showPage("TabIngresos");
  EXPECT_EQ(part<DateEdit>("fdesde")->date(), QDate(2025, 3, 1));
  EXPECT_EQ((QStringList{text("lTotalA"), text("lTotalNA"), text("lTotal")}),
            (QStringList{"30,00", "2,50", "32,50"}));
  showPage("TabAbonados");
  EXPECT_EQ((QStringList{text("lImpagadas"), text("lImpagado")}), (QStringList{"1", "57,50"}));
}

// The gate side writes the access log from a program of its own while the window is open: each
// "Mostrar" counts the log as it stands then.
TEST_F(StatisticsWindowTest, EachMostrarCountsWhatTheGateSideWroteMeanwhile) {
  addAccess(kToday, QTime(8, 15), kToday, QTime(9, 0));
  addAccess(kToday, QTime(9, 10));
  addSubscriber(0, true);
  openWindow();
  auto inside = [this] { return QStringList{text("lDentro"), text("lTickets")}; };
  EXPECT_EQ(inside(), (QStringList{"2", "1"}));
  auto gate = [this](const char* command, const char* value) {
    EXPECT_EQ(QProcess::execute(QStringLiteral(ZUL_GATE_WRITER),
                                {pathOf(QLatin1String(kAccessLogFile)), QLatin1String(command),
                                 QLatin1String(value)}),
              0);
  };
  gate("insert", "3");
  EXPECT_EQ(inside(), (QStringList{"2", "1"})) << "read again only when asked";
  part<QPushButton>("BtnDia")->click();
  EXPECT_EQ(inside(), (QStringList{"5", "4"}));
  gate("exit", "2");
  part<QPushButton>("BtnDia")->click();
  EXPECT_EQ(inside(), (QStringList{"4", "3"}));
}

TEST_F(StatisticsWindowTest, TheMovementsChartSavedAsPngShowsTheDaysEntries) {
  openWindow();
  const QImage empty = QImage::fromData(saved("BtnImagenMovimientos", "vacio.png"), "PNG");
  ASSERT_FALSE(empty.isNull());
  for (int i = 0; i < 12; ++i) addAccess(QDate(2025, 3, 10), QTime(10, i));
  part<DateEdit>("fDia")->setDate(QDate(2025, 3, 10));
  part<QPushButton>("BtnDia")->click();
  const QImage chart = QImage::fromData(saved("BtnImagenMovimientos", "lunes.png"), "PNG");
  ASSERT_FALSE(chart.isNull());
  EXPECT_EQ(chart.size(), part<QWidget>("ChartMovimientos")->size());
  // With nothing entered only the legend's marker has the entries' colour; one bar has far more.
  EXPECT_GT(entryPixels(chart), 4 * std::max(1, entryPixels(empty)));
  EXPECT_EQ(m_chooser->suggestedNames(), QStringList(2, "movimientos.png"));
}

TEST_F(StatisticsWindowTest, TheNumbersAreSavedAsCsvInTheComputersNumberFormat) {
  addInvoice(kOccasionalIdc, 1234 * kMoneyScale + 5000, QDate(2025, 3, 2));
  inBothNumberFormats([&](bool comma) {
    openWindow();
    showPage("TabIngresos");
    const QString csv = QString::fromUtf8(saved("BtnDatosIngresos", "ingresos.csv"));
    const QStringList lines = csv.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[1],
              comma ? "Día;Abonados;Ocasionales;Total" : "Día,Abonados,Ocasionales,Total");
    EXPECT_EQ(lines[2].section(comma ? u';' : u',', 1),
              comma ? "0,00;1234,50;1234,50" : "0.00,1234.50,1234.50");
  });
}

TEST_F(StatisticsWindowTest, ACancelledSaveWritesNothingAndAFileThatCannotBeWrittenSaysSo) {
  openWindow();
  showPage("TabAbonados");
  // An empty answer stands for the user cancelling the dialog.
  m_chooser->queueAnswer(std::nullopt);
  part<QPushButton>("BtnDatosAbonados")->click();
  // The folders in this path do not exist, so the file cannot be created.
  const QString path = pathOf(QStringLiteral("no/existe/abonados.png"));
  m_chooser->queueAnswer(path);
  part<QPushButton>("BtnImagenAbonados")->click();
  // One message for two attempts: the failed write reports its path and the cancelled save stays
  // silent.
  EXPECT_EQ(answers().messages(),
            QStringList{QStringLiteral("No se puede guardar el archivo %1").arg(path)});
  EXPECT_EQ(QDir(workDir()).entryList({"*.csv", "*.png"}, QDir::Files), QStringList{});
}

// The statistics' revenue totals, as their CSV gives them, are those the billing information's
// window shows for the same range.
TEST_F(StatisticsTest, RevenueTotalsAreThoseOfTheBillingInformation) {
  // Amounts with ten-thousandths, over several months, some on the range's ends.
  const QDate from(2025, 1, 31), to(2025, 3, 1);
  int n = 0;
  for (QDate day = from.addDays(-2); day <= to.addDays(2); day = day.addDays(1), ++n) {
    addInvoice(n % 3 == 0 ? kOccasionalIdc : n, n * 12345 + 1, day);
    if (n % 4 == 0) addInvoice(n, 777, std::nullopt);
  }
  addSubscriber(0);
  const Revenue revenue = revenueBetween(from, to);
  inBothNumberFormats([&](bool) {
    TiFact billing(nullptr);
    billing.findChild<DateEdit*>("fdesde")->setDate(from);
    billing.findChild<DateEdit*>("fhasta")->setDate(to);
    billing.BitBtn1Click();
    const QList<QStringList> records = revenueRecords(from, to, revenue);
    EXPECT_EQ(records.last().mid(1, 2),
              (QStringList{billing.findChild<QLabel*>("lTotalA")->text(),
                           billing.findChild<QLabel*>("lTotalNA")->text()}));
  });
  EXPECT_EQ(revenue.days.size(), from.daysTo(to) + 1);
}

}  // namespace
