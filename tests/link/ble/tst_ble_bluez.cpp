// The QtBluetooth transport and the link form on the real Qt stack, against
// the BlueZ stand-in on a private system bus: the adapter's power switch,
// discovery, connecting and the MLDP services, commands written in chunks of
// 16 characters with write requests confirmed late or refused, answers
// arriving in notifications of a few bytes, a link that drops and comes back,
// and an analyser that was never paired.
#include "StandinRig.h"
#include "common/DiagnosticLog.h"
#include "common/MessageSink.h"
#include "link/ble/MldpProfile.h"
#include "link/ble/QtBleTransport.h"
#include "link/ble/TFormbtle.h"
#include "support/TestMain.h"

#include <QSignalSpy>

using namespace fluxport;
using namespace fluxport::link::ble;
using namespace fluxport::bletest;
using namespace Qt::StringLiterals;

namespace {

const QString kAnalyser = u"00:1E:C0:00:00:42"_s;
const QString kOther = u"11:22:33:44:55:66"_s;
const QString kSecond = u"00:1E:C0:00:00:07"_s;

// The link form on the QtBluetooth transport, with the short reconnection
// interval a test can wait for.
struct Link
{
    explicit Link(BleTiming timing = {})
        : form(transport, log, messages, timing)
    {
        transport.setReconnectInterval(100);
    }
    bool openAnalyser()
    {
        QString error;
        if (!form.BTOpen({u"TA0042"_s, kAnalyser}, {}, &error)) {
            qWarning("open refused: %s", qPrintable(error));
            return false;
        }
        return QTest::qWaitFor([this] { return form.bMldpReady(); }, 20000);
    }
    QtBleTransport transport;
    common::DiagnosticLog log;
    common::RecordingMessageSink messages;
    TFormbtle form;
};

// The devices found by one discovery, in the order they were reported.
QStringList discover(QtBleTransport& transport, int timeoutMs)
{
    QStringList names;
    QObject::connect(
        &transport, &BleTransport::deviceDiscovered, &transport,
        [&names](const BleDeviceInfo& device) { names << device.name + u'=' + device.address; });
    QSignalSpy finished(&transport, &BleTransport::discoveryFinished);
    if (!transport.startDiscovery(timeoutMs))
        return {u"<not started>"_s};
    if (!finished.wait(timeoutMs + 20000))
        names << u"<no end>"_s;
    QObject::disconnect(&transport, &BleTransport::deviceDiscovered, &transport, nullptr);
    return names;
}

} // namespace

class TestBleBluez : public QObject
{
    Q_OBJECT

