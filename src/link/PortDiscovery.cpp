/*
 * Turns the system's serial ports into plain PortInfo copies and searches such a list for the
 * instrument's adapters. systemPorts copies each QSerialPortInfo through fromSerialPortInfo.
 * GetPortNum parses the hex ids and returns the system location of the first matching port.
 * usbSearchChoice tries each kAdapterIdentities entry in table order through GetPortNum, and pairs
 * the first location found with that identity's protocol.
 */
#include "link/PortDiscovery.h"

#include <QSerialPortInfo>

namespace fluxport::link {

PortInfo PortInfo::fromSerialPortInfo(const QSerialPortInfo& info)
{
    PortInfo port;
    port.portName = info.portName();
    port.systemLocation = info.systemLocation();
    // Ids stay nullopt when the system reports none, so such a port can never match in GetPortNum.
    if (info.hasVendorIdentifier())
        port.vendorId = info.vendorIdentifier();
    if (info.hasProductIdentifier())
        port.productId = info.productIdentifier();
    port.serialNumber = info.serialNumber();
    port.description = info.description();
    return port;
}

QList<PortInfo> systemPorts()
{
    QList<PortInfo> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append(PortInfo::fromSerialPortInfo(info));
    return ports;
}

namespace {
std::optional<quint16> hexId(const QString& text)
{
    bool ok = false;
    // Hex in any letter case, so " 830f " and "830F" give the same value. Text that does not
    // parse, empty text included, gives nullopt, as does a value above 0xFFFF.
    const uint value = text.trimmed().toUInt(&ok, 16);
    if (!ok || value > 0xFFFF)
        return std::nullopt;
    return static_cast<quint16>(value);
}
} // namespace

QString GetPortNum(const QString& vid, const QString& pid, const QString& Ser,
                   const QList<PortInfo>& ports)
{
    const std::optional<quint16> vendor = hexId(vid);
    const std::optional<quint16> product = hexId(pid);
    // An id that does not parse matches no port at all, not even ports without ids.
    if (!vendor || !product)
        return {};
    for (const PortInfo& port : ports) {
        // The serial number must match exactly, letter case included.
        if (port.vendorId == vendor && port.productId == product && port.serialNumber == Ser &&
            !port.systemLocation.isEmpty())
            return port.systemLocation;
    }
    return {};
}

std::optional<AdapterChoice> usbSearchChoice(const QList<PortInfo>& ports)
{
    // Table order decides: when both adapters are plugged in, the nx41 identity is found first.
    for (const AdapterIdentity& identity : kAdapterIdentities) {
        const QString location =
            GetPortNum(QLatin1String(identity.vendorId), QLatin1String(identity.productId),
                       QLatin1String(identity.serialNumber), ports);
        if (!location.isEmpty())
            return AdapterChoice{location, identity.protocol};
    }
    return std::nullopt;
}

} // namespace fluxport::link
