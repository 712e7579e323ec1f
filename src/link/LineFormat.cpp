/*
 * Converts a line's text to bytes and back: Windows-1252 through the common code-page helpers,
 * otherwise one low byte per UTF-16 code unit and Latin-1 decoding.
 */
#include "link/LineFormat.h"

#include "common/Cp1252.h"

namespace fluxport::link {

QByteArray toLineBytes(const QString& s)
{
    QByteArray bytes;
    bytes.reserve(s.size());
    for (const QChar c : s)
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    return bytes;
}

QByteArray encodeLine(const QString& s, LineCodec codec)
{
    return codec == LineCodec::Windows1252 ? common::toCp1252(s) : toLineBytes(s);
}

QString decodeLine(QByteArrayView bytes, LineCodec codec)
{
    return codec == LineCodec::Windows1252 ? common::fromCp1252(bytes) : QString::fromLatin1(bytes);
}

} // namespace fluxport::link
