/*
 * Implements the platform's serial-port functions on Windows by handing each call to Win32Serial
 * when the QIODevice is one. Each function checks the device's type with qobject_cast first. A
 * device of any other kind passes through: configuring and switching lines report success, the
 * open error reads as none, and queue sizes and loss watching are ignored.
 */
#include "link/SerialPortDevice.h"
#include "link/win32/DeviceControlBlock.h"
#include "link/win32/Win32Serial.h"

namespace fluxport::link {

namespace {
Win32Serial* asPort(QIODevice& device)
{
    return qobject_cast<Win32Serial*>(&device);
}
} // namespace

std::unique_ptr<QIODevice> makeSerialPortDevice(const QString& portName)
{
    return std::make_unique<Win32Serial>(portName);
}

bool serialPortExists(const QString& portName)
{
    return Win32Serial::exists(portName);
}

bool isSerialPortDevice(const QIODevice& device)
{
    return qobject_cast<const Win32Serial*>(&device) != nullptr;
}

PortOpenError portOpenError(const QIODevice& device)
{
    const auto* port = qobject_cast<const Win32Serial*>(&device);
    return port ? port->openError() : PortOpenError::none;
}

void requestSerialQueues(QIODevice& device, quint32 inQueue, quint32 outQueue)
{
    if (Win32Serial* port = asPort(device))
        port->setQueueSizes(inQueue, outQueue);
}

bool configureSerialPort(QIODevice& device, const LineSettings& settings, quint32 queueSize,
                         bool binaryMode, QString* why)
{
    Win32Serial* port = asPort(device);
    if (!port)
        return true;
    // deviceControlBlock turns the settings, queue size and binary mode into one block, which the
    // port applies with SetCommState; when that is refused the port's error text is copied into
    // `why` if given.
    if (port->applyControlBlock(deviceControlBlock(settings, queueSize, binaryMode)))
        return true;
    if (why)
        *why = port->errorString();
    return false;
}

bool switchModemLine(QIODevice& device, ModemLine line, bool on)
{
    Win32Serial* port = asPort(device);
    // A device that is not a serial port counts as success; every line other than rts is treated
    // as DTR.
    return !port || port->setModemLine(line == ModemLine::rts ? dcb::RTS_flag : dcb::DTR_flag, on);
}

void clearLineErrors(QIODevice& /*device*/)
{
    // ClearCommError, which reports the fill level, clears them already.
}

void watchLineLoss(QIODevice& device, std::function<void(const QString& reason)> lost)
{
    if (Win32Serial* port = asPort(device))
        QObject::connect(port, &Win32Serial::lineLost, port, std::move(lost));
}

void flushSerialPort(QIODevice& /*device*/)
{
    // Every write returns when the driver has taken its bytes.
}

} // namespace fluxport::link
