// The main cases of the fault matrix once more, with everything real: the
// console tool as a process of its own, the simulated analyser as a process
// on a pseudo-terminal with the fault switched on from its command line, the
// serial port of the platform in between. The in-process matrix (tst_faults)
// covers every phase; this one shows that the serial port itself (and, run
// by `make windows-test`, the Windows serial API under Wine) ends each fault
// the same way: exit status, messages, documents, no stray files.

#include "FaultDocuments.h"
#include "FaultOutcome.h"
#include "SimProcess.h"
#include "link/RepeatableCommands.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace fluxport::app::testing;
using namespace fluxport::faults;
using namespace Qt::StringLiterals;

namespace {

enum class Fault { None, Silence, Late, Split, Garble, Truncate, HangUp };

// The simulator's switches for `fault` on the commands starting with
// `prefix`; a hang-up at the `commandNumber`-th command line.
QStringList faultSwitches(Fault fault, const QString& prefix, int commandNumber)
{
    switch (fault) {
    case Fault::None:
        return {};
    case Fault::Silence:
        return {u"--silent-on"_s, prefix};
    // The console tool waits about a second for an answer.
    case Fault::Late:
        return {u"--delay"_s, u"250"_s, u"--delay-on"_s, prefix};
    case Fault::Split:
        return {u"--split"_s, u"48:60"_s, u"--split-on"_s, prefix};
    case Fault::Garble:
        return {u"--garble"_s, u"7:3"_s, u"--garble-on"_s, prefix};
    case Fault::Truncate:
        return {u"--truncate"_s, u"3"_s, u"--truncate-on"_s, prefix};
    case Fault::HangUp:
        return {u"--hang-up-after"_s, QString::number(commandNumber)};
    }
    return {};
}

QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

bool writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// What a job that failed at its `number`th command sent: everything before it,
// the command, and, when its answer went missing on a line that stayed (not a
// hang-up), the two retries of a read that is safe to repeat.
QStringList wireUpToFailure(const QStringList& wire, int number, Fault fault)
{
    QStringList sent = wire.mid(0, number);
    if (fault != Fault::HangUp && fluxport::link::isSafeToRepeat(sent.constLast()))
        sent << sent.constLast() << sent.constLast();
    return sent;
}

QStringList lines(const QByteArray& log)
{
    QStringList result = QString::fromLatin1(log).split(u'\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

struct LineRun
{
    ConsoleRun console;
    QStringList wire;
};

} // namespace

class TestFaultsOnLine : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_fetchDocument;
    QStringList m_fetchWire;
    QStringList m_sendWire;

    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString jobFile(const QString& name) const { return path(u"job/"_s + name); }
    QStringList jobFiles() const
    {
        return QDir(path(u"job"_s))
            .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // One job of the console tool against the simulator with `switches`.
    LineRun run(const QStringList& arguments, const QStringList& switches)
    {
        LineRun r;
        QFile::remove(path(u"wire.log"_s));
        SimProcess sim(QStringList{u"--log"_s, path(u"wire.log"_s)} + switches);
        QString why;
        if (!sim.start(&why)) {
            r.console.err = u"simulator: "_s + why;
            return r;
        }
        r.console = runConsole(arguments + QStringList{u"--port"_s, sim.device()},
                               path(u"config"_s), path(u"runtime"_s));
        sim.stop();
        r.wire = lines(fileBytes(path(u"wire.log"_s)));
        return r;
    }

    LineRun fetch(Fault fault = Fault::None, const QString& prefix = {}, int number = 0)
    {
        return run({u"-R"_s, jobFile(u"info.xml"_s), jobFile(u"fetch.xml"_s)},
                   faultSwitches(fault, prefix, number));
    }
    LineRun send(Fault fault = Fault::None, const QString& prefix = {}, int number = 0)
    {
        return run({u"-S"_s, jobFile(u"kunden.xml"_s), jobFile(u"result.xml"_s)},
                   faultSwitches(fault, prefix, number));
    }

private slots:
    void initTestCase();
    void init();
    void cleanup() { m_dir.reset(); }

    void fetchCase_data();
    void fetchCase();
    void sendCase_data();
    void sendCase();
};

void TestFaultsOnLine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(path(u"job"_s)));
    QVERIFY(QDir().mkpath(path(u"runtime"_s)));
    QVERIFY(QFile::setPermissions(path(u"runtime"_s), QFileDevice::ReadOwner |
                                                          QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner));
    QVERIFY(writeFile(jobFile(u"info.xml"_s), kTransmissionInfo));
    QVERIFY(writeFile(jobFile(u"kunden.xml"_s), kCustomerDocument));
}

