/*
 * Checks what ZivReader fills into TZIVFRomfile: the transmission id, the instrument block, the
 * customers and the flat list of their fireplaces. It also checks which documents it rejects, and
 * that each rejection posts exactly one "Invalid XML: " message into the RecordingMessageSink.
 * Each test builds its own reader around the shared m_messages sink, and tests that assert on
 * messages clear it first. Generated documents go into a QTemporaryDir that is removed when the
 * test returns. The last test writes a document with ZivBuilder and reads it back, so writer and
 * reader are tested against each other.
 */
#include "common/MessageSink.h"
#include "support/TestMain.h"
#include "zivexport/document/ZivBuilder.h"
#include "zivimport/reader/ZivReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace fluxport::zivimport;
using fluxport::common::RecordingMessageSink;

namespace {

// Joins the string-literal macro FLUXPORT_ZIV_TEST_DATA with a file name, e.g. "customers_in.xml"
// gives "<dir>/customers_in.xml". Whether the file exists is not checked here.
QString fixture(const QString& name)
{
    return QStringLiteral(FLUXPORT_ZIV_TEST_DATA) + u'/' + name;
}

// True only if the file opened and every byte was written, so a test never parses a truncated
// document. An empty array gives true, because 0 == 0; the "empty file" row relies on this.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Generates `customers` customers, each with one fireplace numbered by its index. For example, 2
// gives customers K0 and K1, named "Kunde 0" and "Kunde 1", with fireplaces 0 and 1. The root has
// TransmissionId "many" and no Instrument element.
QByteArray customerDocument(int customers)
{
    QByteArray doc = "<?xml version=\"1.0\"?>\n<InstrumentToPc TransmissionId=\"many\">\n";
    for (int i = 0; i < customers; ++i) {
        const QByteArray n = QByteArray::number(i);
        doc += "<Customer CustomerId=\"K" + n + "\"><Address><Name>Kunde " + n +
               "</Name></Address><Fireplace FireplaceNumber=\"" + n +
               "\"></Fireplace></Customer>\n";
    }
    doc += "</InstrumentToPc>\n";
    return doc;
}

} // namespace

// QTest runs the slots in the order they are declared, and all of them share one m_messages sink.
class TestZivReader : public QObject
{
    Q_OBJECT

private slots:
    void readsCustomerDocument();
    void customersAndFireplacesInDocumentOrder();
    void missingElementsAndAttributesReadEmpty();
    void elementWithChildElementsReadsEmpty();
    void anyRootNameIsRead();
    void laterInstrumentOverwrites();
    void readStartsFromEmptyLists();

    void missingFileIsFalseWithoutMessage();
    void rejectedDocuments_data();
    void rejectedDocuments();
    void externalEntityNeverReadsTheFile();
    void oversizedFileIsRejected();
    void deepNestingIsHarmless();

    void moreThan1001CustomersAreAllRead();
    void roundTripThroughWriterAndReader();

private:
    // Entries pile up across tests until clear() is called, so any test that counts messages must
    // clear it before it reads.
    RecordingMessageSink m_messages;
};

