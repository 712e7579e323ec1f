#pragma once
// German unit texts for the unit codes of measured values.

#include <QString>
#include <QStringView>

namespace fluxport::app {

// "UNIT_DEG_C" -> "°C", "UNIT_NONE" -> "" (a number without unit); an
// unknown code comes back as it is.
QString unitDisplayText(QStringView unitCode);

} // namespace fluxport::app