// The fault-free runs: the document to compare with and the command numbers.
void TestFaultsOnLine::initTestCase()
{
    init();
    const LineRun fetched = fetch();
    QVERIFY2(fetched.console.exitCode == 0, qPrintable(fetched.console.err));
    QCOMPARE(fetched.console.err, QString());
    m_fetchDocument = fileBytes(jobFile(u"fetch.xml"_s));
    QVERIFY(m_fetchDocument.contains("<TransmissionState>STATE_OK</TransmissionState>"));
    QVERIFY(m_fetchDocument.endsWith(crlf(kTrailer)));
    m_fetchWire = fetched.wire;

    const LineRun sent = send();
    QVERIFY2(sent.console.exitCode == 0, qPrintable(sent.console.err));
    QCOMPARE(fileBytes(jobFile(u"result.xml"_s)), sendResultDocument("STATE_OK", {}));
    m_sendWire = sent.wire;
    QCOMPARE(recordsSent(m_sendWire).size(), 12);
    cleanup();
}

void TestFaultsOnLine::fetchCase_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("expect");
    const auto row = [](const char* name, const QString& prefix, Fault f, Expect e) {
        QTest::newRow(name) << prefix << static_cast<int>(f) << static_cast<int>(e);
    };
    row("identification silence", u"R007"_s, Fault::Silence, Expect::IdentFailure);
    row("counts truncate", u"R301"_s, Fault::Truncate, Expect::IdentFailure);
    row("customers hang-up", u"R303"_s, Fault::HangUp, Expect::RecordFailure);
    row("measurements silence", u"R302"_s, Fault::Silence, Expect::RecordFailure);
    row("measurements late", u"R302"_s, Fault::Late, Expect::Ok);
    row("measurements split", u"R302"_s, Fault::Split, Expect::Ok);
    row("extension reads garble", u"R305"_s, Fault::Garble, Expect::LetThrough);
}

void TestFaultsOnLine::fetchCase()
{
    QFETCH(QString, prefix);
    QFETCH(int, fault);
    QFETCH(int, expect);
    const int number = firstCommand(m_fetchWire, prefix);
    QVERIFY2(number > 0, "the fault-free fetch never sends this phase's command");

    const LineRun r = fetch(static_cast<Fault>(fault), prefix, number);
    const ConsoleRun& c = r.console;
    QVERIFY(!c.crashed);
    const QByteArray doc = fileBytes(jobFile(u"fetch.xml"_s));

    checkFetchOutcome(static_cast<Expect>(expect), c.exitCode, c.err, doc, m_fetchDocument);
    if (QTest::currentTestFailed())
        return;
    if (static_cast<Expect>(expect) == Expect::Ok ||
        static_cast<Expect>(expect) == Expect::LetThrough) {
        QCOMPARE(r.wire, m_fetchWire);
    } else {
        QVERIFY2(c.err.startsWith(u"Hinweis: Keine Antwort vom Messgerät\n"_s), qPrintable(c.err));
        // Nothing is sent after the command that failed but its retries.
        QCOMPARE(r.wire, wireUpToFailure(m_fetchWire, number, static_cast<Fault>(fault)));
    }
    for (const QString& name : jobFiles())
        QVERIFY2(name == u"ZIVID.txt"_s || name == u"fetch.xml"_s || name == u"info.xml"_s ||
                     name == u"kunden.xml"_s,
                 qPrintable(name));
}

void TestFaultsOnLine::sendCase_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("expect");
    const auto row = [](const char* name, const QString& prefix, Fault f, Expect e) {
        QTest::newRow(name) << prefix << static_cast<int>(f) << static_cast<int>(e);
    };
    row("prefix commands silence", u"R004"_s, Fault::Silence, Expect::SendFailure);
    row("customer record hang-up", u"W3031"_s, Fault::HangUp, Expect::SendFailure);
    row("installation record truncate", u"W3032"_s, Fault::Truncate, Expect::SendFailure);
    row("boiler record garble", u"W3033"_s, Fault::Garble, Expect::LetThrough);
    row("burner record late", u"W3034"_s, Fault::Late, Expect::Ok);
}

void TestFaultsOnLine::sendCase()
{
    QFETCH(QString, prefix);
    QFETCH(int, fault);
    QFETCH(int, expect);
    const int number = firstCommand(m_sendWire, prefix);
    QVERIFY2(number > 0, "the fault-free send never sends this phase's command");

    const LineRun r = send(static_cast<Fault>(fault), prefix, number);
    const ConsoleRun& c = r.console;
    QVERIFY(!c.crashed);
    const QByteArray doc = fileBytes(jobFile(u"result.xml"_s));

    checkSendOutcome(static_cast<Expect>(expect), c.exitCode, c.err, doc);
    if (QTest::currentTestFailed())
        return;
    if (static_cast<Expect>(expect) == Expect::SendFailure) {
        // The notice of the missing answer, then the error that ends the job.
        QCOMPARE(c.err, u"Hinweis: Keine Antwort vom Messgerät\n"
                        u"Fehler: Kommunikationsfehler 3 mit Geraet!\n"_s);
        QCOMPARE(r.wire, wireUpToFailure(m_sendWire, number, static_cast<Fault>(fault)));
    } else {
        QCOMPARE(r.wire, m_sendWire);
    }
    for (const QString& name : jobFiles())
        QVERIFY2(name == u"info.xml"_s || name == u"kunden.xml"_s || name == u"result.xml"_s,
                 qPrintable(name));
}

FLUXPORT_TEST_MAIN(TestFaultsOnLine)
#include "tst_faults_on_line.moc"
