#pragma once
// Value names that some record decoders store in a spelling of their own,
// and the conversion-table row each of them is meant for: the older
// emission-ordinance decoder writes the boiler temperature as "TKessel" where
// the flue-gas table says "TKESSEL", the older CO decoder writes "O2" where
// the CO table says "CO_O2". Such a value goes out exactly as a value stored
// under the row's own name would (element, unit code, factor, averaging).
//
// An alias is tried only when no row of the table holds the stored name
// itself, so a name a table lists keeps its own row. Names with no row meant
// for them ("O2-VL", "CO-Ring", "qA-B", "Eta-B", "QA", "O2REF", "CO-VL",
// "P44", ...) stay unlisted and are not exported.

#include "zivexport/conv/CoConvTable.h"
#include "zivexport/conv/ConvTableTypes.h"
#include "zivexport/conv/FlueGasConvTable.h"
#include "zivexport/conv/HeatingConvTable.h"
#include "zivexport/conv/SolidFuelConvTable.h"

#include <array>

namespace fluxport::zivexport {

// The conversion table a value is looked up in, by its record kind.
enum class ConvTableKind {
    FlueGas,   // measure_conv_array: flue gas, emission ordinance, annular gap
    SolidFuel, // measure_conv_array_fest
    Co,        // measure_conv_array_co
    Heating,   // measure_conv_array_heating
};

struct StoredNameAlias
{
    ConvTableKind table;
    QStringView storedName; // as the decoder stores it
    QStringView rowName;    // the stored name of the row it is exported under
};

inline constexpr std::array<StoredNameAlias, 15> stored_name_aliases{{
    {ConvTableKind::FlueGas, u"TKessel", u"TKESSEL"},
    {ConvTableKind::FlueGas, u"Russz.1", u"RUSSZ"},
    {ConvTableKind::FlueGas, u"Russz.2", u"RUSSZ.2"},
    {ConvTableKind::FlueGas, u"Russz.3", u"RUSSZ.3"},
    {ConvTableKind::FlueGas, u"Russz.MW", u"RUSSZ.MW"},
    {ConvTableKind::FlueGas, u"Ölderiv.", u"OELDERIV"},
    {ConvTableKind::FlueGas, u"TTau", u"TTAU"},
    {ConvTableKind::FlueGas, u"Lambda", u"LAMBDA"},
    {ConvTableKind::FlueGas, u"CO_044", u"CO-044"},
    {ConvTableKind::FlueGas, u"Zug44", u"ZUG44"},
    {ConvTableKind::SolidFuel, u"ETA", u"Eta"},
    {ConvTableKind::Co, u"O2", u"CO_O2"},
    {ConvTableKind::Co, u"CO", u"CO_CO"},
    {ConvTableKind::Co, u"CO-0", u"CO_CO-0"},
    {ConvTableKind::Heating, u"Kesseldim.Punkte", u"Kesseldim. Punkte"},
}};

// The row name `storedName` is exported under in `table`, or an empty view
// when it has no alias there.
constexpr QStringView aliasedRowName(ConvTableKind table, QStringView storedName)
{
    for (const StoredNameAlias& a : stored_name_aliases)
        if (a.table == table && sameText(a.storedName, storedName))
            return a.rowName;
    return {};
}

// Compile-time checks: every alias must lead to a row of its table, and
// must not shadow a name the table holds itself (it would never be used).
template <typename Table> constexpr bool holdsName(const Table& table, QStringView name)
{
    for (const auto& row : table)
        if (sameText(row.storedName, name))
            return true;
    return false;
}

template <typename Table> constexpr bool aliasesFit(const Table& table, ConvTableKind kind)
{
    for (const StoredNameAlias& a : stored_name_aliases)
        if (a.table == kind && (!holdsName(table, a.rowName) || holdsName(table, a.storedName)))
            return false;
    return true;
}

constexpr bool eachAliasOnce()
{
    for (std::size_t i = 0; i < stored_name_aliases.size(); ++i)
        for (std::size_t j = i + 1; j < stored_name_aliases.size(); ++j)
            if (stored_name_aliases[i].table == stored_name_aliases[j].table &&
                sameText(stored_name_aliases[i].storedName, stored_name_aliases[j].storedName))
                return false;
    return true;
}

static_assert(eachAliasOnce());
static_assert(aliasesFit(measure_conv_array, ConvTableKind::FlueGas));
static_assert(aliasesFit(measure_conv_array_fest, ConvTableKind::SolidFuel));
static_assert(aliasesFit(measure_conv_array_co, ConvTableKind::Co));
static_assert(aliasesFit(measure_conv_array_heating, ConvTableKind::Heating));

} // namespace fluxport::zivexport
