#pragma once
// The progress of a job on a terminal: one line that the console tool
// rewrites in place ("\r", then the line, then erase to its end) as the job
// goes on, made of the job's status text (the phase, "Kunden: 3"), the work
// done of the whole ("13 of 20"), the percentage and the time left,
// estimated from the pace so far:
//
//   Messungen: 5 - 13 of 20 (65 %), 0:04 left
//
// Only for a terminal: the console tool uses it when its error stream is
// one, and prints nothing of it otherwise. Repaints at most every 100 ms
// (a fetch of 10,000 measurements must not wait for the terminal), a new
// phase at once. clear() takes the line away so that a message or the
// summary stands on a clean line; the next update draws it again.
// Single-threaded.

#include "common/StatusSink.h"

#include <QString>

#include <functional>

class QTextStream;

namespace fluxport::app {

// The text of the line (without "\r" and erase). `elapsedMs` is the time
// since the first work item was counted (`firstDone` then done); the time
// left is extrapolated from it and is left out until there is a pace to go
// by. total 0: the phase alone.
QString progressLine(const QString& phase, int done, int total, int firstDone, qint64 elapsedMs);

class ConsoleProgress : public common::StatusSink
{
public:
    // Milliseconds of a monotonic clock.
    using Clock = std::function<qint64()>;

    // `out` must outlive the sink. An empty clock: a QElapsedTimer.
    explicit ConsoleProgress(QTextStream& out, Clock clock = {});

    void setStatus(const QString& text) override;
    void setProgress(int done, int total) override;

    // Erases the line if one is shown.
    void clear();

private:
    void draw(bool force);

    QTextStream& m_out;
    Clock m_clock;
    QString m_phase;
    int m_done = 0;
    int m_total = 0;
    int m_firstDone = -1;
    qint64 m_firstMs = 0;
    qint64 m_lastDrawMs = -1;
    bool m_shown = false;
};

} // namespace fluxport::app
