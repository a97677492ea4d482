#pragma once

#include <QString>
#include <optional>

// The preview's zoom as its box writes and reads it, in the computer's number format: "68%",
// "12,5%" with Spanish settings (a point still read where that is the separator).

// The zoom range of the box, in percent.
constexpr double kLeastZoom = 1;
constexpr double kGreatestZoom = 1000;

// A percentage with at most one decimal: "68%", "12,5%".
QString zoomText(double percent);

// A zoom typed or listed: "150", "150,5", "150,5%", within the range; none when unreadable.
std::optional<double> readZoom(QString text);
