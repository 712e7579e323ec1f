// The main periodic timer's handler: the count-down to the command line, the
// start of a pending job once the link is ready (and only then), the end
// after the job, the Bluetooth LE open request.

#include "AppTestSupport.h"
#include "app/core/JobState.h"
#include "app/core/Jobs.h"
#include "app/core/TransferFiles.h"
#include "app/core/UnattendedDriver.h"
#include "common/DiagnosticLog.h"
#include "common/MessageSink.h"
#include "common/Settings.h"
#include "link/InstrumentLink.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace fluxport;
using namespace fluxport::app;
using namespace fluxport::app::testing;
using namespace Qt::StringLiterals;
using Kind = common::RecordingMessageSink::Kind;

namespace {

// Members are declared in dependency order: link needs messages and log, jobs needs every member
// before it, and driver needs jobs. Each constructor thus only gets references to members already
// built.
struct Rig
{
    // The settings live as an ini in folder. Every test except bluetoothOpenRequest passes the
    // shared m_dir; that one takes a fresh folder per row, so its stored BTLE_DEVICE comes from
    // that row alone.
    explicit Rig(const QString& folder)
        : settings(messages, common::UserSettings::iniFolder(folder))
    {}
    common::RecordingMessageSink messages;
    common::UserSettings settings;
    common::DiagnosticLog log;
    link::InstrumentLink link{messages, log};
    FakeBleLink ble;
    FakeDataExchange xziv;
    RecordingStatusSink status;
    JobState state;
    TransferFiles files;
    Jobs jobs{link, ble, xziv, messages, status, state, files};
    UnattendedDriver driver{link, ble, jobs, state, files, settings, messages};
};

} // namespace

