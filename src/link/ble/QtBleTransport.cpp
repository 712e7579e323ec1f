/*
 * Implements BleTransport on Qt Bluetooth. A discovery agent reports low-energy devices keyed by
 * address or device UUID. connectToDevice builds a central controller whose connected,
 * discoveryFinished and service-detail signals lead step by step to servicesDiscovered, and the
 * MLDP service object's notifications and write confirmations become characteristicRead and
 * characteristicWritten. Impl owns the Qt objects and the flags they share. Each handler compares
 * its object with the current one in Impl, so late queued signals from a replaced object are
 * ignored. An unasked drop can start a single-shot timer that reconnects the same controller.
 */
#include "link/ble/QtBleTransport.h"

#include "link/ble/MldpProfile.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>
#include <QHash>
#include <QLowEnergyCharacteristic>
#include <QLowEnergyController>
#include <QLowEnergyDescriptor>
#include <QLowEnergyService>
#include <QTimer>

namespace fluxport::link::ble {

namespace {

// Delay before a reconnect attempt; the timer is single-shot, so each attempt needs its own
// start().
constexpr int kDefaultReconnectMs = 5000;

// Same braced upper-case form as the MLDP constants, so reported UUIDs match them as text.
QString uuidText(const QBluetoothUuid& uuid)
{
    return uuid.toString(QUuid::WithBraces).toUpper();
}

// Only UUIDs that shorten to 16 bits are looked up. A 128-bit one such as the MLDP service gets
// "Unknown Service" here, which reportServices may replace by the service object's name.
QString serviceNameOf(const QBluetoothUuid& uuid)
{
    bool ok = false;
    const quint16 shortUuid = uuid.toUInt16(&ok);
    if (ok) {
        const QString name = QBluetoothUuid::serviceClassToString(
            static_cast<QBluetoothUuid::ServiceClassUuid>(shortUuid));
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("Unknown Service");
}

GattCharacteristicInfo infoOf(const QLowEnergyCharacteristic& characteristic)
{
    GattCharacteristicInfo info;
    info.uuid = uuidText(characteristic.uuid());
    info.name = characteristic.name();
    if (info.name.isEmpty())
        info.name = QStringLiteral("Unknown Characteristic");
    // Indicate counts as well, since setNotification enables indication when a characteristic has
    // no Notify.
    info.canNotify = characteristic.properties() &
                     (QLowEnergyCharacteristic::Notify | QLowEnergyCharacteristic::Indicate);
    return info;
}

QString keyOf(const QBluetoothDeviceInfo& info)
{
    // Where the platform gives no address, the device UUID is the key. deviceInfoFor later parses
    // the key back, first as an address, then as a UUID.
    if (!info.address().isNull())
        return info.address().toString();
    return info.deviceUuid().toString(QUuid::WithBraces).toUpper();
}

// Qt objects are released with deleteLater: the one being dropped may be in
// the middle of delivering an event.
template <typename T> void release(T*& object)
{
    if (!object)
        return;
    // Cuts every connection from the object first, so signals it emits from now on reach no
    // handler. The pointer is nulled through the reference, which empties the Impl field.
    QObject::disconnect(object, nullptr, nullptr, nullptr);
    object->deleteLater();
    object = nullptr;
}

} // namespace

struct QtBleTransport::Impl
{
    explicit Impl(QtBleTransport& transport)
        : q(transport)
    {
        reconnectTimer.setSingleShot(true);
        reconnectTimer.setInterval(kDefaultReconnectMs);
    }
    ~Impl()
    {
        reconnectTimer.stop();
        // The system's Bluetooth daemon keeps a link up until it is told to
        // end it, also after this program has gone; a module that stays
        // connected does not advertise, so nobody else would find it.
        if (controller && controller->state() != QLowEnergyController::UnconnectedState) {
            userDisconnect = true;
            controller->disconnectFromDevice();
        }
        release(service);
        release(controller);
        release(agent);
    }

    QtBleTransport& q;
    QBluetoothDeviceDiscoveryAgent* agent = nullptr;
    QLowEnergyController* controller = nullptr;
    QLowEnergyService* service = nullptr;
    QHash<QString, QBluetoothDeviceInfo> known;
    QList<QBluetoothUuid> serviceUuids;
    QTimer reconnectTimer;
    // Set by connectToDevice: whether an unasked drop starts the reconnect timer.
    bool rediscover = false;
    // Set by disconnectFromDevice and the destructor, cleared only by connectToDevice. While it is
    // set, reconnect() does nothing and no drop schedules one.
    bool userDisconnect = false;
    // True once the current controller has connected. A failed connection restarts the timer only
    // then, so a first connect that fails is reported but not retried.
    bool wasConnected = false;
    // Set around each direct connectToDevice() call; failedInCall records an error signalled
    // during it.
    bool inCall = false;
    bool failedInCall = false;

