/*
 * Queues measurements and forwards them to the target in arrival order; a failure caught during a
 * quiet hand-on is kept and rethrown by the next add or hand-on.
 */
#include "acquisition/measurements/DeferredMeasurementSink.h"

#include <utility>

namespace fluxport::acquisition {

DeferredMeasurementSink::DeferredMeasurementSink(MeasurementSink& target)
    : m_target(target)
{}

void DeferredMeasurementSink::addMeasurement(const DecodedMeasurement& m)
{
    rethrowKept();
    // A full queue is handed on first: with 8 waiting, the ninth sends the eight on before it
    // waits.
    if (m_waiting.size() >= kMaxWaiting)
        handOn();
    m_waiting.push_back(m);
}

void DeferredMeasurementSink::handOn()
{
    rethrowKept();
    while (!m_waiting.empty()) {
        m_target.addMeasurement(m_waiting.front());
        // Popped only after the target took it, so a measurement that throws stays at the front
        // with those behind it.
        m_waiting.pop_front();
    }
}

void DeferredMeasurementSink::handOnQuietly() noexcept
{
    // While a failure is kept, nothing more is handed on until it has been rethrown.
    if (m_failure)
        return;
    try {
        handOn();
    } catch (...) {
        m_failure = std::current_exception();
    }
}

void DeferredMeasurementSink::rethrowKept()
{
    if (!m_failure)
        return;
    // Thrown once: the fetch ends with it; a later call finds what is left.
    std::exception_ptr failure = std::exchange(m_failure, nullptr);
    std::rethrow_exception(failure);
}

} // namespace fluxport::acquisition
