/*
 * Pretends to be the BlueZ service on a D-Bus connection: one virtual object registered at the
 * root with sub-paths receives every method call, and handleMessage routes it by interface and
 * path to the Properties, ObjectManager, adapter or control handlers, or to the RemoteDevice
 * owning the path. The adapter state is two flags, powered and discovering, and each is announced
 * through PropertiesChanged when it changes; powering off ends the device links and discovery. The
 * control interface lets a test add devices (analysers backed by a simulated instrument), change
 * the scenario and read back logs and counters. registerOn must follow construction before calls
 * arrive, and reset restores the starting scenario with no devices.
 */
#include "BluezStandin.h"

#include "simulator/BuiltinProfiles.h"
#include "simulator/Instrument.h"
#include "simulator/ProfileJson.h"

#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QPointer>
#include <QTimer>

namespace fluxport::standin {

namespace {

// Reported as the adapter's Address property; no call can change it.
const QString kAdapterAddress = QStringLiteral("00:1A:7D:DA:71:13");

// Milliseconds between two devices appearing in a discovery.
constexpr int kAppearStepMs = 20;

// An empty name selects the default profile, and a built-in profile name is used as it is. Any
// other value goes to sim::loadProfile, which gets the error pointer, so a built-in name wins over
// anything loadProfile could find.
std::optional<sim::Profile> profileFor(const QString& profile, QString* error)
{
    if (profile.isEmpty())
        return sim::defaultProfile();
    if (const std::optional<sim::Profile> builtin = sim::builtinProfile(profile))
        return builtin;
    return sim::loadProfile(profile, error);
}

} // namespace

// Flattens the device's transfer counters into a map for the Totals control call. The commands,
// bytesIn and bytesOut keys are present only when the device has an instrument, which addDevice
// gives to analysers alone.
QVariantMap totalsOf(const RemoteDevice& device)
{
    const RemoteDevice::Totals& t = device.totals();
    QVariantMap totals{{QStringLiteral("writes"), t.writes},
                       {QStringLiteral("notifications"), t.notifications},
                       {QStringLiteral("notifiedBytes"), t.notifiedBytes},
                       {QStringLiteral("firstCommandNs"), t.firstCommandNs},
                       {QStringLiteral("lastCommandNs"), t.lastCommandNs}};
    if (const sim::Instrument* instrument = device.instrument()) {
        totals.insert(QStringLiteral("commands"), instrument->totals().commands);
        totals.insert(QStringLiteral("bytesIn"), instrument->totals().bytesIn);
        totals.insert(QStringLiteral("bytesOut"), instrument->totals().bytesOut);
    }
    return totals;
}

// m_startScenario keeps the scenario passed in, so reset can restore it after control calls have
// changed m_scenario.
BluezStandin::BluezStandin(QDBusConnection connection, Scenario scenario, QObject* parent)
    : QDBusVirtualObject(parent)
    , m_bus(std::move(connection))
    , m_startScenario(scenario)
    , m_scenario(scenario)
{
    registerBluezTypes();
}

BluezStandin::~BluezStandin()
{
    // Removes the whole tree that registerOn registered under the root path.
    m_bus.connection().unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
}

// The object tree is registered before the service name is taken, so a client that sees the name
// can already reach every object. On failure, error receives the bus's last error message, so it
// must not be null.
bool BluezStandin::registerOn(QString* error)
{
    QDBusConnection& bus = m_bus.connection();
    if (!bus.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath)) {
        *error = QStringLiteral("cannot register the object tree: ") + bus.lastError().message();
        return false;
    }
    if (!bus.registerService(kServiceName)) {
        *error = QStringLiteral("cannot take the name org.bluez: ") + bus.lastError().message();
        return false;
    }
    return true;
}

bool BluezStandin::addDevice(const QString& name, const QString& address, const QString& kind,
                             const QString& profile, QString* error)
{
    DeviceKind deviceKind = DeviceKind::Analyser;
    // All checks run before anything is built: an unknown kind, or an address already in use
    // (compared without regard to case), fails with its message in error and adds no device.
    if (!parseDeviceKind(kind, &deviceKind)) {
        *error = QStringLiteral("unknown device kind: ") + kind;
        return false;
    }
    if (deviceByAddress(address)) {
        *error = QStringLiteral("address already in use: ") + address;
        return false;
    }
    std::unique_ptr<sim::Instrument> instrument;
    // Only analysers get a simulated instrument; for other kinds the profile argument is ignored
    // and the device is created without one.
    if (deviceKind == DeviceKind::Analyser) {
        const std::optional<sim::Profile> loaded = profileFor(profile, error);
        if (!loaded)
            return false;
        instrument = std::make_unique<sim::Instrument>(*loaded);
        // A profile that loads but has errors is rejected as well, with all its errors joined by
        // "; ".
        if (!instrument->profileErrors().isEmpty()) {
            *error = instrument->profileErrors().join(u"; ");
            return false;
        }
    }
    // Each device gets the current scenario, the bus wrapper and the shared call log.
    m_devices.push_back(std::make_unique<RemoteDevice>(
        name, address, deviceKind, std::move(instrument), m_scenario, m_bus, m_calls));
    return true;
}

