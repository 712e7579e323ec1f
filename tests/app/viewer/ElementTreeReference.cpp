/*
 * Builds a FetchDocument from ZIV fetch bytes by first parsing the whole input into a checked XML
 * element tree and then walking that tree with small per-element readers, and fills a QTreeWidget
 * from the finished model. referenceParseFetchDocument resets the output, rejects oversized input,
 * non-XML, a missing root or a root that is neither accepted name, then sends each root child by
 * name to the instrument, customer and tester readers or to plain text fields. Customers descend
 * into fireplaces, and fireplaces into fuel, boiler, testers and measurements. Element and
 * attribute names are compared after localName strips any prefix, so prefixed and unprefixed
 * documents read alike. referenceFillTree reads only the model, never the XML.
 */
#include "ElementTreeReference.h"

#include "app/viewer/DisplayFormat.h"
#include "app/viewer/ViewerTexts.h"
#include "common/Funcs.h"
#include "zivexport/document/XmlTags.h"
#include "zivimport/reader/CheckedXml.h"
#include "zivimport/reader/ZivReader.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace fluxport::app::test {

using namespace zivexport;

namespace {

// The one element name the tag table does not hold; the builder writes it
// from a literal of its own too.
const QString kInstrumentIdElement = QStringLiteral("InstrumentId");

// Other writers may put the ZIV elements in a prefixed namespace.
QStringView localName(const QString& qualified)
{
    // The last colon is used, so "a:b:Name" gives "Name"; with no colon the whole name is returned
    // unchanged.
    const qsizetype colon = qualified.lastIndexOf(u':');
    return colon < 0 ? QStringView(qualified) : QStringView(qualified).mid(colon + 1);
}

bool isNamed(const XmlElement* e, const QString& name)
{
    // A null element never matches, so callers can pass a child that may be missing straight in.
    return e && localName(e->name()) == name;
}

const XmlElement* childNamed(const XmlElement* parent, const QString& name)
{
    if (!parent)
        return nullptr;
    // The first matching child in document order wins; later children with the same name are
    // ignored here.
    for (int i = 0; i < parent->childCount(); ++i) {
        if (isNamed(parent->child(i), name))
            return parent->child(i);
    }
    return nullptr;
}

QString textOf(const XmlElement* e)
{
    // A missing element reads as an empty string rather than an error, which is why absent
    // optional fields simply stay blank in the model.
    return e ? e->text().trimmed() : QString();
}

QString childText(const XmlElement* parent, const QString& name)
{
    return textOf(childNamed(parent, name));
}

QString attributeOf(const XmlElement* e, const QString& name)
{
    if (!e)
        return {};
    // Attribute names are matched by local name too; the first match wins, and a missing attribute
    // yields an empty string.
    for (const XmlElement::Attribute& a : e->attributes()) {
        if (localName(a.first) == name)
            return a.second.trimmed();
    }
    return {};
}

FetchAddress readAddress(const XmlElement* owner)
{
    FetchAddress a;
    const XmlElement* e = childNamed(owner, XML_ADR_ADDRESS);
    if (!e)
        return a;
    // The address counts as present whenever its element exists, even when every child field is
    // missing and reads empty.
    a.present = true;
    a.name = childText(e, XML_ADR_NAME);
    a.company = childText(e, XML_ADR_COMP);
    a.street = childText(e, XML_ADR_STREET);
    a.postcode = childText(e, XML_ADR_POST);
    a.city = childText(e, XML_ADR_CITY);
    a.telephone = childText(e, XML_ADR_TELEPHONE);
    a.email = childText(e, XML_ADR_EMAIL);
    return a;
}

FetchTester readTester(const XmlElement* e)
{
    // The tester number comes from an attribute, the address from the tester's own address child.
    return {attributeOf(e, XML_TESTER_NO_ATTR), readAddress(e)};
}

QList<FetchNamedText> readNamedTexts(const XmlElement* e)
{
    QList<FetchNamedText> fields;
    // Every child is taken in order, duplicates included; e is dereferenced unchecked, so callers
    // pass only elements they have already found.
    for (int i = 0; i < e->childCount(); ++i)
        fields.append({localName(e->child(i)->name()).toString(), textOf(e->child(i))});
    return fields;
}

// Every field is assigned, missing ones as empty, so a second instrument element at the root fully
// replaces the values read from the first.
void readInstrument(const XmlElement* e, FetchInstrument& in)
{
    in.manufacturer = childText(e, XML_INSTR_MANUFACTURER);
    in.type = childText(e, XML_INSTR_TYPE);
    in.serialNumber = childText(e, XML_INSTR_SN);
    in.certifications = childText(e, XML_INSTR_ZERT);
    in.lastCheckDate = childText(e, XML_INSTR_LASTCHECK);
    in.instrumentId = childText(e, kInstrumentIdElement);
    in.testCenter = childText(e, XML_INSTR_TESTCENTER);
    in.properties = childText(e, XML_INSTR_PROP);
    in.maxNumCustomers = childText(e, XML_INSTR_MAXCUST);
    in.maxNumTesters = childText(e, XML_INSTR_MAXTTESTER);
    in.maxNumFireplaces = childText(e, XML_INSTR_MAX_FIRE);
    in.numCustomers = childText(e, XML_INSTR_NOCUST);
    in.numTesters = childText(e, XML_INSTR_NOTESTER);
    in.numFireplaces = childText(e, XML_INSTR_NOFIRE);
}

// Readings are blank-separated numbers with a decimal point; an unreadable
// one counts as 0, as everywhere numbers are read leniently.
QList<double> readReadings(const QString& text)
{
    QList<double> readings;
    // simplified turns tabs and line breaks into single blanks first, so " 1.5\t 2.25\n" splits
    // into just "1.5" and "2.25".
    const QStringList parts = text.simplified().split(u' ', Qt::SkipEmptyParts);
    readings.reserve(parts.size());
    for (const QString& p : parts)
        readings.append(common::StrReal(p));
    return readings;
}

bool measurementKindOf(const XmlElement* e, MeasurementKind& kind)
{
    // On an unknown name kind is left untouched and false is returned; readFireplace relies on
    // this to skip children that are not measurements.
    const QStringView name = localName(e->name());
    if (name == XML_OIL_GAS_MEASURE)
        kind = MeasurementKind::OilGas;
    else if (name == XML_SOLID_MEASURE)
        kind = MeasurementKind::Solid;
    else if (name == XML_HEATING_CHECK)
        kind = MeasurementKind::HeatingCheck;
    else if (name == XML_VIEW_CTRL)
        kind = MeasurementKind::VisualInspection;
    else if (name == XML_4PA_MEASURE)
        kind = MeasurementKind::FourPa;
    else
        return false;
    return true;
}

FetchMeasurement readMeasurement(const XmlElement* e, MeasurementKind kind)
{
    FetchMeasurement m;
    m.kind = kind;
    // Every record kind names its date and time "Date" and "Time".
    m.date = childText(e, XML_OIL_GAS_MEASURE_DATE);
    m.time = childText(e, XML_OIL_GAS_MEASURE_TIME);
    m.instrumentId = childText(e, kInstrumentIdElement);

    switch (kind) {
    case MeasurementKind::VisualInspection:
        m.condition = childText(e, XML_VIEW_CONDITION);
        m.remarks = childText(e, XML_VIEW_REMARK);
        break;
    case MeasurementKind::FourPa:
        m.duration = childText(e, XML_4PA_MEASURE_DURATION);
        m.result = childText(e, XML_4PA_MEASURE_RESULT);
        m.readings = readReadings(childText(e, XML_4PA_MEASURE_VALUES));
        break;
    // Oil/gas, solid and heating-check records share this path: each remaining child becomes one
    // value carrying its text plus unit, error and average attributes, in document order.
    default:
        for (int i = 0; i < e->childCount(); ++i) {
            const XmlElement* v = e->child(i);
            const QStringView name = localName(v->name());
            if (name == XML_OIL_GAS_MEASURE_DATE || name == XML_OIL_GAS_MEASURE_TIME ||
                name == kInstrumentIdElement)
                continue;
            m.values.append({name.toString(), textOf(v), attributeOf(v, XML_MEASURE_TYPE_UNIT),
                             attributeOf(v, XML_MEASURE_TYPE_ERROR),
                             attributeOf(v, XML_ATTR_AVERAGE)});
        }
        break;
    }
    return m;
}

FetchFireplace readFireplace(const XmlElement* e)
{
    FetchFireplace f;
    f.number = attributeOf(e, XML_FIREPLACE_NO);
    f.address = readAddress(e);
    f.installPlace = childText(e, XML_ANL_AUFSTELLORT);
    // Fuel and boiler are flagged present only when their element exists; otherwise they stay
    // default.
    if (const XmlElement* fuel = childNamed(e, XML_FUEL)) {
        f.fuel.present = true;
        f.fuel.fuelId = attributeOf(fuel, XML_FUEL_ID);
        f.fuel.fields = readNamedTexts(fuel);
    }
    if (const XmlElement* boiler = childNamed(e, XML_BOILER)) {
        f.boiler.present = true;
        f.boiler.dataChanged = attributeOf(boiler, XML_BOILER_DATA_CHANGED_ATTR);
        f.boiler.fields = readNamedTexts(boiler);
    }
    for (int i = 0; i < e->childCount(); ++i) {
        const XmlElement* c = e->child(i);
        // kind is read only after measurementKindOf returned true, which is the only path that
        // sets it.
        MeasurementKind kind;
        if (isNamed(c, XML_TESTER))
            f.testers.append(readTester(c));
        else if (measurementKindOf(c, kind))
            f.measurements.append(readMeasurement(c, kind));
    }
    return f;
}

FetchCustomer readCustomer(const XmlElement* e)
{
    FetchCustomer c;
    c.id = attributeOf(e, XML_CUSTOMER_ID);
    c.address = readAddress(e);
    // Only fireplace children are collected; the address was read above and any other child is
    // ignored.
    for (int i = 0; i < e->childCount(); ++i) {
        if (isNamed(e->child(i), XML_FIREPLACE))
            c.fireplaces.append(readFireplace(e->child(i)));
    }
    return c;
}

} // namespace

