// The whole send over Bluetooth LE: the customer transfer runs on the command
// transaction with Bluetooth LE selected; its write commands reach the
// simulated analyser in 16-character chunks, each one sent only after the
// module confirmed the one before. The same send over the simulated serial
// line sends the same lines and writes the same result document; over the
// radio link the job's "OPENBTTDA" and "CLOSEBTTDA" go out around it.
#include "FakeBleTransport.h"
#include "TransferRig.h"
#include "link/ble/TFormbtle.h"
#include "support/TestMain.h"

using namespace fluxport;
using namespace fluxport::link::ble;
using namespace fluxport::bletest;
using namespace fluxport::zivimport::testing;

namespace {

const BleDeviceInfo kAnalyser{QStringLiteral("TA0042"), QStringLiteral("00:1E:C0:00:00:42")};

QByteArray customerDocument()
{
    QFile f(qEnvironmentVariable("FLUXPORT_SOURCE_DIR") +
            QStringLiteral("/tests/data/ziv/customers_in.xml"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestBleSend : public QObject
{
    Q_OBJECT
private slots:
    void sendOverBluetoothLe()
    {
        const QByteArray document = customerDocument();
        QVERIFY(!document.isEmpty());

        TransferRig ble(sim::defaultProfile(), link::Protocol::nx41);
        FakeBleTransport module;
        TFormbtle form(module, ble.log, ble.messages);
        module.attachInstrument(*ble.instrument);
        ble.link.setBleChannel(&form);
        ble.link.setBleSelected(true);
        QVERIFY(form.BTOpen(kAnalyser));
        QTRY_VERIFY(form.bMldpReady());
        QTRY_VERIFY(form.bReadyToWrite());
        module.clearWrites();

        QVERIFY(ble.writeFile(QStringLiteral("customers.xml"), document));
        const zivimport::TransferResult result = ble.send(QStringLiteral("customers.xml"));
        QVERIFY(result.succeeded());
        QVERIFY(!form.bError());
        QVERIFY(ble.messages.entries().isEmpty());

        const QStringList wire = ble.instrument->wireLog();
        QCOMPARE(wire.first(), QStringLiteral("OPENBTTDA"));
        QCOMPARE(wire.last(), QStringLiteral("CLOSEBTTDA"));
        QVERIFY(wire.contains(QStringLiteral("W271828182")));
        QVERIFY(wire.size() > 8);
        // Every chunk went out with the one before it confirmed: the write
        // commands were paced all through.
        int longest = 0;
        for (const FakeBleTransport::Write& write : module.writes()) {
            QCOMPARE(write.unconfirmedBefore, 0);
            longest = std::max(longest, static_cast<int>(write.value.size()));
        }
        QCOMPARE(longest, 16);

        TransferRig serial(sim::defaultProfile(), link::Protocol::nx41);
        QVERIFY(serial.writeFile(QStringLiteral("customers.xml"), document));
        QVERIFY(serial.send(QStringLiteral("customers.xml")).succeeded());
        QCOMPARE(wire.mid(1, wire.size() - 2), serial.instrument->wireLog());
        QCOMPARE(ble.readFile(QStringLiteral("result.xml")),
                 serial.readFile(QStringLiteral("result.xml")));
    }

    // A write command whose confirmation never comes fails the send with the
    // communication error after the transaction's wait, not never.
    void lostConfirmationFailsTheSend()
    {
        TransferRig ble(sim::defaultProfile(), link::Protocol::nx41);
        FakeBleTransport module;
        TFormbtle form(module, ble.log, ble.messages, BleTiming{5, std::chrono::milliseconds(20)});
        module.attachInstrument(*ble.instrument);
        ble.link.setBleChannel(&form);
        ble.link.setBleSelected(true);
        QVERIFY(form.BTOpen(kAnalyser));
        QTRY_VERIFY(form.bMldpReady());
        connect(ble.instrument.get(), &sim::Instrument::commandReceived, &module,
                [&module](const QString& line) {
                    if (line == QStringLiteral("W271828182"))
                        module.setConfirmations(FakeBleTransport::Confirmations::Lose);
                });
        QVERIFY(ble.writeFile(QStringLiteral("customers.xml"), customerDocument()));
        const zivimport::TransferResult result = ble.send(QStringLiteral("customers.xml"));
        QVERIFY(!result.stateOk);
        QCOMPARE(result.errorText, QStringLiteral("Kommunikationsfehler 3 mit Geraet!"));
        QVERIFY(form.bError());
        QVERIFY(ble.log.lines().contains(QStringLiteral("write confirmation missing")));
    }
};

FLUXPORT_TEST_MAIN(TestBleSend)
#include "tst_ble_send.moc"
