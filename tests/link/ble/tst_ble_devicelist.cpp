// The Bluetooth LE device list: which devices are listed and how, the
// automatic choice of the first analyser, the open request and the main
// timer carrying it out, switching the connection type, and the notice of a
// lost link.
#include "FakeBleTransport.h"
#include "common/DiagnosticLog.h"
#include "common/MessageSink.h"
#include "common/Settings.h"
#include "link/InstrumentLink.h"
#include "link/ble/BtleDeviceList.h"
#include "link/ble/TFormbtle.h"
#include "support/TestMain.h"

#include <QTemporaryDir>

using namespace fluxport;
using namespace fluxport::link::ble;
using namespace fluxport::bletest;
using Kind = common::RecordingMessageSink::Kind;
using OpenResult = BtleDeviceList::OpenResult;

namespace {

BleDeviceInfo device(const char* name, int n)
{
    return {QLatin1String(name),
            QStringLiteral("00:1E:C0:00:00:%1").arg(n, 2, 10, QLatin1Char('0'))};
}

struct Rig
{
    QTemporaryDir folder;
    common::RecordingMessageSink messages;
    common::DiagnosticLog log;
    common::UserSettings settings{messages, common::UserSettings::iniFolder(folder.path())};
    FakeBleTransport module;
    link::InstrumentLink link{messages, log};
    TFormbtle form{module, log, messages};
    BtleDeviceList list{form, link, settings, messages, log};

    // As the window comes up in Bluetooth LE mode: lists created, shown,
    // a discovery running.
    Rig()
    {
        link.setBleSelected(true);
        link.setVerbindungsTypUSB(false);
        list.setDevicelistcreated(true);
        list.setShown(true);
    }
    void discover(const QList<BleDeviceInfo>& devices)
    {
        module.clearAdvertisers();
        for (const BleDeviceInfo& d : devices)
            module.addAdvertiser(d);
        QVERIFY(form.BTinit(kDiscoveryMs));
        QTRY_VERIFY(log.lines().contains(QStringLiteral("discovery end")));
        log.clear();
    }
    // The main periodic timer's tick until the data path is ready.
    bool openRequested()
    {
        if (list.serviceOpenRequest() != OpenResult::Opened)
            return false;
        return QTest::qWaitFor([this] { return form.bMldpReady(); }, 5000);
    }
    QStringList errors() const { return messages.texts(Kind::Error); }
};

} // namespace

class TestBtleDeviceList : public QObject
{
    Q_OBJECT
private slots:
    void onlyAnalysersAreListed()
    {
        Rig rig;
        rig.discover({device("Kettle", 1), device("ta0042", 2), device("TA00421", 3),
                      device("TAB042", 4), device("TA0042", 5), device("NK0001", 6),
                      device("GA1234", 7)});
        QCOMPARE(rig.list.geraeteListe(),
                 (QStringList{QStringLiteral("KRTA-0042"), QStringLiteral("KSNK-0001"),
                              QStringLiteral("KRP.-0000")}));
        QCOMPARE(
            rig.list.devicelist(),
            (QList<BleDeviceInfo>{device("TA0042", 5), device("NK0001", 6), device("GA1234", 7)}));
        QCOMPARE(rig.list.popDeviceItems(), rig.list.geraeteListe());
        QVERIFY(rig.list.popDeviceEnabled());
        QVERIFY(rig.messages.entries().isEmpty());
    }

    void anyDeviceEnablesThePopup()
    {
        Rig rig;
        QVERIFY(!rig.list.popDeviceEnabled());
        rig.list.AddDeviceLE(device("Kettle", 1));
        QVERIFY(rig.list.popDeviceEnabled());
        QVERIFY(rig.list.devicelist().isEmpty());
        QCOMPARE(rig.list.popDeviceItemIndex(), -1);
        QVERIFY(!rig.list.btle_open_request());
    }

    void sameInstrumentListedOnce()
    {
        Rig rig;
        rig.discover({device("TA0042", 1), device("TA0042", 1)});
        rig.discover({device("TA0042", 1)});
        QCOMPARE(rig.list.geraeteListe(), QStringList{QStringLiteral("KRTA-0042")});
        QCOMPARE(rig.list.devicelist().size(), 1);
    }

    // The first analyser found is chosen and opened without user action; a
    // second one only adds an entry.
    void firstAnalyserIsOpened()
    {
        Rig rig;
        QCOMPARE(rig.list.serviceOpenRequest(), OpenResult::None);
        rig.discover({device("TA0042", 1)});
        QCOMPARE(rig.list.popDeviceItemIndex(), 0);
        QVERIFY(rig.list.btle_open_request());
        QCOMPARE(rig.list.btle_open_index(), 0);

        QVERIFY(rig.openRequested());
        QVERIFY(!rig.list.btle_open_request());
        QCOMPARE(rig.module.connects(), QList<BleDeviceInfo>{device("TA0042", 1)});
        QCOMPARE(rig.settings.read(QStringLiteral("BTLE_DEVICE")), QStringLiteral("KRTA-0042"));

        rig.discover({device("TA0042", 1), device("TB0007", 2)});
        QCOMPARE(rig.list.popDeviceItems().size(), 2);
        QCOMPARE(rig.list.popDeviceItemIndex(), 0);
        QVERIFY(!rig.list.btle_open_request());
        QCOMPARE(rig.list.serviceOpenRequest(), OpenResult::None);
        QCOMPARE(rig.module.connects().size(), 1);
    }

