#pragma once
// Hands measurements on to another sink one step late, so that storing them
// can happen while the instrument is busy answering the next command instead
// of between its answer and that command (see InstrumentLink::
// setWhileWaiting). At most kMaxWaiting measurements wait: adding one more
// hands the waiting ones on first, so nothing piles up when no one calls
// handOnQuietly (a link without that hook).
//
// Errors: handOn() and addMeasurement() throw what the target throws. The
// quiet form, run from inside a transaction's wait, keeps the exception
// instead and rethrows it at the next addMeasurement() or handOn(): the fetch
// fails one record later than it would have, with the same error. The
// measurement that failed and those behind it stay waiting.
//
// Ownership: refers to the target, which must outlive it. Call handOn()
// before the target's rows are read or committed.

#include "acquisition/measurements/MeasurementRows.h"

#include <deque>
#include <exception>

namespace fluxport::acquisition {

class DeferredMeasurementSink : public MeasurementSink
{
public:
    static constexpr std::size_t kMaxWaiting = 8;

    explicit DeferredMeasurementSink(MeasurementSink& target);

    void addMeasurement(const DecodedMeasurement& m) override;
    // Hands every waiting measurement on, in the order they came.
    void handOn();
    // The same, keeping a failure for the next call instead of throwing.
    void handOnQuietly() noexcept;

    std::size_t waiting() const { return m_waiting.size(); }

private:
    void rethrowKept();

    MeasurementSink& m_target;
    std::deque<DecodedMeasurement> m_waiting;
    std::exception_ptr m_failure;
};

} // namespace fluxport::acquisition
