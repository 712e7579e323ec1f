// Recovery from a flaky line above the transaction: which commands may be
// sent again, retries after a lost answer (with what the status line and
// the log say), the wait for a lost line with its count-down, and a cancel
// that ends the wait at once. The link runs against the simulated analyser
// in-process.
#include "common/DiagnosticLog.h"
#include "common/MessageSink.h"
#include "link/InstrumentLink.h"
#include "link/RepeatableCommands.h"
#include "simulator/BuiltinProfiles.h"
#include "simulator/Instrument.h"
#include "simulator/SimulatorDevice.h"
#include "support/TestMain.h"

#include <QTimer>

using namespace fluxport;
using namespace fluxport::link;
using namespace Qt::StringLiterals;
using Kind = common::RecordingMessageSink::Kind;

namespace {

const QString kNoAnswer = u"Keine Antwort vom Messgerät"_s;

struct Rig
{
    explicit Rig(RecoverySettings settings = {})
    {
        link.setDeviceFactory([this](const QString&) -> std::unique_ptr<QIODevice> {
            return std::make_unique<sim::SimulatorDevice>(instrument);
        });
        link.setPortOverride(PortOverride{u"sim"_s, Protocol::nx41});
        link.setRecovery(settings);
        QObject::connect(&link, &InstrumentLink::recoveryStatus, &link,
                         [this](const QString& text) { status << text; });
        link.OpenRs232();
    }

    QStringList infos() const
    {
        QStringList out;
        for (const auto& entry : messages.entries())
            if (entry.kind == Kind::Info)
                out << entry.text;
        return out;
    }

    sim::Instrument instrument{sim::defaultProfile()};
    common::RecordingMessageSink messages;
    common::DiagnosticLog log;
    InstrumentLink link{messages, log};
    QStringList status;
};

// What the instrument answers to `command` when nothing goes wrong.
QString answerOf(const QString& command)
{
    sim::Instrument reference(sim::defaultProfile());
    return QString::fromLatin1(reference.respond(command).value_or("<none>"));
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT
private slots:
    void safeToRepeat_data();
    void safeToRepeat();
    void lostAnswerIsTriedAgain();
    void retriesRunOut();
    void noRetryWhenSetToZero();
    void writesAreNeverRetried();
    void lineComesBack();
    void lineStaysAway();
    void cancelEndsTheWait();
    void writeLostWithTheLineIsNotSentAgain();
};

void TestRecovery::safeToRepeat_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("safe");
    const struct
    {
        const char* command;
        bool safe;
    } rows[] = {
        {"R001", true},        {"R007", true},
        {"R004", true},        {"R212", true},
        {"R301", true},        {"R402", true},
        {"R30600000", true},   {"R40116", true},
        {"R30310012", true},   {"R30340999", true},
        {"R30300042", true},   {"R30209999", true},
        {"R30500011", true},   {"R305   17", true},
        {"R305000-1", true},   {"R001 ", false},
        {"R0011", false},      {"R3060000", false},
        {"R401A1", false},     {"R302 0001", false},
        {"R999", false},       {"W3071", false},
        {"SERVICE123", false}, {"W1234567890", false},
        {"W123456789", false}, {"W3031  0\\K-001", false},
        {"OPENBTTDA", false},  {"", false},
    };
    for (const auto& row : rows)
        QTest::addRow("%s", row.command) << QString::fromLatin1(row.command) << row.safe;
}

void TestRecovery::safeToRepeat()
{
    QFETCH(QString, command);
    QFETCH(bool, safe);
    QCOMPARE(isSafeToRepeat(command), safe);
}

// One lost answer: the command goes out once more, its answer is taken,
// the status line and the log say so, and no box is shown.
void TestRecovery::lostAnswerIsTriedAgain()
{
    Rig rig;
    sim::Faults faults;
    faults.drop.atCommand = 2;
    rig.instrument.setFaults(faults);

    rig.link.Tda(u"R001"_s);
    QVERIFY(!rig.link.TdaError());
    rig.link.Tda(u"R30200001"_s);
    QVERIFY(!rig.link.TdaError());
    QCOMPARE(rig.link.Answer(), answerOf(u"R30200001"_s));
    rig.link.Tda(u"R004"_s);
    QCOMPARE(rig.link.Answer(), answerOf(u"R004"_s));

    QCOMPARE(rig.instrument.wireLog(),
             (QStringList{u"R001"_s, u"R30200001"_s, u"R30200001"_s, u"R004"_s}));
    QCOMPARE(rig.status, QStringList{u"Wiederholung 1 von 2: R30200001"_s});
    QVERIFY2(rig.log.lines().contains(u"Wiederholung 1 von 2: R30200001"_s),
             qPrintable(rig.log.lines().join(u'\n')));
    QCOMPARE(rig.infos(), QStringList());
}

// Silence on every try: three tries, one box, the latch set, and nothing
// sent while it is.
void TestRecovery::retriesRunOut()
{
    Rig rig;
    sim::Faults faults;
    faults.silent.on = {u"R301"_s};
    rig.instrument.setFaults(faults);

    rig.link.Tda(u"R301"_s);
    QVERIFY(rig.link.TdaError());
    QCOMPARE(rig.infos(), QStringList{kNoAnswer});
    QCOMPARE(rig.status,
             (QStringList{u"Wiederholung 1 von 2: R301"_s, u"Wiederholung 2 von 2: R301"_s}));
    rig.link.Tda(u"R004"_s);
    QVERIFY(rig.link.TdaError());
    QCOMPARE(rig.instrument.wireLog(), (QStringList{u"R301"_s, u"R301"_s, u"R301"_s}));
}

