// The command transaction, one test body over every line it runs on: the
// serial line on a pseudo-terminal, the in-process simulator stream, the
// Bluetooth LE data profile through a fake RN4020 module, and through
// QtBluetooth against the BlueZ stand-in. Behind each line sits the simulated
// analyser with its line faults: answers in pieces, late answers, silence, a
// truncated answer, a lost line, a call made while another waits, the
// turnaround figure and an answer that is the terminator alone.
//
// Where the links differ by design, the row says so (radio): the serial line
// tells a missing answer with "Keine Antwort vom Messgerät" and keeps what
// arrived; the radio link fails silently, and its error latch is cleared only
// by a new set-up of the link, not by the next link selection.
#include "FakeBleTransport.h"
#include "StandinRig.h"
#include "common/DiagnosticLog.h"
#include "common/MessageSink.h"
#include "link/InstrumentLink.h"
#include "link/LineFormat.h"
#include "link/ble/QtBleTransport.h"
#include "link/ble/TFormbtle.h"
#include "simulator/BuiltinProfiles.h"
#include "simulator/Instrument.h"
#include "simulator/ProfileJson.h"
#include "simulator/PtyServer.h"
#include "simulator/SimulatorDevice.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

using namespace fluxport;
using namespace fluxport::link;
using namespace fluxport::link::ble;
using namespace fluxport::bletest;
using namespace Qt::StringLiterals;
using Kind = common::RecordingMessageSink::Kind;

namespace {

enum class Line { Pty, Stream, BleFake, BleStandin };

const QString kNoAnswer = u"Keine Antwort vom Messgerät"_s;
const BleDeviceInfo kAnalyser{u"TA0042"_s, u"00:1E:C0:00:00:42"_s};
constexpr int kReadyMs = 30000;

// How long the radio link waits for an answer: its own 10 s, or, for the
// cases that run into the time-out, about a second, as long as the serial
// line waits here (ten ticks of its own timer).
enum class Wait { Production, Serial };

// One simulated analyser behind one kind of line, with the link selected
// and opened on it. The set-up's own log lines and commands are forgotten.
class LineRig
{
public:
    LineRig(Line line, StandinRig& standin)
        : m_line(line)
        , m_standin(standin)
    {}

    bool start(const sim::Profile& profile, Wait wait, QString* why)
    {
        const BleTiming timing =
            wait == Wait::Serial ? BleTiming{kAnswerTimeoutTicks, std::chrono::milliseconds(100)}
                                 : BleTiming{};
        switch (m_line) {
        case Line::Pty:
            m_instrument = std::make_unique<sim::Instrument>(profile);
            m_pty = std::make_unique<sim::PtyServer>(*m_instrument);
            if (!m_pty->start(why))
                return false;
            return openSerial(m_pty->devicePath(), why);
        case Line::Stream: {
            m_instrument = std::make_unique<sim::Instrument>(profile);
            sim::Instrument* instrument = m_instrument.get();
            link.setDeviceFactory([instrument](const QString&) {
                return std::make_unique<sim::SimulatorDevice>(*instrument);
            });
            return openSerial(u"sim"_s, why);
        }
        case Line::BleFake: {
            m_instrument = std::make_unique<sim::Instrument>(profile);
            auto module = std::make_unique<FakeBleTransport>();
            module->attachInstrument(*m_instrument);
            m_stack = std::move(module);
            m_form = std::make_unique<TFormbtle>(*m_stack, log, messages, timing);
            return openRadio(why);
        }
        case Line::BleStandin:
            return startStandin(profile, timing, why);
        }
        return false;
    }

    bool radio() const { return m_line == Line::BleFake || m_line == Line::BleStandin; }

    // The command lines the analyser received since the link was opened.
    QStringList commands() const
    {
        QStringList wire = m_line == Line::BleStandin ? m_standin.wireLog(kAnalyser.address)
                                                      : m_instrument->wireLog();
        if (radio() && wire.value(0) == u"OPENBTTDA"_s)
            wire.removeFirst();
        return wire;
    }

