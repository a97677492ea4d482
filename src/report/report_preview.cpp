/*
 * Shows one page of a report as a picture in a scrolling window. Paging, zooming and fitting all
 * end in render, which paints the current page anew at the current zoom and then refreshes the
 * page number and the zoom box. Fitting goes from applyFit through setZoomFactor to render, and
 * lasts until zoomTo sets a fixed percentage. Meanwhile a timer calls findMorePages, so the total
 * grows while the window is already in use. Printing and PDF export start from the report itself,
 * not from the picture on screen.
 */
#include "report/report_preview.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleValidator>
#include <QFile>
#include <QFileDialog>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "platform/dialogs.h"
#include "platform/guarded_connect.h"
#include "platform/regional.h"
#include "report/preview_zoom.h"
#include "report/report_printing.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kZoomStep = 1.25;  // the zoom buttons' step
constexpr int kSheetGap = 12;       // pixels of grey around the sheet
// The percentages the zoom box lists, as the toolkit's own preview did.
constexpr double kListedZoom[] = {12.5, 25, 50, 100, 125, 150, 200, 400, 800};

// The toolkit's own texts and pictures of its print preview, in the desk's language where the
// toolkit's catalogue has them.
QString toolkitText(const char* text) {
  // The catalogue is looked up by context and exact source text, so callers pass the toolkit's
  // English wording unchanged; a text without a translation comes back as given.
  return QCoreApplication::translate("QPrintPreviewDialog", text);
}

QIcon toolkitIcon(const char* name) {
  const QString prefix = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/");
  QIcon icon;
  for (const char* size : {"-24.png", "-32.png"}) {
    const QString file = prefix + QLatin1String(name) + QLatin1String(size);
    if (QFile::exists(file)) icon.addFile(file);  // without a picture the button shows its text
  }
  return icon;
}

QString withPdfSuffix(QString fileName) {
  // The case is ignored: "informe.PDF" stays as it is, while "informe.v2" becomes
  // "informe.v2.pdf".
  if (!fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
    fileName += QLatin1String(".pdf");
  return fileName;
}

}  // namespace

