#include "link/win32/Win32Serial.h"

#include <QMetaObject>
#include <QRegularExpression>

#include <cstring>
#include <thread>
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

// How long ending a cancelled operation may take.
constexpr DWORD kCancelWaitMs = 2000;

// One overlapped operation: its OVERLAPPED with a manual-reset event, and
// the bytes it reads into or writes from, which must stay where they are
// until the operation has ended.
struct Operation
{
    OVERLAPPED ov{};
    QByteArray bytes;

    Operation() { ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
    ~Operation()
    {
        if (ov.hEvent)
            CloseHandle(ov.hEvent);
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    OVERLAPPED* start()
    {
        HANDLE event = ov.hEvent;
        ov = OVERLAPPED{};
        ov.hEvent = event;
        ResetEvent(event);
        return &ov;
    }
    bool hasEnded(DWORD waitMs) const
    {
        return WaitForSingleObject(ov.hEvent, waitMs) == WAIT_OBJECT_0;
    }
};

// Cancels `op` and waits up to kCancelWaitMs for it to end. An operation
// that still has not ended is given up: its record stays allocated for good,
// since the driver may still write into it; `op` gets a fresh one.
void cancelOperation(HANDLE handle, std::unique_ptr<Operation>& op)
{
    CancelIoEx(handle, &op->ov);
    if (op->hasEnded(kCancelWaitMs))
        return;
    static_cast<void>(op.release());
    op = std::make_unique<Operation>();
}

// How many bytes one read asks for.
constexpr DWORD kReadChunk = 4096;

} // namespace

struct Win32Serial::Impl
{
    Win32Serial& q;
    QString portName;
    HANDLE handle = INVALID_HANDLE_VALUE;
    DeviceControlBlock block;
    std::unique_ptr<Operation> read = std::make_unique<Operation>();
    bool readInFlight = false;
    std::unique_ptr<Operation> write = std::make_unique<Operation>();
    // What the reads brought, waiting for readers.
    QByteArray received;
    bool lost = false;
    PortOpenError openError = PortOpenError::none;

    // The thread that waits for the read in flight to end and then posts
    // the device a call; it touches nothing else. It runs from open to
    // close, one per session; `session` tells a late call from an earlier
    // one apart.
    std::thread waiter;
    HANDLE stopWaiting = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE nextRead = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    quint64 session = 0;

    explicit Impl(Win32Serial& device)
        : q(device)
    {
        read->bytes.resize(kReadChunk);
    }
    ~Impl()
    {
        CloseHandle(stopWaiting);
        CloseHandle(nextRead);
    }

    bool isOpen() const { return handle != INVALID_HANDLE_VALUE; }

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

    // Keeps one read in flight. Its end sets the operation's event, also
    // when it ends at once.
    void startRead()
    {
        if (!isOpen() || lost || readInFlight)
            return;
        if (!ReadFile(handle, read->bytes.data(), kReadChunk, nullptr, read->start()) &&
            GetLastError() != ERROR_IO_PENDING) {
            loseLine(systemError("ReadFile"));
            return;
        }
        readInFlight = true;
    }

    void startWaiter()
    {
        ResetEvent(stopWaiting);
        ResetEvent(nextRead);
        const quint64 thisSession = ++session;
        Win32Serial* device = &q;
        waiter = std::thread([this, device, thisSession, readEnded = read->ov.hEvent] {
            for (;;) {
                const HANDLE ended[] = {stopWaiting, readEnded};
                if (WaitForMultipleObjects(2, ended, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
                    return;
                QMetaObject::invokeMethod(
                    device, [this, thisSession] { onReadEnded(thisSession); },
                    Qt::QueuedConnection);
                const HANDLE next[] = {stopWaiting, nextRead};
                if (WaitForMultipleObjects(2, next, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
                    return;
            }
        });
    }

    void stopWaiter()
    {
        if (!waiter.joinable())
            return;
        SetEvent(stopWaiting);
        waiter.join();
    }

    void onReadEnded(quint64 fromSession)
    {
        if (fromSession != session || !isOpen() || !readInFlight)
            return;
        readInFlight = false;
        DWORD got = 0;
        if (!GetOverlappedResult(handle, &read->ov, &got, FALSE)) {
            loseLine(systemError("ReadFile"));
            return;
        }
        // With the interval time-out alone a read never ends without a
        // byte: one that does means the device has nothing more to give.
        if (got == 0) {
            loseLine(QStringLiteral("ReadFile: the line ended"));
            return;
        }
        received.append(read->bytes.constData(), static_cast<qsizetype>(got));
        startRead();
        if (readInFlight)
            SetEvent(nextRead);
        emit q.readyRead();
    }

    // Stops the waiting thread, then ends the read in flight; the handle
    // stays open.
    void cancelRead()
    {
        stopWaiter();
        if (readInFlight) {
            cancelOperation(handle, read);
            read->bytes.resize(kReadChunk);
            readInFlight = false;
        }
    }

    // Writes `size` bytes, waiting at most writeTimeLimitMs for the driver
    // to take them; -1 with errorString() when it fails or takes longer.
    qint64 writeBytes(const char* data, qint64 size)
    {
        write->bytes = QByteArray(data, static_cast<qsizetype>(size));
        if (!WriteFile(handle, write->bytes.constData(), static_cast<DWORD>(size), nullptr,
                       write->start()) &&
            GetLastError() != ERROR_IO_PENDING) {
            q.setErrorString(systemError("WriteFile"));
            return -1;
        }
        const quint32 limitMs = writeTimeLimitMs(size, block);
        if (!write->hasEnded(limitMs)) {
            cancelOperation(handle, write);
            q.setErrorString(QStringLiteral("WriteFile: the driver took %1 bytes not within %2 ms")
                                 .arg(size)
                                 .arg(limitMs));
            return -1;
        }
        DWORD written = 0;
        if (!GetOverlappedResult(handle, &write->ov, &written, FALSE)) {
            q.setErrorString(systemError("WriteFile"));
            return -1;
        }
        return static_cast<qint64>(written);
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
    // such a read on a terminal. Writes are limited by the device itself
    // (writeTimeLimitMs), which knows the speed.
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
    // Bytes already waiting in the driver end the first read at once; the
    // device hears of it as soon as its thread handles events.
    d->startRead();
    d->startWaiter();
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
    if (size <= 0)
        return 0;
    return d->writeBytes(data, size);
}

} // namespace fluxport::link
