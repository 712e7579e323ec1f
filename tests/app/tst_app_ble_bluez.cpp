// The window over Bluetooth LE on the real Qt stack: QtBluetooth's BlueZ
// backend talks D-Bus to the BlueZ stand-in on a private system bus, with
// the simulated analyser behind the RN4020 data profile. The instrument list
// and its labels, the automatic open of the first analyser, whole fetches
// and a whole send compared byte for byte with the same jobs over the serial
// line (the golden files), an unattended fetch, Bluetooth switched off, a
// link lost in the middle of a fetch, write confirmations that never come,
// and an analyser that was never paired.
//
// Each test function runs in a process of its own (one bus each).

#include "GoldenRig.h"
#include "StandinRig.h"
#include "WindowRig.h"
#include "ZivDocumentProbe.h"
#include "app/core/Session.h"
#include "link/ble/QtBleTransport.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

using namespace fluxport;
using namespace fluxport::app;
using namespace fluxport::app::testing;
using namespace fluxport::bletest;
using namespace fluxport::integration;
using namespace Qt::StringLiterals;
using Kind = common::RecordingMessageSink::Kind;

namespace {

const QString kAnalyser = u"00:1E:C0:00:00:42"_s;
const QString kSecond = u"00:1E:C0:00:00:07"_s;

// The window on the QtBluetooth transport (no fake in between).
struct BluezWindow
{
    WindowRig rig;
    link::ble::QtBleTransport transport;

    std::unique_ptr<FormMain> open()
    {
        FormMainOptions o = rig.options();
        o.session.bleLink = nullptr;
        o.session.bleTransport = &transport;
        return std::make_unique<FormMain>(std::move(o));
    }
    static bool ready(FormMain& w)
    {
        return w.session().ble().bMldpReady() && w.session().ble().IsConnected();
    }
    // Shows the window and waits until the analyser found has been opened.
    bool showAndConnect(FormMain& w)
    {
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return false;
        return QTest::qWaitFor([&w] { return ready(w); }, 30000);
    }
    QString boxes() const { return rig.recorder.texts(Kind::Error).join(u" | "); }
    // The fetch file out/fetch.xml, chosen as a previous run left it.
    QString chooseFetchFile()
    {
        QDir().mkpath(rig.path(u"out"_s));
        const QString fetch = rig.path(u"out/fetch.xml"_s);
        rig.store(u"VON"_s, fetch);
        return fetch;
    }
    // The golden customer document, chosen as the send file; false when it
    // cannot be copied.
    bool chooseSendFile()
    {
        const QString document = rig.path(u"send-customers.xml"_s);
        rig.store(u"ZUM"_s, document);
        return QFile::copy(goldenPath(u"send/send-customers.xml"_s), document);
    }
};

// The command lines of a golden wire file.
QStringList goldenWire(const QString& name)
{
    return QString::fromLatin1(contents(goldenPath(name))).split(u'\n', Qt::SkipEmptyParts);
}

// Every value written is at most 16 characters long, and together they are
// the command lines, each with its terminator, after the one empty write of
// the open.
QString chunkingProblem(const QStringList& writes, const QStringList& lines)
{
    if (writes.value(0) != QString())
        return u"the first write is not empty: "_s + writes.value(0);
    for (const QString& write : writes) {
        if (write.size() > 16)
            return u"a write of more than 16 characters: "_s + write;
    }
    const QString sent = writes.mid(1).join(QString());
    const QString expected = lines.join(u'\r') + u'\r';
    if (sent != expected)
        return u"the writes are not the command lines: "_s + sent.left(200);
    return {};
}

QByteArray withTransmissionId(QByteArray document, const QByteArray& id)
{
    static const QRegularExpression generated(uR"re(TransmissionId="[^"]*")re"_s);
    return QString::fromLatin1(document)
        .replace(generated, u"TransmissionId=\""_s + QString::fromLatin1(id) + u'"')
        .toLatin1();
}

} // namespace

class TestAppBleBluez : public QObject
{
    Q_OBJECT