class TestDriver : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void fetchRunsOnceAndEnds()
    {
        Rig r(m_dir.path());
        const QString fetch = m_dir.filePath(u"fetch.xml"_s);
        r.driver.setArguments({u"-R"_s, QString(), fetch});
        // A count-down of two ticks: the first only counts down and raises no read request, and
        // the second reaches the command line and runs the job.
        r.driver.setTimecntr(2);
        bool timerRanDuringJob = true;
        // Records whether Timer1 was running while the job was making the document; the test
        // expects it stopped.
        r.xziv.make = [&](QString&) {
            timerRanDuringJob = r.driver.Timer1().isActive();
            return true;
        };
        QSignalSpy finished(&r.driver, &UnattendedDriver::jobFinished);
        r.driver.Timer1().start();

        r.driver.Timer1Timer();
        QVERIFY(!r.state.bReadRequest);
        QVERIFY(r.driver.Timer1().isActive());

        r.driver.Timer1Timer(); // Auto, then the job in the same tick
        QCOMPARE(finished.count(), 1);
        const auto outcome = finished.at(0).at(0).value<JobOutcome>();
        QVERIFY(outcome.ok);
        QCOMPARE(outcome.document, fetch);
        QVERIFY(!timerRanDuringJob);
        // After a command-line job the state is marked remote, the busy flag is down, and the
        // fetch path is both the current fetch file and the stored VON.
        QVERIFY(r.state.remote);
        QVERIFY(!r.state.bTransferInArbeit);
        QCOMPARE(r.files.fetchFile(), fetch);
        QCOMPARE(r.settings.read(u"VON"_s), fetch);
        QVERIFY(r.driver.finished());
        QVERIFY(!r.driver.Timer1().isActive());

        // The request flag is never cleared; the driver stays finished.
        r.driver.Timer1Timer();
        // A third tick makes no second document and sends no second signal.
        QCOMPARE(r.xziv.calls.count(u"make"_s), 1);
        QCOMPARE(finished.count(), 1);
    }

    void sendReportsBluetoothErrorAndClose()
    {
        Rig r(m_dir.path());
        const QString send = m_dir.filePath(u"kunden.xml"_s);
        QVERIFY(writeMarker(send, u"<x/>"_s));
        r.driver.setArguments({u"-S"_s, send, m_dir.filePath(u"res.xml"_s)});
        // With a count-down of one, the first tick already runs the job.
        r.driver.setTimecntr(1);
        // The read flags a Bluetooth LE error and a shutdown, writes an error result and still
        // returns false; the && makes the write happen first.
        r.xziv.read = [&](const QString&, const QString& result) {
            r.ble.error = true;
            r.xziv.shutdown = true;
            return writeMarker(result, u"STATE_ERROR"_s) && false;
        };
        QSignalSpy finished(&r.driver, &UnattendedDriver::jobFinished);

        r.driver.Timer1Timer();

        QCOMPARE(finished.count(), 1);
        QVERIFY(!finished.at(0).at(0).value<JobOutcome>().ok);
        // Both are reported, the Bluetooth LE write error before the abort by the user.
        QCOMPARE(r.messages.texts(Kind::Error),
                 (QStringList{u"Bluetooth LE Schreibfehler!"_s, u"Abbruch durch Benutzer!"_s}));
        QCOMPARE(r.xziv.calls,
                 QStringList{u"read %1|%2"_s.arg(send, m_dir.filePath(u"res.xml"_s))});
    }

    // Over Bluetooth LE the job waits, tick after tick, until the instrument
    // is connected and its data path ready.
    void waitsForTheLink()
    {
        Rig r(m_dir.path());
        // Bluetooth LE is selected; the fake only becomes connected and ready further down.
        r.link.setBleSelected(true);
        r.driver.setArguments({u"-R"_s, QString(), m_dir.filePath(u"fetch.xml"_s)});
        r.driver.setTimecntr(1);
        QSignalSpy finished(&r.driver, &UnattendedDriver::jobFinished);

        // Five ticks raise the read request but start no job, and the timer keeps running to try
        // again.
        for (int tick = 0; tick < 5; ++tick)
            r.driver.Timer1Timer();
        QVERIFY(r.state.bReadRequest);
        QVERIFY(!r.driver.linkReady());
        QVERIFY(r.xziv.calls.isEmpty());
        QCOMPARE(finished.count(), 0);
        QVERIFY(r.driver.Timer1().isActive());

        r.ble.connected = true;
        // Being connected alone is not enough: no job yet.
        r.driver.Timer1Timer();
        QCOMPARE(finished.count(), 0);
        r.ble.ready = true;
        r.ble.connected = true;
        r.driver.Timer1Timer();
        QCOMPARE(finished.count(), 1);
    }

    // A button job still running (pumping events) holds a pending job back.
    void pendingJobWaitsForAButtonJob()
    {
        Rig r(m_dir.path());
        r.driver.setArguments({u"-R"_s, QString(), m_dir.filePath(u"fetch.xml"_s)});
        r.driver.setTimecntr(1);
        // Pretends a button job is still running.
        r.state.bTransferInArbeit = true;
        QSignalSpy finished(&r.driver, &UnattendedDriver::jobFinished);

        r.driver.Timer1Timer();
        QVERIFY(r.state.bReadRequest);
        QCOMPARE(finished.count(), 0);
        QVERIFY(r.xziv.calls.isEmpty());

        r.state.bTransferInArbeit = false;
        // With the flag down, the next tick runs the held job.
        r.driver.Timer1Timer();
        QCOMPARE(finished.count(), 1);
    }

    void runsFromTheTimer()
    {
        Rig r(m_dir.path());
        r.driver.setArguments({u"-R"_s, QString(), m_dir.filePath(u"fetch.xml"_s)});
        r.driver.setTimecntr(1);
        QSignalSpy finished(&r.driver, &UnattendedDriver::jobFinished);
        r.driver.Timer1().start();
        // Here the real timer drives the ticks, not direct calls; wait() spins the event loop
        // until the job's signal arrives or ten seconds pass.
        QVERIFY(finished.wait(10000));
        QCOMPARE(r.xziv.calls.count(u"make"_s), 1);
    }

    void noArgumentsNoJob()
    {
        Rig r(m_dir.path());
        // No arguments: ticks pass without a job, and the driver never reports itself finished.
        r.driver.setArguments({});
        r.driver.setTimecntr(1);
        for (int tick = 0; tick < 3; ++tick)
            r.driver.Timer1Timer();
        QVERIFY(r.xziv.calls.isEmpty());
        QVERIFY(!r.driver.finished());
    }

    void bluetoothOpenRequest_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("bleSelected");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("timecntr");
        QTest::addColumn<QStringList>("errors");
        // When the device is opened over Bluetooth LE the count-down is set to 5, and over USB it
        // stays 0. When the open fails, the device is not stored, the setting reads "-1" and the
        // pairing error appears.
        QTest::newRow("opened, Bluetooth LE")
            << true << true << u"KS000042"_s << 5 << QStringList{};
        QTest::newRow("opened, USB") << true << false << u"KS000042"_s << 0 << QStringList{};
        QTest::newRow("not paired") << false << true << u"-1"_s << 0
                                    << QStringList{u"Das Gerät muss erstmal gekoppelt werden!"_s};
    }
    void bluetoothOpenRequest()
    {
        QFETCH(bool, opens);
        QFETCH(bool, bleSelected);
        QFETCH(QString, stored);
        QFETCH(int, timecntr);
        QFETCH(QStringList, errors);
        QTemporaryDir dir;
        Rig r(dir.path());
        r.link.setBleSelected(bleSelected);
        // The request below uses index 1, which selects "KS000042", the second found device, as
        // the stored value in the successful rows shows.
        r.ble.found = {u"KR000001"_s, u"KS000042"_s};
        r.ble.openSucceeds = opens;
        r.driver.requestBleOpen(1);

        r.driver.Timer1Timer();

        QCOMPARE(r.ble.opened, QList<int>{1});
        QCOMPARE(r.settings.read(u"BTLE_DEVICE"_s), stored);
        QCOMPARE(r.driver.timecntr(), timecntr);
        QCOMPARE(r.messages.texts(Kind::Error), errors);
        // One tick consumes the request whether the open succeeded or not, so the next tick opens
        // nothing more.
        QVERIFY(!r.driver.btleOpenRequest());
        r.driver.Timer1Timer();
        QCOMPARE(r.ble.opened.size(), 1);
    }
};

FLUXPORT_TEST_MAIN(TestDriver)
#include "tst_app_driver.moc"