// Keeps a reference to the report, so the report must outlive the window.
ReportPreview::ReportPreview(const BandReport& report, QWidget* owner)
    : QDialog(owner), m_report(report), m_pages(report) {
  setWindowTitle(QStringLiteral("Vista previa: %1").arg(report.documentName));
  m_scroll = new QScrollArea(this);
  m_scroll->setAlignment(Qt::AlignCenter);
  m_scroll->setBackgroundRole(QPalette::Dark);
  m_sheet = new QLabel;
  m_sheet->setMargin(kSheetGap);
  m_scroll->setWidget(m_sheet);
  m_scroll->viewport()->installEventFilter(this);  // a fitted zoom follows the window's size
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The layout stacks widgets in the order they are added: the tool bar has to go in before the
  // scroll area to stand above it, and needs the layout already set.
  buildToolBar();
  layout->addWidget(m_scroll);
  // Large enough to read a whole page at once.
  if (const QScreen* screen = this->screen()) resize(screen->availableGeometry().size() * 0.85);

  // The first render paints the page at m_current, so one page is found before applyFit leads to
  // it.
  m_pages.findMore(1);
  // An interval of zero fires once the waiting events are handled, so the search gives way to
  // clicks and painting.
  m_finder.setInterval(0);
  connectGuarded(&m_finder, &QTimer::timeout, this, &ReportPreview::findMorePages);
  m_finder.start();
  applyFit();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::buildToolBar() {
  auto* tools = new QToolBar(this);
  layout()->addWidget(tools);
  const auto add = [&](const QIcon& icon, const QString& text, auto handler) {
    QAction* action = tools->addAction(icon, text);
    connectGuarded(action, &QAction::triggered, this, handler);
  };
  const auto addToolkit = [&](const char* name, const char* text, auto handler) {
    add(toolkitIcon(name), toolkitText(text), handler);
  };
  addToolkit("fit-width", "Fit width", [this] { fitWidth(); });
  addToolkit("fit-page", "Fit page", [this] { fitPage(); });

  m_zoomBox = new QComboBox(tools);
  m_zoomBox->setEditable(true);
  m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
  m_zoomBox->setMinimumContentsLength(7);
  for (const double percent : kListedZoom) m_zoomBox->addItem(zoomText(percent), percent);
  auto* validator = new QDoubleValidator(kLeastZoom, kGreatestZoom, 1, m_zoomBox);
  validator->setLocale(regionalLocale());
  m_zoomBox->lineEdit()->setValidator(validator);
  tools->addWidget(m_zoomBox);
  connectGuarded(m_zoomBox, &QComboBox::activated, this,
                 [this](int index) { zoomTo(m_zoomBox->itemData(index).toDouble()); });
  connectGuarded(m_zoomBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (const auto percent = readZoom(m_zoomBox->lineEdit()->text())) zoomTo(*percent);
  });
  // 1 / 1.25 is 0.8, so a step out undoes a step in: 68% goes to 85% and back to 68%.
  addToolkit("zoom-out", "Zoom out", [this] { zoomBy(1 / kZoomStep); });
  addToolkit("zoom-in", "Zoom in", [this] { zoomBy(kZoomStep); });

  tools->addSeparator();
  addToolkit("go-first", "First page", [this] { showPage(1); });
  addToolkit("go-previous", "Previous page", [this] { showPage(currentPage() - 1); });
  m_pageNumber = new QLineEdit(tools);
  m_pageNumber->setAlignment(Qt::AlignRight);
  m_pageNumber->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
  // The total may still be growing, so high numbers are let through; 500 in a report of 12 pages
  // shows page 12.
  m_pageNumber->setValidator(new QIntValidator(1, std::numeric_limits<int>::max(), m_pageNumber));
  tools->addWidget(m_pageNumber);
  m_pageTotal = new QLabel(tools);
  tools->addWidget(m_pageTotal);
  connectGuarded(m_pageNumber, &QLineEdit::editingFinished, this,
                 [this] { showPage(m_pageNumber->text().toInt()); });
  addToolkit("go-next", "Next page", [this] { showPage(currentPage() + 1); });
  addToolkit("go-last", "Last page", [this] { showPage(pageCount()); });

  tools->addSeparator();
  addToolkit("print", "Print", [this] { print(); });
  add(QIcon(), QStringLiteral("Guardar PDF"), [this] { savePdf(); });
}

int ReportPreview::pageCount() {
  const int count = m_pages.pageCount();
  m_finder.stop();
  showPageNumber();
  return count;
}

void ReportPreview::findMorePages() {
  m_finder.stop();  // a table that fails stops the search, with its one message
  if (m_pages.findMore(PageIndex::kPagesAtATime)) m_finder.start();
  showPageNumber();
}

