#include "link/QtLineSettings.h"
#include "link/SerialPortDevice.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>

namespace fluxport::link {

namespace {
QSerialPort* asPort(QIODevice& device)
{
    return qobject_cast<QSerialPort*>(&device);
}
} // namespace

std::unique_ptr<QIODevice> makeSerialPortDevice(const QString& portName)
{
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(portName);
    return port;
}

bool serialPortExists(const QString& portName)
{
    return !QSerialPortInfo(portName).isNull() || QFileInfo::exists(portName);
}

bool isSerialPortDevice(const QIODevice& device)
{
    return qobject_cast<const QSerialPort*>(&device) != nullptr;
}

PortOpenError portOpenError(const QIODevice& device)
{
    const auto* port = qobject_cast<const QSerialPort*>(&device);
    if (!port)
        return PortOpenError::none;
    switch (port->error()) {
    case QSerialPort::NoError:
        return PortOpenError::none;
    case QSerialPort::DeviceNotFoundError:
        return PortOpenError::notFound;
    case QSerialPort::PermissionError:
        return PortOpenError::accessDenied;
    default:
        return PortOpenError::other;
    }
}

void requestSerialQueues(QIODevice& /*device*/, quint32 /*inQueue*/, quint32 /*outQueue*/) {}

bool configureSerialPort(QIODevice& device, const LineSettings& settings, quint32 /*queueSize*/,
                         bool /*binaryMode*/, QString* why)
{
    // Qt's port has neither queue sizes nor a parity-error character: the
    // line is always binary here.
    QSerialPort* port = asPort(device);
    return !port || applyLineSettings(*port, settings, why);
}

bool switchModemLine(QIODevice& device, ModemLine line, bool on)
{
    QSerialPort* port = asPort(device);
    if (!port)
        return true;
    const bool done =
        line == ModemLine::rts ? port->setRequestToSend(on) : port->setDataTerminalReady(on);
    if (done)
        return true;
    // A port without modem lines (a pseudo-terminal) refuses the switch as
    // unsupported; there is nothing to switch, so that is no failure.
    const bool unsupported = port->error() == QSerialPort::UnsupportedOperationError;
    port->clearError();
    return unsupported;
}

void clearLineErrors(QIODevice& device)
{
    QSerialPort* port = asPort(device);
    if (port && port->error() != QSerialPort::NoError)
        port->clearError();
}

void watchLineLoss(QIODevice& device, std::function<void(const QString& reason)> lost)
{
    QSerialPort* port = asPort(device);
    if (!port)
        return;
    QObject::connect(port, &QSerialPort::errorOccurred, port,
                     [port, lost = std::move(lost)](QSerialPort::SerialPortError error) {
                         // A hung-up line keeps reporting ReadError in a
                         // tight loop until the port is closed.
                         if (error == QSerialPort::ReadError || error == QSerialPort::ResourceError)
                             lost(port->errorString());
                     });
}

void flushSerialPort(QIODevice& device)
{
    if (QSerialPort* port = asPort(device))
        port->flush();
}

} // namespace fluxport::link
