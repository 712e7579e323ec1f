#include "link/InstrumentLink.h"

#include "common/DiagnosticLog.h"
#include "common/MessageSink.h"
#include "link/LineFormat.h"
#include "link/PortProblem.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace fluxport::link {

namespace {

const QString kNoAnswerText = QStringLiteral("Keine Antwort vom Messgerät");
const QString kInitErrorText = QStringLiteral("Init Error");
const QString kOpenCommand = QStringLiteral("OPENBTTDA");
const QString kCloseCommand = QStringLiteral("CLOSEBTTDA");

// Lets queued events run, sleeping until at least one arrives (bytes, a
// timer tick, a click). False when this thread has no event loop at all:
// then nothing could ever end a wait.
bool waitForEvents()
{
    if (!QAbstractEventDispatcher::instance())
        return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return true;
}

} // namespace

struct InstrumentLink::Impl
{
    Impl(InstrumentLink& link, common::MessageSink& messageSink, common::DiagnosticLog& diagnostics)
        : q(link)
        , messages(messageSink)
        , log(diagnostics)
    {}

    InstrumentLink& q;
    common::MessageSink& messages;
    common::DiagnosticLog& log;
    TSerial rs232;
    QTimer timeoutTimer;

    std::optional<PortOverride> portOverride;
    std::optional<PortOverride> chosenPort;
    PortLister portLister = &systemPorts;
    BleChannel* ble = nullptr;
    bool bleSelected = false;

    QString answer;
    quint8 answerByte = 0;
    bool tdaError = false;
    int timeOut = 0;
    bool nx41Modus = true;
    bool usb = false;
    QString comport;
    QString openProblem;

    std::function<void()> whileWaiting;
    QElapsedTimer clock;
    qint64 answerEndNs = -1; // when the last answer ended; -1: not directly before
    Turnaround turnaround;

    bool busy = false;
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

    enum class End { Answered, TimedOut, LineLost, Stopped, Destroyed };

    bool refuseWhenBusy(const QString& what);
    void openSerial();
    void configurePort(const QString& device, Protocol protocol);
    void tdaSerial(const QString& s);
    void tdaBle(const QString& s);
    void sendBleControl(const QString& command);
    End waitForAnswer();
    void readQueued();
    void discardQueued();
    void drain(bool eventsFirst);
};

bool InstrumentLink::Impl::refuseWhenBusy(const QString& what)
{
    if (tearingDown)
        return true;
    if (!busy)
        return false;
    // A second conversation on the same line would mix both answers: fail
    // this call and the running one instead.
    tdaError = true;
    log.append(QStringLiteral("refused while busy: ") + what);
    return true;
}

// ---------------------------------------------------------------------------
// link selection

void InstrumentLink::Impl::openSerial()
{
    const std::shared_ptr<bool> guard = alive;
    tdaError = false;
    if (rs232.ComOpen)
        return;
    openProblem.clear();
    nx41Modus = false;
    if (portOverride) {
        comport = portOverride->device;
        configurePort(comport, portOverride->protocol);
    } else {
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
            if (!comport.isEmpty())
                break;
        }
        if (!adapterFound && chosenPort) {
            comport = chosenPort->device;
            configurePort(comport, chosenPort->protocol);
            if (!*guard)
                return;
        }
        if (comport.isEmpty() && openProblem.isEmpty())
            openProblem = describeNoAdapter();
    }
    if (!*guard)
        return;
    if (rs232.Error) {
        tdaError = true;
    } else {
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
        comport.clear();
        return;
    }
    rs232.Init();
    if (rs232.Error) {
        log.append(QStringLiteral("configuration refused: ") + device + QStringLiteral(": ") +
                   rs232.errorString());
        openProblem = describeSettingsRefused(device, rs232.errorString());
        tdaError = true;
        messages.ShowError(kInitErrorText);
        return;
    }
    nx41Modus = facts.nx41Modus;
    usb = true;
}

void InstrumentLink::Impl::sendBleControl(const QString& command)
{
    if (!ble)
        return;
    const std::shared_ptr<bool> guard = alive;
    emit q.commandSent(command);
    if (!*guard)
        return;
    ble->BTTDA(command, true);
}

// ---------------------------------------------------------------------------
// command transaction

void InstrumentLink::Impl::tdaBle(const QString& s)
{
    if (!ble) {
        answer.clear();
        tdaError = true;
        log.append(QStringLiteral("no Bluetooth LE link for: ") + s);
        return;
    }
    const std::shared_ptr<bool> guard = alive;
    // A link already in error sends nothing.
    if (!ble->bError()) {
        emit q.commandSent(s);
        if (!*guard)
            return;
    }
    const QString result = ble->BTTDA(s, false);
    if (!*guard)
        return;
    answer = result;
    tdaError = ble->bError();
    if (!tdaError)
        emit q.answerReceived(answer);
}