// Searches in batches until the page asked for is found or no more follow, then limits it to the
// pages found: Previous on page 1 asks for 0 and stays on 1. The limits need at least one page
// found, which the constructor asks for.
void ReportPreview::showPage(int page) {
  if (page > m_pages.pagesFound() && !m_pages.complete()) {
    while (page > m_pages.pagesFound() && m_pages.findMore(PageIndex::kPagesAtATime)) {
    }
  }
  m_current = std::clamp(page, 1, m_pages.pagesFound()) - 1;
  render();
  m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoomFactor(double factor) {
  // m_fit stays as it is, because applyFit comes through here too; in a fitted mode the next
  // resize works the zoom out again.
  m_zoom = std::clamp(factor, kLeastZoom / 100, kGreatestZoom / 100);
  render();
}

void ReportPreview::zoomTo(double percent) {
  // Fitting ends before the zoom changes, or the next resize would replace the chosen percentage.
  m_fit = Fit::None;
  setZoomFactor(percent / 100);
}

void ReportPreview::zoomBy(double factor) { zoomTo(m_zoom * factor * 100); }

void ReportPreview::fitWidth() {
  m_fit = Fit::Width;
  applyFit();
}

void ReportPreview::fitPage() {
  m_fit = Fit::Page;
  applyFit();
}

// The zoom that fits the sheet in the window's width, or its whole page.
void ReportPreview::applyFit() {
  if (m_fit == Fit::None) return render();
  const double dotsPerMm = logicalDpiX() / kMillimetresPerInch;
  // The vertical scroll bar's width is kept free even when no bar shows, so that the bar's
  // appearing does not by itself make a fitted sheet too wide.
  const QSize room = m_scroll->viewport()->size() - QSize(2 * kSheetGap, 2 * kSheetGap) -
                     QSize(m_scroll->verticalScrollBar()->sizeHint().width(), 0);
  // An A4 sheet at 96 dots per inch measures about 794 by 1123 pixels. Room of 794 by 700 gives
  // 1.00 across and 0.62 down, so Width shows it at full size and Page at 62%.
  const double across = room.width() / (m_report.page.width * dotsPerMm);
  const double down = room.height() / (m_report.page.height * dotsPerMm);
  setZoomFactor(m_fit == Fit::Width ? across : std::min(across, down));
}

void ReportPreview::render() {
  // At 150% on a screen of 96 dots per inch the resolution is 144, and an A4 sheet becomes a
  // picture of 1191 by 1684 pixels.
  const double resolution = logicalDpiX() * m_zoom;
  const double dotsPerMm = resolution / kMillimetresPerInch;
  m_picture = QImage(qRound(m_report.page.width * dotsPerMm),
                     qRound(m_report.page.height * dotsPerMm), QImage::Format_RGB32);
  // Point sizes scale with the picture's resolution, as they do on the printer's.
  const int dotsPerMetre = qRound(resolution / kMillimetresPerInch * 1000);
  m_picture.setDotsPerMeterX(dotsPerMetre);
  m_picture.setDotsPerMeterY(dotsPerMetre);
  // A new QImage holds undefined pixels, so the white paper must be laid down before painting.
  m_picture.fill(Qt::white);
  {
    QPainter painter(&m_picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPage(painter, m_report, m_pages.page(m_current), resolution);
  }
  m_sheet->setPixmap(QPixmap::fromImage(m_picture));
  // The scroll area does not resize its widget by itself, so the label must take the new picture's
  // size for the scroll bars to follow.
  m_sheet->adjustSize();
  showPageNumber();
  showZoom();
}

void ReportPreview::showPageNumber() {
  m_pageNumber->setText(QString::number(currentPage()));
  m_pageTotal->setText(QStringLiteral(" / %1%2")
                           .arg(m_pages.pagesFound())
                           .arg(m_pages.complete() ? QString() : QStringLiteral("…")));
}

// What is being typed stays until it is taken.
void ReportPreview::showZoom() {
  QLineEdit* edit = m_zoomBox->lineEdit();
  if (edit->hasFocus() && edit->isModified()) return;
  edit->setText(zoomText(m_zoom * 100));
  edit->setModified(false);
}

void ReportPreview::print() {
  QPrinter printer(QPrinter::HighResolution);
  // Set before the dialog opens, so that it starts from the report's sheet; printReport sets the
  // sheet again afterwards.
  setUpPrinter(printer, m_report);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (!printReport(m_report, printer))
    showMessage(QStringLiteral("No se ha podido imprimir %1").arg(m_report.documentName));
}

void ReportPreview::savePdf() {
  const QString suggested = QDir::current().filePath(m_report.documentName + QLatin1String(".pdf"));
  const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar PDF"),
                                                      suggested, QStringLiteral("PDF (*.pdf)"));
  if (chosen.isEmpty()) return;
  const QString fileName = withPdfSuffix(chosen);
  if (!exportPdf(m_report, fileName))
    showMessage(QStringLiteral("No se ha podido guardar el PDF en %1").arg(fileName));
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_fit != Fit::None)
    applyFit();
  return QDialog::eventFilter(watched, event);
}

// Keys that the focused widget leaves unused arrive here; those not for paging go on to QDialog,
// which closes the window on Escape.
void ReportPreview::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_PageDown)
    showPage(currentPage() + 1);
  else if (event->key() == Qt::Key_PageUp)
    showPage(currentPage() - 1);
  else
    QDialog::keyPressEvent(event);
}
