// The window over Bluetooth LE, with a fake RN4020 module in front of the
// simulated analyser: discovery when shown, the instrument list in the
// device popup, the automatic open by the main periodic timer, a fetch by
// button and an unattended one over the radio link, Bluetooth switched off,
// switching to USB, a lost link, and the link's log window.

#include "FakeBleTransport.h"
#include "WindowRig.h"
#include "ZivDocumentProbe.h"
#include "app/core/Session.h"
#include "app/gui/BleLogWindow.h"
#include "support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace fluxport;
using namespace fluxport::app;
using namespace fluxport::app::testing;
using namespace fluxport::bletest;
using namespace Qt::StringLiterals;
using Kind = common::RecordingMessageSink::Kind;

namespace {

struct BleWindowRig
{
    WindowRig rig;
    sim::Instrument instrument{sim::defaultProfile()};
    FakeBleTransport module;

    BleWindowRig()
    {
        module.attachInstrument(instrument);
        module.addAdvertiser({u"Kettle"_s, u"11:22:33:44:55:66"_s});
        module.addAdvertiser({u"TA0042"_s, u"00:1E:C0:00:00:42"_s});
    }
    std::unique_ptr<FormMain> open()
    {
        FormMainOptions o = rig.options();
        o.session.bleLink = nullptr;
        o.session.bleTransport = &module;
        return std::make_unique<FormMain>(std::move(o));
    }
    // Shows the window and waits until the analyser found has been opened.
    bool showAndConnect(FormMain& w)
    {
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return false;
        return QTest::qWaitFor(
            [&w] { return w.session().ble().bMldpReady() && w.session().ble().IsConnected(); },
            10000);
    }
};

} // namespace

class TestAppBle : public QObject
{
    Q_OBJECT
private slots:
    void instrumentFoundAndOpened()
    {
        BleWindowRig t;
        auto w = t.open();
        auto* popup = control<QComboBox>(*w, "popDevice");
        QVERIFY(control<QRadioButton>(*w, "radioBTLE")->isChecked());
        QVERIFY(!popup->isEnabled());
        QCOMPARE(t.module.discoveryStarts(), 0);

        QVERIFY(t.showAndConnect(*w));
        QCOMPARE(t.module.discoveryStarts(), 1);
        QVERIFY(popup->isEnabled());
        QCOMPARE(popup->count(), 1);
        QCOMPARE(popup->itemText(0), u"KRTA-0042"_s);
        QCOMPARE(popup->currentIndex(), 0);
        QCOMPARE(t.rig.settings.read(u"BTLE_DEVICE"_s), u"KRTA-0042"_s);
        QVERIFY(t.rig.recorder.entries().isEmpty());
    }

    void fetchByButton()
    {
        BleWindowRig t;
        const QString fetch = t.rig.path(u"fetch.xml"_s);
        t.rig.store(u"VON"_s, fetch);
        auto w = t.open();
        QVERIFY(t.showAndConnect(*w));

        QTest::mouseClick(control<QPushButton>(*w, "BTHolen"), Qt::LeftButton);
        QVERIFY2(t.rig.recorder.entries().isEmpty(),
                 qPrintable(t.rig.recorder.texts(Kind::Error).join(u'|')));
        QCOMPARE(control<QLabel>(*w, "LabelStatus")->text(), u"Fertig"_s);
        const ZivDocumentProbe doc = ZivDocumentProbe::read(fetch);
        QVERIFY2(doc.ok, qPrintable(doc.error));
        QCOMPARE(doc.text(u"/InstrumentToPc/Instrument/SerialNumber"_s), u"2021030042"_s);
        QCOMPARE(doc.text(u"/InstrumentToPc/TransmissionState"_s), u"STATE_OK"_s);
        QCOMPARE(t.instrument.wireLog().first(), u"OPENBTTDA"_s);
        QCOMPARE(t.instrument.wireLog().last(), u"CLOSEBTTDA"_s);
    }

    // Started with arguments, the job waits for the discovery, the open and
    // the service discovery, then runs over the radio link and ends the
    // program.
    void unattendedFetch()
    {
        BleWindowRig t;
        const QString fetch = t.rig.path(u"fetch.xml"_s);
        t.rig.arguments = {u"-R"_s, QString(), fetch};
        auto w = t.open();
        w->show();
        QTRY_VERIFY_WITH_TIMEOUT(!t.rig.exitCodes.isEmpty(), 60000);
        QCOMPARE(t.rig.exitCodes, QList<int>{0});
        QVERIFY(t.rig.recorder.entries().isEmpty());
        QCOMPARE(ZivDocumentProbe::read(fetch).text(u"/InstrumentToPc/TransmissionState"_s),
                 u"STATE_OK"_s);
        QCOMPARE(t.instrument.wireLog().first(), u"OPENBTTDA"_s);
    }