    StandinRig m_standin;

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(m_standin.start(&why), qPrintable(why));
    }
    void init()
    {
        QVERIFY2(m_standin.reset(), qPrintable(m_standin.lastError()));
        QVERIFY(m_standin.addDevice(u"TA0042"_s, kAnalyser));
        QVERIFY(m_standin.addDevice(u"Kettle"_s, kOther, u"plain"_s));
    }
    void cleanupTestCase() { m_standin.stop(); }

    void adapterFollowsItsPowerSwitch()
    {
        QtBleTransport transport;
        QVERIFY(transport.adapterOn());
        QVERIFY(m_standin.setPowered(false));
        QVERIFY(!transport.adapterOn());
        // Discovery is refused at once and reports nothing later.
        QSignalSpy finished(&transport, &BleTransport::discoveryFinished);
        QVERIFY(!transport.startDiscovery(500));
        QTest::qWait(100);
        QCOMPARE(finished.count(), 0);
        QVERIFY(!m_standin.calls().contains(u"Adapter1.StartDiscovery"_s));
        QVERIFY(m_standin.setPowered(true));
        QVERIFY(transport.adapterOn());
    }

    // Devices appear one after the other while the adapter discovers; the
    // adapter's discovery is switched off again at the end.
    void discoveryReportsEveryDevice()
    {
        QVERIFY(m_standin.addDevice(u"NK0001"_s, kSecond));
        QtBleTransport transport;
        QCOMPARE(
            discover(transport, 1000),
            (QStringList{u"TA0042="_s + kAnalyser, u"Kettle="_s + kOther, u"NK0001="_s + kSecond}));
        const QStringList calls = m_standin.calls();
        QCOMPARE(calls.filter(u"Adapter1."_s),
                 (QStringList{u"Adapter1.SetDiscoveryFilter"_s, u"Adapter1.StartDiscovery"_s,
                              u"Adapter1.StopDiscovery"_s}));
    }

    void servicesOfAnAnalyser()
    {
        QtBleTransport transport;
        discover(transport, 300);
        QSignalSpy services(&transport, &BleTransport::servicesDiscovered);
        QString error;
        QVERIFY2(transport.connectToDevice({u"TA0042"_s, kAnalyser}, false, &error),
                 qPrintable(error));
        QVERIFY(services.wait(20000));
        QVERIFY(transport.isConnected());
        const auto list = services.at(0).at(0).value<QList<GattServiceInfo>>();
        QCOMPARE(list.size(), 2);
        const auto mldp = std::find_if(list.cbegin(), list.cend(), [](const GattServiceInfo& s) {
            return s.uuid == kMldpService;
        });
        QVERIFY(mldp != list.cend());
        QCOMPARE(mldp->characteristics.size(), 2);
        QCOMPARE(mldp->characteristics.at(0).uuid, kMldpData.toString());
        QVERIFY(mldp->characteristics.at(0).canNotify);
        QCOMPARE(mldp->characteristics.at(1).uuid, kMldpControl.toString());
        QVERIFY(!mldp->characteristics.at(1).canNotify);
        const auto other = std::find_if(list.cbegin(), list.cend(), [](const GattServiceInfo& s) {
            return s.uuid == u"{00001801-0000-1000-8000-00805F9B34FB}"_s;
        });
        QVERIFY(other != list.cend());
        QVERIFY(other->characteristics.isEmpty());

        QSignalSpy down(&transport, &BleTransport::disconnected);
        transport.disconnectFromDevice();
        QVERIFY(down.wait(20000));
        QVERIFY(!transport.isConnected());
    }

    // Opening switches the notifications on before the first (empty) write;
    // answers come back whole from notifications of seven bytes.
    void transactionsOverSmallNotifications()
    {
        QVERIFY(m_standin.setNotifications(7, 0));
        Link link;
        discover(link.transport, 300);
        QVERIFY(link.openAnalyser());
        QCOMPARE(link.form.BTTDA(u"R001"_s, false), u"NX41"_s);
        QCOMPARE(link.form.BTTDA(u"R004"_s, false), u"2021030042"_s);
        QCOMPARE(link.form.BTTDA(u"R301"_s, false), u"00012000080001200003"_s);
        QVERIFY(!link.form.bError());
        QCOMPARE(m_standin.dataWrites(kAnalyser),
                 (QStringList{QString(), u"R001\r"_s, u"R004\r"_s, u"R301\r"_s}));
        // 5 + 11 + 21 answer bytes.
        QCOMPARE(m_standin.totals(kAnalyser).value(u"notifications"_s).toLongLong(), 1 + 2 + 3);
        const QStringList gatt = m_standin.calls().filter(u"GattCharacteristic1."_s);
        QVERIFY(gatt.indexOf(u"GattCharacteristic1.StartNotify"_s) >= 0);
        QVERIFY(gatt.indexOf(u"GattCharacteristic1.StartNotify"_s) <
                gatt.indexOf(u"GattCharacteristic1.WriteValue"_s));
        QVERIFY(link.messages.entries().isEmpty());
    }

    // The system's daemon keeps a link until it is told otherwise: a
    // transport that goes away ends its link.
    void transportEndsItsLinkWhenDestroyed()
    {
        {
            Link link;
            discover(link.transport, 300);
            QVERIFY(link.openAnalyser());
            QVERIFY(!m_standin.calls().contains(u"Device1.Disconnect TA0042"_s));
        }
        QTRY_VERIFY(m_standin.calls().contains(u"Device1.Disconnect TA0042"_s));
    }

    // A write command goes out in chunks of 16 characters, each waited for
    // while its confirmation comes late; the terminator alone is not.
    void writeCommandInConfirmedChunks()
    {
        QVERIFY(m_standin.setConfirmations(u"confirm"_s, 30));
        Link link;
        discover(link.transport, 300);
        QVERIFY(link.openAnalyser());
        QCOMPARE(link.form.BTTDA(u"W3141592653"_s, false), u"OK"_s);
        QCOMPARE(link.form.BTTDA(u"W271828182"_s, false), u"OK"_s);
        const QString customer = u"K-1"_s + QString(13, u' ') + u"Meier"_s + QString(100, u' ');
        const QString command = u"W3031  0\\"_s + customer;
        QCOMPARE(command.size(), 130);
        QCOMPARE(link.form.BTTDA(command, false), u"OK"_s);
        QStringList expected{QString(), u"W3141592653\r"_s, u"W271828182\r"_s};
        const QString line = command + u'\r';
        for (qsizetype at = 0; at < line.size(); at += 16)
            expected << line.mid(at, 16);
        // "W3141592653\r" is 12 characters, one chunk each.
        QCOMPARE(m_standin.dataWrites(kAnalyser), expected);
        QCOMPARE(link.form.BTTDA(u"R30310000"_s, false), u"1  0\\"_s + customer);
        QVERIFY(!link.form.bError());
    }

    // A refused write request fails the transaction; the bytes never reached
    // the instrument.
    void refusedWrite()
    {
        Link link;
        discover(link.transport, 300);
        QVERIFY(link.openAnalyser());
        QCOMPARE(link.form.BTTDA(u"R001"_s, false), u"NX41"_s);
        QVERIFY(m_standin.setConfirmations(u"refuse"_s));
        QCOMPARE(link.form.BTTDA(u"W3141592653"_s, false), QString());
        QVERIFY(link.form.bError());
        QCOMPARE(m_standin.wireLog(kAnalyser), QStringList{u"R001"_s});
        // The latch holds until the link is set up again.
        QCOMPARE(link.form.BTTDA(u"R004"_s, false), QString());
        QVERIFY(link.form.bError());
    }

    // The analyser goes out of range while it is asked: the transaction
    // fails at once, the link is not ready, and once the analyser is back
    // the transport connects again and the link becomes ready by itself.
    void linkDropsAndComesBack()
    {
        Link link;
        discover(link.transport, 300);
        QVERIFY(link.openAnalyser());
        QVERIFY(m_standin.setDropOn(kAnalyser, u"R004"_s));
        QCOMPARE(link.form.BTTDA(u"R001"_s, false), u"NX41"_s);
        QCOMPARE(link.form.BTTDA(u"R004"_s, false), QString());
        QVERIFY(link.form.bError());
        QVERIFY(link.form.disconnectedError());
        QVERIFY(link.form.iTimeoutCnt() > 0);
        QTRY_VERIFY(!link.form.bMldpReady());
        // Attempts while it is away fail; then it is back.
        QTRY_VERIFY_WITH_TIMEOUT(m_standin.calls().count(u"Device1.Connect TA0042"_s) >= 3, 20000);
        QVERIFY(!link.form.bMldpReady());
        QVERIFY(m_standin.setReachable(kAnalyser, true));
        QTRY_VERIFY_WITH_TIMEOUT(link.form.bMldpReady(), 20000);
        QVERIFY(!link.form.bError());
        link.form.setDisconnectedError(false);
        QCOMPARE(link.form.BTTDA(u"R301"_s, false), u"00012000080001200003"_s);
        QCOMPARE(m_standin.wireLog(kAnalyser), (QStringList{u"R001"_s, u"R004"_s, u"R301"_s}));
        QVERIFY(link.log.lines().contains(u"disconnected"_s));
    }

    // Connecting to an analyser that was never paired is refused by the
    // daemon after the call has returned: the link form records it as a
    // failed open, and no reconnection is tried.
    void unpairedAnalyser()
    {
        QVERIFY(m_standin.reset());
        QVERIFY(m_standin.addDevice(u"TA0042"_s, kAnalyser, u"pairing"_s));
        Link link;
        discover(link.transport, 300);
        QSignalSpy failed(&link.transport, &BleTransport::connectFailed);
        QString error;
        QVERIFY(link.form.BTOpen({u"TA0042"_s, kAnalyser}, {}, &error));
        QVERIFY(failed.wait(20000));
        QVERIFY(link.form.takeOpenFailure());
        QVERIFY(!link.form.takeOpenFailure());
        QVERIFY(!link.form.bMldpReady());
        QVERIFY(!link.form.IsConnected());
        QTest::qWait(500);
        QCOMPARE(m_standin.calls().count(u"Device1.Connect TA0042"_s), 1);
        QCOMPARE(failed.count(), 1);
    }
};

FLUXPORT_TEST_MAIN(TestBleBluez)
#include "tst_ble_bluez.moc"
