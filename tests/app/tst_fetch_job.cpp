// The whole fetch against the simulated instrument, in-process, as the data
// exchange runs it (the fetch, the export into the document): the exact
// command lines of both generations, the instrument-information fetch, the
// failure exits, a second fetch in the same run, the rows it leaves in the
// scratch tables, what it read, ZIVID.txt, an instrument with more customer
// records than the customer index starts with, and a store folder that is
// not private.
#include "acquisition/FetchSequence.h"
#include "acquisition/FetchTestSupport.h"
#include "acquisition/store/SqliteDatabase.h"
#include "acquisition/store/StoreError.h"
#include "app/core/FetchJob.h"
#include "app/core/ReadDocuments.h"
#include "common/DiagnosticLog.h"
#include "common/InstrumentCodes.h"
#include "common/MessageSink.h"
#include "common/StatusSink.h"
#include "link/InstrumentLink.h"
#include "link/ScriptedDevice.h"
#include "simulator/Instrument.h"
#include "simulator/SimulatorDevice.h"
#include "support/TestMain.h"
#include "zivexport/document/XmlSerializer.h"
#include "zivexport/document/XmlToolkit.h"
#include "zivexport/document/ZivBuilder.h"
#include "zivimport/reader/ZivReader.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace fluxport;
using namespace fluxport::acquisition;
using namespace fluxport::acquisition::test;
using common::RecordingMessageSink;

namespace {

// Runs FetchJob, and FetchSequence on its own, end to end against a simulated or scripted
// instrument, and checks the command lines on the wire, the status texts and progress pairs, the
// scratch-table rows, the reading handed back, the XML document and ZIVID.txt. Each test builds a
// fresh Rig, which wires link, store, document toolkit, builder and reader into one FetchJob. It
// then attaches a profile, which plugs the simulated instrument behind the link and creates the
// store, and calls make once or more. Fault profiles, a scripted device, a cancel request raised
// from the instrument's command signal and a store trigger drive the failure paths.
const QString commError = QStringLiteral("Kommunikationsfehler mit dem Messgeraet!");

// Keeps every status text and every (done, total) progress pair in call order, so tests compare
// whole sequences rather than only the last state.
struct RecordingStatus : common::StatusSink
{
    QStringList texts;
    QList<std::pair<int, int>> progress;
    void setStatus(const QString& text) override { texts << text; }
    void setProgress(int done, int total) override { progress.append({done, total}); }
};

// An installation with only its number set; the fetch stores "1" as "01" in the ANr column, as the
// rows below show.
sim::Installation installation(const char* number)
{
    sim::Installation i;
    i.number = QString::fromUtf8(number);
    return i;
}

// A kind-2 measurement. Customer and tester count from 1 and 0 means none: flueGas(0, 0, 0, ...)
// stores KndNr "___" and no PrNr. Fuel is an index from 0: fuel 1 is the second fuel, Erdgas E,
// and fuel 0 is Heizöl EL.
sim::Measurement flueGas(int customer, int tester, int fuel, sim::Stamp time)
{
    sim::Measurement m;
    m.kind = 2;
    m.time = time;
    m.customer = customer;
    m.tester = tester;
    m.fuel = fuel;
    return m;
}

// Two testers, two fuels, three customer records (customer 10001 with two
// installations, 10002 with one) and three measurements.
sim::Profile smallProfile(sim::Generation generation, bool testerProbe = true)
{
    sim::Profile p;
    p.name = QStringLiteral("small");
    p.generation = generation;
    p.testerProbe = testerProbe;
    // Type, manufacturer, serial number and ZIV identifier, which come back in the document's
    // Instrument block and, for the last, in ZIVID.txt.
    p.identity = {QStringLiteral("NX41"), QStringLiteral("VKM"), QStringLiteral("2021030042"),
                  QStringLiteral("DE-ZIV-4711")};
    // The second tester has only number and name, so its stored row keeps four empty address
    // fields.
    p.testers = {sim::Tester{QStringLiteral("001"), QStringLiteral("Petra Weiß"),
                             QStringLiteral("Ringstr. 4"), QStringLiteral("12345"),
                             QStringLiteral("Köln"), QStringLiteral("0221 1")},
                 sim::Tester{QStringLiteral("002"), QStringLiteral("Max Ernst"), {}, {}, {}, {}}};
    // Fuel values are strings with decimal commas; the tests below check only the names.
    p.fuels = {sim::Fuel{QStringLiteral("Heizöl EL"), QStringLiteral("15,4"),
                         QStringLiteral("0,68"), QStringLiteral("0,007"), QStringLiteral("3,0"),
                         QStringLiteral("10,45"), QStringLiteral("11,15"), QStringLiteral("11,86"),
                         QStringLiteral("0")},
               sim::Fuel{QStringLiteral("Erdgas E"), QStringLiteral("11,8"), QStringLiteral("0,66"),
                         QStringLiteral("0,009"), QStringLiteral("3,0"), QStringLiteral("8,6"),
                         QStringLiteral("9,6"), QStringLiteral("10,4"), QStringLiteral("0")}};
    sim::Customer c1;
    c1.number = QStringLiteral("10001");
    c1.name = QStringLiteral("Müller & Söhne");
    c1.city = QStringLiteral("Bonn");
    c1.installations = {installation("1"), installation("2")};
    // Only the first installation has a boiler type and year, which the export splits into
    // BoilerType and BoilerYear.
    c1.installations[0].boilerTypeYear = QStringLiteral("Vitola 2015");
    sim::Customer c2;
    c2.number = QStringLiteral("10002");
    c2.name = QStringLiteral("Schmidt");
    c2.installations = {installation("1")};
    p.customers = {c1, c2};

    // Refers to customer record 1 (10001, installation 01), tester 1 and fuel index 1. Only the
    // NX41 generation adds a visual check, which costs one more command (R30500000) and becomes a
    // second measurement row of kind 20.
    sim::Measurement m1 = flueGas(1, 1, 1, {2024, 2, 29, 15, 30});
    if (generation == sim::Generation::nx41)
        m1.extension.visualCheck = sim::VisualCheck{true, QStringLiteral("Abgasweg frei")};
    // The second measurement has no customer or tester and yields the document's Customer with an
    // empty id. The third refers to record 3, the only installation of 10002, and to tester 2.
    p.measurements = {m1, flueGas(0, 0, 0, {2024, 3, 1, 8, 5}),
                      flueGas(3, 2, 0, {2024, 3, 2, 9, 0})};
    return p;
}

// Identification, the ZIV identifier and the counts.
const char* const identification[] = {"R001", "R001", "R007", "R004", "R212", "R301"};

// Flattens groups of command literals into one list, so an expected wire log can be written in
// groups that line up with the phases of the fetch.
QStringList commands(std::initializer_list<std::initializer_list<const char*>> groups)
{
    QStringList out;
    for (const auto& g : groups)
        for (const char* c : g)
            out << QString::fromUtf8(c);
    return out;
}

// Everything a fetch needs, wired as the application wires it, with the
// simulated instrument behind the link.
struct Rig
{
    RecordingMessageSink messages;
    common::DiagnosticLog log;
    link::InstrumentLink link{messages, log};
    std::unique_ptr<sim::Instrument> instrument;
    TempStore store;
    app::ReadDocuments documents;
    zivexport::XmlToolkit toolkit{messages};
    // The identifier generator always returns guid-1, so a document made without a transmission
    // info file carries TransmissionId="guid-1".
    zivexport::ZivBuilder builder{toolkit, [] { return QStringLiteral("guid-1"); }};
    zivimport::ZivReader reader{messages};
    RecordingStatus status;
    common::InstrumentCodes codes = common::InstrumentCodes::defaults();
    // Shared with the job; shutdownDuringTheFetch raises it from the instrument's command signal.
    common::CancelRequest cancel;
    // Members are constructed in declaration order, so everything the job takes by reference is
    // declared above it; moving job higher would bind it to members not yet constructed.
    app::FetchJob job{link, *store.tables, builder, reader, documents, status, log, codes, cancel};
    // Output folder passed to the job; ZIVID.txt is written here. attach fails if it could not be
    // made.
    QTemporaryDir out;

