// The console tool end to end: build/bin/fluxport against the simulated
// analyser on a pseudo-terminal, for -R, -I and -S, successful and failing,
// with its exit status and the documents it writes; and its usage, help and
// version texts (also in-process).

#include "SimProcess.h"
#include "ZivDocumentProbe.h"
#include "app/core/ConsoleTool.h"
#include "common/Version.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

using namespace fluxport;
using namespace fluxport::app;
using namespace fluxport::app::testing;
using namespace Qt::StringLiterals;

namespace {

// The simulator's default profile, as written in
// tools/simulator/profiles/default.json.
const QString kType = u"NX41"_s;
const QString kManufacturer = u"VKM"_s;
const QString kSerial = u"2021030042"_s;
const QString kZivId = u"DE-ZIV-4711-0042"_s;

// Returns "<missing>" when the file can't be opened, so a comparison against expected bytes, even
// an empty array, fails instead of passing for a file that was never written.
QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// Decodes as Latin-1 and splits on '\n', dropping empty lines; a file that can't be opened yields
// the one line "<missing>", so a non-empty result alone does not prove the file exists.
QStringList fileLines(const QString& name)
{
    return QString::fromLatin1(fileBytes(name)).split(u'\n', Qt::SkipEmptyParts);
}

// A customer document as the office software writes it: one customer with
// two fireplaces and one with one.
const QByteArray kCustomerDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<PcToInstrument xmlns=\"urn:ZIV-schema\" TransmissionId=\"TX-4711\">\n"
    " <Version>3.00</Version>\n"
    " <Instrument><Manufacturer>VKM</Manufacturer><Type>NX41</Type>"
    "<SerialNumber>2021030042</SerialNumber></Instrument>\n"
    " <Customer CustomerId=\"K-001\">\n"
    "  <Address><Name>Anna Beispiel</Name><Street>Ringstr. 5</Street>"
    "<Postcode>70173</Postcode><City>Stuttgart</City><Telephone>0711 42</Telephone></Address>\n"
    "  <Fireplace FireplaceNumber=\"1\"><InstallPlace>Keller</InstallPlace>"
    "<Fuel FuelId=\"FUEL_NAT_GAS\"><Name>Erdgas E</Name></Fuel></Fireplace>\n"
    "  <Fireplace FireplaceNumber=\"2\"><InstallPlace>Dach</InstallPlace></Fireplace>\n"
    " </Customer>\n"
    " <Customer CustomerId=\"K-002\">\n"
    "  <Address><Name>Bernd Muster</Name></Address>\n"
    "  <Fireplace FireplaceNumber=\"1\"/>\n"
    " </Customer>\n"
    "</PcToInstrument>\n";

} // namespace

// Each test function gets a fresh temporary directory from init, whose config and runtime folders
// are handed to every tool run, so the settings one test writes never reach the next.
class TestConsole : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // Only valid between init and cleanup, while m_dir holds a directory.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString configHome() const { return path(u"config"_s); }
    QString runtimeDir() const { return path(u"runtime"_s); }

    // Points the tool at the test's own config home and runtime folder, so the settings it reads
    // and stores live inside the temporary directory.
    ConsoleRun run(const QStringList& arguments)
    {
        return runConsole(arguments, configHome(), runtimeDir());
    }

    // Reads the INI file the tool keeps under the config home; an absent key reads as "-1", which
    // never equals an expected file path.
    QString setting(const QString& name) const
    {
        QSettings s(configHome() + u"/VKM/FLUXPORTXML.conf"_s, QSettings::IniFormat);
        return s.value(name, u"-1"_s).toString();
    }

