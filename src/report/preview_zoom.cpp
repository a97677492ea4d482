#include "report/preview_zoom.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/guarded_connect.h"
#include "platform/regional.h"

namespace {

// The zoom range the toolkit's own box allows, in percent.
constexpr double kLeastZoom = 1;
constexpr double kGreatestZoom = 1000;

// A percentage with at most one decimal, as the box shows it: "68%", "12,5%".
QString zoomText(double percent) {
  return regionalLocale().toString(std::round(percent * 10) / 10, 'g', 6) + u'%';
}

// A zoom typed or listed: "150", "150,5", "150,5%" (regional separator), none when unreadable.
std::optional<double> readZoom(QString text) {
  text.remove(u'%');
  bool ok = false;
  const double percent = regionalLocale().toDouble(text.trimmed(), &ok);
  if (!ok) return std::nullopt;
  return std::clamp(percent, kLeastZoom, kGreatestZoom);
}

// Lives as long as the preview, as its child.
class RegionalZoomBox final : public QObject {
 public:
  RegionalZoomBox(QPrintPreviewDialog& preview, QPrintPreviewWidget& pages, QComboBox& box)
      : QObject(&preview),
        m_preview(preview),
        m_pages(pages),
        m_box(box),
        m_edit(*box.lineEdit()) {}

  void takeOver() {
    // The toolkit's own readers of the box parse with a decimal point: they go.
    QObject::disconnect(&m_box, nullptr, &m_preview, nullptr);
    QObject::disconnect(&m_edit, nullptr, &m_preview, nullptr);
    if (auto* validator = m_edit.findChild<QDoubleValidator*>())
      validator->setLocale(regionalLocale());
    for (int i = 0; i < m_box.count(); ++i) {
      const double percent = QLocale::c().toDouble(m_box.itemText(i).remove(u'%'));
      m_box.setItemText(i, zoomText(percent));
      m_box.setItemData(i, percent);
    }
    connectGuarded(&m_box, &QComboBox::activated, this,
                   [this](int index) { zoomTo(m_box.itemData(index).toDouble()); });
    connectGuarded(&m_edit, &QLineEdit::editingFinished, this, [this] {
      if (const auto percent = readZoom(m_edit.text())) zoomTo(*percent);
    });
    // The toolkit still writes the zoom it reaches (fitting, the zoom buttons) with a point;
    // each such text is written again, once the toolkit is done with the box.
    connectGuarded(&m_edit, &QLineEdit::textChanged, this, &RegionalZoomBox::showZoom,
                   Qt::QueuedConnection);
    showZoom();
  }

 private:
  void zoomTo(double percent) {
    m_pages.setZoomFactor(percent / 100);
    stopFitting();
    showZoom();
  }

  // A zoom chosen by hand ends fitting the page or its width, as in the toolkit's own box.
  void stopFitting() {
    for (const char* name : {"fitWidthAction", "fitPageAction"}) {
      if (auto* fit = m_preview.findChild<QAction*>(QLatin1String(name))) {
        if (fit->actionGroup()) fit->actionGroup()->setExclusive(false);
        fit->setChecked(false);
      }
    }
  }

  // What is being typed stays until it is taken.
  void showZoom() {
    if (m_edit.isModified()) return;
    const QString text = zoomText(m_pages.zoomFactor() * 100);
    if (m_edit.text() != text) m_edit.setText(text);
  }

  QPrintPreviewDialog& m_preview;
  QPrintPreviewWidget& m_pages;
  QComboBox& m_box;
  QLineEdit& m_edit;
};

}  // namespace

void useRegionalZoomBox(QPrintPreviewDialog& preview) {
  auto* pages = preview.findChild<QPrintPreviewWidget*>();
  auto* box = preview.findChild<QComboBox*>();
  if (!pages || !box || !box->lineEdit()) return;
  (new RegionalZoomBox(preview, *pages, *box))->takeOver();
}
