/*
 * Wraps another status sink and prints one timing line per step. A new step starts whenever the
 * status text, with its trailing counter removed, changes. Starting a step resets its counters and
 * takes wall and CPU start points. The step's line is printed when the next step begins, when
 * finish() runs, or when the sink is destroyed.
 */
#include "app/core/PhaseTimings.h"

#include <QTextStream>

namespace fluxport::app {

PhaseTimings::PhaseTimings(common::StatusSink& inner, QTextStream& out)
    : m_inner(inner)
    , m_out(out)
{
    beginStep(QStringLiteral("Start"));
}

PhaseTimings::~PhaseTimings()
{
    finish();
}

QString PhaseTimings::stepOf(const QString& text)
{
    qsizetype end = text.size();
    // Digits and blanks are stripped from the end, so "Kunden: 12" gives "Kunden:" and an
    // all-digit text gives an empty step.
    while (end > 0 && (text.at(end - 1).isDigit() || text.at(end - 1) == u' '))
        --end;
    return text.left(end);
}

void PhaseTimings::setStatus(const QString& text)
{
    const QString step = stepOf(text);
    // After finish(), m_running is false, so the next status begins a new step even when its text
    // matches the last one.
    if (!m_running || step != m_step) {
        endStep();
        beginStep(step);
    }
    m_inner.setStatus(text);
}

void PhaseTimings::setProgress(int done, int total)
{
    m_inner.setProgress(done, total);
}

void PhaseTimings::finish()
{
    endStep();
}

void PhaseTimings::beginStep(const QString& step)
{
    m_step = step;
    m_transactions = 0;
    m_turnaroundNs = 0;
    m_turnarounds = 0;
    m_running = true;
    m_cpu = std::clock();
    m_wall.start();
}

void PhaseTimings::endStep()
{
    // Prevents a step from being printed twice, for example when finish() is followed by the
    // destructor.
    if (!m_running)
        return;
    m_running = false;
    const double wall = static_cast<double>(m_wall.nsecsElapsed()) / 1e9;
    const double cpu = static_cast<double>(std::clock() - m_cpu) / CLOCKS_PER_SEC;
    const double turnaround = static_cast<double>(m_turnaroundNs) / 1e9;
    m_out << QStringLiteral("fluxport timing: %1 s wall, %2 s CPU, %3 transactions, %4 s "
                            "turnaround over %5: %6\n")
                 .arg(wall, 0, 'f', 4)
                 .arg(cpu, 0, 'f', 4)
                 .arg(m_transactions)
                 .arg(turnaround, 0, 'f', 4)
                 .arg(m_turnarounds)
                 .arg(m_step);
    m_out.flush();
}

} // namespace fluxport::app
