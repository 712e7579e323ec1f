#pragma once
// Emission-ordinance flue gas of the older instruments, kind 1. Body layout:
//   14-15 fuel index (0-based)
//   19-22 T-VL x10    23-26 T-G x10     27-29 O2 x10      30-34 CO
//   35-38 NO          39-43 P x100      44-46 CO2 x10     47-50 NOx
//   51-54 qA x10      55-58 Eta x10     59-61 TKessel
//   62-63 Russz.1 x10 64-65 Russz.2 x10 66-67 Russz.3 x10 68-69 Russz.MW x10
//   70 Ölderiv. (yes/no, blank when absent)   71-74 CO-0   75-78 TTau x10
//   84-86 O2-VL x10   87-89 O2-Diff x10 90-93 CO-Ring     94-98 P-Ring x100
//   99-102 qA-B x10   103-106 Eta-B x10
// "Lambda" is computed by the PC from O2; the averaging is always AVG_30.

#include "simulator/records/MeasurementBody.h"

namespace fluxport::sim {

KindOutput encodeEmission(const Measurement& m, int firstExtension, EncodeErrors& errors);

} // namespace fluxport::sim
