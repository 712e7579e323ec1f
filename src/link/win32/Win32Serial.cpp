#include "link/win32/Win32Serial.h"

#include <QRegularExpression>
#include <QWinEventNotifier>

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
    // The pending read fills `chunk`; what it brought waits in `received`.
    char chunk[4096];
    QByteArray received;
    bool readPending = false;
    bool lost = false;
    PortOpenError openError = PortOpenError::none;
    QWinEventNotifier* arrival = nullptr;

    explicit Impl(Win32Serial& device)
        : q(device)
    {}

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

    // Keeps one read pending. Reads that complete at once (bytes were
    // there) are taken and the next one is started. True when bytes came.
    bool startRead()
    {
        bool came = false;
        while (isOpen() && !readPending && !lost) {
            DWORD got = 0;
            if (ReadFile(handle, chunk, sizeof chunk, &got, readOp.start())) {
                if (!take(got))
                    return came;
                came = true;
                continue;
            }
            if (GetLastError() == ERROR_IO_PENDING) {
                readPending = true;
                break;
            }
            loseLine(systemError("ReadFile"));
        }
        return came;
    }

    // Takes what a read brought. With the interval time-out alone a read
    // never ends without a byte: one that does means the device has nothing
    // more to give.
    bool take(DWORD got)
    {
        if (got == 0) {
            loseLine(QStringLiteral("ReadFile: the line ended"));
            return false;
        }
        received.append(chunk, static_cast<qsizetype>(got));
        return true;
    }

    void onArrival()
    {
        if (!readPending)
            return;
        DWORD got = 0;
        if (!GetOverlappedResult(handle, &readOp.ov, &got, FALSE)) {
            const DWORD code = GetLastError();
            if (code == ERROR_IO_INCOMPLETE)
                return;
            readPending = false;
            loseLine(systemError("ReadFile", code));
            return;
        }
        readPending = false;
        if (!take(got))
            return;
        startRead();
        emit q.readyRead();
    }

    // Ends the pending read; the handle stays open.
    void cancelRead()
    {
        if (!isOpen() || !readPending)
            return;
        CancelIoEx(handle, &readOp.ov);
        DWORD unused = 0;
        GetOverlappedResult(handle, &readOp.ov, &unused, TRUE);
        readPending = false;
    }

    void loseLine(const QString& reason)
    {
        if (lost)
            return;
        lost = true;
        // A failed read leaves its event signalled: stop watching it, or the
        // notifier would fire without end until the device is closed.
        if (arrival)
            arrival->setEnabled(false);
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
    d->readPending = false;
    d->received.clear();
    d->arrival = new QWinEventNotifier(d->readOp.ov.hEvent, this);
    connect(d->arrival, &QWinEventNotifier::activated, this, [this] { d->onArrival(); });
    QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    // Bytes already waiting in the driver complete the first read at once,
    // without the event ever being waited for: announce them from the loop.
    if (d->startRead())
        QMetaObject::invokeMethod(this, &Win32Serial::readyRead, Qt::QueuedConnection);
    return true;
}

void Win32Serial::close()
{
    if (!d->isOpen())
        return;
    QIODevice::close();
    d->cancelRead();
    // Possibly closed from inside the notifier's own signal: let it go later.
    d->arrival->setEnabled(false);
    d->arrival->deleteLater();
    d->arrival = nullptr;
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
