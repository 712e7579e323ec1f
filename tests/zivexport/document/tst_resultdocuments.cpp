/*
 * Tests the functions that write result documents: a failure document, a transmission result and a
 * plain write, each driven through a ZivBuilder over an XmlToolkit. Every case builds its own
 * Fixture and writes into that fixture's temporary folder. The fixed identifier generator keeps
 * any generated TransmissionId the same on every run, so whole files can be compared byte for byte
 * with reference files. Other cases flatten the written file and look for one fragment. The last
 * case checks that each function reports a failed write once to the message sink and leaves no
 * file behind.
 */
#include "DocumentTestSupport.h"
#include "common/MessageSink.h"
#include "support/TestMain.h"
#include "zivexport/document/ResultDocuments.h"

#include <QTemporaryDir>
#include <QTest>

using namespace fluxport::zivexport;
using namespace fluxport::zivexport::testing;
using fluxport::common::RecordingMessageSink;

namespace {

// The fixture's identifier generator returns this text in place of a time stamp, so a document
// built without a TransmissionId carries exactly this value and the reference files can contain
// it.
const QString kGuid = QStringLiteral("01.02.2024_10:20:30:456");

// Members are built in declaration order: the sink comes before the toolkit that reports to it,
// and the toolkit before the builder that writes into it. Reordering them would hand references to
// objects not yet built.
struct Fixture
{
    RecordingMessageSink messages;
    XmlToolkit xml{messages};
    // The lambda replaces the builder's default identifier source;
    // transmissionResultWithoutIdGetsGenerated shows where its value appears.
    ZivBuilder builder{xml, [] { return kGuid; }};
    QTemporaryDir dir;

    // The application text goes into the comment at the end of every written file, so it has to be
    // set before any write for the byte comparisons to match.
    Fixture() { xml.set_xml_tool_application(applicationText()); }
    // Each path lies inside the fixture's temporary folder, which is removed together with the
    // fixture.
    QString file(const QString& name = QStringLiteral("out.xml")) const
    {
        return dir.filePath(name);
    }
};

} // namespace

class TestResultDocuments : public QObject
{
    Q_OBJECT

private slots:
    void fetchFailureBytes();
    void infoFailureBytes();
    void failureWithGivenTransmissionId();
    void failureWithoutTextHasNoErrorText();
    void failureAbandonsTheFetchDocument();
    void failureDisconnectsTheStoreFirst();
    void successNeverCarriesErrorText();
    void transmissionResultBytes();
    void transmissionResultWithoutIdGetsGenerated();
    void resultFunctionsReportWriteFailure();
};

void TestResultDocuments::fetchFailureBytes()
{
    Fixture f;
    QVERIFY(xziv_write_failure(f.builder, f.file(),
                               QStringLiteral("Kommunikationsfehler mit dem Messgeraet!"), false,
                               QString()));
    QVERIFY(sameBytes(readBytes(f.file()),
                      readBytes(expectedPath(QStringLiteral("failure_fetch.xml")))));
}

void TestResultDocuments::infoFailureBytes()
{
    Fixture f;
    // An instrument-information failure carries no TransmissionId even when
    // one is known.
    QVERIFY(xziv_write_failure(f.builder, f.file(), QString(), true, QStringLiteral("T-9")));
    QVERIFY(sameBytes(readBytes(f.file()),
                      readBytes(expectedPath(QStringLiteral("failure_info.xml")))));
}

void TestResultDocuments::failureWithGivenTransmissionId()
{
    Fixture f;
    QVERIFY(xziv_write_failure(f.builder, f.file(),
                               QStringLiteral("TransmissionInfo Datei kann nicht geoeffnet werden"),
                               false, QStringLiteral("T-9")));
    const QString b = flatFile(f.file());
    QVERIFY2(b.contains(QStringLiteral(
                 "<InstrumentToPc xmlns=\"urn:ZIV-schema\" TransmissionId=\"T-9\">")),
             qPrintable(b));
    QVERIFY2(b.contains(QStringLiteral(
                 "<TransmissionState>STATE_ERROR</TransmissionState>"
                 "<ErrorText>TransmissionInfo Datei kann nicht geoeffnet werden</ErrorText>"
                 "</InstrumentToPc>")),
             qPrintable(b));
}

void TestResultDocuments::failureWithoutTextHasNoErrorText()
{
    Fixture f;
    QVERIFY(xziv_write_failure(f.builder, f.file(), QString(), false, QStringLiteral("T-9")));
    const QString b = flatFile(f.file());
    QVERIFY2(b.contains(QStringLiteral(
                 "<TransmissionState>STATE_ERROR</TransmissionState></InstrumentToPc>")),
             qPrintable(b));
    QVERIFY(!b.contains(QStringLiteral("ErrorText")));
}

// A failure replaces the fetch document that is being built. The customer added here is gone, and
// the Instrument block comes out with only its empty default children.
void TestResultDocuments::failureAbandonsTheFetchDocument()
{
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("T-1"));
    f.builder.ziv_insert_customer(QStringLiteral("/InstrumentToPc"), {QStringLiteral("K-1")});
    QVERIFY(
        xziv_write_failure(f.builder, f.file(), QStringLiteral("x"), false, QStringLiteral("T-1")));
    const QString b = flatFile(f.file());
    QVERIFY(!b.contains(QStringLiteral("Customer")));
    QVERIFY2(b.contains(
                 QStringLiteral("<Instrument><Manufacturer></Manufacturer><Type></Type>"
                                "<SerialNumber></SerialNumber><Certifications></Certifications>"
                                "<TestCenter></TestCenter><Properties></Properties></Instrument>")),
             qPrintable(b));
}

