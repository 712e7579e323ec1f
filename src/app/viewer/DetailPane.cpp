/*
 * Builds the viewer's right-hand pane for a hint, a customer, a fireplace or a measurement. Each
 * show... method builds a fresh content widget with a vertical layout, fills it from the document
 * item using the local box and table helpers, and hands it to setWidget, which replaces what was
 * shown. Measurements branch on their kind: a table of values, a rating with remarks, or a
 * pressure curve. The curve is a chart, or a table of points in builds without Qt Charts. Document
 * texts reach the screen through plainLabel and addPlainRow.
 */
#include "app/viewer/DetailPane.h"

#include "app/viewer/CodeWordTexts.h"
#include "app/viewer/DisplayFormat.h"
#include "app/viewer/FireplaceLabels.h"
#include "app/viewer/PlainLabel.h"
#include "app/viewer/PressureCurve.h"
#include "app/viewer/ValueRows.h"
#include "app/viewer/ViewerTexts.h"

#ifdef FLUXPORT_HAS_CHARTS
#include "app/viewer/PressureChart.h"

#include <QChart>
#include <QChartView>
#endif
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fluxport::app {

namespace vt = viewertexts;

namespace {

// Scales the label's own font by 1.3 instead of setting a fixed size, so the heading follows the
// platform's default font size.
QLabel* heading(const QString& text)
{
    QLabel* label = plainLabel(text);
    QFont f = label->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    label->setFont(f);
    return label;
}

// The name, street, city, telephone and e-mail rows are added even when empty; the company row
// only when the company is given.
QGroupBox* addressBox(const QString& title, const FetchAddress& a)
{
    auto* box = new QGroupBox(title);
    auto* form = new QFormLayout(box);
    addPlainRow(*form, vt::addrName, a.name);
    if (!a.company.isEmpty())
        addPlainRow(*form, vt::addrCompany, a.company);
    addPlainRow(*form, vt::addrStreet, a.street);
    // Postcode and city share one row, trimmed so that a missing postcode leaves no leading blank:
    // "" and "Berlin" give "Berlin".
    addPlainRow(*form, vt::addrCity, QStringList{a.postcode, a.city}.join(u' ').trimmed());
    addPlainRow(*form, vt::addrTelephone, a.telephone);
    addPlainRow(*form, vt::addrEmail, a.email);
    return box;
}

QGroupBox* fuelBox(const FetchFuel& fuel)
{
    auto* box = new QGroupBox(vt::fuel);
    auto* form = new QFormLayout(box);
    addPlainRow(*form, vt::fuel, fuelDisplayText(fuel.fuelId));
    for (const FetchNamedText& field : fuel.fields)
        addPlainRow(*form, fuelFieldLabel(field.name), valueDisplayText(field.text));
    return box;
}

QGroupBox* boilerBox(const FetchBoiler& boiler)
{
    auto* box = new QGroupBox(vt::boiler);
    auto* form = new QFormLayout(box);
    for (const FetchNamedText& field : boiler.fields)
        addPlainRow(*form, boilerFieldLabel(field.name), field.text);
    if (!boiler.dataChanged.isEmpty())
        addPlainRow(*form, vt::dataChanged, valueDisplayText(boiler.dataChanged));
    return box;
}

// The widget takes the height the pane has left, at least `minimum`: its own
// preferred height would push the pane into scrolling (the wrapped labels
// make the pane lay out by preferred heights).
void fillRemainingHeight(QWidget& w, int minimum)
{
    // The Ignored vertical policy keeps the widget's own size hint out of the layout, so the
    // stretch factor given in showMeasurement sets its height; the minimum keeps it usable in a
    // small window.
    w.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    w.setMinimumHeight(minimum);
}

QTableWidget* valueTable(const FetchMeasurement& m)
{
    const QList<ValueRow> rows = valueRows(m);
    // One row per entry of valueRows, four columns; a measurement without values gives a table
    // with headers only.
    auto* table = new QTableWidget(static_cast<int>(rows.size()), 4);
    table->setObjectName(QStringLiteral("valueTable"));
    table->setHorizontalHeaderLabels({vt::colQuantity, vt::colValue, vt::colUnit, vt::colAverage});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int r = 0; r < rows.size(); ++r) {
        const ValueRow& row = rows.at(r);
        const QString cells[] = {row.quantity, row.value, row.unit, row.average};
        for (int c = 0; c < 4; ++c)
            table->setItem(r, c, new QTableWidgetItem(cells[c]));
        // Only the value column is right-aligned, so that the numbers line up.
        table->item(r, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Columns are sized to their content first, then the last column stretches to the pane's
    // width.
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    fillRemainingHeight(*table, 200);
    return table;
}

#ifdef FLUXPORT_HAS_CHARTS
QWidget* pressureCurveView(const FetchMeasurement& m)
{
    // The chart goes in through the constructor: a view made without one makes
    // a chart of its own, and setChart() would drop that one without freeing it.
    auto* view = new QChartView(makePressureChart(m.readings).release()); // owns its chart
    view->setObjectName(QStringLiteral("pressureChart"));
    view->setRenderHint(QPainter::Antialiasing);
    fillRemainingHeight(*view, 260);
    return view;
}
#else
// Builds without Qt Charts (Windows) list the curve's points instead.
QWidget* pressureCurveView(const FetchMeasurement& m)
{
    // Each point's x is shown under the time heading and its y under the pressure heading, both
    // through germanNumber.
    const QList<QPointF> points = pressureCurvePoints(m.readings);
    auto* table = new QTableWidget(static_cast<int>(points.size()), 2);
    table->setObjectName(QStringLiteral("pressureTable"));
    table->setHorizontalHeaderLabels({vt::chartTimeAxis, vt::chartPressureAxis});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < points.size(); ++r) {
        const QPointF& p = points.at(r);
        for (int c = 0; c < 2; ++c) {
            // Column 0 takes the point's x value, column 1 its y value.
            auto* item = new QTableWidgetItem(germanNumber(c == 0 ? p.x() : p.y()));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, c, item);
        }
    }
    table->resizeColumnsToContents();
    fillRemainingHeight(*table, 260);
    return table;
}
#endif

} // namespace