    StandinRig m_standin;

    // TA0042 serving the small NX41 of the golden files.
    bool addGoldenAnalyser()
    {
        return m_standin.addDevice(u"TA0042"_s, kAnalyser, u"analyser"_s,
                                   goldenPath(u"small-nx41.json"_s));
    }

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(m_standin.start(&why), qPrintable(why));
    }
    void init() { QVERIFY2(m_standin.reset(), qPrintable(m_standin.lastError())); }
    void cleanupTestCase() { m_standin.stop(); }

    // Only analysers are listed, by their serial labels, in the order they
    // were found; the first one is opened without user action and
    // remembered; the others are left alone.
    void instrumentListAndFirstOpen()
    {
        QVERIFY(m_standin.addDevice(u"Kettle"_s, u"11:22:33:44:55:66"_s, u"plain"_s));
        QVERIFY(m_standin.addDevice(u"TA0042"_s, kAnalyser));
        QVERIFY(m_standin.addDevice(u"ta0043"_s, u"00:1E:C0:00:00:43"_s, u"plain"_s));
        QVERIFY(m_standin.addDevice(u"TA00441"_s, u"00:1E:C0:00:00:44"_s, u"plain"_s));
        QVERIFY(m_standin.addDevice(u"NK0001"_s, kSecond));
        QVERIFY(m_standin.addDevice(u"GA1234"_s, u"00:1E:C0:00:12:34"_s));
        BluezWindow t;
        auto w = t.open();
        auto* popup = control<QComboBox>(*w, "popDevice");
        QVERIFY(control<QRadioButton>(*w, "radioBTLE")->isChecked());
        QVERIFY(!popup->isEnabled());

        QVERIFY(t.showAndConnect(*w));
        QTRY_COMPARE_WITH_TIMEOUT(popup->count(), 3, 20000);
        QCOMPARE(popup->itemText(0), u"KRTA-0042"_s);
        QCOMPARE(popup->itemText(1), u"KSNK-0001"_s);
        QCOMPARE(popup->itemText(2), u"KRP.-0000"_s);
        QCOMPARE(popup->currentIndex(), 0);
        QVERIFY(popup->isEnabled());
        QCOMPARE(t.rig.settings.read(u"BTLE_DEVICE"_s), u"KRTA-0042"_s);
        QVERIFY(t.rig.recorder.entries().isEmpty());

        QTRY_VERIFY_WITH_TIMEOUT(w->session().log().lines().contains(u"discovery end"_s), 20000);
        const QStringList log = w->session().log().lines();
        for (const QString& name :
             {u"Kettle"_s, u"TA0042"_s, u"ta0043"_s, u"TA00441"_s, u"NK0001"_s, u"GA1234"_s})
            QVERIFY2(log.contains(u"discovery device: "_s + name), qPrintable(name));
        QVERIFY(log.contains(u"1:Generic Attribute:{00001801-0000-1000-8000-00805F9B34FB}"_s) ||
                log.contains(u"2:Generic Attribute:{00001801-0000-1000-8000-00805F9B34FB}"_s));
        const QStringList connects = m_standin.calls().filter(u"Device1.Connect"_s);
        QCOMPARE(connects, QStringList{u"Device1.Connect TA0042"_s});
        // The open: notifications on, then one empty write, nothing else.
        QCOMPARE(m_standin.dataWrites(kAnalyser), QStringList{QString()});
        QCOMPARE(m_standin.wireLog(kAnalyser), QStringList());
    }