    bool attach(const sim::Profile& profile)
    {
        // The && chain stops at the first failure, so a profile with errors leaves the store
        // uncreated.
        return plug(profile) && store.create() && out.isValid();
    }

    // The simulated instrument behind the link, in place of any before.
    bool plug(const sim::Profile& profile)
    {
        // Replacing the pointer destroys any earlier instrument. The factory below captures the
        // new raw pointer, so it has to be set again on every plug.
        instrument = std::make_unique<sim::Instrument>(profile);
        if (!instrument->profileErrors().isEmpty()) {
            qWarning() << instrument->profileErrors();
            return false;
        }
        sim::Instrument* in = instrument.get();
        // The port name is ignored; each device made wraps the current instrument.
        link.setDeviceFactory(
            [in](const QString&) { return std::make_unique<sim::SimulatorDevice>(*in); });
        // Pins the port and picks the protocol from the generation: nx41 for the NX41 generation,
        // legacy for any other.
        link.setPortOverride(
            link::PortOverride{QStringLiteral("sim"), profile.generation == sim::Generation::nx41
                                                          ? link::Protocol::nx41
                                                          : link::Protocol::legacy});
        return true;
    }

    bool make(QString& error, bool onlyInfo = false, const QString& inFile = {})
    {
        // Passes the folder with a trailing slash (fetchWithTheExport passes it without one). An
        // empty inFile reads no transmission info file.
        return job.xziv_make(out.path() + u'/', inFile, error, onlyInfo);
    }

    // Command lines the simulated instrument received, in order.
    QStringList wire() const { return instrument->wireLog(); }
    // Dereferences the toolkit's document, so call it only after make has opened one.
    QString document() const { return zivexport::serializeCompact(*toolkit.myxmlDoc()); }
    QByteArray zivid() const
    {
        QFile f(out.filePath(QStringLiteral("ZIVID.txt")));
        // Returns the marker <missing> when the file cannot be opened, so absence and content
        // compare the same way.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    store::ScratchTables& tables() { return *store.tables; }
    const InstrumentReading& reading() const { return job.reading(); }
};

} // namespace

// Each slot is one scenario; each _data slot feeds rows to the slot of the same name.
class TestFetchJob : public QObject
{
    Q_OBJECT

private slots:
    void nx41CommandSequence();
    void olderInstrumentWithTesterProbe();
    void olderInstrumentWithoutTesterProbe();
    void instrumentInformationOnly();
    void rowsAfterAFetch();
    void secondFetchInTheSameRun();
    void documentOfAFetch();
    void transmissionInfoFile();
    void fetchWithTheExport();
    void fetchAloneMakesNoDocument();

    void failureExits_data();
    void failureExits();
    void linkCannotBeOpened();
    void unreadableTransmissionInfoFile();

    void zividWithoutIdentifier();
    void zividCannotBeCreated();

