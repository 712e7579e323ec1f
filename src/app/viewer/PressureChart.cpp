/*
 * Builds a Qt Charts chart with one line series of pressure readings against time. The time and
 * pressure axes are parented to the chart and attached to the series only after all three are
 * added to it.
 */
#include "app/viewer/PressureChart.h"

#include "app/viewer/ViewerTexts.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace fluxport::app {

std::unique_ptr<QChart> makePressureChart(const QList<double>& readings)
{
    auto chart = std::make_unique<QChart>();
    chart->setTitle(viewertexts::chartTitle);
    chart->legend()->hide();

    auto* series = new QLineSeries(chart.get()); // the chart takes it over below
    series->setObjectName(QStringLiteral("pressureSeries"));
    series->setName(viewertexts::chartTitle);
    series->replace(pressureCurvePoints(readings));
    chart->addSeries(series);

    auto* time = new QValueAxis(chart.get());
    time->setTitleText(viewertexts::chartTimeAxis);
    time->setLabelFormat(QStringLiteral("%d"));
    // The axis ends at the last reading's time and spans at least one reading: 5 readings end at 4
    // × kSecondsPerReading, while 0 or 1 readings end at kSecondsPerReading.
    const double lastSecond =
        std::max<double>(kSecondsPerReading, (readings.size() - 1) * kSecondsPerReading);
    time->setRange(0.0, lastSecond);

    auto* pressure = new QValueAxis(chart.get());
    pressure->setTitleText(viewertexts::chartPressureAxis);
    // The zero line stays in view, so a curve near 4 Pa is not blown up.
    double low = 0.0;
    double high = 0.0;
    for (double r : readings) {
        low = std::min(low, r);
        high = std::max(high, r);
    }
    // A flat curve would give an empty range; all-zero readings, for example, get the range 0 to 1
    // Pa.
    if (high - low < 1.0)
        high = low + 1.0;
    pressure->setRange(low, high);
    // applyNiceNumbers may widen the range to round tick values.
    pressure->applyNiceNumbers();

    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(pressure, Qt::AlignLeft);
    // A series can attach only to axes already added to the chart, so this order is needed.
    series->attachAxis(time);
    series->attachAxis(pressure);
    return chart;
}

} // namespace fluxport::app