    // Choosing another entry while ready disconnects first; the open follows
    // once the data path is no longer ready.
    void choosingAnotherInstrument()
    {
        Rig rig;
        rig.discover({device("TA0042", 1), device("TB0007", 2)});
        QVERIFY(rig.openRequested());
        rig.log.clear();

        rig.list.setPopDeviceItemIndex(1);
        QCOMPARE(rig.module.disconnectCalls(), 1);
        QCOMPARE(rig.log.lines(), QStringList{QStringLiteral("disconnect")});
        QVERIFY(rig.list.bdiscOnnectSent());
        QVERIFY(rig.list.btle_open_request());
        QCOMPARE(rig.list.btle_open_index(), 1);
        // Still ready until the disconnect event arrives.
        QCOMPARE(rig.list.serviceOpenRequest(), OpenResult::None);
        QTRY_VERIFY(!rig.form.bMldpReady());
        QVERIFY(!rig.form.disconnectedError());

        QVERIFY(rig.openRequested());
        QCOMPARE(rig.module.connects().last(), device("TB0007", 2));
        QCOMPARE(rig.settings.read(QStringLiteral("BTLE_DEVICE")), QStringLiteral("KRTB-0007"));
    }

    // The first entry chosen while an instrument is ready: no disconnect, the
    // request waits until the data path is not ready any more.
    void choosingTheFirstEntryWhileReady()
    {
        Rig rig;
        rig.discover({device("TA0042", 1), device("TB0007", 2)});
        QVERIFY(rig.openRequested());
        rig.list.popDeviceClick();
        QCOMPARE(rig.list.popDeviceItemIndex(), -1);
        rig.list.setPopDeviceItemIndex(0);
        QCOMPARE(rig.module.disconnectCalls(), 0);
        QVERIFY(rig.list.btle_open_request());
        QCOMPARE(rig.list.serviceOpenRequest(), OpenResult::None);
        QVERIFY(rig.list.btle_open_request());
        rig.module.dropLink();
        QTRY_VERIFY(!rig.form.bMldpReady());
        QVERIFY(rig.openRequested());
        QCOMPARE(rig.module.connects().size(), 2);
    }

    void openRefused()
    {
        Rig rig;
        rig.module.setConnectRefusal(QStringLiteral("not paired"));
        rig.discover({device("TA0042", 1)});
        QCOMPARE(rig.list.serviceOpenRequest(), OpenResult::Failed);
        QCOMPARE(rig.errors(),
                 QStringList{QStringLiteral("Das Gerät muss erstmal gekoppelt werden!")});
        QCOMPARE(rig.settings.read(QStringLiteral("BTLE_DEVICE")), QStringLiteral("-1"));
        QVERIFY(!rig.list.btle_open_request());
    }

    // The platform accepts the open and refuses the link only later (BlueZ
    // answers a connect request afterwards): the next tick tells the user
    // the same, once; the label was stored when the open started.
    void openRefusedLater()
    {
        Rig rig;
        rig.discover({device("TA0042", 1)});
        QCOMPARE(rig.list.serviceOpenRequest(), OpenResult::Opened);
        emit rig.module.connectFailed(QStringLiteral("Authentication Failed"));
        QCOMPARE(rig.list.serviceOpenRequest(), OpenResult::Failed);
        QCOMPARE(rig.errors(),
                 QStringList{QStringLiteral("Das Gerät muss erstmal gekoppelt werden!")});
        QVERIFY(
            rig.log.lines().contains(QStringLiteral("open error: TA0042: Authentication Failed")));
        QCOMPARE(rig.list.serviceOpenRequest(), OpenResult::None);
        QCOMPARE(rig.errors().size(), 1);
        QCOMPARE(rig.settings.read(QStringLiteral("BTLE_DEVICE")), QStringLiteral("KRTA-0042"));
    }

    // Once the services were found, a failed reconnection is no failed open.
    void reconnectFailureIsNoOpenFailure()
    {
        Rig rig;
        rig.discover({device("TA0042", 1)});
        QVERIFY(rig.openRequested());
        rig.module.dropLink();
        QTRY_VERIFY(!rig.form.bMldpReady());
        emit rig.module.connectFailed(QStringLiteral("le-connection-abort-by-local"));
        QCOMPARE(rig.list.serviceOpenRequest(), OpenResult::None);
        QVERIFY(!rig.form.takeOpenFailure());
        QVERIFY(rig.errors().isEmpty());
    }

