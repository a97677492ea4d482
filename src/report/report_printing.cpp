/*
 * Paints laid-out pages in the same way for the printer, the PDF file and the preview's picture.
 * PagePainter holds the one conversion from the report's millimetres to device dots, so a device
 * differs just in the resolution passed for it. printReport paints inside layOut's callback, one
 * page at a time, and exportPdf is printReport on a printer aimed at a file.
 */
#include "report/report_printing.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "report/band_report.h"
#include "report/report_preview.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kLineWidth = 0.25;  // millimetres

class PagePainter final {
 public:
  // At 300 dots per inch a millimetre is about 11.8 dots.
  PagePainter(QPainter& painter, const BandReport& report, double resolution)
      : m_painter(painter), m_report(report), m_dotsPerMm(resolution / kMillimetresPerInch) {}

  void paint(const ReportPage& page) {
    for (const PlacedBand& placed : page.bands) paintBand(placed);
  }

 private:
  void paintBand(const PlacedBand& placed) {
    const ReportBand& band = *placed.band;
    const double left = m_report.page.leftMargin;
    // placed.texts runs parallel to band.texts: the same index gives a text's position and font in
    // one and its content in the other.
    for (qsizetype i = 0; i < band.texts.size(); ++i) {
      const ReportText& text = band.texts[i];
      if (placed.texts[i].isEmpty()) continue;
      // The font is set first because the ascent read below is that of the painter's current font.
      m_painter.setFont(text.font);
      // A text's place is its top edge; the painter writes on the baseline.
      const QPointF topLeft = dots(left + text.left, placed.top + text.top);
      m_painter.drawText(topLeft + QPointF(0, m_painter.fontMetrics().ascent()), placed.texts[i]);
    }
    if (band.lineAtBottom) {
      const double y = placed.top + band.height;
      m_painter.setPen(QPen(Qt::black, kLineWidth * m_dotsPerMm));
      m_painter.drawLine(dots(left, y), dots(m_report.page.width - m_report.page.rightMargin, y));
    }
  }

  QPointF dots(double x, double y) const { return {x * m_dotsPerMm, y * m_dotsPerMm}; }

  QPainter& m_painter;
  const BandReport& m_report;
  const double m_dotsPerMm;
};

}  // namespace

void setUpPrinter(QPrinter& printer, const BandReport& report) {
  const PageSetup& page = report.page;
  const QPageSize size(QSizeF(page.width, page.height), QPageSize::Millimeter);
  printer.setPageLayout(
      QPageLayout(size, page.height >= page.width ? QPageLayout::Portrait : QPageLayout::Landscape,
                  QMarginsF(page.leftMargin, page.topMargin, page.rightMargin, page.bottomMargin),
                  QPageLayout::Millimeter));
  // paintBand adds the left margin itself, so the printer's own margins must not shift the origin
  // as well.
  printer.setFullPage(true);
  printer.setDocName(report.documentName);
}

bool printReport(const BandReport& report, QPrinter& printer) {
  setUpPrinter(printer, report);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  PagePainter pages(painter, report, printer.resolution());
  bool first = true;
  report.layOut([&](const ReportPage& page) {
    // The break goes before each page but the first, so no blank sheet follows the last one.
    if (!first) printer.newPage();
    first = false;
    pages.paint(page);
  });
  return painter.end();
}

bool exportPdf(const BandReport& report, const QString& fileName) {
  QPrinter printer(QPrinter::HighResolution);
  // Format and file name have to be in place before printReport starts painting.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(fileName);
  return printReport(report, printer);
}

void paintPage(QPainter& painter, const BandReport& report, const ReportPage& page,
               double resolution) {
  PagePainter(painter, report, resolution).paint(page);
}

void previewReport(const BandReport& report, QWidget* owner) {
  report.openData();  // a table that cannot open fails here, before any window shows
  ReportPreview preview(report, owner);
  preview.exec();
}
