// The console tool against ordinary mistakes, end to end (build/bin/fluxport
// against the simulated analyser on a pseudo-terminal): a document that is
// no customer document, arguments in the wrong place or missing, files to
// be written that are no regular files, and serial ports that cannot be
// had. Where nothing may reach the instrument, the simulator's command log
// must stay empty.

#include "SimProcess.h"
#include "ZivDocumentProbe.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>

#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace fluxport::app::testing;
using namespace Qt::StringLiterals;

namespace {

// Returns "<missing>" when the file can't be opened, which tells "never created" apart from
// "created empty".
QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// Latin-1 lines without the empty ones; a missing file gives the single line "<missing>".
QStringList fileLines(const QString& name)
{
    return QString::fromLatin1(fileBytes(name)).split(u'\n', Qt::SkipEmptyParts);
}

// Truncates any earlier content; true only when the file opened and every byte was written.
bool writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Owner-only FIFO; fails, among other cases, when the name already exists.
bool makeFifo(const QString& name)
{
    return ::mkfifo(QFile::encodeName(name).constData(), 0600) == 0;
}

// lstat doesn't follow links, so a symbolic link to a FIFO is not reported as a FIFO;
// refusedTargets therefore checks the pipe itself in its link row.
bool isFifo(const QString& name)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(name).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Golden files are found under FLUXPORT_SOURCE_DIR; if that variable is unset, the path starts at
// "/tests/data/golden/".
QString goldenPath(const QString& name)
{
    return qEnvironmentVariable("FLUXPORT_SOURCE_DIR") + u"/tests/data/golden/"_s + name;
}

// Customers and installations as the office software writes them, under
// the root `root`.
QByteArray
customerDocument(const QByteArray& root = "PcToInstrument xmlns=\"urn:ZIV-schema\"",
                 const QByteArray& customers = " <Customer CustomerId=\"K-001\">\n"
                                               "  <Address><Name>Anna Beispiel</Name></Address>\n"
                                               "  <Fireplace FireplaceNumber=\"1\"/>\n"
                                               "  <Fireplace FireplaceNumber=\"2\"/>\n"
                                               " </Customer>\n"
                                               " <Customer CustomerId=\"K-002\">\n"
                                               "  <Address><Name>Bernd Muster</Name></Address>\n"
                                               "  <Fireplace FireplaceNumber=\"1\"/>\n"
                                               " </Customer>\n"
                                               " <Customer CustomerId=\"K-003\">\n"
                                               "  <Address><Name>Ohne Anlage</Name></Address>\n"
                                               " </Customer>\n")
{
    // The closing tag is the root up to its first space, e.g. "z:PcToInstrument xmlns:z=…" closes
    // as "z:PcToInstrument"; a root without attributes is used whole. The default customers have
    // three installations, as K-003 has none.
    const QByteArray name = root.left(root.indexOf(' ') < 0 ? root.size() : root.indexOf(' '));
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root +
           " TransmissionId=\"TX-77\">\n <Version>3.00</Version>\n" + customers + "</" + name +
           ">\n";
}

} // namespace

