#pragma once
// Pressure test of the older instruments, kind 14. Body layout:
//   14-16 index of the first of its three extension records ("R305" + that
//         index, blank-padded, then the next two)
//   17-18 number of readings (2 to 91)
//   19    rating: 1 OK, 0 NICHTOK, blank when absent
//   20-99 readings 1 to 20 (PressurePoints); 21 to 91 in the extension records

#include "simulator/records/MeasurementBody.h"

namespace fluxport::sim {

KindOutput encodePressureTest(const Measurement& m, int firstExtension, EncodeErrors& errors);

} // namespace fluxport::sim
