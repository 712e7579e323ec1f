// The command line: the job grammar (-R, -I, -S at any position, any letter
// case, files at positions 2 and 3), the console tool's stricter reading of
// it, the "--" options that may stand anywhere and the line they name, and
// what evaluating the grammar stores.

#include "app/core/AutoCommand.h"
#include "app/core/CommandLine.h"
#include "app/core/ConsoleArguments.h"
#include "app/core/JobState.h"
#include "app/core/Jobs.h"
#include "app/core/TransferFiles.h"
#include "common/MessageSink.h"
#include "common/Settings.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace fluxport;
using namespace Qt::StringLiterals;
using namespace fluxport::app;

namespace {

// One line per effect, in a fixed order, so a table row reads at a glance.
QString summary(const AutoRequest& r)
{
    // Effects are appended in the order only_info, info, von, tid, read, zum, err, send, whatever
    // order the arguments came in; a field that is set but empty still prints its key, so "tid="
    // differs from no tid at all.
    QStringList parts;
    if (r.only_info)
        parts << QStringLiteral("only_info");
    // For -I the instrument-info name comes from argument 2; "-I" alone shows it set to empty when
    // that argument is absent.
    if (r.info_file_name)
        parts << QStringLiteral("info=") + *r.info_file_name;
    if (r.fetchFile)
        parts << QStringLiteral("von=") + *r.fetchFile;
    // The transmission-info file of a fetch: with "-R info.xml out.xml" it is argument 2, while
    // the fetch file ("von") is argument 3.
    if (r.xziv_transmissIdfile)
        parts << QStringLiteral("tid=") + *r.xziv_transmissIdfile;
    if (r.bReadRequest)
        parts << QStringLiteral("read");
    if (r.sendFile)
        parts << QStringLiteral("zum=") + *r.sendFile;
    // The result file of a send is argument 3 and is set even when absent, so "-S" alone still
    // yields "err=".
    if (r.err_file)
        parts << QStringLiteral("err=") + *r.err_file;
    if (r.bSendRequest)
        parts << QStringLiteral("send");
    return parts.join(u' ');
}

} // namespace