void TestResultDocuments::failureDisconnectsTheStoreFirst()
{
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("T-1"));
    // Both values are set inside the hook, so their starting values cannot pass the checks below
    // by accident.
    QString rootSeenByHook;
    bool fileExistedInHook = true;
    const QString file = f.file();
    // The last argument is a hook that xziv_write_failure calls. It records the toolkit's root
    // name and whether the target file already exists at that moment.
    QVERIFY(xziv_write_failure(f.builder, file, QString(), true, QString(), [&] {
        rootSeenByHook = f.xml.xmlRootNode()->name();
        fileExistedInHook = QFile::exists(file);
    }));
    // The hook ran before the failure document was opened and written.
    QCOMPARE(rootSeenByHook, QStringLiteral("InstrumentToPc"));
    QVERIFY(!fileExistedInHook);
    QVERIFY(QFile::exists(file));
}

void TestResultDocuments::successNeverCarriesErrorText()
{
    Fixture f;
    f.builder.ziv_new_document(TXML_Documenttype::Instrument_Info, QString());
    // ">" is the absent marker. Certifications, LastCheckDate and TestCenter given this way are
    // left out of the Instrument block.
    const QString a = QStringLiteral(">");
    f.builder.ziv_insert_instrument(
        QStringLiteral("/InstrumentInfo/Instrument"),
        {QStringLiteral("Corvana"), QStringLiteral("KA31"), QStringLiteral("00042"), a, a, a,
         QStringLiteral("PROP_SINGLE"), QString(), QString(), QString(), QString()});
    // The plain write takes no state argument, and its bytes must match the instrument-info
    // reference that TestZivBuilder::instrumentInfoBytes also uses.
    QVERIFY(xziv_write(f.builder, f.file()));
    QVERIFY(sameBytes(readBytes(f.file()),
                      readBytes(expectedPath(QStringLiteral("instrument_info.xml")))));
}

void TestResultDocuments::transmissionResultBytes()
{
    Fixture f;
    TZIVFRomfile read;
    read.transmissionID = QStringLiteral("TR-1");
    read.geraet.Manufacturer = QStringLiteral("Corvana");
    read.geraet.Typ = QStringLiteral("NX41");
    read.geraet.SerialNumber = QStringLiteral("777");
    read.geraet.TestCenter = QStringLiteral("Prüfstelle Süd");
    read.geraet.Properties = QStringLiteral("PROP_CUST_DB");
    read.geraet.MaxNumCustomers = QStringLiteral("4096");
    // kunden_card claims one customer, and the one customer record is default-built, so it has no
    // customer number.
    read.kunden_card = 1;
    read.kunden.append(TZIVKunde{});
    // false selects STATE_ERROR, and the text becomes the ErrorText of the transmission result.
    QVERIFY(xziv_write_transmissionResult(f.builder, f.file(), read, false,
                                          QStringLiteral("Kunde ohne Kundennummer übersprungen")));
    QVERIFY(sameBytes(readBytes(f.file()),
                      readBytes(expectedPath(QStringLiteral("transmission_result.xml")))));
}

void TestResultDocuments::transmissionResultWithoutIdGetsGenerated()
{
    Fixture f;
    TZIVFRomfile read;
    // Calls the builder member directly. The record's transmissionID is empty, so the generator
    // supplies the TransmissionId; true gives STATE_OK, and the empty text adds no ErrorText.
    QVERIFY(f.builder.ziv_write_transmissionResult(f.file(), read, true, QString()));
    const QString b = flatFile(f.file());
    QVERIFY2(b.contains(QStringLiteral(
                 "<TransmissionResult xmlns=\"urn:ZIV-schema\" "
                 "TransmissionId=\"01.02.2024_10:20:30:456\"><Version>3.00</Version>"
                 "<Instrument><Manufacturer></Manufacturer><Type></Type>"
                 "<SerialNumber></SerialNumber><Certifications></Certifications>"
                 "<TestCenter></TestCenter><Properties></Properties></Instrument>"
                 "<TransmissionState>STATE_OK</TransmissionState></TransmissionResult>")),
             qPrintable(b));
}

void TestResultDocuments::resultFunctionsReportWriteFailure()
{
    Fixture f;
    // The subfolder does not exist, so each of the three writes below fails.
    const QString missing = f.file(QStringLiteral("missing/result.xml"));
    QVERIFY(!xziv_write_failure(f.builder, missing, QStringLiteral("x"), false, QString()));
    QVERIFY(!xziv_write_transmissionResult(f.builder, missing, TZIVFRomfile{}, true, QString()));
    f.builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("t"));
    QVERIFY(!xziv_write(f.builder, missing));
    // Each failed write adds one Info message naming the path: three calls give three identical
    // entries.
    QCOMPARE(f.messages.texts(RecordingMessageSink::Kind::Info),
             QStringList(3, QStringLiteral("Kann Datei nicht schreiben: ") + missing));
    QVERIFY(!QFile::exists(missing));
}

FLUXPORT_TEST_MAIN(TestResultDocuments)
#include "tst_resultdocuments.moc"
