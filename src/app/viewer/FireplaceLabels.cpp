/*
 * Maps fuel identifiers and the child element names of a fireplace's Fuel and Boiler data to
 * German display texts through three constant code/text tables. Each public function only picks
 * its table and hands the lookup to codeText, so the tables are the one place to add or change a
 * label.
 */
#include "app/viewer/FireplaceLabels.h"

#include "app/viewer/CodeTextTable.h"

#include <array>

namespace fluxport::app {

namespace {

// Keys are the fuel identifiers as the document writes them. Adding a fuel means one more pair
// here, or its identifier shows unchanged.
constexpr std::array kFuels{
    CodeText{u"FUEL_LIGHT_OIL", u"Heizöl EL"},
    CodeText{u"FUEL_NAT_GAS", u"Erdgas"},
    CodeText{u"FUEL_CITY_GAS", u"Stadtgas"},
    CodeText{u"FUEL_COKE_GAS", u"Kokereigas"},
    CodeText{u"FUEL_PROPANE", u"Propan"},
    CodeText{u"FUEL_BUTANE", u"Butan"},
    CodeText{u"FUEL_HEAVY_OIL", u"Heizöl S"},
    CodeText{u"FUEL_BROWN_COAL", u"Braunkohle"},
    CodeText{u"FUEL_HARD_COAL", u"Steinkohle"},
    CodeText{u"FUEL_PELLETS", u"Holzpellets"},
    CodeText{u"FUEL_RAPE_OIL", u"Rapsöl"},
    CodeText{u"FUEL_LEAN_COAL", u"Magerkohle"},
    CodeText{u"FUEL_WOOD", u"Holz"},
    CodeText{u"FUEL_BRIQUETTES", u"Briketts"},
    CodeText{u"FUEL_OTHER", u"sonstiger Brennstoff"},
};

// Keyed by the element names of Fuel's children, so a new label needs the exact element name as
// its key.
constexpr std::array kFuelFields{
    CodeText{u"Name", u"Bezeichnung"},
    CodeText{u"Aggregate", u"Aggregatzustand"},
    CodeText{u"B", u"Konstante B"},
    CodeText{u"A2", u"Konstante A2"},
    CodeText{u"CO2Max", u"CO2max"},
    CodeText{u"O2Ref", u"O2-Bezugswert"},
    CodeText{u"V_AirDry", u"Luftbedarf trocken"},
    CodeText{u"V_FlueWet", u"Abgasvolumen feucht"},
    CodeText{u"Lhv", u"Heizwert"},
    CodeText{u"Uhv", u"Brennwert"},
    CodeText{u"M_H2o", u"Wassergehalt"},
};

// Keys must match the Boiler children's element names letter for letter as they stand here; any
// other spelling leaves the name shown as it is.
constexpr std::array kBoilerFields{
    CodeText{u"BoilerManufacturer", u"Kesselhersteller"},
    CodeText{u"BoilerType", u"Kesseltyp"},
    CodeText{u"BoilerYear", u"Baujahr Kessel"},
    CodeText{u"BoilerPower", u"Nennwärmeleistung"},
    CodeText{u"BurnerMaufacturer", u"Brennerhersteller"},
    CodeText{u"BurnerType", u"Brennertyp"},
    CodeText{u"BurnerYear", u"Baujahr Brenner"},
    CodeText{u"BurnerDesign", u"Brennerbauart"},
    CodeText{u"InstallationType", u"Anlagenart"},
};

} // namespace

QString fuelDisplayText(QStringView fuelId)
{
    // A fuel identifier missing from kFuels reaches the user raw rather than being dropped.
    return codeText(kFuels, fuelId);
}

QString fuelFieldLabel(QStringView name)
{
    return codeText(kFuelFields, name);
}

QString boilerFieldLabel(QStringView name)
{
    return codeText(kBoilerFields, name);
}

} // namespace fluxport::app
