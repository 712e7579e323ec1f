#pragma once
// Flue gas of NX41 mode, kind 2. Body layout (1-based):
//   14-15 fuel index (0-based)   17-19 O2BEZUG x10
//   21-24 T-VL x10    25-27 O2-VL x10    28-32 T-G x10    33-35 O2 x10
//   36-40 CO          41-45 CO-0         46-50 CO_Norm_MgkWh
//   51-53 CO2 x10     54-57 qA x10       58-61 Eta x10    63-66 TTAU x10
//   67-70 LAMBDA x100 71-76 P x1000      77-79 TKESSEL
//   80-82 RUSSZ x10   83-85 RUSSZ.2 x10  86-88 RUSSZ.3 x10  89-91 RUSSZ.MW x10
//   92 OELDERIV (yes/no, blank when absent)
//   93 mean-value flag (1 with an averaging period)
//   107 mass mode (0 mg/Nm3, 1 mg/MJ, 2 mg/kWh)
//   108 averaging digit (0 AVG_30, 3 AVG_900, 5 AVG_1800, 1 AVG_NONE)
//   109-113 NO       114-118 NO_Norm
// Annular-gap, CO and visual-check values go into one extension record
// (ExtensionNx41Record); without them the measurement has none.

#include "simulator/records/MeasurementBody.h"

namespace fluxport::sim {

KindOutput encodeFlueGasNx41(const Measurement& m, int firstExtension, EncodeErrors& errors);

} // namespace fluxport::sim
