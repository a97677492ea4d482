#include "report/band_report.h"

#include "data/table.h"

namespace {

// Millimetres: sums of two-decimal heights must still fit a page that they fill exactly.
constexpr double kTolerance = 1e-6;

// Fills pages band by band and hands each full page on.
class Pager final {
 public:
  Pager(const BandReport& report, const std::function<void(const ReportPage&)>& onPage)
      : m_report(report), m_onPage(onPage) {
    place(report.title, true);
    placeColumnHeader();
  }

  // Values are read only for a band with a current row: an empty band prints its labels alone.
  void place(const ReportBand& band, bool withValues) {
    if (m_top + band.height > m_report.page.bottom() + kTolerance && m_hasBody) {
      finishPage();
      placeColumnHeader();
    }
    m_page.bands.append({&band, m_top, textsOf(band, withValues)});
    m_top += band.height;
    m_hasBody = true;
  }

  int finish() {
    finishPage();
    return m_pages;
  }

 private:
  void placeColumnHeader() {
    place(m_report.columnHeader, true);
    m_hasBody = false;  // a page of headings alone never turns
  }

  void finishPage() {
    m_onPage(m_page);
    ++m_pages;
    m_page.bands.clear();
    m_top = m_report.page.topMargin;
  }

  static QStringList textsOf(const ReportBand& band, bool withValues) {
    QStringList texts;
    texts.reserve(band.texts.size());
    for (const ReportText& text : band.texts) {
      if (!text.value)
        texts.append(text.label);
      else
        texts.append(withValues ? text.value() : QString());
    }
    return texts;
  }

  const BandReport& m_report;
  const std::function<void(const ReportPage&)>& m_onPage;
  ReportPage m_page;
  double m_top = m_report.page.topMargin;
  bool m_hasBody = false;
  int m_pages = 0;
};

void openIfClosed(Table* table) {
  if (table && !table->isActive()) table->open();
}

}  // namespace

std::function<QString()> fieldValue(Table* table, const QString& field) {
  return [table, field] { return table->fieldByName(field).asString(); };
}

void BandReport::openData() const {
  openIfClosed(masterData);
  openIfClosed(detailData);
}

int BandReport::layOut(const std::function<void(const ReportPage&)>& onPage) const {
  openData();
  Pager pager(*this, onPage);
  if (!masterData) return pager.finish();
  for (masterData->first(); !masterData->eof(); masterData->next()) {
    pager.place(detail, true);
    if (!detailData) continue;
    if (!detailData->bof()) detailData->first();  // a detail that followed its master is there
    if (detailData->isEmpty() && subDetailIfEmpty) pager.place(subDetail, false);
    for (; !detailData->eof(); detailData->next()) pager.place(subDetail, true);
  }
  return pager.finish();
}
