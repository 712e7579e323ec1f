#pragma once
// CO values (record kind 5): stored name -> ZIV element and unit code. The
// names are those of the CO block of the newer instruments; the older
// instruments store their CO measurement as "O2", "CO" and "CO-0", which
// StoredNameAliases.h leads to these rows.

#include "zivexport/conv/ConvTableTypes.h"

#include <array>

namespace fluxport::zivexport {

inline constexpr std::array<MeasureConvRow, 3> measure_conv_array_co{{
    {u"CO_O2", u"O2_Exh", u"UNIT_VOL_PERCENT", ConvFlag::MW},
    {u"CO_CO", u"CO_Dil_Exh", u"UNIT_PPM", ConvFlag::MW},
    {u"CO_CO-0", u"CO_Norm_Exh", u"UNIT_PPM", ConvFlag::MW},
}};

static_assert(allRowsNamed(measure_conv_array_co));

} // namespace fluxport::zivexport
