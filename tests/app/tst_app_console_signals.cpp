// The console tool stopped by a signal in the middle of a job, end to end:
// the simulated analyser answers at 9600 bit/s and holds back the answers
// of the job's long phase a little, so the signal lands while the tool
// waits for one. The job ends as when the window is closed: a failure (or
// result) document instead of an empty file, exit status 1. A second signal
// ends the tool at once.
//
// Under Wine (wine_app_console_signals) the Windows tool gets the same
// through its console control handler: Wine turns a SIGINT into Ctrl+C for
// the program (the other signals end a Windows program as the system
// would, so only SIGINT is sent there).

#include "SimProcess.h"
#include "ZivDocumentProbe.h"
#include "support/TestMain.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <csignal>
#include <memory>
#include <sys/types.h>

using namespace fluxport::app::testing;
using namespace Qt::StringLiterals;

namespace {

QStringList fileLines(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// True once `signalNumber` is no longer pending for process `pid` (its
// handler has taken it), within 20 s.
bool signalTaken(pid_t pid, int signalNumber)
{
    const quint64 bit = quint64{1} << (signalNumber - 1);
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        QFile status(u"/proc/%1/status"_s.arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        quint64 pending = 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigPnd:") || line.startsWith("ShdPnd:"))
                pending |= line.mid(7).trimmed().toULongLong(nullptr, 16);
        if (!(pending & bit))
            return true;
        QThread::msleep(1);
    }
    return false;
}

int countStartingWith(const QStringList& lines, const QString& prefix)
{
    int n = 0;
    for (const QString& line : lines)
        n += line.startsWith(prefix) ? 1 : 0;
    return n;
}

// The customer document of the send: three installations.
const QByteArray kCustomers =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<PcToInstrument xmlns=\"urn:ZIV-schema\" TransmissionId=\"TX-SIG\">\n"
    " <Customer CustomerId=\"K-1\"><Address><Name>A</Name></Address>\n"
    "  <Fireplace FireplaceNumber=\"1\"/><Fireplace FireplaceNumber=\"2\"/>"
    "<Fireplace FireplaceNumber=\"3\"/></Customer>\n"
    "</PcToInstrument>\n";

} // namespace

class TestConsoleSignals : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConsoleScratch> m_dir;

    QString path(const QString& name) const { return m_dir->path(name); }

    // The simulator paced, answers to commands starting with `slowPrefix`
    // late (well inside the answer time-out).
    std::unique_ptr<SimProcess> startPacedSim(const QString& slowPrefix)
    {
        auto sim = std::make_unique<SimProcess>(QStringList{u"--baud"_s, u"9600"_s, u"--delay"_s,
                                                            u"300"_s, u"--delay-on"_s, slowPrefix,
                                                            u"--log"_s, path(u"wire.log"_s)});
        QString why;
        if (!sim->start(&why))
            qWarning("simulator: %s", qPrintable(why));
        return sim;
    }

