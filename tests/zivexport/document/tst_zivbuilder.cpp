/*
 * Tests ZivBuilder, which builds the ZIV documents on an XmlToolkit. ziv_new_document starts an
 * InstrumentToPc or InstrumentInfo root with Version and an empty Instrument. The ziv_insert_*
 * functions add blocks either under a given node or under the element a path names, and ziv_write
 * adds the transmission state and an optional error text before writing the file. Most cases check
 * a fragment of the compact serialization; fetchDocumentBytes and instrumentInfoBytes compare
 * whole files with reference files. The value ">" recurs as the marker for an absent field, which
 * many blocks leave out, while an empty string usually still gives an empty element.
 */
#include "DocumentTestSupport.h"
#include "common/MessageSink.h"
#include "support/TestMain.h"
#include "zivexport/document/XmlSerializer.h"
#include "zivexport/document/ZivBuilder.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace fluxport::zivexport;
using namespace fluxport::zivexport::testing;
using fluxport::common::RecordingMessageSink;

namespace {

// Returned by the fixture's generator, so a fetch document started with an empty TransmissionId
// carries exactly this text.
const QString kGuid = QStringLiteral("01.02.2024_10:20:30:456");

// The sink, toolkit and builder are built in this order because each one takes a reference to the
// member before it.
struct Fixture
{
    RecordingMessageSink messages;
    XmlToolkit xml{messages};
    ZivBuilder builder{xml, [] { return kGuid; }};

    Fixture() { xml.set_xml_tool_application(applicationText()); }

    // Returns null when no element matches the path.
    XmlElement* node(const QString& path) const { return xml.xml_get_node(path); }
    // Dereferences the toolkit's document, so call it only while a document exists, that is after
    // ziv_new_document and before any write.
    QString compact() const { return serializeCompact(*xml.myxmlDoc()); }
};

// Field order is name, unit, error, value, average; heatingCheckCarriesAverage shows each one in
// the output.
TZIVMeasuretype value(const QString& name, const QString& unit, const QString& error,
                      const QString& v, const QString& avg)
{
    return TZIVMeasuretype{name, unit, error, v, avg};
}

// All seven address fields hold the absent marker, so an address built from this alone comes out
// as an empty Address element.
TZIVAdresse absentAddress()
{
    const QString a = QStringLiteral(">");
    return TZIVAdresse{a, a, a, a, a, a, a};
}

} // namespace

class TestZivBuilder : public QObject
{
    Q_OBJECT

private slots:
    void fetchDocumentTransmissionId_data();
    void fetchDocumentTransmissionId();
    void instrumentInfoHasNoTransmissionId();
    void defaultIdentifierIsTheLocalTime();
    void newDocumentAbandonsTheOldOne();

    void instrumentBlock_data();
    void instrumentBlock();
    void capacitiesAndCountsInOrder();
    void capacitiesNotInInstrumentInfo();

    void measuredValueWithoutUnitHasNoAttributes();
    void solidMeasurementNeverCarriesAverage();
    void heatingCheckCarriesAverage();
    void measurementWritesUpToCountWithinTheList_data();
    void measurementWritesUpToCountWithinTheList();
    void fourPaValues_data();
    void fourPaValues();

    void addressAllAbsentIsEmpty();
    void boilerLeavesOutEmptyOptionalChildren();
    void fuelLeavesOutAbsentChildren();
    void testerCarriesNumberAndAddress();
    void nodeArgumentWinsOverPath();
    void missingParentWritesNothing();

    void writeAddsStateAndErrorText_data();
    void writeAddsStateAndErrorText();
    void writeFailureIsReported();

    void fetchDocumentBytes();
    void instrumentInfoBytes();
};

void TestZivBuilder::fetchDocumentTransmissionId_data()
{
    QTest::addColumn<QString>("transID");
    QTest::addColumn<QString>("expected");
    QTest::newRow("given") << QStringLiteral("abc") << QStringLiteral("abc");
    // An empty transID makes ziv_new_document ask the generator for the identifier.
    QTest::newRow("empty: generated") << QString() << kGuid;
}

