// The console tool in-process against the simulated analyser: what it
// prints on a terminal (progress line, summary) and on anything else
// (nothing but the messages), -q/--quiet, -h/-V, and --list-ports over a
// made-up list of ports.

#include "app/core/ConsoleTool.h"
#include "common/MessageSink.h"
#include "common/Settings.h"
#include "common/Version.h"
#include "simulator/BuiltinProfiles.h"
#include "simulator/Instrument.h"
#include "simulator/SimulatorDevice.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QTextStream>

using namespace fluxport;
using namespace fluxport::app;
using namespace Qt::StringLiterals;

namespace {

// Escape sequence ESC [ K, which erases from the cursor to the end of the line; after a "\r" it
// wipes whatever a longer, earlier progress line left behind.
const QString kErase = u"\x1b[K"_s;

// Each test builds its own Rig, so every test gets a fresh scratch folder for settings and store,
// and an instrument with the default profile that no other test has touched.
struct Rig
{
    QTemporaryDir dir;
    // The devices that deviceFactory hands out are built over this one instrument, so faults set
    // on it between two runs (as in quiet) reach the next run.
    sim::Instrument instrument{sim::defaultProfile()};
    // Empty unless a test fills it; portLister reads it when the tool asks, so assigning before
    // run() is enough.
    QList<link::PortInfo> ports;

    SessionOptions options()
    {
        SessionOptions o;
        // Settings live under the scratch folder; listPortsWithTheWindowsChoice writes through
        // this same opener, and the tool reads those values back.
        o.settingsOpener = common::UserSettings::iniFolder(dir.filePath(u"settings"_s));
        o.storeFolder = dir.filePath(u"store"_s);
        // A default-constructed QProcessEnvironment is empty, so the tool is given no environment
        // variables from the test process.
        o.environment = QProcessEnvironment();
        // Captures this, so the Rig must outlive the tool; run() guarantees that because the tool
        // lives only inside that call.
        o.portLister = [this] { return ports; };
        o.deviceFactory = [this](const QString& name) -> std::unique_ptr<QIODevice> {
            // Only the name "sim0" opens a device; any other port name gets nullptr, so a job
            // cannot open any port except the simulator.
            if (name != u"sim0"_s)
                return nullptr;
            return std::make_unique<sim::SimulatorDevice>(instrument);
        };
        return o;
    }

    struct Result
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    // Runs one fresh ConsoleTool over in-memory streams and returns its exit code and both texts;
    // several calls on one Rig share the instrument and the settings.
    Result run(const QStringList& arguments, bool terminal)
    {
        Result r;
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        ConsoleTool tool(out, err);
        tool.setSessionOptions(options());
        // Progress and summary go to the error stream; with false, the tests expect nothing there
        // but the messages.
        tool.setErrorIsTerminal(terminal);
        r.exitCode = tool.run(arguments);
        // QTextStream buffers its writes, so without these flushes r.out and r.err could be
        // missing the tail of the output.
        out.flush();
        err.flush();
        return r;
    }

    QString path(const QString& name) const { return dir.filePath(name); }
};

// Builds a port entry the way a lister would report one; the name is the last path part, so
// "/dev/ttyUSB0" gives "ttyUSB0".
link::PortInfo port(const QString& location, std::optional<quint16> productId = std::nullopt)
{
    link::PortInfo p;
    p.portName = location.section(u'/', -1);
    p.systemLocation = location;
    // Without a product id the USB fields stay empty, and the listing shows "-" for them.
    if (productId) {
        // Vendor 0x10C4 with serial "0001" matches the ids that the no-adapter message names, so
        // such a port becomes the USB search choice.
        p.vendorId = 0x10C4;
        p.productId = productId;
        p.serialNumber = u"0001"_s;
        p.description = u"CP2102 USB to UART Bridge Controller"_s;
    }
    return p;
}

} // namespace

