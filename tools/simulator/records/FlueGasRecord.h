#pragma once
// Flue gas of the older instruments, kind 2. Body layout (1-based):
//   14-15 fuel index (0-based, two digits)   16-18 O2BEZUG x10
//   19-22 T-VL x10    23-26 T-G x10    27-29 O2 x10     30-34 CO
//   35-38 NO          39-43 P x100     44-46 CO2 x10    47-50 NOx
//   51-54 qA x10      55-58 Eta x10    59-61 TKESSEL
//   62-63 RUSSZ x10   64-65 RUSSZ.2 x10   66-67 RUSSZ.3 x10   68-69 RUSSZ.MW x10
//   70 OELDERIV (yes/no, blank when absent)        75-78 TTAU x10
//   108-110 O2-VL x10   111 averaging digit (0 none, 1 AVG_30, 2 AVG_NONE,
//   3 AVG_900, 4 AVG_1800)   116-119 QA-B x10   120-123 ETA-B x10
// "LAMBDA" is not stored: the PC computes it from O2.

#include "simulator/records/MeasurementBody.h"

namespace fluxport::sim {

KindOutput encodeFlueGas(const Measurement& m, int firstExtension, EncodeErrors& errors);

} // namespace fluxport::sim