RemoteDevice* BluezStandin::deviceAt(const QString& objectPath) const
{
    // The first device whose owns accepts the path is returned; RemoveDevice additionally requires
    // the device's exact path.
    for (const auto& device : m_devices) {
        if (device->owns(objectPath))
            return device.get();
    }
    return nullptr;
}

RemoteDevice* BluezStandin::deviceByAddress(const QString& address) const
{
    for (const auto& device : m_devices) {
        if (device->address().compare(address, Qt::CaseInsensitive) == 0)
            return device.get();
    }
    return nullptr;
}

QVariantMap BluezStandin::adapterProperties() const
{
    // Powered and Discovering reflect the current state; every other value is fixed. Numeric
    // values are wrapped as quint32 so they marshal as D-Bus unsigned 32-bit integers, not signed
    // ones.
    return {
        {QStringLiteral("Address"), kAdapterAddress},
        {QStringLiteral("AddressType"), QStringLiteral("public")},
        {QStringLiteral("Name"), QStringLiteral("standin")},
        {QStringLiteral("Alias"), QStringLiteral("standin")},
        {QStringLiteral("Class"), QVariant::fromValue(quint32(0))},
        {QStringLiteral("Powered"), m_powered},
        {QStringLiteral("Discoverable"), false},
        {QStringLiteral("DiscoverableTimeout"), QVariant::fromValue(quint32(180))},
        {QStringLiteral("Pairable"), true},
        {QStringLiteral("PairableTimeout"), QVariant::fromValue(quint32(0))},
        {QStringLiteral("Discovering"), m_discovering},
        {QStringLiteral("UUIDs"), QStringList()},
        {QStringLiteral("Modalias"), QStringLiteral("usb:v1D6Bp0246d0542")},
    };
}

QString BluezStandin::introspect(const QString& path) const
{
    // QtBluetooth talks to fixed interfaces and never introspects; tools
    // such as busctl get the interface names.
    QString xml;
    // Each of the three fixed paths lists its one interface; device paths and any other path get
    // an empty description.
    if (path == QLatin1String("/"))
        xml += QStringLiteral("<interface name=\"%1\"/>").arg(iface::objectManager);
    if (path == kAdapterPath)
        xml += QStringLiteral("<interface name=\"%1\"/>").arg(iface::adapter);
    if (path == kControlPath)
        xml += QStringLiteral("<interface name=\"%1\"/>").arg(iface::control);
    return xml;
}

bool BluezStandin::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    // Non-call messages return false and are left to Qt. Every method call returns true once this
    // object or a device has sent a reply or an error.
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    const QString path = message.path();
    const QString interface = message.interface();
    // The Properties interface is matched before the path, so property calls on any path reach
    // propertiesCall.
    if (interface == iface::properties) {
        propertiesCall(message);
    } else if (path == QLatin1String("/") && interface == iface::objectManager) {
        objectManagerCall(message);
    } else if (path == kAdapterPath && interface == iface::adapter) {
        adapterCall(message);
    } else if (path == kControlPath && interface == iface::control) {
        controlCall(message);
    } else if (RemoteDevice* device = deviceAt(path)) {
        // Connecting a device while the adapter is off is refused as not ready and logged with the
        // device's name; every other device call goes to the device.
        if (interface == iface::device && message.member() == QLatin1String("Connect") &&
            !m_powered) {
            m_calls.append(QStringLiteral("Device1.Connect ") + device->name());
            m_bus.error(message, error::notReady, QStringLiteral("Resource Not Ready"));
        } else {
            device->handle(message);
        }
    } else {
        m_bus.error(message, error::unknownObject, QStringLiteral("No such object: ") + path);
    }
    return true;
}

void BluezStandin::objectManagerCall(const QDBusMessage& call)
{
    // Only GetManagedObjects is served; any other member gets an unknown-method error that names
    // it.
    if (call.member() != QLatin1String("GetManagedObjects")) {
        m_bus.error(call, error::unknownMethod, call.member());
        return;
    }
    ManagedObjects objects;
    objects.insert(QDBusObjectPath(kAdapterPath), {{iface::adapter, adapterProperties()}});
    // The adapter entry comes first, then each device adds its own objects.
    for (const auto& device : m_devices)
        device->collectObjects(objects);
    m_bus.reply(call, {QVariant::fromValue(objects)});
}

