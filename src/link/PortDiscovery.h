#pragma once
// Finding the instrument's USB serial adapter by its USB identity instead of
// asking the user: a pure function over a list of port descriptions, so that
// tests pass a made-up list.

#include "link/Protocol.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QSerialPortInfo;

namespace fluxport::link {

// What discovery looks at of one serial port. QSerialPortInfo cannot be
// built with chosen ids, so discovery works on this plain copy.
struct PortInfo
{
    QString portName;       // "ttyUSB0", "COM7"
    QString systemLocation; // the device path to open: "/dev/ttyUSB0", "\\.\COM7"
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;
    QString serialNumber;
    QString description; // what the system calls it ("CP2102 USB to UART Bridge Controller")

    static PortInfo fromSerialPortInfo(const QSerialPortInfo& info);
};

using PortLister = std::function<QList<PortInfo>()>;

// The serial ports of this machine (QSerialPortInfo::availablePorts). Where
// there is no udev (containers, CI) the USB ids are missing and discovery
// finds nothing.
QList<PortInfo> systemPorts();

// The adapters the instruments come with, searched in this order.
struct AdapterIdentity
{
    const char* vendorId;     // hex
    const char* productId;    // hex
    const char* serialNumber; // the adapter's USB serial number
    Protocol protocol;        // which gives the line speed and flag_nx41_modus
};

inline constexpr std::array<AdapterIdentity, 2> kAdapterIdentities{{
    {"10C4", "8310", "0001", Protocol::nx41},
    {"10C4", "830F", "0001", Protocol::legacy},
}};

// The device path (system location) of the first port in `ports` with
// vendor id `vid` and product id `pid` (hex, any letter case) and serial
// number `Ser`; empty when none matches. A port without a system location
// counts as not found.
QString GetPortNum(const QString& vid, const QString& pid, const QString& Ser,
                   const QList<PortInfo>& ports);

// The port the USB search takes from `ports` and the protocol it speaks
// there: the first identity of kAdapterIdentities that GetPortNum finds.
// nullopt when no adapter is there. (When the port then cannot be opened the
// link goes on to the next identity; this answers before anything is
// opened.)
struct AdapterChoice
{
    QString systemLocation;
    Protocol protocol = Protocol::nx41;
};
std::optional<AdapterChoice> usbSearchChoice(const QList<PortInfo>& ports);

} // namespace fluxport::link
