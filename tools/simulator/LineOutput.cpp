#include "simulator/LineOutput.h"

#include <QPointer>

#include <algorithm>

namespace fluxport::sim {

namespace {
constexpr qint64 kBitsPerByte = 10; // start bit, 8 data bits, stop bit
} // namespace

LineOutput::LineOutput(QObject* parent)
    : QObject(parent)
{
    connect(&m_wake, &PreciseWake::fired, this, &LineOutput::pump);
    m_clock.start();
}

void LineOutput::setBaud(int bitsPerSecond)
{
    m_baud = std::max(0, bitsPerSecond);
}

qint64 LineOutput::byteNs() const
{
    return m_baud > 0 ? kBitsPerByte * kNsPerSecond / m_baud : 0;
}

void LineOutput::send(const QByteArray& bytes, int pauseMs, qint64 notBeforeNs)
{
    enqueue({bytes, std::max(0, pauseMs), false, notBeforeNs});
}

void LineOutput::hangUpWhenSent()
{
    enqueue({{}, 0, true, 0});
}

void LineOutput::bringUp()
{
    m_queue.clear();
    m_headStarted = false;
    m_down = false;
}

void LineOutput::enqueue(Segment segment)
{
    if (m_down)
        return;
    if (m_queue.empty()) {
        m_headSince = m_clock.nsecsElapsed();
        m_headStarted = false;
    }
    m_queue.push_back(std::move(segment));
    if (!m_wake.isActive())
        m_wake.start(0);
}

void LineOutput::wakeIn(qint64 nanoseconds)
{
    m_wake.start(nanoseconds);
}

void LineOutput::pump()
{
    // A receiver may react to bytesOut by sending the next command, or by
    // deleting the instrument.
    const QPointer<LineOutput> alive(this);
    while (!m_queue.empty()) {
        const qint64 now = m_clock.nsecsElapsed();
        Segment& head = m_queue.front();
        if (!m_headStarted) {
            const qint64 due = std::max(m_headSince, head.notBeforeNs) + head.pauseMs * kNsPerMs;
            if (now < due) {
                wakeIn(due - now);
                return;
            }
            if (head.hangUp) {
                m_queue.clear();
                m_down = true;
                emit hungUp();
                return;
            }
            m_headStarted = true;
            // Paced bytes are due from when the segment was; a late timer
            // must not push the rest of the line back.
            m_headStart = m_baud > 0 ? due : now;
            m_headSent = 0;
        }
        qsizetype complete = head.bytes.size();
        if (m_baud > 0) {
            const qint64 bytesSoFar = (now - m_headStart) * m_baud / (kBitsPerByte * kNsPerSecond);
            // Whole packets only, but the segment's last byte at once.
            if (bytesSoFar < complete)
                complete = bytesSoFar / LineOutput::kPacketBytes * LineOutput::kPacketBytes;
        }
        if (complete > m_headSent) {
            const QByteArray chunk = head.bytes.mid(m_headSent, complete - m_headSent);
            m_headSent = complete;
            emit bytesOut(chunk);
            if (!alive || m_down)
                return;
        }
        Segment& current = m_queue.front();
        if (m_headSent < current.bytes.size()) {
            const qsizetype packetEnd =
                std::min(current.bytes.size(), m_headSent + LineOutput::kPacketBytes);
            const qint64 nextDone = m_headStart + packetEnd * kBitsPerByte * kNsPerSecond / m_baud;
            wakeIn(nextDone - m_clock.nsecsElapsed());
            return;
        }
        // The line is free from the moment the last bit left.
        const qint64 freeFrom =
            m_baud > 0 ? m_headStart + current.bytes.size() * kBitsPerByte * kNsPerSecond / m_baud
                       : m_clock.nsecsElapsed();
        m_queue.pop_front();
        m_headStarted = false;
        m_headSince = freeFrom;
    }
}

} // namespace fluxport::sim
