// The command transaction of the serial link over a scripted line: framing
// and character codes, the time-out and its latch, bytes left for the next
// transaction, the drains, a line that goes away, calls made while a
// transaction waits, the timers that count the wait. (The same transaction
// over every transport: tst_transports.cpp; the routing to the Bluetooth LE
// link: tests/link/ble/tst_ble_sim.cpp.)
#include "ScriptedDevice.h"
#include "common/DiagnosticLog.h"
#include "common/MessageSink.h"
#include "link/InstrumentLink.h"
#include "support/TestMain.h"

#include <QPointer>
#include <QTimer>

using namespace fluxport;
using namespace fluxport::link;
using namespace fluxport::linktest;
using Kind = common::RecordingMessageSink::Kind;

namespace {

// The one info-box text the serial link shows when a transaction ends without an answer. Every
// test that expects a box compares `infos()` against it, so its wording must match the link's own
// exactly.
const QString kNoAnswer = QStringLiteral("Keine Antwort vom Messgerät");

// A link opened on a scripted line, with every command sent and every box
// shown recorded.
struct Rig
{
    common::RecordingMessageSink messages;
    common::DiagnosticLog log;
    ScriptedDeviceFactory devices;
    // The link is declared after `messages` and `log` because members are initialised in
    // declaration order and the link is built with both. It sits in a `unique_ptr` so
    // `destroyedDuringWait` can destroy it from inside a running transaction.
    std::unique_ptr<InstrumentLink> link = std::make_unique<InstrumentLink>(messages, log);
    QStringList sent;

    // The device factory and port override are set before `OpenRs232`, so the open asks the
    // scripted factory for "/dev/scripted". Passing false leaves the port unopened and no device
    // requested, as `bleSelectedWithoutChannel` needs.
    explicit Rig(bool open = true)
    {
        link->setDeviceFactory(devices.factory());
        link->setPortOverride(PortOverride{QStringLiteral("/dev/scripted"), Protocol::nx41});
        // This is connected before the open, so every command the link reports as sent lands in
        // `sent`, in order.
        QObject::connect(link.get(), &InstrumentLink::commandSent,
                         [this](const QString& command) { sent.append(command); });
        if (open)
            link->OpenRs232();
    }
    // Dereferences the factory's current device, so it is only usable while one exists; after
    // `CloseRs232` `current()` is null, as `clearrs232ReopensAndClearsTheLatch` checks.
    ScriptedDevice& line() { return *devices.current(); }
    QStringList infos() const { return messages.texts(Kind::Info); }
};

// Picks which link call a data row makes. `Tda` and `OpenRs232` are used only by the nested-call
// rows, and `CloseRs232` only there too.
enum class Op { Tda, OpenRs232, CloseRs232, Clearrs232, ClearAnswer };

} // namespace

class TestTransaction : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void timeOutKeepsPartialAnswerAndLatches();
    void silenceTimesOut();
    void waitIsNotRestartedByArrivingBytes();
    void bothTimersCountTheWait_data();
    void bothTimersCountTheWait();
    void twoAnswersBackToBack_data();
    void twoAnswersBackToBack();
    void turnaroundCountsOnlyDirectFollowers();
    void whileWaitingRunsOnceAfterTheCommandLeft();
    void drainsDiscardStaleBytes_data();
    void drainsDiscardStaleBytes();
    void clearAnswerDoesNothingInError();
    void clearrs232ReopensAndClearsTheLatch();
    void hangUpMidAnswer();
    void lineLostBetweenTransactions();
    void nestedCallIsRefused_data();
    void nestedCallIsRefused();
    void closingWindowEndsTheWait();
    void destroyedDuringWait();
    void bleSelectedWithoutChannel();
};

