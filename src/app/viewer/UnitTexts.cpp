/*
 * Maps unit codes to German unit symbols through the shared codeText table lookup. "UNIT_NONE"
 * maps to an empty text, so a plain number shows no unit.
 */
#include "app/viewer/UnitTexts.h"

#include "app/viewer/CodeTextTable.h"

#include <array>

namespace fluxport::app {

namespace {

constexpr std::array kUnitTexts{
    CodeText{u"UNIT_DEG_C", u"°C"},    CodeText{u"UNIT_VOL_PERCENT", u"Vol.-%"},
    CodeText{u"UNIT_PPM", u"ppm"},     CodeText{u"UNIT_HPA", u"hPa"},
    CodeText{u"UNIT_PA", u"Pa"},       CodeText{u"UNIT_PERCENT", u"%"},
    CodeText{u"UNIT_MG_M3", u"mg/m³"}, CodeText{u"UNIT_MG_KWH", u"mg/kWh"},
    CodeText{u"UNIT_NONE", u""},
};

} // namespace

QString unitDisplayText(QStringView unitCode)
{
    // Any code missing from the table is resolved by codeText.
    return codeText(kUnitTexts, unitCode);
}

} // namespace fluxport::app
