#pragma once
// The line settings of TSerial, in the codes the instrument software has
// always used for them (the codes of the Windows serial API).

#include <QtGlobal>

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

} // namespace fluxport::link
