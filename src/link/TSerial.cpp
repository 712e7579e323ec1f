/*
 * Holds one QIODevice behind the serial API's fields. Open creates the device through the factory
 * and opens it. Init then applies the line settings and only on success sets ComOpen, which gates
 * Transmitt, Receive and the modem-line switches. The device's signals are wired to the Events
 * handlers and to loseLine, which closes the port at the first report of a lost line. Impl keeps
 * the device, the handlers and the last error out of the header.
 */
#include "link/TSerial.h"

#include "link/LineFormat.h"
#include "link/SerialPortDevice.h"

namespace fluxport::link {

struct TSerial::Impl
{
    // By default the platform's serial port is created.
    DeviceFactory factory = &TSerial::serialPortDevice;
    std::unique_ptr<QIODevice> device;
    Events events;
    bool lineLost = false;
    QString errorString;
    PortOpenError portError = PortOpenError::none;

    // Calling this twice is harmless: the second call finds no device and returns.
    void release()
    {
        if (!device)
            return;
        // Our own handlers must not run while the device is being let go.
        QObject::disconnect(device.get(), nullptr, nullptr, nullptr);
        device->close();
        device.reset();
    }
};

std::unique_ptr<QIODevice> TSerial::serialPortDevice(const QString& portName)
{
    return makeSerialPortDevice(portName);
}

TSerial::TSerial()
    : d(std::make_unique<Impl>())
{}

TSerial::~TSerial()
{
    d->release();
}

void TSerial::setDeviceFactory(DeviceFactory factory)
{
    // Calling an empty std::function throws, so null is replaced by the default factory before
    // Open or Avail can call it.
    d->factory = factory ? std::move(factory) : DeviceFactory(&TSerial::serialPortDevice);
}

void TSerial::setEvents(Events events)
{
    d->events = std::move(events);
}

QString TSerial::devicePath() const
{
    if (!PortName.isEmpty())
        return PortName;
    // With PortName empty and ComPort 3 this gives "COM3".
    return QStringLiteral("COM") + QString::number(ComPort);
}

bool TSerial::Exists() const
{
    return serialPortExists(devicePath());
}

bool TSerial::Avail() const
{
    std::unique_ptr<QIODevice> probe = d->factory(devicePath());
    // Avail uses a separate device from the factory; a null device or a refused open gives false,
    // and the probe is destroyed on return.
    if (!probe || !probe->open(QIODevice::ReadWrite))
        return false;
    probe->close();
    return true;
}

void TSerial::Open()
{
    Error = false;
    // Error is cleared first, so every path below leaves it describing this call alone.
    if (ComOpen) {
        Error = true;
        return;
    }
    // A device left over from a failed Init or a lost line goes first.
    d->release();
    d->lineLost = false;
    d->errorString.clear();
    d->portError = PortOpenError::none;
    // Snapshot of InQueue taken at Open; Init passes it to configureSerialPort.
    LastInQueue = static_cast<quint32>(InQueue);

    std::unique_ptr<QIODevice> device = d->factory(devicePath());
    if (!device) {
        d->errorString = QStringLiteral("no device for ") + devicePath();
        ComHandle = 0;
        Error = true;
        return;
    }
    // A device the factory returns already open is kept as it is; only a closed one is opened
    // here.
    if (!device->isOpen() && !device->open(QIODevice::ReadWrite)) {
        d->errorString = device->errorString();
        d->portError = portOpenError(*device);
        ComHandle = 0;
        Error = true;
        return;
    }
    d->device = std::move(device);
    // ComHandle carries the device's address, so it is non-zero exactly while a device is held.
    ComHandle = reinterpret_cast<quintptr>(d->device.get());

    QIODevice* held = d->device.get();
    requestSerialQueues(*held, static_cast<quint32>(InQueue), static_cast<quint32>(OutQueue));
    watchLineLoss(*held, [this](const QString& reason) { loseLine(reason); });
    // The connections use the device as context object, so they end when release destroys it.
    QObject::connect(held, &QIODevice::readChannelFinished, held,
                     [this] { loseLine(QStringLiteral("the line was closed")); });
    QObject::connect(held, &QIODevice::readyRead, held, [this] {
        if (d->events.bytesQueued)
            d->events.bytesQueued();
    });
    // opened fires before Init, so at that point ComOpen is still false.
    if (d->events.opened)
        d->events.opened();
}

void TSerial::Init()
{
    if (!d->device || !d->device->isOpen()) {
        d->errorString = QStringLiteral("not open");
        Error = true;
        ComOpen = false;
        return;
    }
    Error = false;
    const LineSettings settings{Baud, BitPerByte, Paritybit, StopBit, HandShake};
    QString why;
    if (!configureSerialPort(*d->device, settings, LastInQueue, BinaryMode, &why)) {
        d->errorString = why;
        d->portError = portOpenError(*d->device);
        Error = true;
        ComOpen = false;
        // The handle is not kept: the next Open starts afresh.
        d->release();
        ComHandle = 0;
        return;
    }
    ComOpen = true;
}

void TSerial::Transmitt(const char* data, quint32 size)
{
    if (!ComOpen || !d->device)
        return;
    const qint64 written = d->device->write(data, static_cast<qint64>(size));
    // A failed write returns -1, which never equals size, so failure and a short write both set
    // Error.
    Error = written != static_cast<qint64>(size);
    flushSerialPort(*d->device);
}

quint32 TSerial::Receive(char* data, quint32 size)
{
    if (!ComOpen || !d->device || size == 0)
        return 0;
    const qint64 read = d->device->read(data, static_cast<qint64>(size));
    // A read error (-1) counts as 0 bytes.
    return read > 0 ? static_cast<quint32>(read) : 0;
}

quint32 TSerial::GetTransmittBuffer() const
{
    if (!d->device)
        return 0;
    return static_cast<quint32>(qMax<qint64>(0, d->device->bytesToWrite()));
}

quint32 TSerial::GetReceiveBuffer()
{
    if (!ComOpen || !d->device)
        return 0;
    clearLineErrors(*d->device);
    if (!d->device)
        return 0;
    return static_cast<quint32>(qMax<qint64>(0, d->device->bytesAvailable()));
}

void TSerial::Close()
{
    if (!ComOpen)
        return;
    d->release();
    ComOpen = false;
}

void TSerial::SendByte(quint8 b)
{
    const char c = static_cast<char>(b);
    Transmitt(&c, 1);
}

void TSerial::SendString(const QString& s)
{
    const QByteArray bytes = toLineBytes(s);
    Transmitt(bytes.constData(), static_cast<quint32>(bytes.size()));
}

void TSerial::SetRts(bool on)
{
    if (!ComOpen || !d->device)
        return;
    Error = !switchModemLine(*d->device, ModemLine::rts, on);
}

void TSerial::SetDTR(bool on)
{
    if (!ComOpen || !d->device)
        return;
    Error = !switchModemLine(*d->device, ModemLine::dtr, on);
}

quint8 TSerial::GetByte()
{
    char c = 0;
    return Receive(&c, 1) == 1 ? static_cast<quint8>(c) : 0;
}

QIODevice* TSerial::device() const
{
    // A device closed by loseLine is still held but reported as null here.
    return d->device && d->device->isOpen() ? d->device.get() : nullptr;
}

bool TSerial::lineLost() const
{
    return d->lineLost;
}

QString TSerial::errorString() const
{
    return d->errorString;
}

PortOpenError TSerial::portError() const
{
    return d->portError;
}

void TSerial::loseLine(const QString& reason)
{
    // Only the first report counts, e.g. a resource error followed by readChannelFinished fires
    // lineLost once per Open.
    if (d->lineLost)
        return;
    d->lineLost = true;
    d->errorString = reason;
    // Clearing ComOpen stops all further I/O. The closed device stays held until the next Open or
    // the destructor releases it, because Close returns early without ComOpen.
    ComOpen = false;
    // Closing, not deleting: we are inside the device's own signal.
    if (d->device)
        d->device->close();
    if (d->events.lineLost)
        d->events.lineLost(reason);
}

} // namespace fluxport::link
