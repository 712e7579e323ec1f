/*
 * Cuts answer lines out of the transport's received bytes, consuming exactly what it returns and
 * remembering the last byte taken.
 */
#include "link/LineFramer.h"

#include "link/ByteTransport.h"
#include "link/LineFormat.h"

namespace fluxport::link {

std::optional<QByteArray> LineFramer::takeLine()
{
    const LineEnd lineEnd = m_transport.traits().lineEnd;
    const QByteArrayView received = m_transport.received();
    constexpr char terminator = static_cast<char>(kLineTerminator);
    // With FirstTerminator, "12\r34" gives end 2; with TerminatorLast the same bytes give -1 until
    // what arrived ends in a carriage return.
    const qsizetype end = lineEnd == LineEnd::FirstTerminator
                              ? received.indexOf(terminator)
                              : (received.endsWith(terminator) ? received.size() - 1 : -1);
    if (end < 0)
        return std::nullopt;
    QByteArray line = received.first(end).toByteArray();
    // end + 1 also drops the terminator; a lone "\r" gives end 0, an empty line.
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
