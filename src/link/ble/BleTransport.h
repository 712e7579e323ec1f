#pragma once
// The platform's Bluetooth LE stack as the link form uses it: discovery,
// connecting to one device and discovering its services, notifications,
// characteristic writes with confirmation, and disconnecting. One
// implementation sits on QtBluetooth (QtBleTransport.h, its own library); the
// tests use a fake that behaves like the RN4020 module.
//
// Contract for every implementation:
//  - Events are never delivered from inside a call; they arrive later from
//    the event loop of the thread that owns the transport (the GUI thread).
//  - A call that fails at once returns false and reports nothing later.
//  - Only one device is open at a time.

#include "link/ble/BleTypes.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

namespace fluxport::link::ble {

class BleTransport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~BleTransport() override = default;

    // True when a Bluetooth adapter exists and is switched on. Quick, no
    // events follow.
    virtual bool adapterOn() = 0;

    // Looks for advertising devices for `timeoutMs` milliseconds: each one
    // found is reported by deviceDiscovered (possibly more than once), the end
    // by discoveryFinished (also when the discovery fails later on). A running
    // discovery is restarted. False when the discovery could not be started.
    virtual bool startDiscovery(int timeoutMs) = 0;

    // Connects to `device` and discovers its services; servicesDiscovered
    // follows once they are known, connectFailed when the link cannot be made.
    // A device open before is dropped first, without a disconnected event.
    // With `rediscoverOnReconnect` a link that the device drops is taken up
    // again when the device comes back, and its services are reported again.
    // False with `error` set when refused at once (no adapter, bad address).
    virtual bool connectToDevice(const BleDeviceInfo& device, bool rediscoverOnReconnect,
                                 QString* error) = 0;

    // Ends the link to the open device; disconnected follows when it was up.
    // No reconnection follows.
    virtual void disconnectFromDevice() = 0;

    // True while the link to the open device is up.
    virtual bool isConnected() const = 0;

    // Switches notifications of a characteristic of the open device's
    // discovered services on or off. False when unknown or the link is down.
    virtual bool setNotification(const QString& serviceUuid, const QString& characteristicUuid,
                                 bool on) = 0;

    // Writes `value` (empty is allowed) with response; characteristicWritten
    // follows with status 0 (confirmed) or an error status. False when the
    // characteristic is unknown or the link is down: nothing follows then.
    virtual bool writeCharacteristic(const QString& serviceUuid, const QString& characteristicUuid,
                                     const QByteArray& value) = 0;

signals:
    void deviceDiscovered(const fluxport::link::ble::BleDeviceInfo& device);
    void discoveryFinished();
    // The services of the open device, in the device's order; only services
    // whose details were discovered list their characteristics.
    void servicesDiscovered(const QList<fluxport::link::ble::GattServiceInfo>& services);
    // A notification (status 0) or a failed read (status other than 0, no value).
    void characteristicRead(const fluxport::link::ble::GattCharacteristicInfo& characteristic,
                            const QByteArray& value, int status);
    // The confirmation of one write: status 0, or an error status.
    void characteristicWritten(const fluxport::link::ble::GattCharacteristicInfo& characteristic,
                               int status);
    // The link to the open device went down (also after disconnectFromDevice).
    void disconnected();
    // Connecting (or reconnecting) failed after the call had returned.
    void connectFailed(const QString& error);
};

} // namespace fluxport::link::ble
