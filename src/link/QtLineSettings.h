#pragma once
// How the line settings of TSerial map onto a QSerialPort (the serial port
// of the builds that have Qt's serial-port module).

#include "link/LineSettings.h"

#include <QSerialPort>
#include <QString>

#include <optional>

namespace fluxport::link {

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
