// The Windows serial class and the console control handler under Wine,
// through fluxport-wineprobe.exe (tests/wine/probe): answers that arrive
// while a native modal loop runs, a write the driver never takes, and every
// kind of console control event.

#include "WineTools.h"
#include "support/TestMain.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using namespace fluxport::app::testing;
using namespace fluxport::integration;
using namespace Qt::StringLiterals;

namespace {

QString probe()
{
    return windowsBinDir() + u"/fluxport-wineprobe.exe"_s;
}

// The probe's "name=value" lines.
QHash<QString, QString> fields(const QString& output)
{
    QHash<QString, QString> values;
    for (const QString& line : output.split(u'\n')) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            values.insert(line.left(eq), line.mid(eq + 1));
    }
    return values;
}

// A pseudo-terminal of the test's own as Wine's COM5: the test holds its
// master side and reads nothing from it.
class HeldLine
{
public:
    HeldLine()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        const char* slave = ::ptsname(m_master);
        if (!slave)
            return;
        QFile::remove(wineLinePath());
        m_ok = QFile::link(QString::fromLocal8Bit(slave), wineLinePath());
    }
    ~HeldLine()
    {
        QFile::remove(wineLinePath());
        if (m_master >= 0)
            ::close(m_master);
    }
    HeldLine(const HeldLine&) = delete;
    HeldLine& operator=(const HeldLine&) = delete;

    bool isValid() const { return m_ok; }
    bool send(char byte) { return ::write(m_master, &byte, 1) == 1; }

private:
    int m_master = -1;
    bool m_ok = false;
};

} // namespace

class TestWindowsProbe : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY2(underWine(),
                 "FLUXPORT_WINDOWS_BIN_DIR names no Windows build (make windows-test)");
        QVERIFY2(QFile::exists(probe()), qPrintable(probe()));
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    // The window moved or resized during a job runs a native modal loop,
    // which handles messages but never waits alertably: the answer to a
    // command must still reach the serial class while it runs, not only
    // after it (the time-out keeps counting meanwhile).
    void answersDuringNativeModalLoop()
    {
        SimProcess sim(simArguments({u"--profile"_s, goldenPath(u"small-nx41.json"_s)},
                                    m_dir->filePath(u"wire.log"_s)));
        QString why;
        QVERIFY2(sim.start(&why), qPrintable(why));
        const WineRun run =
            wine({probe(), u"modal-loop"_s, wineComPort(), u"115200"_s, u"R001"_s, u"3000"_s});
        sim.stop();
        QVERIFY(run.finished);
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        const QHash<QString, QString> got = fields(run.out);
        // The dialog's own timer ended it (EndDialog's value).
        QCOMPARE(got.value(u"dialog"_s), u"1"_s);
        // The instrument's type and CR, all of it while the loop ran.
        QCOMPARE(got.value(u"received"_s), u"NX41"_s);
        QCOMPARE(got.value(u"received-bytes"_s), u"5"_s);
        QCOMPARE(got.value(u"received-during-loop"_s), u"5"_s);
        QCOMPARE(contents(m_dir->filePath(u"wire.log"_s)), QByteArray("R001\n"));
    }

    // A driver that never takes the bytes (the line stopped by XOFF with
    // XON/XOFF flow control on) ends the write in its failure after the
    // limit for those bytes at that speed, instead of holding the program.
    void stalledWriteEnds()
    {
        HeldLine line;
        QVERIFY(line.isValid());
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"WINEPATH"_s);
        process.setProcessEnvironment(env);
        process.start(wineProgram(),
                      {probe(), u"stalled-write"_s, wineComPort(), u"9600"_s, u"64"_s});
        QVERIFY(process.waitForStarted(20000));
        QString out;
        while (!out.contains(u"ready\n"_s) && process.state() == QProcess::Running) {
            process.waitForReadyRead(1000);
            out += withoutCarriageReturns(QString::fromUtf8(process.readAllStandardOutput()));
        }
        QVERIFY2(out.contains(u"ready\n"_s),
                 qPrintable(out + QString::fromUtf8(process.readAllStandardError())));
        QVERIFY(line.send('\x13')); // XOFF: the line stops
        process.write("go\n");
        QVERIFY(finishOrReportHang(process));
        out += withoutCarriageReturns(QString::fromUtf8(process.readAllStandardOutput()));
        const QHash<QString, QString> got = fields(out);
        QCOMPARE(process.exitCode(), 0);
        // 64 characters of 10 bits at 9600 bit/s: 66.7 ms, doubled, plus 1 s.
        QCOMPARE(got.value(u"limit-ms"_s), u"1134"_s);
        QVERIFY2(got.value(u"written"_s) == u"-1"_s, qPrintable(out));
        QVERIFY2(got.value(u"error"_s).contains(u"not within 1134 ms"_s), qPrintable(out));
        QVERIFY2(out.contains(u"closed\n"_s), qPrintable(out));
        qInfo("the stalled write ended after %s ms", qPrintable(got.value(u"elapsed-ms"_s)));
    }

    // Each console control event reaches the watcher as a termination
    // request; a second one ends the program at once (the handler does,
    // which the probe's direct call leaves out).
    // After a closed console, a log-off or a shut-down the system ends the
    // program once the handler returns, so the handler waits until the job
    // has stopped (the watcher is gone) first.
    void consoleControlEvents_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("waitsForTheJob");
        QTest::newRow("Ctrl+C") << 0 << false;
        QTest::newRow("Ctrl+Break") << 1 << false;
        QTest::newRow("console closed") << 2 << true;
        QTest::newRow("log-off") << 5 << true;
        QTest::newRow("shut-down") << 6 << true;
    }
    void consoleControlEvents()
    {
        QFETCH(int, type);
        QFETCH(bool, waitsForTheJob);
        const WineRun run = wine({probe(), u"console-event"_s, QString::number(type)});
        QVERIFY(run.finished);
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        const QHash<QString, QString> got = fields(run.out);
        QCOMPARE(got.value(u"without-watcher"_s), u"unwatched"_s);
        QCOMPARE(got.value(u"requested"_s), QString::number(type));
        QCOMPARE(got.value(u"second"_s), u"end-at-once"_s);
        QCOMPARE(got.value(u"first"_s), u"taken"_s);
        if (waitsForTheJob)
            QCOMPARE(got.value(u"first-waited-for-watcher"_s), u"1"_s);
    }
};

FLUXPORT_TEST_MAIN(TestWindowsProbe)
#include "tst_windows_probe.moc"
