// The whole fetch over Bluetooth LE: the fetch sequence and the export run on
// the command transaction with Bluetooth LE selected, the commands reach the
// simulated analyser through the fake RN4020 module in 16-character chunks,
// the answers come back as notifications of at most 20 bytes. The same fetch
// over the simulated serial line gives the same document; over the radio link
// the job's "OPENBTTDA" and "CLOSEBTTDA" go out around it.
#include "FakeBleTransport.h"
#include "FetchTestSupport.h"
#include "app/core/FetchJob.h"
#include "app/core/ReadDocuments.h"
#include "common/DiagnosticLog.h"
#include "common/InstrumentCodes.h"
#include "common/MessageSink.h"
#include "common/StatusSink.h"
#include "link/InstrumentLink.h"
#include "link/ble/TFormbtle.h"
#include "simulator/BuiltinProfiles.h"
#include "simulator/Instrument.h"
#include "simulator/SimulatorDevice.h"
#include "support/TestMain.h"
#include "zivexport/document/XmlSerializer.h"
#include "zivexport/document/XmlToolkit.h"
#include "zivexport/document/ZivBuilder.h"
#include "zivimport/reader/ZivReader.h"

#include <QFile>

using namespace fluxport;
using namespace fluxport::link::ble;
using namespace fluxport::bletest;

namespace {

const BleDeviceInfo kAnalyser{QStringLiteral("TA0042"), QStringLiteral("00:1E:C0:00:00:42")};

struct NoStatus : common::StatusSink
{
    void setStatus(const QString&) override {}
    void setProgress(int, int) override {}
};

struct Rig
{
    explicit Rig(sim::Profile profile = sim::defaultProfile())
        : instrument(std::move(profile))
    {
        // A lost link is waited for a moment, not half a minute.
        link.setRecovery({.readRetries = 2, .reconnectSeconds = 2});
    }

    common::RecordingMessageSink messages;
    common::DiagnosticLog log;
    sim::Instrument instrument;
    FakeBleTransport module;
    TFormbtle form{module, log, messages};
    link::InstrumentLink link{messages, log};
    acquisition::test::TempStore store;
    app::ReadDocuments documents;
    zivexport::XmlToolkit toolkit{messages};
    zivexport::ZivBuilder builder{toolkit, [] { return QStringLiteral("guid-1"); }};
    zivimport::ZivReader reader{messages};
    const common::CancelRequest cancel{};
    NoStatus status;
    common::InstrumentCodes codes = common::InstrumentCodes::defaults();
    app::FetchJob fetch{link,   *store.tables, builder, reader, documents,
                        status, log,           codes,   cancel};
    QTemporaryDir out;

