/*
 * Encodes the older emission-ordinance measurement: the shared body start, the two-digit fuel
 * index at 14-15 and twenty-four scaled values, with no extension record.
 */
#include "simulator/records/EmissionRecord.h"

namespace fluxport::sim {

namespace {

// "Ölderiv." is the only entry marked to stay blank when absent. P and P-Ring use factor 100, so
// 1.23 is written as 123.
constexpr ValueField kEmissionFields[] = {
    {u"T-VL", 19, 4, 10},     {u"T-G", 23, 4, 10},
    {u"O2", 27, 3, 10},       {u"CO", 30, 5, 1},
    {u"NO", 35, 4, 1},        {u"P", 39, 5, 100},
    {u"CO2", 44, 3, 10},      {u"NOx", 47, 4, 1},
    {u"qA", 51, 4, 10},       {u"Eta", 55, 4, 10},
    {u"TKessel", 59, 3, 1},   {u"Russz.1", 62, 2, 10},
    {u"Russz.2", 64, 2, 10},  {u"Russz.3", 66, 2, 10},
    {u"Russz.MW", 68, 2, 10}, {u"Ölderiv.", 70, 1, 1, WhenAbsent::blank},
    {u"CO-0", 71, 4, 1},      {u"TTau", 75, 4, 10},
    {u"O2-VL", 84, 3, 10},    {u"O2-Diff", 87, 3, 10},
    {u"CO-Ring", 90, 4, 1},   {u"P-Ring", 94, 5, 100},
    {u"qA-B", 99, 4, 10},     {u"Eta-B", 103, 4, 10},
};

constexpr int kEmissionFuelPos = 14;

} // namespace

KindOutput encodeEmission(const Measurement& m, int, EncodeErrors& errors)
{
    // Fuel is the only per-kind setting this kind passes to checkUnused.
    checkUnused(m, usesFuel, errors);
    RecordText body = bodyStart(m, errors);
    putDigits(body, kEmissionFuelPos, 2, m.fuel, errors, QStringLiteral("fuel"));
    putValues(body, kEmissionFields, m.values, errors);
    return {body.text(), {}, 0};
}

} // namespace fluxport::sim
