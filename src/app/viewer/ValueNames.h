#pragma once
// German names of the measured values, by their ZIV element names: flue-gas,
// emission-ordinance (also the "_44B" variants), annular-gap, CO, solid-fuel
// and heating-check values.

#include <QString>
#include <QStringView>

namespace fluxport::app {

// "T_Flue" -> "Abgastemperatur"; a name not in the table comes back as it is.
QString valueDisplayName(QStringView zivName);

} // namespace fluxport::app
