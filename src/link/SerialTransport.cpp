/*
 * Adapts a TSerial port to the ByteTransport interface. TSerial's events become the transport's
 * signals. Opening runs Open, then Init, then raises DTR and RTS. Bytes read from the port pile up
 * in m_in until consume drops them from the front.
 */
#include "link/SerialTransport.h"

#include "link/TSerial.h"

namespace fluxport::link {

SerialTransport::SerialTransport(TSerial& port, QObject* parent)
    : ByteTransport(parent)
    , m_port(port)
{
    TSerial::Events events;
    // A new Open drops what the previous line left unread, so stale bytes never precede the next
    // answer.
    events.opened = [this] { m_in.clear(); };
    events.bytesQueued = [this] { emit bytesArrived(); };
    events.lineLost = [this](const QString& reason) { emit lost(reason); };
    m_port.setEvents(std::move(events));
}

SerialTransport::~SerialTransport()
{
    // The handlers capture this, so they are emptied before the object goes and the port can no
    // longer call into it.
    m_port.setEvents({});
}

bool SerialTransport::open()
{
    // Already open counts as success; TSerial::Open would set Error when ComOpen is true.
    if (m_port.ComOpen)
        return true;
    m_port.Open();
    if (m_port.Error)
        return false;
    m_port.Init();
    if (m_port.Error)
        return false;
    m_port.SetDTR(true);
    m_port.SetRts(true);
    return true;
}

void SerialTransport::close()
{
    m_port.Close();
}

bool SerialTransport::isOpen() const
{
    return m_port.ComOpen;
}

ByteTransport::Write SerialTransport::write(const QByteArray& bytes)
{
    // The outcome of a serial write decides nothing: what does not reach the
    // instrument goes unanswered.
    m_port.Transmitt(bytes.constData(), static_cast<quint32>(bytes.size()));
    return Write::Written;
}

QByteArrayView SerialTransport::received()
{
    // Only what is queued now; never waits.
    if (const quint32 queued = m_port.GetReceiveBuffer()) {
        const qsizetype had = m_in.size();
        // Grows m_in by the queued count, then trims it to what Receive delivered: with 4 bytes
        // kept and 10 queued but 7 read, m_in ends at 11.
        m_in.resize(had + queued);
        const quint32 got = m_port.Receive(m_in.data() + had, queued);
        m_in.resize(had + got);
    }
    return m_in;
}

void SerialTransport::consume(qsizetype count)
{
    m_in.remove(0, count);
}

bool SerialTransport::lineLost() const
{
    return m_port.lineLost();
}

QString SerialTransport::lineName() const
{
    return m_port.devicePath();
}

QString SerialTransport::errorString() const
{
    return m_port.errorString();
}

} // namespace fluxport::link
