/*
 * Splits the arguments into "--" options and positional job arguments, then works out which serial
 * line the options or the environment name. parseCommandLine never stops at a fault: each
 * malformed option adds one sentence to errors and the scan goes on, so all faults are reported
 * together. portOverrideFor takes that result and the process environment. It looks at the option
 * first and reads the variable only when the option is absent.
 */
#include "app/core/CommandLine.h"

#include "link/Protocol.h"

namespace fluxport::app {

namespace {

const QString kPortOption = QStringLiteral("--port");
const QString kProtocolOption = QStringLiteral("--protocol");
const QString kHelpOption = QStringLiteral("--help");
const QString kVersionOption = QStringLiteral("--version");
const QString kListPortsOption = QStringLiteral("--list-ports");
const QString kQuietOption = QStringLiteral("--quiet");
const QString kArchiveOption = QStringLiteral("--archive");

bool isLongOption(const QString& argument)
{
    // Any argument starting with "--" counts as an option, so a bare "--" is reported as an
    // unknown option and does not end option scanning.
    return argument.startsWith(QLatin1String("--"));
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine result;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!isLongOption(argument)) {
            result.positional.append(argument);
            continue;
        }
        // The split is at the first '=' only: "--port=a=b" gives the name "--port" and the value
        // "a=b".
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = equals < 0 ? argument : argument.left(equals);
        if (name == kHelpOption || name == kVersionOption || name == kListPortsOption ||
            name == kQuietOption || name == kArchiveOption) {
            // Flags take no value, so even "--quiet=" is an error and the flag stays unset.
            if (equals >= 0)
                result.errors.append(QStringLiteral("%1 takes no value").arg(name));
            else if (name == kHelpOption)
                result.help = true;
            else if (name == kVersionOption)
                result.version = true;
            else if (name == kListPortsOption)
                result.listPorts = true;
            else if (name == kArchiveOption)
                result.archive = true;
            else
                result.quiet = true;
            continue;
        }
        if (name != kPortOption && name != kProtocolOption) {
            result.errors.append(QStringLiteral("unknown option %1").arg(argument));
            continue;
        }
        QString value;
        if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken as the value whatever it looks like, and the index skips
            // it, so it is read neither as an option nor as a positional argument.
            value = arguments.at(++i);
        } else {
            result.errors.append(QStringLiteral("%1 needs a value").arg(name));
            continue;
        }
        // "--port=" and an empty following argument are both rejected, so a stored port or
        // protocol is never empty.
        if (value.isEmpty()) {
            result.errors.append(QStringLiteral("%1 needs a value").arg(name));
            continue;
        }
        // A repeated option overwrites the value before it.
        if (name == kPortOption)
            result.port = value;
        else
            result.protocol = value;
    }
    return result;
}

std::optional<link::PortOverride> portOverrideFor(const CommandLine& commandLine,
                                                  const QProcessEnvironment& environment,
                                                  QString* error)
{
    // Cleared first, so nullopt with an empty error means that no line was named at all.
    if (error)
        error->clear();
    auto fail = [error](const QString& why) -> std::optional<link::PortOverride> {
        if (error)
            *error = why;
        return std::nullopt;
    };

    QString device = commandLine.port.value_or(QString());
    if (device.isEmpty())
        device = environment.value(QString::fromLatin1(link::kPortVariable));

    QString protocolText;
    QString protocolSource;
    if (commandLine.protocol) {
        protocolText = *commandLine.protocol;
        protocolSource = QStringLiteral("--protocol");
    } else {
        protocolText = environment.value(QString::fromLatin1(link::kProtocolVariable));
        protocolSource = QString::fromLatin1(link::kProtocolVariable);
    }

    // Without a device, a protocol that comes only from the environment is ignored without error;
    // only an explicit --protocol is a fault.
    if (device.isEmpty()) {
        if (commandLine.protocol)
            return fail(QStringLiteral("--protocol needs a device: --port DEVICE or %1")
                            .arg(QString::fromLatin1(link::kPortVariable)));
        return std::nullopt;
    }

    link::PortOverride result;
    result.device = device;
    // An empty protocol text leaves the protocol as PortOverride default-constructs it.
    if (!protocolText.isEmpty()) {
        const std::optional<link::Protocol> protocol = link::protocolFromName(protocolText);
        if (!protocol)
            return fail(QStringLiteral("%1: unknown protocol \"%2\" (nx41 or legacy)")
                            .arg(protocolSource, protocolText));
        result.protocol = *protocol;
    }
    return result;
}

} // namespace fluxport::app