void TestZivBuilder::fetchDocumentTransmissionId()
{
    QFETCH(QString, transID);
    QFETCH(QString, expected);
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Device_to_PC, transID);
    QCOMPARE(f.compact(),
             QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                            "<InstrumentToPc xmlns=\"urn:ZIV-schema\" TransmissionId=\"") +
                 expected +
                 QStringLiteral("\"><Version>3.00</Version><Instrument></Instrument>"
                                "</InstrumentToPc>\r\n"));
}

// An InstrumentInfo root never gets a TransmissionId, even when one is passed in.
void TestZivBuilder::instrumentInfoHasNoTransmissionId()
{
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Instrument_Info, QStringLiteral("abc"));
    QCOMPARE(f.compact(), QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                                         "<InstrumentInfo xmlns=\"urn:ZIV-schema\">"
                                         "<Version>3.00</Version><Instrument></Instrument>"
                                         "</InstrumentInfo>\r\n"));
}

// Built without a generator, so the builder's own source gives a date-and-time stamp. The last
// group may have two or three digits.
void TestZivBuilder::defaultIdentifierIsTheLocalTime()
{
    RecordingMessageSink messages;
    XmlToolkit xml(messages);
    ZivBuilder builder(xml);
    builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QString());
    const QString id = xml.xmlRootNode()->attribute(QStringLiteral("TransmissionId"));
    static const QRegularExpression stamp(
        QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}_\\d\\d:\\d\\d:\\d\\d:\\d{2,3}$"));
    QVERIFY2(stamp.match(id).hasMatch(), qPrintable(id));
}

// A new document replaces the old one completely: the customer is gone, and only Version and
// Instrument remain under the new root.
void TestZivBuilder::newDocumentAbandonsTheOldOne()
{
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("one"));
    f.builder.ziv_insert_customer(QStringLiteral("/InstrumentToPc"), {QStringLiteral("K")});
    f.builder.ziv_new_document(TXML_Documenttype::Instrument_Info, QString());
    QCOMPARE(childNames(f.xml.xmlRootNode()),
             (QStringList{QStringLiteral("Version"), QStringLiteral("Instrument")}));
    QCOMPARE(f.xml.xmlRootNode()->name(), QStringLiteral("InstrumentInfo"));
}

void TestZivBuilder::instrumentBlock_data()
{
    // Record order is manufacturer, type, serial number, certifications, last check date, test
    // center, properties, three counts and the instrument id. The counts never appear in this
    // block, and InstrumentId is written between LastCheckDate and TestCenter.
    QTest::addColumn<QStringList>("fields"); // the eleven fields in record order
    QTest::addColumn<QString>("expected");

    const QString a = QStringLiteral(">");
    // The three fields set to ">" are left out. The empty id leaves out InstrumentId, and the
    // counts 1, 2 and 3 are not written.
    QTest::newRow("absent markers and no id")
        << QStringList{QStringLiteral("M"),
                       QStringLiteral("T"),
                       QStringLiteral("S"),
                       a,
                       a,
                       a,
                       QStringLiteral("P"),
                       QStringLiteral("1"),
                       QStringLiteral("2"),
                       QStringLiteral("3"),
                       QString()}
        << QStringLiteral("<Instrument><Manufacturer>M</Manufacturer><Type>T</Type>"
                          "<SerialNumber>S</SerialNumber><Properties>P</Properties></Instrument>");
    // When empty, LastCheckDate and InstrumentId are left out, while Certifications and TestCenter
    // are still written as empty elements.
    QTest::newRow("empty texts")
        << QStringList(11, QString())
        << QStringLiteral("<Instrument><Manufacturer></Manufacturer><Type></Type>"
                          "<SerialNumber></SerialNumber><Certifications></Certifications>"
                          "<TestCenter></TestCenter><Properties></Properties></Instrument>");
    QTest::newRow("everything, in block order")
        << QStringList{QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("S"),
                       QStringLiteral("C"), QStringLiteral("L"), QStringLiteral("X"),
                       QStringLiteral("P"), QStringLiteral("1"), QStringLiteral("2"),
                       QStringLiteral("3"), QStringLiteral("ID")}
        << QStringLiteral("<Instrument><Manufacturer>M</Manufacturer><Type>T</Type>"
                          "<SerialNumber>S</SerialNumber><Certifications>C</Certifications>"
                          "<LastCheckDate>L</LastCheckDate><InstrumentId>ID</InstrumentId>"
                          "<TestCenter>X</TestCenter><Properties>P</Properties></Instrument>");
    // A blank check date is not empty, so LastCheckDate is written, trimmed to an empty element.
    QTest::newRow("blank check date is not empty")
        << QStringList{QString(), QString(), QString(), a,        QStringLiteral(" "), a, QString(),
                       QString(), QString(), QString(), QString()}
        << QStringLiteral("<Instrument><Manufacturer></Manufacturer><Type></Type>"
                          "<SerialNumber></SerialNumber><LastCheckDate></LastCheckDate>"
                          "<Properties></Properties></Instrument>");
}

