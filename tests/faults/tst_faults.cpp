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
#include "FaultOutcome.h"
#include "FaultRig.h"
#include "common/InstrumentCodes.h"
#include "link/RepeatableCommands.h"
#include "support/TestMain.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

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

    void fetchRecovers_data();
    void fetchRecovers();
    void sendRecovers_data();
    void sendRecovers();
    void fetchWithoutRetries();
    void fetchOlderProbeUnanswered();
};

namespace {

// How the first try of a command goes wrong (the tries after it are
// answered as usual).
enum class FirstTry {
    Dropped,        // no answer at all
    LateAfterWait,  // answered after the wait, during the drain before the retry
    LateIntoRetry,  // answered after the drain, while the retry is on the line
    SplitAfterWait, // its second half after the wait
    SplitIntoRetry, // its second half while the retry is on the line
    HangUpReturn,   // the line goes away at it and is back 800 ms later
};

// The first line that is `command` gets the fault; every other line none.
void faultFirstTry(sim::Instrument& instrument, const QString& command, FirstTry how)
{
    auto hits = std::make_shared<int>(0);
    auto lines = std::make_shared<int>(0);
    if (how == FirstTry::Dropped || how == FirstTry::HangUpReturn) {
        // Counted by line number, known only once the line arrives.
        QObject::connect(&instrument, &sim::Instrument::commandReceived, &instrument,
                         [&instrument, command, how, hits, lines](const QString& line) {
                             ++*lines;
                             if (line != command || ++*hits != 1)
                                 return;
                             sim::Faults faults = instrument.faults();
                             if (how == FirstTry::Dropped)
                                 faults.drop.atCommand = *lines;
                             else
                                 faults.hangUp = {*lines, 800};
                             instrument.setFaults(faults);
                         });
        return;
    }
    QObject::connect(&instrument, &sim::Instrument::commandReceived, &instrument,
                     [&instrument, command, how, hits](const QString& line) {
                         sim::Faults faults;
                         if (line == command && ++*hits == 1) {
                             switch (how) {
                             // The console tool waits about a second; the
                             // drain behind it lasts another while the line
                             // is silent.
                             case FirstTry::LateAfterWait:
                                 faults.delay = {1500, {command}};
                                 break;
                             case FirstTry::LateIntoRetry:
                                 faults.delay = {2600, {command}};
                                 break;
                             case FirstTry::SplitAfterWait:
                                 faults.split = {12, 1500, {command}};
                                 break;
                             case FirstTry::SplitIntoRetry:
                                 faults.split = {12, 2600, {command}};
                                 break;
                             case FirstTry::Dropped:
                             case FirstTry::HangUpReturn:
                                 break;
                             }
                         }
                         instrument.setFaults(faults);
                     });
}

// `wire` with the first line that is `command` sent `times` times.
QStringList repeated(QStringList wire, const QString& command, int times)
{
    const qsizetype at = wire.indexOf(command);
    for (int i = 1; i < times; ++i)
        wire.insert(at, command);
    return wire;
}

void addRecoveryColumns()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("times");
}

} // namespace

void TestFaults::fetchRecovers_data()
{
    addRecoveryColumns();
    const struct
    {
        const char* name;
        const char* command;
        FirstTry how;
        int times;
    } rows[] = {
        {"measurement answer dropped", "R30200001", FirstTry::Dropped, 2},
        {"identification answer dropped", "R007", FirstTry::Dropped, 2},
        {"tester answer dropped", "R30600000", FirstTry::Dropped, 2},
        {"customer part answer dropped", "R30320001", FirstTry::Dropped, 2},
        {"extension answer dropped", "R305", FirstTry::Dropped, 2},
        {"measurement late, into the drain", "R30200001", FirstTry::LateAfterWait, 2},
        // The late answer or the retry's own one is followed by the other:
        // neither is taken, the second retry's is.
        {"measurement late, into the retry", "R30200001", FirstTry::LateIntoRetry, 3},
        {"counts split, tail into the drain", "R301", FirstTry::SplitAfterWait, 2},
        {"counts split, tail into the retry", "R301", FirstTry::SplitIntoRetry, 3},
        {"measurement line gone and back", "R30200002", FirstTry::HangUpReturn, 2},
        {"identification line gone and back", "R004", FirstTry::HangUpReturn, 2},
    };
    for (const auto& row : rows)
        QTest::addRow("%s", row.name)
            << QString::fromLatin1(row.command) << static_cast<int>(row.how) << row.times;
}

// A fetch whose line loses one answer, delivers it late or in a late tail,
// or goes away and comes back, writes the same document as an undisturbed
// one; the line carries the same commands with the one that failed sent
// again, nothing else.
void TestFaults::fetchRecovers()
{
    QFETCH(QString, command);
    QFETCH(int, how);
    QFETCH(int, times);
    // A prefix names the first command that starts with it.
    const int number = firstCommand(m_fetchWire, command);
    QVERIFY2(number > 0, qPrintable(command));
    command = m_fetchWire.at(number - 1);

    FaultRig rig;
    QVERIFY(writeFile(rig.jobFile(u"info.xml"_s), kTransmissionInfo));
    faultFirstTry(rig.instrument(), command, static_cast<FirstTry>(how));
    const JobRun r = rig.run(fetchArguments(rig));
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(fileBytes(rig.jobFile(u"fetch.xml"_s)), m_fetchDocument);
    QCOMPARE(rig.instrument().wireLog(), repeated(m_fetchWire, command, times));
    QCOMPARE(rig.jobFiles(), (QStringList{u"ZIVID.txt"_s, u"fetch.xml"_s, u"info.xml"_s}));
}

