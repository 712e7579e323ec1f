// The viewer's streaming reader against the reference reading through the
// element tree (ElementTreeReference.h): for every test document, for cut
// and broken ones and for the odd corners of XML, both give the same model,
// or the same error sentence, and the viewer shows the same tree.

#include "ElementTreeReference.h"
#include "ViewerTestData.h"
#include "app/viewer/FetchDocumentReader.h"
#include "app/viewer/MeasurementTree.h"
#include "app/viewer/ViewerWindow.h"
#include "support/TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace fluxport::app;
using namespace fluxport::app::test;
using namespace Qt::StringLiterals;

namespace {

// Every field of the model, one line each, so that a difference names its
// place.
class ModelDump
{
public:
    // The dump lines are kept in the order add was called. Two dumps are compared as whole lists,
    // so both readings must produce the same fields in the same order.
    QStringList lines;

    // Each line has the form "key=value", with null text written as empty text.
    void add(const QString& key, const QString& value)
    {
        // Null and empty text read the same everywhere; a dump must not
        // tell them apart.
        lines.append(key + u'=' + (value.isNull() ? QString(u""_s) : value));
    }

    // The present flag is written as 1 or 0 before the fields, so an absent address and an address
    // with all fields empty dump differently.
    void address(const QString& at, const FetchAddress& a)
    {
        add(at + u".present", a.present ? u"1"_s : u"0"_s);
        add(at + u".name", a.name);
        add(at + u".company", a.company);
        add(at + u".street", a.street);
        add(at + u".postcode", a.postcode);
        add(at + u".city", a.city);
        add(at + u".telephone", a.telephone);
        add(at + u".email", a.email);
    }

    // The count is written first, so a missing or extra tester shows up as a differing count line
    // before any field lines.
    void testers(const QString& at, const QList<FetchTester>& testers)
    {
        add(at + u".testers", QString::number(testers.size()));
        for (qsizetype i = 0; i < testers.size(); ++i) {
            const QString t = at + u".tester" + QString::number(i);
            add(t + u".number", testers[i].number);
            address(t + u".address", testers[i].address);
        }
    }

    // The count comes first, then one line per field keyed by its name; two fields with the same
    // name give two lines with the same key, in document order.
    void namedTexts(const QString& at, const QList<FetchNamedText>& fields)
    {
        add(at + u".fields", QString::number(fields.size()));
        for (const FetchNamedText& f : fields)
            add(at + u'.' + f.name, f.text);
    }

    // The kind is dumped as its enum number, so a kind mismatch shows as two different integers.
    void measurement(const QString& at, const FetchMeasurement& m)
    {
        add(at + u".kind", QString::number(int(m.kind)));
        add(at + u".date", m.date);
        add(at + u".time", m.time);
        add(at + u".instrumentId", m.instrumentId);
        add(at + u".condition", m.condition);
        add(at + u".remarks", m.remarks);
        add(at + u".duration", m.duration);
        add(at + u".result", m.result);
        QStringList readings;
        for (double r : m.readings)
            readings.append(QString::number(r, 'g', 17));
        add(at + u".readings", readings.join(u' '));
        add(at + u".values", QString::number(m.values.size()));
        for (qsizetype i = 0; i < m.values.size(); ++i) {
            const FetchValue& v = m.values[i];
            // All five parts of a value go on one line, separated by bars, with the index in the
            // key: "…m0.value2=CO|5|UNIT_PPM||".
            add(at + u".value" + QString::number(i),
                QStringList{v.name, v.value, v.unit, v.error, v.average}.join(u'|'));
        }
    }

