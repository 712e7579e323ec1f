/*
 * Draws and redraws one status line on a terminal stream from a job's status and progress calls.
 * setStatus and setProgress update the phase and the counts, then call draw, which throttles
 * repaints by the clock unless forced. The pace for the time-left estimate starts at the first
 * counted item and restarts when the total changes. clear erases the line so that other output can
 * follow.
 */
#include "app/core/ConsoleProgress.h"

#include "app/core/PhaseTimings.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <memory>

namespace fluxport::app {

namespace {

constexpr qint64 kRepaintMs = 100;

// Erases from the cursor to the end of the line.
constexpr char kEraseLine[] = "\x1b[K";

QString minutesAndSeconds(qint64 ms)
{
    // Rounds up to whole seconds: 1 ms gives "0:01", 61000 ms gives "1:01".
    const qint64 seconds = (ms + 999) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString progressLine(const QString& phase, int done, int total, int firstDone, qint64 elapsedMs)
{
    if (total <= 0)
        return phase;
    const int clamped = std::clamp(done, 0, total);
    QString line = QStringLiteral("%1 - %2 of %3 (%4 %)")
                       .arg(phase)
                       .arg(clamped)
                       .arg(total)
                       .arg(static_cast<int>(qint64(clamped) * 100 / total));
    const int paced = clamped - firstDone;
    if (firstDone >= 0 && paced > 0 && elapsedMs > 0) {
        // Example: elapsed 4000 ms, firstDone 5, done 13, total 20 gives paced 8 and left 4000*7/8
        // = 3500 ms, shown as "0:04".
        const qint64 left = elapsedMs * (total - clamped) / paced;
        line += QStringLiteral(", %1 left").arg(minutesAndSeconds(left));
    }
    return line;
}

ConsoleProgress::ConsoleProgress(QTextStream& out, Clock clock)
    : m_out(out)
    , m_clock(std::move(clock))
{
    if (!m_clock) {
        // Held by shared_ptr so that the lambda can be copied into std::function.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_clock = [timer] { return timer->elapsed(); };
    }
}

void ConsoleProgress::setStatus(const QString& text)
{
    if (text == m_phase)
        return;
    // "Messungen: 12" after "Messungen: 11" is the same step: no reason to
    // repaint sooner than the pace allows.
    const bool newStep = PhaseTimings::stepOf(text) != PhaseTimings::stepOf(m_phase);
    m_phase = text;
    draw(newStep);
}

void ConsoleProgress::setProgress(int done, int total)
{
    // Resetting firstDone makes the next counted run start a fresh pace; m_done is kept.
    if (total <= 0) {
        // The job's frame is done with the counted work.
        m_total = 0;
        m_firstDone = -1;
        return;
    }
    if (m_firstDone < 0 || total != m_total) {
        m_firstDone = done;
        m_firstMs = m_clock();
    }
    m_done = done;
    m_total = total;
    // Forced when the count reaches the total, so the final count is always drawn.
    draw(done >= total);
}

void ConsoleProgress::clear()
{
    if (!m_shown)
        return;
    m_out << '\r' << kEraseLine;
    m_out.flush();
    m_shown = false;
}

void ConsoleProgress::draw(bool force)
{
    const qint64 now = m_clock();
    // The first draw, and every draw after clear, always happens because m_shown is false.
    if (!force && m_shown && m_lastDrawMs >= 0 && now - m_lastDrawMs < kRepaintMs)
        return;
    m_lastDrawMs = now;
    m_out << '\r'
          << progressLine(m_phase, m_done, m_total, m_firstDone,
                          m_firstDone < 0 ? 0 : now - m_firstMs)
          << kEraseLine;
    m_out.flush();
    m_shown = true;
}

} // namespace fluxport::app
