#pragma once
// What `fluxport --list-ports` prints: one line per serial port with its
// device, description, USB vendor:product id and serial number, the port
// the USB search takes marked, then a line that says which port a job would
// use without --port:
//
//   DEVICE        DESCRIPTION                           USB ID     SERIAL
//   /dev/ttyS0    -                                     -          -
//   /dev/ttyUSB0  CP2102 USB to UART Bridge Controller  10C4:8310  0001    <- USB search
//   The USB search takes /dev/ttyUSB0 (nx41, 115200 bit/s).

#include "link/PortListing.h"
#include "link/PortOverride.h"

#include <QList>
#include <QString>

#include <optional>

namespace fluxport::app {

// `chosen`: the port chosen in the window for when the USB search finds no
// adapter (nullopt: none).
QString portListText(const QList<link::PortRow>& rows,
                     const std::optional<link::PortOverride>& chosen);

} // namespace fluxport::app
