/*
 * Runs the console tool. run settles help and version first, removes every -q, parses the line and
 * then branches to the port list, an archive command or a job. For a job it builds one Session
 * whose messages go to stderr and whose status goes to the timings, a progress line or nowhere. It
 * hands the parsed request to the session's UnattendedDriver and spins a local QEventLoop until
 * jobFinished or a termination signal exits it, and the loop's value becomes the exit code.
 * listPorts and archiveCommand build their own short-lived Session with a null status sink and
 * never enter a loop.
 */
#include "app/core/ConsoleTool.h"

#include "app/core/ConsoleArchive.h"
#include "app/core/ConsoleArguments.h"
#include "app/core/ConsoleMessages.h"
#include "app/core/ConsoleProgress.h"
#include "app/core/InfoOption.h"
#include "app/core/JobSummary.h"
#include "app/core/JobTexts.h"
#include "app/core/PhaseTimings.h"
#include "app/core/PortListText.h"
#include "common/MessageSink.h"
#include "common/SignalWatcher.h"
#include "common/StatusSink.h"
#include "link/PortListing.h"

#include <QEventLoop>
#include <QTextStream>

#include <csignal>
#include <optional>

namespace fluxport::app {

namespace {

// The signals the watcher of run listens for. SIGHUP is appended only where the platform defines
// it, so elsewhere the list holds just SIGINT and SIGTERM.
QList<int> terminationSignals()
{
    QList<int> watched{SIGINT, SIGTERM};
#ifdef SIGHUP
    watched.append(SIGHUP);
#endif
    return watched;
}

// What the summary line says of the job that ran: the fetch is tried first
// when both were asked for (UnattendedDriver).
JobFigures figuresOf(Session& session, const JobOutcome& outcome)
{
    const JobState& state = session.state();
    const TFormXZIV& xziv = session.xziv();
    JobFigures figures;
    figures.document = outcome.document;
    // A request that is not a read is a send: its counts are the sizes of the customer and
    // installation lists of the document read last, narrowed to int for JobFigures.
    if (!state.bReadRequest) {
        figures.kind = JobFigures::Kind::send;
        figures.customers = static_cast<int>(xziv.lastDocument().kunden.size());
        figures.installations = static_cast<int>(xziv.lastDocument().anlagen.size());
    } else if (state.only_info) {
        // An instrument-information fetch reports only its kind; the counts keep their defaults.
        figures.kind = JobFigures::Kind::instrumentInfo;
    } else {
        // A full fetch reports what the export wrote (customers, fireplaces) and how many
        // measurements the reading found.
        figures.customers = xziv.lastExport().customers;
        figures.fireplaces = xziv.lastExport().fireplaces;
        figures.measurements = xziv.lastReading().anzMessungen;
    }
    return figures;
}

} // namespace

QString consoleUsage()
{
    return QStringLiteral("usage: fluxport -R <transmission-info file> <fetch file> [--port "
                          "DEVICE] [--protocol nx41|legacy]\n"
                          "       fluxport -I <instrument-info file> <fetch file> [--port DEVICE] "
                          "[--protocol nx41|legacy]\n"
                          "       fluxport -S <customer document> [<result file>] [--port DEVICE] "
                          "[--protocol nx41|legacy]\n"
                          "       fluxport --list-ports\n"
                          "       fluxport --archive list | --archive export ID FILE\n"
                          "       fluxport --help | -h | --version | -V\n");
}

QString consoleHelp()
{
    // The help is two literals around consoleUsage(), so the usage lines are written once and read
    // the same in the short and the full text.
    return QStringLiteral(
               "fluxport - fetch the data of a flue-gas analyser (KA31, NX41, NX43, NX46) into a\n"
               "ZIV document, or send the customers of a ZIV document into the analyser.\n"
               "It runs the jobs of the FluxportXML window without a window.\n"
               "\n") +
           consoleUsage() +
           QStringLiteral(
               "\n"
               "Jobs (the option first, in any letter case, followed by its files and\n"
               "nothing else):\n"
               "  -R INFO FETCH  fetch everything the analyser stores into the ZIV document\n"
               "                 FETCH. INFO is a transmission-info document whose\n"
               "                 TransmissionId the fetch document repeats; \"\" for none.\n"
               "  -I INFO FETCH  fetch the analyser's identity only: the instrument-info\n"
               "                 document goes to INFO. FETCH must be writable; it receives\n"
               "                 the failure document if the fetch fails.\n"
               "  -S DOC RESULT  erase the analyser's customer memory (and its measurements)\n"
               "                 and write the customers and installations of the ZIV\n"
               "                 customer document DOC (root PcToInstrument) into it; any\n"
               "                 other document is refused before the analyser is touched.\n"
               "                 A document without installations only empties the\n"
               "                 analyser's customer memory; that is said on stderr\n"
               "                 first. The transmission result goes to RESULT;\n"
               "                 without RESULT to TransmissionResult.xml in the folder of\n"
               "                 DOC.\n"
               "The names given are stored as the settings \"VON\" and \"ZUM\" of the window.\n"
               "A file to be written that exists and is no regular file (a device, a FIFO,\n"
               "a folder) is refused; a symbolic link is written through.\n"
               "\n"
               "Line (may stand anywhere):\n"
               "  --port DEVICE        use this serial device (/dev/ttyUSB0, COM7, a\n"
               "                       pseudo-terminal) instead of finding the analyser's USB\n"
               "                       adapter. Environment: FLUXPORT_PORT.\n"
               "  --protocol nx41|legacy\n"
               "                       command family on that device: nx41 (115200 bit/s,\n"
               "                       the default) or legacy (9600 bit/s). Environment:\n"
               "                       FLUXPORT_PROTOCOL.\n"
               "\n"
               "Output (may stand anywhere):\n"
               "  -q, --quiet          print nothing but errors (no notices, progress,\n"
               "                       summary or timings)\n"
               "\n"
               "Other:\n"
               "  --list-ports         list every serial port (device, description, USB\n"
               "                       vendor:product id, serial number) and say which one\n"
               "                       the USB search takes, then exit\n"
               "  --archive list       list the archived fetches (ID, time, serial number,\n"
               "                       type, customers, fireplaces, measurements, state),\n"
               "                       newest first, then exit\n"
               "  --archive export ID FILE\n"
               "                       write the archived fetch document ID into FILE, byte\n"
               "                       for byte as it was archived, then exit\n"
               "  -h, --help           print this text and exit\n"
               "  -V, --version        print the version and exit\n"
               "(-h and -V only as the first argument.)\n"
               "\n"
               "Documents written:\n"
               "  fetch document           InstrumentToPc, TransmissionState STATE_OK, or a\n"
               "                           failure document with STATE_ERROR and ErrorText\n"
               "  instrument-info document InstrumentInfo (-I)\n"
               "  ZIVID.txt                in the folder of the fetch file: the analyser's\n"
               "                           ZIV identifier\n"
               "  TransmissionResult.xml   the send's result (-S), STATE_OK or STATE_ERROR\n"
               "Every fetch document is also kept in the archive (the folder Archiv in\n"
               "the user's data folder, ~/.local/share/VKM/FLUXPORTXML/Archiv), as the\n"
               "settings of the window say.\n"
               "\n"
               "Messages the window shows in a box are printed on stderr, one line each;\n"
               "what is known of an error's cause follows on a line \"Details: ...\".\n"
               "When stderr is a terminal, a fetch also shows its progress there in one\n"
               "line (step, count, percent, time left), and a job that succeeded ends with\n"
               "a summary line (customers, fireplaces, measurements, file); when it is not,\n"
               "nothing but the messages is printed.\n"
               "SIGINT, SIGTERM or SIGHUP during a job end it as closing the window does:\n"
               "the failure document is written and the exit status is 1. A second\n"
               "signal ends the program at once.\n"
               "With FLUXPORT_TIMINGS=1 in the environment every step of the job also\n"
               "prints its wall-clock and processor time, its number of commands and the\n"
               "time taken between answers and the next commands on stderr\n"
               "(\"fluxport timing: ...\").\n"
               "\n"
               "Exit status:\n"
               "  0  the job ended with its document in STATE_OK\n"
               "  1  the job failed\n"
               "  2  usage error\n");
}

ConsoleTool::ConsoleTool(QTextStream& out, QTextStream& err)
    : m_out(out)
    , m_err(err)
{}

void ConsoleTool::setSessionOptions(SessionOptions options)
{
    m_options = std::move(options);
}

int ConsoleTool::usageError(const QStringList& reasons)
{
    // Each reason gets its own "fluxport: " line before the usage text. The stream is flushed so
    // the text is out before the caller exits with 2.
    for (const QString& reason : reasons)
        m_err << "fluxport: " << reason << '\n';
    m_err << consoleUsage();
    m_err.flush();
    return kExitUsage;
}

int ConsoleTool::listPorts(const SessionOptions& options)
{
    // A Session is built here only to read the settings, so the port the link would choose is
    // asked after them; the list goes to the output stream and the result is always kExitOk.
    common::ConsoleMessageSink messages(true);
    messages.setStream(&m_err);
    common::NullStatusSink status;
    Session session(messages, status, options);
    session.readSettings();
    m_out << portListText(link::portRows(session.serialPorts()), session.link().chosenPort());
    m_out.flush();
    return kExitOk;
}

int ConsoleTool::archiveCommand(const SessionOptions& options, const QStringList& positional)
{
    QStringList errors;
    // parseArchiveCommand fills `errors` and returns nullopt when the positional words are not a
    // valid archive command; that ends as a usage error (2).
    const std::optional<ArchiveCommand> command = parseArchiveCommand(positional, errors);
    if (!command)
        return usageError(errors);
    common::ConsoleMessageSink messages(true);
    messages.setStream(&m_err);
    common::NullStatusSink status;
    Session session(messages, status, options);
    QString out;
    QString error;
    // A failed list or export shows its reason through the message sink on stderr and exits 1; on
    // success the whole text goes to the output stream at once.
    if (!runArchiveCommand(*command, session.archiving(), out, error)) {
        messages.ShowError(error);
        return kExitFailed;
    }
    m_out << out;
    m_out.flush();
    return kExitOk;
}

int ConsoleTool::run(const QStringList& allArguments)
{
    // Help and version are decided on the untouched arguments before any other parsing, so they
    // are answered even when the rest would be a usage error.
    switch (infoOption(allArguments)) {
    case InfoOption::help:
        m_out << consoleHelp();
        m_out.flush();
        return kExitOk;
    case InfoOption::version:
        m_out << versionLine(QStringLiteral("fluxport"));
        m_out.flush();
        return kExitOk;
    case InfoOption::none:
        break;
    }
    // -q is the console tool's own: taken out wherever it stands, so the job
    // arguments keep their places.
    QStringList arguments = allArguments;
    // Every "-q" is removed, not just the first. For example "-S doc -q res" becomes "-S doc res",
    // so the job still finds its files in order. The long form comes back from parseCommandLine as
    // commandLine.quiet.
    const bool shortQuiet = arguments.removeAll(QStringLiteral("-q")) > 0;
    const CommandLine commandLine = parseCommandLine(arguments);
    if (!commandLine.errors.isEmpty())
        return usageError(commandLine.errors);
    // Port listing and the archive win over a job and use m_options as set, without the job's
    // arguments.
    if (commandLine.listPorts)
        return listPorts(m_options);
    if (commandLine.archive)
        return archiveCommand(m_options, commandLine.positional);
    const ConsoleJob job = parseConsoleJob(commandLine.positional);
    if (!job.errors.isEmpty())
        return usageError(job.errors);
    const bool quiet = shortQuiet || commandLine.quiet;

    // A copy, so m_options stays as setSessionOptions left it. The session gets the arguments with
    // "-q" already removed.
    SessionOptions options = m_options;
    options.arguments = arguments;
    common::ConsoleMessageSink console(true);
    console.setStream(&m_err);
    common::NullStatusSink silent;
    std::optional<PhaseTimings> timings;
    // Timings only when not quiet and the variable is exactly "1"; "true" or "yes" leave them off.
    if (!quiet &&
        options.environment.value(QStringLiteral("FLUXPORT_TIMINGS")) == QLatin1StringView("1"))
        timings.emplace(silent, m_err);
    // The timing lines would cut through the progress line: one or the other.
    std::optional<ConsoleProgress> progress;
    // A progress line needs a terminal, no -q and no timings.
    if (m_errorIsTerminal && !quiet && !timings)
        progress.emplace(m_err);
    ConsoleMessages messages(console, progress ? &*progress : nullptr, quiet);
    // One status sink is chosen by precedence: timings, else progress, else the null sink. For
    // example, a terminal without FLUXPORT_TIMINGS gets the progress line, and a pipe gets
    // silence.
    common::StatusSink& status = timings    ? static_cast<common::StatusSink&>(*timings)
                                 : progress ? static_cast<common::StatusSink&>(*progress)
                                            : silent;
    Session session(messages, status, std::move(options));
    // The session can refuse the arguments too (for example its "--" options); that is a usage
    // error like the others, before anything is read.
    if (!session.commandLineErrors().isEmpty())
        return usageError(session.commandLineErrors());
    // Each commandSent counts one transaction and adds the difference of the link's running
    // turnaround totals since the previous command, kept in the lambda's own `before`. For
    // example, totals of 30 ms over 3 answers, then 45 ms over 4, add 15 ms for 1 answer.
    // `timings` is captured by reference and lives until run returns.
    if (timings)
        QObject::connect(&session.link(), &link::InstrumentLink::commandSent, &session.link(),
                         [&timings, &link = session.link(),
                          before = link::InstrumentLink::Turnaround{}]() mutable {
                             timings->countTransaction();
                             const link::InstrumentLink::Turnaround now = link.turnaround();
                             timings->addTurnaround(now.totalNs - before.totalNs,
                                                    now.count - before.count);
                             before = now;
                         });

    session.readSettings();
    // A store that cannot be used is only reported here; the job still runs and fails with that
    // reason itself.
    if (!session.createStore())
        messages.ShowError(session.xziv().storeProblem());
    // A send that writes nothing only erases the instrument: legitimate (the
    // office software may mean just that), but said, as it cannot be undone.
    session.jobs().setSendAnnouncer([this, &progress](const zivimport::SendCounts& counts) {
        // Only a send without installations is announced, since it merely erases the customer
        // memory. The progress line is cleared first so the text does not land inside it.
        if (counts.installations > 0)
            return;
        if (progress)
            progress->clear();
        m_err << texts::sendCountLine(counts.customers, counts.installations) << '\n';
        m_err.flush();
    });

    UnattendedDriver& driver = session.driver();
    driver.setRequest(job.request);
    QEventLoop loop;
    // Stays kExitFailed unless jobFinished sets it. The value passed to loop.exit is what
    // loop.exec returns below.
    int exitCode = kExitFailed;
    JobOutcome finished;
    QObject::connect(&driver, &UnattendedDriver::jobFinished, &loop,
                     [&loop, &exitCode, &finished](const JobOutcome& outcome) {
                         finished = outcome;
                         exitCode = exitCodeFor(outcome);
                         loop.exit(exitCode);
                     });

    // A termination signal stops the job the way closing the window does;
    // before the job has begun there is nothing to stop and nothing written.
    common::SignalWatcher watcher(terminationSignals());
    // A second signal ends the process at once instead of waiting for the job to wind down.
    watcher.setSecondSignalEnds(true);
    QString signalError;
    // Failing to install the handler is reported but does not stop the job; it just runs without
    // signal handling.
    if (!watcher.install(&signalError))
        m_err << "fluxport: " << signalError << '\n';
    QObject::connect(&watcher, &common::SignalWatcher::terminationRequested, &loop, [&] {
        // The stop flags are always set. When no transfer is running and the driver has not
        // finished, the job has not begun, so nothing would end the loop: the cancel message is
        // shown and the loop left with 1. Otherwise the running job ends itself through
        // jobFinished.
        session.setStopFlags();
        if (!session.state().bTransferInArbeit && !driver.finished()) {
            messages.ShowError(texts::cancelledByUser.toString());
            loop.exit(kExitFailed);
        }
    });

    // The job is started by the driver's timer with its counter at 1, and only runs once
    // loop.exec() processes events.
    driver.setTimecntr(1);
    driver.Timer1().start();
    exitCode = loop.exec();
    // A job that failed leaves the line open; nothing more will be said on it.
    session.link().CloseRs232();
    if (timings)
        timings->finish();
    if (progress) {
        progress->clear();
        // The summary needs the progress line (a terminal, no -q, no timings) and a successful
        // outcome; figuresOf reads the session after the job.
        if (finished.ok) {
            m_err << jobSummary(figuresOf(session, finished)) << '\n';
            m_err.flush();
        }
    }
    return exitCode;
}

} // namespace fluxport::app
