/*
 * Turns each serial port Qt reports into a PortInfo, in Qt's order.
 */
#include "link/PortDiscovery.h"

#include <QSerialPortInfo>

namespace fluxport::link {

QList<PortInfo> systemPorts()
{
    QList<PortInfo> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        PortInfo port;
        port.portName = info.portName();
        port.systemLocation = info.systemLocation();
        // Vendor and product ids are set only when the port reports them; otherwise PortInfo keeps
        // its defaults.
        if (info.hasVendorIdentifier())
            port.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            port.productId = info.productIdentifier();
        port.serialNumber = info.serialNumber();
        port.description = info.description();
        ports.append(port);
    }
    return ports;
}

} // namespace fluxport::link