// A full read through ziv_read_document posts no message and fills every instrument field, plus
// all fields of the first customer and of its first fireplace.
void TestZivReader::readsCustomerDocument()
{
    m_messages.clear();
    ZivReader reader(m_messages);
    TZIVFRomfile f;
    QVERIFY(reader.ziv_read_document(fixture(QStringLiteral("customers_in.xml")), f));
    QVERIFY(m_messages.entries().isEmpty());

    QCOMPARE(f.transmissionID, QStringLiteral("TX-2024-0815"));
    QCOMPARE(f.geraet.Manufacturer, QStringLiteral("Corvana"));
    QCOMPARE(f.geraet.Typ, QStringLiteral("NX43"));
    QCOMPARE(f.geraet.SerialNumber, QStringLiteral("12345"));
    QCOMPARE(f.geraet.Certifications, QStringLiteral("TÜV"));
    QCOMPARE(f.geraet.LastCheckDate, QStringLiteral("01.05.2023"));
    QCOMPARE(f.geraet.TestCenter, QStringLiteral("Prüfstelle Süd"));
    QCOMPARE(f.geraet.Properties, QStringLiteral("PROP_CUST_NUMBER PROP_EDITABLE"));
    QCOMPARE(f.geraet.MaxNumCustomers, QStringLiteral("4096"));
    QCOMPARE(f.geraet.MaxNumTesters, QStringLiteral("8"));
    QCOMPARE(f.geraet.MaxNumFireplaces, QStringLiteral("512"));
    QCOMPARE(f.geraet.InstrumentID, QString()); // never read

    // kunden_card is a count kept by the reader itself, so it must agree with the list size.
    QCOMPARE(f.kunden_card, 3);
    QCOMPARE(f.kunden.size(), 3);
    const TZIVKunde& k = f.kunden.at(0);
    QCOMPARE(k.kundenid, QStringLiteral("K-001"));
    QCOMPARE(k.Name, QStringLiteral("Jürgen Müller"));
    QCOMPARE(k.comp, QStringLiteral("Öfen & Söhne <Nord> €"));
    QCOMPARE(k.street, QStringLiteral("Hauptstraße 1"));
    QCOMPARE(k.postcode, QStringLiteral("50667"));
    QCOMPARE(k.city, QStringLiteral("Köln"));
    QCOMPARE(k.telefone, QStringLiteral("0221 123456"));
    QCOMPARE(k.email, QStringLiteral("jm@example.de"));

    const TZIVAnlage& a = f.anlagen.at(0);
    QCOMPARE(a.KundenId, QStringLiteral("K-001"));
    QCOMPARE(a.Anlagennummer, QStringLiteral("1"));
    QCOMPARE(a.Name, QStringLiteral("Heizraum"));
    QCOMPARE(a.comp, QStringLiteral("Haus A"));
    QCOMPARE(a.street, QStringLiteral("Hinterhof 2"));
    QCOMPARE(a.postcode, QStringLiteral("50668"));
    QCOMPARE(a.city, QStringLiteral("Köln-Nord"));
    QCOMPARE(a.telefone, QStringLiteral("0221 999"));
    QCOMPARE(a.email, QStringLiteral("h@example.de"));
    QCOMPARE(a.InstallationOrt, QStringLiteral("Keller"));
    QCOMPARE(a.BoilerManufacturer, QStringLiteral("Kesselbau Nord"));
    QCOMPARE(a.BoilerType, QStringLiteral("KB 24"));
    QCOMPARE(a.BoilerYear, QStringLiteral("2010"));
    QCOMPARE(a.BoilerPower, QStringLiteral("24.5"));
    QCOMPARE(a.BurnerMaufacturer, QStringLiteral("Brenner AG"));
    QCOMPARE(a.BurnerType, QStringLiteral("BX"));
    QCOMPARE(a.BurnerYear, QStringLiteral("2011"));
    QCOMPARE(a.BurnerDesign, QStringLiteral("Gebläse"));
    QCOMPARE(a.InstallationType, QStringLiteral("raumluftabhängig"));
    QCOMPARE(a.fuel_name, QStringLiteral("Erdgas E"));
    QCOMPARE(a.fuel_id, QStringLiteral("FUEL_NAT_GAS"));
}

// Fireplaces from all customers go into one list in document order, each tagged with the
// CustomerId of the customer that holds it.
void TestZivReader::customersAndFireplacesInDocumentOrder()
{
    ZivReader reader(m_messages);
    TZIVFRomfile f;
    QVERIFY(reader.xml_read_doc(fixture(QStringLiteral("customers_in.xml")), f));

    // Three fireplaces for the first customer (another element between them
    // does not count), none for the second, one for the third.
    QCOMPARE(f.anlagen_card, 4);
    QCOMPARE(f.anlagen.size(), 4);
    QStringList owners;
    QStringList numbers;
    for (const TZIVAnlage& a : std::as_const(f.anlagen)) {
        owners.append(a.KundenId);
        numbers.append(a.Anlagennummer);
    }
    // The fourth fireplace belongs to the third customer, which has no CustomerId, so its owner is
    // an empty QString.
    QCOMPARE(owners, (QStringList{QStringLiteral("K-001"), QStringLiteral("K-001"),
                                  QStringLiteral("K-001"), QString()}));
    QCOMPARE(numbers, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                   QStringLiteral("9")}));
    QCOMPARE(f.kunden.at(1).kundenid, QStringLiteral("K-002"));
    QCOMPARE(f.kunden.at(1).Name, QStringLiteral("Ohne Anlage"));
}

