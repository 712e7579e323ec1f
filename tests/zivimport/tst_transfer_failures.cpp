// How the send job ends when something goes wrong: the document cannot be
// read, the line cannot be opened, the instrument stops answering or the
// line drops, the program is closing, the scratch store fails. Nothing may
// be reported as sent that was not acknowledged.

#include "TransferRig.h"
#include "acquisition/store/StoreError.h"
#include "support/TestMain.h"

#include <QDir>

using namespace fluxport;
using namespace fluxport::zivimport;
using namespace fluxport::zivimport::testing;
using Kind = fluxport::common::RecordingMessageSink::Kind;

// Registers the simulator profile and the protocol enum as metatypes so that QTest::addColumn and
// QFETCH can carry them in data rows.
Q_DECLARE_METATYPE(fluxport::sim::Profile)
Q_DECLARE_METATYPE(fluxport::link::Protocol)

namespace {

// The document every case sends has two customers: K-1 with fireplaces 1 and 2, and K-2 with
// fireplace 1. A complete send therefore writes three customer records, and on the four-answer
// form each is followed by its installation, boiler and burner records.
const QByteArray kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<PcToInstrument xmlns="urn:ZIV-schema" TransmissionId="TX-9">
  <Instrument><Manufacturer>Corvana</Manufacturer><Type>NX41</Type>
    <SerialNumber>77</SerialNumber></Instrument>
  <Customer CustomerId="K-1"><Address><Name>Eins</Name></Address>
    <Fireplace FireplaceNumber="1"/><Fireplace FireplaceNumber="2"/></Customer>
  <Customer CustomerId="K-2"><Address><Name>Zwei</Name></Address>
    <Fireplace FireplaceNumber="1"/></Customer>
</PcToInstrument>
)";

// The instrument part that result.xml is expected to carry for kDocument, one element per line;
// the three elements the document does not give appear empty.
const QStringList kInstrumentOfDocument{u"<Manufacturer>Corvana</Manufacturer>"_s,
                                        u"<Type>NX41</Type>"_s,
                                        u"<SerialNumber>77</SerialNumber>"_s,
                                        u"<Certifications></Certifications>"_s,
                                        u"<TestCenter></TestCenter>"_s,
                                        u"<Properties></Properties>"_s};

// Error text of every job that fails after the document was read and the line could be opened,
// whether the instrument stays silent, the line drops or the program is closing.
const QString kCommError3 = u"Kommunikationsfehler 3 mit Geraet!"_s;
// Info message expected exactly once in each case where the instrument stays silent, including the
// wake-up it sleeps through.
const QString kNoAnswer = u"Keine Antwort vom Messgerät"_s;

// Customer record on the four-answer form: a fixed prefix, the customer id fitted to 16
// characters, the name fitted to 30, then 75 blanks. It is sent again before each fireplace of the
// same customer.
const QString kCustomer1 = u"W3031  0\\"_s + fit(u"K-1"_s, 16) + fit(u"Eins"_s, 30) + blanks(75);
// Boiler record for a fireplace without boiler data in kDocument: every field is blank except the
// ", " fitted into the second, 30-character field.
const QString kEmptyBoiler = u"W3033  0\\"_s + blanks(30) + fit(u", "_s, 30) + blanks(40);
// Burner counterpart: the ", " sits in the first 30-character field and 90 blanks follow.
const QString kEmptyBurner = u"W3034  0\\"_s + fit(u", "_s, 30) + blanks(90);

QString installation(const QString& number)
{
    // Only the fireplace number, fitted to 8 characters, varies; the 115 blanks behind it are the
    // same for every installation.
    return u"W3032  0\\"_s + fit(number, 8) + blanks(115);
}

