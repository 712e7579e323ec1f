#pragma once
// Solid-fuel values (record kind 4): stored name -> ZIV element and unit
// code. Solid-fuel values are written as stored (no factor: "MESSZEIT" goes
// out in the instrument's own unit) and never carry an averaging code, so
// the flag column is carried for completeness only. The decoder's "ETA" goes
// out under "Eta" (StoredNameAliases.h); its "QA" and "O2REF" have no row
// and are not exported.

#include "zivexport/conv/ConvTableTypes.h"

#include <array>

namespace fluxport::zivexport {

inline constexpr std::array<MeasureConvRow, 12> measure_conv_array_fest{{
    {u"T-VL", u"T_Air", u"UNIT_DEG_C", ConvFlag::MW},
    {u"O2", u"O2", u"UNIT_VOL_PERCENT", ConvFlag::MW},
    {u"CO", u"CO_Dil", u"UNIT_MG_M3", ConvFlag::MW},
    {u"NO", u"NO_Dil", u"UNIT_PPM", ConvFlag::MW},
    {u"T-G", u"T_Flue", u"UNIT_DEG_C", ConvFlag::MW},
    {u"P", u"P_Draft", u"UNIT_HPA", ConvFlag::MW},
    {u"Eta", u"Efficiency", u"UNIT_PERCENT", ConvFlag::None},
    {u"TKESSEL", u"T_Boiler", u"UNIT_DEG_C", ConvFlag::None},
    {u"O2-Diff", u"O2_Diff_Ring", u"UNIT_VOL_PERCENT", ConvFlag::None},
    {u"COREF", u"CO_Norm", u"UNIT_MG_M3", ConvFlag::MW},
    {u"O2BEZUG", u"O2Ref", u">", ConvFlag::None},
    {u"MESSZEIT", u"Duration", u">", ConvFlag::INT},
}};

static_assert(allRowsNamed(measure_conv_array_fest));

} // namespace fluxport::zivexport