    void negativeCountsAreNone();
    void shutdownDuringTheFetch();
    void moreCustomerRecordsThanTheIndexStartsWith();
    void storeFolderNotPrivateIsRefused_data();
    void storeFolderNotPrivateIsRefused();
    void storeFailureRollsThePhaseBack();
};

void TestFetchJob::nx41CommandSequence()
{
    Rig rig;
    QVERIFY(rig.attach(smallProfile(sim::Generation::nx41)));
    // Starts non-empty to show that a successful make clears it.
    QString error = QStringLiteral("old");
    QVERIFY(rig.make(error));
    QCOMPARE(error, QString());
    // The identification block, one command per tester, R402 and one command per fuel, four
    // commands per customer record with the record index in the last four digits, then one command
    // per measurement.
    QCOMPARE(rig.wire(), commands({{"R001", "R001", "R007", "R004", "R212", "R301"},
                                   {"R30600000", "R30600001"},
                                   {"R402", "R40101", "R40102"},
                                   {"R30310000", "R30320000", "R30330000", "R30340000"},
                                   {"R30310001", "R30320001", "R30330001", "R30340001"},
                                   {"R30310002", "R30320002", "R30330002", "R30340002"},
                                   // the first measurement keeps a visual check beside it
                                   {"R30200000", "R30500000", "R30200001", "R30200002"}}));
    // Testers are counted from 0, fuels, customer records and measurements from 1, then come the
    // export's two closing texts.
    QCOMPARE(rig.status.texts,
             strings({"Prüfer 0", "Prüfer 1", "Brennstoffe 1", "Brennstoffe 2", "Kunden: 1",
                      "Kunden: 2", "Kunden: 3", "Messungen: 1", "Messungen: 2", "Messungen: 3",
                      "Erstelle XML Dokument.", "Fertig."}));
    // Total 6 matches the three customer records plus the three measurements, reported from 0 to
    // 6.
    const QList<std::pair<int, int>> progress{{0, 6}, {1, 6}, {2, 6}, {3, 6},
                                              {4, 6}, {5, 6}, {6, 6}};
    QCOMPARE(rig.status.progress, progress);
    // The export ran: two customers of the instrument, one for the
    // measurement without customer.
    QCOMPARE(rig.document().count(u"<Customer "), 3);
    QVERIFY(rig.reading().bs_plus);
    // The job disconnects the scratch database when it finishes.
    QVERIFY(!rig.tables().TmpDB.isConnected());
    // A clean fetch posts nothing to the message sink.
    QVERIFY(rig.messages.entries().isEmpty());
}

void TestFetchJob::olderInstrumentWithTesterProbe()
{
    Rig rig;
    QVERIFY(rig.attach(smallProfile(sim::Generation::legacy, true)));
    QString error;
    QVERIFY(rig.make(error));
    // Older instruments get a three-command preamble before the identification block. With the
    // tester probe the tester commands and four-command customer records follow as on NX41, and
    // the measurements have no visual-check command.
    QCOMPARE(rig.wire(), commands({{"SERVICE417", "W3141592653", "W3071"},
                                   {"R001", "R001", "R007", "R004", "R212", "R301"},
                                   {"R30600000", "R30600001"},
                                   {"R402", "R40101", "R40102"},
                                   {"R30310000", "R30320000", "R30330000", "R30340000"},
                                   {"R30310001", "R30320001", "R30330001", "R30340001"},
                                   {"R30310002", "R30320002", "R30330002", "R30340002"},
                                   {"R30200000", "R30200001", "R30200002"}}));
    QVERIFY(rig.reading().bs_plus);
    // Both testers are stored.
    QCOMPARE(rowCount(rig.tables().TablePruefer), 2);
    // The older four-answer records start their fields one position later.
    QCOMPARE(
        storedRows(rig.tables().TableKin, {"ID", "KndNr", "KName", "ANr", "KsTypJahr", "Flags"}),
        strings({"0|10001|Müller & Söhne|01|Vitola 2015|~", "1|10001|Müller & Söhne|02||~",
                 "2|10002|Schmidt|01||~"}));
    // Extended headers: tester and customer references.
    QCOMPARE(storedRows(rig.tables().TableMess, {"MID", "KndNr", "ANr", "PrNr"}),
             strings({"1|10001|01|001", "2|___|___|", "3|10002|01|002"}));
}

void TestFetchJob::olderInstrumentWithoutTesterProbe()
{
    Rig rig;
    QVERIFY(rig.attach(smallProfile(sim::Generation::legacy, false)));
    QString error;
    QVERIFY(rig.make(error));
    // Without the tester probe no tester command is sent, and each customer record takes a single
    // R303 command carrying its record index.
    QCOMPARE(rig.wire(), commands({{"SERVICE417", "W3141592653", "W3071"},
                                   {"R001", "R001", "R007", "R004", "R212", "R301"},
                                   {"R402", "R40101", "R40102"},
                                   {"R30300000", "R30300001", "R30300002"},
                                   {"R30200000", "R30200001", "R30200002"}}));
    // bs_plus is set for NX41 and for the older instrument with the tester probe, and clear
    // without it.
    QVERIFY(!rig.reading().bs_plus);
    QCOMPARE(rowCount(rig.tables().TablePruefer), 0);
    // Short records mark Flags with 1 where the four-answer records store ~.
    QCOMPARE(storedRows(rig.tables().TableKin, {"ID", "KndNr", "ANr", "KName", "Flags"}),
             strings({"0|10001|01|Müller & Söhne|1", "1|10001|02|Müller & Söhne|1",
                      "2|10002|01|Schmidt|1"}));
    // Basic headers: customers, no testers.
    QCOMPARE(storedRows(rig.tables().TableMess, {"MID", "KndNr", "ANr", "PrNr"}),
             strings({"1|10001|01|", "2|___|___|", "3|10002|01|"}));
    // Short records number their rows themselves; the counter stays.
    QCOMPARE(rig.tables().kunden_id, 0);
}

void TestFetchJob::instrumentInformationOnly()
{
    Rig rig;
    QVERIFY(rig.attach(smallProfile(sim::Generation::nx41)));
    QString error;
    // onlyInfo set: the fetch stops after the testers.
    QVERIFY(rig.make(error, true));
    // The testers are still read; fuels, customers and measurements are not.
    QCOMPARE(rig.wire(), commands({{"R001", "R001", "R007", "R004", "R212", "R301"},
                                   {"R30600000", "R30600001"}}));
    // Neither the job's counts nor the reading's customer passes move.
    QCOMPARE(rig.job.counts().customers, 0);
    QCOMPARE(rig.reading().customerPasses, 0);
    // No capacities and no counts in an instrument-information document.
    QCOMPARE(rig.document(),
             QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                            "<InstrumentInfo xmlns=\"urn:ZIV-schema\"><Version>3.00</Version>"
                            "<Instrument><Manufacturer>VKM</Manufacturer><Type>NX41</Type>"
                            "<SerialNumber>2021030042</SerialNumber>"
                            "<InstrumentId>DE-ZIV-4711</InstrumentId>"
                            "<Properties>PROP_CUST_NUMBER PROP_CUST_NAME PROP_INST_NUMBER "
                            "PROP_EDITABLE PROP_SINGLE PROP_CUST_DB</Properties>"
                            "</Instrument></InstrumentInfo>\r\n"));
    // No progress is reported in this mode.
    QCOMPARE(rig.status.progress, (QList<std::pair<int, int>>{}));
    // ZIVID.txt is still written: the identifier and CRLF.
    QCOMPARE(rig.zivid(), QByteArray("DE-ZIV-4711\r\n"));
}