void TestZivBuilder::instrumentBlock()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, expected);
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Instrument_Info, QString());
    const TZIVInstrument instr{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5],
                               fields[6], fields[7], fields[8], fields[9], fields[10]};
    f.builder.ziv_insert_instrument(QStringLiteral("/InstrumentInfo/Instrument"), instr);
    QVERIFY2(f.compact().contains(expected), qPrintable(f.compact()));
}

// The arguments come as customers, fireplaces, testers but are written as customers, testers,
// fireplaces. (4096, 512, 8) gives MaxNumTesters 8 before MaxNumFireplaces 512. Both groups go
// inside Instrument even after a Customer was added.
void TestZivBuilder::capacitiesAndCountsInOrder()
{
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("t"));
    f.builder.ziv_insert_customer(QStringLiteral("/InstrumentToPc"), {QStringLiteral("K1")});
    f.builder.ziv_insert_max_no_of_cust_test_fireplaces(4096, 512, 8);
    f.builder.ziv_insert_no_of_cust_test_fireplaces(1, 2, 3);
    QVERIFY2(f.compact().contains(
                 QStringLiteral("<Instrument><MaxNumCustomers>4096</MaxNumCustomers>"
                                "<MaxNumTesters>8</MaxNumTesters>"
                                "<MaxNumFireplaces>512</MaxNumFireplaces>"
                                "<NumCustomers>1</NumCustomers><NumTesters>3</NumTesters>"
                                "<NumFireplaces>2</NumFireplaces></Instrument>"
                                "<Customer CustomerId=\"K1\"></Customer>")),
             qPrintable(f.compact()));
}

// In an InstrumentInfo document neither call adds anything, so Instrument stays empty.
void TestZivBuilder::capacitiesNotInInstrumentInfo()
{
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Instrument_Info, QString());
    f.builder.ziv_insert_max_no_of_cust_test_fireplaces(4096, 512, 8);
    f.builder.ziv_insert_no_of_cust_test_fireplaces(1, 2, 3);
    QVERIFY(childNames(f.node(QStringLiteral("Instrument"))).isEmpty());
    QCOMPARE(childNames(f.xml.xmlRootNode()),
             (QStringList{QStringLiteral("Version"), QStringLiteral("Instrument")}));
}

// A unit of ">" removes all three attributes, even though error and average are set.
void TestZivBuilder::measuredValueWithoutUnitHasNoAttributes()
{
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("t"));
    TZIVOil_Gas_Measurement m;
    m.countOfMeasures = 1;
    m.MeasureList = {value(QStringLiteral("Lambda"), QStringLiteral(">"),
                           QStringLiteral("ERR_RANGE"), QStringLiteral("1.2"),
                           QStringLiteral("AVG_30"))};
    f.builder.ziv_insert_oil_gas_measure(nullptr, QStringLiteral("/InstrumentToPc"), m);
    QVERIFY2(f.compact().contains(QStringLiteral("<Lambda>1.2</Lambda>")), qPrintable(f.compact()));
}

// Solid measurements never write Average, whether it is set or ">". Date, Time and InstrumentId
// come before the values.
void TestZivBuilder::solidMeasurementNeverCarriesAverage()
{
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("t"));
    TZIVOil_Gas_Measurement m;
    m.Date = QStringLiteral("d");
    m.Time = QStringLiteral("t");
    m.deviceID = QStringLiteral("i");
    m.countOfMeasures = 2;
    m.MeasureList = {value(QStringLiteral("Dust"), QStringLiteral("U"), QStringLiteral("E"),
                           QStringLiteral("1"), QStringLiteral("AVG_30")),
                     value(QStringLiteral("CO"), QStringLiteral("U"), QStringLiteral("E"),
                           QStringLiteral("2"), QStringLiteral(">"))};
    f.builder.ziv_insert_solid_measure(nullptr, QStringLiteral("/InstrumentToPc"), m);
    QVERIFY2(f.compact().contains(QStringLiteral(
                 "<SolidMeasurement><Date>d</Date><Time>t</Time><InstrumentId>i</InstrumentId>"
                 "<Dust Unit=\"U\" Error=\"E\">1</Dust><CO Unit=\"U\" Error=\"E\">2</CO>"
                 "</SolidMeasurement>")),
             qPrintable(f.compact()));
}

