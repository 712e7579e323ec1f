#pragma once
// German labels of a fireplace's fuel and boiler data.

#include <QString>
#include <QStringView>

namespace fluxport::app {

// "FUEL_NAT_GAS" -> "Erdgas"; unknown identifiers come back as they are.
QString fuelDisplayText(QStringView fuelId);

// Children of "Fuel" ("CO2Max" -> "CO2max") and of "Boiler"
// ("BoilerManufacturer" -> "Kesselhersteller"); unknown names as they are.
QString fuelFieldLabel(QStringView name);
QString boilerFieldLabel(QStringView name);

} // namespace fluxport::app