class TestConsoleTerminal : public QObject
{
    Q_OBJECT
private slots:
    // On a terminal: the progress line, rewritten in place, taken away at
    // the end, and the summary.
    void fetchOnATerminal()
    {
        Rig rig;
        const QString fetch = rig.path(u"fetch.xml"_s);
        const Rig::Result r = rig.run({u"-R"_s, u""_s, fetch, u"--port"_s, u"sim0"_s}, true);

        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // A fetch on a terminal writes nothing to standard output; progress and summary both go to
        // the error stream.
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.startsWith(u"\rStarten"_s + kErase), qPrintable(r.err));
        QVERIFY2(r.err.contains(u"\rMessungen: "_s), qPrintable(r.err));
        // The fetch runs 20 work items on the default profile, so the counts read "n of 20".
        QVERIFY2(r.err.contains(u" of 20 ("_s), qPrintable(r.err));
        // The last work item is always drawn.
        QVERIFY2(r.err.contains(u" - 20 of 20 (100 %)"_s), qPrintable(r.err));
        // The progress line is cleared with "\r" plus erase, and then the summary follows as the
        // only full line.
        const QString end = u"\r"_s + kErase +
                            u"Fetched 6 customers, 9 fireplaces, 12 measurements into "_s + fetch +
                            u"\n"_s;
        QVERIFY2(r.err.endsWith(end), qPrintable(r.err));
        // Everything before the summary is on the one line.
        QVERIFY(!r.err.chopped(end.size()).contains(u'\n'));
    }

    void sendOnATerminal()
    {
        Rig rig;
        const QString document = rig.path(u"kunden.xml"_s);
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One customer with two fireplaces, so the summary uses the singular "customer" and says
        // "2 installations".
        file.write("<?xml version=\"1.0\"?>\n<PcToInstrument xmlns=\"urn:ZIV-schema\" "
                   "TransmissionId=\"TX-1\"><Version>3.00</Version>"
                   "<Customer CustomerId=\"K-9\"><Address><Name>Klara Test</Name></Address>"
                   "<Fireplace FireplaceNumber=\"1\"/><Fireplace FireplaceNumber=\"2\"/>"
                   "</Customer></PcToInstrument>\n");
        file.close();
        const QString result = rig.path(u"result.xml"_s);
        const Rig::Result r = rig.run({u"-S"_s, document, result, u"--port"_s, u"sim0"_s}, true);

        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.err.endsWith(u"\r"_s + kErase +
                                u"Sent 1 customer with 2 installations; result in "_s + result +
                                u"\n"_s),
                 qPrintable(r.err));
    }

    // Not a terminal: nothing but the messages, and a good fetch has none.
    void fetchElsewhere()
    {
        Rig rig;
        const Rig::Result r =
            rig.run({u"-R"_s, u""_s, rig.path(u"fetch.xml"_s), u"--port"_s, u"sim0"_s}, false);
        // The terminal flag is false here, so no progress line and no summary are drawn, and a
        // good job leaves both streams empty.
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, QString());
    }

    void quiet_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("place");
        // The place is the insertion index into the five job arguments: place 3 gives "-R", "",
        // fetch, "-q", "--port", "sim0", and place 5 appends the option.
        QTest::newRow("-q last") << u"-q"_s << 5;
        QTest::newRow("--quiet first") << u"--quiet"_s << 0;
        QTest::newRow("-q between") << u"-q"_s << 3;
    }
    // Quiet on a terminal: a good fetch prints nothing, a failed one its
    // errors alone; the job's arguments keep their places.
    void quiet()
    {
        QFETCH(QString, option);
        QFETCH(int, place);
        Rig rig;
        const QString fetch = rig.path(u"fetch.xml"_s);
        QStringList arguments{u"-R"_s, u""_s, fetch, u"--port"_s, u"sim0"_s};
        arguments.insert(place, option);

        const Rig::Result good = rig.run(arguments, true);
        QCOMPARE(good.exitCode, 0);
        QCOMPARE(good.err, QString());
        // The quiet run still writes the fetch document; only the output on screen is held back.
        QVERIFY(QFile::exists(fetch));

        // Set on the shared instrument after the good run, so only the second run meets the fault
        // and fails with exit code 1.
        sim::Faults faults;
        faults.silent.fromCommand = 1;
        rig.instrument.setFaults(faults);
        const Rig::Result bad = rig.run(arguments, true);
        QCOMPARE(bad.exitCode, 1);
        QVERIFY(!bad.err.isEmpty());
        // A drawn progress line or a notice would start a line with "\r" or "Hinweis: ", so this
        // loop proves that quiet left nothing but errors.
        for (const QString& line : bad.err.split(u'\n', Qt::SkipEmptyParts))
            QVERIFY2(line.startsWith(u"Fehler: "_s), qPrintable(bad.err));
    }

    // Without -q the same failure also shows the notices, each on its own
    // line below a cleared progress line.
    void failureOnATerminal()
    {
        Rig rig;
        sim::Faults faults;
        faults.silent.fromCommand = 1;
        rig.instrument.setFaults(faults);
        const Rig::Result r =
            rig.run({u"-R"_s, u""_s, rig.path(u"fetch.xml"_s), u"--port"_s, u"sim0"_s}, true);
        QCOMPARE(r.exitCode, 1);
        // The notice is printed right after the progress line is cleared, so the notice starts at
        // the left edge.
        QVERIFY2(r.err.contains(u"\r"_s + kErase + u"Hinweis: Keine Antwort vom Messgerät\n"_s),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains(u"Fehler: "_s), qPrintable(r.err));
        QVERIFY2(!r.err.contains(u"Fetched"_s), qPrintable(r.err));
        // The output must not end on a drawn progress line: it ends either with the line cleared
        // or with a message's newline.
        QVERIFY2(r.err.endsWith(u"\r"_s + kErase) || r.err.endsWith(u"\n"_s), qPrintable(r.err));
    }

    void versionAndHelp_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("help");
        QTest::newRow("-V") << QStringList{u"-V"_s} << false;
        // Version and help win even when job arguments come first, including incomplete ones like
        // "-R a"; the job never runs.
        QTest::newRow("--version after a job")
            << QStringList{u"-R"_s, u"a"_s, u"--version"_s} << false;
        QTest::newRow("-h") << QStringList{u"-h"_s} << true;
        QTest::newRow("--help after a job") << QStringList{u"-S"_s, u"d"_s, u"--help"_s} << true;
    }
    void versionAndHelp()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, help);
        Rig rig;
        const Rig::Result r = rig.run(arguments, true);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        if (help)
            QVERIFY2(r.out.startsWith(u"fluxport - "_s) && r.out.contains(u"--list-ports"_s),
                     qPrintable(r.out));
        else
            QCOMPARE(r.out, u"fluxport "_s + common::programVersion() + u"\n"_s);
        // An empty wire log proves that nothing was sent to the instrument.
        QVERIFY(rig.instrument.wireLog().isEmpty());
    }

    void listPorts()
    {
        Rig rig;
        // Only the second port carries the USB ids, so only that row is marked as the USB search
        // choice.
        rig.ports = {port(u"/dev/ttyS0"_s), port(u"/dev/ttyUSB0"_s, 0x8310)};
        const Rig::Result r = rig.run({u"--list-ports"_s}, true);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        // Each column is padded to its widest entry plus two spaces: "/dev/ttyUSB0" has 12
        // characters, so the DEVICE column is 14 wide.
        QCOMPARE(r.out,
                 u"DEVICE        DESCRIPTION                           USB ID     SERIAL\n"
                 u"/dev/ttyS0    -                                     -          -\n"
                 u"/dev/ttyUSB0  CP2102 USB to UART Bridge Controller  10C4:8310  0001    <- USB "
                 u"search\n"
                 u"The USB search takes /dev/ttyUSB0 (nx41, 115200 bit/s).\n"_s);
        QVERIFY(rig.instrument.wireLog().isEmpty());
    }

    // Without an adapter the port chosen in the window is named.
    void listPortsWithTheWindowsChoice()
    {
        Rig rig;
        rig.ports = {port(u"/dev/ttyS0"_s)};
        // Writes the settings that the window would store, through the same opener the tool uses;
        // boxes only collects any messages the settings object shows.
        common::RecordingMessageSink boxes;
        common::UserSettings settings(boxes, rig.options().settingsOpener);
        settings.write(u"SERIAL_PORT"_s, u"/dev/ttyACM0"_s);
        settings.write(u"SERIAL_PROTOCOL"_s, u"legacy"_s);
        // The port list goes to standard output whether or not the error stream is a terminal.
        const Rig::Result r = rig.run({u"--list-ports"_s}, false);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.endsWith(u"Jobs use the port chosen in the window: /dev/ttyACM0 (legacy, "
                                u"9600 bit/s).\n"_s),
                 qPrintable(r.out));
    }
};

FLUXPORT_TEST_MAIN(TestConsoleTerminal)
#include "tst_app_console_terminal.moc"
