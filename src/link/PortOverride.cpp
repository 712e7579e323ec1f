/*
 * Reads a port override from a process environment. An unset or blank port means no override, and
 * a blank protocol keeps nx41. An unknown protocol name rejects the whole override, with the
 * reason in `error`.
 */
#include "link/PortOverride.h"

namespace fluxport::link {

std::optional<PortOverride> portOverrideFromEnvironment(const QProcessEnvironment& env,
                                                        QString* error)
{
    // Clearing first lets an empty error tell "no override asked for" apart from a rejected one.
    if (error)
        error->clear();
    const QString device = env.value(QLatin1String(kPortVariable)).trimmed();
    if (device.isEmpty())
        return std::nullopt;
    PortOverride port{device, Protocol::nx41};
    const QString protocolText = env.value(QLatin1String(kProtocolVariable)).trimmed();
    if (!protocolText.isEmpty()) {
        const std::optional<Protocol> protocol = protocolFromName(protocolText);
        if (!protocol) {
            if (error)
                *error = QLatin1String(kProtocolVariable) +
                         QStringLiteral(": unknown protocol \"") + protocolText +
                         QStringLiteral("\" (nx41 or legacy)");
            return std::nullopt;
        }
        port.protocol = *protocol;
    }
    return port;
}

} // namespace fluxport::link
