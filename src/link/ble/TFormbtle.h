#pragma once
// The Bluetooth LE link to an instrument's RN4020 module (MLDP data profile):
// discovery, opening one instrument, finding the MLDP characteristics and
// switching notifications on; the data path is the MldpTransport it attaches
// to the data characteristic (chunked writes, write confirmations,
// notifications), and BTTDA the command transaction on it
// (CommandTransaction.h). No window: the diagnostic log it writes is the
// DiagnosticLog passed in.
//
// States: idle (no device) -> services being discovered (BTOpen) -> ready
// (bMldpReady: services found and the first, empty write done) -> not ready
// again on a disconnect event; a reconnect reported by the transport makes it
// ready again. bError (the transaction's latch) is set by a failed or missing
// write confirmation, a transaction time-out, a lost link during a wait, or a
// transaction attempted while the link is lost; cleared by Init (a new
// discovery) and by finding the control characteristic (a new open or a
// reconnect). bShutdown (the program is closing) ends every wait at its next
// check and refuses every write, for good.
//
// Waits are the transaction's: counted by the link's own timer, Timer1: 100
// ticks of 100 ms (about 10 s) for an answer, counted from the write and not
// restarted by partial data; a write command's confirmations count against
// the same ticks first. Events handled during a wait may call back into the
// link; destroying it during a wait ends the wait, and the interrupted call
// returns without touching it again.
//
// Characters go out and come back in Windows-1252; a character the code page
// cannot hold goes out as '?'.
//
// Everything runs on the thread that owns the link (the GUI thread).

#include "link/BleChannel.h"
#include "link/CommandTransaction.h"
#include "link/ble/BleTransport.h"
#include "link/ble/BleTypes.h"
#include "link/ble/MldpTransport.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace fluxport::common {
class DiagnosticLog;
class MessageSink;
} // namespace fluxport::common

namespace fluxport::link::ble {

// Service discovery of the open device has ended.
using TCallbackSevicediscoveryList = std::function<bool(const QList<GattServiceInfo>& services)>;
// Text received from the data characteristic.
using TCallbackReadCharacteristic = std::function<bool(const QString& text)>;
// The device reported a disconnect.
using TCallbackdisconnect = std::function<void(QObject* sender)>;
// Kept for the caller of BTinit; discovered devices go to deviceDiscoveredLE.
using TCallbackDeviceList = std::function<void(const BleDeviceInfo& device)>;

// The answer wait: `answerTicks` ticks of Timer1, one every `tick`.
struct BleTiming
{
    int answerTicks = 100;
    std::chrono::milliseconds tick{100};
};

class TFormbtle : public QObject, public BleChannel
{
    Q_OBJECT
public:
    // `FBluetoothManagerLE` is the platform stack; `log` gets one line per
    // event; `messages` shows the information boxes. All three must outlive
    // the link. Timer1 starts at once.
    TFormbtle(BleTransport& FBluetoothManagerLE, common::DiagnosticLog& log,
              common::MessageSink& messages, BleTiming timing = {}, QObject* parent = nullptr);
    ~TFormbtle() override;

    // --- discovery ------------------------------------------------------------
    // Init, then BrowseDevices. `timeout` in milliseconds.
    bool BTinit(int timeout, TCallbackDeviceList callback = {});
    // Forgets callbacks and characteristics (the data path is detached);
    // bConnected and bError false, bReadyToWrite true. The open device
    // (mDevice) is kept.
    void Init();
    // Bluetooth off or missing: the box "Bitte Bluetooth einschalten!", false.
    // Discovery refused: the box "BrowseDevices.StartDiscovery konnte nicht
    // gestartet werden", false. Otherwise true; every device found is logged
    // "discovery device: " + name and handed on by deviceDiscoveredLE, the end
    // logged "discovery end".
    bool BrowseDevices(int timeout, TCallbackDeviceList callback = {});

    // --- opening ------------------------------------------------------------
    // BrowseServices with the built-in callbacks (Servicediscovery, and
    // OndisconnectCustom when `disconnect` is empty). Readiness follows later
    // (bMldpReady). False with `error` set when the platform refuses at once
    // (for example an instrument that is not paired).
    bool BTOpen(const BleDeviceInfo& device, TCallbackdisconnect disconnect = {},
                QString* error = nullptr);
    // Makes `device` the open device (mDevice) and starts connecting and
    // service discovery, with rediscovery after a reconnect switched on.
    // `read`, when given, sees every text received besides the data path.
    // A platform that refuses the link only after this call has returned
    // (BlueZ answers a connect request later, for example for an instrument
    // that is not paired) leaves an open failure behind: takeOpenFailure.
    bool BrowseServices(const BleDeviceInfo& device, TCallbackSevicediscoveryList services,
                        TCallbackReadCharacteristic read, TCallbackdisconnect disconnect,
                        QString* error = nullptr);

