#pragma once
// Plain values that describe what a Bluetooth LE transport reports: a device
// found by discovery and the GATT services and characteristics of the device
// that is open.

#include <QList>
#include <QMetaType>
#include <QString>

namespace fluxport::link::ble {

struct BleDeviceInfo
{
    // The advertised name (an analyser advertises six characters, "TA0042").
    QString name;
    // What the transport needs to reach the device again (its address).
    QString address;
    bool operator==(const BleDeviceInfo&) const = default;
};

struct GattCharacteristicInfo
{
    // Braced upper-case GUID form.
    QString uuid;
    // The platform's name for the UUID (may be empty or "Unknown").
    QString name;
    // The characteristic can notify (or indicate) value changes.
    bool canNotify = false;
    bool operator==(const GattCharacteristicInfo&) const = default;
};

struct GattServiceInfo
{
    QString uuid;
    QString name;
    // Filled for the services whose details were discovered (the MLDP
    // service); empty for the others.
    QList<GattCharacteristicInfo> characteristics;
    bool operator==(const GattServiceInfo&) const = default;
};

} // namespace fluxport::link::ble

Q_DECLARE_METATYPE(fluxport::link::ble::BleDeviceInfo)
Q_DECLARE_METATYPE(fluxport::link::ble::GattCharacteristicInfo)
Q_DECLARE_METATYPE(fluxport::link::ble::GattServiceInfo)