// The heating check writes Average as well. Date, Time and InstrumentId are written even when
// empty.
void TestZivBuilder::heatingCheckCarriesAverage()
{
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("t"));
    TZIVOil_Gas_Measurement m;
    m.countOfMeasures = 1;
    m.MeasureList = {value(QStringLiteral("S"), QStringLiteral("U"), QStringLiteral("E"),
                           QStringLiteral("1"), QStringLiteral("AVG_30"))};
    f.builder.ziv_insert_heating_check(nullptr, QStringLiteral("/InstrumentToPc"), m);
    QVERIFY2(f.compact().contains(QStringLiteral(
                 "<HeatingCheck><Date></Date><Time></Time><InstrumentId></InstrumentId>"
                 "<S Unit=\"U\" Error=\"E\" Average=\"AVG_30\">1</S></HeatingCheck>")),
             qPrintable(f.compact()));
}

// The number of values written is the smaller of count and list size, and zero when count is
// negative. Neither the count nor the list has an upper cap: 75 of 75 are all written.
void TestZivBuilder::measurementWritesUpToCountWithinTheList_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("listSize");
    QTest::addColumn<int>("written");
    QTest::newRow("count below list") << 2 << 5 << 2;
    QTest::newRow("count equals list") << 3 << 3 << 3;
    QTest::newRow("count beyond list") << 60 << 4 << 4;
    QTest::newRow("zero") << 0 << 4 << 0;
    QTest::newRow("negative") << -1 << 4 << 0;
    QTest::newRow("more than 51") << 75 << 75 << 75;
}

void TestZivBuilder::measurementWritesUpToCountWithinTheList()
{
    QFETCH(int, count);
    QFETCH(int, listSize);
    QFETCH(int, written);
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("t"));
    TZIVOil_Gas_Measurement m;
    m.countOfMeasures = count;
    for (int i = 0; i < listSize; ++i)
        m.MeasureList.append(value(QStringLiteral("V%1").arg(i), QStringLiteral(">"), QString(),
                                   QString::number(i), QStringLiteral(">")));
    f.builder.ziv_insert_oil_gas_measure(nullptr, QStringLiteral("/InstrumentToPc"), m);
    const QStringList names = childNames(f.node(QStringLiteral("OilGasMeasurement")));
    // The three children before the values come from the measurement block itself, so the values
    // are the rest.
    QCOMPARE(names.size(), 3 + written);
    if (written > 0)
        QCOMPARE(names.last(), QStringLiteral("V%1").arg(written - 1));
}

// The first card values are joined with single blanks: card 3 gives "4.1 4.0 3.9". Zero or a
// negative card gives an empty Values element, and a card beyond the list gives all four.
void TestZivBuilder::fourPaValues_data()
{
    QTest::addColumn<int>("card");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three") << 3 << QStringLiteral("4.1 4.0 3.9");
    QTest::newRow("zero: empty") << 0 << QString();
    QTest::newRow("negative: empty") << -2 << QString();
    QTest::newRow("beyond the list: all values") << 201 << QStringLiteral("4.1 4.0 3.9 3.8");
}

void TestZivBuilder::fourPaValues()
{
    QFETCH(int, card);
    QFETCH(QString, expected);
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("t"));
    TZIV4Pa p;
    p.Date = QStringLiteral("d");
    p.Time = QStringLiteral("t");
    p.deviceID = QStringLiteral("i");
    p.messdauer = QStringLiteral("120");
    p.values = {QStringLiteral("4.1"), QStringLiteral("4.0"), QStringLiteral("3.9"),
                QStringLiteral("3.8")};
    p.card = card;
    p.result = QStringLiteral("OK");
    f.builder.ziv_insert_4pa(nullptr, QStringLiteral("/InstrumentToPc"), p);
    QVERIFY2(f.compact().contains(
                 QStringLiteral(
                     "<FourPaMeasurement><Date>d</Date><Time>t</Time><InstrumentId>i</InstrumentId>"
                     "<Duration>120</Duration><Values>") +
                 expected + QStringLiteral("</Values><Result>OK</Result></FourPaMeasurement>")),
             qPrintable(f.compact()));
}

