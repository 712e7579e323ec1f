#include "simulator/LineOutput.h"

#include <QPointer>

#include <algorithm>

namespace fluxport::sim {

namespace {
constexpr qint64 kNsPerSecond = 1'000'000'000;
constexpr qint64 kNsPerMs = 1'000'000;
constexpr qint64 kBitsPerByte = 10; // start bit, 8 data bits, stop bit
} // namespace

LineOutput::LineOutput(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LineOutput::pump);
    m_clock.start();
}

void LineOutput::setBaud(int bitsPerSecond)
{
    m_baud = std::max(0, bitsPerSecond);
}

void LineOutput::send(const QByteArray& bytes, int pauseMs)
{
    enqueue({bytes, std::max(0, pauseMs), false});
}

void LineOutput::hangUpWhenSent()
{
    enqueue({{}, 0, true});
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
    if (!m_timer.isActive())
        m_timer.start(0);
}

void LineOutput::wakeIn(qint64 nanoseconds)
{
    m_timer.start(static_cast<int>((std::max<qint64>(0, nanoseconds) + kNsPerMs - 1) / kNsPerMs));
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
            const qint64 due = m_headSince + head.pauseMs * kNsPerMs;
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
            m_headStart = now;
            m_headSent = 0;
        }
        qsizetype complete = head.bytes.size();
        if (m_baud > 0) {
            const qint64 bytesSoFar = (now - m_headStart) * m_baud / (kBitsPerByte * kNsPerSecond);
            complete = std::min<qsizetype>(complete, bytesSoFar);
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
            const qint64 nextDone =
                m_headStart + (m_headSent + 1) * kBitsPerByte * kNsPerSecond / m_baud;
            wakeIn(nextDone - m_clock.nsecsElapsed());
            return;
        }
        m_queue.pop_front();
        m_headStarted = false;
        m_headSince = m_clock.nsecsElapsed();
    }
}

} // namespace fluxport::sim
