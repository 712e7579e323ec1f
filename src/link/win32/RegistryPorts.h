#pragma once
// Where Windows records the COM port of an enumerated USB serial adapter,
// and how the instruments' adapters are found there: below
// HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\USB, the text value
// "PortName" ("COM7") of the adapter's "Device Parameters" key, first in the
// layout of interface 0 of a composite device, then in that of a
// single-interface device. Only "COM" with a number from 1 to 99 counts.
// The registry itself is read through a function, so this runs anywhere.

#include "link/PortDiscovery.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace fluxport::link {

// The text value `value` of the key `key` (a path below HKEY_LOCAL_MACHINE
// without a leading backslash); nullopt when the key or the value is
// missing or cannot be read.
using RegistryTextReader =
    std::function<std::optional<QString>(const QString& key, const QString& value)>;

// The "Device Parameters" keys of one adapter identity, in search order.
QStringList adapterPortKeys(const QString& vid, const QString& pid, const QString& ser);

// 7 for "COM7" (letter case and blanks around the number do not matter); 0
// for anything that is not "COM" with a number from 1 to 99.
int comPortNumber(const QString& portName);

// One port per identity of kAdapterIdentities that has a usable PortName
// under one of its keys: portName "COM7", systemLocation "\\.\COM7", the
// identity's ids and serial number. In the order of kAdapterIdentities.
QList<PortInfo> registryAdapterPorts(const RegistryTextReader& read);

} // namespace fluxport::link
