#pragma once
// Pressure test of NX41 mode, kind 9. Body layout:
//   14    rating: 1 OK, 0 NICHTOK, blank when absent (the PC reads that as
//         NICHTOK; it shows "-" only when position 13, the last minute digit,
//         is blank)
//   17-18 number of readings (2 to 91)
//   20-99 readings 1 to 20 (PressurePoints)
// Readings 21 to 91 lie in three extension records named by the header; a
// profile may name fewer (`extensionCount`), readings beyond them are then
// left out.

#include "simulator/records/MeasurementBody.h"

namespace fluxport::sim {

KindOutput encodePressureTestNx41(const Measurement& m, int firstExtension, EncodeErrors& errors);

} // namespace fluxport::sim
