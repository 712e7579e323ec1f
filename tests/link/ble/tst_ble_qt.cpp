// The QtBluetooth transport on a machine without Bluetooth (no adapter, no
// Bluetooth service): everything fails at once and cleanly, nothing is
// reported late, and the link form tells the user to switch Bluetooth on.
// On a machine with a working adapter the tests that need its absence skip.
#include "common/DiagnosticLog.h"
#include "common/MessageSink.h"
#include "link/ble/MldpProfile.h"
#include "link/ble/QtBleTransport.h"
#include "link/ble/TFormbtle.h"
#include "support/TestMain.h"

#include <QSignalSpy>

using namespace fluxport;
using namespace fluxport::link::ble;

namespace {

const BleDeviceInfo kAnalyser{QStringLiteral("TA0042"), QStringLiteral("00:1E:C0:00:00:42")};

struct Spies
{
    explicit Spies(BleTransport& transport)
        : found(&transport, &BleTransport::deviceDiscovered)
        , finished(&transport, &BleTransport::discoveryFinished)
        , services(&transport, &BleTransport::servicesDiscovered)
        , disconnected(&transport, &BleTransport::disconnected)
        , failed(&transport, &BleTransport::connectFailed)
    {}
    int total() const
    {
        return static_cast<int>(found.count() + finished.count() + services.count() +
                                disconnected.count() + failed.count());
    }
    QSignalSpy found;
    QSignalSpy finished;
    QSignalSpy services;
    QSignalSpy disconnected;
    QSignalSpy failed;
};

} // namespace

class TestBleQt : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QtBleTransport probe;
        if (probe.adapterOn())
            QSKIP("a Bluetooth adapter is switched on here");
    }

    void discoveryFailsAtOnce()
    {
        QtBleTransport transport;
        Spies spies(transport);
        if (transport.startDiscovery(3000)) {
            // Some stacks accept the start and fail later: then the end must
            // still be reported.
            QTRY_COMPARE_WITH_TIMEOUT(spies.finished.count(), 1, 15000);
        } else {
            // Nothing is reported for a discovery that did not start.
            QTest::qWait(50);
            QCOMPARE(spies.total(), 0);
        }
        QCOMPARE(spies.found.count(), 0);
    }

    void connectFailsAtOnce()
    {
        QtBleTransport transport;
        Spies spies(transport);
        QString error;
        const bool started = transport.connectToDevice(kAnalyser, true, &error);
        if (started) {
            QTRY_COMPARE_WITH_TIMEOUT(spies.failed.count() + spies.disconnected.count(), 1, 60000);
        } else {
            QVERIFY(!error.isEmpty());
            QTest::qWait(50);
            QCOMPARE(spies.total(), 0);
        }
        QVERIFY(!transport.isConnected());
        QCOMPARE(spies.services.count(), 0);
        transport.disconnectFromDevice();
    }

    void badAddressIsRefused()
    {
        QtBleTransport transport;
        QString error;
        QVERIFY(!transport.connectToDevice({QStringLiteral("TA0042"), QStringLiteral("nonsense")},
                                           false, &error));
        QCOMPARE(error, QStringLiteral("unknown device address: nonsense"));
    }

    void nothingOpenNothingWritten()
    {
        QtBleTransport transport;
        Spies spies(transport);
        QSignalSpy written(&transport, &BleTransport::characteristicWritten);
        QVERIFY(!transport.isConnected());
        QVERIFY(!transport.writeCharacteristic(kMldpService.toString(), kMldpData.toString(),
                                               QByteArrayLiteral("R001\r")));
        QVERIFY(!transport.setNotification(kMldpService.toString(), kMldpData.toString(), true));
        transport.disconnectFromDevice();
        QTest::qWait(50);
        QCOMPARE(spies.total() + written.count(), 0);
    }

    // The window's start in Bluetooth LE mode: the box, no discovery, and a
    // job would be refused because the link is not ready.
    void linkFormAsksToSwitchBluetoothOn()
    {
        common::RecordingMessageSink messages;
        common::DiagnosticLog log;
        QtBleTransport transport;
        TFormbtle form(transport, log, messages);
        QVERIFY(!form.BTinit(3000));
        QCOMPARE(messages.texts(common::RecordingMessageSink::Kind::Info),
                 QStringList{QStringLiteral("Bitte Bluetooth einschalten!")});
        QString error;
        QVERIFY(!form.BTOpen(kAnalyser, {}, &error) || !form.bMldpReady());
        QVERIFY(!form.bMldpReady());
        QVERIFY(!form.IsConnected());
        QCOMPARE(form.BTTDA(QStringLiteral("OPENBTTDA"), true), QString());
        form.Disconnect();
    }
};

FLUXPORT_TEST_MAIN(TestBleQt)
#include "tst_ble_qt.moc"
