#pragma once
// Timings of a job's steps, for benchmarks: a status sink that passes every
// status and progress on to another sink and, each time the status moves to
// a new step, prints how long the step before took. A step is a status text
// without its trailing counter ("Kunden: 1" to "Kunden: 1000" are one step,
// "Kunden:"). Lines go to `out`, one a step:
//
//   fluxport timing: <wall> s wall, <cpu> s CPU, <n> transactions,
//                    <t> s turnaround over <k>: <step>
//
// (one line) <wall> and <cpu> are the step's wall-clock and processor time
// (the whole process, all threads) in seconds, <n> the command transactions
// counted in it (countTransaction), <t> the time this side took between an
// answer and the next command, summed over <k> such gaps (addTurnaround).
// finish() ends the last step; a step ends also when the sink is destroyed.
//
// The console tool uses it when FLUXPORT_TIMINGS=1. Single-threaded.

#include "common/StatusSink.h"

#include <QElapsedTimer>
#include <QString>

#include <ctime>

class QTextStream;

namespace fluxport::app {

class PhaseTimings : public common::StatusSink
{
public:
    // `inner` and `out` must outlive the sink. The first step begins now
    // ("Start").
    PhaseTimings(common::StatusSink& inner, QTextStream& out);
    ~PhaseTimings() override;
    PhaseTimings(const PhaseTimings&) = delete;
    PhaseTimings& operator=(const PhaseTimings&) = delete;

    void setStatus(const QString& text) override;
    void setProgress(int done, int total) override;

    // One command sent to the instrument.
    void countTransaction() { ++m_transactions; }
    // `count` gaps between an answer and the next command, `ns` long together.
    void addTurnaround(qint64 ns, qint64 count)
    {
        m_turnaroundNs += ns;
        m_turnarounds += count;
    }
    // Ends the running step (printed as it is); later statuses begin anew.
    void finish();

    // The step a status text belongs to: the text without trailing digits
    // and blanks ("Messungen: 12" -> "Messungen:").
    static QString stepOf(const QString& text);

private:
    void endStep();
    void beginStep(const QString& step);

    common::StatusSink& m_inner;
    QTextStream& m_out;
    QElapsedTimer m_wall;
    std::clock_t m_cpu = 0;
    QString m_step;
    qint64 m_transactions = 0;
    qint64 m_turnaroundNs = 0;
    qint64 m_turnarounds = 0;
    bool m_running = false;
};

} // namespace fluxport::app