void TestFetchJob::rowsAfterAFetch()
{
    Rig rig;
    QVERIFY(rig.attach(smallProfile(sim::Generation::nx41)));
    QString error;
    QVERIFY(rig.make(error));
    store::ScratchTables& t = rig.tables();
    // The second tester keeps empty street, postcode, city and phone.
    QCOMPARE(storedRows(t.TablePruefer, {"Nr", "Name", "Strasse", "PLZ", "Ort", "Tel"}),
             strings({"001|Petra Weiß|Ringstr. 4|12345|Köln|0221 1", "002|Max Ernst||||"}));
    // One row per customer number, keyed by the KID of its first installation record, so 10002
    // takes KID 2 and KID 1 is not used.
    QCOMPARE(storedRows(t.TableKunden, {"KID", "Kundennr", "Name1", "Ort"}),
             strings({"0|10001|Müller & Söhne|Bonn", "2|10002|Schmidt|"}));
    // The first measurement named fuel 1 for customer record 1, the third
    // fuel 0 for record 3; record 2 has no measurement and keeps fuel index 0.
    QCOMPARE(storedRows(t.TableAnlagen, {"KID", "AID", "Kundennr", "Anlagennr", "KsTypJahr",
                                         "BrennstoffID", "Brennstoff"}),
             strings({"0|0|10001|01|Vitola 2015|1|Erdgas E", "0|1|10001|02||0|Heizöl EL",
                      "2|2|10002|01||0|Heizöl EL"}));
    // The visual check gets its own row, MID 2 of kind 20, with the time and references of the
    // measurement before it, so the later measurements move to MID 3 and 4.
    QCOMPARE(storedRows(t.TableMess, {"MID", "Messart", "Version", "Bezeichnung", "Zeit", "KndNr",
                                      "ANr", "PrNr"}),
             strings({"1|2|1|ABGASMESSUNG|29.02.2024 15:30:00|10001|01|001",
                      "2|20|1|SICHTPRUEFUNG|29.02.2024 15:30:00|10001|01|001",
                      "3|2|1|ABGASMESSUNG|01.03.2024 08:05:00|___|___|",
                      "4|2|1|ABGASMESSUNG|02.03.2024 09:00:00|10002|01|002"}));
    // Filtering on MID 2 keeps only the visual check's values: the rating and its first comment.
    const QStringList values = storedRows(t.TableMW, {"MID", "Nr", "Bezeichnung", "Wert"});
    QCOMPARE(values.filter(QRegularExpression(QStringLiteral("^2\\|"))),
             strings({"2|31|BEWERTUNG|JA", "2|32|KOMMENTAR1|Abgasweg frei"}));
    // kundetab has one entry per installation record, so index 1 is the second installation of
    // 10001.
    QCOMPARE(rig.reading().kundetab[0].kndnr, QStringLiteral("10001"));
    QCOMPARE(rig.reading().kundetab[1].anr, QStringLiteral("02"));
    QCOMPARE(rig.reading().pruefertab[1].nr, QStringLiteral("002"));
    QCOMPARE(rig.reading().prueferzahl, 2);
    QCOMPARE(rig.reading().brncount, 2);
    QCOMPARE(rig.reading().br[0].name, QStringLiteral("Heizöl EL"));
}

void TestFetchJob::secondFetchInTheSameRun()
{
    Rig rig;
    QVERIFY(rig.attach(smallProfile(sim::Generation::nx41)));
    QString error;
    QVERIFY(rig.make(error));
    // Same rig, same instrument and same store for the second fetch.
    QVERIFY(rig.make(error));
    store::ScratchTables& t = rig.tables();
    // Only the second fetch's rows, with keys that went on rising.
    QCOMPARE(storedRows(t.TableKin, {"ID", "KndNr"}), strings({"3|10001", "4|10001", "5|10002"}));
    QCOMPARE(storedRows(t.TableKunden, {"KID", "Kundennr"}), strings({"3|10001", "5|10002"}));
    QCOMPARE(storedRows(t.TableAnlagen, {"KID", "AID"}), strings({"3|3", "3|4", "5|5"}));
    QCOMPARE(storedRows(t.TableMess, {"MID"}), strings({"5", "6", "7", "8"}));
    // Testers end at two rows, not four.
    QCOMPARE(rowCount(t.TablePruefer), 2);
    // Four measurement rows per fetch use MIDs 1 to 8, and three customer records per fetch use
    // IDs 0 to 5, which leaves kunden_id at 6, the next free ID.
    QCOMPARE(t.mid, 8);
    QCOMPARE(t.kunden_id, 6);
    // The customer-number list holds no duplicates from the first fetch.
    QCOMPARE(rig.reading().lists.kundennr.items(), strings({"10001", "10002"}));
}

