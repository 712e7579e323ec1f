/*
 * Encodes the older flue-gas measurement: body start, fuel index, twenty-one scaled values and an
 * averaging digit at 111, with no mean flag, mass mode or extension record.
 */
#include "simulator/records/FlueGasRecord.h"

#include "simulator/records/SettingTables.h"

namespace fluxport::sim {

namespace {

// Positions leave gaps that no entry covers, such as 71-74 and 79-107.
constexpr ValueField kFlueGasFields[] = {
    {u"O2BEZUG", 16, 3, 10},
    {u"T-VL", 19, 4, 10},
    {u"T-G", 23, 4, 10},
    {u"O2", 27, 3, 10},
    {u"CO", 30, 5, 1},
    {u"NO", 35, 4, 1},
    {u"P", 39, 5, 100},
    {u"CO2", 44, 3, 10},
    {u"NOx", 47, 4, 1},
    {u"qA", 51, 4, 10},
    {u"Eta", 55, 4, 10},
    {u"TKESSEL", 59, 3, 1},
    {u"RUSSZ", 62, 2, 10},
    {u"RUSSZ.2", 64, 2, 10},
    {u"RUSSZ.3", 66, 2, 10},
    {u"RUSSZ.MW", 68, 2, 10},
    {u"OELDERIV", 70, 1, 1, WhenAbsent::blank},
    {u"TTAU", 75, 4, 10},
    {u"O2-VL", 108, 3, 10},
    {u"QA-B", 116, 4, 10},
    {u"ETA-B", 120, 4, 10},
};

constexpr int kFlueGasFuelPos = 14;
constexpr int kFlueGasAveragingPos = 111;

// Digit 0 is kept for no averaging, so the table starts at 1.
constexpr AveragingDigit kFlueGasAveraging[] = {
    {u"AVG_30", 1}, {u"AVG_NONE", 2}, {u"AVG_900", 3}, {u"AVG_1800", 4}};

} // namespace

KindOutput encodeFlueGas(const Measurement& m, int, EncodeErrors& errors)
{
    checkUnused(m, usesFuel | usesAveraging, errors);
    RecordText body = bodyStart(m, errors);
    putDigits(body, kFlueGasFuelPos, 2, m.fuel, errors, QStringLiteral("fuel"));
    putValues(body, kFlueGasFields, m.values, errors);
    // An empty averaging writes 0; any other name is looked up in the table.
    putDigits(body, kFlueGasAveragingPos, 1,
              m.averaging.isEmpty() ? 0 : averagingDigit(kFlueGasAveraging, m.averaging, errors),
              errors, QStringLiteral("averaging"));
    return {body.text(), {}, 0};
}

} // namespace fluxport::sim
