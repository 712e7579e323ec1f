#include "link/ble/TFormbtle.h"

#include "common/Cp1252.h"
#include "common/DiagnosticLog.h"
#include "common/Funcs.h"
#include "common/MessageSink.h"
#include "link/ble/BleTexts.h"
#include "link/ble/MldpProfile.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>

#include <utility>

namespace fluxport::link::ble {

namespace {

constexpr QChar kCr = u'\r';

// Lets queued events run, sleeping until at least one arrives (a
// notification, a confirmation, a timer tick, a click). False when this
// thread has no event loop: then nothing could ever end a wait.
bool waitForEvents()
{
    if (!QAbstractEventDispatcher::instance())
        return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return true;
}

QString now()
{
    return common::IsoDatetime(QDateTime::currentDateTime());
}

// Marks a wait as running for as long as the scope lives (unless the link is
// destroyed meanwhile).
class WaitScope
{
public:
    WaitScope(bool& waiting, std::shared_ptr<bool> alive)
        : m_waiting(waiting)
        , m_alive(std::move(alive))
    {
        m_waiting = true;
    }
    ~WaitScope()
    {
        if (*m_alive)
            m_waiting = false;
    }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    bool& m_waiting;
    std::shared_ptr<bool> m_alive;
};

} // namespace

TFormbtle::TFormbtle(BleTransport& manager, common::DiagnosticLog& log,
                     common::MessageSink& messages, BleTiming timing, QObject* parent)
    : QObject(parent)
    , FBluetoothManagerLE(manager)
    , m_log(log)
    , m_messages(messages)
    , m_timing(timing)
{
    connect(&FBluetoothManagerLE, &BleTransport::deviceDiscovered, this,
            &TFormbtle::DeviceDiscoveredLE);
    connect(&FBluetoothManagerLE, &BleTransport::discoveryFinished, this,
            &TFormbtle::DevicesDiscoveryLEEnd);
    connect(&FBluetoothManagerLE, &BleTransport::servicesDiscovered, this,
            &TFormbtle::ServiceDiscoveryLEEnd);
    connect(&FBluetoothManagerLE, &BleTransport::characteristicRead, this,
            &TFormbtle::CharacteristicRead);
    connect(&FBluetoothManagerLE, &BleTransport::characteristicWritten, this,
            &TFormbtle::CharacteristicWrite);
    connect(&FBluetoothManagerLE, &BleTransport::disconnected, this, &TFormbtle::OnDisconnect);
    connect(&FBluetoothManagerLE, &BleTransport::connectFailed, this, &TFormbtle::connectFailed);
    FormCreate();
}

TFormbtle::~TFormbtle()
{
    *m_alive = false;
}

void TFormbtle::FormCreate()
{
    m_bConnected = false;
    m_bError = false;
    m_bMldpReady = false;
    m_bShutdown = false;
    m_pendingConfirmations = 0;
    m_timer1.setInterval(m_timing.tick);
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
    m_mDataMldp.reset();
    m_mControlMLDP.reset();
    m_bConnected = false;
    m_bError = false;
    m_pendingConfirmations = 0;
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
    if (!disconnect)
        disconnect = [this](QObject* sender) { OndisconnectCustom(sender); };
    return BrowseServices(
        device,
        [this](const QList<GattServiceInfo>& services) { return Servicediscovery(services); },
        [this](const QString& text) { return OnReadChar(text); }, std::move(disconnect), error);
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
    m_bConnected = false;
    m_pendingConfirmations = 0;
    m_disconnectRequested = false;
    m_openFailed = false;
    m_opening = false;
    QString reason;
    if (!FBluetoothManagerLE.connectToDevice(device, true, &reason)) {
        m_log.append(QStringLiteral("open error: ") + device.name + QStringLiteral(": ") + reason);
        if (error)
            *error = reason;
        return false;
    }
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

bool TFormbtle::takeOpenFailure()
{
    return std::exchange(m_openFailed, false);
}

void TFormbtle::ServiceDiscoveryLEEnd(const QList<GattServiceInfo>& services)
{
    m_opening = false;
    int number = 1;
    for (const GattServiceInfo& service : services) {
        m_log.append(common::Intstr(number, 0) + QStringLiteral(":") + service.name +
                     QStringLiteral(":") + service.uuid);
        ++number;
        if (!sameUuid(service.uuid, kMldpService))
            continue;
        for (const GattCharacteristicInfo& characteristic : service.characteristics) {
            if (sameUuid(characteristic.uuid, kMldpData)) {
                m_mDataMldp = characteristic;
                if (characteristic.canNotify)
                    FBluetoothManagerLE.setNotification(service.uuid, characteristic.uuid, true);
            } else if (sameUuid(characteristic.uuid, kMldpControl)) {
                m_mControlMLDP = characteristic;
                m_bConnected = true;
                m_bError = false;
            }
        }
    }
    // Confirmations outstanding from before a reconnect never come.
    m_pendingConfirmations = 0;
    if (m_ServiceCallback)
        m_ServiceCallback(services);
}

bool TFormbtle::Servicediscovery(const QList<GattServiceInfo>&)
{
    const std::shared_ptr<bool> alive = m_alive;
    write(QString());
    if (*alive)
        setReady(true);
    return true;
}

// ---------------------------------------------------------------------------
// data

bool TFormbtle::write(const QString& s1)
{
    return writeChunks(s1) == WriteResult::Written;
}

bool TFormbtle::writeValue(const QByteArray& value)
{
    ++m_pendingConfirmations;
    if (!m_mDevice)
        return true;
    if (FBluetoothManagerLE.writeCharacteristic(kMldpService.toString(), m_mDataMldp->uuid, value))
        return true;
    // Refused at once (the link is down): no confirmation will come.
    --m_pendingConfirmations;
    return false;
}

TFormbtle::WriteResult TFormbtle::writeChunks(const QString& s1)
{
    if (m_bShutdown || !m_mDataMldp)
        return WriteResult::NotWritten;
    const std::shared_ptr<bool> alive = m_alive;
    if (s1.isEmpty() && !writeValue(QByteArray())) {
        m_log.append(QStringLiteral("write refused"));
        m_bError = true;
        return WriteResult::Failed;
    }
    m_log.append(QStringLiteral("start: ") + common::Intstr(static_cast<qint32>(s1.size()), 0) +
                 QStringLiteral(" ") + now());
    // Only the instrument's write commands are paced by the module's
    // confirmations; its buffer takes a short command whole.
    const bool paced = s1.startsWith(u'W');
    if (paced && m_iTimeoutCnt == 0)
        m_iTimeoutCnt = m_timing.answerTicks;
    for (qsizetype start = 0; start < s1.size() && !m_bShutdown; start += kChunkChars) {
        const QByteArray chunk = common::toCp1252(QStringView(s1).mid(start, kChunkChars));
        if (!writeValue(chunk)) {
            m_log.append(QStringLiteral("write refused"));
            m_bError = true;
            return WriteResult::Failed;
        }
        // 1-based start position below the length: every chunk except one
        // holding the terminator alone.
        if (paced && start + 1 < s1.size()) {
            if (!waitForConfirmation()) {
                if (!*alive)
                    return WriteResult::NotWritten;
                if (m_bShutdown)
                    return WriteResult::NotWritten;
                m_log.append(QStringLiteral("write confirmation missing"));
                m_bError = true;
                m_pendingConfirmations = 0;
                return WriteResult::Failed;
            }
        }
    }
    // The log shows the command without its terminator (one line each).
    QString logged = s1;
    if (logged.endsWith(kCr))
        logged.chop(1);
    if (!logged.isEmpty())
        m_log.append(logged);
    return WriteResult::Written;
}

bool TFormbtle::waitForConfirmation()
{
    const std::shared_ptr<bool> alive = m_alive;
    WaitScope scope(m_waiting, alive);
    m_linkLostDuringWait = false;
    while (m_pendingConfirmations > 0) {
        if (m_bShutdown || m_bError || m_linkLostDuringWait || m_iTimeoutCnt == 0)
            return false;
        if (!waitForEvents())
            return false;
        if (!*alive)
            return false;
    }
    return true;
}

QString TFormbtle::BTTDA(const QString& s, bool no_answer)
{
    const std::shared_ptr<bool> alive = m_alive;
    m_answer.clear();
    if (m_bError || m_disconnectedError) {
        m_bError = true;
        return {};
    }
    // The write's confirmation waits count against the same time-out.
    m_iTimeoutCnt = m_timing.answerTicks;
    const WriteResult written = writeChunks(s + kCr);
    if (!*alive)
        return {};
    m_answerArrived = false;
    if (written == WriteResult::Failed) {
        m_bError = true;
        m_iTimeoutCnt = 0;
        return {};
    }
    m_bError = false;
    m_iTimeoutCnt = m_timing.answerTicks;
    int polls = 0;
    QString result;
    {
        WaitScope scope(m_waiting, alive);
        m_linkLostDuringWait = false;
        while (!m_answerArrived && m_iTimeoutCnt > 0 && !no_answer && !m_bShutdown) {
            // A refused write or a lost link: the answer will not come.
            if (m_bError || m_linkLostDuringWait) {
                m_bError = true;
                return {};
            }
            const QString copy = m_answer;
            if (!copy.isEmpty() && copy.back() == kCr) {
                if (copy.size() > 1) {
                    result = copy.left(copy.size() - 1);
                } else {
                    result = QString(kCr);
                    m_log.append(QStringLiteral("result: ") + now() + QStringLiteral(" ") +
                                 common::Intstr(polls, 0));
                }
                m_answerArrived = true;
                break;
            }
            ++polls;
            if (!waitForEvents()) {
                m_bError = true;
                return {};
            }
            if (!*alive)
                return {};
        }
    }
    if (m_iTimeoutCnt == 0 && !m_answerArrived) {
        m_log.append(QStringLiteral("no answer: ") + s);
        m_bError = true;
    }
    return result;
}

void TFormbtle::CharacteristicRead(const GattCharacteristicInfo& characteristic,
                                   const QByteArray& value, int status)
{
    if (status != 0) {
        m_messages.ShowInfo(texts::readErrorPrefix.toString() + characteristic.name +
                            QStringLiteral(": ") + common::Intstr(status, 0));
        return;
    }
    if (m_readCallback)
        m_readCallback(common::fromCp1252(value));
}

bool TFormbtle::OnReadChar(const QString& text)
{
    m_answer.append(text);
    return true;
}

void TFormbtle::CharacteristicWrite(const GattCharacteristicInfo&, int status)
{
    if (status != 0) {
        m_log.append(QStringLiteral("write error: ") + common::Intstr(status, 0));
        m_bError = true;
        return;
    }
    if (m_pendingConfirmations > 0)
        --m_pendingConfirmations;
}

// ---------------------------------------------------------------------------
// link state

bool TFormbtle::IsConnected() const
{
    return m_mDevice.has_value() && FBluetoothManagerLE.isConnected();
}

void TFormbtle::Disconnect()
{
    if (!m_bConnected || !m_mDevice)
        return;
    m_disconnectRequested = true;
    m_opening = false;
    FBluetoothManagerLE.disconnectFromDevice();
}

void TFormbtle::OnDisconnect()
{
    if (!m_disconnectRequested)
        m_disconnectedError = true;
    m_disconnectRequested = false;
    if (m_waiting)
        m_linkLostDuringWait = true;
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
    if (m_bMldpReady == ready)
        return;
    m_bMldpReady = ready;
    emit readyChanged(ready);
}

void TFormbtle::setShutdown(bool on)
{
    // Closing is for good.
    if (on)
        m_bShutdown = true;
}

void TFormbtle::Timer1Timer()
{
    m_timer1.stop();
    if (m_iTimeoutCnt > 0)
        --m_iTimeoutCnt;
    m_timer1.start();
}

} // namespace fluxport::link::ble