void TestFetchJob::documentOfAFetch()
{
    Rig rig;
    QVERIFY(rig.attach(smallProfile(sim::Generation::nx41)));
    QString error;
    QVERIFY(rig.make(error));
    QCOMPARE(rig.toolkit.xml_tool_application(),
             QStringLiteral("Corvana VKM Fluxport: Version:2.1,001"));
    // The instrument block, the capacities of an NX41 instrument and the
    // counts of what the export wrote, then the customers.
    const QString doc = rig.document();
    // NumCustomers 3 is the two customers of the instrument plus one for the measurement without
    // customer; NumFireplaces 4 is the three installations plus that customer's one.
    const QString block =
        QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                       "<InstrumentToPc xmlns=\"urn:ZIV-schema\" TransmissionId=\"guid-1\">"
                       "<Version>3.00</Version>"
                       "<Instrument><Manufacturer>VKM</Manufacturer><Type>NX41</Type>"
                       "<SerialNumber>2021030042</SerialNumber>"
                       "<InstrumentId>DE-ZIV-4711</InstrumentId>"
                       "<Properties>PROP_CUST_NUMBER PROP_CUST_NAME PROP_INST_NUMBER "
                       "PROP_EDITABLE PROP_SINGLE PROP_CUST_DB</Properties>"
                       "<MaxNumCustomers>4096</MaxNumCustomers>"
                       "<MaxNumTesters>8</MaxNumTesters>"
                       "<MaxNumFireplaces>512</MaxNumFireplaces>"
                       "<NumCustomers>3</NumCustomers><NumTesters>2</NumTesters>"
                       "<NumFireplaces>4</NumFireplaces>"
                       "</Instrument><Customer ");
    QCOMPARE(doc.left(block.size()), block);
    QVERIFY(doc.endsWith(u"</Customer></InstrumentToPc>\r\n"));
    // One pass per customer record read: 3.
    QCOMPARE(rig.reading().customerPasses, 3);
    // Certification, check date and test centre are absent, not empty.
    QVERIFY(!doc.contains(u"Certifications"));
    QVERIFY(!doc.contains(u"TestCenter"));
}

void TestFetchJob::transmissionInfoFile()
{
    Rig rig;
    QVERIFY(rig.attach(smallProfile(sim::Generation::legacy)));
    const QString info = rig.out.filePath(QStringLiteral("info.xml"));
    QFile f(info);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A minimal TransmissionInfo document with only its identifier and version.
    f.write("<?xml version=\"1.0\"?>\r\n<TransmissionInfo xmlns=\"urn:ZIV-schema\" "
            "TransmissionId=\"abc-123\"><Version>3.00</Version></TransmissionInfo>\r\n");
    f.close();
    QString error;
    QVERIFY(rig.make(error, false, info));
    // The identifier lands in ReadDocuments and replaces guid-1 in the document.
    QCOMPARE(rig.documents.transID, QStringLiteral("abc-123"));
    QVERIFY(rig.document().contains(u"TransmissionId=\"abc-123\""));
    // Older instruments get no capacities.
    QVERIFY(!rig.document().contains(u"MaxNumCustomers"));
    // Without a file the identifier of the last one stays.
    QVERIFY(rig.make(error));
    QVERIFY(rig.document().contains(u"TransmissionId=\"abc-123\""));
}

void TestFetchJob::fetchWithTheExport()
{
    Rig rig;
    QVERIFY(rig.attach(smallProfile(sim::Generation::nx41)));
    QString error;
    // The folder without its trailing separator.
    QVERIFY(rig.job.xziv_make(rig.out.path(), {}, error, false));
    const QString doc = rig.document();
    // The counts follow the capacities inside Instrument, and the customers
    // follow Instrument: the two of the instrument and one more for the
    // measurement without customer.
    for (const char* part :
         {"<MaxNumFireplaces>512</MaxNumFireplaces><NumCustomers>3</NumCustomers>"
          "<NumTesters>2</NumTesters><NumFireplaces>4</NumFireplaces></Instrument>"
          "<Customer CustomerId=\"10001\"><Address><Name>Müller &amp; Söhne</Name>",
          "<Fireplace FireplaceNumber=\"01\">", "<Fireplace FireplaceNumber=\"02\">",
          "<Name>Erdgas E</Name>", "<Name>Heizöl EL</Name>",
          "<BoilerType>Vitola</BoilerType><BoilerYear>2015</BoilerYear>",
          "<Tester TesterNumber=\"001\"><Address><Name>Petra Weiß</Name>",
          "<Remarks>Abgasweg frei</Remarks>", "<Customer CustomerId=\"10002\">",
          "<Customer CustomerId=\"\">"})
        QVERIFY2(doc.contains(QString::fromUtf8(part)), part);
    // Three Customer elements, four Fireplace elements and three OilGasMeasurement elements: the
    // visual check shows up as Remarks, not as a fourth measurement.
    QCOMPARE(doc.count(u"<Customer "), 3);
    QCOMPARE(doc.count(u"<Fireplace "), 4);
    QCOMPARE(doc.count(u"<OilGasMeasurement>"), 3);
    // The job's counts agree with the elements written.
    QCOMPARE(rig.job.counts().customers, 3);
    QCOMPARE(rig.job.counts().fireplaces, 4);
    QCOMPARE(rig.job.counts().testers, 2);
}

