#pragma once
// Filling the value list of a measurement record from converted values: the
// step every value-list record kind (flue gas, solid fuel, CO, heating check)
// shares.

#include "zivexport/conv/ValueConv.h"
#include "zivexport/document/ZivRecords.h"

#include <QString>

namespace fluxport::zivexport {

// Appends `v` as the next entry of `m` (the list grows as needed) unless its
// name is empty: unit and name as converted, error "ERR_NONE", the value with
// a decimal point. Averaging: when `averagingCode` is not empty and `v.mw` is
// set, the entry carries that code; otherwise a `v.int_` value is cut to its
// whole-number part (Intstr(StrInt(value), 0)); otherwise no code (">").
void appendMeasure(TZIVOil_Gas_Measurement& m, const t_new_measure& v,
                   const QString& averagingCode);

} // namespace fluxport::zivexport
