#pragma once
// The ZIV fuel identifier of each of the instrument's 16 fuel-table entries,
// by 0-based fuel index. Entry 10 has no ZIV fuel kind.

#include "zivexport/document/XmlTags.h"

#include <QString>

#include <array>

namespace fluxport::zivexport {

inline constexpr std::array<const QString*, 16> fuel_id_by_index{{
    &XML_FUEL_ID_TYPE_LIGHT_OIL, // 0
    &XML_FUEL_ID_TYPE_NAT_GAS,   // 1
    &XML_FUEL_ID_TYPE_CITY_GAS,  // 2
    &XML_FUEL_ID_TYPE_COKE_GAS,  // 3
    &XML_FUEL_ID_TYPE_PROPANE,   // 4
    &XML_FUEL_ID_TYPE_BUTANE,    // 5
    &XML_FUEL_ID_TYPE_HEAVY_OIL, // 6
    &XML_FUEL_ID_TYPE_BROWN_OIL, // 7: "FUEL_BROWN_COAL"
    &XML_FUEL_ID_TYPE_HARD_COAL, // 8
    &XML_FUEL_ID_TYPE_PELLETS,   // 9
    nullptr,                     // 10: no ZIV fuel kind
    &XML_FUEL_ID_TYPE_RAPE_OIL,  // 11
    &XML_FUEL_ID_LEAN_COAL,      // 12
    &XML_FUEL_ID_WOOD,           // 13
    &XML_FUEL_ID_BRIQUETTES,     // 14
    &XML_FUEL_ID_OTHER,          // 15
}};

// The identifier of fuel index `index`. An index without a ZIV fuel kind (10)
// or outside the table gives "FUEL_OTHER": the office software always gets a
// valid kind, never the identifier of some other fireplace.
inline const QString& fuelIdFor(qint32 index)
{
    if (index < 0 || index >= static_cast<qint32>(fuel_id_by_index.size()) ||
        fuel_id_by_index[static_cast<std::size_t>(index)] == nullptr)
        return XML_FUEL_ID_OTHER;
    return *fuel_id_by_index[static_cast<std::size_t>(index)];
}

} // namespace fluxport::zivexport
