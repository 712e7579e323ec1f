#pragma once
// Heating-check values (record kind 15): stored name -> ZIV element, unit
// code and how the stored text is turned into the document's value. The
// answers of the rated features go out as ZIV code words (the code tables in
// HeatingCodeTables.h), "Brennwert" as "true"/"false"; measured losses and
// points as stored.
//
// The names follow the instrument's own spelling, blanks included
// ("Kesselreg Punkte" without a full stop). The decoder stores the
// boiler-sizing points as "Kesseldim.Punkte"; StoredNameAliases.h leads
// them to the row "Kesseldim. Punkte".

#include "zivexport/conv/ConvTableTypes.h"

#include <array>

namespace fluxport::zivexport {

inline constexpr std::array<HeatingConvRow, 22> measure_conv_array_heating{{
    {u"Oberfl.Verl.", u"SurfaceLoss", u"UNIT_PERCENT", HeatingConv::None},
    {u"Oberfl.Verl.Punkte", u"SurfaceLossPoints", u"UNIT_NONE", HeatingConv::None},
    {u"Vent.Verl.", u"VentilationLoss", u"UNIT_PERCENT", HeatingConv::None},
    {u"Vent.Verl.Punkte", u"VentilationLossPoints", u"UNIT_NONE", HeatingConv::None},
    {u"qA", u"FlueLoss", u"UNIT_PERCENT", HeatingConv::None},
    {u"qA Punkte", u"FlueLossPoints", u"UNIT_NONE", HeatingConv::None},
    {u"Brennwert", u"CondHeat", u">", HeatingConv::YesNo},
    {u"Brennwert Punkte", u"CondHeatPoints", u"UNIT_NONE", HeatingConv::None},
    {u"Kesseldim.", u"BoilerDim", u">", HeatingConv::BoilerDim},
    {u"Kesseldim. Punkte", u"BoilerDimPoints", u"UNIT_NONE", HeatingConv::None},
    {u"Kesselreg.", u"BoilerThermType", u">", HeatingConv::BoilerTherm},
    {u"Kesselreg Punkte", u"BoilerThermPoints", u"UNIT_NONE", HeatingConv::None},
    {u"Hydr.Abgl.", u"HydBal", u">", HeatingConv::Hyd},
    {u"Hydr.Abgl.Punkte", u"HydBalPoints", u"UNIT_NONE", HeatingConv::None},
    {u"Pumpe", u"PumpDim", u">", HeatingConv::Pumpe},
    {u"Pumpe Punkte", u"PumpDimPoints", u"UNIT_NONE", HeatingConv::None},
    {u"Rohrdämm.", u"TubeIns", u">", HeatingConv::Tube},
    {u"Rohrdämm.Punkte", u"TubeInsPoints", u"UNIT_NONE", HeatingConv::None},
    {u"Heizk.Reg.", u"RadThermType", u">", HeatingConv::RadType},
    {u"Heizk.Reg.Punkte", u"RadThermPoints", u"UNIT_NONE", HeatingConv::None},
    {u"Fussb.Reg.", u"FloorType", u">", HeatingConv::Floor},
    {u"Fussb.Reg.Punkte", u"FloorPoints", u"UNIT_NONE", HeatingConv::None},
}};

static_assert(allRowsNamed(measure_conv_array_heating));

} // namespace fluxport::zivexport
