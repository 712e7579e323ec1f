#pragma once
// A line named by the user instead of USB discovery: the command line's
// --port/--protocol, or the environment variables FLUXPORT_PORT and
// FLUXPORT_PROTOCOL. The link never reads the environment by itself; the
// command-line layer builds the override with portOverrideFromEnvironment
// and hands it to InstrumentLink::setPortOverride.

#include "link/Protocol.h"

#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace fluxport::link {

struct PortOverride
{
    QString device; // a device path ("/dev/ttyUSB0", "/dev/pts/3", "COM7")
    Protocol protocol = Protocol::nx41;

    bool operator==(const PortOverride&) const = default;
};

inline constexpr const char* kPortVariable = "FLUXPORT_PORT";
inline constexpr const char* kProtocolVariable = "FLUXPORT_PROTOCOL";

// The override FLUXPORT_PORT (device) and FLUXPORT_PROTOCOL ("nx41", the
// default, or "legacy") name. nullopt when FLUXPORT_PORT is unset or empty,
// and when FLUXPORT_PROTOCOL names no protocol; `error` then says why
// (empty when no override was asked for).
std::optional<PortOverride> portOverrideFromEnvironment(
    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
    QString* error = nullptr);

} // namespace fluxport::link
