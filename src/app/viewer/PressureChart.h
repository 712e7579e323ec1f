#pragma once
// The curve of a 4 Pa pressure test: its readings over time.

#include <QList>
#include <QPointF>

#include <memory>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace fluxport::app {

// The instrument takes one pressure reading every 2 seconds.
inline constexpr int kSecondsPerReading = 2;

// One point per reading: x the time in seconds from the first reading
// (0, 2, 4, ...), y the reading in Pa.
QList<QPointF> pressureCurvePoints(const QList<double>& readings);

// A chart with one line series (object name "pressureSeries") of those
// points, a time axis in s and a pressure axis in Pa. The caller owns it
// (a QChartView takes it over with setChart).
std::unique_ptr<QChart> makePressureChart(const QList<double>& readings);

} // namespace fluxport::app
