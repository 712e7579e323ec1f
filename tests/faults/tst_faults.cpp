// Line faults in every phase of a fetch and of a send: the console tool's job
// against the simulated analyser ends, with the message, the document and
// the exit status its failure calls for, and no partial or stray file.
//
// Faults: silence, an answer late but within the wait, an answer split into
// pieces with pauses (within the wait), a garbled answer, a truncated answer
// (no CR) and a hang-up. Each fault hits the first command of its phase (a
// latched link error stops the rest at once, so each failing case waits
// out one answer time at most).

#include "FaultDocuments.h"
#include "FaultRig.h"
#include "common/InstrumentCodes.h"
#include "support/TestMain.h"

#include <QRegularExpression>
#include <QTest>

using namespace fluxport;
using namespace fluxport::faults;
using namespace Qt::StringLiterals;

namespace {

enum class Fault { Silence, Late, Split, Garble, Truncate, HangUp };

const char* faultName(Fault f)
{
    switch (f) {
    case Fault::Silence:
        return "silence";
    case Fault::Late:
        return "late";
    case Fault::Split:
        return "split";
    case Fault::Garble:
        return "garble";
    case Fault::Truncate:
        return "truncate";
    case Fault::HangUp:
        return "hang-up";
    }
    return "?";
}

constexpr Fault allFaults[] = {Fault::Silence, Fault::Late,     Fault::Split,
                               Fault::Garble,  Fault::Truncate, Fault::HangUp};

// The fault on the commands starting with `prefix`; a hang-up at the
// `commandNumber`-th command line (1-based), the first with that prefix.
sim::Faults faultsFor(Fault fault, const QString& prefix, int commandNumber)
{
    sim::Faults f;
    switch (fault) {
    case Fault::Silence:
        f.silent.on = {prefix};
        break;
    // The console tool waits about a second for an answer.
    case Fault::Late:
        f.delay = {250, {prefix}};
        break;
    case Fault::Split:
        f.split = {48, 60, {prefix}};
        break;
    case Fault::Garble:
        f.garble = {true, 7, 3, {prefix}};
        break;
    case Fault::Truncate:
        f.truncate = {3, {prefix}};
        break;
    case Fault::HangUp:
        f.hangUp.afterCommand = commandNumber;
        break;
    }
    return f;
}

// How a case must end.
enum class Expect {
    Ok,            // as without the fault: exit 0, the same document
    LetThrough,    // the bad answer passes as field text: exit 0, STATE_OK
    IdentFailure,  // fetch: no answer to an identification or count command
    RecordFailure, // fetch: the link failed while records were read
    SendFailure,   // send: the dialogue stopped
};

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT

    // The fault-free runs, for comparison and for the command numbers.
    QByteArray m_fetchDocument;
    QStringList m_fetchWire;
    QStringList m_sendWire;

    static QStringList fetchArguments(FaultRig& rig)
    {
        return {u"-R"_s, rig.jobFile(u"info.xml"_s), rig.jobFile(u"fetch.xml"_s)};
    }
    static QStringList sendArguments(FaultRig& rig)
    {
        return {u"-S"_s, rig.jobFile(u"kunden.xml"_s), rig.jobFile(u"result.xml"_s)};
    }

    void addFetchRows(std::initializer_list<Fault> faults);
    void addSendRows(std::initializer_list<Fault> faults);
    void runFetchCase();
    void runSendCase();

private slots:
    void initTestCase();

    void fetchLineLost_data() { addFetchRows({Fault::Silence, Fault::Truncate}); }
    void fetchLineLost() { runFetchCase(); }
    void fetchHangUp_data() { addFetchRows({Fault::HangUp}); }
    void fetchHangUp() { runFetchCase(); }
    void fetchSlowOrBad_data() { addFetchRows({Fault::Late, Fault::Split, Fault::Garble}); }
    void fetchSlowOrBad() { runFetchCase(); }

    void sendLineLost_data() { addSendRows({Fault::Silence, Fault::Truncate}); }
    void sendLineLost() { runSendCase(); }
    void sendHangUp_data() { addSendRows({Fault::HangUp}); }
    void sendHangUp() { runSendCase(); }
    void sendSlowOrBad_data() { addSendRows({Fault::Late, Fault::Split, Fault::Garble}); }
    void sendSlowOrBad() { runSendCase(); }

    void sendReadBack();
    void fetchLateWakeUp();
};

// The first "R001" answered only after its wait and the drain behind it,
// while the second is on its way: the fetch still reads every answer for
// its own command and writes the fault-free document.
void TestFaults::fetchLateWakeUp()
{
    FaultRig rig;
    QVERIFY(writeFile(rig.jobFile(u"info.xml"_s), kTransmissionInfo));
    sim::Instrument& instrument = rig.instrument();
    int lines = 0;
    QObject::connect(&instrument, &sim::Instrument::commandReceived, &instrument,
                     [&](const QString&) {
                         sim::Faults faults;
                         if (++lines == 1)
                             faults.delay = {1500, {u"R001"_s}};
                         instrument.setFaults(faults);
                     });
    const JobRun r = rig.run(fetchArguments(rig));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, u"Hinweis: Keine Antwort vom Messgerät\n"_s);
    QCOMPARE(fileBytes(rig.jobFile(u"fetch.xml"_s)), m_fetchDocument);
    QCOMPARE(instrument.wireLog(), m_fetchWire);
}

