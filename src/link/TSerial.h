#pragma once
// A thin, synchronous wrapper around one serial device, after the model of
// the serial API the instrument protocol was designed on: open, apply the
// line settings, write, read what is queued, close. It does no framing and no
// waiting of its own; the command transaction reads only what is queued.
//
// The device is the platform's serial port by default (SerialPortDevice.h:
// Qt's QSerialPort, or the Windows serial API on Windows), opened
// exclusively, any device path (pseudo-terminals included). Tests and the
// in-process simulator hand in another QIODevice through the device factory;
// line settings then have nothing to apply to and Init just succeeds.
//
// Errors are reported through the field `Error` or a result of 0/false,
// never by exceptions or messages. When the device reports that the line
// went away (the port's read or resource error, readChannelFinished of any
// other device) the port is closed at once, at the first such report:
// lineLost() turns true and stays so until the next Open.
//
// What the line does by itself is told through Events (setEvents), always
// from the event loop of the thread that owns the port: bytes queued, the
// line gone, a new Open. A serial class of another platform behind TSerial
// raises them the same way; the serial transport (SerialTransport.h) needs
// nothing else.

#include "link/LineSettings.h"
#include "link/SerialPortDevice.h"

#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

namespace fluxport::link {

class TSerial
{
public:
    // Creates the (unopened) device for a port name such as "/dev/ttyUSB0".
    // May return null (the Open then fails). The TSerial owns the device.
    using DeviceFactory = std::function<std::unique_ptr<QIODevice>(const QString& portName)>;

    // The platform's serial port on `portName`.
    static std::unique_ptr<QIODevice> serialPortDevice(const QString& portName);

    TSerial();
    ~TSerial();
    TSerial(const TSerial&) = delete;
    TSerial& operator=(const TSerial&) = delete;

    // Null restores the serial-port factory. Takes effect at the next Open.
    void setDeviceFactory(DeviceFactory factory);

    struct Events
    {
        // A successful Open: the line starts afresh.
        std::function<void()> opened;
        // Bytes were queued for reading.
        std::function<void()> bytesQueued;
        // The line went away (the port is closed already), with the reason.
        std::function<void(const QString& reason)> lineLost;
    };
    // Replaces the handlers; empty ones are not called.
    void setEvents(Events events);

    // Fields, with the meanings of the serial API they come from.
    bool ComOpen = false;   // Init applied the settings; gates the I/O operations
    bool Error = false;     // outcome of the last operation that reports one
    quintptr ComHandle = 0; // non-zero while Open holds a device; Close keeps the value
    qint32 ComPort = 1;     // port number n of "COM" n, used when PortName is empty
    QString PortName;       // the device to open ("/dev/ttyUSB0", "COM7")
    qint32 Baud = 9600;     // bit/s
    quint16 BitPerByte = 8;
    quint16 Paritybit = 0; // 0 none, 1 odd, 2 even, 3 mark, 4 space
    quint16 StopBit = 0;   // 0 one, 1 one and a half, 2 two
    THandshake HandShake = THandshake::none;
    quint16 BiosPort = 0;  // unused
    qint32 InQueue = 2048; // queue sizes asked of the Windows driver; Qt's queues grow
    qint32 OutQueue = 2048;
    bool BinaryMode = true; // false: the Windows driver replaces parity errors (see Init)
    quint32 LastInQueue = 0;

    // The device path Open uses: PortName, or "COM" + ComPort when empty.
    QString devicePath() const;

    // True when the device path names a serial port or an existing file.
    bool Exists() const;
    // True when the device can be opened exclusively right now (it is opened
    // and closed again at once); changes no field.
    bool Avail() const;
    // Opens the device for reading and writing, exclusively. Error true when
    // ComOpen is already true (nothing changes then) or the open fails
    // (ComHandle 0). Does not set ComOpen: the port counts as open after Init.
    void Open();
    // Applies speed, data bits, parity, stop bits and the flow control of
    // HandShake (DTR/RTS off unless the handshake drives them); ComOpen true
    // on success. On failure Error is true, ComOpen false and the device is
    // released again. On Windows the whole device control block is built
    // from the fields (XON/XOFF limits from LastInQueue, BinaryMode); on
    // QSerialPort BinaryMode, the queue sizes and the XON/XOFF limits have no
    // equivalent, and DSRDTR has none either and fails.
    void Init();
    // One write of `size` bytes; Error true when not all were accepted.
    // Nothing happens (Error unchanged) unless ComOpen.
    void Transmitt(const char* data, quint32 size);
    // Up to `size` queued bytes; 0 unless ComOpen. Never waits.
    quint32 Receive(char* data, quint32 size);
    quint32 GetTransmittBuffer() const;
    // Bytes queued for reading; 0 unless ComOpen. Clears a pending error state.
    quint32 GetReceiveBuffer();
    // Releases the device when ComOpen; ComHandle keeps its value.
    void Close();
    void SendByte(quint8 b);
    // One byte per character: the low 8 bits of each character code.
    void SendString(const QString& s);
    // Switch RTS / DTR when ComOpen; Error true when the driver refuses. A
    // device without modem lines (pseudo-terminal, simulator) counts as success.
    void SetRts(bool on);
    void SetDTR(bool on);
    bool GetCTS() const { return false; }
    bool DataAvail() { return GetReceiveBuffer() > 0; }
    // One queued byte, 0 when none was read.
    quint8 GetByte();

    // The open device; null when none is held open.
    QIODevice* device() const;
    // True once the device reported that the line went away (hang-up,
    // adapter pulled); the port is closed then. Cleared by the next Open.
    bool lineLost() const;
    // Why the last Open/Init failed or the line was lost.
    QString errorString() const;
    // Why the serial port refused the last failed Open/Init, as far as the
    // port tells (SerialPortDevice.h); none after a success and for devices
    // that are no serial port.
    PortOpenError portError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    void loseLine(const QString& reason);
};

} // namespace fluxport::link
