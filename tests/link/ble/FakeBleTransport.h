#pragma once
// A Bluetooth LE stack with one RN4020-like module behind it, for tests.
//
// Discovery reports the advertisers set with addAdvertiser, in order, then its
// end. Connecting reports the services (by default Generic Access and the
// MLDP service with its notifying data and its control characteristic).
// Writes are recorded and confirmed later from the event loop (or held, lost,
// or refused with an error status). Bytes written to the data characteristic
// go to a responder (a scripted one, or a simulated instrument), whose answer
// comes back as notifications of at most notificationSizes() bytes each,
// every one its own event, and only while notifications are switched on.
// The link can be dropped and can come back (services reported again when
// rediscovery was asked for). Every event is delivered from the event loop.

#include "link/ble/BleTransport.h"

#include <QByteArray>
#include <QList>
#include <QPointer>

#include <functional>

namespace fluxport::sim {
class Instrument;
}

namespace fluxport::bletest {

using link::ble::BleDeviceInfo;
using link::ble::GattCharacteristicInfo;
using link::ble::GattServiceInfo;

class FakeBleTransport : public link::ble::BleTransport
{
    Q_OBJECT
public:
    struct Write
    {
        QString characteristic;
        QByteArray value;
        // Writes issued before this one that were not confirmed yet. 0 for a
        // chunk that followed a waited-for confirmation.
        int unconfirmedBefore = 0;
    };
    enum class Confirmations { Auto, Hold, Lose, Error };

    explicit FakeBleTransport(QObject* parent = nullptr);
    ~FakeBleTransport() override;

    // The services an MLDP module reports.
    static QList<GattServiceInfo> mldpServices();
    static GattCharacteristicInfo dataCharacteristic();

    // --- set-up ----------------------------------------------------------------
    void setAdapterOn(bool on) { m_adapterOn = on; }
    void setDiscoveryStarts(bool starts) { m_discoveryStarts = starts; }
    void addAdvertiser(const BleDeviceInfo& device) { m_advertisers.append(device); }
    void clearAdvertisers() { m_advertisers.clear(); }
    // Non-empty: connectToDevice fails at once with this text.
    void setConnectRefusal(const QString& error) { m_connectRefusal = error; }
    void setServices(const QList<GattServiceInfo>& services) { m_services = services; }
    void setConfirmations(Confirmations mode, int errorStatus = 3);
    // Piece sizes of the notifications, used in turn (default {20}).
    void setNotificationSizes(const QList<int>& sizes);
    // Answers one command line (bytes up to and without the CR); the answer
    // bytes are notified as they are (add the CR yourself). Replaces the
    // instrument.
    void setResponder(std::function<QByteArray(const QByteArray& line)> responder);
    // Every byte written to the data characteristic goes to the instrument;
    // its answer bytes come back as notifications. When its line hangs up,
    // the module drops the link; when the line comes back (a hang-up with a
    // return), so does the module (comeBack).
    void attachInstrument(sim::Instrument& instrument);

    // --- the module's side -------------------------------------------------------
    // Notifies `bytes` as one notification (if notifications are on).
    void notify(const QByteArray& bytes);
    // A failed read of the data characteristic.
    void readError(int status);
    // The module drops the link (a disconnected event follows).
    void dropLink();
    // The module is back; with rediscovery on, the services are reported again.
    void comeBack();
    // Confirms every held write (status 0).
    void releaseConfirmations();

    // --- what happened -------------------------------------------------------
    int discoveryStarts() const { return m_discoveryCount; }
    const QList<BleDeviceInfo>& connects() const { return m_connects; }
    int disconnectCalls() const { return m_disconnectCalls; }
    const QList<Write>& writes() const { return m_writes; }
    // Values written to the data characteristic, in order.
    QList<QByteArray> dataWrites() const;
    void clearWrites() { m_writes.clear(); }
    bool notificationsOn() const { return m_notificationsOn; }
    bool rediscoverOnReconnect() const { return m_rediscover; }

    // --- BleTransport ------------------------------------------------------------
    bool adapterOn() override { return m_adapterOn; }
    bool startDiscovery(int timeoutMs) override;
    bool connectToDevice(const BleDeviceInfo& device, bool rediscoverOnReconnect,
                         QString* error) override;
    void disconnectFromDevice() override;
    bool isConnected() const override { return m_connected; }
    bool setNotification(const QString& serviceUuid, const QString& characteristicUuid,
                         bool on) override;
    bool writeCharacteristic(const QString& serviceUuid, const QString& characteristicUuid,
                             const QByteArray& value) override;

private:
    void later(std::function<void()> event);
    void confirm(const GattCharacteristicInfo& characteristic, int status);
    void received(const QByteArray& bytes);
    void answer(const QByteArray& bytes);
    void reportServices();

    bool m_adapterOn = true;
    bool m_discoveryStarts = true;
    QList<BleDeviceInfo> m_advertisers;
    QString m_connectRefusal;
    QList<GattServiceInfo> m_services;
    Confirmations m_confirmations = Confirmations::Auto;
    int m_errorStatus = 3;
    QList<int> m_sizes{20};
    int m_sizeIndex = 0;
    std::function<QByteArray(const QByteArray&)> m_responder;
    QPointer<sim::Instrument> m_instrument;
    QMetaObject::Connection m_instrumentBytes;
    QMetaObject::Connection m_instrumentDrop;
    QMetaObject::Connection m_instrumentReturn;
    QByteArray m_line;

    bool m_connected = false;
    bool m_rediscover = false;
    bool m_notificationsOn = false;
    int m_unconfirmed = 0;
    QList<GattCharacteristicInfo> m_held;
    int m_discoveryCount = 0;
    QList<BleDeviceInfo> m_connects;
    int m_disconnectCalls = 0;
    QList<Write> m_writes;
    // Events of an earlier link are not delivered on a later one.
    int m_linkGeneration = 0;
};

} // namespace fluxport::bletest
