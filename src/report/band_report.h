#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Table;

// A banded report over a master data set and an optional detail data set: a title once, column
// headings at the top of every page, a detail band per master row and a sub-detail band per detail
// row. Bands are laid out into pages in millimetres first (the layout below, readable without
// painting), then painted (report_printing.h). Every measure is in millimetres.

// The sheet and its margins. Bands span the width between the margins.
struct PageSetup {
  double width = 210;  // A4, portrait
  double height = 297;
  double leftMargin = 10;
  double topMargin = 10;
  double rightMargin = 10;
  double bottomMargin = 10;

  double bottom() const { return height - bottomMargin; }  // lowest edge a band may reach
};

// One text of a band: left-aligned at its place, sized to its content, without a frame. Either a
// fixed label or a value read from the data when the band is laid out.
struct ReportText {
  double left = 0;  // within the band
  double top = 0;
  QFont font;
  QString label;
  std::function<QString()> value;
};

struct ReportBand {
  double height = 0;
  QList<ReportText> texts;
  bool lineAtBottom = false;  // a line along the band's bottom edge, margin to margin
};

// A band in its place on a page, with its texts as they print (in the band's order).
struct PlacedBand {
  const ReportBand* band = nullptr;
  double top = 0;  // from the sheet's top edge; the band's left edge is the left margin
  QStringList texts;
};

struct ReportPage {
  QList<PlacedBand> bands;
};

// Where a page starts: its number (from 0; only the first has the title) and the first band
// below its headings, as a master row (its place in the master's order) and a band of that row
// (0 its detail band, n its n-th sub-detail band).
struct PageStart {
  int page = 0;
  int masterRow = 0;
  int band = 0;
};

// A page as it is laid out and where it starts; the walk goes on while the receiver returns true.
using PageReceiver = std::function<bool(const ReportPage&, const PageStart&)>;

// The value of a field of table's current record as the desk shows it (empty when empty).
std::function<QString()> fieldValue(Table* table, const QString& field);

class BandReport final {
 public:
  PageSetup page;
  QString documentName;  // the printed document's name and the PDF's suggested file name

  ReportBand title;         // once, at the top of the first page
  ReportBand columnHeader;  // at the top of every page, below the title on the first
  ReportBand detail;        // once per row of masterData
  ReportBand subDetail;     // once per row of detailData, right after its master's detail band
  Table* masterData = nullptr;
  Table* detailData = nullptr;  // a detail of masterData (a master link), or none
  // A master row without detail rows still gets one sub-detail band, its values empty.
  bool subDetailIfEmpty = false;

  // Opens the data sets that are closed, master first.
  void openData() const;

  // Opens the data sets, then walks them from their first rows. A band never splits: one that does
  // not fit below the last starts the next page. Each page is handed to onPage as soon as it is
  // complete, so no more than one page is held at a time. With no master rows the report is one
  // page with the title and the headings. Returns the pages.
  int layOut(const std::function<void(const ReportPage&)>& onPage) const;

  // The same layout from a page's start (as a whole layout reported it), page by page until
  // onPage returns false or the report ends. Returns the pages laid out.
  int layOutFrom(const PageStart& start, const PageReceiver& onPage) const;
};

// Where each page of a report starts, found a few pages at a time, so that any page already
// found can be laid out alone: a long report is shown from its first page on, and only the
// pages shown are held.
class PageIndex final {
 public:
  explicit PageIndex(const BandReport& report);

  // Finds up to `pages` more page starts; false once the last page is found.
  bool findMore(int pages);
  bool complete() const { return m_complete; }
  int pagesFound() const { return int(m_starts.size()); }
  int pageCount();  // finds the pages not yet found first
  static constexpr int kPagesAtATime = 50;

  // Page `page` (from 0) of those found, laid out from its start.
  ReportPage page(int page) const;

 private:
  const BandReport& m_report;
  QList<PageStart> m_starts;
  bool m_complete = false;
};