// Each test function gets a fresh ConsoleScratch from init; paths, tool runs and settings all go
// through it.
class TestConsoleGuards : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConsoleScratch> m_dir;

    QString path(const QString& name) const { return m_dir->path(name); }
    // Runs the tool with the scratch's own settings, as m_dir's run does it.
    ConsoleRun run(const QStringList& arguments) { return m_dir->run(arguments); }
    QString setting(const QString& name) const { return m_dir->setting(name); }
    void setSetting(const QString& name, const QString& value) const
    {
        m_dir->setSetting(name, value);
    }

    // The simulator with its command log (wire.log), started.
    std::unique_ptr<SimProcess> startSim(QStringList arguments = {})
    {
        arguments << u"--log"_s << path(u"wire.log"_s);
        auto sim = std::make_unique<SimProcess>(arguments);
        QString why;
        if (!sim->start(&why))
            qWarning("simulator: %s", qPrintable(why));
        return sim;
    }
    // The commands the instrument received, once the simulator has stopped.
    QStringList wire(SimProcess& sim)
    {
        sim.stop();
        return fileLines(path(u"wire.log"_s));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<ConsoleScratch>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    // A send of anything but a customer document is refused before a single
    // command reaches the instrument, with the error and a result document
    // that says why.
    void refusedDocuments_data()
    {
        // Each row gives a document that is not a customer document.
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("why");  // the text after "Datei: <doc>"
        QTest::addColumn<bool>("invalid"); // the reader says "Invalid XML" first

        const QString expected =
            u" ist kein Kundendokument (erwartet: PcToInstrument im Namensraum urn:ZIV-schema, "
            "gefunden: "_s;
        QTest::newRow("web page") << QByteArray("<html><body>hello</body></html>\n")
                                  << expected + u"html ohne Namensraum)!"_s << false;
        QTest::newRow("no namespace") << customerDocument("PcToInstrument")
                                      << expected + u"PcToInstrument ohne Namensraum)!"_s << false;
        QTest::newRow("other namespace")
            << customerDocument("PcToInstrument xmlns=\"urn:other\"")
            << expected + u"PcToInstrument im Namensraum urn:other)!"_s << false;
        // The right namespace with a prefixed root name is still refused, and the message quotes
        // the name with its prefix.
        QTest::newRow("prefixed root")
            << customerDocument("z:PcToInstrument xmlns:z=\"urn:ZIV-schema\"")
            << expected + u"z:PcToInstrument im Namensraum urn:ZIV-schema)!"_s << false;
        QTest::newRow("a fetch document")
            << customerDocument("InstrumentToPc xmlns=\"urn:ZIV-schema\"")
            << expected + u"InstrumentToPc im Namensraum urn:ZIV-schema)!"_s << false;
        QTest::newRow("not well-formed")
            << QByteArray("<PcToInstrument xmlns=\"urn:ZIV-schema\"><Customer>\n")
            << u" kann nicht gelesen werden!"_s << true;
    }
    // Stderr ends with the error line, and for the malformed document only it begins with the
    // reader's notice. The result's ErrorText is the same text without "Fehler: ", and the empty
    // command log shows that nothing, not even an erase, reached the instrument.
    void refusedDocuments()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, why);
        QFETCH(bool, invalid);
        std::unique_ptr<SimProcess> sim = startSim();
        QVERIFY(!sim->device().isEmpty());
        const QString doc = path(u"page.xml"_s);
        QVERIFY(writeFile(doc, document));
        const QString result = path(u"result.xml"_s);

        const ConsoleRun r = run({u"-S"_s, doc, result, u"--port"_s, sim->device()});

        QVERIFY(!r.crashed);
        QCOMPARE(r.exitCode, 1);
        const QString text = u"Datei: "_s + doc + why;
        QVERIFY2(r.err.endsWith(u"Fehler: "_s + text + u'\n'), qPrintable(r.err));
        QCOMPARE(r.err.startsWith(u"Hinweis: Invalid XML: "_s), invalid);
        const ZivDocumentProbe res = ZivDocumentProbe::read(result);
        QVERIFY2(res.ok, qPrintable(res.error));
        QCOMPARE(res.root, u"TransmissionResult"_s);
        QCOMPARE(res.text(u"/TransmissionResult/TransmissionState"_s), u"STATE_ERROR"_s);
        QCOMPARE(res.text(u"/TransmissionResult/ErrorText"_s), text);
        QCOMPARE(wire(*sim), QStringList());
    }

    // A customer document is sent whatever it holds, an empty one too (it
    // empties the instrument's customer memory, and the tool says so first).
    void sendCounts_data()
    {
        // Each installation makes four W303 records.
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("err");
        QTest::addColumn<int>("records"); // W303 commands
        const QByteArray root = "PcToInstrument xmlns=\"urn:ZIV-schema\"";
        const QString erasingOnly = u"Zu senden: 0 Kunden mit 0 Anlagen (der Kundenspeicher des "
                                    "Messgeräts wird nur geleert).\n"_s;
        QTest::newRow("empty") << customerDocument(root, {}) << erasingOnly << 0;
        // Customers with no Fireplace count as nothing to send, just like an empty document.
        QTest::newRow("customers without installations")
            << customerDocument(root, " <Customer CustomerId=\"K-1\"/>\n") << erasingOnly << 0;
        QTest::newRow("one") << customerDocument(root, " <Customer CustomerId=\"K-1\">"
                                                       "<Fireplace FireplaceNumber=\"1\"/>"
                                                       "</Customer>\n")
                             << QString() << 4;
        // The customer without installation is not written.
        QTest::newRow("three") << customerDocument() << QString() << 12;
    }
    // Every send, even an empty one, must erase the instrument's customer memory. The test takes a
    // ten-character command starting with W as that erase, and stderr must equal the row's text:
    // the notice for an empty send, nothing otherwise.
    void sendCounts()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, err);
        QFETCH(int, records);
        std::unique_ptr<SimProcess> sim = startSim();
        QVERIFY(!sim->device().isEmpty());
        const QString doc = path(u"kunden.xml"_s);
        QVERIFY(writeFile(doc, document));

        const ConsoleRun r = run({u"-S"_s, doc, path(u"r.xml"_s), u"--port"_s, sim->device()});

        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.err, err);
        const QStringList commands = wire(*sim);
        int written = 0;
        bool erased = false;
        for (const QString& command : commands) {
            written += command.startsWith(u"W303"_s) ? 1 : 0;
            // Once an erase has been seen, erased stays true.
            erased = erased || (command.size() == 10 && command.startsWith(u'W'));
        }
        QVERIFY2(erased, qPrintable(commands.join(u' ')));
        QCOMPARE(written, records);
    }

    // The console tool takes its job option first and exactly its files;
    // anything else is a usage error (exit 2) before anything is opened or
    // stored, never a guess from the settings.
    void grammar_data()
    {
        // The expected error lines come before the usage text that follows them.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("err"); // the lines before the usage text

        QTest::newRow("option last")
            << QStringList{u""_s, u"out.xml"_s, u"-R"_s}
            << u"fluxport: the job option -R must be the first argument\n"_s;
        // After a complete -R job, each further argument is reported on its own line.
        QTest::newRow("second job")
            << QStringList{u"-R"_s, u""_s, u"out.xml"_s, u"-S"_s, u"x"_s, u"y"_s}
            << u"fluxport: unexpected argument \"-S\"\n"
               "fluxport: unexpected argument \"x\"\n"
               "fluxport: unexpected argument \"y\"\n"_s;
        // Both missing files are reported, one line each.
        QTest::newRow("-R alone") << QStringList{u"-R"_s}
                                  << u"fluxport: -R: the transmission-info file is missing\n"
                                     "fluxport: -R: the fetch file is missing\n"_s;
        QTest::newRow("-R without fetch file")
            << QStringList{u"-r"_s, u""_s} << u"fluxport: -R: the fetch file is missing\n"_s;
        // For -R the info argument may be empty (fetch passes ""), but the fetch file may not.
        QTest::newRow("-R empty fetch file")
            << QStringList{u"-R"_s, u""_s, u""_s} << u"fluxport: -R: the fetch file is empty\n"_s;
        QTest::newRow("-I without fetch file") << QStringList{u"-I"_s, u"info.xml"_s}
                                               << u"fluxport: -I: the fetch file is missing\n"_s;
        QTest::newRow("-I empty info file")
            << QStringList{u"-I"_s, u""_s, u"out.xml"_s}
            << u"fluxport: -I: the instrument-info file is empty\n"_s;
        QTest::newRow("-S alone") << QStringList{u"-S"_s}
                                  << u"fluxport: -S: the customer document is missing\n"_s;
        QTest::newRow("-S too many") << QStringList{u"-s"_s, u"k.xml"_s, u"r.xml"_s, u"more"_s}
                                     << u"fluxport: unexpected argument \"more\"\n"_s;
    }
    // The settings are preset to old paths and the working directory is moved to the scratch root,
    // so a relative name like out.xml would land there. The checks then prove that no setting
    // changed, that no file besides wire.log appeared and that no command reached the instrument.
    void grammar()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, err);
        setSetting(u"VON"_s, path(u"old/fetch.xml"_s));
        setSetting(u"ZUM"_s, path(u"old/kunden.xml"_s));
        std::unique_ptr<SimProcess> sim = startSim();
        QVERIFY(!sim->device().isEmpty());
        const QString current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir->root()));

        const ConsoleRun r = run(arguments + QStringList{u"--port"_s, sim->device()});

        // The old working directory comes back before any check, because a failing QCOMPARE
        // returns at once and would leave it changed for later tests.
        QDir::setCurrent(current);
        QVERIFY(!r.crashed);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.startsWith(err + u"usage: fluxport -R"_s), qPrintable(r.err));
        QCOMPARE(setting(u"VON"_s), path(u"old/fetch.xml"_s));
        QCOMPARE(setting(u"ZUM"_s), path(u"old/kunden.xml"_s));
        QCOMPARE(QDir(m_dir->root()).entryList(QDir::Files), QStringList{u"wire.log"_s});
        QCOMPARE(wire(*sim), QStringList());
    }

    // A file to be written that exists and is no regular file is refused
    // before the instrument is touched, and left as it is.
    void refusedTargets_data()
    {
        // The columns name the job, the file made a FIFO and the kind of entry the details name.
        QTest::addColumn<QString>("job");    // "fetch", "info" or "send"
        QTest::addColumn<QString>("target"); // the file name made a FIFO
        QTest::addColumn<QString>("what");   // what the details say stands there
        QTest::newRow("fetch file FIFO")
            << u"fetch"_s << u"fetch.xml"_s << u"eine benannte Pipe (FIFO)"_s;
        QTest::newRow("ZIVID.txt FIFO")
            << u"fetch"_s << u"ZIVID.txt"_s << u"eine benannte Pipe (FIFO)"_s;
        QTest::newRow("info file FIFO")
            << u"info"_s << u"info.xml"_s << u"eine benannte Pipe (FIFO)"_s;
        QTest::newRow("result file FIFO")
            << u"send"_s << u"result.xml"_s << u"eine benannte Pipe (FIFO)"_s;
        QTest::newRow("fetch file folder") << u"fetch"_s << u"fetch.xml"_s << u"ein Ordner"_s;
        // This row is recognised by its tag in refusedTargets: the target becomes a link to a FIFO
        // named pipe.
        QTest::newRow("link to a FIFO")
            << u"fetch"_s << u"fetch.xml"_s << u"eine benannte Pipe (FIFO)"_s;
    }
    // Only the named target is made special; every other output stays an ordinary path.
    void refusedTargets()
    {
        QFETCH(QString, job);
        QFETCH(QString, target);
        QFETCH(QString, what);
        const QString row = QString::fromLatin1(QTest::currentDataTag());
        const QString file = path(target);
        QString shown = file;
        if (row == u"link to a FIFO"_s) {
            QVERIFY(makeFifo(path(u"pipe"_s)));
            QVERIFY(QFile::link(path(u"pipe"_s), file));
            // For a link, the details name the link and, in parentheses, the FIFO it points to.
            shown = file + u" (Verweis auf "_s + path(u"pipe"_s) + u')';
        } else if (what == u"ein Ordner"_s) {
            QVERIFY(QDir().mkpath(file));
        } else {
            QVERIFY(makeFifo(file));
        }
        const QString doc = path(u"kunden.xml"_s);
        QVERIFY(writeFile(doc, customerDocument()));
        std::unique_ptr<SimProcess> sim = startSim();
        QVERIFY(!sim->device().isEmpty());
        QStringList arguments;
        if (job == u"fetch"_s)
            arguments = {u"-R"_s, u""_s, path(u"fetch.xml"_s)};
        else if (job == u"info"_s)
            arguments = {u"-I"_s, path(u"info.xml"_s), path(u"fetch.xml"_s)};
        else
            arguments = {u"-S"_s, doc, path(u"result.xml"_s)};

        const ConsoleRun r = run(arguments + QStringList{u"--port"_s, sim->device()});

        QVERIFY(!r.crashed);
        QCOMPARE(r.exitCode, 1);
        // The refusal is the usual "Kann Datei … nicht erzeugen!" line plus one Details line
        // naming what stands at the path.
        QCOMPARE(r.err, u"Fehler: Kann Datei: "_s + file + u" nicht erzeugen!\nDetails: "_s +
                            shown + u" ist "_s + what + u", keine gewöhnliche Datei.\n"_s);
        // The refused entry is left as it was: the folder is still a folder and the FIFO still a
        // FIFO; for the link row the pipe itself is checked, since lstat doesn't follow links.
        if (what == u"ein Ordner"_s)
            QVERIFY(QFileInfo(file).isDir());
        else
            QVERIFY(isFifo(row == u"link to a FIFO"_s ? path(u"pipe"_s) : file));
        // When ZIVID.txt or the info file is refused, fetch.xml must not exist, so the refusal
        // comes before the fetch file is written.
        if (target != u"fetch.xml"_s && job != u"send"_s)
            QCOMPARE(fileBytes(path(u"fetch.xml"_s)), QByteArray("<missing>"));
        QCOMPARE(wire(*sim), QStringList());
    }

    // A device node as the fetch file stays a device node. Only root may
    // make one (a copy of /dev/full, so nothing of the system is at stake).
    void refusedDeviceNode()
    {
        // The test is skipped unless it runs as root and mknod succeeds.
        const QString node = path(u"full"_s);
        if (::getuid() != 0 ||
            ::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0600, makedev(1, 7)) != 0)
            QSKIP("making a device node needs root");
        std::unique_ptr<SimProcess> sim = startSim();
        QVERIFY(!sim->device().isEmpty());

        const ConsoleRun r = run({u"-R"_s, u""_s, node, u"--port"_s, sim->device()});

        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, u"Fehler: Kann Datei: "_s + node + u" nicht erzeugen!\nDetails: "_s + node +
                            u" ist eine Gerätedatei, keine gewöhnliche Datei.\n"_s);
        struct stat st
        {
        };
        // lstat confirms the node is still a character device and was not replaced by a regular
        // file.
        QCOMPARE(::lstat(QFile::encodeName(node).constData(), &st), 0);
        QVERIFY(S_ISCHR(st.st_mode));
        QCOMPARE(wire(*sim), QStringList());
    }

    // Symbolic links are written through: the link stays, the file it points
    // to gets the document, the same bytes as without the link.
    void symbolicLinksWrittenThrough()
    {
        // Both outputs of a fetch are links to files that already hold "old"; the fetch must
        // replace those bytes through the links.
        QVERIFY(QDir().mkpath(path(u"real"_s)));
        QVERIFY(QDir().mkpath(path(u"out"_s)));
        const QString fetchTarget = path(u"real/fetch.xml"_s);
        const QString zividTarget = path(u"real/ZIVID.txt"_s);
        QVERIFY(writeFile(fetchTarget, "old"));
        QVERIFY(writeFile(zividTarget, "old"));
        QVERIFY(QFile::link(fetchTarget, path(u"out/fetch.xml"_s)));
        QVERIFY(QFile::link(zividTarget, path(u"out/ZIVID.txt"_s)));
        const QString info = path(u"transmission.xml"_s);
        // The info document is in ISO-8859-1 with CR LF line ends, and the simulator runs the
        // golden profile, so the fetch file can be compared byte for byte with the golden
        // document.
        QVERIFY(writeFile(info,
                          "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                          "<TransmissionInfo xmlns=\"urn:ZIV-schema\" TransmissionId=\""
                          "GOLDEN-NX41-0001\"><Version>3.00</Version></TransmissionInfo>\r\n"));
        std::unique_ptr<SimProcess> sim =
            startSim({u"--profile"_s, goldenPath(u"small-nx41.json"_s)});
        QVERIFY(!sim->device().isEmpty());

        const ConsoleRun r =
            run({u"-R"_s, info, path(u"out/fetch.xml"_s), u"--port"_s, sim->device()});

        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(QFileInfo(path(u"out/fetch.xml"_s)).isSymLink());
        QVERIFY(QFileInfo(path(u"out/ZIVID.txt"_s)).isSymLink());
        // The file behind the link holds exactly the golden bytes, and the links themselves are
        // still links.
        QCOMPARE(fileBytes(fetchTarget), fileBytes(goldenPath(u"small-nx41.xml"_s)));
        QCOMPARE(fileBytes(zividTarget), QByteArray("DE-ZIV-0815-0001\r\n"));
        // No temporary file is left beside the links.
        QStringList entries =
            QDir(path(u"out"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        entries.sort();
        QCOMPARE(entries, (QStringList{u"ZIVID.txt"_s, u"fetch.xml"_s}));
    }

    // A port that cannot be had still reads "1. 2.  Kommunikationsfehler 2
    // mit dem Messgerät!" (a send: "Kommunikationsfehler 1 mit Geraet!"),
    // followed by one line that says why.
    void portProblems_data()
    {
        // Each row names one way a port can't be had, and says whether the job is a send.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("send");
        QTest::newRow("missing device") << u"missing"_s << false;
        QTest::newRow("missing device, send") << u"missing"_s << true;
        QTest::newRow("regular file") << u"file"_s << false;
        QTest::newRow("busy") << u"busy"_s << false;
        QTest::newRow("no permission") << u"permission"_s << false;
    }
    // The port problem must give two stderr lines: the job's communication error, then a Details
    // line whose start depends on the kind. A failure document is still written.
    void portProblems()
    {
        QFETCH(QString, kind);
        QFETCH(bool, send);
        std::unique_ptr<SimProcess> sim;
        // Declared at function scope, so when it opens the port it keeps it open until the tool
        // has run.
        QSerialPort holder;
        QString device;
        QString details;
        if (kind == u"missing"_s) {
            device = path(u"ttyNONE"_s);
            details = device + u": diese Schnittstelle gibt es nicht ("_s;
        } else if (kind == u"file"_s) {
            device = path(u"plain.txt"_s);
            QVERIFY(writeFile(device, "text"));
            details = device + u" ist eine gewöhnliche Datei, keine serielle Schnittstelle"_s;
        } else {
            sim = startSim();
            device = sim->device();
            QVERIFY(!device.isEmpty());
            if (kind == u"busy"_s) {
                holder.setPortName(device);
                QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));
                // This test process holds the port, so the details must name its own process ID.
                details = device + u" ist belegt: Sperrdatei "_s;
            } else {
                if (::getuid() == 0)
                    QSKIP("root may open any device");
                // All permissions are removed from the simulator's device; the details must
                // mention dialout. Root is skipped because it can open the device anyway.
                QVERIFY(QFile::setPermissions(device, {}));
                details = device + u": keine Berechtigung ("_s;
            }
        }
        const QString doc = path(u"kunden.xml"_s);
        QVERIFY(writeFile(doc, customerDocument()));
        const QString output = path(u"out.xml"_s);
        const QStringList job =
            send ? QStringList{u"-S"_s, doc, output} : QStringList{u"-R"_s, u""_s, output};

        const ConsoleRun r = run(job + QStringList{u"--port"_s, device});

        QVERIFY(!r.crashed);
        QCOMPARE(r.exitCode, 1);
        QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), send ? u"Fehler: Kommunikationsfehler 1 mit Geraet!"_s
                                   : u"Fehler: 1. 2.  Kommunikationsfehler 2 mit dem Messgerät!"_s);
        QVERIFY2(lines.at(1).startsWith(u"Details: "_s + details), qPrintable(lines.at(1)));
        if (kind == u"busy"_s)
            QVERIFY2(lines.at(1).contains(u"von Prozess "_s +
                                          QString::number(QCoreApplication::applicationPid())),
                     qPrintable(lines.at(1)));
        if (kind == u"permission"_s)
            QVERIFY2(lines.at(1).contains(u"dialout"_s), qPrintable(lines.at(1)));
        const ZivDocumentProbe res = ZivDocumentProbe::read(output);
        QVERIFY2(res.ok, qPrintable(res.error));
        // The root is read from the document, since -R writes InstrumentToPc and -S writes
        // TransmissionResult.
        QCOMPARE(res.text(u'/' + res.root + u"/TransmissionState"_s), u"STATE_ERROR"_s);
        // The command log is checked only for rows that started a simulator.
        if (sim)
            QCOMPARE(wire(*sim), QStringList());
    }
};

FLUXPORT_TEST_MAIN(TestConsoleGuards)
#include "tst_app_console_guards.moc"
