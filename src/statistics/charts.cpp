#include "statistics/charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHash>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "data/fields.h"
#include "platform/regional.h"

namespace {

// Up to a month the bars are named by their day of the month; a longer range has no room under
// its bars for names, and the title names its ends.
constexpr int kNamedDays = 31;

// An empty-looking category name of its own for an unnamed day (categories must differ): the
// number written in four zero-width characters.
QString invisibleTag(qint64 number) {
  static constexpr char16_t kDigits[] = {u'\u200B', u'\u200C', u'\u200D', u'\u2060'};
  QString tag;
  do {
    tag += QChar(kDigits[number % 4]);
    number /= 4;
  } while (number > 0);
  return tag;
}

QChart* newChart(const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setLocalizeNumbers(true);
  chart->setLocale(regionalLocale());
  return chart;
}

// A step of 1, 2 or 5 times a power of ten that marks the range 0..highest in about five steps,
// never less than 1 (counts and whole units).
double tickStep(double highest) {
  const double rough = std::max(1.0, highest / 5);
  double power = 1;
  while (power * 10 <= rough) power *= 10;
  for (const double factor : {1.0, 2.0, 5.0})
    if (factor * power >= rough) return factor * power;
  return 10 * power;
}

// Category and value axes for a bar series; the values start at 0 and end on a whole step.
void addAxes(QChart* chart, QAbstractBarSeries* series, const QStringList& categories,
             double highest) {
  chart->addSeries(series);
  auto* x = new QBarCategoryAxis;
  x->append(categories);
  QFont small = x->labelsFont();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  x->setLabelsFont(small);
  chart->addAxis(x, Qt::AlignBottom);
  series->attachAxis(x);
  auto* y = new QValueAxis;
  const double step = tickStep(highest);
  y->setRange(0, std::max(step, std::ceil(highest / step) * step));
  y->setTickType(QValueAxis::TicksDynamic);
  y->setTickAnchor(0);
  y->setTickInterval(step);
  y->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(y);
}

QBarSet* barSet(const QString& label, const QColor& color) {
  auto* set = new QBarSet(label);
  set->setColor(color);
  set->setBorderColor(color.darker(130));
  return set;
}

}  // namespace

QChart* movementsChart(const QDate& day, const DayMovements& movements) {
  QChart* chart = newChart(QStringLiteral("Entradas y salidas por hora, %1")
                               .arg(fieldDisplayText(FieldType::Date, day)));
  QBarSet* entries = barSet(QStringLiteral("Entradas"), QColor(0x2e, 0x7d, 0x32));
  QBarSet* exits = barSet(QStringLiteral("Salidas"), QColor(0xc6, 0x28, 0x28));
  QStringList hours;
  qint64 highest = 0;
  for (int hour = 0; hour < kHoursPerDay; ++hour) {
    *entries << double(movements.entries[hour]);
    *exits << double(movements.exits[hour]);
    hours << QString::number(hour);
    highest = std::max({highest, movements.entries[hour], movements.exits[hour]});
  }
  auto* series = new QBarSeries;
  series->append({entries, exits});
  addAxes(chart, series, hours, double(highest));
  return chart;
}

QChart* revenueChart(const QDate& from, const QDate& to, const Revenue& revenue) {
  QChart* chart = newChart(QStringLiteral("Ingresos por día de cobro, %1 a %2")
                               .arg(fieldDisplayText(FieldType::Date, from),
                                    fieldDisplayText(FieldType::Date, to)));
  QHash<QDate, DayRevenue> byDay;
  for (const DayRevenue& day : revenue.days) byDay.insert(day.day, day);
  QBarSet* subscribers = barSet(QStringLiteral("Abonados"), QColor(0x15, 0x65, 0xc0));
  QBarSet* occasional = barSet(QStringLiteral("Ocasionales"), QColor(0xef, 0x6c, 0x00));
  QStringList days;
  const qint64 count = from <= to ? from.daysTo(to) + 1 : 0;
  const bool named = count <= kNamedDays;
  double highest = 0;
  for (qint64 i = 0; i < count; ++i) {
    const QDate date = from.addDays(i);
    const DayRevenue day = byDay.value(date);
    *subscribers << moneyToDouble(day.subscribers);
    *occasional << moneyToDouble(day.occasional);
    highest = std::max(highest, moneyToDouble(day.subscribers + day.occasional));
    days << (named ? QString::number(date.day()) : invisibleTag(i));
  }
  auto* series = new QStackedBarSeries;
  series->append({subscribers, occasional});
  addAxes(chart, series, days, highest);
  return chart;
}

QChart* subscribersChart(const SubscriberSummary& summary) {
  QChart* chart = newChart(QStringLiteral("Abonados por estado"));
  auto* series = new QPieSeries;
  for (const StatusCount& status : summary.statuses) {
    QPieSlice* slice = series->append(
        QStringLiteral("%1: %2").arg(statusName(status.estado)).arg(status.count),
        double(status.count));
    slice->setLabelVisible(true);
  }
  chart->addSeries(series);
  chart->legend()->setVisible(false);
  return chart;
}
