/*
 * Plays one remote Bluetooth device on the bus: an org.bluez.Device1 object and a GATT tree that
 * is built once in the constructor. The Device1 object exists only between appear() and vanish(),
 * and the GATT objects only while services are resolved. handle() routes each method call by
 * object path. Connect runs a chain of timers that raises Connected and then announces the GATT
 * objects, and endLink() undoes all of it. Writes to the data characteristic are answered
 * according to the Scenario shared with the other devices and passed to the instrument. The
 * instrument's answers come back as a queue of pieces that a repeating timer sends out as Value
 * changes. m_generation voids timers that belong to a link which has already ended.
 */
#include "RemoteDevice.h"

#include "simulator/Instrument.h"

#include <QDBusObjectPath>

namespace fluxport::standin {

namespace {

// The RN4020 data profile, as BlueZ spells UUIDs (lower case, no braces).
const QString kMldpService = QStringLiteral("00035b03-58e6-07dd-021a-08123a000300");
// The data characteristic: writes to it are counted, confirmed by scenario and forwarded to the
// instrument, and its Value changes carry the instrument's output.
const QString kMldpData = QStringLiteral("00035b03-58e6-07dd-021a-08123a000301");
// The control characteristic only stores what is written to it and returns it on read.
const QString kMldpControl = QStringLiteral("00035b03-58e6-07dd-021a-08123a0003ff");
const QString kGenericAttribute = QStringLiteral("00001801-0000-1000-8000-00805f9b34fb");
const QString kDeviceInformation = QStringLiteral("0000180a-0000-1000-8000-00805f9b34fb");
const QString kClientConfiguration = QStringLiteral("00002902-0000-1000-8000-00805f9b34fb");

// Steps of a connection, in milliseconds: long enough to come in separate
// event-loop turns of the program under test, short enough for tests.
constexpr int kLinkUpMs = 10;
// Wait after the link comes up before the GATT objects are announced.
constexpr int kResolveMs = 10;
// Wait before a Connect that cannot succeed is answered with an error.
constexpr int kRefuseMs = 30;

// Builds the device's object path, for example "aa:bb:cc:dd:ee:ff" becomes
// "/org/bluez/hci0/dev_AA_BB_CC_DD_EE_FF". Upper-casing makes the path agree with m_address.
QString devicePath(const QString& address)
{
    QString tail = address.toUpper();
    tail.replace(u':', u'_');
    return kAdapterPath + QStringLiteral("/dev_") + tail;
}

} // namespace

// Matches only these exact lower-case words. On false, *kind is left untouched.
bool parseDeviceKind(const QString& text, DeviceKind* kind)
{
    if (text == QLatin1String("analyser"))
        *kind = DeviceKind::Analyser;
    else if (text == QLatin1String("pairing"))
        *kind = DeviceKind::NeedsPairing;
    else if (text == QLatin1String("plain"))
        *kind = DeviceKind::Plain;
    else
        return false;
    return true;
}

// The scenario, bus and call log are held by reference, so they must outlive the device. The
// instrument may be null, and then written bytes go nowhere.
RemoteDevice::RemoteDevice(const QString& name, const QString& address, DeviceKind kind,
                           std::unique_ptr<sim::Instrument> instrument, Scenario& scenario,
                           BusEmitter& bus, QStringList& calls, QObject* parent)
    : QObject(parent)
    , m_name(name)
    , m_address(address.toUpper())
    , m_path(devicePath(address))
    , m_kind(kind)
    , m_instrument(std::move(instrument))
    , m_scenario(scenario)
    , m_bus(bus)
    , m_calls(calls)
{
    // Command times in the totals are nanoseconds counted from construction.
    m_clock.start();
    buildGatt();
    // Repeats once per queued piece; notifyNext() stops it when the queue is empty.
    m_notifyTimer.setSingleShot(false);
    connect(&m_notifyTimer, &QTimer::timeout, this, &RemoteDevice::notifyNext);
    if (m_instrument) {
        // The device keeps its own log of command lines in commandReceived().
        m_instrument->setKeepWireLog(false);
        // Instrument output feeds the notification queue, and each received command line is logged
        // and timed.
        connect(m_instrument.get(), &sim::Instrument::bytesOut, this, &RemoteDevice::answerBytes);
        connect(m_instrument.get(), &sim::Instrument::commandReceived, this,
                &RemoteDevice::commandReceived);
    }
}

RemoteDevice::~RemoteDevice() = default;

// Object paths are fixed per device path. Every kind gets service0001. Plain adds service0010,
// which has no characteristics. The other kinds add service000c with data characteristic char000d
// and control characteristic char0010. Nothing rebuilds the tree later; resolving and ending a
// link only announce or withdraw it.
void RemoteDevice::buildGatt()
{
    const QString first = m_path + QStringLiteral("/service0001");
    m_services.append({first, kGenericAttribute, {}});
    if (m_kind == DeviceKind::Plain) {
        m_services.append({m_path + QStringLiteral("/service0010"), kDeviceInformation, {}});
        return;
    }
    const QString mldp = m_path + QStringLiteral("/service000c");
    Characteristic data{mldp + QStringLiteral("/char000d"),
                        kMldpData,
                        {QStringLiteral("write-without-response"), QStringLiteral("write"),
                         QStringLiteral("notify")},
                        {},
                        false,
                        {}};
    // Only the data characteristic has a client configuration descriptor, and its value follows
    // the characteristic's notifying flag.
    data.descriptors.append({data.path + QStringLiteral("/desc000f"), kClientConfiguration});
    Characteristic control{mldp + QStringLiteral("/char0010"),
                           kMldpControl,
                           {QStringLiteral("read"), QStringLiteral("write")},
                           {},
                           false,
                           {}};
    m_services.append({mldp, kMldpService, {data, control}});
}

// Before resolution Plain reports no UUIDs and the other kinds report only the data service. After
// resolution every service is listed in build order.
QStringList RemoteDevice::serviceUuids() const
{
    // Before the first link only what the device advertises is known.
    if (!m_resolved)
        return m_kind == DeviceKind::Plain ? QStringList{} : QStringList{kMldpService};
    QStringList uuids;
    for (const Service& service : m_services)
        uuids.append(service.uuid);
    return uuids;
}

// Built fresh on each call, so Paired, Connected, ServicesResolved and UUIDs always show the
// current state. RSSI and the other flags are fixed.
QVariantMap RemoteDevice::deviceProperties() const
{
    return {
        {QStringLiteral("Address"), m_address},
        {QStringLiteral("AddressType"), QStringLiteral("public")},
        {QStringLiteral("Name"), m_name},
        {QStringLiteral("Alias"), m_name},
        {QStringLiteral("Adapter"), QVariant::fromValue(QDBusObjectPath(kAdapterPath))},
        {QStringLiteral("Paired"), m_paired},
        {QStringLiteral("Trusted"), false},
        {QStringLiteral("Blocked"), false},
        {QStringLiteral("LegacyPairing"), false},
        {QStringLiteral("RSSI"), QVariant::fromValue(qint16(-58))},
        {QStringLiteral("Connected"), m_connected},
        {QStringLiteral("ServicesResolved"), m_resolved},
        {QStringLiteral("UUIDs"), serviceUuids()},
    };
}

// Repeated calls do nothing. Only Device1 is announced here; the GATT objects follow a resolved
// connection.
void RemoteDevice::appear()
{
    if (m_visible)
        return;
    m_visible = true;
    m_bus.interfacesAdded(m_path, {{iface::device, deviceProperties()}});
}

// The link is ended first, so the GATT removals and Connected=false are sent while the device is
// still on the bus.
void RemoteDevice::vanish()
{
    if (!m_visible)
        return;
    if (m_connected)
        endLink();
    m_visible = false;
    m_bus.interfacesRemoved(m_path, {iface::device});
}

// Adds this device to a GetManagedObjects answer. The gates are the same as in owns(): an
// invisible device adds nothing, and an unresolved one adds only Device1.
void RemoteDevice::collectObjects(ManagedObjects& into) const
{
    if (!m_visible)
        return;
    into.insert(QDBusObjectPath(m_path), {{iface::device, deviceProperties()}});
    if (!m_resolved)
        return;
    for (const Service& service : m_services) {
        QVariantMap properties;
        // properties() replaces the map's whole content on a match, and every path here comes from
        // m_services, so reusing one map cannot carry entries from one object to the next.
        this->properties(service.path, iface::gattService, &properties);
        into.insert(QDBusObjectPath(service.path), {{iface::gattService, properties}});
        for (const Characteristic& characteristic : service.characteristics) {
            this->properties(characteristic.path, iface::gattCharacteristic, &properties);
            into.insert(QDBusObjectPath(characteristic.path),
                        {{iface::gattCharacteristic, properties}});
            for (const Descriptor& descriptor : characteristic.descriptors) {
                this->properties(descriptor.path, iface::gattDescriptor, &properties);
                into.insert(QDBusObjectPath(descriptor.path),
                            {{iface::gattDescriptor, properties}});
            }
        }
    }
}

// The device path counts only while the device is visible, and GATT paths count only after
// resolution. The prefix test rejects other devices' paths without walking the tree.
bool RemoteDevice::owns(const QString& objectPath) const
{
    if (!m_visible)
        return false;
    if (objectPath == m_path)
        return true;
    if (!m_resolved || !objectPath.startsWith(m_path))
        return false;
    for (const Service& service : m_services) {
        if (service.path == objectPath)
            return true;
        for (const Characteristic& characteristic : service.characteristics) {
            if (characteristic.path == objectPath)
                return true;
            for (const Descriptor& descriptor : characteristic.descriptors) {
                if (descriptor.path == objectPath)
                    return true;
            }
        }
    }
    return false;
}

// Returns false when the path is right but the interface is wrong, for example GattService1 asked
// of the device path. Visibility is not checked here.
bool RemoteDevice::properties(const QString& objectPath, const QString& interface,
                              QVariantMap* properties) const
{
    // Device properties are served even before resolution; everything below needs resolved
    // services.
    if (objectPath == m_path) {
        if (interface != iface::device)
            return false;
        *properties = deviceProperties();
        return true;
    }
    if (!m_resolved)
        return false;
    for (const Service& service : m_services) {
        if (service.path == objectPath && interface == iface::gattService) {
            *properties = {{QStringLiteral("UUID"), service.uuid},
                           {QStringLiteral("Device"), QVariant::fromValue(QDBusObjectPath(m_path))},
                           {QStringLiteral("Primary"), true}};
            return true;
        }
        for (const Characteristic& characteristic : service.characteristics) {
            if (characteristic.path == objectPath && interface == iface::gattCharacteristic) {
                *properties = {
                    {QStringLiteral("UUID"), characteristic.uuid},
                    {QStringLiteral("Service"), QVariant::fromValue(QDBusObjectPath(service.path))},
                    {QStringLiteral("Value"), characteristic.value},
                    {QStringLiteral("Notifying"), characteristic.notifying},
                    {QStringLiteral("Flags"), characteristic.flags}};
                return true;
            }
            for (const Descriptor& descriptor : characteristic.descriptors) {
                // A descriptor stores no value of its own; its value is derived from the
                // characteristic's notifying flag.
                if (descriptor.path == objectPath && interface == iface::gattDescriptor) {
                    *properties = {{QStringLiteral("UUID"), descriptor.uuid},
                                   {QStringLiteral("Characteristic"),
                                    QVariant::fromValue(QDBusObjectPath(characteristic.path))},
                                   {QStringLiteral("Value"), characteristic.notifying
                                                                 ? QByteArray("\x01\x00", 2)
                                                                 : QByteArray("\x00\x00", 2)}};
                    return true;
                }
            }
        }
    }
    return false;
}

// Returns the characteristic for its own path or for the path of one of its descriptors, and sets
// *descriptorPath only in the second case. Callers must pass an empty string to tell the two
// apart. Service paths give null.
RemoteDevice::Characteristic* RemoteDevice::characteristicAt(const QString& objectPath,
                                                             QString* descriptorPath)
{
    for (Service& service : m_services) {
        for (Characteristic& characteristic : service.characteristics) {
            if (characteristic.path == objectPath)
                return &characteristic;
            for (const Descriptor& descriptor : characteristic.descriptors) {
                if (descriptor.path == objectPath) {
                    *descriptorPath = descriptor.path;
                    return &characteristic;
                }
            }
        }
    }
    return nullptr;
}

// Every call on the device path is logged with the device's name, for example "Device1.Connect "
// followed by the name. GATT calls are looked up only while resolved, so calls made earlier, and
// calls on service paths, get UnknownMethod.
void RemoteDevice::handle(const QDBusMessage& call)
{
    const QString member = call.member();
    if (call.path() == m_path) {
        m_calls.append(QStringLiteral("Device1.") + member + u' ' + m_name);
        if (member == QLatin1String("Connect")) {
            connectCall(call);
        } else if (member == QLatin1String("Disconnect")) {
            // Disconnect succeeds even when there is no link.
            if (m_connected)
                endLink();
            m_bus.reply(call);
        } else if (member == QLatin1String("Pair")) {
            // A pairing-kind device also fails Connect, so it never gets a link at all.
            if (m_kind == DeviceKind::NeedsPairing) {
                m_bus.error(call, error::authenticationFailed,
                            QStringLiteral("Authentication Failed"));
                return;
            }
            m_paired = true;
            m_bus.propertiesChanged(m_path, iface::device, {{QStringLiteral("Paired"), true}});
            m_bus.reply(call);
        } else if (member == QLatin1String("CancelPairing")) {
            // Nothing is pending to cancel, so the call just succeeds.
            m_bus.reply(call);
        } else {
            m_bus.error(call, error::unknownMethod, QStringLiteral("No such method: ") + member);
        }
        return;
    }
    QString descriptorPath;
    Characteristic* characteristic =
        m_resolved ? characteristicAt(call.path(), &descriptorPath) : nullptr;
    if (!characteristic) {
        m_bus.error(call, error::unknownMethod, QStringLiteral("No such method: ") + member);
        return;
    }
    // An empty descriptorPath means the call was addressed to the characteristic itself.
    if (descriptorPath.isEmpty())
        characteristicCall(*characteristic, call);
    else
        descriptorCall(*characteristic, call);
}

// An existing link is confirmed at once. Otherwise the answer always arrives from a timer, so the
// caller sees the reply in a later event-loop turn.
void RemoteDevice::connectCall(const QDBusMessage& call)
{
    if (m_connected) {
        m_bus.reply(call);
        return;
    }
    // The generation is captured so that a Disconnect, drop or vanish before the timer fires can
    // void this attempt.
    const int generation = m_generation;
    // A pairing kind fails with AuthenticationFailed after kRefuseMs, and an unreachable device
    // fails with Failed. These errors ignore the generation.
    if (m_kind == DeviceKind::NeedsPairing || !m_reachable) {
        const bool pairing = m_kind == DeviceKind::NeedsPairing;
        QTimer::singleShot(kRefuseMs, this, [this, call, pairing] {
            if (pairing)
                m_bus.error(call, error::authenticationFailed,
                            QStringLiteral("Authentication Failed"));
            else
                m_bus.error(call, error::failed, QStringLiteral("le-connection-abort-by-local"));
        });
        return;
    }
    QTimer::singleShot(kLinkUpMs, this, [this, call, generation] {
        // endLink() raises m_generation, so a link ended while this timer was waiting makes the
        // pending Connect fail instead of bringing the link up.
        if (generation != m_generation || !m_visible) {
            m_bus.error(call, error::failed, QStringLiteral("Connection attempt cancelled"));
            return;
        }
        m_connected = true;
        m_bus.propertiesChanged(m_path, iface::device, {{QStringLiteral("Connected"), true}});
        m_bus.reply(call);
        // The caller sees Connect succeed first; the GATT objects arrive kResolveMs later, and
        // only if the same link is still up.
        QTimer::singleShot(kResolveMs, this, [this, generation] { resolveServices(generation); });
    });
}

// Does nothing if the link this call was scheduled for has ended or is down.
void RemoteDevice::resolveServices(int generation)
{
    if (generation != m_generation || !m_connected)
        return;
    // Set before the loop, because properties() returns false while unresolved.
    m_resolved = true;
    // Announces parents before children (service, then its characteristics, then their
    // descriptors), and then sends UUIDs and ServicesResolved together in one change.
    for (const Service& service : std::as_const(m_services)) {
        QVariantMap properties;
        this->properties(service.path, iface::gattService, &properties);
        m_bus.interfacesAdded(service.path, {{iface::gattService, properties}});
        for (const Characteristic& characteristic : service.characteristics) {
            this->properties(characteristic.path, iface::gattCharacteristic, &properties);
            m_bus.interfacesAdded(characteristic.path, {{iface::gattCharacteristic, properties}});
            for (const Descriptor& descriptor : characteristic.descriptors) {
                this->properties(descriptor.path, iface::gattDescriptor, &properties);
                m_bus.interfacesAdded(descriptor.path, {{iface::gattDescriptor, properties}});
            }
        }
    }
    m_bus.propertiesChanged(
        m_path, iface::device,
        {{QStringLiteral("UUIDs"), serviceUuids()}, {QStringLiteral("ServicesResolved"), true}});
}

// Raising the generation voids the pending link-up and resolve timers. Every open write is
// answered with Failed so that no call is left unanswered, and a confirmLater timer firing
// afterwards then finds nothing to do. The device stays visible.
void RemoteDevice::endLink()
{
    ++m_generation;
    m_notifyTimer.stop();
    m_pieces.clear();
    for (const OpenWrite& write : std::as_const(m_openWrites))
        m_bus.error(write.call, error::failed, QStringLiteral("Not connected"));
    m_openWrites.clear();
    // The earlier state decides whether ServicesResolved=false and the GATT removals are sent at
    // all.
    const bool resolved = m_resolved;
    m_resolved = false;
    m_connected = false;
    for (Service& service : m_services) {
        for (Characteristic& characteristic : service.characteristics)
            characteristic.notifying = false;
    }
    if (resolved)
        m_bus.propertiesChanged(m_path, iface::device,
                                {{QStringLiteral("ServicesResolved"), false}});
    m_bus.propertiesChanged(m_path, iface::device, {{QStringLiteral("Connected"), false}});
    if (!resolved)
        return;
    // Deepest objects first, as BlueZ takes them away.
    for (auto service = m_services.crbegin(); service != m_services.crend(); ++service) {
        for (auto c = service->characteristics.crbegin(); c != service->characteristics.crend();
             ++c) {
            for (auto d = c->descriptors.crbegin(); d != c->descriptors.crend(); ++d)
                m_bus.interfacesRemoved(d->path, {iface::gattDescriptor});
            m_bus.interfacesRemoved(c->path, {iface::gattCharacteristic});
        }
        m_bus.interfacesRemoved(service->path, {iface::gattService});
    }
}

// Unreachable is set even when there is no link, so the next Connect is refused. The call log
// records the drop only if a link was actually up.
void RemoteDevice::dropLink()
{
    m_reachable = false;
    if (m_connected) {
        m_calls.append(QStringLiteral("link dropped ") + m_name);
        endLink();
    }
}

// Ends the link the way dropLink() does, but leaves the device reachable and writes nothing to the
// call log.
void RemoteDevice::linkEndsHere()
{
    if (m_connected)
        endLink();
}

// ReadValue returns the stored value; for the data characteristic this is the last piece sent as a
// notification. Start and Stop are idempotent: the Notifying change is signalled only on a real
// change, and the call always succeeds.
void RemoteDevice::characteristicCall(Characteristic& characteristic, const QDBusMessage& call)
{
    const QString member = call.member();
    m_calls.append(QStringLiteral("GattCharacteristic1.") + member);
    if (member == QLatin1String("ReadValue")) {
        m_bus.reply(call, {characteristic.value});
    } else if (member == QLatin1String("WriteValue")) {
        writeValue(characteristic, call);
    } else if (member == QLatin1String("StartNotify") || member == QLatin1String("StopNotify")) {
        // Only the data characteristic has the notify flag, so the control characteristic is
        // refused here.
        if (!characteristic.flags.contains(QStringLiteral("notify"))) {
            m_bus.error(call, error::notSupported, QStringLiteral("Operation is not supported"));
            return;
        }
        const bool on = member == QLatin1String("StartNotify");
        if (characteristic.notifying != on) {
            characteristic.notifying = on;
            m_bus.propertiesChanged(characteristic.path, iface::gattCharacteristic,
                                    {{QStringLiteral("Notifying"), on}});
        }
        m_bus.reply(call);
    } else {
        m_bus.error(call, error::notSupported, QStringLiteral("Operation is not supported"));
    }
}

// Reads report the characteristic's notifying flag, so the descriptor stays consistent with
// StartNotify and StopNotify.
void RemoteDevice::descriptorCall(const Characteristic& characteristic, const QDBusMessage& call)
{
    const QString member = call.member();
    m_calls.append(QStringLiteral("GattDescriptor1.") + member);
    if (member == QLatin1String("ReadValue")) {
        m_bus.reply(call, {characteristic.notifying ? QByteArray("\x01\x00", 2)
                                                    : QByteArray("\x00\x00", 2)});
    } else if (member == QLatin1String("WriteValue")) {
        // BlueZ reserves the client configuration to StartNotify/StopNotify.
        m_bus.error(call, error::notPermitted, QStringLiteral("Write not permitted"));
    } else {
        m_bus.error(call, error::notSupported, QStringLiteral("Operation is not supported"));
    }
}

// Other characteristics just store the value and succeed. Data writes are counted and logged as
// Latin-1 text. The write is confirmed normally until the shared scenario latches, and after that
// it follows the scenario's mode.
void RemoteDevice::writeValue(Characteristic& characteristic, const QDBusMessage& call)
{
    const QByteArray value = call.arguments().value(0).toByteArray();
    if (characteristic.uuid != kMldpData) {
        characteristic.value = value;
        m_bus.reply(call);
        return;
    }
    ++m_totals.writes;
    m_dataWrites.append(QString::fromLatin1(value));
    Confirmations mode = Confirmations::Confirm;
    // The latch sits in the Scenario shared with the other devices, so once set it holds for all
    // of them. With no prefix the first data write latches it. Example: prefix "SEND" with mode
    // never: "ABC" is confirmed, while "SEND 1" and every write after it stay open.
    if (m_scenario.confirmationsFrom.isEmpty() ||
        value.startsWith(m_scenario.confirmationsFrom.toLatin1()))
        m_scenario.confirmationsLatched = true;
    if (m_scenario.confirmationsLatched)
        mode = m_scenario.confirmations;
    switch (mode) {
    case Confirmations::Refuse:
        // A refused write returns here, so the instrument never sees its bytes, although it was
        // already counted and logged.
        m_bus.error(call, error::failed, QStringLiteral("Operation failed with ATT error: 0x0e"));
        return;
    case Confirmations::Never:
        // Stays unanswered until endLink() fails it.
        m_openWrites.append({++m_writeIds, call});
        break;
    case Confirmations::Confirm:
        // A delay of zero or less answers at once; a positive delay answers from a timer.
        if (m_scenario.confirmDelayMs > 0)
            confirmLater(call, m_scenario.confirmDelayMs);
        else
            m_bus.reply(call);
        break;
    }
    // The module hands the bytes on to the instrument as they come.
    if (m_instrument && !value.isEmpty())
        m_instrument->receive(value);
}

// The timer looks the write up by id because endLink() may already have answered and removed it.
// The ids come from the same counter as the writes left open in Never mode, so they never collide.
void RemoteDevice::confirmLater(const QDBusMessage& call, int delayMs)
{
    const quint64 id = ++m_writeIds;
    m_openWrites.append({id, call});
    QTimer::singleShot(delayMs, this, [this, id] {
        for (qsizetype i = 0; i < m_openWrites.size(); ++i) {
            if (m_openWrites.at(i).id == id) {
                m_bus.reply(m_openWrites.takeAt(i).call);
                return;
            }
        }
    });
}

// Output that arrives while there is no link, or while notifications are off, is discarded rather
// than queued. Otherwise it is split into pieces: for example, 45 bytes with a piece size of 20
// become 20, 20 and 5.
void RemoteDevice::answerBytes(const QByteArray& bytes)
{
    const Characteristic* data = nullptr;
    for (const Service& service : std::as_const(m_services)) {
        for (const Characteristic& characteristic : service.characteristics) {
            if (characteristic.uuid == kMldpData)
                data = &characteristic;
        }
    }
    // Without notifications switched on the module has nowhere to send them.
    if (!m_connected || !data || !data->notifying)
        return;
    // The piece size is clamped to at least 1 so the loop always advances.
    const int piece = qMax(1, m_scenario.notifyPieceBytes);
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        m_pieces.append(bytes.mid(at, piece));
    // A running timer keeps its interval and simply takes the new pieces in turn; a changed
    // interval applies from the next start.
    if (!m_notifyTimer.isActive()) {
        // An interval of 0 sends one piece per event-loop turn.
        m_notifyTimer.setInterval(qMax(0, m_scenario.notifyIntervalMs));
        m_notifyTimer.start();
    }
}

// Sends one piece per tick. The PropertiesChanged on Value is the notification the client
// receives, and the totals count it.
void RemoteDevice::notifyNext()
{
    // Stops if the link went down with pieces still queued; endLink() also clears the queue.
    if (m_pieces.isEmpty() || !m_connected) {
        m_notifyTimer.stop();
        return;
    }
    const QByteArray piece = m_pieces.takeFirst();
    for (Service& service : m_services) {
        for (Characteristic& characteristic : service.characteristics) {
            if (characteristic.uuid != kMldpData)
                continue;
            characteristic.value = piece;
            ++m_totals.notifications;
            m_totals.notifiedBytes += piece.size();
            m_bus.propertiesChanged(characteristic.path, iface::gattCharacteristic,
                                    {{QStringLiteral("Value"), piece}});
        }
    }
    if (m_pieces.isEmpty())
        m_notifyTimer.stop();
}

// The first command time is set only while it is still negative, so it keeps the time of the first
// command.
void RemoteDevice::commandReceived(const QString& line)
{
    m_wireLog.append(line);
    m_totals.lastCommandNs = m_clock.nsecsElapsed();
    if (m_totals.firstCommandNs < 0)
        m_totals.firstCommandNs = m_totals.lastCommandNs;
    // The drop trigger fires once: it is cleared before the link is dropped, so later matching
    // commands leave the link alone.
    if (!m_dropOn.isEmpty() && line.startsWith(m_dropOn)) {
        m_dropOn.clear();
        dropLink();
    }
}

} // namespace fluxport::standin
