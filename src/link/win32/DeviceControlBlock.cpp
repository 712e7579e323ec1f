#include "link/win32/DeviceControlBlock.h"

namespace fluxport::link {

DeviceControlBlock deviceControlBlock(const LineSettings& settings, quint32 queueSize,
                                      bool binaryMode)
{
    DeviceControlBlock block;
    block.baudRate = static_cast<quint32>(settings.baud);
    block.byteSize = static_cast<quint8>(settings.bitPerByte & 0xFF);
    block.parity = static_cast<quint8>(settings.parity & 0xFF);
    block.stopBits = static_cast<quint8>(settings.stopBit & 0xFF);
    block.xonChar = 0x11;
    block.xoffChar = 0x13;
    block.errorChar = '?';
    block.eofChar = 0x1A;
    block.evtChar = 0;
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

quint32 withModemLine(quint32 flags, quint32 lineFlag, bool on)
{
    return on ? flags | lineFlag : flags & ~lineFlag;
}

} // namespace fluxport::link