// An absent element or attribute leaves its field as an empty QString and does not fail the read.
void TestZivReader::missingElementsAndAttributesReadEmpty()
{
    ZivReader reader(m_messages);
    TZIVFRomfile f;
    QVERIFY(reader.xml_read_doc(fixture(QStringLiteral("customers_in.xml")), f));

    // Second fireplace: no Address, no Boiler.
    const TZIVAnlage& second = f.anlagen.at(1);
    QCOMPARE(second.Name, QString());
    QCOMPARE(second.email, QString());
    QCOMPARE(second.BoilerManufacturer, QString());
    QCOMPARE(second.InstallationType, QString());
    QCOMPARE(second.InstallationOrt, QStringLiteral("Dach"));
    QCOMPARE(second.fuel_name, QStringLiteral("Heizöl EL"));
    QCOMPARE(second.fuel_id, QStringLiteral("FUEL_LIGHT_OIL"));

    // FuelId written as an element instead of an attribute.
    QCOMPARE(f.anlagen.at(2).fuel_id, QString());
    QCOMPARE(f.anlagen.at(2).fuel_name, QStringLiteral("Holz"));

    // A customer without CustomerId, and its fireplace.
    const TZIVKunde& third = f.kunden.at(2);
    QCOMPARE(third.kundenid, QString());
    QCOMPARE(third.comp, QString());
    QCOMPARE(f.anlagen.at(3).KundenId, QString());
    // Values are not trimmed.
    QCOMPARE(f.anlagen.at(3).InstallationOrt, QStringLiteral("  Garage  "));
}

// An element whose content includes child elements reads as empty, while the text and CDATA parts
// of a single element are joined in order.
void TestZivReader::elementWithChildElementsReadsEmpty()
{
    ZivReader reader(m_messages);
    TZIVFRomfile f;
    QVERIFY(reader.xml_read_doc(fixture(QStringLiteral("customers_in.xml")), f));
    const TZIVKunde& third = f.kunden.at(2);
    QCOMPARE(third.Name, QStringLiteral("Ohne Nummer"));
    QCOMPARE(third.street, QString());                       // "Weg <b>3</b>"
    QCOMPARE(third.city, QStringLiteral("Bad <Au> am See")); // CDATA and text joined
}

// The root element's name is not checked; TransmissionId is taken from whatever root is present.
void TestZivReader::anyRootNameIsRead()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("doc.xml"));
    QVERIFY(writeFile(file, "<Whatever TransmissionId=\"W\"><Customer CustomerId=\"1\"/>"
                            "<Fireplace FireplaceNumber=\"x\"/></Whatever>"));
    ZivReader reader(m_messages);
    TZIVFRomfile f;
    QVERIFY(reader.xml_read_doc(file, f));
    QCOMPARE(f.transmissionID, QStringLiteral("W"));
    QCOMPARE(f.kunden_card, 1);
    // This Fireplace sits directly under the root, outside any Customer, so no fireplace entry is
    // made for it.
    QCOMPARE(f.anlagen_card, 0); // only fireplaces inside a customer count
}

// Each Instrument element replaces the whole instrument block, so Properties "P" from the first
// one is gone after the second. TransmissionId is likewise overwritten with empty when the root
// has none.
void TestZivReader::laterInstrumentOverwrites()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("doc.xml"));
    QVERIFY(writeFile(file, "<R><Instrument><Type>A</Type><Properties>P</Properties></Instrument>"
                            "<Instrument><Type>B</Type></Instrument></R>"));
    ZivReader reader(m_messages);
    TZIVFRomfile f;
    // This preset shows that the read overwrites the field even when the attribute is missing.
    f.transmissionID = QStringLiteral("old");
    QVERIFY(reader.xml_read_doc(file, f));
    QCOMPARE(f.geraet.Typ, QStringLiteral("B"));
    QCOMPARE(f.geraet.Properties, QString());
    QCOMPARE(f.transmissionID, QString()); // the root has none
}

