#pragma once
// The device control block the Windows serial driver is configured with, as
// plain values: built from TSerial's line settings the way the instrument
// software always built it, so the exact block can be checked on any system.
// Win32Serial copies it into the system's DCB.

#include "link/LineSettings.h"

#include <QtGlobal>

namespace fluxport::link {

// Bits of the packed flag word of the block.
namespace dcb {
inline constexpr quint32 binary = 0x0001;           // bit 0
inline constexpr quint32 parityCheck = 0x0002;      // bit 1
inline constexpr quint32 outxCtsFlow = 0x0004;      // bit 2
inline constexpr quint32 outxDsrFlow = 0x0008;      // bit 3
inline constexpr quint32 dtrControlMask = 0x0030;   // bits 4-5
inline constexpr quint32 dtrHandshake = 0x0020;     // DTR control 2
inline constexpr quint32 dsrSensitivity = 0x0040;   // bit 6
inline constexpr quint32 txContinueOnXoff = 0x0080; // bit 7
inline constexpr quint32 outX = 0x0100;             // bit 8
inline constexpr quint32 inX = 0x0200;              // bit 9
inline constexpr quint32 errorChar = 0x0400;        // bit 10
inline constexpr quint32 discardNull = 0x0800;      // bit 11
inline constexpr quint32 rtsControlMask = 0x3000;   // bits 12-13
inline constexpr quint32 rtsHandshake = 0x2000;     // RTS control 2
inline constexpr quint32 abortOnError = 0x4000;     // bit 14
// What SetRts / SetDTR switch: the control field 1, "line on".
inline constexpr quint32 RTS_flag = 0x1000;
inline constexpr quint32 DTR_flag = 0x0010;
} // namespace dcb

struct DeviceControlBlock
{
    quint32 baudRate = 0;
    quint8 byteSize = 0;
    quint8 parity = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
    quint8 stopBits = 0; // 0 one, 1 one and a half, 2 two
    quint16 xonLim = 0;
    quint16 xoffLim = 0;
    char xonChar = 0;
    char xoffChar = 0;
    char errorChar = 0;
    char eofChar = 0;
    char evtChar = 0;
    quint32 flags = 0;

    bool operator==(const DeviceControlBlock&) const = default;
};

// The whole block for `settings`: speed, the low bytes of data bits, parity
// and stop-bit codes; XON 0x11, XOFF 0x13, error character '?', end-of-file
// 0x1A; XON limit a quarter of `queueSize`, XOFF limit the rest; flags
// rebuilt from scratch (binary always, parity checking with parity, CTS/RTS,
// DSR/DTR or XON/XOFF flow control by the handshake, error character when
// `binaryMode` is false), so DTR and RTS are off unless a handshake drives
// them.
DeviceControlBlock deviceControlBlock(const LineSettings& settings, quint32 queueSize,
                                      bool binaryMode);

// How long a write of `bytes` may take on a line configured with `block`
// before it counts as failed, in milliseconds: twice the time the
// characters take on the wire (start bit, data bits, parity bit, stop bits
// at the block's speed; 9600 bit/s when it has none) plus one second for the
// driver. A driver that stalls (a port whose far end takes nothing, a
// virtual COM port of a dead radio link) so ends in the write-failure path
// instead of holding the program.
quint32 writeTimeLimitMs(qint64 bytes, const DeviceControlBlock& block);

// `flags` with the control field of one modem line set to "on" (`on`) or
// cleared; `lineFlag` is dcb::RTS_flag or dcb::DTR_flag.
quint32 withModemLine(quint32 flags, quint32 lineFlag, bool on);

} // namespace fluxport::link
