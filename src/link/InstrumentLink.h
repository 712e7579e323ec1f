#pragma once
// The link to the instrument as the fetch and the send use it: selecting and
// opening the line (OpenRs232, CloseRs232, Clearrs232) and the command
// transaction (Tda): one command line out, one answer line back within ten
// ticks of the 100 ms time-out timers, or the error latch TdaError.
//
// Serial link: the adapter is found by its USB identity (PortDiscovery.h) or
// named by a PortOverride; the NX41 generation runs at 115200 bit/s, the
// older one at 9600 (flag_nx41_modus tells the callers which). The port
// (TSerial) is carried by a SerialTransport, and Tda is a CommandTransaction
// on it. Bluetooth LE: when it is the selected connection type every
// transaction goes to the BleChannel instead (the same kind of transaction on
// the radio link's transport) and the serial port is not touched.
//
// Waiting never spins (CommandTransaction.h): code around a transaction must
// expect queued events (clicks, timers, closing the window) to run inside
// it. The link guards itself against that:
//  - a call of Tda, ClearAnswer, OpenRs232, CloseRs232 or Clearrs232 made
//    while another one is still running (from an event handled during its
//    wait or its message box) is refused: it does nothing but set TdaError
//    (and, over Bluetooth LE, bError), so both the refused call and the
//    running one end as errors;
//  - setting TdaError during a serial wait (the window is closing) ends the
//    wait at once as an error;
//  - destroying the link during a wait ends the wait; the interrupted call
//    returns without touching the link again. The caller must not use the
//    link afterwards: never delete it while a job runs.
//
// Everything runs on the thread that owns the link (the GUI thread).

#include "link/BleChannel.h"
#include "link/CommandTransaction.h"
#include "link/LinkRecovery.h"
#include "link/PortDiscovery.h"
#include "link/PortOverride.h"
#include "link/TSerial.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace fluxport::common {
class DiagnosticLog;
class MessageSink;
} // namespace fluxport::common

namespace fluxport::link {

class InstrumentLink : public QObject
{
    Q_OBJECT
public:
    // `messages` gets the boxes ("Keine Antwort vom Messgerät", "Init
    // Error"), `log` one line per command sent. Both must outlive the link.
    // The time-out timer starts at once and runs for the link's lifetime.
    InstrumentLink(common::MessageSink& messages, common::DiagnosticLog& log,
                   QObject* parent = nullptr);
    ~InstrumentLink() override;

    // --- configuration (takes effect at the next OpenRs232) --------------
    // A named line instead of USB discovery; nullopt returns to discovery.
    void setPortOverride(std::optional<PortOverride> port);
    const std::optional<PortOverride>& portOverride() const;
    // The line the user chose by hand for when the USB search finds no
    // adapter (the window's choice of serial port); nullopt: none. A
    // PortOverride wins over both.
    void setChosenPort(std::optional<PortOverride> port);
    const std::optional<PortOverride>& chosenPort() const;
    // The ports discovery looks at (default: systemPorts()).
    void setPortLister(PortLister lister);
    // How a port name becomes a device (default: the platform's serial port).
    void setDeviceFactory(TSerial::DeviceFactory factory);
    // The Bluetooth LE link; not owned, must outlive the link or be reset to
    // null first. Its transaction gets the work set with setWhileWaiting, and
    // its commands and answers are the link's commandSent/answerReceived.
    void setBleChannel(BleChannel* channel);
    // The connection-type radio buttons: true when Bluetooth LE is checked.
    void setBleSelected(bool selected);
    bool bleSelected() const;

    // --- link selection ----------------------------------------------------
    // Bluetooth LE: sends "OPENBTTDA" without awaiting an answer and sets
    // flag_nx41_modus. Serial: clears TdaError; when the port is not open
    // yet, opens the override's device or the first adapter found (8310
    // before 830F) at its speed, or, when no adapter is there, the chosen
    // port. A refused configuration shows the error box
    // "Init Error"; any failure sets TdaError. Finding nothing is no error
    // here: the first Tda then times out.
    void OpenRs232();
    // Bluetooth LE: sends "CLOSEBTTDA" without awaiting an answer. Serial:
    // closes the port.
    void CloseRs232();
    // Serial only: OpenRs232, then discards whatever arrives during one tick.
    void Clearrs232();