void TestRecovery::noRetryWhenSetToZero()
{
    Rig rig({.readRetries = 0, .reconnectSeconds = 0});
    sim::Faults faults;
    faults.drop.atCommand = 1;
    rig.instrument.setFaults(faults);

    rig.link.Tda(u"R30200001"_s);
    QVERIFY(rig.link.TdaError());
    QCOMPARE(rig.infos(), QStringList{kNoAnswer});
    QCOMPARE(rig.status, QStringList());
    QCOMPARE(rig.instrument.wireLog(), QStringList{u"R30200001"_s});
}

// A key, the probe, the erase and the records are sent once, whatever
// happens to their answers; so is a wake-up sent with TdaOnce.
void TestRecovery::writesAreNeverRetried()
{
    const QStringList once{u"W3071"_s, u"W123456789"_s, u"W3031  0\\K-001"_s, u"SERVICE123"_s};
    for (const QString& command : once) {
        Rig rig;
        sim::Faults faults;
        faults.drop.atCommand = 1;
        rig.instrument.setFaults(faults);
        rig.link.Tda(command);
        QVERIFY2(rig.link.TdaError(), qPrintable(command));
        QCOMPARE(rig.instrument.wireLog(), QStringList{command});
        QCOMPARE(rig.status, QStringList());
    }
    Rig rig;
    sim::Faults faults;
    faults.drop.atCommand = 1;
    rig.instrument.setFaults(faults);
    rig.link.TdaOnce(u"R001"_s);
    QVERIFY(rig.link.TdaError());
    QCOMPARE(rig.instrument.wireLog(), QStringList{u"R001"_s});
}

// The line hangs up at a read and is back 500 ms later: the read goes out
// again on the line opened anew, the count-down and the return are told.
void TestRecovery::lineComesBack()
{
    Rig rig({.readRetries = 2, .reconnectSeconds = 5});
    sim::Faults faults;
    faults.hangUp = {2, 500};
    rig.instrument.setFaults(faults);

    rig.link.Tda(u"R001"_s);
    rig.link.Tda(u"R30200003"_s);
    QVERIFY(!rig.link.TdaError());
    QCOMPARE(rig.link.Answer(), answerOf(u"R30200003"_s));
    QCOMPARE(rig.instrument.wireLog(), (QStringList{u"R001"_s, u"R30200003"_s, u"R30200003"_s}));
    QVERIFY(!rig.status.isEmpty());
    QCOMPARE(rig.status.first(), u"Verbindung unterbrochen, warte noch 5 s auf das Messgerät"_s);
    QCOMPARE(rig.status.last(), u"Verbindung wiederhergestellt: sim"_s);
    QVERIFY(rig.log.lines().contains(u"Verbindung wiederhergestellt: sim"_s));
    QCOMPARE(rig.infos(), QStringList());
}

// A line that stays away: every second of the wait is counted down, then
// the box and the latch.
void TestRecovery::lineStaysAway()
{
    Rig rig({.readRetries = 2, .reconnectSeconds = 2});
    sim::Faults faults;
    faults.hangUp = {1, 0};
    rig.instrument.setFaults(faults);

    rig.link.Tda(u"R001"_s);
    QVERIFY(rig.link.TdaError());
    QCOMPARE(rig.status,
             (QStringList{u"Verbindung unterbrochen, warte noch 2 s auf das Messgerät"_s,
                          u"Verbindung unterbrochen, warte noch 1 s auf das Messgerät"_s}));
    QVERIFY(rig.log.lines().contains(u"Verbindung nicht wiederhergestellt"_s));
    QCOMPARE(rig.infos(), QStringList{kNoAnswer});
    QCOMPARE(rig.instrument.wireLog(), QStringList{u"R001"_s});
}

// Closing the window (TdaError set from an event) ends the wait at once,
// long before its 30 seconds.
void TestRecovery::cancelEndsTheWait()
{
    Rig rig;
    sim::Faults faults;
    faults.hangUp = {1, 0};
    rig.instrument.setFaults(faults);
    QTimer::singleShot(300, &rig.link, [&] { rig.link.setTdaError(true); });

    rig.link.Tda(u"R001"_s);
    QVERIFY(rig.link.TdaError());
    // The count-down never got far: it was told 30 s left and nothing below 28.
    QVERIFY(!rig.status.isEmpty());
    QCOMPARE(rig.status.first(), u"Verbindung unterbrochen, warte noch 30 s auf das Messgerät"_s);
    QVERIFY2(!rig.status.contains(u"Verbindung unterbrochen, warte noch 27 s auf das Messgerät"_s),
             qPrintable(rig.status.join(u'\n')));
}

// A record that went out just before the line went away may have been kept:
// the send must not write it a second time, even when the line comes back.
void TestRecovery::writeLostWithTheLineIsNotSentAgain()
{
    Rig rig({.readRetries = 2, .reconnectSeconds = 5});
    sim::Faults faults;
    faults.hangUp = {1, 200};
    rig.instrument.setFaults(faults);

    const QString record = u"W3031  0\\K-001"_s;
    rig.link.Tda(record);
    QVERIFY(rig.link.TdaError());
    QCOMPARE(rig.instrument.wireLog(), QStringList{record});
    QCOMPARE(rig.status, QStringList());
}

FLUXPORT_TEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