    // A fetch by button gives the document, ZIVID.txt and command lines of
    // the same fetch over the serial line; over the radio link the job's
    // link-control lines go out around it, in chunks of 16 characters at
    // most, and the answers come back in notifications of 20 bytes at most.
    void fetchByButton()
    {
        QVERIFY(addGoldenAnalyser());
        BluezWindow t;
        const QString fetch = t.chooseFetchFile();
        auto w = t.open();
        QVERIFY(t.showAndConnect(*w));

        QTest::mouseClick(control<QPushButton>(*w, "BTHolen"), Qt::LeftButton);
        QVERIFY2(t.rig.recorder.entries().isEmpty(), qPrintable(t.boxes()));
        QCOMPARE(control<QLabel>(*w, "LabelStatus")->text(), u"Fertig"_s);

        // Without a transmission-info file the identifier is generated.
        const QByteArray document = contents(fetch);
        QVERIFY(document.contains("TransmissionId=\""));
        const QString diff = firstDifference(contents(goldenPath(u"small-nx41.xml"_s)),
                                             withTransmissionId(document, "GOLDEN-NX41-0001"));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QCOMPARE(contents(t.rig.path(u"out/ZIVID.txt"_s)), QByteArray("DE-ZIV-0815-0001\r\n"));

        const QStringList wire = m_standin.wireLog(kAnalyser);
        QCOMPARE(wire, QStringList{u"OPENBTTDA"_s} + goldenWire(u"small-nx41.wire"_s) +
                           QStringList{u"CLOSEBTTDA"_s});
        const QString chunks = chunkingProblem(m_standin.dataWrites(kAnalyser), wire);
        QVERIFY2(chunks.isEmpty(), qPrintable(chunks));
        const QVariantMap totals = m_standin.totals(kAnalyser);
        const qint64 notifications = totals.value(u"notifications"_s).toLongLong();
        const qint64 bytes = totals.value(u"notifiedBytes"_s).toLongLong();
        QCOMPARE(bytes, totals.value(u"bytesOut"_s).toLongLong());
        QVERIFY(notifications >= (bytes + 19) / 20);
    }

    // Started with "-R", the window waits for the discovery, the open and
    // the services, fetches over Bluetooth LE and ends the program: the
    // document equals the serial line's byte for byte.
    void unattendedFetch()
    {
        QVERIFY(addGoldenAnalyser());
        BluezWindow t;
        QVERIFY(QDir().mkpath(t.rig.path(u"out"_s)));
        const QString info = t.rig.path(u"info.xml"_s);
        QVERIFY(writeAll(info, transmissionInfo(u"GOLDEN-NX41-0001"_s)));
        const QString fetch = t.rig.path(u"out/fetch.xml"_s);
        t.rig.arguments = {u"-R"_s, info, fetch};
        auto w = t.open();
        w->show();
        QTRY_VERIFY_WITH_TIMEOUT(!t.rig.exitCodes.isEmpty(), 120000);
        QCOMPARE(t.rig.exitCodes, QList<int>{0});
        QVERIFY2(t.rig.recorder.entries().isEmpty(), qPrintable(t.boxes()));
        const QString diff =
            firstDifference(contents(goldenPath(u"small-nx41.xml"_s)), contents(fetch));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QCOMPARE(contents(t.rig.path(u"out/ZIVID.txt"_s)), QByteArray("DE-ZIV-0815-0001\r\n"));
        QCOMPARE(m_standin.wireLog(kAnalyser), QStringList{u"OPENBTTDA"_s} +
                                                   goldenWire(u"small-nx41.wire"_s) +
                                                   QStringList{u"CLOSEBTTDA"_s});
        QCOMPARE(t.rig.settings.read(u"VON"_s), fetch);
    }