DetailPane::DetailPane(QWidget* parent)
    : QScrollArea(parent)
{
    // Lets the content widget take the viewport's width, so that wrapped labels and stretched
    // tables fill the pane instead of keeping their preferred size.
    setWidgetResizable(true);
}

void DetailPane::showHint(const QString& hint)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(plainLabel(hint));
    // The stretch keeps the hint at the top of the pane.
    layout->addStretch();
    setWidget(content);
}

void DetailPane::showCustomer(const FetchCustomer& customer)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(heading(customerTitle(customer)));
    if (customer.address.present)
        layout->addWidget(addressBox(vt::address, customer.address));
    // Counts the fireplaces listed under this customer in the document, not the instrument block's
    // numbers.
    layout->addWidget(plainLabel(vt::headFireplaces + QStringLiteral(": ") +
                                 QString::number(customer.fireplaces.size())));
    layout->addStretch();
    setWidget(content);
}

void DetailPane::showFireplace(const FetchFireplace& fireplace)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(heading(fireplaceTitle(fireplace)));
    auto* form = new QFormLayout;
    addPlainRow(*form, vt::installPlace, fireplace.installPlace);
    layout->addLayout(form);
    if (fireplace.address.present)
        layout->addWidget(addressBox(vt::address, fireplace.address));
    if (fireplace.fuel.present)
        layout->addWidget(fuelBox(fireplace.fuel));
    if (fireplace.boiler.present)
        layout->addWidget(boilerBox(fireplace.boiler));
    for (const FetchTester& t : fireplace.testers)
        layout->addWidget(addressBox(vt::tester + u' ' + t.number, t.address));
    layout->addStretch();
    setWidget(content);
}

void DetailPane::showMeasurement(const FetchMeasurement& m)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(heading(measurementTitle(m)));
    auto* form = new QFormLayout;
    // Shows "–" when the measurement has no instrument id.
    addPlainRow(*form, vt::headInstrumentId, orDash(m.instrumentId));
    // The form goes into the layout before the switch adds more rows to it; those rows still
    // appear under the instrument id, above the widgets added to the layout for the kind.
    layout->addLayout(form);

    switch (m.kind) {
    case MeasurementKind::VisualInspection: {
        // Both the visual inspection and the pressure test name their rating label "ratingLabel";
        // only one of them is built per call.
        addPlainRow(*form, vt::rating, ratingDisplayText(m.condition))
            ->setObjectName(QStringLiteral("ratingLabel"));
        layout->addWidget(plainLabel(vt::remarks + u':'));
        auto* remarks = new QPlainTextEdit(m.remarks);
        remarks->setObjectName(QStringLiteral("remarksText"));
        remarks->setReadOnly(true);
        layout->addWidget(remarks);
        break;
    }
    case MeasurementKind::FourPa:
        addPlainRow(*form, vt::duration,
                    m.duration.isEmpty() ? vt::noneGiven : m.duration + u' ' + vt::seconds);
        addPlainRow(*form, vt::rating, ratingDisplayText(m.result))
            ->setObjectName(QStringLiteral("ratingLabel"));
        addPlainRow(*form, vt::readingCount, QString::number(m.readings.size()));
        // Stretch factor 1, together with fillRemainingHeight, gives the curve the height the pane
        // has left.
        layout->addWidget(pressureCurveView(m), 1);
        break;
    case MeasurementKind::HeatingCheck:
        // The points row appears only when the check holds at least one value named "...Points";
        // otherwise only the table is shown.
        if (const std::optional<double> points = totalPoints(m))
            addPlainRow(*form, vt::totalPoints, germanNumber(*points))
                ->setObjectName(QStringLiteral("totalPointsLabel"));
        layout->addWidget(valueTable(m), 1);
        break;
    // Flue gas and solid fuel measurements show nothing beyond the value table.
    case MeasurementKind::OilGas:
    case MeasurementKind::Solid:
        layout->addWidget(valueTable(m), 1);
        break;
    }
    setWidget(content);
}

} // namespace fluxport::app
