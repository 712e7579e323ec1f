#pragma once
// Flue-gas, emission-ordinance and annular-gap values (record kinds 1, 2, 6
// and 23): stored name -> ZIV element, unit code, averaging flag, and the
// parallel factor the stored value is multiplied by (1: kept as stored; a
// negative factor: a yes/no value written as "true"/"false").
//
// Some decoders store values under a spelling of their own ("TKessel",
// "Russz.1", "Lambda", "CO_044", ...); StoredNameAliases.h leads them to the
// row meant for them. Any other name missing here is not exported. "NOx"
// stands twice with the same mapping; the first row is the one found.

#include "zivexport/conv/ConvTableTypes.h"

#include <array>

namespace fluxport::zivexport {

inline constexpr std::array<MeasureConvRow, 45> measure_conv_array{{
    {u"CO_Norm_MgkWh", u"CO_Norm_Mgkwh", u"UNIT_MG_KWH", ConvFlag::None},
    {u"T-VL", u"T_Air", u"UNIT_DEG_C", ConvFlag::MW},
    {u"O2", u"O2", u"UNIT_VOL_PERCENT", ConvFlag::MW},
    {u"CO", u"CO_Dil", u"UNIT_PPM", ConvFlag::MW},
    {u"CO-0", u"CO_Norm", u"UNIT_PPM", ConvFlag::MW},
    {u"CO_O2", u"O2_Exh", u"UNIT_VOL_PERCENT", ConvFlag::MW},
    {u"CO_CO", u"CO_Dil_Exh", u"UNIT_PPM", ConvFlag::MW},
    {u"CO_CO-0", u"CO_Norm_Exh", u"UNIT_PPM", ConvFlag::MW},
    {u"NO", u"NO_Dil", u"UNIT_PPM", ConvFlag::MW},
    {u"T-G", u"T_Flue", u"UNIT_DEG_C", ConvFlag::MW},
    {u"P", u"P_Draft", u"UNIT_HPA", ConvFlag::MW},
    {u"NOx", u"NOx_Dil", u"UNIT_PPM", ConvFlag::MW},
    {u"qA", u"Q_Flue", u"UNIT_PERCENT", ConvFlag::None},
    {u"Eta", u"Efficiency", u"UNIT_PERCENT", ConvFlag::None},
    {u"TKESSEL", u"T_Boiler", u"UNIT_DEG_C", ConvFlag::None},
    {u"RUSSZ", u"Soot_1", u"UNIT_NONE", ConvFlag::MW},
    {u"RUSSZ.2", u"Soot_2", u"UNIT_NONE", ConvFlag::MW},
    {u"RUSSZ.3", u"Soot_3", u"UNIT_NONE", ConvFlag::MW},
    {u"RUSSZ.MW", u"SootAvg", u"UNIT_NONE", ConvFlag::MW},
    {u"SO2", u"SO2_Dil", u"UNIT_PPM", ConvFlag::MW},
    {u"NO2", u"NO2_Dil", u"UNIT_PPM", ConvFlag::MW},
    {u"NOx", u"NOx_Dil", u"UNIT_PPM", ConvFlag::MW},
    {u"TTAU", u"T_Dew", u"UNIT_DEG_C", ConvFlag::MW},
    {u"O2-Diff", u"O2_Diff_Ring", u"UNIT_VOL_PERCENT", ConvFlag::None},
    {u"P-Ring", u"P_Ring", u"UNIT_HPA", ConvFlag::MW},
    {u"O2BEZUG", u"O2Ref", u">", ConvFlag::None},
    {u"CO_Norm", u"CO_Norm", u"UNIT_PPM", ConvFlag::MW},
    {u"MESSZEIT", u"Duration", u">", ConvFlag::INT},
    {u"OELDERIV", u"OilDeriv", u">", ConvFlag::None},
    {u"CO2", u"CO2", u"UNIT_VOL_PERCENT", ConvFlag::MW},
    {u"LAMBDA", u"Lambda", u"UNIT_NONE", ConvFlag::MW},
    {u"T-VL44", u"T_Air_44B", u"UNIT_DEG_C", ConvFlag::MW},
    {u"T-G44", u"T_Flue_44B", u"UNIT_DEG_C", ConvFlag::MW},
    {u"O244", u"O2_44B", u"UNIT_VOL_PERCENT", ConvFlag::MW},
    {u"CO44", u"CO_Dil_44B", u"UNIT_PPM", ConvFlag::MW},
    {u"CO-044", u"CO_Norm_44B", u"UNIT_PPM", ConvFlag::MW},
    {u"NO44", u"NO_Dil_44B", u"UNIT_PPM", ConvFlag::MW},
    {u"NOx44", u"NOx_Dil_44B", u"UNIT_PPM", ConvFlag::MW},
    {u"CO244", u"CO2_44B", u"UNIT_VOL_PERCENT", ConvFlag::MW},
    {u"qA44", u"Q_Flue_44B", u"UNIT_PERCENT", ConvFlag::None},
    {u"Eta44", u"Efficiency_44B", u"UNIT_PERCENT", ConvFlag::None},
    {u"TTAU44", u"T_Dew_44B", u"UNIT_DEG_C", ConvFlag::MW},
    {u"LAMBDA44", u"Lambda_44B", u"UNIT_NONE", ConvFlag::MW},
    {u"ZUG44", u"P_Draft", u"UNIT_PA", ConvFlag::MW},
    {u"O2BEZUG44", u"O2Ref_44B", u">", ConvFlag::None},
}};

// Row i of measure_conv_array is multiplied by measure_conv_factor[i].
inline constexpr std::array<double, 45> measure_conv_factor{{
    1, 1, 1, 1, 1, 1, 1, 1,  1,  1, // 1 to 10
    1, 1, 1, 1, 1, 1, 1, 1,  1,  1, // 11 to 20
    1, 1, 1, 1, 1, 1, 1, 60, -1,    // 21 to 29: MESSZEIT times 60; OELDERIV yes/no
    1,                              // 30
    1, 1, 1, 1, 1, 1, 1, 1,  1,  1, // 31 to 40
    1, 1, 1, 1, 1,                  // 41 to 45
}};

static_assert(measure_conv_array.size() == measure_conv_factor.size());
static_assert(allRowsNamed(measure_conv_array));
static_assert(noZeroFactor(measure_conv_factor));
static_assert(sameText(measure_conv_array[27].storedName, u"MESSZEIT") &&
              measure_conv_factor[27] == 60);
static_assert(sameText(measure_conv_array[28].storedName, u"OELDERIV") &&
              measure_conv_factor[28] < 0);

} // namespace fluxport::zivexport
