/*
 * Turns a zoom percentage into regional text and back; a typed value outside the range becomes the
 * nearest limit instead of being refused.
 */
#include "report/preview_zoom.h"

#include <algorithm>
#include <cmath>

#include "platform/regional.h"

QString zoomText(double percent) {
  return regionalLocale().toString(std::round(percent * 10) / 10, 'g', 6) + u'%';
}

std::optional<double> readZoom(QString text) {
  text.remove(u'%');
  bool ok = false;
  const double percent = regionalLocale().toDouble(text.trimmed(), &ok);
  if (!ok) return std::nullopt;
  return std::clamp(percent, kLeastZoom, kGreatestZoom);
}
