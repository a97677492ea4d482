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
};