    // The line goes away when the next command line starting with `prefix`
    // arrives; that line is not answered.
    void loseLineAtNextCommand(const QString& prefix)
    {
        if (m_line == Line::BleStandin) {
            QVERIFY(m_standin.setDropOn(kAnalyser.address, prefix));
            return;
        }
        sim::Faults faults = m_instrument->faults();
        faults.hangUp.afterCommand = static_cast<int>(m_instrument->totals().commands) + 1;
        m_instrument->setFaults(faults);
    }

    // Ticks left of the last wait.
    int remainingTicks() const { return radio() ? m_form->iTimeoutCnt() : link.TimeOut(); }
    QStringList infos() const { return messages.texts(Kind::Info); }
    bool logHas(const QString& start) const
    {
        for (const QString& line : log.lines())
            if (line.startsWith(start))
                return true;
        return false;
    }

    common::RecordingMessageSink messages;
    common::DiagnosticLog log;

private:
    bool openSerial(const QString& device, QString* why)
    {
        link.setPortOverride(PortOverride{device, Protocol::nx41});
        link.OpenRs232();
        if (!link.Rs232().ComOpen || link.TdaError()) {
            *why = u"the serial line did not open: "_s + link.Rs232().errorString();
            return false;
        }
        log.clear();
        return true;
    }

    bool startStandin(const sim::Profile& profile, BleTiming timing, QString* why)
    {
        const QString file = m_dir.filePath(u"analyser.json"_s);
        QFile json(file);
        if (!m_dir.isValid() || !json.open(QIODevice::WriteOnly) ||
            json.write(sim::profileToJson(profile)) < 0) {
            *why = u"cannot write the analyser's profile"_s;
            return false;
        }
        json.close();
        if (!m_standin.reset() ||
            !m_standin.addDevice(kAnalyser.name, kAnalyser.address, u"analyser"_s, file)) {
            *why = m_standin.lastError();
            return false;
        }
        m_stack = std::make_unique<QtBleTransport>();
        m_form = std::make_unique<TFormbtle>(*m_stack, log, messages, timing);
        if (!m_form->BTinit(300) ||
            !QTest::qWaitFor([this] { return log.lines().contains(u"discovery end"_s); },
                             kReadyMs)) {
            *why = u"the discovery did not end"_s;
            return false;
        }
        return openRadio(why);
    }

    bool openRadio(QString* why)
    {
        link.setBleChannel(m_form.get());
        link.setBleSelected(true);
        if (!m_form->BTOpen(kAnalyser, {}, why))
            return false;
        if (!QTest::qWaitFor([this] { return m_form->bMldpReady() && m_form->bReadyToWrite(); },
                             kReadyMs)) {
            *why = u"the data path did not become ready"_s;
            return false;
        }
        link.OpenRs232();
        if (link.TdaError()) {
            *why = u"the link selection failed"_s;
            return false;
        }
        log.clear();
        return true;
    }

    Line m_line;
    StandinRig& m_standin;
    QTemporaryDir m_dir;
    std::unique_ptr<sim::Instrument> m_instrument;
    std::unique_ptr<sim::PtyServer> m_pty;
    std::unique_ptr<BleTransport> m_stack;
    std::unique_ptr<TFormbtle> m_form;

public:
    InstrumentLink link{messages, log};
};

sim::Profile withFaults(const sim::Faults& faults)
{
    sim::Profile profile = sim::defaultProfile();
    profile.faults = faults;
    return profile;
}

} // namespace

// Starts a rig on the row's line; a failed start fails the test.
#define START(rig, profile, wait)                                                                  \
    do {                                                                                           \
        QFETCH_GLOBAL(Line, line);                                                                 \
        if (line == Line::BleStandin)                                                              \
            QVERIFY2(m_standinProblem.isEmpty(), qPrintable(m_standinProblem));                    \
        QString why;                                                                               \
        QVERIFY2((rig).start((profile), (wait), &why), qPrintable(why));                           \
    } while (false)

class TestTransports : public QObject
{
    Q_OBJECT

    StandinRig m_standin;
    QString m_standinProblem;