void TestTransaction::answers_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QString>("answer");

    QTest::newRow("answer in one piece")
        << QStringLiteral("R001") << QList<QByteArray>{"NX41 2.10\r"} << QByteArray("R001\r")
        << QStringLiteral("NX41 2.10");
    QTest::newRow("answer in pieces")
        << QStringLiteral("R301") << QList<QByteArray>{"00", "12 0", "034\r"}
        << QByteArray("R301\r") << QStringLiteral("0012 0034");
    QTest::newRow("terminator only")
        << QStringLiteral("R004") << QList<QByteArray>{"\r"} << QByteArray("R004\r") << QString();
    QTest::newRow("byte E4 is U+00E4") << QStringLiteral("R212") << QList<QByteArray>{"M\xE4rz\r"}
                                       << QByteArray("R212\r") << QStringLiteral("M\u00E4rz");
    QTest::newRow("bytes 80 and FF")
        << QStringLiteral("R212") << QList<QByteArray>{"\x80\xFF\r"} << QByteArray("R212\r")
        << (QString(QChar(0x80)) + QChar(0xFF));
    QTest::newRow("line feed is kept") << QStringLiteral("R306") << QList<QByteArray>{"A\nB\r"}
                                       << QByteArray("R306\r") << QStringLiteral("A\nB");
    QTest::newRow("command with U+00E4") << QStringLiteral("W\u00E4") << QList<QByteArray>{"OK\r"}
                                         << QByteArray("W\xE4\r") << QStringLiteral("OK");
    QTest::newRow("command above U+00FF sends the low 8 bits")
        << QStringLiteral("W\u20AC\u0141") << QList<QByteArray>{"OK\r"} << QByteArray("W\xAC\x41\r")
        << QStringLiteral("OK");
    // Even an empty command is framed: only the terminator is written.
    QTest::newRow("empty command")
        << QString() << QList<QByteArray>{"E\r"} << QByteArray("\r") << QStringLiteral("E");
}

void TestTransaction::answers()
{
    QFETCH(QString, command);
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QByteArray, wire);
    QFETCH(QString, answer);

    Rig rig;
    QVERIFY(rig.link->Rs232().ComOpen);
    // `Reply{chunks, 10}` delivers the chunks 10 ms apart once the command arrives, so split rows
    // must be reassembled across several reads.
    rig.line().queueReply(ScriptedDevice::Reply{chunks, 10});
    rig.link->Tda(command);

    QCOMPARE(rig.line().written(), wire);
    QVERIFY(!rig.link->TdaError());
    QCOMPARE(rig.link->Answer(), answer);
    // After a complete answer the last byte received is the terminator 0x0D. The time-out tests
    // see the last data byte instead, or 0 when nothing came.
    QCOMPARE(rig.link->AnswerByte(), quint8(0x0D));
    QCOMPARE(rig.sent, QStringList{command});
    // An empty answer line is noted with the time it came.
    QCOMPARE(rig.log.lines().size(), answer.isEmpty() ? 2 : 1);
    QCOMPARE(rig.log.lines().at(0), command);
    if (answer.isEmpty())
        QVERIFY(rig.log.lines().at(1).startsWith(QStringLiteral("result: ")));
    QVERIFY(rig.messages.entries().isEmpty());
    QVERIFY(!rig.link->busy());
}