// Every command of kDocument on an NX41 instrument, in order.
QStringList nx41Traffic()
{
    // Seventeen lines: five opening commands, the fourth being the unlock, then four records for
    // each of the three fireplaces. The silent and hang-up cases count from one on this list, so
    // command 8 is the first boiler record and command 11 is installation("2").
    return {u"R001"_s,
            u"R001"_s,
            u"R004"_s,
            u"W3141592653"_s,
            u"W271828182"_s,
            kCustomer1,
            installation(u"1"_s),
            kEmptyBoiler,
            kEmptyBurner,
            kCustomer1,
            installation(u"2"_s),
            kEmptyBoiler,
            kEmptyBurner,
            u"W3031  0\\"_s + fit(u"K-2"_s, 16) + fit(u"Zwei"_s, 30) + blanks(75),
            installation(u"1"_s),
            kEmptyBoiler,
            kEmptyBurner};
}

// ... and on an older instrument without the probe.
QStringList shortTraffic()
{
    // Ten lines: the service-mode command follows the first R001, and W3071 sits between the
    // unlock and W271828182. Each fireplace is one W303 line holding the customer id fitted to 16,
    // the fireplace number as two digits and the name fitted to 24.
    return {u"R001"_s,
            u"SERVICE417"_s,
            u"R001"_s,
            u"R004"_s,
            u"W3141592653"_s,
            u"W3071"_s,
            u"W271828182"_s,
            u"W303"_s + fit(u"K-1"_s, 16) + u"01"_s + fit(u"Eins"_s, 24),
            u"W303"_s + fit(u"K-1"_s, 16) + u"02"_s + fit(u"Eins"_s, 24),
            u"W303"_s + fit(u"K-2"_s, 16) + u"01"_s + fit(u"Zwei"_s, 24)};
}

QByteArray commError3Result()
{
    // Expected result.xml whenever the document was read but the transfer failed with kCommError3:
    // it keeps the document's TX-9 and instrument, flags failure and carries the error text.
    return resultDocument(u"TX-9"_s, kInstrumentOfDocument, false, kCommError3);
}

} // namespace

// Test class run by QTest: each private slot is one test, and a slot ending in _data fills the
// rows that its namesake fetches with QFETCH.
class TestTransferFailures : public QObject
{
    Q_OBJECT

private slots:
    void completeTrafficOfTheDocument_data();
    void completeTrafficOfTheDocument();
    void missedWakeUp_data();
    void missedWakeUp();
    void missingDocument();
    void brokenDocument();
    void foreignDocument();
    void lineCannotBeOpened();
    void lineCannotBeOpenedWithoutTransmissionId();
    void silentAtTheUnlock_data();
    void silentAtTheUnlock();
    void silentAtTheServiceCommand();
    void silentMidTransfer_data();
    void silentMidTransfer();
    void lineDropsMidTransfer();
    void closingBeforeTheDialogue();
    void closingDuringTheTransfer_data();
    void closingDuringTheTransfer();
    void storeFailure();
};

// The traffic the failure cases below cut short.
void TestTransferFailures::completeTrafficOfTheDocument_data()
{
    QTest::addColumn<sim::Profile>("profile");
    QTest::addColumn<link::Protocol>("protocol");
    QTest::addColumn<QStringList>("traffic");
    // Newest protocol on the default simulator profile, expecting the full four-answer traffic.
    QTest::newRow("NX41") << sim::defaultProfile() << link::Protocol::nx41 << nx41Traffic();
    // Legacy protocol against a profile without the probe, which yields the short form with one
    // record line per fireplace.
    QTest::newRow("short form") << legacyWithoutProbe() << link::Protocol::legacy << shortTraffic();
}

void TestTransferFailures::completeTrafficOfTheDocument()
{
    QFETCH(sim::Profile, profile);
    QFETCH(link::Protocol, protocol);
    QFETCH(QStringList, traffic);
    // Each row gets its own rig, so nothing recorded in one row leaks into the next.
    TransferRig rig(profile, protocol);
    QVERIFY(rig.writeFile(u"send.xml"_s, kDocument));
    QVERIFY(rig.send(u"send.xml"_s).succeeded());
    // sameLines compares the whole wire log with the expected commands in order; the failure cases
    // below compare against prefixes of these same lists.
    QVERIFY(sameLines(rig.instrument->wireLog(), traffic));
    // On success the result names the document's TX-9 and instrument and carries the success flag
    // with no error text.
    QVERIFY(sameBytes(rig.readFile(u"result.xml"_s),
                      resultDocument(u"TX-9"_s, kInstrumentOfDocument, true)));
}

