#pragma once
// Solid-fuel measurement of the older instruments, kind 4. Body layout:
//   14-15 solid fuel (0 FBRNHOLZ, 1 FBRNPELLETS, 2 FBRNANTHRAZIT,
//         3 FBRNSTEINKOHLE, 4 FBRNSTEINKOHLEBRIKETT, 5 FBRNSTEINKOHLENKOKS,
//         6 FBRNBRAUNKOHLE)
//   16    moisture (0 FTROCKEN, 1 FMITTEL, 2 FFEUCHT)
//   17-20 T-VL x10    21-24 T-G      25-27 O2 x10     28-32 CO (ppm)
//   33-37 P x100      38-40 CO2 x10  41-44 QA x10     45-48 ETA x10
//   49-53 CO[mass] (CO in mg/Nm3)    54-58 COREF      61-63 O2REF x10
//   64-67 MESSZEIT (measuring time as the PC shows it)

#include "simulator/records/MeasurementBody.h"

namespace fluxport::sim {

KindOutput encodeSolidFuel(const Measurement& m, int firstExtension, EncodeErrors& errors);

} // namespace fluxport::sim
