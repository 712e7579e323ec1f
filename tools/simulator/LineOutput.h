#pragma once
// The instrument's transmitter: puts answer bytes on the line over time.
// Bytes never leave synchronously from send(); they are emitted from the
// event loop, after the segment's pause, paced at the baud rate when one is
// set (10 bits a byte, a byte counted once all its bits are out). Timers
// only, no sleeping. A paced segment keeps its schedule from the moment it
// was due: a timer that fires late delays the bytes it emits, never the
// ones after them. Paced bytes are handed on in packets of up to
// kPacketBytes, as a USB serial adapter delivers them; the last byte of a
// segment leaves as soon as it is complete.

#include "simulator/PreciseWake.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>

#include <deque>

namespace fluxport::sim {

class LineOutput : public QObject
{
    Q_OBJECT
public:
    // Bytes per packet on a paced line (the payload of one USB packet).
    static constexpr qsizetype kPacketBytes = 62;

    explicit LineOutput(QObject* parent = nullptr);

    // 0: no pacing (the default).
    void setBaud(int bitsPerSecond);
    int baud() const { return m_baud; }
    // Nanoseconds one byte takes on the line at the baud rate; 0 unpaced.
    qint64 byteNs() const;
    // The transmitter's clock in nanoseconds (for notBeforeNs).
    qint64 nowNs() const { return m_clock.nsecsElapsed(); }

    // Queues `bytes` to start `pauseMs` milliseconds after the line is free
    // for them (the segments before have left) and not before `notBeforeNs`
    // on the transmitter's clock (0: at once).
    void send(const QByteArray& bytes, int pauseMs = 0, qint64 notBeforeNs = 0);
    // Queues the hang-up behind everything queued so far.
    void hangUpWhenSent();
    // True once the hang-up happened; nothing is sent any more.
    bool down() const { return m_down; }
    // The line is up again after a hang-up, with nothing queued.
    void bringUp();

signals:
    void bytesOut(const QByteArray& bytes);
    void hungUp();

private:
    struct Segment
    {
        QByteArray bytes;
        int pauseMs = 0;
        bool hangUp = false;
        qint64 notBeforeNs = 0;
    };
    void enqueue(Segment segment);
    void pump();
    void wakeIn(qint64 nanoseconds);

    std::deque<Segment> m_queue;
    PreciseWake m_wake;
    QElapsedTimer m_clock;
    qint64 m_headSince = 0; // ns: when the head segment got the line
    qint64 m_headStart = 0; // ns: when its first bit left
    bool m_headStarted = false;
    qsizetype m_headSent = 0;
    int m_baud = 0;
    bool m_down = false;
};

} // namespace fluxport::sim