void TestTransferFailures::missedWakeUp_data()
{
    // Reuses both rows of the complete case, so the recovered send must produce exactly that
    // traffic.
    completeTrafficOfTheDocument_data();
}

// An instrument that sleeps through the first "R001" still gets everything,
// the service-mode command of the older family included (without it the
// unlock, the erase and every record would be refused).
void TestTransferFailures::missedWakeUp()
{
    QFETCH(sim::Profile, profile);
    QFETCH(link::Protocol, protocol);
    QFETCH(QStringList, traffic);
    TransferRig rig(profile, protocol);
    sim::Faults asleep;
    // Silent from the first command on, so the first R001 gets no answer.
    asleep.silent.fromCommand = 1;
    rig.instrument->setFaults(asleep);
    int lines = 0;
    QObject::connect(rig.instrument.get(), &sim::Instrument::commandReceived, rig.instrument.get(),
                     [&](const QString&) {
                         // Counts every command the instrument receives and lifts all faults when
                         // the second one arrives. On the four-answer form that is the second
                         // R001, on the short form SERVICE417, so that command is answered.
                         if (++lines == 2)
                             rig.instrument->setFaults({});
                     });
    QVERIFY(rig.writeFile(u"send.xml"_s, kDocument));

    const TransferResult r = rig.send(u"send.xml"_s);

    QVERIFY(r.succeeded());
    // The log still equals the complete traffic, so the missed answer adds no line to it.
    QVERIFY(sameLines(rig.instrument->wireLog(), traffic));
    // The missed answer is reported once as an info message, yet the send still counts as
    // succeeded.
    QCOMPARE(rig.messages.texts(Kind::Info), QStringList{kNoAnswer});
    // Three customer records, one per fireplace of kDocument, end up in the instrument's memory.
    QCOMPARE(rig.instrument->memory().customerCount(), 3);
}

void TestTransferFailures::missingDocument()
{
    TransferRig rig(sim::defaultProfile(), link::Protocol::nx41);
    // What an earlier send read must not show up in this job's result.
    rig.document.transmissionID = u"TX-OLD"_s;
    // A stale instrument field next to the stale transmission id; neither may reach the result.
    rig.document.geraet.Manufacturer = u"Alt"_s;

    // absent.xml is never written, so reading fails before anything else happens.
    const TransferResult r = rig.send(u"absent.xml"_s);

    const QString text =
        u"Datei: "_s + rig.path(u"absent.xml"_s) + u" kann nicht gelesen werden!"_s;
    QVERIFY(!r.stateOk);
    // The result file is written even though the job failed.
    QVERIFY(r.documentWritten);
    QCOMPARE(r.errorText, text);
    // With nothing read, the result falls back to kGuid and an empty instrument instead of the
    // stale TX-OLD and manufacturer set above.
    QVERIFY(sameBytes(rig.readFile(u"result.xml"_s),
                      resultDocument(kGuid, emptyInstrument(), false, text)));
    QVERIFY(rig.instrument->wireLog().isEmpty());
    // A file that cannot be read produces no message box, unlike the malformed one in the next
    // test.
    QVERIFY(rig.messages.entries().isEmpty());
    // The reading status does not outlive the failed read.
    QCOMPARE(rig.status.texts, (QStringList{u"Lese aus Datei."_s, u"Fehler"_s}));
    // Nothing to send: the line is not even opened.
    QVERIFY(!rig.link.Rs232().ComOpen);
}

