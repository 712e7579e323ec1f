// Transactions of the instrument protocol over the Bluetooth LE code path:
// the command transaction (InstrumentLink with Bluetooth LE selected) hands
// every command to the link form, whose chunks reach the simulated analyser
// through a fake RN4020 module; the answers come back as notifications of at
// most 20 bytes.
#include "FakeBleTransport.h"
#include "common/DiagnosticLog.h"
#include "common/MessageSink.h"
#include "link/InstrumentLink.h"
#include "link/ble/TFormbtle.h"
#include "simulator/BuiltinProfiles.h"
#include "simulator/Instrument.h"
#include "support/TestMain.h"

using namespace fluxport;
using namespace fluxport::link::ble;
using namespace fluxport::bletest;

namespace {

// Name and address handed to BTOpen by every rig; no test reads them back.
const BleDeviceInfo kAnalyser{QStringLiteral("TA0042"), QStringLiteral("00:1E:C0:00:00:42")};

// Returns n spaces; the customer record below is padded with them to its fixed 121 characters (3 +
// 13 + 19 + 86).
QString blanks(int n)
{
    return QString(n, u' ');
}

// Members are built in declaration order, so the module, log and sink exist before the form's
// constructor takes them. The link is built last and destroyed first, so it never outlives the
// form it is given as its channel.
struct Rig
{
    common::RecordingMessageSink messages;
    common::DiagnosticLog log;
    sim::Instrument instrument{sim::defaultProfile()};
    FakeBleTransport module;
    TFormbtle form;
    link::InstrumentLink link{messages, log};

    // The instrument is attached so chunks the module receives reach the simulator. The nx41 flag
    // starts cleared so a test can see OpenRs232 set it.
    explicit Rig(BleTiming timing = {})
        : form(module, log, messages, timing)
    {
        module.attachInstrument(instrument);
        link.setBleChannel(&form);
        link.setBleSelected(true);
        link.set_flag_nx41_modus(false);
    }
    // Fails at once when BTOpen refuses. Otherwise it runs the event loop for up to 5000 ms until
    // the form reports both MLDP readiness and the connection.
    bool open()
    {
        if (!form.BTOpen(kAnalyser))
            return false;
        return QTest::qWaitFor([this] { return form.bMldpReady() && form.IsConnected(); }, 5000);
    }
    // Folds a failed transaction into the marker "<error>", so one QCOMPARE checks both success
    // and the answer.
    QString tda(const QString& command)
    {
        link.Tda(command);
        return link.TdaError() ? QStringLiteral("<error>") : link.Answer();
    }
};

} // namespace

class TestBleSim : public QObject
{
    Q_OBJECT
private slots:
    // Over Bluetooth LE, OpenRs232 and CloseRs232 put OPENBTTDA and CLOSEBTTDA on the wire around
    // the commands, and OpenRs232 sets the nx41 flag that the rig cleared.
    void identityAndCounts()
    {
        Rig rig;
        QVERIFY(rig.open());
        rig.link.OpenRs232();
        QVERIFY(rig.link.flag_nx41_modus());
        QVERIFY(!rig.link.TdaError());
        QCOMPARE(rig.tda(QStringLiteral("R001")), QStringLiteral("NX41"));
        QCOMPARE(rig.tda(QStringLiteral("R007")), QStringLiteral("VKM"));
        QCOMPARE(rig.tda(QStringLiteral("R004")), QStringLiteral("2021030042"));
        QCOMPARE(rig.tda(QStringLiteral("R301")), QStringLiteral("00012000080001200003"));
        rig.link.CloseRs232();
        // Polled, because the closing line reaches the simulator only as the event loop runs.
        QTRY_COMPARE(rig.instrument.wireLog(),
                     (QStringList{QStringLiteral("OPENBTTDA"), QStringLiteral("R001"),
                                  QStringLiteral("R007"), QStringLiteral("R004"),
                                  QStringLiteral("R301"), QStringLiteral("CLOSEBTTDA")}));
        QVERIFY(rig.messages.entries().isEmpty());
    }

    // With Bluetooth LE selected the serial port is never touched: the link
    // selection sends the link-control lines without awaiting an answer, the
    // drains do nothing, and TdaError follows bError after every
    // transaction, latch or not.
    void routing()
    {
        Rig rig(BleTiming{5, std::chrono::milliseconds(20)});
        QStringList asked;
        // The factory records every serial device name requested; the empty list at the end shows
        // none was asked for.
        rig.link.setDeviceFactory([&asked](const QString& name) {
            asked.append(name);
            return std::unique_ptr<QIODevice>();
        });
        QStringList sent;
        QStringList answers;
        connect(&rig.link, &link::InstrumentLink::commandSent,
                [&sent](const QString& command) { sent.append(command); });
        // answerReceived fires only for answered commands, so the failed R302 appears in sent and
        // on the wire but not among the answers.
        connect(&rig.link, &link::InstrumentLink::answerReceived,
                [&answers](const QString& answer) { answers.append(answer); });
        QVERIFY(rig.open());

        rig.link.OpenRs232();
        QVERIFY(rig.link.flag_nx41_modus());
        QVERIFY(!rig.link.TdaError());
        QCOMPARE(rig.tda(QStringLiteral("R001")), QStringLiteral("NX41"));
        rig.link.ClearAnswer();
        rig.link.Clearrs232();
        QCOMPARE(rig.tda(QStringLiteral("R007")), QStringLiteral("VKM"));

        sim::Faults faults;
        faults.silent.on = QStringList{QStringLiteral("R302")};
        rig.instrument.setFaults(faults);
        QCOMPARE(rig.tda(QStringLiteral("R302")), QStringLiteral("<error>"));
        QVERIFY(rig.link.Answer().isEmpty());
        // The failure leaves the form's bError latch set. It is cleared by hand here, because
        // while it is set no further command is sent (see silentInstrument).
        QVERIFY(rig.form.bError());
        rig.form.setBError(false);
        QCOMPARE(rig.tda(QStringLiteral("R004")), QStringLiteral("2021030042"));
        rig.link.CloseRs232();

        const QStringList expected{QStringLiteral("OPENBTTDA"), QStringLiteral("R001"),
                                   QStringLiteral("R007"),      QStringLiteral("R302"),
                                   QStringLiteral("R004"),      QStringLiteral("CLOSEBTTDA")};
        QCOMPARE(sent, expected);
        QTRY_COMPARE(rig.instrument.wireLog(), expected);
        QCOMPARE(answers, (QStringList{QStringLiteral("NX41"), QStringLiteral("VKM"),
                                       QStringLiteral("2021030042")}));
        QVERIFY(asked.isEmpty());
        QVERIFY(!rig.link.Rs232().ComOpen);
        QVERIFY(rig.messages.entries().isEmpty());
    }

