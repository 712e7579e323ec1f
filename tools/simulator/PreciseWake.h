#pragma once
// A one-shot wake-up of the event loop after a delay given in nanoseconds,
// for the paced line: a millisecond timer would let every answer end up to
// a millisecond late, which adds up over tens of thousands of commands.
// On Linux a monotonic timerfd watched by the event loop; elsewhere a
// precise QTimer (the delay rounded up to whole milliseconds).
//
// Timers only, no sleeping. `fired` is emitted from the event loop, never
// from start(). Single-threaded (the thread that created it).

#include <QObject>
#include <QTimer>

#include <memory>

class QSocketNotifier;

namespace fluxport::sim {

inline constexpr qint64 kNsPerSecond = 1'000'000'000;
inline constexpr qint64 kNsPerMs = 1'000'000;

class PreciseWake : public QObject
{
    Q_OBJECT
public:
    explicit PreciseWake(QObject* parent = nullptr);
    ~PreciseWake() override;

    // (Re)arms the wake-up `nanoseconds` from now (0 or less: at the next
    // turn of the event loop). A pending wake-up is replaced.
    void start(qint64 nanoseconds);
    bool isActive() const { return m_active; }

signals:
    void fired();

private:
    void expire();

    bool m_active = false;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_timer;
};

} // namespace fluxport::sim
