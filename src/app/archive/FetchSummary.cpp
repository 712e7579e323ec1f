/*
 * Reads a fetch document as a stream of XML events and fills a FetchSummary with its root, serial
 * number, instrument type, state, error text, customers, fireplaces and measurements. A path of
 * local element names tracks the depth, and the pointers customer and measurement mark the entry
 * that character data currently belongs to. A document with a DTD, a root other than the two
 * accepted names in the expected namespace, or malformed XML fails with a reason in error.
 */
#include "app/archive/FetchSummary.h"

#include <QBuffer>
#include <QXmlStreamReader>

#include <array>

namespace fluxport::app::archive {

namespace {

constexpr QStringView kZivNamespace = u"urn:ZIV-schema";

// These are the local names counted as measurements when the element sits directly inside a
// Fireplace, at depth four.
constexpr std::array<QStringView, 5> kMeasurementElements{u"OilGasMeasurement", u"SolidMeasurement",
                                                          u"HeatingCheck", u"VisualInspection",
                                                          u"FourPaMeasurement"};

bool isMeasurement(QStringView name)
{
    return std::find(kMeasurementElements.begin(), kMeasurementElements.end(), name) !=
           kMeasurementElements.end();
}

// Matches by local name only; a missing attribute gives an empty string.
QString attribute(const QXmlStreamReader& xml, QStringView name)
{
    for (const QXmlStreamAttribute& a : xml.attributes())
        if (a.name() == name)
            return a.value().trimmed().toString();
    return {};
}

} // namespace

bool summarizeFetchDocument(const QByteArray& bytes, FetchSummary& summary, QString& error)
{
    // Starting from an empty summary keeps nothing from an earlier use of the same object.
    summary = FetchSummary{};
    error.clear();
    // Read in pieces: the decoded text of a large fetch is never held whole.
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&device);
    // Namespace processing makes name() the local name and lets the root's namespace URI be
    // checked.
    xml.setNamespaceProcessing(true);
    // The path of local names from the root down to the current element.
    QList<QString> path;
    SummaryCustomer* customer = nullptr;
    QString fireplace;
    SummaryMeasurement* measurement = nullptr;

    // True only when the path has exactly as many levels as names: {"", "Instrument",
    // "SerialNumber"} matches InstrumentToPc/Instrument/SerialNumber but not a SerialNumber nested
    // deeper.
    const auto at = [&path](std::initializer_list<QStringView> names) {
        if (path.size() != qsizetype(names.size()))
            return false;
        qsizetype i = 0;
        for (QStringView n : names) {
            // An empty name stands for any element at that level.
            if (!n.isEmpty() && path.at(i) != n)
                return false;
            ++i;
        }
        return true;
    };

    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            error = QStringLiteral("the document has a document type definition");
            return false;
        case QXmlStreamReader::StartElement: {
            const QString name = xml.name().toString();
            if (path.isEmpty()) {
                if ((name != u"InstrumentToPc" && name != u"InstrumentInfo") ||
                    xml.namespaceUri() != kZivNamespace) {
                    error = QStringLiteral("not a fetch document (root %1)").arg(name);
                    return false;
                }
                summary.rootName = name;
                summary.transmissionId = attribute(xml, u"TransmissionId");
            }
            path.append(name);
            // Depth 2 is a child of the root, and the pointer stays set until that Customer
            // element ends.
            if (path.size() == 2 && name == u"Customer") {
                summary.customers.append({attribute(xml, u"CustomerId"), {}});
                customer = &summary.customers.last();
            } else if (path.size() == 3 && customer && name == u"Fireplace") {
                fireplace = attribute(xml, u"FireplaceNumber");
                summary.fireplaces.append({customer->id, fireplace});
            } else if (path.size() == 4 && customer && path.at(2) == u"Fireplace" &&
                       isMeasurement(name)) {
                // The measurement takes the customer's id and the number of the last Fireplace
                // seen; its date and time are filled in from its children.
                summary.measurements.append({customer->id, fireplace, name, {}, {}});
                measurement = &summary.measurements.last();
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            // The pointers are cleared while the path still has the ending element's depth, before
            // that element is popped.
            if (path.size() == 4)
                measurement = nullptr;
            else if (path.size() == 2)
                customer = nullptr;
            path.removeLast();
            break;
        case QXmlStreamReader::Characters: {
            if (xml.isWhitespace())
                break;
            // Text is appended rather than assigned, so a value split over several character
            // events ends up whole.
            const QString text = xml.text().trimmed().toString();
            if (at({u"", u"Instrument", u"SerialNumber"}))
                summary.serialNumber += text;
            else if (at({u"", u"Instrument", u"Type"}))
                summary.instrumentType += text;
            else if (at({u"", u"TransmissionState"}))
                summary.state += text;
            else if (at({u"", u"ErrorText"}))
                summary.errorText += text;
            else if (customer && at({u"", u"Customer", u"Address", u"Name"}))
                customer->name += text;
            else if (measurement && path.size() == 5 && path.at(4) == u"Date")
                measurement->date += text;
            else if (measurement && path.size() == 5 && path.at(4) == u"Time")
                measurement->time += text;
            break;
        }
        default:
            break;
        }
    }
    // Any reader error ends the loop, because atEnd() is then true, and is reported here with its
    // line.
    if (xml.hasError()) {
        error = QStringLiteral("not well-formed XML: %1 (line %2)")
                    .arg(xml.errorString())
                    .arg(xml.lineNumber());
        return false;
    }
    if (summary.rootName.isEmpty()) {
        error = QStringLiteral("no root element");
        return false;
    }
    return true;
}

} // namespace fluxport::app::archive
