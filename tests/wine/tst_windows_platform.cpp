// What only the Windows build does, under Wine against the simulated
// analyser: the adapter found through the USB entries Windows keeps in the
// registry (no --port), the settings kept in the registry, and the window's
// unattended fetch. Documents are compared byte for byte with the golden
// files of tests/data/golden.

#include "WineTools.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace fluxport::app::testing;
using namespace fluxport::integration;
using namespace Qt::StringLiterals;

namespace {

const QString kSettingsKey = uR"(HKCU\Software\VKM\FLUXPORTXML)"_s;
const QString kUsbEnum = uR"(HKLM\System\CurrentControlSet\Enum\USB)"_s;

} // namespace

class TestWindowsPlatform : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }

    QString exe(const QString& name) const { return windowsBinDir() + u'/' + name; }

private slots:
    void initTestCase()
    {
        QVERIFY2(underWine(),
                 "FLUXPORT_WINDOWS_BIN_DIR names no Windows build (make windows-test)");
        QVERIFY2(QFile::exists(exe(u"fluxport.exe"_s)), qPrintable(exe(u"fluxport.exe"_s)));
        QVERIFY2(!qEnvironmentVariable("WINEPREFIX").isEmpty(), "no WINEPREFIX");
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir().mkpath(path(u"out"_s)));
    }
    void cleanup()
    {
        deleteRegistryKey(kUsbEnum);
        m_dir.reset();
    }

    // The adapter Windows registered for 8310 (115200 bit/s, the newer
    // commands) or 830F (9600 bit/s, the older ones), in either of the two
    // registry layouts: the instrument-information fetch finds it by itself.
    void discoveryThroughTheRegistry_data()
    {
        QTest::addColumn<QString>("deviceKey");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("wire");
        QTest::newRow("8310, composite device")
            << uR"(Vid_10C4&Pid_8310&Mi_00\0001_00)"_s << u"small-nx41.json"_s << u"info-nx41.xml"_s
            << u"info-nx41.wire"_s;
        QTest::newRow("830F, single interface")
            << uR"(Vid_10C4&Pid_830F\0001)"_s << u"small-legacy.json"_s << u"info-legacy.xml"_s
            << u"info-legacy.wire"_s;
    }
    void discoveryThroughTheRegistry()
    {
        QFETCH(QString, deviceKey);
        QFETCH(QString, profile);
        QFETCH(QString, document);
        QFETCH(QString, wire);

        QVERIFY(setRegistryText(kUsbEnum + u'\\' + deviceKey + uR"(\Device Parameters)"_s,
                                u"PortName"_s, wineComPort()));
        SimProcess sim(simArguments({u"--profile"_s, goldenPath(profile)}, path(u"wire.log"_s)));
        QString why;
        QVERIFY2(sim.start(&why), qPrintable(why));
        const WineRun run =
            wine({exe(u"fluxport.exe"_s), u"-I"_s, wineFileName(path(u"info.xml"_s)),
                  wineFileName(path(u"out/fetch.xml"_s))});
        sim.stop();
        QVERIFY(run.finished);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.err, QString());
        const QString documentDiff =
            firstDifference(contents(goldenPath(document)), contents(path(u"info.xml"_s)));
        QVERIFY2(documentDiff.isEmpty(), qPrintable(documentDiff));
        const QString wireDiff =
            firstDifference(contents(goldenPath(wire)), contents(path(u"wire.log"_s)));
        QVERIFY2(wireDiff.isEmpty(), qPrintable(wireDiff));
    }

    // A registered port name outside COM1 to COM99 counts as no adapter: the
    // first command runs into the answer time-out.
    void registeredPortOutOfRange()
    {
        QVERIFY(setRegistryText(kUsbEnum + uR"(\Vid_10C4&Pid_8310\0001\Device Parameters)"_s,
                                u"PortName"_s, u"COM100"_s));
        const WineRun run =
            wine({exe(u"fluxport.exe"_s), u"-I"_s, wineFileName(path(u"info.xml"_s)),
                  wineFileName(path(u"out/fetch.xml"_s))});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(u"Hinweis: Keine Antwort vom Messgerät\n"_s),
                 qPrintable(run.err));
    }

    // The file names of the last job are the user's settings "VON" and "ZUM",
    // in HKEY_CURRENT_USER\Software\VKM\FLUXPORTXML.
    void settingsInTheRegistry()
    {
        deleteRegistryKey(kSettingsKey);
        SimProcess sim(
            simArguments({u"--profile"_s, goldenPath(u"small-nx41.json"_s)}, path(u"wire.log"_s)));
        QString why;
        QVERIFY2(sim.start(&why), qPrintable(why));
        const QString fetchFile = wineFileName(path(u"out/fetch.xml"_s));
        const WineRun run = wine(
            {exe(u"fluxport.exe"_s), u"-R"_s, QString(), fetchFile, u"--port"_s, wineComPort()});
        sim.stop();
        QVERIFY(run.finished);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(registryText(kSettingsKey, u"VON"_s), fetchFile);
    }

    // The window's unattended fetch: the same document as the console tool's.
    void windowUnattendedFetch()
    {
        if (!QFile::exists(exe(u"fluxportxml.exe"_s)))
            QSKIP("the window is not built (make windows builds it)");
        const QString problem = goldenFetchProblem(exe(u"fluxportxml.exe"_s), path(u"window"_s));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

FLUXPORT_TEST_MAIN(TestWindowsPlatform)
#include "tst_windows_platform.moc"