    // --- command transaction -------------------------------------------------
    // Sends `s` (each character as its low 8 bits) and its terminator, then
    // waits up to 10 ticks of the time-out timers for the answer line. After
    // it, TdaError false means Answer holds the whole answer line without its
    // terminator; TdaError true means Answer must not be used. No terminator
    // in time: the information box "Keine Antwort vom Messgerät", TdaError
    // true, Answer keeps what came. A line that goes away ends it the same
    // way at once (the port is closed). While TdaError is set nothing is
    // sent and Answer is empty. Bytes behind the terminator stay queued for
    // the next transaction. An answer line that is the terminator alone is
    // an empty Answer. Over Bluetooth LE: Answer = BTTDA(s, false), TdaError
    // = bError().
    //
    // Over either link a flaky line is recovered from first (LinkRecovery.h,
    // as setRecovery says): a read that is safe to repeat is tried again
    // after a lost answer, and a line that went away is waited for and
    // taken up again (the same --port path or chosen port, the same USB
    // adapter found again by its identity, the same Bluetooth LE
    // instrument). The box and TdaError come only when that fails too.
    void Tda(const QString& s);
    // Tda with one try and no recovery: for a command whose answer and
    // failure do not count (the wake-up a drain follows).
    void TdaOnce(const QString& s);
    // Retries and the wait for a lost line. Until this is called: none (one
    // try, no wait), the bare transaction; the session sets the settings'
    // values (RecoverySettings' defaults unless the user chose others).
    void setRecovery(const RecoverySettings& settings);
    const RecoverySettings& recovery() const;
    // Work done once in each transaction, right after the command has left
    // and before the wait for its answer: time the instrument needs anyway (a
    // command and the shortest answer take about a millisecond at 115200
    // bit/s; the work must be shorter). It must not throw and must not use the
    // link. An empty function (the default): none.
    void setWhileWaiting(std::function<void()> work);
    // Serial only, not in error: discards whatever arrives during one tick.
    void ClearAnswer();
    // One tick of a 100 ms timer: counts TimeOut down while above 0. The
    // link's own TimeoutTimer calls it; the main periodic timer calls it too,
    // so a wait lasts about 0.5 s while both tick and 1 s while one does.
    void TimeoutTimerTimer();

    const QString& Answer() const;
    // The last byte received by the last serial transaction: 0x0D when the
    // answer was complete, 0 when nothing arrived.
    quint8 AnswerByte() const;
    bool TdaError() const;
    // True ends a running serial wait (the window is closing).
    void setTdaError(bool error);
    // Remaining ticks of the last serial wait (0 once it ran out).
    int TimeOut() const;

    // How long this side kept the line idle between transactions
    // (CommandTransaction::Turnaround), over both links. A figure for
    // benchmarks; costs two clock reads a transaction.
    using Turnaround = CommandTransaction::Turnaround;
    Turnaround turnaround() const;
    // True while a transaction, a drain or a link selection runs.
    bool busy() const;

    // The command family of the instrument: true for the NX41 generation
    // (and every Bluetooth LE instrument). True at start.
    bool flag_nx41_modus() const;
    void set_flag_nx41_modus(bool on);
    // True once a serial port has been opened and configured.
    bool verbindungsTypUSB() const;
    void setVerbindungsTypUSB(bool usb);
    // The device the last serial link selection chose; empty for none.
    QString comport() const;
    // Why the last serial link selection has no port, for the user: the
    // device, what the system said and the remedy where one is known
    // (link/PortProblem.h); "no adapter found" after a discovery that found
    // none. Empty once a port is open, and while Bluetooth LE is selected.
    QString openProblem() const;

    TSerial& Rs232();
    QTimer& TimeoutTimer();
    // The serial link's transaction (its latch is TdaError).
    CommandTransaction& transaction();

signals:
    // Every command line that went out (without terminator), in order,
    // including "OPENBTTDA"/"CLOSEBTTDA"; for wire logs and status.
    void commandSent(const QString& command);
    // Every complete answer line (without terminator).
    void answerReceived(const QString& answer);
    // A retry, the count-down of the wait for a lost line, the line back:
    // for the status line (the diagnostic log has it already).
    void recoveryStatus(const QString& text);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace fluxport::link