    // A send by button writes the customer records in confirmed chunks (the
    // confirmations come late) and gives the serial line's command lines and
    // result document.
    void sendByButton()
    {
        QVERIFY(addGoldenAnalyser());
        QVERIFY(m_standin.setConfirmations(u"confirm"_s, 5));
        BluezWindow t;
        QVERIFY(t.chooseSendFile());
        auto w = t.open();
        QVERIFY(t.showAndConnect(*w));

        QTest::mouseClick(control<QPushButton>(*w, "BTSenden"), Qt::LeftButton);
        QCOMPARE(t.rig.recorder.texts(Kind::Question).size(), 1);
        QVERIFY2(t.rig.recorder.texts(Kind::Error).isEmpty(), qPrintable(t.boxes()));
        const QString diff = firstDifference(contents(goldenPath(u"send/TransmissionResult.xml"_s)),
                                             contents(t.rig.path(u"TransmissionResult.xml"_s)));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        const QStringList wire = m_standin.wireLog(kAnalyser);
        QCOMPARE(wire, QStringList{u"OPENBTTDA"_s} + goldenWire(u"send/send-nx41.wire"_s) +
                           QStringList{u"CLOSEBTTDA"_s});
        const QString chunks = chunkingProblem(m_standin.dataWrites(kAnalyser), wire);
        QVERIFY2(chunks.isEmpty(), qPrintable(chunks));
    }

    // Bluetooth switched off: the window says so and starts no discovery; a
    // job is refused. Switched on again, opening the empty list looks again
    // and opens the analyser.
    void bluetoothOff()
    {
        QVERIFY(m_standin.addDevice(u"TA0042"_s, kAnalyser));
        QVERIFY(m_standin.setPowered(false));
        BluezWindow t;
        auto w = t.open();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(t.rig.recorder.texts(Kind::Info), QStringList{u"Bitte Bluetooth einschalten!"_s});
        QVERIFY(!m_standin.calls().contains(u"Adapter1.StartDiscovery"_s));
        QTest::mouseClick(control<QPushButton>(*w, "BTHolen"), Qt::LeftButton);
        QCOMPARE(t.rig.recorder.texts(Kind::Error),
                 QStringList{u"bluetooth LE Schnittstelle ist noch nicht initialisiert!"_s});
        auto* popup = control<QComboBox>(*w, "popDevice");
        QVERIFY(!popup->isEnabled());
        QCOMPARE(popup->count(), 0);

        QVERIFY(m_standin.setPowered(true));
        popup->showPopup();
        popup->hidePopup();
        QTRY_VERIFY_WITH_TIMEOUT(BluezWindow::ready(*w), 30000);
        QCOMPARE(popup->itemText(0), u"KRTA-0042"_s);
        QCOMPARE(t.rig.recorder.entries().size(), 2);
    }

    // The analyser goes out of range while the measurements are read: the
    // fetch fails at once with the reasons and the failure document, the
    // status says so, and the next tick of the main timer tells the user
    // that the connection was lost and empties the list.
    void linkLostDuringFetch()
    {
        QVERIFY(addGoldenAnalyser());
        BluezWindow t;
        const QString fetch = t.chooseFetchFile();
        auto w = t.open();
        QVERIFY(t.showAndConnect(*w));
        QVERIFY(m_standin.setDropOn(kAnalyser, u"R30200001"_s));

        QTest::mouseClick(control<QPushButton>(*w, "BTHolen"), Qt::LeftButton);
        QCOMPARE(t.rig.recorder.texts(Kind::Error),
                 QStringList{u"2. 3. 4.  Kommunikationsfehler 2 mit dem Messgerät!"_s});
        QCOMPARE(control<QLabel>(*w, "LabelStatus")->text(), u"Fehler"_s);
        const ZivDocumentProbe doc = ZivDocumentProbe::read(fetch);
        QVERIFY2(doc.ok, qPrintable(doc.error));
        QCOMPARE(doc.root, u"InstrumentToPc"_s);
        QCOMPARE(doc.text(u"/InstrumentToPc/TransmissionState"_s), u"STATE_ERROR"_s);
        // The fetch sequence itself read on (the link's latch failed the
        // job), so there is no error text; the instrument block is empty.
        QCOMPARE(doc.count(u"/InstrumentToPc/ErrorText"_s), 0);
        QCOMPARE(doc.text(u"/InstrumentToPc/Instrument/SerialNumber"_s), QString());
        const QStringList wire = m_standin.wireLog(kAnalyser);
        QCOMPARE(wire.last(), u"R30200001"_s);
        QVERIFY(!wire.contains(u"CLOSEBTTDA"_s));

        QTRY_COMPARE_WITH_TIMEOUT(t.rig.recorder.texts(Kind::Error).size(), 2, 20000);
        QCOMPARE(t.rig.recorder.texts(Kind::Error).at(1), u"Bluetooth LE Verbindung getrennt!"_s);
        QCOMPARE(control<QComboBox>(*w, "popDevice")->count(), 0);
        QVERIFY(!w->session().ble().bMldpReady());
    }

