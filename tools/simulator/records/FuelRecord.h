#pragma once
// The fuel table. "R402" answers the number of fuels; "R401" + fuel number
// (two digits, 01 to the count) answers one fuel as ';'-separated fields:
//   1 fuel number (two digits)   2 "0"   3 name   4 CO2max   5 A2   6 B
//   7 O2 reference   8 V_AirDry   9 V_FlueWet   10 Hu   11 flag
// The constants are texts with a decimal comma, as the instrument keeps them.

#include "simulator/records/RecordText.h"

namespace fluxport::sim {

QString encodeFuelCount(int count);
QString encodeFuel(int number, const Fuel& fuel, EncodeErrors& errors);

} // namespace fluxport::sim
