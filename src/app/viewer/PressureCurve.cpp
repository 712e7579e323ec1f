/*
 * Turns a 4 Pa test's readings into chart points, placing reading i at i times the reading
 * interval.
 */
#include "app/viewer/PressureCurve.h"

namespace fluxport::app {

QList<QPointF> pressureCurvePoints(const QList<double>& readings)
{
    QList<QPointF> points;
    points.reserve(readings.size());
    for (qsizetype i = 0; i < readings.size(); ++i)
        points.append(QPointF(static_cast<double>(i * kSecondsPerReading), readings.at(i)));
    return points;
}

} // namespace fluxport::app