    // Starts the console tool and waits until the instrument has received a
    // command starting with `prefix`: the job is in its long phase then.
    // When it never gets there, `why` holds what the tool said and the wire
    // so far.
    bool startAndWaitFor(QProcess& tool, const QStringList& arguments, const QString& prefix,
                         QString* why)
    {
        m_dir->start(tool, arguments);
        if (!tool.waitForStarted(20000)) {
            *why = u"the console tool did not start: "_s + tool.errorString();
            return false;
        }
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && tool.state() == QProcess::Running) {
            if (countStartingWith(fileLines(path(u"wire.log"_s)), prefix) > 0)
                return true;
            tool.waitForFinished(20);
        }
        *why =
            (tool.state() == QProcess::Running
                 ? u"no %1 within 60 s"_s.arg(prefix)
                 : u"the tool ended (exit code %1) before %2"_s.arg(tool.exitCode()).arg(prefix)) +
            u"\nits output:\n"_s + QString::fromUtf8(tool.readAllStandardOutput()) +
            QString::fromUtf8(tool.readAllStandardError()) + u"\nthe wire:\n"_s +
            fileLines(path(u"wire.log"_s)).join(u'\n');
        return false;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<ConsoleScratch>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    void signalStopsTheJob_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("send");
        QTest::newRow("fetch, SIGINT") << int(SIGINT) << false;
        QTest::newRow("fetch, SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("fetch, SIGHUP") << int(SIGHUP) << false;
        QTest::newRow("send, SIGTERM") << int(SIGTERM) << true;
        QTest::newRow("send, SIGINT") << int(SIGINT) << true;
    }
    void signalStopsTheJob()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, send);
        if (underWine() && signalNumber != SIGINT)
            QSKIP("Wine turns SIGINT alone into a console control event");
        const QString slow = send ? u"W303"_s : u"R302"_s;
        std::unique_ptr<SimProcess> sim = startPacedSim(slow);
        QVERIFY(!sim->device().isEmpty());
        const QString output = path(u"out.xml"_s);
        const QString doc = path(u"kunden.xml"_s);
        QFile file(doc);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kCustomers);
        file.close();
        const QStringList job =
            send ? QStringList{u"-S"_s, doc, output} : QStringList{u"-R"_s, u""_s, output};
        QProcess tool;

        QString why;
        QVERIFY2(startAndWaitFor(tool, job + QStringList{u"--port"_s, sim->device()}, slow, &why),
                 qPrintable(why));
        QCOMPARE(::kill(pid_t(tool.processId()), signalNumber), 0);
        QVERIFY(tool.waitForFinished(60000));

        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 1);
        const QString err = withoutCarriageReturns(QString::fromUtf8(tool.readAllStandardError()));
        QVERIFY2(err.contains(u"Fehler: Abbruch durch Benutzer!\n"_s), qPrintable(err));
        const ZivDocumentProbe res = ZivDocumentProbe::read(output);
        QVERIFY2(res.ok, qPrintable(res.error));
        QCOMPARE(res.root, send ? u"TransmissionResult"_s : u"InstrumentToPc"_s);
        QCOMPARE(res.text(u'/' + res.root + u"/TransmissionState"_s), u"STATE_ERROR"_s);
        if (send)
            QCOMPARE(res.text(u"/TransmissionResult/ErrorText"_s),
                     u"Kommunikationsfehler 3 mit Geraet!"_s);
        // The job stopped where it was: not every record went over the line.
        sim->stop();
        const QStringList wire = fileLines(path(u"wire.log"_s));
        QVERIFY2(countStartingWith(wire, slow) < 12, qPrintable(wire.join(u' ')));
    }

    // Two signals: the second ends the tool by that signal, without waiting
    // for the job. Both are made pending while the tool is stopped, so the
    // second one finds the first one already taken (under Wine, where both
    // are SIGINT, the second is sent once the first has been taken).
    void secondSignalEndsAtOnce()
    {
        std::unique_ptr<SimProcess> sim = startPacedSim(u"R302"_s);
        QVERIFY(!sim->device().isEmpty());
        QProcess tool;
        QString why;
        QVERIFY2(startAndWaitFor(tool,
                                 {u"-R"_s, u""_s, path(u"out.xml"_s), u"--port"_s, sim->device()},
                                 u"R302"_s, &why),
                 qPrintable(why));
        const pid_t pid = pid_t(tool.processId());

        if (underWine()) {
            // Two Ctrl+C: the second, once the first has been taken, ends the
            // program at once with STATUS_CONTROL_C_EXIT (0xC000013A; Wine
            // reports its low byte as the exit status).
            QCOMPARE(::kill(pid, SIGINT), 0);
            QVERIFY(signalTaken(pid, SIGINT));
            QCOMPARE(::kill(pid, SIGINT), 0);
            QVERIFY(tool.waitForFinished(60000));
            QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
            QCOMPARE(tool.exitCode(), 0x3A);
        } else {
            QCOMPARE(::kill(pid, SIGSTOP), 0);
            QCOMPARE(::kill(pid, SIGTERM), 0);
            QCOMPARE(::kill(pid, SIGINT), 0);
            QCOMPARE(::kill(pid, SIGCONT), 0);
            QVERIFY(tool.waitForFinished(60000));
            QCOMPARE(tool.exitStatus(), QProcess::CrashExit);
        }
        const QString err = withoutCarriageReturns(QString::fromUtf8(tool.readAllStandardError()));
        QVERIFY2(!err.contains(u"Abbruch durch Benutzer!"_s), qPrintable(err));
    }
};

FLUXPORT_TEST_MAIN(TestConsoleSignals)
#include "tst_app_console_signals.moc"
