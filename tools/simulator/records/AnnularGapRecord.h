#pragma once
// Annular-gap measurement of the older instruments, kind 6. Body layout:
//   14-16 O2 x10   17-19 O2-Diff x10   20-23 CO-VL   24-28 P-Ring x100

#include "simulator/records/MeasurementBody.h"

namespace fluxport::sim {

KindOutput encodeAnnularGap(const Measurement& m, int firstExtension, EncodeErrors& errors);

} // namespace fluxport::sim
