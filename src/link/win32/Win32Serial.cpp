#include "link/win32/Win32Serial.h"

#include <QRegularExpression>
#include <QWinEventNotifier>

#include <windows.h>

namespace fluxport::link {

namespace {

QString systemError(const char* what, DWORD code = GetLastError())
{
    return QLatin1String(what) + QStringLiteral(": ") + qt_error_string(static_cast<int>(code));
}

// "COM7" (or "\\.\COM7") -> "COM7"; empty for other names.
QString comName(const QString& portName)
{
    static const QRegularExpression com(QStringLiteral(R"(^(?:\\\\\.\\)?(COM[0-9]+)$)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = com.match(portName);
    return match.hasMatch() ? match.captured(1) : QString();
}

// An event for one kind of overlapped operation: manual reset, so a result
// stays readable until the next operation starts.
struct OverlappedOp
{
    OVERLAPPED ov{};

    OverlappedOp() { ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
    ~OverlappedOp()
    {
        if (ov.hEvent)
            CloseHandle(ov.hEvent);
    }
    OverlappedOp(const OverlappedOp&) = delete;
    OverlappedOp& operator=(const OverlappedOp&) = delete;

    OVERLAPPED* start()
    {
        HANDLE event = ov.hEvent;
        ov = OVERLAPPED{};
        ov.hEvent = event;
        ResetEvent(event);
        return &ov;
    }
};

} // namespace

struct Win32Serial::Impl
{
    Win32Serial& q;
    QString portName;
    HANDLE handle = INVALID_HANDLE_VALUE;
    DeviceControlBlock block;
    OverlappedOp readOp;
    OverlappedOp writeOp;
    OverlappedOp waitOp;
    DWORD waitMask = 0;
    bool waitPending = false;
    bool lost = false;
    QWinEventNotifier* arrival = nullptr;

    explicit Impl(Win32Serial& device)
        : q(device)
    {}

    bool isOpen() const { return handle != INVALID_HANDLE_VALUE; }

    // The receive queue's fill level; -1 when the device went away.
    qint64 queued()
    {
        if (!isOpen())
            return 0;
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(handle, &errors, &status)) {
            loseLine(systemError("ClearCommError"));
            return -1;
        }
        return static_cast<qint64>(status.cbInQue);
    }

    // Keeps one wait for received characters pending while the queue is
    // empty. Armed with bytes still queued, some drivers complete it at once
    // and again after every re-arm: arm only once they have been read.
    void armArrivalWatch()
    {
        if (!isOpen() || waitPending || lost)
            return;
        waitMask = 0;
        if (WaitCommEvent(handle, &waitMask, waitOp.start()) ||
            GetLastError() == ERROR_IO_PENDING) {
            waitPending = true;
            return;
        }
        loseLine(systemError("WaitCommEvent"));
    }

    void onArrival()
    {
        if (!waitPending)
            return;
        DWORD unused = 0;
        if (!GetOverlappedResult(handle, &waitOp.ov, &unused, FALSE)) {
            const DWORD code = GetLastError();
            if (code == ERROR_IO_INCOMPLETE)
                return;
            waitPending = false;
            ResetEvent(waitOp.ov.hEvent);
            loseLine(systemError("WaitCommEvent", code));
            return;
        }
        waitPending = false;
        ResetEvent(waitOp.ov.hEvent);
        const qint64 level = queued();
        if (level < 0)
            return;
        if (level == 0)
            armArrivalWatch();
        else
            emit q.readyRead();
    }

    // Ends every pending operation; the handle stays open.
    void cancelPending()
    {
        if (!isOpen() || !waitPending)
            return;
        CancelIo(handle);
        DWORD unused = 0;
        GetOverlappedResult(handle, &waitOp.ov, &unused, TRUE);
        waitPending = false;
    }

    void loseLine(const QString& reason)
    {
        if (lost)
            return;
        lost = true;
        q.setErrorString(reason);
        // Last: a handler may close the device.
        emit q.lineLost(reason);
    }

    bool applyBlock()
    {
        DCB dcb{};
        dcb.DCBlength = sizeof(DCB);
        dcb.BaudRate = block.baudRate;
        dcb.ByteSize = block.byteSize;
        dcb.Parity = block.parity;
        dcb.StopBits = block.stopBits;
        dcb.XonChar = block.xonChar;
        dcb.XoffChar = block.xoffChar;
        dcb.ErrorChar = block.errorChar;
        dcb.EofChar = block.eofChar;
        dcb.EvtChar = block.evtChar;
        dcb.XonLim = block.xonLim;
        dcb.XoffLim = block.xoffLim;
        const quint32 f = block.flags;
        dcb.fBinary = (f & dcb::binary) ? 1 : 0;
        dcb.fParity = (f & dcb::parityCheck) ? 1 : 0;
        dcb.fOutxCtsFlow = (f & dcb::outxCtsFlow) ? 1 : 0;
        dcb.fOutxDsrFlow = (f & dcb::outxDsrFlow) ? 1 : 0;
        dcb.fDtrControl = (f & dcb::dtrControlMask) >> 4;
        dcb.fDsrSensitivity = (f & dcb::dsrSensitivity) ? 1 : 0;
        dcb.fTXContinueOnXoff = (f & dcb::txContinueOnXoff) ? 1 : 0;
        dcb.fOutX = (f & dcb::outX) ? 1 : 0;
        dcb.fInX = (f & dcb::inX) ? 1 : 0;
        dcb.fErrorChar = (f & dcb::errorChar) ? 1 : 0;
        dcb.fNull = (f & dcb::discardNull) ? 1 : 0;
        dcb.fRtsControl = (f & dcb::rtsControlMask) >> 12;
        dcb.fAbortOnError = (f & dcb::abortOnError) ? 1 : 0;
        if (SetCommState(handle, &dcb))
            return true;
        q.setErrorString(systemError("SetCommState"));
        return false;
    }
};

Win32Serial::Win32Serial(const QString& portName, QObject* parent)
    : QIODevice(parent)
    , d(std::make_unique<Impl>(*this))
{
    d->portName = portName;
}

Win32Serial::~Win32Serial()
{
    close();
}

QString Win32Serial::devicePath(const QString& portName)
{
    const QString com = comName(portName);
    return com.isEmpty() ? portName : QStringLiteral("\\\\.\\") + com;
}

bool Win32Serial::exists(const QString& portName)
{
    const QString com = comName(portName);
    if (com.isEmpty())
        return false;
    COMMCONFIG config{};
    DWORD size = sizeof(COMMCONFIG);
    return GetDefaultCommConfigW(reinterpret_cast<LPCWSTR>(com.utf16()), &config, &size) != 0;
}

bool Win32Serial::open(OpenMode mode)
{
    Q_UNUSED(mode);
    if (d->isOpen()) {
        setErrorString(QStringLiteral("already open"));
        return false;
    }
    const QString path = devicePath(d->portName);
    HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()),
                                GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        setErrorString(systemError("CreateFileW") + QStringLiteral(" (") + path + u')');
        return false;
    }
    // Reads return at once with what is queued; writes have no time-out.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    if (!SetCommTimeouts(handle, &timeouts) || !SetCommMask(handle, EV_RXCHAR)) {
        setErrorString(systemError("SetCommTimeouts") + QStringLiteral(" (") + path + u')');
        CloseHandle(handle);
        return false;
    }
    d->handle = handle;
    d->lost = false;
    d->waitPending = false;
    d->arrival = new QWinEventNotifier(d->waitOp.ov.hEvent, this);
    connect(d->arrival, &QWinEventNotifier::activated, this, [this] { d->onArrival(); });
    QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    if (d->queued() == 0)
        d->armArrivalWatch();
    return true;
}