void BluezStandin::propertiesCall(const QDBusMessage& call)
{
    const QList<QVariant> arguments = call.arguments();
    // A missing argument yields an empty interface name, which matches nothing and ends in the
    // unknown-interface error.
    const QString interface = arguments.value(0).toString();
    QVariantMap properties;
    bool known = false;
    if (call.path() == kAdapterPath && interface == iface::adapter) {
        properties = adapterProperties();
        known = true;
    } else if (RemoteDevice* device = deviceAt(call.path())) {
        // A device path answers only for the interfaces the device itself reports as known.
        known = device->properties(call.path(), interface, &properties);
    }
    if (!known) {
        m_bus.error(call, error::unknownInterface,
                    QStringLiteral("No such interface: ") + interface);
        return;
    }
    const QString member = call.member();
    if (member == QLatin1String("GetAll")) {
        m_bus.reply(call, {properties});
    } else if (member == QLatin1String("Get")) {
        const QString name = arguments.value(1).toString();
        if (!properties.contains(name)) {
            m_bus.error(call, error::invalidArguments, QStringLiteral("No such property: ") + name);
            return;
        }
        // Get wraps the value in QDBusVariant so the reply carries a D-Bus variant.
        m_bus.reply(call, {QVariant::fromValue(QDBusVariant(properties.value(name)))});
    } else if (member == QLatin1String("Set")) {
        const QString name = arguments.value(1).toString();
        const QVariant value = qvariant_cast<QDBusVariant>(arguments.value(2)).variant();
        // The adapter's Powered is the only settable property. The call is logged as on or off
        // even when the state does not change, and setPowered then ignores the repeat.
        if (call.path() == kAdapterPath && name == QLatin1String("Powered")) {
            m_calls.append(QStringLiteral("Adapter1.Powered ") +
                           (value.toBool() ? QStringLiteral("on") : QStringLiteral("off")));
            setPowered(value.toBool());
            m_bus.reply(call);
            return;
        }
        // Every other property, on the adapter or on a device, is refused.
        m_bus.error(call, error::notPermitted, QStringLiteral("Property not settable: ") + name);
    } else {
        m_bus.error(call, error::unknownMethod, member);
    }
}

void BluezStandin::adapterCall(const QDBusMessage& call)
{
    const QString member = call.member();
    // Every adapter member is logged before dispatch, including unknown ones and calls that fail.
    m_calls.append(QStringLiteral("Adapter1.") + member);
    if (member == QLatin1String("SetDiscoveryFilter")) {
        m_bus.reply(call);
    } else if (member == QLatin1String("StartDiscovery")) {
        if (!m_powered) {
            m_bus.error(call, error::notReady, QStringLiteral("Resource Not Ready"));
            return;
        }
        setDiscovering(true);
        // The reply goes out before any device appears.
        m_bus.reply(call);
        int step = 1;
        // Devices that are already visible take no step. Each hidden device appears kAppearStepMs
        // after the previous one, so three hidden devices appear at 20, 40 and 60 ms.
        for (const auto& device : m_devices) {
            if (device->visible())
                continue;
            QPointer<RemoteDevice> found(device.get());
            QTimer::singleShot(step * kAppearStepMs, this, [this, found] {
                if (found && m_discovering)
                    found->appear();
            });
            ++step;
        }
    } else if (member == QLatin1String("StopDiscovery")) {
        // Stopping a discovery that is not running fails instead of doing nothing.
        if (!m_discovering) {
            m_bus.error(call, error::failed, QStringLiteral("No discovery started"));
            return;
        }
        setDiscovering(false);
        m_bus.reply(call);
    } else if (member == QLatin1String("RemoveDevice")) {
        const QString path = qvariant_cast<QDBusObjectPath>(call.arguments().value(0)).path();
        RemoteDevice* device = deviceAt(path);
        // Only the device's exact path is accepted, not any other path it owns.
        if (!device || device->path() != path) {
            m_bus.error(call, error::doesNotExist, QStringLiteral("Does Not Exist"));
            return;
        }
        // The device stays in m_devices; only reset removes devices from the list.
        device->vanish();
        m_bus.reply(call);
    } else if (member == QLatin1String("GetDiscoveryFilters")) {
        m_bus.reply(call, {QStringList{QStringLiteral("Transport")}});
    } else {
        m_bus.error(call, error::unknownMethod, member);
    }
}

