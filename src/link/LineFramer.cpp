#include "link/LineFramer.h"

#include "link/ByteTransport.h"
#include "link/LineFormat.h"

namespace fluxport::link {

std::optional<QByteArray> LineFramer::takeLine()
{
    const QByteArrayView received = m_transport.received();
    const qsizetype end = received.indexOf(static_cast<char>(kLineTerminator));
    if (end < 0)
        return std::nullopt;
    QByteArray line = received.first(end).toByteArray();
    m_transport.consume(end + 1);
    m_lastByte = kLineTerminator;
    return line;
}

QByteArray LineFramer::takeRest()
{
    const QByteArrayView received = m_transport.received();
    QByteArray rest = received.toByteArray();
    m_transport.consume(rest.size());
    if (!rest.isEmpty())
        m_lastByte = static_cast<quint8>(rest.back());
    return rest;
}

void LineFramer::discard()
{
    m_transport.consume(m_transport.received().size());
}

} // namespace fluxport::link
