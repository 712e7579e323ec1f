// The link against the simulated analyser, one test body over two lines: the
// simulator's device in-process, and fluxport-sim on a pseudo-terminal opened
// like an adapter's port. The simulator's options give both the same
// instrument and the same line faults.
#include "common/DiagnosticLog.h"
#include "common/MessageSink.h"
#include "link/InstrumentLink.h"
#include "simulator/Instrument.h"
#include "simulator/SimOptions.h"
#include "simulator/SimulatorDevice.h"
#include "support/TestMain.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace fluxport;
using namespace fluxport::link;
using Kind = common::RecordingMessageSink::Kind;

namespace {

// The info message the link posts when it gives up waiting for an answer.
const QString kNoAnswer = QStringLiteral("Keine Antwort vom Messgerät");
// How long fluxport-sim may take to start and then to print its device path.
constexpr int kStartTimeoutMs = 20000;

// The transport a row runs on: the simulator device inside the test process, or the executable
// behind a pseudo-terminal.
enum class Line { inProcess, pty };

// One simulated instrument on the chosen line, with a link opened on it.
class SimRig
{
public:
    // Starts the simulator, then names its device as the override so OpenRs232 opens it directly
    // without a search. If starting fails, the link is left unopened and error() says why.
    SimRig(Line line, const QStringList& simArguments, Protocol protocol)
    {
        if (line == Line::inProcess)
            startInProcess(simArguments);
        else
            startProcess(simArguments);
        if (!m_error.isEmpty())
            return;
        link.setPortOverride(PortOverride{m_device, protocol});
        link.OpenRs232();
    }

    // Stops the child process if one is running: it is asked to terminate first and killed if it
    // has not finished within 10 seconds.
    ~SimRig()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(10000))
                m_process.kill();
        }
    }

    // Why the simulator could not be started; empty when it runs.
    const QString& error() const { return m_error; }

    // Every command line the instrument received.
    QStringList wireLog() const
    {
        // In-process, the instrument's own log is returned. For the executable, wire.log (written
        // because of --log) is read, and a file that cannot be opened gives an empty list; the
        // tests poll the pty case for that reason.
        if (m_instrument)
            return m_instrument->wireLog();
        QFile log(m_dir.filePath(QStringLiteral("wire.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    common::RecordingMessageSink messages;
    common::DiagnosticLog log;
    // Declared after messages and log so both are built before the link that takes them.
    InstrumentLink link{messages, log};

private:
    // Parses the arguments the way the executable does, with the program name put first as on a
    // real command line, then builds the instrument from the profile those options select.
    void startInProcess(const QStringList& simArguments)
    {
        sim::SimOptions options;
        std::optional<sim::Profile> profile;
        if (!sim::parseSimOptions(QStringList{QStringLiteral("fluxport-sim")} + simArguments,
                                  &options, &m_error) ||
            !(profile = sim::profileForOptions(options, &m_error)))
            return;
        m_instrument = std::make_unique<sim::Instrument>(*profile);
        m_instrument->setBaud(options.baud);
        // Every open gets a new SimulatorDevice over the same instrument, so the name passed in is
        // ignored and the instrument outlives each device.
        link.setDeviceFactory([this](const QString&) -> std::unique_ptr<QIODevice> {
            return std::make_unique<sim::SimulatorDevice>(*m_instrument);
        });
        m_device = QStringLiteral("simulator");
    }

    // Runs fluxport-sim from the directory in FLUXPORT_BIN_DIR and points its wire log into the
    // temporary directory.
    void startProcess(const QStringList& simArguments)
    {
        const QString program =
            qEnvironmentVariable("FLUXPORT_BIN_DIR") + QStringLiteral("/fluxport-sim");
        m_process.setProgram(program);
        m_process.setArguments(
            simArguments +
            QStringList{QStringLiteral("--log"), m_dir.filePath(QStringLiteral("wire.log"))});
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(kStartTimeoutMs)) {
            m_error = program + QStringLiteral(": ") + m_process.errorString();
            return;
        }
        // Waits for one complete line on standard output, which is taken as the device path.
        // Standard error is read only to explain a failure.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(kStartTimeoutMs)) {
                m_error = QStringLiteral("fluxport-sim printed no device: ") +
                          QString::fromLocal8Bit(m_process.readAllStandardError());
                return;
            }
        }
        m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    std::unique_ptr<sim::Instrument> m_instrument;
    QString m_device;
    QString m_error;
};

// Adds one row per line kind, named "in-process: ..." or "pty: ...". The line is the first column
// and the given values follow in order; with no values a row holds only the line.
void addLines(const char* name, auto&&... values)
{
    for (const Line line : {Line::inProcess, Line::pty}) {
        QTestData& row = QTest::addRow("%s: %s", line == Line::pty ? "pty" : "in-process", name)
                         << line;
        if constexpr (sizeof...(values) > 0)
            (row << ... << values);
    }
}

} // namespace