    // --- data ---------------------------------------------------------------
    // Hands `s1` to the data path (MldpTransport: an empty text as one empty
    // value, otherwise chunks of up to 16 characters; "start: " in the log)
    // and logs the text. It does not wait: a write command's chunks follow
    // their confirmations by themselves. False when nothing was written
    // (shutting down, no data characteristic) or the write was refused
    // (bError true then).
    bool write(const QString& s1);

    // One transaction (CommandTransaction::run on the data path): `s` + CR
    // goes out; with `no_answer` false the answer is awaited (see the header
    // comment). Returns the answer without its CR, empty for a CR alone and
    // on error. While bError or disconnectedError is set nothing is sent and
    // bError stays true. During shutdown nothing is written and nothing
    // awaited.
    QString BTTDA(const QString& s, bool no_answer) override;
    CommandTransaction& transaction() override { return m_transaction; }
    // The platform takes a dropped link up again by itself (rediscovery
    // after a reconnect is on); once the data path is ready again this
    // forgets the lost link (disconnectedError) and clears bError.
    bool resume() override;

    // True once after an open that BTOpen had started failed later (the
    // link could not be made, "open error: " in the log); cleared by the
    // call. Failed reconnections of a link that was up do not count.
    bool takeOpenFailure();

    // True when a device was opened and its link is up.
    bool IsConnected() const;
    // Disconnects the open device if its control characteristic was found.
    void Disconnect();

    // --- state --------------------------------------------------------------
    bool bError() const override { return m_transaction.error(); }
    void setBError(bool on) { m_transaction.setError(on); }
    bool bConnected() const { return m_bConnected; }
    bool bMldpReady() const { return m_bMldpReady; }
    bool bShutdown() const { return m_bShutdown; }
    // The program is closing: ends waits, refuses writes. Never cleared.
    void setShutdown(bool on);
    // The last transaction got its answer line.
    bool answer_arrived() const
    {
        return m_transaction.lastOutcome() == CommandTransaction::Outcome::Answered;
    }
    bool bReadyToWrite() const { return m_data.readyToWrite(); }
    int iTimeoutCnt() const { return m_transaction.TimeOut(); }
    const std::optional<BleDeviceInfo>& mDevice() const { return m_mDevice; }
    const std::optional<GattCharacteristicInfo>& mDataMldp() const { return m_mDataMldp; }
    const std::optional<GattCharacteristicInfo>& mControlMLDP() const { return m_mControlMLDP; }
    MldpTransport& dataPath() { return m_data; }

    // The open device dropped its link without the program asking for it.
    // While set, transactions send nothing and fail. The main periodic timer
    // clears it when it tells the user (BtleDeviceList::serviceLostConnection).
    bool disconnectedError() const { return m_data.lineLost(); }
    void setDisconnectedError(bool on) { m_data.setLineLost(on); }

    QTimer& Timer1() { return m_timer1; }
    // One tick of Timer1: counts iTimeoutCnt down while above 0.
    void Timer1Timer();

    // --- event handlers (connected to the transport) ----------------------------
    void DeviceDiscoveredLE(const BleDeviceInfo& device);
    void DevicesDiscoveryLEEnd();
    void ServiceDiscoveryLEEnd(const QList<GattServiceInfo>& services);
    void CharacteristicRead(const GattCharacteristicInfo& characteristic, const QByteArray& value,
                            int status);
    void OnDisconnect();

    // --- built-in callbacks ---------------------------------------------------
    // The empty write, then bMldpReady true.
    bool Servicediscovery(const QList<GattServiceInfo>& services);
    // bMldpReady false.
    void OndisconnectCustom(QObject* sender);

signals:
    // A device found by discovery (the device list's AddDeviceLE).
    void deviceDiscoveredLE(const fluxport::link::ble::BleDeviceInfo& device);
    // bMldpReady changed.
    void readyChanged(bool ready);

private:
    void setReady(bool ready);
    void connectFailed(const QString& error);
    void FormCreate();

    BleTransport& FBluetoothManagerLE;
    common::DiagnosticLog& m_log;
    common::MessageSink& m_messages;
    BleTiming m_timing;
    QTimer m_timer1;
    // Declared before the transaction, which works on it.
    MldpTransport m_data;
    CommandTransaction m_transaction;

    std::optional<BleDeviceInfo> m_mDevice;
    TCallbackSevicediscoveryList m_ServiceCallback;
    TCallbackReadCharacteristic m_readCallback;
    TCallbackdisconnect m_disconnect;
    TCallbackDeviceList m_deviceListCallback;
    std::optional<GattCharacteristicInfo> m_mDataMldp;
    std::optional<GattCharacteristicInfo> m_mControlMLDP;
    bool m_bConnected = false;
    bool m_bMldpReady = false;
    bool m_bShutdown = false;
    // BTOpen has started a link whose services have not been reported yet.
    bool m_opening = false;
    bool m_openFailed = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace fluxport::link::ble