    void document(const FetchDocument& doc)
    {
        add(u"rootName"_s, doc.rootName);
        add(u"transmissionId"_s, doc.transmissionId);
        add(u"version"_s, doc.version);
        const FetchInstrument& in = doc.instrument;
        // The pairs hold a UTF-16 key and a pointer to the field, so the fourteen instrument
        // fields are dumped in a fixed order by one loop.
        for (const auto& [key, value] : {std::pair{u"manufacturer", &in.manufacturer},
                                         {u"type", &in.type},
                                         {u"serialNumber", &in.serialNumber},
                                         {u"certifications", &in.certifications},
                                         {u"lastCheckDate", &in.lastCheckDate},
                                         {u"instrumentId", &in.instrumentId},
                                         {u"testCenter", &in.testCenter},
                                         {u"properties", &in.properties},
                                         {u"maxNumCustomers", &in.maxNumCustomers},
                                         {u"maxNumTesters", &in.maxNumTesters},
                                         {u"maxNumFireplaces", &in.maxNumFireplaces},
                                         {u"numCustomers", &in.numCustomers},
                                         {u"numTesters", &in.numTesters},
                                         {u"numFireplaces", &in.numFireplaces}})
            add(u"instrument."_s + QString::fromUtf16(key), *value);
        add(u"customers"_s, QString::number(doc.customers.size()));
        // Keys are built from the path of indices, for example "customer0.fireplace1.m2.date", so
        // the first differing line shows exactly where the models part.
        for (qsizetype c = 0; c < doc.customers.size(); ++c) {
            const FetchCustomer& customer = doc.customers[c];
            const QString at = u"customer"_s + QString::number(c);
            add(at + u".id", customer.id);
            address(at + u".address", customer.address);
            add(at + u".fireplaces", QString::number(customer.fireplaces.size()));
            for (qsizetype f = 0; f < customer.fireplaces.size(); ++f) {
                const FetchFireplace& fp = customer.fireplaces[f];
                const QString fat = at + u".fireplace" + QString::number(f);
                add(fat + u".number", fp.number);
                address(fat + u".address", fp.address);
                add(fat + u".installPlace", fp.installPlace);
                add(fat + u".fuel.present", fp.fuel.present ? u"1"_s : u"0"_s);
                add(fat + u".fuel.id", fp.fuel.fuelId);
                namedTexts(fat + u".fuel", fp.fuel.fields);
                add(fat + u".boiler.present", fp.boiler.present ? u"1"_s : u"0"_s);
                add(fat + u".boiler.dataChanged", fp.boiler.dataChanged);
                namedTexts(fat + u".boiler", fp.boiler.fields);
                testers(fat, fp.testers);
                add(fat + u".measurements", QString::number(fp.measurements.size()));
                for (qsizetype m = 0; m < fp.measurements.size(); ++m)
                    measurement(fat + u".m" + QString::number(m), fp.measurements[m]);
            }
        }
        // Testers at the root are dumped under "root", apart from those of each fireplace.
        testers(u"root"_s, doc.testers);
        add(u"transmissionState"_s, doc.transmissionState);
        add(u"errorText"_s, doc.errorText);
    }
};

// The ok flag and the error come first, so a disagreement about success shows on the first line.
// The truncation test relies on this when it checks for "ok=0".
QStringList dump(bool ok, const QString& error, const FetchDocument& doc)
{
    ModelDump d;
    d.add(u"ok"_s, ok ? u"1"_s : u"0"_s);
    d.add(u"error"_s, error);
    d.document(doc);
    return d.lines;
}

// Both readings of `bytes`, dumped; the reference's first.
std::pair<QStringList, QStringList> bothReadings(const QByteArray& bytes)
{
    FetchDocument expected;
    QString expectedError;
    const bool expectedOk = referenceParseFetchDocument(bytes, expected, expectedError);
    // On failure the reference's model is replaced by an empty one, so a failed reading compares
    // only its error sentence.
    if (!expectedOk)
        expected = FetchDocument(); // the reference leaves it reset too
    FetchDocument actual;
    // The streaming reader starts from a model that already has one customer, so a reader that
    // does not clear its output on success or failure leaves an extra customer in the dump.
    actual.customers.append(FetchCustomer{}); // must be cleared either way
    QString actualError;
    const bool actualOk = parseFetchDocument(bytes, actual, actualError);
    return {dump(expectedOk, expectedError, expected), dump(actualOk, actualError, actual)};
}

// The first line where the dumps differ, for the failure message.
QString firstDifference(const QStringList& expected, const QStringList& actual)
{
    // The loop runs to the longer list, and "(none)" stands in for the side that has run out.
    // Identical dumps give an empty string.
    for (qsizetype i = 0; i < qMax(expected.size(), actual.size()); ++i) {
        const QString e = i < expected.size() ? expected[i] : u"(none)"_s;
        const QString a = i < actual.size() ? actual[i] : u"(none)"_s;
        if (e != a)
            return QStringLiteral("expected %1\n   actual %2").arg(e, a);
    }
    return {};
}

// The items of a tree with their text, place, expansion and visibility,
// indented two spaces a level.
void collectItems(const QTreeWidgetItem* item, int depth, QStringList& out)
{
    // An item at depth 1 named "Feuerstätte 1" becomes "  Feuerstätte 1 [flags N]", followed by "
    // [open]" or " [hidden]" where they apply. Only column 0 is compared, along with the flag
    // bits, expansion and visibility.
    out.append(QString(depth * 2, u' ') + item->text(0) +
               QStringLiteral(" [flags %1]").arg(int(item->flags())) +
               (item->isExpanded() ? u" [open]"_s : u""_s) +
               (item->isHidden() ? u" [hidden]"_s : u""_s));
    for (int i = 0; i < item->childCount(); ++i)
        collectItems(item->child(i), depth + 1, out);
}

QStringList treeItems(const QTreeWidget& tree)
{
    QStringList out;
    // The column count is the first line, so two trees with the same items but different column
    // counts still differ.
    out.append(QStringLiteral("columns %1").arg(tree.columnCount()));
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        collectItems(tree.topLevelItem(i), 0, out);
    return out;
}

// Whether every item knows its place in the document and is found by it.
bool itemsKnowTheirPlaces(const QTreeWidget& tree, const FetchDocument& doc, QString& wrong)
{
    for (int c = 0; c < doc.customers.size(); ++c) {
        const FetchCustomer& customer = doc.customers[c];
        // For each customer, the list starts with the customer itself (fireplace and measurement
        // -1), then adds each fireplace (measurement -1) and each of its measurements.
        QList<FetchNodeRef> refs{{c, -1, -1}};
        for (int f = 0; f < customer.fireplaces.size(); ++f) {
            refs.append({c, f, -1});
            for (int m = 0; m < customer.fireplaces[f].measurements.size(); ++m)
                refs.append({c, f, m});
        }
        for (const FetchNodeRef& ref : refs) {
            const QTreeWidgetItem* item = treeItemFor(tree, ref);
            // Both directions are checked: treeItemFor must find an item for the place, and
            // nodeRefOf on that item must give the same place back.
            if (!item || nodeRefOf(item) != ref) {
                // The failing place is given as "customer/fireplace/measurement", for example
                // "0/1/-1" for a fireplace.
                wrong = QStringLiteral("%1/%2/%3")
                            .arg(ref.customer)
                            .arg(ref.fireplace)
                            .arg(ref.measurement);
                return false;
            }
        }
    }
    return true;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // qFatal ends the whole test run, so an unreadable data file stops the run instead of failing
    // only one row.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("%s: %s", qPrintable(path), qPrintable(f.errorString()));
    return f.readAll();
}

QString dataRoot()
{
    // The macro is defined at build time and points to the tree of test documents.
    return QStringLiteral(FLUXPORT_TEST_DATA_ROOT);
}

// A fetch document around `body` (the root's content).
QByteArray fetchAround(const QByteArray& body)
{
    // The wrapper is a UTF-8 declaration and a root in the urn:ZIV-schema namespace with
    // TransmissionId "T-1"; `body` goes between the root tags.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<InstrumentToPc xmlns=\"urn:ZIV-schema\" "
           "TransmissionId=\"T-1\">" +
           body + "</InstrumentToPc>\n";
}

QByteArray nested(int levels, const QByteArray& inner)
{
    // For example, nested(2, "a") gives "<x><x>a</x></x>". The deep-nesting rows use thousands of
    // levels.
    return QByteArray("<x>").repeated(levels) + inner + QByteArray("</x>").repeated(levels);
}

} // namespace