void TestTransferFailures::brokenDocument()
{
    TransferRig rig(sim::defaultProfile(), link::Protocol::nx41);
    // Neither Fireplace nor PcToInstrument is closed, so the XML is not well-formed even though it
    // opens with a root carrying a TransmissionId.
    QVERIFY(rig.writeFile(u"broken.xml"_s,
                          "<?xml version=\"1.0\"?>\n<PcToInstrument TransmissionId=\"TX-B\">"
                          "<Customer CustomerId=\"K-1\"><Fireplace></Customer>"));
    // Customer count before the send, so the check after it proves that the instrument's memory
    // was not touched.
    const int customersBefore = rig.instrument->memory().customerCount();

    const TransferResult r = rig.send(u"broken.xml"_s);

    const QString text =
        u"Datei: "_s + rig.path(u"broken.xml"_s) + u" kann nicht gelesen werden!"_s;
    QVERIFY(!r.succeeded());
    // The TX-B in the broken text is not used: a failed parse leaves the result with kGuid and an
    // empty instrument, exactly as for a missing file.
    QVERIFY(sameBytes(rig.readFile(u"result.xml"_s),
                      resultDocument(kGuid, emptyInstrument(), false, text)));
    QVERIFY(rig.instrument->wireLog().isEmpty());
    QCOMPARE(rig.instrument->memory().customerCount(), customersBefore);
    QCOMPARE(rig.status.texts, (QStringList{u"Lese aus Datei."_s, u"Fehler"_s}));
    const QStringList boxes = rig.messages.texts(Kind::Info);
    // A parse error shows exactly one info message whose text starts with the parser's prefix;
    // QVERIFY2 prints the actual text if it does not.
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith(u"Invalid XML: "_s), qPrintable(boxes.first()));
}

// A well-formed document that is no customer document never reaches the
// instrument: its customer memory stays as it was.
void TestTransferFailures::foreignDocument()
{
    TransferRig rig(sim::defaultProfile(), link::Protocol::nx41);
    QByteArray document = kDocument;
    // Renames the root in both its start and end tag, so the document stays well-formed and keeps
    // its namespace; only the root name is wrong.
    document.replace("PcToInstrument", "Kunden");
    QVERIFY(rig.writeFile(u"foreign.xml"_s, document));
    const int customersBefore = rig.instrument->memory().customerCount();

    const TransferResult r = rig.send(u"foreign.xml"_s);

    // The text names both the expected and the found root, each with its namespace.
    const QString text = u"Datei: "_s + rig.path(u"foreign.xml"_s) +
                         u" ist kein Kundendokument (erwartet: PcToInstrument im Namensraum "
                         "urn:ZIV-schema, gefunden: Kunden im Namensraum urn:ZIV-schema)!"_s;
    QVERIFY(!r.stateOk);
    QCOMPARE(r.errorText, text);
    // Unlike a parse failure, the result still carries the document's TX-9 and instrument.
    QVERIFY(sameBytes(rig.readFile(u"result.xml"_s),
                      resultDocument(u"TX-9"_s, kInstrumentOfDocument, false, text)));
    QVERIFY(rig.instrument->wireLog().isEmpty());
    QCOMPARE(rig.instrument->memory().customerCount(), customersBefore);
    QVERIFY(rig.messages.entries().isEmpty());
    // The line is never opened for a document that cannot be sent.
    QVERIFY(!rig.link.Rs232().ComOpen);
}

void TestTransferFailures::lineCannotBeOpened()
{
    TransferRig rig(sim::defaultProfile(), link::Protocol::nx41);
    // Makes opening the line fail, so the document is read but no command can go out.
    rig.refuseOpen = true;
    // The document an earlier job read does not show: this job's document
    // has been read before the line is opened.
    rig.document.transmissionID = u"TX-OLD"_s;
    rig.document.geraet.Manufacturer = u"Alt"_s;
    // A stale type as well; the result must show the type from send.xml instead.
    rig.document.geraet.Typ = u"NX43"_s;
    QVERIFY(rig.writeFile(u"send.xml"_s, kDocument));

    const TransferResult r = rig.send(u"send.xml"_s);

    // Failing to open the line gives error number 1, against 3 for the failures once the line is
    // open.
    const QString text = u"Kommunikationsfehler 1 mit Geraet!"_s;
    QVERIFY(!r.stateOk);
    QCOMPARE(r.errorText, text);
    QVERIFY(sameBytes(rig.readFile(u"result.xml"_s),
                      resultDocument(u"TX-9"_s, kInstrumentOfDocument, false, text)));
    QVERIFY(rig.instrument->wireLog().isEmpty());
    // No status beyond reading and the error, because the failure comes before any sending.
    QCOMPARE(rig.status.texts, (QStringList{u"Lese aus Datei."_s, u"Fehler"_s}));
}

