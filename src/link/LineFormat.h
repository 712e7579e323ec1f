#pragma once
// The line format of the instrument protocol, on every link: one command line
// out, one answer line back, each ended by one carriage return; no other
// framing (no length, no checksum, no line feed). How characters become
// bytes is the link's: one byte per character on the serial line, the ANSI
// code page (Windows-1252) on the Bluetooth LE data profile.

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>

namespace fluxport::link {

inline constexpr quint8 kLineTerminator = 0x0D;

// Ticks of the 100 ms time-out timers an answer line may take on the serial
// link, counted from the moment the command was sent; arriving bytes do not
// restart the wait.
inline constexpr int kAnswerTimeoutTicks = 10;
// Ticks a drain of the receive queue lasts (ClearAnswer, Clearrs232).
inline constexpr int kDrainTicks = 1;
// Period of the link's time-out timer.
inline constexpr int kTimeoutTimerMs = 100;

enum class LineCodec {
    Latin1,     // a character's low 8 bits out; a byte comes back as the character of its code
    Windows1252 // the code page both ways; a character it cannot hold goes out as '?'
};

// Where an answer line ends in what arrived.
enum class LineEnd {
    // At the first terminator; the bytes behind it belong to the next line.
    FirstTerminator,
    // Once what arrived ends with a terminator; a terminator followed by
    // more bytes is part of the line.
    TerminatorLast
};

// One byte per UTF-16 code unit: its low 8 bits (U+00E4 -> 0xE4, U+20AC -> 0xAC).
QByteArray toLineBytes(const QString& s);

// The character with the byte's code (0xE4 -> U+00E4).
inline QChar fromLineByte(quint8 b)
{
    return QChar(static_cast<char16_t>(b));
}

// A line's text as bytes, without the terminator.
QByteArray encodeLine(const QString& s, LineCodec codec);
// A line's bytes (without the terminator) as text.
QString decodeLine(QByteArrayView bytes, LineCodec codec);

} // namespace fluxport::link
