/*
 * Builds one display row per port, in the given order. Each row marks whether the USB search would
 * take that port, and which protocol its USB ids belong to. portRows asks usbSearchChoice once for
 * the whole list. For each port it formats the ids through hex4 and looks up the protocol through
 * adapterProtocolOf, which compares vendor and product ids only and ignores the serial number.
 */
#include "link/PortListing.h"

namespace fluxport::link {

namespace {

QString hex4(quint16 id)
{
    // Zero-padded, four-digit, upper-case hex: 0x830f gives "830F", the same spelling as the
    // kAdapterIdentities table, which the text comparison below relies on.
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
}

std::optional<Protocol> adapterProtocolOf(const PortInfo& port)
{
    if (!port.vendorId || !port.productId)
        return std::nullopt;
    const QString vendor = hex4(*port.vendorId);
    const QString product = hex4(*port.productId);
    for (const AdapterIdentity& identity : kAdapterIdentities) {
        if (vendor == QLatin1String(identity.vendorId) &&
            product == QLatin1String(identity.productId))
            return identity.protocol;
    }
    return std::nullopt;
}

} // namespace

QList<PortRow> portRows(const QList<PortInfo>& ports)
{
    const std::optional<AdapterChoice> choice = usbSearchChoice(ports);
    // Keeps the mark to one row when two ports share the chosen location.
    bool chosenSeen = false;
    QList<PortRow> rows;
    rows.reserve(ports.size());
    for (const PortInfo& port : ports) {
        PortRow row;
        // A port without a system location is shown by its port name.
        row.device = port.systemLocation.isEmpty() ? port.portName : port.systemLocation;
        row.description = port.description;
        if (port.vendorId && port.productId)
            row.usbId = hex4(*port.vendorId) + u':' + hex4(*port.productId);
        row.serialNumber = port.serialNumber;
        // The search takes the first port with that location.
        if (choice && !chosenSeen && port.systemLocation == choice->systemLocation) {
            row.usbSearchChoice = true;
            chosenSeen = true;
        }
        row.adapterProtocol = adapterProtocolOf(port);
        rows.append(row);
    }
    return rows;
}

} // namespace fluxport::link