void TestTransaction::timeOutKeepsPartialAnswerAndLatches()
{
    Rig rig;
    // There is no terminator, so the line never completes and the wait runs out with "PART"
    // buffered.
    rig.line().queueReply("PART");
    rig.link->Tda(QStringLiteral("R302"));

    QVERIFY(rig.link->TdaError());
    QCOMPARE(rig.link->Answer(), QStringLiteral("PART"));
    // `AnswerByte` holds the last byte that arrived, here the final 'T' of "PART".
    QCOMPARE(rig.link->AnswerByte(), quint8('T'));
    QCOMPARE(rig.infos(), QStringList{kNoAnswer});

    // While the latch is set nothing goes out and no box is shown again.
    rig.link->Tda(QStringLiteral("R001"));
    QVERIFY(rig.link->TdaError());
    QVERIFY(rig.link->Answer().isEmpty());
    QCOMPARE(rig.line().written(), QByteArray("R302\r"));
    QCOMPARE(rig.infos(), QStringList{kNoAnswer});
    QCOMPARE(rig.sent, QStringList{QStringLiteral("R302")});
    QCOMPARE(rig.log.lines(),
             (QStringList{QStringLiteral("R302"), QStringLiteral("no answer: R302")}));

    // OpenRs232 clears it; the port stays as it was.
    rig.link->OpenRs232();
    QVERIFY(!rig.link->TdaError());
    // Still one requested name: clearing the latch through `OpenRs232` did not ask the factory for
    // a second device.
    QCOMPARE(rig.devices.requestedNames().size(), 1);
    rig.line().queueReply("NX41\r");
    rig.link->Tda(QStringLiteral("R001"));
    QVERIFY(!rig.link->TdaError());
    QCOMPARE(rig.link->Answer(), QStringLiteral("NX41"));
    QCOMPARE(rig.line().written(), QByteArray("R302\rR001\r"));
}

void TestTransaction::silenceTimesOut()
{
    Rig rig;
    rig.link->Tda(QStringLiteral("R001"));
    QVERIFY(rig.link->TdaError());
    QVERIFY(rig.link->Answer().isEmpty());
    QCOMPARE(rig.link->AnswerByte(), quint8(0));
    QCOMPARE(rig.infos(), QStringList{kNoAnswer});
    // Zero ticks left: the whole count-down was used up before the transaction gave up.
    QCOMPARE(rig.link->TimeOut(), 0);
}

void TestTransaction::waitIsNotRestartedByArrivingBytes()
{
    // One byte every 50 ms for two seconds, then the terminator: bytes keep
    // arriving, yet the line as a whole is late.
    Rig rig;
    ScriptedDevice::Reply reply;
    // Forty single-byte chunks at 50 ms take 2 s, longer than the wait. So the answer holds only
    // the A's that arrived before the time-out, fewer than 40, all kept.
    reply.chunks = QList<QByteArray>(40, QByteArray("A"));
    reply.chunks.append("\r");
    reply.gapMs = 50;
    rig.line().queueReply(reply);
    rig.link->Tda(QStringLiteral("R302"));

    QVERIFY(rig.link->TdaError());
    QVERIFY(!rig.link->Answer().isEmpty());
    QVERIFY(rig.link->Answer().size() < 40);
    QCOMPARE(rig.link->Answer(), QString(rig.link->Answer().size(), u'A'));
    QCOMPARE(rig.infos(), QStringList{kNoAnswer});
}

void TestTransaction::bothTimersCountTheWait_data()
{
    QTest::addColumn<bool>("mainTimerRuns");
    QTest::newRow("time-out timer alone (job started by the main timer)") << false;
    QTest::newRow("both timers (job started by a button)") << true;
}

// `ownTicks` counts ticks of the link's own time-out timer. `mainTicks` counts ticks of a 100 ms
// main timer that also calls `TimeoutTimerTimer()`, counted only while ticks remain. Their sum
// must be 10 either way, so both timers draw on one shared count-down rather than each allowing a
// full wait. `waiting` is raised on `commandSent` and lowered when `Tda` returns, so ticks outside
// the wait are ignored.
void TestTransaction::bothTimersCountTheWait()
{
    QFETCH(bool, mainTimerRuns);
    Rig rig;
    int ownTicks = 0;
    int mainTicks = 0;
    bool waiting = false;
    QObject::connect(&rig.link->TimeoutTimer(), &QTimer::timeout, [&] {
        if (waiting)
            ++ownTicks;
    });
    QObject::connect(rig.link.get(), &InstrumentLink::commandSent, [&] { waiting = true; });
    QTimer mainTimer;
    mainTimer.setInterval(100);
    QObject::connect(&mainTimer, &QTimer::timeout, [&] {
        // The `TimeOut() > 0` check leaves out main-timer ticks that come after the count has
        // reached zero but before `Tda` has returned.
        if (waiting && rig.link->TimeOut() > 0)
            ++mainTicks;
        rig.link->TimeoutTimerTimer();
    });
    if (mainTimerRuns)
        mainTimer.start();

    rig.link->Tda(QStringLiteral("R001"));
    waiting = false;

    QVERIFY(rig.link->TdaError());
    QCOMPARE(ownTicks + mainTicks, 10);
    if (mainTimerRuns)
        QVERIFY(mainTicks > 0);
    else
        QCOMPARE(mainTicks, 0);
}

