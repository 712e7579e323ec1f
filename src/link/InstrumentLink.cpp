/*
 * Connects the program to the instrument over either a serial adapter or a Bluetooth LE channel
 * and gives both one command interface. Choosing a serial link searches the known adapter
 * identities, or takes a named port, and configures it. Each Tda command goes either to the serial
 * CommandTransaction or to the channel's transaction, with LinkRecovery retries and reopening when
 * asked. Impl holds all the state. Its busy flag and shared alive flag do for the public
 * operations what CommandTransaction does for runs: a nested call from an event handled during a
 * wait is refused, and a call whose link was destroyed returns untouched. A repeating timer drives
 * the serial transaction's ticks.
 */
#include "link/InstrumentLink.h"

#include "common/DiagnosticLog.h"
#include "common/MessageSink.h"
#include "link/LineFormat.h"
#include "link/PortProblem.h"
#include "link/RepeatableCommands.h"
#include "link/SerialTransport.h"

namespace fluxport::link {

namespace {

const QString kInitErrorText = QStringLiteral("Init Error");
const QString kOpenCommand = QStringLiteral("OPENBTTDA");
const QString kCloseCommand = QStringLiteral("CLOSEBTTDA");

} // namespace

struct InstrumentLink::Impl
{
    Impl(InstrumentLink& link, common::MessageSink& messageSink, common::DiagnosticLog& diagnostics)
        : q(link)
        , messages(messageSink)
        , log(diagnostics)
    {
        // The link starts with no retries and no reconnection until setRecovery() gives other
        // settings.
        recovery.setSettings({.readRetries = 0, .reconnectSeconds = 0});
    }

    InstrumentLink& q;
    common::MessageSink& messages;
    common::DiagnosticLog& log;
    // Members are built in declaration order: serial keeps a reference to rs232 and tx to serial,
    // so this order must stay.
    TSerial rs232;
    SerialTransport serial{rs232};
    // Its latch is TdaError; over Bluetooth LE it is overwritten with bError
    // after every transaction.
    CommandTransaction tx{serial, messages, log, kAnswerTimeoutTicks};
    QTimer timeoutTimer;
    // Recovery progress text leaves the link as the recoveryStatus signal.
    LinkRecovery recovery{log, [this](const QString& text) { emit q.recoveryStatus(text); }};
    // The adapter identity the open port was found by; nullopt when it was
    // named (--port, the chosen port) or none is open.
    std::optional<AdapterIdentity> openedBy;

    std::optional<PortOverride> portOverride;
    std::optional<PortOverride> chosenPort;
    PortLister portLister = &systemPorts;
    BleChannel* ble = nullptr;
    QList<QMetaObject::Connection> bleSignals;
    bool bleSelected = false;

    QString answer;
    // openSerial() sets this to false first; only a successful configurePort() sets it from the
    // protocol's facts.
    bool nx41Modus = true;
    bool usb = false;
    QString comport;
    QString openProblem;
    std::function<void()> whileWaiting;

    bool busy = false;
    // Set by the destructor so that every later public call is refused, without setting the latch.
    bool tearingDown = false;
    // Shared with every running call, which checks it after each wait: the
    // link may have been destroyed by an event handled there.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    // Marks the link busy for one public operation; survives the link's
    // destruction during a wait.
    class BusyScope
    {
    public:
        explicit BusyScope(Impl& d)
            : m_d(d)
            , m_alive(d.alive)
        {
            d.busy = true;
        }
        ~BusyScope()
        {
            if (*m_alive)
                m_d.busy = false;
        }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        Impl& m_d;
        std::shared_ptr<bool> m_alive;
    };

