#pragma once
// A thin, synchronous wrapper around one serial device, after the model of
// the Windows serial API the instrument protocol was designed on: open,
// apply the line settings, write, read what is queued, close. It does no
// framing and no waiting of its own; the command transaction polls it.
//
// The device is a QSerialPort by default (any device path, pseudo-terminals
// included). Tests and the in-process simulator hand in another QIODevice
// through the device factory; line settings then have nothing to apply to.

#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

namespace fluxport::link {

enum class THandshake { none, XOnXOff, CTSRTS, DSRDTR };

class TSerial
{
public:
    // Creates the (unopened) device for a port name such as "/dev/ttyUSB0".
    using DeviceFactory = std::function<std::unique_ptr<QIODevice>(const QString& portName)>;

    TSerial();
    ~TSerial();
    TSerial(const TSerial&) = delete;
    TSerial& operator=(const TSerial&) = delete;

    void setDeviceFactory(DeviceFactory factory);

    // Fields, with the meanings of the serial API they come from.
    bool ComOpen = false;      // Init applied the settings; gates the I/O operations
    bool Error = false;        // outcome of the last operation that reports one
    quintptr ComHandle = 0;    // non-zero while a device is held
    qint32 ComPort = 1;        // port number where the platform numbers ports
    QString PortName;          // the device path actually opened
    qint32 Baud = 9600;        // bit/s
    quint16 BitPerByte = 8;
    quint16 Paritybit = 0;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
    quint16 StopBit = 0;       // 0 one, 1 one and a half, 2 two
    THandshake HandShake = THandshake::none;
    quint16 BiosPort = 0;      // unused
    qint32 InQueue = 2048;
    qint32 OutQueue = 2048;
    bool BinaryMode = true;
    quint32 LastInQueue = 0;

    bool Exists() const;
    bool Avail() const;
    void Open();
    void Init();
    void Transmitt(const char* data, quint32 size);
    quint32 Receive(char* data, quint32 size);
    quint32 GetTransmittBuffer() const;
    quint32 GetReceiveBuffer();
    void Close();
    void SendByte(quint8 b);
    // One byte per character: the low 8 bits of each character code.
    void SendString(const QString& s);
    void SetRts(bool on);
    void SetDTR(bool on);
    bool GetCTS() const { return false; }
    bool DataAvail() { return GetReceiveBuffer() > 0; }
    quint8 GetByte();

    // The open device, for waiting on readyRead; null when none is held.
    QIODevice* device() const;
    // True once the device reported that the line went away (hang-up,
    // adapter pulled); the port is closed then.
    bool lineLost() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace fluxport::link
