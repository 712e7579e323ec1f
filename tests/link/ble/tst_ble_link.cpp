// The Bluetooth LE link form's logic over a fake RN4020 module: discovery,
// opening and readiness, chunking and pacing of writes, answers assembled
// from notifications, the time-out and the error latch, failed and missing
// write confirmations, lost links and reconnects, shutdown.
#include "FakeBleTransport.h"
#include "common/DiagnosticLog.h"
#include "common/MessageSink.h"
#include "link/ble/TFormbtle.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QTimer>

using namespace fluxport;
using namespace fluxport::link::ble;
using namespace fluxport::bletest;
using Kind = common::RecordingMessageSink::Kind;
using Confirmations = FakeBleTransport::Confirmations;

namespace {

const BleDeviceInfo kAnalyser{QStringLiteral("TA0042"), QStringLiteral("00:1E:C0:00:00:42")};

// Short ticks for the tests that wait for a time-out; the ones that expect an
// answer keep the production wait (100 ticks of 100 ms) so a loaded machine
// cannot make them fail.
constexpr BleTiming kShortWait{5, std::chrono::milliseconds(20)};

struct Rig
{
    common::RecordingMessageSink messages;
    common::DiagnosticLog log;
    FakeBleTransport module;
    std::unique_ptr<TFormbtle> form;

    explicit Rig(BleTiming timing = {})
        : form(std::make_unique<TFormbtle>(module, log, messages, timing))
    {}

    // Opens the analyser and waits until the data path is ready; the empty
    // write of the set-up is forgotten.
    bool open()
    {
        QString error;
        if (!form->BTOpen(kAnalyser, {}, &error))
            return false;
        if (!QTest::qWaitFor([this] { return form->bMldpReady(); }, 5000))
            return false;
        // Let the empty write's confirmation arrive.
        if (!QTest::qWaitFor([this] { return form->bReadyToWrite(); }, 5000))
            return false;
        module.clearWrites();
        log.clear();
        return true;
    }
    QStringList infos() const { return messages.texts(Kind::Info); }
};

QByteArray echoOk(const QByteArray&)
{
    return QByteArrayLiteral("OK\r");
}

} // namespace

class TestBleLink : public QObject
{
    Q_OBJECT
private slots:
    void idleAtStart()
    {
        Rig rig;
        QVERIFY(!rig.form->IsConnected());
        QVERIFY(!rig.form->bMldpReady());
        QVERIFY(!rig.form->bError());
        QVERIFY(!rig.form->bConnected());
        QVERIFY(!rig.form->bShutdown());
        QVERIFY(rig.form->bReadyToWrite());
        QVERIFY(!rig.form->mDevice());
        // Nothing to disconnect: the control characteristic was never found.
        rig.form->Disconnect();
        QCOMPARE(rig.module.disconnectCalls(), 0);
        QVERIFY(!rig.form->write(QStringLiteral("R001")));
        QVERIFY(rig.module.writes().isEmpty());
    }

    void discoveryReportsDevices()
    {
        Rig rig;
        rig.module.addAdvertiser(kAnalyser);
        rig.module.addAdvertiser({QStringLiteral("Kettle"), QStringLiteral("11:22:33:44:55:66")});
        QSignalSpy found(rig.form.get(), &TFormbtle::deviceDiscoveredLE);
        QVERIFY(rig.form->BTinit(3000));
        QTRY_VERIFY(rig.log.lines().contains(QStringLiteral("discovery end")));
        QCOMPARE(found.count(), 2);
        QCOMPARE(found.at(0).at(0).value<BleDeviceInfo>(), kAnalyser);
        QCOMPARE(rig.log.lines(), (QStringList{QStringLiteral("discovery device: TA0042"),
                                               QStringLiteral("discovery device: Kettle"),
                                               QStringLiteral("discovery end")}));
        QVERIFY(rig.messages.entries().isEmpty());
    }

    void bluetoothOff()
    {
        Rig rig;
        rig.module.setAdapterOn(false);
        QVERIFY(!rig.form->BTinit(3000));
        QCOMPARE(rig.infos(), QStringList{QStringLiteral("Bitte Bluetooth einschalten!")});
        QCOMPARE(rig.module.discoveryStarts(), 0);
    }

    void discoveryRefused()
    {
        Rig rig;
        rig.module.setDiscoveryStarts(false);
        QVERIFY(!rig.form->BTinit(3000));
        QCOMPARE(rig.infos(), QStringList{QStringLiteral(
                                  "BrowseDevices.StartDiscovery konnte nicht gestartet werden")});
    }