// All-absent fields give an empty Address. In the second address, city is trimmed to Bonn and the
// empty email still becomes an empty Email element.
void TestZivBuilder::addressAllAbsentIsEmpty()
{
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("t"));
    f.builder.ziv_insert_adresse(nullptr, QStringLiteral("/InstrumentToPc"), absentAddress());
    TZIVAdresse some = absentAddress();
    some.city = QStringLiteral(" Bonn ");
    some.email = QString();
    f.builder.ziv_insert_adresse(nullptr, QStringLiteral("/InstrumentToPc"), some);
    QVERIFY2(f.compact().contains(QStringLiteral(
                 "<Address></Address><Address><City>Bonn</City><Email></Email></Address>")),
             qPrintable(f.compact()));
}

// Here ">" is an ordinary value, escaped as &gt;. Five children are always written, DataChanged is
// written as "false", and the remaining fields are left out when empty.
void TestZivBuilder::boilerLeavesOutEmptyOptionalChildren()
{
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("t"));
    TZIVBoiler b;                       // all empty, DataChanged false
    b.BoilerType = QStringLiteral(">"); // the absent marker means nothing here
    f.builder.ziv_insert_boiler(nullptr, QStringLiteral("/InstrumentToPc"), b);
    QVERIFY2(f.compact().contains(QStringLiteral(
                 "<Boiler DataChanged=\"false\"><BoilerManufacturer></BoilerManufacturer>"
                 "<BoilerType>&gt;</BoilerType><BurnerMaufacturer></BurnerMaufacturer>"
                 "<BurnerDesign></BurnerDesign><InstallationType></InstallationType></Boiler>")),
             qPrintable(f.compact()));
}

// The ">" in M_H2o leaves that child out, while the other empty fields are still written as empty
// elements, with Lhv before Uhv.
void TestZivBuilder::fuelLeavesOutAbsentChildren()
{
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("t"));
    TZIVFuel fuel;
    fuel.FuelID = QStringLiteral("FUEL_WOOD");
    fuel.Aggregrat = QStringLiteral("SOLID");
    fuel.Uhv = QStringLiteral("19.0");
    fuel.M_H2o = QStringLiteral(">");
    f.builder.ziv_insert_fuel(nullptr, QStringLiteral("/InstrumentToPc"), fuel);
    QVERIFY2(f.compact().contains(QStringLiteral(
                 "<Fuel FuelId=\"FUEL_WOOD\"><Name></Name><Aggregate>SOLID</Aggregate><B></B>"
                 "<A2></A2><CO2Max></CO2Max><O2Ref></O2Ref><V_AirDry></V_AirDry>"
                 "<V_FlueWet></V_FlueWet><Lhv></Lhv><Uhv>19.0</Uhv></Fuel>")),
             qPrintable(f.compact()));
}

// The number becomes the TesterNumber attribute, and the address keeps only the Name, because
// every other field is ">".
void TestZivBuilder::testerCarriesNumberAndAddress()
{
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("t"));
    TZIVTester t{QStringLiteral("7"), absentAddress()};
    t.adr.Name = QStringLiteral("Eva");
    f.builder.ziv_insert_tester(nullptr, QStringLiteral("/InstrumentToPc"), t);
    QVERIFY2(f.compact().contains(QStringLiteral(
                 "<Tester TesterNumber=\"7\"><Address><Name>Eva</Name></Address></Tester>")),
             qPrintable(f.compact()));
}