class TestViewerStreamReader : public QObject
{
    Q_OBJECT

private:
    static void compareReadings(const QByteArray& bytes)
    {
        // On failure, the message shows the first line where the reference's dump and the
        // streaming dump disagree.
        const auto [expected, actual] = bothReadings(bytes);
        QVERIFY2(expected == actual, qPrintable(firstDifference(expected, actual)));
    }

private slots:
    void everyTestDocumentReadsTheSame_data()
    {
        QTest::addColumn<QString>("file");
        // Every *.xml file below the data root, in any subdirectory, becomes one row, named by its
        // path relative to the root.
        QDirIterator it(dataRoot(), {QStringLiteral("*.xml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            QTest::newRow(qPrintable(QDir(dataRoot()).relativeFilePath(path))) << path;
            ++files;
        }
        // The golden fetches, the regression documents and the viewer's own.
        QVERIFY(files >= 20);
    }

    void everyTestDocumentReadsTheSame()
    {
        QFETCH(QString, file);
        compareReadings(fileBytes(file));
    }

    void oddDocumentsReadTheSame_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Each row below must give the same model, or the same error sentence, from both readers.
        // This covers input with no root, foreign or doubled roots, DTDs, entities, namespaces and
        // encodings.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blanks only") << QByteArray(" \n\t ");
        QTest::newRow("declaration only") << QByteArray("<?xml version=\"1.0\"?>\n");
        QTest::newRow("comment only") << QByteArray("<!-- nichts -->");
        QTest::newRow("empty root") << QByteArray("<InstrumentToPc/>");
        QTest::newRow("reduced fetch") << QByteArray(
            "<InstrumentInfo xmlns=\"urn:ZIV-schema\"><Version>3.00</Version><Instrument>"
            "<Type>NX41</Type><SerialNumber>7</SerialNumber></Instrument>"
            "<TransmissionState>STATE_OK</TransmissionState></InstrumentInfo>");
        QTest::newRow("failure") << fetchAround(
            "<Version>3.00</Version><Instrument><Manufacturer>M</Manufacturer></Instrument>"
            "<TransmissionState>STATE_ERROR</TransmissionState>"
            "<ErrorText>  Kommunikationsfehler mit dem Messger\xc3\xa4t!  </ErrorText>");
        QTest::newRow("foreign root")
            << QByteArray("<TransmissionResult><A/></TransmissionResult>");
        QTest::newRow("foreign prefixed root")
            << QByteArray("<q:Kunden xmlns:q=\"urn:x\"><q:Customer CustomerId=\"1\"/></q:Kunden>");
        QTest::newRow("foreign root, broken later") << QByteArray("<Kunden><a></Kunden>");
        QTest::newRow("foreign root, DTD later")
            << QByteArray("<Kunden/><!DOCTYPE Kunden [<!ENTITY a \"b\">]>");
        QTest::newRow("internal DTD")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE InstrumentToPc [<!ENTITY e \"x\">]>"
                          "<InstrumentToPc><Version>&e;</Version></InstrumentToPc>");
        QTest::newRow("external DTD") << QByteArray(
            "<!DOCTYPE InstrumentToPc SYSTEM \"file:///etc/passwd\"><InstrumentToPc/>");
        QTest::newRow("undeclared entity") << fetchAround("<Version>&nope;</Version>");
        QTest::newRow("character references")
            << fetchAround("<Customer CustomerId=\"&#52;2\"><Address><Name>M&amp;M &#228;&lt;"
                           "</Name></Address></Customer>");
        QTest::newRow("second root") << QByteArray("<InstrumentToPc/><InstrumentToPc/>");
        QTest::newRow("text after the root") << QByteArray("<InstrumentToPc/>Rest");
        QTest::newRow("undeclared prefix") << QByteArray("<z:InstrumentToPc/>");
        QTest::newRow("unclosed") << fetchAround("<Customer CustomerId=\"1\">");
        QTest::newRow("mismatched end") << fetchAround("<Version>3.00</Versio>");
        QTest::newRow("prefixed names") << QByteArray(
            "<z:InstrumentToPc xmlns:z=\"urn:ZIV-schema\" z:TransmissionId=\" P-1 \">"
            "<z:Version>3.00</z:Version><z:Customer z:CustomerId=\"9\"><z:Address><z:Name>"
            "N</z:Name></z:Address><z:Fireplace z:FireplaceNumber=\"02\"><z:OilGasMeasurement>"
            "<z:Date>2024-01-02</z:Date><z:CO z:Unit=\"UNIT_PPM\">5</z:CO>"
            "</z:OilGasMeasurement></z:Fireplace></z:Customer></z:InstrumentToPc>");
        QTest::newRow("same attribute in two namespaces") << fetchAround(
            "<Customer xmlns:a=\"urn:a\" a:CustomerId=\"1\" CustomerId=\"2\"><Fireplace "
            "FireplaceNumber=\" 3 \" xmlns:b=\"urn:b\" b:FireplaceNumber=\"4\"/></Customer>");
        // Elements that should appear once appear twice, so both readers must agree on which
        // occurrence wins and which are kept.
        QTest::newRow("repeated single elements") << fetchAround(
            "<Version>1</Version><Version> 2 </Version>"
            "<Instrument><Type>A</Type><Type>B</Type><SerialNumber>1</SerialNumber></Instrument>"
            "<Instrument><Type>C</Type></Instrument>"
            "<Customer CustomerId=\"1\"><Address><Name>Erst</Name><Name>Zweit</Name></Address>"
            "<Address><Name>Dritt</Name></Address><Fireplace FireplaceNumber=\"1\">"
            "<InstallPlace>Keller</InstallPlace><InstallPlace>Dach</InstallPlace>"
            "<Fuel FuelId=\"FUEL_OIL\"><Name>Heiz\xc3\xb6l</Name><B>1</B><B>2</B></Fuel>"
            "<Fuel FuelId=\"FUEL_GAS\"><Name>Gas</Name></Fuel>"
            "<Boiler DataChanged=\"true\"><BoilerType>K</BoilerType></Boiler><Boiler/>"
            "<OilGasMeasurement><Date>2024-01-01</Date><Date>2025-01-01</Date><Time>1</Time>"
            "<CO>1</CO><Time>2</Time><CO>2</CO><InstrumentId>A</InstrumentId>"
            "<InstrumentId>B</InstrumentId></OilGasMeasurement>"
            "<VisualInspection><Condition>gut</Condition><Condition>schlecht</Condition>"
            "<Remarks>a</Remarks><Remarks>b</Remarks><Extra>x</Extra></VisualInspection>"
            "<FourPaMeasurement><Values>1 2</Values><Values>3</Values><Result>R1</Result>"
            "<Result>R2</Result><Duration>9</Duration></FourPaMeasurement>"
            "</Fireplace></Customer>"
            "<TransmissionState>STATE_ERROR</TransmissionState>"
            "<TransmissionState>STATE_OK</TransmissionState>"
            "<ErrorText>a</ErrorText><ErrorText/>");
        // Text is split by comments, child elements, processing instructions and CDATA, and line
        // endings are mixed, so both readers must build the same text from the same pieces.
        QTest::newRow("mixed content, comments, CDATA") << fetchAround(
            "<Customer CustomerId=\"1\"> lose <Address> <Name> Hu<!-- c -->ber <b>nicht</b>"
            " Sohn <?pi x?></Name><City><![CDATA[M<\xc3\xbc>nchen]]></City></Address>"
            "<Fireplace FireplaceNumber=\"1\"><SolidMeasurement>Text<Date>2024-02-02</Date>"
            "<Dust Unit=\"UNIT_MG_M3\" Error=\" ERR_NONE \" Average=\"AVG_15\"> 1<i>9</i>2 "
            "</Dust><Remarks>line one\nline two\r\n</Remarks></SolidMeasurement>"
            "<VisualInspection><Remarks>  erste\n  zweite\n</Remarks></VisualInspection>"
            "</Fireplace></Customer>");
        // Known element names appear inside wrappers the schema does not have, so both readers
        // must agree on what they still pick up.
        QTest::newRow("known elements in unknown places") << fetchAround(
            "<Wrapper><Customer CustomerId=\"1\"/></Wrapper><Customer CustomerId=\"2\">"
            "<Box><Fireplace FireplaceNumber=\"1\"/></Box><Fireplace FireplaceNumber=\"2\">"
            "<Box><OilGasMeasurement/></Box><HeatingCheck><Wrap><Date>2020-01-01</Date></Wrap>"
            "<Points Unit=\"u\"><Date>x</Date>7</Points></HeatingCheck></Fireplace>"
            "<Fireplace><Tester TesterNumber=\"3\"><Box><Address/></Box><Address><Name>P"
            "</Name></Address></Tester></Fireplace></Customer>"
            "<Tester TesterNumber=\" 1 \"><Address><Email>a@b</Email></Address></Tester>");
        // The measurement holds 20 levels of stray <x> elements with a Date inside, then 3000
        // empty levels, before a real CO2 value.
        QTest::newRow("deep nesting inside a measurement") << fetchAround(
            "<Customer CustomerId=\"1\"><Fireplace FireplaceNumber=\"1\"><OilGasMeasurement>"
            "<Date>2024-03-03</Date>" +
            nested(20, "<Date>tief</Date>tief") + nested(3000, "") +
            "<CO2>9</CO2></OilGasMeasurement></Fireplace></Customer>");
        QTest::newRow("deep nesting at the top")
            << fetchAround(nested(5000, "<Version>x</Version>"));
        // The readings mix blanks, a decimal comma, a token that is not a number, an exponent and
        // tabs, and a second test has an empty Values element.
        QTest::newRow("readings") << fetchAround(
            "<Customer><Fireplace><FourPaMeasurement><Values> 1.5  2,5 x -3e1\n\t4 </Values>"
            "</FourPaMeasurement><FourPaMeasurement><Values/></FourPaMeasurement></Fireplace>"
            "</Customer>");
        QTest::newRow("empty attributes and texts") << fetchAround(
            "<Customer CustomerId=\"\"><Address><Name></Name><City>  </City></Address>"
            "<Fireplace FireplaceNumber=\"\"><Fuel FuelId=\"\"/><Boiler DataChanged=\"\"/>"
            "<OilGasMeasurement><CO Unit=\"\" Error=\" \" Average=\"\"></CO></OilGasMeasurement>"
            "</Fireplace></Customer>");
        QTest::newRow("ISO-8859-1") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><InstrumentToPc><Customer "
            "CustomerId=\"1\"><Address><Name>M\xfcller</Name></Address></Customer>"
            "</InstrumentToPc>");
        {
            // The UTF-8 document is re-encoded as UTF-16LE with a byte order mark, while its
            // declaration still says UTF-8.
            QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
            QByteArray bytes = utf16(QString::fromUtf8(
                fetchAround("<Customer CustomerId=\"1\"><Address><Name>\xc3\x96zt\xc3\xbcrk</Name>"
                            "</Address></Customer>")));
            QTest::newRow("UTF-16 with byte order mark") << bytes;
        }
        QTest::newRow("declared encoding unknown")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-nothing\"?><InstrumentToPc/>");
        QTest::newRow("invalid UTF-8") << fetchAround("<Version>\xff\xfe</Version>");
        // The explicit length of 22 keeps the NUL byte and the text after it; without it the
        // literal would end at the NUL.
        QTest::newRow("NUL byte") << fetchAround(QByteArray("<Version>a\0b</Version>", 22));
    }

    void oddDocumentsReadTheSame()
    {
        QFETCH(QByteArray, bytes);
        compareReadings(bytes);
    }

    // A document cut off anywhere (a copy that stopped, a full disk) is
    // refused with the same sentence, never half shown.
    void truncatedDocumentsReadTheSame_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("step");
        // The step is the distance between cut sizes: every byte for the smallest document, every
        // third and every seventeenth byte for the larger ones.
        QTest::newRow("another writer's, every byte")
            << dataRoot() + u"/ziv/viewer/fetch_other_writer.xml" << 1;
        QTest::newRow("small fetch") << dataRoot() + u"/ziv/viewer/fetch_small.xml" << 3;
        QTest::newRow("regression fetch") << dataRoot() + u"/golden/regression/default.xml" << 17;
    }

    void truncatedDocumentsReadTheSame()
    {
        QFETCH(QString, file);
        QFETCH(int, step);
        const QByteArray whole = fileBytes(file);
        // A cut before the root's end tag is closed leaves a broken document.
        const qsizetype rootEnd = whole.indexOf('>', whole.lastIndexOf("</")) + 1;
        QVERIFY(rootEnd > 0);
        // Cuts run from the empty document up to one byte short of the whole, so the complete file
        // is never part of this loop.
        for (qsizetype size = 0; size < whole.size(); size += step) {
            const auto [expected, actual] = bothReadings(whole.left(size));
            QVERIFY2(expected == actual, qPrintable(QStringLiteral("cut at %1: %2")
                                                        .arg(size)
                                                        .arg(firstDifference(expected, actual))));
            // Because "ok" is the first line of the dump, each cut before the root's end must be
            // refused by the streaming reader, not only match the reference.
            if (size < rootEnd)
                QVERIFY2(actual.first() == u"ok=0", qPrintable(QString::number(size)));
        }
    }

    // Far into a large document, wrongly encoded bytes are reported near
    // where they stand (the document is decoded in pieces of 8 KiB as it is
    // read), not at the start.
    void wrongEncodingIsReportedNearWhereItStands()
    {
        QByteArray body;
        for (int i = 0; i < 2000; ++i)
            body += "<Customer CustomerId=\"" + QByteArray::number(i) + "\"/>\n";
        const QByteArray bytes = fetchAround(body + "<Version>\xff\xfe</Version>"); // line 2002
        FetchDocument doc;
        QString error;
        QVERIFY(!parseFetchDocument(bytes, doc, error));
        static const QRegularExpression where(QStringLiteral(
            "^Das Dokument ist kein g\u00fcltiges XML-Dokument: Encountered incorrectly encoded "
            "content\\. \\(line (\\d+), column \\d+\\)$"));
        const QRegularExpressionMatch m = where.match(error);
        QVERIFY2(m.hasMatch(), qPrintable(error));
        const int line = m.captured(1).toInt();
        // The accepted range is 8 KiB back at 32 bytes a line: 8192/32 = 256, so the reported line
        // must lie between 1747 and 2002.
        QVERIFY2(line > 2002 - 8192 / 32 && line <= 2002, qPrintable(error));
        // On failure, none of the 2000 customers read before the bad bytes stay in the model.
        QVERIFY(doc.customers.isEmpty());
    }

    // The tree the viewer shows: the same items, texts, order and
    // expansion as the reference fills, each item knowing its place.
    void treesAreTheSame_data()
    {
        QTest::addColumn<QString>("file");
        // The list names the documents whose trees are compared, covering the golden fetches, the
        // viewer's own documents, a failed fetch and a document without customers.
        for (const char* name :
             {"/golden/regression/default.xml", "/golden/regression/legacy.xml",
              "/golden/small-basic.xml", "/golden/small-legacy.xml", "/golden/small-nx41.xml",
              "/golden/info-nx41.xml", "/ziv/viewer/fetch_small.xml",
              "/ziv/viewer/fetch_other_writer.xml", "/ziv/fetch_full.xml", "/ziv/failure_fetch.xml",
              "/ziv/export/without_customer.xml"})
            QTest::newRow(name) << dataRoot() + QString::fromLatin1(name);
    }

    void treesAreTheSame()
    {
        QFETCH(QString, file);
        FetchDocument doc;
        QString error;
        // The reference tree is built from the reference reading, so the streaming side is
        // compared against a tree it had no part in.
        QVERIFY2(referenceParseFetchDocument(fileBytes(file), doc, error), qPrintable(error));
        QTreeWidget reference;
        referenceFillTree(reference, doc);

        QTreeWidget filled;
        FetchDocument streamed;
        // The streaming reader reads from the file path and the real fill function builds the
        // tree, just as the window does it.
        QVERIFY2(readFetchDocument(file, streamed, error), qPrintable(error));
        fillMeasurementTree(filled, streamed);
        QCOMPARE(treeItems(filled), treeItems(reference));
        QString wrong;
        QVERIFY2(itemsKnowTheirPlaces(filled, streamed, wrong), qPrintable(wrong));

        // The window's own tree must match as well, and each of its items must lead back to the
        // window's document, not only to the model read above.
        ViewerWindow window;
        QVERIFY(window.openFile(file));
        const auto* shown = window.findChild<QTreeWidget*>(QStringLiteral("measurementTree"));
        QVERIFY(shown);
        QCOMPARE(treeItems(*shown), treeItems(reference));
        QVERIFY2(itemsKnowTheirPlaces(*shown, window.document(), wrong), qPrintable(wrong));
    }

    // Opening a broken document after a good one leaves no item of the
    // good one behind, and the message is the reference's.
    void brokenAfterGood()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString cut = dir.filePath(QStringLiteral("abgebrochen.xml"));
        const QByteArray whole = fileBytes(dataRoot() + u"/golden/regression/default.xml");
        {
            // The file is closed when the block ends, so the cut bytes are on disk before the
            // window opens it.
            QFile f(cut);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(whole.left(whole.size() / 2));
        }
        FetchDocument ignored;
        QString reason;
        // The reference reading of the same half document supplies the sentence the window must
        // show.
        QVERIFY(!referenceParseFetchDocument(whole.left(whole.size() / 2), ignored, reason));

        ViewerWindow window;
        QVERIFY(window.openFile(dataRoot() + u"/golden/regression/default.xml"));
        QVERIFY(!window.openFile(cut));
        QVERIFY2(reason.startsWith(u"Das Dokument ist kein g\u00fcltiges XML-Dokument: Premature "),
                 qPrintable(reason));
        // The window's message is a fixed sentence naming the file, followed by the reader's
        // reason.
        QCOMPARE(window.message(),
                 QStringLiteral("Die Datei \"%1\" kann nicht angezeigt werden. ").arg(cut) +
                     reason);
        const auto* shown = window.findChild<QTreeWidget*>(QStringLiteral("measurementTree"));
        QVERIFY(shown);
        // The tree and the model are both empty after the failed open, so nothing of the good
        // document stays visible or selectable.
        QCOMPARE(shown->topLevelItemCount(), 0);
        QVERIFY(window.document().customers.isEmpty());
    }
};

FLUXPORT_GUI_TEST_MAIN(TestViewerStreamReader)
#include "tst_viewer_stream_reader.moc"