    // After service discovery the module gets one empty write, then the data
    // path is ready; the services are listed in the log.
    void openingMakesTheLinkReady()
    {
        Rig rig;
        QSignalSpy ready(rig.form.get(), &TFormbtle::readyChanged);
        QVERIFY(rig.form->BTOpen(kAnalyser));
        QVERIFY(!rig.form->bMldpReady());
        QCOMPARE(rig.module.connects(), QList<BleDeviceInfo>{kAnalyser});
        QVERIFY(rig.module.rediscoverOnReconnect());
        QTRY_VERIFY(rig.form->bMldpReady());
        QCOMPARE(ready.count(), 1);
        QVERIFY(rig.form->bConnected());
        QVERIFY(rig.form->IsConnected());
        QVERIFY(rig.module.notificationsOn());
        QCOMPARE(rig.module.dataWrites(), QList<QByteArray>{QByteArray()});
        QCOMPARE(rig.log.lines().size(), 3);
        QCOMPARE(rig.log.lines().at(0),
                 QStringLiteral("1:Generic Access:{00001800-0000-1000-8000-00805F9B34FB}"));
        QCOMPARE(rig.log.lines().at(1),
                 QStringLiteral("2:Unknown Service:{00035B03-58E6-07DD-021A-08123A000300}"));
        QVERIFY(rig.log.lines().at(2).startsWith(QStringLiteral("start: 0 ")));
        QVERIFY(rig.messages.entries().isEmpty());
    }

    void openRefusedByThePlatform()
    {
        Rig rig;
        rig.module.setConnectRefusal(QStringLiteral("not paired"));
        QString error;
        QVERIFY(!rig.form->BTOpen(kAnalyser, {}, &error));
        QCOMPARE(error, QStringLiteral("not paired"));
        QVERIFY(rig.log.lines().contains(QStringLiteral("open error: TA0042: not paired")));
        QVERIFY(!rig.form->bMldpReady());
    }

    void chunksAndPacing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QList<QByteArray>>("chunks");
        // Per chunk: writes not yet confirmed when it went out. 0 after a
        // chunk whose confirmation was waited for.
        QTest::addColumn<QList<int>>("unconfirmedBefore");
        // The last chunk's confirmation was waited for too (a W command's
        // chunks are, except a chunk holding the terminator alone).
        QTest::addColumn<bool>("lastWaited");

