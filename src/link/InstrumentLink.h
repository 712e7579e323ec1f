#pragma once
// The link to the instrument as the fetch and the send use it: selecting and
// opening the line (OpenRs232, CloseRs232, Clearrs232) and the command
// transaction (Tda): one command line out, one answer line back within ten
// ticks of the 100 ms time-out timers, or the error latch TdaError.
//
// Waiting never spins: the transaction waits in the event loop for bytes and
// timer ticks, so the window stays responsive and an idle wait costs no CPU.
// Code around a transaction must expect queued events (clicks, timers,
// closing the window) to run inside it.

#include "link/TSerial.h"

#include <QObject>
#include <QSerialPortInfo>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace fluxport::common {
class DiagnosticLog;
class MessageSink;
} // namespace fluxport::common

namespace fluxport::link {

// The instrument family: nx41 speaks the newer command family at 115200
// bit/s, legacy the older one at 9600 bit/s.
enum class Protocol { nx41, legacy };

// A line named by the user (--port DEVICE, FLUXPORT_PORT) instead of USB
// discovery.
struct PortOverride
{
    QString device;
    Protocol protocol = Protocol::nx41;
};

// What the transaction needs of the Bluetooth LE link.
class BleChannel
{
public:
    virtual ~BleChannel() = default;
    // One transaction; the result is the answer without its terminator.
    virtual QString BTTDA(const QString& s, bool no_answer) = 0;
    virtual bool bError() const = 0;
};

using PortLister = std::function<QList<QSerialPortInfo>()>;

class InstrumentLink : public QObject
{
    Q_OBJECT
public:
    InstrumentLink(common::MessageSink& messages, common::DiagnosticLog& log,
                   QObject* parent = nullptr);
    ~InstrumentLink() override;

    // --- configuration -------------------------------------------------
    void setPortOverride(std::optional<PortOverride> port);
    const std::optional<PortOverride>& portOverride() const;
    // The ports discovery looks at (default: QSerialPortInfo::availablePorts).
    void setPortLister(PortLister lister);
    void setDeviceFactory(TSerial::DeviceFactory factory);
    void setBleChannel(BleChannel* channel);
    // The connection-type radio buttons: true when Bluetooth LE is checked.
    void setBleSelected(bool selected);
    bool bleSelected() const;

    // --- link selection --------------------------------------------------
    void OpenRs232();
    void CloseRs232();
    void Clearrs232();

    // --- command transaction ----------------------------------------------
    void Tda(const QString& s);
    void ClearAnswer();
    // One tick of a 100 ms timer: counts TimeOut down while above 0. The
    // link's own TimeoutTimer calls it; the main periodic timer calls it too.
    void TimeoutTimerTimer();

    const QString& Answer() const;
    quint8 AnswerByte() const;
    bool TdaError() const;
    void setTdaError(bool error);
    int TimeOut() const;

    bool flag_nx41_modus() const;
    void set_flag_nx41_modus(bool on);
    bool verbindungsTypUSB() const;
    void setVerbindungsTypUSB(bool usb);

    TSerial& Rs232();
    QTimer& TimeoutTimer();

signals:
    // Every command line sent (without terminator) and every answer line
    // received; for the wire log of tests and the status of the window.
    void commandSent(const QString& command);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The adapter's port among `ports`: vendor id `vid`, product id `pid`,
// serial number `ser` (hex ids compared without regard to case). Empty when
// none matches.
QString GetPortNum(const QString& vid, const QString& pid, const QString& ser,
                   const QList<QSerialPortInfo>& ports);

} // namespace fluxport::link
