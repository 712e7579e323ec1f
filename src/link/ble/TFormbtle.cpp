/*
 * Drives one Bluetooth LE instrument link on top of a BleTransport: the constructor routes the
 * transport's signals to the handlers below, which record the MLDP characteristics, attach the
 * MldpTransport data path and report readiness. BTOpen stores the callbacks and starts connecting.
 * ServiceDiscoveryLEEnd then fills in the characteristics, switches notifications on and calls the
 * stored service callback, whose built-in form does the empty write and sets bMldpReady. BTTDA
 * runs a CommandTransaction over the data path, and Timer1 ticks that transaction's waits. Calls
 * that emit or wait keep a copy of m_alive so they can tell afterwards whether the link was
 * destroyed meanwhile.
 */
#include "link/ble/TFormbtle.h"

#include "common/Cp1252.h"
#include "common/DiagnosticLog.h"
#include "common/Funcs.h"
#include "common/MessageSink.h"
#include "link/ble/BleTexts.h"
#include "link/ble/MldpProfile.h"

#include <utility>

namespace fluxport::link::ble {

TFormbtle::TFormbtle(BleTransport& manager, common::DiagnosticLog& log,
                     common::MessageSink& messages, BleTiming timing, QObject* parent)
    : QObject(parent)
    , FBluetoothManagerLE(manager)
    , m_log(log)
    , m_messages(messages)
    , m_timing(timing)
    , m_data(manager, log)
    , m_transaction(m_data, messages, log, timing.answerTicks)
{
    connect(&FBluetoothManagerLE, &BleTransport::deviceDiscovered, this,
            &TFormbtle::DeviceDiscoveredLE);
    connect(&FBluetoothManagerLE, &BleTransport::discoveryFinished, this,
            &TFormbtle::DevicesDiscoveryLEEnd);
    connect(&FBluetoothManagerLE, &BleTransport::servicesDiscovered, this,
            &TFormbtle::ServiceDiscoveryLEEnd);
    connect(&FBluetoothManagerLE, &BleTransport::characteristicRead, this,
            &TFormbtle::CharacteristicRead);
    connect(&FBluetoothManagerLE, &BleTransport::disconnected, this, &TFormbtle::OnDisconnect);
    connect(&FBluetoothManagerLE, &BleTransport::connectFailed, this, &TFormbtle::connectFailed);
    // The connections are made first, then FormCreate resets the flags and starts Timer1, so
    // transaction waits are counted from construction on.
    FormCreate();
}

// Calls still on the stack (a wait in BTTDA, an emit in DeviceDiscoveredLE) hold their own copy of
// this flag, see it false and return without touching members.
TFormbtle::~TFormbtle()
{
    *m_alive = false;
}

void TFormbtle::FormCreate()
{
    m_bConnected = false;
    m_transaction.setError(false);
    m_bMldpReady = false;
    m_bShutdown = false;
    m_timer1.setInterval(m_timing.tick);
    // FormCreate runs only from the constructor, so this timeout is connected once.
    connect(&m_timer1, &QTimer::timeout, this, &TFormbtle::Timer1Timer);
    m_timer1.start();
}

// ---------------------------------------------------------------------------
// discovery

bool TFormbtle::BTinit(int timeout, TCallbackDeviceList callback)
{
    Init();
    return BrowseDevices(timeout, std::move(callback));
}

void TFormbtle::Init()
{
    m_ServiceCallback = {};
    m_readCallback = {};
    m_disconnect = {};
    // With both characteristics reset and the data path detached, write returns false until a new
    // service discovery attaches a data characteristic.
    m_mDataMldp.reset();
    m_mControlMLDP.reset();
    m_data.detach();
    m_bConnected = false;
    m_transaction.setError(false);
}

bool TFormbtle::BrowseDevices(int timeout, TCallbackDeviceList callback)
{
    m_deviceListCallback = std::move(callback);
    if (!FBluetoothManagerLE.adapterOn()) {
        m_log.append(QStringLiteral("bluetooth off"));
        m_messages.ShowInfo(texts::switchOnBluetooth.toString());
        return false;
    }
    if (!FBluetoothManagerLE.startDiscovery(timeout)) {
        m_messages.ShowInfo(texts::discoveryNotStarted.toString());
        return false;
    }
    return true;
}

void TFormbtle::DeviceDiscoveredLE(const BleDeviceInfo& device)
{
    // A slot connected to deviceDiscoveredLE may destroy this link; the local copy keeps the flag
    // readable, so the log line is then skipped.
    const std::shared_ptr<bool> alive = m_alive;
    emit deviceDiscoveredLE(device);
    if (*alive)
        m_log.append(QStringLiteral("discovery device: ") + device.name);
}

void TFormbtle::DevicesDiscoveryLEEnd()
{
    m_log.append(QStringLiteral("discovery end"));
}

// ---------------------------------------------------------------------------
// opening

bool TFormbtle::BTOpen(const BleDeviceInfo& device, TCallbackdisconnect disconnect, QString* error)
{
    // With no caller handler, a disconnect event clears readiness through OndisconnectCustom.
    if (!disconnect)
        disconnect = [this](QObject* sender) { OndisconnectCustom(sender); };
    return BrowseServices(
        device,
        [this](const QList<GattServiceInfo>& services) { return Servicediscovery(services); }, {},
        std::move(disconnect), error);
}

bool TFormbtle::BrowseServices(const BleDeviceInfo& device, TCallbackSevicediscoveryList services,
                               TCallbackReadCharacteristic read, TCallbackdisconnect disconnect,
                               QString* error)
{
    m_ServiceCallback = std::move(services);
    m_readCallback = std::move(read);
    m_disconnect = std::move(disconnect);
    m_mDevice = device;
    // The characteristics found belong to the device opened before.
    m_mDataMldp.reset();
    m_mControlMLDP.reset();
    m_data.detach();
    m_bConnected = false;
    m_openFailed = false;
    m_opening = false;
    QString reason;
    // Passing true asks for rediscovery after a reconnect, so every reconnect reports the services
    // again and re-attaches the data path.
    if (!FBluetoothManagerLE.connectToDevice(device, true, &reason)) {
        m_log.append(QStringLiteral("open error: ") + device.name + QStringLiteral(": ") + reason);
        if (error)
            *error = reason;
        return false;
    }
    // Set only after the transport accepted the request, so a refusal at once returns false and a
    // later connectFailed does not count as an open failure.
    m_opening = true;
    return true;
}

void TFormbtle::connectFailed(const QString& error)
{
    m_log.append(QStringLiteral("connect error: ") + error);
    if (!m_opening)
        return;
    // Failed reconnections of a link that was up arrive here too; only a
    // link that never came up is a failed open.
    m_opening = false;
    m_openFailed = true;
    m_log.append(QStringLiteral("open error: ") + (m_mDevice ? m_mDevice->name : QString()) +
                 QStringLiteral(": ") + error);
}

// std::exchange returns the flag and clears it: two calls after one failure give true, then false.
bool TFormbtle::takeOpenFailure()
{
    return std::exchange(m_openFailed, false);
}

void TFormbtle::ServiceDiscoveryLEEnd(const QList<GattServiceInfo>& services)
{
    // Once services are reported the open has succeeded, so later connect failures of this link
    // are reconnection failures and do not count.
    m_opening = false;
    int number = 1;
    for (const GattServiceInfo& service : services) {
        m_log.append(common::Intstr(number, 0) + QStringLiteral(":") + service.name +
                     QStringLiteral(":") + service.uuid);
        ++number;
        // Only characteristics of the MLDP service are examined; the services are still numbered
        // and logged from 1.
        if (!sameUuid(service.uuid, kMldpService))
            continue;
        for (const GattCharacteristicInfo& characteristic : service.characteristics) {
            if (sameUuid(characteristic.uuid, kMldpData)) {
                m_mDataMldp = characteristic;
                m_data.attach(characteristic, m_mDevice ? m_mDevice->name : QString());
                if (characteristic.canNotify)
                    FBluetoothManagerLE.setNotification(service.uuid, characteristic.uuid, true);
            } else if (sameUuid(characteristic.uuid, kMldpControl)) {
                // Finding the control characteristic marks the link connected and clears the error
                // latch, which is how a reconnect clears bError.
                m_mControlMLDP = characteristic;
                m_bConnected = true;
                m_transaction.setError(false);
            }
        }
    }
    // Done on every report, a reconnect's included, before the service callback makes its first
    // write.
    m_data.forgetConfirmations();
    if (m_ServiceCallback)
        m_ServiceCallback(services);
}

bool TFormbtle::Servicediscovery(const QList<GattServiceInfo>&)
{
    const std::shared_ptr<bool> alive = m_alive;
    // The empty write goes out first; setReady runs only if the link still exists after the write.
    write(QString());
    if (*alive)
        setReady(true);
    return true;
}

// ---------------------------------------------------------------------------
// data

bool TFormbtle::write(const QString& s1)
{
    if (m_bShutdown)
        return false;
    // The text is converted to Windows-1252 before the data path chunks it; Dropped leaves bError
    // alone, and only Failed sets the latch.
    switch (m_data.write(common::toCp1252(s1))) {
    case ByteTransport::Write::Dropped:
        return false;
    case ByteTransport::Write::Failed:
        m_transaction.setError(true);
        return false;
    case ByteTransport::Write::Written:
    case ByteTransport::Write::Pending:
        break;
    }
    // The empty readiness write is sent but not logged.
    if (!s1.isEmpty())
        m_log.append(s1);
    return true;
}

QString TFormbtle::BTTDA(const QString& s, bool no_answer)
{
    const std::shared_ptr<bool> alive = m_alive;
    m_transaction.run(s, !no_answer);
    // run may handle events while it waits; if the link was destroyed then, an empty answer is
    // returned without reading m_transaction.
    if (!*alive)
        return {};
    return m_transaction.answer();
}

bool TFormbtle::resume()
{
    // Nothing is cleared until a reconnect has reported its services and the ready callback has
    // run, because OndisconnectCustom cleared bMldpReady on the drop.
    if (m_bShutdown || !m_bMldpReady || !m_mDataMldp)
        return false;
    m_data.setLineLost(false);
    m_transaction.setError(false);
    return true;
}

void TFormbtle::CharacteristicRead(const GattCharacteristicInfo& characteristic,
                                   const QByteArray& value, int status)
{
    // A nonzero status is shown with the characteristic's name and the number, and the value is
    // not passed on.
    if (status != 0) {
        m_messages.ShowInfo(texts::readErrorPrefix.toString() + characteristic.name +
                            QStringLiteral(": ") + common::Intstr(status, 0));
        return;
    }
    if (m_readCallback)
        m_readCallback(common::fromCp1252(value));
}

// ---------------------------------------------------------------------------
// link state

bool TFormbtle::IsConnected() const
{
    // Init keeps the device, so after a new discovery this depends on the transport alone.
    return m_mDevice.has_value() && FBluetoothManagerLE.isConnected();
}

void TFormbtle::Disconnect()
{
    if (!m_bConnected || !m_mDevice)
        return;
    // Cleared before closing, so a failure reported afterwards is not taken for a failed open.
    m_opening = false;
    m_data.close();
}

void TFormbtle::OnDisconnect()
{
    m_log.append(QStringLiteral("disconnected"));
    if (m_disconnect)
        m_disconnect(this);
}

void TFormbtle::OndisconnectCustom(QObject*)
{
    setReady(false);
}

void TFormbtle::setReady(bool ready)
{
    // readyChanged is emitted only on a real change, once per transition however often readiness
    // is set.
    if (m_bMldpReady == ready)
        return;
    m_bMldpReady = ready;
    emit readyChanged(ready);
}

void TFormbtle::setShutdown(bool on)
{
    // Closing is for good.
    if (!on)
        return;
    m_bShutdown = true;
    m_transaction.setStopped();
}

void TFormbtle::Timer1Timer()
{
    // Stopping and restarting counts the next interval from the end of this tick.
    m_timer1.stop();
    m_transaction.tick();
    m_timer1.start();
}

} // namespace fluxport::link::ble
