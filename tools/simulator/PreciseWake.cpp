/*
 * Arms a one-shot wake-up on Linux through a non-blocking monotonic timerfd, whose readability a
 * QSocketNotifier reports. Elsewhere, or when the timerfd cannot be created or set, it uses a
 * single-shot precise QTimer. Both paths end in expire(), which emits fired only while m_active is
 * set.
 */
#include "simulator/PreciseWake.h"

#include <QSocketNotifier>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace fluxport::sim {

PreciseWake::PreciseWake(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PreciseWake::expire);
#ifdef Q_OS_LINUX
    m_fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
            std::uint64_t expirations = 0;
            // Reading the expiration count drains the descriptor, so the notifier stops reporting
            // it.
            if (::read(m_fd, &expirations, sizeof expirations) == sizeof expirations)
                expire();
        });
    }
#endif
}

PreciseWake::~PreciseWake()
{
    m_notifier.reset();
#ifdef Q_OS_LINUX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

void PreciseWake::start(qint64 nanoseconds)
{
    m_active = true;
#ifdef Q_OS_LINUX
    if (m_fd >= 0) {
        // A zero it_value would disarm the timer: wake one nanosecond on.
        const qint64 ns = std::max<qint64>(1, nanoseconds);
        itimerspec when{};
        when.it_value.tv_sec = static_cast<time_t>(ns / kNsPerSecond);
        when.it_value.tv_nsec = static_cast<long>(ns % kNsPerSecond);
        if (::timerfd_settime(m_fd, 0, &when, nullptr) == 0)
            return;
    }
#endif
    // Rounds up so the wake never comes early: 1,500,000 ns becomes 2 ms.
    m_timer.start(static_cast<int>((std::max<qint64>(0, nanoseconds) + kNsPerMs - 1) / kNsPerMs));
}

void PreciseWake::expire()
{
    if (!m_active)
        return;
    m_active = false;
    emit fired();
}

} // namespace fluxport::sim