void BluezStandin::setPowered(bool on)
{
    // A repeat of the current state emits nothing.
    if (m_powered == on)
        return;
    // Powering off ends every device's link and stops discovery before the flag changes, so the
    // Discovering change is signalled before the Powered one.
    if (!on) {
        for (const auto& device : m_devices)
            device->linkEndsHere();
        setDiscovering(false);
    }
    m_powered = on;
    m_bus.propertiesChanged(kAdapterPath, iface::adapter, {{QStringLiteral("Powered"), on}});
}

void BluezStandin::setDiscovering(bool on)
{
    if (m_discovering == on)
        return;
    // PropertiesChanged is emitted only on an actual change, since the early return above catches
    // repeats.
    m_discovering = on;
    m_bus.propertiesChanged(kAdapterPath, iface::adapter, {{QStringLiteral("Discovering"), on}});
}

void BluezStandin::reset()
{
    // Devices vanish before they are destroyed, and pending appearance timers then find their
    // QPointer null.
    for (const auto& device : m_devices)
        device->vanish();
    m_devices.clear();
    // Back to powered and not discovering; each change is signalled only if the flag actually
    // changes.
    setPowered(true);
    setDiscovering(false);
    m_scenario = m_startScenario;
    m_calls.clear();
}

void BluezStandin::controlCall(const QDBusMessage& call)
{
    const QString member = call.member();
    const QList<QVariant> a = call.arguments();
    // Every argument problem on this interface is reported as an invalid-arguments error carrying
    // the given reason.
    const auto bad = [this, &call](const QString& why) {
        m_bus.error(call, error::invalidArguments, why);
    };
    // Looks the device up by the first argument afresh on each use.
    const auto device = [this, &a]() { return deviceByAddress(a.value(0).toString()); };

    // Calls that need no device are matched first. Any other member, including one of these with
    // the wrong argument count, falls through to the device check: AddDevice with three arguments
    // fails as "no device with the address", unless its first argument is a known device's
    // address.
    if (member == QLatin1String("Reset")) {
        reset();
        m_bus.reply(call);
    } else if (member == QLatin1String("AddDevice") && a.size() == 4) {
        QString error;
        if (!addDevice(a.at(0).toString(), a.at(1).toString(), a.at(2).toString(),
                       a.at(3).toString(), &error)) {
            bad(error);
            return;
        }
        m_bus.reply(call);
    } else if (member == QLatin1String("SetPowered") && a.size() == 1) {
        setPowered(a.at(0).toBool());
        m_bus.reply(call);
    } else if (member == QLatin1String("SetConfirmations") && a.size() == 3) {
        Confirmations mode = Confirmations::Confirm;
        if (!parseConfirmations(a.at(0).toString(), &mode)) {
            bad(QStringLiteral("unknown confirmation mode: ") + a.at(0).toString());
            return;
        }
        // A new confirmation setting also clears confirmationsLatched, so the new mode starts
        // unlatched.
        m_scenario.confirmations = mode;
        m_scenario.confirmDelayMs = a.at(1).toInt();
        m_scenario.confirmationsFrom = a.at(2).toString();
        m_scenario.confirmationsLatched = false;
        m_bus.reply(call);
    } else if (member == QLatin1String("SetNotifications") && a.size() == 2) {
        // A piece size below 1 is rejected, including a non-numeric argument that converts to 0;
        // the interval is taken unchecked.
        if (a.at(0).toInt() < 1) {
            bad(QStringLiteral("a notification carries at least one byte"));
            return;
        }
        m_scenario.notifyPieceBytes = a.at(0).toInt();
        m_scenario.notifyIntervalMs = a.at(1).toInt();
        m_bus.reply(call);
    } else if (member == QLatin1String("Calls")) {
        m_bus.reply(call, {m_calls});
    } else if (!device()) {
        bad(QStringLiteral("no device with the address ") + a.value(0).toString());
    } else if (member == QLatin1String("SetDropOn") && a.size() == 2) {
        device()->setDropOn(a.at(1).toString());
        m_bus.reply(call);
    } else if (member == QLatin1String("SetReachable") && a.size() == 2) {
        device()->setReachable(a.at(1).toBool());
        m_bus.reply(call);
    } else if (member == QLatin1String("WireLog")) {
        m_bus.reply(call, {device()->wireLog()});
    } else if (member == QLatin1String("DataWrites")) {
        m_bus.reply(call, {device()->dataWrites()});
    } else if (member == QLatin1String("Totals")) {
        m_bus.reply(call, {totalsOf(*device())});
    } else {
        bad(QStringLiteral("unknown control call or wrong arguments: ") + member);
    }
}

} // namespace fluxport::standin
