#pragma once
// The serial port device behind TSerial, chosen when the program is built:
// Qt's QSerialPort where Qt's serial-port module exists (SerialPortDeviceQt.cpp),
// the Windows serial API on Windows (SerialPortDeviceWin32.cpp over
// win32/Win32Serial). TSerial drives every device as a QIODevice and reaches
// the serial side (line settings, modem lines, line loss) only through these
// functions; on a device that is not such a port (a stand-in from a device
// factory) they do nothing and succeed.

#include "link/LineSettings.h"

#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

namespace fluxport::link {

// The unopened port for `portName`: a device path ("/dev/ttyUSB0") or, on
// Windows, "COM7" or "\\.\COM7". Opening it (ReadWrite) opens it
// exclusively.
std::unique_ptr<QIODevice> makeSerialPortDevice(const QString& portName);

// True when the system knows a serial port of that name.
bool serialPortExists(const QString& portName);

// True when `device` came from makeSerialPortDevice.
bool isSerialPortDevice(const QIODevice& device);

// Why a serial port refused to open, as far as the user's remedy differs.
enum class PortOpenError {
    none,
    notFound,     // no such port
    accessDenied, // held by another program, or this user may not open it
    other,
};

// The cause of the last failed open (or configuration) of a device from
// makeSerialPortDevice; none for other devices.
PortOpenError portOpenError(const QIODevice& device);

// Asks the driver of the open port for receive and transmit queues of these
// sizes in bytes (Windows; Qt's queues grow as needed). A refusal is not
// reported: the driver keeps queues of its own size.
void requestSerialQueues(QIODevice& device, quint32 inQueue, quint32 outQueue);

// Applies the line to the open port: speed, data bits, parity, stop bits and
// the flow control of the handshake, DTR and RTS off unless the handshake
// drives them. `queueSize` is the receive queue requested at Open (the
// Windows driver derives its XON/XOFF limits from it); `binaryMode` false asks
// the driver to replace characters with parity errors (Windows only). False,
// with `why` set, when the driver refuses a setting or it has no equivalent.
bool configureSerialPort(QIODevice& device, const LineSettings& settings, quint32 queueSize,
                         bool binaryMode, QString* why);

enum class ModemLine { rts, dtr };

// Switches a modem line of the open port. False when the driver refuses; a
// port without modem lines (a pseudo-terminal) counts as success.
bool switchModemLine(QIODevice& device, ModemLine line, bool on);

// Clears a pending line-error state (Qt's port keeps its last error until
// cleared; the Windows driver clears it while reporting the fill level).
void clearLineErrors(QIODevice& device);

// Calls `lost` with a reason when the port reports that the line went away
// (adapter pulled, other end hung up). It may be called more than once.
void watchLineLoss(QIODevice& device, std::function<void(const QString& reason)> lost);

// Makes sure what was written has been handed to the driver.
void flushSerialPort(QIODevice& device);

} // namespace fluxport::link
