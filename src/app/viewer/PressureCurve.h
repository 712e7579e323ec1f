#pragma once
// The points of a 4 Pa pressure test's curve: its readings over time.

#include <QList>
#include <QPointF>

namespace fluxport::app {

// The instrument takes one pressure reading every 2 seconds.
inline constexpr int kSecondsPerReading = 2;

// One point per reading: x the time in seconds from the first reading
// (0, 2, 4, ...), y the reading in Pa.
QList<QPointF> pressureCurvePoints(const QList<double>& readings);

} // namespace fluxport::app
