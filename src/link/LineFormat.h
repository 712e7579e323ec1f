#pragma once
// The line format of the instrument protocol on the serial link: one command
// line out, one answer line back, each ended by one carriage return; one byte
// per character and no other framing (no length, no checksum, no line feed).

#include <QByteArray>
#include <QChar>
#include <QString>

namespace fluxport::link {

inline constexpr quint8 kLineTerminator = 0x0D;

// Ticks of the 100 ms time-out timers an answer line may take, counted from
// the moment the command was sent; arriving bytes do not restart the wait.
inline constexpr int kAnswerTimeoutTicks = 10;
// Ticks a drain of the receive queue lasts (ClearAnswer, Clearrs232).
inline constexpr int kDrainTicks = 1;
// Period of the link's time-out timer.
inline constexpr int kTimeoutTimerMs = 100;

// One byte per UTF-16 code unit: its low 8 bits (U+00E4 -> 0xE4, U+20AC -> 0xAC).
QByteArray toLineBytes(const QString& s);

// The character with the byte's code (0xE4 -> U+00E4).
inline QChar fromLineByte(quint8 b)
{
    return QChar(static_cast<char16_t>(b));
}

} // namespace fluxport::link
