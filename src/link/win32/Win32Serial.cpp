#include "link/win32/Win32Serial.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <cstring>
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

PortOpenError openErrorOf(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return PortOpenError::notFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return PortOpenError::accessDenied;
    default:
        return PortOpenError::other;
    }
}

// The write's overlapped operation: a manual-reset event, so a result stays
// readable until the next write starts.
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

// How long closing waits for a cancelled read to end.
constexpr DWORD kCancelWaitMs = 2000;

} // namespace

struct Win32Serial::Impl
{
    // The read in flight. ReadFileEx queues its completion routine to the
    // thread that started the read, which runs it in its next alertable
    // wait (the event loop waits for messages alertably); the routine only
    // records the outcome and posts the device a call. No other thread
    // ever touches the device. The OVERLAPPED's event member, which
    // ReadFileEx leaves alone, points back at the record.
    struct PendingRead
    {
        OVERLAPPED ov{};
        char chunk[4096];
        // Null once a close gave the read up: the record then frees itself
        // when the read ends at last.
        Impl* owner = nullptr;
        bool inFlight = false;
        bool ended = false;
        DWORD error = ERROR_SUCCESS;
        DWORD got = 0;
    };

    Win32Serial& q;
    QString portName;
    HANDLE handle = INVALID_HANDLE_VALUE;
    DeviceControlBlock block;
    std::unique_ptr<PendingRead> read;
    OverlappedOp writeOp;
    // What the reads brought, waiting for readers.
    QByteArray received;
    bool lost = false;
    PortOpenError openError = PortOpenError::none;

    explicit Impl(Win32Serial& device)
        : q(device)
    {
        newReadRecord();
    }

    bool isOpen() const { return handle != INVALID_HANDLE_VALUE; }

    void newReadRecord()
    {
        read = std::make_unique<PendingRead>();
        read->owner = this;
    }

    // Clears a pending line error; false (the line is lost) when the device
    // went away.
    bool clearLineErrors()
    {
        if (!isOpen())
            return true;
        DWORD errors = 0;
        COMSTAT status{};
        if (ClearCommError(handle, &errors, &status))
            return true;
        loseLine(systemError("ClearCommError"));
        return false;
    }

    // Keeps one read in flight.
    void startRead()
    {
        if (!isOpen() || lost || read->inFlight)
            return;
        read->ov = OVERLAPPED{};
        read->ov.hEvent = read.get();
        read->ended = false;
        if (!ReadFileEx(handle, read->chunk, sizeof read->chunk, &read->ov, &Impl::readEnded)) {
            loseLine(systemError("ReadFileEx"));
            return;
        }
        read->inFlight = true;
    }

    static void CALLBACK readEnded(DWORD error, DWORD got, OVERLAPPED* ov)
    {
        auto* record = static_cast<PendingRead*>(ov->hEvent);
        record->inFlight = false;
        if (!record->owner) {
            delete record;
            return;
        }
        record->ended = true;
        record->error = error;
        record->got = got;
        Impl* impl = record->owner;
        QMetaObject::invokeMethod(
            &impl->q, [impl] { impl->onReadEnded(); }, Qt::QueuedConnection);
    }

    void onReadEnded()
    {
        if (!read->ended)
            return;
        read->ended = false;
        if (read->error != ERROR_SUCCESS) {
            loseLine(systemError("ReadFileEx", read->error));
            return;
        }
        // With the interval time-out alone a read never ends without a
        // byte: one that does means the device has nothing more to give.
        if (read->got == 0) {
            loseLine(QStringLiteral("ReadFileEx: the line ended"));
            return;
        }
        received.append(read->chunk, static_cast<qsizetype>(read->got));
        startRead();
        emit q.readyRead();
    }

    // Ends the read in flight and lets its routine run; the handle stays
    // open. A read that does not end within kCancelWaitMs is given up: its
    // record is left to it.
    void cancelRead()
    {
        if (read->inFlight) {
            CancelIoEx(handle, &read->ov);
            const QDeadlineTimer deadline(kCancelWaitMs);
            while (read->inFlight && !deadline.hasExpired())
                SleepEx(static_cast<DWORD>(deadline.remainingTime()), TRUE);
            if (read->inFlight) {
                read.release()->owner = nullptr;
                newReadRecord();
            }
        }
        // What it brought, or its cancellation, is not for the next session.
        read->ended = false;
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
        if (SetCommState(handle, &dcb)) {
            openError = PortOpenError::none;
            return true;
        }
        openError = PortOpenError::other;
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
    HANDLE handle =
        CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_READ | GENERIC_WRITE, 0,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        d->openError = openErrorOf(code);
        setErrorString(systemError("CreateFileW", code) + QStringLiteral(" (") + path + u')');
        return false;
    }
    // A read waits for the first byte without a time-out and ends once the
    // line has been quiet for a millisecond after it (an interval time-out:
    // it never ends empty). The form "return at once with what is there,
    // else wait for the first byte" would answer sooner, but Wine never ends
    // such a read on a terminal. Writes have no time-out.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = 1;
    if (!SetCommTimeouts(handle, &timeouts)) {
        d->openError = PortOpenError::other;
        setErrorString(systemError("SetCommTimeouts") + QStringLiteral(" (") + path + u')');
        CloseHandle(handle);
        return false;
    }
    d->handle = handle;
    d->openError = PortOpenError::none;
    d->lost = false;
    d->received.clear();
    QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    // Bytes already waiting in the driver end the first read at once; its
    // routine runs as soon as the event loop waits.
    d->startRead();
    return true;
}

void Win32Serial::close()
{
    if (!d->isOpen())
        return;
    QIODevice::close();
    d->cancelRead();
    CloseHandle(d->handle);
    d->handle = INVALID_HANDLE_VALUE;
    d->received.clear();
}

bool Win32Serial::isSequential() const
{
    return true;
}

qint64 Win32Serial::bytesAvailable() const
{
    d->clearLineErrors();
    return QIODevice::bytesAvailable() + d->received.size();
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

PortOpenError Win32Serial::openError() const
{
    return d->openError;
}

qint64 Win32Serial::readData(char* data, qint64 maxSize)
{
    if (!d->isOpen())
        return -1;
    const qsizetype n = static_cast<qsizetype>(qMin<qint64>(maxSize, d->received.size()));
    std::memcpy(data, d->received.constData(), static_cast<size_t>(n));
    d->received.remove(0, n);
    return n;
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