        QTest::newRow("short command, not paced")
            << "R001" << QList<QByteArray>{"R001\r"} << QList<int>{0} << false;
        QTest::newRow("16 characters: terminator alone, not waited for")
            << "R305000000000001" << QList<QByteArray>{"R305000000000001", "\r"} << QList<int>{0, 1}
            << false;
        QTest::newRow("W of 16 characters: first chunk waited for")
            << "W303456789012345" << QList<QByteArray>{"W303456789012345", "\r"} << QList<int>{0, 0}
            << false;
        QTest::newRow("W of 31 with terminator: both chunks waited for")
            << "W3031  0\\K-1 Hauptstr. 12 Kiel"
            << QList<QByteArray>{"W3031  0\\K-1 Hau", "ptstr. 12 Kiel\r"} << QList<int>{0, 0}
            << true;
        QTest::newRow("W of 33 with terminator: first two chunks waited for")
            << "W3031  0\\K-1 Hauptstrasse 12 Kie"
            << QList<QByteArray>{"W3031  0\\K-1 Hau", "ptstrasse 12 Kie", "\r"}
            << QList<int>{0, 0, 0} << false;
        QTest::newRow("other command of 32 characters + terminator")
            << "R3031000012345678901234567890123"
            << QList<QByteArray>{"R303100001234567", "8901234567890123", "\r"}
            << QList<int>{0, 1, 2} << false;
        QTest::newRow("Windows-1252, unknown character as ?")
            << QStringLiteral("W303Müller€Ω")
            << QList<QByteArray>{QByteArray("W303M\xFCller\x80?\r")} << QList<int>{0} << true;
        QTest::newRow("empty command") << "" << QList<QByteArray>{"\r"} << QList<int>{0} << false;
    }
    void chunksAndPacing()
    {
        QFETCH(QString, command);
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<int>, unconfirmedBefore);
        QFETCH(bool, lastWaited);

        Rig rig;
        QVERIFY(rig.open());
        rig.form->BTTDA(command, true);
        QVERIFY(!rig.form->bError());
        QCOMPARE(rig.module.dataWrites(), chunks);
        QList<int> unconfirmed;
        for (const FakeBleTransport::Write& write : rig.module.writes())
            unconfirmed.append(write.unconfirmedBefore);
        QCOMPARE(unconfirmed, unconfirmedBefore);
        // A chunk not waited for still has its confirmation due.
        QCOMPARE(rig.form->bReadyToWrite(), lastWaited);
        QCOMPARE(rig.log.lines().size(), 2);
        QVERIFY(rig.log.lines().at(0).startsWith(
            QStringLiteral("start: ") + QString::number(command.size() + 1) + QStringLiteral(" ")));
        QCOMPARE(rig.log.lines().at(1), command);
    }

    // A W command whose chunks are confirmed only when the test says so: the
    // second chunk goes out only after the first was confirmed.
    void writeWaitsForTheConfirmation()
    {
        Rig rig;
        QVERIFY(rig.open());
        rig.module.setConfirmations(Confirmations::Hold);
        QTimer::singleShot(50, &rig.module, [&rig] {
            QCOMPARE(rig.module.dataWrites().size(), 1);
            rig.module.releaseConfirmations();
        });
        rig.form->BTTDA(QStringLiteral("W303456789012345"), true);
        QVERIFY(!rig.form->bError());
        QCOMPARE(rig.module.dataWrites(), (QList<QByteArray>{"W303456789012345", "\r"}));
    }

    void answers_data()
    {
        QTest::addColumn<QList<QByteArray>>("notifications");
        QTest::addColumn<QString>("answer");
        QTest::newRow("one notification") << QList<QByteArray>{"NX41\r"} << "NX41";
        QTest::newRow("split anywhere")
            << QList<QByteArray>{"20", "21030", "042\r"} << "2021030042";
        QTest::newRow("terminator alone at the end")
            << QList<QByteArray>{"00012000080001200003", "\r"} << "00012000080001200003";
        QTest::newRow("inner terminator stays") << QList<QByteArray>{"AB\rC", "D\r"} << "AB\rCD";
        QTest::newRow("Windows-1252 bytes")
            << QList<QByteArray>{QByteArray("M\xFCller \x80\r")} << QStringLiteral("Müller €");
        // As on the serial line (an instrument without a ZIV identifier
        // answers so).
        QTest::newRow("bare terminator is an empty answer") << QList<QByteArray>{"\r"} << "";
    }
    void answers()
    {
        QFETCH(QList<QByteArray>, notifications);
        QFETCH(QString, answer);

        Rig rig;
        QVERIFY(rig.open());
        rig.module.setResponder([&rig, notifications](const QByteArray&) {
            for (const QByteArray& piece : notifications)
                rig.module.notify(piece);
            return QByteArray();
        });
        QCOMPARE(rig.form->BTTDA(QStringLiteral("R004"), false), answer);
        QVERIFY(!rig.form->bError());
        QVERIFY(rig.form->answer_arrived());
        const bool bare = answer.isEmpty();
        QCOMPARE(rig.log.lines().size(), bare ? 3 : 2);
        QCOMPARE(rig.log.lines().at(1), QStringLiteral("R004"));
        if (bare)
            QVERIFY(rig.log.lines().at(2).startsWith(QStringLiteral("result: ")));
    }

    // Text that arrived between transactions is dropped when the next begins.
    void staleTextIsDropped()
    {
        Rig rig;
        QVERIFY(rig.open());
        rig.module.notify("stale\r");
        QTRY_COMPARE(rig.form->dataPath().received().toByteArray(), QByteArray("stale\r"));
        rig.module.setResponder([](const QByteArray&) { return QByteArrayLiteral("fresh\r"); });
        QCOMPARE(rig.form->BTTDA(QStringLiteral("R001"), false), QStringLiteral("fresh"));
    }

    // Nothing comes back: after the ticks the transaction fails, and the
    // latch makes every further one fail at once without writing, until the
    // link is set up again.
    void timeOutLatches()
    {
        Rig rig(kShortWait);
        QVERIFY(rig.open());
        QCOMPARE(rig.form->BTTDA(QStringLiteral("R001"), false), QString());
        QVERIFY(rig.form->bError());
        QVERIFY(!rig.form->answer_arrived());
        QCOMPARE(rig.form->iTimeoutCnt(), 0);
        QCOMPARE(rig.module.dataWrites().size(), 1);

        rig.module.setResponder(echoOk);
        QCOMPARE(rig.form->BTTDA(QStringLiteral("R004"), false), QString());
        QVERIFY(rig.form->bError());
        QCOMPARE(rig.module.dataWrites().size(), 1);
        QVERIFY(rig.messages.entries().isEmpty());

        // A reconnect finds the control characteristic again.
        rig.module.dropLink();
        QTRY_VERIFY(!rig.form->bMldpReady());
        rig.module.comeBack();
        QTRY_VERIFY(rig.form->bMldpReady());
        QVERIFY(!rig.form->bError());
        rig.form->setDisconnectedError(false);
        QCOMPARE(rig.form->BTTDA(QStringLiteral("R004"), false), QStringLiteral("OK"));
    }

    void partialAnswerTimesOut()
    {
        Rig rig(kShortWait);
        QVERIFY(rig.open());
        rig.module.setResponder([](const QByteArray&) { return QByteArrayLiteral("NX4"); });
        QCOMPARE(rig.form->BTTDA(QStringLiteral("R001"), false), QString());
        QVERIFY(rig.form->bError());
    }

    void noAnswerAwaited()
    {
        Rig rig(kShortWait);
        QVERIFY(rig.open());
        QCOMPARE(rig.form->BTTDA(QStringLiteral("OPENBTTDA"), true), QString());
        QVERIFY(!rig.form->bError());
        QCOMPARE(rig.module.dataWrites(), QList<QByteArray>{"OPENBTTDA\r"});
    }

    // A confirmation that never comes ends the wait after the transaction's
    // ticks: the rest of the command is not written and the caller sees
    // bError.
    void lostConfirmation()
    {
        Rig rig(kShortWait);
        QVERIFY(rig.open());
        rig.module.setResponder(echoOk);
        rig.module.setConfirmations(Confirmations::Lose);
        QCOMPARE(rig.form->BTTDA(QStringLiteral("W3031  0\\K-1 Hauptstrasse 12"), false),
                 QString());
        QVERIFY(rig.form->bError());
        QCOMPARE(rig.module.dataWrites(), QList<QByteArray>{"W3031  0\\K-1 Hau"});
        QVERIFY(rig.log.lines().contains(QStringLiteral("write confirmation missing")));
    }

    void refusedConfirmation()
    {
        Rig rig;
        QVERIFY(rig.open());
        rig.module.setResponder(echoOk);
        rig.module.setConfirmations(Confirmations::Error, 3);
        QCOMPARE(rig.form->BTTDA(QStringLiteral("W3031  0\\K-1 Hauptstrasse 12"), false),
                 QString());
        QVERIFY(rig.form->bError());
        QCOMPARE(rig.module.dataWrites(), QList<QByteArray>{"W3031  0\\K-1 Hau"});
    }

    // A refused write of an unpaced command ends the answer wait as an error
    // (the module answers nothing it did not get).
    void refusedUnpacedWriteEndsTheWait()
    {
        Rig rig; // production wait: the test would take 10 s if it did not end
        QVERIFY(rig.open());
        rig.module.setConfirmations(Confirmations::Error, 3);
        QCOMPARE(rig.form->BTTDA(QStringLiteral("R001"), false), QString());
        QVERIFY(rig.form->bError());
        QVERIFY(rig.form->iTimeoutCnt() > 0);
    }

    void linkLostDuringTheWait()
    {
        Rig rig;
        QVERIFY(rig.open());
        rig.module.setResponder([&rig](const QByteArray&) {
            rig.module.dropLink();
            return QByteArray();
        });
        QCOMPARE(rig.form->BTTDA(QStringLiteral("R001"), false), QString());
        QVERIFY(rig.form->bError());
        QVERIFY(rig.form->iTimeoutCnt() > 0);
        QVERIFY(!rig.form->bMldpReady());
        QVERIFY(rig.form->disconnectedError());
        // While the loss is not yet told, nothing is sent.
        const qsizetype written = rig.module.writes().size();
        rig.form->setBError(false);
        rig.form->BTTDA(QStringLiteral("R004"), false);
        QVERIFY(rig.form->bError());
        QCOMPARE(rig.module.writes().size(), written);
    }

    // The program's own disconnect is no lost link.
    void requestedDisconnect()
    {
        Rig rig;
        QVERIFY(rig.open());
        rig.form->Disconnect();
        QCOMPARE(rig.module.disconnectCalls(), 1);
        QTRY_VERIFY(!rig.form->bMldpReady());
        QVERIFY(!rig.form->disconnectedError());
        QVERIFY(!rig.form->IsConnected());
        // The transport refuses writes now: at once an error, no wait.
        QCOMPARE(rig.form->BTTDA(QStringLiteral("R001"), false), QString());
        QVERIFY(rig.form->bError());
    }

    void reconnectMakesTheLinkReadyAgain()
    {
        Rig rig;
        QVERIFY(rig.open());
        rig.module.setResponder(echoOk);
        rig.module.dropLink();
        QTRY_VERIFY(!rig.form->bMldpReady());
        rig.module.comeBack();
        QTRY_VERIFY(rig.form->bMldpReady());
        QVERIFY(rig.form->IsConnected());
        // The set-up's empty write again.
        QCOMPARE(rig.module.dataWrites(), QList<QByteArray>{QByteArray()});
        QVERIFY(rig.module.notificationsOn());
        rig.form->setDisconnectedError(false);
        QCOMPARE(rig.form->BTTDA(QStringLiteral("R001"), false), QStringLiteral("OK"));
        QVERIFY(!rig.form->bError());
    }

    // A custom disconnect callback replaces the built-in one.
    void customDisconnectCallback()
    {
        Rig rig;
        int calls = 0;
        QVERIFY(rig.form->BTOpen(kAnalyser, [&calls](QObject*) { ++calls; }));
        QTRY_VERIFY(rig.form->bMldpReady());
        rig.module.dropLink();
        QTRY_COMPARE(calls, 1);
        QVERIFY(rig.form->bMldpReady());
    }

    void readErrorShowsABox()
    {
        Rig rig;
        QVERIFY(rig.open());
        rig.module.readError(5);
        QTRY_COMPARE(rig.infos(),
                     QStringList{QStringLiteral("Error reading Characteristic MLDP Data: 5")});
        QVERIFY(rig.form->dataPath().received().isEmpty());
    }

    void withoutMldpService()
    {
        Rig rig(kShortWait);
        rig.module.setServices({FakeBleTransport::mldpServices().at(0)});
        QVERIFY(rig.form->BTOpen(kAnalyser));
        QTRY_VERIFY(rig.form->bMldpReady());
        QVERIFY(!rig.form->mDataMldp());
        QVERIFY(!rig.form->bConnected());
        QVERIFY(rig.module.writes().isEmpty());
        QVERIFY(!rig.form->write(QStringLiteral("R001")));
        QCOMPARE(rig.form->BTTDA(QStringLiteral("R001"), false), QString());
        QVERIFY(rig.form->bError());
        rig.form->Disconnect();
        QCOMPARE(rig.module.disconnectCalls(), 0);
    }

    // Closing the program ends the wait at once; the transaction is no error
    // unless the link already was in error, and nothing more is written.
    void shutdownEndsTheWait()
    {
        Rig rig;
        QVERIFY(rig.open());
        QTimer::singleShot(20, rig.form.get(), [&rig] { rig.form->setShutdown(true); });
        QCOMPARE(rig.form->BTTDA(QStringLiteral("R001"), false), QString());
        QVERIFY(!rig.form->bError());
        QVERIFY(rig.form->iTimeoutCnt() > 0);

        QCOMPARE(rig.form->BTTDA(QStringLiteral("R004"), false), QString());
        QVERIFY(!rig.form->bError());
        QCOMPARE(rig.module.dataWrites(), QList<QByteArray>{"R001\r"});
        rig.form->setShutdown(false);
        QVERIFY(rig.form->bShutdown());
    }

    void shutdownEndsTheConfirmationWait()
    {
        Rig rig;
        QVERIFY(rig.open());
        rig.module.setConfirmations(Confirmations::Lose);
        QTimer::singleShot(20, rig.form.get(), [&rig] { rig.form->setShutdown(true); });
        rig.form->BTTDA(QStringLiteral("W3031  0\\K-1 Hauptstrasse 12"), false);
        QVERIFY(!rig.form->bError());
        QCOMPARE(rig.module.dataWrites().size(), 1);
    }

    void destroyedDuringTheWait()
    {
        Rig rig;
        QVERIFY(rig.open());
        QTimer::singleShot(20, &rig.module, [&rig] { rig.form.reset(); });
        TFormbtle* const form = rig.form.get();
        const QString answer = form->BTTDA(QStringLiteral("R001"), false);
        QVERIFY(answer.isEmpty());
        QVERIFY(!rig.form);
    }

    void timerCountsDown()
    {
        Rig rig(kShortWait);
        rig.form->Timer1Timer();
        QCOMPARE(rig.form->iTimeoutCnt(), 0);
        QVERIFY(rig.form->Timer1().isActive());
        QCOMPARE(rig.form->Timer1().interval(), 20);
        Rig production;
        QCOMPARE(production.form->Timer1().interval(), 100);
    }
};

FLUXPORT_TEST_MAIN(TestBleLink)
#include "tst_ble_link.moc"
