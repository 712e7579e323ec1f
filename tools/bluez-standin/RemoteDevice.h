#pragma once
// One remote Bluetooth LE device as BlueZ shows it: a Device1 object under
// the adapter (once a discovery has found it) and, while the link is up, its
// GATT services, characteristics and descriptors.
//
// An analyser carries the RN4020 data profile (MLDP): a service with a data
// characteristic (write with response, notify, with its client configuration
// descriptor) and a control characteristic. Bytes written to the data
// characteristic go to the simulated instrument; its answer bytes come back
// as PropertiesChanged("Value") signals of the data characteristic in pieces
// of at most Scenario::notifyPieceBytes, one signal each, only while
// notifications are on. Write requests are confirmed, held or refused as the
// Scenario says.
//
// Connecting: Connected becomes true and Connect is answered, then the GATT
// objects are added and ServicesResolved becomes true. A device that needs
// pairing refuses Connect with org.bluez.Error.AuthenticationFailed; a device
// out of reach refuses it with org.bluez.Error.Failed. Disconnecting, and a
// dropped link, take the GATT objects away and set ServicesResolved and
// Connected false; write requests still open are answered with an error.

#include "BluezTypes.h"
#include "BusEmitter.h"
#include "Scenario.h"

#include <QByteArray>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace fluxport::sim {
class Instrument;
}

namespace fluxport::standin {

enum class DeviceKind {
    Analyser,     // MLDP service, the instrument behind it
    NeedsPairing, // an analyser that was never paired: every Connect fails
    Plain         // some other device: no MLDP service
};

// "analyser", "pairing", "plain"; false for anything else.
bool parseDeviceKind(const QString& text, DeviceKind* kind);

class RemoteDevice : public QObject
{
    Q_OBJECT
public:
    // `instrument` only for an analyser. `scenario`, `bus` and `calls` (the
    // log of method calls, one line each) must outlive the device.
    RemoteDevice(const QString& name, const QString& address, DeviceKind kind,
                 std::unique_ptr<sim::Instrument> instrument, Scenario& scenario, BusEmitter& bus,
                 QStringList& calls, QObject* parent = nullptr);
    ~RemoteDevice() override;

    const QString& name() const { return m_name; }
    const QString& address() const { return m_address; }
    const QString& path() const { return m_path; }

    // Found by a discovery: the Device1 object appears (InterfacesAdded).
    bool visible() const { return m_visible; }
    void appear();
    // Forgotten (RemoveDevice, Reset): the link ends, every object goes.
    void vanish();

    // The device's objects as GetManagedObjects lists them; nothing while it
    // is not visible.
    void collectObjects(ManagedObjects& into) const;
    bool owns(const QString& objectPath) const;
    // Properties of one of its objects; false when there is no such
    // object or interface.
    bool properties(const QString& objectPath, const QString& interface,
                    QVariantMap* properties) const;
    // A method call on one of its objects (Device1, GattCharacteristic1,
    // GattDescriptor1); always answered, now or later.
    void handle(const QDBusMessage& call);

    bool connected() const { return m_connected; }
    // The link ends as if the device went out of range; it stays out of
    // reach (Connect fails) until setReachable(true).
    void dropLink();
    // The adapter was switched off: the link ends.
    void linkEndsHere();
    void setReachable(bool reachable) { m_reachable = reachable; }
    // Drops the link when the instrument receives a command line starting
    // with `prefix` (once); empty: never.
    void setDropOn(const QString& prefix) { m_dropOn = prefix; }

    // Command lines the instrument received, in order.
    const QStringList& wireLog() const { return m_wireLog; }
    // Values written to the data characteristic, in order (Latin-1).
    const QStringList& dataWrites() const { return m_dataWrites; }

    struct Totals
    {
        qint64 writes = 0;
        qint64 notifications = 0;
        qint64 notifiedBytes = 0;
        // When the instrument received its first and its last command line,
        // in nanoseconds on the stand-in's monotonic clock; -1: none yet.
        qint64 firstCommandNs = -1;
        qint64 lastCommandNs = -1;
    };
    const Totals& totals() const { return m_totals; }
    // The instrument behind the data characteristic; null unless an analyser.
    const sim::Instrument* instrument() const { return m_instrument.get(); }

private:
    struct Descriptor
    {
        QString path;
        QString uuid;
    };
    struct Characteristic
    {
        QString path;
        QString uuid;
        QStringList flags;
        QByteArray value;
        bool notifying = false;
        QList<Descriptor> descriptors;
    };
    struct Service
    {
        QString path;
        QString uuid;
        QList<Characteristic> characteristics;
    };

    QVariantMap deviceProperties() const;
    void buildGatt();
    void connectCall(const QDBusMessage& call);
    void resolveServices(int generation);
    void endLink();
    void characteristicCall(Characteristic& characteristic, const QDBusMessage& call);
    void descriptorCall(const Characteristic& characteristic, const QDBusMessage& call);
    void writeValue(Characteristic& characteristic, const QDBusMessage& call);
    void confirmLater(const QDBusMessage& call, int delayMs);
    void answerBytes(const QByteArray& bytes);
    void notifyNext();
    void commandReceived(const QString& line);
    Characteristic* characteristicAt(const QString& objectPath, QString* descriptorPath);
    QStringList serviceUuids() const;

    QString m_name;
    QString m_address;
    QString m_path;
    DeviceKind m_kind;
    std::unique_ptr<sim::Instrument> m_instrument;
    Scenario& m_scenario;
    BusEmitter& m_bus;
    QStringList& m_calls;

    bool m_visible = false;
    bool m_connected = false;
    bool m_resolved = false;
    bool m_paired = false;
    bool m_reachable = true;
    QString m_dropOn;
    // Bumped whenever the link ends: timers of an earlier link do nothing.
    int m_generation = 0;
    QList<Service> m_services;
    // Write requests not answered yet (held or waiting for their delay).
    struct OpenWrite
    {
        quint64 id;
        QDBusMessage call;
    };
    QList<OpenWrite> m_openWrites;
    quint64 m_writeIds = 0;
    QList<QByteArray> m_pieces;
    QTimer m_notifyTimer;
    QStringList m_wireLog;
    QStringList m_dataWrites;
    Totals m_totals;
    QElapsedTimer m_clock;
};

} // namespace fluxport::standin