    bool refuseWhenBusy(const QString& what);
    void openSerial();
    void configurePort(const QString& device, Protocol protocol);
    // One command on the selected link; `recover`: retries and reconnection
    // as set. The link may be gone when this returns.
    void tda(const QString& s, bool recover);
    void tdaBle(const QString& s, bool recover);
    void tdaSerial(const QString& s, bool recover);
    bool reopenSerial();
    void sendBleControl(const QString& command);
};

void InstrumentLink::Impl::tda(const QString& s, bool recover)
{
    // The busy mark covers the whole operation, including retries and reconnects inside recovery,
    // so any other public call made during its waits is refused.
    if (refuseWhenBusy(QStringLiteral("Tda ") + s))
        return;
    BusyScope scope(*this);
    if (bleSelected)
        tdaBle(s, recover);
    else
        tdaSerial(s, recover);
}

bool InstrumentLink::Impl::refuseWhenBusy(const QString& what)
{
    if (tearingDown)
        return true;
    if (!busy)
        return false;
    // A second conversation on the same line would mix both answers: fail
    // this call and the running one (whose wait ends at the latch) instead.
    tx.setError(true);
    if (bleSelected && ble)
        ble->transaction().setError(true);
    log.append(QStringLiteral("refused while busy: ") + what);
    return true;
}

// ---------------------------------------------------------------------------
// link selection

void InstrumentLink::Impl::openSerial()
{
    const std::shared_ptr<bool> guard = alive;
    // The latch is cleared at every serial selection, even when the port is already open.
    tx.setError(false);
    // An open port is kept as it is: no new search, and no DTR or RTS change.
    if (rs232.ComOpen)
        return;
    openProblem.clear();
    nx41Modus = false;
    openedBy.reset();
    if (portOverride) {
        comport = portOverride->device;
        configurePort(comport, portOverride->protocol);
    } else {
        // Without a lister the list is empty, so no identity can match.
        const QList<PortInfo> ports = portLister ? portLister() : QList<PortInfo>{};
        comport.clear();
        bool adapterFound = false;
        // An adapter that is found but refuses its configuration ends the
        // search: the next identity is tried only when nothing was opened.
        for (const AdapterIdentity& identity : kAdapterIdentities) {
            comport =
                GetPortNum(QLatin1String(identity.vendorId), QLatin1String(identity.productId),
                           QLatin1String(identity.serialNumber), ports);
            if (comport.isEmpty())
                continue;
            adapterFound = true;
            configurePort(comport, identity.protocol);
            if (!*guard)
                return;
            // configurePort() clears comport only when opening failed; then the next identity is
            // tried. A configuration failure keeps comport, so the search stops and openedBy
            // records that adapter too.
            if (!comport.isEmpty()) {
                openedBy = identity;
                break;
            }
        }
        // The chosen port is used only when no adapter identity matched at all; an adapter that
        // matched but failed to open does not fall back to it.
        if (!adapterFound && chosenPort) {
            comport = chosenPort->device;
            configurePort(comport, chosenPort->protocol);
            if (!*guard)
                return;
        }
        // A more specific problem set by configurePort() wins over the generic no-adapter text.
        if (comport.isEmpty() && openProblem.isEmpty())
            openProblem = describeNoAdapter();
    }
    if (!*guard)
        return;
    if (rs232.Error) {
        tx.setError(true);
    } else {
        // DTR and RTS are raised only when the port opened without error.
        rs232.SetDTR(true);
        rs232.SetRts(true);
    }
}

void InstrumentLink::Impl::configurePort(const QString& device, Protocol protocol)
{
    const ProtocolFacts& facts = protocolFacts(protocol);
    rs232.PortName = device;
    rs232.Baud = facts.baud;
    rs232.BinaryMode = true;
    rs232.Open();
    if (rs232.Error) {
        log.append(QStringLiteral("open failed: ") + device + QStringLiteral(": ") +
                   rs232.errorString());
        openProblem = describeOpenFailure(device, rs232.portError(), rs232.errorString());
        // An empty comport tells openSerial() that this attempt opened nothing.
        comport.clear();
        return;
    }
    rs232.Init();
    if (rs232.Error) {
        log.append(QStringLiteral("configuration refused: ") + device + QStringLiteral(": ") +
                   rs232.errorString());
        openProblem = describeSettingsRefused(device, rs232.errorString());
        // A refused configuration latches the link and shows an error box, but comport stays set.
        tx.setError(true);
        messages.ShowError(kInitErrorText);
        return;
    }
    nx41Modus = facts.nx41Modus;
    // Set only after the port opened and took its configuration.
    usb = true;
}

void InstrumentLink::Impl::sendBleControl(const QString& command)
{
    // Without a channel, the control command is skipped and nothing is reported.
    if (ble)
        ble->BTTDA(command, true);
}

// ---------------------------------------------------------------------------
// command transaction

void InstrumentLink::Impl::tdaBle(const QString& s, bool recover)
{
    // No channel: the link is latched, the answer emptied and the command logged.
    if (!ble) {
        answer.clear();
        tx.setError(true);
        log.append(QStringLiteral("no Bluetooth LE link for: ") + s);
        return;
    }
    const std::shared_ptr<bool> guard = alive;
    // The lambdas capture this pointer, so the retries and the reopen all use the channel that the
    // command started on.
    BleChannel* channel = ble;
    QString result;
    // result holds the answer text; the returned outcome is what recovery uses to decide whether
    // to try again.
    const auto once = [&] {
        result = channel->BTTDA(s, false);
        return channel->transaction().lastOutcome();
    };
    if (recover) {
        // isSafeToRepeat() tells recovery whether the command itself may be sent again.
        recovery.run(
            s, isSafeToRepeat(s),
            {.tx = channel->transaction(),
             .once = once,
             .reopen = [channel] { return channel->resume(); },
             .lineName = [channel] { return channel->transaction().transport().lineName(); },
             .alive = guard});
    } else {
        once();
    }
    if (!*guard)
        return;
    answer = result;
    tx.setError(ble->bError());
}

void InstrumentLink::Impl::tdaSerial(const QString& s, bool recover)
{
    const std::shared_ptr<bool> guard = alive;
    if (recover) {
        recovery.run(s, isSafeToRepeat(s),
                     {.tx = tx,
                      .once = [this, &s] { return tx.run(s); },
                      .reopen = [this] { return reopenSerial(); },
                      .lineName = [this] { return serial.lineName(); },
                      .alive = guard});
    } else {
        tx.run(s);
    }
    // The answer is copied only while the link still exists.
    if (*guard)
        answer = tx.answer();
}

bool InstrumentLink::Impl::reopenSerial()
{
    // An open port that has not lost its line is left as it is and counts as usable.
    if (rs232.ComOpen && !rs232.lineLost())
        return true;
    rs232.Close();
    // The same adapter, wherever the system put it now; a named line by
    // its name.
    if (openedBy) {
        const QString device = GetPortNum(
            QLatin1String(openedBy->vendorId), QLatin1String(openedBy->productId),
            QLatin1String(openedBy->serialNumber), portLister ? portLister() : QList<PortInfo>{});
        if (device.isEmpty())
            return false;
        rs232.PortName = device;
        comport = device;
    }
    return serial.open();
}

// ---------------------------------------------------------------------------
// InstrumentLink

InstrumentLink::InstrumentLink(common::MessageSink& messages, common::DiagnosticLog& log,
                               QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>(*this, messages, log))
{
    // Commands and answers of the serial transaction are forwarded; setBleChannel() adds the
    // channel's own.
    connect(&d->tx, &CommandTransaction::commandSent, this, &InstrumentLink::commandSent);
    connect(&d->tx, &CommandTransaction::answerReceived, this, &InstrumentLink::answerReceived);
    d->timeoutTimer.setInterval(kTimeoutTimerMs);
    connect(&d->timeoutTimer, &QTimer::timeout, this, &InstrumentLink::TimeoutTimerTimer);
    // The timer runs for the link's whole life and ticks only the serial transaction.
    d->timeoutTimer.start();
}

InstrumentLink::~InstrumentLink()
{
    // Set before the members are destroyed, so calls still on the stack see the link is gone and
    // return.
    d->tearingDown = true;
    *d->alive = false;
    d->timeoutTimer.stop();
}

void InstrumentLink::setPortOverride(std::optional<PortOverride> port)
{
    d->portOverride = std::move(port);
}

const std::optional<PortOverride>& InstrumentLink::portOverride() const
{
    return d->portOverride;
}

void InstrumentLink::setChosenPort(std::optional<PortOverride> port)
{
    d->chosenPort = std::move(port);
}

const std::optional<PortOverride>& InstrumentLink::chosenPort() const
{
    return d->chosenPort;
}

void InstrumentLink::setPortLister(PortLister lister)
{
    // An empty lister brings back the system port list.
    d->portLister = lister ? std::move(lister) : PortLister(&systemPorts);
}

void InstrumentLink::setDeviceFactory(TSerial::DeviceFactory factory)
{
    d->rs232.setDeviceFactory(std::move(factory));
}

void InstrumentLink::setBleChannel(BleChannel* channel)
{
    // The old channel's forwarding is cut, and its waiting work is cleared so it no longer runs
    // this link's work.
    if (d->ble) {
        for (const QMetaObject::Connection& connection : std::as_const(d->bleSignals))
            disconnect(connection);
        d->bleSignals.clear();
        d->ble->transaction().setWhileWaiting({});
    }
    d->ble = channel;
    if (!channel)
        return;
    CommandTransaction& bleTx = channel->transaction();
    // A new channel gets the waiting work that setWhileWaiting() already stored.
    bleTx.setWhileWaiting(d->whileWaiting);
    d->bleSignals = {
        connect(&bleTx, &CommandTransaction::commandSent, this, &InstrumentLink::commandSent),
        connect(&bleTx, &CommandTransaction::answerReceived, this,
                &InstrumentLink::answerReceived)};
}

void InstrumentLink::setBleSelected(bool selected)
{
    d->bleSelected = selected;
}

bool InstrumentLink::bleSelected() const
{
    return d->bleSelected;
}

void InstrumentLink::OpenRs232()
{
    if (d->refuseWhenBusy(QStringLiteral("OpenRs232")))
        return;
    Impl::BusyScope scope(*d);
    if (d->bleSelected) {
        const std::shared_ptr<bool> guard = d->alive;
        // Over Bluetooth LE, opening only sends the control command; the latch is not cleared
        // here, unlike in openSerial().
        d->sendBleControl(kOpenCommand);
        if (*guard)
            d->nx41Modus = true;
        return;
    }
    d->openSerial();
}

void InstrumentLink::CloseRs232()
{
    if (d->refuseWhenBusy(QStringLiteral("CloseRs232")))
        return;
    Impl::BusyScope scope(*d);
    if (d->bleSelected) {
        d->sendBleControl(kCloseCommand);
        return;
    }
    d->serial.close();
}

void InstrumentLink::Clearrs232()
{
    // Nothing is cleared over Bluetooth LE.
    if (d->bleSelected)
        return;
    if (d->refuseWhenBusy(QStringLiteral("Clearrs232")))
        return;
    Impl::BusyScope scope(*d);
    const std::shared_ptr<bool> guard = d->alive;
    // The port is selected, or kept if already open, and then the line is drained, discarding
    // before each wait.
    d->openSerial();
    if (*guard)
        d->tx.drain(CommandTransaction::DrainOrder::DiscardFirst, kDrainTicks);
}

void InstrumentLink::Tda(const QString& s)
{
    // Tda retries and reconnects as setRecovery() allows; TdaOnce sends exactly once.
    d->tda(s, true);
}

void InstrumentLink::TdaOnce(const QString& s)
{
    d->tda(s, false);
}

void InstrumentLink::setRecovery(const RecoverySettings& settings)
{
    d->recovery.setSettings(settings);
}

const RecoverySettings& InstrumentLink::recovery() const
{
    return d->recovery.settings();
}

void InstrumentLink::setWhileWaiting(std::function<void()> work)
{
    d->whileWaiting = std::move(work);
    // Stored as well as passed on, so a channel set later also gets it.
    d->tx.setWhileWaiting(d->whileWaiting);
    if (d->ble)
        d->ble->transaction().setWhileWaiting(d->whileWaiting);
}

void InstrumentLink::ClearAnswer()
{
    // Skipped over Bluetooth LE and while latched; the drain would stop at the latch at once
    // anyway.
    if (d->bleSelected || TdaError())
        return;
    if (d->refuseWhenBusy(QStringLiteral("ClearAnswer")))
        return;
    Impl::BusyScope scope(*d);
    d->tx.drain(CommandTransaction::DrainOrder::EventsFirst, kDrainTicks);
}

void InstrumentLink::TimeoutTimerTimer()
{
    d->tx.tick();
}

const QString& InstrumentLink::Answer() const
{
    return d->answer;
}

quint8 InstrumentLink::AnswerByte() const
{
    return d->tx.answerByte();
}

bool InstrumentLink::TdaError() const
{
    return d->tx.error();
}

void InstrumentLink::setTdaError(bool error)
{
    d->tx.setError(error);
}

int InstrumentLink::TimeOut() const
{
    return d->tx.TimeOut();
}

InstrumentLink::Turnaround InstrumentLink::turnaround() const
{
    // The sum covers both transactions, so a link that switched between serial and radio reports
    // one total.
    Turnaround sum = d->tx.turnaround();
    if (d->ble) {
        const Turnaround radio = d->ble->transaction().turnaround();
        sum.totalNs += radio.totalNs;
        sum.count += radio.count;
    }
    return sum;
}

bool InstrumentLink::busy() const
{
    return d->busy;
}

bool InstrumentLink::flag_nx41_modus() const
{
    return d->nx41Modus;
}

void InstrumentLink::set_flag_nx41_modus(bool on)
{
    d->nx41Modus = on;
}

bool InstrumentLink::verbindungsTypUSB() const
{
    return d->usb;
}

void InstrumentLink::setVerbindungsTypUSB(bool usb)
{
    d->usb = usb;
}

QString InstrumentLink::comport() const
{
    return d->comport;
}

QString InstrumentLink::openProblem() const
{
    // Open problems describe only the serial search, so none is reported while Bluetooth LE is
    // selected.
    return d->bleSelected ? QString() : d->openProblem;
}

TSerial& InstrumentLink::Rs232()
{
    return d->rs232;
}

QTimer& InstrumentLink::TimeoutTimer()
{
    return d->timeoutTimer;
}

CommandTransaction& InstrumentLink::transaction()
{
    return d->tx;
}

} // namespace fluxport::link