// A second read into the same structure clears the lists and counts before filling them, so 3
// customers and 4 fireplaces become 1 and 1.
void TestZivReader::readStartsFromEmptyLists()
{
    ZivReader reader(m_messages);
    TZIVFRomfile f;
    QVERIFY(reader.xml_read_doc(fixture(QStringLiteral("customers_in.xml")), f));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("one.xml"));
    QVERIFY(writeFile(file, customerDocument(1)));
    QVERIFY(reader.xml_read_doc(file, f));
    QCOMPARE(f.kunden_card, 1);
    QCOMPARE(f.kunden.size(), 1);
    QCOMPARE(f.anlagen_card, 1);
    QCOMPARE(f.anlagen.size(), 1);
    QCOMPARE(f.kunden.at(0).Name, QStringLiteral("Kunde 0"));
    // The instrument block is only replaced by a document that has one.
    QCOMPARE(f.geraet.Typ, QStringLiteral("NX43"));
}

// If the file cannot be opened, the read returns false and resets both counts to zero; the presets
// 5 and 7 make the reset visible. No message is posted.
void TestZivReader::missingFileIsFalseWithoutMessage()
{
    m_messages.clear();
    ZivReader reader(m_messages);
    TZIVFRomfile f;
    f.kunden_card = 5;
    f.anlagen_card = 7;
    QVERIFY(!reader.ziv_read_document(fixture(QStringLiteral("does_not_exist.xml")), f));
    QCOMPARE(f.kunden_card, 0);
    QCOMPARE(f.anlagen_card, 0);
    QVERIFY(m_messages.entries().isEmpty());
}

// A row with empty content uses its fixture instead. An empty reason matches any message, since
// QString::contains of an empty string is true.
void TestZivReader::rejectedDocuments_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: use the fixture
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<QString>("reason"); // part of the message

    // The parser's message for this fixture must name the line of the error.
    QTest::newRow("not well-formed fixture")
        << QByteArray() << QStringLiteral("not_well_formed.xml") << QStringLiteral("line 4");
    QTest::newRow("external DTD") << QByteArray() << QStringLiteral("doctype_external_dtd.xml")
                                  << QStringLiteral("Document type definitions are not accepted");
    // Entity definitions inside a DTD are refused with the same message as an external DTD.
    QTest::newRow("entity expansion bomb")
        << QByteArray() << QStringLiteral("billion_laughs.xml")
        << QStringLiteral("Document type definitions are not accepted");
    QTest::newRow("empty file") << QByteArray("") << QString() << QString();
    QTest::newRow("garbage") << QByteArray("\x01\x02 no xml") << QString() << QString();
    // Without a DTD, a reference to an undeclared entity is a parse error, and the message names
    // the entity.
    QTest::newRow("undefined entity") << QByteArray("<R><Customer CustomerId=\"&x;\"/></R>")
                                      << QString() << QStringLiteral("Entity 'x' not declared");
    // A prefix with no namespace declaration fails, and the message only has to mention the
    // prefix.
    QTest::newRow("undeclared prefix")
        << QByteArray("<R><z:Customer/></R>") << QString() << QStringLiteral("z");
    // Anything after the first root element makes the document not well-formed.
    QTest::newRow("two roots") << QByteArray("<R></R><S></S>") << QString() << QString();
}

