#pragma once
// The job grammar of the console tool. Stricter than the window's unattended
// command line (AutoCommand.h), which host programs start and which keeps
// its grammar: there every argument is looked at for an option and missing
// file names are taken from the settings, so a slip (an option in the wrong
// place, a forgotten file) silently runs another job than the one typed.
// Here, after the "--" options are taken out (CommandLine.h):
//
//   -R <transmission-info file> <fetch file>   ("" for no transmission-info file)
//   -I <instrument-info file>   <fetch file>
//   -S <customer document>      [<result file>]
//
// The job option stands first, in any letter case; every file named must be
// there (and not empty), nothing may follow. Without a result file (or with
// an empty one) the result goes to TransmissionResult.xml in the folder of
// the customer document. The file names given become the settings "VON"
// (fetch file) and "ZUM" (customer document), as with the window.

#include "app/core/AutoCommand.h"

#include <QString>
#include <QStringList>

namespace fluxport::app {

struct ConsoleJob
{
    // What the job's arguments set up; meaningful only without errors.
    AutoRequest request;
    // One English sentence per fault in the arguments.
    QStringList errors;
};

// `positional`: the arguments left after the "--" options, in order.
ConsoleJob parseConsoleJob(const QStringList& positional);

} // namespace fluxport::app