void InstrumentLink::Impl::tdaSerial(const QString& s)
{
    if (tdaError) {
        answer.clear();
        return;
    }
    const std::shared_ptr<bool> guard = alive;
    End end = End::LineLost;
    if (!rs232.lineLost()) {
        // The command and its terminator leave in one write: the same bytes
        // on the line, one system call and one wake-up of the other end less.
        QByteArray bytes = toLineBytes(s);
        bytes.append(static_cast<char>(kLineTerminator));
        rs232.Transmitt(bytes.constData(), static_cast<quint32>(bytes.size()));
        if (answerEndNs >= 0) {
            turnaround.totalNs += clock.nsecsElapsed() - answerEndNs;
            ++turnaround.count;
        }
        answerEndNs = -1;
        log.append(s);
        if (!*guard)
            return;
        answerByte = 0;
        answer.clear();
        timeOut = kAnswerTimeoutTicks;
        emit q.commandSent(s);
        if (!*guard)
            return;
        if (whileWaiting)
            whileWaiting();
        end = waitForAnswer();
        if (end == End::Destroyed)
            return;
        timeOut = 0;
    } else {
        // The line went away since the last transaction; the port is closed.
        answer.clear();
    }

    switch (end) {
    case End::Answered:
        answerEndNs = clock.nsecsElapsed();
        emit q.answerReceived(answer);
        break;
    case End::LineLost:
        tdaError = true;
        log.append(QStringLiteral("disconnect: ") + rs232.devicePath() + QStringLiteral(": ") +
                   rs232.errorString());
        if (*guard)
            messages.ShowInfo(kNoAnswerText);
        break;
    case End::TimedOut:
        tdaError = true;
        messages.ShowInfo(kNoAnswerText);
        break;
    case End::Stopped:
        tdaError = true;
        break;
    case End::Destroyed:
        break;
    }
}

InstrumentLink::Impl::End InstrumentLink::Impl::waitForAnswer()
{
    const std::shared_ptr<bool> guard = alive;
    for (;;) {
        readQueued();
        if (answerByte == kLineTerminator)
            return End::Answered;
        if (rs232.lineLost())
            return End::LineLost;
        if (!waitForEvents())
            return End::Stopped;
        if (!*guard)
            return End::Destroyed;
        // Set by the window closing or by a refused nested call.
        if (tdaError)
            return End::Stopped;
        if (timeOut == 0)
            return End::TimedOut;
    }
}

void InstrumentLink::Impl::readQueued()
{
    // Only what is queued now; a terminator ends the answer and leaves the
    // bytes behind it for the next transaction.
    const quint32 queued = rs232.GetReceiveBuffer();
    for (quint32 i = 0; i < queued; ++i) {
        char c = 0;
        if (rs232.Receive(&c, 1) != 1)
            return;
        answerByte = static_cast<quint8>(c);
        if (answerByte == kLineTerminator)
            return;
        answer.append(fromLineByte(answerByte));
    }
}

void InstrumentLink::Impl::discardQueued()
{
    char chunk[256];
    while (quint32 queued = rs232.GetReceiveBuffer()) {
        if (rs232.Receive(chunk, qMin<quint32>(queued, sizeof chunk)) == 0)
            return;
    }
}

void InstrumentLink::Impl::drain(bool eventsFirst)
{
    const std::shared_ptr<bool> guard = alive;
    answerEndNs = -1;
    timeOut = kDrainTicks;
    do {
        if (!eventsFirst)
            discardQueued();
        if (!waitForEvents())
            break;
        if (!*guard)
            return;
        if (eventsFirst)
            discardQueued();
        if (tdaError || rs232.lineLost())
            break;
    } while (timeOut > 0);
    timeOut = 0;
}

// ---------------------------------------------------------------------------
// InstrumentLink

InstrumentLink::InstrumentLink(common::MessageSink& messages, common::DiagnosticLog& log,
                               QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>(*this, messages, log))
{
    d->clock.start();
    d->timeoutTimer.setInterval(kTimeoutTimerMs);
    connect(&d->timeoutTimer, &QTimer::timeout, this, &InstrumentLink::TimeoutTimerTimer);
    d->timeoutTimer.start();
}

InstrumentLink::~InstrumentLink()
{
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
    d->portLister = lister ? std::move(lister) : PortLister(&systemPorts);
}

void InstrumentLink::setDeviceFactory(TSerial::DeviceFactory factory)
{
    d->rs232.setDeviceFactory(std::move(factory));
}

void InstrumentLink::setBleChannel(BleChannel* channel)
{
    d->ble = channel;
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
    d->rs232.Close();
}

void InstrumentLink::Clearrs232()
{
    if (d->bleSelected)
        return;
    if (d->refuseWhenBusy(QStringLiteral("Clearrs232")))
        return;
    Impl::BusyScope scope(*d);
    const std::shared_ptr<bool> guard = d->alive;
    d->openSerial();
    if (*guard)
        d->drain(false);
}

void InstrumentLink::Tda(const QString& s)
{
    if (d->refuseWhenBusy(QStringLiteral("Tda ") + s))
        return;
    Impl::BusyScope scope(*d);
    if (d->bleSelected)
        d->tdaBle(s);
    else
        d->tdaSerial(s);
}

void InstrumentLink::setWhileWaiting(std::function<void()> work)
{
    d->whileWaiting = std::move(work);
}

void InstrumentLink::ClearAnswer()
{
    if (d->bleSelected || d->tdaError)
        return;
    if (d->refuseWhenBusy(QStringLiteral("ClearAnswer")))
        return;
    Impl::BusyScope scope(*d);
    d->drain(true);
}

void InstrumentLink::TimeoutTimerTimer()
{
    if (d->timeOut > 0)
        --d->timeOut;
}

const QString& InstrumentLink::Answer() const
{
    return d->answer;
}

quint8 InstrumentLink::AnswerByte() const
{
    return d->answerByte;
}

bool InstrumentLink::TdaError() const
{
    return d->tdaError;
}

void InstrumentLink::setTdaError(bool error)
{
    d->tdaError = error;
}

int InstrumentLink::TimeOut() const
{
    return d->timeOut;
}

InstrumentLink::Turnaround InstrumentLink::turnaround() const
{
    return d->turnaround;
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

} // namespace fluxport::link