bool referenceParseFetchDocument(const QByteArray& bytes, FetchDocument& doc, QString& error)
{
    // Reset first so that every failure below leaves an empty document rather than leftovers from
    // an earlier call.
    doc = FetchDocument();
    // The size limit is checked before parsing, so an oversized input never reaches the XML
    // parser.
    if (bytes.size() > zivimport::kMaxZivDocumentBytes) {
        error = viewertexts::tooLarge(zivimport::kMaxZivDocumentBytes);
        return false;
    }
    QString parseError;
    const std::unique_ptr<XmlDocument> xml = zivimport::parseCheckedXml(bytes, parseError);
    if (!xml) {
        error = viewertexts::notXml(parseError);
        return false;
    }
    const XmlElement* root = xml->root();
    if (!root) {
        error = viewertexts::notFetchDocument(QString());
        return false;
    }
    const QStringView rootName = localName(root->name());
    // The error carries the root's full qualified name, prefix included, while the check itself
    // uses the local name.
    if (rootName != XML_DEVICE_TO_PC && rootName != XML_INSTR_INFO) {
        error = viewertexts::notFetchDocument(root->name());
        return false;
    }

    doc.rootName = rootName.toString();
    doc.transmissionId = attributeOf(root, XML_TRANSMISSION_ID);
    // Unknown children are skipped; for repeated single-valued children such as the version the
    // last one wins, while customers and testers accumulate in order.
    for (int i = 0; i < root->childCount(); ++i) {
        const XmlElement* c = root->child(i);
        const QStringView name = localName(c->name());
        if (name == XML_VERSION)
            doc.version = textOf(c);
        else if (name == XML_INSTRUMENT)
            readInstrument(c, doc.instrument);
        else if (name == XML_CUSTOMER)
            doc.customers.append(readCustomer(c));
        else if (name == XML_TESTER)
            doc.testers.append(readTester(c));
        else if (name == XML_TRANSMISSION_STATE)
            doc.transmissionState = textOf(c);
        else if (name == XML_ERROR_TEXT)
            doc.errorText = textOf(c);
    }
    return true;
}

void referenceFillTree(QTreeWidget& tree, const FetchDocument& doc)
{
    // Clearing first drops the previous document's items, so filling twice does not duplicate the
    // tree.
    tree.clear();
    for (const FetchCustomer& customer : doc.customers) {
        // Each item is created with its parent, which takes ownership, so nothing here deletes
        // them.
        auto* customerItem = new QTreeWidgetItem(&tree, {customerTitle(customer)});
        for (const FetchFireplace& fireplace : customer.fireplaces) {
            auto* fireplaceItem = new QTreeWidgetItem(customerItem, {fireplaceTitle(fireplace)});
            for (const FetchMeasurement& m : fireplace.measurements)
                new QTreeWidgetItem(fireplaceItem, {measurementTitle(m)});
        }
    }
    tree.expandAll();
}

} // namespace fluxport::app::test