    bool overBluetoothLe()
    {
        module.attachInstrument(instrument);
        link.setBleChannel(&form);
        link.setBleSelected(true);
        if (!form.BTOpen(kAnalyser))
            return false;
        return QTest::qWaitFor([this] { return form.bMldpReady(); }, 5000) && store.create() &&
               out.isValid();
    }
    bool overSerialLine()
    {
        sim::Instrument* in = &instrument;
        link.setDeviceFactory(
            [in](const QString&) { return std::make_unique<sim::SimulatorDevice>(*in); });
        link.setPortOverride(link::PortOverride{QStringLiteral("sim"), link::Protocol::nx41});
        return store.create() && out.isValid();
    }
    QString document() const { return zivexport::serializeCompact(*toolkit.myxmlDoc()); }
    QByteArray zivid() const
    {
        QFile file(out.filePath(QStringLiteral("ZIVID.txt")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

} // namespace

class TestBleFetch : public QObject
{
    Q_OBJECT
private slots:
    void fetchOverBluetoothLe()
    {
        Rig ble;
        QVERIFY(ble.overBluetoothLe());
        QString error = QStringLiteral("old");
        QVERIFY(ble.fetch.xziv_make(ble.out.path(), {}, error, false));
        QCOMPARE(error, QString());
        QVERIFY(!ble.link.TdaError());
        QVERIFY(!ble.form.bError());
        QVERIFY(ble.messages.entries().isEmpty());

        const QStringList wire = ble.instrument.wireLog();
        QCOMPARE(wire.mid(0, 7), (QStringList{QStringLiteral("OPENBTTDA"), QStringLiteral("R001"),
                                              QStringLiteral("R001"), QStringLiteral("R007"),
                                              QStringLiteral("R004"), QStringLiteral("R212"),
                                              QStringLiteral("R301")}));
        QCOMPARE(wire.last(), QStringLiteral("CLOSEBTTDA"));
        const QString doc = ble.document();
        QVERIFY(doc.contains(QStringLiteral("<SerialNumber>2021030042</SerialNumber>")));
        QVERIFY(doc.contains(QStringLiteral("<Type>NX41</Type>")));

        Rig serial;
        QVERIFY(serial.overSerialLine());
        QVERIFY(serial.fetch.xziv_make(serial.out.path(), {}, error, false));
        QCOMPARE(error, QString());
        QCOMPARE(wire.mid(1, wire.size() - 2), serial.instrument.wireLog());
        QCOMPARE(doc, serial.document());
    }

    // An instrument without a ZIV identifier answers "R212" with the
    // terminator alone: an empty answer over either link, so ZIVID.txt says
    // so and the document is the serial line's.
    void instrumentWithoutZivIdentifier()
    {
        sim::Profile profile = sim::defaultProfile();
        profile.identity.zivId.clear();
        Rig ble(profile);
        QVERIFY(ble.overBluetoothLe());
        QString error;
        QVERIFY(ble.fetch.xziv_make(ble.out.path() + u'/', {}, error, false));
        QCOMPARE(error, QString());
        QVERIFY(!ble.form.bError());
        QVERIFY(ble.instrument.wireLog().contains(QStringLiteral("R212")));
        QCOMPARE(ble.zivid(), QByteArray("Nicht vorhanden    \r\n"));
        QCOMPARE(ble.fetch.reading().identity.InstrumentID, QString());

        Rig serial(profile);
        QVERIFY(serial.overSerialLine());
        QVERIFY(serial.fetch.xziv_make(serial.out.path() + u'/', {}, error, false));
        QCOMPARE(serial.zivid(), ble.zivid());
        QCOMPARE(ble.document(), serial.document());
    }

    // The radio link drops while the instrument is identified: the fetch
    // fails with the communication error at once (no time-out is waited for)
    // and nothing more is sent.
    void linkLostWhileIdentifying()
    {
        Rig ble;
        QVERIFY(ble.overBluetoothLe());
        connect(&ble.instrument, &sim::Instrument::commandReceived, &ble.module,
                [&ble](const QString& line) {
                    if (line == QStringLiteral("R004"))
                        ble.module.dropLink();
                });
        QString error;
        QVERIFY(!ble.fetch.xziv_make(ble.out.path(), {}, error, false));
        QCOMPARE(error, QStringLiteral("Kommunikationsfehler mit dem Messgeraet!"));
        QVERIFY(ble.form.bError());
        QVERIFY(ble.form.disconnectedError());
        QVERIFY(ble.form.iTimeoutCnt() > 0);
        QCOMPARE(
            ble.instrument.wireLog(),
            (QStringList{QStringLiteral("OPENBTTDA"), QStringLiteral("R001"),
                         QStringLiteral("R001"), QStringLiteral("R007"), QStringLiteral("R004")}));
    }

    // The module drops the link at a measurement and is back 600 ms later:
    // the stack takes the link up again, the measurement goes out once more
    // and the fetch writes the document of an undisturbed one.
    void linkDroppedAndBack()
    {
        Rig ble;
        ble.link.setRecovery({.readRetries = 2, .reconnectSeconds = 5});
        QVERIFY(ble.overBluetoothLe());
        const QString command = QStringLiteral("R30200002");
        connect(&ble.instrument, &sim::Instrument::commandReceived, &ble.module,
                [&ble, command, hits = 0](const QString& line) mutable {
                    if (line != command || ++hits != 1)
                        return;
                    sim::Faults faults;
                    faults.hangUp = {static_cast<int>(ble.instrument.totals().commands), 600};
                    ble.instrument.setFaults(faults);
                });
        QStringList status;
        connect(&ble.link, &link::InstrumentLink::recoveryStatus, &ble.module,
                [&status](const QString& text) { status << text; });
        QString error;
        QVERIFY(ble.fetch.xziv_make(ble.out.path(), {}, error, false));
        QCOMPARE(error, QString());
        QVERIFY(!ble.link.TdaError());
        QVERIFY(!ble.form.disconnectedError());
        QVERIFY(ble.messages.entries().isEmpty());
        QCOMPARE(status.first(),
                 QStringLiteral("Verbindung unterbrochen, warte noch 5 s auf das Messgerät"));
        QCOMPARE(status.last(), QStringLiteral("Verbindung wiederhergestellt: TA0042"));

        Rig serial;
        QVERIFY(serial.overSerialLine());
        QVERIFY(serial.fetch.xziv_make(serial.out.path(), {}, error, false));
        QStringList expected = serial.instrument.wireLog();
        expected.insert(expected.indexOf(command), command);
        const QStringList wire = ble.instrument.wireLog();
        QCOMPARE(wire.mid(1, wire.size() - 2), expected);
        QCOMPARE(ble.document(), serial.document());
    }

    // Dropped later, the fetch sequence itself does not notice the missing
    // answers (it stores empty fields), but the link's error latch is set,
    // which the job reports.
    void linkLostWhileReadingRecords()
    {
        Rig ble;
        QVERIFY(ble.overBluetoothLe());
        connect(&ble.instrument, &sim::Instrument::commandReceived, &ble.module,
                [&ble](const QString& line) {
                    if (line == QStringLiteral("R402"))
                        ble.module.dropLink();
                });
        QString error;
        ble.fetch.xziv_make(ble.out.path(), {}, error, false);
        QVERIFY(ble.form.bError());
        QVERIFY(ble.link.TdaError());
        QCOMPARE(ble.instrument.wireLog().last(), QStringLiteral("R402"));
    }
};

FLUXPORT_TEST_MAIN(TestBleFetch)
#include "tst_ble_fetch.moc"