private slots:
    // The runtime folder must exist before its permissions can be set; it is left readable,
    // writable and searchable by the owner alone.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir().mkpath(runtimeDir()));
        QVERIFY(QFile::setPermissions(runtimeDir(), QFileDevice::ReadOwner |
                                                        QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner));
    }
    // Destroying the QTemporaryDir removes the directory with everything the test left in it.
    void cleanup() { m_dir.reset(); }

    // An empty expected text means the stream must be empty; any other text only has to be a
    // prefix of what the tool wrote.
    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // start of stdout
        QTest::addColumn<QString>("err"); // start of stderr
        QTest::newRow("no arguments")
            << QStringList{} << 2 << u""_s
            << u"fluxport: no job given (-R, -I or -S)\nusage: fluxport -R"_s;
        QTest::newRow("no job option")
            << QStringList{u"fetch.xml"_s} << 2 << u""_s << u"fluxport: no job given"_s;
        // "--port" as the last argument, with nothing after it, is a usage error (exit 2) and is
        // followed by the usage text.
        QTest::newRow("port without device")
            << QStringList{u"-R"_s, u""_s, u"f.xml"_s, u"--port"_s} << 2 << u""_s
            << u"fluxport: --port needs a value\nusage:"_s;
        // A protocol name other than the two the message lists is rejected with exit 2.
        QTest::newRow("unknown protocol")
            << QStringList{u"-R"_s,        u""_s,           u"f.xml"_s, u"--port"_s,
                           u"/dev/null"_s, u"--protocol"_s, u"nx99"_s}
            << 2 << u""_s
            << u"fluxport: --protocol: unknown protocol \"nx99\" (nx41 or legacy)\n"_s;
        // The unknown option is reported although a job option follows it.
        QTest::newRow("unknown option") << QStringList{u"--verbose"_s, u"-R"_s} << 2 << u""_s
                                        << u"fluxport: unknown option --verbose\n"_s;
        // The release number; the documents keep their own version text.
        QTest::newRow("version") << QStringList{u"--version"_s} << 0
                                 << u"fluxport "_s + common::programVersion() + u"\n"_s << u""_s;
        // -V is the short form of --version and prints the same line.
        QTest::newRow("-V") << QStringList{u"-V"_s} << 0
                            << u"fluxport "_s + common::programVersion() + u"\n"_s << u""_s;
        QTest::newRow("-h") << QStringList{u"-h"_s} << 0 << u"fluxport - fetch the data"_s << u""_s;
        QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"fluxport - fetch the data"_s
                              << u""_s;
    }
    // Runs the built program rather than ConsoleTool in-process, so the exit status and both
    // streams are checked as a shell would see them.
    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const ConsoleRun r = run(arguments);
        QVERIFY(!r.crashed);
        QCOMPARE(r.exitCode, exitCode);
        if (out.isEmpty())
            QCOMPARE(r.out, QString());
        else
            QVERIFY2(r.out.startsWith(out), qPrintable(r.out));
        if (err.isEmpty())
            QCOMPARE(r.err, QString());
        else
            QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
    }

    // Runs ConsoleTool in-process, writing into two strings through QTextStream, and requires each
    // phrase below to appear in the help text while nothing goes to the error stream.
    void helpExplainsEverything()
    {
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        ConsoleTool tool(outStream, errStream);
        QCOMPARE(tool.run({u"--help"_s}), 0);
        for (const QString& word :
             {u"-R INFO FETCH"_s, u"-I INFO FETCH"_s, u"-S DOC RESULT"_s, u"--port DEVICE"_s,
              u"--protocol nx41|legacy"_s, u"FLUXPORT_PORT"_s, u"FLUXPORT_PROTOCOL"_s,
              u"TransmissionResult.xml"_s, u"ZIVID.txt"_s, u"InstrumentInfo"_s,
              u"0  the job ended with its document in STATE_OK"_s, u"1  the job failed"_s,
              u"2  usage error"_s})
            QVERIFY2(out.contains(word), qPrintable(word));
        QCOMPARE(err, QString());
    }

    // -R with an empty transmission-info argument; the out folder is made first, since a fetch
    // file in a folder that doesn't exist is refused (see fetchFileCannotBeCreated).
    void fetch()
    {
        SimProcess sim;
        QString why;
        QVERIFY2(sim.start(&why), qPrintable(why));
        const QString fetchFile = path(u"out/fetch.xml"_s);
        QVERIFY(QDir().mkpath(path(u"out"_s)));

        const ConsoleRun r = run({u"-R"_s, u""_s, fetchFile, u"--port"_s, sim.device()});

        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.err, QString());
        const ZivDocumentProbe doc = ZivDocumentProbe::read(fetchFile);
        QVERIFY2(doc.ok, qPrintable(doc.error));
        QCOMPARE(doc.root, u"InstrumentToPc"_s);
        QCOMPARE(doc.rootAttributes.value(u"xmlns"_s), u"urn:ZIV-schema"_s);
        // Without a transmission-info file the tool still gives the document a non-empty
        // TransmissionId.
        QVERIFY(!doc.rootAttributes.value(u"TransmissionId"_s).isEmpty());
        QCOMPARE(doc.text(u"/InstrumentToPc/Version"_s), u"3.00"_s);
        QCOMPARE(doc.text(u"/InstrumentToPc/Instrument/Type"_s), kType);
        QCOMPARE(doc.text(u"/InstrumentToPc/Instrument/Manufacturer"_s), kManufacturer);
        QCOMPARE(doc.text(u"/InstrumentToPc/Instrument/SerialNumber"_s), kSerial);
        QCOMPARE(doc.text(u"/InstrumentToPc/Instrument/InstrumentId"_s), kZivId);
        // Present in a fetch document; the -I document must not carry it (see identity).
        QCOMPARE(doc.text(u"/InstrumentToPc/Instrument/MaxNumCustomers"_s), u"4096"_s);
        QCOMPARE(doc.text(u"/InstrumentToPc/TransmissionState"_s), u"STATE_OK"_s);
        QCOMPARE(doc.count(u"/InstrumentToPc/ErrorText"_s), 0);
        // Five customers with eight installations, and the two measurements
        // without customer under one more customer with one fireplace.
        QCOMPARE(doc.count(u"/InstrumentToPc/Customer"_s), 6);
        // 8 fireplaces of the five customers plus the one of the extra customer make 9.
        QCOMPARE(doc.count(u"/InstrumentToPc/Customer/Fireplace"_s), 9);
        QCOMPARE(doc.text(u"/InstrumentToPc/Customer/Address/Name"_s), u"Müller & Söhne GmbH"_s);
        // ZIVID.txt is written beside the fetch file, in the same folder, and ends in CR LF.
        QCOMPARE(fileBytes(path(u"out/ZIVID.txt"_s)), QByteArray("DE-ZIV-4711-0042\r\n"));
        // A successful fetch stores the fetch file's path under VON.
        QCOMPARE(setting(u"VON"_s), fetchFile);
    }

    // The TransmissionId given in the info document reappears on the fetch document's root.
    void fetchEchoesTheTransmissionId()
    {
        SimProcess sim;
        QString why;
        QVERIFY2(sim.start(&why), qPrintable(why));
        const QString info = path(u"info.xml"_s);
        QFile file(info);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\n<TransmissionInfo xmlns=\"urn:ZIV-schema\" "
                   "TransmissionId=\"TX-2024-0815\"><Version>3.00</Version></TransmissionInfo>\n");
        file.close();
        const QString fetchFile = path(u"fetch.xml"_s);

        // --port before the job option and the lower-case -r are both accepted.
        const ConsoleRun r = run({u"--port"_s, sim.device(), u"-r"_s, info, fetchFile});

        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const ZivDocumentProbe doc = ZivDocumentProbe::read(fetchFile);
        QCOMPARE(doc.rootAttributes.value(u"TransmissionId"_s), u"TX-2024-0815"_s);
        QCOMPARE(doc.text(u"/InstrumentToPc/TransmissionState"_s), u"STATE_OK"_s);
    }

    // -I writes the instrument-info document; the simulator's command log shows what reached the
    // instrument.
    void identity()
    {
        SimProcess sim(QStringList{u"--log"_s, path(u"wire.log"_s)});
        QString why;
        QVERIFY2(sim.start(&why), qPrintable(why));
        const QString info = path(u"instrument.xml"_s);
        const QString fetchFile = path(u"fetch.xml"_s);

        const ConsoleRun r = run({u"-I"_s, info, fetchFile, u"--port"_s, sim.device()});

        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const ZivDocumentProbe doc = ZivDocumentProbe::read(info);
        QVERIFY2(doc.ok, qPrintable(doc.error));
        QCOMPARE(doc.root, u"InstrumentInfo"_s);
        // Unlike a fetch document, the InstrumentInfo root has no TransmissionId attribute.
        QVERIFY(!doc.rootAttributes.contains(u"TransmissionId"_s));
        QCOMPARE(doc.text(u"/InstrumentInfo/Instrument/Type"_s), kType);
        QCOMPARE(doc.text(u"/InstrumentInfo/Instrument/SerialNumber"_s), kSerial);
        QCOMPARE(doc.text(u"/InstrumentInfo/TransmissionState"_s), u"STATE_OK"_s);
        QCOMPARE(doc.count(u"/InstrumentInfo/Customer"_s), 0);
        QCOMPARE(doc.count(u"/InstrumentInfo/Instrument/MaxNumCustomers"_s), 0);
        // The fetch file is only tested.
        QCOMPARE(fileBytes(fetchFile), QByteArray());
        // Stopped before the log is read, so the simulator has finished writing it.
        sim.stop();
        const QStringList wire = fileLines(path(u"wire.log"_s));
        QVERIFY(!wire.isEmpty());
        // No logged command may start with R302 or W: the identity job sends no such command.
        for (const QString& line : wire)
            QVERIFY2(!line.startsWith(u"R302"_s) && !line.startsWith(u"W"_s), qPrintable(line));
    }

    // -S sends the customer document and writes the result to the given file; the simulator's log
    // shows the records written.
    void send()
    {
        SimProcess sim(QStringList{u"--log"_s, path(u"wire.log"_s)});
        QString why;
        QVERIFY2(sim.start(&why), qPrintable(why));
        const QString doc = path(u"kunden.xml"_s);
        QFile file(doc);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kCustomerDocument);
        file.close();
        const QString result = path(u"result.xml"_s);

        const ConsoleRun r = run({u"-S"_s, doc, result, u"--port"_s, sim.device()});

        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.err, QString());
        const ZivDocumentProbe res = ZivDocumentProbe::read(result);
        QVERIFY2(res.ok, qPrintable(res.error));
        QCOMPARE(res.root, u"TransmissionResult"_s);
        // The result echoes the TransmissionId of the document sent.
        QCOMPARE(res.rootAttributes.value(u"TransmissionId"_s), u"TX-4711"_s);
        QCOMPARE(res.text(u"/TransmissionResult/Instrument/SerialNumber"_s), kSerial);
        QCOMPARE(res.text(u"/TransmissionResult/TransmissionState"_s), u"STATE_OK"_s);
        // A successful send stores the sent document's path under ZUM.
        QCOMPARE(setting(u"ZUM"_s), doc);
        // With a result file given, nothing is written under the default name.
        QVERIFY(!QFile::exists(path(u"TransmissionResult.xml"_s)));

        sim.stop();
        QStringList records;
        for (const QString& line : fileLines(path(u"wire.log"_s)))
            if (line.startsWith(u"W303"_s))
                records << line;
        // Three installations, each with its customer, installation, boiler
        // and burner record.
        QCOMPARE(records.size(), 12);
        // The fields of the first record are padded with spaces to fixed widths and follow one
        // another directly.
        QCOMPARE(records.at(0), u"W303"_s + u"1  0\\"_s + u"K-001           "_s +
                                    u"Anna Beispiel                 "_s +
                                    u"Ringstr. 5                    "_s + u"70173"_s +
                                    u"Stuttgart                "_s + u"0711 42        "_s);
        // Four records per installation: record 4 opens the second installation of K-001, record 8
        // the only one of K-002.
        QVERIFY(records.at(4).startsWith(u"W3031  0\\K-001 "_s));
        QVERIFY(records.at(8).startsWith(u"W3031  0\\K-002 "_s));
    }

    // With only the customer document that document is sent, not the one of
    // an earlier run, and the result goes next to it.
    void sendWithDocumentOnly()
    {
        // The two documents differ only in their TransmissionId, so the result shows which one was
        // sent.
        SimProcess sim;
        QString why;
        QVERIFY2(sim.start(&why), qPrintable(why));
        QVERIFY(QDir().mkpath(path(u"old"_s)));
        QVERIFY(QDir().mkpath(path(u"new"_s)));
        const QString oldDoc = path(u"old/kunden.xml"_s);
        const QString newDoc = path(u"new/kunden.xml"_s);
        for (const QString& name : {oldDoc, newDoc}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray document = kCustomerDocument;
            if (name == newDoc)
                document.replace("TX-4711", "TX-NEW");
            file.write(document);
        }
        {
            // The inner scope destroys the QSettings object, which writes the value to the file
            // before the tool reads it.
            QSettings s(configHome() + u"/VKM/FLUXPORTXML.conf"_s, QSettings::IniFormat);
            s.setValue(u"ZUM"_s, oldDoc);
        }

        // Lower-case -s and no result file: the result goes to TransmissionResult.xml in the
        // document's folder.
        const ConsoleRun r = run({u"-s"_s, newDoc, u"--port"_s, sim.device()});

        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.err, QString());
        const ZivDocumentProbe res = ZivDocumentProbe::read(path(u"new/TransmissionResult.xml"_s));
        QVERIFY2(res.ok, qPrintable(res.error));
        QCOMPARE(res.rootAttributes.value(u"TransmissionId"_s), u"TX-NEW"_s);
        QCOMPARE(res.text(u"/TransmissionResult/TransmissionState"_s), u"STATE_OK"_s);
        QVERIFY(!QFile::exists(path(u"old/TransmissionResult.xml"_s)));
        QCOMPARE(setting(u"ZUM"_s), newDoc);
    }

    // A simulator silent from the start: the fetch fails with exit status 1
    // and a failure document.
    void silentInstrumentFetch()
    {
        // Started with --silent-from 1, the simulator gives no answer, and the fetch ends with
        // exit 1.
        SimProcess sim(QStringList{u"--silent-from"_s, u"1"_s});
        QString why;
        QVERIFY2(sim.start(&why), qPrintable(why));
        const QString fetchFile = path(u"fetch.xml"_s);

        const ConsoleRun r = run({u"-R"_s, u""_s, fetchFile, u"--port"_s, sim.device()});

        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(u"Hinweis: Keine Antwort vom Messgerät\n"_s), qPrintable(r.err));
        QVERIFY2(r.err.contains(u"Fehler: 1. 2.  Kommunikationsfehler 2 mit dem Messgerät!\n"_s),
                 qPrintable(r.err));
        const ZivDocumentProbe doc = ZivDocumentProbe::read(fetchFile);
        QVERIFY2(doc.ok, qPrintable(doc.error));
        QCOMPARE(doc.root, u"InstrumentToPc"_s);
        // The failure document still has the InstrumentToPc root, but with an empty Type.
        QCOMPARE(doc.text(u"/InstrumentToPc/Instrument/Type"_s), QString());
        QCOMPARE(doc.text(u"/InstrumentToPc/TransmissionState"_s), u"STATE_ERROR"_s);
        // The document's error text is written without the umlaut, unlike the message on stderr.
        QCOMPARE(doc.text(u"/InstrumentToPc/ErrorText"_s),
                 u"Kommunikationsfehler mit dem Messgeraet!"_s);
    }

    void silentInstrumentSend()
    {
        // The same silent simulator for a send; the send reports its own error text, not the fetch
        // one.
        SimProcess sim(QStringList{u"--silent-from"_s, u"1"_s});
        QString why;
        QVERIFY2(sim.start(&why), qPrintable(why));
        const QString doc = path(u"kunden.xml"_s);
        QFile file(doc);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kCustomerDocument);
        file.close();
        const QString result = path(u"result.xml"_s);

        const ConsoleRun r = run({u"-S"_s, doc, result, u"--port"_s, sim.device()});

        QCOMPARE(r.exitCode, 1);
        const ZivDocumentProbe res = ZivDocumentProbe::read(result);
        QCOMPARE(res.text(u"/TransmissionResult/TransmissionState"_s), u"STATE_ERROR"_s);
        QCOMPARE(res.text(u"/TransmissionResult/ErrorText"_s),
                 u"Kommunikationsfehler 3 mit Geraet!"_s);
        // The job ends with an error, not with the time-out notice alone.
        QVERIFY2(r.err.endsWith(u"Fehler: Kommunikationsfehler 3 mit Geraet!\n"_s),
                 qPrintable(r.err));
    }

    // The customer document does not exist; the run fails with exit 1 and still writes a failure
    // result.
    void missingSendFile()
    {
        const QString doc = path(u"fehlt.xml"_s);
        const QString result = path(u"result.xml"_s);

        const ConsoleRun r = run({u"-S"_s, doc, result, u"--port"_s, u"/dev/null"_s});

        QCOMPARE(r.exitCode, 1);
        // On stderr a space stands before the '!', while the document's ErrorText has none.
        QCOMPARE(r.err, u"Fehler: Datei: "_s + doc + u" nicht gefunden !\n"_s);
        const ZivDocumentProbe res = ZivDocumentProbe::read(result);
        QCOMPARE(res.text(u"/TransmissionResult/TransmissionState"_s), u"STATE_ERROR"_s);
        QCOMPARE(res.text(u"/TransmissionResult/ErrorText"_s),
                 u"Datei: "_s + doc + u" nicht gefunden!"_s);
    }

    // The parent folder "fehlt" doesn't exist, so the fetch file can't be created.
    void fetchFileCannotBeCreated()
    {
        const QString fetchFile = path(u"fehlt/fetch.xml"_s);

        const ConsoleRun r = run({u"-R"_s, u""_s, fetchFile, u"--port"_s, u"/dev/null"_s});

        QCOMPARE(r.exitCode, 1);
        // The message as always, then the system's reason.
        QVERIFY2(r.err.startsWith(u"Fehler: Kann Datei: "_s + fetchFile +
                                  u" nicht erzeugen!\nDetails: "_s + fetchFile + u": "_s),
                 qPrintable(r.err));
        // Exactly two lines: the error and the Details line with the system's reason.
        QCOMPARE(r.err.count(u'\n'), 2);
        // No fetch file is left behind.
        QVERIFY(!QFile::exists(fetchFile));
    }
};

FLUXPORT_TEST_MAIN(TestConsole)
#include "tst_app_console.moc"
