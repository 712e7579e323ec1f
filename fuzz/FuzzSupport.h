#pragma once
// Helpers shared by the fuzz targets: how a target states what must hold for
// every input, and how it cuts its input into the answers or texts it feeds
// to the code under test.
//
// A broken property aborts with a message on stderr, so libFuzzer keeps the
// input as a crash and the message says which property broke.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fluxport::fuzz {

[[noreturn]] inline void fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

// Like assert(), but also in release builds, where the fuzzers run.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::fluxport::fuzz::fail(#condition, __FILE__, __LINE__);                                \
    } while (false)

// The input as the bytes it is, shared (no copy).
inline QByteArray inputBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                   static_cast<qsizetype>(size));
}

// Answer lines as the serial link delivers them: each byte one character
// (Latin-1), and a CR ends a line, so an answer never holds one. `bytes` is
// cut at every CR; the part after the last CR is the last answer.
inline QList<QString> answerLines(QByteArrayView bytes)
{
    QList<QString> lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype cr = bytes.indexOf('\r', start);
        if (cr < 0) {
            lines.append(QString::fromLatin1(bytes.sliced(start)));
            return lines;
        }
        lines.append(QString::fromLatin1(bytes.sliced(start, cr - start)));
        start = cr + 1;
    }
}

// Arbitrary UTF-16 texts, unpaired surrogates and controls included: the
// bytes are read as little-endian 16-bit code units, and the pair of units
// FFFF FFFE separates the texts (either unit alone stays in its text). An
// odd last byte is dropped.
inline QList<QString> utf16Texts(QByteArrayView bytes)
{
    QList<QString> texts(1);
    const qsizetype units = bytes.size() / 2;
    const auto unitAt = [bytes](qsizetype i) {
        return static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                     static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    };
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t unit = unitAt(i);
        if (unit == 0xFFFF && i + 1 < units && unitAt(i + 1) == 0xFFFE) {
            texts.append(QString());
            ++i;
        } else {
            texts.last().append(QChar(unit));
        }
    }
    return texts;
}

} // namespace fluxport::fuzz