// With the setting "SEND_READ_BACK" the console tool's send reads every
// record back after writing; a record that comes back other than sent ends
// the job with the record and field named, in the document and on the
// error stream.
void TestFaults::sendReadBack()
{
    for (const bool garbled : {false, true}) {
        FaultRig rig;
        rig.setSetting(u"SEND_READ_BACK"_s, u"1"_s);
        QVERIFY(writeFile(rig.jobFile(u"kunden.xml"_s), kCustomerDocument));
        if (garbled) {
            sim::Faults faults;
            faults.garble = {true, 5, 150, {u"R30310002"_s}};
            rig.instrument().setFaults(faults);
        }
        const JobRun r = rig.run(sendArguments(rig));
        const QStringList wire = rig.instrument().wireLog();
        QCOMPARE(wire.mid(0, m_sendWire.size()), m_sendWire);
        const QByteArray doc = fileBytes(rig.jobFile(u"result.xml"_s));
        if (!garbled) {
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(doc, sendResultDocument("STATE_OK", {}));
            QCOMPARE(wire.size(), m_sendWire.size() + 12);
            QCOMPARE(wire.last(), u"R30340002"_s);
            continue;
        }
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(wire.last(), u"R30310002"_s);
        QVERIFY2(r.err.startsWith(u"Fehler: Kontrolle nach dem Senden: Datensatz 3, Feld Kundennr "
                                  u"weicht ab (gesendet \"K-002\", gelesen \""_s),
                 qPrintable(r.err));
        QVERIFY(doc.contains("<TransmissionState>STATE_ERROR</TransmissionState>"));
        QVERIFY(doc.contains("<ErrorText>Kontrolle nach dem Senden: Datensatz 3, Feld Kundennr "));
    }
}

void TestFaults::initTestCase()
{
    {
        FaultRig rig;
        QVERIFY(writeFile(rig.jobFile(u"info.xml"_s), kTransmissionInfo));
        const JobRun r = rig.run(fetchArguments(rig));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        m_fetchDocument = fileBytes(rig.jobFile(u"fetch.xml"_s));
        QVERIFY(m_fetchDocument.contains("<TransmissionState>STATE_OK</TransmissionState>"));
        m_fetchWire = rig.instrument().wireLog();
    }
    {
        FaultRig rig;
        QVERIFY(writeFile(rig.jobFile(u"kunden.xml"_s), kCustomerDocument));
        const JobRun r = rig.run(sendArguments(rig));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(fileBytes(rig.jobFile(u"result.xml"_s)), sendResultDocument("STATE_OK", {}));
        m_sendWire = rig.instrument().wireLog();
        QCOMPARE(recordsSent(m_sendWire).size(), 12);
    }
}

void TestFaults::addFetchRows(std::initializer_list<Fault> faults)
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("expect");
    struct Phase
    {
        const char* name;
        QString prefix;
        bool identification;
    };
    const Phase phases[] = {
        {"identification", u"R007"_s, true},   {"counts", u"R301"_s, true},
        {"testers", u"R306"_s, false},         {"fuels", u"R40"_s, false},
        {"customers", u"R303"_s, false},       {"measurements", u"R302"_s, false},
        {"extension reads", u"R305"_s, false},
    };
    for (const Phase& p : phases) {
        for (Fault f : faults) {
            Expect e = Expect::Ok;
            if (f == Fault::Garble)
                e = Expect::LetThrough;
            else if (f == Fault::Silence || f == Fault::Truncate || f == Fault::HangUp)
                e = p.identification ? Expect::IdentFailure : Expect::RecordFailure;
            QTest::addRow("%s %s", p.name, faultName(f))
                << p.prefix << static_cast<int>(f) << static_cast<int>(e);
        }
    }
}

