// The line behaviour of the simulated instrument through the in-process
// device: asynchronous answers, the wire log, every fault switch, pacing at
// a baud rate, and the hang-up.

#include "simulator/BuiltinProfiles.h"
#include "simulator/Instrument.h"
#include "simulator/PreciseWake.h"
#include "simulator/SimulatorDevice.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace fluxport::sim;
using namespace Qt::StringLiterals;

// Runs the simulated instrument's line through SimulatorDevice and checks what comes back. Each
// test builds an Instrument from the default profile, sets faults or a baud rate on it, and opens
// a device on it. It then writes command lines and waits in the event loop for answers,
// readChannelFinished or lineRestored. The answers are checked as bytes, as chunks with arrival
// times, or through the instrument's wire log and totals. The Faults type is registered as a
// metatype so that faults_data can carry whole fault sets as a test column.
Q_DECLARE_METATYPE(fluxport::sim::Faults)

namespace {

// Upper bound for every QTRY wait; a wait ends as soon as its condition holds, so passing runs
// take far less.
constexpr int kTimeoutMs = 20000;

// Everything that arrives on a device, chunk by chunk, with the time it came.
struct Receiver
{
    // The clock starts when the receiver is built, so tests build it just before their write and
    // arrival times then count from close to the write. The device is the connection's context, so
    // the handler is dropped when the device goes.
    explicit Receiver(SimulatorDevice& device)
    {
        clock.start();
        QObject::connect(&device, &QIODevice::readyRead, &device, [this, &device] {
            const QByteArray chunk = device.readAll();
            bytes += chunk;
            chunks.append(chunk);
            // Records the running total, not the chunk's size; chunk sizes follow from the
            // differences between entries or from chunks.
            arrivals.append({clock.nsecsElapsed(), bytes.size()});
        });
    }
    QElapsedTimer clock;
    QByteArray bytes;
    QList<QByteArray> chunks;
    QList<std::pair<qint64, qsizetype>> arrivals; // ns since start, bytes so far
};

} // namespace