void Win32Serial::close()
{
    if (!d->isOpen())
        return;
    QIODevice::close();
    d->cancelPending();
    // Possibly closed from inside the notifier's own signal: let it go later.
    d->arrival->setEnabled(false);
    d->arrival->deleteLater();
    d->arrival = nullptr;
    CloseHandle(d->handle);
    d->handle = INVALID_HANDLE_VALUE;
}

bool Win32Serial::isSequential() const
{
    return true;
}

qint64 Win32Serial::bytesAvailable() const
{
    const qint64 level = d->queued();
    if (level == 0)
        d->armArrivalWatch();
    return QIODevice::bytesAvailable() + qMax<qint64>(0, level);
}

qint64 Win32Serial::bytesToWrite() const
{
    if (!d->isOpen())
        return 0;
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(d->handle, &errors, &status))
        return 0;
    return static_cast<qint64>(status.cbOutQue);
}

bool Win32Serial::setQueueSizes(quint32 inQueue, quint32 outQueue)
{
    return d->isOpen() && SetupComm(d->handle, inQueue, outQueue);
}

bool Win32Serial::applyControlBlock(const DeviceControlBlock& block)
{
    if (!d->isOpen())
        return false;
    d->block = block;
    return d->applyBlock();
}

bool Win32Serial::setModemLine(quint32 lineFlag, bool on)
{
    if (!d->isOpen())
        return false;
    d->block.flags = withModemLine(d->block.flags, lineFlag, on);
    return d->applyBlock();
}

const DeviceControlBlock& Win32Serial::controlBlock() const
{
    return d->block;
}

qint64 Win32Serial::readData(char* data, qint64 maxSize)
{
    if (!d->isOpen())
        return -1;
    const qint64 level = d->queued();
    if (level < 0)
        return -1;
    const DWORD wanted = static_cast<DWORD>(qMin(level, maxSize));
    if (wanted == 0) {
        d->armArrivalWatch();
        return 0;
    }
    DWORD got = 0;
    if (!ReadFile(d->handle, data, wanted, &got, d->readOp.start())) {
        if (GetLastError() != ERROR_IO_PENDING ||
            !GetOverlappedResult(d->handle, &d->readOp.ov, &got, TRUE)) {
            d->loseLine(systemError("ReadFile"));
            return -1;
        }
    }
    if (static_cast<qint64>(got) >= level)
        d->armArrivalWatch();
    return static_cast<qint64>(got);
}

qint64 Win32Serial::writeData(const char* data, qint64 size)
{
    if (!d->isOpen())
        return -1;
    DWORD written = 0;
    if (!WriteFile(d->handle, data, static_cast<DWORD>(size), &written, d->writeOp.start())) {
        if (GetLastError() != ERROR_IO_PENDING ||
            !GetOverlappedResult(d->handle, &d->writeOp.ov, &written, TRUE)) {
            setErrorString(systemError("WriteFile"));
            return -1;
        }
    }
    return static_cast<qint64>(written);
}

} // namespace fluxport::link