void TestFaults::runFetchCase()
{
    QFETCH(QString, prefix);
    QFETCH(int, fault);
    QFETCH(int, expect);
    const int number = firstCommand(m_fetchWire, prefix);
    QVERIFY2(number > 0, "the fault-free fetch never sends this phase's command");

    FaultRig rig;
    QVERIFY(writeFile(rig.jobFile(u"info.xml"_s), kTransmissionInfo));
    rig.instrument().setFaults(faultsFor(static_cast<Fault>(fault), prefix, number));
    const JobRun r = rig.run(fetchArguments(rig));
    const QByteArray doc = fileBytes(rig.jobFile(u"fetch.xml"_s));

    switch (static_cast<Expect>(expect)) {
    case Expect::Ok:
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        QCOMPARE(doc, m_fetchDocument);
        QCOMPARE(rig.jobFiles(), (QStringList{u"ZIVID.txt"_s, u"fetch.xml"_s, u"info.xml"_s}));
        break;
    case Expect::LetThrough:
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        QVERIFY(doc.contains("<TransmissionState>STATE_OK</TransmissionState>"));
        QVERIFY(!doc.contains("<ErrorText>"));
        QVERIFY(doc.endsWith(crlf(kTrailer)));
        QCOMPARE(rig.jobFiles(), (QStringList{u"ZIVID.txt"_s, u"fetch.xml"_s, u"info.xml"_s}));
        break;
    case Expect::IdentFailure:
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.endsWith(u"Fehler: 1. 2.  Kommunikationsfehler 2 mit dem Messgerät!\n"_s),
                 qPrintable(r.err));
        QCOMPARE(doc, fetchFailureDocument("Kommunikationsfehler mit dem Messgeraet!"));
        break;
    case Expect::RecordFailure:
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.endsWith(u"Fehler: 2.  Kommunikationsfehler 2 mit dem Messgerät!\n"_s),
                 qPrintable(r.err));
        QCOMPARE(doc, fetchFailureDocument({}));
        break;
    case Expect::SendFailure:
        QFAIL("not a fetch outcome");
    }
    if (static_cast<Fault>(fault) == Fault::Silence || static_cast<Fault>(fault) == Fault::Truncate)
        QVERIFY2(r.err.startsWith(u"Hinweis: Keine Antwort vom Messgerät\n"_s), qPrintable(r.err));
    // No temp file or half-written document beside the fetch file.
    for (const QString& name : rig.jobFiles())
        QVERIFY2(name == u"ZIVID.txt"_s || name == u"fetch.xml"_s || name == u"info.xml"_s,
                 qPrintable(name));
}

void TestFaults::addSendRows(std::initializer_list<Fault> faults)
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("expect");
    struct Phase
    {
        const char* name;
        QString prefix;
    };
    const Phase phases[] = {
        {"prefix commands", u"R004"_s},
        {"clear memory", common::InstrumentCodes::defaults().clearMemoryCommand()},
        {"customer record", u"W3031"_s},
        {"installation record", u"W3032"_s},
        {"boiler record", u"W3033"_s},
        {"burner record", u"W3034"_s},
    };
    for (const Phase& p : phases) {
        for (Fault f : faults) {
            Expect e = Expect::Ok;
            if (f == Fault::Garble)
                e = Expect::LetThrough;
            else if (f == Fault::Silence || f == Fault::Truncate || f == Fault::HangUp)
                e = Expect::SendFailure;
            QTest::addRow("%s %s", p.name, faultName(f))
                << p.prefix << static_cast<int>(f) << static_cast<int>(e);
        }
    }
}

void TestFaults::runSendCase()
{
    QFETCH(QString, prefix);
    QFETCH(int, fault);
    QFETCH(int, expect);
    const int number = firstCommand(m_sendWire, prefix);
    QVERIFY2(number > 0, "the fault-free send never sends this phase's command");

    FaultRig rig;
    QVERIFY(writeFile(rig.jobFile(u"kunden.xml"_s), kCustomerDocument));
    rig.instrument().setFaults(faultsFor(static_cast<Fault>(fault), prefix, number));
    const JobRun r = rig.run(sendArguments(rig));
    const QByteArray doc = fileBytes(rig.jobFile(u"result.xml"_s));
    const QStringList wire = rig.instrument().wireLog();

    switch (static_cast<Expect>(expect)) {
    case Expect::Ok:
    case Expect::LetThrough:
        // The answers to the send's commands are not examined: only a
        // failed transaction stops it.
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        QCOMPARE(doc, sendResultDocument("STATE_OK", {}));
        QCOMPARE(recordsSent(wire), recordsSent(m_sendWire));
        break;
    case Expect::SendFailure:
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(doc, sendResultDocument("STATE_ERROR", "Kommunikationsfehler 3 mit Geraet!"));
        // Nothing is sent after the command that failed.
        QCOMPARE(wire.size(), number);
        break;
    case Expect::IdentFailure:
    case Expect::RecordFailure:
        QFAIL("not a send outcome");
    }
    // The notice of the missing answer, then the error that ends the job.
    if (static_cast<Fault>(fault) == Fault::Silence || static_cast<Fault>(fault) == Fault::Truncate)
        QCOMPARE(r.err, u"Hinweis: Keine Antwort vom Messgerät\n"
                        u"Fehler: Kommunikationsfehler 3 mit Geraet!\n"_s);
    for (const QString& name : rig.jobFiles())
        QVERIFY2(name == u"kunden.xml"_s || name == u"result.xml"_s, qPrintable(name));
}

FLUXPORT_TEST_MAIN(TestFaults)
#include "tst_faults.moc"
