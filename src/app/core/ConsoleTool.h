#pragma once
// The console tool `fluxport`: the window's jobs without a window. It takes
// the job options of the window in a stricter grammar (ConsoleArguments.h)
// and the "--" options of CommandLine.h, runs the same fetch and send frames
// as an unattended job of the window (inside the event loop, the main
// periodic timer off during the job, so an answer wait lasts about 1 s) and
// returns when the job has ended.
//
// What the window shows in a box is one line on the error stream
// ("Fehler: ...", "Hinweis: ...", an error's details on a line "Details:
// ..."); nothing waits for a user. Before a send that writes no
// installation (it only erases the customer memory) the line saying so
// (texts::sendCountLine); a successful job prints nothing else. SIGINT, SIGTERM and SIGHUP stop a
// running job as closing the window does (Session::setStopFlags): the
// transaction waiting ends, the failure or result document is written, the
// line is closed, exit status 1; before the job has begun the tool just
// ends with status 1. A second signal ends the process at once by that
// signal. Exit status:
//   0  the job ended with its document in "STATE_OK",
//   1  any failure (the failure or result document says why when one was
//      written),
//   2  usage error (a short usage text follows on the error stream); also
//      when no job option is given.
// --help/-h and --version/-V print to the output stream and return 0, as
// does --list-ports (the serial ports and the one the USB search takes,
// PortListText.h); --archive list and --archive export ID FILE read the
// archive of fetch documents (ConsoleArchive.h; 1 when it cannot be read
// or the file not written).
//
// When the error stream is a terminal (setErrorIsTerminal) a job shows its
// progress there in one line rewritten in place (ConsoleProgress.h) and a
// successful one ends with a summary line (JobSummary.h); otherwise nothing
// but the messages is printed. -q/--quiet (anywhere on the line) leaves only
// the errors. With FLUXPORT_TIMINGS=1 in the session's environment the
// time of each step of the job goes to the error stream as well
// (PhaseTimings.h), instead of the progress line.

#include "app/core/Session.h"

class QTextStream;

namespace fluxport::app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// The short usage text and the full help text of --help.
QString consoleUsage();
QString consoleHelp();

class ConsoleTool
{
public:
    // Both streams must outlive the tool.
    ConsoleTool(QTextStream& out, QTextStream& err);

    // Settings store, port lister, device factory, store folder and
    // environment of the run (tests); `arguments` is replaced by run's.
    void setSessionOptions(SessionOptions options);

    // Whether the error stream is a terminal (false by default).
    void setErrorIsTerminal(bool terminal) { m_errorIsTerminal = terminal; }

    // `arguments` without the program name. Needs a QCoreApplication; runs
    // an event loop of its own until the job has ended.
    int run(const QStringList& arguments);

private:
    int usageError(const QStringList& reasons);
    int listPorts(const SessionOptions& options);
    int archiveCommand(const SessionOptions& options, const QStringList& positional);

    QTextStream& m_out;
    QTextStream& m_err;
    SessionOptions m_options;
    bool m_errorIsTerminal = false;
};

} // namespace fluxport::app