// A document without TransmissionId: the result carries a generated one.
void TestTransferFailures::lineCannotBeOpenedWithoutTransmissionId()
{
    TransferRig rig(sim::defaultProfile(), link::Protocol::nx41);
    rig.refuseOpen = true;
    QByteArray document = kDocument;
    // Removes the attribute together with its leading space, leaving a well-formed root without
    // TransmissionId.
    document.replace(" TransmissionId=\"TX-9\"", "");
    QVERIFY(rig.writeFile(u"send.xml"_s, document));
    QVERIFY(!rig.send(u"send.xml"_s).succeeded());
    // The generated kGuid replaces the missing id, while the instrument still comes from the
    // document.
    QVERIFY(sameBytes(rig.readFile(u"result.xml"_s),
                      resultDocument(kGuid, kInstrumentOfDocument, false,
                                     u"Kommunikationsfehler 1 mit Geraet!"_s)));
}

void TestTransferFailures::silentAtTheUnlock_data()
{
    QTest::addColumn<sim::Profile>("profile");
    QTest::addColumn<link::Protocol>("protocol");
    QTest::addColumn<QStringList>("traffic");
    // The traffic stops at the unlock: the unanswered command is itself logged and nothing follows
    // it.
    QTest::newRow("NX41") << sim::defaultProfile() << link::Protocol::nx41
                          << QStringList{u"R001"_s, u"R001"_s, u"R004"_s, u"W3141592653"_s};
    // The older family sends SERVICE417 after the first R001, so its log holds five lines up to
    // the unlock.
    QTest::newRow("older") << sim::legacyProfile() << link::Protocol::legacy
                           << QStringList{u"R001"_s, u"SERVICE417"_s, u"R001"_s, u"R004"_s,
                                          u"W3141592653"_s};
}

// The instrument's memory is left as it was.
void TestTransferFailures::silentAtTheUnlock()
{
    QFETCH(sim::Profile, profile);
    QFETCH(link::Protocol, protocol);
    QFETCH(QStringList, traffic);
    TransferRig rig(profile, protocol);
    sim::Faults faults;
    // Silence only on the listed command; every other command is answered.
    faults.silent.on = QStringList{u"W3141592653"_s};
    rig.instrument->setFaults(faults);
    const int customersBefore = rig.instrument->memory().customerCount();
    const int measurementsBefore = rig.instrument->memory().measurementCount();
    // Both counts must be non-zero, or the unchanged-memory checks after the send could not tell
    // an erase from no change.
    QVERIFY(customersBefore > 0);
    QVERIFY(measurementsBefore > 0);
    QVERIFY(rig.writeFile(u"send.xml"_s, kDocument));

    const TransferResult r = rig.send(u"send.xml"_s);

    QVERIFY(!r.stateOk);
    QVERIFY(!r.succeeded());
    QCOMPARE(r.errorText, kCommError3);
    QVERIFY(sameLines(rig.instrument->wireLog(), traffic));
    QCOMPARE(rig.instrument->memory().customerCount(), customersBefore);
    QCOMPARE(rig.instrument->memory().measurementCount(), measurementsBefore);
    QVERIFY(sameBytes(rig.readFile(u"result.xml"_s), commError3Result()));
    QCOMPARE(rig.messages.texts(Kind::Info), QStringList{kNoAnswer});
    // The line is closed again after the failure.
    QVERIFY(!rig.link.Rs232().ComOpen);
}

