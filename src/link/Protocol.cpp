/*
 * Looks up a protocol's facts in kProtocols, either by enum or by name in any letter case. An enum
 * value missing from the table falls back to the first row, nx41.
 */
#include "link/Protocol.h"

namespace fluxport::link {

const ProtocolFacts& protocolFacts(Protocol protocol)
{
    for (const ProtocolFacts& facts : kProtocols)
        if (facts.protocol == protocol)
            return facts;
    return kProtocols.front();
}

std::optional<Protocol> protocolFromName(const QString& name)
{
    // Surrounding blanks are ignored, so " Legacy " matches.
    const QString wanted = name.trimmed();
    for (const ProtocolFacts& facts : kProtocols)
        if (wanted.compare(QLatin1String(facts.name), Qt::CaseInsensitive) == 0)
            return facts.protocol;
    return std::nullopt;
}

QString protocolName(Protocol protocol)
{
    return QLatin1String(protocolFacts(protocol).name);
}

} // namespace fluxport::link
