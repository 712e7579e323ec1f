#pragma once
// The answers of the heating check's rated features as ZIV code words. The
// stored value is the instrument's answer text behind its group number
// ("5, Aussentemp./Zeit"); every row whose text occurs in it (any letter
// case) sets the code, so where one text contains another the later, longer
// row decides: "Aussentemp./Zeit" gives "THERM_OUT_TIME", "geregelt,
// korrekt" gives "PUMP_REG_OK". Rows stand in look-up order.

#include "zivexport/conv/ConvTableTypes.h"

#include <array>

namespace fluxport::zivexport {

inline constexpr std::array<CodeRow, 2> value_conv_table_heating_boiler_dim{{
    {u"gut", u"DIM_OK"},
    {u"zu hoch", u"DIM_TOO_HIGH"},
}};

inline constexpr std::array<CodeRow, 5> value_conv_table_heating_boiler_therm{{
    {u"ohne", u"THERM_NONE"},
    {u"Raumgeführt", u"THERM_ROOM"},
    {u"Raumgef./Zeit", u"THERM_ROOM_TIME"},
    {u"Aussentemp.", u"THERM_OUT"},
    {u"Aussentemp./Zeit", u"THERM_OUT_TIME"},
}};

inline constexpr std::array<CodeRow, 3> value_conv_table_heating_hyd{{
    {u"nein", u"HYD_NONE"},
    {u"annähernd", u"HYD_ALMOST"},
    {u"ja", u"HYD_GOOD"},
}};

inline constexpr std::array<CodeRow, 4> value_conv_table_heating_pumpe{{
    {u"überdimensioniert", u"PUMP_OVERDIM"},
    {u"korrekt", u"PUMP_OK"},
    {u"geregelt, zu hoch", u"PUMP_REG_HIGH"},
    {u"geregelt, korrekt", u"PUMP_REG_OK"},
}};

inline constexpr std::array<CodeRow, 3> value_conv_table_heating_tube{{
    {u"ohne", u"TUBE_NONE"},
    {u"mäßig", u"TUBE_MODEST"},
    {u"nach EnEV", u"TUBE_ENEV"},
}};

inline constexpr std::array<CodeRow, 5> value_conv_table_heating_rad_type{{
    {u"Handrad", u"RAD_HAND"},
    {u"ohne CENCER", u"RAD_NO_CENCER"},
    {u"alt", u"RAD_OLD"},
    {u"neu", u"RAD_NEW"},
    {u"Zeitprogramm", u"RAD_TIME"},
}};

inline constexpr std::array<CodeRow, 3> value_conv_table_heating_floor{{
    {u"Hand", u"FLOOR_HAND"},
    {u"Einzelraumregelung", u"FLOOR_ROOM"},
    {u"Zeitprogramm", u"FLOOR_TIME"},
}};

static_assert(allCodesFilled(value_conv_table_heating_boiler_dim));
static_assert(allCodesFilled(value_conv_table_heating_boiler_therm));
static_assert(allCodesFilled(value_conv_table_heating_hyd));
static_assert(allCodesFilled(value_conv_table_heating_pumpe));
static_assert(allCodesFilled(value_conv_table_heating_tube));
static_assert(allCodesFilled(value_conv_table_heating_rad_type));
static_assert(allCodesFilled(value_conv_table_heating_floor));

} // namespace fluxport::zivexport
