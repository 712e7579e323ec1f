#pragma once
// The curve of a 4 Pa pressure test as a chart (Qt Charts).

#include "app/viewer/PressureCurve.h"

#include <QList>

#include <memory>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace fluxport::app {

// A chart with one line series (object name "pressureSeries") of
// pressureCurvePoints(readings), a time axis in s and a pressure axis in Pa. The caller owns it
// (a QChartView takes it over with setChart).
std::unique_ptr<QChart> makePressureChart(const QList<double>& readings);

} // namespace fluxport::app