void TestFetchJob::fetchAloneMakesNoDocument()
{
    // The fetch by itself: the instrument into the tables and what it
    // learned handed back; no document is opened or filled.
    Rig rig;
    QVERIFY(rig.attach(smallProfile(sim::Generation::nx41)));
    // The sequence gets link, tables, status, codes and cancel only; builder, reader and documents
    // stay outside it.
    FetchSequence fetch(rig.link, rig.tables(), rig.status, rig.codes, rig.cancel);
    // The test opens the link itself and checks for an error, then calls begin and read in that
    // order.
    rig.link.OpenRs232();
    QVERIFY(!rig.link.TdaError());
    fetch.begin();
    const std::optional<InstrumentReading> reading = fetch.read(rig.out.path(), false);
    QVERIFY(reading.has_value());
    // No document was opened, so the toolkit still has none.
    QCOMPARE(rig.toolkit.myxmlDoc(), nullptr);
    QCOMPARE(reading->identity.Typ, QStringLiteral("NX41"));
    QCOMPARE(reading->identity.Manufacturer, QStringLiteral("VKM"));
    QCOMPARE(reading->identity.SerialNumber, QStringLiteral("2021030042"));
    QCOMPARE(reading->identity.InstrumentID, QStringLiteral("DE-ZIV-4711"));
    QVERIFY(reading->flag_nx41_modus);
    QVERIFY(reading->bs_plus);
    // anzMessungen counts the instrument's three measurements; the visual check row is not among
    // them.
    QCOMPARE(reading->anzMessungen, 3);
    QCOMPARE(reading->kundenGesamt, 3);
    QCOMPARE(reading->customerPasses, 3);
    QCOMPARE(reading->brncount, 2);
    QCOMPARE(reading->lists.kundennr.items(), strings({"10001", "10002"}));
    QCOMPARE(rowCount(rig.tables().TableAnlagen), 3);
    // The job around it closes the link and says "Fertig."; the fetch does not.
    QVERIFY(rig.link.Rs232().ComOpen);
    QVERIFY(!rig.status.texts.contains(QStringLiteral("Fertig.")));
    QVERIFY(!rig.status.texts.contains(QStringLiteral("Erstelle XML Dokument.")));
}

void TestFetchJob::failureExits_data()
{
    QTest::addColumn<QString>("silent");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QByteArray>("zivid");
    // Each row gives the command the instrument leaves unanswered, the lines that reached the wire
    // and what ZIVID.txt holds. The file exists only once R212 was sent: silence at R301 leaves
    // the identifier in it, and silence at R212 leaves the fixed placeholder line.
    QTest::newRow("R001") << "R001" << strings({"R001", "R001"}) << QByteArray("<missing>");
    QTest::newRow("R007") << "R007" << strings({"R001", "R001", "R007"}) << QByteArray("<missing>");
    QTest::newRow("R004") << "R004" << strings({"R001", "R001", "R007", "R004"})
                          << QByteArray("<missing>");
    QTest::newRow("R301") << "R301" << strings({"R001", "R001", "R007", "R004", "R212", "R301"})
                          << QByteArray("DE-ZIV-4711\r\n");
    // The link's latch keeps "R301" off the line.
    QTest::newRow("R212") << "R212" << strings({"R001", "R001", "R007", "R004", "R212"})
                          << QByteArray("Nicht vorhanden    \r\n");
}

void TestFetchJob::failureExits()
{
    QFETCH(QString, silent);
    QFETCH(QStringList, sent);
    QFETCH(QByteArray, zivid);
    sim::Profile profile = smallProfile(sim::Generation::nx41);
    // Only the named command gets no answer.
    profile.faults.silent.on = QStringList{silent};
    Rig rig;
    QVERIFY(rig.attach(profile));
    QString error;
    QVERIFY(!rig.make(error));
    // Every silent step ends with the same communication error text.
    QCOMPARE(error, commError);
    QCOMPARE(rig.wire(), sent);
    QCOMPARE(rig.zivid(), zivid);
    // The document opened before the identification stays empty.
    QVERIFY(!rig.document().contains(u"<Manufacturer>"));
    QVERIFY(!rig.status.texts.contains(QStringLiteral("Fertig.")));
    // The missing answer is reported once to the sink as Info.
    QVERIFY(rig.messages.texts(RecordingMessageSink::Kind::Info)
                .contains(QStringLiteral("Keine Antwort vom Messgerät")));
    // The link stays open on a failure exit.
    QVERIFY(rig.link.Rs232().ComOpen);
}

void TestFetchJob::linkCannotBeOpened()
{
    Rig rig;
    QVERIFY(rig.attach(smallProfile(sim::Generation::nx41)));
    // A factory that yields no device makes opening the link fail before any command is sent; the
    // diagnostic log's last line records it.
    rig.link.setDeviceFactory([](const QString&) { return std::unique_ptr<QIODevice>(); });
    QString error;
    QVERIFY(!rig.make(error));
    QCOMPARE(error, commError);
    QCOMPARE(rig.log.lines().last(), QStringLiteral("open error"));
    QVERIFY(rig.wire().isEmpty());
    // ZIVID.txt is not written.
    QCOMPARE(rig.zivid(), QByteArray("<missing>"));
}

