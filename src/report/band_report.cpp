#include "report/band_report.h"

#include "data/read_pass.h"
#include "data/table.h"

namespace {

// Millimetres: sums of two-decimal heights must still fit a page that they fill exactly.
constexpr double kTolerance = 1e-6;

// A band's place in the data: a master row and a band of it (0 its detail, n its n-th sub-detail).
struct DataPlace {
  int masterRow = 0;
  int band = 0;
};

// Fills pages band by band and hands each full page on, until the receiver wants no more.
class Pager final {
 public:
  Pager(const BandReport& report, const PageStart& start, const PageReceiver& onPage)
      : m_report(report), m_onPage(onPage), m_start(start) {
    if (start.page == 0) place(report.title, true, {start.masterRow, start.band});
    placeColumnHeader();
  }

  bool stopped() const { return m_stopped; }

  // Values are read only for a band with a current row: an empty band prints its labels alone.
  void place(const ReportBand& band, bool withValues, const DataPlace& at) {
    if (m_stopped) return;
    if (m_top + band.height > m_report.page.bottom() + kTolerance && m_hasBody) {
      finishPage();
      if (m_stopped) return;
      m_start = {m_start.page + 1, at.masterRow, at.band};
      placeColumnHeader();
    }
    m_page.bands.append({&band, m_top, textsOf(band, withValues)});
    m_top += band.height;
    m_hasBody = true;
  }

  int finish() {
    if (!m_stopped) finishPage();
    return m_pages;
  }

 private:
  void placeColumnHeader() {
    place(m_report.columnHeader, true, {m_start.masterRow, m_start.band});
    m_hasBody = false;  // a page of headings alone never turns
  }

  void finishPage() {
    m_stopped = !m_onPage(m_page, m_start);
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
  const PageReceiver& m_onPage;
  ReportPage m_page;
  PageStart m_start;
  double m_top = m_report.page.topMargin;
  bool m_hasBody = false;
  bool m_stopped = false;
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
  return layOutFrom({}, [&onPage](const ReportPage& page, const PageStart&) {
    onPage(page);
    return true;
  });
}

int BandReport::layOutFrom(const PageStart& start, const PageReceiver& onPage) const {
  openData();
  // The rows as they stood when the layout began, each vehicle read with those of other
  // subscribers rather than on its own.
  const ReadPass pass({masterData, detailData});
  Pager pager(*this, start, onPage);
  if (!masterData) return pager.finish();
  if (start.masterRow > 0)
    masterData->moveToRecNo(start.masterRow);
  else
    masterData->first();
  for (int row = start.masterRow; !masterData->eof() && !pager.stopped();
       masterData->next(), ++row) {
    // Bands of the start row before the start are on earlier pages.
    const int firstBand = row == start.masterRow ? start.band : 0;
    if (firstBand == 0) pager.place(detail, true, {row, 0});
    if (!detailData) continue;
    if (!detailData->bof()) detailData->first();  // a detail that followed its master is there
    if (detailData->isEmpty()) {
      if (subDetailIfEmpty && firstBand <= 1) pager.place(subDetail, false, {row, 1});
      continue;
    }
    int band = 1;
    for (; band < firstBand && !detailData->eof(); ++band) detailData->next();
    for (; !detailData->eof() && !pager.stopped(); detailData->next(), ++band)
      pager.place(subDetail, true, {row, band});
  }
  return pager.finish();
}

PageIndex::PageIndex(const BandReport& report) : m_report(report) {}

bool PageIndex::findMore(int pages) {
  if (m_complete) return false;
  // From the last page found (the first page at first): where a page starts shows when the page
  // before it is full.
  const PageStart from = m_starts.isEmpty() ? PageStart{} : m_starts.last();
  int found = 0;
  bool stopped = false;
  m_report.layOutFrom(from, [&](const ReportPage&, const PageStart& start) {
    if (m_starts.isEmpty() || start.page > m_starts.last().page) {
      m_starts.append(start);
      ++found;
    }
    stopped = found >= pages;
    return !stopped;
  });
  m_complete = !stopped;
  return !m_complete;
}

int PageIndex::pageCount() {
  while (findMore(kPagesAtATime)) {
  }
  return pagesFound();
}

ReportPage PageIndex::page(int page) const {
  ReportPage laidOut;
  m_report.layOutFrom(m_starts.at(page), [&laidOut](const ReportPage& found, const PageStart&) {
    laidOut = found;
    return false;
  });
  return laidOut;
}