// Tests of the pure command-line functions: evaluateAuto and hasJobOption for the window,
// parseConsoleJob for the console tool, parseCommandLine and portOverrideFor for the "--" options
// and the port override, applyAuto for what the grammar stores, and folderOf.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs the arguments with the summary of what evaluateAuto makes of them; an empty
    // summary means no job.
    void grammar_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fetch") << QStringList{u"-R"_s, u"info.xml"_s, u"out.xml"_s}
                               << u"von=out.xml tid=info.xml read"_s;
        QTest::newRow("fetch lower case") << QStringList{u"-r"_s, u"info.xml"_s, u"out.xml"_s}
                                          << u"von=out.xml tid=info.xml read"_s;
        // An empty argument 2 is still taken: the tid key appears with no value.
        QTest::newRow("fetch, empty info file")
            << QStringList{u"-R"_s, u""_s, u"out.xml"_s} << u"von=out.xml tid= read"_s;
        QTest::newRow("fetch, info file only")
            << QStringList{u"-R"_s, u"info.xml"_s} << u"tid=info.xml read"_s;
        QTest::newRow("fetch alone") << QStringList{u"-R"_s} << u"read"_s;
        QTest::newRow("identity") << QStringList{u"-I"_s, u"inst.xml"_s, u"out.xml"_s}
                                  << u"only_info info=inst.xml von=out.xml read"_s;
        QTest::newRow("identity lower case") << QStringList{u"-i"_s, u"inst.xml"_s, u"out.xml"_s}
                                             << u"only_info info=inst.xml von=out.xml read"_s;
        QTest::newRow("identity alone") << QStringList{u"-I"_s} << u"only_info info= read"_s;
        QTest::newRow("send") << QStringList{u"-S"_s, u"kunden.xml"_s, u"result.xml"_s}
                              << u"zum=kunden.xml err=result.xml send"_s;
        // With only two arguments the send file is not set, so only the empty result file and the
        // send flag show; the console tool reads the same line differently.
        QTest::newRow("send lower case, send file only")
            << QStringList{u"-s"_s, u"kunden.xml"_s} << u"err= send"_s;
        QTest::newRow("send alone") << QStringList{u"-S"_s} << u"err= send"_s;
        // The job option may stand at position 3; the file slots are still positions 2 and 3, so
        // here the option itself becomes the result file.
        QTest::newRow("send as argument 3")
            << QStringList{u"x"_s, u"kunden.xml"_s, u"-S"_s} << u"zum=kunden.xml err=-S send"_s;
        QTest::newRow("identity as argument 2")
            << QStringList{u"x"_s, u"-I"_s, u"y"_s} << u"only_info info=-I von=y tid=-I read"_s;
        // Two job options at once: both jobs are set up, and each reads its files from positions 2
        // and 3, which hold "-S" and "a", so "-S" becomes both the tid and the send file.
        QTest::newRow("fetch and send") << QStringList{u"-R"_s, u"-S"_s, u"a"_s, u"b"_s}
                                        << u"von=a tid=-S read zum=-S err=a send"_s;
        QTest::newRow("no option") << QStringList{u"foo"_s, u"bar"_s} << u""_s;
        QTest::newRow("nothing") << QStringList{} << u""_s;
        // Only whole words match: a doubled letter, a missing dash or a double dash is no job
        // option.
        QTest::newRow("similar words") << QStringList{u"-RR"_s, u"R"_s, u"--S"_s} << u""_s;
    }
    void grammar()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(summary(evaluateAuto(arguments)), expected);
        // hasJobOption must agree with the table: true exactly for the rows whose summary is not
        // empty.
        QCOMPARE(hasJobOption(arguments), !expected.isEmpty());
    }

    // The console tool's stricter reading of the same job arguments: what a
    // valid line sets up (the window's fields), or why it is refused.
    void consoleGrammar_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Errors are joined with '|' in the order parseConsoleJob gives them, so a row can expect
        // several.
        QTest::addColumn<QString>("expected"); // summary, or "error: " + the errors
        QTest::newRow("fetch") << QStringList{u"-R"_s, u"info.xml"_s, u"out.xml"_s}
                               << u"von=out.xml tid=info.xml read"_s;
        QTest::newRow("fetch lower case, no info file")
            << QStringList{u"-r"_s, u""_s, u"out.xml"_s} << u"von=out.xml tid= read"_s;
        QTest::newRow("identity") << QStringList{u"-I"_s, u"inst.xml"_s, u"out.xml"_s}
                                  << u"only_info info=inst.xml von=out.xml read"_s;
        QTest::newRow("send") << QStringList{u"-S"_s, u"kunden.xml"_s, u"result.xml"_s}
                              << u"zum=kunden.xml err=result.xml send"_s;
        // Unlike the window's grammar, two arguments give the send file here and leave the result
        // file empty.
        QTest::newRow("send file only")
            << QStringList{u"-s"_s, u"kunden.xml"_s} << u"zum=kunden.xml err= send"_s;
        QTest::newRow("send, empty result file")
            << QStringList{u"-S"_s, u"kunden.xml"_s, u""_s} << u"zum=kunden.xml err= send"_s;
        QTest::newRow("nothing") << QStringList{} << u"error: no job given (-R, -I or -S)"_s;
        // The console tool wants the option first, where the window also accepts it at position 2
        // or 3.
        QTest::newRow("option not first")
            << QStringList{u"x"_s, u"kunden.xml"_s, u"-S"_s}
            << u"error: the job option -S must be the first argument"_s;
        // Both missing files are reported, not only the first.
        QTest::newRow("fetch alone") << QStringList{u"-R"_s}
                                     << u"error: -R: the transmission-info file is missing|"
                                        "-R: the fetch file is missing"_s;
        QTest::newRow("identity, empty files")
            << QStringList{u"-i"_s, u""_s, u""_s}
            << u"error: -I: the instrument-info file is empty|-I: the fetch file is empty"_s;
        QTest::newRow("fetch and send") << QStringList{u"-R"_s, u"a"_s, u"b"_s, u"-S"_s}
                                        << u"error: unexpected argument \"-S\""_s;
        QTest::newRow("send, empty document")
            << QStringList{u"-S"_s, u""_s} << u"error: -S: the customer document is empty"_s;
    }
    void consoleGrammar()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        const ConsoleJob job = parseConsoleJob(arguments);
        // A job without errors is compared by its request's summary, so valid rows share the
        // format of the window's table.
        if (job.errors.isEmpty())
            QCOMPARE(summary(job.request), expected);
        else
            QCOMPARE(u"error: "_s + job.errors.join(u'|'), expected);
    }

    // The "--" options are taken out wherever they stand and the rest keeps its order as
    // positional arguments; a value may follow as the next argument or after '='.
    void longOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("positional");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("port first")
            << QStringList{u"--port"_s, u"/dev/pts/7"_s, u"-R"_s, u""_s, u"f.xml"_s}
            << QStringList{u"-R"_s, u""_s, u"f.xml"_s} << u"/dev/pts/7"_s << u""_s << QStringList{};
        QTest::newRow("between the files") << QStringList{u"-R"_s,     u"--port=/dev/pts/7"_s,
                                                          u"i.xml"_s,  u"--protocol"_s,
                                                          u"legacy"_s, u"f.xml"_s}
                                           << QStringList{u"-R"_s, u"i.xml"_s, u"f.xml"_s}
                                           << u"/dev/pts/7"_s << u"legacy"_s << QStringList{};
        QTest::newRow("at the end")
            << QStringList{u"-S"_s, u"k.xml"_s, u"r.xml"_s, u"--protocol=nx41"_s}
            << QStringList{u"-S"_s, u"k.xml"_s, u"r.xml"_s} << u""_s << u"nx41"_s << QStringList{};
        // At the end "--port" has nothing to take, so it is reported and the positional arguments
        // stay whole.
        QTest::newRow("port without value") << QStringList{u"-R"_s, u"a"_s, u"b"_s, u"--port"_s}
                                            << QStringList{u"-R"_s, u"a"_s, u"b"_s} << u""_s
                                            << u""_s << QStringList{u"--port needs a value"_s};
        QTest::newRow("empty value") << QStringList{u"--protocol="_s} << QStringList{} << u""_s
                                     << u""_s << QStringList{u"--protocol needs a value"_s};
        // An unknown option does not take the next argument: "-R" stays positional.
        QTest::newRow("unknown") << QStringList{u"--bogus"_s, u"-R"_s} << QStringList{u"-R"_s}
                                 << u""_s << u""_s << QStringList{u"unknown option --bogus"_s};
        QTest::newRow("help with value") << QStringList{u"--help=1"_s} << QStringList{} << u""_s
                                         << u""_s << QStringList{u"--help takes no value"_s};
    }
    void longOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, positional);
        QFETCH(QString, port);
        QFETCH(QString, protocol);
        QFETCH(QStringList, errors);
        const CommandLine c = parseCommandLine(arguments);
        QCOMPARE(c.positional, positional);
        QCOMPARE(c.port.value_or(QString()), port);
        QCOMPARE(c.protocol.value_or(QString()), protocol);
        QCOMPARE(c.errors, errors);
    }

    void helpAndVersion()
    {
        // Both flags may be given together and are dropped from the positional arguments, which
        // keep only "-R".
        const CommandLine c = parseCommandLine({u"-R"_s, u"--version"_s, u"--help"_s});
        QVERIFY(c.help);
        QVERIFY(c.version);
        QCOMPARE(c.positional, QStringList{u"-R"_s});
    }

    void portOverride_data()
    {
        // FLUXPORT_PORT and FLUXPORT_PROTOCOL in the environment stand behind --port and
        // --protocol; the rows show the option winning over the environment variable.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("envPort");
        QTest::addColumn<QString>("envProtocol");
        QTest::addColumn<QString>("device"); // empty: no override
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<QString>("error");
        QTest::newRow("none") << QStringList{u"-R"_s} << u""_s << u""_s << u""_s << false << u""_s;
        QTest::newRow("port") << QStringList{u"--port"_s, u"/dev/a"_s} << u""_s << u""_s
                              << u"/dev/a"_s << false << u""_s;
        QTest::newRow("port and legacy")
            << QStringList{u"--port"_s, u"/dev/a"_s, u"--protocol"_s, u"LEGACY"_s} << u""_s << u""_s
            << u"/dev/a"_s << true << u""_s;
        QTest::newRow("environment")
            << QStringList{} << u"/dev/e"_s << u"legacy"_s << u"/dev/e"_s << true << u""_s;
        QTest::newRow("option beats environment")
            << QStringList{u"--port"_s, u"/dev/a"_s, u"--protocol"_s, u"nx41"_s} << u"/dev/e"_s
            << u"legacy"_s << u"/dev/a"_s << false << u""_s;
        QTest::newRow("protocol option, port from environment")
            << QStringList{u"--protocol"_s, u"legacy"_s} << u"/dev/e"_s << u""_s << u"/dev/e"_s
            << true << u""_s;
        // A protocol alone gives no override and is an error when neither option nor environment
        // names a device.
        QTest::newRow("protocol without device")
            << QStringList{u"--protocol"_s, u"legacy"_s} << u""_s << u""_s << u""_s << false
            << u"--protocol needs a device: --port DEVICE or FLUXPORT_PORT"_s;
        QTest::newRow("unknown protocol")
            << QStringList{u"--port"_s, u"/dev/a"_s, u"--protocol"_s, u"nx99"_s} << u""_s << u""_s
            << u""_s << false << u"--protocol: unknown protocol \"nx99\" (nx41 or legacy)"_s;
        // An unknown protocol read from the environment is reported under the variable's name and
        // no override results, even with a device given.
        QTest::newRow("unknown protocol in the environment")
            << QStringList{} << u"/dev/e"_s << u"fast"_s << u""_s << false
            << u"FLUXPORT_PROTOCOL: unknown protocol \"fast\" (nx41 or legacy)"_s;
    }
    void portOverride()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, envPort);
        QFETCH(QString, envProtocol);
        QFETCH(QString, device);
        QFETCH(bool, legacy);
        QFETCH(QString, error);
        QProcessEnvironment env;
        if (!envPort.isEmpty())
            env.insert(QStringLiteral("FLUXPORT_PORT"), envPort);
        if (!envProtocol.isEmpty())
            env.insert(QStringLiteral("FLUXPORT_PROTOCOL"), envProtocol);
        // The error text starts as "stale" so the comparison also proves that portOverrideFor
        // overwrites it, leaving an empty text when there is no error.
        QString why = QStringLiteral("stale");
        const auto port = portOverrideFor(parseCommandLine(arguments), env, &why);
        QCOMPARE(why, error);
        QCOMPARE(port.has_value(), !device.isEmpty());
        if (port) {
            QCOMPARE(port->device, device);
            // Protocol names are matched regardless of case: "LEGACY" selects the legacy protocol.
            QCOMPARE(port->protocol == link::Protocol::legacy, legacy);
        }
    }

    // Evaluating the grammar fills the job fields, the edit boxes' names and
    // the settings u"VON"_s/u"ZUM"_s; with fewer than three arguments the names
    // from the settings stay.
    void applyStoresSettings()
    {
        // Settings live in an ini folder inside a temporary directory, away from the user's own
        // settings.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        common::RecordingMessageSink messages;
        common::UserSettings settings(messages, common::UserSettings::iniFolder(dir.path()));
        // The same state and files go through three evaluations in turn; each step checks what it
        // changed.
        JobState state;
        TransferFiles files;
        files.setFetchFile(QStringLiteral("old-fetch.xml"));
        files.setSendFile(QStringLiteral("old-send.xml"));
        QSignalSpy fetchChanged(&files, &TransferFiles::fetchFileChanged);

        // A full -I line: the info name is set, the transmission-info name stays empty, and the
        // fetch file goes to both the edit box and the VON setting.
        applyAuto(evaluateAuto({u"-I"_s, u"inst.xml"_s, u"/data/out.xml"_s}), state, files,
                  settings);
        QVERIFY(state.only_info);
        QCOMPARE(state.info_file_name, QStringLiteral("inst.xml"));
        QCOMPARE(state.xziv_transmissIdfile, QString());
        QVERIFY(state.bReadRequest);
        QVERIFY(!state.bSendRequest);
        QCOMPARE(files.fetchFile(), QStringLiteral("/data/out.xml"));
        // Exactly one change signal for the new fetch file.
        QCOMPARE(fetchChanged.count(), 1);
        QCOMPARE(settings.read(QStringLiteral("VON")), QStringLiteral("/data/out.xml"));

        // Only two arguments: the send flag is set, but the old send file and the ZUM setting
        // stay; ZUM still reads "-1", as it did before any send name was stored.
        applyAuto(evaluateAuto({u"-s"_s, u"kunden.xml"_s}), state, files, settings);
        QVERIFY(state.bSendRequest);
        QCOMPARE(state.err_file, QString());
        QCOMPARE(files.sendFile(), QStringLiteral("old-send.xml"));
        QCOMPARE(settings.read(QStringLiteral("ZUM")), QStringLiteral("-1"));

        // Three arguments finally replace the send file, set the result file and store ZUM.
        applyAuto(evaluateAuto({u"-S"_s, u"/k/kunden.xml"_s, u"/k/res.xml"_s}), state, files,
                  settings);
        QCOMPARE(files.sendFile(), QStringLiteral("/k/kunden.xml"));
        QCOMPARE(state.err_file, QStringLiteral("/k/res.xml"));
        QCOMPARE(settings.read(QStringLiteral("ZUM")), QStringLiteral("/k/kunden.xml"));
        // None of these steps may raise a message.
        QVERIFY(messages.entries().isEmpty());
    }

    // folderOf keeps the trailing separator, so folder plus bare name rebuilds the path, e.g.
    // "/a/b/" plus "c.xml"; a name without a separator has an empty folder.
    void folders_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("folder");
        QTest::newRow("absolute") << u"/a/b/c.xml"_s << u"/a/b/"_s;
        QTest::newRow("relative") << u"demo/fetch.xml"_s << u"demo/"_s;
        QTest::newRow("bare name") << u"fetch.xml"_s << u""_s;
        QTest::newRow("root") << u"/c.xml"_s << u"/"_s;
        // An empty name gives an empty folder rather than "/".
        QTest::newRow("empty") << u""_s << u""_s;
    }
    void folders()
    {
        QFETCH(QString, file);
        QFETCH(QString, folder);
        QCOMPARE(folderOf(file), folder);
    }
};

FLUXPORT_TEST_MAIN(TestCommandLine)
#include "tst_app_commandline.moc"