    // A customer record written in paced chunks and read back in several
    // notifications.
    void writeAndReadBackACustomer()
    {
        Rig rig;
        QVERIFY(rig.open());
        const QString customer =
            QStringLiteral("K-1") + blanks(13) + QStringLiteral("Müller & Söhne GmbH") + blanks(86);
        QCOMPARE(customer.size(), 121);
        const QString command = QStringLiteral("W3031  0\\") + customer;

        rig.link.OpenRs232();
        QCOMPARE(rig.tda(QStringLiteral("W3141592653")), QStringLiteral("OK"));
        QCOMPARE(rig.tda(QStringLiteral("W271828182")), QStringLiteral("OK"));
        // Drops the writes of the two preceding commands so the counts below cover only the
        // record.
        rig.module.clearWrites();
        QCOMPARE(rig.tda(command), QStringLiteral("OK"));
        // 131 characters with the terminator: nine chunks, each one waited for.
        QCOMPARE(rig.module.dataWrites().size(), 9);
        for (const FakeBleTransport::Write& write : rig.module.writes())
            QCOMPARE(write.unconfirmedBefore, 0);
        // The read-back ends with the full 121-character record, so nothing was lost in the paced
        // chunks or in the answer split across notifications.
        QCOMPARE(rig.tda(QStringLiteral("R30310000")), QStringLiteral("1  0\\") + customer);
        // This differs from the count answer in identityAndCounts, so the writes above changed the
        // simulated instrument's state.
        QCOMPARE(rig.tda(QStringLiteral("R301")), QStringLiteral("00000000010000000003"));
        rig.link.CloseRs232();
        // The instrument saw the record as one whole line, so the chunks were joined again in
        // order.
        QVERIFY(rig.instrument.wireLog().contains(command));
    }

    // The instrument keeps silent: the transaction fails after its ticks and
    // the latch keeps every further one from being sent, until a reconnect.
    void silentInstrument()
    {
        Rig rig(BleTiming{5, std::chrono::milliseconds(20)});
        QVERIFY(rig.open());
        sim::Faults faults;
        faults.silent.on = QStringList{QStringLiteral("R004")};
        rig.instrument.setFaults(faults);
        QCOMPARE(rig.tda(QStringLiteral("R001")), QStringLiteral("NX41"));
        QCOMPARE(rig.tda(QStringLiteral("R004")), QStringLiteral("<error>"));
        QCOMPARE(rig.tda(QStringLiteral("R301")), QStringLiteral("<error>"));
        // R301 is missing from the wire, so the latch stopped it before sending. There is no
        // OPENBTTDA because this test never calls OpenRs232.
        QTRY_COMPARE(rig.instrument.wireLog(),
                     (QStringList{QStringLiteral("R001"), QStringLiteral("R004")}));
        QVERIFY(rig.messages.entries().isEmpty());

        // Dropping and restoring the link takes MLDP readiness away and brings it back. The
        // disconnect error is then cleared by hand before the next transaction.
        rig.module.dropLink();
        QTRY_VERIFY(!rig.form.bMldpReady());
        rig.module.comeBack();
        QTRY_VERIFY(rig.form.bMldpReady());
        rig.form.setDisconnectedError(false);
        QCOMPARE(rig.tda(QStringLiteral("R301")), QStringLiteral("00012000080001200003"));
    }

    // Answers that leave the instrument in pieces with pauses.
    void answersInPieces()
    {
        Rig rig;
        QVERIFY(rig.open());
        sim::Faults faults;
        // The instrument emits three bytes at a time with 5 ms pauses, and the module delivers
        // notifications of 1 and 2 bytes. R004's eleven bytes with the terminator leave as 3+3+3+2
        // and must still join into one answer.
        faults.split.pieceBytes = 3;
        faults.split.pauseMs = 5;
        rig.instrument.setFaults(faults);
        rig.module.setNotificationSizes({1, 2});
        QCOMPARE(rig.tda(QStringLiteral("R004")), QStringLiteral("2021030042"));
        QCOMPARE(rig.tda(QStringLiteral("R301")), QStringLiteral("00012000080001200003"));
    }
};

FLUXPORT_TEST_MAIN(TestBleSim)
#include "tst_ble_sim.moc"
