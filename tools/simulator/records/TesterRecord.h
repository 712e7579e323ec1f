#pragma once
// A tester, the answer to "R306" + tester index (five digits), 108
// characters: number 3, name 30, street 30, postcode 5, city 25, phone 15.

#include "simulator/records/RecordText.h"

namespace fluxport::sim {

QString encodeTester(const Tester& tester, EncodeErrors& errors);

} // namespace fluxport::sim
