#pragma once
// Emission-ordinance flue gas of NX41 mode ("44"), kind 23. Body layout:
//   14-15 fuel index (0-based)   18-20 O2BEZUG44 x10
//   21-24 T-VL44 x10   28-32 T-G44 x10   33-35 O244 x10   36-40 CO44
//   41-45 CO_044       46-50 CO44[mass] (CO in the mass unit)
//   51-53 CO244 x10    54-57 qA44 x10    58-61 Eta44 x10  63-66 TTAU44 x10
//   67-70 LAMBDA44 x100   71-76 Zug44 x10
//   93 mean-value flag (1 with an averaging period)
//   107 mass mode (0 mg/Nm3, 1 mg/MJ, 2 mg/kWh)
//   108 averaging digit (1 AVG_30, 3 AVG_900, 4 AVG_1800, 9 AVG_180, 0 AVG_NONE)
//   109-113 NO44   114-118 NOx44 (both blank when not measured: a blank at
//   113 tells the PC there is no NO)
//   119 variant: a digit, or "A" (the PC then derives U-CO44 and U-NOx44)
//   121 pressure unit (0 mbar, 1 bar, 2 hPa, 3 MPa, 4 Pa)
// "P44" goes into one extension record (ExtensionNx41Record); without it the
// measurement has none.

#include "simulator/records/MeasurementBody.h"

namespace fluxport::sim {

KindOutput encodeEmission44(const Measurement& m, int firstExtension, EncodeErrors& errors);

} // namespace fluxport::sim
