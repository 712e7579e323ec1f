#include "app/viewer/FetchDocumentReader.h"

#include "app/viewer/ViewerTexts.h"
#include "common/Funcs.h"
#include "zivexport/document/XmlTags.h"
#include "zivimport/reader/CheckedXml.h"
#include "zivimport/reader/ZivReader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>

#include <array>
#include <utility>

namespace fluxport::app {

using namespace zivexport;

namespace {

using Token = QXmlStreamReader::TokenType;

// The one element name the tag table does not hold; the builder writes it
// from a literal of its own too.
const QString kInstrumentIdElement = QStringLiteral("InstrumentId");

// Other writers may put the ZIV elements in a prefixed namespace. What
// follows the last colon; called for every element, hence no library call.
QStringView localName(QStringView qualified)
{
    for (qsizetype i = qualified.size(); i-- > 0;) {
        if (qualified[i] == u':')
            return qualified.mid(i + 1);
    }
    return qualified;
}

// Readings are blank-separated numbers with a decimal point; an unreadable
// one counts as 0, as everywhere numbers are read leniently.
QList<double> readReadings(const QString& text)
{
    QList<double> readings;
    const QStringList parts = text.simplified().split(u' ', Qt::SkipEmptyParts);
    readings.reserve(parts.size());
    for (const QString& p : parts)
        readings.append(common::StrReal(p));
    return readings;
}

bool measurementKindOf(QStringView name, MeasurementKind& kind)
{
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

// Element names, codes and dates repeat thousands of times in a large fetch;
// one shared copy of each keeps the model small.
class TextPool
{
public:
    QString get(QStringView text)
    {
        if (text.isEmpty())
            return {};
        // Most look-ups find what a recent one found: a small table in front
        // spares them the full hash.
        QString& recent = m_recent[quickKey(text)];
        if (recent != text)
            recent = pooled(text);
        return recent;
    }

private:
    static size_t quickKey(QStringView text)
    {
        const size_t n = size_t(text.size());
        return (n * 131 + text.front().unicode() * 31 + text[text.size() / 2].unicode() * 7 +
                text.back().unicode()) %
               kRecent;
    }

    QString pooled(QStringView text)
    {
        const size_t key = qHash(text);
        for (auto it = m_texts.constFind(key); it != m_texts.cend() && it.key() == key; ++it) {
            if (*it == text)
                return *it;
        }
        return *m_texts.insert(key, text.toString());
    }

    static constexpr size_t kRecent = 256;
    std::array<QString, kRecent> m_recent;
    QMultiHash<size_t, QString> m_texts;
};

// Reads the document in one pass, token by token, straight into the model.
// What it takes from the document is what an element tree would give:
// an element's text is its own character data (not its children's),
// trimmed; where one element is expected the first of that name counts,
// below the root the last; unknown elements are skipped whole. The checks
// and the error messages are those of the checked parser.
class StreamReader
{
public:
    // Reads `device` in pieces, so that the decoded text of a large document
    // is never held whole.
    explicit StreamReader(QIODevice* device)
        : m_xml(device)
        , m_reader(m_xml.reader())
    {}

    // False with `error` set to the user's sentence.
    bool read(FetchDocument& doc, QString& error);

private:
    // Texts of child elements where only the first of each name counts.
    template <size_t N> struct FirstTexts
    {
        std::array<std::pair<const QString*, QString*>, N> fields;
        std::array<bool, N> seen{};

        bool read(QStringView name, StreamReader& r)
        {
            for (size_t i = 0; i < N; ++i) {
                if (!seen[i] && name == *fields[i].first) {
                    seen[i] = true;
                    *fields[i].second = r.text();
                    return true;
                }
            }
            return false;
        }
    };

    // The local part of the current element's name (that of its qualified
    // name, with a colon in the local part too).
    QStringView name() const { return localName(m_reader.name()); }
    QStringView attributeView(const QString& name) const;
    QString attribute(const QString& name) const { return attributeView(name).toString(); }
    QString pooledAttribute(const QString& name) { return m_pool.get(attributeView(name)); }

    // Reads the current element to its end. Every child element's start
    // goes to `onChild`, which reads that child to its end and returns true,
    // or returns false to have it skipped. Returns the element's own text
    // when `keepText`.
    template <typename OnChild> QString content(OnChild&& onChild, bool keepText);
    QString text()
    {
        return content([](QStringView) { return false; }, true);
    }
    void children(const auto& onChild) { content(onChild, false); }
    void skip();

    FetchAddress address();
    FetchTester tester();
    QList<FetchNamedText> namedTexts();
    void instrument(FetchInstrument& in);
    FetchValue value(QStringView name);
    FetchMeasurement measurement(MeasurementKind kind);
    FetchFireplace fireplace();
    FetchCustomer customer();

    zivimport::CheckedXmlStream m_xml;
    const QXmlStreamReader& m_reader;
    TextPool m_pool;
    std::array<qsizetype, 5> m_valueCounts{}; // by MeasurementKind
};

QStringView StreamReader::attributeView(const QString& name) const
{
    // A const copy: iterating a mutable one would copy the reader's list.
    const QXmlStreamAttributes attributes = m_reader.attributes();
    for (const QXmlStreamAttribute& a : attributes) {
        if (localName(a.name()) == name)
            return a.value().trimmed();
    }
    return {};
}

template <typename OnChild> QString StreamReader::content(OnChild&& onChild, bool keepText)
{
    QString own;
    for (;;) {
        switch (m_xml.next()) {
        case Token::StartElement:
            if (!onChild(name()))
                skip();
            break;
        case Token::EndElement:
            return keepText ? std::move(own).trimmed() : QString();
        case Token::Characters:
            if (keepText)
                own.append(m_reader.text());
            break;
        case Token::Invalid:
        case Token::EndDocument:
            return {}; // an error: the caller finds it in the stream
        default:
            break;
        }
    }
}

void StreamReader::skip()
{
    // No recursion: a document nested arbitrarily deep costs no stack.
    for (int depth = 1; depth > 0;) {
        switch (m_xml.next()) {
        case Token::StartElement:
            ++depth;
            break;
        case Token::EndElement:
            --depth;
            break;
        case Token::Invalid:
        case Token::EndDocument:
            return;
        default:
            break;
        }
    }
}

FetchAddress StreamReader::address()
{
    FetchAddress a;
    a.present = true;
    FirstTexts<7> fields{{{{&XML_ADR_NAME, &a.name},
                           {&XML_ADR_COMP, &a.company},
                           {&XML_ADR_STREET, &a.street},
                           {&XML_ADR_POST, &a.postcode},
                           {&XML_ADR_CITY, &a.city},
                           {&XML_ADR_TELEPHONE, &a.telephone},
                           {&XML_ADR_EMAIL, &a.email}}}};
    children([&](QStringView n) { return fields.read(n, *this); });
    return a;
}

FetchTester StreamReader::tester()
{
    FetchTester t;
    t.number = attribute(XML_TESTER_NO_ATTR);
    bool seenAddress = false;
    children([&](QStringView n) {
        if (seenAddress || n != XML_ADR_ADDRESS)
            return false;
        seenAddress = true;
        t.address = address();
        return true;
    });
    return t;
}

QList<FetchNamedText> StreamReader::namedTexts()
{
    QList<FetchNamedText> fields;
    children([&](QStringView n) {
        QString fieldName = m_pool.get(n);
        fields.append({std::move(fieldName), text()});
        return true;
    });
    return fields;
}

void StreamReader::instrument(FetchInstrument& in)
{
    // Each "Instrument" element replaces what an earlier one gave.
    in = FetchInstrument();
    FirstTexts<14> fields{{{{&XML_INSTR_MANUFACTURER, &in.manufacturer},
                            {&XML_INSTR_TYPE, &in.type},
                            {&XML_INSTR_SN, &in.serialNumber},
                            {&XML_INSTR_ZERT, &in.certifications},
                            {&XML_INSTR_LASTCHECK, &in.lastCheckDate},
                            {&kInstrumentIdElement, &in.instrumentId},
                            {&XML_INSTR_TESTCENTER, &in.testCenter},
                            {&XML_INSTR_PROP, &in.properties},
                            {&XML_INSTR_MAXCUST, &in.maxNumCustomers},
                            {&XML_INSTR_MAXTTESTER, &in.maxNumTesters},
                            {&XML_INSTR_MAX_FIRE, &in.maxNumFireplaces},
                            {&XML_INSTR_NOCUST, &in.numCustomers},
                            {&XML_INSTR_NOTESTER, &in.numTesters},
                            {&XML_INSTR_NOFIRE, &in.numFireplaces}}}};
    children([&](QStringView n) { return fields.read(n, *this); });
}

FetchValue StreamReader::value(QStringView name)
{
    FetchValue v;
    v.name = m_pool.get(name);
    {
        // One pass over the attributes; the first of each name counts. The
        // copy of the list goes before reading on, or the reader would have
        // to copy its own.
        QStringView unit;
        QStringView error;
        QStringView average;
        bool seenUnit = false;
        bool seenError = false;
        bool seenAverage = false;
        const QXmlStreamAttributes attributes = m_reader.attributes();
        for (const QXmlStreamAttribute& a : attributes) {
            const QStringView n = localName(a.name());
            if (!seenUnit && n == XML_MEASURE_TYPE_UNIT) {
                seenUnit = true;
                unit = a.value().trimmed();
            } else if (!seenError && n == XML_MEASURE_TYPE_ERROR) {
                seenError = true;
                error = a.value().trimmed();
            } else if (!seenAverage && n == XML_ATTR_AVERAGE) {
                seenAverage = true;
                average = a.value().trimmed();
            }
        }
        v.unit = m_pool.get(unit);
        v.error = m_pool.get(error);
        v.average = m_pool.get(average);
    }
    v.value = text();
    return v;
}

FetchMeasurement StreamReader::measurement(MeasurementKind kind)
{
    FetchMeasurement m;
    m.kind = kind;
    QString date;
    QString values; // the pressure test's readings
    // Every record kind names its date and time "Date" and "Time".
    FirstTexts<3> common{{{{&XML_OIL_GAS_MEASURE_DATE, &date},
                           {&XML_OIL_GAS_MEASURE_TIME, &m.time},
                           {&kInstrumentIdElement, &m.instrumentId}}}};

    switch (kind) {
    case MeasurementKind::VisualInspection: {
        FirstTexts<2> own{{{{&XML_VIEW_CONDITION, &m.condition}, {&XML_VIEW_REMARK, &m.remarks}}}};
        children([&](QStringView n) { return common.read(n, *this) || own.read(n, *this); });
        break;
    }
    case MeasurementKind::FourPa: {
        FirstTexts<3> own{{{{&XML_4PA_MEASURE_DURATION, &m.duration},
                            {&XML_4PA_MEASURE_RESULT, &m.result},
                            {&XML_4PA_MEASURE_VALUES, &values}}}};
        children([&](QStringView n) { return common.read(n, *this) || own.read(n, *this); });
        m.readings = readReadings(values);
        break;
    }
    default:
        // Records of one kind mostly carry the same values.
        m.values.reserve(m_valueCounts[size_t(kind)]);
        children([&](QStringView n) {
            if (n == XML_OIL_GAS_MEASURE_DATE || n == XML_OIL_GAS_MEASURE_TIME ||
                n == kInstrumentIdElement)
                return common.read(n, *this);
            m.values.append(value(n));
            return true;
        });
        m_valueCounts[size_t(kind)] = m.values.size();
        break;
    }
    m.date = m_pool.get(date);
    return m;
}

FetchFireplace StreamReader::fireplace()
{
    FetchFireplace f;
    f.number = attribute(XML_FIREPLACE_NO);
    bool seenAddress = false;
    FirstTexts<1> installPlace{{{{&XML_ANL_AUFSTELLORT, &f.installPlace}}}};
    children([&](QStringView n) {
        MeasurementKind kind;
        if (n == XML_TESTER) {
            f.testers.append(tester());
        } else if (measurementKindOf(n, kind)) {
            f.measurements.append(measurement(kind));
        } else if (n == XML_ADR_ADDRESS && !seenAddress) {
            seenAddress = true;
            f.address = address();
        } else if (n == XML_FUEL && !f.fuel.present) {
            f.fuel.present = true;
            f.fuel.fuelId = pooledAttribute(XML_FUEL_ID);
            f.fuel.fields = namedTexts();
        } else if (n == XML_BOILER && !f.boiler.present) {
            f.boiler.present = true;
            f.boiler.dataChanged = pooledAttribute(XML_BOILER_DATA_CHANGED_ATTR);
            f.boiler.fields = namedTexts();
        } else {
            return installPlace.read(n, *this);
        }
        return true;
    });
    return f;
}

FetchCustomer StreamReader::customer()
{
    FetchCustomer c;
    c.id = attribute(XML_CUSTOMER_ID);
    bool seenAddress = false;
    children([&](QStringView n) {
        if (n == XML_FIREPLACE) {
            c.fireplaces.append(fireplace());
        } else if (n == XML_ADR_ADDRESS && !seenAddress) {
            seenAddress = true;
            c.address = address();
        } else {
            return false;
        }
        return true;
    });
    return c;
}

bool StreamReader::read(FetchDocument& doc, QString& error)
{
    QString rootName; // as written, prefix included
    bool fetchRoot = false;
    while (!m_xml.atEnd()) {
        if (m_xml.next() != Token::StartElement)
            continue;
        // The root: a second one is an error of the stream.
        rootName = m_reader.qualifiedName().toString();
        const QStringView local = localName(rootName);
        fetchRoot = local == XML_DEVICE_TO_PC || local == XML_INSTR_INFO;
        if (!fetchRoot) {
            // Read on: a broken document is reported as broken, whatever
            // its root.
            skip();
            continue;
        }
        doc.rootName = local.toString();
        doc.transmissionId = attribute(XML_TRANSMISSION_ID);
        children([&](QStringView n) {
            if (n == XML_VERSION)
                doc.version = text();
            else if (n == XML_INSTRUMENT)
                instrument(doc.instrument);
            else if (n == XML_CUSTOMER)
                doc.customers.append(customer());
            else if (n == XML_TESTER)
                doc.testers.append(tester());
            else if (n == XML_TRANSMISSION_STATE)
                doc.transmissionState = text();
            else if (n == XML_ERROR_TEXT)
                doc.errorText = text();
            else
                return false;
            return true;
        });
    }
    if (m_xml.hasError()) {
        error = viewertexts::notXml(m_xml.error());
        return false;
    }
    if (!fetchRoot) {
        error = viewertexts::notFetchDocument(rootName);
        return false;
    }
    return true;
}

} // namespace

bool parseFetchDocument(const QByteArray& bytes, FetchDocument& doc, QString& error)
{
    doc = FetchDocument();
    if (bytes.size() > zivimport::kMaxZivDocumentBytes) {
        error = viewertexts::tooLarge(zivimport::kMaxZivDocumentBytes);
        return false;
    }
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    if (!StreamReader(&device).read(doc, error)) {
        doc = FetchDocument();
        return false;
    }
    return true;
}

bool readFetchDocument(const QString& fileName, FetchDocument& doc, QString& error)
{
    doc = FetchDocument();
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
        error = viewertexts::fileMissing(fileName);
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = viewertexts::fileUnreadable(fileName, file.errorString());
        return false;
    }
    // One byte more than allowed tells a file that is too large (or grows).
    const QByteArray bytes = file.read(zivimport::kMaxZivDocumentBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        error = viewertexts::fileUnreadable(fileName, file.errorString());
        return false;
    }
    QString reason;
    if (!parseFetchDocument(bytes, doc, reason)) {
        error = viewertexts::inFile(fileName, reason);
        return false;
    }
    return true;
}

} // namespace fluxport::app
