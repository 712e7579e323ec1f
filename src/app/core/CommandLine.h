#pragma once
// The program's arguments, shared by the window (fluxportxml) and the console
// tool (fluxport): options that begin with "--" may stand anywhere and are
// taken out first; what remains are the positional arguments of the job
// grammar (AutoCommand.h), numbered from 1 in their remaining order.
//
//   --port DEVICE, --port=DEVICE       serial device instead of USB discovery
//   --protocol nx41|legacy, --protocol=...
//                                      command family on that device
//   --help, --version                  (the console tool acts on them)
//   --list-ports, --quiet, --archive   (the console tool's; the window
//                                       ignores them)
//
// The environment variables FLUXPORT_PORT and FLUXPORT_PROTOCOL name a line
// the same way; an option wins over its variable.

#include "link/PortOverride.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace fluxport::app {

struct CommandLine
{
    // The arguments of the job grammar ("-R", file names, ...), in order.
    QStringList positional;
    std::optional<QString> port;
    std::optional<QString> protocol;
    bool help = false;
    bool version = false;
    bool listPorts = false;
    bool quiet = false;
    // The positional arguments are an archive command (ConsoleArchive.h).
    bool archive = false;
    // One English sentence per malformed or unknown "--" option.
    QStringList errors;
};

// `arguments` without the program name.
CommandLine parseCommandLine(const QStringList& arguments);

// The line the options and the environment name: nullopt when none is named
// or when the naming is wrong (`error` then says why; it is empty when no
// line was named at all). --protocol without a device is an error.
std::optional<link::PortOverride> portOverrideFor(const CommandLine& commandLine,
                                                  const QProcessEnvironment& environment,
                                                  QString* error);

} // namespace fluxport::app
