#pragma once

#include <QDialog>
#include <QImage>
#include <QTimer>

#include "report/band_report.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;

// The preview window of a report: one page at a time to page through, zoom (fitting the width or
// the page, or a percentage in the regional number format), print (the printer dialog) and
// "Guardar PDF". The sheet is the report's, with no choice of orientation or paper. Only the page
// shown is laid out and held: the report is shown from its first page while the following pages
// are found a few at a time, so a long report opens at once and takes the memory of one page.
class ReportPreview final : public QDialog {
  Q_OBJECT

 public:
  ReportPreview(const BandReport& report, QWidget* owner);
  ~ReportPreview() override;

  int currentPage() const { return m_current + 1; }  // from 1
  int pageCount();                                   // finds the pages not yet found first
  double zoomFactor() const { return m_zoom; }       // 1 is the sheet's own size on the screen
  void setZoomFactor(double factor);
  const QImage& pagePicture() const { return m_picture; }  // the page as shown

  void showPage(int page);  // from 1, within the pages; a page not yet found is found first
  void fitWidth();
  void fitPage();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  enum class Fit { None, Width, Page };

  void buildToolBar();
  void findMorePages();
  void zoomTo(double percent);
  void zoomBy(double factor);
  void applyFit();
  void render();
  void showPageNumber();
  void showZoom();
  void print();
  void savePdf();

  const BandReport& m_report;
  PageIndex m_pages;
  QTimer m_finder;
  int m_current = 0;
  double m_zoom = 1;
  Fit m_fit = Fit::Width;
  QImage m_picture;
  QScrollArea* m_scroll = nullptr;
  QLabel* m_sheet = nullptr;
  QComboBox* m_zoomBox = nullptr;
  QLineEdit* m_pageNumber = nullptr;
  QLabel* m_pageTotal = nullptr;
};
