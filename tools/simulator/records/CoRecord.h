#pragma once
// CO measurement of the older instruments, kind 5. Body layout:
//   14-16 O2 x10   17-21 CO   22-26 CO-0

#include "simulator/records/MeasurementBody.h"

namespace fluxport::sim {

KindOutput encodeCo(const Measurement& m, int firstExtension, EncodeErrors& errors);

} // namespace fluxport::sim