// Bytes after the first terminator must stay buffered for the next transaction. They may come in
// the same read as the first line, or split with the rest arriving later.
void TestTransaction::twoAnswersBackToBack_data()
{
    QTest::addColumn<QList<QByteArray>>("firstReply");
    QTest::addColumn<QList<QByteArray>>("secondReply");
    QTest::newRow("both lines at once")
        << QList<QByteArray>{"FIRST\rSECOND\r"} << QList<QByteArray>{};
    QTest::newRow("second line split")
        << QList<QByteArray>{"FIRST\rSEC"} << QList<QByteArray>{"OND\r"};
}

void TestTransaction::twoAnswersBackToBack()
{
    QFETCH(QList<QByteArray>, firstReply);
    QFETCH(QList<QByteArray>, secondReply);
    Rig rig;
    rig.line().queueReply(ScriptedDevice::Reply{firstReply});
    // In the "both lines at once" row the second line already came with the first reply, so
    // nothing more is queued.
    if (!secondReply.isEmpty())
        rig.line().queueReply(ScriptedDevice::Reply{secondReply});

    rig.link->Tda(QStringLiteral("R001"));
    QVERIFY(!rig.link->TdaError());
    QCOMPARE(rig.link->Answer(), QStringLiteral("FIRST"));

    rig.link->Tda(QStringLiteral("R007"));
    QVERIFY(!rig.link->TdaError());
    QCOMPARE(rig.link->Answer(), QStringLiteral("SECOND"));
    // `R007` is still written even though its answer was already buffered before it went out.
    QCOMPARE(rig.line().written(), QByteArray("R001\rR007\r"));
}

// A gap is counted only when a command directly follows a successful answer. `R001` has no
// predecessor (0), `R002` follows `R001` (1, at least the 30 ms waited), and `ClearAnswer` breaks
// the chain, so `R003` is not counted but `R004` is (2). `R005` follows `R004` and counts (3) even
// though it then times out. `R006` follows an error and is not counted, while `R007` follows
// `R006`'s answer (4).
void TestTransaction::turnaroundCountsOnlyDirectFollowers()
{
    Rig rig;
    for (const char* reply : {"A\r", "B\r", "C\r", "D\r"})
        rig.line().queueReply(QByteArray(reply));
    QCOMPARE(rig.link->turnaround().count, 0);

    rig.link->Tda(QStringLiteral("R001")); // nothing before it
    QTest::qWait(30);                      // this side takes its time
    rig.link->Tda(QStringLiteral("R002"));
    QCOMPARE(rig.link->turnaround().count, 1);
    QVERIFY(rig.link->turnaround().totalNs >= 30'000'000);

    rig.link->ClearAnswer(); // a drain in between starts anew
    rig.link->Tda(QStringLiteral("R003"));
    QCOMPARE(rig.link->turnaround().count, 1);
    rig.link->Tda(QStringLiteral("R004"));
    QCOMPARE(rig.link->turnaround().count, 2);

    rig.link->Tda(QStringLiteral("R005")); // counted; then silence: no answer ends
    QVERIFY(rig.link->TdaError());
    QCOMPARE(rig.link->turnaround().count, 3);
    // Clears the latch directly, without reopening the port, so `R006` can go out.
    rig.link->setTdaError(false);
    rig.line().queueReply("E\r");
    rig.link->Tda(QStringLiteral("R006"));
    QVERIFY(!rig.link->TdaError());
    QCOMPARE(rig.link->turnaround().count, 3);
    rig.line().queueReply("F\r");
    rig.link->Tda(QStringLiteral("R007"));
    QCOMPARE(rig.link->turnaround().count, 4);
}

