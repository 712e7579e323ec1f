/*
 * Translates the numeric line settings into QSerialPort's enums through small lookup tables and
 * applies them to an open port. Each *For function scans its table and returns nullopt for a code
 * that has no row. applyLineSettings resolves all four settings first, so an untranslatable one
 * fails before the port is touched. It then sets speed, data bits, parity, stop bits and flow
 * control in that order, stopping at the first the driver refuses, and finally lowers DTR and RTS.
 */
#include "link/QtLineSettings.h"

#include <array>

namespace fluxport::link {

namespace {

struct DataBitsCode
{
    quint16 bits;
    QSerialPort::DataBits dataBits;
};
// Bit counts 5 to 8; any other count has no equivalent.
constexpr std::array<DataBitsCode, 4> kDataBits{{
    {5, QSerialPort::Data5},
    {6, QSerialPort::Data6},
    {7, QSerialPort::Data7},
    {8, QSerialPort::Data8},
}};

struct ParityCode
{
    quint16 code;
    QSerialPort::Parity parity;
};
// Parity codes 0 to 4 in this order; any other code has no equivalent.
constexpr std::array<ParityCode, 5> kParities{{
    {0, QSerialPort::NoParity},
    {1, QSerialPort::OddParity},
    {2, QSerialPort::EvenParity},
    {3, QSerialPort::MarkParity},
    {4, QSerialPort::SpaceParity},
}};

struct StopBitsCode
{
    quint16 code;
    QSerialPort::StopBits stopBits;
};
constexpr std::array<StopBitsCode, 3> kStopBits{{
    {0, QSerialPort::OneStop},
    {1, QSerialPort::OneAndHalfStop},
    {2, QSerialPort::TwoStop},
}};

struct HandshakeFlow
{
    THandshake handShake;
    std::optional<QSerialPort::FlowControl> flowControl;
};
// DSRDTR has a row whose flow control is nullopt, so flowControlFor returns nullopt for it, just
// as for a handshake with no row, and applyLineSettings rejects both.
constexpr std::array<HandshakeFlow, 4> kHandshakes{{
    {THandshake::none, QSerialPort::NoFlowControl},
    {THandshake::XOnXOff, QSerialPort::SoftwareControl},
    {THandshake::CTSRTS, QSerialPort::HardwareControl},
    {THandshake::DSRDTR, std::nullopt},
}};

// Pairs the setting's name with the driver's error text, e.g. "speed: " followed by errorString().
QString refused(const char* what, const QSerialPort& port)
{
    return QLatin1String(what) + QStringLiteral(": ") + port.errorString();
}

} // namespace

std::optional<QSerialPort::DataBits> dataBitsFor(quint16 bitPerByte)
{
    for (const DataBitsCode& row : kDataBits)
        if (row.bits == (bitPerByte & 0xFF))
            return row.dataBits;
    return std::nullopt;
}

std::optional<QSerialPort::Parity> parityFor(quint16 code)
{
    for (const ParityCode& row : kParities)
        if (row.code == (code & 0xFF))
            return row.parity;
    return std::nullopt;
}

std::optional<QSerialPort::StopBits> stopBitsFor(quint16 code)
{
    for (const StopBitsCode& row : kStopBits)
        if (row.code == (code & 0xFF))
            return row.stopBits;
    return std::nullopt;
}

std::optional<QSerialPort::FlowControl> flowControlFor(THandshake handShake)
{
    for (const HandshakeFlow& row : kHandshakes)
        if (row.handShake == handShake)
            return row.flowControl;
    return std::nullopt;
}

bool applyLineSettings(QSerialPort& port, const LineSettings& settings, QString* why)
{
    // Every failure goes through here, so `why` is written only when false is returned, and only
    // if the caller passed a pointer.
    auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const auto dataBits = dataBitsFor(settings.bitPerByte);
    const auto parity = parityFor(settings.parity);
    const auto stopBits = stopBitsFor(settings.stopBit);
    const auto flowControl = flowControlFor(settings.handShake);
    if (!dataBits)
        return fail(QStringLiteral("data bits ") + QString::number(settings.bitPerByte));
    if (!parity)
        return fail(QStringLiteral("parity ") + QString::number(settings.parity));
    if (!stopBits)
        return fail(QStringLiteral("stop bits ") + QString::number(settings.stopBit));
    if (!flowControl)
        return fail(QStringLiteral("DSR/DTR handshake not available"));
    // A zero or negative speed is refused before the driver sees it.
    if (settings.baud <= 0 || !port.setBaudRate(settings.baud))
        return fail(refused("speed", port));
    if (!port.setDataBits(*dataBits))
        return fail(refused("data bits", port));
    if (!port.setParity(*parity))
        return fail(refused("parity", port));
    if (!port.setStopBits(*stopBits))
        return fail(refused("stop bits", port));
    if (!port.setFlowControl(*flowControl))
        return fail(refused("flow control", port));
    // The lines start off, as after every fresh configuration; the link
    // switches them on once the port is configured.
    port.setDataTerminalReady(false);
    // Under hardware flow control RTS belongs to the handshake, so it is left alone.
    if (*flowControl != QSerialPort::HardwareControl)
        port.setRequestToSend(false);
    // The results of the DTR and RTS switches are not checked. Any error they left on the port is
    // cleared, so configuration ends without a pending error.
    if (port.error() != QSerialPort::NoError)
        port.clearError();
    return true;
}

} // namespace fluxport::link
