/*
 * Encodes the body of a solid-fuel measurement record. It starts the body from the measurement,
 * writes the fuel index and moisture class as digits, then fills the value columns, with every
 * step reporting to the same errors object.
 */
#include "simulator/records/SolidFuelRecord.h"

#include "simulator/records/SettingTables.h"

namespace fluxport::sim {

namespace {

// Each entry is name, start column, width and the factor the header gives (x10, x100); e.g. O2
// fills 25-27 and COREF ends at 58, so 59-60 are not written.
constexpr ValueField kSolidFuelFields[] = {
    {u"T-VL", 17, 4, 10},    {u"T-G", 21, 4, 1},   {u"O2", 25, 3, 10},    {u"CO", 28, 5, 1},
    {u"P", 33, 5, 100},      {u"CO2", 38, 3, 10},  {u"QA", 41, 4, 10},    {u"ETA", 45, 4, 10},
    {u"CO[mass]", 49, 5, 1}, {u"COREF", 54, 5, 1}, {u"O2REF", 61, 3, 10}, {u"MESSZEIT", 64, 4, 1},
};

constexpr int kSolidFuelPos = 14;
constexpr int kMoisturePos = 16;

} // namespace

KindOutput encodeSolidFuel(const Measurement& m, int, EncodeErrors& errors)
{
    checkUnused(m, usesSolidFuel, errors);
    RecordText body = bodyStart(m, errors);
    putDigits(body, kSolidFuelPos, 2,
              settingIndex(kSolidFuels, m.solidFuel, 0, errors, QStringLiteral("solid fuel")),
              errors, QStringLiteral("solid fuel"));
    putDigits(body, kMoisturePos, 1,
              settingIndex(kMoistureClasses, m.moisture, 0, errors, QStringLiteral("moisture")),
              errors, QStringLiteral("moisture"));
    putValues(body, kSolidFuelFields, m.values, errors);
    return {body.text(), {}, 0};
}

} // namespace fluxport::sim
