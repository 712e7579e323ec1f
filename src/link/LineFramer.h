#pragma once
// The middle layer of the link: answer lines out of the bytes a transport
// received. Where a line ends is the transport's (ByteTransport::Traits::
// lineEnd): at the first carriage return, the bytes behind it staying with
// the transport for the next line, or once what arrived ends with one. A
// carriage return alone is an empty line on every transport. Consuming is
// the framer's only effect on the transport.

#include <QByteArray>

#include <optional>

namespace fluxport::link {

class ByteTransport;

class LineFramer
{
public:
    // `transport` must outlive the framer.
    explicit LineFramer(ByteTransport& transport)
        : m_transport(transport)
    {}

    // The next complete line without its terminator, taken from the
    // transport; nullopt while none is complete.
    std::optional<QByteArray> takeLine();
    // What arrived of a line that is not complete, taken from the transport.
    QByteArray takeRest();
    // Drops everything the transport received.
    void discard();

    // The last byte taken since forgetLastByte: the terminator after a line,
    // 0 when nothing was taken.
    quint8 lastByte() const { return m_lastByte; }
    void forgetLastByte() { m_lastByte = 0; }

private:
    ByteTransport& m_transport;
    quint8 m_lastByte = 0;
};

} // namespace fluxport::link
