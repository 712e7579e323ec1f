#pragma once
// The line settings of TSerial, in the codes the instrument software has
// always used for them, and how they map onto a QSerialPort.

#include <QSerialPort>
#include <QString>

#include <optional>

namespace fluxport::link {

enum class THandshake { none, XOnXOff, CTSRTS, DSRDTR };

struct LineSettings
{
    qint32 baud = 9600;     // bit/s
    quint16 bitPerByte = 8; // 5 to 8
    quint16 parity = 0;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
    quint16 stopBit = 0;    // 0 one, 1 one and a half, 2 two
    THandshake handShake = THandshake::none;
};

// nullopt where a code has no QSerialPort equivalent.
std::optional<QSerialPort::DataBits> dataBitsFor(quint16 bitPerByte);
std::optional<QSerialPort::Parity> parityFor(quint16 code);
std::optional<QSerialPort::StopBits> stopBitsFor(quint16 code);
// DSR/DTR handshaking has no QSerialPort equivalent.
std::optional<QSerialPort::FlowControl> flowControlFor(THandshake handShake);

// Applies `settings` to the open `port`: speed, data bits, parity, stop bits,
// flow control, then DTR and RTS off unless the handshake drives them (the
// caller switches them on afterwards). Returns false, with `why` set, when a
// setting has no equivalent or the driver refuses it. A refused DTR/RTS
// switch does not count: pseudo-terminals have no modem lines.
bool applyLineSettings(QSerialPort& port, const LineSettings& settings, QString* why);

} // namespace fluxport::link