// A non-null node argument is used and the path is ignored: the fireplace goes under the customer
// although the path names Instrument. The install place value is trimmed.
void TestZivBuilder::nodeArgumentWinsOverPath()
{
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("t"));
    XmlElement* c =
        f.builder.ziv_insert_customer(QStringLiteral("/InstrumentToPc"), {QStringLiteral("K")});
    QVERIFY(c);
    XmlElement* fp = f.builder.ziv_insert_fireplace(c, QStringLiteral("/InstrumentToPc/Instrument"),
                                                    {QStringLiteral("2")});
    QVERIFY(fp);
    QCOMPARE(fp->parent(), c);
    f.builder.ziv_insert_aufstellort(fp, QString(), QStringLiteral("  Dach  "));
    QVERIFY2(f.compact().contains(
                 QStringLiteral("<Customer CustomerId=\"K\"><Fireplace FireplaceNumber=\"2\">"
                                "<InstallPlace>Dach</InstallPlace></Fireplace></Customer>")),
             qPrintable(f.compact()));
}

// With a null node and a path that matches nothing, every insert leaves the document unchanged and
// reports nothing. The two that return an element return null.
void TestZivBuilder::missingParentWritesNothing()
{
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("t"));
    const QString before = f.compact();
    const QString nowhere = QStringLiteral("/InstrumentToPc/Nowhere");
    QVERIFY(!f.builder.ziv_insert_customer(nowhere, {QStringLiteral("K")}));
    QVERIFY(!f.builder.ziv_insert_fireplace(nullptr, nowhere, {QStringLiteral("1")}));
    f.builder.ziv_insert_instrument(nowhere, TZIVInstrument{});
    f.builder.ziv_insert_adresse(nullptr, nowhere, TZIVAdresse{});
    f.builder.ziv_insert_tester(nullptr, nowhere, TZIVTester{});
    f.builder.ziv_insert_aufstellort(nullptr, nowhere, QStringLiteral("x"));
    f.builder.ziv_insert_boiler(nullptr, nowhere, TZIVBoiler{});
    f.builder.ziv_insert_fuel(nullptr, nowhere, TZIVFuel{});
    f.builder.ziv_insert_oil_gas_measure(nullptr, nowhere, TZIVOil_Gas_Measurement{});
    f.builder.ziv_insert_solid_measure(nullptr, nowhere, TZIVOil_Gas_Measurement{});
    f.builder.ziv_insert_heating_check(nullptr, nowhere, TZIVOil_Gas_Measurement{});
    f.builder.ziv_insert_view(nullptr, nowhere, TZIVViewCtrl{});
    f.builder.ziv_insert_4pa(nullptr, nowhere, TZIV4Pa{});
    QCOMPARE(f.compact(), before);
    QVERIFY(f.messages.entries().isEmpty());
}

// state picks STATE_OK or STATE_ERROR. ErrorText follows whenever the text is non-empty, even
// together with STATE_OK.
void TestZivBuilder::writeAddsStateAndErrorText_data()
{
    QTest::addColumn<bool>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedTail");
    QTest::newRow("ok") << true << QString()
                        << QStringLiteral("<TransmissionState>STATE_OK</TransmissionState>"
                                          "</InstrumentInfo>");
    QTest::newRow("error without text")
        << false << QString()
        << QStringLiteral("<TransmissionState>STATE_ERROR</TransmissionState></InstrumentInfo>");
    QTest::newRow("error with text")
        << false << QStringLiteral("Fehler")
        << QStringLiteral("<TransmissionState>STATE_ERROR</TransmissionState>"
                          "<ErrorText>Fehler</ErrorText></InstrumentInfo>");
    QTest::newRow("ok with text") << true << QStringLiteral("Hinweis")
                                  << QStringLiteral(
                                         "<TransmissionState>STATE_OK</TransmissionState>"
                                         "<ErrorText>Hinweis</ErrorText></InstrumentInfo>");
}

void TestZivBuilder::writeAddsStateAndErrorText()
{
    QFETCH(bool, state);
    QFETCH(QString, text);
    QFETCH(QString, expectedTail);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("doc.xml"));
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Instrument_Info, QString());
    QVERIFY(f.builder.ziv_write(file, state, text));
    const QString written = flatFile(file);
    QVERIFY2(written.contains(expectedTail), qPrintable(written));
}

// The writer creates none of the three missing folders: the write fails, one Info message names
// the path, and no file appears.
void TestZivBuilder::writeFailureIsReported()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("no/such/folder/doc.xml"));
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("t"));
    QVERIFY(!f.builder.ziv_write(file, true, QString()));
    QCOMPARE(f.messages.texts(RecordingMessageSink::Kind::Info),
             QStringList{QStringLiteral("Kann Datei nicht schreiben: ") + file});
    QVERIFY(!QFile::exists(file));
}