// An older instrument that never saw the service-mode command refuses the
// unlock, the erase and every record, each with an answer: the send must not
// go on to report them written.
void TestTransferFailures::silentAtTheServiceCommand()
{
    TransferRig rig(sim::legacyProfile(), link::Protocol::legacy);
    sim::Faults faults;
    // Silence only on the service-mode command; the instrument receives it but never answers.
    faults.silent.on = QStringList{u"SERVICE417"_s};
    rig.instrument->setFaults(faults);
    const int customersBefore = rig.instrument->memory().customerCount();
    const int measurementsBefore = rig.instrument->memory().measurementCount();
    QVERIFY(rig.writeFile(u"send.xml"_s, kDocument));

    const TransferResult r = rig.send(u"send.xml"_s);

    QVERIFY(!r.stateOk);
    QCOMPARE(r.errorText, kCommError3);
    // The job stops at the unanswered SERVICE417, so neither the second R001 nor the unlock is
    // sent.
    QVERIFY(sameLines(rig.instrument->wireLog(), QStringList{u"R001"_s, u"SERVICE417"_s}));
    QCOMPARE(rig.instrument->memory().customerCount(), customersBefore);
    QCOMPARE(rig.instrument->memory().measurementCount(), measurementsBefore);
    QVERIFY(sameBytes(rig.readFile(u"result.xml"_s), commError3Result()));
    QCOMPARE(rig.messages.texts(Kind::Info), QStringList{kNoAnswer});
}

void TestTransferFailures::silentMidTransfer_data()
{
    QTest::addColumn<sim::Profile>("profile");
    QTest::addColumn<link::Protocol>("protocol");
    // One-based position, in the expected traffic, of the first command that gets no answer. That
    // command is still logged, so the expected log is the first silentFrom lines.
    QTest::addColumn<int>("silentFrom");
    QTest::addColumn<QStringList>("traffic");
    // The boiler record of the first installation gets no answer.
    QTest::newRow("four-answer form, first installation")
        << sim::defaultProfile() << link::Protocol::nx41 << 8 << nx41Traffic().mid(0, 8);
    // The last record of all.
    QTest::newRow("four-answer form, last record")
        << sim::defaultProfile() << link::Protocol::nx41 << 17 << nx41Traffic();
    // Command 9 of shortTraffic is the W303 line for K-1 fireplace 2, the second record.
    QTest::newRow("short form, second record")
        << legacyWithoutProbe() << link::Protocol::legacy << 9 << shortTraffic().mid(0, 9);
    // Command 10 is the W303 line for K-2, the last of all, so the log is complete and only its
    // answer is missing.
    QTest::newRow("short form, last record")
        << legacyWithoutProbe() << link::Protocol::legacy << 10 << shortTraffic();
}

void TestTransferFailures::silentMidTransfer()
{
    QFETCH(sim::Profile, profile);
    QFETCH(link::Protocol, protocol);
    QFETCH(int, silentFrom);
    QFETCH(QStringList, traffic);
    TransferRig rig(profile, protocol);
    sim::Faults faults;
    faults.silent.fromCommand = silentFrom;
    rig.instrument->setFaults(faults);
    QVERIFY(rig.writeFile(u"send.xml"_s, kDocument));

    const TransferResult r = rig.send(u"send.xml"_s);

    QVERIFY(!r.stateOk);
    QCOMPARE(r.errorText, kCommError3);
    QVERIFY(sameLines(rig.instrument->wireLog(), traffic));
    QVERIFY(sameBytes(rig.readFile(u"result.xml"_s), commError3Result()));
    QCOMPARE(rig.messages.texts(Kind::Info), QStringList{kNoAnswer});
    // After the failure the customer table is left without a filter.
    QVERIFY(!rig.tables.TableKunden.filtered());
    // A failed transfer ends its status with "Fertig.", whereas the read and store failures end
    // with "Fehler".
    QCOMPARE(rig.status.texts.last(), u"Fertig."_s);
}

void TestTransferFailures::lineDropsMidTransfer()
{
    TransferRig rig(sim::defaultProfile(), link::Protocol::nx41);
    sim::Faults faults;
    // The line drops after command 11, installation("2"), so the log holds exactly the first 11
    // lines of the full traffic.
    faults.hangUp.afterCommand = 11;
    rig.instrument->setFaults(faults);
    QVERIFY(rig.writeFile(u"send.xml"_s, kDocument));

    const TransferResult r = rig.send(u"send.xml"_s);

    QVERIFY(!r.stateOk);
    QCOMPARE(r.errorText, kCommError3);
    QVERIFY(sameLines(rig.instrument->wireLog(), nx41Traffic().mid(0, 11)));
    QVERIFY(sameBytes(rig.readFile(u"result.xml"_s), commError3Result()));
}