void TestFetchJob::unreadableTransmissionInfoFile()
{
    Rig rig;
    QVERIFY(rig.attach(smallProfile(sim::Generation::nx41)));
    // Set beforehand to show that a failed read leaves the earlier identifier in place.
    rig.documents.transID = QStringLiteral("kept");
    const QString broken = rig.out.filePath(QStringLiteral("broken.xml"));
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // An unclosed element, so the file fails to parse.
    f.write("<TransmissionInfo TransmissionId=\"x\"><unclosed>");
    f.close();
    QString error;
    QVERIFY(!rig.make(error, false, broken));
    QCOMPARE(error, QStringLiteral("TransmissionInfo Datei kann nicht geoeffnet werden"));
    // The parse failure posts one Info message.
    QCOMPARE(rig.messages.texts(RecordingMessageSink::Kind::Info).size(), 1);
    // A file that is not there fails the same way, without a box.
    QVERIFY(!rig.make(error, false, rig.out.filePath(QStringLiteral("none.xml"))));
    QCOMPARE(error, QStringLiteral("TransmissionInfo Datei kann nicht geoeffnet werden"));
    QCOMPARE(rig.messages.entries().size(), 1);
    // Both failures happen before the link is used.
    QVERIFY(rig.wire().isEmpty());
    QCOMPARE(rig.documents.transID, QStringLiteral("kept"));
}