// The hook runs once per `Tda`, after the command bytes are written, and never on `ClearAnswer`.
// Each call snapshots the bytes written so far, so the list shows exactly when it ran.
void TestTransaction::whileWaitingRunsOnceAfterTheCommandLeft()
{
    Rig rig;
    QList<QByteArray> writtenThen;
    rig.link->setWhileWaiting([&] { writtenThen.append(rig.line().written()); });
    rig.line().queueReply(ScriptedDevice::Reply{{"FIR", "ST\r"}, 5});
    rig.line().queueReply("SECOND\r");
    rig.link->Tda(QStringLiteral("R001"));
    rig.link->ClearAnswer(); // no command: no work
    rig.link->Tda(QStringLiteral("R002"));
    QCOMPARE(rig.link->Answer(), QStringLiteral("SECOND"));
    QCOMPARE(writtenThen, (QList<QByteArray>{"R001\r", "R001\rR002\r"}));

    // An empty function removes the hook; the third transaction adds no snapshot.
    rig.link->setWhileWaiting({});
    rig.line().queueReply("THIRD\r");
    rig.link->Tda(QStringLiteral("R003"));
    QCOMPARE(rig.link->Answer(), QStringLiteral("THIRD"));
    QCOMPARE(writtenThen.size(), 2);
}

// In the first row `drain` is false, so `op` is never used and the stale line becomes the answer
// to `R001`.
void TestTransaction::drainsDiscardStaleBytes_data()
{
    QTest::addColumn<bool>("drain");
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("answer");
    QTest::newRow("no drain: the stale line is the answer")
        << false << Op::ClearAnswer << QStringLiteral("STALE");
    QTest::newRow("ClearAnswer") << true << Op::ClearAnswer << QStringLiteral("FRESH");
    QTest::newRow("Clearrs232") << true << Op::Clearrs232 << QStringLiteral("FRESH");
}

void TestTransaction::drainsDiscardStaleBytes()
{
    QFETCH(bool, drain);
    QFETCH(Op, op);
    QFETCH(QString, answer);
    Rig rig;
    // The line delivers bytes with no command sent. `QTRY_COMPARE` waits until all six bytes of
    // "STALE\r" sit unread.
    rig.line().deliverLater("STALE\r");
    QTRY_COMPARE(rig.line().queuedForReading(), 6);
    if (drain) {
        if (op == Op::ClearAnswer)
            rig.link->ClearAnswer();
        else
            rig.link->Clearrs232();
        QCOMPARE(rig.line().queuedForReading(), 0);
        // Either drain also leaves the tick count at zero.
        QCOMPARE(rig.link->TimeOut(), 0);
    }
    rig.line().queueReply("FRESH\r");
    rig.link->Tda(QStringLiteral("R001"));
    QVERIFY(!rig.link->TdaError());
    QCOMPARE(rig.link->Answer(), answer);
    QVERIFY(rig.messages.entries().isEmpty());
}

// With the latch set, `ClearAnswer` does nothing: the six stale bytes stay queued and the latch
// stays set.
void TestTransaction::clearAnswerDoesNothingInError()
{
    Rig rig;
    rig.link->setTdaError(true);
    rig.line().deliverLater("STALE\r");
    QTRY_COMPARE(rig.line().queuedForReading(), 6);
    rig.link->ClearAnswer();
    QCOMPARE(rig.line().queuedForReading(), 6);
    QVERIFY(rig.link->TdaError());
}