void TestFaults::sendRecovers_data()
{
    addRecoveryColumns();
    QTest::addRow("serial number answer dropped")
        << u"R004"_s << static_cast<int>(FirstTry::Dropped) << 2;
    QTest::addRow("serial number late")
        << u"R004"_s << static_cast<int>(FirstTry::LateIntoRetry) << 3;
    QTest::addRow("line gone at the serial number and back")
        << u"R004"_s << static_cast<int>(FirstTry::HangUpReturn) << 2;
    // A record that went out may have been kept: it is not written again,
    // the send fails.
    QTest::addRow("line gone at a record and back")
        << u"W3032"_s << static_cast<int>(FirstTry::HangUpReturn) << 0;
    QTest::addRow("record answer dropped")
        << u"W3033"_s << static_cast<int>(FirstTry::Dropped) << 0;
}

// A send recovers where only a read was hit; a write is never sent twice.
void TestFaults::sendRecovers()
{
    QFETCH(QString, command);
    QFETCH(int, how);
    QFETCH(int, times);
    const int number = firstCommand(m_sendWire, command);
    QVERIFY2(number > 0, qPrintable(command));
    command = m_sendWire.at(number - 1);

    FaultRig rig;
    QVERIFY(writeFile(rig.jobFile(u"kunden.xml"_s), kCustomerDocument));
    faultFirstTry(rig.instrument(), command, static_cast<FirstTry>(how));
    const JobRun r = rig.run(sendArguments(rig));
    const QByteArray doc = fileBytes(rig.jobFile(u"result.xml"_s));
    const QStringList wire = rig.instrument().wireLog();
    if (times > 0) {
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(doc, sendResultDocument("STATE_OK", {}));
        QCOMPARE(wire, repeated(m_sendWire, command, times));
        return;
    }
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(doc, sendResultDocument("STATE_ERROR", "Kommunikationsfehler 3 mit Geraet!"));
    QCOMPARE(wire, m_sendWire.mid(0, m_sendWire.indexOf(command) + 1));
}

// The older family's tester-capable probe decides the record forms; its
// answer lost, the fetch fails instead of reading the instrument in forms
// guessed.
void TestFaults::fetchOlderProbeUnanswered()
{
    FaultRig rig(sim::legacyProfile());
    QVERIFY(writeFile(rig.jobFile(u"info.xml"_s), kTransmissionInfo));
    faultFirstTry(rig.instrument(), u"W3071"_s, FirstTry::Dropped);
    const JobRun r = rig.run(fetchArguments(rig) + QStringList{u"--protocol"_s, u"legacy"_s});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.startsWith(u"Hinweis: Keine Antwort vom Messgerät\n"_s), qPrintable(r.err));
    QCOMPARE(fileBytes(rig.jobFile(u"fetch.xml"_s)),
             fetchFailureDocument("Kommunikationsfehler mit dem Messgeraet!"));
    QCOMPARE(rig.instrument().wireLog().last(), u"W3071"_s);
}

// With "READ_RETRIES" 0 one lost answer fails the fetch as it always did.
void TestFaults::fetchWithoutRetries()
{
    FaultRig rig;
    rig.setSetting(u"READ_RETRIES"_s, u"0"_s);
    QVERIFY(writeFile(rig.jobFile(u"info.xml"_s), kTransmissionInfo));
    faultFirstTry(rig.instrument(), u"R30200001"_s, FirstTry::Dropped);
    const JobRun r = rig.run(fetchArguments(rig));
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.startsWith(u"Hinweis: Keine Antwort vom Messgerät\n"_s), qPrintable(r.err));
    QVERIFY2(r.err.endsWith(u"Fehler: 2.  Kommunikationsfehler 2 mit dem Messgerät!\n"_s),
             qPrintable(r.err));
    QCOMPARE(fileBytes(rig.jobFile(u"fetch.xml"_s)), fetchFailureDocument({}));
    QCOMPARE(rig.instrument().wireLog().count(u"R30200001"_s), 1);
}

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

    checkFetchOutcome(static_cast<Expect>(expect), r.exitCode, r.err, doc, m_fetchDocument);
    if (QTest::currentTestFailed())
        return;
    if (static_cast<Expect>(expect) == Expect::Ok ||
        static_cast<Expect>(expect) == Expect::LetThrough)
        QCOMPARE(rig.jobFiles(), (QStringList{u"ZIVID.txt"_s, u"fetch.xml"_s, u"info.xml"_s}));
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

    checkSendOutcome(static_cast<Expect>(expect), r.exitCode, r.err, doc);
    if (QTest::currentTestFailed())
        return;
    if (static_cast<Expect>(expect) == Expect::SendFailure) {
        // Nothing is sent after the command that failed but its retries: a
        // read is tried three times in all, anything else once.
        QCOMPARE(wire.size(), number + (link::isSafeToRepeat(wire.at(number - 1)) &&
                                                static_cast<Fault>(fault) != Fault::HangUp
                                            ? 2
                                            : 0));
    } else {
        QCOMPARE(recordsSent(wire), recordsSent(m_sendWire));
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
