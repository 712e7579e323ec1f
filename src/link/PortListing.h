#pragma once
// The serial ports of the machine as the user sees them: `fluxport
// --list-ports` prints them, the window's choice of serial port lists them.
// A pure function over the ports discovery looks at (PortDiscovery.h).

#include "link/PortDiscovery.h"
#include "link/Protocol.h"

#include <QList>
#include <QString>

#include <optional>

namespace fluxport::link {

struct PortRow
{
    QString device;       // the path to open (the port's name when it has none)
    QString description;  // empty when the system gives none
    QString usbId;        // "10C4:8310"; empty for a port without USB ids
    QString serialNumber; // the USB serial number; may be empty
    // The port the USB search would take (at most one row).
    bool usbSearchChoice = false;
    // The command family when the USB ids are those of an analyser's
    // adapter (whatever its serial number); nullopt otherwise.
    std::optional<Protocol> adapterProtocol;
};

// One row per port, in the order given.
QList<PortRow> portRows(const QList<PortInfo>& ports);

} // namespace fluxport::link