void TestFetchJob::zividWithoutIdentifier()
{
    // An earlier fetch of the run met an instrument with an identifier.
    Rig rig;
    QVERIFY(rig.attach(smallProfile(sim::Generation::nx41)));
    QString error;
    QVERIFY(rig.make(error, true));
    sim::Profile profile = smallProfile(sim::Generation::nx41);
    // A second profile without ZIV identifier, plugged behind the same link and the same output
    // folder.
    profile.identity.zivId.clear();
    QVERIFY(rig.plug(profile));
    // A longer stale file shows that the new content replaces the whole file instead of
    // overwriting only its start.
    QFile old(rig.out.filePath(QStringLiteral("ZIVID.txt")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older, longer line of an earlier fetch\r\n");
    old.close();
    QVERIFY(rig.make(error, true));
    // The file holds only the fixed placeholder line, with nothing of the old line left.
    QCOMPARE(rig.zivid(), QByteArray("Nicht vorhanden    \r\n"));
    // The reading still holds the identifier of the earlier fetch, and the document shows it.
    QCOMPARE(rig.reading().identity.InstrumentID, QStringLiteral("DE-ZIV-4711"));
    QVERIFY(rig.document().contains(u"<InstrumentId>DE-ZIV-4711</InstrumentId>"));
}

void TestFetchJob::zividCannotBeCreated()
{
    Rig rig;
    QVERIFY(rig.attach(smallProfile(sim::Generation::nx41)));
    QString error;
    // A folder that does not exist, so ZIVID.txt cannot be created; the info-only fetch still
    // succeeds.
    QVERIFY(
        rig.job.xziv_make(rig.out.filePath(QStringLiteral("no/such/folder/")), {}, error, true));
    // Without the file the identifier is not asked for.
    QCOMPARE(rig.wire(),
             commands({{"R001", "R001", "R007", "R004", "R301"}, {"R30600000", "R30600001"}}));
    // The identifier stays empty, and the document has no InstrumentId element.
    QCOMPARE(rig.reading().identity.InstrumentID, QString());
    QVERIFY(!rig.document().contains(u"InstrumentId"));
}

void TestFetchJob::negativeCountsAreNone()
{
    // An instrument whose counts are negative has nothing to read.
    Rig rig;
    QVERIFY(rig.attach(smallProfile(sim::Generation::nx41)));
    QList<QByteArray> lines;
    // A scripted device replaces the simulator: it answers with the queued replies in order and
    // hands each command line to the lambda.
    rig.link.setDeviceFactory([&lines](const QString&) {
        auto d = std::make_unique<linktest::ScriptedDevice>();
        QObject::connect(d.get(), &linktest::ScriptedDevice::commandLineReceived,
                         [&lines](const QByteArray& line) { lines << line; });
        // Replies for the identification commands, a counts reply of four negative fields, then
        // the reply to R402.
        for (const char* answer :
             {"NX41\r", "NX41\r", "VKM\r", "4711\r", "DE-1\r", "-0003-0002-0001-0004\r", "0;\r"})
            d->queueReply(QByteArray(answer));
        return d;
    });
    QString error;
    QVERIFY(rig.make(error));
    // R402 is still sent; no tester, customer or measurement command follows it.
    const QList<QByteArray> sent{"R001", "R001", "R007", "R004", "R212", "R301", "R402"};
    QCOMPARE(lines, sent);
    QCOMPARE(rig.reading().anzMessungen, 0);
    QCOMPARE(rig.reading().kundenGesamt, 0);
    QCOMPARE(rig.reading().ZusatzGesamt, 0);
    QCOMPARE(rig.reading().pruefercount, 0);
    QCOMPARE(rig.reading().customerPasses, 0);
    // With every count at zero the only progress report is (0, 0).
    const QList<std::pair<int, int>> progress{{0, 0}};
    QCOMPARE(rig.status.progress, progress);
}

void TestFetchJob::shutdownDuringTheFetch()
{
    Rig rig;
    QVERIFY(rig.attach(smallProfile(sim::Generation::nx41)));
    // The user closes the program while the second customer record is read.
    QObject::connect(rig.instrument.get(), &sim::Instrument::commandReceived,
                     [&rig](const QString& line) {
                         // Cancel is requested on the first command of the second customer record.
                         if (line == u"R30310001")
                             rig.cancel.request();
                     });
    QString error;
    QVERIFY(!rig.make(error));
    // A cancelled fetch returns false but sets no error text.
    QCOMPARE(error, QString());
    // The record under way is finished; the others are not read. Every
    // measurement is still asked for, none is decoded (no extension read).
    QCOMPARE(rig.wire(), commands({{"R001", "R001", "R007", "R004", "R212", "R301"},
                                   {"R30600000", "R30600001"},
                                   {"R402", "R40101", "R40102"},
                                   {"R30310000", "R30320000", "R30330000", "R30340000"},
                                   {"R30310001", "R30320001", "R30330001", "R30340001"},
                                   {"R30200000", "R30200001", "R30200002"}}));
    QVERIFY(rig.status.texts.contains(QStringLiteral("Kunden: 3")));
    QVERIFY(rig.status.texts.contains(QStringLiteral("Messungen: 3")));
    QCOMPARE(rig.status.texts.last(), QStringLiteral("Fertig."));
    // Neither measurement rows nor customer rows are stored after the cancel.
    QCOMPARE(rowCount(rig.tables().TableMess), 0);
    QCOMPARE(rowCount(rig.tables().TableKunden), 0);
    // The instrument block and the counts, no capacities.
    const QString doc = rig.document();
    QVERIFY(doc.contains(u"<SerialNumber>2021030042</SerialNumber>"));
    QVERIFY(doc.contains(u"<NumCustomers>0</NumCustomers>"));
    // After a cancel the capacities are left out, while the counts stay, with zero customers.
    QVERIFY(!doc.contains(u"MaxNumCustomers"));
    QVERIFY(!doc.contains(u"<Customer "));
    // customerPasses still reports 3, although only two records were read.
    QCOMPARE(rig.reading().customerPasses, 3);
}

void TestFetchJob::moreCustomerRecordsThanTheIndexStartsWith()
{
    // 1100 customers with one installation each, short records (one command
    // each); the last measurement refers to record 1050.
    sim::Profile p = smallProfile(sim::Generation::legacy, false);
    // Replaces the three small customers with 1100 numbered K1 to K1100.
    p.customers.clear();
    for (int i = 1; i <= 1100; ++i) {
        sim::Customer c;
        c.number = QStringLiteral("K%1").arg(i);
        c.installations = {installation("1")};
        p.customers.append(c);
    }
    p.measurements = {flueGas(1, 0, 0, {2024, 1, 2, 3, 4}),
                      flueGas(1050, 0, 0, {2024, 1, 2, 3, 5})};
    Rig rig;
    QVERIFY(rig.attach(p));
    QString error;
    QVERIFY(rig.make(error));
    const QStringList wire = rig.wire();
    // The last record index, 1099, is sent exactly once.
    QCOMPARE(wire.count(QStringLiteral("R30301099")), 1);
    // One R303 command per customer, 1100 in all, each with a five-digit index.
    QCOMPARE(wire.filter(QRegularExpression(QStringLiteral("^R303\\d{5}$"))).size(), 1100);
    QCOMPARE(rig.reading().kundetab.size(), std::size_t(1100));
    QCOMPARE(rig.reading().kundetab[1099].kndnr, QStringLiteral("K1100"));
    QCOMPARE(rowCount(rig.tables().TableKunden), 1100);
    QCOMPARE(rowCount(rig.tables().TableAnlagen), 1100);
    // The second measurement's reference 1050 resolves to K1050, far past the first thousand
    // records.
    QCOMPARE(storedRows(rig.tables().TableMess, {"MID", "KndNr", "ANr"}),
             strings({"1|K1|01", "2|K1050|01"}));
    QCOMPARE(rig.reading().customerPasses, 1100);
}

void TestFetchJob::storeFolderNotPrivateIsRefused_data()
{
    QTest::addColumn<bool>("symlink");
    QTest::addColumn<QString>("reason");
    // The first row opens the folder to others with read and execute; the second swaps it for a
    // symbolic link. The row's reason must appear in the error.
    QTest::newRow("open to others") << false << "auch anderen Benutzern zugänglich";
    QTest::newRow("symbolic link") << true << "symbolischer Verweis";
}

void TestFetchJob::storeFolderNotPrivateIsRefused()
{
    QFETCH(bool, symlink);
    QFETCH(QString, reason);
    Rig rig;
    QVERIFY(rig.attach(smallProfile(sim::Generation::nx41)));
    const QString folder = rig.store.folder();
    if (symlink) {
        // The folder was swapped for a link to another one after the store
        // was created.
        const QString elsewhere = rig.out.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().rename(folder, elsewhere));
        QVERIFY(QFile::link(elsewhere, folder));
    } else {
        // The owner keeps full access, and others get read and execute, which the store refuses.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther));
    }
    QString error;
    // The refusal is a thrown StoreError, not a false return; reaching QFAIL means make returned
    // normally.
    try {
        rig.make(error);
        QFAIL("the fetch used a store folder that is not private");
    } catch (const store::StoreError& e) {
        QVERIFY2(e.message().contains(folder) && e.message().contains(reason),
                 qPrintable(e.message()));
    }
    // Nothing reached the instrument.
    QVERIFY(rig.wire().isEmpty());
}

void TestFetchJob::storeFailureRollsThePhaseBack()
{
    Rig rig;
    QVERIFY(rig.attach(smallProfile(sim::Generation::nx41)));
    {
        // The store refuses the second customer record.
        rig.tables().TmpDB.connection().exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Kundenin WHEN NEW.ID = 1 "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END"),
            QStringLiteral("trigger"));
    }
    QString error;
    // The StoreError escapes make instead of turning into a false return.
    QVERIFY_THROWS_EXCEPTION(store::StoreError, rig.make(error));
    // The customer phase is gone, the testers' phase stays; no transaction
    // is left open.
    QCOMPARE(rowCount(rig.tables().TableKin), 0);
    QCOMPARE(rowCount(rig.tables().TablePruefer), 2);
    // A new transaction that owns the database shows the failed one was closed.
    store::TableStore::Transaction next(rig.tables().TmpDB);
    QVERIFY(next.owns());
    // The last command is the fourth of the second record, so that record was read in full before
    // its insert failed.
    QCOMPARE(rig.wire().last(), QStringLiteral("R30340001"));
}

FLUXPORT_TEST_MAIN(TestFetchJob)
#include "tst_fetch_job.moc"
