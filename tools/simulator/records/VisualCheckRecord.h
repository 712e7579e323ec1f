#pragma once
// Visual check of the older instruments, kind 20. Body layout:
//   14    rating (1 yes, 0 no, blank when absent)
//   15-54 first comment (40 characters)   55-94 second comment (40 characters)

#include "simulator/records/MeasurementBody.h"

namespace fluxport::sim {

KindOutput encodeVisualCheck(const Measurement& m, int firstExtension, EncodeErrors& errors);

} // namespace fluxport::sim