// Each slot uses its own Instrument, so fault settings, memory and the wire log never carry over
// from one test to the next.
class TestSimLine : public QObject
{
    Q_OBJECT

private slots:
    void answersArriveLaterThroughTheEventLoop()
    {
        Instrument instrument(defaultProfile());
        SimulatorDevice device(instrument);
        QVERIFY(device.open(QIODevice::ReadWrite));
        bool writing = false;
        bool readyReadWhileWriting = false;
        connect(&device, &QIODevice::readyRead, this,
                [&] { readyReadWhileWriting = readyReadWhileWriting || writing; });
        // bytesWritten is counted to show that it too comes later from the event loop, not inside
        // write().
        QSignalSpy written(&device, &QIODevice::bytesWritten);

        writing = true;
        // The first command is split across two writes ("R0" then "01\r"), so the device must join
        // partial lines before the instrument sees "R001".
        QCOMPARE(device.write("R0"), 2);
        QCOMPARE(device.write("01\rR007\r"), 8);
        writing = false;
        QCOMPARE(device.bytesAvailable(), 0);
        // Nothing may be readable or reported written while control has not yet returned to the
        // event loop.
        QCOMPARE(written.size(), 0);

        // 9 bytes are the two answers, 5 and 4 bytes, joined in command order.
        QTRY_COMPARE_WITH_TIMEOUT(device.bytesAvailable(), 9, kTimeoutMs);
        QVERIFY(!readyReadWhileWriting);
        QCOMPARE(device.readAll(), QByteArray("NX41\rVKM\r"));
        // One bytesWritten per write() call, so two signals for the two writes.
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 2, kTimeoutMs);
        QCOMPARE(instrument.wireLog(), (QStringList{u"R001"_s, u"R007"_s}));
    }

    // A job opens and closes its line; the instrument and its memory stay.
    void aNewDeviceOnTheSameInstrument()
    {
        Instrument instrument(defaultProfile());
        {
            SimulatorDevice first(instrument);
            QVERIFY(first.open(QIODevice::ReadWrite));
            first.write("W3141592653\rW271828182\r");
            // Waits for both write answers, 3 bytes each, so both commands have been carried out
            // before the first line closes.
            QTRY_COMPARE_WITH_TIMEOUT(first.bytesAvailable(), 6, kTimeoutMs);
            first.close();
        }
        SimulatorDevice second(instrument);
        QVERIFY(second.open(QIODevice::ReadWrite));
        second.write("R301\r");
        QByteArray answer;
        // Reads until the terminator, since a reply may come in several readyRead turns.
        while (!answer.endsWith('\r') && second.waitForReadyRead(kTimeoutMs))
            answer += second.readAll();
        QCOMPARE(answer, QByteArray("00000000000000000003\r"));
    }

    void instrumentGoneIsAHangUp()
    {
        auto instrument = std::make_unique<Instrument>(defaultProfile());
        SimulatorDevice device(*instrument);
        QVERIFY(device.open(QIODevice::ReadWrite));
        QSignalSpy finished(&device, &QIODevice::readChannelFinished);
        // Destroying the instrument while the device is open must end the read channel at once;
        // the spy is checked without waiting.
        instrument.reset();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(device.write("R001\r"), -1);
        QVERIFY(!device.waitForReadyRead(0));
    }

    void theWireLogHoldsLinesExactly()
    {
        Instrument instrument(defaultProfile());
        SimulatorDevice device(instrument);
        QVERIFY(device.open(QIODevice::ReadWrite));
        // Three lines: one with a non-ASCII byte and a space, an empty one, and one with a
        // trailing space; none is trimmed or dropped, and each is answered with "?\r".
        device.write("R\xE4 1\r\rR001 \r");
        QTRY_COMPARE_WITH_TIMEOUT(device.bytesAvailable(), 6, kTimeoutMs);
        QCOMPARE(device.readAll(), QByteArray("?\r?\r?\r"));
        // The byte 0xE4 shows up in the log as U+00E4, one character per byte, and the empty line
        // is logged as an empty string.
        QCOMPARE(instrument.wireLog(), (QStringList{u"R\u00E4 1"_s, QString(), u"R001 "_s}));
    }

    void hangUp()
    {
        Instrument instrument(defaultProfile());
        Faults faults;
        // With afterCommand = 2 the second command still reaches the wire log, but the line drops
        // before it is answered.
        faults.hangUp.afterCommand = 2;
        instrument.setFaults(faults);
        SimulatorDevice device(instrument);
        QVERIFY(device.open(QIODevice::ReadWrite));
        QSignalSpy finished(&device, &QIODevice::readChannelFinished);

        device.write("R001\rR007\r");
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        QVERIFY(device.hungUp());
        QVERIFY(instrument.lineDown());
        QCOMPARE(device.write("R004\r"), -1);
        QVERIFY(!device.errorString().isEmpty());
        // The first answer, received before the hang-up, stays buffered and readable; after it the
        // device is at its end.
        QCOMPARE(device.bytesAvailable(), 5);
        QCOMPARE(device.read(100), QByteArray("NX41\r"));
        QCOMPARE(device.read(100), QByteArray());
        QVERIFY(device.atEnd());
        QCOMPARE(instrument.wireLog(), (QStringList{u"R001"_s, u"R007"_s}));

        SimulatorDevice again(instrument);
        // An instrument whose line is down refuses new devices, and the refusal sets an error
        // string.
        QVERIFY(!again.open(QIODevice::ReadWrite));
        QVERIFY(!again.errorString().isEmpty());
    }

    // A hang-up with a return: the device open at the hang-up stays dead, a
    // new one on the same instrument works, memory and wire log go on.
    void hangUpAndReturn()
    {
        Instrument instrument(defaultProfile());
        Faults faults;
        // Same hang-up point as in hangUp, but here the line later comes back, which the
        // instrument reports through lineRestored.
        faults.hangUp = {2, 50};
        instrument.setFaults(faults);
        QSignalSpy restored(&instrument, &Instrument::lineRestored);
        SimulatorDevice device(instrument);
        QVERIFY(device.open(QIODevice::ReadWrite));
        QSignalSpy finished(&device, &QIODevice::readChannelFinished);
        device.write("R001\rR007\r");
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        QVERIFY(instrument.lineDown());
        SimulatorDevice whileDown(instrument);
        QVERIFY(!whileDown.open(QIODevice::ReadWrite));

        QTRY_COMPARE_WITH_TIMEOUT(restored.size(), 1, kTimeoutMs);
        QVERIFY(!instrument.lineDown());
        // Restoring the line does not revive the device that was open at the hang-up; only a new
        // device can talk again.
        QCOMPARE(device.write("R004\r"), -1);
        SimulatorDevice again(instrument);
        QVERIFY(again.open(QIODevice::ReadWrite));
        again.write("R007\r");
        QTRY_COMPARE_WITH_TIMEOUT(again.bytesAvailable(), 4, kTimeoutMs);
        QCOMPARE(again.readAll(), QByteArray("VKM\r"));
        // The wire log goes on across the hang-up, so R007 appears once per device.
        QCOMPARE(instrument.wireLog(), (QStringList{u"R001"_s, u"R007"_s, u"R007"_s}));
    }

    // The line drops at the command after `commands`, so whatever had to
    // come has come when readChannelFinished arrives.
    void faults_data()
    {
        QTest::addColumn<Faults>("faults");
        QTest::addColumn<QByteArray>("commands");
        QTest::addColumn<QByteArray>("received");

        Faults none;
        // Baseline row: with no fault, both answers arrive before the hang-up on the appended
        // command.
        QTest::newRow("no fault") << none << QByteArray("R001\rR007\r")
                                  << QByteArray("NX41\rVKM\r");
        Faults silentOn;
        // Only the listed command goes unanswered; the command after it is still answered.
        silentOn.silent.on = QStringList{u"R007"_s};
        QTest::newRow("silent on a command")
            << silentOn << QByteArray("R001\rR007\rR004\r") << QByteArray("NX41\r2021030042\r");
        Faults silentFrom;
        // From the second command on, every answer is missing, so only the first arrives.
        silentFrom.silent.fromCommand = 2;
        QTest::newRow("silent from the second command")
            << silentFrom << QByteArray("R001\rR007\rR004\r") << QByteArray("NX41\r");
        Faults silentUnlock;
        silentUnlock.silent.on = QStringList{u"W3141592653"_s};
        QTest::newRow("a silent command is not carried out")
            << silentUnlock << QByteArray("W3141592653\rW271828182\rR301\r")
            << QByteArray("?\r00012000080001200003\r");
        Faults truncate;
        // Answers to R306 are cut to 5 bytes, terminator included in the cut, so the next answer
        // follows directly with no "\r" between.
        truncate.truncate = {5, {u"R306"_s}};
        QTest::newRow("truncated")
            << truncate << QByteArray("R30600000\rR001\r") << QByteArray("001HaNX41\r");
        Faults truncateAll;
        // An empty command list puts the fault on every command, and length 0 leaves nothing to
        // receive.
        truncateAll.truncate = {0, {}};
        QTest::newRow("truncated to nothing")
            << truncateAll << QByteArray("R001\rR007\r") << QByteArray();
        Faults dropped;
        // The second command is carried out, but its answer is never sent.
        dropped.drop.atCommand = 2;
        QTest::newRow("a dropped answer: the write is kept, its OK lost")
            << dropped << QByteArray("W3141592653\rW271828182\rR301\r")
            << QByteArray("OK\r00000000000000000003\r");
        Faults late;
        // The R007 answer is held back, yet the R001 answer written after it still comes second.
        late.delay = {50, {u"R007"_s}};
        QTest::newRow("a late answer keeps its place")
            << late << QByteArray("R007\rR001\r") << QByteArray("VKM\rNX41\r");
    }

    void faults()
    {
        QFETCH(Faults, faults);
        QFETCH(QByteArray, commands);
        QFETCH(QByteArray, received);
        Instrument instrument(defaultProfile());
        // One more than the number of commands in the row, so the appended "R212\r" is where the
        // line drops; for "R001\rR007\r", two '\r' give afterCommand = 3.
        faults.hangUp.afterCommand = static_cast<int>(commands.count('\r')) + 1;
        instrument.setFaults(faults);
        SimulatorDevice device(instrument);
        QVERIFY(device.open(QIODevice::ReadWrite));
        Receiver receiver(device);
        QSignalSpy finished(&device, &QIODevice::readChannelFinished);
        device.write(commands + "R212\r");
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        // The receiver holds what came through readyRead; readAll adds anything still buffered
        // that it did not see.
        QCOMPARE(receiver.bytes + device.readAll(), received);
    }

    void split()
    {
        Instrument instrument(defaultProfile());
        Faults faults;
        // Answers to R007 are split after 3 bytes, and the rest comes at least 20 ms later, as
        // checked below in nanoseconds.
        faults.split = {3, 20, {u"R007"_s}};
        instrument.setFaults(faults);
        SimulatorDevice device(instrument);
        QVERIFY(device.open(QIODevice::ReadWrite));
        Receiver receiver(device);
        device.write("R007\rR001\r");
        QTRY_COMPARE_WITH_TIMEOUT(receiver.bytes.size(), 9, kTimeoutMs);
        // The split answer takes two chunks; the unaffected R001 answer comes whole as a third.
        QCOMPARE(receiver.chunks,
                 (QList<QByteArray>{QByteArray("VKM"), QByteArray("\r"), QByteArray("NX41\r")}));
        QVERIFY(receiver.arrivals.at(1).first - receiver.arrivals.at(0).first >= 20'000'000);
    }

    void garble()
    {
        Faults faults;
        // Three bytes of the R004 answer are replaced; the two runs below show that fresh
        // instruments with equal settings garble alike.
        faults.garble = {true, 7, 3, {u"R004"_s}};
        QList<QByteArray> runs;
        for (int run = 0; run < 2; ++run) {
            Instrument instrument(defaultProfile());
            instrument.setFaults(faults);
            SimulatorDevice device(instrument);
            QVERIFY(device.open(QIODevice::ReadWrite));
            device.write("R004\rR001\r");
            // 16 bytes: the 11-byte R004 answer plus the 5-byte R001 answer.
            QTRY_COMPARE_WITH_TIMEOUT(device.bytesAvailable(), 16, kTimeoutMs);
            runs.append(device.readAll());
        }
        QCOMPARE(runs.at(0), runs.at(1));
        const QByteArray answer = runs.at(0).left(11);
        const QByteArray clean = "2021030042\r";
        int replaced = 0;
        for (int i = 0; i < clean.size(); ++i) {
            if (answer.at(i) != clean.at(i)) {
                ++replaced;
                // A replaced byte is printable and not a space, so it never looks like a
                // terminator or a line break.
                QVERIFY(answer.at(i) > ' ' && answer.at(i) < 0x7F);
            }
        }
        QCOMPARE(replaced, 3);
        // The terminator is never garbled, so line framing survives.
        QCOMPARE(answer.back(), '\r');
        QCOMPARE(runs.at(0).mid(11), QByteArray("NX41\r"));
    }

    void lateAnswer()
    {
        Instrument instrument(defaultProfile());
        Faults faults;
        // An empty command list delays every answer; the check below shows 300 means milliseconds
        // (at least 300,000,000 ns).
        faults.delay = {300, {}};
        instrument.setFaults(faults);
        SimulatorDevice device(instrument);
        QVERIFY(device.open(QIODevice::ReadWrite));
        Receiver receiver(device);
        device.write("R001\r");
        QTRY_COMPARE_WITH_TIMEOUT(receiver.bytes, QByteArray("NX41\r"), kTimeoutMs);
        QVERIFY(receiver.arrivals.first().first >= 300'000'000);
    }

    // At 9600 bit/s no byte arrives before the line could have carried it.
    void pacedAtTheBaudRate()
    {
        Instrument instrument(defaultProfile());
        // 9600 bit/s at 10 bits per byte is 960 bytes/s, the rate used in the checks below.
        instrument.setBaud(9600);
        SimulatorDevice device(instrument);
        QVERIFY(device.open(QIODevice::ReadWrite));
        Receiver receiver(device);
        device.write("R30200000\r");
        QTRY_COMPARE_WITH_TIMEOUT(receiver.bytes.size(), 215, kTimeoutMs);
        QCOMPARE(receiver.bytes.back(), '\r');
        for (const auto& [ns, total] : receiver.arrivals)
            QVERIFY2(total <= ns * 960 / 1'000'000'000 + 1,
                     qPrintable(u"%1 bytes after %2 ns"_s.arg(total).arg(ns)));
        QCOMPARE(receiver.arrivals.last().second, 215);
        // 215 bytes at 960 bytes/s take about 223,958,333 ns; the last arrival must be no more
        // than 1 ms before that.
        QVERIFY(receiver.arrivals.last().first >= 215LL * 1'000'000'000 / 960 - 1'000'000);
    }

    // The command's own ten bytes take their time on a paced line before the
    // instrument can answer: the answer's first byte comes no sooner than 11
    // byte times (10 in, 1 out) after the write; of two commands written at
    // once the second answer ends no sooner than 14 byte times after it.
    void pacedCommandsTakeTheirTimeToArrive()
    {
        Instrument instrument(defaultProfile());
        instrument.setBaud(9600);
        SimulatorDevice device(instrument);
        QVERIFY(device.open(QIODevice::ReadWrite));
        Receiver receiver(device);
        device.write("R30200000\r");
        QTRY_VERIFY_WITH_TIMEOUT(!receiver.arrivals.isEmpty(), kTimeoutMs);
        // 11 byte times at 960 bytes/s is about 11,458,333 ns after the write.
        QVERIFY2(receiver.arrivals.first().first >= 11LL * 1'000'000'000 / 960,
                 qPrintable(u"first byte after %1 ns"_s.arg(receiver.arrivals.first().first)));
        QTRY_COMPARE_WITH_TIMEOUT(receiver.bytes.size(), 215, kTimeoutMs);

        // A fresh line, so that the receiver's clock starts with the write.
        Instrument other(defaultProfile());
        other.setBaud(9600);
        SimulatorDevice otherDevice(other);
        QVERIFY(otherDevice.open(QIODevice::ReadWrite));
        Receiver second(otherDevice);
        otherDevice.write("R001\rR007\r");
        QTRY_COMPARE_WITH_TIMEOUT(second.bytes, QByteArray("NX41\rVKM\r"), kTimeoutMs);
        // "R001\r" in (5), "NX41\r" out (5) while "R007\r" comes in, "VKM\r" out (4).
        QVERIFY2(second.arrivals.last().first >= 14LL * 1'000'000'000 / 960,
                 qPrintable(u"last byte after %1 ns"_s.arg(second.arrivals.last().first)));
    }

    // The wake-up comes from the event loop, once, and not before its time;
    // arming it again replaces the pending one.
    void preciseWakeFiresOnceNotEarly()
    {
        PreciseWake wake;
        QSignalSpy fired(&wake, &PreciseWake::fired);
        QElapsedTimer clock;
        clock.start();
        // This 1 s wake-up must never fire, because the next start replaces it.
        wake.start(1'000'000'000); // replaced below
        wake.start(3'000'000);
        QVERIFY(wake.isActive());
        QCOMPARE(fired.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(fired.size(), 1, kTimeoutMs);
        // The argument is in nanoseconds; firing before 3 ms have passed would fail here.
        QVERIFY(clock.nsecsElapsed() >= 3'000'000);
        QVERIFY(!wake.isActive());

        // Even a zero delay does not fire inside start(); it comes on a later event loop turn.
        wake.start(0);
        QCOMPARE(fired.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(fired.size(), 2, kTimeoutMs);
        QVERIFY(!wake.isActive());
    }

    // A paced answer comes in packets of 62 bytes, never a byte before the
    // line could have carried it (after the command's own ten bytes): 215
    // bytes in at most four pieces (a late wake-up may join two).
    void pacedAnswersComeInPackets()
    {
        Instrument instrument(defaultProfile());
        // 115200 bit/s is 11,520 bytes/s, so one byte takes about 86,806 ns.
        instrument.setBaud(115200);
        SimulatorDevice device(instrument);
        QVERIFY(device.open(QIODevice::ReadWrite));
        Receiver receiver(device);
        device.write("R30200000\r");
        // A real event loop: QTRY's polling sleeps between its turns.
        QEventLoop loop;
        connect(&device, &QIODevice::readyRead, &loop, [&] {
            // Quits as soon as the whole 215-byte answer is in, so no extra polling delay joins
            // packets.
            if (receiver.bytes.size() >= 215)
                loop.quit();
        });
        // Bounds the loop so that a missing answer fails the checks instead of hanging the test.
        QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        QCOMPARE(receiver.bytes.size(), 215);
        QVERIFY2(receiver.chunks.size() <= 4,
                 qPrintable(u"%1 pieces"_s.arg(receiver.chunks.size())));
        for (qsizetype i = 0; i + 1 < receiver.chunks.size(); ++i)
            QCOMPARE(receiver.chunks[i].size() % 62, 0);
        for (const auto& [ns, total] : receiver.arrivals)
            QVERIFY2(total <= (ns - 10 * 86'806) * 11'520 / 1'000'000'000 + 1,
                     qPrintable(u"%1 bytes after %2 ns"_s.arg(total).arg(ns)));
    }

    // The totals count what went over the line: lines, bytes in with their
    // terminators, answer bytes out (a line without answer adds none).
    void theTotalsCountTheLine()
    {
        Instrument instrument(defaultProfile());
        SimulatorDevice device(instrument);
        QVERIFY(device.open(QIODevice::ReadWrite));
        // Two lines are unknown commands: one long and one short, and each gets "?\r".
        device.write("R001\rOPENBTTDA\rR7\r");
        QTRY_COMPARE_WITH_TIMEOUT(device.bytesAvailable(), 7, kTimeoutMs);
        QCOMPARE(device.readAll(), QByteArray("NX41\r?\r"));
        QCOMPARE(instrument.totals().commands, 3);
        // 18 = 5 + 10 + 3 bytes in, each line counted with its "\r".
        QCOMPARE(instrument.totals().bytesIn, 18);
        // 7 = 5 bytes for the R001 answer plus 2 for the one "?\r" that was sent.
        QCOMPARE(instrument.totals().bytesOut, 7);
    }
};

FLUXPORT_TEST_MAIN(TestSimLine)
#include "tst_sim_line.moc"
