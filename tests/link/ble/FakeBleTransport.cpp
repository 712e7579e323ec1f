/*
 * A scripted BLE stack for tests: a client connects, the services from m_services are reported,
 * and writes to the MLDP data characteristic go to either a line-splitting responder or a
 * simulated instrument, whose answer bytes come back as sized notifications. Nearly every event
 * goes out through later(), which queues it on the event loop and drops it if m_linkGeneration
 * moved on. Connecting, dropping and coming back each bump that generation, so confirmations,
 * notifications and service reports from an earlier link never reach a later one.
 */
#include "FakeBleTransport.h"

#include "link/ble/MldpProfile.h"
#include "simulator/Instrument.h"

namespace fluxport::bletest {

using link::ble::kMldpControl;
using link::ble::kMldpData;
using link::ble::kMldpService;
using link::ble::sameUuid;

FakeBleTransport::FakeBleTransport(QObject* parent)
    : BleTransport(parent)
    , m_services(mldpServices())
{}

FakeBleTransport::~FakeBleTransport() = default;

GattCharacteristicInfo FakeBleTransport::dataCharacteristic()
{
    // Only the data characteristic can notify; mldpServices() lists it before the control
    // characteristic.
    return {kMldpData.toString(), QStringLiteral("MLDP Data"), true};
}

QList<GattServiceInfo> FakeBleTransport::mldpServices()
{
    return {
        {QStringLiteral("{00001800-0000-1000-8000-00805F9B34FB}"),
         QStringLiteral("Generic Access"),
         {}},
        {kMldpService.toString(),
         QStringLiteral("Unknown Service"),
         {dataCharacteristic(), {kMldpControl.toString(), QStringLiteral("MLDP Control"), false}}},
    };
}

void FakeBleTransport::setConfirmations(Confirmations mode, int errorStatus)
{
    m_confirmations = mode;
    m_errorStatus = errorStatus;
}

void FakeBleTransport::setNotificationSizes(const QList<int>& sizes)
{
    m_sizes = sizes.isEmpty() ? QList<int>{20} : sizes;
    m_sizeIndex = 0;
}

void FakeBleTransport::setResponder(std::function<QByteArray(const QByteArray&)> responder)
{
    // Responder and instrument are exclusive: the old instrument's connections are cut so its
    // output no longer feeds the notifications. Disconnecting an unset connection does nothing.
    disconnect(m_instrumentBytes);
    disconnect(m_instrumentDrop);
    disconnect(m_instrumentReturn);
    m_instrument = nullptr;
    m_responder = std::move(responder);
}

void FakeBleTransport::attachInstrument(sim::Instrument& instrument)
{
    m_responder = {};
    disconnect(m_instrumentBytes);
    disconnect(m_instrumentDrop);
    disconnect(m_instrumentReturn);
    m_instrument = &instrument;
    m_instrumentBytes = connect(&instrument, &sim::Instrument::bytesOut, this,
                                [this](const QByteArray& bytes) { answer(bytes); });
    m_instrumentDrop =
        connect(&instrument, &sim::Instrument::lineDropped, this, &FakeBleTransport::dropLink);
    m_instrumentReturn =
        connect(&instrument, &sim::Instrument::lineRestored, this, &FakeBleTransport::comeBack);
}

void FakeBleTransport::later(std::function<void()> event)
{
    // The generation is captured when the event is queued and compared when it runs. A connect,
    // drop or come-back in between makes the event vanish.
    const int generation = m_linkGeneration;
    QMetaObject::invokeMethod(
        this,
        [this, generation, event = std::move(event)] {
            if (generation == m_linkGeneration)
                event();
        },
        Qt::QueuedConnection);
}

bool FakeBleTransport::startDiscovery(int)
{
    if (!m_discoveryStarts)
        return false;
    ++m_discoveryCount;
    // These queued events bypass later(), so they are delivered even if a link starts or ends
    // meanwhile.
    for (const BleDeviceInfo& device : std::as_const(m_advertisers))
        QMetaObject::invokeMethod(
            this, [this, device] { emit deviceDiscovered(device); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this, [this] { emit discoveryFinished(); }, Qt::QueuedConnection);
    return true;
}

bool FakeBleTransport::connectToDevice(const BleDeviceInfo& device, bool rediscoverOnReconnect,
                                       QString* error)
{
    // A refusal returns before anything is recorded, so m_connects and the generation stay as they
    // were.
    if (!m_connectRefusal.isEmpty()) {
        if (error)
            *error = m_connectRefusal;
        return false;
    }
    ++m_linkGeneration;
    m_connects.append(device);
    m_rediscover = rediscoverOnReconnect;
    m_connected = true;
    // Notifications start off on each new link, so the client must switch them on again.
    m_notificationsOn = false;
    m_unconfirmed = 0;
    m_held.clear();
    m_line.clear();
    later([this] { reportServices(); });
    return true;
}

void FakeBleTransport::reportServices()
{
    emit servicesDiscovered(m_services);
}

void FakeBleTransport::disconnectFromDevice()
{
    ++m_disconnectCalls;
    m_rediscover = false;
    // Only the first of repeated calls queues a disconnected event; every call is counted and
    // clears rediscovery.
    if (!m_connected)
        return;
    m_connected = false;
    ++m_linkGeneration;
    // Queued directly, not through later(): the generation was just bumped, so later() would drop
    // this event.
    QMetaObject::invokeMethod(
        this, [this] { emit disconnected(); }, Qt::QueuedConnection);
}

void FakeBleTransport::dropLink()
{
    if (!m_connected)
        return;
    m_connected = false;
    m_notificationsOn = false;
    ++m_linkGeneration;
    QMetaObject::invokeMethod(
        this, [this] { emit disconnected(); }, Qt::QueuedConnection);
}

void FakeBleTransport::comeBack()
{
    // Comes back only after a drop of a link opened with rediscoverOnReconnect; after
    // disconnectFromDevice, m_rediscover is false and nothing happens.
    if (m_connected || !m_rediscover)
        return;
    ++m_linkGeneration;
    m_connected = true;
    m_unconfirmed = 0;
    m_held.clear();
    m_line.clear();
    later([this] { reportServices(); });
}

bool FakeBleTransport::setNotification(const QString& serviceUuid,
                                       const QString& characteristicUuid, bool on)
{
    if (!m_connected || !sameUuid(serviceUuid, kMldpService) ||
        !sameUuid(characteristicUuid, kMldpData))
        return false;
    m_notificationsOn = on;
    return true;
}

bool FakeBleTransport::writeCharacteristic(const QString& serviceUuid,
                                           const QString& characteristicUuid,
                                           const QByteArray& value)
{
    if (!m_connected || !sameUuid(serviceUuid, kMldpService))
        return false;
    GattCharacteristicInfo characteristic;
    for (const GattServiceInfo& service : std::as_const(m_services)) {
        for (const GattCharacteristicInfo& candidate : service.characteristics) {
            // No break: if several services share the UUID, the last match wins.
            if (sameUuid(candidate.uuid, characteristicUuid))
                characteristic = candidate;
        }
    }
    if (characteristic.uuid.isEmpty())
        return false;
    // unconfirmedBefore is the count before this write; a Lose or Hold mode makes it grow with
    // each write.
    m_writes.append({characteristic.uuid, value, m_unconfirmed});
    ++m_unconfirmed;
    switch (m_confirmations) {
    case Confirmations::Auto:
        later([this, characteristic] { confirm(characteristic, 0); });
        break;
    case Confirmations::Hold:
        m_held.append(characteristic);
        break;
    case Confirmations::Lose:
        break;
    case Confirmations::Error:
        later([this, characteristic] { confirm(characteristic, m_errorStatus); });
        break;
    }
    // The write is recorded and confirmed for any MLDP characteristic, but only data bytes reach
    // the responder or instrument.
    if (sameUuid(characteristicUuid, kMldpData))
        received(value);
    return true;
}

void FakeBleTransport::releaseConfirmations()
{
    // Emptying m_held first means each held write is confirmed once, even if more writes are held
    // before the events run.
    const QList<GattCharacteristicInfo> held = std::exchange(m_held, {});
    for (const GattCharacteristicInfo& characteristic : held)
        later([this, characteristic] { confirm(characteristic, 0); });
}

void FakeBleTransport::confirm(const GattCharacteristicInfo& characteristic, int status)
{
    // Clamped at zero, so a confirmation after a reconnect reset the count cannot make it
    // negative.
    if (m_unconfirmed > 0)
        --m_unconfirmed;
    emit characteristicWritten(characteristic, status);
}

void FakeBleTransport::received(const QByteArray& bytes)
{
    // An attached instrument takes precedence and receives the raw bytes; its answer arrives
    // through bytesOut.
    if (m_instrument) {
        m_instrument->receive(bytes);
        return;
    }
    if (!m_responder)
        return;
    // A partial line survives across writes: "R0" then "01\r" gives the responder "R001". Bytes
    // after the last CR wait in m_line, and an empty reply sends nothing.
    for (const char c : bytes) {
        if (c != '\r') {
            m_line.append(c);
            continue;
        }
        const QByteArray reply = m_responder(std::exchange(m_line, {}));
        if (!reply.isEmpty())
            answer(reply);
    }
}

void FakeBleTransport::answer(const QByteArray& bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        // Sizes are used in turn across calls, since m_sizeIndex persists: with {7}, an 11-byte
        // answer becomes notifications of 7 and 4 bytes; mid() shortens the last piece.
        const int size = m_sizes.at(m_sizeIndex);
        m_sizeIndex = (m_sizeIndex + 1) % m_sizes.size();
        notify(bytes.mid(at, size));
        at += size;
    }
}

void FakeBleTransport::notify(const QByteArray& bytes)
{
    later([this, bytes] {
        // Checked when the event runs, not when it was queued, so switching notifications off
        // drops pieces still waiting.
        if (m_notificationsOn)
            emit characteristicRead(dataCharacteristic(), bytes, 0);
    });
}

void FakeBleTransport::readError(int status)
{
    // Not gated on notifications being on, unlike notify().
    later([this, status] { emit characteristicRead(dataCharacteristic(), {}, status); });
}

QList<QByteArray> FakeBleTransport::dataWrites() const
{
    QList<QByteArray> values;
    for (const Write& write : m_writes) {
        if (sameUuid(write.characteristic, kMldpData))
            values.append(write.value);
    }
    return values;
}

} // namespace fluxport::bletest
