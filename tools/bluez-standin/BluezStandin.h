#pragma once
// The stand-in for the system's Bluetooth daemon: the org.bluez object tree
// on a D-Bus connection, as QtBluetooth's BlueZ backend uses it.
//
//   /                    org.freedesktop.DBus.ObjectManager (GetManagedObjects,
//                        InterfacesAdded, InterfacesRemoved)
//   /org/bluez/hci0      org.bluez.Adapter1: Powered (settable), Discovering,
//                        SetDiscoveryFilter, StartDiscovery, StopDiscovery,
//                        RemoveDevice
//   .../dev_XX_..._XX    org.bluez.Device1 and its GATT objects (RemoteDevice.h)
//   /standin             org.fluxport.BluezStandin1, the control interface
//                        for tests (below)
//
// Every object answers org.freedesktop.DBus.Properties Get and GetAll; a
// change is signalled with PropertiesChanged, as BlueZ does. A device is not
// on the bus until a discovery has found it: StartDiscovery makes the devices
// appear one after the other, in the order they were added.
//
// Control interface (all without result unless said):
//   Reset()                            every device gone, adapter on, default scenario
//   AddDevice(s name, s address, s kind, s profile)
//                                      kind "analyser", "pairing", "plain"; profile
//                                      "" or "default", "legacy", or a profile file
//   SetPowered(b on)
//   SetConfirmations(s mode, i delayMs, s fromPrefix)
//                                      mode "confirm", "never", "refuse" (Scenario.h)
//   SetNotifications(i pieceBytes, i intervalMs)
//   SetDropOn(s address, s commandPrefix)
//   SetReachable(s address, b reachable)
//   WireLog(s address) -> as           command lines the instrument received
//   DataWrites(s address) -> as        values written to the data characteristic
//   Calls() -> as                      the BlueZ method calls received
//   Totals(s address) -> a{sv}         writes, notifications, notifiedBytes,
//                                      first/lastCommandNs, and for an analyser
//                                      commands, bytesIn, bytesOut
// An unknown address or a bad argument gives org.bluez.Error.InvalidArguments.

#include "BusEmitter.h"
#include "RemoteDevice.h"
#include "Scenario.h"

#include <QDBusVirtualObject>
#include <QList>

#include <memory>
#include <vector>

namespace fluxport::standin {

// What went over the device's link so far (the control call Totals).
QVariantMap totalsOf(const RemoteDevice& device);

class BluezStandin : public QDBusVirtualObject
{
    Q_OBJECT
public:
    // Serves on `connection`; register it with registerOn().
    BluezStandin(QDBusConnection connection, Scenario scenario, QObject* parent = nullptr);
    ~BluezStandin() override;

    // Registers the object tree and takes the name org.bluez; false with the
    // bus's reason in `error`.
    bool registerOn(QString* error);

    // Adds a device (not visible before a discovery). False with `error` set
    // for a bad kind or profile.
    bool addDevice(const QString& name, const QString& address, const QString& kind,
                   const QString& profile, QString* error);
    // The devices, in the order they were added.
    const std::vector<std::unique_ptr<RemoteDevice>>& devices() const { return m_devices; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QVariantMap adapterProperties() const;
    void objectManagerCall(const QDBusMessage& call);
    void propertiesCall(const QDBusMessage& call);
    void adapterCall(const QDBusMessage& call);
    void controlCall(const QDBusMessage& call);
    void setPowered(bool on);
    void setDiscovering(bool on);
    void reset();
    RemoteDevice* deviceAt(const QString& objectPath) const;
    RemoteDevice* deviceByAddress(const QString& address) const;

    BusEmitter m_bus;
    const Scenario m_startScenario;
    Scenario m_scenario;
    bool m_powered = true;
    bool m_discovering = false;
    QStringList m_calls;
    std::vector<std::unique_ptr<RemoteDevice>> m_devices;
};

} // namespace fluxport::standin
