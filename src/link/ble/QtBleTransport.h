#pragma once
// The Bluetooth LE transport on QtBluetooth: QBluetoothDeviceDiscoveryAgent
// for discovery (low-energy devices only), QLowEnergyController for the link,
// and a QLowEnergyService for the MLDP service, whose details (the data and
// control characteristics) are discovered before servicesDiscovered is
// reported. The only class of the project that uses QtBluetooth.
//
// Without an adapter or without the system's Bluetooth service, adapterOn()
// is false, and discovery and connecting fail at once (false, nothing
// follows); nothing blocks. Every event is delivered from the event loop,
// never from inside a call (see BleTransport.h).
//
// Destroying the transport ends the link to the open device.
//
// After a link the device dropped, with rediscovery on, the transport tries
// to connect again every few seconds until disconnectFromDevice or another
// connectToDevice; each success reports the services again.

#include "link/ble/BleTransport.h"

#include <memory>

namespace fluxport::link::ble {

class QtBleTransport : public BleTransport
{
    Q_OBJECT
public:
    explicit QtBleTransport(QObject* parent = nullptr);
    ~QtBleTransport() override;

    bool adapterOn() override;
    bool startDiscovery(int timeoutMs) override;
    bool connectToDevice(const BleDeviceInfo& device, bool rediscoverOnReconnect,
                         QString* error) override;
    void disconnectFromDevice() override;
    bool isConnected() const override;
    bool setNotification(const QString& serviceUuid, const QString& characteristicUuid,
                         bool on) override;
    bool writeCharacteristic(const QString& serviceUuid, const QString& characteristicUuid,
                             const QByteArray& value) override;

    // Milliseconds between two reconnection attempts (default 5000).
    void setReconnectInterval(int ms);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace fluxport::link::ble