class TestSimulator : public QObject
{
    Q_OBJECT
private slots:
    void identity_data();
    void identity();
    void lineFaults_data();
    void lineFaults();
    void hangUpDuringAJob_data();
    void hangUpDuringAJob();
    void silenceLatchesUntilTheLineIsOpenedAgain_data();
    void silenceLatchesUntilTheLineIsOpenedAgain();
};

// Columns: the line, the simulator's arguments, the family of the named line, and the answers
// expected to R001, R007, R004 and R212.
void TestSimulator::identity_data()
{
    QTest::addColumn<Line>("line");
    QTest::addColumn<QStringList>("simArguments");
    QTest::addColumn<Protocol>("protocol");
    QTest::addColumn<QStringList>("answers");

    addLines("NX41", QStringList(), Protocol::nx41,
             QStringList{QStringLiteral("NX41"), QStringLiteral("VKM"),
                         QStringLiteral("2021030042"), QStringLiteral("DE-ZIV-4711-0042")});
    addLines("older generation at 9600 bit/s", QStringList{QStringLiteral("--legacy")},
             Protocol::legacy,
             QStringList{QStringLiteral("KA31"), QStringLiteral("VKM"),
                         QStringLiteral("2009050117"), QStringLiteral("DE-ZIV-4711-0117")});
    // Pacing and split answers must not change what the link assembles, so the answers are those
    // of the plain NX41 row.
    addLines("paced at 9600 bit/s, answers in pieces",
             QStringList{QStringLiteral("--baud"), QStringLiteral("9600"),
                         QStringLiteral("--split"), QStringLiteral("3:40")},
             Protocol::nx41,
             QStringList{QStringLiteral("NX41"), QStringLiteral("VKM"),
                         QStringLiteral("2021030042"), QStringLiteral("DE-ZIV-4711-0042")});
}

void TestSimulator::identity()
{
    QFETCH(Line, line);
    QFETCH(QStringList, simArguments);
    QFETCH(Protocol, protocol);
    QFETCH(QStringList, answers);

    SimRig rig(line, simArguments, protocol);
    QVERIFY2(rig.error().isEmpty(), qPrintable(rig.error()));
    QVERIFY(rig.link.Rs232().ComOpen);
    // The nx41 mode follows the family the named line was given.
    QCOMPARE(rig.link.flag_nx41_modus(), protocol == Protocol::nx41);

    const QStringList commands{QStringLiteral("R001"), QStringLiteral("R007"),
                               QStringLiteral("R004"), QStringLiteral("R212")};
    QStringList got;
    for (const QString& command : commands) {
        rig.link.Tda(command);
        QVERIFY2(!rig.link.TdaError(), qPrintable(command));
        got.append(rig.link.Answer());
        rig.link.ClearAnswer();
    }
    QCOMPARE(got, answers);

    // An unknown command is answered with the error line; the link is fine.
    rig.link.Tda(QStringLiteral("R999"));
    QVERIFY(!rig.link.TdaError());
    QCOMPARE(rig.link.Answer(), QStringLiteral("?"));

    // Polled because the executable writes its wire log in another process; the in-process log
    // matches at once.
    QTRY_COMPARE(rig.wireLog(), commands + QStringList{QStringLiteral("R999")});
    QCOMPARE(rig.log.lines(), commands + QStringList{QStringLiteral("R999")});
    QVERIFY(rig.messages.entries().isEmpty());
    rig.link.CloseRs232();
    QVERIFY(!rig.link.Rs232().ComOpen);
}

// Columns: the line, the simulator's fault options, whether R004 is expected to set the latch, and
// the answer left afterwards.
void TestSimulator::lineFaults_data()
{
    QTest::addColumn<Line>("line");
    QTest::addColumn<QStringList>("simArguments");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("answer");

    // A cut-short answer sets the latch, yet the row expects the partial text to remain as the
    // answer.
    addLines("answer cut short",
             QStringList{QStringLiteral("--truncate"), QStringLiteral("5"),
                         QStringLiteral("--truncate-on"), QStringLiteral("R004")},
             true, QStringLiteral("20210"));
    addLines("no answer", QStringList{QStringLiteral("--silent-on"), QStringLiteral("R004")}, true,
             QString());
    addLines("answer too late",
             QStringList{QStringLiteral("--delay"), QStringLiteral("1500"),
                         QStringLiteral("--delay-on"), QStringLiteral("R004")},
             true, QString());
    // Together with the row above, this places the link's wait between 150 and 1500 milliseconds.
    addLines("answer late but in time",
             QStringList{QStringLiteral("--delay"), QStringLiteral("150"),
                         QStringLiteral("--delay-on"), QStringLiteral("R004")},
             false, QStringLiteral("2021030042"));
}

