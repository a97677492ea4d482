/*
 * Joins a line edit, an arrow button and a calendar built on first use into one date field. m_date
 * holds the last accepted date; typed text stays apart from it until takeTypedText() parses it,
 * and the line's modified flag tells whether there is such text. Typed and picked dates both go
 * through setDate(), which checks the range, redraws the line and emits dateChanged().
 */
#include "platform/date_edit.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/guarded_connect.h"
#include "platform/regional.h"

namespace {

// The toolkit's own date range: a four-digit year mistyped with a leading zero is refused.
const QDate kEarliest(1752, 9, 14);
const QDate kLatest(9999, 12, 31);

bool inRange(const QDate& date) { return date.isValid() && date >= kEarliest && date <= kLatest; }

QString shown(const QDate& date) { return regionalLocale().toString(date, shortDateFormat()); }

// How the refusal shows the format: dd/mm/aaaa for the Spanish d/M/yyyy.
QString formatForPeople() {
  QString format = shortDateFormat();
  // Each run of a letter is replaced whole, so d and dd both give dd, and yy and yyyy both give
  // aaaa.
  format.replace(QRegularExpression(QStringLiteral("d+")), QStringLiteral("dd"));
  format.replace(QRegularExpression(QStringLiteral("M+")), QStringLiteral("mm"));
  format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("aaaa"));
  return format;
}

bool opensCalendar(const QKeyEvent* key) {
  return key->key() == Qt::Key_F4 ||
         (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier));
}

}  // namespace

DateEdit::DateEdit(QWidget* parent)
    : QWidget(parent), m_text(new QLineEdit(this)), m_button(new QToolButton(this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(m_text, 1);
  row->addWidget(m_button);
  // Digits and the separators a date is typed with; anything else never gets in.
  m_text->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9/.\\- ]{0,12}")), m_text));
  m_text->installEventFilter(this);
  setFocusProxy(m_text);
  setFocusPolicy(m_text->focusPolicy());

  m_button->setArrowType(Qt::DownArrow);
  // Pressing the arrow leaves the focus in the line, so showCalendar() has to take the typed text
  // itself.
  m_button->setFocusPolicy(Qt::NoFocus);
  m_button->setToolTip(QStringLiteral("Elegir la fecha en el calendario"));
  m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  connectGuarded(m_button, &QToolButton::clicked, this, &DateEdit::showCalendar);
  // The validator accepts an empty line, so editingFinished comes for that too and takeTypedText()
  // can report the missing date.
  connectGuarded(m_text, &QLineEdit::editingFinished, this, &DateEdit::takeTypedText);
  showDate();
}

void DateEdit::makeCalendar() {
  m_popup = new QWidget(this, Qt::Popup);
  m_calendar = new QCalendarWidget(m_popup);
  auto* frame = new QVBoxLayout(m_popup);
  frame->setContentsMargins(1, 1, 1, 1);
  frame->addWidget(m_calendar);
  m_calendar->setLocale(regionalLocale());
  m_calendar->setDateRange(kEarliest, kLatest);
  m_calendar->setGridVisible(true);
  // The calendar's own arrow buttons, named by the toolkit.
  for (const auto& [name, tip] : {std::pair{"qt_calendar_prevmonth", "Mes anterior"},
                                  std::pair{"qt_calendar_nextmonth", "Mes siguiente"}})
    if (auto* arrow = m_calendar->findChild<QToolButton*>(QLatin1String(name)))
      arrow->setToolTip(QString::fromUtf8(tip));
  // One choice may send both signals; the second pickDate() then sets an equal date and emits
  // nothing.
  connectGuarded(m_calendar, &QCalendarWidget::clicked, this, &DateEdit::pickDate);
  connectGuarded(m_calendar, &QCalendarWidget::activated, this, &DateEdit::pickDate);
}

// The toolkit takes the focus off the line only once this part of the field is gone: that is no
// leaving the field, and nothing of the field may answer it.
DateEdit::~DateEdit() { disconnect(m_text, nullptr, this, nullptr); }

QDate DateEdit::date() const {
  // Half-typed text falls back to m_date, which is always in range, so callers get a valid date at
  // any moment.
  const QDate typed = m_text->isModified() ? typedDate() : QDate();
  return typed.isValid() ? typed : m_date;
}

void DateEdit::setDate(const QDate& date) {
  if (!inRange(date)) return;
  // Compared before m_date is overwritten. An equal date still redraws the line, which puts typed
  // text into the regional form, but emits no signal.
  const bool changed = date != m_date;
  m_date = date;
  showDate();
  if (changed) emit dateChanged(date);
}

QDate DateEdit::typedDate() const {
  const QDate date = readShortDate(m_text->text(), today().year());
  return inRange(date) ? date : QDate();
}

void DateEdit::showDate() {
  m_text->setText(shown(m_date));
  m_text->setModified(false);
}

bool DateEdit::takeTypedText() {
  // The box moves the focus and can bring the call back here; m_refusing answers it before
  // anything is parsed. Unmodified text is the field's own and counts as taken.
  if (m_refusing || !m_text->isModified()) return true;
  const QDate typed = typedDate();
  if (typed.isValid()) {
    setDate(typed);
    return true;
  }
  // Read before showDate() overwrites the line, because the message quotes it.
  const QString text = m_text->text().trimmed();
  const QString how =
      QStringLiteral("como %1, por ejemplo %2.").arg(formatForPeople(), shown(today()));
  m_refusing = true;
  showDate();
  showMessage(text.isEmpty()
                  ? QStringLiteral("Falta la fecha: escríbala ") + how
                  : QStringLiteral("\"%1\" no es una fecha válida: escríbala ").arg(text) + how);
  m_text->setFocus(Qt::OtherFocusReason);
  m_text->selectAll();
  m_refusing = false;
  return false;
}

void DateEdit::showCalendar() {
  // Settled first so that the calendar opens on the typed date; after a refusal it stays closed.
  if (!takeTypedText()) return;
  if (!m_calendar) makeCalendar();
  m_calendar->setSelectedDate(m_date);
  m_popup->adjustSize();
  // Under the field, kept on its screen.
  QPoint place = mapToGlobal(QPoint(0, height()));
  if (const QScreen* display = screen()) {
    const QRect area = display->availableGeometry();
    // With the field's top at 1000, its height 30, a popup of 200 and a bottom edge of 1079, 1030
    // + 200 is too low, so the popup goes above, at 800.
    if (place.y() + m_popup->height() > area.bottom())
      place.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
    // std::clamp needs its upper bound no lower than its lower one; the inner max ensures that
    // when the popup is wider than the screen.
    place.setX(
        std::clamp(place.x(), area.left(), std::max(area.left(), area.right() - m_popup->width())));
  }
  m_popup->move(place);
  m_popup->show();
  m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateEdit::pickDate(const QDate& date) {
  // Hidden first, so the popup is down before slots of dateChanged() run.
  m_popup->hide();
  setDate(date);
  m_text->setFocus(Qt::PopupFocusReason);
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_text && event->type() == QEvent::KeyPress &&
      opensCalendar(static_cast<QKeyEvent*>(event))) {
    showCalendar();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