// `Clearrs232` on a closed port asks the factory for the same device name a second time, opens it
// and clears the latch.
void TestTransaction::clearrs232ReopensAndClearsTheLatch()
{
    Rig rig;
    rig.link->CloseRs232();
    QVERIFY(!rig.link->Rs232().ComOpen);
    QVERIFY(rig.devices.current() == nullptr);
    rig.link->setTdaError(true);

    rig.link->Clearrs232();
    QVERIFY(!rig.link->TdaError());
    QVERIFY(rig.link->Rs232().ComOpen);
    QCOMPARE(rig.devices.requestedNames(),
             QStringList({QStringLiteral("/dev/scripted"), QStringLiteral("/dev/scripted")}));
    rig.line().queueReply("OK\r");
    rig.link->Tda(QStringLiteral("R001"));
    QCOMPARE(rig.link->Answer(), QStringLiteral("OK"));
}

// The third field of the `Reply` makes the line hang up after "PAR" is delivered. The transaction
// ends as an error, the port closes and the link lets go of the device, and the log records a
// disconnect line. The `QPointer` keeps hold of the first device to check its state and what it
// received.
void TestTransaction::hangUpMidAnswer()
{
    Rig rig;
    QPointer<ScriptedDevice> first = rig.devices.current();
    ScriptedDevice::Reply reply{{"PAR"}, 20, true};
    rig.line().queueReply(reply);
    rig.link->Tda(QStringLiteral("R302"));

    QVERIFY(rig.link->TdaError());
    QCOMPARE(rig.link->Answer(), QStringLiteral("PAR"));
    QCOMPARE(rig.infos(), QStringList{kNoAnswer});
    QVERIFY(!rig.link->Rs232().ComOpen);
    QVERIFY(rig.link->Rs232().lineLost());
    QVERIFY(rig.link->Rs232().device() == nullptr);
    QVERIFY(first && !first->isOpen());
    QCOMPARE(rig.log.lines().size(), 2);
    QVERIFY(rig.log.lines().at(1).startsWith(QStringLiteral("disconnect: /dev/scripted")));

    // Latched: nothing more, no second box.
    rig.link->Tda(QStringLiteral("R001"));
    QCOMPARE(rig.infos(), QStringList{kNoAnswer});
    // The first device received nothing after the hang-up, because the latch stopped `R001`.
    QCOMPARE(first->written(), QByteArray("R302\r"));

    // A new link selection opens the line afresh.
    rig.link->OpenRs232();
    QVERIFY(!rig.link->TdaError());
    QVERIFY(rig.link->Rs232().ComOpen);
    // Reopening requests a second device from the factory; `line()` now refers to it.
    QCOMPARE(rig.devices.requestedNames().size(), 2);
    rig.line().queueReply("NX41\r");
    rig.link->Tda(QStringLiteral("R001"));
    QVERIFY(!rig.link->TdaError());
    QCOMPARE(rig.link->Answer(), QStringLiteral("NX41"));
}

void TestTransaction::lineLostBetweenTransactions()
{
    Rig rig;
    rig.line().queueReply("NX41\r");
    rig.link->Tda(QStringLiteral("R001"));
    QVERIFY(!rig.link->TdaError());

    // The line goes away while no transaction runs. `QTRY_VERIFY` waits until the link has noticed
    // through the event loop.
    rig.line().hangUpLater();
    QTRY_VERIFY(rig.link->Rs232().lineLost());
    QVERIFY(!rig.link->Rs232().ComOpen);

    rig.link->Tda(QStringLiteral("R007"));
    QVERIFY(rig.link->TdaError());
    QVERIFY(rig.link->Answer().isEmpty());
    QCOMPARE(rig.infos(), QStringList{kNoAnswer});
    // `R007` was never sent, yet the failure still shows the box and sets the latch.
    QCOMPARE(rig.sent, QStringList{QStringLiteral("R001")});
}

void TestTransaction::nestedCallIsRefused_data()
{
    QTest::addColumn<Op>("op");
    QTest::newRow("Tda") << Op::Tda;
    QTest::newRow("OpenRs232") << Op::OpenRs232;
    QTest::newRow("CloseRs232") << Op::CloseRs232;
    QTest::newRow("Clearrs232") << Op::Clearrs232;
    QTest::newRow("ClearAnswer") << Op::ClearAnswer;
}