void TestZivBuilder::fetchDocumentBytes()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fetch.xml"));
    Fixture f;
    ZivBuilder& b = f.builder;
    b.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("T-4711"));
    b.ziv_insert_instrument(
        QStringLiteral("/InstrumentToPc/Instrument"),
        {QStringLiteral("Corvana"), QStringLiteral("NX43"), QStringLiteral("12345"),
         QStringLiteral("TÜV 2021"), QStringLiteral("01.05.2023"), QStringLiteral(">"),
         QStringLiteral("PROP_CUST_NUMBER PROP_EDITABLE"), QStringLiteral("4096"),
         QStringLiteral("8"), QStringLiteral("512"), QStringLiteral("ZIV0815")});

    XmlElement* customer =
        b.ziv_insert_customer(QStringLiteral("/InstrumentToPc"), {QStringLiteral("K-001")});
    b.ziv_insert_adresse(customer, QString(),
                         {QStringLiteral("  Müller & Söhne <GmbH>  "),
                          QStringLiteral("Öfen \"Nord\" – 5 €"), QStringLiteral("Hauptstraße 1"),
                          QStringLiteral("50667"), QStringLiteral("Köln"),
                          QStringLiteral("0221 123456"), QStringLiteral(">")});

    XmlElement* fp = b.ziv_insert_fireplace(customer, QString(), {QStringLiteral("1")});
    TZIVAdresse place = absentAddress();
    place.Name = QStringLiteral("Heizraum");
    place.comp = QString();
    b.ziv_insert_adresse(fp, QString(), place);
    b.ziv_insert_aufstellort(fp, QString(), QStringLiteral("Keller"));
    b.ziv_insert_fuel(fp, QString(),
                      {QStringLiteral("FUEL_NAT_GAS"), QStringLiteral("Erdgas E"),
                       QStringLiteral(">"), QStringLiteral("0"), QStringLiteral("0.37"),
                       QStringLiteral("11.9"), QStringLiteral("3"), QStringLiteral("8.4"),
                       QStringLiteral("10.2"), QStringLiteral("36.0"), QStringLiteral(">"),
                       QStringLiteral(">")});
    b.ziv_insert_boiler(fp, QString(),
                        {true, QStringLiteral("Kesselbau Nord"), QStringLiteral("KB 24"),
                         QStringLiteral("2010"), QString(), QStringLiteral("Brenner AG"), QString(),
                         QStringLiteral("2011"), QStringLiteral("Gebläse"),
                         QStringLiteral("raumluftabhängig")});
    TZIVTester fpTester{QStringLiteral("3"), absentAddress()};
    fpTester.adr.Name = QStringLiteral("Max Prüfer");
    b.ziv_insert_tester(fp, QString(), fpTester);

    TZIVOil_Gas_Measurement oil;
    oil.Date = QStringLiteral("01.03.2024");
    oil.Time = QStringLiteral("09:15:00");
    oil.deviceID = QStringLiteral("ZIV0815");
    // countOfMeasures 3 limits the output to the first three values, so "Ignored" is never
    // written.
    oil.countOfMeasures = 3;
    oil.MeasureList = {
        value(QStringLiteral("O2"), QStringLiteral("UNIT_PERCENT"), QStringLiteral("ERR_NONE"),
              QStringLiteral("3.5"), QStringLiteral("AVG_30")),
        value(QStringLiteral("CO"), QStringLiteral("UNIT_PPM"), QStringLiteral("ERR_NONE"),
              QStringLiteral("12"), QStringLiteral(">")),
        value(QStringLiteral("FlueGasLoss"), QStringLiteral(">"), QStringLiteral("ERR_X"),
              QStringLiteral("5.1"), QStringLiteral("AVG_30")),
        value(QStringLiteral("Ignored"), QStringLiteral("UNIT_PPM"), QStringLiteral("ERR_NONE"),
              QStringLiteral("1"), QStringLiteral(">")),
    };
    b.ziv_insert_oil_gas_measure(fp, QString(), oil);

    TZIVOil_Gas_Measurement solid;
    solid.Date = QStringLiteral("02.03.2024");
    solid.Time = QStringLiteral("10:00:00");
    solid.deviceID = QStringLiteral("ZIV0815");
    solid.countOfMeasures = 2;
    solid.MeasureList = {
        value(QStringLiteral("Dust"), QStringLiteral("UNIT_MG_M3"), QStringLiteral("ERR_NONE"),
              QStringLiteral("0.02"), QStringLiteral("AVG_30")),
        value(QStringLiteral("CO"), QStringLiteral("UNIT_G_M3"), QStringLiteral("ERR_NONE"),
              QStringLiteral("0.15"), QStringLiteral(">")),
    };
    b.ziv_insert_solid_measure(fp, QString(), solid);

    TZIVOil_Gas_Measurement check;
    check.Date = QStringLiteral("03.03.2024");
    check.Time = QStringLiteral("11:00:00");
    check.deviceID = QStringLiteral("ZIV0815");
    check.countOfMeasures = 1;
    check.MeasureList = {value(QStringLiteral("Score"), QStringLiteral("UNIT_NONE"),
                               QStringLiteral("ERR_NONE"), QStringLiteral("2"),
                               QStringLiteral("AVG_30"))};
    b.ziv_insert_heating_check(fp, QString(), check);

    b.ziv_insert_view(fp, QString(),
                      {QStringLiteral("04.03.2024"), QStringLiteral("12:00:00"),
                       QStringLiteral("Zeile 1\r\nZeile 2\r\n"), QStringLiteral("OK")});

    TZIV4Pa pa;
    pa.Date = QStringLiteral("05.03.2024");
    pa.Time = QStringLiteral("13:00:00");
    pa.deviceID = QStringLiteral("ZIV0815");
    pa.messdauer = QStringLiteral("120");
    pa.values = {QStringLiteral("4.1"), QStringLiteral("4.0"), QStringLiteral("3.9"),
                 QStringLiteral("3.8")};
    pa.card = 3;
    pa.result = QStringLiteral("PASSED");
    b.ziv_insert_4pa(fp, QString(), pa);

    // A null node with a path puts this tester directly under the root, apart from the fireplace's
    // tester.
    b.ziv_insert_tester(
        nullptr, QStringLiteral("/InstrumentToPc"),
        {QStringLiteral("1"),
         {QStringLiteral("Anna Schmidt"), QStringLiteral("Schornsteinfegerei"),
          QStringLiteral("Ring 2"), QStringLiteral("10115"), QStringLiteral("Berlin"),
          QStringLiteral("030 1"), QStringLiteral("a@b.de")}});

    b.ziv_insert_max_no_of_cust_test_fireplaces(4096, 512, 8);
    b.ziv_insert_no_of_cust_test_fireplaces(1, 2, 3);
    // Capacities and counts are added last but still land inside Instrument. A complete document
    // with no errors writes without any message.
    QVERIFY(b.ziv_write(file, true, QString()));

    QVERIFY(sameBytes(readBytes(file), readBytes(expectedPath(QStringLiteral("fetch_full.xml")))));
    QVERIFY(f.messages.entries().isEmpty());
}

void TestZivBuilder::instrumentInfoBytes()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("info.xml"));
    Fixture f;
    // The identifier is dropped because InstrumentInfo never carries a TransmissionId.
    f.builder.ziv_new_document(TXML_Documenttype::Instrument_Info, QStringLiteral("ignored"));
    const QString a = QStringLiteral(">");
    f.builder.ziv_insert_instrument(QStringLiteral("/InstrumentInfo/Instrument"),
                                    {QStringLiteral("Corvana"), QStringLiteral("KA31"),
                                     QStringLiteral("00042"), a, a, a,
                                     QStringLiteral("PROP_SINGLE"), QStringLiteral("100"),
                                     QStringLiteral("4"), QStringLiteral("100"), QString()});
    // Adds nothing in an InstrumentInfo document, so the file matches the same reference that
    // successNeverCarriesErrorText produces without this call.
    f.builder.ziv_insert_max_no_of_cust_test_fireplaces(100, 100, 4);
    QVERIFY(f.builder.ziv_write(file, true, QString()));
    QVERIFY(
        sameBytes(readBytes(file), readBytes(expectedPath(QStringLiteral("instrument_info.xml")))));
}

FLUXPORT_TEST_MAIN(TestZivBuilder)
#include "tst_zivbuilder.moc"
