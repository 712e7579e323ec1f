#pragma once
// The extension record an NX41 measurement keeps beside its main record
// (read with "R305" + index), 120 characters, positions from its first
// character:
//   2       visual check: rating digit (1 yes, 0 no); blank = no visual check
//   4-43    visual check comment (40 characters)
//   44      "1" = CO sub-record present ("0" otherwise)
//   45-47   CO_O2 x10      48-52 CO_CO      53-57 CO_CO-0
//   58      "1" = annular-gap sub-record present ("0" otherwise)
//   59-61   oxygen measured in the annular gap x10, stored as 210 minus
//           "O2-Diff" x10 (the difference from 21.0 %)
//   62-65   T_Ring x10     66-71 P-Ring x1000
//   113-117 P44 x100 (emission-ordinance record, kind 23)
// Fields of absent sub-records are blank.

#include "simulator/records/RecordText.h"

namespace fluxport::sim {

// The extension record of an NX41 flue-gas measurement.
QString encodeFlueGasExtension(const Extension& extension, EncodeErrors& errors);
// The extension record of an NX41 emission-ordinance measurement holding P44.
QString encodeEmission44Extension(const FieldValue& p44, EncodeErrors& errors);

} // namespace fluxport::sim