    // No adapter (or Bluetooth off): the window says so, stays usable and
    // refuses a job over Bluetooth LE.
    void bluetoothOff()
    {
        BleWindowRig t;
        t.module.setAdapterOn(false);
        auto w = t.open();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(t.rig.recorder.texts(Kind::Info), QStringList{u"Bitte Bluetooth einschalten!"_s});
        QCOMPARE(t.module.discoveryStarts(), 0);
        QTest::mouseClick(control<QPushButton>(*w, "BTHolen"), Qt::LeftButton);
        QCOMPARE(t.rig.recorder.texts(Kind::Error),
                 QStringList{u"bluetooth LE Schnittstelle ist noch nicht initialisiert!"_s});
        QVERIFY(!control<QComboBox>(*w, "popDevice")->isEnabled());
    }

    void usbAtStartStartsNoDiscovery()
    {
        BleWindowRig t;
        t.rig.plugInstrument();
        auto w = t.open();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(control<QRadioButton>(*w, "radioUSB")->isChecked());
        QCOMPARE(t.module.discoveryStarts(), 0);
        QVERIFY(!control<QComboBox>(*w, "popDevice")->isEnabled());
        QVERIFY(t.rig.recorder.entries().isEmpty());
    }

    void switchingToUsbDisconnects()
    {
        BleWindowRig t;
        auto w = t.open();
        QVERIFY(t.showAndConnect(*w));
        auto* popup = control<QComboBox>(*w, "popDevice");
        QTest::mouseClick(control<QRadioButton>(*w, "radioUSB"), Qt::LeftButton);
        QVERIFY(!w->session().link().bleSelected());
        QVERIFY(!popup->isEnabled());
        QCOMPARE(popup->count(), 0);
        QCOMPARE(t.module.disconnectCalls(), 1);
        QTRY_VERIFY(!w->session().ble().bMldpReady());

        // Back to Bluetooth LE: the popup is usable again; opening it on an
        // empty list starts a discovery, which opens the analyser again.
        QTest::mouseClick(control<QRadioButton>(*w, "radioBTLE"), Qt::LeftButton);
        QVERIFY(popup->isEnabled());
        popup->showPopup();
        popup->hidePopup();
        QCOMPARE(t.module.discoveryStarts(), 2);
        QTRY_VERIFY(w->session().ble().bMldpReady());
        QCOMPARE(popup->itemText(0), u"KRTA-0042"_s);
        QVERIFY(t.rig.recorder.entries().isEmpty());
    }

    // The instrument drops the link: the next tick of the main timer tells
    // the user and clears the popup.
    void lostLinkNotice()
    {
        BleWindowRig t;
        auto w = t.open();
        QVERIFY(t.showAndConnect(*w));
        t.module.dropLink();
        QTRY_COMPARE(t.rig.recorder.texts(Kind::Error),
                     QStringList{u"Bluetooth LE Verbindung getrennt!"_s});
        QCOMPARE(control<QComboBox>(*w, "popDevice")->count(), 0);
        QVERIFY(!w->session().ble().disconnectedError());
    }

    // The "BLE" button stays hidden; the log window opens by the shortcut and
    // by the context menu of the connection-type box, and saves the log.
    void logWindow()
    {
        BleWindowRig t;
        auto w = t.open();
        QVERIFY(t.showAndConnect(*w));
        auto* button = control<QPushButton>(*w, "BtnBLE");
        QVERIFY(!button->isVisible());
        QVERIFY(!button->isEnabled());
        QVERIFY(!w->findChild<BleLogWindow*>());

        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        auto* log = w->findChild<BleLogWindow*>();
        QVERIFY(log);
        QTRY_VERIFY(log->isVisible());
        QCOMPARE(log->windowTitle(), u"FormBTLE"_s);
        const QString shown = control<QPlainTextEdit>(*log, "Memo1")->toPlainText();
        QVERIFY(shown.contains(u"discovery device: TA0042"_s));
        QVERIFY(shown.contains(u"discovery end"_s));

        log->hide();
        auto* action = w->findChild<QAction*>(u"actionBleLog"_s);
        QVERIFY(action);
        action->trigger();
        QVERIFY(log->isVisible());
        QCOMPARE(w->findChildren<BleLogWindow*>().size(), 1);
    }

    void logWindowSaves()
    {
        common::DiagnosticLog log;
        common::RecordingMessageSink messages;
        QTemporaryDir dir;
        const QString file = dir.filePath(u"ble.log"_s);
        std::optional<QString> answer = file;
        BleLogWindow window(log, messages, [&answer](QWidget*) { return answer; });
        log.append(u"discovery device: TA0042"_s);
        window.show();
        log.append(u"discovery end"_s);
        QCOMPARE(control<QPlainTextEdit>(window, "Memo1")->toPlainText(),
                 u"discovery device: TA0042\ndiscovery end"_s);
        QTest::mouseClick(control<QPushButton>(window, "btnSaveLog"), Qt::LeftButton);
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("discovery device: TA0042\ndiscovery end\n"));

        answer = std::nullopt;
        QVERIFY(!window.saveToFile());
        answer = dir.filePath(u"missing/folder/ble.log"_s);
        QVERIFY(!window.saveToFile());
        QCOMPARE(messages.texts(Kind::Error).size(), 1);
        QVERIFY(messages.texts(Kind::Error).at(0).startsWith(u"Protokoll nicht gespeichert: "_s));
    }
};

FLUXPORT_GUI_TEST_MAIN(TestAppBle)
#include "tst_app_ble.moc"
