/*
 * Builds the printable protocol of one measurement as HTML and wraps it in a QTextDocument.
 * protocolHtml looks up the customer, fireplace and measurement for the ref and writes a header
 * table through row() and the small per-section text helpers. It then adds a result section chosen
 * by the measurement kind and a version footer. Every text taken from the document passes through
 * esc() or lines() before it is inserted. When charts are compiled in and the measurement is a 4
 * Pa test, makeProtocolDocument renders the curve to an image, registers it under kChartResource,
 * and only then sets the HTML whose img tag names that resource.
 */
#include "app/viewer/ProtocolDocument.h"

#include "app/viewer/CodeWordTexts.h"
#include "app/viewer/DisplayFormat.h"
#include "app/viewer/FireplaceLabels.h"
#include "app/viewer/ValueRows.h"
#include "app/viewer/ViewerTexts.h"
#include "common/Version.h"

#include <QImage>
#include <QUrl>

#ifdef FLUXPORT_HAS_CHARTS
#include "app/viewer/PressureChart.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#endif

namespace fluxport::app {

namespace vt = viewertexts;

namespace {

// Size of the curve on paper in document pixels (1/96 inch), and how much
// finer the image is rendered so that it stays sharp when printed.
constexpr int kChartWidth = 640;
constexpr int kChartHeight = 320;
// The rendered image is 1920 x 960 pixels, while the img tag still shows it in a 640 x 320 box.
constexpr int kChartOversampling = 3;

// The image is registered under this name and the img tag refers to it by the same name, so the
// two must stay equal.
const QString kChartResource = QStringLiteral("fluxport-protocol:pressure-curve");

// The text is escaped before the breaks are replaced, so the inserted <br> tags are not escaped
// themselves.
QString esc(const QString& text)
{
    QString s = text.toHtmlEscaped();
    // "\r\n" has to be replaced before the lone "\n". In the other order a Windows break would
    // leave a stray "\r" in front of the <br>.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    s.replace(u'\n', QStringLiteral("<br>"));
    return s;
}

// Empty texts are dropped and the rest are joined by <br>. {"", "Hauptstr. 1"} gives "Hauptstr.
// 1", and {"", ""} gives the escaped dash placeholder.
QString lines(const QStringList& texts)
{
    QStringList escaped;
    for (const QString& t : texts) {
        if (!t.isEmpty())
            escaped.append(esc(t));
    }
    return escaped.isEmpty() ? esc(vt::noneGiven) : escaped.join(QStringLiteral("<br>"));
}

// Only the caption is escaped here. `htmlValue` is inserted as it is, so callers pass the output
// of esc() or lines().
QString row(const QString& caption, const QString& htmlValue)
{
    return QStringLiteral("<tr><td width=\"30%\"><b>") + esc(caption) +
           QStringLiteral("</b></td><td>") + htmlValue + QStringLiteral("</td></tr>");
}

QString customerText(const FetchCustomer& c)
{
    if (c.isWithoutCustomer())
        return esc(vt::withoutCustomer);
    // The customer number line comes first, followed by one line per address line.
    return lines(QStringList{vt::customer + u' ' + c.id} + addressLines(c.address));
}

QString fireplaceText(const FetchFireplace& f)
{
    QStringList texts{fireplaceTitle(f)};
    texts += addressLines(f.address);
    return lines(texts);
}

QString fuelText(const FetchFuel& fuel)
{
    QStringList texts;
    if (!fuel.fuelId.isEmpty())
        texts.append(fuelDisplayText(fuel.fuelId));
    for (const FetchNamedText& field : fuel.fields) {
        // Only fields named "Name" add to the text; other fuel fields are not shown.
        if (field.name == QStringLiteral("Name") && !field.text.isEmpty())
            texts.append(field.text);
    }
    // All parts are joined into one ", "-separated line. When there are none, the joined text is
    // empty and lines() shows the dash.
    return lines({texts.join(QStringLiteral(", "))});
}

QString boilerText(const FetchBoiler& boiler)
{
    QStringList texts;
    for (const FetchNamedText& field : boiler.fields) {
        if (!field.text.isEmpty())
            texts.append(boilerFieldLabel(field.name) + QStringLiteral(": ") + field.text);
    }
    return lines(texts);
}

QString instrumentText(const FetchInstrument& in, const FetchMeasurement& m)
{
    // The measurement's own instrument id takes precedence; the document-wide one is only the
    // fallback.
    const QString id = m.instrumentId.isEmpty() ? in.instrumentId : m.instrumentId;
    // Trimming removes the joining space when the manufacturer or the type is empty. When both are
    // empty the text is "" and lines() drops it.
    QStringList texts{QStringList{in.manufacturer, in.type}.join(u' ').trimmed()};
    if (!in.serialNumber.isEmpty())
        texts.append(vt::headSerial + QStringLiteral(": ") + in.serialNumber);
    if (!id.isEmpty())
        texts.append(vt::headInstrumentId + QStringLiteral(": ") + id);
    if (!in.lastCheckDate.isEmpty())
        texts.append(vt::headLastCheck + QStringLiteral(": ") + germanDate(in.lastCheckDate));
    return lines(texts);
}

QString testerText(const QList<FetchTester>& testers)
{
    QStringList texts;
    for (const FetchTester& t : testers) {
        QString text = t.number;
        if (!t.address.name.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral(" – ")) + t.address.name;
        texts.append(text);
    }
    return lines(texts);
}

QString valuesHtml(const FetchMeasurement& m)
{
    QString html = QStringLiteral("<h3>") + esc(vt::values) +
                   QStringLiteral("</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" "
                                  "width=\"100%\"><tr>");
    // The four column titles are in the same order as the four cells written for each row below.
    for (const QString& title : {vt::colQuantity, vt::colValue, vt::colUnit, vt::colAverage})
        html += QStringLiteral("<th align=\"left\">") + esc(title) + QStringLiteral("</th>");
    html += QStringLiteral("</tr>");
    for (const ValueRow& r : valueRows(m)) {
        html += QStringLiteral("<tr><td>") + esc(r.quantity) +
                QStringLiteral("</td><td align=\"right\">") + esc(r.value) +
                QStringLiteral("</td><td>") + esc(r.unit) + QStringLiteral("</td><td>") +
                esc(r.average) + QStringLiteral("</td></tr>");
    }
    return html + QStringLiteral("</table>");
}

QString resultHtml(const FetchMeasurement& m, const QString& chartImage)
{
    QString html;
    switch (m.kind) {
    case MeasurementKind::VisualInspection:
        html += QStringLiteral("<table width=\"100%\" cellpadding=\"2\">");
        html += row(vt::rating, esc(ratingDisplayText(m.condition)));
        html += row(vt::remarks, lines({m.remarks}));
        html += QStringLiteral("</table>");
        break;
    case MeasurementKind::FourPa:
        html += QStringLiteral("<table width=\"100%\" cellpadding=\"2\">");
        html += row(vt::duration,
                    esc(m.duration.isEmpty() ? vt::noneGiven : m.duration + u' ' + vt::seconds));
        html += row(vt::rating, esc(ratingDisplayText(m.result)));
        html += row(vt::readingCount, esc(QString::number(m.readings.size())));
        html += QStringLiteral("</table>");
        // The curve is only embedded when a resource name was passed. The width and height
        // attributes shrink the oversampled image to document size.
        if (!chartImage.isEmpty()) {
            html += QStringLiteral("<p><img src=\"%1\" width=\"%2\" height=\"%3\"></p>")
                        .arg(esc(chartImage))
                        .arg(kChartWidth)
                        .arg(kChartHeight);
        }
        break;
    case MeasurementKind::HeatingCheck:
        // The points row is shown only when totalPoints yields a value; the value table always
        // follows.
        if (const std::optional<double> points = totalPoints(m)) {
            html += QStringLiteral("<table width=\"100%\" cellpadding=\"2\">") +
                    row(vt::totalPoints, esc(germanNumber(*points))) + QStringLiteral("</table>");
        }
        html += valuesHtml(m);
        break;
    case MeasurementKind::OilGas:
    case MeasurementKind::Solid:
        html += valuesHtml(m);
        break;
    }
    return html;
}

#ifdef FLUXPORT_HAS_CHARTS
QImage renderChart(const QList<double>& readings)
{
    // The scene is declared first so that it outlives the raw pointer `c`. Once the chart is
    // added, the scene deletes it, which is why the unique_ptr releases ownership.
    QGraphicsScene scene; // owns the chart once added
    std::unique_ptr<QChart> chart = makePressureChart(readings);
    QChart* c = chart.get();
    scene.addItem(chart.release());
    c->setGeometry(QRectF(0, 0, kChartWidth, kChartHeight));
    // The layout is activated here so that the chart's geometry is applied before rendering, with
    // no event loop running.
    c->layout()->activate();

    QImage image(kChartWidth * kChartOversampling, kChartHeight * kChartOversampling,
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds no defined pixels, so it is filled white to give the curve a plain
    // background.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The source is the 640 x 320 scene area and the target is the whole image, so the scene is
    // drawn at three times scale.
    scene.render(&painter, QRectF(image.rect()), QRectF(0, 0, kChartWidth, kChartHeight));
    return image;
}
#endif

} // namespace

QString protocolHtml(const FetchDocument& doc, const FetchNodeRef& ref, const QString& chartImage)
{
    const FetchCustomer* customer = customerAt(doc, ref);
    const FetchFireplace* fireplace = fireplaceAt(doc, ref);
    const FetchMeasurement* m = measurementAt(doc, ref);
    // If any of the three nodes cannot be resolved, the result is an empty string.
    if (!customer || !fireplace || !m)
        return {};

    QString html = QStringLiteral("<html><body><h2>") + esc(vt::protocolTitle) +
                   QStringLiteral("</h2><p><b>") + esc(measurementKindText(m->kind)) +
                   QStringLiteral("</b></p><table width=\"100%\" cellpadding=\"2\">");
    html += row(vt::headDate, esc(orDash(germanDate(m->date))));
    html += row(vt::headTime, esc(orDash(m->time)));
    html += row(vt::customer, customerText(*customer));
    html += row(vt::fireplace, fireplaceText(*fireplace));
    if (!fireplace->installPlace.isEmpty())
        html += row(vt::installPlace, esc(fireplace->installPlace));
    if (fireplace->fuel.present)
        html += row(vt::fuel, fuelText(fireplace->fuel));
    if (fireplace->boiler.present)
        html += row(vt::boiler, boilerText(fireplace->boiler));
    html += row(vt::instrument, instrumentText(doc.instrument, *m));
    html += row(vt::tester, testerText(fireplace->testers));
    html += QStringLiteral("</table>");
    html += resultHtml(*m, chartImage);
    // The footer names the program and its version text.
    html += QStringLiteral("<p><small>FluxportXML ") + esc(common::versionText()) +
            QStringLiteral("</small></p></body></html>");
    return html;
}

std::unique_ptr<QTextDocument> makeProtocolDocument(const FetchDocument& doc,
                                                    const FetchNodeRef& ref)
{
    const FetchMeasurement* m = measurementAt(doc, ref);
    if (!m || !customerAt(doc, ref))
        return nullptr;
    auto text = std::make_unique<QTextDocument>();
    QString chart;
#ifdef FLUXPORT_HAS_CHARTS
    if (m->kind == MeasurementKind::FourPa) {
        chart = kChartResource;
        // The image is registered before setHtml, so it is already available when the HTML
        // referring to it is laid out.
        text->addResource(QTextDocument::ImageResource, QUrl(chart), renderChart(m->readings));
    }
#endif
    // Without chart support `chart` stays empty, and resultHtml leaves the curve out.
    text->setHtml(protocolHtml(doc, ref, chart));
    return text;
}

} // namespace fluxport::app