// In every row, a rejected document leaves counts at zero and lists empty, and transmissionID
// keeps its preset "before". A failed parse never writes partial header data here.
void TestZivReader::rejectedDocuments()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, fixtureName);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("doc.xml"));
    // A null fixture name means the row's bytes go into a temporary file; the empty-file row
    // writes zero bytes.
    if (fixtureName.isEmpty())
        QVERIFY(writeFile(file, content));
    else
        file = fixture(fixtureName);

    m_messages.clear();
    ZivReader reader(m_messages);
    TZIVFRomfile f;
    f.transmissionID = QStringLiteral("before");
    QVERIFY(!reader.xml_read_doc(file, f));
    QCOMPARE(f.kunden_card, 0);
    QCOMPARE(f.anlagen_card, 0);
    QVERIFY(f.kunden.isEmpty());
    QCOMPARE(f.transmissionID, QStringLiteral("before"));

    const QStringList shown = m_messages.texts(RecordingMessageSink::Kind::Info);
    // Exactly one Info message is allowed, so the reader must not report the same failure twice.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(QStringLiteral("Invalid XML: ")), qPrintable(shown.first()));
    // Text after the prefix shows that the parser's own description is appended.
    QVERIFY2(shown.first().size() > QStringLiteral("Invalid XML: ").size(), "no parser message");
    QVERIFY2(shown.first().contains(reason), qPrintable(shown.first()));
    QVERIFY(!shown.first().contains(QStringLiteral("lollol")));
}

// An external entity pointing at a local file is rejected, for both the generated document and the
// fixture. The file's content appears neither in the structure nor in the message.
void TestZivReader::externalEntityNeverReadsTheFile()
{
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    QVERIFY(writeFile(secret, "TOP-SECRET-CONTENT"));
    const QString file = dir.filePath(QStringLiteral("doc.xml"));
    const QByteArray url = "file://" + secret.toUtf8();
    QVERIFY(
        writeFile(file, "<?xml version=\"1.0\"?>\n"
                        "<!DOCTYPE InstrumentToPc [<!ENTITY s SYSTEM \"" +
                            url +
                            "\">]>\n"
                            "<InstrumentToPc TransmissionId=\"x\"><Customer CustomerId=\"K\">"
                            "<Address><Name>&s;</Name></Address></Customer></InstrumentToPc>\n"));

    for (const QString& path : {file, fixture(QStringLiteral("xxe_local_file.xml"))}) {
        m_messages.clear();
        ZivReader reader(m_messages);
        TZIVFRomfile f;
        QVERIFY(!reader.xml_read_doc(path, f));
        QCOMPARE(f.kunden_card, 0);
        QCOMPARE(f.transmissionID, QString());
        const QStringList shown = m_messages.texts(RecordingMessageSink::Kind::Info);
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().startsWith(QStringLiteral("Invalid XML: ")));
        QVERIFY(!shown.first().contains(QStringLiteral("TOP-SECRET")));
    }
}

// A file one byte over the limit is refused with a fixed message that names the limit in bytes.
void TestZivReader::oversizedFileIsRejected()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.xml"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write("<R>") == 3);
        // Sparse: takes no disk space.
        QVERIFY(f.resize(kMaxZivDocumentBytes + 1));
    }
    m_messages.clear();
    ZivReader reader(m_messages);
    TZIVFRomfile f;
    QVERIFY(!reader.xml_read_doc(file, f));
    const QStringList shown = m_messages.texts(RecordingMessageSink::Kind::Info);
    QCOMPARE(shown,
             QStringList{QStringLiteral("Invalid XML: The file is larger than 67108864 bytes")});
}

// 200000 nested elements inside Name must not fail the read. Name reads empty because it holds
// child elements, and City after the deep block is still read, so the reader finds its place in
// the Address again.
void TestZivReader::deepNestingIsHarmless()
{
    constexpr int kDepth = 200000;
    QByteArray doc = "<R><Customer CustomerId=\"K\"><Address><Name>";
    doc += QByteArray("<a>").repeated(kDepth);
    doc += "deep";
    doc += QByteArray("</a>").repeated(kDepth);
    doc += "</Name><City>Ulm</City></Address></Customer></R>";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("deep.xml"));
    QVERIFY(writeFile(file, doc));

    ZivReader reader(m_messages);
    TZIVFRomfile f;
    QVERIFY(reader.xml_read_doc(file, f));
    QCOMPARE(f.kunden_card, 1);
    QCOMPARE(f.kunden.at(0).Name, QString());
    QCOMPARE(f.kunden.at(0).city, QStringLiteral("Ulm"));
}