    std::unique_ptr<LineRig> rig()
    {
        QFETCH_GLOBAL(Line, line);
        return std::make_unique<LineRig>(line, m_standin);
    }

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<Line>("line");
        QTest::newRow("serial line on a pseudo-terminal") << Line::Pty;
        QTest::newRow("in-process simulator stream") << Line::Stream;
        QTest::newRow("Bluetooth LE, fake module") << Line::BleFake;
        QTest::newRow("Bluetooth LE, BlueZ stand-in") << Line::BleStandin;
    }
    void initTestCase()
    {
        // One private system bus for the whole process (QtDBus connects to
        // it once).
        if (!m_standin.start(&m_standinProblem) && m_standinProblem.isEmpty())
            m_standinProblem = u"the BlueZ stand-in did not start"_s;
    }
    void cleanupTestCase() { m_standin.stop(); }

    // Answers that leave the analyser in pieces with pauses come back whole.
    void answersInPieces()
    {
        sim::Faults faults;
        faults.split = {3, 15, {u"R004"_s}};
        const auto r = rig();
        START(*r, withFaults(faults), Wait::Production);
        r->link.Tda(u"R001"_s);
        QVERIFY(!r->link.TdaError());
        QCOMPARE(r->link.Answer(), u"NX41"_s);
        r->link.Tda(u"R004"_s);
        QVERIFY(!r->link.TdaError());
        QCOMPARE(r->link.Answer(), u"2021030042"_s);
        r->link.Tda(u"R301"_s);
        QCOMPARE(r->link.Answer(), u"00012000080001200003"_s);
        QCOMPARE(r->commands(), (QStringList{u"R001"_s, u"R004"_s, u"R301"_s}));
        for (const QString& command : r->commands())
            QVERIFY(r->log.lines().contains(command));
        QVERIFY(r->messages.entries().isEmpty());
    }

    // An answer that starts late but ends within the wait is an answer.
    void lateAnswer()
    {
        sim::Faults faults;
        faults.delay = {300, {u"R004"_s}};
        const auto r = rig();
        START(*r, withFaults(faults), Wait::Production);
        r->link.Tda(u"R004"_s);
        QVERIFY(!r->link.TdaError());
        QCOMPARE(r->link.Answer(), u"2021030042"_s);
        QVERIFY(r->remainingTicks() > 0);
        r->link.Tda(u"R001"_s);
        QCOMPARE(r->link.Answer(), u"NX41"_s);
        QVERIFY(r->messages.entries().isEmpty());
    }

    // Silence: the wait runs out and the latch keeps every further command
    // from going out. The next link selection clears it on the serial line;
    // the radio link needs a new set-up.
    void silence()
    {
        sim::Faults faults;
        faults.silent.on = {u"R004"_s};
        const auto r = rig();
        START(*r, withFaults(faults), Wait::Serial);
        r->link.Tda(u"R001"_s);
        QCOMPARE(r->link.Answer(), u"NX41"_s);
        r->link.Tda(u"R004"_s);
        QVERIFY(r->link.TdaError());
        QVERIFY(r->link.Answer().isEmpty());
        QCOMPARE(r->remainingTicks(), 0);
        QVERIFY(r->log.lines().contains(u"no answer: R004"_s));
        QCOMPARE(r->infos(), r->radio() ? QStringList{} : QStringList{kNoAnswer});

        r->link.Tda(u"R301"_s);
        QVERIFY(r->link.TdaError());
        QVERIFY(r->link.Answer().isEmpty());
        QCOMPARE(r->commands(), (QStringList{u"R001"_s, u"R004"_s}));

        r->link.OpenRs232();
        r->link.Tda(u"R301"_s);
        if (r->radio()) {
            QVERIFY(r->link.TdaError());
            QCOMPARE(r->commands(), (QStringList{u"R001"_s, u"R004"_s}));
        } else {
            QVERIFY(!r->link.TdaError());
            QCOMPARE(r->link.Answer(), u"00012000080001200003"_s);
        }
        QCOMPARE(r->infos().size(), r->radio() ? 0 : 1);
    }

    // An answer cut off before its terminator is no answer; the serial line
    // keeps what arrived (not to be used), the radio link drops it.
    void truncatedAnswer()
    {
        sim::Faults faults;
        faults.truncate = {3, {u"R001"_s}};
        const auto r = rig();
        START(*r, withFaults(faults), Wait::Serial);
        r->link.Tda(u"R001"_s);
        QVERIFY(r->link.TdaError());
        QCOMPARE(r->link.Answer(), r->radio() ? QString() : u"NX4"_s);
        if (!r->radio())
            QCOMPARE(r->link.AnswerByte(), quint8('4'));
        QCOMPARE(r->infos(), r->radio() ? QStringList{} : QStringList{kNoAnswer});
    }

    // The line goes away while the analyser is asked: the transaction fails
    // at once (no time-out is waited for), and nothing more is sent.
    void lostLine()
    {
        const auto r = rig();
        START(*r, sim::defaultProfile(), Wait::Production);
        r->link.Tda(u"R001"_s);
        QCOMPARE(r->link.Answer(), u"NX41"_s);
        r->loseLineAtNextCommand(u"R004"_s);
        r->link.Tda(u"R004"_s);
        QVERIFY(r->link.TdaError());
        QVERIFY(r->remainingTicks() > 0);
        QVERIFY(r->logHas(u"disconnect: "_s));
        QCOMPARE(r->infos(), r->radio() ? QStringList{} : QStringList{kNoAnswer});

        r->link.Tda(u"R301"_s);
        QVERIFY(r->link.TdaError());
        QVERIFY(r->link.Answer().isEmpty());
        QCOMPARE(r->commands(), (QStringList{u"R001"_s, u"R004"_s}));
        QCOMPARE(r->infos().size(), r->radio() ? 0 : 1);
    }

    // A transaction asked for while another one waits (from an event handled
    // during the wait) is refused, and both end as errors: one conversation
    // at a time on the line.
    void nestedCallRefused()
    {
        sim::Faults faults;
        faults.delay = {400, {u"R001"_s}};
        const auto r = rig();
        START(*r, withFaults(faults), Wait::Production);
        bool nestedRan = false;
        bool busyInside = false;
        bool errorInside = false;
        QTimer::singleShot(50, &r->link, [&] {
            busyInside = r->link.busy();
            r->link.Tda(u"R007"_s);
            errorInside = r->link.TdaError();
            nestedRan = true;
        });
        r->link.Tda(u"R001"_s);
        QVERIFY(nestedRan);
        QVERIFY(busyInside);
        QVERIFY(errorInside);
        QVERIFY(r->link.TdaError());
        QVERIFY(!r->link.busy());
        QVERIFY(r->remainingTicks() > 0);
        QVERIFY(r->log.lines().contains(u"refused while busy: Tda R007"_s));
        QCOMPARE(r->commands(), QStringList{u"R001"_s});
        QVERIFY(r->messages.entries().isEmpty());
    }

    // The time this side keeps the line idle counts only between an answer
    // and the command that directly follows it.
    void turnaround()
    {
        sim::Faults faults;
        faults.silent.on = {u"R212"_s};
        const auto r = rig();
        START(*r, withFaults(faults), Wait::Serial);
        const InstrumentLink::Turnaround before = r->link.turnaround();
        for (const QString& command : {u"R001"_s, u"R007"_s, u"R004"_s})
            r->link.Tda(command);
        QVERIFY(!r->link.TdaError());
        QCOMPARE(r->link.turnaround().count - before.count, 2);
        QVERIFY(r->link.turnaround().totalNs > before.totalNs);
        r->link.Tda(u"R212"_s);
        QVERIFY(r->link.TdaError());
        QCOMPARE(r->link.turnaround().count - before.count, 3);
    }

    // An answer that is the terminator alone is an empty answer on every
    // link (an instrument without a ZIV identifier), noted in the log.
    void terminatorAlone()
    {
        sim::Profile profile = sim::defaultProfile();
        profile.identity.zivId.clear();
        const auto r = rig();
        START(*r, profile, Wait::Production);
        r->link.Tda(u"R212"_s);
        QVERIFY(!r->link.TdaError());
        QCOMPARE(r->link.Answer(), QString());
        QVERIFY(r->logHas(u"result: "_s));
        r->link.Tda(u"R001"_s);
        QVERIFY(!r->link.TdaError());
        QCOMPARE(r->link.Answer(), u"NX41"_s);
        QVERIFY(r->messages.entries().isEmpty());
    }
};

FLUXPORT_TEST_MAIN(TestTransports)
#include "tst_transports.moc"