void TestTransferFailures::closingBeforeTheDialogue()
{
    TransferRig rig(sim::defaultProfile(), link::Protocol::nx41);
    // Cancellation is requested before the send starts, so no command goes out. The result is
    // still the same kCommError3 one as for a failure mid-transfer.
    rig.cancel.request();
    QVERIFY(rig.writeFile(u"send.xml"_s, kDocument));
    const TransferResult r = rig.send(u"send.xml"_s);
    QVERIFY(!r.stateOk);
    QCOMPARE(r.errorText, kCommError3);
    QVERIFY(rig.instrument->wireLog().isEmpty());
    QVERIFY(sameBytes(rig.readFile(u"result.xml"_s), commError3Result()));
}

void TestTransferFailures::closingDuringTheTransfer_data()
{
    // True also latches the link's error flag, as a closing window does on the serial link.
    QTest::addColumn<bool>("latchLinkError");
    // The window closing on a serial link sets both flags; over the radio
    // link the transactions keep completing and only the job's own flag
    // tells.
    QTest::newRow("serial: link error and shutdown") << true;
    QTest::newRow("shutdown flag only") << false;
}

void TestTransferFailures::closingDuringTheTransfer()
{
    QFETCH(bool, latchLinkError);
    TransferRig rig(sim::defaultProfile(), link::Protocol::nx41);
    QVERIFY(rig.writeFile(u"send.xml"_s, kDocument));
    // The user closes the window while the second installation record is
    // on its way.
    const QString closingAt = installation(u"2"_s);
    QObject::connect(rig.instrument.get(), &sim::Instrument::commandReceived, rig.instrument.get(),
                     [&](const QString& line) {
                         // installation("2") occurs only once in the traffic, as its eleventh
                         // command, so cancellation is requested exactly once.
                         if (line != closingAt)
                             return;
                         rig.cancel.request();
                         if (latchLinkError)
                             rig.link.setTdaError(true);
                     });

    const TransferResult r = rig.send(u"send.xml"_s);

    QVERIFY(!r.stateOk);
    QCOMPARE(r.errorText, kCommError3);
    // The command that was on its way when closing is logged; in either row nothing follows it.
    QVERIFY(sameLines(rig.instrument->wireLog(), nx41Traffic().mid(0, 11)));
    QVERIFY(sameBytes(rig.readFile(u"result.xml"_s), commError3Result()));
}

// The store's folder is gone when the job empties the tables.
void TestTransferFailures::storeFailure()
{
    TransferRig rig(sim::defaultProfile(), link::Protocol::nx41);
    // A stale id from an earlier job; the result must not show it.
    rig.document.transmissionID = u"TX-OLD"_s;
    QVERIFY(rig.writeFile(u"send.xml"_s, kDocument));
    // Deletes the store folder after the document is written, so reading succeeds but emptying the
    // tables fails.
    QVERIFY(QDir(rig.path(u"store"_s)).removeRecursively());

    // A store failure escapes send as a StoreError instead of being turned into a TransferResult.
    QVERIFY_THROWS_EXCEPTION(acquisition::store::StoreError, rig.send(u"send.xml"_s));

    // Emptying the tables comes before the line is opened, so neither a command nor an open line
    // is seen.
    QVERIFY(rig.instrument->wireLog().isEmpty());
    QVERIFY(!rig.link.Rs232().ComOpen);
    // The document was read before the tables were touched: the result
    // names it, never the earlier job's.
    QVERIFY(sameBytes(rig.readFile(u"result.xml"_s),
                      resultDocument(u"TX-9"_s, kInstrumentOfDocument, false,
                                     u"Lesefehler "_s + rig.path(u"send.xml"_s))));
    QCOMPARE(rig.status.texts.last(), u"Fehler"_s);
}

FLUXPORT_TEST_MAIN(TestTransferFailures)
#include "tst_transfer_failures.moc"
