/*
 * Turns line settings into the plain control block, derives from a block the time a write may
 * take, and sets or clears one modem line in a flag word. deviceControlBlock starts the flag word
 * from dcb::binary alone, so no earlier line bits survive.
 */
#include "link/win32/DeviceControlBlock.h"

namespace fluxport::link {

DeviceControlBlock deviceControlBlock(const LineSettings& settings, quint32 queueSize,
                                      bool binaryMode)
{
    DeviceControlBlock block;
    block.baudRate = static_cast<quint32>(settings.baud);
    // Only the low byte of each code is kept: a value of 0x108 becomes 8.
    block.byteSize = static_cast<quint8>(settings.bitPerByte & 0xFF);
    block.parity = static_cast<quint8>(settings.parity & 0xFF);
    block.stopBits = static_cast<quint8>(settings.stopBit & 0xFF);
    block.xonChar = 0x11;
    block.xoffChar = 0x13;
    block.errorChar = '?';
    block.eofChar = 0x1A;
    block.evtChar = 0;
    // With queueSize 4096 the XON limit is 1024 and the XOFF limit 3072; the casts wrap limits
    // above 65535.
    block.xonLim = static_cast<quint16>(queueSize / 4);
    block.xoffLim = static_cast<quint16>(queueSize - queueSize / 4);

    const THandshake hs = settings.handShake;
    quint32 flags = dcb::binary;
    if (settings.parity != 0)
        flags |= dcb::parityCheck;
    if (hs == THandshake::CTSRTS)
        flags |= dcb::outxCtsFlow | dcb::rtsHandshake;
    if (hs == THandshake::DSRDTR)
        flags |= dcb::outxDsrFlow | dcb::dtrHandshake | dcb::dsrSensitivity;
    if (hs == THandshake::XOnXOff)
        flags |= dcb::outX | dcb::inX;
    if (!binaryMode)
        flags |= dcb::errorChar;
    block.flags = flags;
    return block;
}

quint32 writeTimeLimitMs(qint64 bytes, const DeviceControlBlock& block)
{
    constexpr quint64 kDriverMarginMs = 1000;
    constexpr quint64 kMaxMs = 24 * 60 * 60 * 1000;
    const quint64 baud = block.baudRate > 0 ? block.baudRate : 9600;
    const quint64 dataBits = block.byteSize > 0 ? block.byteSize : 8;
    // In half bits: 1.5 stop bits (code 1) are three halves.
    const quint64 stopHalfBits = block.stopBits == 0 ? 2 : block.stopBits == 1 ? 3 : 4;
    const quint64 halfBitsPerChar = 2 * (1 + dataBits + (block.parity != 0 ? 1 : 0)) + stopHalfBits;
    // A count beyond any write keeps the product below 2^64.
    const quint64 count = static_cast<quint64>(qBound<qint64>(0, bytes, qint64{1} << 40));
    // Twice the wire time (count * halfBits / 2 bits, doubled), in ms, rounded up.
    const quint64 wireMs2 = (count * halfBitsPerChar * 1000 + baud - 1) / baud;
    // Capped at one day.
    return static_cast<quint32>(qMin(wireMs2 + kDriverMarginMs, kMaxMs));
}

quint32 withModemLine(quint32 flags, quint32 lineFlag, bool on)
{
    // Only the given bit changes: clearing RTS_flag (0x1000) leaves an RTS handshake value
    // (0x2000) in place.
    return on ? flags | lineFlag : flags & ~lineFlag;
}

} // namespace fluxport::link