    void popupClickRefillsTheEntries()
    {
        Rig rig;
        rig.discover({device("TA0042", 1), device("TB0007", 2)});
        QCOMPARE(rig.module.discoveryStarts(), 1);
        rig.list.popDeviceClick();
        QCOMPARE(rig.list.popDeviceItems(), rig.list.geraeteListe());
        QCOMPARE(rig.list.popDeviceItemIndex(), -1);
        QCOMPARE(rig.module.discoveryStarts(), 1);
    }

    void popupClickOnAnEmptyListDiscovers()
    {
        Rig rig;
        rig.link.set_flag_nx41_modus(false);
        rig.module.addAdvertiser(device("TA0042", 1));
        rig.list.popDeviceClick();
        QCOMPARE(rig.module.discoveryStarts(), 1);
        QVERIFY(rig.link.flag_nx41_modus());
        QTRY_COMPARE(rig.list.geraeteListe(), QStringList{QStringLiteral("KRTA-0042")});
        QCOMPARE(rig.list.popDeviceItemIndex(), 0);
    }

    void switchingToUsb()
    {
        Rig rig;
        rig.discover({device("TA0042", 1)});
        QVERIFY(rig.openRequested());
        rig.link.setBleSelected(false);
        rig.list.radioBTLEChange();
        QVERIFY(rig.link.verbindungsTypUSB());
        QVERIFY(!rig.list.popDeviceEnabled());
        QVERIFY(rig.list.popDeviceItems().isEmpty());
        QVERIFY(rig.list.devicelist().isEmpty());
        QVERIFY(rig.list.geraeteListe().isEmpty());
        QCOMPARE(rig.module.disconnectCalls(), 1);
        QTRY_VERIFY(!rig.form.bMldpReady());
        QVERIFY(!rig.form.disconnectedError());
    }

    void switchingToBluetoothLe()
    {
        Rig rig;
        rig.link.setVerbindungsTypUSB(true);
        rig.list.setDevicelistcreated(false);
        rig.list.radioBTLEChange();
        QVERIFY(!rig.link.verbindungsTypUSB());
        QVERIFY(rig.list.popDeviceEnabled());
        QVERIFY(rig.list.devicelistcreated());
        QVERIFY(rig.list.devicelist().isEmpty());

        // Back and forth with entries listed: the lists are emptied again.
        rig.discover({device("TA0042", 1)});
        rig.list.radioBTLEChange(); // to USB
        rig.list.radioBTLEChange(); // to Bluetooth LE
        QVERIFY(rig.list.devicelist().isEmpty());
        QVERIFY(rig.list.popDeviceItems().isEmpty());
        QVERIFY(rig.list.popDeviceEnabled());
        // The next analyser found is chosen again.
        rig.discover({device("TB0007", 2)});
        QCOMPARE(rig.list.popDeviceItemIndex(), 0);
        QCOMPARE(rig.list.btle_open_index(), 0);
    }

    void beforeTheWindowIsShown()
    {
        Rig rig;
        rig.list.setShown(false);
        rig.discover({device("TA0042", 1)});
        rig.list.radioBTLEChange(); // to USB
        QVERIFY(rig.link.verbindungsTypUSB());
        QVERIFY(!rig.list.popDeviceEnabled());
        QCOMPARE(rig.list.devicelist().size(), 1);
    }

    // A link the instrument dropped is told on the next tick outside a job;
    // the popup is cleared unless the program asked for the disconnect.
    void lostLinkNotice()
    {
        Rig rig;
        rig.discover({device("TA0042", 1)});
        QVERIFY(rig.openRequested());
        QVERIFY(!rig.list.serviceLostConnection(false));
        rig.module.dropLink();
        QTRY_VERIFY(rig.form.disconnectedError());
        QVERIFY(!rig.list.serviceLostConnection(true));
        QVERIFY(rig.errors().isEmpty());
        QVERIFY(rig.list.serviceLostConnection(false));
        QCOMPARE(rig.errors(), QStringList{QStringLiteral("Bluetooth LE Verbindung getrennt!")});
        QVERIFY(!rig.form.disconnectedError());
        QVERIFY(rig.list.popDeviceItems().isEmpty());
        QCOMPARE(rig.list.devicelist().size(), 1);
        QVERIFY(!rig.list.serviceLostConnection(false));
    }

    void lostLinkAfterChoosingAnother()
    {
        Rig rig;
        rig.discover({device("TA0042", 1), device("TB0007", 2)});
        QVERIFY(rig.openRequested());
        rig.list.setPopDeviceItemIndex(1);
        QTRY_VERIFY(!rig.form.bMldpReady());
        QVERIFY(rig.openRequested());
        rig.module.dropLink();
        QTRY_VERIFY(rig.form.disconnectedError());
        QVERIFY(rig.list.serviceLostConnection(false));
        QCOMPARE(rig.list.popDeviceItems().size(), 2);
        QVERIFY(!rig.list.bdiscOnnectSent());
    }
};

FLUXPORT_TEST_MAIN(TestBtleDeviceList)
#include "tst_ble_devicelist.moc"