    // The module stops confirming writes once the customer records are
    // written: the wait for a confirmation is bounded, the send fails and
    // says so in its result document; nothing after the unconfirmed chunk
    // reaches the instrument.
    void confirmationsNeverCome()
    {
        QVERIFY(addGoldenAnalyser());
        QVERIFY(m_standin.setConfirmations(u"never"_s, 0, u"W303"_s));
        BluezWindow t;
        QVERIFY(t.chooseSendFile());
        auto w = t.open();
        QVERIFY(t.showAndConnect(*w));

        QTest::mouseClick(control<QPushButton>(*w, "BTSenden"), Qt::LeftButton);
        const ZivDocumentProbe result =
            ZivDocumentProbe::read(t.rig.path(u"TransmissionResult.xml"_s));
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.text(u"/TransmissionResult/TransmissionState"_s), u"STATE_ERROR"_s);
        QCOMPARE(result.text(u"/TransmissionResult/ErrorText"_s),
                 u"Kommunikationsfehler 3 mit Geraet!"_s);
        QVERIFY(w->session().ble().bError());
        QVERIFY(w->session().log().lines().contains(u"write confirmation missing"_s));
        const QStringList writes = m_standin.dataWrites(kAnalyser);
        // The unconfirmed chunk is the first of the first customer record.
        QCOMPARE(writes.last(), u"W3031  0\\30001  "_s);
        QCOMPARE(writes.filter(QRegularExpression(u"^W303"_s)).size(), 1);
        const QStringList sendWire = goldenWire(u"send/send-nx41.wire"_s);
        QCOMPARE(m_standin.wireLog(kAnalyser),
                 QStringList{u"OPENBTTDA"_s} +
                     sendWire.mid(0, sendWire.indexOf(u"W271828182"_s) + 1));
        // The failed send ends with its error box, as a failed fetch does.
        QCOMPARE(t.rig.recorder.texts(Kind::Error),
                 QStringList{u"Kommunikationsfehler 3 mit Geraet!"_s});
    }

    // The first analyser found was never paired: the daemon refuses the
    // link, the user is told to pair it, and an unattended job keeps
    // waiting for a link.
    void analyserNotPaired()
    {
        QVERIFY(m_standin.addDevice(u"TA0042"_s, kAnalyser, u"pairing"_s));
        BluezWindow t;
        t.rig.arguments = {u"-R"_s, QString(), t.rig.path(u"fetch.xml"_s)};
        auto w = t.open();
        w->show();
        QTRY_COMPARE_WITH_TIMEOUT(t.rig.recorder.texts(Kind::Error),
                                  QStringList{u"Das Gerät muss erstmal gekoppelt werden!"_s},
                                  30000);
        QVERIFY(!w->session().ble().bMldpReady());
        QVERIFY(!w->session().ble().IsConnected());
        QVERIFY(w->session().log().lines().contains(u"open error: TA0042: Unknown Error"_s));
        // Still waiting: no job, no second box.
        QTest::qWait(1000);
        QVERIFY(t.rig.exitCodes.isEmpty());
        QCOMPARE(t.rig.recorder.entries().size(), 1);
        QCOMPARE(m_standin.calls().count(u"Device1.Connect TA0042"_s), 1);
        QVERIFY(!QFile::exists(t.rig.path(u"fetch.xml"_s)));
    }
};

FLUXPORT_GUI_TEST_MAIN(TestAppBleBluez)
#include "tst_app_ble_bluez.moc"
