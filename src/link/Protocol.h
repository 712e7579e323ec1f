#pragma once
// The two command families of the instruments and the line speed of each.
// The NX41 generation talks at 115200 bit/s, the older generation at 9600.

#include <QString>

#include <array>
#include <optional>

namespace fluxport::link {

enum class Protocol { nx41, legacy };

struct ProtocolFacts
{
    Protocol protocol;
    const char* name; // as typed on the command line / in FLUXPORT_PROTOCOL
    qint32 baud;      // bit/s
    bool nx41Modus;   // the value of flag_nx41_modus on this family
};

inline constexpr std::array<ProtocolFacts, 2> kProtocols{{
    {Protocol::nx41, "nx41", 115200, true},
    {Protocol::legacy, "legacy", 9600, false},
}};

const ProtocolFacts& protocolFacts(Protocol protocol);

// "nx41" or "legacy" in any letter case; nullopt for anything else.
std::optional<Protocol> protocolFromName(const QString& name);
QString protocolName(Protocol protocol);

} // namespace fluxport::link
