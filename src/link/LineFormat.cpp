#include "link/LineFormat.h"

namespace fluxport::link {

QByteArray toLineBytes(const QString& s)
{
    QByteArray bytes;
    bytes.reserve(s.size());
    for (const QChar c : s)
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    return bytes;
}

} // namespace fluxport::link