// 1500 customers, each with one fireplace, are all read. Index 1001 and the last entries are
// checked so that no truncation or shift past that index goes unnoticed.
void TestZivReader::moreThan1001CustomersAreAllRead()
{
    constexpr int kCustomers = 1500;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("many.xml"));
    QVERIFY(writeFile(file, customerDocument(kCustomers)));
    ZivReader reader(m_messages);
    TZIVFRomfile f;
    QVERIFY(reader.xml_read_doc(file, f));
    QCOMPARE(f.kunden_card, kCustomers);
    QCOMPARE(f.kunden.size(), kCustomers);
    QCOMPARE(f.anlagen_card, kCustomers);
    QCOMPARE(f.anlagen.size(), kCustomers);
    QCOMPARE(f.kunden.at(1001).kundenid, QStringLiteral("K1001"));
    QCOMPARE(f.kunden.last().Name, QStringLiteral("Kunde 1499"));
    QCOMPARE(f.anlagen.last().KundenId, QStringLiteral("K1499"));
    QCOMPARE(f.anlagen.last().Anlagennummer, QStringLiteral("1499"));
}

// The document is written with ZivBuilder and then read back. Markup characters, quotes, non-ASCII
// text and the `emoji` text survive in attributes and in element text, and neither side posts a
// message.
void TestZivReader::roundTripThroughWriterAndReader()
{
    using namespace fluxport::zivexport;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("roundtrip.xml"));
    const QString name = QStringLiteral("Müller & Söhne <GmbH> \"Ofen\" 5 € ÄÖÜß");
    const QString emoji = QString::fromUtf8("Kachel\xF0\x9F\x94\xA5ofen");

    m_messages.clear();
    XmlToolkit xml(m_messages);
    // The builder gets a callable that always returns the fixed text "guid".
    ZivBuilder builder(xml, [] { return QStringLiteral("guid"); });
    builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("ID <&> \"€\""));
    XmlElement* c =
        builder.ziv_insert_customer(QStringLiteral("/InstrumentToPc"), {QStringLiteral("K&<1>\"")});
    // The address list is positional; the checks below show that entries 1, 2, 3 and 5 land in
    // Name, comp, street and city.
    builder.ziv_insert_adresse(c, QString(),
                               {name, emoji, QStringLiteral("Stra\u0001ße"), QStringLiteral(">"),
                                QStringLiteral("Köln"), QString(), QStringLiteral(">")});
    XmlElement* fp = builder.ziv_insert_fireplace(c, QString(), {QStringLiteral("€1")});
    // The fuel is given as id, then name, matching the fuel_id and fuel_name read back.
    builder.ziv_insert_fuel(fp, QString(),
                            {QStringLiteral("FUEL_OTHER"), QStringLiteral("Öl <€>")});
    QVERIFY(builder.ziv_write(file, true, QString()));

    ZivReader reader(m_messages);
    TZIVFRomfile f;
    QVERIFY(reader.xml_read_doc(file, f));
    QVERIFY(m_messages.entries().isEmpty());
    QCOMPARE(f.transmissionID, QStringLiteral("ID <&> \"€\""));
    QCOMPARE(f.kunden_card, 1);
    QCOMPARE(f.kunden.at(0).kundenid, QStringLiteral("K&<1>\""));
    QCOMPARE(f.kunden.at(0).Name, name);
    QCOMPARE(f.kunden.at(0).comp, emoji);
    QCOMPARE(f.kunden.at(0).street, QStringLiteral("Stra?ße")); // XML cannot carry U+0001
    QCOMPARE(f.kunden.at(0).city, QStringLiteral("Köln"));
    QCOMPARE(f.anlagen_card, 1);
    QCOMPARE(f.anlagen.at(0).KundenId, QStringLiteral("K&<1>\""));
    QCOMPARE(f.anlagen.at(0).Anlagennummer, QStringLiteral("€1"));
    QCOMPARE(f.anlagen.at(0).fuel_name, QStringLiteral("Öl <€>"));
    QCOMPARE(f.anlagen.at(0).fuel_id, QStringLiteral("FUEL_OTHER"));
}

FLUXPORT_TEST_MAIN(TestZivReader)
#include "tst_zivreader.moc"
