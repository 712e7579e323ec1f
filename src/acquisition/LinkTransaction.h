#pragma once
// The link's command transaction in the form the record readers take: one
// call of InstrumentLink::Tda, its answer and whether TdaError stayed clear.

#include "acquisition/measurements/MeasurementContext.h"

namespace fluxport::link {
class InstrumentLink;
}

namespace fluxport::acquisition {

// A Transaction over `link` (which must outlive it). The answer is whatever
// the link holds after Tda, also after a failure (then partial or empty).
Transaction linkTransaction(link::InstrumentLink& link);

} // namespace fluxport::acquisition