    QBluetoothDeviceInfo deviceInfoFor(const BleDeviceInfo& device) const;
    void makeController(const QBluetoothDeviceInfo& info);
    void servicesKnown();
    void reportServices();
    void linkDown();
    void reconnect();
};

QBluetoothDeviceInfo QtBleTransport::Impl::deviceInfoFor(const BleDeviceInfo& device) const
{
    const auto found = known.constFind(device.address);
    if (found != known.constEnd())
        return *found;
    // A device not seen by this run's discovery (the instrument used last).
    const QBluetoothAddress address(device.address);
    QBluetoothDeviceInfo info;
    if (!address.isNull())
        info = QBluetoothDeviceInfo(address, device.name, 0);
    else if (const QBluetoothUuid uuid(device.address); !uuid.isNull())
        info = QBluetoothDeviceInfo(uuid, device.name, 0);
    if (info.isValid())
        info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    return info;
}

void QtBleTransport::Impl::makeController(const QBluetoothDeviceInfo& info)
{
    QLowEnergyController* ctrl = QLowEnergyController::createCentral(info);
    // Stored even when null, so the caller sees the failure through controller.
    controller = ctrl;
    if (!ctrl)
        return;
    // Failures inside connectToDevice() are reported synchronously: caught
    // here to fail the call itself.
    QObject::connect(ctrl, &QLowEnergyController::errorOccurred, &q,
                     [this, ctrl](QLowEnergyController::Error) {
                         // This connection has no type, so it runs during the emit inside
                         // connectToDevice(). The other handlers are queued with ctrl as context
                         // and run after the call returns.
                         if (inCall && ctrl == controller)
                             failedInCall = true;
                     });
    QObject::connect(
        ctrl, &QLowEnergyController::connected, ctrl,
        [this, ctrl] {
            if (ctrl != controller)
                return;
            wasConnected = true;
            // Each connection, a reconnect included, discovers the services again, which leads to
            // servicesKnown and a new service object.
            ctrl->discoverServices();
        },
        Qt::QueuedConnection);
    QObject::connect(
        ctrl, &QLowEnergyController::discoveryFinished, ctrl,
        [this, ctrl] {
            if (ctrl == controller)
                servicesKnown();
        },
        Qt::QueuedConnection);
    QObject::connect(
        ctrl, &QLowEnergyController::disconnected, ctrl,
        [this, ctrl] {
            if (ctrl == controller)
                linkDown();
        },
        Qt::QueuedConnection);
    QObject::connect(
        ctrl, &QLowEnergyController::errorOccurred, ctrl,
        [this, ctrl](QLowEnergyController::Error) {
            if (ctrl != controller || inCall)
                return;
            // Errors that leave the controller connected are not reported.
            if (ctrl->state() == QLowEnergyController::UnconnectedState) {
                const QString error = ctrl->errorString();
                emit q.connectFailed(error);
                // A failed reconnect is retried after the interval; a first connection that never
                // came up (wasConnected false) is only reported.
                if (rediscover && !userDisconnect && wasConnected)
                    reconnectTimer.start();
            }
        },
        Qt::QueuedConnection);
}

void QtBleTransport::Impl::servicesKnown()
{
    // Every service is listed, but only the MLDP service gets an object and characteristics; the
    // previous object is dropped before a new one is made.
    serviceUuids = controller->services();
    release(service);
    const QBluetoothUuid mldp(kMldpService.toString());
    // Without MLDP, or without a service object, the list goes out at once and carries no
    // characteristics.
    if (!serviceUuids.contains(mldp)) {
        reportServices();
        return;
    }
    QLowEnergyService* svc = controller->createServiceObject(mldp);
    service = svc;
    if (!svc) {
        reportServices();
        return;
    }
    QObject::connect(
        svc, &QLowEnergyService::stateChanged, svc,
        [this, svc](QLowEnergyService::ServiceState state) {
            if (svc == service && state == QLowEnergyService::RemoteServiceDiscovered)
                reportServices();
        },
        Qt::QueuedConnection);
    QObject::connect(
        svc, &QLowEnergyService::characteristicChanged, svc,
        [this, svc](const QLowEnergyCharacteristic& characteristic, const QByteArray& value) {
            if (svc == service)
                emit q.characteristicRead(infoOf(characteristic), value, 0);
        },
        Qt::QueuedConnection);
    QObject::connect(
        svc, &QLowEnergyService::characteristicWritten, svc,
        [this, svc](const QLowEnergyCharacteristic& characteristic, const QByteArray&) {
            if (svc == service)
                emit q.characteristicWritten(infoOf(characteristic), 0);
        },
        Qt::QueuedConnection);
    QObject::connect(
        svc, &QLowEnergyService::errorOccurred, svc,
        [this, svc](QLowEnergyService::ServiceError error) {
            if (svc != service)
                return;
            const QLowEnergyCharacteristic data =
                svc->characteristic(QBluetoothUuid(kMldpData.toString()));
            // The error is attributed to the data characteristic, whichever characteristic failed.
            // The status is the error's nonzero enum value, which MldpTransport treats as a
            // failure. Other service errors are not forwarded.
            GattCharacteristicInfo info = data.isValid() ? infoOf(data) : GattCharacteristicInfo{};
            if (error == QLowEnergyService::CharacteristicWriteError)
                emit q.characteristicWritten(info, static_cast<int>(error));
            else if (error == QLowEnergyService::CharacteristicReadError)
                emit q.characteristicRead(info, {}, static_cast<int>(error));
        },
        Qt::QueuedConnection);
    svc->discoverDetails();
}

void QtBleTransport::Impl::reportServices()
{
    QList<GattServiceInfo> services;
    // One entry per service in the controller's order; only the one matching the service object
    // carries its characteristics.
    for (const QBluetoothUuid& uuid : std::as_const(serviceUuids)) {
        GattServiceInfo info;
        info.uuid = uuidText(uuid);
        info.name = serviceNameOf(uuid);
        if (service && service->serviceUuid() == uuid) {
            if (!service->serviceName().isEmpty())
                info.name = service->serviceName();
            const QList<QLowEnergyCharacteristic> characteristics = service->characteristics();
            for (const QLowEnergyCharacteristic& characteristic : characteristics)
                info.characteristics.append(infoOf(characteristic));
        }
        services.append(info);
    }
    emit q.servicesDiscovered(services);
}

void QtBleTransport::Impl::linkDown()
{
    // The service object is dead for good; a reconnect makes a new one.
    release(service);
    emit q.disconnected();
    // disconnected goes out first; a reconnect is scheduled only for a drop nobody asked for, and
    // only when rediscovery is on.
    if (rediscover && !userDisconnect)
        reconnectTimer.start();
}

void QtBleTransport::Impl::reconnect()
{
    // Skips when there is no controller, the user disconnected, or a connection is already under
    // way or up.
    if (!controller || userDisconnect ||
        controller->state() != QLowEnergyController::UnconnectedState)
        return;
    inCall = true;
    failedInCall = false;
    // The same controller is reused. A failure signalled during the call restarts the timer, so
    // the next attempt follows one interval later.
    controller->connectToDevice();
    inCall = false;
    if (failedInCall) {
        emit q.connectFailed(controller->errorString());
        reconnectTimer.start();
    }
}

// ---------------------------------------------------------------------------

QtBleTransport::QtBleTransport(QObject* parent)
    : BleTransport(parent)
    , d(std::make_unique<Impl>(*this))
{
    connect(&d->reconnectTimer, &QTimer::timeout, this, [this] { d->reconnect(); });
}

QtBleTransport::~QtBleTransport() = default;

void QtBleTransport::setReconnectInterval(int ms)
{
    d->reconnectTimer.setInterval(ms);
}

bool QtBleTransport::adapterOn()
{
    // No adapter at all counts as off; otherwise the default adapter counts as on in any host mode
    // except powered off.
    if (QBluetoothLocalDevice::allDevices().isEmpty())
        return false;
    const QBluetoothLocalDevice local;
    return local.isValid() && local.hostMode() != QBluetoothLocalDevice::HostPoweredOff;
}

bool QtBleTransport::startDiscovery(int timeoutMs)
{
    // A new search replaces the old agent; its queued results are dropped by the agent == d->agent
    // checks.
    release(d->agent);
    auto* agent = new QBluetoothDeviceDiscoveryAgent(this);
    d->agent = agent;
    agent->setLowEnergyDiscoveryTimeout(timeoutMs);
    bool failedInStart = false;
    bool starting = true;
    connect(agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
            [&failedInStart, &starting, agent, this](QBluetoothDeviceDiscoveryAgent::Error) {
                if (starting && agent == d->agent)
                    failedInStart = true;
            });
    connect(
        agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, agent,
        [this, agent](const QBluetoothDeviceInfo& info) {
            // Devices without the low-energy configuration are skipped; a device found again
            // replaces its entry under the same key.
            if (agent != d->agent ||
                !(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
                return;
            const QString key = keyOf(info);
            d->known.insert(key, info);
            emit deviceDiscovered(BleDeviceInfo{info.name(), key});
        },
        Qt::QueuedConnection);
    connect(
        agent, &QBluetoothDeviceDiscoveryAgent::finished, agent,
        [this, agent] {
            if (agent == d->agent)
                emit discoveryFinished();
        },
        Qt::QueuedConnection);
    connect(
        agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, agent,
        [this, agent](QBluetoothDeviceDiscoveryAgent::Error) {
            // An error that stops the agent also ends the discovery for listeners; one that leaves
            // it running does not.
            if (agent == d->agent && !agent->isActive())
                emit discoveryFinished();
        },
        Qt::QueuedConnection);
    agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    starting = false;
    if (failedInStart || !agent->isActive()) {
        release(d->agent);
        return false;
    }
    // The lambda above referred to locals of this call.
    disconnect(agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this, nullptr);
    return true;
}

bool QtBleTransport::connectToDevice(const BleDeviceInfo& device, bool rediscoverOnReconnect,
                                     QString* error)
{
    // Cancels a pending reconnect of the previous controller and resets all per-connection state
    // before the new device is tried.
    d->reconnectTimer.stop();
    release(d->service);
    release(d->controller);
    d->serviceUuids.clear();
    d->userDisconnect = false;
    d->wasConnected = false;
    d->rediscover = rediscoverOnReconnect;

    const QBluetoothDeviceInfo info = d->deviceInfoFor(device);
    if (!info.isValid()) {
        if (error)
            *error = QStringLiteral("unknown device address: ") + device.address;
        return false;
    }
    d->makeController(info);
    if (!d->controller) {
        if (error)
            *error = QStringLiteral("no Bluetooth LE controller");
        return false;
    }
    d->inCall = true;
    d->failedInCall = false;
    d->controller->connectToDevice();
    d->inCall = false;
    // Both the flag and error() are checked. Releasing the controller makes its queued error
    // signal fail the ctrl == controller check, so no second connectFailed follows.
    if (d->failedInCall || d->controller->error() != QLowEnergyController::NoError) {
        if (error)
            *error = d->controller->errorString();
        release(d->controller);
        return false;
    }
    // True only means the attempt started: success shows later as servicesDiscovered, failure as
    // connectFailed.
    return true;
}

void QtBleTransport::disconnectFromDevice()
{
    // Set before disconnecting, so the queued drop that follows is not taken as lost and starts no
    // reconnect. It stays set until the next connectToDevice.
    d->userDisconnect = true;
    d->reconnectTimer.stop();
    if (d->controller && d->controller->state() != QLowEnergyController::UnconnectedState)
        d->controller->disconnectFromDevice();
}

bool QtBleTransport::isConnected() const
{
    if (!d->controller)
        return false;
    switch (d->controller->state()) {
    case QLowEnergyController::ConnectedState:
    case QLowEnergyController::DiscoveringState:
    case QLowEnergyController::DiscoveredState:
        return true;
    default:
        return false;
    }
}

bool QtBleTransport::setNotification(const QString& serviceUuid, const QString& characteristicUuid,
                                     bool on)
{
    QLowEnergyService* svc = d->service;
    if (!svc || !isConnected() || QBluetoothUuid(serviceUuid) != svc->serviceUuid())
        return false;
    const QLowEnergyCharacteristic characteristic =
        svc->characteristic(QBluetoothUuid(characteristicUuid));
    if (!characteristic.isValid())
        return false;
    const QLowEnergyDescriptor cccd = characteristic.clientCharacteristicConfiguration();
    if (!cccd.isValid())
        return false;
    QByteArray value = QLowEnergyCharacteristic::CCCDDisable;
    if (on) {
        value = (characteristic.properties() & QLowEnergyCharacteristic::Notify)
                    ? QLowEnergyCharacteristic::CCCDEnableNotification
                    : QLowEnergyCharacteristic::CCCDEnableIndication;
    }
    // True means the descriptor write was issued, not that the module accepted it.
    svc->writeDescriptor(cccd, value);
    return true;
}

bool QtBleTransport::writeCharacteristic(const QString& serviceUuid,
                                         const QString& characteristicUuid, const QByteArray& value)
{
    QLowEnergyService* svc = d->service;
    // Writes need the service details, since the characteristic is looked up from them. The UUID
    // strings are compared as parsed UUIDs, so letter case does not matter.
    if (!svc || !isConnected() || svc->state() != QLowEnergyService::RemoteServiceDiscovered ||
        QBluetoothUuid(serviceUuid) != svc->serviceUuid())
        return false;
    const QLowEnergyCharacteristic characteristic =
        svc->characteristic(QBluetoothUuid(characteristicUuid));
    if (!characteristic.isValid())
        return false;
    // With response, so each write yields a characteristicWritten confirmation or a write error,
    // and MldpTransport counts these. True only means the write was issued.
    svc->writeCharacteristic(characteristic, value, QLowEnergyService::WriteWithResponse);
    return true;
}

} // namespace fluxport::link::ble