// "LATE\r" arrives 400 ms after the command, so the 30 ms single-shot runs during the wait.
// Whatever it calls is refused: the port stays open, nothing is written, and a "refused while
// busy: " line is logged. The outer transaction also ends as an error, with no box.
void TestTransaction::nestedCallIsRefused()
{
    QFETCH(Op, op);
    Rig rig;
    rig.line().queueReply(ScriptedDevice::Reply{{"LATE\r"}, 400});
    bool nestedRan = false;
    bool portOpenInside = false;
    QTimer::singleShot(30, [&] {
        QVERIFY(rig.link->busy());
        switch (op) {
        case Op::Tda:
            rig.link->Tda(QStringLiteral("NESTED"));
            break;
        case Op::OpenRs232:
            rig.link->OpenRs232();
            break;
        case Op::CloseRs232:
            rig.link->CloseRs232();
            break;
        case Op::Clearrs232:
            rig.link->Clearrs232();
            break;
        case Op::ClearAnswer:
            rig.link->ClearAnswer();
            break;
        }
        nestedRan = true;
        portOpenInside = rig.link->Rs232().ComOpen;
    });
    rig.link->Tda(QStringLiteral("R001"));

    QVERIFY(nestedRan);
    // The refused `CloseRs232` and `Clearrs232` left the port open.
    QVERIFY(portOpenInside);
    QVERIFY(rig.link->TdaError());
    QVERIFY(!rig.link->busy());
    QCOMPARE(rig.line().commandLines(), QList<QByteArray>{"R001"});
    QVERIFY(rig.infos().isEmpty());
    QCOMPARE(rig.log.lines().size(), 2);
    QVERIFY(rig.log.lines().at(1).startsWith(QStringLiteral("refused while busy: ")));

    // Nothing was corrupted: after the late line is drained the link works.
    QTRY_COMPARE(rig.line().queuedForReading(), 5);
    rig.link->Clearrs232();
    QVERIFY(!rig.link->TdaError());
    rig.line().queueReply("OK\r");
    rig.link->Tda(QStringLiteral("R007"));
    QVERIFY(!rig.link->TdaError());
    QCOMPARE(rig.link->Answer(), QStringLiteral("OK"));
}

// Setting the latch from an event handled during the wait ends the wait early. No box appears
// because the time-out was never reached.
void TestTransaction::closingWindowEndsTheWait()
{
    Rig rig;
    QTimer::singleShot(30, [&] { rig.link->setTdaError(true); });
    rig.link->Tda(QStringLiteral("R001"));
    QVERIFY(rig.link->TdaError());
    QVERIFY(rig.infos().isEmpty()); // ended before the time-out
    QVERIFY(!rig.link->busy());
}

// The link is destroyed by a single-shot timer while its `Tda` is waiting. The raw pointer is
// taken first because `rig.link` is null by the time the call returns. The checks confirm that the
// device was destroyed with the link and that no box was shown.
void TestTransaction::destroyedDuringWait()
{
    Rig rig;
    QPointer<ScriptedDevice> device = rig.devices.current();
    QVERIFY(device);
    QTimer::singleShot(30, [&] { rig.link.reset(); });
    InstrumentLink* link = rig.link.get();
    link->Tda(QStringLiteral("R001"));
    QVERIFY(!rig.link);
    QVERIFY(device.isNull());
    QVERIFY(rig.infos().isEmpty());
}

// No port is opened and no radio channel is set, so with Bluetooth LE selected `Tda` fails at once
// and never asks for a serial device.
void TestTransaction::bleSelectedWithoutChannel()
{
    Rig rig(false);
    rig.link->setBleSelected(true);
    rig.link->Tda(QStringLiteral("R001"));
    QVERIFY(rig.link->TdaError());
    QVERIFY(rig.link->Answer().isEmpty());
    QVERIFY(rig.devices.requestedNames().isEmpty());
}

FLUXPORT_TEST_MAIN(TestTransaction)
#include "tst_transaction.moc"