void TestSimulator::lineFaults()
{
    QFETCH(Line, line);
    QFETCH(QStringList, simArguments);
    QFETCH(bool, error);
    QFETCH(QString, answer);

    SimRig rig(line, simArguments, Protocol::nx41);
    QVERIFY2(rig.error().isEmpty(), qPrintable(rig.error()));
    rig.link.Tda(QStringLiteral("R001"));
    QVERIFY(!rig.link.TdaError());
    QCOMPARE(rig.link.Answer(), QStringLiteral("NX41"));

    rig.link.Tda(QStringLiteral("R004"));
    QCOMPARE(rig.link.TdaError(), error);
    QCOMPARE(rig.link.Answer(), answer);
    // A failed answer posts the info message exactly once; a good one posts nothing.
    QCOMPARE(rig.messages.texts(Kind::Info), error ? QStringList{kNoAnswer} : QStringList());
    // Faults that only delay or withhold an answer leave the port open, unlike a hang-up.
    QVERIFY(rig.link.Rs232().ComOpen);
}

void TestSimulator::hangUpDuringAJob_data()
{
    QTest::addColumn<Line>("line");
    addLines("hang-up");
}

// With the hang-up option, the first command is answered and the second fails with the line lost.
// The port then closes and the last log line records the disconnect.
void TestSimulator::hangUpDuringAJob()
{
    QFETCH(Line, line);
    SimRig rig(line, QStringList{QStringLiteral("--hang-up-after"), QStringLiteral("2")},
               Protocol::nx41);
    QVERIFY2(rig.error().isEmpty(), qPrintable(rig.error()));
    rig.link.Tda(QStringLiteral("R001"));
    QVERIFY(!rig.link.TdaError());
    QCOMPARE(rig.link.Answer(), QStringLiteral("NX41"));

    rig.link.Tda(QStringLiteral("R007"));
    QVERIFY(rig.link.TdaError());
    QVERIFY(rig.link.Answer().isEmpty());
    QCOMPARE(rig.messages.texts(Kind::Info), QStringList{kNoAnswer});
    QVERIFY(!rig.link.Rs232().ComOpen);
    QVERIFY(rig.link.Rs232().lineLost());
    QVERIFY(rig.log.lines().last().startsWith(QStringLiteral("disconnect: ")));

    // The latch holds; nothing more is sent.
    rig.link.Tda(QStringLiteral("R004"));
    QVERIFY(rig.link.TdaError());
    QCOMPARE(rig.messages.entries().size(), 1);
    // The wire log shows that R004 never reached the instrument.
    QCOMPARE(rig.wireLog(), (QStringList{QStringLiteral("R001"), QStringLiteral("R007")}));

    // The instrument is gone for good: opening the line again fails.
    rig.link.OpenRs232();
    // After the hang-up, the instrument cannot be opened again on either line kind.
    QVERIFY(rig.link.TdaError());
    QVERIFY(!rig.link.Rs232().ComOpen);
}

void TestSimulator::silenceLatchesUntilTheLineIsOpenedAgain_data()
{
    QTest::addColumn<Line>("line");
    addLines("silence");
}

// Once R212 goes unanswered, the latch also fails R001 without an answer. Clearrs232 clears the
// latch, and R001 then succeeds.
void TestSimulator::silenceLatchesUntilTheLineIsOpenedAgain()
{
    QFETCH(Line, line);
    SimRig rig(line, QStringList{QStringLiteral("--silent-on"), QStringLiteral("R212")},
               Protocol::nx41);
    QVERIFY2(rig.error().isEmpty(), qPrintable(rig.error()));
    rig.link.Tda(QStringLiteral("R212"));
    QVERIFY(rig.link.TdaError());
    rig.link.Tda(QStringLiteral("R001"));
    QVERIFY(rig.link.TdaError());
    QVERIFY(rig.link.Answer().isEmpty());

    rig.link.Clearrs232();
    QVERIFY(!rig.link.TdaError());
    rig.link.Tda(QStringLiteral("R001"));
    QVERIFY(!rig.link.TdaError());
    QCOMPARE(rig.link.Answer(), QStringLiteral("NX41"));
    // The first R001 is missing from the wire log: while the latch held, it was never sent.
    QTRY_COMPARE(rig.wireLog(), (QStringList{QStringLiteral("R212"), QStringLiteral("R001")}));
    // The info message appears only once, for the unanswered R212, not for the blocked R001.
    QCOMPARE(rig.messages.texts(Kind::Info), QStringList{kNoAnswer});
}

FLUXPORT_TEST_MAIN(TestSimulator)
#include "tst_simulator.moc"
